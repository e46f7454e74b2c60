#pragma once

#include <QObject>

class QMainWindow;

// Alt+letter opens the window's menu with that mnemonic on the first press, also where a
// control of the window carries the same letter (Qt would cycle between the two, so the
// menu opened only at the second press). Controls keep their marks for the other letters.
class TMenuBarFirst : public QObject {
    Q_OBJECT
public:
    explicit TMenuBarFirst(QMainWindow &AWindow);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QMainWindow &FWindow;
};
