#include "uCommonUtils.h"

#include "uChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

std::atomic<bool> CaptureCancelled{false};

namespace {

// Raised with every cancel, so a run that starts later (and lowers the flag) does not
// un-cancel runs still in progress.
std::atomic<unsigned> CancelGeneration{0};

constexpr int PollIntervalMs = 100;
constexpr int ProcessMessagesIntervalMs = 10;
constexpr std::size_t CaptureBufferSize = 1 << 16;
constexpr int BatchWaitSeconds = 10;
const QString ConsoleTitle = QStringLiteral("adb shell");
const QString UserModelId = QStringLiteral("Brindlecott.android.devtool.1");

// Bytes at the end of a chunk that start a UTF-8 character not yet complete.
qsizetype IncompleteUtf8Tail(const char *Data, qsizetype Size)
{
    for (qsizetype Back = 1; Back <= 3 && Back <= Size; ++Back) {
        const auto C = static_cast<unsigned char>(Data[Size - Back]);
        if ((C & 0xC0) == 0x80)
            continue;  // continuation byte: look further back for the lead
        const qsizetype Needed = C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : C >= 0xC0 ? 2 : 1;
        return Needed > Back ? Back : 0;
    }
    return 0;
}

// Decodes a byte stream chunk by chunk without splitting a UTF-8 character.
class TUtf8Stream {
public:
    QString Take(const char *Data, qsizetype Size)
    {
        FPending.append(Data, Size);
        const qsizetype Tail = IncompleteUtf8Tail(FPending.constData(), FPending.size());
        QString Text = QString::fromUtf8(FPending.constData(), FPending.size() - Tail);
        FPending.remove(0, FPending.size() - Tail);
        return Text;
    }
    QString Finish()
    {
        QString Text = QString::fromUtf8(FPending);
        FPending.clear();
        return Text;
    }

private:
    QByteArray FPending;
};

// Reads and drops a cancelled child's output until it ends, so it never blocks on a full pipe.
void DrainInBackground(std::unique_ptr<TChildProcess> Child)
{
    std::thread([Child = std::move(Child)] {
        std::vector<char> Buffer(CaptureBufferSize);
        std::size_t Size = 0;
        while (!Child->HasExited())
            Child->Read(Buffer.data(), Buffer.size(), PollIntervalMs, Size);
        while (Child->ReadNow(Buffer.data(), Buffer.size(), Size) == TChildProcess::TRead::Data) {
        }
    }).detach();
}

QString ExecutablePath()
{
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
#ifdef Q_OS_LINUX
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#else
    return {};
#endif
}

void StartQuietly(const QString &Program, const QStringList &Arguments, const QString &WorkingFolder = {},
                  qint64 *Pid = nullptr, bool *Started = nullptr)
{
    QProcess Process;
    Process.setProgram(Program);
    Process.setArguments(Arguments);
    if (!WorkingFolder.isEmpty())
        Process.setWorkingDirectory(WorkingFolder);
    Process.setStandardInputFile(QProcess::nullDevice());
    Process.setStandardOutputFile(QProcess::nullDevice());
    Process.setStandardErrorFile(QProcess::nullDevice());
    const bool Ok = !Program.isEmpty() && Process.startDetached(Pid);
    if (Started != nullptr)
        *Started = Ok;
}

#ifndef Q_OS_WIN
bool ProcessAlive(qint64 Pid)
{
    QFile Stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!Stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Text = Stat.readAll();
    const qsizetype Paren = Text.lastIndexOf(')');
    return Paren >= 0 && Paren + 2 < Text.size() && Text.at(Paren + 2) != 'Z';
}

// Pid and all its descendants, from the parent ids in /proc.
std::set<qint64> ProcessTree(qint64 Pid)
{
    std::vector<std::pair<qint64, qint64>> Parents;
    const QStringList Entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &E : Entries) {
        bool Ok = false;
        const qint64 Id = E.toLongLong(&Ok);
        if (!Ok)
            continue;
        QFile Stat(QStringLiteral("/proc/") + E + QStringLiteral("/stat"));
        if (!Stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray Text = Stat.readAll();
        const qsizetype Paren = Text.lastIndexOf(')');
        if (Paren < 0)
            continue;
        const QList<QByteArray> Fields = Text.mid(Paren + 2).split(' ');
        if (Fields.size() > 1)
            Parents.emplace_back(Id, Fields.at(1).toLongLong());
    }
    std::set<qint64> Tree{Pid};
    for (bool Grew = true; Grew;) {
        Grew = false;
        for (const auto &[Id, Parent] : Parents)
            if (Tree.count(Parent) != 0 && Tree.insert(Id).second)
                Grew = true;
    }
    return Tree;
}
#endif

}  // namespace

