#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starting documents, programs, consoles and batch files through the shell and the
// system. None of these waits for the started program (StartBatchFile waits for its
// window) and none reports failure beyond its result.
namespace WinPlatform {

// The shell's "open" verb on a document, folder or URL, show command SW_SHOW.
bool ShellOpen(const std::wstring &Document);
// The shell's "open" verb on Program with Arguments, each quoted by the command-line rules
// so each reaches the program whole; show command SW_SHOWNORMAL.
bool ShellOpenProgram(const std::wstring &Program, const std::vector<std::wstring> &Arguments);
// The executable registered for Extension (".html"), run-DLL remapped, trimmed; "" when none.
std::wstring GetAssociatedProgram(const std::wstring &Extension);
// Environment references (%windir%) expanded; the text unchanged when that fails.
std::wstring ExpandEnvironment(const std::wstring &Text);
// "." and ".." resolved, the full path; the text unchanged when that fails.
std::wstring CanonicalPath(const std::wstring &Path);
// Whether this 32-bit process runs on 64-bit Windows (it then sees a redirected System32).
bool IsWow64();
// The 64-bit command processor: %windir%\Sysnative\cmd.exe for a 32-bit process on 64-bit
// Windows (System32 would be redirected to the 32-bit one), else %windir%\System32\cmd.exe.
std::wstring GetNativeCmdPath();

// A command prompt in a console of its own whose working folder is Folder; its command line
// is "cmd /K cd /d \"Folder\"" (/d: a folder on another drive too), just "cmd /K" for a folder
// name with "%" in it, which cmd would expand. False when Folder is not a folder.
bool OpenCommandPrompt(const std::wstring &Folder);
// Program with Arguments (each whole) in a new console window titled Title.
bool StartInNewConsole(const std::wstring &Title, const std::wstring &Program,
                       const std::vector<std::wstring> &Arguments, std::uint32_t *ProcessId = nullptr,
                       const std::wstring &WorkingFolder = {});
// The command line StartBatchFile runs: the command processor, "/s /k", the path in quotes.
std::wstring BatchCommandLine(const std::wstring &CmdPath, const std::wstring &BatchPath);
// Runs an existing batch file under a hidden command processor (which stays) and returns
// when a program started below it shows a visible window, or after TimeoutMs. False when
// nothing could be started.
bool StartBatchFile(const std::wstring &BatchPath, int TimeoutMs);

} // namespace WinPlatform
