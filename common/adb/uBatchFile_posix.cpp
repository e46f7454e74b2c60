#include "uBatchFile.h"

#include "uEnumWindow.h"
#include "uShellOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr int PollIntervalMs = 100;

// State letter of /proc/<pid>/stat and the parent id; false when the process is gone.
bool ReadStat(const QString &Pid, char &State, qint64 &Parent)
{
    QFile Stat(QStringLiteral("/proc/") + Pid + QStringLiteral("/stat"));
    if (!Stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Text = Stat.readAll();
    // The command name in parentheses may hold blanks and parentheses itself.
    const qsizetype Paren = Text.lastIndexOf(')');
    if (Paren < 0 || Paren + 2 >= Text.size())
        return false;
    const QList<QByteArray> Fields = Text.mid(Paren + 2).split(' ');
    if (Fields.size() < 2 || Fields.at(0).isEmpty())
        return false;
    State = Fields.at(0).at(0);
    Parent = Fields.at(1).toLongLong();
    return true;
}

// Those of Roots that still live and all their living descendants, from the parent ids in /proc.
std::set<qint64> LivingTree(const std::set<qint64> &Roots)
{
    std::vector<std::pair<qint64, qint64>> Parents;
    std::set<qint64> Tree;
    const QStringList Entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &E : Entries) {
        bool Ok = false;
        const qint64 Id = E.toLongLong(&Ok);
        char State = 0;
        qint64 Parent = 0;
        if (!Ok || !ReadStat(E, State, Parent) || State == 'Z')
            continue;
        Parents.emplace_back(Id, Parent);
        if (Roots.count(Id) != 0)
            Tree.insert(Id);
    }
    for (bool Grew = !Tree.empty(); Grew;) {
        Grew = false;
        for (const auto &[Id, Parent] : Parents)
            if (Tree.count(Parent) != 0 && Tree.insert(Id).second)
                Grew = true;
    }
    return Tree;
}

} // namespace

void StartBatchFile(const QString &BatchPath, int TimeoutMs)
{
    QString Script = BatchPath.trimmed();
    if (Script.endsWith(QStringLiteral(".bat"), Qt::CaseInsensitive))
        Script.chop(4);
    const QFileInfo Info(Script);
    if (!Info.isFile())
        return;
    // A script without the execute bit still runs under sh.
    const bool Direct = Info.isExecutable();
    qint64 Pid = 0;
    if (!StartDetachedQuietly(Direct ? Info.absoluteFilePath() : QStringLiteral("/bin/sh"),
                              Direct ? QStringList{} : QStringList{Info.absoluteFilePath()}, Info.absolutePath(),
                              &Pid) ||
        Pid <= 0)
        return;
    // A launcher script may start the program and end at once; what it started is still
    // waited for, so every process seen in the tree is remembered while it lives.
    std::set<qint64> Known{Pid};
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    TEnumWindowList Windows;
    while (std::chrono::steady_clock::now() < Deadline) {
        Known = LivingTree(Known);
        if (Known.empty())
            break;
        EnumerateWindows(Windows);
        bool Found = false;
        for (const auto &W : Windows)
            if (W->Visible() && Known.count(W->ProcessId()) != 0)
                Found = true;
        ClearWindowList(Windows);
        if (Found)
            break;
        // The passes are cheap but not free: a short pause keeps a core from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(PollIntervalMs));
    }
}
