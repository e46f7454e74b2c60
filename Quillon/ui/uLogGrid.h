#pragma once

#include "uMultiRowSelectGrid.h"

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in.
#ifndef Q_MOC_RUN
#include "uGridHelper.h"
#include "uLogFilter.h"
#include "uLogLine.h"
#endif

#include <QMenu>
#include <QPointer>
#include <QString>

#include <string_view>

class TDisplayLogLineList;

// The log grid's columns, in grid order; a hidden column keeps its index.
enum class TLogGridColumn : int { Time, PID, TID, Level, AppName, Body };
inline constexpr int LogGridColumnCount = 6;

// The rows of a display list in six columns, coloured by log level, with highlighted
// cells, following the end of the log when auto-scroll is on. Cell texts are read from
// the display list when a row is painted; the grid keeps no copy of any record.
class TLogGrid : public TMultiRowSelectGrid {
    Q_OBJECT

public:
    explicit TLogGrid(QWidget *AOwner = nullptr);
    ~TLogGrid() override;

    // Not owned. Installs DisplayLogChanged as the list's change notification and then
    // only reads the list. The owner passes nullptr before it frees the list.
    void SetDisplayLogLineList(TDisplayLogLineList *AList);
    [[nodiscard]] const TDisplayLogLineList *DisplayLogLineList() const { return FDisplayLogLineList; }

    // Menu opened at the cursor when a column header is clicked; not owned.
    void SetPopupTitleBar(QMenu *AMenu) { FPopupTitleBar = AMenu; }
    [[nodiscard]] QMenu *PopupTitleBar() const { return FPopupTitleBar; }

    [[nodiscard]] bool EnableAutoScroll() const { return FEnableAutoScroll; }
    void SetEnableAutoScroll(bool AValue) { FEnableAutoScroll = AValue; }

    // The highlight terms (the filter's term language); setting repaints.
    [[nodiscard]] const QString &HighlightText() const { return FHighlightText; }
    void SetHighlightText(const QString &AValue);

    [[nodiscard]] const TLevelColors &LevelColors() const { return FLevelColors; }
    void SetLevelColors(const TLevelColors &AColors);

    // The record at a grid row; the placeholder record outside the rows.
    [[nodiscard]] TLogLine GetLogLineByRow(RowIndex Row) const;

    // Font size := the size at creation + AFontSize, then the Body column is fitted.
    void ChangeFontSize(int AFontSize);
    // The size the font commands work with (creation size + offset, in points). The
    // painted font never goes below 1 point, but this value is not bounded.
    [[nodiscard]] float FontSize() const { return FFontSize; }
    [[nodiscard]] float DefaultFontSize() const { return FDefaultFontSize; }

    void SetColumnVisible(bool ColumnTime, bool ColumnPID, bool ColumnTID, bool ColumnLevel, bool ColumnAppName,
                          bool ColumnBody);
    [[nodiscard]] bool IsLogColumnVisible(TLogGridColumn AColumn) const
    {
        return IsColumnVisible(static_cast<int>(AColumn));
    }
    // Body width := viewport width - 8 - the other visible columns; only when Body is visible.
    void FitBodyColumn();

    // The colour a row's text is drawn in (brightened on a dark background).
    [[nodiscard]] QColor RowLevelColor(RowIndex ARow) const;

    // The detail of the current record: App, line break, Body; empty without a current row.
    // The detail memo's text of the current row's record (DetailMemoText), empty without one.
    [[nodiscard]] QString CurrentDetailText() const;

public slots:
    // The display list's change notification: row count, current row, auto-scroll.
    void DisplayLogChanged();

protected:
    // Ctrl+C: the selected rows in the space form, as the Copy command gives them.
    bool CopySelectedRows() override;
    void PrepareRow(RowIndex ARow) override;
    [[nodiscard]] QString CellValue(int AColumn, RowIndex ARow) const override;
    void DrawCell(QPainter &ACanvas, const TGridCell &ACell) override;
    void GridResize() override;

private:
    // The field shown in a cell, as UTF-8 straight from the display list.
    [[nodiscard]] std::string_view FieldView(int AColumn, RowIndex ARow) const;
    void GridHeaderClick();

    const TDisplayLogLineList *FDisplayLogLineList = nullptr;
    QPointer<QMenu> FPopupTitleBar;
    bool FEnableAutoScroll = false;
    QString FHighlightText;
    TMatchTerms FHighlightTerms;
    float FDefaultFontSize = 12.0F;
    float FFontSize = 12.0F;
    TLevelColors FLevelColors;
    QColor FPaintRowColor;
};
