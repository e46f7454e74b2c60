#include "uQueryADBDialog.h"

#include "ADBWin.h"
#include "uFiles.h"
#include "uFormStyle.h"
#include "uIniManager.h"
#include "uShellOpen.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

const QString AndroidSDKDownloadUrl = QStringLiteral("https://developer.android.com/studio/index.html");
// Named as the platform names the file ("adb" off Windows).
const QString ADBPathQueryMessage =
    QStringLiteral("Please input path of \"%1\".\r\n\"%1\" is in the \"platform-tools\" forlder of \"android SDK\"")
        .arg(ADBExecutableName());

namespace {

const QString kCaption = QStringLiteral("Preference");
const QString kLabelText = QStringLiteral("Please input path of \"%1\"").arg(ADBExecutableName());
constexpr QSize kClientSize(472, 110);
constexpr QSize kPopupSize(361, 97);

#ifdef Q_OS_WIN
const QString kFileFilter = QStringLiteral("adb.exe (adb.exe);;All File(*.*) (*.*)");
const QString kDefaultSuffix = QStringLiteral("exe");
#else
const QString kFileFilter = QStringLiteral("adb (adb);;All File(*.*) (*)");
const QString kDefaultSuffix;
#endif

QString BrowseWithFileDialog(QWidget *AParent, const QString &ACurrent)
{
    QFileDialog dialog(AParent);
    dialog.setObjectName(QStringLiteral("OpenDialogAdb"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(kFileFilter);
    dialog.setDefaultSuffix(kDefaultSuffix);
    dialog.setSizeGripEnabled(true);
    if (!ACurrent.isEmpty())
        dialog.selectFile(ACurrent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

QWidget *DialogParent(QWidget *AParent)
{
    return AParent ? AParent : QApplication::activeWindow();
}

} // namespace

QString ADBPathNotFoundMessage(const QString &APath)
{
    return QStringLiteral("\"%1\" was not found.").arg(APath);
}

TQueryADBDialog::TQueryADBDialog(QWidget *AParent)
    : QDialog(AParent), CandidateSource(&GetADBPathCandidates), BrowseFile(&BrowseWithFileDialog), OpenUrl(&ShellOpen)
{
    setObjectName(QStringLiteral("TQueryADBDialog"));
    setWindowTitle(kCaption);
    TFormStyleChanger::Follow(this);

    Label1 = new QLabel(kLabelText, this);
    Label1->setObjectName(QStringLiteral("Label1"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
    DropDownEditButton1 = Edit1->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    DropDownEditButton1->setObjectName(QStringLiteral("DropDownEditButton1"));
    EllipsesEditButton1 = Edit1->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    EllipsesEditButton1->setObjectName(QStringLiteral("EllipsesEditButton1"));

    Popup1 = new QFrame(this, Qt::Popup);
    Popup1->setObjectName(QStringLiteral("Popup1"));
    Popup1->setFrameShape(QFrame::StyledPanel);
    Popup1->resize(kPopupSize);
    ListBoxPath = new QListWidget(Popup1);
    ListBoxPath->setObjectName(QStringLiteral("ListBoxPath"));
    auto *popupLayout = new QVBoxLayout(Popup1);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popupLayout->addWidget(ListBoxPath);
    ListBoxPath->installEventFilter(this);

    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    Button1 = new QPushButton(QStringLiteral("Get Android SDK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addStretch(1);
    layout->addLayout(buttons);

    resize(kClientSize);

    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TQueryADBDialog::Button1Click);
    connect(DropDownEditButton1, &QAction::triggered, this, &TQueryADBDialog::DropDownEditButton1Click);
    connect(EllipsesEditButton1, &QAction::triggered, this, &TQueryADBDialog::EllipsesEditButton1Click);
    connect(ListBoxPath, &QListWidget::itemClicked, this, &TQueryADBDialog::ListBoxPathClick);
    connect(ListBoxPath, &QListWidget::itemActivated, this, &TQueryADBDialog::ListBoxPathClick);
}

TQueryADBDialog::~TQueryADBDialog() = default;

QString TQueryADBDialog::Path() const
{
    return Edit1->text();
}

void TQueryADBDialog::SetPath(const QString &APath)
{
    Edit1->setText(APath);
}

void TQueryADBDialog::FillCandidates()
{
    ListBoxPath->setUpdatesEnabled(false);
    ListBoxPath->clear();
    if (CandidateSource)
        ListBoxPath->addItems(CandidateSource());
    ListBoxPath->setUpdatesEnabled(true);
}

void TQueryADBDialog::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    if (AEvent->spontaneous())
        return; // shown again after being minimised: the list stays as it was
    FillCandidates();
    // A first start has no path yet: the best candidate is filled in, so OK is enough.
    if (Edit1->text().isEmpty() && ListBoxPath->count() > 0)
        Edit1->setText(ListBoxPath->item(0)->text());
    if (ListBoxPath->count() > 0) {
        // Once the dialog has its place on screen, so the drop-down lands under the edit.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && ListBoxPath->count() > 0) {
                OpenPopup(kPopupSize.width());
                ListBoxPath->setFocus();
            }
        });
    }
}

void TQueryADBDialog::OpenPopup(int AWidth)
{
    Popup1->resize(AWidth, kPopupSize.height());
    Popup1->move(Edit1->mapToGlobal(QPoint(0, Edit1->height())));
    Popup1->show();
    Popup1->raise();
}

void TQueryADBDialog::DropDownEditButton1Click()
{
    OpenPopup(Edit1->width());
    ListBoxPath->setFocus();
}

void TQueryADBDialog::ListBoxPathClick()
{
    Popup1->hide();
    if (QListWidgetItem *item = ListBoxPath->currentItem(); item && item->isSelected())
        Edit1->setText(item->text());
}

void TQueryADBDialog::EllipsesEditButton1Click()
{
    if (!BrowseFile)
        return;
    const QString path = BrowseFile(this, Edit1->text());
    if (!path.isEmpty())
        Edit1->setText(path);
}

void TQueryADBDialog::Button1Click()
{
    if (OpenUrl)
        OpenUrl(AndroidSDKDownloadUrl);
}

bool TQueryADBDialog::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == ListBoxPath && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Escape) {
        Popup1->hide(); // Escape closes the list, not the dialog
        return true;
    }
    if (AWatched == ListBoxPath && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The highlighted row is taken like a click, also when the list's focus only
            // made it current without selecting it.
            if (QListWidgetItem *item = ListBoxPath->currentItem())
                item->setSelected(true);
            ListBoxPathClick();
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

bool QueryADBPath(const QString &ACurrent, QString &APath, QWidget *AParent)
{
    TQueryADBDialog dialog(DialogParent(AParent));
    dialog.SetPath(ACurrent);
    if (dialog.exec() == QDialog::Accepted) {
        APath = dialog.Path();
        return true;
    }
    APath = ACurrent;
    return false;
}

QString QueryAndStoreADBPath(TIniManager &ASettings, QWidget *AParent)
{
    QString path;
    if (QueryADBPath(ASettings.ADBPath(), path, AParent)) {
        ASettings.SetADBPath(path);
        try {
            ASettings.Save();
        } catch (const EIniFileError &e) {
            QMessageBox::critical(DialogParent(AParent), QString(), e.Message());
        }
    }
    return path;
}

bool SetADBPathFromDialog(TIniManager &ASettings, QWidget *AParent)
{
    const QString path = QueryAndStoreADBPath(ASettings, AParent);
    if (IsExistingFile(path))
        return true;
    ShowADBPathNotFound(path, AParent);
    return false;
}

bool CheckADBPath(const QString &AADBPath, const std::function<void()> &AOnQuery, QWidget *AParent)
{
    if (IsExistingFile(AADBPath))
        return false;
    QMessageBox::information(DialogParent(AParent), QString(), ADBPathQueryMessage, QMessageBox::Ok);
    if (AOnQuery)
        AOnQuery();
    return true;
}

void ShowADBPathNotFound(const QString &APath, QWidget *AParent)
{
    QMessageBox::critical(DialogParent(AParent), QString(), ADBPathNotFoundMessage(APath), QMessageBox::Ok);
}
