/*
 * Looks for a banner picture in stages: the candidate files in order, then the desktop's icon
 * theme, and last a drawing made here. A null pixmap is how a stage says it has nothing, and that
 * moves the search on. The drawing reads no file, so it ends the chain.
 */
#include "uBanner.h"

#include "uUserFolders.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QPainter>

namespace sweepwell {

QStringList QuillonIconCandidates()
{
    return {QStringLiteral(":/sweepwell/quillon2.svg"),
            GetApplicationFolder() + QStringLiteral("/../share/icons/hicolor/scalable/apps/quillon2.svg")};
}

static QPixmap LoadIcon(const QString &APath, int ASize)
{
    if (!QFileInfo::exists(APath))
        return {};
    // QIcon renders an SVG at the asked size (the svg icon engine of libqt6svg6).
    return QIcon(APath).pixmap(ASize, ASize);
}

QPixmap LoadBannerPixmap(const QStringList &ACandidates, int ASize)
{
    for (const QString &Path : ACandidates) {
        const QPixmap Pixmap = LoadIcon(Path, ASize);
        if (!Pixmap.isNull())
            return Pixmap;
    }
    const QIcon Themed = QIcon::fromTheme(QStringLiteral("quillon2"));
    if (!Themed.isNull()) {
        const QPixmap Pixmap = Themed.pixmap(ASize, ASize);
        if (!Pixmap.isNull())
            return Pixmap;
    }
    return PaintPlaceholderIcon(ASize);
}

QPixmap PaintPlaceholderIcon(int ASize)
{
    QPixmap Pixmap(ASize, ASize);
    Pixmap.fill(Qt::transparent);
    QPainter Painter(&Pixmap);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0x3D, 0xDC, 0x84));
    const qreal Radius = ASize / 5.0;
    // The half-pixel inset leaves room for the smoothed edge: at ASize 32 the square runs from 0.5
    // to 31.5, with a corner radius of 6.4.
    Painter.drawRoundedRect(QRectF(0.5, 0.5, ASize - 1.0, ASize - 1.0), Radius, Radius);
    QFont Font = Painter.font();
    Font.setBold(true);
    // Whole-number arithmetic: 32 * 2 / 3 gives 21 pixels.
    Font.setPixelSize(ASize * 2 / 3);
    Painter.setFont(Font);
    Painter.setPen(Qt::white);
    Painter.drawText(Pixmap.rect(), Qt::AlignCenter, QStringLiteral("Q"));
    return Pixmap;
}

} // namespace sweepwell
