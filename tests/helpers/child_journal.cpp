// Runs the session file's writer as Quillon does, so a test can kill it or fill its disk:
//   child_journal stream <adb> <sessions folder>
//       a logcat session of emulator-5554 read from <adb>; prints "path <file>", then the
//       number of lines taken so far after each hand-over (the lines the window shows).
//   child_journal fill <file> <size limit> <lines>
//       writes <lines> numbered lines under a file size limit (RLIMIT_FSIZE); prints
//       "failed <reason>" when the file stopped taking lines, then "reports <n>", the number
//       of failure reports.
#include "uDeviceReturn.h"
#include "uReadADB.h"
#include "uSessionFolder.h"
#include "uSessionJournal.h"

#include <QCoreApplication>
#include <QDateTime>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>

namespace {

class TJournalOwner : public IFormMain {
public:
    explicit TJournalOwner(TSessionJournal &AJournal) : FJournal(AJournal) {}
    void ReceiveLine(int Tag, const QString &Line) override { ReceiveLines(Tag, {Line}); }
    void ReceiveLines(int, const QStringList &Lines) override
    {
        FJournal.Append(Lines);
        FCount += Lines.size();
        std::printf("%lld\n", static_cast<long long>(FCount));
        std::fflush(stdout);
    }
    void FinishReadLine(int) override {}

private:
    TSessionJournal &FJournal;
    qint64 FCount = 0;
};

int Stream(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    const TSessionFolder Folder(QString::fromLocal8Bit(argv[3]));
    QString Error;
    auto Journal = TSessionJournal::Open(
        Folder.NewSessionPath(QStringLiteral("emulator-5554"), QDateTime::currentDateTime()), {}, &Error);
    if (!Journal) {
        std::fprintf(stderr, "%s\n", qPrintable(Error));
        return 1;
    }
    std::printf("path %s\n", qPrintable(Journal->Path()));
    std::fflush(stdout);
    TJournalOwner Owner(*Journal);
    MainWindowAlive = true;
    const auto Reader =
        TReadADB::Create(&Owner, QString::fromLocal8Bit(argv[2]), 1, LogcatArguments(QStringLiteral("emulator-5554")));
    return App.exec();
}

int Fill(char **argv)
{
    // Beyond the limit a write fails with EFBIG instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit Limit{static_cast<rlim_t>(std::atoll(argv[3])), RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &Limit) != 0)
        return 4;
    // Read after Finish, which waits for the writer thread.
    int Reports = 0;
    TSessionJournal::TOptions Options;
    Options.FlushInterval = std::chrono::milliseconds(10);
    auto Journal = TSessionJournal::Open(
        QString::fromLocal8Bit(argv[2]), [&Reports](const QString &) { ++Reports; }, nullptr, Options);
    if (!Journal)
        return 1;
    const int Lines = std::atoi(argv[4]);
    for (int I = 0; I < Lines; I += 100) {
        QStringList Batch;
        for (int J = I; J < I + 100 && J < Lines; ++J)
            Batch << QStringLiteral("12-31 10:00:00.000  100  200 I Tag: line %1 of the fill").arg(J);
        // One write per batch, so the limit falls inside a later one.
        const qint64 Before = Journal->BytesWritten();
        Journal->Append(Batch);
        for (int Wait = 0; Wait < 2000 && Journal->BytesWritten() == Before && !Journal->Failed(); ++Wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Journal->Finish();
    if (Journal->Failed())
        std::printf("failed %s\n", qPrintable(Journal->FailReason()));
    std::printf("reports %d\n", Reports);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "stream") == 0)
        return Stream(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "fill") == 0)
        return Fill(argv);
    return 2;
}
