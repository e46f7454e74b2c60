#pragma once

#include "uProcess.h"

#include <QString>
#include <QTableView>

class TProcessGridModel;

// A grid column whose cells use their own horizontal alignment instead of the
// grid-wide one; centred unless set.
class TTextAlignColumn {
public:
    explicit TTextAlignColumn(QString AHeader, Qt::Alignment AHorizontalAlign = Qt::AlignHCenter)
        : FHeader(std::move(AHeader)), FHorizontalAlign(AHorizontalAlign)
    {}
    [[nodiscard]] const QString &Header() const { return FHeader; }
    [[nodiscard]] Qt::Alignment HorizontalAlign() const { return FHorizontalAlign; }
    void SetHorizontalAlign(Qt::Alignment AValue) { FHorizontalAlign = AValue; }

private:
    QString FHeader;
    Qt::Alignment FHorizontalAlign;
};

// Two read-only columns, "PID" (right-aligned) and "Process" (left-aligned, fitted to
// the remaining width), over a TProcessList. Rows are virtual: the view asks the list
// for each visible cell. A header click sorts by that column.
class TProcessGrid : public QTableView {
    Q_OBJECT
public:
    explicit TProcessGrid(QWidget *AOwner);
    ~TProcessGrid() override;

    // Replaces the list by one parsed from the ps output lines (header first), with an
    // empty filter.
    void SetProcess(const QStringList &AProcess);
    void SortByPID();
    void SortByProcess();
    void Filter(const QString &AFilter);
    // Fits the Process column to the width the PID column leaves.
    void UpdateSize();

    void SetFontSize(float AFontSize);
    [[nodiscard]] float GetFontSize(float ADefaultSize) const;

    // Text of a cell of the filtered view: column 0 the PID, any other the name.
    [[nodiscard]] QString GetCells(int ACol, int ARow) const;
    [[nodiscard]] int RowCount() const { return FProcessList.FilteredCount(); }
    [[nodiscard]] const TProcessList &ProcessList() const { return FProcessList; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void GridHeaderClick(int ACol);
    void RefreshRows();

    TProcessList FProcessList;
    TTextAlignColumn FColumnPID;
    TTextAlignColumn FColumnProcess;
    TProcessGridModel *FModel = nullptr; // owned by the grid through Qt parenting
};
