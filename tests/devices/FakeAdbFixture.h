#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable values in failure messages.
inline std::ostream &operator<<(std::ostream &AStream, const QString &AText)
{
    return AStream << '"' << AText.toStdString() << '"';
}

// A private copy of the adb stand-in, named like adb, with its scenario and record beside it
// (the stand-in reads the scenario next to its executable when FAKEADB_SCENARIO is unset).
class FakeAdb {
public:
    FakeAdb()
    {
        qunsetenv("FAKEADB_SCENARIO");
        qunsetenv("FAKEADB_RECORD");
        FPath = FDir.filePath(QStringLiteral("adb"));
        if (!QFile::copy(QStringLiteral(FAKEADB_PATH), FPath))
            ADD_FAILURE() << "cannot copy the adb stand-in";
        QFile::setPermissions(FPath, QFile::permissions(FPath) | QFile::ExeOwner | QFile::ExeUser);
    }

    QString Path() const { return FPath; }
    QString Folder() const { return FDir.path(); }
    QString FilePath(const QString &AName) const { return FDir.filePath(AName); }

    // Every call reads the scenario anew, so a test may change it between two calls.
    void SetScenario(const QString &AText) const { WriteFile(QStringLiteral("fakeadb.scenario"), AText); }

    void WriteFile(const QString &AName, const QString &AText) const
    {
        QFile f(FDir.filePath(AName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(AText.toUtf8());
    }

    // The command lines received so far, one per call (see tests/fakeadb/README.md).
    QStringList Calls() const
    {
        QFile f(FDir.filePath(QStringLiteral("fakeadb.record")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir FDir;
    QString FPath;
};

// Runs the event loop until ACondition holds or AMs pass; returns ACondition().
inline bool WaitFor(const std::function<bool()> &ACondition, int AMs = 10000)
{
    QDeadlineTimer deadline(AMs);
    while (!ACondition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// A TCP port on the loopback that nothing listens on right now, for a private adb server.
quint16 FreeLocalPort();

// Debian's adb pointed at a server on a port of its own for one scope, so parallel tests
// and a developer's server are untouched; the server is stopped when the scope ends.
// Usable() is false when adb is not installed or no port was free.
class TPrivateAdbServer
{
public:
    TPrivateAdbServer();
    ~TPrivateAdbServer();
    TPrivateAdbServer(const TPrivateAdbServer &) = delete;
    TPrivateAdbServer &operator=(const TPrivateAdbServer &) = delete;
    bool Usable() const { return FUsable; }
    const QString &Path() const { return FPath; }

private:
    QString FPath;
    bool FUsable = false;
};
