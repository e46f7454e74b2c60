#pragma once

// The Edit and File commands of the main window that work on the log grid: find
// (dialog, F3, Shift+F3), go to line, select all, copy / copy as, load and save.
//
// Wiring in TfrmMain (FLogCommands is a member made after GridLog and the list):
//     FLogCommands = std::make_unique<TLogCommands>(this, *FDisplayLogLineList,
//                                                  std::make_unique<TGridCommandView<TLogGrid>>(*GridLog));
//     ActionFindExecute          FLogCommands->Find();
//     ActionFindNextExecute      FLogCommands->FindNext();
//     ActionFindPrevExecute      FLogCommands->FindPrev();
//     ActionEditGotoExecute      FLogCommands->GotoLine();
//     ActionSelectAllExecute     FLogCommands->SelectAll();
//     ActionEditCopyExecute      FLogCommands->Copy();
//     ActionEditCopyAsExecute    FLogCommands->CopyAs();
//     ActionFileSaveExecute      FLogCommands->Save();
//     ActionFileLoadExecute      ShowDetailMemo();
//                                FLogCommands->Load([this](const QString& AFileName) {
//                                    setWindowTitle(u"android quillon - "_s + AFileName);
//                                    if (FLogging) StopLogcat();
//                                    UpdateLevelFilter(); });
//     ShowCurrentLine            FLogCommands->SetFindPos(current row or -1);
//     enabled rules              CanFind(), CanFindNext() (also Prev), CanGotoLine(),
//                                CanSelectAll(), CanCopy() (also Copy as); Load/Save always.
// Every prompt and message goes through Prompts(), so tests can answer them.

#include "uDisplayLogLineList.h"
#include "uFindDialog.h"
#include "uLogFileReader.h"
#include "uLogLine.h"
#include "uLogRowText.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QWidget;
class TNotifier;

// What the commands need of the log grid. Rows are grid rows (positions in the
// filtered view), -1 for none.
class ILogCommandView {
public:
    virtual ~ILogCommandView() = default;
    [[nodiscard]] virtual int RowCount() const = 0;
    [[nodiscard]] virtual int CurrentRow() const = 0;
    // Makes ARow the current row and scrolls it into view; the selection stays.
    virtual void GoToRow(int ARow) = 0;
    // ARow becomes the only selected row (and current).
    virtual void SelectRow(int ARow) = 0;
    // ARow joins the selected rows; the current row stays.
    virtual void AddSelectedRow(int ARow) = 0;
    virtual void SelectAllRows() = 0;
    // Ascending.
    [[nodiscard]] virtual std::vector<int> SelectedRows() const = 0;
    // Without listing them: the enabled rules ask this on every update pass.
    [[nodiscard]] virtual bool HasSelectedRows() const = 0;
};

namespace logcommands_detail {
template <class T>
int ToInt(const T &ARow)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<int>(ARow);
    else
        return static_cast<int>(ARow.Value);
}
} // namespace logcommands_detail

// The view of a TMultiRowSelectGrid-like grid (RowCount, CurrentRow, SetCurrentRow,
// ScrollToRow, Select, AddSelected, SelectAll, SelectedRows). The grid must outlive it.
template <class TGrid>
class TGridCommandView final : public ILogCommandView {
public:
    explicit TGridCommandView(TGrid &AGrid) : FGrid(AGrid) {}
    int RowCount() const override { return static_cast<int>(FGrid.RowCount()); }
    int CurrentRow() const override { return logcommands_detail::ToInt(FGrid.CurrentRow()); }
    void GoToRow(int ARow) override
    {
        using TRow = std::decay_t<decltype(FGrid.CurrentRow())>;
        FGrid.SetCurrentRow(TRow(ARow));
        FGrid.ScrollToRow(TRow(ARow));
    }
    void SelectRow(int ARow) override
    {
        using TRow = std::decay_t<decltype(FGrid.CurrentRow())>;
        FGrid.Select(TRow(ARow));
    }
    void AddSelectedRow(int ARow) override
    {
        using TRow = std::decay_t<decltype(FGrid.CurrentRow())>;
        FGrid.AddSelected(TRow(ARow));
    }
    void SelectAllRows() override { FGrid.SelectAll(); }
    bool HasSelectedRows() const override { return FGrid.HasSelectedRows(); }
    std::vector<int> SelectedRows() const override
    {
        std::vector<int> rows;
        for (const auto &row : FGrid.SelectedRows())
            rows.push_back(logcommands_detail::ToInt(row));
        return rows;
    }

private:
    TGrid &FGrid;
};

// Every question and message of the commands; the defaults open the real dialogs on
// the window. Empty file names and nullopt mean cancelled.
struct TLogCommandPrompts {
    std::function<void(const QString &AMessage)> Information;
    std::function<void(const QString &AMessage)> Error;
    std::function<std::optional<QString>()> AskGotoLine;
    std::function<TFormatType()> AskCopyFormat;
    std::function<QString()> AskLoadFileName;
    std::function<QString()> AskSaveFileName;
};

