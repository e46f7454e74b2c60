/*
 * Feeds synthetic logcat lines through a log list, a filter and an app follower, and checks which
 * lines stay visible as the followed app's processes start, die and restart. Process ids reach the
 * follower from start and death notes in the stream, from ps listings, or from a plain list of
 * ids. The list passes the lines it tests to the follower, which updates the id set that the
 * filter reads. Added lines show up after UpdateDisplayLog. Ids learned outside the stream also
 * need RetestFrom before that update, because earlier records were already judged without them.
 */
#include "uAppFollow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The three members are wired together by address: List points to Filter, Filter to the id set
// inside Follow, and List to Follow as its watcher. An object must therefore stay where it was
// built; a copy would still refer to the members of its source.
struct TFollowLog {
    TLogFilter Filter;
    TDisplayLogLineList List{&Filter};
    TAppFollow Follow;

    explicit TFollowLog(const char *APackage) : Follow(QString::fromUtf8(APackage))
    {
        Filter.SetLevel(TLogLevelSet::All());
        Filter.SetAppPids(&Follow.Pids());
        List.SetTestWatcher(&Follow);
    }
    void Add(const std::vector<std::string> &ALines)
    {
        for (const std::string &l : ALines)
            List.AddUtf8(l);
    }
    // Copies the body of each displayed row, in row order, so a result stays valid when the list
    // changes later.
    std::vector<std::string> Bodies() const
    {
        std::vector<std::string> out;
        for (std::int32_t r = 0; r < List.DisplayLogCount(); ++r)
            out.emplace_back(List.FieldView(RowIndex(r), TLogField::Body));
        return out;
    }
};

// The id serves as both process and thread id, padded to five places: Line(100, "App", "first
// run") gives "03-01 10:00:00.000   100   100 I App: first run". The head takes 33 characters with
// ids of up to five digits and 45 with the longest int, so 64 bytes hold it.
std::string Line(int APid, const char *ATag, const std::string &ABody)
{
    char head[64];
    std::snprintf(head, sizeof head, "03-01 10:00:00.000 %5d %5d I ", APid, APid);
    return head + std::string(ATag) + ": " + ABody;
}

// The note is written by process 1000 and names its subject only in the body. Since 1000 is not a
// followed id, these notes never appear among the expected bodies.
std::string StartProc(int APid, const char *AName)
{
    return Line(1000, "ActivityManager",
                "Start proc " + std::to_string(APid) + ":" + AName + "/u0a12 for activity x/.Main");
}

std::string Died(int APid, const char *AName)
{
    return Line(1000, "ActivityManager",
                std::string("Process ") + AName + " (pid " + std::to_string(APid) + ") has died: fg TOP");
}

} // namespace

// The rejected cases each break one condition: a tag that may not announce processes, an id that
// is not a number, one too big for an int, one with trailing letters, and an empty one.
TEST(AppFollow, ReadsTheNotesOfTheStream)
{
    struct Case {
        const char *App;
        const char *Body;
        TProcessNote::TKind Kind;
        int Pid;
        const char *Name;
    };
    using K = TProcessNote::TKind;
    const Case cases[] = {
        {"ActivityManager", "Start proc 13003:com.tencent.mobileqq:qzone/u0a111 for service", K::Started, 13003,
         "com.tencent.mobileqq:qzone"},
        {"ActivityManager", "Start proc com.android.browser for activity com.android.browser/.Main: pid=1234 uid=10012",
         K::Started, 1234, "com.android.browser"},
        {"AndroidRuntime", "Process: com.whatsapp, PID: 21064", K::Started, 21064, "com.whatsapp"},
        {"ActivityManager", "Process com.google.android.youtube (pid 14377) has died: cch+4CEM ", K::Died, 14377,
         "com.google.android.youtube"},
        {"ActivityManager", "Process com.old (pid 77) died", K::Died, 77, "com.old"},
        {"SomeApp", "Start proc 1:com.fake/u0a1 for activity", K::None, -1, ""},
        {"ActivityManager", "Start proc x:com.bad/u0a1", K::None, -1, ""},
        {"ActivityManager", "Start proc 99999999999:com.big/u0a1", K::None, -1, ""},
        {"AndroidRuntime", "Process: com.whatsapp, PID: 21x", K::None, -1, ""},
        {"ActivityManager", "Process com.x (pid ) has died", K::None, -1, ""},
    };
    for (const Case &c : cases) {
        const TProcessNote note = ReadProcessNote(c.App, c.Body);
        EXPECT_EQ(note.Kind, c.Kind) << c.Body;
        // For a line that is no note only the kind is checked; the id and name in those table rows
        // are not compared.
        if (c.Kind != K::None) {
            EXPECT_EQ(note.Pid, c.Pid) << c.Body;
            EXPECT_EQ(note.Name, c.Name) << c.Body;
        }
    }
    // A process belongs to the app when its name equals the package or continues it with a colon.
    // A bare common prefix is not enough, and an empty package matches nothing.
    EXPECT_TRUE(IsAppProcessName(std::string_view("com.a:remote"), std::string_view("com.a")));
    EXPECT_TRUE(IsAppProcessName(std::string_view("com.a"), std::string_view("com.a")));
    EXPECT_FALSE(IsAppProcessName(std::string_view("com.ab"), std::string_view("com.a")));
    EXPECT_FALSE(IsAppProcessName(std::string_view("com.a"), std::string_view("")));
}

