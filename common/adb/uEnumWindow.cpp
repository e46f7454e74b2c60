#include "uEnumWindow.h"

// The style words are only kept for now, for callers that read them back.
void TEnumWindow::SetStyle(quint32 Value) { FStyle = Value; }
void TEnumWindow::SetExStyle(quint32 Value) { FExStyle = Value; }

void ClearWindowList(TEnumWindowList &List) { List.clear(); }
