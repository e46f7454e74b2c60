#include "uMain.h"

#include "ApplicationIdle.h"
#include "LimitSize.h"
#include "TargetDeviceComboBoxHelper.h"
#include "WindowPlacement.h"
#include "uCommonUtils.h"
#include "uDisplayLogLineList.h"
#include "uFindDialog.h"
#include "uGridHelper.h"
#include "uIniManager.h"
#include "uLogFilter.h"
#include "uLogCommands.h"
#include "uLogGrid.h"
#include "uMemo.h"
#include "uProcessForm.h"
#include "uQueryADBDialog.h"
#include "uResetADB.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <thread>

namespace {

// Laying out one wrapped line costs the text widget far more than linear time, so a
// body of megabytes would freeze the window whenever its row became current. The memo
// shows the start of such a body; copy and save still take the whole record.
constexpr std::size_t MemoBodyLimit = 64 * 1024;

QString MemoBodyText(std::string_view ABody)
{
    if (ABody.size() <= MemoBodyLimit)
        return TLogLine::Utf8ToQString(ABody);
    std::size_t Cut = MemoBodyLimit;
    // Never cut inside a UTF-8 sequence.
    while (Cut > 0 && (static_cast<unsigned char>(ABody[Cut]) & 0xC0) == 0x80)
        --Cut;
    return TLogLine::Utf8ToQString(ABody.substr(0, Cut))
        + QStringLiteral(" \u2026 (%1 more bytes)").arg(ABody.size() - Cut);
}


const QString ProductTitle = QStringLiteral("android quillon");
const QString TextLogcat = QStringLiteral("l&ogcat");
const QString TextStop = QStringLiteral("st&op");
const QString TextDetecting = QStringLiteral("detecting all attached device instances.");
constexpr int DefaultTopHeight = 177;
constexpr int IconSize = 20;
constexpr int SplitterMinSize = 20;

enum TIconIndex : int { IconReload = 0, IconLogcat = 1, IconPause = 2, IconStop = 3, IconClear = 4, IconFilter = 5, IconFind = 6 };

bool FileExists(const QString& APath)
{
    if (APath.isEmpty())
        return false;
    const QFileInfo Info(APath);
    return Info.exists() && Info.isFile();
}

// The seven tool icons, drawn so that the program needs no image files.
QIcon DrawIcon(int AIndex, const QColor& AColor)
{
    QPixmap Pixmap(IconSize * 2, IconSize * 2);
    Pixmap.setDevicePixelRatio(2.0);
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    P.setRenderHint(QPainter::Antialiasing);
    QPen Pen(AColor, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    P.setPen(Pen);
    const QRectF R(3, 3, IconSize - 6, IconSize - 6);
    switch (AIndex) {
    case IconReload: {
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
    case IconLogcat: {
        QPainterPath Play;
        Play.moveTo(R.left() + 2, R.top());
        Play.lineTo(R.right(), R.center().y());
        Play.lineTo(R.left() + 2, R.bottom());
        Play.closeSubpath();
        P.setBrush(AColor);
        P.drawPath(Play);
        break;
    }
    case IconPause:
        P.setBrush(AColor);
        P.drawRect(QRectF(R.left() + 1, R.top(), 4, R.height()));
        P.drawRect(QRectF(R.right() - 5, R.top(), 4, R.height()));
        break;
    case IconStop:
        P.setBrush(AColor);
        P.drawRoundedRect(R.adjusted(1, 1, -1, -1), 2, 2);
        break;
    case IconClear:
        P.drawLine(R.topLeft() + QPointF(2, 2), R.bottomRight() - QPointF(2, 2));
        P.drawLine(R.topRight() + QPointF(-2, 2), R.bottomLeft() + QPointF(2, -2));
        break;
    case IconFilter: {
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

QIcon DropDownArrowIcon(const QColor& AColor)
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

QAction* MakeAction(QObject* AOwner, const char* AName, const QString& AText, const QKeySequence& AShortcut = {},
                    bool ACheckable = false)
{
    auto* Action = new QAction(AText, AOwner);
    Action->setObjectName(QLatin1StringView(AName));
    if (!AShortcut.isEmpty())
        Action->setShortcut(AShortcut);
    Action->setCheckable(ACheckable);
    return Action;
}

template <class T>
T* Named(T* AObject, const char* AName)
{
    AObject->setObjectName(QLatin1StringView(AName));
    return AObject;
}

QFrame* MakeLevelBar(QWidget* AParent, const char* AName)
{
    auto* Bar = Named(new QFrame(AParent), AName);
    Bar->setFixedHeight(4);
    Bar->setFrameShape(QFrame::NoFrame);
    return Bar;
}

void FillBar(QFrame* ABar, const QColor& AColor)
{
    ABar->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: none; }").arg(AColor.name(QColor::HexRgb)));
}

} // namespace

TfrmMain::TfrmMain(QWidget* AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    MakeIcons();
    BuildMenus();
    BuildControls();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

void TfrmMain::MakeIcons()
{
    for (int i = 0; i < static_cast<int>(FIcons.size()); ++i) {
        FIcons[static_cast<std::size_t>(i)] = DrawIcon(i, QColor(0x30, 0x30, 0x30));
        FIconsDark[static_cast<std::size_t>(i)] = DrawIcon(i, QColor(0xE8, 0xE8, 0xE8));
    }
}

void TfrmMain::BuildMenus()
{
    ActionFileExit = MakeAction(this, "ActionFileExit", QStringLiteral("e&xit"), QKeySequence(QStringLiteral("Ctrl+Q")));
    ActionFileLoad = MakeAction(this, "ActionFileLoad", QStringLiteral("Load log (&L)..."), QKeySequence(QStringLiteral("Ctrl+O")));
    ActionFileSave = MakeAction(this, "ActionFileSave", QStringLiteral("Save log (&S)..."), QKeySequence(QStringLiteral("Ctrl+S")));
    ActionPreferenceRefresh = MakeAction(this, "ActionPreferenceRefresh", QStringLiteral("Re-detect Devices (&R)"));
    ActionFind = MakeAction(this, "ActionFind", QStringLiteral("Find (&F)"), QKeySequence(QStringLiteral("Ctrl+F")));
    ActionFindNext = MakeAction(this, "ActionFindNext", QStringLiteral("Find Next (&N)"));
    ActionFindPrev = MakeAction(this, "ActionFindPrev", QStringLiteral("Find Prev (&F)"));
    ActionEditGoto = MakeAction(this, "ActionEditGoto", QStringLiteral("Go to line ..."), QKeySequence(QStringLiteral("Ctrl+G")));
    ActionEditCopy = MakeAction(this, "ActionEditCopy", QStringLiteral("&Copy"));
    ActionEditCopyAs = MakeAction(this, "ActionEditCopyAs", QStringLiteral("&Copy as..."));
    ActionSelectAll = MakeAction(this, "ActionSelectAll", QStringLiteral("Select &All"));
    ActionToolsProcesses = MakeAction(this, "ActionToolsProcesses", QStringLiteral("Processes"));
    ActionShowPID = MakeAction(this, "ActionShowPID", QStringLiteral("Show with this PID"));
    ActionShowAppName = MakeAction(this, "ActionShowAppName", QStringLiteral("Show with this AppName"));
    ActionFilterPackageName = MakeAction(this, "ActionFilterPackageName", QStringLiteral("AppName (&P)"), {}, true);
    ActionFilterBody = MakeAction(this, "ActionFilterBody", QStringLiteral("Body (&B)"), {}, true);
    menuFilterPackageName = ActionFilterPackageName;
    menuFilterBody = ActionFilterBody;
    ActionChangeEnableAutoScroll = MakeAction(this, "ActionChangeEnableAutoScroll", QStringLiteral("Auto Scroll"),
                                              QKeySequence(QStringLiteral("Ctrl+Alt+S")), true);
    ActionFontSizeLarger = MakeAction(this, "ActionFontSizeLarger", QStringLiteral("Larger"));
    ActionFontSizeSmaller = MakeAction(this, "ActionFontSizeSmaller", QStringLiteral("Smaller"));
    ActionFontSizeDefault = MakeAction(this, "ActionFontSizeDefault", QStringLiteral("Default"));
    ActionLogGriidColumnTime = MakeAction(this, "ActionLogGriidColumnTime", QStringLiteral("Time"), {}, true);
    ActionLogGriidColumnPID = MakeAction(this, "ActionLogGriidColumnPID", QStringLiteral("PID"), {}, true);
    ActionLogGriidColumnTID = MakeAction(this, "ActionLogGriidColumnTID", QStringLiteral("TID"), {}, true);
    ActionLogGriidColumnLevel = MakeAction(this, "ActionLogGriidColumnLevel", QStringLiteral("Level"), {}, true);
    ActionLogGriidColumnAppName = MakeAction(this, "ActionLogGriidColumnAppName", QStringLiteral("AppName"), {}, true);
    ActionLogGriidColumnBody = MakeAction(this, "ActionLogGriidColumnBody", QStringLiteral("Body"), {}, true);

    menuFile = Named(menuBar()->addMenu(QStringLiteral("File (&F)")), "menuFile");
    menuFile->addAction(ActionFileLoad);
    menuFile->addAction(ActionFileSave);
    menuFile->addSeparator();
    menuFile->addAction(ActionFileExit);

    menuEdit = Named(menuBar()->addMenu(QStringLiteral("Edit (&E)")), "menuEdit");
    menuEdit->addAction(ActionFind);
    menuEdit->addAction(ActionFindNext);
    menuEdit->addSeparator();
    menuEdit->addAction(ActionEditGoto);
    menuEdit->addSeparator();
    menuEdit->addAction(ActionEditCopy);
    menuEdit->addAction(ActionEditCopyAs);
    menuEdit->addSeparator();
    menuEdit->addAction(ActionSelectAll);
    menuEdit->addSeparator();
    menuEdit->addAction(ActionToolsProcesses);
    // Find Prev has no visible Edit entry; the window carries its Shift+F3.
    addAction(ActionFindPrev);

    menuPref = Named(menuBar()->addMenu(QStringLiteral("Preference (&P)")), "menuPref");
    menuPrefAdb = Named(menuPref->addAction(QStringLiteral("Set ADB path (&A)...")), "menuPrefAdb");
    menuPref->addAction(ActionPreferenceRefresh);
    // Belongs to the shared tools module; offered here until that module is in place.
    ActionPreferenceResetADB = MakeAction(this, "ActionPreferenceResetADB", QStringLiteral("Reset ADB(&S)"));
    menuPref->addAction(ActionPreferenceResetADB);
    menuPref->addSeparator();
    menuPrefFontSize = Named(menuPref->addMenu(QStringLiteral("Font Size")), "menuPrefFontSize");
    menuPrefFontSize->addAction(ActionFontSizeLarger);
    menuPrefFontSize->addAction(ActionFontSizeSmaller);
    menuPrefFontSize->addAction(ActionFontSizeDefault);
    menuPref->addSeparator();
    menuPref->addAction(ActionChangeEnableAutoScroll);
    menuPref->addSeparator();
    menuPrefStyle = Named(menuPref->addMenu(QStringLiteral("Select style (&Y)")), "menuPrefStyle");

    // The shared tools module fills these two.
    menuTools = Named(menuBar()->addMenu(QStringLiteral("Tools (&T)")), "menuTools");
    menuHelp = Named(menuBar()->addMenu(QStringLiteral("Help (&H)")), "menuHelp");

    popupTitleBar = Named(new QMenu(this), "popupTitleBar");
    const std::array<QAction*, 6> Columns{ActionLogGriidColumnTime, ActionLogGriidColumnPID, ActionLogGriidColumnTID,
                                          ActionLogGriidColumnLevel, ActionLogGriidColumnAppName, ActionLogGriidColumnBody};
    for (QAction* Column : Columns)
        popupTitleBar->addAction(Column);

    PopupMenuGridLog = Named(new QMenu(this), "PopupMenuGridLog");
    PopupMenuGridLog->addAction(ActionShowPID);
    PopupMenuGridLog->addAction(ActionShowAppName);
    PopupMenuGridLog->addSeparator();
    PopupMenuGridLog->addAction(ActionFind);
    PopupMenuGridLog->addAction(ActionFindNext);
    PopupMenuGridLog->addAction(ActionFindPrev);
    PopupMenuGridLog->addSeparator();
    PopupMenuGridLog->addAction(ActionEditGoto);
    PopupMenuGridLog->addSeparator();
    PopupMenuGridLog->addAction(ActionEditCopy);
    PopupMenuGridLog->addAction(ActionEditCopyAs);
    PopupMenuGridLog->addAction(ActionSelectAll);
    PopupMenuGridLog->addSeparator();
    QMenu* ColumnMenu = Named(PopupMenuGridLog->addMenu(QStringLiteral("Column")), "menuGridColumn");
    for (QAction* Column : Columns)
        ColumnMenu->addAction(Column);

    popupMenuFilter = Named(new QMenu(this), "popupMenuFilter");
    popupMenuFilter->addAction(ActionFilterPackageName);
    popupMenuFilter->addAction(ActionFilterBody);

    // Actions that sit only in popups still need the window for their shortcuts.
    addActions({ActionShowPID, ActionShowAppName, ActionFilterPackageName, ActionFilterBody});

    connect(ActionFileExit, &QAction::triggered, this, &QWidget::close);
    connect(menuPrefAdb, &QAction::triggered, this, &TfrmMain::menuPrefAdbClick);
    connect(ActionPreferenceRefresh, &QAction::triggered, this, &TfrmMain::btnReloadClick);
    connect(ActionPreferenceResetADB, &QAction::triggered, this, [this] { ResetADB(this, IniManager()->ADBPath()); });
    connect(ActionShowPID, &QAction::triggered, this, &TfrmMain::ActionShowPIDExecute);
    connect(ActionShowAppName, &QAction::triggered, this, &TfrmMain::ActionShowAppNameExecute);
    connect(ActionFilterPackageName, &QAction::triggered, this, &TfrmMain::ActionFilterPackageNameExecute);
    connect(ActionFilterBody, &QAction::triggered, this, &TfrmMain::ActionFilterPackageNameExecute);
    connect(ActionChangeEnableAutoScroll, &QAction::triggered, this, &TfrmMain::ActionChangeEnableAutoScrollExecute);
    connect(ActionFontSizeLarger, &QAction::triggered, this, [this] { ChangeGridFontSize(1); });
    connect(ActionFontSizeSmaller, &QAction::triggered, this, [this] { ChangeGridFontSize(-1); });
    connect(ActionFontSizeDefault, &QAction::triggered, this,
            [this] { ChangeGridFontSize(DefaultFontSizeDelta(FGridDefaultFontSize, GridLog->FontSize())); });
    for (QAction* Column : Columns)
        connect(Column, &QAction::triggered, this, &TfrmMain::ActionLogGriidColumnTimeExecute);
}

void TfrmMain::BuildControls()
{
    auto* Central = Named(new QWidget(this), "Central");
    auto* CentralLayout = new QVBoxLayout(Central);
    CentralLayout->setContentsMargins(0, 0, 0, 0);
    CentralLayout->setSpacing(0);
    setCentralWidget(Central);

    splitterLog = Named(new QSplitter(Qt::Vertical, Central), "splitterLog");
    splitterLog->setChildrenCollapsible(false);
    splitterLog->setHandleWidth(5);
    CentralLayout->addWidget(splitterLog, 1);

    FStatusArea = new QVBoxLayout;
    FStatusArea->setContentsMargins(0, 0, 0, 0);
    FStatusArea->setSpacing(0);
    CentralLayout->addLayout(FStatusArea);

    LayoutOpeBase = Named(new QWidget(splitterLog), "LayoutOpeBase");
    auto* OpeLayout = new QVBoxLayout(LayoutOpeBase);
    OpeLayout->setContentsMargins(6, 4, 6, 2);
    OpeLayout->setSpacing(3);

    // The device row.
    auto* DeviceRow = new QHBoxLayout;
    DeviceRow->setSpacing(4);
    lblDevices = Named(new QLabel(QStringLiteral("de&vices"), LayoutOpeBase), "lblDevices");
    cmbbxMachines = Named(new QComboBox(LayoutOpeBase), "cmbbxMachines");
    cmbbxMachines->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbbxMachines->setMinimumContentsLength(20);
    lblDevices->setBuddy(cmbbxMachines);
    btnReload = Named(new QPushButton(LayoutOpeBase), "btnReload");
    btnReload->setToolTip(QStringLiteral("Reload devices"));
    btnReload->setFixedWidth(34);
    AniIndicatorReload = Named(new QProgressBar(btnReload), "AniIndicatorReload");
    AniIndicatorReload->setRange(0, 0);
    AniIndicatorReload->setTextVisible(false);
    AniIndicatorReload->setGeometry(3, 3, 28, 6);
    AniIndicatorReload->setVisible(false);
    AniIndicatorReload->setEnabled(false);
    btnLogcat = Named(new QPushButton(TextLogcat, LayoutOpeBase), "btnLogcat");
    btnLogcat->setMinimumWidth(90);
    btnLogClear = Named(new QPushButton(QStringLiteral("&clear"), LayoutOpeBase), "btnLogClear");
    btnLogClear->setMinimumWidth(80);
    btnExit = Named(new QPushButton(ActionFileExit->text(), LayoutOpeBase), "btnExit");
    btnExit->setMinimumWidth(70);
    DeviceRow->addWidget(lblDevices);
    DeviceRow->addWidget(cmbbxMachines, 1);
    DeviceRow->addWidget(btnReload);
    DeviceRow->addSpacing(6);
    DeviceRow->addWidget(btnLogcat);
    DeviceRow->addWidget(btnLogClear);
    DeviceRow->addSpacing(6);
    DeviceRow->addWidget(btnExit);
    OpeLayout->addLayout(DeviceRow);

    // The filter bar.
    grpbxFilter = Named(new QGroupBox(QStringLiteral("filter"), LayoutOpeBase), "grpbxFilter");
    auto* FilterLayout = new QVBoxLayout(grpbxFilter);
    FilterLayout->setContentsMargins(6, 2, 6, 4);
    FilterLayout->setSpacing(3);
    auto* LevelRow = new QHBoxLayout;
    LevelRow->setSpacing(6);
    struct TLevelBox
    {
        QCheckBox** Box;
        QFrame** Bar;
        const char* BoxName;
        const char* BarName;
        const char* Text;
    };
    const std::array<TLevelBox, 6> Levels{{
        {&chbxVerbose, &ldVerbose, "chbxVerbose", "ldVerbose", "&VERBOSE"},
        {&chbxDebug, &ldDebug, "chbxDebug", "ldDebug", "&DEBUG"},
        {&chbxInfo, &ldInfo, "chbxInfo", "ldInfo", "&INFO"},
        {&chbxWarn, &ldWarn, "chbxWarn", "ldWarn", "&WARN"},
        {&chbxError, &ldError, "chbxError", "ldError", "&ERROR"},
        {&chbxFatal, &ldFatal, "chbxFatal", "ldFatal", "&FATAL"},
    }};
    for (const TLevelBox& Level : Levels) {
        auto* Cell = new QVBoxLayout;
        Cell->setSpacing(0);
        *Level.Box = Named(new QCheckBox(QLatin1StringView(Level.Text), grpbxFilter), Level.BoxName);
        *Level.Bar = MakeLevelBar(grpbxFilter, Level.BarName);
        Cell->addWidget(*Level.Box);
        Cell->addWidget(*Level.Bar);
        LevelRow->addLayout(Cell);
        connect(*Level.Box, &QCheckBox::toggled, this, &TfrmMain::FilterCheckBoxClick);
    }
    LevelRow->addSpacing(12);
    lblHighlightText = Named(new QLabel(QStringLiteral("high&light text"), grpbxFilter), "lblHighlightText");
    edtHighlightText = Named(new QLineEdit(grpbxFilter), "edtHighlightText");
    edtHighlightText->setToolTip(QStringLiteral("example: foo +bar -baz"));
    edtHighlightText->setPlaceholderText(QStringLiteral("example: foo +bar -baz"));
    edtHighlightText->setClearButtonEnabled(true);
    lblHighlightText->setBuddy(edtHighlightText);
    LevelRow->addWidget(lblHighlightText);
    LevelRow->addWidget(edtHighlightText, 1);
    FilterLayout->addLayout(LevelRow);

    auto* TermRow = new QHBoxLayout;
    TermRow->setSpacing(4);
    lblPid = Named(new QLabel(QStringLiteral("&PID"), grpbxFilter), "lblPid");
    edtPID = Named(new QLineEdit(grpbxFilter), "edtPID");
    edtPID->setClearButtonEnabled(true);
    edtPID->setFixedWidth(80);
    lblPid->setBuddy(edtPID);
    lblTID = Named(new QLabel(QStringLiteral("&TID"), grpbxFilter), "lblTID");
    edtTID = Named(new QLineEdit(grpbxFilter), "edtTID");
    edtTID->setClearButtonEnabled(true);
    edtTID->setFixedWidth(80);
    lblTID->setBuddy(edtTID);
    lblFilter = Named(new QLabel(QStringLiteral("&string"), grpbxFilter), "lblFilter");
    lblFilter->setMinimumWidth(QFontMetrics(lblFilter->font()).horizontalAdvance(QStringLiteral("set filter")) + 12);
    cmbbxAppName = Named(new QLineEdit(grpbxFilter), "cmbbxAppName");
    cmbbxAppName->setClearButtonEnabled(true);
    lblFilter->setBuddy(cmbbxAppName);
    DropDownEditButtonAppName = cmbbxAppName->addAction(DropDownArrowIcon(palette().color(QPalette::Text)),
                                                        QLineEdit::TrailingPosition);
    DropDownEditButtonAppName->setObjectName(QStringLiteral("DropDownEditButtonAppName"));
    btnFilter = Named(new QPushButton(QStringLiteral("filte&r"), grpbxFilter), "btnFilter");
    btnFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    btnFilter->setMinimumWidth(80);
    btnFilterClear = Named(new QPushButton(grpbxFilter), "btnFilterClear");
    btnFilterClear->setFlat(true);
    btnFilterClear->setFixedSize(26, 26);
    btnFilterClear->setToolTip(QStringLiteral("clear filter"));
    TermRow->addWidget(lblPid);
    TermRow->addWidget(edtPID);
    TermRow->addSpacing(6);
    TermRow->addWidget(lblTID);
    TermRow->addWidget(edtTID);
    TermRow->addSpacing(6);
    TermRow->addWidget(lblFilter);
    TermRow->addWidget(cmbbxAppName, 1);
    TermRow->addWidget(btnFilter);
    TermRow->addWidget(btnFilterClear);
    FilterLayout->addLayout(TermRow);
    OpeLayout->addWidget(grpbxFilter);

    PopupAppName = Named(new QFrame(this, Qt::Popup), "PopupAppName");
    PopupAppName->setFrameShape(QFrame::StyledPanel);
    auto* PopupLayout = new QVBoxLayout(PopupAppName);
    PopupLayout->setContentsMargins(1, 1, 1, 1);

    // The detail memo, with the version panel in its place until a session or load starts.
    LayoutDetail = Named(new QStackedWidget(LayoutOpeBase), "LayoutDetail");
    memoBody = Named(new TMemo(LayoutDetail), "memoBody");
    memoBody->setReadOnly(true);
    memoBody->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoBody->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pnlVersion = Named(new QWidget(LayoutDetail), "pnlVersion");
    auto* VersionLayout = new QVBoxLayout(pnlVersion);
    VersionLayout->setContentsMargins(0, 0, 0, 0);
    pnlVersionPlate = Named(new QWidget(pnlVersion), "pnlVersionPlate");
    auto* PlateLayout = new QHBoxLayout(pnlVersionPlate);
    PlateLayout->setContentsMargins(8, 0, 8, 0);
    PlateLayout->setSpacing(10);
    lblTitle = Named(new QLabel(ProductTitle, pnlVersionPlate), "lblTitle");
    QFont TitleFont = lblTitle->font();
    TitleFont.setPointSizeF(TitleFont.pointSizeF() * 1.5);
    TitleFont.setBold(true);
    lblTitle->setFont(TitleFont);
    ldSep = Named(new QFrame(pnlVersionPlate), "ldSep");
    ldSep->setFixedSize(2, 24);
    lblVersion = Named(new QLabel(pnlVersionPlate), "lblVersion");
    ldSep2 = Named(new QFrame(pnlVersionPlate), "ldSep2");
    ldSep2->setFixedSize(2, 24);
    lblStyle = Named(new QLabel(QStringLiteral("St&yle:"), pnlVersionPlate), "lblStyle");
    cmbbxStyle = Named(new QComboBox(pnlVersionPlate), "cmbbxStyle");
    cmbbxStyle->setMinimumWidth(140);
    lblStyle->setBuddy(cmbbxStyle);
    PlateLayout->addStretch(1);
    PlateLayout->addWidget(lblTitle);
    PlateLayout->addWidget(ldSep);
    PlateLayout->addWidget(lblVersion);
    PlateLayout->addWidget(ldSep2);
    PlateLayout->addWidget(lblStyle);
    PlateLayout->addWidget(cmbbxStyle);
    PlateLayout->addStretch(1);
    VersionLayout->addStretch(1);
    VersionLayout->addWidget(pnlVersionPlate);
    VersionLayout->addStretch(1);
    LayoutDetail->addWidget(pnlVersion);
    LayoutDetail->addWidget(memoBody);
    LayoutDetail->setMinimumHeight(0);
    OpeLayout->addWidget(LayoutDetail, 1);

    connect(btnReload, &QPushButton::clicked, this, &TfrmMain::btnReloadClick);
    connect(btnLogcat, &QPushButton::clicked, this, &TfrmMain::btnLogcatClick);
    connect(btnLogClear, &QPushButton::clicked, this, &TfrmMain::btnLogClearClick);
    connect(btnExit, &QPushButton::clicked, ActionFileExit, &QAction::trigger);
    connect(btnFilter, &QPushButton::clicked, this, &TfrmMain::btnFilterClick);
    connect(btnFilter, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { popupMenuFilter->popup(btnFilter->mapToGlobal(APos)); });
    connect(btnFilterClear, &QPushButton::clicked, this, &TfrmMain::btnFilterClearClick);
    connect(edtPID, &QLineEdit::textChanged, this, &TfrmMain::edtPIDChange);
    connect(edtTID, &QLineEdit::textChanged, this, &TfrmMain::edtTIDChange);
    connect(cmbbxAppName, &QLineEdit::textChanged, this, &TfrmMain::cmbbxAppNameChange);
    connect(DropDownEditButtonAppName, &QAction::triggered, this, &TfrmMain::DropDownEditButtonAppNameClick);
    connect(edtHighlightText, &QLineEdit::textChanged, this, &TfrmMain::edtHighlightTextChange);
    edtPID->installEventFilter(this);
    edtTID->installEventFilter(this);
    cmbbxAppName->installEventFilter(this);
}

void TfrmMain::FormCreate()
{
    TIniManager& Ini = *IniManager();

    SetApplicationUserModelId();
    // The tools module binds CurrentDeviceId and ShowStatusBar here once it exists.

    memoBody->setFont(MemoGothicFont());
    memoBody->document()->setDefaultFont(memoBody->font());

    ActionEditCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    ActionEditCopyAs->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    ActionSelectAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+A")));

    ListBoxAppName = Named(new QListWidget(PopupAppName), "ListBoxAppName");
    ListBoxAppName->setUniformItemSizes(true);
    PopupAppName->layout()->addWidget(ListBoxAppName);
    connect(ListBoxAppName, &QListWidget::itemClicked, this, &TfrmMain::ListBoxAppNameClick);
    connect(ListBoxAppName, &QListWidget::itemActivated, this, &TfrmMain::ListBoxAppNameClick);

    FLimitSize = std::make_unique<TLimitSize>(this);
    FLimitSize->SetMinHeight(MinHeight);
    FLimitSize->SetMinWidth(MinWidth);

    FLogFilter = std::make_unique<TLogFilter>();
    FDisplayLogLineList = std::make_unique<TDisplayLogLineList>(FLogFilter.get());

    GridLog = Named(new TLogGrid(splitterLog), "GridLog");
    GridLog->setMinimumHeight(SplitterMinSize);
    splitterLog->addWidget(GridLog);
    splitterLog->setStretchFactor(0, 0);
    splitterLog->setStretchFactor(1, 1);
    connect(GridLog, &TMultiRowSelectGrid::currentRowChanged, this, &TfrmMain::gridLogClick);
    GridLog->SetPopupMenu(PopupMenuGridLog);
    GridLog->SetPopupTitleBar(popupTitleBar);
    GridLog->SetDisplayLogLineList(FDisplayLogLineList.get());
    GridLog->SetLevelColors(LevelColorsFromSettings(Ini));

    FLogCommands = std::make_unique<TLogCommands>(this, *FDisplayLogLineList,
                                                  std::make_unique<TGridCommandView<TLogGrid>>(*GridLog));
    FLogCommands->SetCompleteRows([this] { FinishDisplayLog(); });
    connect(ActionFind, &QAction::triggered, FLogCommands.get(), [this] {
        FLogCommands->Find();
        // F3 and Shift+F3 also while the modeless dialog is the active window.
        if (TFindDialog* Dialog = FLogCommands->FindDialog())
            Dialog->addActions({ActionFindNext, ActionFindPrev});
    });
    connect(ActionFindNext, &QAction::triggered, FLogCommands.get(), &TLogCommands::FindNext);
    connect(ActionFindPrev, &QAction::triggered, FLogCommands.get(), &TLogCommands::FindPrev);
    connect(ActionEditGoto, &QAction::triggered, FLogCommands.get(), [this] { FLogCommands->GotoLine(); });
    connect(ActionSelectAll, &QAction::triggered, FLogCommands.get(), &TLogCommands::SelectAll);
    connect(ActionEditCopy, &QAction::triggered, FLogCommands.get(), &TLogCommands::Copy);
    connect(ActionEditCopyAs, &QAction::triggered, FLogCommands.get(), &TLogCommands::CopyAs);
    connect(ActionFileSave, &QAction::triggered, FLogCommands.get(), &TLogCommands::Save);
    connect(ActionFileLoad, &QAction::triggered, this, &TfrmMain::ActionFileLoadExecute);
    connect(ActionToolsProcesses, &QAction::triggered, this, &TfrmMain::ActionToolsProcessesExecute);

    GridLog->SetEnableAutoScroll(Ini.EnableAutoScroll());
    FGridDefaultFontSize = GridLog->FontSize();

    MainWindowAlive = true;
    FIsFirstActivate = true;
    ShowVersionPanel();

    {
        const QSignalBlocker B1(chbxInfo), B2(chbxWarn), B3(chbxError), B4(chbxFatal), B5(chbxDebug), B6(chbxVerbose);
        chbxInfo->setChecked(Ini.Info());
        chbxWarn->setChecked(Ini.Warn());
        chbxError->setChecked(Ini.Error());
        chbxFatal->setChecked(Ini.Fatal());
        chbxDebug->setChecked(Ini.Debug());
        chbxVerbose->setChecked(Ini.Verbose());
    }
    ActionFilterBody->setChecked(Ini.FilterBody());
    ActionFilterPackageName->setChecked(Ini.FilterPackageName());
    QStringList History;
    Ini.SetAppNames(History);
    ListBoxAppName->addItems(History);
    ApplyWindowPlacement(*this, Ini.GetMainFormPlacement());
    const int TopHeight = Ini.TopHeight() > 0 ? static_cast<int>(Ini.TopHeight()) : DefaultTopHeight;
    LayoutOpeBase->resize(LayoutOpeBase->width(), TopHeight);
    splitterLog->setSizes({TopHeight, std::max(height() - TopHeight, SplitterMinSize)});

    const std::array<std::pair<QCheckBox*, QFrame*>, 6> Boxes{{{chbxInfo, ldInfo},
                                                               {chbxWarn, ldWarn},
                                                               {chbxError, ldError},
                                                               {chbxFatal, ldFatal},
                                                               {chbxDebug, ldDebug},
                                                               {chbxVerbose, ldVerbose}}};
    const std::array<TAlphaColor, 6> Colors{Ini.InfoColor(),  Ini.WarnColor(),  Ini.ErrorColor(),
                                            Ini.FatalColor(), Ini.DebugColor(), Ini.VerboseColor()};
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
        // The text keeps the style's colour; the level's colour shows in the bar under it.
        Boxes[i].first->setProperty("levelColor", QColor::fromRgba(Colors[i]));
        FillBar(Boxes[i].second, QColor::fromRgba(Colors[i]));
    }

    ActionChangeEnableAutoScroll->setChecked(Ini.EnableAutoScroll());

    lblVersion->setText(GetVersionText(QCoreApplication::applicationFilePath(), true));

    splitterLog->handle(1)->setEnabled(false);

    // The styles arrive with the shared style module; until then the default look is kept.
    StyleChanged(-1);

    ActionLogGriidColumnTime->setChecked(Ini.TitleTime());
    ActionLogGriidColumnPID->setChecked(Ini.TitlePID());
    ActionLogGriidColumnTID->setChecked(Ini.TitleTID());
    ActionLogGriidColumnLevel->setChecked(Ini.TitleLevel());
    ActionLogGriidColumnAppName->setChecked(Ini.TitleAppName());
    ActionLogGriidColumnBody->setChecked(Ini.TitleBody());
    SetGridFontSize(Ini.GridFontSize());

    ActionFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    ActionFindPrev->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    ActionFontSizeLarger->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
    ActionFontSizeSmaller->setShortcut(QKeySequence(QStringLiteral("Ctrl+2")));
    ActionFontSizeDefault->setShortcut(QKeySequence(QStringLiteral("Ctrl+3")));

    ApplyColumnVisibility();

    UpdateLevelFilter();
    UpdateSessionButton();
    ResetCaption();

    StartGetDevice();

    ApplicationIdle()->AddEvent(TIdleEvent(this, &TfrmMain::IdleUpdateDisplayLogEvent));
    FIdleRegistered = true;

    FActionUpdateTimer = new QTimer(this);
    FActionUpdateTimer->setInterval(100);
    connect(FActionUpdateTimer, &QTimer::timeout, this, &TfrmMain::UpdateActions);
    FActionUpdateTimer->start();
    UpdateActions();
}

void TfrmMain::FormDestroy()
{
    if (FLogging)
        StopLogcat();
    MainWindowAlive = false;
    // Waiting for the readers runs queued hand-offs; a load that ends meanwhile must not
    // append or open its message box over the closing window, so the commands go first.
    FLogCommands.reset();
    WaitForReaders();

    TIniManager& Ini = *IniManager();
    // A window that was never laid out has no height of its own to store.
    if (FWasShown)
        Ini.SetTopHeight(static_cast<float>(LayoutOpeBase->height()));
    Ini.SetMainFormPlacement(CaptureWindowPlacement(*this));
    Ini.SetInfo(chbxInfo->isChecked());
    Ini.SetWarn(chbxWarn->isChecked());
    Ini.SetError(chbxError->isChecked());
    Ini.SetFatal(chbxFatal->isChecked());
    Ini.SetDebug(chbxDebug->isChecked());
    Ini.SetVerbose(chbxVerbose->isChecked());
    Ini.SetFilterBody(ActionFilterBody->isChecked());
    Ini.SetFilterPackageName(ActionFilterPackageName->isChecked());
    Ini.SetTitleTime(ActionLogGriidColumnTime->isChecked());
    Ini.SetTitlePID(ActionLogGriidColumnPID->isChecked());
    Ini.SetTitleTID(ActionLogGriidColumnTID->isChecked());
    Ini.SetTitleLevel(ActionLogGriidColumnLevel->isChecked());
    Ini.SetTitleAppName(ActionLogGriidColumnAppName->isChecked());
    Ini.SetTitleBody(ActionLogGriidColumnBody->isChecked());

    if (FIdleRegistered)
        ApplicationIdle()->RemoveEvent(TIdleEvent(this, &TfrmMain::IdleUpdateDisplayLogEvent));
    FIdleRegistered = false;
    FLogCommands.reset();
    // The grid reads the list until it goes; take the list away before freeing it.
    GridLog->SetDisplayLogLineList(nullptr);
    delete GridLog;
    GridLog = nullptr;
    FDisplayLogLineList.reset();
    FLimitSize.reset();
    FLogFilter.reset();
}

void TfrmMain::WaitForReaders()
{
    if (FReadADBThread)
        FOldReaders.push_back(std::move(FReadADBThread));
    FReadADBThread.reset();
    // A reader may be inside a hand-off to this thread or about to report its end; both
    // must be over before the window goes. Only those hand-offs are run while waiting.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        ForgetEndedReaders();
        if (FOldReaders.empty() || std::chrono::steady_clock::now() > Deadline)
            break;
        for (const auto& Reader : FOldReaders)
            Reader->StopRead();
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A reader still draining after the wait (a child holding its pipe) reports to nobody.
    for (const auto& Reader : FOldReaders)
        Reader->Detach();
}

void TfrmMain::ForgetEndedReaders()
{
    std::erase_if(FOldReaders, [](const std::shared_ptr<TReadADB>& AReader) { return AReader->Finished(); });
}

void TfrmMain::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    FWasShown = true;
    if (FIsFirstActivate) {
        FIsFirstActivate = false;
        // After the window is on screen, so the prompt has a parent to stand over.
        QTimer::singleShot(0, this, &TfrmMain::FormShow);
    }
}

void TfrmMain::FormShow()
{
    CheckADBPath(IniManager()->ADBPath(), [this] { menuPrefAdbClick(); }, this);
}

void TfrmMain::menuPrefAdbClick()
{
    const QString Path = QueryAndStoreADBPath(*IniManager(), this);
    if (FileExists(Path))
        StartGetDevice();
    else
        ShowADBPathNotFound(Path, this);
}

void TfrmMain::btnReloadClick()
{
    if (FileExists(IniManager()->ADBPath()))
        StartGetDevice();
}

QString TfrmMain::CurrentDeviceId() const
{
    const int Index = cmbbxMachines->currentIndex();
    if (Index < 0 || Index >= FADBDeviceList.size())
        return {};
    return FADBDeviceList[Index].DeviceId;
}

QWidget* TfrmMain::ShowStatusBar(const QString& Msg)
{
    auto* Bar = new QFrame(centralWidget());
    Bar->setObjectName(QStringLiteral("StatusBar"));
    Bar->setFrameShape(QFrame::StyledPanel);
    auto* Layout = new QHBoxLayout(Bar);
    Layout->setContentsMargins(6, 2, 6, 2);
    auto* Label = new QLabel(Msg, Bar);
    Label->setObjectName(QStringLiteral("StatusBarLabel"));
    Layout->addWidget(Label, 1);
    FStatusArea->addWidget(Bar);
    Bar->setVisible(true);
    return Bar;
}

void TfrmMain::StartGetDevice()
{
    const QString Noted = CurrentDeviceId();
    // Each reload keeps its own status bar between its two procedures.
    auto Bar = std::make_shared<QPointer<QWidget>>();
    QPointer<TfrmMain> Self(this);
    TTargetDeviceComboBoxHelper::ReloadDeviceList(
        cmbbxMachines, IniManager()->ADBPath(), {cmbbxMachines, btnReload}, AniIndicatorReload, Noted,
        [Self, Bar] {
            if (Self)
                *Bar = Self->ShowStatusBar(TextDetecting);
        },
        [Self, Bar](const TADBDeviceArray& ADevices) {
            if (!Self)
                return;
            Self->FADBDeviceList = ADevices;
            if (*Bar) {
                (*Bar)->hide();
                delete Bar->data();
            }
            // The helper has enabled the selector again, also during a session, as the reload always does.
            Self->UpdateActions();
        });
}

void TfrmMain::ShowDetailMemo()
{
    LayoutDetail->setCurrentWidget(memoBody);
    splitterLog->handle(1)->setEnabled(true);
}

void TfrmMain::ShowVersionPanel()
{
    LayoutDetail->setCurrentWidget(pnlVersion);
}

void TfrmMain::ResetCaption()
{
    setWindowTitle(ProductTitle);
}

void TfrmMain::btnLogcatClick()
{
    if (cmbbxMachines->currentIndex() < 0)
        return;
    ShowDetailMemo();
    ResetCaption();
    if (FLogging)
        StopLogcat();
    else
        StartLogcat();
}

void TfrmMain::StartLogcat()
{
    FDisplayLogLineList->ClearLog();
    // A file still being read would have been loaded before this clear.
    if (FLogCommands)
        FLogCommands->CancelLoading();
    StopLogcat();
    const QString DeviceId = CurrentDeviceId();
    if (!DeviceId.isEmpty()) {
        FReadADBThread = TReadADB::Create(this, IniManager()->ADBPath(), LogcatTag,
                                          {QStringLiteral("-s"), ArgumentText(DeviceId), QStringLiteral("logcat"), QStringLiteral("-v"),
                                           QStringLiteral("threadtime")},
                                          std::make_shared<TQtReadADBHandOff>(this));
    }
    SetLogging(true);
}

void TfrmMain::StopLogcat()
{
    if (FReadADBThread) {
        FReadADBThread->StopRead();
        // It still hands over the rest of its pipe and must end before the window goes.
        FOldReaders.push_back(std::move(FReadADBThread));
    }
    FReadADBThread.reset();
    ForgetEndedReaders();
    SetLogging(false);
}

void TfrmMain::SetLogging(bool Value)
{
    FLogging = Value;
    cmbbxMachines->setEnabled(!Value);
    btnReload->setEnabled(cmbbxMachines->isEnabled());
    UpdateSessionButton();
}

void TfrmMain::UpdateSessionButton()
{
    btnLogcat->setText(FLogging ? TextStop : TextLogcat);
    const std::array<QIcon, 7>& Icons = FDarkIcons ? FIconsDark : FIcons;
    btnLogcat->setIcon(Icons[FLogging ? IconStop : IconLogcat]);
}

void TfrmMain::btnLogClearClick()
{
    FDisplayLogLineList->ClearLog();
    if (FLogCommands)
        FLogCommands->CancelLoading();
    ResetCaption();
    const QString DeviceId = CurrentDeviceId();
    const QString AdbPath = IniManager()->ADBPath();
    if (!DeviceId.isEmpty() && FileExists(AdbPath))
        RunOneShot(AdbPath, QStringLiteral("-s %1 logcat -c").arg(ArgumentText(DeviceId)));
}

void TfrmMain::ReceiveLine(int Tag, const QString& Line)
{
    if (Tag != LogcatTag)
        return;
    UpdateLevelFilter();
    FDisplayLogLineList->AddLine(Line);
}

void TfrmMain::ReceiveLines(int Tag, const QStringList& Lines)
{
    if (Tag != LogcatTag)
        return;
    // The check boxes cannot change inside one batch, so the level set is read once.
    UpdateLevelFilter();
    FDisplayLogLineList->AddLines(Lines);
}

void TfrmMain::FinishReadLine(int Tag)
{
    qDebug().noquote() << QStringLiteral("TfrmMain.FinishReadLine %1").arg(Tag);
    // Reader thread: only a queued note to the window, which Qt drops once the window is gone.
    QMetaObject::invokeMethod(this, &TfrmMain::ReaderEnded, Qt::QueuedConnection);
}

void TfrmMain::ReaderEnded()
{
    // The session's reader ended by itself: forget it, so that "st&op" touches nothing.
    // The note can overtake the reader's last step after its report, so a reader not yet
    // finished is looked at again shortly, a bounded number of times.
    std::weak_ptr<TReadADB> Reader = FReadADBThread;
    CheckReaderEnded(Reader, 100);
}

void TfrmMain::CheckReaderEnded(const std::weak_ptr<TReadADB>& AReader, int ATriesLeft)
{
    ForgetEndedReaders();
    const std::shared_ptr<TReadADB> Reader = AReader.lock();
    if (!Reader || Reader != FReadADBThread)
        return;
    if (Reader->Finished()) {
        FReadADBThread.reset();
        return;
    }
    if (ATriesLeft > 0)
        QTimer::singleShot(5, this, [this, AReader, ATriesLeft] { CheckReaderEnded(AReader, ATriesLeft - 1); });
}

void TfrmMain::IdleUpdateDisplayLogEvent(QObject* /*Sender*/, bool& Done)
{
    if (IdleUpdateDisplayLog())
        Done = false;
}

bool TfrmMain::IdleUpdateDisplayLog()
{
    if (!FDisplayLogLineList || !GridLog)
        return false;
    TDisplayLogLineList& List = *FDisplayLogLineList;
    bool More = false;
    if (const std::int32_t Untested = List.UntestedCount(); Untested > 0) {
        if (List.NextDisplayLogLineNumber() == 0) {
            // Another filter may test at another rate: start with a small step again.
            FUpdateBudget.Restart();
            FFollowRefilter = true;
        }
        const bool AtLastRow = GridLog->CurrentRow().Value == GridLog->RowCount() - 1;
        QElapsedTimer Timer;
        Timer.start();
        More = List.UpdateDisplayLogStep(FUpdateBudget.Next());
        FUpdateBudget.Measured(Untested - List.UntestedCount(), std::chrono::nanoseconds(Timer.nsecsElapsed()));
        DisplayLogStepped(AtLastRow, More);
    }
    KeepNotedRecordInView(More);
    return More;
}

void TfrmMain::FinishDisplayLog()
{
    if (!FDisplayLogLineList || !GridLog)
        return;
    const bool AtLastRow = GridLog->CurrentRow().Value == GridLog->RowCount() - 1;
    FDisplayLogLineList->UpdateDisplayLog();
    DisplayLogStepped(AtLastRow, false);
    KeepNotedRecordInView(false);
}

void TfrmMain::DisplayLogStepped(bool AWasAtLastRow, bool AMore)
{
    // One update after a clear leaves the current row on the last row; steps keep it
    // there until the user moves it, so the end is the same.
    if (FFollowRefilter && AWasAtLastRow) {
        const RowIndex Last(GridLog->RowCount() - 1);
        if (Last.IsValid() && GridLog->CurrentRow() != Last) {
            GridLog->SetCurrentRow(Last);
            GridLog->ScrollToRow(Last);
        }
    } else {
        // The user moved the current row: a filter clear done at once would have brought
        // its record into view before that, so the record it waits for no longer applies.
        if (FFollowRefilter)
            FKeepRecord = NoRecord;
        FFollowRefilter = false;
    }
    if (!AMore)
        FFollowRefilter = false;
}

void TfrmMain::KeepNotedRecordInView(bool AMore)
{
    if (!FKeepRecord.IsValid())
        return;
    const TDisplayLogLineList& List = *FDisplayLogLineList;
    if (List.ClearGeneration() != FKeepGeneration) {
        FKeepRecord = NoRecord; // filtered again or cleared: the noted record no longer applies
        return;
    }
    const RowIndex Row = RowOfRecord(List, FKeepRecord);
    const int Page = GridLog->PageRowCount();
    // While records remain, the row is final only when a shown record follows it, and it
    // can stand in the middle only once enough rows follow it (the scroll range ends at
    // the last page).
    const std::int32_t RowsNeeded = std::max(Row.Value + 2, Row.Value >= Page ? Row.Value - Page / 2 + Page : 0);
    if (AMore && (!Row.IsValid() || List.DisplayLogCount() < RowsNeeded))
        return;
    FKeepRecord = NoRecord;
    if (!Row.IsValid())
        return;
    FFollowRefilter = false;
    if (Row != GridLog->CurrentRow())
        GridLog->Select(Row);
    GridLog->ScrollToRow(Row);
    if (Row.Value >= Page)
        GridLog->verticalScrollBar()->setValue(Row.Value - Page / 2); // the scroll value is the top row
}

void TfrmMain::UpdateLevelFilter()
{
    TLogLevelSet Level{TLogLevel::None};
    if (chbxVerbose->isChecked())
        Level.Include(TLogLevel::Verbose);
    if (chbxDebug->isChecked())
        Level.Include(TLogLevel::Debug);
    if (chbxInfo->isChecked())
        Level.Include(TLogLevel::Info);
    if (chbxWarn->isChecked())
        Level.Include(TLogLevel::Warn);
    if (chbxError->isChecked())
        Level.Include(TLogLevel::Error);
    if (chbxFatal->isChecked())
        Level.Include(TLogLevel::Fatal);
    FLogFilter->SetLevel(Level);
}

void TfrmMain::ApplyIcons(bool ADark)
{
    FDarkIcons = ADark;
    const std::array<QIcon, 7>& Icons = ADark ? FIconsDark : FIcons;
    btnReload->setIcon(Icons[IconReload]);
    btnLogClear->setIcon(Icons[IconClear]);
    btnFilter->setIcon(Icons[IconFilter]);
    btnFilterClear->setIcon(Icons[IconClear]);
    UpdateSessionButton();
    DropDownEditButtonAppName->setIcon(DropDownArrowIcon(ADark ? QColor(0xE8, 0xE8, 0xE8) : QColor(0x30, 0x30, 0x30)));
}

void TfrmMain::StyleChanged(int AStyleIndex)
{
    const QList<QAction*> StyleItems = menuPrefStyle->actions();
    for (int i = 0; i < StyleItems.size(); ++i)
        StyleItems[i]->setChecked(i == AStyleIndex);
    if (AStyleIndex >= 0 && AStyleIndex < cmbbxStyle->count()) {
        const QSignalBlocker Blocker(cmbbxStyle);
        cmbbxStyle->setCurrentIndex(AStyleIndex);
        IniManager()->SetStyleName(cmbbxStyle->currentText());
    }
    ApplyStyleLook();
}

void TfrmMain::ApplyStyleLook()
{
    if (FApplyingStyleLook)
        return;
    FApplyingStyleLook = true;
    lblHighlightText->ensurePolished();
    const QColor Text = lblHighlightText->palette().color(lblHighlightText->foregroundRole());
    const bool Light = Text.red() > 162 && Text.green() > 162 && Text.blue() > 162;
    ApplyIcons(Light);
    // A new style resets the labels' look; the pending marks go on top again.
    UpdateFilterLabel();
    UpdatePidTidLabels();
    ldSep->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: none; }").arg(Text.name(QColor::HexRgb)));
    ldSep2->setStyleSheet(ldSep->styleSheet());
    FApplyingStyleLook = false;
}

void TfrmMain::changeEvent(QEvent* AEvent)
{
    QMainWindow::changeEvent(AEvent);
    // Palette and style changes that do not come through the style selector still pick the icons.
    // Deferred, so that the labels have taken the new palette first.
    const QEvent::Type Type = AEvent->type();
    if ((Type == QEvent::PaletteChange || Type == QEvent::ApplicationPaletteChange || Type == QEvent::StyleChange) &&
        lblHighlightText != nullptr && !FStyleLookPending) {
        FStyleLookPending = true;
        QTimer::singleShot(0, this, [this] {
            FStyleLookPending = false;
            ApplyStyleLook();
        });
    }
}

void TfrmMain::UpdateActions()
{
    if (!GridLog || !FLogCommands)
        return;
    const bool HasRows = GridLog->RowCount() > 0;
    ActionFind->setEnabled(FLogCommands->CanFind());
    ActionFindNext->setEnabled(FLogCommands->CanFindNext());
    ActionFindPrev->setEnabled(FLogCommands->CanFindNext());
    ActionEditGoto->setEnabled(FLogCommands->CanGotoLine());
    ActionSelectAll->setEnabled(FLogCommands->CanSelectAll());
    ActionEditCopy->setEnabled(FLogCommands->CanCopy());
    ActionEditCopyAs->setEnabled(FLogCommands->CanCopy());
    ActionShowPID->setEnabled(HasRows);
    ActionShowAppName->setEnabled(HasRows);
    ActionToolsProcesses->setEnabled(CanShowProcesses());
}

int TfrmMain::FindPos() const
{
    return FLogCommands ? FLogCommands->FindPos() : -1;
}

bool TfrmMain::CanShowProcesses() const
{
    return FileExists(IniManager()->ADBPath()) && !CurrentDeviceId().isEmpty();
}

void TfrmMain::ActionToolsProcessesExecute()
{
    if (!CanShowProcesses())
        return;
    QPointer<TfrmMain> Self(this);
    CreateProcessForm(this, IniManager()->ADBPath(), CurrentDeviceId(), [Self](const QString& APID) {
        if (Self)
            Self->FilterByPID(APID);
    });
}

void TfrmMain::ActionFileLoadExecute()
{
    ShowDetailMemo();
    FLogCommands->Load([this](const QString& AFileName) {
        setWindowTitle(ProductTitle + QStringLiteral(" - ") + AFileName);
        if (FLogging)
            StopLogcat();
        UpdateLevelFilter();
    });
}

// Grid handlers of the window.

void TfrmMain::ShowCurrentLine()
{
    if (!GridLog || !FLogCommands)
        return;
    const RowIndex Row = GridLog->CurrentRow();
    if (!Row.IsValid()) {
        FLogCommands->SetFindPos(-1);
        memoBody->clear();
        return;
    }
    FLogCommands->SetFindPos(Row.Value);
    const TLogLine Line = GridLog->GetLogLineByRow(Row);
    memoBody->setPlainText(Line.App() + QStringLiteral("\r\n") + MemoBodyText(Line.FieldView(TLogField::Body)));
}

void TfrmMain::edtHighlightTextChange()
{
    GridLog->SetHighlightText(edtHighlightText->text());
    GridLog->viewport()->update();
}

void TfrmMain::ActionLogGriidColumnTimeExecute()
{
    // The check mark was toggled by the action itself.
    ApplyColumnVisibility();
}

void TfrmMain::ApplyColumnVisibility()
{
    GridLog->SetColumnVisible(ActionLogGriidColumnTime->isChecked(), ActionLogGriidColumnPID->isChecked(),
                              ActionLogGriidColumnTID->isChecked(), ActionLogGriidColumnLevel->isChecked(),
                              ActionLogGriidColumnAppName->isChecked(), ActionLogGriidColumnBody->isChecked());
}

void TfrmMain::ActionChangeEnableAutoScrollExecute()
{
    IniManager()->SetEnableAutoScroll(ActionChangeEnableAutoScroll->isChecked());
    GridLog->SetEnableAutoScroll(IniManager()->EnableAutoScroll());
}

void TfrmMain::SetGridFontSize(int AFontSize)
{
    // Applied once the window has been built, like a deferred step of the creation.
    QTimer::singleShot(0, this, [this, AFontSize] {
        IniManager()->SetGridFontSize(0);
        ChangeGridFontSize(AFontSize);
    });
}

void TfrmMain::ChangeGridFontSize(int Delta)
{
    TIniManager& Ini = *IniManager();
    Ini.SetGridFontSize(Ini.GridFontSize() + Delta);
    GridLog->ChangeFontSize(Ini.GridFontSize());
    memoBody->SetFontSize(GridLog->FontSize());
}
