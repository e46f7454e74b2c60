#pragma once

#include "uIniManager.h"
#include "uStyleColors.h"

#include <QColor>
#include <QRgb>

#include <string_view>

// The colours of the six log levels, 32-bit ARGB as the settings keep them; the defaults
// are the settings file's.
struct TLevelColors {
    QRgb InfoColor = TIniManager::DefaultInfoColor;
    QRgb WarnColor = TIniManager::DefaultWarnColor;
    QRgb ErrorColor = TIniManager::DefaultErrorColor;
    QRgb FatalColor = TIniManager::DefaultFatalColor;
    QRgb DebugColor = TIniManager::DefaultDebugColor;
    QRgb VerboseColor = TIniManager::DefaultVerboseColor;
    bool operator==(const TLevelColors &) const = default;
};

// The brightening rule is the suite's (StyleColors); these names keep the grid's callers.
inline constexpr double DarkBackgroundColorFactor = StyleColors::DarkBackgroundFactor;
[[nodiscard]] QRgb ScaleColor(QRgb AColor, double AFactor);
[[nodiscard]] bool IsDarkBackground(const QColor &AColor);

// The colour of a record's Level text, compared whole and case-sensitively
// ("I", "W", "E", "F", "D", "V"); any other text gives ATextColor. On a dark
// background a level colour is brightened.
[[nodiscard]] QColor LevelColorOf(std::string_view ALevelText, const TLevelColors &AColors, const QColor &ATextColor,
                                  const QColor &ABackground);
[[nodiscard]] QColor LevelColorOf(std::string_view ALevelText, const TLevelColors &AColors, const QColor &ATextColor,
                                  bool ADarkBackground);

// The delta that the "Default" font command adds to the grid's font-size setting:
// the way back from the current size to the size at creation, truncated toward zero.
[[nodiscard]] int DefaultFontSizeDelta(float AGridDefaultFontSize, float ACurrentFontSize);

// The six level colours of the settings object.
[[nodiscard]] TLevelColors LevelColorsFromSettings(const TIniManager &ASettings);
