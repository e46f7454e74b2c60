/*
 * Builds the filter group box and carries its state into the log filter. Level boxes act at once:
 * a toggle clears the shown rows and hands over a new level set. The text, PID and TID fields only
 * mark their labels as pending until ApplyFilter copies them into FFilter, records the text in the
 * history and resets the rows through the same path as a toggle. One table, LevelBoxes, drives the
 * building, reading, saving and colouring of the level boxes, so these loops stay in step.
 */
#include "uFilterBar.h"

#include "uAsciiSearch.h"
#include "uDisplayLogLineList.h"
#include "uDropDownEdit.h"
#include "uFilterRules.h"
#include "uGridHelper.h"
#include "uIniManager.h"
#include "uLogFilter.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <array>

namespace {

// Both texts mark S as the mnemonic, so Alt+S reaches the buddy field whichever of the two
// lblFilter shows.
const QString TextSetFilter = QStringLiteral("&set filter");
const QString TextString = QStringLiteral("&string");

// Returns the object with its own type, so a control can be created, named and assigned in one
// expression.
template <class T>
T *Named(T *AObject, const char *AName)
{
    AObject->setObjectName(QLatin1StringView(AName));
    return AObject;
}

bool IsEnter(const QKeyEvent *AEvent)
{
    return AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
}

// HexRgb leaves the alpha out, so a colour of #80ff0000 is painted as plain #ff0000.
void FillBar(QFrame *ABar, const QColor &AColor)
{
    ABar->setStyleSheet(
        QStringLiteral("QFrame { background-color: %1; border: none; }").arg(AColor.name(QColor::HexRgb)));
}

// A level box, its bar, and the level's colour and setting.
struct TLevelBox {
    // Pointers to members let one loop reach the matching field of any TFilterBarControls, colour
    // set or settings object. A new level needs one entry in LevelBoxes and no change to the
    // loops.
    QCheckBox *TFilterBarControls::*Box;
    QFrame *TFilterBarControls::*Bar;
    const char *BoxName;
    const char *BarName;
    const char *Text;
    TLogLevel Level;
    QRgb TLevelColors::*Color;
    bool (TIniManager::*Get)() const;
    void (TIniManager::*Set)(bool);
};

// Left to right as the bar shows them.
const std::array<TLevelBox, 6> LevelBoxes{{
    {&TFilterBarControls::chbxVerbose, &TFilterBarControls::ldVerbose, "chbxVerbose", "ldVerbose", "&VERBOSE",
     TLogLevel::Verbose, &TLevelColors::VerboseColor, &TIniManager::Verbose, &TIniManager::SetVerbose},
    {&TFilterBarControls::chbxDebug, &TFilterBarControls::ldDebug, "chbxDebug", "ldDebug", "&DEBUG", TLogLevel::Debug,
     &TLevelColors::DebugColor, &TIniManager::Debug, &TIniManager::SetDebug},
    {&TFilterBarControls::chbxInfo, &TFilterBarControls::ldInfo, "chbxInfo", "ldInfo", "&INFO", TLogLevel::Info,
     &TLevelColors::InfoColor, &TIniManager::Info, &TIniManager::SetInfo},
    {&TFilterBarControls::chbxWarn, &TFilterBarControls::ldWarn, "chbxWarn", "ldWarn", "&WARN", TLogLevel::Warn,
     &TLevelColors::WarnColor, &TIniManager::Warn, &TIniManager::SetWarn},
    {&TFilterBarControls::chbxError, &TFilterBarControls::ldError, "chbxError", "ldError", "&ERROR", TLogLevel::Error,
     &TLevelColors::ErrorColor, &TIniManager::Error, &TIniManager::SetError},
    {&TFilterBarControls::chbxFatal, &TFilterBarControls::ldFatal, "chbxFatal", "ldFatal", "&FATAL", TLogLevel::Fatal,
     &TLevelColors::FatalColor, &TIniManager::Fatal, &TIniManager::SetFatal},
}};

} // namespace

