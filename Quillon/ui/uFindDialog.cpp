/*
 * Builds the search window and turns its controls into a TFindOptions value for the code that runs
 * the search. Options travel both ways: FormShow copies FOptions into the controls when the window
 * is shown, and btnOkClick rebuilds FOptions from them before it calls FOnFind. The text is read
 * live from the edit field, while a changed check box or direction counts only after Find Next. A
 * file-level pointer lets Instance find the open dialog, so callers need not keep a pointer that
 * closing would leave dangling.
 */
#include "uFindDialog.h"

#include "uFormStyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QPointer<TFindDialog> GFindDialog;

const QString kCaption = QStringLiteral("Find");
const QString kFindWhat = QStringLiteral("Find what");
const QString kDirection = QStringLiteral("Direction");
const QString kUp = QStringLiteral("Up");
const QString kDown = QStringLiteral("Down");
const QString kMatchCase = QStringLiteral("Match case");
const QString kSelectLine = QStringLiteral("A Line is selected when the text was found.");
const QString kFindNext = QStringLiteral("Find Next");
const QString kCancel = QStringLiteral("Cancel");

} // namespace

TFindDialog::TFindDialog(QWidget *AOwner)
    : QDialog(AOwner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    GFindDialog = this;
    // Qt deletes the object after the close, so it has to be created with new, and code that
    // closes it must not delete it as well.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(kCaption);
    TFormStyleChanger::Follow(this);

    C.LabelFindText = new QLabel(kFindWhat, this);
    C.EditFindText = new QLineEdit(this);
    C.LabelFindText->setBuddy(C.EditFindText);
    C.LabelDirection = new QLabel(kDirection, this);
    C.RadioButtonDirectionUp = new QRadioButton(kUp, this);
    C.RadioButtonDirectionDown = new QRadioButton(kDown, this);
    C.CheckBoxMatchCase = new QCheckBox(kMatchCase, this);
    C.CheckBoxSelectLine = new QCheckBox(kSelectLine, this);
    C.btnOk = new QPushButton(kFindNext, this);
    C.btnCancel = new QPushButton(kCancel, this);
    // Enter in the text field presses Find Next. Cancel gives up autoDefault, which buttons in a
    // QDialog have by default, so that it does not take over Enter when it gets the focus.
    C.btnOk->setDefault(true);
    C.btnCancel->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(C.LabelFindText, 0, 0);
    layout->addWidget(C.EditFindText, 0, 1, 1, 2);
    layout->addWidget(C.btnOk, 0, 3);
    auto *direction = new QHBoxLayout;
    direction->addWidget(C.LabelDirection);
    direction->addWidget(C.RadioButtonDirectionUp);
    direction->addWidget(C.RadioButtonDirectionDown);
    direction->addStretch();
    layout->addLayout(direction, 1, 1, 1, 2);
    layout->addWidget(C.btnCancel, 1, 3);
    layout->addWidget(C.CheckBoxMatchCase, 2, 1, 1, 2);
    layout->addWidget(C.CheckBoxSelectLine, 3, 1, 1, 3);
    layout->setColumnStretch(1, 1);

    connect(C.btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(C.btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Esc and the window manager's close both end in close(), which deletes the dialog.
    connect(this, &QDialog::rejected, this, [this] { close(); });
}

TFindDialog::~TFindDialog()
{
    // If a newer dialog has registered itself, its entry must survive the end of this one.
    if (GFindDialog == this)
        GFindDialog = nullptr;
}

TFindDialog *TFindDialog::Instance()
{
    return GFindDialog.data();
}

QString TFindDialog::FindText() const
{
    return C.EditFindText->text();
}

void TFindDialog::SetFindText(const QString &AText)
{
    C.EditFindText->setText(AText);
}

void TFindDialog::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Running FormShow then would throw away choices not yet confirmed with Find Next and
    // move the window.
    if (!AEvent->spontaneous())
        FormShow();
}

void TFindDialog::FormShow()
{
    // Options set while the dialog is already visible do not reach the controls before the next
    // show, and Find Next overwrites them.
    const bool down = FOptions.testFlag(TFindOption::frDown);
    // The radio buttons share a parent and so exclude each other: checking one unchecks the other,
    // whichever call comes first.
    C.RadioButtonDirectionDown->setChecked(down);
    C.RadioButtonDirectionUp->setChecked(!down);
    C.CheckBoxMatchCase->setChecked(FOptions.testFlag(TFindOption::frMatchCase));
    C.CheckBoxSelectLine->setChecked(FOptions.testFlag(TFindOption::frSelectLine));
    if (QWidget *owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        // Centres the dialog on the owner's window. A 1000x800 frame at (100,100) has its centre
        // at (599,499); a 400x200 dialog has its own at (199,99), so it moves to (400,400).
        move(frame.center() - rect().center());
    }
    C.EditFindText->setFocus();
}

void TFindDialog::btnOkClick()
{
    // Starts from an empty set, so a box that was unchecked loses its flag. Up has no flag of its
    // own; it is the absence of frDown.
    TFindOptions options;
    options.setFlag(TFindOption::frDown, C.RadioButtonDirectionDown->isChecked());
    options.setFlag(TFindOption::frMatchCase, C.CheckBoxMatchCase->isChecked());
    options.setFlag(TFindOption::frSelectLine, C.CheckBoxSelectLine->isChecked());
    FOptions = options;
    if (FOnFind)
        FOnFind(*this);
}

void TFindDialog::btnCancelClick()
{
    close();
}
