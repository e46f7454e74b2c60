#pragma once

#include <QColor>
#include <QIcon>

#include <array>

// The suite's button icons, drawn so that the programs need no image files: one set for
// light styles and one for dark styles (whose text is light).
class TIconSet {
public:
    enum TIcon : int { Reload = 0, Logcat = 1, Pause = 2, Stop = 3, Clear = 4, Filter = 5, Find = 6 };
    static constexpr int Count = 7;
    static constexpr int Size = 20;

    TIconSet();

    // Whether a style whose text has this colour takes the dark set: red, green and blue
    // each above 162.
    [[nodiscard]] static bool IsLightColor(const QColor &AText);
    // The arrow of an edit's drop-down button.
    [[nodiscard]] static QIcon DropDownArrow(bool ADark);
    [[nodiscard]] static QColor PenColor(bool ADark);

    [[nodiscard]] const QIcon &Icon(TIcon AIcon, bool ADark) const;

private:
    std::array<QIcon, Count> FLight;
    std::array<QIcon, Count> FDark;
};
