// The filter bar of the main window: level boxes, PID/TID, the term text with its history,
// the pending marks, and the commands that fill the bar from a record.

#include "uMain.h"

#include "uDisplayLogLineList.h"
#include "uIniManager.h"
#include "uLogFilter.h"
#include "uLogGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace {

const QString TextSetFilter = QStringLiteral("&set filter");
const QString TextString = QStringLiteral("&string");
constexpr int AppNameHistoryMax = 20;
constexpr int PopupMaxItems = 8;

QChar AsciiLower(QChar ACh)
{
    return (ACh >= u'A' && ACh <= u'Z') ? QChar(static_cast<char16_t>(ACh.unicode() + 32)) : ACh;
}

bool SameTextAscii(const QString& A, const QString& B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (AsciiLower(A[i]) != AsciiLower(B[i]))
            return false;
    return true;
}

bool IsEnter(const QKeyEvent* AEvent)
{
    return AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
}

// Whether a key types a character other than a decimal digit. Compared by code point: a
// character outside the basic plane comes as two UTF-16 units, neither printable alone.
bool TypesNonDigit(const QString& ATyped)
{
    const QList<uint> CodePoints = ATyped.toUcs4();
    return std::any_of(CodePoints.begin(), CodePoints.end(),
                       [](uint C) { return QChar::isPrint(C) && !(C >= u'0' && C <= u'9'); });
}

} // namespace

RowIndex RowOfRecord(const TDisplayLogLineList& AList, RecordIndex ARecord)
{
    // The shown record indices rise with the rows, so a binary search finds the row.
    std::int32_t Low = 0;
    std::int32_t High = AList.DisplayLogCount();
    while (Low < High) {
        const std::int32_t Mid = Low + (High - Low) / 2;
        if (AList.GetIndexByRowIndex(RowIndex(Mid)).Value < ARecord.Value)
            Low = Mid + 1;
        else
            High = Mid;
    }
    if (AList.DisplayLogCount() == 0)
        return RowIndex();
    return RowIndex(std::min(Low, AList.DisplayLogCount() - 1));
}

void AddAppNameHistory(QStringList& AHistory, const QString& AText, int AMaxCount)
{
    if (AText.isEmpty())
        return;
    for (qsizetype i = 0; i < AHistory.size(); ++i) {
        if (SameTextAscii(AHistory[i], AText)) {
            AHistory.removeAt(i);
            break;
        }
    }
    AHistory.prepend(AText);
    while (AHistory.size() > AMaxCount)
        AHistory.removeLast();
}

QStringList TfrmMain::AppNameHistory() const
{
    QStringList Items;
    Items.reserve(ListBoxAppName->count());
    for (int i = 0; i < ListBoxAppName->count(); ++i)
        Items.append(ListBoxAppName->item(i)->text());
    return Items;
}

void TfrmMain::StoreAppNameHistory()
{
    IniManager()->GetAppNames(AppNameHistory());
}

void TfrmMain::ApplyFilter()
{
    FLogFilter->SetFilter(cmbbxAppName->text());
    FLogFilter->SetPID(edtPID->text());
    FLogFilter->SetTID(edtTID->text());
    FLogFilter->SetUseAppName(ActionFilterPackageName->isChecked());
    FLogFilter->SetUseBodyName(ActionFilterBody->isChecked());
    UpdateFilterLabel();
    UpdatePidTidLabels();

    const QString Text = cmbbxAppName->text();
    if (!Text.isEmpty()) {
        const int Caret = cmbbxAppName->cursorPosition();
        const int SelStart = cmbbxAppName->selectionStart();
        const int SelLength = cmbbxAppName->selectedText().size();
        QStringList History = AppNameHistory();
        AddAppNameHistory(History, Text, AppNameHistoryMax);
        ListBoxAppName->clear();
        ListBoxAppName->addItems(History);
        {
            const QSignalBlocker Blocker(cmbbxAppName);
            cmbbxAppName->setText(Text);
        }
        if (SelStart >= 0 && SelLength > 0)
            cmbbxAppName->setSelection(SelStart, SelLength);
        else
            cmbbxAppName->setCursorPosition(Caret);
    }
    ResetDisplayLog();
    StoreAppNameHistory();
}

void TfrmMain::ClearFilter()
{
    cmbbxAppName->clear();
    edtPID->clear();
    edtTID->clear();
    const RecordIndex Noted = FDisplayLogLineList->GetIndexByRowIndex(GridLog->CurrentRow());
    ApplyFilter();
    // The re-test starts at once; a long one goes on in the idle passes, and the noted
    // record is brought into view as soon as its row is known (KeepNotedRecordInView).
    FKeepRecord = Noted;
    FKeepGeneration = FDisplayLogLineList->ClearGeneration();
    IdleUpdateDisplayLog();
}

