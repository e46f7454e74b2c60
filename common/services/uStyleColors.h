#pragma once

#include <QtGlobal>

// Colour rules for drawing on a themed background, on 32-bit ARGB values, so that grids
// of every program brighten their level colours the same way.
namespace StyleColors {

// Factor by which level colours are brightened on a dark background.
inline constexpr double DarkBackgroundFactor = 1.5;

// Scales red, green and blue by AFactor, keeping alpha; a channel of 0 becomes 81.6 x AFactor
// when AFactor > 1, so black turns grey instead of staying black. Capped at 255, rounded
// half to even.
[[nodiscard]] quint32 ScaleColor(quint32 AColor, double AFactor);
// A background whose red, green and blue are each below 127.
[[nodiscard]] bool IsDarkBackground(quint32 ABackground);
// ALevelColor as a grid draws it on ABackground: brightened on a dark background.
[[nodiscard]] quint32 LevelColorOnBackground(quint32 ALevelColor, quint32 ABackground);

} // namespace StyleColors
