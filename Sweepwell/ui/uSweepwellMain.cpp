/*
 * Builds the window in code, fills it with the paths found in the data folder, and deletes those
 * paths when the Yes button is clicked. The constructor lays out the widgets first and then looks
 * at the folder, because the result goes straight into the memo and the Yes button. The path list
 * taken at that moment is the state everything shares: it feeds the memo, decides whether Yes is
 * enabled, and is what the delete call receives.
 */
#include "uSweepwellMain.h"

#include "uBanner.h"
#include "uDataFiles.h"
#include "uUserFolders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sweepwell {

namespace {
const QString Caption = QStringLiteral("Delete android quillon Data");
const QString MsgText = QStringLiteral("Do you delete the data that \"android quillon\" made?");
const QString DeleteListText = QStringLiteral("delete &files");
const QString DeletedListText = QStringLiteral("deleted &files");
const QString YesText = QStringLiteral("&Yes");
const QString CloseText = QStringLiteral("&Close");
const QString NotFoundText = QStringLiteral("not found date files");
const QString DeletedText = QStringLiteral("deleted.");
// The two fixed bars take 41 + 42 = 83 of the 242 pixels, which leaves 159 for the list's label
// and the memo.
constexpr QSize ClientSize(514, 242);
constexpr int TopHeight = 41;
constexpr int ButtonsHeight = 42;
constexpr int Margin = 8;
constexpr QSize BannerSize(34, 33);
constexpr int IconSize = 32;
constexpr int ButtonWidth = 80;
} // namespace

TfrmMain::TfrmMain(QWidget *AParent) : QMainWindow(AParent)
{
    setWindowTitle(Caption);
    BuildLayout();
    resize(ClientSize);
    // Must come after BuildLayout: it uses btnYes and memoDeleteList, which are null until then.
    FormCreate();
}

void TfrmMain::BuildLayout()
{
    auto *Client = new QWidget(this);
    auto *Column = new QVBoxLayout(Client);
    Column->setContentsMargins(0, 0, 0, 0);
    Column->setSpacing(0);
    Column->addWidget(BuildTop());

    lblDeleteList = new QLabel(DeleteListText, Client);
    lblDeleteList->setObjectName(QStringLiteral("lblDeleteList"));
    lblDeleteList->setContentsMargins(Margin, 0, Margin, 0);
    Column->addWidget(lblDeleteList);

    memoDeleteList = new QPlainTextEdit(Client);
    memoDeleteList->setObjectName(QStringLiteral("memoDeleteList"));
    memoDeleteList->setReadOnly(true);
    memoDeleteList->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The access key of "delete &files" leads to the list.
    lblDeleteList->setBuddy(memoDeleteList);
    auto *MemoBox = new QVBoxLayout;
    MemoBox->setContentsMargins(Margin, 4, Margin, 0);
    MemoBox->addWidget(memoDeleteList);
    // Only the memo's row has a stretch factor, so it takes the extra height when the window
    // grows.
    Column->addLayout(MemoBox, 1);

    Column->addWidget(BuildButtons());
    setCentralWidget(Client);
}

QWidget *TfrmMain::BuildTop()
{
    LayoutTop = new QWidget(this);
    LayoutTop->setObjectName(QStringLiteral("LayoutTop"));
    LayoutTop->setFixedHeight(TopHeight);
    auto *Row = new QHBoxLayout(LayoutTop);
    Row->setContentsMargins(Margin, Margin, Margin, 0);
    Row->setSpacing(0);

    lblMsg = new QLabel(MsgText, LayoutTop);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // Shown as it stands: the text carries no access key.
    lblMsg->setTextFormat(Qt::PlainText);
    Row->addWidget(lblMsg, 1);

    // Only a picture: it takes no clicks.
    imgBanner = new QLabel(LayoutTop);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setFixedSize(BannerSize);
    imgBanner->setAlignment(Qt::AlignCenter);
    imgBanner->setCursor(Qt::PointingHandCursor);
    imgBanner->setPixmap(LoadBannerPixmap(QuillonIconCandidates(), IconSize));
    Row->addWidget(imgBanner, 0, Qt::AlignTop);
    return LayoutTop;
}

QWidget *TfrmMain::BuildButtons()
{
    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout1->setFixedHeight(ButtonsHeight);
    auto *Row = new QHBoxLayout(Layout1);
    Row->setContentsMargins(Margin, Margin, Margin, Margin);
    // The stretch in front takes the spare width and keeps both buttons together at the row's end.
    Row->addStretch(1);

    btnYes = new QPushButton(YesText, Layout1);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setMinimumWidth(ButtonWidth);
    connect(btnYes, &QPushButton::clicked, this, &TfrmMain::btnYesClick);
    Row->addWidget(btnYes, 0, Qt::AlignTop);

    btnNo = new QPushButton(CloseText, Layout1);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnNo->setMinimumWidth(ButtonWidth);
    connect(btnNo, &QPushButton::clicked, this, &TfrmMain::btnNoClick);
    Row->addWidget(btnNo, 0, Qt::AlignTop);
    return Layout1;
}

void TfrmMain::FormCreate()
{
    const QString Folder = GetUserDataFolder();
    // On this path FDeleteList stays empty and Yes is disabled, so nothing can be deleted while
    // the message is pending.
    if (!DataFolderExists(Folder)) {
        btnYes->setEnabled(false);
        // After the start-up, so the box runs in the program's event loop.
        QTimer::singleShot(0, this, &TfrmMain::ReportMissingFolder);
        return;
    }
    // Taken once, at start-up: a file that appears in the folder later is not in the list and is
    // not passed to the delete call.
    FDeleteList = ListDataFiles(Folder);
    QStringList Lines;
    Lines.reserve(FDeleteList.size());
    for (const QString &Path : FDeleteList)
        Lines.append(DisplayPath(Path));
    memoDeleteList->setPlainText(Lines.join(QLatin1Char('\n')));
    // A folder that exists but holds no files gives no message: the window stays open with an
    // empty memo and Yes disabled.
    btnYes->setEnabled(!FDeleteList.isEmpty());
}

void TfrmMain::ReportMissingFolder()
{
    // The box is modal, so close() runs only after the user has dismissed it.
    QMessageBox::critical(this, Caption, NotFoundText, QMessageBox::Ok);
    close();
}

void TfrmMain::btnYesClick()
{
    // Files that cannot be deleted stay; the message is the same either way.
    DeleteDataFiles(FDeleteList);
    // Disabled before the box opens, so one run deletes at most once. The memo keeps its text,
    // which the changed label now presents as the deleted files.
    btnYes->setEnabled(false);
    lblDeleteList->setText(DeletedListText);
    QMessageBox::information(this, Caption, DeletedText, QMessageBox::Ok);
}

void TfrmMain::btnNoClick()
{
    close();
}

} // namespace sweepwell
