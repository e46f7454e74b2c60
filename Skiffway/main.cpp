/*
 * Gives the application shell its factories for the tools module and the style module, then runs
 * it with a third one that makes the main window. The result of that run becomes the exit code of
 * the process.
 */
#include "uApplicationShell.h"
#include "uCommonActioniModule.h"
#include "uCommonStyleModule.h"
#include "uSkiffwayForm.h"
#include "uStyleUtils.h"
#include "uVersionForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TApplicationShell Shell(argc, argv, QStringLiteral("Skiffway"));
    Shell.SetCreateToolsModule([]() -> std::unique_ptr<QObject> {
        auto Tools = std::make_unique<TCommonActioniModule>();
        Tools->OnShowVersion = ShowVersionWindow;
        return Tools;
    });
    Shell.SetCreateStyleModule([]() -> std::unique_ptr<QObject> {
        QApplication::setWindowIcon(SuiteAppIcon(QStringLiteral("Skiffway")));
        return std::make_unique<TCommonStyleModule>();
    });
    return Shell.Run([] { return std::make_unique<TfrmSkiffway>(); });
}
