/*
 * Runs the find, go to, select, copy, load and save commands between the record list, the grid
 * behind ILogCommandView and the user prompts. Commands that need every row call CompleteRows
 * first, because row numbers and counts are not final while records are untested. A load is the
 * only work done off the main thread: StartLoading creates the job in FLoading, a task reads the
 * file, and the result comes back as a posted call to FinishLoading. FLoading being set means a
 * load is running, and both FinishLoading and CancelLoading take it out before they call anyone
 * back.
 */
#include "uLogCommands.h"

#include "uIniManager.h"
#include "uNotifier.h"
#include "uQueryFormatType.h"
#include "uTaskRunner.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRadioButton>

namespace {

const QString kNotFoundFormat = QStringLiteral("\"%1\" was not found.");
const QString kGotoCaption = QStringLiteral("Go to line");
const QString kGotoPrompt = QStringLiteral("Please input line number");
const QString kLoadFilter = QStringLiteral("Original Format (*.log);;all (*.*)");
// SuffixOfSaveFilter reads the suffix out of these entries, so each needs the "(*.ext)" form.
const QString kSaveFilter =
    QStringLiteral("Original Format (*.log);;TSV (*.tsv);;CSV (*.csv);;Space Separated (*.txt);;all (*.*)");
const QString kDefaultSuffix = QStringLiteral("log");
const QString kCannotWriteFormat = QStringLiteral("Cannot write file \"%1\". %2");
// Only %1 is a placeholder; the last percent sign has no digit after it and is shown as it is.
const QString kLoadingFormat = QStringLiteral("Loading ... %1 %");

// Least time between two progress messages, so a fast read does not flood the main thread's event
// queue.
constexpr qint64 kProgressIntervalMs = 100;

} // namespace

TFormatType AskCopyFormat(QWidget *AOwner)
{
    TfrmQueryFormatType dialog(AOwner);
    if (dialog.exec() != QDialog::Accepted)
        return TFormatType::ftCancel;
    if (dialog.rdoSpace->isChecked())
        return TFormatType::ftSpace;
    if (dialog.rdoComma->isChecked())
        return TFormatType::ftComma;
    if (dialog.rdoTab->isChecked())
        return TFormatType::ftTab;
    if (dialog.rdoOriginal->isChecked())
        return TFormatType::ftOriginal;
    return TFormatType::ftCancel;
}

// State of one running load. Cancel and Result are shared with the reading task, which may still
// be running after the job or the whole TLogCommands is gone.
struct TLogCommands::TLoadJob {
    QString FileName;
    TLoadDone Done;
    std::shared_ptr<TNotifier> Notify;
    std::shared_ptr<std::atomic<bool>> Cancel = std::make_shared<std::atomic<bool>>(false);
    // The task fills the inner pointer and the main thread empties it only after the task has
    // posted its end, so no lock is needed. After a cancel the records are freed with the last
    // shared owner.
    std::shared_ptr<std::unique_ptr<TLogLineList>> Result = std::make_shared<std::unique_ptr<TLogLineList>>();
};

TLogCommands::TLogCommands(QWidget *AWindow, TDisplayLogLineList &AList, std::unique_ptr<ILogCommandView> AView)
    : QObject(nullptr), FWindow(AWindow), FList(AList), FView(std::move(AView))
{
    InstallDefaultPrompts();
}

TLogCommands::~TLogCommands()
{
    // The task is not waited for. It holds its own reference to the flag, and its posted calls
    // check both the flag and the guard.
    if (FLoading)
        FLoading->Cancel->store(true);
}

void TLogCommands::CompleteRows()
{
    // Saves a needless pass when no record is waiting to be tested against the filter.
    if (FList.UntestedCount() == 0)
        return;
    if (FCompleteRows)
        FCompleteRows();
    else
        FList.UpdateDisplayLog();
}

