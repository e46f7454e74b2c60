#pragma once

// A Qt header first: moc cannot parse <compare> (from uLogIndex.h) before one.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "uGridHelper.h"
#include "uLogIndex.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
class TDisplayLogLineList;
class TDropDownEdit;
class TIniManager;
class TLogFilter;

// The widgets of the filter bar, named as their objects.
struct TFilterBarControls {
    QGroupBox *grpbxFilter = nullptr;
    QCheckBox *chbxVerbose = nullptr;
    QCheckBox *chbxDebug = nullptr;
    QCheckBox *chbxInfo = nullptr;
    QCheckBox *chbxWarn = nullptr;
    QCheckBox *chbxError = nullptr;
    QCheckBox *chbxFatal = nullptr;
    QFrame *ldVerbose = nullptr;
    QFrame *ldDebug = nullptr;
    QFrame *ldInfo = nullptr;
    QFrame *ldWarn = nullptr;
    QFrame *ldError = nullptr;
    QFrame *ldFatal = nullptr;
    QLabel *lblHighlightText = nullptr;
    QLineEdit *edtHighlightText = nullptr;
    QLabel *lblPid = nullptr;
    QLineEdit *edtPID = nullptr;
    QLabel *lblTID = nullptr;
    QLineEdit *edtTID = nullptr;
    QLabel *lblFilter = nullptr;
    TDropDownEdit *cmbbxAppName = nullptr;
    QPushButton *btnFilter = nullptr;
    QPushButton *btnFilterClear = nullptr;
    QMenu *popupMenuFilter = nullptr;
};

// The filter bar: the group box "filter" with the six level boxes and their colour bars,
// the highlight field (which the grid uses), PID, TID, the term text with its history,
// the filter and clear buttons, and the pending marks. Main thread only.
class TFilterBar : public QObject {
    Q_OBJECT
public:
    // AUseAppName and AUseBody are the window's "AppName (&P)" and "Body (&B)" actions
    // (checkable), which the bar's context menu offers.
    TFilterBar(QWidget *AParent, TLogFilter &AFilter, TDisplayLogLineList &AList, QAction *AUseAppName,
               QAction *AUseBody);

    // Runs after ClearFilter applied the emptied filter, with the record that was in the
    // current row before (the window brings it into view).
    void SetOnCleared(std::function<void(RecordIndex)> AOnCleared) { FOnCleared = std::move(AOnCleared); }
    // The record of the current row, noted by ClearFilter.
    void SetCurrentRecord(std::function<RecordIndex()> ACurrent) { FCurrentRecord = std::move(ACurrent); }

    void ApplyFilter();
    void ClearFilter();
    void FilterByPID(const QString &APID);
    // "Show with this AppName": the text, AppName checked, applied.
    void FilterByAppName(const QString &AApp);
    void ResetDisplayLog();
    // The filter's level set from the six boxes; None always in it.
    void UpdateLevelFilter();
    void UpdateFilterLabel();
    void UpdatePidTidLabels();
    // The AppName and Body commands (the action inverted its own check mark).
    void UseFieldsChanged();

    [[nodiscard]] QStringList AppNameHistory() const;
    void Restore(const TIniManager &ASettings);
    void Store(TIniManager &ASettings) const;
    void SetLevelColors(const TLevelColors &AColors);
    // Fills the level bars for the style's background: brightened on a dark one, as the
    // grid draws the levels.
    void ShowLevelColorsOn(const QColor &ABackground);
    // The label whose text colour tells the style's text colour.
    [[nodiscard]] QLabel *StyleProbe() const { return C.lblHighlightText; }

    static void SetLabelMarked(QLabel *ALabel, bool AMarked);

    [[nodiscard]] const TFilterBarControls &Controls() const { return C; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void BuildLevelRow(QWidget *AParent);
    void BuildTermRow(QWidget *AParent);
    void BuildKeyboardReach();
    void StoreAppNameHistory();

    TFilterBarControls C;
    TLevelColors FLevelColors;
    TLogFilter &FFilter;
    TDisplayLogLineList &FList;
    QAction *FUseAppName;
    QAction *FUseBody;
    std::function<void(RecordIndex)> FOnCleared;
    std::function<RecordIndex()> FCurrentRecord;
};
