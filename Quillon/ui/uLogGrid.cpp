/*
 * Shows a display list's records as grid rows and keeps the row count, current row and scroll
 * position in step with that list. SetDisplayLogLineList hooks DisplayLogChanged to the list, and
 * texts are then read from the list at paint time through FieldView. PrepareRow stores the row's
 * level colour in FPaintRowColor, which DrawCell uses, so it has to run before the cells of that
 * row are drawn. Body takes the width the other visible columns leave, so font, visibility and
 * size changes all end in FitBodyColumn.
 */
#include "uLogGrid.h"

#include "uDisplayLogLineList.h"
#include "uLogRowText.h"
#include "uUtf8Text.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {
struct TColumnSpec {
    const char16_t *Header;
    int Width;
    Qt::Alignment Alignment;
    // A typical value the initial width must show whole in the grid's font (may be empty).
    const char16_t *WidestValue;
};
// The position here is the grid column index and also the index into LogGridFields, so the order
// must match TLogGridColumn. A missing entry would still compile, with null texts and zero width.
constexpr std::array<TColumnSpec, LogGridColumnCount> kColumns{{
    {u"Time", 120, Qt::AlignLeading, u"00-00 00:00:00.000"},
    {u"PID", 40, Qt::AlignHCenter, u"00000"},
    {u"TID", 40, Qt::AlignHCenter, u"00000"},
    {u"Level", 40, Qt::AlignHCenter, u""},
    {u"AppName", 100, Qt::AlignLeading, u""},
    {u"Body", 380, Qt::AlignLeading, u""},
}};
// Cell margins plus a little air around a measured value.
constexpr int kMeasuredValueExtra = 8;

// Room the Body fitting leaves at the right edge.
constexpr int kBodyFitSlack = 8;
// The fitted Body column never gets narrower than this, so it stays visible and grabbable
// when the other columns fill the viewport.
constexpr int kMinBodyWidth = 40;
constexpr float kFallbackFontSize = 12.0F;
constexpr float kMinPaintedFontSize = 1.0F;
constexpr int kTextMarginX = 1;
constexpr int kTextMarginY = 2;

// Bytes of a field converted for painting: far more than any screen shows in one line,
// so a huge line is not converted whole on every paint.
constexpr std::size_t kMaxPaintedBytes = 4096;

// No range check here: the caller must pass an index from 0 to LogGridColumnCount - 1, as
// CellValue makes sure of first.
TLogField FieldOfColumn(int AColumn)
{
    return LogGridFields[static_cast<std::size_t>(AColumn)];
}
} // namespace

TLogGrid::TLogGrid(QWidget *AOwner) : TMultiRowSelectGrid(AOwner)
{
    // Fonts wider than the one the widths were chosen for would cut times and ids.
    const QFontMetrics fm(font());
    for (const auto &column : kColumns) {
        // Width is only a lower bound: if the time sample measures 130, the column gets 138
        // instead of 120. An empty sample measures 0, so 8 loses to Width.
        const int measured = fm.horizontalAdvance(QString::fromUtf16(column.WidestValue)) + kMeasuredValueExtra;
        AddColumn(QString::fromUtf16(column.Header), std::max(column.Width, measured), column.Alignment);
    }
    const qreal size = font().pointSizeF();
    // Qt gives -1 as the point size of a font set in pixels, hence the fallback.
    FDefaultFontSize = size > 0 ? static_cast<float>(size) : kFallbackFontSize;
    FFontSize = FDefaultFontSize;
    connect(this, &TMultiRowSelectGrid::headerClicked, this, &TLogGrid::GridHeaderClick);
}

TLogGrid::~TLogGrid() = default;

void TLogGrid::SetDisplayLogLineList(TDisplayLogLineList *AList)
{
    FDisplayLogLineList = AList;
    if (AList) {
        // The list may outlive the grid; the QPointer then turns null and the notification does
        // nothing.
        AList->SetOnChangeDisplayLog([self = QPointer<TLogGrid>(this)](TDisplayLogLineList &) {
            if (self)
                self->DisplayLogChanged();
        });
    }
    DisplayLogChanged();
    // DisplayLogChanged returns early when the new list has as many rows as the old one, so the
    // repaint is requested here as well.
    viewport()->update();
}

void TLogGrid::SetHighlightText(const QString &AValue)
{
    FHighlightText = AValue;
    FHighlightTerms = TMatchTerms(AValue);
    viewport()->update();
}

void TLogGrid::SetLevelColors(const TLevelColors &AColors)
{
    FLevelColors = AColors;
    viewport()->update();
}

TLogLine TLogGrid::GetLogLineByRow(RowIndex Row) const
{
    if (!FDisplayLogLineList)
        return TLogLine();
    return FDisplayLogLineList->GetLogLineByRowIndex(Row);
}

void TLogGrid::ChangeFontSize(int AFontSize)
{
    // The offset counts from the creation size and does not add up: with 12, passing 2 twice gives
    // 14 both times. Passing -15 stores -3 but paints at 1.
    FFontSize = FDefaultFontSize + static_cast<float>(AFontSize);
    QFont f = font();
    f.setPointSizeF(std::max(FFontSize, kMinPaintedFontSize));
    setFont(f);
    FitBodyColumn();
}

