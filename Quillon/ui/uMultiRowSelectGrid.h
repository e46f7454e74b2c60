#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in.
#ifndef Q_MOC_RUN
#include "uRowSelection.h"
#endif

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <vector>

class QHeaderView;
class QPainter;
class QStandardItemModel;

// The grid's own marks of the current row, as a cell receives them when drawn.
struct TGridDrawState {
    bool Selected = false;
    bool Focused = false;
    bool RowSelected = false;
    [[nodiscard]] bool HasAnyMark() const { return Selected || Focused || RowSelected; }
};

// One visible cell handed to DrawCell; Rect is in viewport coordinates.
struct TGridCell {
    int Column = 0;
    RowIndex Row;
    QRect Rect;
    QString Value;
    TGridDrawState State;
};

// A virtual grid that paints only the rows in view: it holds a row count, never row
// data, so millions of rows cost no more than a few. Derived grids supply cell texts
// through CellValue and may draw cells themselves through DrawCell.
// On top of the one current row it keeps a set of selected rows built with the mouse
// and keys (plain, Shift, Ctrl and Alt clicks) and paints them like the current row.
class TMultiRowSelectGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TMultiRowSelectGrid(QWidget *AOwner = nullptr);
    ~TMultiRowSelectGrid() override;

    // Rows.
    [[nodiscard]] std::int32_t RowCount() const { return FRowCount; }
    // A smaller count pulls the current row inside (none when no rows are left).
    void SetRowCount(std::int32_t ACount);
    [[nodiscard]] RowIndex CurrentRow() const { return FCurrentRow; }
    // Raises currentRowChanged when the row changes; out-of-range rows give none.
    void SetCurrentRow(RowIndex ARow);
    void ScrollToRow(RowIndex ARow);
    void ScrollToEnd();
    [[nodiscard]] RowIndex TopRow() const;
    // Rows that fit completely in the viewport (at least 1).
    [[nodiscard]] int PageRowCount() const;
    [[nodiscard]] int EffectiveRowHeight() const { return FRowHeight; }
    // Repaints wait until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    // Columns; a hidden column keeps its index.
    int AddColumn(const QString &AHeader, int AWidth, Qt::Alignment AAlignment);
    [[nodiscard]] int ColumnCount() const { return static_cast<int>(FColumnAlignments.size()); }
    [[nodiscard]] int ColumnWidth(int AColumn) const;
    void SetColumnWidth(int AColumn, int AWidth);
    [[nodiscard]] bool IsColumnVisible(int AColumn) const;
    void SetColumnVisibleAt(int AColumn, bool AVisible);
    [[nodiscard]] Qt::Alignment ColumnAlignment(int AColumn) const;
    [[nodiscard]] QString ColumnHeader(int AColumn) const;
    [[nodiscard]] QHeaderView *Header() const { return FHeader; }

    // Geometry in viewport coordinates.
    [[nodiscard]] RowIndex RowAt(int AY) const;
    [[nodiscard]] int ColumnAt(int AX) const;
    [[nodiscard]] QRect CellRect(int AColumn, RowIndex ARow) const;

    // Selection.
    // Only ARow becomes selected; it becomes the current row and is scrolled into view.
    void Select(RowIndex ARow);
    // Adds ARow to the selection; the current row stays.
    void AddSelected(RowIndex ARow);
    // Every row; the current row and the anchor stay.
    void SelectAll();
    [[nodiscard]] virtual bool HasSelectedRows() const;
    [[nodiscard]] virtual std::vector<RowIndex> SelectedRows() const;
    [[nodiscard]] const TRowSelection &Selection() const { return FSelectedRows; }

    // Context menu shown on a right click after the click has selected its row; not owned.
    void SetPopupMenu(QMenu *AMenu) { FPopupMenu = AMenu; }
    [[nodiscard]] QMenu *PopupMenu() const { return FPopupMenu; }

    // The fill of the current row and of the selection mark.
    [[nodiscard]] QColor SelectionColor() const;
    // The grid's background and text colours of the active style.
    [[nodiscard]] QColor BackgroundColor() const;
    [[nodiscard]] QColor TextColor() const;

signals:
    // The grid's selection-change event: every change of the current row.
    void currentRowChanged(int ARow);
    // The set of selected rows may have changed.
    void selectionChanged();
    void headerClicked(int AColumn);

protected:
    // The first rule that applies: Shift range, Ctrl toggle, Alt add, else only the row.
    void SelectByShiftState(RowIndex ARow, Qt::KeyboardModifiers AShift);
    // Paints the selection mark on a cell of a selected row that carries none of the
    // current row's marks (those are painted by the grid itself).
    virtual void DrawSelection(QPainter &ACanvas, RowIndex ARow, const TGridDrawState &AState, const QRect &ARect);
    // Called once per painted row before its cells, so a derived grid can fetch the row once.
    virtual void PrepareRow(RowIndex ARow);
    [[nodiscard]] virtual QString CellValue(int AColumn, RowIndex ARow) const;
    // Default: the selection mark, then the text in the grid's text colour.
    virtual void DrawCell(QPainter &ACanvas, const TGridCell &ACell);
    // Text layout shared by derived grids: one line, trimmed with an ellipsis, centred vertically.
    void DrawCellText(QPainter &ACanvas, const QRect &ARect, const QString &AText, Qt::Alignment AAlignment,
                      const QColor &AColor) const;

    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    // Ctrl+A selects every row; Ctrl+C calls CopySelectedRows.
    void keyPressEvent(QKeyEvent *AEvent) override;
    // Puts the selected rows on the clipboard; false when the grid has no text form of them.
    virtual bool CopySelectedRows();
    void contextMenuEvent(QContextMenuEvent *AEvent) override;
    void scrollContentsBy(int ADx, int ADy) override;
    void changeEvent(QEvent *AEvent) override;
    // Runs after every resize of the viewport.
    virtual void GridResize();

    TRowSelection FSelectedRows;

private:
    void UpdateRowHeight();
    void UpdateGeometries();
    void UpdateScrollBars();
    void RequestRepaint();

    QStandardItemModel *FHeaderModel = nullptr;
    QHeaderView *FHeader = nullptr;
    std::vector<Qt::Alignment> FColumnAlignments;
    // The header reports 0 for a hidden section; this keeps the width it comes back with.
    std::vector<int> FColumnWidths;
    QPointer<QMenu> FPopupMenu;
    std::int32_t FRowCount = 0;
    RowIndex FCurrentRow;
    int FRowHeight = 20;
    int FUpdateCount = 0;
    bool FPendingRepaint = false;
};