// The lambdas read FWindow when they are called, not now. Prompts() can replace each of them
// separately.
void TLogCommands::InstallDefaultPrompts()
{
    FPrompts.Information = [this](const QString &AMessage) {
        QMessageBox::information(FWindow, QApplication::applicationDisplayName(), AMessage, QMessageBox::Ok);
    };
    FPrompts.Error = [this](const QString &AMessage) {
        QMessageBox::critical(FWindow, QApplication::applicationDisplayName(), AMessage, QMessageBox::Ok);
    };
    FPrompts.AskGotoLine = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString value =
            QInputDialog::getText(FWindow, kGotoCaption, kGotoPrompt, QLineEdit::Normal, QString(), &ok);
        // The ok flag tells a cancelled dialog from an empty entry; both return an empty string.
        if (!ok)
            return std::nullopt;
        return value;
    };
    FPrompts.AskCopyFormat = [this] { return ::AskCopyFormat(FWindow); };
    FPrompts.AskLoadFileName = [this] {
        QFileDialog dialog(FWindow);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(kLoadFilter);
        dialog.setDefaultSuffix(kDefaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    FPrompts.AskSaveFileName = [this] {
        QFileDialog dialog(FWindow);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(kSaveFilter);
        dialog.setDefaultSuffix(kDefaultSuffix);
        // The chosen type gives a name typed without a suffix its suffix, which selects the
        // form the rows are saved in.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString &AFilter) { dialog.setDefaultSuffix(SuffixOfSaveFilter(AFilter)); });
        // Qt asks before it overwrites an existing file unless told otherwise.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
}

QString SuffixOfSaveFilter(const QString &AFilter)
{
    // "TSV (*.tsv)" gives "tsv"; "all (*.*)" and anything else the original form's "log".
    const qsizetype star = AFilter.lastIndexOf(QStringLiteral("(*."));
    if (star < 0)
        return kDefaultSuffix;
    const qsizetype close = AFilter.indexOf(u')', star);
    // In "TSV (*.tsv)" star is 4 and close is 10, so three characters from position 7 give "tsv".
    // Without a closing bracket the rest of the text is taken.
    const QString suffix = AFilter.mid(star + 3, close < 0 ? -1 : close - star - 3).trimmed();
    // "(*.*)" yields "*", and a filter with several patterns such as "(*.a *.b)" yields a text
    // with a space; neither can serve as a suffix.
    if (suffix.isEmpty() || suffix.contains(u'*') || suffix.contains(u' '))
        return kDefaultSuffix;
    return suffix;
}

bool TLogCommands::HasRows() const
{
    return FView->RowCount() > 0;
}

bool TLogCommands::CanCopy() const
{
    return FView->HasSelectedRows();
}

void TLogCommands::Find()
{
    TFindDialog *dialog = TFindDialog::Instance();
    if (dialog == nullptr) {
        dialog = new TFindDialog(FWindow); // owned by the window, deletes itself on close
        // The stored setting is applied only to a new dialog; one that is already open keeps its
        // own options.
        if (IniManager()->FindDlgSelectLine())
            dialog->SetOptions(dialog->Options() | TFindOption::frSelectLine);
        // The window owns the dialog, so it can outlive this object; the guard turns a late Find
        // Next into nothing.
        dialog->SetOnFind([guard = QPointer<TLogCommands>(this)](TFindDialog &ADialog) {
            if (guard)
                guard->FindDialogFind(ADialog);
        });
    }
    // Each Find command restarts from the current row, even when the dialog was already open.
    const int current = FView->CurrentRow();
    FFindPos = current >= 0 ? current : 0;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TLogCommands::FindDialogFind(TFindDialog &ADialog)
{
    // Remembers the choice for the next dialog that Find creates.
    IniManager()->SetFindDlgSelectLine(ADialog.Options().testFlag(TFindOption::frSelectLine));
    SearchLog(ADialog.Options().testFlag(TFindOption::frDown) ? TSearchDirection::Down : TSearchDirection::Up,
              ADialog.FindText());
}

void TLogCommands::FindNext()
{
    TFindDialog *dialog = TFindDialog::Instance();
    if (dialog != nullptr && !dialog->FindText().isEmpty())
        SearchLog(TSearchDirection::Down, dialog->FindText());
}

void TLogCommands::FindPrev()
{
    TFindDialog *dialog = TFindDialog::Instance();
    if (dialog != nullptr && !dialog->FindText().isEmpty())
        SearchLog(TSearchDirection::Up, dialog->FindText());
}

void TLogCommands::SearchLog(TSearchDirection ADirection, const QString &AText)
{
    TFindOptions options;
    // Without an open dialog the options stay empty: case is ignored and a match becomes the only
    // selected row.
    if (const TFindDialog *dialog = TFindDialog::Instance())
        options = dialog->Options();
    // Must come before the search and the RowCount check, since completing the rows can add some.
    CompleteRows();
    const int step = ADirection == TSearchDirection::Down ? 1 : -1;
    // Starts one row beyond the last position so that the same match is not found again: from row
    // 4 the search begins at 5 going down and at 3 going up.
    const RowIndex found =
        FList.FindText(AText, options.testFlag(TFindOption::frMatchCase), RowIndex(FFindPos + step), ADirection);
    const int row = logcommands_detail::ToInt(found);
    if (row < 0 || row >= FView->RowCount()) {
        // The search position stays where it was, so the next search in either
        // direction starts next to the current row again.
        FPrompts.Information(kNotFoundFormat.arg(AText));
        return;
    }
    // Moving leaves the selection alone, so the option below alone decides whether earlier matches
    // stay selected.
    FView->GoToRow(row);
    if (options.testFlag(TFindOption::frSelectLine))
        FView->AddSelectedRow(row);
    else
        FView->SelectRow(row);
    FFindPos = row;
}

void TLogCommands::GotoLine()
{
    const std::optional<QString> value = FPrompts.AskGotoLine();
    if (value)
        GotoLine(*value);
}

void TLogCommands::GotoLine(const QString &AValue)
{
    CompleteRows();
    const int row = ParseGotoLine(AValue);
    // Out-of-range input is ignored without a message, and the current row is not scrolled to
    // again.
    if (row >= 0 && row < FView->RowCount() && row != FView->CurrentRow())
        FView->GoToRow(row);
}

void TLogCommands::SelectAll()
{
    CompleteRows();
    FView->SelectAllRows();
}

void TLogCommands::Copy()
{
    CopySelectedLines(TFormatType::ftSpace);
}

void TLogCommands::CopyAs()
{
    const TFormatType format = FPrompts.AskCopyFormat();
    if (format != TFormatType::ftCancel)
        CopySelectedLines(format);
}

void TLogCommands::CopySelectedLines(TFormatType AFormat)
{
    const std::vector<int> rows = FView->SelectedRows();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // With nothing to copy the clipboard keeps its previous content.
    if (clipboard == nullptr || rows.empty() || AFormat == TFormatType::ftCancel)
        return;
    clipboard->setText(JoinRowsText(FList, rows, AFormat));
}

void TLogCommands::Load(const TBeforeLoad &ABeforeLoad, TLoadDone ADone)
{
    // Checked before the question, so no file dialog opens during a load.
    if (IsLoading())
        return;
    const QString fileName = FPrompts.AskLoadFileName();
    if (fileName.isEmpty())
        return;
    if (ABeforeLoad)
        ABeforeLoad(fileName);
    StartLoading(fileName, std::move(ADone));
}

// Returns as soon as the task is started; true says nothing about whether the file can be read.
// The outcome arrives through ADone and LoadFinished.
bool TLogCommands::StartLoading(const QString &AFileName, TLoadDone ADone)
{
    if (IsLoading())
        return false;
    FLoading = std::make_unique<TLoadJob>();
    FLoading->FileName = AFileName;
    FLoading->Done = std::move(ADone);
    QPointer<TLogCommands> guard(this);
    if (FWindow) {
        // Cancel and Escape drop the load; after the overlay's own click handling, since the
        // cancel frees the overlay.
        FLoading->Notify = CreateNotifier(FWindow, QFileInfo(AFileName).fileName(), kLoadingFormat.arg(0), [guard] {
            QMetaObject::invokeMethod(
                guard,
                [guard] {
                    if (guard)
                        guard->CancelLoading();
                },
                Qt::QueuedConnection);
        });
    }

    // The task gets copies of the name, the flag and the result holder. It must not touch
    // FLoading, which the main thread may reset at any moment.
    TTaskRunner(this).Start(
        [guard, fileName = AFileName, cancel = FLoading->Cancel,
         result = FLoading->Result](const TTaskContext &AContext) {
            QElapsedTimer sinceProgress;
            sinceProgress.start();
            int lastPercent = -1;
            const auto progress = [&](int APercent) {
                // Drops repeated and too frequent values. With 10 just posted, an 11 that comes 40
                // ms later is skipped, so the last percentages may never be shown.
                if (APercent == lastPercent || sinceProgress.elapsed() < kProgressIntervalMs)
                    return;
                lastPercent = APercent;
                sinceProgress.restart();
                AContext.Post([guard, cancel, APercent] {
                    if (guard && !cancel->load())
                        guard->ShowLoadProgress(APercent);
                });
            };
            QString error;
            *result = ReadLogFile(fileName, progress, cancel.get(), &error);
            const bool ok = *result != nullptr;
            // A cancelled read has nothing to hand over, since CancelLoading has already told the
            // caller. The flag is tested again in the posted call because a cancel can come while
            // that call is queued.
            if (cancel->load())
                return;
            AContext.Post([guard, cancel, ok, error] {
                if (guard && !cancel->load())
                    guard->FinishLoading(ok, error);
            });
        },
        {}, FLoading->Cancel);
    return true;
}

void TLogCommands::CancelLoading()
{
    if (!FLoading)
        return;
    // The read's hand-overs see the flag on this thread and are dropped.
    std::unique_ptr<TLoadJob> job = std::move(FLoading);
    // The flag is set before the callbacks, so nothing from the old read can get through if ADone
    // starts another load.
    job->Cancel->store(true);
    job->Notify.reset();
    // No error prompt appears, but the caller still hears of the end through ADone and the signal,
    // both with false.
    if (job->Done)
        job->Done(false, job->FileName);
    emit LoadFinished(false);
}

void TLogCommands::ShowLoadProgress(int APercent)
{
    if (!FLoading || !FLoading->Notify || FLoading->Notify->Overlay() == nullptr)
        return;
    FLoading->Notify->SetMessage(kLoadingFormat.arg(APercent));
}

void TLogCommands::FinishLoading(bool AOk, const QString &AError)
{
    if (!FLoading)
        return;
    // Taking the job out first makes IsLoading false, so ADone may start the next load.
    std::unique_ptr<TLoadJob> job = std::move(FLoading);
    if (AOk && *job->Result) {
        FList.ClearDisplayLog();
        FList.AddRange(std::move(**job->Result));
    }
    job->Result->reset();
    // The overlay goes before the error prompt, which would otherwise open while the loading
    // message is still up.
    job->Notify.reset();
    if (!AOk)
        FPrompts.Error(AError);
    if (job->Done)
        job->Done(AOk, job->FileName);
    emit LoadFinished(AOk);
}

void TLogCommands::Save()
{
    const QString fileName = FPrompts.AskSaveFileName();
    if (!fileName.isEmpty())
        SaveLogFile(fileName);
}

bool TLogCommands::SaveLogFile(const QString &AFileName)
{
    // Without this, a save during a re-filter would write only the rows tested so far.
    CompleteRows();
    QString error;
    if (FList.SaveToFile(AFileName, &error))
        return true;
    // The two-argument arg fills both places in one pass, so a "%2" inside the file name stays as
    // it is. trimmed removes the space left over when the error text is empty.
    FPrompts.Error(kCannotWriteFormat.arg(QDir::toNativeSeparators(AFileName), error).trimmed());
    return false;
}
