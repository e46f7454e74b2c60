#include "uMenuBarFirst.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>

namespace {

QAction *MenuOfKey(const QMenuBar &ABar, const QKeyEvent &AKey)
{
    if (AKey.modifiers() != Qt::AltModifier || AKey.key() < Qt::Key_A || AKey.key() > Qt::Key_Z)
        return nullptr;
    const QKeySequence Pressed(Qt::ALT | static_cast<Qt::Key>(AKey.key()));
    for (QAction *Action : ABar.actions())
        if (Action->isVisible() && Action->isEnabled() && QKeySequence::mnemonic(Action->text()) == Pressed)
            return Action;
    return nullptr;
}

} // namespace

TMenuBarFirst::TMenuBarFirst(QMainWindow &AWindow) : QObject(&AWindow), FWindow(AWindow)
{
    // On the application: the override question goes to whichever control has the focus.
    qApp->installEventFilter(this);
}

bool TMenuBarFirst::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    const QEvent::Type Type = AEvent->type();
    if (Type != QEvent::ShortcutOverride && Type != QEvent::KeyPress)
        return QObject::eventFilter(AWatched, AEvent);
    auto *Widget = qobject_cast<QWidget *>(AWatched);
    if (Widget == nullptr || Widget->window() != &FWindow || FWindow.menuWidget() != FWindow.menuBar())
        return QObject::eventFilter(AWatched, AEvent);
    QAction *Menu = MenuOfKey(*FWindow.menuBar(), *static_cast<QKeyEvent *>(AEvent));
    if (Menu == nullptr)
        return QObject::eventFilter(AWatched, AEvent);
    AEvent->accept();
    // An accepted override keeps the clashing shortcuts out; the key press then opens the menu.
    if (Type == QEvent::KeyPress)
        FWindow.menuBar()->setActiveAction(Menu);
    return true;
}
