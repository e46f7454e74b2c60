// The X11 window list against a private Xvfb server, with the window manager's part
// (_NET_CLIENT_LIST) played by the test itself.
#include "TestSupport.h"
#include "uBatchFile.h"
#include "uEnumWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <vector>
#include <unistd.h>

#if __has_include(<X11/Xlib.h>) && defined(SUITE_TEST_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>

namespace {

class EnumWindowX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString Xvfb = QStandardPaths::findExecutable(u"Xvfb"_qs);
        if (Xvfb.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        Server.start(Xvfb,
                     {u"-displayfd"_qs, u"1"_qs, u"-screen"_qs, u"0"_qs, u"800x600x24"_qs, u"-nolisten"_qs, u"tcp"_qs});
        ASSERT_TRUE(Server.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([&] {
            Server.waitForReadyRead(50);
            Number += Server.readAllStandardOutput();
            return Number.contains('\n');
        }));
        DisplayName = ":" + Number.trimmed();
        Env = std::make_unique<TScopedEnv>("DISPLAY", &DisplayName);
        Dpy = XOpenDisplay(DisplayName.constData());
        ASSERT_NE(Dpy, nullptr);
    }
    void TearDown() override { StopServer(); }

    void StopServer()
    {
        if (Dpy != nullptr)
            XCloseDisplay(Dpy);
        Dpy = nullptr;
        Env.reset();
        if (Server.state() != QProcess::NotRunning) {
            // SIGTERM lets the server remove its socket and lock file; SIGKILL only if it hangs.
            Server.terminate();
            if (!Server.waitForFinished(20000)) {
                Server.kill();
                Server.waitForFinished(5000);
            }
        }
    }

    // The server's socket; a server stopped without its clean-up leaves it behind.
    QString SocketPath() const { return u"/tmp/.X11-unix/X"_qs + QString::fromLatin1(Number.trimmed()); }

    // A mapped top-level window listed as a client, as a window manager would list it.
    Window MakeClient(const char *Class, const char *Title, int X, int Y, unsigned W, unsigned H)
    {
        const Window Root = DefaultRootWindow(Dpy);
        const Window Win = XCreateSimpleWindow(Dpy, Root, X, Y, W, H, 0, 0, 0);
        XClassHint Hint{const_cast<char *>("name"), const_cast<char *>(Class)};
        XSetClassHint(Dpy, Win, &Hint);
        const Atom Utf8 = XInternAtom(Dpy, "UTF8_STRING", False);
        XChangeProperty(Dpy, Win, XInternAtom(Dpy, "_NET_WM_NAME", False), Utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(Title), static_cast<int>(strlen(Title)));
        const unsigned long Pid = static_cast<unsigned long>(getpid());
        XChangeProperty(Dpy, Win, XInternAtom(Dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&Pid), 1);
        XMapWindow(Dpy, Win);
        Clients.push_back(Win);
        XChangeProperty(Dpy, Root, XInternAtom(Dpy, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(Clients.data()), static_cast<int>(Clients.size()));
        XSync(Dpy, False);
        return Win;
    }

    QProcess Server;
    QByteArray Number;
    QByteArray DisplayName;
    std::unique_ptr<TScopedEnv> Env;
    Display *Dpy = nullptr;
    std::vector<Window> Clients;
};

} // namespace

