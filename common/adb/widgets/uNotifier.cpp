#include "uNotifier.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

namespace {

const QColor OverlayColor = QColor::fromRgba(0xA0DDDDDDu);
const QString CancelText = QStringLiteral("キャンセル");
constexpr int CancelAreaHeight = 50;
constexpr int IndicatorWidth = 160;
constexpr int IndicatorHeight = 18;
// Overlays alive per form, so the menu comes back only when the last one goes.
constexpr const char *OverlayCountProperty = "_notifierCount";

QMenuBar *MainMenuOf(QWidget *Form)
{
    if (auto *Main = qobject_cast<QMainWindow *>(Form))
        return qobject_cast<QMenuBar *>(Main->menuWidget());
    return Form != nullptr ? Form->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void SetMenuEnabled(QWidget *Form, bool Enabled)
{
    if (QMenuBar *Menu = MainMenuOf(Form))
        for (QAction *Item : Menu->actions())
            Item->setEnabled(Enabled);
}

// The grey rectangle over the form's contents (below its menu bar); follows the form's size.
class TOverlay : public QWidget {
public:
    explicit TOverlay(QWidget *Form) : QWidget(Form)
    {
        setObjectName(QStringLiteral("NotifierOverlay"));
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);
        Form->installEventFilter(this);
        Indicator = new QProgressBar(this);
        Indicator->setObjectName(QStringLiteral("NotifierIndicator"));
        Indicator->setRange(0, 0); // indeterminate: it animates
        Indicator->setTextVisible(false);
        Indicator->setFixedSize(IndicatorWidth, IndicatorHeight);
        FitToForm();
    }

    QProgressBar *Indicator = nullptr;
    QLabel *Caption = nullptr;
    QLabel *Message = nullptr;
    QPushButton *Cancel = nullptr;

    void Arrange()
    {
        const int Bottom = Cancel != nullptr ? height() - CancelAreaHeight : height();
        const int Top = (Bottom - Indicator->height()) / 2;
        Indicator->move((width() - Indicator->width()) / 2, Top);
        const int LabelHeight = Caption != nullptr   ? Caption->sizeHint().height()
                                : Message != nullptr ? Message->sizeHint().height()
                                                     : 0;
        if (Caption != nullptr)
            Caption->setGeometry(0, Top + Indicator->height(), width(), LabelHeight);
        if (Message != nullptr)
            Message->setGeometry(0, Top + Indicator->height() + 2 * LabelHeight, width(), LabelHeight);
        if (Cancel != nullptr) {
            const QSize Size = Cancel->sizeHint();
            Cancel->setGeometry((width() - Size.width()) / 2, Bottom + (CancelAreaHeight - Size.height()) / 2,
                                Size.width(), Size.height());
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter Painter(this);
        Painter.fillRect(rect(), OverlayColor);
    }
    void resizeEvent(QResizeEvent *) override { Arrange(); }
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == parent() && (Event->type() == QEvent::Resize || Event->type() == QEvent::LayoutRequest))
            FitToForm();
        return false;
    }

private:
    void FitToForm()
    {
        auto *Form = parentWidget();
        int Top = 0;
        if (QMenuBar *Menu = MainMenuOf(Form); Menu != nullptr && Menu->isVisible())
            Top = Menu->geometry().bottom() + 1;
        setGeometry(0, Top, Form->width(), Form->height() - Top);
        raise();
    }
};

QLabel *MakeLabel(QWidget *Parent, const QString &Text, const QString &Name)
{
    auto *Label = new QLabel(Text, Parent);
    Label->setObjectName(Name);
    Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return Label;
}

// Sets a line of the overlay, making its label on first use (lines left empty at creation have none).
void SetLine(TOverlay *Overlay, QLabel *TOverlay::*Line, const QString &Text, const QString &Name)
{
    QLabel *&Label = Overlay->*Line;
    if (Label == nullptr) {
        if (Text.isEmpty())
            return;
        Label = MakeLabel(Overlay, Text, Name);
        Label->show();
    } else {
        Label->setText(Text);
    }
    Overlay->Arrange();
}

} // namespace

TNotifier::TNotifier(QWidget *AForm, const QString &ACaption, const QString &AMsg, std::function<void()> AOnCancel)
    : FForm(AForm)
{
    if (AForm == nullptr)
        return;
    auto *Overlay = new TOverlay(AForm); // owned by the form; we delete it earlier if we can
    FRectangle = Overlay;
    if (!ACaption.isEmpty())
        Overlay->Caption = MakeLabel(Overlay, ACaption, QStringLiteral("NotifierCaption"));
    if (!AMsg.isEmpty())
        Overlay->Message = MakeLabel(Overlay, AMsg, QStringLiteral("NotifierMessage"));
    const int Count = AForm->property(OverlayCountProperty).toInt();
    AForm->setProperty(OverlayCountProperty, Count + 1);
    SetMenuEnabled(AForm, false);
    if (AOnCancel) {
        Overlay->Cancel = new QPushButton(CancelText, Overlay);
        Overlay->Cancel->setObjectName(QStringLiteral("NotifierCancel"));
        QObject::connect(Overlay->Cancel, &QPushButton::clicked, Overlay,
                         [OnCancel = std::move(AOnCancel)] { OnCancel(); });
        auto *Escape = new QShortcut(QKeySequence(Qt::Key_Escape), Overlay);
        Escape->setContext(Qt::WindowShortcut);
        QObject::connect(Escape, &QShortcut::activated, Overlay->Cancel, &QPushButton::click);
    }
    Overlay->Arrange();
    Overlay->show();
    Overlay->raise();
    if (AForm->isVisible()) {
        FFocusBefore = AForm->focusWidget();
        Overlay->setFocus();
    }
    Overlay->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TNotifier::~TNotifier()
{
    // Another overlay may have taken the focus since; only what was ours is given back.
    const bool HadFocus = FRectangle && FRectangle->hasFocus();
    delete FRectangle.data();
    FRectangle = nullptr;
    if (FForm.isNull())
        return;
    if (HadFocus && FFocusBefore && FFocusBefore->isEnabled())
        FFocusBefore->setFocus();
    const int Count = FForm->property(OverlayCountProperty).toInt() - 1;
    FForm->setProperty(OverlayCountProperty, Count > 0 ? Count : 0);
    if (Count <= 0)
        SetMenuEnabled(FForm, true);
}

void TNotifier::SetCaption(const QString &ACaption)
{
    if (auto *Overlay = static_cast<TOverlay *>(FRectangle.data()))
        SetLine(Overlay, &TOverlay::Caption, ACaption, QStringLiteral("NotifierCaption"));
}

void TNotifier::SetMessage(const QString &AMsg)
{
    if (auto *Overlay = static_cast<TOverlay *>(FRectangle.data()))
        SetLine(Overlay, &TOverlay::Message, AMsg, QStringLiteral("NotifierMessage"));
}

std::shared_ptr<TNotifier> CreateNotifier(QWidget *AForm, const QString &ACaption, const QString &AMsg,
                                          std::function<void()> AOnCancel)
{
    return std::make_shared<TNotifier>(AForm, ACaption, AMsg, std::move(AOnCancel));
}
