#include "uQueryFormatType.h"

#include "uFormStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmQueryFormatType::TfrmQueryFormatType(QWidget *AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Copy as"));
    TFormStyleChanger::Follow(this);

    lblTitle = new QLabel(QStringLiteral("Please select format type"), this);
    rdoOriginal = new QRadioButton(QStringLiteral("android quillon &original format (can load)"), this);
    rdoTab = new QRadioButton(QStringLiteral("&Tab sepalated text (tsv)"), this);
    rdoComma = new QRadioButton(QStringLiteral("&Comma sepalated text (csv)"), this);
    rdoSpace = new QRadioButton(QStringLiteral("&Space sepalated text"), this);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    rdoOriginal->setChecked(true);
    btnOK->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    for (QRadioButton *radio : {rdoOriginal, rdoTab, rdoComma, rdoSpace})
        layout->addWidget(radio);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // A fixed border: the dialog keeps the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}