void TfrmMain::FilterByPID(const QString& PID)
{
    edtPID->setText(PID);
    ApplyFilter();
}

void TfrmMain::ResetDisplayLog()
{
    FDisplayLogLineList->ClearDisplayLog();
    UpdateLevelFilter();
}

void TfrmMain::FilterCheckBoxClick()
{
    ResetDisplayLog();
}

void TfrmMain::ActionFilterPackageNameExecute()
{
    // The action inverted its own check mark.
    if (!FLogFilter->Filter().isEmpty())
        ApplyFilter();
}

void TfrmMain::ActionShowPIDExecute()
{
    const RowIndex Row = GridLog->CurrentRow();
    if (!Row.IsValid())
        return;
    edtPID->setText(GridLog->GetLogLineByRow(Row).PId());
    ApplyFilter();
}

void TfrmMain::ActionShowAppNameExecute()
{
    const RowIndex Row = GridLog->CurrentRow();
    if (!Row.IsValid())
        return;
    cmbbxAppName->setText(GridLog->GetLogLineByRow(Row).App());
    ActionFilterPackageName->setChecked(true);
    ApplyFilter();
}

void TfrmMain::SetLabelMarked(QLabel* Label, bool Marked)
{
    // A label's own style sheet wins over the window's style, as the mark must.
    Label->setStyleSheet(Marked ? QStringLiteral("QLabel { font-weight: bold; color: #ff0000; }") : QString());
    Label->setProperty("marked", Marked);
}

void TfrmMain::UpdateFilterLabel()
{
    const bool Pending = cmbbxAppName->text() != FLogFilter->Filter();
    lblFilter->setText(Pending ? TextSetFilter : TextString);
    SetLabelMarked(lblFilter, Pending);
}

void TfrmMain::UpdatePidTidLabels()
{
    SetLabelMarked(lblPid, edtPID->text() != FLogFilter->PID());
    SetLabelMarked(lblTID, edtTID->text() != FLogFilter->TID());
}

void TfrmMain::edtPIDChange()
{
    UpdatePidTidLabels();
}

void TfrmMain::edtTIDChange()
{
    UpdatePidTidLabels();
}

void TfrmMain::cmbbxAppNameChange()
{
    UpdateFilterLabel();
}

void TfrmMain::DropDownEditButtonAppNameClick()
{
    const int Count = std::min(ListBoxAppName->count(), PopupMaxItems);
    const int ItemHeight = ListBoxAppName->count() > 0 ? ListBoxAppName->sizeHintForRow(0) : 0;
    const int Frame = 2 * ListBoxAppName->frameWidth() + PopupAppName->contentsMargins().top() +
                      PopupAppName->contentsMargins().bottom();
    PopupAppName->resize(cmbbxAppName->width(), std::max(ItemHeight * Count, ItemHeight) + Frame + 4);
    for (int i = 0; i < ListBoxAppName->count(); ++i) {
        if (SameTextAscii(ListBoxAppName->item(i)->text(), cmbbxAppName->text())) {
            ListBoxAppName->setCurrentRow(i);
            break;
        }
    }
    PopupAppName->move(cmbbxAppName->mapToGlobal(QPoint(0, cmbbxAppName->height())));
    PopupAppName->show();
    if (PopupAppName->isVisible())
        ListBoxAppName->setFocus();
}

void TfrmMain::ListBoxAppNameClick()
{
    if (QListWidgetItem* Item = ListBoxAppName->currentItem(); Item != nullptr && Item->isSelected())
        cmbbxAppName->setText(Item->text());
    PopupAppName->hide();
}

bool TfrmMain::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(AWatched, AEvent);
    const auto* Key = static_cast<QKeyEvent*>(AEvent);
    if (AWatched == edtPID || AWatched == edtTID) {
        if (IsEnter(Key)) {
            ApplyFilter();
            return true;
        }
        // Typed characters other than digits are dropped; keys that type nothing, and
        // control combinations (copy, paste, select all), pass.
        const QString Typed = Key->text();
        const bool Command = (Key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
        if (!Command && TypesNonDigit(Typed))
            return true;
    } else if (AWatched == cmbbxAppName) {
        if (IsEnter(Key)) {
            ApplyFilter();
            return true;
        }
    }
    return QMainWindow::eventFilter(AWatched, AEvent);
}
