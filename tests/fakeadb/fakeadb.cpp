// A stand-in for adb: answers each command line from a scenario file and records
// every command line it received, so tests can drive the suite without a device.
// The scenario format is described in README.md beside this file.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both variables hold paths. When one is unset or empty, the default file names below apply: the
// scenario beside the executable, the record beside the scenario.
constexpr std::string_view kScenarioEnv = "FAKEADB_SCENARIO";
constexpr std::string_view kRecordEnv = "FAKEADB_RECORD";
constexpr std::string_view kScenarioFileName = "fakeadb.scenario";
constexpr std::string_view kRecordFileName = "fakeadb.record";
constexpr std::string_view kHeader = "@@";

std::string GetEnv(std::string_view name)
{
    const char *v = std::getenv(std::string(name).c_str());
    return v ? std::string(v) : std::string();
}

fs::path ExecutableFolder(const char *argv0)
{
    std::error_code ec;
    // On Linux this link names the running binary however it was started, even through PATH, when
    // argv[0] may hold no folder. argv0 is used only if the link cannot be read.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty())
        self = fs::absolute(argv0, ec);
    return self.parent_path();
}

bool IsBareSafe(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("_@%+=:,./-", c) != nullptr;
}

// Bare when plainly safe, otherwise double-quoted with C escapes: one line per call,
// and any two different argument lists give different lines.
std::string QuoteArgument(std::string_view arg)
{
    // An empty argument must be quoted, or it would vanish from the line; it is written as two
    // double quotes.
    bool bare = !arg.empty();
    for (unsigned char c : arg)
        if (!IsBareSafe(c))
            bare = false;
    if (bare)
        return std::string(arg);
    std::string out = "\"";
    for (unsigned char c : arg) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Other control bytes become an escape of fixed length, so byte 0x1b turns into the
            // four characters \x1b. Bytes from 0x80 up pass through unchanged, which needs c to be
            // unsigned: a negative char would also be below 0x20.
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

// Separates the quoted arguments with single spaces, so the two arguments shell and ls -l give:
// shell "ls -l". A call without arguments records an empty line. If the file cannot be opened, the
// call goes unrecorded but is still answered.
void AppendRecord(const fs::path &recordPath, const std::vector<std::string> &args)
{
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            line += ' ';
        line += QuoteArgument(args[i]);
    }
    line += '\n';
    // One write on an O_APPEND descriptor keeps lines of concurrent calls whole.
    const int fd = ::open(recordPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // A short write goes on with the rest and an interrupted one is retried; any other failure
    // gives up silently, so recording does not affect the exit code.
    const char *p = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fd);
}

// '*' any run of characters, '?' one character, '\' takes the next one literally.
bool GlobMatch(std::string_view pat, std::string_view text)
{
    // Remembers only the latest star. On a mismatch that star takes in one more character and
    // matching resumes behind it. With a*c and abcbc, the first c matches while text is still
    // left, so the star grows from b to bcb and the last c completes the match.
    size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pat.size() && pat[p] == '\\' && p + 1 < pat.size() && pat[p + 1] == text[t]) {
            p += 2;
            ++t;
        } else if (p < pat.size() && pat[p] != '\\' && (pat[p] == '?' || pat[p] == text[t])) {
            // Excluding the backslash here keeps a failed escape from matching as a plain
            // character. A backslash in the text therefore needs two in the pattern, and a pattern
            // that ends in a single unpaired one matches nothing.
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*')
        ++p;
    return p == pat.size();
}

std::string StripCR(std::string s)
{
    if (!s.empty() && s.back() == '\r')
        s.pop_back();
    return s;
}

struct Section {
    std::string pattern;
    std::vector<std::string> body;
};