TFilterBar::TFilterBar(QWidget *AParent, TLogFilter &AFilter, TDisplayLogLineList &AList, QAction *AUseAppName,
                       QAction *AUseBody)
    : QObject(AParent), FFilter(AFilter), FList(AList), FUseAppName(AUseAppName), FUseBody(AUseBody)
{
    // The group box and its QVBoxLayout come first: both row builders fetch that layout from
    // C.grpbxFilter and cast it without a check. BuildKeyboardReach follows them because it uses
    // the boxes and edits they create.
    C.grpbxFilter = Named(new QGroupBox(QStringLiteral("filter"), AParent), "grpbxFilter");
    auto *FilterLayout = new QVBoxLayout(C.grpbxFilter);
    FilterLayout->setContentsMargins(6, 2, 6, 4);
    FilterLayout->setSpacing(3);
    BuildLevelRow(C.grpbxFilter);
    BuildTermRow(C.grpbxFilter);
    BuildKeyboardReach();

    C.popupMenuFilter = Named(new QMenu(AParent), "popupMenuFilter");
    // The menu only refers to these two actions and does not own them; ApplyFilter reads their
    // checked state.
    C.popupMenuFilter->addAction(FUseAppName);
    C.popupMenuFilter->addAction(FUseBody);

    connect(C.btnFilter, &QPushButton::clicked, this, &TFilterBar::ApplyFilter);
    // The signal gives a position inside the button, while popup expects screen coordinates.
    connect(C.btnFilter, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &APos) { C.popupMenuFilter->popup(C.btnFilter->mapToGlobal(APos)); });
    connect(C.btnFilterClear, &QPushButton::clicked, this, &TFilterBar::ClearFilter);
    connect(C.edtPID, &QLineEdit::textChanged, this, &TFilterBar::UpdatePidTidLabels);
    connect(C.edtTID, &QLineEdit::textChanged, this, &TFilterBar::UpdatePidTidLabels);
    connect(C.cmbbxAppName, &QLineEdit::textChanged, this, &TFilterBar::UpdateFilterLabel);
    // The three fields send their key presses through eventFilter, which handles Enter and keeps
    // non-digits out of PID and TID.
    C.edtPID->installEventFilter(this);
    C.edtTID->installEventFilter(this);
    C.cmbbxAppName->installEventFilter(this);
}

void TFilterBar::BuildLevelRow(QWidget *AParent)
{
    auto *LevelRow = new QHBoxLayout;
    LevelRow->setSpacing(6);
    for (const TLevelBox &Level : LevelBoxes) {
        auto *Cell = new QVBoxLayout;
        Cell->setSpacing(0);
        QCheckBox *Box = Named(new QCheckBox(QLatin1StringView(Level.Text), AParent), Level.BoxName);
        QFrame *Bar = Named(new QFrame(AParent), Level.BarName);
        Bar->setFixedHeight(4);
        Bar->setFrameShape(QFrame::NoFrame);
        // Level.Box is evaluated before the .* operator, so this stores into the member of C that
        // the table entry names.
        C.*Level.Box = Box;
        C.*Level.Bar = Bar;
        Cell->addWidget(Box);
        Cell->addWidget(Bar);
        LevelRow->addLayout(Cell);
        // toggled also fires when code changes the box, which is why Restore blocks signals.
        connect(Box, &QCheckBox::toggled, this, &TFilterBar::ResetDisplayLog);
    }
    LevelRow->addSpacing(12);
    C.lblHighlightText = Named(new QLabel(QStringLiteral("high&light text"), AParent), "lblHighlightText");
    C.edtHighlightText = Named(new QLineEdit(AParent), "edtHighlightText");
    C.edtHighlightText->setToolTip(QStringLiteral("example: foo +bar -baz"));
    C.edtHighlightText->setPlaceholderText(QStringLiteral("example: foo +bar -baz"));
    C.edtHighlightText->setClearButtonEnabled(true);
    C.lblHighlightText->setBuddy(C.edtHighlightText);
    LevelRow->addWidget(C.lblHighlightText);
    LevelRow->addWidget(C.edtHighlightText, 1);
    static_cast<QVBoxLayout *>(C.grpbxFilter->layout())->addLayout(LevelRow);
}

