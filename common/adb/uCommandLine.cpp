#include "uCommandLine.h"

#include <algorithm>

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

QString QuoteText(const QString &Text)
{
    QString Inner = Text;
    Inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + Inner + QLatin1Char('"');
}

QString ArgumentText(const QString &Argument)
{
    const bool Plain = !Argument.isEmpty() &&
                       std::none_of(Argument.begin(), Argument.end(), [](QChar C) { return C.isSpace() || C == u'"'; });
    return Plain ? Argument : QuoteText(Argument);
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