std::vector<Section> ReadScenario(const fs::path &path, bool &ok)
{
    std::vector<Section> sections;
    std::ifstream in(path, std::ios::binary);
    // Taken right after opening, so an empty but readable file counts as ok with no sections,
    // while a missing one does not.
    ok = static_cast<bool>(in);
    std::string line;
    while (std::getline(in, line)) {
        line = StripCR(line);
        // The header must stand alone or be followed by a space: "@@ devices" starts a section for
        // devices, "@@devices" is an ordinary body line. A bare "@@" gives an empty pattern, which
        // matches a call without arguments.
        if (line.rfind(kHeader, 0) == 0 && (line.size() == kHeader.size() || line[kHeader.size()] == ' ')) {
            Section s;
            s.pattern = line.size() > kHeader.size() ? line.substr(kHeader.size() + 1) : std::string();
            sections.push_back(std::move(s));
        } else if (!sections.empty()) {
            sections.back().body.push_back(line);
        }
        // Lines before the first header are comments.
    }
    // Blank lines that only separate sections are not output.
    for (auto &s : sections)
        while (!s.body.empty() && s.body.back().empty())
            s.body.pop_back();
    // A section whose output should end in a blank line needs another line after it, such as !exit
    // 0, because only blank lines at the very end are cut.
    return sections;
}

// Returns only once all data is written. A failure ends the process on the spot, without running
// destructors, so callers have no result to check.
void WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::_Exit(141); // the reader went away, as a real adb would die of SIGPIPE
        data.remove_prefix(static_cast<size_t>(n));
    }
}

[[noreturn]] void WaitUntilKilled()
{
    // pause returns after a signal handler has run, hence the loop; only a signal that ends the
    // process gets out of it.
    for (;;)
        ::pause();
}

struct Options {
    std::string file;
    long rate = 0;   // lines per second; 0 = as fast as the pipe takes them
    long repeat = 1; // 0 = forever
    bool thenWait = false;
};

std::vector<std::string> SplitWords(const std::string &s)
{
    std::vector<std::string> words;
    std::istringstream is(s);
    std::string w;
    while (is >> w)
        words.push_back(w);
    return words;
}

// Reads a file name followed by key=value words, for example "log.txt rate=100 repeat=3
// then=wait". The name cannot contain spaces. A missing name, a word without '=' or an unknown key
// gives nullopt, which Run turns into exit code 2.
std::optional<Options> ParseStreamOptions(const std::string &rest)
{
    Options o;
    const auto words = SplitWords(rest);
    if (words.empty())
        return std::nullopt;
    o.file = words[0];
    for (size_t i = 1; i < words.size(); ++i) {
        const auto &w = words[i];
        const auto eq = w.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        const std::string key = w.substr(0, eq), val = w.substr(eq + 1);
        // strtol gives 0 for text that is not a number, which means no pacing for rate and no end
        // for repeat.
        if (key == "rate")
            o.rate = std::strtol(val.c_str(), nullptr, 10);
        else if (key == "repeat")
            o.repeat = std::strtol(val.c_str(), nullptr, 10);
        else if (key == "then")
            o.thenWait = (val == "wait");
        else
            return std::nullopt;
    }
    return o;
}

// Relative names in a scenario count from the scenario's own folder, so it can move together with
// its data files.
fs::path Resolve(const fs::path &base, const std::string &file)
{
    fs::path p(file);
    return p.is_absolute() ? p : base / p;
}

std::vector<std::string> ReadLines(const fs::path &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(StripCR(line));
    return lines;
}

