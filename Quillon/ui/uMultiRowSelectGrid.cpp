/*
 * Draws a scrollable table of equally high rows under a QHeaderView, and keeps one current row
 * plus a set of selected rows in FSelectedRows. The vertical scroll bar counts rows and the
 * horizontal one pixels; painting, hit testing and cell rectangles are all worked out from these
 * two values. Cell texts are not stored here: paintEvent fetches them row by row through the hooks
 * PrepareRow, CellValue and DrawCell. Mouse presses and movement keys both end in SetCurrentRow,
 * ScrollToRow and SelectByShiftState, in that order.
 */
#include "uMultiRowSelectGrid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>

namespace {
// The text rectangle inside a cell, and what a row adds around the font's height.
constexpr int kTextMarginX = 1;
constexpr int kTextMarginY = 2;
// 6 pixels in all, the two vertical margins and 2 more: a font 15 pixels high gives rows of 21.
constexpr int kRowExtraHeight = 2 * kTextMarginY + 2;
constexpr int kHorizontalStep = 20;
// The header applies this to drags, AddColumn and SetColumnWidth to widths set by code. A width of
// 0 passed there becomes 4; hiding goes through SetColumnVisibleAt only.
constexpr int kMinSectionSize = 4;
// Alpha of the selection fill over the row background, so level colours stay readable.
constexpr int kSelectionAlpha = 96;
// Cell texts longer than this many characters per pixel of width are cut before
// eliding: a huge log line must not be measured whole for every paint.
constexpr int kMaxCharsPerPixel = 2;
constexpr int kMinCharsBeforeElide = 64;

// Linear blend per channel: T = 0 gives A, T = 1 gives B. White and black at 0.18 give 1 + (0 - 1)
// * 0.18 = 0.82, a light grey. Alpha is not blended; the result is opaque.
QColor Mix(const QColor &A, const QColor &B, double T)
{
    return QColor::fromRgbF(static_cast<float>(A.redF() + (B.redF() - A.redF()) * T),
                            static_cast<float>(A.greenF() + (B.greenF() - A.greenF()) * T),
                            static_cast<float>(A.blueF() + (B.blueF() - A.blueF()) * T));
}
} // namespace

TMultiRowSelectGrid::TMultiRowSelectGrid(QWidget *AOwner) : QAbstractScrollArea(AOwner)
{
    setFocusPolicy(Qt::StrongFocus);
    // Style-sheet "background-color" and "color" on the grid then reach the colours it paints with.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(false);
    // Qt no longer clears the viewport before a paint, so paintEvent has to cover every pixel
    // itself; its first fill does that.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    FHeaderModel = new QStandardItemModel(0, 0, this);
    FHeader = new QHeaderView(Qt::Horizontal, this);
    FHeader->setModel(FHeaderModel);
    FHeader->setSectionsClickable(true);
    FHeader->setSectionsMovable(false);
    FHeader->setHighlightSections(false);
    FHeader->setStretchLastSection(false);
    FHeader->setMinimumSectionSize(kMinSectionSize);
    FHeader->setSectionResizeMode(QHeaderView::Interactive);
    FHeader->setFocusPolicy(Qt::NoFocus);

    connect(FHeader, &QHeaderView::sectionClicked, this, &TMultiRowSelectGrid::headerClicked);
    connect(FHeader, &QHeaderView::sectionResized, this, [this](int ALogical, int /*AOld*/, int ANew) {
        // Hiding a section is reported as a resize to 0. Skipping it keeps the last real width in
        // FColumnWidths, so ColumnWidth still answers for a hidden column.
        if (ANew > 0 && ALogical >= 0 && ALogical < ColumnCount())
            FColumnWidths[static_cast<std::size_t>(ALogical)] = ANew;
        UpdateScrollBars();
        viewport()->update();
    });
    connect(FHeader, &QHeaderView::geometriesChanged, this, &TMultiRowSelectGrid::UpdateGeometries);

    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(kHorizontalStep);
    // The row height has to come first: UpdateGeometries reaches PageRowCount, which divides by
    // it.
    UpdateRowHeight();
    UpdateGeometries();
}

