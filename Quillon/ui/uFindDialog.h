#pragma once

#include <QDialog>
#include <QFlags>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

enum class TFindOption { frDown = 0x1, frMatchCase = 0x2, frSelectLine = 0x4 };
Q_DECLARE_FLAGS(TFindOptions, TFindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindOptions)

// The controls of the find window, named as in the form.
struct TFindDialogControls {
    QLabel *LabelFindText = nullptr;
    QLineEdit *EditFindText = nullptr;
    QLabel *LabelDirection = nullptr;
    QRadioButton *RadioButtonDirectionUp = nullptr;
    QRadioButton *RadioButtonDirectionDown = nullptr;
    QCheckBox *CheckBoxMatchCase = nullptr;
    QCheckBox *CheckBoxSelectLine = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};

// The modeless "Find" tool window. At most one exists at a time: it registers itself
// when created and unregisters when it goes; it deletes itself when closed.
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    // Called by "Find Next" after Options were rebuilt from the controls.
    using TFindEvent = std::function<void(TFindDialog &ASender)>;

    explicit TFindDialog(QWidget *AOwner);
    ~TFindDialog() override;

    // The open dialog, or null.
    [[nodiscard]] static TFindDialog *Instance();

    [[nodiscard]] QString FindText() const;
    void SetFindText(const QString &AText);
    [[nodiscard]] TFindOptions Options() const { return FOptions; }
    void SetOptions(TFindOptions AOptions) { FOptions = AOptions; }
    void SetOnFind(TFindEvent AOnFind) { FOnFind = std::move(AOnFind); }

    [[nodiscard]] const TFindDialogControls &Controls() const { return C; }

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void FormShow();
    void btnOkClick();
    void btnCancelClick();

    TFindDialogControls C;
    TFindOptions FOptions = TFindOption::frDown;
    TFindEvent FOnFind;
};