void Stream(const Options &o, const fs::path &base, const std::string &eol)
{
    const auto lines = ReadLines(Resolve(base, o.file));
    // Without lines, repeat=0 would loop forever and write nothing, so it would not notice that
    // the reader has gone.
    if (lines.empty())
        return;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long long written = 0;
    std::string chunk;
    for (long pass = 0; o.repeat == 0 || pass < o.repeat; ++pass) {
        for (const auto &l : lines) {
            if (o.rate > 0) {
                // Pace by the total so far, so the rate holds over the whole run.
                for (;;) {
                    // At rate=100, 0.05 seconds after the start, five lines are due: those with
                    // written at 0 to 4 pass and the sixth waits. After a stall the overdue lines
                    // go out without sleeping.
                    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
                    if (static_cast<double>(written) < secs * static_cast<double>(o.rate))
                        break;
                    // Send what is already due before sleeping; otherwise a slow stream would
                    // reach the reader only in blocks of 64 KiB.
                    if (!chunk.empty()) {
                        WriteAll(STDOUT_FILENO, chunk);
                        chunk.clear();
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            chunk += l;
            chunk += eol;
            ++written;
            if (chunk.size() >= 64 * 1024) {
                WriteAll(STDOUT_FILENO, chunk);
                chunk.clear();
            }
        }
    }
    WriteAll(STDOUT_FILENO, chunk);
}

// Carries out the body from top to bottom and returns the exit code: the number after !exit, 2 for
// a bad directive, or 0 at the end. Plain lines gather in out, so a directive that sleeps, waits,
// streams or writes to stderr flushes first to keep the output in order.
int Run(const Section &s, const fs::path &base)
{
    std::string eol = "\n";
    std::string out;
    auto flush = [&] {
        WriteAll(STDOUT_FILENO, out);
        out.clear();
    };
    for (const auto &line : s.body) {
        if (line.empty() || line[0] != '!') {
            out += line;
            out += eol;
            continue;
        }
        if (line.rfind("!!", 0) == 0) {
            // Drops one mark, so "!!x" prints "!x"; this is how a line starting with '!' is
            // output.
            out += line.substr(1);
            out += eol;
            continue;
        }
        const auto sp = line.find(' ');
        // For "!sleep 200" the space is at index 6, so cmd is "sleep" and rest is "200". Without a
        // space, rest is empty.
        const std::string cmd = line.substr(1, sp == std::string::npos ? std::string::npos : sp - 1);
        const std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
        if (cmd == "eol") {
            // Applies to the lines after it, including those of !stderr and !stream; any value
            // other than crlf selects LF.
            eol = rest == "crlf" ? "\r\n" : "\n";
        } else if (cmd == "exit") {
            flush();
            return static_cast<int>(std::strtol(rest.c_str(), nullptr, 10));
        } else if (cmd == "sleep") {
            flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(std::strtol(rest.c_str(), nullptr, 10)));
        } else if (cmd == "stderr") {
            flush();
            WriteAll(STDERR_FILENO, rest + eol);
        } else if (cmd == "text") {
            // Copies the file byte for byte, with no line end added or converted. A file that
            // cannot be opened adds nothing.
            std::ifstream in(Resolve(base, rest), std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            out += ss.str();
        } else if (cmd == "stream") {
            flush();
            const auto o = ParseStreamOptions(rest);
            if (!o) {
                WriteAll(STDERR_FILENO, "fakeadb: bad !stream line: " + rest + "\n");
                return 2;
            }
            Stream(*o, base, eol);
            if (o->thenWait)
                WaitUntilKilled();
        } else if (cmd == "pidfile") {
            // The temporary stream closes at the end of this statement, so the pid is in the file
            // before the next directive, perhaps a !wait, starts.
            std::ofstream(Resolve(base, rest)) << ::getpid() << '\n';
        } else if (cmd == "wait") {
            flush();
            WaitUntilKilled();
        } else {
            WriteAll(STDERR_FILENO, "fakeadb: unknown directive: " + line + "\n");
            return 2;
        }
    }
    flush();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);

    const std::string scenarioEnv = GetEnv(kScenarioEnv);
    const fs::path scenario =
        !scenarioEnv.empty() ? fs::path(scenarioEnv) : ExecutableFolder(argv[0]) / kScenarioFileName;
    const fs::path base = scenario.parent_path();
    const std::string recordEnv = GetEnv(kRecordEnv);
    const fs::path record = !recordEnv.empty() ? fs::path(recordEnv) : base / kRecordFileName;

    // Recorded before the scenario is read, so a call that then fails for lack of a scenario or a
    // matching entry is still in the record.
    AppendRecord(record, args);

    // Joined without quotes, so to a pattern the single argument "a b" and the two arguments a and
    // b look the same; the record tells them apart.
    std::string joined;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            joined += ' ';
        joined += args[i];
    }

    bool ok = false;
    const auto sections = ReadScenario(scenario, ok);
    if (!ok) {
        WriteAll(STDERR_FILENO, "fakeadb: cannot read scenario " + scenario.string() + "\n");
        return 3;
    }
    // The first match wins, so narrow patterns must stand before broad ones such as a lone star.
    for (const auto &s : sections)
        if (GlobMatch(s.pattern, joined))
            return Run(s, base);
    WriteAll(STDERR_FILENO, "fakeadb: no scenario entry for: " + joined + "\n");
    return 1;
}