TMultiRowSelectGrid::~TMultiRowSelectGrid()
{
    // QWidget's destructor hides the children, and the header then reports new geometries:
    // by then this object is only a QWidget, so its slots must no longer be reached.
    FHeader->disconnect(this);
}

// A negative count is taken as 0, and an unchanged count returns without a repaint. FRowCount and
// the scroll range are set before the current row is corrected, because SetCurrentRow checks
// against the new count and its signal may lead listeners to read the grid. Shrinking from 100
// rows to 10 with row 50 current makes row 9 current; shrinking to 0 leaves NoRow.
void TMultiRowSelectGrid::SetRowCount(std::int32_t ACount)
{
    ACount = std::max<std::int32_t>(ACount, 0);
    if (ACount == FRowCount)
        return;
    FRowCount = ACount;
    UpdateScrollBars();
    if (FCurrentRow.Value >= FRowCount)
        SetCurrentRow(FRowCount > 0 ? RowIndex(FRowCount - 1) : NoRow);
    RequestRepaint();
}

// Any row outside the grid becomes NoRow. The signal goes out only on a real change, after the
// field is set. Neither the selection nor the scroll position is touched; callers combine this
// with ScrollToRow and the selection methods.
void TMultiRowSelectGrid::SetCurrentRow(RowIndex ARow)
{
    if (ARow.Value < 0 || ARow.Value >= FRowCount)
        ARow = NoRow;
    if (ARow == FCurrentRow)
        return;
    FCurrentRow = ARow;
    RequestRepaint();
    emit currentRowChanged(FCurrentRow.Value);
}

// Scrolls by the least amount that shows the row whole. With top row 10 and a page of 20, row 5
// becomes the top, row 29 moves nothing, and row 35 sets the top to 35 - 20 + 1 = 16, so rows 16
// to 35 are visible.
void TMultiRowSelectGrid::ScrollToRow(RowIndex ARow)
{
    if (ARow.Value < 0 || ARow.Value >= FRowCount)
        return;
    const int top = TopRow().Value;
    const int page = PageRowCount();
    if (ARow.Value < top)
        verticalScrollBar()->setValue(ARow.Value);
    else if (ARow.Value >= top + page)
        verticalScrollBar()->setValue(ARow.Value - page + 1);
}

void TMultiRowSelectGrid::ScrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

RowIndex TMultiRowSelectGrid::TopRow() const
{
    return RowIndex(verticalScrollBar()->value());
}

// Counts only rows that fit completely, and at least 1, so paging keys still move and ScrollToRow
// still works in a viewport lower than one row.
int TMultiRowSelectGrid::PageRowCount() const
{
    return std::max(1, viewport()->height() / FRowHeight);
}

// Calls nest, and each needs its EndUpdate. Only repaints asked for through RequestRepaint are
// held back; scrolling, resizing and column changes update the viewport directly.
void TMultiRowSelectGrid::BeginUpdate()
{
    ++FUpdateCount;
}

void TMultiRowSelectGrid::EndUpdate()
{
    // The outermost call releases at most one repaint, and only if one was requested meanwhile. A
    // surplus EndUpdate does nothing, as the count never drops below 0.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FPendingRepaint) {
        FPendingRepaint = false;
        viewport()->update();
    }
}

// Returns the new column's logical index, which all other column methods take. The width is stored
// before resizeSection runs, since the sectionResized handler writes to that same entry.
int TMultiRowSelectGrid::AddColumn(const QString &AHeader, int AWidth, Qt::Alignment AAlignment)
{
    const int column = ColumnCount();
    FColumnAlignments.push_back(AAlignment);
    FColumnWidths.push_back(std::max(AWidth, kMinSectionSize));
    FHeaderModel->setColumnCount(column + 1);
    FHeaderModel->setHeaderData(column, Qt::Horizontal, AHeader, Qt::DisplayRole);
    FHeaderModel->setHeaderData(column, Qt::Horizontal, QVariant::fromValue(int(AAlignment | Qt::AlignVCenter)),
                                Qt::TextAlignmentRole);
    FHeader->resizeSection(column, FColumnWidths.back());
    UpdateScrollBars();
    return column;
}