void TFilterBar::BuildTermRow(QWidget *AParent)
{
    auto *TermRow = new QHBoxLayout;
    TermRow->setSpacing(4);
    C.lblPid = Named(new QLabel(QStringLiteral("&PID"), AParent), "lblPid");
    C.edtPID = Named(new QLineEdit(AParent), "edtPID");
    C.edtPID->setClearButtonEnabled(true);
    C.edtPID->setFixedWidth(80);
    C.lblPid->setBuddy(C.edtPID);
    C.lblTID = Named(new QLabel(QStringLiteral("&TID"), AParent), "lblTID");
    C.edtTID = Named(new QLineEdit(AParent), "edtTID");
    C.edtTID->setClearButtonEnabled(true);
    C.edtTID->setFixedWidth(80);
    C.lblTID->setBuddy(C.edtTID);
    C.lblFilter = Named(new QLabel(TextString, AParent), "lblFilter");
    // Measured with the longer of the two label texts, without its ampersand, so switching between
    // them does not shift the row.
    C.lblFilter->setMinimumWidth(QFontMetrics(C.lblFilter->font()).horizontalAdvance(QStringLiteral("set filter")) +
                                 12);
    C.cmbbxAppName = Named(new TDropDownEdit(AParent, QStringLiteral("AppName")), "cmbbxAppName");
    C.cmbbxAppName->SetSameText([](const QString &A, const QString &B) { return SameTextAscii(A, B); });
    C.lblFilter->setBuddy(C.cmbbxAppName);
    C.btnFilter = Named(new QPushButton(QStringLiteral("filte&r"), AParent), "btnFilter");
    C.btnFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    C.btnFilter->setMinimumWidth(80);
    C.btnFilterClear = Named(new QPushButton(AParent), "btnFilterClear");
    C.btnFilterClear->setFlat(true);
    C.btnFilterClear->setFixedSize(26, 26);
    C.btnFilterClear->setToolTip(QStringLiteral("clear filter"));
    TermRow->addWidget(C.lblPid);
    TermRow->addWidget(C.edtPID);
    TermRow->addSpacing(6);
    TermRow->addWidget(C.lblTID);
    TermRow->addWidget(C.edtTID);
    TermRow->addSpacing(6);
    TermRow->addWidget(C.lblFilter);
    TermRow->addWidget(C.cmbbxAppName, 1);
    TermRow->addWidget(C.btnFilter);
    TermRow->addWidget(C.btnFilterClear);
    static_cast<QVBoxLayout *>(C.grpbxFilter->layout())->addLayout(TermRow);
}

// Needs both rows built. For "&FATAL" the mnemonic is Alt+F; its key F is taken out and combined
// again as Alt+Shift+F. setShortcut replaces the one Qt made from the text, and a later setText
// with an ampersand would bring Alt+F back.
void TFilterBar::BuildKeyboardReach()
{
    // The menu bar owns Alt+F, Alt+E, Alt+P and Alt+T (File, Edit, Preference, Tools), and
    // "de&vices" Alt+V: the controls marked with those letters answer Alt+Shift+letter.
    for (QCheckBox *Box : {C.chbxFatal, C.chbxError, C.chbxVerbose})
        Box->setShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | QKeySequence::mnemonic(Box->text())[0].key()));
    const std::array<std::pair<Qt::Key, QLineEdit *>, 2> Edits{{{Qt::Key_P, C.edtPID}, {Qt::Key_T, C.edtTID}}};
    for (const auto &[Key, Edit] : Edits) {
        // The shortcut belongs to the window found at this moment, so the group box must already
        // sit in its window. Edit is the connection's context, so the lambda is not called once
        // the edit is destroyed.
        auto *Shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Key), C.grpbxFilter->window());
        connect(Shortcut, &QShortcut::activated, Edit, [Edit] {
            Edit->setFocus(Qt::ShortcutFocusReason);
            Edit->selectAll();
        });
    }
}

