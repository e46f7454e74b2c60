#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace sweepwell {

// Where Quillon's icon may be: Sweepwell's own resource (embedded when the icon is in the
// source tree), then the installed hicolor icon beside the program's share folder.
QStringList QuillonIconCandidates();

// The first candidate that loads, at ASize x ASize; then the desktop theme's "quillon2"
// icon; else a painted stand-in, so the banner is never empty.
QPixmap LoadBannerPixmap(const QStringList &ACandidates, int ASize);

// The stand-in: a green rounded square with a white "Q".
QPixmap PaintPlaceholderIcon(int ASize);

} // namespace sweepwell