int TMultiRowSelectGrid::ColumnWidth(int AColumn) const
{
    if (AColumn < 0 || AColumn >= ColumnCount())
        return 0;
    return FColumnWidths[static_cast<std::size_t>(AColumn)];
}

void TMultiRowSelectGrid::SetColumnWidth(int AColumn, int AWidth)
{
    if (AColumn < 0 || AColumn >= ColumnCount())
        return;
    AWidth = std::max(AWidth, kMinSectionSize);
    // Stored here as well as in the sectionResized handler, because the header sends no such
    // signal for a hidden section; the width then shows when the column does.
    FColumnWidths[static_cast<std::size_t>(AColumn)] = AWidth;
    FHeader->resizeSection(AColumn, AWidth);
}

bool TMultiRowSelectGrid::IsColumnVisible(int AColumn) const
{
    return AColumn >= 0 && AColumn < ColumnCount() && !FHeader->isSectionHidden(AColumn);
}

void TMultiRowSelectGrid::SetColumnVisibleAt(int AColumn, bool AVisible)
{
    if (AColumn < 0 || AColumn >= ColumnCount() || IsColumnVisible(AColumn) == AVisible)
        return;
    FHeader->setSectionHidden(AColumn, !AVisible);
    UpdateScrollBars();
    viewport()->update();
}

Qt::Alignment TMultiRowSelectGrid::ColumnAlignment(int AColumn) const
{
    if (AColumn < 0 || AColumn >= ColumnCount())
        return Qt::AlignLeading;
    return FColumnAlignments[static_cast<std::size_t>(AColumn)];
}

