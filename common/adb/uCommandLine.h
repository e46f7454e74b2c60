#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Command-line text by the Windows rules (the form the suite's settings and captured runs
// use), and splitting text into a list.

// Splits command-line text into arguments by the Windows rules: blanks and tabs separate,
// double quotes group, "" inside quotes is one quote; backslashes are ordinary characters.
QStringList SplitCommandLine(const QString &CommandLine);
// Text in double quotes, inner double quotes doubled: one argument for SplitCommandLine.
QString QuoteText(const QString &Text);
// One argument for a command line joined by blanks: as it is when it would come back
// whole from SplitCommandLine, QuoteText of it otherwise (empty, blanks or quotes inside).
// For text from outside, such as a device serial that adb printed.
QString ArgumentText(const QString &Argument);

// Splits Text at Separator. MaxCount -1 = no limit; otherwise the last element holds the rest.
void SplitToList(QStringList &List, const QString &Text, QChar Separator, int MaxCount, bool SkipEmpty);
