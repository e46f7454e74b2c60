#pragma once

#include <string>
#include <vector>

// Command lines for CreateProcessW and ShellExecuteW, built so that a program that splits its
// command line by the usual rules (CommandLineToArgvW, the C runtime) gets back each
// argument exactly as it was given: blanks, quotes and backslashes in it included.
namespace WinPlatform {

// One argument: as it is when it needs no quotes, else in double quotes with the
// backslashes before a quote (and before the closing quote) doubled and each quote escaped.
std::wstring QuoteArgument(const std::wstring &Argument);
// The arguments quoted and joined by single blanks (the parameters of a shell start).
std::wstring JoinArguments(const std::vector<std::wstring> &Arguments);
// Program, always in double quotes (it is parsed by other rules: no escapes), then the
// arguments.
std::wstring BuildCommandLine(const std::wstring &Program, const std::vector<std::wstring> &Arguments);

} // namespace WinPlatform