QString TMultiRowSelectGrid::ColumnHeader(int AColumn) const
{
    return FHeaderModel->headerData(AColumn, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Maps a viewport y to a row; a row cut off at the bottom counts too. With top row 100 and rows 20
// pixels high, y = 45 gives 100 + 2 = 102. Space below the last row gives NoRow. The sum is 64-bit
// so that it cannot overflow near the largest row numbers.
RowIndex TMultiRowSelectGrid::RowAt(int AY) const
{
    if (AY < 0)
        return NoRow;
    const std::int64_t row = static_cast<std::int64_t>(TopRow().Value) + AY / FRowHeight;
    if (row >= FRowCount)
        return NoRow;
    return RowIndex(row);
}

int TMultiRowSelectGrid::ColumnAt(int AX) const
{
    return FHeader->logicalIndexAt(AX);
}

QRect TMultiRowSelectGrid::CellRect(int AColumn, RowIndex ARow) const
{
    if (!IsColumnVisible(AColumn) || ARow.Value < 0)
        return {};
    // Computed in 64 bits, as the distance in rows times the row height can exceed an int. The
    // check below leaves only values close to the viewport, which makes the later cast to int
    // lossless.
    const std::int64_t y = (static_cast<std::int64_t>(ARow.Value) - TopRow().Value) * FRowHeight;
    if (y < -FRowHeight || y > viewport()->height())
        return {};
    return {FHeader->sectionViewportPosition(AColumn), static_cast<int>(y), FHeader->sectionSize(AColumn), FRowHeight};
}

// The selection changes before the current row does, so a currentRowChanged listener already sees
// it. Mouse and keyboard work the other way round: they move the current row first. In both cases
// selectionChanged comes last.
void TMultiRowSelectGrid::Select(RowIndex ARow)
{
    FSelectedRows.Select(ARow);
    if (ARow != FCurrentRow) {
        SetCurrentRow(ARow);
        ScrollToRow(ARow);
    }
    RequestRepaint();
    emit selectionChanged();
}

// Leaves the current row and the scroll position as they are, unlike Select.
void TMultiRowSelectGrid::AddSelected(RowIndex ARow)
{
    FSelectedRows.AddRow(ARow);
    RequestRepaint();
    emit selectionChanged();
}

void TMultiRowSelectGrid::SelectAll()
{
    BeginUpdate();
    // An empty grid has no valid range to set; selectionChanged is still sent.
    if (FRowCount > 0)
        FSelectedRows.SetRowRange(RowIndex(0), RowIndex(FRowCount - 1));
    RequestRepaint();
    EndUpdate();
    emit selectionChanged();
}

bool TMultiRowSelectGrid::HasSelectedRows() const
{
    return FSelectedRows.HasSelectedRows();
}

std::vector<RowIndex> TMultiRowSelectGrid::SelectedRows() const
{
    return FSelectedRows.SelectedRows();
}

QColor TMultiRowSelectGrid::SelectionColor() const
{
    QColor c = palette().color(QPalette::Highlight);
    c.setAlpha(kSelectionAlpha);
    return c;
}

QColor TMultiRowSelectGrid::BackgroundColor() const
{
    return palette().color(QPalette::Base);
}

QColor TMultiRowSelectGrid::TextColor() const
{
    return palette().color(QPalette::Text);
}

// The modifiers are tested in order, so Shift wins when several are held: Ctrl+Shift acts like
// Shift alone.
void TMultiRowSelectGrid::SelectByShiftState(RowIndex ARow, Qt::KeyboardModifiers AShift)
{
    if (AShift & Qt::ShiftModifier)
        FSelectedRows.SelectRange(ARow);
    else if (AShift & Qt::ControlModifier)
        FSelectedRows.ReverseSelection(ARow);
    else if (AShift & Qt::AltModifier)
        FSelectedRows.AddRow(ARow);
    else
        FSelectedRows.Select(ARow);
    RequestRepaint();
    emit selectionChanged();
}

void TMultiRowSelectGrid::DrawSelection(QPainter &ACanvas, RowIndex ARow, const TGridDrawState &AState,
                                        const QRect &ARect)
{
    // The current row carries marks in its state, and paintEvent has already filled it with the
    // selection colour. That colour is translucent, so a second fill would make the row darker
    // than the other selected ones.
    if (AState.HasAnyMark() || !FSelectedRows.IsSelected(ARow))
        return;
    ACanvas.fillRect(ARect, SelectionColor());
}

void TMultiRowSelectGrid::PrepareRow(RowIndex /*ARow*/)
{}

QString TMultiRowSelectGrid::CellValue(int /*AColumn*/, RowIndex /*ARow*/) const
{
    return {};
}

// The selection goes under the text. An override that paints its own cells has to call
// DrawSelection itself, or selected rows other than the current one show no fill.
void TMultiRowSelectGrid::DrawCell(QPainter &ACanvas, const TGridCell &ACell)
{
    DrawSelection(ACanvas, ACell.Row, ACell.State, ACell.Rect);
    DrawCellText(ACanvas, ACell.Rect.adjusted(kTextMarginX, kTextMarginY, -kTextMarginX, -kTextMarginY), ACell.Value,
                 ColumnAlignment(ACell.Column), TextColor());
}

void TMultiRowSelectGrid::DrawCellText(QPainter &ACanvas, const QRect &ARect, const QString &AText,
                                       Qt::Alignment AAlignment, const QColor &AColor) const
{
    if (ARect.width() <= 0 || AText.isEmpty())
        return;
    const QFontMetrics fm(ACanvas.font());
    // A cell 200 pixels wide measures at most 400 characters; one 10 pixels wide still measures
    // 64, not 20.
    const qsizetype limit = std::max<qsizetype>(kMinCharsBeforeElide, qsizetype{ARect.width()} * kMaxCharsPerPixel);
    const QString shown =
        fm.elidedText(AText.size() > limit ? AText.left(limit) : AText, Qt::ElideRight, ARect.width());
    ACanvas.setPen(AColor);
    ACanvas.drawText(ARect, int(AAlignment | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

void TMultiRowSelectGrid::paintEvent(QPaintEvent * /*AEvent*/)
{
    QPainter p(viewport());
    p.setFont(font());
    const QRect area = viewport()->rect();
    p.fillRect(area, BackgroundColor());

    struct TVisibleColumn {
        int Column;
        int X;
        int Width;
    };
    std::vector<TVisibleColumn> columns;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (FHeader->isSectionHidden(c))
            continue;
        const int x = FHeader->sectionViewportPosition(c);
        const int w = FHeader->sectionSize(c);
        // Columns scrolled completely out of view are dropped here, so CellValue and DrawCell are
        // not called for them.
        if (x + w > 0 && x < area.width())
            columns.push_back({c, x, w});
    }
    // Row fills and lines stop at the right edge of the last column. With columns 600 pixels wide
    // in total, an offset of 50 and a viewport of 800, that is 550.
    const int contentRight = std::min(area.width(), FHeader->length() - FHeader->offset());

    const QColor alternate = palette().color(QPalette::AlternateBase);
    const QColor lines = Mix(BackgroundColor(), TextColor(), 0.18);
    const int top = TopRow().Value;
    // The extra row covers the one cut off at the bottom. A height of 100 with rows of 21 gives 5,
    // so from top row 10 the loop runs to row 15 at most, or to the last row if that comes first.
    const int rows = area.height() / FRowHeight + 1;
    const std::int32_t last = static_cast<std::int32_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(FRowCount) - 1, static_cast<std::int64_t>(top) + rows));

    for (std::int32_t r = top; r <= last; ++r) {
        const RowIndex row(r);
        const int y = (r - top) * FRowHeight;
        const QRect rowRect(0, y, contentRight, FRowHeight);
        // Uses the absolute row number, so a row keeps its stripe while the grid scrolls.
        if (r % 2 == 1)
            p.fillRect(rowRect, alternate);
        const bool current = row == FCurrentRow;
        TGridDrawState state;
        if (current) {
            state = {true, hasFocus(), true};
            p.fillRect(rowRect, SelectionColor());
        }
        // Called once per visible row, before any of its cells, so an override can fetch the row's
        // data once for all columns. The painter is not saved between cells: a font set in
        // DrawCell stays in force for the following ones.
        PrepareRow(row);
        for (const auto &col : columns) {
            TGridCell cell{col.Column, row, QRect(col.X, y, col.Width, FRowHeight), CellValue(col.Column, row), state};
            DrawCell(p, cell);
        }
        // Drawn after the cells so that their fills do not cover the frame. The rectangle is
        // reduced by 1 because drawRect paints its right and bottom edges one pixel outside the
        // given size.
        if (current && hasFocus()) {
            p.setPen(palette().color(QPalette::Highlight));
            p.drawRect(rowRect.adjusted(0, 0, -1, -1));
        }
    }

    // Column and row lines.
    const int paintedRows = std::max(0, last - top + 1);
    p.setPen(lines);
    const int bottom = paintedRows * FRowHeight;
    for (const auto &col : columns)
        p.drawLine(col.X + col.Width - 1, 0, col.X + col.Width - 1, bottom - 1);
    for (int i = 1; i <= paintedRows; ++i)
        p.drawLine(0, i * FRowHeight - 1, contentRight - 1, i * FRowHeight - 1);
}

void TMultiRowSelectGrid::resizeEvent(QResizeEvent *AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    // Runs before the GridResize hook, which therefore finds the header and scroll ranges already
    // fitted to the new size.
    UpdateGeometries();
    GridResize();
}

void TMultiRowSelectGrid::GridResize()
{}

// The button is not tested, so a right press also moves the current row and selects. A press below
// the last row or right of the last column only takes the focus.
void TMultiRowSelectGrid::mousePressEvent(QMouseEvent *AEvent)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = AEvent->position().toPoint();
    const RowIndex row = RowAt(pos.y());
    const int column = ColumnAt(pos.x());
    if (row.IsValid() && column >= 0) {
        SetCurrentRow(row);
        ScrollToRow(row);
        SelectByShiftState(row, AEvent->modifiers());
    }
    AEvent->accept();
}

void TMultiRowSelectGrid::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    // Qt delivers the second click of a quick pair as this event alone; it is a click.
    mousePressEvent(AEvent);
}