QStringList SplitCommandLine(const QString &CommandLine)
{
    QStringList Result;
    QString Current;
    bool InQuotes = false;
    bool Started = false;
    for (qsizetype I = 0; I < CommandLine.size(); ++I) {
        const QChar C = CommandLine.at(I);
        if (C == QLatin1Char('"')) {
            Started = true;
            if (InQuotes && I + 1 < CommandLine.size() && CommandLine.at(I + 1) == QLatin1Char('"')) {
                Current += C;
                ++I;
            } else {
                InQuotes = !InQuotes;
            }
        } else if (!InQuotes && (C == QLatin1Char(' ') || C == QLatin1Char('\t'))) {
            if (Started)
                Result.append(Current);
            Current.clear();
            Started = false;
        } else {
            Current += C;
            Started = true;
        }
    }
    if (Started)
        Result.append(Current);
    return Result;
}

void CancelCapturedRuns()
{
    CancelGeneration.fetch_add(1);
    CaptureCancelled = true;
}

void RunCaptured(const QString &ProgramPath, const QString &Parameters, bool ShowWindow, QString &Output,
                 const std::function<void(const QString &)> &OnOutput, bool ProcessMessages)
{
    (void)ShowWindow;
    Output.clear();
    CaptureCancelled = false;
    const unsigned Generation = CancelGeneration.load();

    auto Child = std::make_unique<TChildProcess>();
    if (!Child->Start(ProgramPath, SplitCommandLine(Parameters)))
        return;

    std::vector<char> Buffer(CaptureBufferSize);
    TUtf8Stream Decoder;
    auto Deliver = [&](const QString &Text) {
        if (Text.isEmpty())
            return;
        if (OnOutput)
            OnOutput(Text);
        else
            Output += Text;
    };
    const int Interval = ProcessMessages ? ProcessMessagesIntervalMs : PollIntervalMs;
    std::size_t Size = 0;
    bool Cancelled = false;
    for (;;) {
        if (Child->Read(Buffer.data(), Buffer.size(), Interval, Size) == TChildProcess::TRead::Data)
            Deliver(Decoder.Take(Buffer.data(), static_cast<qsizetype>(Size)));
        if (Child->HasExited())
            break;
        if (ProcessMessages)
            QCoreApplication::processEvents();
        if (CancelGeneration.load() != Generation) {
            Cancelled = true;
            break;
        }
    }
    if (Cancelled) {
        Deliver(Decoder.Finish());
        DrainInBackground(std::move(Child));
        return;
    }
    while (Child->ReadNow(Buffer.data(), Buffer.size(), Size) == TChildProcess::TRead::Data)
        Deliver(Decoder.Take(Buffer.data(), static_cast<qsizetype>(Size)));
    Deliver(Decoder.Finish());
}

void RunProgramCaptured(const QString &ProgramPath, const QStringList &Arguments, QString &Output)
{
    RunCaptured(ProgramPath, Arguments.join(QLatin1Char(' ')), false, Output);
}

QString QuoteText(const QString &Text)
{
    QString Inner = Text;
    Inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + Inner + QLatin1Char('"');
}

QString ArgumentText(const QString &Argument)
{
    const bool Plain = !Argument.isEmpty()
        && std::none_of(Argument.begin(), Argument.end(), [](QChar C) { return C.isSpace() || C == u'"'; });
    return Plain ? Argument : QuoteText(Argument);
}

QString GetUserDataFolder()
{
    const QString Tail = QStringLiteral("Brindlecott/androidQuillon");
#if defined(Q_OS_WIN)
    return QDir::toNativeSeparators(QDir(qEnvironmentVariable("APPDATA")).filePath(Tail));
#elif defined(Q_OS_MACOS)
    return QDir(QDir::homePath()).filePath(QStringLiteral("Library/Application Support/") + Tail);
#else
    QString Base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative value.
    if (Base.isEmpty() || QDir::isRelativePath(Base))
        Base = QDir(QDir::homePath()).filePath(QStringLiteral(".config"));
    return QDir(Base).filePath(Tail);
#endif
}

