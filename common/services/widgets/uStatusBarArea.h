#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

// The place at the very bottom of a main window where status bars stack. It is a widget
// named "StatusBarArea" with a vertical layout, so that code that knows only the window
// (the tools module's CreateStatusBar) finds it by that name.
class TStatusBarArea {
public:
    static constexpr const char *ObjectName = "StatusBarArea";

    TStatusBarArea() = delete;

    // Adds the area as the last item of ACentralLayout, the layout of AWindow's central widget.
    static QWidget *Install(QVBoxLayout &ACentralLayout, QWidget &ACentral);
    // The area of AWindow (searched among its descendants), or null.
    [[nodiscard]] static QWidget *Find(const QWidget *AWindow);
    // A visible bar "StatusBar" holding the label "StatusBarLabel" with AMsg, below the
    // bars already shown; null when AWindow has no area. The caller hides and deletes it.
    static QWidget *AddBar(QWidget *AWindow, const QString &AMsg);
};
