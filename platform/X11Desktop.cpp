/*
 * Talks to the X server directly through Xlib, over the connection SDL already opened for a
 * window. Each public function first has X11Of fetch that connection and the server's window id,
 * and gives up when the window is null or belongs to another driver. The display stays SDL's, so
 * nothing here closes it. Functions that only send a request flush it themselves, while queries
 * wait for the server's reply.
 */
#include "platform/X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace px {

namespace {

bool X11Of(SDL_Window* window, Display*& display, ::Window& xwindow)
{
    SDL_SysWMinfo info;
    // SDL reads this version to learn the layout of the caller's struct, so it must be set before
    // the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE
        || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}

} // namespace

bool X11ManagerRunning(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, display, xwindow))
        return false;
    // The manager names a window of its own on the root; it is there while the manager runs.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
        &type, &format, &count, &after, &data);
    // An absent property also returns Success, but with type None and count 0, so the status alone
    // proves nothing.
    const bool running = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr)
        XFree(data);
    return running;
}

bool X11Wait(SDL_Window* window, int wakeFd, int milliseconds)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, display, xwindow))
        return false;
    // Requests still buffered here would not reach the server during the sleep, and their answers
    // could not end it.
    XFlush(display);
    // Events Xlib has already read no longer make the socket readable, so poll would sleep past
    // them.
    if (XEventsQueued(display, QueuedAlready) > 0)
        return true;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    // With wakeFd -1 only the first entry is watched. Input, timeout and interruption all return
    // true alike.
    poll(fds, wakeFd >= 0 ? 2 : 1, milliseconds);
    return true;
}

void X11Raise(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, display, xwindow))
        return;
    XRaiseWindow(display, xwindow);
    XFlush(display);
}

bool X11Origin(SDL_Window* window, int& x, int& y)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, display, xwindow))
        return false;
    ::Window child = 0;
    return XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &x, &y, &child) != 0;
}

unsigned long X11Id(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    return X11Of(window, display, xwindow) ? xwindow : 0;
}

bool X11InputFocus(SDL_Window* any, unsigned long& focus)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(any, display, xwindow))
        return false;
    ::Window held = None;
    int revert = 0;
    XGetInputFocus(display, &held, &revert);
    focus = held == None || held == PointerRoot || held == DefaultRootWindow(display) ? kX11NoFocus : held;
    return true;
}

bool X11Focus(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, display, xwindow))
        return false;
    // Focus on a window that is not viewable is an error of the protocol.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xwindow, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    XSetInputFocus(display, xwindow, RevertToPointerRoot, CurrentTime);
    XFlush(display);
    return true;
}

} // namespace px
