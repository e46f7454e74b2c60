#include "uIconSet.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The seven tool icons, drawn so that the program needs no image files.
QIcon DrawIcon(int AIndex, const QColor &AColor)
{
    QPixmap Pixmap(TIconSet::Size * 2, TIconSet::Size * 2);
    Pixmap.setDevicePixelRatio(2.0);
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    P.setRenderHint(QPainter::Antialiasing);
    QPen Pen(AColor, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    P.setPen(Pen);
    const QRectF R(3, 3, TIconSet::Size - 6, TIconSet::Size - 6);
    switch (AIndex) {
    case TIconSet::Reload: {
        P.drawArc(R, 60 * 16, 280 * 16);
        QPainterPath Head;
        Head.moveTo(R.center().x() + 3, R.top() - 2);
        Head.lineTo(R.center().x() + 8, R.top() + 1.5);
        Head.lineTo(R.center().x() + 3, R.top() + 5);
        Head.closeSubpath();
        P.setBrush(AColor);
        P.drawPath(Head);
        break;
    }
    case TIconSet::Logcat: {
        QPainterPath Play;
        Play.moveTo(R.left() + 2, R.top());
        Play.lineTo(R.right(), R.center().y());
        Play.lineTo(R.left() + 2, R.bottom());
        Play.closeSubpath();
        P.setBrush(AColor);
        P.drawPath(Play);
        break;
    }
    case TIconSet::Pause:
        P.setBrush(AColor);
        P.drawRect(QRectF(R.left() + 1, R.top(), 4, R.height()));
        P.drawRect(QRectF(R.right() - 5, R.top(), 4, R.height()));
        break;
    case TIconSet::Stop:
        P.setBrush(AColor);
        P.drawRoundedRect(R.adjusted(1, 1, -1, -1), 2, 2);
        break;
    case TIconSet::Clear:
        P.drawLine(R.topLeft() + QPointF(2, 2), R.bottomRight() - QPointF(2, 2));
        P.drawLine(R.topRight() + QPointF(-2, 2), R.bottomLeft() + QPointF(2, -2));
        break;
    case TIconSet::Filter: {
        QPainterPath Funnel;
        Funnel.moveTo(R.left(), R.top() + 1);
        Funnel.lineTo(R.right(), R.top() + 1);
        Funnel.lineTo(R.center().x() + 1.5, R.center().y() + 1);
        Funnel.lineTo(R.center().x() + 1.5, R.bottom());
        Funnel.lineTo(R.center().x() - 1.5, R.bottom() - 2);
        Funnel.lineTo(R.center().x() - 1.5, R.center().y() + 1);
        Funnel.closeSubpath();
        P.drawPath(Funnel);
        break;
    }
    default:
        P.drawEllipse(QRectF(R.left(), R.top(), R.width() * 0.7, R.height() * 0.7));
        P.drawLine(QPointF(R.left() + R.width() * 0.6, R.top() + R.height() * 0.6), R.bottomRight());
        break;
    }
    P.end();
    QIcon Icon(Pixmap);
    QPixmap Faded(Pixmap.size());
    Faded.setDevicePixelRatio(Pixmap.devicePixelRatio());
    Faded.fill(Qt::transparent);
    QPainter F(&Faded);
    F.setOpacity(0.35);
    F.drawPixmap(0, 0, Pixmap);
    F.end();
    Icon.addPixmap(Faded, QIcon::Disabled);
    return Icon;
}

QIcon DrawDropDownArrow(const QColor &AColor)
{
    QPixmap Pixmap(32, 32);
    Pixmap.setDevicePixelRatio(2.0);
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(AColor);
    QPainterPath Arrow;
    Arrow.moveTo(4, 6);
    Arrow.lineTo(12, 6);
    Arrow.lineTo(8, 11);
    Arrow.closeSubpath();
    P.drawPath(Arrow);
    P.end();
    return QIcon(Pixmap);
}

} // namespace

TIconSet::TIconSet()
{
    for (int i = 0; i < Count; ++i) {
        FLight[static_cast<std::size_t>(i)] = DrawIcon(i, PenColor(false));
        FDark[static_cast<std::size_t>(i)] = DrawIcon(i, PenColor(true));
    }
}

bool TIconSet::IsLightColor(const QColor &AText)
{
    return AText.red() > 162 && AText.green() > 162 && AText.blue() > 162;
}

QColor TIconSet::PenColor(bool ADark)
{
    return ADark ? QColor(0xE8, 0xE8, 0xE8) : QColor(0x30, 0x30, 0x30);
}

QIcon TIconSet::DropDownArrow(bool ADark)
{
    return DrawDropDownArrow(PenColor(ADark));
}

const QIcon &TIconSet::Icon(TIcon AIcon, bool ADark) const
{
    return (ADark ? FDark : FLight)[static_cast<std::size_t>(AIcon)];
}
