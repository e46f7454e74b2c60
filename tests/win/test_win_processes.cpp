// Folders, identity, version resources and the running-process listing.
#include "WinChildProcess.h"
#include "WinSystem.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>

using namespace WinPlatform;
using namespace WinTest;

namespace {

std::wstring Lower(std::wstring S)
{
    ::CharLowerBuffW(S.data(), static_cast<DWORD>(S.size()));
    return S;
}

bool ContainsPath(const std::vector<std::wstring> &Paths, const std::wstring &Path)
{
    return std::any_of(Paths.begin(), Paths.end(), [&](const std::wstring &P) { return Lower(P) == Lower(Path); });
}

// The temporary folder can be given in its short 8.3 form, while the process listing reports long
// names, so paths are brought to one form before they are compared. The path must exist for this.
// On failure N is 0, and for a buffer that is too small it is the size needed; in both cases the
// path comes back unchanged.
std::wstring LongPath(const std::wstring &Path)
{
    wchar_t Buffer[MAX_PATH] = {};
    const DWORD N = ::GetLongPathNameW(Path.c_str(), Buffer, MAX_PATH);
    return N > 0 && N < MAX_PATH ? std::wstring(Buffer, N) : Path;
}

bool IsWine()
{
    // Wine exports this function from its ntdll.dll and Windows does not, so finding it is enough
    // and it need not be called.
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

} // namespace

TEST(UserFolders, TheDataFolderIsUnderTheRoamingAppDataFolder)
{
    const std::wstring Roaming = RoamingAppDataFolder();
    ASSERT_FALSE(Roaming.empty());
    wchar_t AppData[MAX_PATH] = {};
    // The environment variable is a second source for the same folder. A result of 0 means it is
    // not set, and the comparison would then be against an empty text.
    ASSERT_GT(::GetEnvironmentVariableW(L"APPDATA", AppData, MAX_PATH), 0u);
    EXPECT_EQ(Lower(Roaming), Lower(AppData));
    EXPECT_EQ(UserDataFolder(), Roaming + L"\\Brindlecott\\androidQuillon");
}

TEST(UserFolders, ExecutablePathIsOurs)
{
    const std::wstring Path = ExecutablePath();
    // Tied to the name of the test program: renaming the built executable breaks this check.
    EXPECT_EQ(Lower(Path.substr(Path.find_last_of(L'\\') + 1)), L"test_win_platform.exe");
    EXPECT_EQ(Lower(Path.substr(0, Path.find_last_of(L'\\'))), Lower(OwnFolder()));
}

TEST(VersionText, FromTheProductVersionOfTheResource)
{
    const std::wstring Versioned = Helper(L"versioned.exe");
    EXPECT_EQ(GetVersionText(Versioned, true), L"3.14.15.92");
    EXPECT_EQ(GetVersionText(Versioned, false), L"3.14");
    EXPECT_EQ(GetVersionText(Child(), true), L""); // no version resource
    EXPECT_EQ(GetVersionText(L"C:\\no\\such\\file.exe", true), L"");
    // A path with blanks and non-ASCII text.
    TScratch Dir(L"version");
    const std::wstring Copy = Dir.File(L"versi\u00f6n \u65e5.exe");
    ASSERT_TRUE(CopyTo(Versioned, Copy));
    EXPECT_EQ(GetVersionText(Copy, true), L"3.14.15.92");
}

TEST(VersionText, TheSuitesProgramsCarryTheProjectVersionAndTheirIcon)
{
    // quillon2.exe here is a stand-in built with the programs' generated resource file.
    const std::wstring Program = Helper(L"quillon2.exe");
    EXPECT_EQ(GetVersionText(Program, true), SUITE_VERSION_TEXT);
    // With index -1 and no arrays ExtractIconExW returns the number of icons and extracts none, so
    // there are no icon handles to destroy. The child serves as the counter-example with a count
    // of 0.
    EXPECT_GE(::ExtractIconExW(Program.c_str(), -1, nullptr, nullptr, 0), 1u);
    EXPECT_EQ(::ExtractIconExW(Child().c_str(), -1, nullptr, nullptr, 0), 0u);
}

TEST(UserModelId, IsSetForTheProcess)
{
    ASSERT_TRUE(SetApplicationUserModelId(L"Brindlecott.android.devtool.1"));
    // wine accepts the id but does not give it back; Windows does.
    const std::wstring Id = CurrentApplicationUserModelId();
    // The check is skipped only for an empty id under wine. An id that does come back must match
    // there too, and on Windows an empty one fails.
    if (!Id.empty() || !IsWine()) {
        EXPECT_EQ(Id, L"Brindlecott.android.devtool.1");
    }
}

TEST(ProcessList, FindsARunningChildByItsPathInAnyLetterCase)
{
    TScratch Dir(L"processes");
    const std::wstring Folder = Dir.File(L"platform tools \u00e9");
    ASSERT_TRUE(::CreateDirectoryW(Folder.c_str(), nullptr));
    const std::wstring Adb = Folder + L"\\adb.exe";
    // The name ends in "adb.exe", so a listing that compared only the end of the path would
    // wrongly include it.
    const std::wstring Other = Folder + L"\\notadb.exe";
    ASSERT_TRUE(CopyTo(Child(), Adb));
    ASSERT_TRUE(CopyTo(Child(), Other));
    TWinChildProcess A, B, O;
    // Twenty seconds keep all three alive through the listings below; they are killed long before
    // that in a normal run.
    ASSERT_TRUE(A.Start(Adb, {L"s:20000"}));
    ASSERT_TRUE(B.Start(Adb, {L"s:20000"})); // the same path twice is listed once
    ASSERT_TRUE(O.Start(Other, {L"s:20000"}));

    const std::vector<std::wstring> List = GetRunningPaths(L"ADB.EXE");
    EXPECT_TRUE(ContainsPath(List, LongPath(Adb))) << Utf8(Adb);
    EXPECT_FALSE(ContainsPath(List, LongPath(Other)));
    EXPECT_EQ(std::count_if(List.begin(), List.end(),
                            [&](const std::wstring &P) { return Lower(P) == Lower(LongPath(Adb)); }),
              1);
    // The order is by lower-cased path, the same folding that makes two spellings of a path equal.
    // A plain comparison would put capital letters before all small ones.
    EXPECT_TRUE(std::is_sorted(List.begin(), List.end(),
                               [](const std::wstring &X, const std::wstring &Y) { return Lower(X) < Lower(Y); }));

    const std::vector<TProcessEntry> All = GetProcessList();
    // The child is looked up by process id here, which shows that id and path in an entry belong
    // to the same process.
    const auto Own =
        std::find_if(All.begin(), All.end(), [&](const TProcessEntry &E) { return E.ProcessId == A.ProcessId(); });
    ASSERT_NE(Own, All.end());
    EXPECT_EQ(Lower(Own->Path), Lower(LongPath(Adb)));
    // This is the prefix of native NT paths. A path that kept it would not compare equal to an
    // ordinary Win32 path.
    for (const TProcessEntry &E : All)
        EXPECT_EQ(E.Path.find(L"\\??\\"), std::wstring::npos);

    A.Kill();
    B.Kill();
    O.Kill();
    // Termination goes on after the kill request returns, so a listing taken without these waits
    // could still show the processes.
    A.WaitExit(5000);
    B.WaitExit(5000);
    O.WaitExit(5000);
    EXPECT_FALSE(ContainsPath(GetRunningPaths(L"adb.exe"), LongPath(Adb)));
}

TEST(ProcessList, PrivilegeStep)
{
    // Held by an administrator only; asking must never fail the listing.
    (void)EnableProcessPrivilege(L"SeDebugPrivilege");
    // An unknown name must come back as false, and the listing below must work whatever the two
    // requests gave.
    EXPECT_FALSE(EnableProcessPrivilege(L"NoSuchPrivilegeName"));
    EXPECT_FALSE(GetProcessList().empty());
}
