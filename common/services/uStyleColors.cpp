#include "uStyleColors.h"

#include <algorithm>
#include <cmath>

namespace StyleColors {

namespace {

// What a channel of 0 is scaled from, so that scaling brightens pure black too.
constexpr double ZeroChannelBase = 81.6;
constexpr quint32 DarkBelow = 127;

quint32 Channel(quint32 AColor, int AShift)
{
    return (AColor >> AShift) & 0xFFu;
}

quint32 ScaleChannel(quint32 AChannel, double AFactor)
{
    double Value = (AChannel == 0 && AFactor > 1.0) ? ZeroChannelBase * AFactor : AChannel * AFactor;
    Value = std::clamp(Value, 0.0, 255.0);
    // std::nearbyint rounds halves to even in the default rounding mode.
    return static_cast<quint32>(std::nearbyint(Value));
}

} // namespace

quint32 ScaleColor(quint32 AColor, double AFactor)
{
    return (Channel(AColor, 24) << 24) | (ScaleChannel(Channel(AColor, 16), AFactor) << 16) |
           (ScaleChannel(Channel(AColor, 8), AFactor) << 8) | ScaleChannel(Channel(AColor, 0), AFactor);
}

bool IsDarkBackground(quint32 ABackground)
{
    return Channel(ABackground, 16) < DarkBelow && Channel(ABackground, 8) < DarkBelow &&
           Channel(ABackground, 0) < DarkBelow;
}

quint32 LevelColorOnBackground(quint32 ALevelColor, quint32 ABackground)
{
    return IsDarkBackground(ABackground) ? ScaleColor(ALevelColor, DarkBackgroundFactor) : ALevelColor;
}

} // namespace StyleColors
