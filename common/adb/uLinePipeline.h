#pragma once

#include "uReadADB.h"

#include <QByteArray>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class TChildProcess;

// Reads a child's pipe on one thread and cuts the output into lines on two more, so a fast
// child is read, decoded and handed over at the same time. What is read waits in a bounded
// queue: an owner that takes lines slowly still holds the child back.
class TLinePipeline {
public:
    TLinePipeline(TChildProcess &Child, TLineEndRule Rule);
    ~TLinePipeline(); // waits for the helper threads: the child must end first
    TLinePipeline(const TLinePipeline &) = delete;
    TLinePipeline &operator=(const TLinePipeline &) = delete;

    // The complete lines of what has arrived (about 1 MB at most): one list per read, in order.
    struct TBatch {
        std::vector<QStringList> Lists;
        std::vector<int> Makers; // which cutter made each list
    };
    // Waits for output and fills Batch (emptied first). False once the child has ended and
    // every line was given.
    bool Next(TBatch &Batch);
    // Hands the lists back to the threads that made them, to be freed there: memory freed
    // on the thread that allocated it needs no lock.
    void Recycle(TBatch &Batch);
    // The output after the last line end; meaningful once Next returned false.
    const QByteArray &Remainder() const { return FCarry; }
    // Memory held by the buffers of what was read and not yet given out.
    std::size_t HeldBufferBytes();

private:
    struct TWork {
        quint64 Seq = 0;
        QByteArray Chunk;
        char PrevByte = 0; // the byte before the chunk, for a CR LF split between two chunks
    };
    struct TCut {
        QByteArray Chunk;
        qsizetype HeadEnd = 0; // just after the chunk's first line end; 0: it has none
        QStringList Middle;    // [0] left for the first line, then the lines up to the last line end
        int Maker = 0;
        QByteArray Tail; // after the last line end
    };

    void Pump();
    void Cutter(int Index);
    QByteArray Acquire();
    void Push(QByteArray Chunk, char PrevByte);

    TChildProcess &FChild;
    const TLineEndRule FRule;
    std::mutex FLock;
    std::condition_variable FWorkReady;
    std::condition_variable FCutReady;
    std::condition_variable FSpace;
    std::deque<TWork> FWork;
    std::map<quint64, TCut> FCut;
    std::vector<QByteArray> FSpare; // used read buffers, warm in memory
    std::size_t FInFlight = 0;      // charge of what was read and not yet given out
    quint64 FPushed = 0;
    quint64 FNextOut = 0;
    bool FPumpDone = false;
    int FCuttersRunning = 0;
    std::vector<std::vector<QStringList>> FGarbage; // per cutter
    QByteArray FCarry;                              // touched only by the thread calling Next
    std::thread FPumpThread;
    std::vector<std::thread> FCutters;
};

// Index just after the first line end in Data (0: none), where PrevByte came right before.
qsizetype FirstLineEnd(const char *Data, qsizetype Size, char PrevByte, TLineEndRule Rule);
