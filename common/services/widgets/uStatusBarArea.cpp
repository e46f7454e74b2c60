#include "uStatusBarArea.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QWidget *TStatusBarArea::Install(QVBoxLayout &ACentralLayout, QWidget &ACentral)
{
    auto *Area = new QWidget(&ACentral);
    Area->setObjectName(QLatin1StringView(ObjectName));
    auto *Layout = new QVBoxLayout(Area);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    ACentralLayout.addWidget(Area);
    return Area;
}

QWidget *TStatusBarArea::Find(const QWidget *AWindow)
{
    if (AWindow == nullptr)
        return nullptr;
    return AWindow->findChild<QWidget *>(QLatin1StringView(ObjectName));
}

QWidget *TStatusBarArea::AddBar(QWidget *AWindow, const QString &AMsg)
{
    QWidget *Area = Find(AWindow);
    if (Area == nullptr || Area->layout() == nullptr)
        return nullptr;
    auto *Bar = new QFrame(Area);
    Bar->setObjectName(QStringLiteral("StatusBar"));
    Bar->setFrameShape(QFrame::StyledPanel);
    auto *Layout = new QHBoxLayout(Bar);
    Layout->setContentsMargins(6, 2, 6, 2);
    auto *Label = new QLabel(AMsg, Bar);
    Label->setObjectName(QStringLiteral("StatusBarLabel"));
    Layout->addWidget(Label, 1);
    Area->layout()->addWidget(Bar);
    Bar->setVisible(true);
    return Bar;
}
