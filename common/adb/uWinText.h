#pragma once

// QString <-> std::wstring at the edge of the Windows platform core (Windows builds only).

#include <QDir>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

inline std::wstring WideText(const QString &Text)
{
    return Text.toStdWString();
}
// A path for the system: native separators.
inline std::wstring WidePath(const QString &Path)
{
    return QDir::toNativeSeparators(Path).toStdWString();
}
inline std::vector<std::wstring> WideList(const QStringList &List)
{
    std::vector<std::wstring> Out;
    Out.reserve(static_cast<std::size_t>(List.size()));
    for (const QString &S : List)
        Out.push_back(S.toStdWString());
    return Out;
}
inline QString FromWide(const std::wstring &Text)
{
    return QString::fromStdWString(Text);
}
