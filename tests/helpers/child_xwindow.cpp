// Shows one X11 window and lists it in the root window's client list itself (there is no
// window manager in the tests), then sleeps: argument 1 = seconds (default 30).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    Display *Dpy = XOpenDisplay(nullptr);
    if (Dpy == nullptr)
        return 2;
    const Window Root = DefaultRootWindow(Dpy);
    const Window Win = XCreateSimpleWindow(Dpy, Root, 10, 10, 100, 80, 0, 0, 0);
    const unsigned long Pid = static_cast<unsigned long>(getpid());
    XChangeProperty(Dpy, Win, XInternAtom(Dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&Pid), 1);
    XStoreName(Dpy, Win, "child window");
    XMapWindow(Dpy, Win);
    XChangeProperty(Dpy, Root, XInternAtom(Dpy, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char *>(&Win), 1);
    XSync(Dpy, False);
    sleep(static_cast<unsigned>(argc > 1 ? std::atoi(argv[1]) : 30));
    XCloseDisplay(Dpy);
    return 0;
}
