#include "uEnumWindow.h"

// A stub for now: no windows are listed.
void EnumerateWindows(TEnumWindowList &List) { List.clear(); }
void GetWindowNames(TWindowHandle, QString &ClassName, QString &Caption, bool, bool)
{
    ClassName.clear();
    Caption.clear();
}
void TEnumWindow::SetCaption(const QString &Value) { FCaption = Value; }
void TEnumWindow::SetRect(const QRect &Value) { FRect = Value; }