// Shows TfrmQueryFormatType modally on AOwner; ftCancel unless OK was pressed with a
// format checked (tested in the order space, comma, tab, original).
[[nodiscard]] TFormatType AskCopyFormat(QWidget *AOwner);

// The suffix a save-dialog filter gives a name typed without one: "TSV (*.tsv)" gives
// "tsv"; a filter of every file gives "log".
[[nodiscard]] QString SuffixOfSaveFilter(const QString &AFilter);

class TLogCommands : public QObject {
    Q_OBJECT
public:
    // Called after a file was chosen and before it is read: caption, stopping a session,
    // the level filter.
    using TBeforeLoad = std::function<void(const QString &AFileName)>;
    // Called on the main thread when a load ends (AOk false: not read, records unchanged).
    using TLoadDone = std::function<void(bool AOk, const QString &AFileName)>;

    // AWindow parents the dialogs and the overlay; AList and AWindow must outlive this.
    TLogCommands(QWidget *AWindow, TDisplayLogLineList &AList, std::unique_ptr<ILogCommandView> AView);
    ~TLogCommands() override;

    TLogCommandPrompts &Prompts() { return FPrompts; }
    // Run before the commands that need every row (find, go to line, select all, save),
    // so they never work on the part of a re-filter that is done so far. The default
    // tests the untested records with the list's UpdateDisplayLog.
    void SetCompleteRows(std::function<void()> AComplete) { FCompleteRows = std::move(AComplete); }

    // ActionFind: opens the find dialog or brings it to the front; the search starts
    // after the current row (after row 0 when there is none).
    void Find();
    // F3 / Shift+F3: search down / up with the dialog's text and options; nothing when
    // the dialog is closed or its text is empty.
    void FindNext();
    void FindPrev();
    // Steps on from the search position, without wrap-around. No match: the message
    // "\"text\" was not found." and nothing changes. A match becomes the current row and
    // the only selected row, or joins the selection with the select-line option.
    void SearchLog(TSearchDirection ADirection, const QString &AText);
    // The search position; ShowCurrentLine keeps it at the current row (-1 for none).
    void SetFindPos(int ARow) { FFindPos = ARow; }
    [[nodiscard]] int FindPos() const { return FFindPos; }
    [[nodiscard]] TFindDialog *FindDialog() const { return TFindDialog::Instance(); }

    // Asks for a row number and moves there when it is a row other than the current one.
    void GotoLine();
    void GotoLine(const QString &AValue);

    void SelectAll();
    // The selected rows in the space form / in the form that AskCopyFormat answers.
    void Copy();
    void CopyAs();
    void CopySelectedLines(TFormatType AFormat);

    // Asks for a file, runs ABeforeLoad, then reads it off the main thread under the
    // overlay (file name and progress) and appends its records after those held, in one
    // step. A file that cannot be read (or is no regular file) is reported and changes
    // nothing. The overlay's cancel (or Escape) drops the load. Ignored while a load runs.
    void Load(const TBeforeLoad &ABeforeLoad = {}, TLoadDone ADone = {});
    // The read and append of Load without the question; false when a load already runs.
    bool StartLoading(const QString &AFileName, TLoadDone ADone = {});
    [[nodiscard]] bool IsLoading() const { return FLoading != nullptr; }
    // Drops a running load: its records are not appended and nothing is reported. For a
    // clear of all records that comes while the file is still being read.
    void CancelLoading();

    // Asks for a name (overwrite prompt) and saves the shown rows in the form its
    // extension selects; a failed write is reported.
    void Save();
    bool SaveLogFile(const QString &AFileName);

    [[nodiscard]] bool HasRows() const;
    [[nodiscard]] bool CanFind() const { return HasRows(); }
    [[nodiscard]] bool CanFindNext() const { return HasRows() && FindDialog() != nullptr; }
    [[nodiscard]] bool CanGotoLine() const { return HasRows(); }
    [[nodiscard]] bool CanSelectAll() const { return HasRows(); }
    [[nodiscard]] bool CanCopy() const;

    [[nodiscard]] ILogCommandView &View() const { return *FView; }

signals:
    // A load has appended its records (or failed); for tests and the window.
    void LoadFinished(bool AOk);

private:
    struct TLoadJob;

    void FindDialogFind(TFindDialog &ADialog);
    void FinishLoading(bool AOk, const QString &AError);
    void ShowLoadProgress(int APercent);
    void InstallDefaultPrompts();
    void CompleteRows();

    QPointer<QWidget> FWindow;
    TDisplayLogLineList &FList;
    std::unique_ptr<ILogCommandView> FView;
    TLogCommandPrompts FPrompts;
    std::function<void()> FCompleteRows;
    int FFindPos = -1;
    std::unique_ptr<TLoadJob> FLoading;
};
