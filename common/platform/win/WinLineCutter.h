#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How the log reader cuts adb's output into lines on Windows: only CR LF ends a line, and
// one more CR right before it is absorbed (adb writes both CR LF and CR CR LF there). A
// bare LF stays inside the line. Bytes are cut before decoding, so a UTF-8 character is
// never split.
namespace WinPlatform {

class TLineCutter {
public:
    // Appends the complete lines of what came so far, without their ends, to Lines.
    void Take(const char *Data, std::size_t Size, std::vector<std::string> &Lines);
    // The bytes after the last line end (the last line when the child has ended).
    const std::string &Rest() const { return FCarry; }

private:
    std::string FCarry;
};

} // namespace WinPlatform
