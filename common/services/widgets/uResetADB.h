#pragma once

#include <QString>

#include <functional>

class QWidget;

// Restarts the adb server through adb itself: "kill-server", then "start-server", on a
// worker, under the overlay "Please wait !" / "Resetting adb ..." on AForm (the active
// window when null). Returns false and does nothing at all when AADBPath is not an existing
// file. ADone runs on the main thread after the overlay went, unless AForm was destroyed
// meanwhile; then neither the overlay's removal nor ADone reaches it.
bool ResetADB(QWidget *AForm, const QString &AADBPath, std::function<void()> ADone = {});
