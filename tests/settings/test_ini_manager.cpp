/*
 * Checks TIniManager, which loads typed settings from quillon2.ini in a data folder and writes
 * them back on Save. A typical test puts bytes in place with WriteIni, creates a manager with
 * Make, uses its accessors, saves, and then looks at the raw file or at a second manager. Keys of
 * other tools have to survive a save, values that cannot be read turn into defaults, and a refused
 * write raises EIniFileError and leaves the old file alone. Intent extras and the Tessaly control
 * sizes are written by calls of their own, at once. The last tests cover TIniManagerScope, which
 * installs the instance behind IniManager() and saves it at the end.
 */
#include "uIniFile.h"
#include "uIniManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {

// Passed to each manager instead of the real screen size, so the centred default rectangles have
// fixed numbers.
const QSize WorkArea(1920, 1040);

class IniManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Neither this folder nor its parent exists yet, so a test can check that it is created,
        // or put a file in the parent's place to block it.
        FFolder = FDir.filePath(QStringLiteral("Brindlecott/androidQuillon"));
        // Float values use the default locale, so this keeps the decimal sign a point in each
        // test.
        QLocale::setDefault(QLocale::c());
    }

    QString IniPath() const { return FFolder + QStringLiteral("/quillon2.ini"); }

    void WriteIni(const QByteArray &ABytes) const
    {
        // A test may write its file before any manager has created the folder.
        QDir().mkpath(FFolder);
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(ABytes), ABytes.size());
    }

    // Returns an empty array for an absent file too, so the two cases cannot be told apart through
    // this helper.
    QByteArray ReadIni() const
    {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A manager that does not save when it goes, unless the test says so.
    std::unique_ptr<TIniManager> Make(QSize AWorkArea = WorkArea) const
    {
        auto manager = std::make_unique<TIniManager>(FFolder, AWorkArea);
        manager->SetSaveOnDestroy(false);
        return manager;
    }

    QTemporaryDir FDir;
    QString FFolder;
};

