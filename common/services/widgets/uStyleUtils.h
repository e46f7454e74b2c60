#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QAbstractButton;
class QAction;
class QWidget;

// An image list: icons addressed by a button's image index.
using TImageList = QList<QIcon>;

// The text colour that the current style gives ALabel (32-bit ARGB); opaque black for none.
[[nodiscard]] quint32 GetStyledTextColor(QWidget *ALabel);

// The image index of a button or action ("ImageIndex" property); -1 when it has none.
void SetImageIndex(QObject *AButton, int AImageIndex);
[[nodiscard]] int ImageIndex(const QObject *AButton);
// Gives each button (or action) the icon of its image index from AImages; one whose index is
// outside the list keeps its icon.
void SetButtonsImages(const QList<QAbstractButton *> &AButtons, const TImageList &AImages);
void SetButtonsImages(const QList<QAction *> &AButtons, const TImageList &AImages);

// Fills each rectangle (a QFrame line or bar) with the 32-bit ARGB colour.
void SetRectanglesFill(const QList<QWidget *> &ARectangles, quint32 AColor);

// An embedded SVG icon ("ic_refresh", "ic_refresh_d", ...) rendered crisp at ALogicalSize and
// twice that for high-density screens, with a faded disabled form; a null icon when the
// name is unknown.
[[nodiscard]] QIcon SuiteIcon(const QString &AName, int ALogicalSize = 20);
// An icon from any embedded SVG resource path (":/icons/app/quillon2.svg").
[[nodiscard]] QIcon SvgIcon(const QString &AResource, int ALogicalSize);
// A program's own icon ("quillon2", "Skiffway", "Sweepwell") at the sizes window managers
// ask for, for QApplication::setWindowIcon.
[[nodiscard]] QIcon SuiteAppIcon(const QString &AProgramName);
// An image list of the named icons, or of their light-on-dark twins when ADark.
[[nodiscard]] TImageList SuiteImageList(const QStringList &ANames, bool ADark, int ALogicalSize = 20);