// A later run, maybe as another user, must find the display number free. (Tests running
// at the same time may take the number at once, so what is checked is that neither the
// socket nor the lock file left is this server's.)
TEST_F(EnumWindowX11, StoppingTheServerLeavesNoSocketBehind)
{
    const QByteArray Socket = QFile::encodeName(SocketPath());
    struct stat Before {};
    ASSERT_EQ(::stat(Socket.constData(), &Before), 0) << Socket.constData();
    const qint64 ServerPid = Server.processId();
    const QString Lock = u"/tmp/.X"_qs + QString::fromLatin1(Number.trimmed()) + u"-lock"_qs;
    StopServer();
    // A socket there now is a newer server's only if that server holds the number's lock:
    // the file system may give a new socket the inode number of the removed one. A server
    // takes the lock before it makes its socket, so the socket is looked at first: a lock
    // read afterwards is there for any newer socket seen, unless that server has ended in
    // between too. A socket left behind stays without a lock, so it is looked at a few times.
    const auto LockOwner = [&] {
        QFile LockFile(Lock);
        return LockFile.open(QIODevice::ReadOnly) ? LockFile.readAll().trimmed().toLongLong() : 0;
    };
    bool Left = true;
    for (int Look = 0; Look < 10 && Left; ++Look) {
        if (Look > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        struct stat After {};
        const bool SameSocket = ::stat(Socket.constData(), &After) == 0 && After.st_ino == Before.st_ino;
        const qint64 Owner = LockOwner();
        EXPECT_NE(Owner, ServerPid) << "the stopped server's lock is still there";
        Left = SameSocket && Owner == 0;
    }
    EXPECT_FALSE(Left) << "the stopped server's socket is still there";
}

TEST_F(EnumWindowX11, ListsClientsWithNamesPlaceAndOwner)
{
    const Window Shown = MakeClient("Monitor", "Device Monitor \xe2\x80\x94 SDK", 10, 20, 200, 100);
    const Window Away = MakeClient("Other", "Off screen", 5000, 5000, 50, 50);
    TEnumWindowList List;
    EnumerateWindows(List);
    ASSERT_EQ(List.size(), 2u);
    const TEnumWindow &First = *List[0];
    EXPECT_EQ(First.Handle(), static_cast<TWindowHandle>(Shown));
    EXPECT_EQ(First.Name(), u"Monitor"_qs);
    EXPECT_EQ(First.Caption(), u"Device Monitor \u2014 SDK"_qs);
    EXPECT_EQ(First.ProcessId(), static_cast<qint64>(getpid()));
    EXPECT_EQ(First.Rect(), QRect(10, 20, 200, 100));
    EXPECT_TRUE(First.Visible());
    EXPECT_FALSE(First.NoWindow());
    EXPECT_EQ(List[1]->Handle(), static_cast<TWindowHandle>(Away));
    EXPECT_FALSE(List[1]->Visible()) << "outside the desktop";

    QString ClassName, Caption;
    GetWindowNames(static_cast<TWindowHandle>(Shown), ClassName, Caption, true, false);
    EXPECT_EQ(ClassName, u"MONITOR"_qs);
    EXPECT_EQ(Caption, u"Device Monitor \u2014 SDK"_qs);

    List[0]->SetCaption(u"Renamed"_qs);
    List[0]->SetRect(QRect(30, 40, 120, 90));
    XSync(Dpy, False);
    GetWindowNames(static_cast<TWindowHandle>(Shown), ClassName, Caption, false, true);
    EXPECT_EQ(Caption, u"RENAMED"_qs);
    Window Root = 0;
    int X = 0, Y = 0;
    unsigned W = 0, H = 0, Border = 0, Depth = 0;
    XGetGeometry(Dpy, Shown, &Root, &X, &Y, &W, &H, &Border, &Depth);
    EXPECT_EQ(QRect(X, Y, static_cast<int>(W), static_cast<int>(H)), QRect(30, 40, 120, 90));

    ClearWindowList(List);
    EXPECT_TRUE(List.empty());
}

TEST_F(EnumWindowX11, AVanishedWindowDoesNotEndTheProcess)
{
    const Window Win = MakeClient("Gone", "Gone", 0, 0, 10, 10);
    XDestroyWindow(Dpy, Win);
    XSync(Dpy, False); // still in the client list, but BadWindow on every request
    TEnumWindowList List;
    EnumerateWindows(List);
    ASSERT_EQ(List.size(), 1u);
    EXPECT_FALSE(List[0]->Visible());
    EXPECT_TRUE(List[0]->Caption().isEmpty());
}
namespace {
int TestXErrorHandler(Display *, XErrorEvent *)
{
    return 0;
}
} // namespace

TEST_F(EnumWindowX11, ListingsOnSeveralThreadsLeaveTheErrorHandlerAsItWas)
{
    // Two batch starts at once list windows on two threads; the handler that ignores errors
    // of vanished windows must not be left in place of the application's, nor be replaced
    // by the default one (which ends the process) while the other thread still lists.
    const Window Win = MakeClient("Gone", "Gone", 0, 0, 10, 10);
    MakeClient("Here", "Here", 0, 0, 10, 10);
    XDestroyWindow(Dpy, Win);
    XSync(Dpy, False);
    const XErrorHandler Before = XSetErrorHandler(TestXErrorHandler);
    std::vector<std::thread> Threads;
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([] {
            for (int I = 0; I < 40; ++I) {
                TEnumWindowList List;
                EnumerateWindows(List);
            }
        });
    for (std::thread &T : Threads)
        T.join();
    EXPECT_EQ(XSetErrorHandler(Before), &TestXErrorHandler);
}

TEST_F(EnumWindowX11, BatchStartReturnsWhenTheLaunchedProgramShowsAWindow)
{
    if (QByteArray(ChildXWindowPath).isEmpty())
        GTEST_SKIP() << "no X11 client helper";
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Script = Dir.filePath(u"monitor"_qs);
    {
        QFile F(Script);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(QByteArray("#!/bin/sh\nexec \"") + ChildXWindowPath + "\" 30\n");
    }
    QElapsedTimer Timer;
    Timer.start();
    StartBatchFile(Script + u".bat"_qs);
    const qint64 Elapsed = Timer.elapsed();

    TEnumWindowList List;
    EnumerateWindows(List);
    ASSERT_EQ(List.size(), 1u);
    EXPECT_EQ(List[0]->Caption(), u"child window"_qs);
    ASSERT_GT(List[0]->ProcessId(), 0);
    // Still running: the wait ended at its window, not at its exit.
    EXPECT_EQ(::kill(static_cast<pid_t>(List[0]->ProcessId()), SIGTERM), 0);
    EXPECT_LT(Elapsed, 8000) << "the wait should end at the window, not after 10 s";
}
TEST_F(EnumWindowX11, BatchWaitFollowsWhatALauncherScriptStartedAfterTheScriptEnds)
{
    if (QByteArray(ChildXWindowPath).isEmpty())
        GTEST_SKIP() << "no X11 client helper";
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QDir(Dir.path()).mkpath(u"sdk/tools"_qs));
    {
        // Like the SDK's launchers: start the program in the background and end at once;
        // the program's window comes later.
        QFile F(Dir.filePath(u"sdk/tools/monitor"_qs));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(QByteArray("#!/bin/sh\n( sleep 1; exec \"") + ChildXWindowPath + "\" 30 ) &\nsleep 0.3\nexit 0\n");
    }
    QElapsedTimer Timer;
    Timer.start();
    StartBatchFileRelative(u"..\\tools\\monitor.bat"_qs, Dir.filePath(u"sdk/platform-tools/adb"_qs), 8000);
    const qint64 Elapsed = Timer.elapsed();

    TEnumWindowList List;
    EnumerateWindows(List);
    ASSERT_EQ(List.size(), 1u) << "the wait ended before the program showed its window";
    ASSERT_GT(List[0]->ProcessId(), 0);
    EXPECT_EQ(::kill(static_cast<pid_t>(List[0]->ProcessId()), SIGTERM), 0);
    EXPECT_GE(Elapsed, 900);
    EXPECT_LT(Elapsed, 7000) << "the wait should end at the window, not at the time-out";
}
#endif