QString GetApplicationFolder()
{
    const QString Path = ExecutablePath();
    if (Path.isEmpty())
        return {};
    return QDir::toNativeSeparators(QFileInfo(Path).absolutePath());
}

QString ApplicationUserModelId() { return UserModelId; }

void SetApplicationUserModelId()
{
    // QGuiApplication's desktopFileName, reached by its property so this unit stays Core only.
    if (QCoreApplication *App = QCoreApplication::instance())
        App->setProperty("desktopFileName", UserModelId);
}

QString GetVersionText(const QString &FileName, bool Detailed)
{
    const QString Own = ExecutablePath();
    const QFileInfo Asked(FileName);
    if (Own.isEmpty() || !Asked.exists() || Asked.canonicalFilePath() != QFileInfo(Own).canonicalFilePath())
        return {};
    QString Text = QString::number(SUITE_VERSION_MAJOR) + QLatin1Char('.') + QString::number(SUITE_VERSION_MINOR);
    if (Detailed)
        Text += QLatin1Char('.') + QString::number(SUITE_VERSION_PATCH) + QLatin1Char('.') +
                QString::number(SUITE_VERSION_TWEAK);
    return Text;
}

void SplitToList(QStringList &List, const QString &Text, QChar Separator, int MaxCount, bool SkipEmpty)
{
    List.clear();
    QString Rest = Text;
    while (!Rest.isEmpty()) {
        const qsizetype At = Rest.indexOf(Separator);
        if (At < 0) {
            List.append(Rest);
            break;
        }
        const QString Piece = Rest.left(At);
        if (!(Piece.isEmpty() && SkipEmpty))
            List.append(Piece);
        Rest.remove(0, At + 1);
        if (Rest.isEmpty())
            List.append(QString());
        if (MaxCount >= 0 && List.size() + 1 >= MaxCount) {
            if (!Rest.isEmpty())
                List.append(Rest);
            break;
        }
    }
}

void ShellOpen(const QString &Document)
{
    if (Document.isEmpty())
        return;
#ifdef Q_OS_WIN
    StartQuietly(QStringLiteral("explorer"), {Document});
#elif defined(Q_OS_MACOS)
    StartQuietly(QStringLiteral("open"), {Document});
#else
    StartQuietly(QStringLiteral("xdg-open"), {Document});
#endif
}

void ShellOpenProgram(const QString &ProgramPath, const QStringList &Arguments)
{
    StartQuietly(ProgramPath, SplitCommandLine(Arguments.join(QLatin1Char(' '))));
}

QString GetAssociatedProgram(const QString &Extension)
{
#ifdef Q_OS_WIN
    (void)Extension;
    return {};
#else
    if (Extension.isEmpty())
        return {};
    const QString Suffix = Extension.startsWith(QLatin1Char('.')) ? Extension : QLatin1Char('.') + Extension;
    const QMimeType Mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + Suffix, QMimeDatabase::MatchExtension);
    if (!Mime.isValid() || Mime.isDefault())
        return {};
    const QString XdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (XdgMime.isEmpty())
        return {};
    QString DesktopId;
    RunProgramCaptured(XdgMime, {QStringLiteral("query"), QStringLiteral("default"), Mime.name()}, DesktopId);
    DesktopId = DesktopId.trimmed();
    if (DesktopId.isEmpty() || DesktopId.contains(QLatin1Char('/')))
        return {};
    const QString DesktopFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, DesktopId);
    QFile File(DesktopFile);
    if (DesktopFile.isEmpty() || !File.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream In(&File);
    bool InEntry = false;
    while (!In.atEnd()) {
        const QString Line = In.readLine().trimmed();
        if (Line.startsWith(QLatin1Char('[')))
            InEntry = Line == QStringLiteral("[Desktop Entry]");
        else if (InEntry && Line.startsWith(QStringLiteral("Exec="))) {
            QStringList Parts = SplitCommandLine(Line.mid(5));
            // "env NAME=value ... program %u" (common for packaged browsers): the program is
            // what env runs, not env itself, which would take the file for a command.
            if (!Parts.isEmpty() && QFileInfo(Parts.first()).fileName() == QStringLiteral("env")) {
                Parts.removeFirst();
                while (!Parts.isEmpty() && Parts.first().contains(QLatin1Char('=')) &&
                       !Parts.first().startsWith(QLatin1Char('-')))
                    Parts.removeFirst();
            }
            if (Parts.isEmpty() || Parts.first().startsWith(QLatin1Char('-')))
                return {};
            return QStandardPaths::findExecutable(Parts.first()).trimmed();
        }
    }
    return {};
#endif
}