QStringList TFilterBar::AppNameHistory() const
{
    return C.cmbbxAppName->History();
}

void TFilterBar::StoreAppNameHistory()
{
    // The settings object receives the history here; its method is named from its own side, as
    // with SetAppNames in Restore.
    IniManager()->GetAppNames(AppNameHistory());
}

// Hands the terms over first, because the labels compare the fields with FFilter, and clears the
// rows only after that, so they are filtered with the new terms. An empty text is applied too but
// does not enter the history.
void TFilterBar::ApplyFilter()
{
    FFilter.SetFilter(C.cmbbxAppName->text());
    FFilter.SetPID(C.edtPID->text());
    FFilter.SetTID(C.edtTID->text());
    FFilter.SetUseAppName(FUseAppName->isChecked());
    FFilter.SetUseBodyName(FUseBody->isChecked());
    UpdateFilterLabel();
    UpdatePidTidLabels();

    const QString Text = C.cmbbxAppName->text();
    if (!Text.isEmpty()) {
        // Saved before the history and text are set again, because setText moves the caret to the
        // end: with "foo" and the caret at 1 it would land at 3. selectionStart is -1 when nothing
        // is selected.
        const int Caret = C.cmbbxAppName->cursorPosition();
        const int SelStart = C.cmbbxAppName->selectionStart();
        const int SelLength = C.cmbbxAppName->selectedText().size();
        QStringList History = AppNameHistory();
        AddAppNameHistory(History, Text, AppNameHistoryMax);
        C.cmbbxAppName->SetHistory(History);
        {
            // Putting the same text back is no edit by the user, so textChanged stays silent.
            const QSignalBlocker Blocker(C.cmbbxAppName);
            C.cmbbxAppName->setText(Text);
        }
        if (SelStart >= 0 && SelLength > 0)
            C.cmbbxAppName->setSelection(SelStart, SelLength);
        else
            C.cmbbxAppName->setCursorPosition(Caret);
    }
    ResetDisplayLog();
    StoreAppNameHistory();
}

void TFilterBar::ClearFilter()
{
    C.cmbbxAppName->clear();
    C.edtPID->clear();
    C.edtTID->clear();
    // Asked for before ApplyFilter clears the shown rows, as the current record would be lost with
    // them. FOnCleared gets it after the reset; without an FCurrentRecord callback it is NoRecord.
    const RecordIndex Noted = FCurrentRecord ? FCurrentRecord() : NoRecord;
    ApplyFilter();
    if (FOnCleared)
        FOnCleared(Noted);
}

// The TID and text fields keep their contents, and ApplyFilter applies those along with the PID.
void TFilterBar::FilterByPID(const QString &APID)
{
    C.edtPID->setText(APID);
    ApplyFilter();
}

void TFilterBar::FilterByAppName(const QString &AApp)
{
    C.cmbbxAppName->setText(AApp);
    // Checked before ApplyFilter, which reads the action's state. FUseBody keeps its own setting.
    FUseAppName->setChecked(true);
    ApplyFilter();
}

void TFilterBar::ResetDisplayLog()
{
    FList.ClearDisplayLog();
    UpdateLevelFilter();
}

void TFilterBar::UpdateLevelFilter()
{
    // Built anew from the boxes each time, so an unchecked level drops out. With only WARN and
    // ERROR checked, the set starts from None and gains Warn and Error.
    TLogLevelSet Level{TLogLevel::None};
    for (const TLevelBox &Box : LevelBoxes)
        if ((C.*Box.Box)->isChecked())
            Level.Include(Box.Level);
    FFilter.SetLevel(Level);
}