TEST(AppFollow, KeepsShowingTheAppAcrossRestartsAndOnlyIt)
{
    TFollowLog log("com.example.app");
    log.Add({StartProc(100, "com.example.app"), Line(100, "App", "first run"), Line(200, "Other", "not the app"),
             Line(100, "AndroidRuntime", "FATAL EXCEPTION: main"),
             Line(100, "AndroidRuntime", "Process: com.example.app, PID: 100"), Died(100, "com.example.app")});
    log.List.UpdateDisplayLog();
    // Id 100 died in the first batch, so its next line stays hidden. Id 300 belongs to the app
    // through the ":remote" suffix, while 400 merely shares the prefix "com.example.app".
    log.Add({Line(100, "Reused", "another process got id 100"), StartProc(300, "com.example.app:remote"),
             Line(300, "App", "second run"), StartProc(400, "com.example.application"),
             Line(400, "App", "a different app")});
    log.List.UpdateDisplayLog();
    EXPECT_EQ(log.Bodies(), (std::vector<std::string>{"first run", "FATAL EXCEPTION: main",
                                                      "Process: com.example.app, PID: 100", "second run"}));

    // A re-filter from the first record keeps the old process's lines.
    log.List.ClearDisplayLog();
    // Id 100 is dead by now, yet its three lines must return along with the one from 300. Ids thus
    // have to count by position in the stream, not by their state at its end.
    log.List.UpdateDisplayLog();
    EXPECT_EQ(log.List.DisplayLogCount(), 4);
}

TEST(AppFollow, LinesBeforeTheStartLineAreTestedAgain)
{
    TFollowLog log("com.example.app");
    log.Add({Line(500, "App", "early line of the new process")});
    log.List.UpdateDisplayLog();
    EXPECT_EQ(log.List.DisplayLogCount(), 0);
    // The early line was already tested and rejected. The test calls no RetestFrom here, so the
    // start note itself must make the next update go back to it.
    log.Add({StartProc(500, "com.example.app"), Line(500, "App", "later line")});
    log.List.UpdateDisplayLog();
    EXPECT_EQ(log.Bodies(), (std::vector<std::string>{"early line of the new process", "later line"}));
}

// The old header has no name for the state column, so its rows hold one field more than the
// header; the new header names it S.
TEST(AppFollow, ProcessListOfEitherPsGivesTheIdsAndGarbageIsSkipped)
{
    const QStringList oldPs = {
        "USER     PID   PPID  VSIZE  RSS     WCHAN    PC         NAME",
        "u0_a12    812   120   512000 40000 ffffffff 00000000 S com.example.app",
        "u0_a12    813   120   512000 40000 ffffffff 00000000 S com.example.app:push",
        "u0_a13    814   120   512000 40000 ffffffff 00000000 S com.example.apple",
    };
    const QStringList newPs = {
        "USER           PID  PPID     VSZ    RSS WCHAN            ADDR S NAME",
        "u0_a12        9001   700 1234567  89000 do_epoll_wait       0 S com.example.app",
        "garbage \x01\x02 line",
        "u0_a12   notapid   700 1 2 3 4 S com.example.app",
        "",
    };
    for (const QStringList &ps : {oldPs, newPs}) {
        TFollowLog log("com.example.app");
        log.Add({Line(812, "A", "one"), Line(813, "A", "two"), Line(814, "A", "three"), Line(9001, "A", "four")});
        log.List.UpdateDisplayLog();
        EXPECT_EQ(log.List.DisplayLogCount(), 0);
        const RecordIndex again = log.Follow.AddProcessList(ps, log.List.Lines(), log.List.NextDisplayLogLineNumber());
        log.List.RetestFrom(again);
        log.List.UpdateDisplayLog();
        if (ps.first().contains(QStringLiteral("VSIZE")))
            EXPECT_EQ(log.Bodies(), (std::vector<std::string>{"one", "two"}));
        else
            EXPECT_EQ(log.Bodies(), (std::vector<std::string>{"four"}));
    }
}

