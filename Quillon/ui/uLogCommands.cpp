#include "uLogCommands.h"

#include "uIniManager.h"
#include "uNotifier.h"
#include "uQueryFormatType.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>

#include <limits>
#include <string_view>
#include <thread>

namespace {

const QString kNotFoundFormat = QStringLiteral("\"%1\" was not found.");
const QString kGotoCaption = QStringLiteral("Go to line");
const QString kGotoPrompt = QStringLiteral("Please input line number");
const QString kLoadFilter = QStringLiteral("Original Format (*.log);;all (*.*)");
const QString kSaveFilter =
    QStringLiteral("Original Format (*.log);;TSV (*.tsv);;CSV (*.csv);;Space Separated (*.txt);;all (*.*)");
const QString kDefaultSuffix = QStringLiteral("log");
const QString kLoadingFormat = QStringLiteral("Loading ... %1 %");
const QString kLoadErrorCaption = QStringLiteral("Load log");
const QString kSaveErrorCaption = QStringLiteral("Save log");

constexpr qint64 kReadChunk = qint64{4} << 20;
constexpr qint64 kProgressIntervalMs = 100;

// Splits bytes at CR, LF or CR LF into lines for AddUtf8, across chunk boundaries.
class TLineSplitter
{
public:
    explicit TLineSplitter(TLogLineList& AList) : FList(AList) {}

    void Feed(std::string_view AData)
    {
        std::size_t pos = 0;
        if (FPendingCR && !AData.empty() && AData.front() == '\n')
            pos = 1;
        FPendingCR = false;
        while (pos < AData.size()) {
            const std::size_t end = AData.find_first_of("\r\n", pos);
            if (end == std::string_view::npos) {
                FCarry.append(AData.substr(pos));
                return;
            }
            EmitLine(AData.substr(pos, end - pos));
            if (AData[end] == '\r') {
                if (end + 1 == AData.size()) {
                    FPendingCR = true;
                    return;
                }
                pos = AData[end + 1] == '\n' ? end + 2 : end + 1;
            } else {
                pos = end + 1;
            }
        }
    }

    // The last line needs no line end.
    void Finish()
    {
        if (!FCarry.empty())
            EmitLine({});
    }

private:
    void EmitLine(std::string_view ATail)
    {
        if (FCarry.empty()) {
            FList.AddUtf8(ATail);
        } else {
            FCarry.append(ATail);
            FList.AddUtf8(FCarry);
            FCarry.clear();
        }
    }

    TLogLineList& FList;
    std::string FCarry;
    bool FPendingCR = false;
};

bool HasUnicodeBomOtherThanUtf8(const QByteArray& AHead)
{
    // UTF-16 and UTF-32 in either byte order; the loader of the list decodes those.
    return AHead.startsWith("\xFF\xFE") || AHead.startsWith("\xFE\xFF")
           || AHead.startsWith(QByteArray("\x00\x00\xFE\xFF", 4));
}

} // namespace

TFormatType AskCopyFormat(QWidget* AOwner)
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

int ParseGotoLine(const QString& AValue)
{
    QStringView text(AValue);
    while (!text.isEmpty() && text.front() == u' ')
        text = text.mid(1);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return -1;
    // Hexadecimal may spell any 32-bit pattern ($FFFFFFFF is -1); decimal must fit.
    const qint64 limit = base == 16 ? qint64{0xFFFFFFFF} : qint64{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    qint64 value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0)
            return -1;
        value = value * base + digit;
        if (value > limit)
            return -1;
    }
    if (base == 16 && value > std::numeric_limits<std::int32_t>::max())
        value -= qint64{1} << 32;
    return static_cast<int>(negative ? -value : value);
}

QString JoinRowsText(const TDisplayLogLineList& AList, const std::vector<int>& ARows, TFormatType AFormat)
{
    QString text;
    bool first = true;
    for (const int row : ARows) {
        if (!first)
            text += QStringLiteral("\r\n");
        first = false;
        text += AList.GetLogLineByRowIndex(RowIndex(row)).ToString(AFormat);
    }
    return text;
}