// The result tells whether anything was copied; on false, keyPressEvent ignores the key and Qt
// offers it to the parent widget.
bool TMultiRowSelectGrid::CopySelectedRows()
{
    return false;
}

void TMultiRowSelectGrid::keyPressEvent(QKeyEvent *AEvent)
{
    // The standard keys every viewer answers; the program binds neither to a command.
    if (AEvent->matches(QKeySequence::SelectAll)) {
        SelectAll();
        AEvent->accept();
        return;
    }
    if (AEvent->matches(QKeySequence::Copy)) {
        if (CopySelectedRows())
            AEvent->accept();
        else
            AEvent->ignore();
        return;
    }
    // The switch computes a target that may lie outside the grid; it is clamped afterwards. Page
    // Down from row 95 with a page of 20 and 100 rows aims at 115 and lands on 99.
    const RowIndex before = FCurrentRow;
    const std::int64_t current = before.Value;
    std::int64_t target = current;
    switch (AEvent->key()) {
    case Qt::Key_Up:
        target = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_PageUp:
        target = current - PageRowCount();
        break;
    case Qt::Key_PageDown:
        target = current + PageRowCount();
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = static_cast<std::int64_t>(FRowCount) - 1;
        break;
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        AEvent->accept();
        return;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        AEvent->accept();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(AEvent);
        return;
    }
    AEvent->accept();
    // Has to come before the clamp, whose upper bound would be -1, below its lower one, which
    // std::clamp does not allow. The key is accepted already, so it does not travel on to the
    // parent.
    if (FRowCount == 0)
        return;
    target = std::clamp<std::int64_t>(target, 0, FRowCount - 1);
    const RowIndex next(target);
    // At the first or last row a further key press leaves the selection as it is, even without
    // modifiers.
    if (next == before)
        return;
    SetCurrentRow(next);
    ScrollToRow(next);
    SelectByShiftState(next, AEvent->modifiers());
}

