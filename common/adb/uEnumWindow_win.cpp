#include "uEnumWindow.h"

#include "WinWindows.h"
#include "uWinText.h"

void EnumerateWindows(TEnumWindowList &List)
{
    List.clear();
    for (const WinPlatform::TWindowInfo &W : WinPlatform::EnumerateWindows()) {
        auto Item = std::make_unique<TEnumWindow>();
        Item->FHandle = static_cast<TWindowHandle>(W.Handle);
        Item->FCaption = FromWide(W.Caption);
        Item->FName = FromWide(W.ClassName);
        Item->FRect = QRect(static_cast<int>(W.Rect.Left), static_cast<int>(W.Rect.Top),
                            static_cast<int>(W.Rect.Right - W.Rect.Left), static_cast<int>(W.Rect.Bottom - W.Rect.Top));
        Item->FVisible = W.Visible;
        Item->FNoWindow = W.NoWindow;
        Item->FStyle = W.Style;
        Item->FExStyle = W.ExStyle;
        Item->FProcessId = static_cast<qint64>(W.ProcessId);
        List.push_back(std::move(Item));
    }
}

void GetWindowNames(TWindowHandle Handle, QString &ClassName, QString &Caption, bool UpperClassName, bool UpperCaption)
{
    std::wstring Class, Text;
    WinPlatform::GetWindowNames(static_cast<std::uintptr_t>(Handle), Class, Text, UpperClassName, UpperCaption);
    ClassName = FromWide(Class);
    Caption = FromWide(Text);
}

void TEnumWindow::SetCaption(const QString &Value)
{
    FCaption = Value;
    WinPlatform::SetWindowCaption(static_cast<std::uintptr_t>(FHandle), WideText(Value));
}

void TEnumWindow::SetRect(const QRect &Value)
{
    FRect = Value;
    WinPlatform::SetWindowRect(
        static_cast<std::uintptr_t>(FHandle),
        WinPlatform::TRectangle{Value.left(), Value.top(), Value.left() + Value.width(), Value.top() + Value.height()});
}

void TEnumWindow::SetStyle(quint32 Value)
{
    FStyle = Value;
    WinPlatform::SetWindowStyle(static_cast<std::uintptr_t>(FHandle), Value, false);
}

void TEnumWindow::SetExStyle(quint32 Value)
{
    FExStyle = Value;
    WinPlatform::SetWindowStyle(static_cast<std::uintptr_t>(FHandle), Value, true);
}
