#include "WinCommandLine.h"

namespace WinPlatform {

std::wstring QuoteArgument(const std::wstring &Argument)
{
    if (!Argument.empty() && Argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return Argument;
    std::wstring Quoted = L"\"";
    std::size_t Backslashes = 0;
    for (const wchar_t C : Argument) {
        if (C == L'\\') {
            ++Backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each one must be doubled.
        Quoted.append(C == L'"' ? Backslashes * 2 + 1 : Backslashes, L'\\');
        Backslashes = 0;
        Quoted += C;
    }
    Quoted.append(Backslashes * 2, L'\\');
    Quoted += L'"';
    return Quoted;
}

std::wstring JoinArguments(const std::vector<std::wstring> &Arguments)
{
    std::wstring Text;
    for (const std::wstring &A : Arguments) {
        if (!Text.empty() || &A != &Arguments.front())
            Text += L' ';
        Text += QuoteArgument(A);
    }
    return Text;
}

std::wstring BuildCommandLine(const std::wstring &Program, const std::vector<std::wstring> &Arguments)
{
    // The program name ends at the next quote; a path cannot hold one.
    std::wstring Line = L"\"" + Program + L"\"";
    if (!Arguments.empty())
        Line += L' ' + JoinArguments(Arguments);
    return Line;
}

} // namespace WinPlatform
