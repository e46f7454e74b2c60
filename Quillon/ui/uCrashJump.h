#pragma once

#include "uCrashFinder.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QTimer;
class QWidget;
class TDisplayLogLineList;
class TLogGrid;

// "Next crash" / "Previous crash" of the main window: the nearest row that starts a crash
// after or before the current row, its block selected as one range, and the count of the
// crashes among the shown rows in a status bar while the commands are in use. Nothing is
// counted before the first jump.
class TCrashJump : public QObject {
    Q_OBJECT
public:
    // How long the count stays in the status bar after the last jump.
    static constexpr int CountShownMs = 15000;

    // ACompleteRows: tests every untested record now (a jump needs all rows).
    TCrashJump(QWidget &AWindow, TDisplayLogLineList &AList, TLogGrid &AGrid, std::function<void()> ACompleteRows);
    ~TCrashJump() override;

    [[nodiscard]] QAction *ActionEditNextCrash() const { return FNext; }
    [[nodiscard]] QAction *ActionEditPrevCrash() const { return FPrev; }
    // Puts both after ABefore's position in AMenu (at its end when ABefore is null).
    void AddToMenu(QMenu &AMenu, QAction *ABefore);

    // Enabled while there are rows.
    void UpdateActions();
    void NextCrash();
    void PrevCrash();
    // The status bar's text ("" while none is shown).
    [[nodiscard]] QString StatusText() const;

private:
    void Jump(TSearchDirection ADirection);
    void ShowCount(RowIndex ACrash, const QString &ANote);
    void HideCount();

    QWidget &FWindow;
    TDisplayLogLineList &FList;
    TLogGrid &FGrid;
    std::function<void()> FCompleteRows;
    QAction *FNext = nullptr;
    QAction *FPrev = nullptr;
    TCrashCounter FCounter;
    QPointer<QWidget> FStatusBar;
    QTimer *FHideTimer = nullptr;
    QTimer *FRecountTimer = nullptr;
    RowIndex FLastCrash;
    std::uint64_t FLastGeneration = 0;
    std::int32_t FLastOrdinal = 0;
    QString FLastKind;
    QString FNote;
};
