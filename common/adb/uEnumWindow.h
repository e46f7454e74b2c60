#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// Listing the desktop's top-level windows.

// Native window handle (HWND on Windows, X11 Window id on Linux).
using TWindowHandle = quintptr;

// Snapshot of one top-level window. Setters of Caption, Rect, Style and ExStyle change the
// live window (Style/ExStyle are stored only off Windows).
class TEnumWindow {
public:
    TEnumWindow() = default;
    TWindowHandle Handle() const { return FHandle; }
    QString Name() const { return FName; }
    bool Visible() const { return FVisible; }
    bool NoWindow() const { return FNoWindow; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    QRect Rect() const { return FRect; }
    void SetRect(const QRect &Value);
    quint32 Style() const { return FStyle; }
    void SetStyle(quint32 Value);
    quint32 ExStyle() const { return FExStyle; }
    void SetExStyle(quint32 Value);
    // Process that owns the window (_NET_WM_PID on X11); 0 when unknown.
    qint64 ProcessId() const { return FProcessId; }

private:
    friend void EnumerateWindows(std::vector<std::unique_ptr<TEnumWindow>> &List);
    TWindowHandle FHandle = 0;
    QString FCaption;
    QString FName;
    QRect FRect;
    bool FVisible = false;
    quint32 FStyle = 0;
    quint32 FExStyle = 0;
    bool FNoWindow = true;
    qint64 FProcessId = 0;
};

using TEnumWindowList = std::vector<std::unique_ptr<TEnumWindow>>;
// Empties List and adds one entry per top-level window in the system's order. Off Windows:
// the X11 client list when the session is X11 (libX11 loaded at run time), else nothing.
void EnumerateWindows(TEnumWindowList &List);
void ClearWindowList(TEnumWindowList &List);
// Class name and caption of a window, trimmed, optionally upper-cased.
void GetWindowNames(TWindowHandle Handle, QString &ClassName, QString &Caption, bool UpperClassName, bool UpperCaption);