void OpenWithAssociatedProgram(const QString &FileName, const QString &Extension)
{
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return;
    QString Ext = Extension;
    if (Ext.isEmpty() && !Info.suffix().isEmpty())
        Ext = QLatin1Char('.') + Info.suffix();
    if (Ext.isEmpty())
        return;
    const QString Program = GetAssociatedProgram(Ext);
    // Without a registered program the desktop's opener still finds one.
    if (Program.isEmpty())
        ShellOpen(FileName);
    else
        StartQuietly(Program, {FileName});
}

void RunCommandLine(const QString &CommandLine, int ShowCommand)
{
    (void)ShowCommand;
    QStringList Parts = SplitCommandLine(CommandLine);
    if (Parts.isEmpty())
        return;
    const QString Program = Parts.takeFirst();
    StartQuietly(Program, Parts);
}

QString FindTerminalEmulator()
{
    const QStringList FromEnv = SplitCommandLine(qEnvironmentVariable("TERMINAL"));
    if (!FromEnv.isEmpty()) {
        const QString Found = QStandardPaths::findExecutable(FromEnv.first());
        if (!Found.isEmpty())
            return Found;
    }
    static const char *const Known[] = {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal",
                                        "mate-terminal", "kitty", "alacritty", "foot", "terminator",
                                        "tilix", "lxterminal", "urxvt", "rxvt", "xterm"};
    for (const char *Name : Known) {
        const QString Found = QStandardPaths::findExecutable(QLatin1StringView(Name));
        if (!Found.isEmpty())
            return Found;
    }
    return {};
}

QStringList TerminalCommand(const QString &Terminal, const QString &Title, const QStringList &Command)
{
    const QString Name = QFileInfo(Terminal).fileName();
    QStringList Args;
    if (Name == QStringLiteral("gnome-terminal")) {
        if (!Title.isEmpty())
            Args << QStringLiteral("--title=") + Title;
        if (!Command.isEmpty())
            Args << QStringLiteral("--") << Command;
    } else if (Name == QStringLiteral("xfce4-terminal") || Name == QStringLiteral("mate-terminal") ||
               Name == QStringLiteral("terminator")) {
        if (!Title.isEmpty())
            Args << QStringLiteral("--title=") + Title;
        if (!Command.isEmpty())
            Args << QStringLiteral("-x") << Command;
    } else if (Name == QStringLiteral("konsole")) {
        if (!Command.isEmpty())
            Args << QStringLiteral("-e") << Command;
    } else if (Name == QStringLiteral("kitty") || Name == QStringLiteral("foot")) {
        if (!Title.isEmpty())
            Args << QStringLiteral("--title") << Title;
        Args << Command;
    } else if (Name == QStringLiteral("alacritty")) {
        if (!Title.isEmpty())
            Args << QStringLiteral("--title") << Title;
        if (!Command.isEmpty())
            Args << QStringLiteral("-e") << Command;
    } else if (Name == QStringLiteral("tilix") || Name == QStringLiteral("lxterminal")) {
        // These take the command as one text; quoting follows their shell-like parser.
        if (!Title.isEmpty())
            Args << QStringLiteral("-t") << Title;
        if (!Command.isEmpty()) {
            QStringList Quoted;
            for (const QString &A : Command)
                Quoted << QLatin1Char('\'') + QString(A).replace(QStringLiteral("'"), QStringLiteral("'\\''")) +
                              QLatin1Char('\'');
            Args << QStringLiteral("-e") << Quoted.join(QLatin1Char(' '));
        }
    } else {
        // x-terminal-emulator and the xterm family: -T title, -e program args...
        if (!Title.isEmpty())
            Args << QStringLiteral("-T") << Title;
        if (!Command.isEmpty())
            Args << QStringLiteral("-e") << Command;
    }
    return Args;
}

