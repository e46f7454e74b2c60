#include "uEnumWindow.h"

#ifndef Q_OS_MACOS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <mutex>

namespace {

// libX11 is loaded at run time, so the widget-free library links no X11 and runs on Wayland
// or without a display at all (the list is then empty).
struct TXlib {
    decltype(&::XOpenDisplay) OpenDisplay = nullptr;
    decltype(&::XCloseDisplay) CloseDisplay = nullptr;
    decltype(&::XInternAtom) InternAtom = nullptr;
    decltype(&::XGetWindowProperty) GetWindowProperty = nullptr;
    decltype(&::XFree) Free = nullptr;
    decltype(&::XGetWindowAttributes) GetWindowAttributes = nullptr;
    decltype(&::XTranslateCoordinates) TranslateCoordinates = nullptr;
    decltype(&::XGetClassHint) GetClassHint = nullptr;
    decltype(&::XMoveResizeWindow) MoveResizeWindow = nullptr;
    decltype(&::XStoreName) StoreName = nullptr;
    decltype(&::XChangeProperty) ChangeProperty = nullptr;
    decltype(&::XFlush) Flush = nullptr;
    decltype(&::XSetErrorHandler) SetErrorHandler = nullptr;
    bool Loaded = false;
};

template <typename F>
bool Bind(void *Lib, const char *Name, F &Target)
{
    Target = reinterpret_cast<F>(dlsym(Lib, Name));
    return Target != nullptr;
}

const TXlib &Xlib()
{
    static TXlib X;
    static std::once_flag Once;
    std::call_once(Once, [] {
        void *Lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (Lib == nullptr)
            return;
        X.Loaded = Bind(Lib, "XOpenDisplay", X.OpenDisplay) && Bind(Lib, "XCloseDisplay", X.CloseDisplay) &&
                   Bind(Lib, "XInternAtom", X.InternAtom) && Bind(Lib, "XGetWindowProperty", X.GetWindowProperty) &&
                   Bind(Lib, "XFree", X.Free) && Bind(Lib, "XGetWindowAttributes", X.GetWindowAttributes) &&
                   Bind(Lib, "XTranslateCoordinates", X.TranslateCoordinates) &&
                   Bind(Lib, "XGetClassHint", X.GetClassHint) && Bind(Lib, "XMoveResizeWindow", X.MoveResizeWindow) &&
                   Bind(Lib, "XStoreName", X.StoreName) && Bind(Lib, "XChangeProperty", X.ChangeProperty) &&
                   Bind(Lib, "XFlush", X.Flush) && Bind(Lib, "XSetErrorHandler", X.SetErrorHandler);
    });
    return X;
}

int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// The error handler is one for the whole process: connections on two threads at once would
// put back each other's handler, and the default one ends the process at the next BadWindow.
std::mutex DisplayLock;

// One display connection for one operation; windows may vanish meanwhile, so X errors
// (BadWindow) are ignored instead of ending the process.
class TDisplay {
public:
    TDisplay() : FLock(DisplayLock)
    {
        const TXlib &X = Xlib();
        if (!X.Loaded || qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        FDisplay = X.OpenDisplay(nullptr);
        if (FDisplay != nullptr)
            FOldHandler = X.SetErrorHandler(IgnoreXError);
    }
    ~TDisplay()
    {
        if (FDisplay == nullptr)
            return;
        Xlib().CloseDisplay(FDisplay);
        Xlib().SetErrorHandler(FOldHandler);
    }
    TDisplay(const TDisplay &) = delete;
    TDisplay &operator=(const TDisplay &) = delete;
    Display *Get() const { return FDisplay; }
    Atom AtomOf(const char *Name) const { return Xlib().InternAtom(FDisplay, Name, False); }

private:
    std::lock_guard<std::mutex> FLock;
    Display *FDisplay = nullptr;
    XErrorHandler FOldHandler = nullptr;
};

// Items of a window property of 32-bit format (longs on the client side).
std::vector<unsigned long> LongProperty(const TDisplay &D, Window W, const char *Name, Atom Type)
{
    std::vector<unsigned long> Values;
    Atom ActualType = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char *Data = nullptr;
    if (Xlib().GetWindowProperty(D.Get(), W, D.AtomOf(Name), 0, 1 << 16, False, Type, &ActualType, &Format, &Count,
                                 &After, &Data) == Success &&
        Data != nullptr) {
        if (Format == 32) {
            const auto *Items = reinterpret_cast<const unsigned long *>(Data);
            Values.assign(Items, Items + Count);
        }
        Xlib().Free(Data);
    }
    return Values;
}

QString TextProperty(const TDisplay &D, Window W, const char *Name, Atom Type, bool Utf8)
{
    QString Text;
    Atom ActualType = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char *Data = nullptr;
    if (Xlib().GetWindowProperty(D.Get(), W, D.AtomOf(Name), 0, 1 << 16, False, Type, &ActualType, &Format, &Count,
                                 &After, &Data) == Success &&
        Data != nullptr) {
        if (Format == 8)
            Text = Utf8 ? QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Count))
                        : QString::fromLatin1(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Count));
        Xlib().Free(Data);
    }
    return Text;
}

