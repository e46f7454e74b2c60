#include "uReadADB.h"

#include "uChildProcess.h"
#include "uCommandLine.h"
#include "uLinePipeline.h"
#include "uShellOpen.h"
#include "uTaskRunner.h"
#include "uThreadOrder.h"
#include "uUtf8Text.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstring>
#include <vector>

std::atomic<bool> MainWindowAlive{false};

TQtReadADBHandOff::TQtReadADBHandOff(QObject *Guard) : FGuard(Guard), FGuarded(Guard != nullptr)
{}

void TQtReadADBHandOff::Deliver(const std::function<void()> &Work)
{
    QCoreApplication *App = QCoreApplication::instance();
    // The guard is only looked at on the main thread, where it lives.
    auto Run = [this, &Work] {
        if (FGuarded && FGuard.isNull())
            return;
        Work();
    };
    if (App == nullptr || QThread::currentThread() == App->thread()) {
        Run();
        return;
    }
    // If the application goes away first, Qt drops the call and releases us.
    InvokeInOrder(App, Run, Qt::BlockingQueuedConnection);
}

void CutLines(QByteArray &Carry, const char *Data, qsizetype Size, TLineEndRule Rule, QStringList &Lines)
{
    const char *End = Data + Size;
    const char *LineStart = Data;
    const char *Scan = Data;
    bool CarryInLine = !Carry.isEmpty();
    while (Scan < End) {
        const char *Lf = static_cast<const char *>(std::memchr(Scan, '\n', static_cast<std::size_t>(End - Scan)));
        if (Lf == nullptr)
            break;
        if (Rule == TLineEndRule::Windows) {
            const char Before = Lf > LineStart ? Lf[-1] : (CarryInLine ? Carry.back() : '\0');
            if (Before != '\r') {
                Scan = Lf + 1; // a bare LF stays inside the line
                continue;
            }
        }
        const char *From = LineStart;
        qsizetype Length = Lf - LineStart;
        if (CarryInLine) {
            Carry.append(LineStart, Length);
            From = Carry.constData();
            Length = Carry.size();
        }
        if (Rule == TLineEndRule::Windows) {
            --Length;
            if (Length > 0 && From[Length - 1] == '\r')
                --Length;
        } else {
            while (Length > 0 && From[Length - 1] == '\r')
                --Length;
        }
        Lines.append(Utf8PieceToText(From, Length));
        if (CarryInLine) {
            Carry.clear();
            CarryInLine = false;
        }
        LineStart = Scan = Lf + 1;
    }
    if (LineStart < End)
        Carry.append(LineStart, End - LineStart);
}

TReadADB::TReadADB(IFormMain *AFormMain, const QString &ADBPath, const QString &AArguments, int iTag,
                   std::shared_ptr<IReadADBHandOff> HandOff, TLineEndRule Rule)
    : FCommand(QStringLiteral("\"") + ADBPath + QStringLiteral("\" ") + AArguments), FProgram(ADBPath),
      FArguments(AArguments), frmMain(AFormMain), FHandOff(std::move(HandOff)), FTag(iTag), FRule(Rule)
{}

TReadADB::~TReadADB() = default;

std::shared_ptr<TReadADB> TReadADB::Create(IFormMain *AFormMain, const QString &ADBPath, int iTag,
                                           const QStringList &iArgs, std::shared_ptr<IReadADBHandOff> HandOff,
                                           TLineEndRule Rule)
{
    if (!HandOff)
        HandOff = std::make_shared<TQtReadADBHandOff>();
    std::shared_ptr<TReadADB> Reader(
        new TReadADB(AFormMain, ADBPath, iArgs.join(QLatin1Char(' ')), iTag, std::move(HandOff), Rule));
    // The thread holds its own reference: the reader lives until its run has ended.
    TTaskRunner().Start([Self = Reader](const TTaskContext &) { Self->Execute(); });
    return Reader;
}

void TReadADB::StopRead()
{
    std::lock_guard Lock(FProcessLock);
    FStopRequested = true;
    if (FChild != nullptr)
        FChild->Kill();
}

void TReadADB::Detach()
{
    std::lock_guard Lock(FOwnerLock);
    FDetached = true;
}

void TReadADB::HandOver(const std::vector<QStringList> &Batch)
{
    if (Batch.empty())
        return;
    // One switch to the owner's thread for all of them; each read's lines are one call.
    FHandOff->Deliver([this, &Batch] {
        for (const QStringList &Lines : Batch)
            if (!Lines.isEmpty() && MainWindowAlive.load() && !FDetached.load())
                frmMain->ReceiveLines(FTag, Lines);
    });
}

void TReadADB::Execute()
{
    TChildProcess Child;
    {
        // Started under the lock, so a StopRead that came first ends the child at once.
        std::lock_guard Lock(FProcessLock);
        if (!Child.Start(FProgram, SplitCommandLine(FArguments))) {
            FFinished = true;
            return;
        }
        FChild = &Child;
        if (FStopRequested)
            Child.Kill();
    }

    QByteArray Remainder;
    {
        TLinePipeline Pipeline(Child, FRule);
        TLinePipeline::TBatch Batch;
        while (Pipeline.Next(Batch)) {
            HandOver(Batch.Lists);
            Pipeline.Recycle(Batch);
        }
        Remainder = Pipeline.Remainder();
    }
    if (!Remainder.isEmpty())
        HandOver({QStringList{Utf8PieceToText(Remainder.constData(), Remainder.size())}});
    {
        std::lock_guard Lock(FOwnerLock);
        if (MainWindowAlive.load() && !FDetached.load())
            frmMain->FinishReadLine(FTag);
    }
    {
        std::lock_guard Lock(FProcessLock);
        FChild = nullptr;
    }
    FFinished = true;
}

void TReadADB::RunOneShot(const QString &ADBPath, const QStringList &iArgs)
{
    // A process start with an argument list, never the shell with one parameter text:
    // nothing in a serial can become an argument of its own. Nobody reads its output, so
    // it goes to the null device (and on Windows no console window shows).
    (void)StartDetachedQuietly(ADBPath, iArgs);
}

void TReadADB::RunOneShot(const QString &ADBPath, const QString &iCommand)
{
    RunOneShot(ADBPath, SplitCommandLine(iCommand));
}
