// Positional reads of a file that others may still change, rename and delete.
#include "WinFile.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace WinPlatform;
using namespace WinTest;

namespace {

// OPEN_ALWAYS does not truncate, so a second call overwrites from offset 0 and leaves the bytes
// after it in place. The full sharing flags let this handle open while a reader still holds the
// file. A failed assertion leaves only this helper, not the test that called it.
void WriteBytes(const std::wstring &Path, const std::string &Bytes)
{
    HANDLE H = ::CreateFileW(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(H, INVALID_HANDLE_VALUE);
    DWORD Written = 0;
    ASSERT_TRUE(::WriteFile(H, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr));
    ::CloseHandle(H);
}

TEST(PositionalFile, ThreadsReadAnyPlaceAtOnce)
{
    TScratch Dir(L"posfile");
    std::string Bytes;
    for (int I = 0; Bytes.size() < (1u << 20); ++I)
        Bytes += std::to_string(I) + '\n';
    const std::wstring Path = Dir.File(L"\u65e5\u672c log.txt");
    WriteBytes(Path, Bytes);
    TWinPositionalFile File;
    ASSERT_TRUE(File.Open(Path));
    EXPECT_EQ(File.Size(), Bytes.size());
    std::atomic<int> Bad{0};
    std::vector<std::thread> Threads;
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([&, T] {
            std::string Got(4096, '\0');
            // The four threads start at 0, 977, 1954 and 2931 and move on by 65537, one more than
            // 64 KiB, so the offsets drift against every page boundary. The 4096-byte ranges of
            // neighbouring threads overlap, and a file position shared between the threads would
            // show up as wrong bytes.
            for (std::size_t At = static_cast<std::size_t>(T) * 977; At + Got.size() <= Bytes.size(); At += 65537)
                if (!File.ReadAt(At, Got.data(), Got.size()) || Got != Bytes.substr(At, Got.size()))
                    ++Bad;
        });
    for (std::thread &T : Threads)
        T.join();
    EXPECT_EQ(Bad.load(), 0);
    // Past the end: not a short read taken for a whole one.
    std::string Tail(100, '\0');
    EXPECT_FALSE(File.ReadAt(Bytes.size() - 10, Tail.data(), Tail.size()));
    EXPECT_TRUE(File.ReadAt(Bytes.size() - 10, Tail.data(), 10));
    EXPECT_EQ(Tail.substr(0, 10), Bytes.substr(Bytes.size() - 10));
    // A read up to a size stops where the file ends, without an error.
    Tail.assign(100, '\0');
    EXPECT_EQ(File.ReadUpTo(Bytes.size() - 10, Tail.data(), Tail.size()), 10);
    EXPECT_EQ(Tail.substr(0, 10), Bytes.substr(Bytes.size() - 10));
    // A start beyond the end counts as zero bytes read. The result -1 is kept for a real failure,
    // such as reading without an open file.
    EXPECT_EQ(File.ReadUpTo(Bytes.size() + 5, Tail.data(), Tail.size()), 0);
}

TEST(PositionalFile, OthersStillWriteAndDeleteTheFile)
{
    TScratch Dir(L"posfile");
    const std::wstring Path = Dir.File(L"shared.log");
    WriteBytes(Path, "first line\r\nsecond line\r\n");
    TWinPositionalFile File;
    ASSERT_TRUE(File.Open(Path));
    // This opens for writing while File holds its own handle, which works only if Open shares
    // write access. The read that follows must see the new bytes, so nothing read at open time may
    // be served instead.
    WriteBytes(Path, "FIRST");
    std::string Got(5, '\0');
    ASSERT_TRUE(File.ReadAt(0, Got.data(), Got.size()));
    EXPECT_EQ(Got, "FIRST");
    // Deleting under an open handle succeeds only if that handle was opened with
    // FILE_SHARE_DELETE.
    EXPECT_TRUE(::DeleteFileW(Path.c_str()));
    TWinPositionalFile Missing;
    unsigned long Error = 0;
    EXPECT_FALSE(Missing.Open(Dir.File(L"none.log"), &Error));
    EXPECT_EQ(Error, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    // After a failed Open the object can still be called, and each read reports failure in its own
    // way: false here, -1 from ReadUpTo.
    EXPECT_FALSE(Missing.ReadAt(0, Got.data(), 1));
    EXPECT_EQ(Missing.ReadUpTo(0, Got.data(), 1), -1);
    EXPECT_EQ(Missing.Size(), 0u);
}

} // namespace