void ReadNames(const TDisplay &D, Window W, QString &ClassName, QString &Caption)
{
    XClassHint Hint{};
    ClassName.clear();
    if (Xlib().GetClassHint(D.Get(), W, &Hint) != 0) {
        if (Hint.res_class != nullptr)
            ClassName = QString::fromLocal8Bit(Hint.res_class);
        if (Hint.res_name != nullptr)
            Xlib().Free(Hint.res_name);
        if (Hint.res_class != nullptr)
            Xlib().Free(Hint.res_class);
    }
    Caption = TextProperty(D, W, "_NET_WM_NAME", D.AtomOf("UTF8_STRING"), true);
    if (Caption.isEmpty())
        Caption = TextProperty(D, W, "WM_NAME", XA_STRING, false);
    ClassName = ClassName.left(255).trimmed();
    Caption = Caption.left(255).trimmed();
}

} // namespace

void EnumerateWindows(TEnumWindowList &List)
{
    List.clear();
    TDisplay D;
    if (D.Get() == nullptr)
        return;
    const Window Root = DefaultRootWindow(D.Get());
    XWindowAttributes RootAttr{};
    if (Xlib().GetWindowAttributes(D.Get(), Root, &RootAttr) == 0)
        return;
    const QRect Desktop(0, 0, RootAttr.width, RootAttr.height);
    for (const unsigned long Id : LongProperty(D, Root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        auto Item = std::make_unique<TEnumWindow>();
        const auto W = static_cast<Window>(Id);
        Item->FHandle = static_cast<TWindowHandle>(W);
        ReadNames(D, W, Item->FName, Item->FCaption);
        XWindowAttributes Attr{};
        if (Xlib().GetWindowAttributes(D.Get(), W, &Attr) != 0) {
            int X = 0, Y = 0;
            Window Child = 0;
            Xlib().TranslateCoordinates(D.Get(), W, Root, 0, 0, &X, &Y, &Child);
            Item->FRect = QRect(X, Y, Attr.width, Attr.height);
            Item->FNoWindow = Item->FRect.isEmpty();
            Item->FVisible = !Item->FNoWindow && Attr.map_state == IsViewable && Item->FRect.intersects(Desktop);
        }
        const std::vector<unsigned long> Pid = LongProperty(D, W, "_NET_WM_PID", XA_CARDINAL);
        if (!Pid.empty())
            Item->FProcessId = static_cast<qint64>(Pid.front());
        List.push_back(std::move(Item));
    }
}

void GetWindowNames(TWindowHandle Handle, QString &ClassName, QString &Caption, bool UpperClassName, bool UpperCaption)
{
    ClassName.clear();
    Caption.clear();
    TDisplay D;
    if (D.Get() == nullptr || Handle == 0)
        return;
    ReadNames(D, static_cast<Window>(Handle), ClassName, Caption);
    if (UpperClassName)
        ClassName = ClassName.toUpper();
    if (UpperCaption)
        Caption = Caption.toUpper();
}

void TEnumWindow::SetCaption(const QString &Value)
{
    FCaption = Value;
    TDisplay D;
    if (D.Get() == nullptr)
        return;
    const QByteArray Utf8 = Value.toUtf8();
    const auto W = static_cast<Window>(FHandle);
    Xlib().StoreName(D.Get(), W, Utf8.constData());
    Xlib().ChangeProperty(D.Get(), W, D.AtomOf("_NET_WM_NAME"), D.AtomOf("UTF8_STRING"), 8, PropModeReplace,
                          reinterpret_cast<const unsigned char *>(Utf8.constData()), static_cast<int>(Utf8.size()));
    Xlib().Flush(D.Get());
}

void TEnumWindow::SetRect(const QRect &Value)
{
    FRect = Value;
    TDisplay D;
    if (D.Get() == nullptr || Value.isEmpty())
        return;
    Xlib().MoveResizeWindow(D.Get(), static_cast<Window>(FHandle), Value.left(), Value.top(),
                            static_cast<unsigned>(Value.width()), static_cast<unsigned>(Value.height()));
    Xlib().Flush(D.Get());
}

#else

void EnumerateWindows(TEnumWindowList &List)
{
    List.clear();
}
void GetWindowNames(TWindowHandle, QString &ClassName, QString &Caption, bool, bool)
{
    ClassName.clear();
    Caption.clear();
}
void TEnumWindow::SetCaption(const QString &Value)
{
    FCaption = Value;
}
void TEnumWindow::SetRect(const QRect &Value)
{
    FRect = Value;
}

#endif
