#pragma once

#include <QColor>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace style_test {

// WCAG contrast ratio of two colours: 1 (same) to 21 (black on white).
inline double Luminance(QRgb AColor)
{
    const auto Linear = [](int AChannel) {
        const double c = AChannel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Linear(qRed(AColor)) + 0.7152 * Linear(qGreen(AColor)) + 0.0722 * Linear(qBlue(AColor));
}

inline double Contrast(QRgb A, QRgb B)
{
    const double La = Luminance(A);
    const double Lb = Luminance(B);
    return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

// AOver painted with AAlpha over AUnder, as the log grid paints its current row.
inline QRgb Blend(QRgb AUnder, QRgb AOver, int AAlpha)
{
    const auto Mix = [AAlpha](int AU, int AO) { return AU + (AO - AU) * AAlpha / 255; };
    return qRgb(Mix(qRed(AUnder), qRed(AOver)), Mix(qGreen(AUnder), qGreen(AOver)), Mix(qBlue(AUnder), qBlue(AOver)));
}

} // namespace style_test
