#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The nine styles of the suite. The index is the style index of every style call; the names
// are the texts of the menu items and combo-box entries and the stored setting StyleName.
inline constexpr int StyleCount = 9;
inline constexpr int DefaultStyleIndex = 0; // the platform's own look, no theme

[[nodiscard]] bool IsValidStyleIndex(int AStyleIndex);
// The name at AStyleIndex; empty outside 0 to 8.
[[nodiscard]] QString StyleNameOf(int AStyleIndex);
// The nine names in table order.
[[nodiscard]] QStringList StyleNames();
// The index of AStyleName, compared exactly and case-sensitively; -1 when not in the table.
[[nodiscard]] int FindStyleIndex(const QString &AStyleName);
// As FindStyleIndex, but a name that is not found (the empty one included) counts as 0.
[[nodiscard]] int StyleIndexOrDefault(const QString &AStyleName);

// True when red, green and blue of the 32-bit ARGB colour are each greater than 162: the text
// colour of a dark style.
[[nodiscard]] bool IsLightColor(quint32 AColor);
