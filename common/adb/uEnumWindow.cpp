#include "uEnumWindow.h"

// The style words are only kept off Windows, for callers that read them back; Windows
// writes them to the window (uEnumWindow_win.cpp).
#ifndef Q_OS_WIN
void TEnumWindow::SetStyle(quint32 Value)
{
    FStyle = Value;
}
void TEnumWindow::SetExStyle(quint32 Value)
{
    FExStyle = Value;
}
#endif

void ClearWindowList(TEnumWindowList &List)
{
    List.clear();
}