QString GetNativeCmdPath()
{
#ifdef Q_OS_WIN
    const QString Windir = qEnvironmentVariable("windir");
    return QDir::toNativeSeparators(Windir + QStringLiteral("\\Sysnative\\cmd.exe")).trimmed();
#else
    return FindTerminalEmulator();
#endif
}

void OpenCommandPrompt(const QString &Folder)
{
#ifdef Q_OS_WIN
    RunCommandLine(QStringLiteral("cmd /K cd \"") + Folder + QStringLiteral("\""), 5);
#else
    if (!QFileInfo(Folder).isDir())
        return;
    const QString Terminal = FindTerminalEmulator();
    if (!Terminal.isEmpty())
        StartQuietly(Terminal, TerminalCommand(Terminal, {}, {}), Folder);
#endif
}

bool CreateConsoleProcess(const TConsoleStartup &StartupTemplate, const QString &CommandLine,
                          TConsoleProcessInfo &ProcessInfo)
{
    TConsoleStartup Startup = StartupTemplate;
    Startup.Title = ConsoleTitle;
    if (CommandLine.isEmpty())
        return false;
    const QStringList Command = SplitCommandLine(CommandLine);
    const QString Terminal = FindTerminalEmulator();
    if (Command.isEmpty() || Terminal.isEmpty())
        return false;
    bool Started = false;
    qint64 Pid = 0;
    StartQuietly(Terminal, TerminalCommand(Terminal, Startup.Title, Command), Startup.WorkingFolder, &Pid, &Started);
    ProcessInfo.ProcessId = Started ? Pid : 0;
    return Started;
}

void StartInNewConsole(const QString &CommandLine)
{
    TConsoleProcessInfo Info;
    (void)CreateConsoleProcess(TConsoleStartup{}, CommandLine, Info);
}

void StartBatchFile(const QString &BatchPath)
{
    QString Script = BatchPath.trimmed();
#ifndef Q_OS_WIN
    if (Script.endsWith(QStringLiteral(".bat"), Qt::CaseInsensitive))
        Script.chop(4);
    const QFileInfo Info(Script);
    if (!Info.isFile())
        return;
    // A script without the execute bit still runs under sh.
    const bool Direct = Info.isExecutable();
    qint64 Pid = 0;
    bool Started = false;
    StartQuietly(Direct ? Info.absoluteFilePath() : QStringLiteral("/bin/sh"),
                 Direct ? QStringList{} : QStringList{Info.absoluteFilePath()}, Info.absolutePath(), &Pid, &Started);
    if (!Started || Pid <= 0)
        return;
    const auto Start = std::chrono::steady_clock::now();
    TEnumWindowList Windows;
    while (std::chrono::steady_clock::now() - Start < std::chrono::seconds(BatchWaitSeconds)) {
        if (!ProcessAlive(Pid))
            break;
        const std::set<qint64> Tree = ProcessTree(Pid);
        EnumerateWindows(Windows);
        bool Found = false;
        for (const auto &W : Windows)
            if (W->Visible() && Tree.count(W->ProcessId()) != 0)
                Found = true;
        ClearWindowList(Windows);
        if (Found)
            break;
        // The passes are cheap but not free: a short pause keeps a core from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(PollIntervalMs));
    }
#else
    if (!QFileInfo::exists(Script))
        return;
    StartQuietly(GetNativeCmdPath(), {QStringLiteral("/k"), Script});
#endif
}

QString ResolveBatchFileRelative(const QString &RelativePath, const QString &ReferenceFile)
{
    QString Folder = QFileInfo(ReferenceFile).path();
    QString Relative = RelativePath;
#ifndef Q_OS_WIN
    Relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    Folder = QDir::fromNativeSeparators(Folder);
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    return QDir::toNativeSeparators(QDir::cleanPath(Folder + QDir::fromNativeSeparators(Relative))).trimmed();
}

void StartBatchFileRelative(const QString &RelativePath, const QString &ReferenceFile)
{
    StartBatchFile(ResolveBatchFileRelative(RelativePath, ReferenceFile));
}
