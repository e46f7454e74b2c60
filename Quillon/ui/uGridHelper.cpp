/*
 * Maps a record's level text to the colour it is drawn in, and bridges the grid's QColor values to
 * the QRgb rules in StyleColors. Both LevelColorOf overloads look the level up through LevelColor
 * and differ only in how they learn that the background is dark. A new level needs a field in
 * TLevelColors, a branch in LevelColor and a line in LevelColorsFromSettings.
 */
#include "uGridHelper.h"

#include "uIniManager.h"

#include <cmath>
#include <optional>

namespace {

// The level's colour from the settings; none for any other level text.
std::optional<QRgb> LevelColor(std::string_view ALevelText, const TLevelColors &AColors)
{
    if (ALevelText == "I")
        return AColors.InfoColor;
    if (ALevelText == "W")
        return AColors.WarnColor;
    if (ALevelText == "E")
        return AColors.ErrorColor;
    if (ALevelText == "F")
        return AColors.FatalColor;
    if (ALevelText == "D")
        return AColors.DebugColor;
    if (ALevelText == "V")
        return AColors.VerboseColor;
    return std::nullopt;
}

} // namespace

QRgb ScaleColor(QRgb AColor, double AFactor)
{
    return StyleColors::ScaleColor(AColor, AFactor);
}

bool IsDarkBackground(const QColor &AColor)
{
    return StyleColors::IsDarkBackground(AColor.rgba());
}

QColor LevelColorOf(std::string_view ALevelText, const TLevelColors &AColors, const QColor &ATextColor,
                    const QColor &ABackground)
{
    const std::optional<QRgb> Color = LevelColor(ALevelText, AColors);
    // An unknown level keeps the text colour exactly as passed, without brightening.
    if (!Color)
        return ATextColor;
    return QColor::fromRgba(StyleColors::LevelColorOnBackground(*Color, ABackground.rgba()));
}

// For a caller that has already tested the background and need not repeat that for each record.
QColor LevelColorOf(std::string_view ALevelText, const TLevelColors &AColors, const QColor &ATextColor,
                    bool ADarkBackground)
{
    const std::optional<QRgb> Color = LevelColor(ALevelText, AColors);
    if (!Color)
        return ATextColor;
    // fromRgba keeps the alpha byte, which the QColor(QRgb) constructor would ignore.
    return QColor::fromRgba(ADarkBackground ? StyleColors::ScaleColor(*Color, StyleColors::DarkBackgroundFactor)
                                            : *Color);
}

int DefaultFontSizeDelta(float AGridDefaultFontSize, float ACurrentFontSize)
{
    // Created at 9 and now at 12 gives -3. Created at 10 and now at 12.5 gives -2, not -3, so a
    // fractional difference is not fully undone.
    return static_cast<int>(std::trunc(AGridDefaultFontSize - ACurrentFontSize));
}

// Returns a snapshot; later changes to the settings need another call.
TLevelColors LevelColorsFromSettings(const TIniManager &ASettings)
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
