#include "uStyleUtils.h"

#include "SuiteResources.h"
#include "uResourceStyleProvider.h"

#include <QAbstractButton>
#include <QAction>
#include <QColor>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

#include <initializer_list>

namespace {

constexpr const char *ImageIndexProperty = "ImageIndex";
constexpr double DisabledOpacity = 0.35;
constexpr quint32 OpaqueBlack = 0xFF000000u;

QPixmap Render(QSvgRenderer &ARenderer, int ALogicalSize, double AScale, double AOpacity)
{
    const int Pixels = qRound(ALogicalSize * AScale);
    QPixmap Pixmap(Pixels, Pixels);
    Pixmap.fill(Qt::transparent);
    QPainter Painter(&Pixmap);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setOpacity(AOpacity);
    ARenderer.render(&Painter, QRectF(0, 0, Pixels, Pixels));
    Painter.end();
    Pixmap.setDevicePixelRatio(AScale);
    return Pixmap;
}

template <class T>
void SetImages(const QList<T *> &AButtons, const TImageList &AImages)
{
    for (T *Button : AButtons) {
        if (Button == nullptr)
            continue;
        const int Index = ImageIndex(Button);
        if (Index >= 0 && Index < AImages.size())
            Button->setIcon(AImages[Index]);
    }
}

} // namespace

quint32 GetStyledTextColor(QWidget *ALabel)
{
    if (ALabel == nullptr)
        return OpaqueBlack;
    ALabel->ensurePolished();
    return ALabel->palette().color(ALabel->foregroundRole()).rgba();
}

void SetImageIndex(QObject *AButton, int AImageIndex)
{
    if (AButton != nullptr)
        AButton->setProperty(ImageIndexProperty, AImageIndex);
}

int ImageIndex(const QObject *AButton)
{
    if (AButton == nullptr)
        return -1;
    const QVariant Index = AButton->property(ImageIndexProperty);
    return Index.isValid() ? Index.toInt() : -1;
}

void SetButtonsImages(const QList<QAbstractButton *> &AButtons, const TImageList &AImages)
{
    SetImages(AButtons, AImages);
}

void SetButtonsImages(const QList<QAction *> &AButtons, const TImageList &AImages)
{
    SetImages(AButtons, AImages);
}

void SetRectanglesFill(const QList<QWidget *> &ARectangles, quint32 AColor)
{
    // Opaque colours in the plain #rrggbb form, the one a person reading the sheet expects.
    const QColor Color = QColor::fromRgba(AColor);
    const QString Sheet = QStringLiteral("QFrame { background-color: %1; border: none; }")
                              .arg(Color.name(Color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
    for (QWidget *Rectangle : ARectangles)
        if (Rectangle != nullptr)
            Rectangle->setStyleSheet(Sheet);
}

namespace {

QIcon RenderedIcon(const QString &AResource, std::initializer_list<int> ALogicalSizes)
{
    InitSuiteResources();
    if (AResource.isEmpty() || !QFile::exists(AResource))
        return {};
    QSvgRenderer Renderer(AResource);
    if (!Renderer.isValid())
        return {};
    QIcon Icon;
    for (const int Size : ALogicalSizes)
        for (const double Scale : {1.0, 2.0}) {
            Icon.addPixmap(Render(Renderer, Size, Scale, 1.0), QIcon::Normal);
            Icon.addPixmap(Render(Renderer, Size, Scale, DisabledOpacity), QIcon::Disabled);
        }
    return Icon;
}

} // namespace

QIcon SvgIcon(const QString &AResource, int ALogicalSize)
{
    return RenderedIcon(AResource, {ALogicalSize});
}

QIcon SuiteAppIcon(const QString &AProgramName)
{
    return RenderedIcon(AppIconResource(AProgramName), {16, 24, 32, 48, 64, 128});
}

QIcon SuiteIcon(const QString &AName, int ALogicalSize)
{
    return SvgIcon(SuiteIconResource(AName), ALogicalSize);
}

TImageList SuiteImageList(const QStringList &ANames, bool ADark, int ALogicalSize)
{
    TImageList List;
    for (const QString &Name : ANames)
        List << SuiteIcon(ADark ? DarkIconName(Name) : Name, ALogicalSize);
    return List;
}
