#include "uProcessGrid.h"

#include "uTextFontSize.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QResizeEvent>

#include <algorithm>

// The value callback of the grid: it reads cells straight from the grid's list.
class TProcessGridModel : public QAbstractTableModel {
public:
    TProcessGridModel(const TProcessList &AList, const TTextAlignColumn &APID, const TTextAlignColumn &AProcess,
                      QObject *AParent)
        : QAbstractTableModel(AParent), FList(AList), FColumns{&APID, &AProcess}
    {}

    int rowCount(const QModelIndex &AParent) const override { return AParent.isValid() ? 0 : FList.FilteredCount(); }
    int columnCount(const QModelIndex &AParent) const override { return AParent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        if (!AIndex.isValid())
            return {};
        if (ARole == Qt::DisplayRole)
            return FList.GetCell(AIndex.column(), AIndex.row());
        if (ARole == Qt::TextAlignmentRole)
            return QVariant::fromValue(FColumns[AIndex.column() == 0 ? 0 : 1]->HorizontalAlign() | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override
    {
        if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 && ASection < 2)
            return FColumns[ASection]->Header();
        return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
    }

    Qt::ItemFlags flags(const QModelIndex &AIndex) const override
    {
        return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const TProcessList &FList;
    const TTextAlignColumn *FColumns[2];
};

TProcessGrid::TProcessGrid(QWidget *AOwner)
    : QTableView(AOwner), FColumnPID(QStringLiteral("PID"), Qt::AlignRight),
      FColumnProcess(QStringLiteral("Process"), Qt::AlignLeft)
{
    FModel = new TProcessGridModel(FProcessList, FColumnPID, FColumnProcess, this);
    setModel(FModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int ACol) { GridHeaderClick(ACol); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int ASection, int, int) {
        if (ASection == 0)
            UpdateSize();
    });
}

TProcessGrid::~TProcessGrid() = default;

void TProcessGrid::SetProcess(const QStringList &AProcess)
{
    FProcessList = TProcessList::Parse(AProcess);
    RefreshRows();
}

void TProcessGrid::SortByPID()
{
    FProcessList.SortByPID();
    RefreshRows();
}

void TProcessGrid::SortByProcess()
{
    FProcessList.SortByProcess();
    RefreshRows();
}

void TProcessGrid::Filter(const QString &AFilter)
{
    FProcessList.SetFilter(AFilter);
    RefreshRows();
}

void TProcessGrid::UpdateSize()
{
    const int width = viewport()->width() - 2 - columnWidth(0);
    setColumnWidth(1, std::max(width, horizontalHeader()->minimumSectionSize()));
}

void TProcessGrid::SetFontSize(float AFontSize)
{
    SetTextFontSize(this, AFontSize);
    UpdateSize();
}

float TProcessGrid::GetFontSize(float ADefaultSize) const
{
    return GetTextFontSize(this, ADefaultSize);
}

QString TProcessGrid::GetCells(int ACol, int ARow) const
{
    return FProcessList.GetCell(ACol, ARow);
}

void TProcessGrid::resizeEvent(QResizeEvent *AEvent)
{
    QTableView::resizeEvent(AEvent);
    UpdateSize();
}

void TProcessGrid::GridHeaderClick(int ACol)
{
    if (ACol == 0)
        SortByPID();
    else
        SortByProcess();
}

void TProcessGrid::RefreshRows()
{
    FModel->Reset();
}