void TMultiRowSelectGrid::contextMenuEvent(QContextMenuEvent *AEvent)
{
    if (FPopupMenu) {
        FPopupMenu->popup(AEvent->globalPos());
        AEvent->accept();
        return;
    }
    AEvent->ignore();
}

// The vertical bar moves in rows, so its delta is no pixel distance by which the picture could be
// shifted; the whole viewport is repainted instead. The header follows the horizontal bar here,
// which keeps titles above their columns.
void TMultiRowSelectGrid::scrollContentsBy(int /*ADx*/, int /*ADy*/)
{
    FHeader->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void TMultiRowSelectGrid::changeEvent(QEvent *AEvent)
{
    QAbstractScrollArea::changeEvent(AEvent);
    switch (AEvent->type()) {
    case QEvent::FontChange:
        // The order matters: the page size, and with it the scroll range, derives from the new row
        // height.
        UpdateRowHeight();
        UpdateGeometries();
        viewport()->update();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        // Colours are read from the palette at each paint, so a repaint is enough.
        viewport()->update();
        break;
    default:
        break;
    }
}

void TMultiRowSelectGrid::UpdateRowHeight()
{
    FRowHeight = std::max(1, QFontMetrics(font()).height() + kRowExtraHeight);
}

void TMultiRowSelectGrid::UpdateGeometries()
{
    const int height = FHeader->sizeHint().height();
    // Changing the margins resizes the viewport, which leads back here through resizeEvent. The
    // comparison ends that loop, and the geometry is read only after the margin is in place.
    if (viewportMargins().top() != height)
        setViewportMargins(0, height, 0, 0);
    const QRect vg = viewport()->geometry();
    FHeader->setGeometry(vg.left(), vg.top() - height, vg.width(), height);
    UpdateScrollBars();
}

// Must run after any change of row count, row height, column widths or viewport size. With 100
// rows and a page of 20 the top row ranges from 0 to 80, so the last page is full. Horizontally,
// 900 pixels of visible columns in a 600 pixel viewport give 0 to 300. If the range shrinks below
// the current value, the bar corrects it and the view scrolls along.
void TMultiRowSelectGrid::UpdateScrollBars()
{
    const int page = PageRowCount();
    QScrollBar *v = verticalScrollBar();
    v->setPageStep(page);
    v->setRange(0, std::max(0, FRowCount - page));
    QScrollBar *h = horizontalScrollBar();
    const int width = viewport()->width();
    h->setPageStep(std::max(1, width));
    h->setRange(0, std::max(0, FHeader->length() - width));
}

void TMultiRowSelectGrid::RequestRepaint()
{
    if (FUpdateCount > 0)
        FPendingRepaint = true;
    else
        viewport()->update();
}
