#include "uApplicationFrame.h"

#include "uCommonActioniModule.h"
#include "uDeviceRow.h"
#include "uFiles.h"
#include "uIniManager.h"
#include "uQueryADBDialog.h"
#include "uResourceStyleProvider.h"
#include "uStatusBarArea.h"
#include "uStyleTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// How often a window's actions are brought up to date.
constexpr int ActionUpdateIntervalMs = 100;

TApplicationFrame::TApplicationFrame(QMainWindow &AWindow) : QObject(&AWindow), FWindow(AWindow)
{
    FStatusBarMaker = [this](const QString &AMsg) { return CreateStatusBar(&FWindow, AMsg); };
    FImages = SuiteImageList(QuillonToolIconNames(), false);
    FWindow.installEventFilter(this);
}

void TApplicationFrame::StartActionUpdates(std::function<void()> AUpdate)
{
    auto *Timer = new QTimer(this);
    Timer->setInterval(ActionUpdateIntervalMs);
    connect(Timer, &QTimer::timeout, this, AUpdate);
    Timer->start();
    AUpdate();
}

QVBoxLayout &TApplicationFrame::BuildCentral()
{
    auto *Central = new QWidget(&FWindow);
    Central->setObjectName(QStringLiteral("Central"));
    auto *CentralLayout = new QVBoxLayout(Central);
    CentralLayout->setContentsMargins(0, 0, 0, 0);
    CentralLayout->setSpacing(0);
    FWindow.setCentralWidget(Central);
    auto *Content = new QVBoxLayout;
    Content->setContentsMargins(0, 0, 0, 0);
    Content->setSpacing(0);
    CentralLayout->addLayout(Content, 1);
    TStatusBarArea::Install(*CentralLayout, *Central);
    return *Content;
}

TDeviceRow &TApplicationFrame::CreateDeviceRow(QWidget *AParent, const QString &ALabelText, const char *ALabelName,
                                               const char *AComboName)
{
    FDeviceRow = new TDeviceRow(AParent, ALabelText, ALabelName, AComboName);
    FDeviceRow->SetStatusBarMaker([this](const QString &AMsg) { return ShowStatusBar(AMsg); });
    SetImageIndex(FDeviceRow->Reload, 0);
    SetButtonsImages(QList<QAbstractButton *>{FDeviceRow->Reload}, FImages);
    return *FDeviceRow;
}

TPreferenceMenu TApplicationFrame::BuildPreferenceMenu(QMenuBar &AMenuBar, const QString &ARefreshText)
{
    TPreferenceMenu Pref;
    Pref.Menu = AMenuBar.addMenu(QStringLiteral("Preference (&P)"));
    Pref.Menu->setObjectName(QStringLiteral("menuPref"));
    Pref.SetADBPath = Pref.Menu->addAction(QStringLiteral("Set ADB path (&A)..."));
    Pref.SetADBPath->setObjectName(QStringLiteral("menuPrefAdb"));
    Pref.Refresh = new QAction(ARefreshText, &FWindow);
    Pref.Refresh->setObjectName(QStringLiteral("ActionPreferenceRefresh"));
    Pref.Menu->addAction(Pref.Refresh);
    Pref.Style = new QMenu(QStringLiteral("Select style (&Y)"), Pref.Menu);
    Pref.Style->setObjectName(QStringLiteral("menuPrefStyle"));

    connect(Pref.SetADBPath, &QAction::triggered, this, &TApplicationFrame::QueryADBPath);
    connect(Pref.Refresh, &QAction::triggered, this, [this] {
        if (FDeviceRow != nullptr)
            FDeviceRow->ReloadClick();
    });
    return Pref;
}

QWidget *TApplicationFrame::ShowStatusBar(const QString &AMsg)
{
    return FStatusBarMaker(AMsg);
}

void TApplicationFrame::QueryADBPath()
{
    const QString Path = QueryAndStoreADBPath(*IniManager(), &FWindow);
    if (!IsExistingFile(Path)) {
        ShowADBPathNotFound(Path, &FWindow);
        return;
    }
    if (FDeviceRow != nullptr)
        FDeviceRow->StartGetDevice();
    if (FOnADBPathSet)
        FOnADBPathSet();
}

void TApplicationFrame::StyleChanged(int AStyleIndex)
{
    if (FOnStyleChanged)
        FOnStyleChanged(AStyleIndex);
}

bool TApplicationFrame::PickIcons(const QColor &AText)
{
    const bool Dark = IsLightColor(AText.rgba());
    if (Dark != FDarkIcons || FImages.isEmpty())
        FImages = SuiteImageList(QuillonToolIconNames(), Dark);
    FDarkIcons = Dark;
    if (FDeviceRow != nullptr)
        SetButtonsImages(QList<QAbstractButton *>{FDeviceRow->Reload}, FImages);
    return FDarkIcons;
}

void TApplicationFrame::FirstShow()
{
    // After the window is on screen, so the prompt has a parent to stand over.
    CheckADBPath(
        IniManager()->ADBPath(), [this] { QueryADBPath(); }, &FWindow);
    if (FOnFirstShow)
        FOnFirstShow();
}

bool TApplicationFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched != &FWindow)
        return QObject::eventFilter(AWatched, AEvent);
    const QEvent::Type Type = AEvent->type();
    if (Type == QEvent::Show) {
        FWasShown = true;
        if (!FFirstShowDone) {
            FFirstShowDone = true;
            QTimer::singleShot(0, this, &TApplicationFrame::FirstShow);
        }
    } else if ((Type == QEvent::PaletteChange || Type == QEvent::ApplicationPaletteChange ||
                Type == QEvent::StyleChange) &&
               FOnLookChanged && !FLookPending) {
        // Palette and style changes that do not come through the style selector still pick
        // the icons; deferred, so that the labels have taken the new palette first.
        FLookPending = true;
        QTimer::singleShot(0, this, [this] {
            FLookPending = false;
            if (FOnLookChanged)
                FOnLookChanged();
        });
    }
    return QObject::eventFilter(AWatched, AEvent);
}
