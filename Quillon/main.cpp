#include "ApplicationIdle.h"
#include "WindowPlacement.h"
#include "uIniManager.h"
#include "uMain.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication App(argc, argv);
    // Settings and the idle multiplexer exist before any window and outlive them all;
    // the settings file is written after the message loop.
    TIniManagerScope Settings(QString(), PrimaryWorkAreaSize());
    ApplicationIdle();

    // The title only: a display name would be appended to every window's caption on X11.
    QApplication::setApplicationName(QStringLiteral("android quillon"));

    int Result = 0;
    {
        TfrmMain frmMain;
        frmMain.show();
        Result = QApplication::exec();
    }
    // Written while the application can still show a refused write to the user.
    Settings.Finish([](const QString& AMessage) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), AMessage, QMessageBox::Ok);
    });
    return Result;
}
