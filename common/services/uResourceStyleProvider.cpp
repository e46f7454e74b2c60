#include "uResourceStyleProvider.h"

#include "SuiteResources.h"
#include "uStyleTable.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString StylesFolder = QStringLiteral(":/styles/");
const QString SharedSheet = QStringLiteral(":/styles/suite.qss");
const QStringList PaletteGroups{QStringLiteral("Active"), QStringLiteral("Inactive"), QStringLiteral("Disabled")};

std::optional<QString> ReadResourceText(const QString &APath)
{
    InitSuiteResources();
    QFile File(APath);
    if (!File.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(File.readAll());
}

QString ColorText(quint32 AColor)
{
    const quint32 Alpha = AColor >> 24;
    const auto Hex = [](quint32 AValue, int AWidth) {
        return QString::number(AValue, 16).rightJustified(AWidth, u'0');
    };
    if (Alpha == 0xFF)
        return u'#' + Hex(AColor & 0xFFFFFFu, 6);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg((AColor >> 16) & 0xFF)
        .arg((AColor >> 8) & 0xFF)
        .arg(AColor & 0xFF)
        .arg(Alpha);
}

bool IsWord(const QString &AText)
{
    static const QRegularExpression Word(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
    return Word.match(AText).hasMatch();
}

void ReadLine(const QString &ALine, int ALineNumber, TThemeText &ATheme)
{
    const QString Line = ALine.trimmed();
    if (Line.isEmpty() || Line.startsWith(u'#'))
        return;
    const qsizetype Equal = Line.indexOf(u'=');
    const QString Key = Equal < 0 ? QString() : Line.left(Equal).trimmed();
    const QString Value = Equal < 0 ? QString() : Line.mid(Equal + 1).trimmed();
    const auto Problem = [&](const char *AWhat) {
        ATheme.Problems << QStringLiteral("line %1: %2: %3").arg(ALineNumber).arg(QLatin1StringView(AWhat), Line);
    };
    if (Key.isEmpty()) {
        Problem("no \"key = value\"");
        return;
    }
    if (Key.startsWith(u'@')) {
        if (!IsWord(Key.mid(1)))
            Problem("bad variable name");
        else
            ATheme.Variables[Key.mid(1)] = Value;
        return;
    }
    const qsizetype Dot = Key.indexOf(u'.');
    TPaletteEntry Entry;
    Entry.Group = Dot < 0 ? QString() : Key.left(Dot);
    Entry.Role = Dot < 0 ? Key : Key.mid(Dot + 1);
    if (!Entry.Group.isEmpty() && !PaletteGroups.contains(Entry.Group)) {
        Problem("unknown colour group");
        return;
    }
    if (!IsWord(Entry.Role)) {
        Problem("bad role name");
        return;
    }
    const std::optional<quint32> Color = ParseColorText(Value);
    if (!Color) {
        Problem("not a colour");
        return;
    }
    Entry.Color = *Color;
    ATheme.Palette.push_back(Entry);
}

} // namespace

std::optional<quint32> ParseColorText(const QString &AText)
{
    static const QRegularExpression Hex(QStringLiteral("^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    if (!Hex.match(AText).hasMatch())
        return std::nullopt;
    bool Ok = false;
    const quint32 Value = AText.mid(1).toUInt(&Ok, 16);
    if (!Ok)
        return std::nullopt;
    return AText.size() == 7 ? (0xFF000000u | Value) : Value;
}

TThemeText ParseThemeText(const QString &AText)
{
    TThemeText Theme;
    const QStringList Lines = AText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i < Lines.size(); ++i)
        ReadLine(Lines[i], i + 1, Theme);
    return Theme;
}

QString SubstituteVariables(const QString &ASheet, const TThemeText &ATheme, QStringList *AProblems)
{
    std::map<QString, QString> Values;
    for (const TPaletteEntry &Entry : ATheme.Palette)
        Values[Entry.Group + Entry.Role] = ColorText(Entry.Color);
    for (const auto &[Name, Value] : ATheme.Variables)
        Values[Name] = Value;

    static const QRegularExpression Token(QStringLiteral("@([A-Za-z][A-Za-z0-9]*)"));
    QString Result;
    Result.reserve(ASheet.size());
    qsizetype From = 0;
    for (QRegularExpressionMatchIterator It = Token.globalMatch(ASheet); It.hasNext();) {
        const QRegularExpressionMatch Match = It.next();
        Result += QStringView(ASheet).mid(From, Match.capturedStart() - From);
        const auto Found = Values.find(Match.captured(1));
        if (Found != Values.end()) {
            Result += Found->second;
        } else {
            Result += Match.captured(0);
            if (AProblems != nullptr)
                *AProblems << QStringLiteral("unknown variable %1").arg(Match.captured(0));
        }
        From = Match.capturedEnd();
    }
    Result += QStringView(ASheet).mid(From);
    return Result;
}

std::optional<TThemeSource> LoadThemeSource(int AStyleIndex)
{
    if (!IsValidStyleIndex(AStyleIndex) || AStyleIndex == DefaultStyleIndex)
        return std::nullopt;
    TThemeSource Source;
    Source.Name = StyleNameOf(AStyleIndex);
    const std::optional<QString> PaletteText =
        ReadResourceText(StylesFolder + Source.Name + QStringLiteral(".palette"));
    const std::optional<QString> Shared = ReadResourceText(SharedSheet);
    const std::optional<QString> Own = ReadResourceText(StylesFolder + Source.Name + QStringLiteral(".qss"));
    if (!PaletteText || !Shared || !Own)
        return std::nullopt;
    const TThemeText Theme = ParseThemeText(*PaletteText);
    Source.Palette = Theme.Palette;
    Source.Problems = Theme.Problems;
    // Comments go first: they may speak of "@Name" without meaning a value.
    static const QRegularExpression Comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString Sheet = *Shared + u'\n' + *Own;
    Sheet.remove(Comment);
    Source.StyleSheet = SubstituteVariables(Sheet, Theme, &Source.Problems);
    return Source;
}

QString SuiteIconResource(const QString &AName)
{
    return QStringLiteral(":/icons/") + AName + QStringLiteral(".svg");
}

QString DarkIconName(const QString &AName)
{
    return AName + QStringLiteral("_d");
}

QStringList QuillonToolIconNames()
{
    return {QStringLiteral("ic_refresh"), QStringLiteral("ic_logcat"), QStringLiteral("ic_pause"),
            QStringLiteral("ic_stop"),    QStringLiteral("ic_clear"),  QStringLiteral("ic_filter"),
            QStringLiteral("ic_find")};
}

QStringList SuiteToolIconNames()
{
    return QuillonToolIconNames() << QStringLiteral("ic_dropdown") << QStringLiteral("ic_ellipsis");
}

QString ToolIconResource(TApplicationType AApplicationType)
{
    switch (AApplicationType) {
    case TApplicationType::Quillon:
        return AppIconResource(QStringLiteral("quillon2"));
    case TApplicationType::Skiffway:
        return AppIconResource(QStringLiteral("Skiffway"));
    case TApplicationType::Tessaly:
        return QStringLiteral(":/icons/tools/Tessaly.svg");
    case TApplicationType::Marrowby:
        return QStringLiteral(":/icons/tools/Marrowby.svg");
    case TApplicationType::Glintcove:
        return QStringLiteral(":/icons/tools/Glintcove.svg");
    case TApplicationType::Pellora:
        break;
    }
    return {};
}

QString AppIconResource(const QString &AProgramName)
{
    return QStringLiteral(":/icons/app/") + AProgramName + QStringLiteral(".svg");
}
