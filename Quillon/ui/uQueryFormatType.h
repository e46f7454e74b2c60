#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

// "Copy as": asks which text form copied rows take. The form has no logic of its own;
// AskCopyFormat (uLogCommands.h) shows it and reads the checked radio button.
class TfrmQueryFormatType : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQueryFormatType(QWidget *AOwner);

    QLabel *lblTitle = nullptr;
    QRadioButton *rdoOriginal = nullptr;
    QRadioButton *rdoTab = nullptr;
    QRadioButton *rdoComma = nullptr;
    QRadioButton *rdoSpace = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
