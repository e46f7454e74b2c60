/*
 * Moves the grid's selection from crash to crash and keeps a temporary count in a status bar. Both
 * commands end in Jump, which finds the next crash row, selects its block and remembers the row,
 * ordinal, kind and clear generation; ShowCount turns that memory into text. A jump over a
 * non-empty list restarts two timers: a repeating one that refreshes the count, and a single-shot
 * one whose HideCount ends the display.
 */
#include "uCrashJump.h"

#include "uDisplayLogLineList.h"
#include "uLogGrid.h"
#include "uStatusBarArea.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int RecountMs = 500;

QString KindText(TCrashKind AKind)
{
    switch (AKind) {
    case TCrashKind::Java:
        return QStringLiteral("Java crash");
    case TCrashKind::Anr:
        return QStringLiteral("ANR");
    case TCrashKind::Native:
        return QStringLiteral("native crash");
    case TCrashKind::Death:
        return QStringLiteral("process death");
    case TCrashKind::None:
        break;
    }
    return {};
}

// A null bar gives a null label. FStatusBar is a QPointer, so it turns null when the bar is
// destroyed elsewhere, and ShowCount then adds a new one.
QLabel *BarLabel(QWidget *ABar)
{
    return ABar ? ABar->findChild<QLabel *>(QStringLiteral("StatusBarLabel")) : nullptr;
}

} // namespace

TCrashJump::TCrashJump(QWidget &AWindow, TDisplayLogLineList &AList, TLogGrid &AGrid,
                       std::function<void()> ACompleteRows)
    : QObject(&AWindow), FWindow(AWindow), FList(AList), FGrid(AGrid), FCompleteRows(std::move(ACompleteRows))
{
    FNext = new QAction(QStringLiteral("Next crash"), this);
    FNext->setObjectName(QStringLiteral("ActionEditNextCrash"));
    FNext->setShortcut(QKeySequence(Qt::Key_F8));
    FPrev = new QAction(QStringLiteral("Previous crash"), this);
    FPrev->setObjectName(QStringLiteral("ActionEditPrevCrash"));
    FPrev->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    // The shortcuts work wherever the window has the focus, as the find keys do.
    AWindow.addActions({FNext, FPrev});
    connect(FNext, &QAction::triggered, this, &TCrashJump::NextCrash);
    connect(FPrev, &QAction::triggered, this, &TCrashJump::PrevCrash);

    FHideTimer = new QTimer(this);
    FHideTimer->setSingleShot(true);
    FHideTimer->setInterval(CountShownMs);
    connect(FHideTimer, &QTimer::timeout, this, &TCrashJump::HideCount);
    // While the count shows, new rows are counted as they come (only the new ones).
    FRecountTimer = new QTimer(this);
    FRecountTimer->setInterval(RecountMs);
    connect(FRecountTimer, &QTimer::timeout, this, [this] { ShowCount(FLastCrash, FNote); });
}

TCrashJump::~TCrashJump()
{
    // The bar was added through FWindow, so it is removed by hand here; if it is already gone the
    // pointer is null and the delete does nothing.
    delete FStatusBar.data();
}

void TCrashJump::AddToMenu(QMenu &AMenu, QAction *ABefore)
{
    const QList<QAction *> Actions = AMenu.actions();
    const qsizetype At = ABefore ? Actions.indexOf(ABefore) : -1;
    // insertAction puts an entry before the given one, so the place after ABefore is named by its
    // successor. With entries A, B, C and ABefore = B, At is 1 and both go before C, FNext first.
    // When ABefore is last or absent, Next is null and Qt appends.
    QAction *Next = At >= 0 && At + 1 < Actions.size() ? Actions[At + 1] : nullptr;
    AMenu.insertAction(Next, FNext);
    AMenu.insertAction(Next, FPrev);
}

void TCrashJump::UpdateActions()
{
    const bool HasRows = FGrid.RowCount() > 0;
    FNext->setEnabled(HasRows);
    FPrev->setEnabled(HasRows);
}

void TCrashJump::NextCrash()
{
    Jump(TSearchDirection::Down);
}

void TCrashJump::PrevCrash()
{
    Jump(TSearchDirection::Up);
}

QString TCrashJump::StatusText() const
{
    const QLabel *Label = BarLabel(FStatusBar);
    return Label ? Label->text() : QString();
}

void TCrashJump::Jump(TSearchDirection ADirection)
{
    if (FCompleteRows)
        FCompleteRows();
    // Read only after FCompleteRows has run, since that call can change the rows and with them the
    // current row.
    const RowIndex Current = FGrid.CurrentRow();
    const std::int32_t Rows = FList.DisplayLogCount();
    if (Rows <= 0)
        return;
    const bool Down = ADirection == TSearchDirection::Down;
    // From the row after (before) the current one; without a current row, from the first (last).
    const RowIndex From = Current.IsValid() ? (Down ? Current + 1 : Current - 1) : RowIndex(Down ? 0 : Rows - 1);
    const RowIndex Found = FindCrash(FList, From, ADirection);
    if (!Found.IsValid()) {
        // FLastCrash stays as it was, so the bar can read "crash 2 of 5 (ANR): no crash below the
        // current row." FNote keeps the note because each recount tick writes the whole text
        // again.
        FNote = Down ? QStringLiteral("no crash below the current row.")
                     : QStringLiteral("no crash above the current row.");
        ShowCount(FLastCrash, FNote);
        FRecountTimer->start();
        FHideTimer->start();
        return;
    }
    const TRowRange Block = CrashBlock(FList, Found);
    FGrid.Select(Block.First);
    for (RowIndex r = Block.First + 1; r <= Block.Last; ++r)
        FGrid.AddSelected(r);
    // The whole block in view when it fits, its first row always.
    FGrid.ScrollToRow(Block.Last);
    // Must follow the scroll to Block.Last, so that the first row wins when the block is taller
    // than the view.
    FGrid.ScrollToRow(Block.First);
    FLastCrash = Found;
    FLastGeneration = FList.ClearGeneration();
    // The count covers the crashes before Found, so two earlier ones make this the third: 2 + 1 =
    // 3.
    FLastOrdinal = CountCrashes(FList, RowIndex(0), Found) + 1;
    FLastKind = KindText(CrashKindAt(FList, Found));
    FNote.clear();
    ShowCount(Found, FNote);
    FRecountTimer->start();
    FHideTimer->start();
}

void TCrashJump::ShowCount(RowIndex ACrash, const QString &ANote)
{
    const std::int32_t Count = FCounter.Count(FList);
    // The crash's place stays true while the rows only grow at the end.
    const bool Placed = ACrash.IsValid() && FList.ClearGeneration() == FLastGeneration && FLastOrdinal > 0;
    QString Text = Placed       ? QStringLiteral("crash %1 of %2 (%3)").arg(FLastOrdinal).arg(Count).arg(FLastKind)
                   : Count == 1 ? QStringLiteral("1 crash among the shown rows")
                                : QStringLiteral("%1 crashes among the shown rows").arg(Count);
    if (!ANote.isEmpty())
        Text += QStringLiteral(": ") + ANote;
    if (QLabel *Label = BarLabel(FStatusBar)) {
        Label->setText(Text);
    } else {
        FStatusBar = TStatusBarArea::AddBar(&FWindow, Text);
        if (FStatusBar)
            FStatusBar->setObjectName(QStringLiteral("CrashStatusBar"));
    }
}

void TCrashJump::HideCount()
{
    FRecountTimer->stop();
    delete FStatusBar.data();
    // Without a remembered crash, a later jump that finds nothing shows the plain count and not an
    // old place.
    FLastCrash = NoRow;
}