std::unique_ptr<TLogLineList> ReadLogFile(const QString& AFileName, const std::function<void(int)>& AProgress,
                                          const std::atomic<bool>* ACancel, QString* AError)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (AError != nullptr)
            *AError = QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(AFileName), file.errorString());
        return nullptr;
    }
    const QByteArray head = file.peek(4);
    if (HasUnicodeBomOtherThanUtf8(head)) {
        file.close();
        return TLogLineList::LoadFromLogFile(AFileName, AError);
    }
    if (head.startsWith("\xEF\xBB\xBF"))
        file.skip(3);

    auto list = std::make_unique<TLogLineList>();
    TLineSplitter splitter(*list);
    const qint64 size = file.size();
    QByteArray chunk;
    for (;;) {
        if (ACancel != nullptr && ACancel->load())
            return nullptr;
        chunk = file.read(kReadChunk);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                if (AError != nullptr)
                    *AError = QStringLiteral("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(AFileName), file.errorString());
                return nullptr;
            }
            break;
        }
        splitter.Feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
        if (AProgress && size > 0)
            AProgress(static_cast<int>(file.pos() * 100 / size));
    }
    splitter.Finish();
    return list;
}

struct TLogCommands::TLoadJob
{
    QString FileName;
    TLoadDone Done;
    std::shared_ptr<TNotifier> Notify;
    std::shared_ptr<std::atomic<bool>> Cancel = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::unique_ptr<TLogLineList>> Result = std::make_shared<std::unique_ptr<TLogLineList>>();
};

TLogCommands::TLogCommands(QWidget* AWindow, TDisplayLogLineList& AList, std::unique_ptr<ILogCommandView> AView)
    : QObject(nullptr), FWindow(AWindow), FList(AList), FView(std::move(AView))
{
    InstallDefaultPrompts();
}

TLogCommands::~TLogCommands()
{
    if (FLoading)
        FLoading->Cancel->store(true);
}

