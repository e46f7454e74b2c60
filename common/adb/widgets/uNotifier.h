#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QMainWindow;
class QMenuBar;

// The overlay that covers a window's contents while long work runs: semi-transparent grey,
// a busy indicator, up to two lines of text and, with a cancel handler, a "キャンセル" button
// that Escape also triggers. While it lives the window's main menu items are disabled.
// Create and release it on the main thread; it goes when the last shared_ptr goes.
class TNotifier {
public:
    TNotifier(QWidget *AForm, const QString &ACaption, const QString &AMsg, std::function<void()> AOnCancel);
    ~TNotifier();
    TNotifier(const TNotifier &) = delete;
    TNotifier &operator=(const TNotifier &) = delete;

    // The overlay widget (null once the form is gone); for tests and callers that restyle it.
    QWidget *Overlay() const { return FRectangle.data(); }
    // Change the first / second line of text while the overlay shows (progress, a next step).
    void SetCaption(const QString &ACaption);
    void SetMessage(const QString &AMsg);

private:
    QPointer<QWidget> FRectangle;
    QPointer<QWidget> FForm;
    // Where the keyboard focus was before the overlay took it; it goes back there.
    QPointer<QWidget> FFocusBefore;
};

std::shared_ptr<TNotifier> CreateNotifier(QWidget *AForm, const QString &ACaption, const QString &AMsg,
                                          std::function<void()> AOnCancel = {});
