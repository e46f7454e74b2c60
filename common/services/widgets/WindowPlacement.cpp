#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

TPlacementRect ToPlacementRect(const QRect &ARect)
{
    return {ARect.left(), ARect.top(), ARect.left() + ARect.width(), ARect.top() + ARect.height()};
}

} // namespace

TWindowPlacement CaptureWindowPlacement(const QWidget &AForm)
{
    TWindowPlacement placement;
    const Qt::WindowStates state = AForm.windowState();
    const bool maximized = state.testFlag(Qt::WindowMaximized) || state.testFlag(Qt::WindowFullScreen);
    const bool restoredElsewhere = maximized || state.testFlag(Qt::WindowMinimized);
    placement.Flags = maximized ? TWindowPlacement::MaximizedFlags : TWindowPlacement::DefaultFlags;
    QRect rect = restoredElsewhere ? AForm.normalGeometry() : AForm.geometry();
    if (rect.isEmpty())
        rect = AForm.geometry();
    placement.RcNormalPosition = ToPlacementRect(rect);
    return placement;
}

void ApplyWindowPlacement(QWidget &AForm, const TWindowPlacement &APlacement)
{
    const TPlacementRect &rect = APlacement.RcNormalPosition;
    if (!rect.IsEmpty()) {
        const auto width = int(std::min<std::int64_t>(rect.Width(), QWIDGETSIZE_MAX));
        const auto height = int(std::min<std::int64_t>(rect.Height(), QWIDGETSIZE_MAX));
        AForm.setGeometry(rect.Left, rect.Top, width, height);
    }
    if (APlacement.Flags == TWindowPlacement::MaximizedFlags)
        AForm.setWindowState(AForm.windowState() | Qt::WindowMaximized);
}

QSize PrimaryWorkAreaSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().size() : QSize();
}