void TLogGrid::SetColumnVisible(bool ColumnTime, bool ColumnPID, bool ColumnTID, bool ColumnLevel, bool ColumnAppName,
                                bool ColumnBody)
{
    const std::array<bool, LogGridColumnCount> visible{ColumnTime,  ColumnPID,     ColumnTID,
                                                       ColumnLevel, ColumnAppName, ColumnBody};
    for (int c = 0; c < LogGridColumnCount; ++c)
        SetColumnVisibleAt(c, visible[static_cast<std::size_t>(c)]);
    FitBodyColumn();
}

void TLogGrid::FitBodyColumn()
{
    const int body = static_cast<int>(TLogGridColumn::Body);
    if (!IsColumnVisible(body))
        return;
    // With a viewport of 800 and the others at 120, 40, 40, 40 and 100, Body gets 800 - 8 - 340 =
    // 452. The loop relies on Body being the last column.
    int width = viewport()->width() - kBodyFitSlack;
    for (int c = 0; c < body; ++c)
        if (IsColumnVisible(c))
            width -= ColumnWidth(c);
    SetColumnWidth(body, std::max(width, kMinBodyWidth));
}

QColor TLogGrid::RowLevelColor(RowIndex ARow) const
{
    const std::string_view level =
        FDisplayLogLineList ? FDisplayLogLineList->FieldView(ARow, TLogField::Level) : std::string_view(FallbackMark);
    return LevelColorOf(level, FLevelColors, TextColor(), BackgroundColor());
}

QString TLogGrid::CurrentDetailText() const
{
    if (!CurrentRow().IsValid())
        return {};
    return DetailMemoText(GetLogLineByRow(CurrentRow()));
}

void TLogGrid::DisplayLogChanged()
{
    const std::int32_t count = FDisplayLogLineList ? FDisplayLogLineList->DisplayLogCount() : 0;
    if (RowCount() == count)
        return;
    // Read before SetRowCount, since the old row and old count decide whether the user was at the
    // end.
    const RowIndex r = CurrentRow();
    const bool following = FEnableAutoScroll && r.Value == RowCount() - 1;
    const RowIndex last(count - 1);

    BeginUpdate();
    SetRowCount(count);
    // From 10 rows with row 9 current, growing to 15 moves to row 14 under auto-scroll and
    // otherwise stays on 9. Without auto-scroll, shrinking to 5 loses row 9 and falls back to row
    // 4.
    if (following) {
        if (count > 0 && CurrentRow() != last) {
            SetCurrentRow(last);
            ScrollToRow(last);
        }
    } else if (r.Value >= 0 && r.Value < count) {
        if (CurrentRow() != r) {
            SetCurrentRow(r);
            ScrollToRow(r);
        }
    } else if (count == 0) {
        SetCurrentRow(NoRow);
    } else if (CurrentRow() != last) {
        SetCurrentRow(last);
        ScrollToRow(last);
    }
    EndUpdate();
    if (following)
        ScrollToEnd();
    FSelectedRows.SetRowCount(count);
}

void TLogGrid::PrepareRow(RowIndex ARow)
{
    FPaintRowColor = RowLevelColor(ARow);
}

QString TLogGrid::CellValue(int AColumn, RowIndex ARow) const
{
    if (AColumn < 0 || AColumn >= LogGridColumnCount)
        return {};
    return TLogLine::Utf8ToQString(Utf8Cut(FieldView(AColumn, ARow), kMaxPaintedBytes));
}

std::string_view TLogGrid::FieldView(int AColumn, RowIndex ARow) const
{
    // Static because the returned view points into it and must stay valid after the return.
    static const TLogLine placeholder;
    if (!FDisplayLogLineList)
        return placeholder.FieldView(FieldOfColumn(AColumn));
    return FDisplayLogLineList->FieldView(ARow, FieldOfColumn(AColumn));
}

void TLogGrid::DrawCell(QPainter &ACanvas, const TGridCell &ACell)
{
    // Matched on the whole field: the painted value may be cut short.
    const bool highlighted = !ACell.State.HasAnyMark() && !FHighlightTerms.IsEmpty() &&
                             FHighlightTerms.Matches({FieldView(ACell.Column, ACell.Row)});
    // A highlighted cell is drawn inverted: level colour as the fill, background colour as the
    // text. Cells with a mark keep their selection look instead.
    if (highlighted)
        ACanvas.fillRect(ACell.Rect, FPaintRowColor);
    else
        DrawSelection(ACanvas, ACell.Row, ACell.State, ACell.Rect);

    QColor color;
    if (highlighted)
        color = BackgroundColor();
    else if (ACell.State.RowSelected)
        color = TextColor();
    else
        color = FPaintRowColor;
    DrawCellText(ACanvas, ACell.Rect.adjusted(kTextMarginX, kTextMarginY, -kTextMarginX, -kTextMarginY), ACell.Value,
                 ColumnAlignment(ACell.Column), color);
}

void TLogGrid::GridResize()
{
    FitBodyColumn();
}

void TLogGrid::GridHeaderClick()
{
    if (FPopupTitleBar)
        FPopupTitleBar->popup(QCursor::pos());
}

bool TLogGrid::CopySelectedRows()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!FDisplayLogLineList || clipboard == nullptr)
        return false;
    std::vector<int> rows;
    for (const RowIndex &row : SelectedRows())
        rows.push_back(static_cast<int>(row.Value));
    // With nothing selected the clipboard keeps its content, yet the result is still true.
    if (!rows.empty())
        clipboard->setText(JoinRowsText(*FDisplayLogLineList, rows, TFormatType::ftSpace));
    return true;
}
