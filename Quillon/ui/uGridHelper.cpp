#include "uGridHelper.h"

#include "uIniManager.h"

#include <algorithm>
#include <cmath>

namespace {
// What a channel of 0 is scaled from, so that scaling brightens pure black too.
constexpr double kZeroChannelBase = 81.6;

int ScaleChannel(int AChannel, double AFactor)
{
    double v = (AChannel == 0 && AFactor > 1.0) ? kZeroChannelBase * AFactor : AChannel * AFactor;
    v = std::clamp(v, 0.0, 255.0);
    // std::nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(v));
}
} // namespace

QRgb ScaleColor(QRgb AColor, double AFactor)
{
    return qRgba(ScaleChannel(qRed(AColor), AFactor), ScaleChannel(qGreen(AColor), AFactor),
                 ScaleChannel(qBlue(AColor), AFactor), qAlpha(AColor));
}

bool IsDarkBackground(const QColor& AColor)
{
    constexpr int kDarkBelow = 127;
    return AColor.red() < kDarkBelow && AColor.green() < kDarkBelow && AColor.blue() < kDarkBelow;
}

QColor LevelColorOf(std::string_view ALevelText, const TLevelColors& AColors, const QColor& ATextColor,
                    bool ADarkBackground)
{
    QRgb color = 0;
    if (ALevelText == "I")
        color = AColors.InfoColor;
    else if (ALevelText == "W")
        color = AColors.WarnColor;
    else if (ALevelText == "E")
        color = AColors.ErrorColor;
    else if (ALevelText == "F")
        color = AColors.FatalColor;
    else if (ALevelText == "D")
        color = AColors.DebugColor;
    else if (ALevelText == "V")
        color = AColors.VerboseColor;
    else
        return ATextColor;
    if (ADarkBackground)
        color = ScaleColor(color, DarkBackgroundColorFactor);
    return QColor::fromRgba(color);
}

int DefaultFontSizeDelta(float AGridDefaultFontSize, float ACurrentFontSize)
{
    return static_cast<int>(std::trunc(AGridDefaultFontSize - ACurrentFontSize));
}

TLevelColors LevelColorsFromSettings(const TIniManager& ASettings)
{
    TLevelColors colors;
    colors.InfoColor = ASettings.InfoColor();
    colors.WarnColor = ASettings.WarnColor();
    colors.ErrorColor = ASettings.ErrorColor();
    colors.FatalColor = ASettings.FatalColor();
    colors.DebugColor = ASettings.DebugColor();
    colors.VerboseColor = ASettings.VerboseColor();
    return colors;
}