TEST(AppFollow, HugeGarbageListingAndClearedRecords)
{
    TFollowLog log("com.example.app");
    QStringList ps = {QStringLiteral("USER PID PPID VSZ RSS WCHAN ADDR S NAME")};
    for (int i = 0; i < 200000; ++i)
        ps.append(QStringLiteral("x %1 y").arg(i));
    ps.append(QStringLiteral("u0_a1 4242 1 2 3 4 5 S com.example.app"));
    ps.append(QString(100000, QChar(u'z')));
    log.Follow.AddProcessList(ps, log.List.Lines(), 0);
    EXPECT_EQ(log.Follow.Pids().Pids(), std::vector<int>{4242});

    log.Add({Line(4242, "A", "kept"), Died(4242, "com.example.app"), Line(4242, "A", "after death")});
    log.List.UpdateDisplayLog();
    EXPECT_EQ(log.Bodies(), std::vector<std::string>{"kept"});

    // A dead id is needed only while its old records can be filtered again, so clearing them must
    // empty the set.
    log.List.ClearLog();
    EXPECT_TRUE(log.Follow.Pids().Pids().empty()) << "the dead id goes with the records";
}

TEST(AppFollow, PackageListAndProcessNames)
{
    const QString output = QStringLiteral("package:com.b.app\r\npackage:com.a\npackage:com.a\n"
                                          "package:com.x;rm -rf /\npackage:\nnot a package line\n"
                                          "package:org.example_1.Z9\n  package:com.indented  \n");
    // The result is sorted and free of duplicates, with line ends and indentation trimmed. Names
    // with characters outside a package name, such as the semicolon, are dropped, as are empty
    // ones.
    EXPECT_EQ(ParsePackageList(output), (QStringList{"com.a", "com.b.app", "com.indented", "org.example_1.Z9"}));
    EXPECT_TRUE(ParsePackageList(QString()).isEmpty());

    EXPECT_EQ(PackageOfProcessName(QStringLiteral("com.a:remote")), QStringLiteral("com.a"));
    EXPECT_EQ(PackageOfProcessName(QStringLiteral(" com.a ")), QStringLiteral("com.a"));
    EXPECT_EQ(PackageOfProcessName(QStringLiteral("/system/bin/vold")), QStringLiteral("/system/bin/vold"));

    TLogLineList list;
    list.AddUtf8(StartProc(77, "com.first"));
    list.AddUtf8(Line(77, "A", "x"));
    list.AddUtf8(StartProc(77, "com.second:push"));
    list.AddUtf8(Line(77, "A", "y"));
    list.AddUtf8(Line(88, "A", "early"));
    list.AddUtf8(StartProc(88, "com.third"));
    // The nearest start note at or above the record wins: record 1 finds note 0, record 3 finds
    // note 2. Record 4 has none above it for id 88 and falls back to note 5.
    EXPECT_EQ(ProcessNameInStream(list, 77, RecordIndex(1)), QStringLiteral("com.first"));
    EXPECT_EQ(ProcessNameInStream(list, 77, RecordIndex(3)), QStringLiteral("com.second:push"));
    EXPECT_EQ(ProcessNameInStream(list, 88, RecordIndex(4)), QStringLiteral("com.third")) << "a start line just after";
    EXPECT_TRUE(ProcessNameInStream(list, 99, RecordIndex(4)).isEmpty());
}

TEST(AppFollow, AListingOlderThanADeathDoesNotBringTheIdBack)
{
    TFollowLog log("com.example.app");
    log.Add({StartProc(321, "com.example.app"), Line(321, "A", "alive")});
    log.List.UpdateDisplayLog();
    // Two records exist here, so listedAt is 2 and the death line becomes record 2. A death at or
    // after listedAt outranks the listing. The second call passes 4, which lies past the death, so
    // record 3 becomes visible.
    const std::int32_t listedAt = log.List.LogCount(); // the poll asks here ...
    log.Add({Died(321, "com.example.app"), Line(321, "Other", "id 321 reused by another process")});
    log.List.UpdateDisplayLog();
    // ... and its answer, still listing 321, comes after the death line.
    log.List.RetestFrom(log.Follow.AddPids({321}, log.List.Lines(), log.List.NextDisplayLogLineNumber(), listedAt));
    log.List.UpdateDisplayLog();
    EXPECT_EQ(log.Bodies(), std::vector<std::string>{"alive"});
    // A listing asked for after the death is believed.
    log.List.RetestFrom(
        log.Follow.AddPids({321}, log.List.Lines(), log.List.NextDisplayLogLineNumber(), log.List.LogCount()));
    log.List.UpdateDisplayLog();
    EXPECT_EQ(log.Bodies(), (std::vector<std::string>{"alive", "id 321 reused by another process"}));
}
