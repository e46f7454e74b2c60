#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TIniManager;

// The adb location dialog: an edit for the path, a browse button, and a drop-down list of
// candidates (running adb processes first, then adb on PATH and in the SDK folders named
// by the environment) that opens by itself when there are any. An empty path gets the
// first candidate; Enter on the highlighted candidate takes it as a click does.
class TQueryADBDialog : public QDialog {
    Q_OBJECT
public:
    explicit TQueryADBDialog(QWidget *AParent = nullptr);
    ~TQueryADBDialog() override;

    // Where the candidates come from; GetADBPathCandidates by default.
    std::function<QStringList()> CandidateSource;
    // Picks a file for the browse button: the chosen full path, "" when cancelled.
    // A file dialog by default.
    std::function<QString(QWidget *AParent, const QString &ACurrent)> BrowseFile;
    // Opens the SDK download page; ShellOpen by default.
    std::function<void(const QString &AUrl)> OpenUrl;

    QString Path() const;
    void SetPath(const QString &APath);

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QAction *EllipsesEditButton1 = nullptr;
    QAction *DropDownEditButton1 = nullptr;
    QFrame *Popup1 = nullptr;
    QListWidget *ListBoxPath = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *Button1 = nullptr;

    // The candidate list is filled anew at each show; the drop-down opens once the dialog
    // is on screen, when it holds at least one path.
    void FillCandidates();

public slots:
    void DropDownEditButton1Click();
    void ListBoxPathClick();
    void EllipsesEditButton1Click();
    void Button1Click();

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void OpenPopup(int AWidth);
};

// The Android SDK download page that "Get Android SDK" opens.
extern const QString AndroidSDKDownloadUrl;
// "Please input path of \"adb.exe\".\r\n\"adb.exe\" is in the \"platform-tools\" forlder of \"android SDK\"",
// with "adb" for "adb.exe" off Windows.
extern const QString ADBPathQueryMessage;
// "\"%s\" was not found." filled with APath.
QString ADBPathNotFoundMessage(const QString &APath);

// Shows the dialog modally over AParent with the edit holding ACurrent. OK: APath := the
// edit's text (not validated, may be empty) and true. Cancel: APath := ACurrent and false.
bool QueryADBPath(const QString &ACurrent, QString &APath, QWidget *AParent = nullptr);

// QueryADBPath with the settings' ADBPath; on OK the path becomes ADBPath and the settings
// are saved at once (a refused save is shown in an error box). Returns the resulting path.
QString QueryAndStoreADBPath(TIniManager &ASettings, QWidget *AParent = nullptr);

// The main windows' "Set ADB path" command: QueryAndStoreADBPath, then, when the resulting
// path (new, or unchanged after Cancel) names no existing file, the error box
// ADBPathNotFoundMessage. True when it names one: the caller reloads its devices.
bool SetADBPathFromDialog(TIniManager &ASettings, QWidget *AParent = nullptr);

// When AADBPath is not an existing file: the information box ADBPathQueryMessage, then
// AOnQuery; true. When it is: nothing, false.
bool CheckADBPath(const QString &AADBPath, const std::function<void()> &AOnQuery, QWidget *AParent = nullptr);

// The error box ADBPathNotFoundMessage(APath).
void ShowADBPathNotFound(const QString &APath, QWidget *AParent = nullptr);
