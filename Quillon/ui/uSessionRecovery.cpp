/*
 * Looks for a newest session file that was left unfinished, settles it on disk and only then asks
 * the user whether to open it. The settling comes first because the question shows the path it
 * returned, and a No must not bring the same file up again.
 */
#include "uSessionRecovery.h"

#include "uSessionFolder.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>

QString UnfinishedSessionQuestion(const QString &APath)
{
    return QStringLiteral("The last logcat session did not end normally.\r\nOpen what it kept?\r\n\r\n%1").arg(APath);
}

bool AskToOpenUnfinishedSession(QWidget &AWindow, const QString &ASessionsFolder,
                                const std::function<void(const QString &APath)> &AOpen)
{
    const std::optional<TSessionFile> Last = TSessionFolder(ASessionsFolder).UnfinishedLast();
    if (!Last)
        return false;
    QString Error;
    const QString Path = TSessionFolder::SettleUnfinished(Last->Path, &Error);
    if (Path.isEmpty()) {
        qWarning().noquote() << Error;
        return false;
    }
    // Only a torn line was there.
    if (QFileInfo(Path).size() == 0)
        return false;
    const auto Answer =
        QMessageBox::question(&AWindow, QApplication::applicationDisplayName(), UnfinishedSessionQuestion(Path),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // An empty callback is allowed: Yes then opens nothing, and the result still says that the
    // question was asked.
    if (Answer == QMessageBox::Yes && AOpen)
        AOpen(Path);
    return true;
}
