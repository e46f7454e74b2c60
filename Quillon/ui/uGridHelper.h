#pragma once

#include "uIniManager.h"

#include <QColor>
#include <QRgb>

#include <string_view>

// The colours of the six log levels, 32-bit ARGB as the settings keep them; the defaults
// are the settings file's.
struct TLevelColors
{
    QRgb InfoColor = TIniManager::DefaultInfoColor;
    QRgb WarnColor = TIniManager::DefaultWarnColor;
    QRgb ErrorColor = TIniManager::DefaultErrorColor;
    QRgb FatalColor = TIniManager::DefaultFatalColor;
    QRgb DebugColor = TIniManager::DefaultDebugColor;
    QRgb VerboseColor = TIniManager::DefaultVerboseColor;
    bool operator==(const TLevelColors&) const = default;
};

// Factor by which level colours are brightened on a dark background.
inline constexpr double DarkBackgroundColorFactor = 1.5;

// Scales red, green and blue by AFactor, keeping alpha; a channel of 0 becomes
// 81.6 x AFactor when AFactor > 1, so black turns grey instead of staying black.
// Results are capped at 255 and rounded half to even.
[[nodiscard]] QRgb ScaleColor(QRgb AColor, double AFactor);

// A background whose red, green and blue are each below 127.
[[nodiscard]] bool IsDarkBackground(const QColor& AColor);

// The colour of a record's Level text, compared whole and case-sensitively
// ("I", "W", "E", "F", "D", "V"); any other text gives ATextColor. On a dark
// background a level colour is brightened with ScaleColor.
[[nodiscard]] QColor LevelColorOf(std::string_view ALevelText, const TLevelColors& AColors, const QColor& ATextColor,
                                  bool ADarkBackground);

// The delta that the "Default" font command adds to the grid's font-size setting:
// the way back from the current size to the size at creation, truncated toward zero.
[[nodiscard]] int DefaultFontSizeDelta(float AGridDefaultFontSize, float ACurrentFontSize);

// The six level colours of the settings object.
[[nodiscard]] TLevelColors LevelColorsFromSettings(const TIniManager& ASettings);