TEST_F(IniManagerTest, DefaultsWithoutAFileAndTheFolderIsCreatedButNotTheFile)
{
    const auto ini = Make();
    // The constructor creates the folder but must not write a file that nobody has saved.
    EXPECT_TRUE(QFileInfo(FFolder).isDir());
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
    EXPECT_EQ(ini->IniFileName(), IniPath());
    EXPECT_EQ(ini->IntentExtrasFileName(), FFolder + QStringLiteral("/quillon2.extras"));

    EXPECT_EQ(ini->ADBPath(), QString());
    EXPECT_EQ(ini->AAPTPath(), QString());
    for (bool value :
         {ini->Info(), ini->Warn(), ini->Error(), ini->Fatal(), ini->Debug(), ini->Verbose(), ini->FilterBody(),
          ini->FilterPackageName(), ini->TitleTime(), ini->TitleAppName(), ini->TitleLevel(), ini->TitlePID(),
          ini->TitleBody(), ini->TitleTID(), ini->FindDlgSelectLine(), ini->EnableAutoScroll()})
        EXPECT_TRUE(value);
    // Colours are held as alpha, red, green and blue, and the defaults are fully opaque.
    EXPECT_EQ(ini->InfoColor(), 0xFF007F00u);
    EXPECT_EQ(ini->WarnColor(), 0xFFFF7F00u);
    EXPECT_EQ(ini->ErrorColor(), 0xFFFF0000u);
    EXPECT_EQ(ini->FatalColor(), 0xFFFF0000u);
    EXPECT_EQ(ini->DebugColor(), 0xFF00007Fu);
    EXPECT_EQ(ini->VerboseColor(), 0xFF000000u);
    EXPECT_EQ(ini->TopHeight(), -1.0f);
    EXPECT_EQ(ini->AppNameBarWidth(), 0.0f);
    EXPECT_EQ(ini->GridFontSize(), 0);
    EXPECT_EQ(ini->StyleName(), QString());
    EXPECT_TRUE(ini->GCMApiUrl().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(ini->GCMApiUrl().endsWith(QStringLiteral("/gcm/send")));
    EXPECT_EQ(ini->GCMApiKey(), QString());
    EXPECT_EQ(ini->ApkFileName(), QString());
    EXPECT_EQ(ini->LogFont(), (TFontSetting{QStringLiteral("FixedSys"), 14}));
    // The old entry shows that SetAppNames replaces the list it is given. Of the pair, SetAppNames
    // copies the history out of the manager and GetAppNames takes a new one in.
    QStringList history{QStringLiteral("stale")};
    ini->SetAppNames(history);
    EXPECT_TRUE(history.isEmpty());

    // Default rectangles centred on the work area's size, flags 5.
    struct TCase {
        const TWindowPlacement &Placement;
        int W, H;
    };
    const TCase cases[] = {{ini->GetMainFormPlacement(), 750, 768},
                           {ini->GetPelloraPlacement(), 500, 620},
                           {ini->GetSkiffwayPlacement(), 500, 380},
                           {ini->GetTessalyPlacement(), 800, 520}};
    for (const TCase &c : cases) {
        EXPECT_EQ(c.Placement.Flags, 5);
        // For the first case (1920 - 750) / 2 = 585 and (1040 - 768) / 2 = 136, which puts the
        // right edge at 1335 and the bottom at 904.
        const int left = (WorkArea.width() - c.W) / 2;
        const int top = (WorkArea.height() - c.H) / 2;
        EXPECT_EQ(c.Placement.RcNormalPosition, (TPlacementRect{left, top, left + c.W, top + c.H}));
    }
}

TEST_F(IniManagerTest, DefaultRectangleDividesTowardZeroOnASmallWorkArea)
{
    const auto ini = Make(QSize(601, 500));
    // (601 - 750) / 2 = -74 (not -75), (500 - 768) / 2 = -134.
    EXPECT_EQ(ini->GetMainFormPlacement().RcNormalPosition, (TPlacementRect{-74, -134, 676, 634}));
}

TEST_F(IniManagerTest, RoundTripOfEveryKey)
{
    {
        // This manager lives in a block of its own, so the checks below can draw only on the file.
        // The values set here differ from the defaults; a key that was not written or not read
        // would fall back and be noticed.
        auto ini = Make();
        ini->SetADBPath(QStringLiteral("C:\\sdk\\platform-tools\\adb.exe"));
        ini->SetAAPTPath(QStringLiteral("/sdk/build-tools/34.0.0/aapt"));
        ini->SetInfo(false);
        ini->SetWarn(false);
        ini->SetError(false);
        ini->SetFatal(false);
        ini->SetDebug(false);
        ini->SetVerbose(false);
        ini->SetFilterBody(false);
        ini->SetFilterPackageName(false);
        // Alpha is FF in each colour, because the file holds no alpha and reading supplies FF. The
        // digits differ from colour to colour, so swapped keys show up.
        ini->SetInfoColor(0xFF102030);
        ini->SetWarnColor(0xFF405060);
        ini->SetErrorColor(0xFF708090);
        ini->SetFatalColor(0xFFA0B0C0);
        ini->SetDebugColor(0xFFD0E0F0);
        ini->SetVerboseColor(0xFF010203);
        ini->SetTopHeight(87.5f);
        ini->SetStyleName(QStringLiteral("Dark Ocean"));
        ini->SetAppNameBarWidth(120);
        ini->SetGridFontSize(-3);
        ini->SetEnableAutoScroll(false);
        ini->SetMainFormPlacement({3, {10, 20, 810, 620}});
        // Negative edges are valid, as a window can lie to the left of or above the primary
        // screen.
        ini->SetPelloraPlacement({1, {-100, -50, 400, 570}});
        ini->SetSkiffwayPlacement({5, {0, 0, 500, 380}});
        ini->SetTessalyPlacement({2, {5, 6, 7, 8}});
        ini->SetGCMApiUrl(QStringLiteral("https://push.test/gcm/send"));
        // Contains equals signs, which must not split the line a second time.
        ini->SetGCMApiKey(QStringLiteral("key=with=equals"));
        ini->SetApkFileName(QStringLiteral("/home/dev/app-debug.apk"));
        ini->SetTitleTime(false);
        ini->SetTitleAppName(false);
        ini->SetTitleLevel(false);
        ini->SetTitlePID(false);
        ini->SetTitleBody(false);
        ini->SetTitleTID(false);
        ini->SetFindDlgSelectLine(false);
        // A name outside ASCII and a size with a fraction test the encoding and the float format
        // together.
        ini->SetLogFont({QStringLiteral("ＭＳ ゴシック"), 10.5f});
        ini->GetAppNames({QStringLiteral("com.example.app"), QStringLiteral("日本語"), QStringLiteral("a b")});
        ini->Save();
    }
    const auto ini = Make();
    EXPECT_EQ(ini->ADBPath(), QStringLiteral("C:\\sdk\\platform-tools\\adb.exe"));
    EXPECT_EQ(ini->AAPTPath(), QStringLiteral("/sdk/build-tools/34.0.0/aapt"));
    for (bool value :
         {ini->Info(), ini->Warn(), ini->Error(), ini->Fatal(), ini->Debug(), ini->Verbose(), ini->FilterBody(),
          ini->FilterPackageName(), ini->TitleTime(), ini->TitleAppName(), ini->TitleLevel(), ini->TitlePID(),
          ini->TitleBody(), ini->TitleTID(), ini->FindDlgSelectLine(), ini->EnableAutoScroll()})
        EXPECT_FALSE(value);
    EXPECT_EQ(ini->InfoColor(), 0xFF102030u);
    EXPECT_EQ(ini->WarnColor(), 0xFF405060u);
    EXPECT_EQ(ini->ErrorColor(), 0xFF708090u);
    EXPECT_EQ(ini->FatalColor(), 0xFFA0B0C0u);
    EXPECT_EQ(ini->DebugColor(), 0xFFD0E0F0u);
    EXPECT_EQ(ini->VerboseColor(), 0xFF010203u);
    EXPECT_EQ(ini->TopHeight(), 87.5f);
    EXPECT_EQ(ini->StyleName(), QStringLiteral("Dark Ocean"));
    EXPECT_EQ(ini->AppNameBarWidth(), 120.0f);
    EXPECT_EQ(ini->GridFontSize(), -3);
    EXPECT_EQ(ini->GetMainFormPlacement(), (TWindowPlacement{3, {10, 20, 810, 620}}));
    EXPECT_EQ(ini->GetPelloraPlacement(), (TWindowPlacement{1, {-100, -50, 400, 570}}));
    EXPECT_EQ(ini->GetSkiffwayPlacement(), (TWindowPlacement{5, {0, 0, 500, 380}}));
    EXPECT_EQ(ini->GetTessalyPlacement(), (TWindowPlacement{2, {5, 6, 7, 8}}));
    EXPECT_EQ(ini->GCMApiUrl(), QStringLiteral("https://push.test/gcm/send"));
    EXPECT_EQ(ini->GCMApiKey(), QStringLiteral("key=with=equals"));
    EXPECT_EQ(ini->ApkFileName(), QStringLiteral("/home/dev/app-debug.apk"));
    TFontSetting font;
    // Fills the variable passed in, so the font is checked through this path and not through
    // LogFont().
    ini->AssingLogFont(font);
    EXPECT_EQ(font, (TFontSetting{QStringLiteral("ＭＳ ゴシック"), 10.5f}));
    QStringList history;
    ini->SetAppNames(history);
    EXPECT_EQ(history,
              (QStringList{QStringLiteral("com.example.app"), QStringLiteral("日本語"), QStringLiteral("a b")}));
}

// Booleans have two values only, so every key gets a distinct pattern over five round trips
// (key i holds bit b of i + 1 in trip b): two keys whose fields were swapped differ in one.
TEST_F(IniManagerTest, RoundTripTellsEveryBooleanKeyFromEveryOther)
{
    // Pairs each key name with its setter and getter as member pointers, so one loop can drive
    // them all.
    struct TFlag {
        const char *Name;
        void (TIniManager::*Set)(bool);
        bool (TIniManager::*Get)() const;
    };
    const TFlag flags[] = {
        {"info", &TIniManager::SetInfo, &TIniManager::Info},
        {"warn", &TIniManager::SetWarn, &TIniManager::Warn},
        {"error", &TIniManager::SetError, &TIniManager::Error},
        {"fatal", &TIniManager::SetFatal, &TIniManager::Fatal},
        {"debug", &TIniManager::SetDebug, &TIniManager::Debug},
        {"verbose", &TIniManager::SetVerbose, &TIniManager::Verbose},
        {"filterBody", &TIniManager::SetFilterBody, &TIniManager::FilterBody},
        {"filterPackageName", &TIniManager::SetFilterPackageName, &TIniManager::FilterPackageName},
        {"Time", &TIniManager::SetTitleTime, &TIniManager::TitleTime},
        {"AppName", &TIniManager::SetTitleAppName, &TIniManager::TitleAppName},
        {"Level", &TIniManager::SetTitleLevel, &TIniManager::TitleLevel},
        {"PID", &TIniManager::SetTitlePID, &TIniManager::TitlePID},
        {"Body", &TIniManager::SetTitleBody, &TIniManager::TitleBody},
        {"TID", &TIniManager::SetTitleTID, &TIniManager::TitleTID},
        {"SelectLine", &TIniManager::SetFindDlgSelectLine, &TIniManager::FindDlgSelectLine},
        {"EnableAutoScroll", &TIniManager::SetEnableAutoScroll, &TIniManager::EnableAutoScroll},
    };
    // Sixteen keys carry the numbers 1 to 16, and 16 needs five bits, hence five trips.
    for (int bit = 0; bit < 5; ++bit) {
        // Key 0 has number 1, so it is true in trip 0 only; key 15 has number 16 and is true in
        // trip 4 only. Adding 1 keeps key 0 from being false in each trip, where a setter that
        // does nothing could go unseen.
        auto pattern = [bit](size_t AIndex) { return (((AIndex + 1) >> bit) & 1) != 0; };
        {
            // The trips share one file, so each save also has to overwrite the values of the trip
            // before.
            auto ini = Make();
            for (size_t i = 0; i < std::size(flags); ++i)
                (ini.get()->*flags[i].Set)(pattern(i));
            ini->Save();
        }
        const auto ini = Make();
        for (size_t i = 0; i < std::size(flags); ++i)
            EXPECT_EQ((ini.get()->*flags[i].Get)(), pattern(i)) << flags[i].Name << " in trip " << bit;
    }
}

TEST_F(IniManagerTest, AFileWrittenFromScratchHasTheSectionsAndKeysInTableOrder)
{
    auto ini = Make();
    ini->GetAppNames({QStringLiteral("one")});
    ini->Save();
    // The edges come from the work area: for [Tessaly] (1920 - 800) / 2 = 560 and (1040 - 520) / 2
    // = 260, so right is 1360 and bottom 780. Empty values are still written as keys. There is no
    // [Sessions] section, since its key is written only when it was set or already in the file.
    const QByteArray expected =
        "[adb]\npath=\n\n"
        "[aapt]\npath=\n\n"
        "[filter]\ninfo=1\nwarn=1\nerror=1\nfatal=1\ndebug=1\nverbose=1\nfilterBody=1\nfilterPackageName=1\n"
        "infoColor=007F00\nwarnColor=FF7F00\nerrorColor=FF0000\nfatalColor=FF0000\ndebugColor=00007F\n"
        "verboseColor=000000\n\n"
        "[MainForm]\ntopHeight=-1\nstyleName=\nAppNameBarWidth=0\nGridFontSize=0\nEnableAutoScroll=1\n"
        "flags=5\nleft=585\ntop=136\nright=1335\nbottom=904\n\n"
        "[Pellora]\nflags=5\nleft=710\ntop=210\nright=1210\nbottom=830\n\n"
        "[Skiffway]\nflags=5\nleft=710\ntop=330\nright=1210\nbottom=710\nApkFileName=\n\n"
        "[Tessaly]\nflags=5\nleft=560\ntop=260\nright=1360\nbottom=780\n\n"
        "[GCM]\nurl=" +
        TIniManager::DefaultGCMApiUrl().toUtf8() +
        "\nkey=\n\n"
        "[Title]\nTime=1\nAppName=1\nLevel=1\nPID=1\nBody=1\nTID=1\n\n"
        "[FindDlg]\nSelectLine=1\n\n"
        "[LogFont]\nName=FixedSys\nSize=14\n\n"
        "[history]\n0=one\n";
    // Compared as strings, so a failure prints readable text.
    EXPECT_EQ(QString::fromUtf8(ReadIni()), QString::fromUtf8(expected));
}

// The size the old session files may take: read with its default, and a file that never
// had the key keeps that, so the other tools' files are not changed by a save.
TEST_F(IniManagerTest, SessionsKeepMiB)
{
    struct TCase {
        const char *Name;
        QByteArray File;
        // What the accessor returns right after loading, before anything is set.
        std::int32_t Read;
        std::int32_t Set;    // -1: not set
        const char *Written; // the section after a save, or nullptr for none
    };
    // A negative number reads as the default, but a save leaves -5 in the file. Text that is no
    // number is replaced by 4096 on the save. An absent key stays absent until it is set.
    const TCase cases[] = {
        {"absent", "[adb]\npath=\n", 4096, -1, nullptr},
        {"in the file", "[Sessions]\nKeepMiB=512\n", 512, -1, "[Sessions]\nKeepMiB=512\n"},
        {"zero keeps no old session", "[Sessions]\nKeepMiB=0\n", 0, -1, "[Sessions]\nKeepMiB=0\n"},
        {"negative reads as the default", "[Sessions]\nKeepMiB=-5\n", 4096, -1, "[Sessions]\nKeepMiB=-5\n"},
        {"not a number", "[Sessions]\nKeepMiB=lots\n", 4096, -1, "[Sessions]\nKeepMiB=4096\n"},
        {"set", "[adb]\npath=\n", 4096, 100, "[Sessions]\nKeepMiB=100\n"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Replaces the file left by the case before, so the cases do not depend on each other.
        WriteIni(c.File);
        auto ini = Make();
        EXPECT_EQ(ini->SessionsKeepMiB(), c.Read);
        if (c.Set >= 0)
            ini->SetSessionsKeepMiB(c.Set);
        ini->Save();
        const QByteArray written = ReadIni();
        // nullptr means the save must not add the section at all.
        if (c.Written == nullptr)
            EXPECT_FALSE(written.contains("[Sessions]")) << written.toStdString();
        else
            EXPECT_TRUE(written.contains(c.Written)) << written.toStdString();
    }
}

TEST_F(IniManagerTest, ColourRules)
{
    struct TCase {
        const char *Text;
        TAlphaColor Info;
        TAlphaColor Warn;
    };
    // The text is read as a number with "$FF" in front. infoColor takes it as 32 bits and gives 0
    // when it does not fit. The other keys checked here read up to 64 bits, keep the lowest 24 and
    // set alpha to FF. So 00112233445566 becomes $FF00112233445566, which is 0 for infoColor and
    // 0xFF445566 for warnColor.
    const TCase cases[] = {
        {"007f00", 0xFF007F00, 0xFF007F00},
        {"FF7F00", 0xFFFF7F00, 0xFFFF7F00},
        {"zzzzzz", 0x00000000, 0xFF000000},   // not hexadecimal
        {"ff007f00", 0x00000000, 0xFF007F00}, // eight digits: too long for infoColor's 32 bits
        {"7f00", 0x00FF7F00, 0xFFFF7F00},     // short values keep the "$FF" prefix as digits
        {"00112233445566", 0x00000000, 0xFF445566},
        {"001122334455667", 0x00000000, 0xFF000000}, // beyond 64 bits
        {"", 0xFF007F00, 0xFF007F00},                // empty: the default text
    };
    for (const TCase &c : cases) {
        // With an empty value each key falls back to its own default, so one expected value cannot
        // serve all of them.
        const bool empty = *c.Text == '\0';
        WriteIni(QByteArray("[filter]\ninfoColor=") + c.Text + "\nwarnColor=" + c.Text + "\nerrorColor=" + c.Text +
                 "\ndebugColor=" + c.Text + "\n");
        const auto ini = Make();
        EXPECT_EQ(ini->InfoColor(), c.Info) << c.Text;
        EXPECT_EQ(ini->WarnColor(), empty ? 0xFFFF7F00u : c.Warn) << c.Text;
        EXPECT_EQ(ini->ErrorColor(), empty ? 0xFFFF0000u : c.Warn) << c.Text;
        EXPECT_EQ(ini->DebugColor(), empty ? 0xFF00007Fu : c.Warn) << c.Text;
    }
}

TEST_F(IniManagerTest, ColoursAreWrittenAsHexWithoutTheirFirstTwoDigits)
{
    auto ini = Make();
    ini->SetInfoColor(0x00007F00); // alpha 0: six digits, two removed
    ini->SetWarnColor(0x80FF7F00); // alpha not FF: eight digits, two removed
    // The usual case: FFABCDEF loses its alpha digits and is stored as ABCDEF.
    ini->SetErrorColor(0xFFABCDEF);
    ini->Save();
    // Reads the file with TIniFile, since the manager's accessors would turn the digits back into
    // a colour and hide the stored text.
    const TIniFile file = TIniFile::FromFile(IniPath());
    EXPECT_EQ(file.ReadString(QStringLiteral("filter"), QStringLiteral("infoColor"), QString()),
              QStringLiteral("7F00"));
    EXPECT_EQ(file.ReadString(QStringLiteral("filter"), QStringLiteral("warnColor"), QString()),
              QStringLiteral("FF7F00"));
    EXPECT_EQ(file.ReadString(QStringLiteral("filter"), QStringLiteral("errorColor"), QString()),
              QStringLiteral("ABCDEF"));
}

TEST_F(IniManagerTest, Placements)
{
    // One fault per section: equal left and right edges, a flags value of 0, flags that are no
    // number next to hexadecimal edges, and edges at both ends of the 32-bit range.
    WriteIni("[MainForm]\nflags=3\nleft=100\ntop=50\nright=100\nbottom=900\n" // zero width
             "[Pellora]\nflags=0\nleft=10\ntop=20\nright=30\nbottom=40\n"
             "[Skiffway]\nflags=x\nleft=$10\ntop=0x20\nright=300\nbottom=400\n"
             "[Tessaly]\nleft=-2147483648\ntop=0\nright=2147483647\nbottom=1\n");
    const auto ini = Make();
    // An empty rectangle is replaced by the centred default; flags still comes from the file.
    EXPECT_EQ(ini->GetMainFormPlacement(), (TWindowPlacement{3, {585, 136, 1335, 904}}));
    EXPECT_EQ(ini->GetPelloraPlacement(), (TWindowPlacement{0, {10, 20, 30, 40}}));
    // "x" is no number, so flags becomes 5, while $10 and 0x20 read as 16 and 32.
    EXPECT_EQ(ini->GetSkiffwayPlacement(), (TWindowPlacement{5, {16, 32, 300, 400}}));
    EXPECT_EQ(ini->GetTessalyPlacement().RcNormalPosition, (TPlacementRect{INT32_MIN, 0, INT32_MAX, 1}));
    // The width is computed in 64 bits: 2147483647 + 2147483648 = 4294967295.
    EXPECT_EQ(ini->GetTessalyPlacement().RcNormalPosition.Width(), std::int64_t(UINT32_MAX));
}

TEST_F(IniManagerTest, HistoryInFileOrderSkipsEmptyValuesAndKeepsHigherKeys)
{
    // Keys out of numeric order, an empty value and a line without an equals sign.
    WriteIni("[history]\n5=five\n2=two\n3=\nnot a key line\n7=seven\n");
    auto ini = Make();
    QStringList history;
    ini->SetAppNames(history);
    // The order is that of the lines, not of the key numbers. The key with no text gives no entry.
    EXPECT_EQ(history, (QStringList{QStringLiteral("five"), QStringLiteral("two"), QStringLiteral("seven")}));

    // A shorter list leaves keys at and beyond its count; the next load reads them back.
    ini->GetAppNames({QStringLiteral("a"), QStringLiteral("b")});
    ini->Save();
    const TIniFile file = TIniFile::FromFile(IniPath());
    const auto values = file.SectionValues(QStringLiteral("history"));
    // The four old keys, including the empty 3, come first, followed by the new 0 and 1 at the end
    // of the section.
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0], (TIniFile::TKeyValue{QStringLiteral("5"), QStringLiteral("five")}));
    EXPECT_EQ(values[1], (TIniFile::TKeyValue{QStringLiteral("2"), QStringLiteral("two")}));
    EXPECT_EQ(values[4], (TIniFile::TKeyValue{QStringLiteral("0"), QStringLiteral("a")}));
    EXPECT_EQ(values[5], (TIniFile::TKeyValue{QStringLiteral("1"), QStringLiteral("b")}));
    // Reads the file again and drops the list of two that was held in memory, so the history grows
    // to five entries.
    ini->Load();
    ini->SetAppNames(history);
    EXPECT_EQ(history, (QStringList{QStringLiteral("five"), QStringLiteral("two"), QStringLiteral("seven"),
                                    QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(IniManagerTest, OtherToolsSectionsTessalyKeysAndApkFileNameSurviveSaves)
{
    // Mixes foreign sections and a comment with sections the manager writes itself, some of which
    // hold extra keys it does not manage.
    WriteIni("[Marrowby]\nlastDevice=emulator-5554\n; its comment\n\n"
             "[Tessaly]\nTitleWidth0=120\nTitleWidth1=80\nflags=5\nleft=1\ntop=2\nright=801\nbottom=522\n\n"
             "[TessalyHistory0123456789ABCDEF]\n0=am start\n1=pm list\n\n"
             "[Skiffway]\nApkFileName=C:\\work\\app.apk\n");
    for (int i = 0; i < 3; ++i) {
        auto ini = Make();
        // Alternates the value, so each of the three saves has something to change in the file.
        ini->SetInfo(i % 2 == 0);
        ini->Save();
    }
    const TIniFile file = TIniFile::FromFile(IniPath());
    EXPECT_EQ(file.ReadString(QStringLiteral("Marrowby"), QStringLiteral("lastDevice"), QString()),
              QStringLiteral("emulator-5554"));
    // The start of the file must match byte for byte, including the foreign comment and the place
    // of the extra Tessaly key.
    EXPECT_TRUE(
        ReadIni().startsWith("[Marrowby]\nlastDevice=emulator-5554\n; its comment\n\n[Tessaly]\nTitleWidth0=120\n"));
    EXPECT_EQ(file.ReadInteger(QStringLiteral("Tessaly"), QStringLiteral("TitleWidth1"), 0), 80);
    EXPECT_EQ(file.ReadString(QStringLiteral("Skiffway"), QStringLiteral("ApkFileName"), QString()),
              QStringLiteral("C:\\work\\app.apk"));

    const auto ini = Make();
    // Three widths, but the file holds only two. The third keeps the 70 passed in, so the caller's
    // values act as defaults.
    std::vector<int> widths{50, 60, 70};
    QStringList items{QStringLiteral("replaced")};
    // The id is appended to "TessalyHistory" to find the section, and the entries found replace
    // the old content of items.
    ini->LoadTessalyControlSize(widths, QStringLiteral("0123456789ABCDEF"), items);
    EXPECT_EQ(widths, (std::vector<int>{120, 80, 70}));
    EXPECT_EQ(items, (QStringList{QStringLiteral("am start"), QStringLiteral("pm list")}));
}

TEST_F(IniManagerTest, TessalyControlSizeIsWrittenToTheFileAtOnceAndNotBySave)
{
    auto ini = Make();
    // Needs no Save: the next line reads the widths and the history straight from the file.
    ini->SaveTessalyControlSize({111, 222}, QStringLiteral("emulator-5554"), {QStringLiteral("x")});
    TIniFile file = TIniFile::FromFile(IniPath());
    EXPECT_EQ(file.ReadInteger(QStringLiteral("Tessaly"), QStringLiteral("TitleWidth1"), 0), 222);
    EXPECT_EQ(file.ReadString(QStringLiteral("TessalyHistoryemulator-5554"), QStringLiteral("0"), QString()),
              QStringLiteral("x"));
    // The manager was loaded before these keys existed. A save made from that older state alone
    // would drop them, so they are checked again afterwards.
    ini->Save();
    file = TIniFile::FromFile(IniPath());
    EXPECT_EQ(file.ReadInteger(QStringLiteral("Tessaly"), QStringLiteral("TitleWidth0"), 0), 111);
    EXPECT_TRUE(file.SectionExists(QStringLiteral("TessalyHistoryemulator-5554")));
}

TEST_F(IniManagerTest, WindowsStyleFileReadsBackAndSavesUnchanged)
{
    // Uses a byte-order mark, CR LF line ends and several spellings the manager would not write
    // itself: lower-case colours, -1 for true and $64 for 100.
    const QByteArray text =
        "\xEF\xBB\xBF[adb]\r\n"
        "path=C:\\Users\\dev\\AppData\\Local\\Android\\Sdk\\platform-tools\\adb.exe\r\n"
        "\r\n"
        "[aapt]\r\n"
        "path=C:\\Users\\dev\\AppData\\Local\\Android\\Sdk\\build-tools\\28.0.3\\aapt.exe\r\n"
        "\r\n"
        "[filter]\r\ninfo=1\r\nwarn=0\r\nerror=1\r\nfatal=1\r\ndebug=-1\r\nverbose=1\r\nfilterBody=1\r\n"
        "filterPackageName=0\r\ninfoColor=007f00\r\nwarnColor=ff7f00\r\nerrorColor=FF0000\r\n"
        "fatalColor=ff0000\r\ndebugColor=00007f\r\nverboseColor=000000\r\n\r\n"
        "[MainForm]\r\ntopHeight=177\r\nstyleName=Dark\r\nAppNameBarWidth=0\r\nGridFontSize=2\r\n"
        "EnableAutoScroll=1\r\nflags=0\r\nleft=$64\r\ntop=80\r\nright=850\r\nbottom=848\r\n\r\n"
        "[Pellora]\r\nflags=0\r\nleft=0\r\ntop=0\r\nright=500\r\nbottom=620\r\n\r\n"
        "[Skiffway]\r\nflags=0\r\nleft=0\r\ntop=0\r\nright=500\r\nbottom=380\r\n"
        "ApkFileName=D:\\apk\\sample.apk\r\n\r\n"
        "[Tessaly]\r\nflags=0\r\nleft=0\r\ntop=0\r\nright=800\r\nbottom=520\r\nTitleWidth0=64\r\n\r\n"
        "[GCM]\r\nurl=https://push.example/gcm/send\r\nkey=AIzaSecret\r\n\r\n"
        "[Title]\r\nTime=1\r\nAppName=1\r\nLevel=1\r\nPID=0\r\nBody=1\r\nTID=0\r\n\r\n"
        "[FindDlg]\r\nSelectLine=1\r\n\r\n"
        "[LogFont]\r\nName=FixedSys\r\nSize=14\r\n\r\n"
        "[history]\r\n0=com.example.one\r\n1=com.example.two\r\n";
    WriteIni(text);
    auto ini = Make();
    EXPECT_EQ(ini->ADBPath(), QStringLiteral("C:\\Users\\dev\\AppData\\Local\\Android\\Sdk\\platform-tools\\adb.exe"));
    EXPECT_FALSE(ini->Warn());
    // The file holds -1 here; a number other than 0 counts as true.
    EXPECT_TRUE(ini->Debug());
    EXPECT_FALSE(ini->FilterPackageName());
    EXPECT_EQ(ini->InfoColor(), 0xFF007F00u);
    EXPECT_EQ(ini->TopHeight(), 177.0f);
    EXPECT_EQ(ini->GridFontSize(), 2);
    // left is $64 in the file, which is 100.
    EXPECT_EQ(ini->GetMainFormPlacement(), (TWindowPlacement{0, {100, 80, 850, 848}}));
    EXPECT_EQ(ini->ApkFileName(), QStringLiteral("D:\\apk\\sample.apk"));
    EXPECT_EQ(ini->GCMApiKey(), QStringLiteral("AIzaSecret"));
    EXPECT_FALSE(ini->TitlePID());

    ini->Save();
    // A value that has not changed keeps its spelling, so $64, -1 and the lower-case colours are
    // not rewritten.
    EXPECT_EQ(ReadIni(), text);

    ini->SetTitlePID(true);
    ini->GetAppNames({QStringLiteral("com.example.one"), QStringLiteral("com.example.two"), QStringLiteral("new")});
    ini->Save();
    // Builds the expected file by changing just the two places concerned: the PID line, and a
    // third history entry at the end, since [history] is the last section.
    QByteArray changed = text;
    changed.replace("PID=0\r\n", "PID=1\r\n");
    changed.append("2=new\r\n");
    EXPECT_EQ(ReadIni(), changed);
}

TEST_F(IniManagerTest, TopHeightZeroAndUnreadableValuesGiveWhatTheyRead)
{
    WriteIni("[MainForm]\ntopHeight=0\nGridFontSize=big\nAppNameBarWidth=wide\n[filter]\ninfo=yes\nwarn=0x0\n"
             "[LogFont]\nSize=\n");
    const auto ini = Make();
    // 0 is a valid height and must not be mistaken for an unreadable one, which would give the
    // default of -1.
    EXPECT_EQ(ini->TopHeight(), 0.0f);
    EXPECT_EQ(ini->GridFontSize(), 0);
    EXPECT_EQ(ini->AppNameBarWidth(), 0.0f);
    // "yes" is no number, so the default of true applies. warn holds 0x0, which is a valid 0 and
    // so gives false.
    EXPECT_TRUE(ini->Info());
    EXPECT_FALSE(ini->Warn());
    // An empty size counts as unreadable and gives the default.
    EXPECT_EQ(ini->LogFont().Size, 14.0f);
}

TEST_F(IniManagerTest, IntentExtras)
{
    auto ini = Make();
    // No file has been written yet, and that reads as an empty list, not as an error.
    EXPECT_TRUE(ini->LoadIntentExtras().isEmpty());
    // The empty line in the middle has to survive, as does the text outside ASCII.
    const QStringList lines{QStringLiteral("-e key value"), QString(), QStringLiteral("--ez flag true 日本")};
    ini->SaveIntentExtras(lines);
    QFile file(ini->IntentExtrasFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is written as UTF-8 with a byte-order mark, and each line ends in CR LF, the last
    // one too.
    EXPECT_EQ(file.readAll(),
              QByteArray("\xEF\xBB\xBF-e key value\r\n\r\n--ez flag true \xE6\x97\xA5\xE6\x9C\xAC\r\n"));
    EXPECT_EQ(ini->LoadIntentExtras(), lines);

    // Without a byte-order mark and with LF line ends it reads the same.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The last line has no line end and must still be counted.
    file.write("a\nb");
    file.close();
    EXPECT_EQ(ini->LoadIntentExtras(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(IniManagerTest, RefusedSaveRaisesAnErrorNamingTheFile)
{
    // The data folder's parent is a file: no folder, no file, for root as well.
    QFile blocker(FDir.filePath(QStringLiteral("Brindlecott")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Creating the manager does not throw although its folder cannot be made; it starts with
    // defaults, and the error comes with the first write.
    auto ini = Make();
    EXPECT_EQ(ini->ADBPath(), QString());
    try {
        ini->Save();
        FAIL() << "no error raised";
    } catch (const EIniFileError &error) {
        EXPECT_EQ(error.FileName(), IniPath());
        EXPECT_TRUE(error.Message().contains(IniPath()));
    }
    // The two calls that write at once have to report a refusal in the same way as Save.
    EXPECT_THROW(ini->SaveIntentExtras({QStringLiteral("x")}), EIniFileError);
    EXPECT_THROW(ini->SaveTessalyControlSize({1}, QStringLiteral("d"), {}), EIniFileError);
    // The destructor's save reports and does not throw.
    ini->SetSaveOnDestroy(true);
    // Runs the destructor here, inside the test, with a write that is bound to be refused. An
    // exception leaving a destructor would end the process.
    ini.reset();
}

// A write that fails half way (the file-size limit cuts it off) leaves the old file whole.
TEST_F(IniManagerTest, SaveThatFailsHalfWayKeepsTheOldFile)
{
    const QByteArray old = "[adb]\npath=/old/adb\n";
    WriteIni(old);
    auto ini = Make();
    QStringList big;
    // Each entry takes more than 30 bytes, so the file comes to over 60000, far beyond the 4096
    // set below.
    for (int i = 0; i < 2000; ++i)
        big.append(QStringLiteral("com.example.application.number%1").arg(i));
    ini->GetAppNames(big);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the code can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Lowers only the soft limit. The hard one stays, so the old value can be set again without
    // special rights.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is only noted here and checked later, because the limit applies to each file the
    // process writes, a test report included.
    bool raised = false;
    try {
        ini->Save();
    } catch (const EIniFileError &error) {
        raised = error.FileName() == IniPath();
    }
    // Lifted before the checks, so that neither they nor later tests run under it.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadIni(), old);
    // The half-written data must not stay behind as a second file.
    EXPECT_EQ(QDir(FFolder).entryList(QDir::Files), QStringList{QStringLiteral("quillon2.ini")});
}

TEST_F(IniManagerTest, DamagedFilesLoadDefaultsForWhatCannotBeReadAndKeepTheRest)
{
    std::mt19937 random(42);
    // Fills whole 32-bit words, which is quick for large blocks. ASize should be a multiple of 4,
    // or the last bytes stay zero.
    auto garbage = [&random](qsizetype ASize) {
        QByteArray bytes(ASize, '\0');
        auto *words = reinterpret_cast<std::uint32_t *>(bytes.data());
        for (qsizetype i = 0; i < ASize / 4; ++i)
            words[i] = random();
        return bytes;
    };
    // Begins with a line break, so that its header starts a line of its own after whatever stands
    // before it.
    const QByteArray readable = "\n[adb]\npath=/sdk/adb\n[Title]\nPID=0\n";
    const QByteArray megaLine(4 * 1024 * 1024, 'A');
    // The cases are pure noise, noise around readable keys, invalid UTF-8 in a value, a huge
    // value, a header that never closes, a huge line that is neither key nor header, and zero
    // bytes. The literal with the invalid bytes is split before "adb", because those letters are
    // hexadecimal digits and would become part of the escape.
    const QByteArray cases[] = {
        garbage(256 * 1024),
        garbage(100 * 1024) + readable + garbage(100 * 1024),
        QByteArray("[adb]\npath=/sdk/\xC3\x28\xFF\xFE"
                   "adb\n[Title]\nPID=0\n"),
        QByteArray("[history]\n0=") + megaLine + "\n1=ok\n" + readable,
        QByteArray("[adb") + megaLine + "\n" + readable,
        megaLine + readable,
        QByteArray(1024, '\0') + readable,
    };
    for (const QByteArray &bytes : cases) {
        WriteIni(bytes);
        auto ini = Make();
        // Picks the cases in which path and PID can be read. For pure noise there is no known
        // value to expect.
        if (bytes.contains(readable) || bytes.startsWith("[adb]\npath=/sdk/\xC3")) {
            EXPECT_TRUE(ini->ADBPath().startsWith(QStringLiteral("/sdk/")));
            EXPECT_FALSE(ini->TitlePID());
        }
        // Time stands in none of the readable parts, so the default has to hold whatever surrounds
        // them.
        EXPECT_TRUE(ini->TitleTime());
        ini->Save();
        // What the file held is still there after the save.
        const QByteArray saved = ReadIni();
        if (bytes.contains(megaLine)) {
            EXPECT_TRUE(saved.contains(megaLine));
        }
        // A save adds the section where the file had none, so this holds for the noise as well.
        EXPECT_TRUE(saved.contains("[Title]"));
        const auto again = Make();
        // A second load has to agree with the first, so the save did not alter a value that was
        // hard to read.
        EXPECT_EQ(again->ADBPath(), ini->ADBPath());
    }
}

TEST_F(IniManagerTest, HundredMegabyteFileLoadsAndSaves)
{
    QDir().mkpath(FFolder);
    {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[adb]\npath=/sdk/adb\n");
        // Random data holds bytes of any kind, including stray line breaks and brackets, so the
        // loader meets a great many odd lines. The fixed seed makes them the same in each run.
        std::mt19937 random(7);
        QByteArray block(1024 * 1024, '\0');
        for (int i = 0; i < 100; ++i) {
            auto *words = reinterpret_cast<std::uint32_t *>(block.data());
            for (qsizetype w = 0; w < block.size() / 4; ++w)
                words[w] = random();
            file.write(block);
        }
    }
    const auto size = QFileInfo(IniPath()).size();
    auto ini = Make();
    EXPECT_EQ(ini->ADBPath(), QStringLiteral("/sdk/adb"));
    EXPECT_TRUE(ini->Info());
    ini->SetADBPath(QStringLiteral("/new/adb"));
    ini->Save();
    // Both paths have the same length and a save only adds keys, so a smaller file would mean that
    // data was lost.
    EXPECT_GE(QFileInfo(IniPath()).size(), size);
    EXPECT_EQ(Make()->ADBPath(), QStringLiteral("/new/adb"));
}

// Far beyond any settings file: read as absent, and never overwritten, since the keys
// other tools keep in it would be gone; the save is refused naming the file.
TEST_F(IniManagerTest, FileBeyondTheSizeLimitLoadsAsDefaultsAndIsLeftUntouched)
{
    WriteIni("[adb]\npath=/sdk/adb\n");
    {
        QFile file(IniPath());
        // One byte beyond the limit, the smallest size that has to be refused.
        ASSERT_TRUE(file.resize(MaxSettingsFileSize + 1)); // sparse: quick to make
    }
    auto ini = Make();
    // The path at the start of the file is not used: the file counts as absent and is not read in
    // part.
    EXPECT_EQ(ini->ADBPath(), QString());
    try {
        ini->Save();
        FAIL() << "no error raised";
    } catch (const EIniFileError &error) {
        EXPECT_EQ(error.FileName(), IniPath());
        EXPECT_TRUE(error.Message().contains(IniPath()));
    }
    // The direct write has to refuse as well, as it changes the same file.
    EXPECT_THROW(ini->SaveTessalyControlSize({1}, QStringLiteral("d"), {}), EIniFileError);
    EXPECT_EQ(QFileInfo(IniPath()).size(), MaxSettingsFileSize + 1);
    EXPECT_TRUE(ReadIni().startsWith("[adb]\npath=/sdk/adb\n"));
}

// A write the disk cuts short without an error of its own, for a file small enough to sit
// in a write buffer until the end: the old file stays whole and the save reports it.
TEST_F(IniManagerTest, ShortWriteOfASmallFileKeepsTheOldFileAndIsReported)
{
    const QByteArray old = "[adb]\npath=/old/adb\n";
    WriteIni(old);
    auto ini = Make();
    ini->SetADBPath(QStringLiteral("/new/adb"));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // A save writes the keys of all its sections, far more than 64 bytes, yet little enough to
    // stay in a buffer until the file is flushed or closed.
    limited.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool raised = false;
    bool extrasRaised = false;
    try {
        ini->Save();
    } catch (const EIniFileError &error) {
        raised = error.FileName() == IniPath();
    }
    // Kept in a block of its own, so the extras are tried even after the first error. The line is
    // longer than 64 bytes and has to fail too.
    try {
        ini->SaveIntentExtras({QStringLiteral(
            "a line of intent extras long enough to go beyond the limit of the file size set for this test")});
    } catch (const EIniFileError &) {
        extrasRaised = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(raised);
    EXPECT_TRUE(extrasRaised);
    EXPECT_EQ(ReadIni(), old);
    // The listing also shows that the refused extras left no file behind.
    EXPECT_EQ(QDir(FFolder).entryList(QDir::Files), QStringList{QStringLiteral("quillon2.ini")});
}

// Padded history entries ("Show with this AppName" on a padded tag) come back as they were.
TEST_F(IniManagerTest, PaddedValuesReadBackAsTheyStand)
{
    // Blanks behind, blanks in front, and tabs mixed with blanks on both sides.
    const QStringList padded{QStringLiteral("ICU     "), QStringLiteral("  lead"), QStringLiteral("\tboth\t ")};
    {
        auto ini = Make();
        ini->GetAppNames(padded);
        ini->SetStyleName(QStringLiteral("Dark "));
        ini->Save();
    }
    {
        auto ini = Make();
        QStringList history;
        ini->SetAppNames(history);
        EXPECT_EQ(history, padded);
        EXPECT_EQ(ini->StyleName(), QStringLiteral("Dark "));
        // Saves what was just read, so the last check covers a second cycle, in which padding
        // could otherwise be lost or added.
        ini->Save();
    }
    QStringList history;
    Make()->SetAppNames(history);
    EXPECT_EQ(history, padded);
}

TEST_F(IniManagerTest, ASectionHeaderFollowedByACommentIsAHeader)
{
    WriteIni("[adb] ; where adb is\npath=/sdk/adb\n[Title]\t# columns\nPID=0\n");
    const auto ini = Make();
    EXPECT_EQ(ini->ADBPath(), QStringLiteral("/sdk/adb"));
    EXPECT_FALSE(ini->TitlePID());
}

TEST_F(IniManagerTest, ScopeInstallsTheProcessInstanceAndSavesWhenItEnds)
{
    {
        TIniManagerScope scope(FFolder, WorkArea);
        // While the scope lives, IniManager() returns the manager it owns.
        EXPECT_EQ(IniManager(), &scope.Manager());
        IniManager()->SetStyleName(QStringLiteral("Blend"));
    }
    // Read after the scope has ended, since it is the end that writes the file.
    const auto ini = Make();
    EXPECT_EQ(ini->StyleName(), QStringLiteral("Blend"));
}

TEST_F(IniManagerTest, FinishSavesOnceAndReportsARefusedWrite)
{
    QStringList reports;
    const auto report = [&](const QString &AMessage) { reports.append(AMessage); };
    {
        TIniManagerScope scope(FFolder, WorkArea);
        IniManager()->SetStyleName(QStringLiteral("Blend"));
        // Returns true on success and leaves the report callback alone.
        EXPECT_TRUE(scope.Finish(report));
        // After Finish the end of the scope writes nothing more.
        IniManager()->SetStyleName(QStringLiteral("Later"));
    }
    EXPECT_TRUE(reports.isEmpty());
    // Had the end of the scope saved again, this would read "Later".
    EXPECT_EQ(Make()->StyleName(), QStringLiteral("Blend"));

    // The data folder's parent is a file: the write is refused, also for root.
    QTemporaryDir other;
    QFile blocker(other.filePath(QStringLiteral("Brindlecott")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = other.filePath(QStringLiteral("Brindlecott/androidQuillon"));
    {
        TIniManagerScope scope(folder, WorkArea);
        EXPECT_FALSE(scope.Finish(report));
    }
    // One report for the failed write. The end of the scope has passed as well and must not try
    // again and add a second.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.constFirst().contains(folder + QStringLiteral("/quillon2.ini")))
        << reports.constFirst().toStdString();
}

} // namespace