void TFilterBar::UseFieldsChanged()
{
    // Tests the applied text, not the field. While it is empty, the changed switches wait for the
    // next ApplyFilter; otherwise the call also applies edits still pending in the fields.
    if (!FFilter.Filter().isEmpty())
        ApplyFilter();
}

void TFilterBar::SetLabelMarked(QLabel *ALabel, bool AMarked)
{
    // A label's own style sheet wins over the window's style, as the mark must.
    ALabel->setStyleSheet(AMarked ? QStringLiteral("QLabel { font-weight: bold; color: #ff0000; }") : QString());
    // Keeps the mark readable as a plain value, apart from the style sheet.
    ALabel->setProperty("marked", AMarked);
}

void TFilterBar::UpdateFilterLabel()
{
    // With "foo" applied, typing "foob" marks the label and shows "set filter"; deleting the b
    // returns it to "string" without another ApplyFilter.
    const bool Pending = C.cmbbxAppName->text() != FFilter.Filter();
    C.lblFilter->setText(Pending ? TextSetFilter : TextString);
    SetLabelMarked(C.lblFilter, Pending);
}

void TFilterBar::UpdatePidTidLabels()
{
    SetLabelMarked(C.lblPid, C.edtPID->text() != FFilter.PID());
    SetLabelMarked(C.lblTID, C.edtTID->text() != FFilter.TID());
}

void TFilterBar::Restore(const TIniManager &ASettings)
{
    for (const TLevelBox &Box : LevelBoxes) {
        // Without the blocker each box that changes would clear the shown rows. The filter
        // therefore does not learn the restored levels here, but when UpdateLevelFilter next runs.
        const QSignalBlocker Blocker(C.*Box.Box);
        (C.*Box.Box)->setChecked((ASettings.*Box.Get)());
    }
    QStringList History;
    // Named from the settings object's side: it hands its history out.
    ASettings.SetAppNames(History);
    C.cmbbxAppName->SetHistory(History);
}

// Saves the level boxes only; the history goes through StoreAppNameHistory.
void TFilterBar::Store(TIniManager &ASettings) const
{
    for (const TLevelBox &Box : LevelBoxes)
        (ASettings.*Box.Set)((C.*Box.Box)->isChecked());
}

void TFilterBar::SetLevelColors(const TLevelColors &AColors)
{
    // The colours are kept as given, so that ShowLevelColorsOn can adapt them afresh to another
    // background and never starts from an already adapted colour.
    FLevelColors = AColors;
    for (const TLevelBox &Box : LevelBoxes)
        // The text keeps the style's colour; the level's colour shows in the bar under it.
        (C.*Box.Box)->setProperty("levelColor", QColor::fromRgba(AColors.*Box.Color));
    ShowLevelColorsOn(C.grpbxFilter->palette().color(QPalette::Window));
}

void TFilterBar::ShowLevelColorsOn(const QColor &ABackground)
{
    for (const TLevelBox &Box : LevelBoxes)
        FillBar(C.*Box.Bar,
                QColor::fromRgba(StyleColors::LevelColorOnBackground(FLevelColors.*Box.Color, ABackground.rgba())));
}

bool TFilterBar::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() != QEvent::KeyPress)
        return QObject::eventFilter(AWatched, AEvent);
    const auto *Key = static_cast<QKeyEvent *>(AEvent);
    if (AWatched == C.edtPID || AWatched == C.edtTID) {
        // Returning true ends the key press here, so the edit itself does not see Enter.
        if (IsEnter(Key)) {
            ApplyFilter();
            return true;
        }
        // Typed characters other than digits are dropped; keys that type nothing, and
        // control combinations (copy, paste, select all), pass.
        const bool Command = (Key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
        if (!Command && TypesNonDigit(Key->text()))
            return true;
    } else if (AWatched == C.cmbbxAppName) {
        if (IsEnter(Key)) {
            ApplyFilter();
            return true;
        }
    }
    return QObject::eventFilter(AWatched, AEvent);
}
