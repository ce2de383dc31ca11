// What a window manager sends when the user clicks a window's close box: the client message
// WM_PROTOCOLS/WM_DELETE_WINDOW, from a client of its own through the X server, to the window.
// For the tests that close the program's main window the way a desktop does.
//
//     window_manager_close <window id> [<delay ms>]
//
// Waits the delay first (so that a test can start it and then start the operation to be closed).
// Exits 0 once the message is on its way, 1 when the display cannot be opened.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs("usage: window_manager_close <window id> [<delay ms>]\n", stderr);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    if (argc > 2)
        ::usleep(useconds_t(std::atoi(argv[2])) * 1000);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("window_manager_close: cannot open the display\n", stderr);
        return 1;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
