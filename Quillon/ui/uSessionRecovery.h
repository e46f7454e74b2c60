#pragma once

#include <QString>

#include <functional>

class QWidget;

// The question at start when the last logcat session was left by a crash or a kill.
[[nodiscard]] QString UnfinishedSessionQuestion(const QString &APath);

// When the newest session file in ASessionsFolder was left unfinished, drops its torn last
// line, marks it as offered (it is asked about once) and asks on AWindow whether to open
// it; Yes calls AOpen with its path. Returns whether the question was asked.
bool AskToOpenUnfinishedSession(QWidget &AWindow, const QString &ASessionsFolder,
                                const std::function<void(const QString &APath)> &AOpen);
