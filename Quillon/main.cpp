/*
 * Starts the application: gives the shell the factories for tools, style and main window, then
 * runs it and returns its result as the exit code.
 */
#include "uApplicationShell.h"
#include "uCommonActioniModule.h"
#include "uCommonStyleModule.h"
#include "uMain.h"
#include "uStyleUtils.h"
#include "uVersionForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TApplicationShell Shell(argc, argv, QStringLiteral("android quillon"));
    Shell.SetCreateToolsModule([] {
        // OnShowVersion is set through the concrete type, before the pointer becomes a plain
        // QObject one.
        auto Tools = std::make_unique<TCommonActioniModule>();
        Tools->OnShowVersion = ShowVersionWindow;
        return std::unique_ptr<QObject>(std::move(Tools));
    });
    Shell.SetCreateStyleModule([] { return std::make_unique<TCommonStyleModule>(); });
    return Shell.Run([] {
        QApplication::setWindowIcon(SuiteAppIcon(QStringLiteral("quillon2")));
        return std::make_unique<TfrmMain>();
    });
}
