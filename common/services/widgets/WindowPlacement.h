#pragma once

#include "uIniManager.h"

#include <QSize>

class QWidget;

// Window placements of the settings applied to and read from Qt windows. The rectangle is
// the window's geometry (client area, as QWidget::geometry() gives it); flags 3 means
// maximized.

// The restored rectangle (normalGeometry() while maximized or minimized) and flags 3 when
// the window is maximized (also when minimized from maximized), else 5.
TWindowPlacement CaptureWindowPlacement(const QWidget &AForm);
// Moves and sizes the window to the rectangle, then maximizes it only when flags is 3.
// Call before the window is first shown or at any time after.
void ApplyWindowPlacement(QWidget &AForm, const TWindowPlacement &APlacement);
// Size of the primary screen's work area (available geometry); invalid without a screen.
QSize PrimaryWorkAreaSize();