void TLogCommands::InstallDefaultPrompts()
{
    FPrompts.Information = [this](const QString& AMessage) {
        QMessageBox::information(FWindow, QApplication::applicationDisplayName(), AMessage, QMessageBox::Ok);
    };
    FPrompts.Error = [this](const QString& AMessage) {
        QMessageBox::critical(FWindow, QApplication::applicationDisplayName(), AMessage, QMessageBox::Ok);
    };
    FPrompts.AskGotoLine = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString value = QInputDialog::getText(FWindow, kGotoCaption, kGotoPrompt, QLineEdit::Normal, QString(), &ok);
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
        // Qt asks before it overwrites an existing file unless told otherwise.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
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
    TFindDialog* dialog = TFindDialog::Instance();
    if (dialog == nullptr) {
        dialog = new TFindDialog(FWindow); // owned by the window, deletes itself on close
        if (IniManager()->FindDlgSelectLine())
            dialog->SetOptions(dialog->Options() | TFindOption::frSelectLine);
        dialog->SetOnFind([guard = QPointer<TLogCommands>(this)](TFindDialog& ADialog) {
            if (guard)
                guard->FindDialogFind(ADialog);
        });
    }
    const int current = FView->CurrentRow();
    FFindPos = current >= 0 ? current : 0;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TLogCommands::FindDialogFind(TFindDialog& ADialog)
{
    IniManager()->SetFindDlgSelectLine(ADialog.Options().testFlag(TFindOption::frSelectLine));
    SearchLog(ADialog.Options().testFlag(TFindOption::frDown) ? TSearchDirection::Down : TSearchDirection::Up,
              ADialog.FindText());
}

void TLogCommands::FindNext()
{
    TFindDialog* dialog = TFindDialog::Instance();
    if (dialog != nullptr && !dialog->FindText().isEmpty())
        SearchLog(TSearchDirection::Down, dialog->FindText());
}

void TLogCommands::FindPrev()
{
    TFindDialog* dialog = TFindDialog::Instance();
    if (dialog != nullptr && !dialog->FindText().isEmpty())
        SearchLog(TSearchDirection::Up, dialog->FindText());
}

void TLogCommands::SearchLog(TSearchDirection ADirection, const QString& AText)
{
    TFindOptions options;
    if (const TFindDialog* dialog = TFindDialog::Instance())
        options = dialog->Options();
    const int step = ADirection == TSearchDirection::Down ? 1 : -1;
    const RowIndex found = FList.FindText(AText, options.testFlag(TFindOption::frMatchCase),
                                          RowIndex(FFindPos + step), ADirection);
    const int row = logcommands_detail::ToInt(found);
    if (row < 0 || row >= FView->RowCount()) {
        // The search position stays where it was, so the next search in either
        // direction starts next to the current row again.
        FPrompts.Information(kNotFoundFormat.arg(AText));
        return;
    }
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

void TLogCommands::GotoLine(const QString& AValue)
{
    const int row = ParseGotoLine(AValue);
    if (row >= 0 && row < FView->RowCount() && row != FView->CurrentRow())
        FView->GoToRow(row);
}

void TLogCommands::SelectAll()
{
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
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || rows.empty() || AFormat == TFormatType::ftCancel)
        return;
    clipboard->setText(JoinRowsText(FList, rows, AFormat));
}

void TLogCommands::Load(const TBeforeLoad& ABeforeLoad, TLoadDone ADone)
{
    if (IsLoading())
        return;
    const QString fileName = FPrompts.AskLoadFileName();
    if (fileName.isEmpty())
        return;
    if (ABeforeLoad)
        ABeforeLoad(fileName);
    StartLoading(fileName, std::move(ADone));
}

bool TLogCommands::StartLoading(const QString& AFileName, TLoadDone ADone)
{
    if (IsLoading())
        return false;
    FLoading = std::make_unique<TLoadJob>();
    FLoading->FileName = AFileName;
    FLoading->Done = std::move(ADone);
    if (FWindow)
        FLoading->Notify = CreateNotifier(FWindow, QFileInfo(AFileName).fileName(), kLoadingFormat.arg(0));

    QPointer<TLogCommands> guard(this);
    std::thread([guard, fileName = AFileName, cancel = FLoading->Cancel, result = FLoading->Result] {
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        int lastPercent = -1;
        const auto progress = [&](int APercent) {
            if (APercent == lastPercent || sinceProgress.elapsed() < kProgressIntervalMs)
                return;
            lastPercent = APercent;
            sinceProgress.restart();
            if (QCoreApplication* app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(
                    app, [guard, APercent] { if (guard) guard->ShowLoadProgress(APercent); }, Qt::QueuedConnection);
            }
        };
        QString error;
        *result = ReadLogFile(fileName, progress, cancel.get(), &error);
        const bool ok = *result != nullptr;
        if (cancel->load())
            return;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app, [guard, ok, error] { if (guard) guard->FinishLoading(ok, error); }, Qt::QueuedConnection);
        }
    }).detach();
    return true;
}

void TLogCommands::ShowLoadProgress(int APercent)
{
    if (!FLoading || !FLoading->Notify || FLoading->Notify->Overlay() == nullptr)
        return;
    // The overlay offers no way to change its text: set its message label.
    const QString message = kLoadingFormat.arg(APercent);
    if (auto* label = FLoading->Notify->Overlay()->findChild<QLabel*>(QStringLiteral("NotifierMessage")))
        label->setText(message);
}

void TLogCommands::FinishLoading(bool AOk, const QString& AError)
{
    if (!FLoading)
        return;
    std::unique_ptr<TLoadJob> job = std::move(FLoading);
    if (AOk && *job->Result) {
        FList.ClearDisplayLog();
        FList.AddRange(std::move(**job->Result));
    }
    job->Result->reset();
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

bool TLogCommands::SaveLogFile(const QString& AFileName)
{
    QString error;
    if (FList.SaveToFile(AFileName, &error))
        return true;
    FPrompts.Error(error.isEmpty() ? QStringLiteral("Cannot write file \"%1\".").arg(QDir::toNativeSeparators(AFileName))
                                   : error);
    return false;
}
