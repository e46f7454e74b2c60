#pragma once

#include <QMainWindow>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sweepwell {

// Sweepwell's one window: lists the files directly in the suite's data folder and deletes
// them when the user says yes. A missing folder is reported, then the window closes.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *AParent = nullptr);

    // The paths that were listed, in list order (the memo shows them for display only).
    const QStringList &DeleteList() const { return FDeleteList; }

    QWidget *LayoutTop = nullptr;
    QLabel *lblMsg = nullptr;
    QLabel *imgBanner = nullptr;
    QLabel *lblDeleteList = nullptr;
    QPlainTextEdit *memoDeleteList = nullptr;
    QWidget *Layout1 = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;

public slots:
    void btnYesClick();
    void btnNoClick();

private:
    void BuildLayout();
    QWidget *BuildTop();
    QWidget *BuildButtons();
    void FormCreate();
    void ReportMissingFolder();

    // Deletion works on this list, never on the memo's text: a file name holding a line
    // break must not turn into two other paths.
    QStringList FDeleteList;
};

} // namespace sweepwell
