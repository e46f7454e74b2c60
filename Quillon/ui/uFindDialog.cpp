#include "uFindDialog.h"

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

TFindDialog::TFindDialog(QWidget* AOwner)
    : QDialog(AOwner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    GFindDialog = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(kCaption);

    LabelFindText = new QLabel(kFindWhat, this);
    EditFindText = new QLineEdit(this);
    LabelFindText->setBuddy(EditFindText);
    LabelDirection = new QLabel(kDirection, this);
    RadioButtonDirectionUp = new QRadioButton(kUp, this);
    RadioButtonDirectionDown = new QRadioButton(kDown, this);
    CheckBoxMatchCase = new QCheckBox(kMatchCase, this);
    CheckBoxSelectLine = new QCheckBox(kSelectLine, this);
    btnOk = new QPushButton(kFindNext, this);
    btnCancel = new QPushButton(kCancel, this);
    btnOk->setDefault(true);
    btnCancel->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(LabelFindText, 0, 0);
    layout->addWidget(EditFindText, 0, 1, 1, 2);
    layout->addWidget(btnOk, 0, 3);
    auto* direction = new QHBoxLayout;
    direction->addWidget(LabelDirection);
    direction->addWidget(RadioButtonDirectionUp);
    direction->addWidget(RadioButtonDirectionDown);
    direction->addStretch();
    layout->addLayout(direction, 1, 1, 1, 2);
    layout->addWidget(btnCancel, 1, 3);
    layout->addWidget(CheckBoxMatchCase, 2, 1, 1, 2);
    layout->addWidget(CheckBoxSelectLine, 3, 1, 1, 3);
    layout->setColumnStretch(1, 1);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Esc and the window manager's close both end in close(), which deletes the dialog.
    connect(this, &QDialog::rejected, this, [this] { close(); });
}

TFindDialog::~TFindDialog()
{
    if (GFindDialog == this)
        GFindDialog = nullptr;
}

TFindDialog* TFindDialog::Instance()
{
    return GFindDialog.data();
}

QString TFindDialog::FindText() const
{
    return EditFindText->text();
}

void TFindDialog::SetFindText(const QString& AText)
{
    EditFindText->setText(AText);
}

void TFindDialog::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    if (!AEvent->spontaneous())
        FormShow();
}

void TFindDialog::FormShow()
{
    const bool down = FOptions.testFlag(TFindOption::frDown);
    RadioButtonDirectionDown->setChecked(down);
    RadioButtonDirectionUp->setChecked(!down);
    CheckBoxMatchCase->setChecked(FOptions.testFlag(TFindOption::frMatchCase));
    CheckBoxSelectLine->setChecked(FOptions.testFlag(TFindOption::frSelectLine));
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - rect().center());
    }
    EditFindText->setFocus();
}

void TFindDialog::btnOkClick()
{
    TFindOptions options;
    options.setFlag(TFindOption::frDown, RadioButtonDirectionDown->isChecked());
    options.setFlag(TFindOption::frMatchCase, CheckBoxMatchCase->isChecked());
    options.setFlag(TFindOption::frSelectLine, CheckBoxSelectLine->isChecked());
    FOptions = options;
    if (FOnFind)
        FOnFind(*this);
}

void TFindDialog::btnCancelClick()
{
    close();
}
