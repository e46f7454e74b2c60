#include "uStyleTable.h"

#include <array>

namespace {

const std::array<const char *, StyleCount> Names{
    "Default", "Air", "Amakrits", "AquaGraphite", "Blend", "Dark", "GoldenGraphite", "Light", "RubyGraphite",
};

constexpr int LightAbove = 162;

} // namespace

bool IsValidStyleIndex(int AStyleIndex)
{
    return AStyleIndex >= 0 && AStyleIndex < StyleCount;
}

QString StyleNameOf(int AStyleIndex)
{
    if (!IsValidStyleIndex(AStyleIndex))
        return {};
    return QString::fromLatin1(Names[static_cast<std::size_t>(AStyleIndex)]);
}

QStringList StyleNames()
{
    QStringList List;
    for (int i = 0; i < StyleCount; ++i)
        List << StyleNameOf(i);
    return List;
}

int FindStyleIndex(const QString &AStyleName)
{
    for (int i = 0; i < StyleCount; ++i)
        if (AStyleName == QLatin1StringView(Names[static_cast<std::size_t>(i)]))
            return i;
    return -1;
}

int StyleIndexOrDefault(const QString &AStyleName)
{
    const int Index = FindStyleIndex(AStyleName);
    return Index < 0 ? DefaultStyleIndex : Index;
}

bool IsLightColor(quint32 AColor)
{
    const auto Channel = [AColor](int AShift) { return static_cast<int>((AColor >> AShift) & 0xFFu); };
    return Channel(16) > LightAbove && Channel(8) > LightAbove && Channel(0) > LightAbove;
}
