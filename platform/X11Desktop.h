// What the window layer asks of the X server beside SDL: whether a window manager runs, raising a
// window without activating it and where a window lies. They do nothing (false) for a window of
// another SDL driver.
#pragma once

struct SDL_Window;

namespace px {

bool X11ManagerRunning(SDL_Window* window);
void X11Raise(SDL_Window* window);
// The screen position of the window's top left pixel as the server has it now.
bool X11Origin(SDL_Window* window, int& x, int& y);
// Waits until the X connection of the SDL window has input, wakeFd is readable or the time is up;
// at once when events already wait in Xlib's buffer. False, without waiting, on another driver.
bool X11Wait(SDL_Window* window, int wakeFd, int milliseconds);

// The server's own id of the SDL window; 0 on another driver.
unsigned long X11Id(SDL_Window* window);
// The window that has the display's keyboard focus as the server has it now, asked through the
// connection of the SDL window given: kX11NoFocus when it is none, the pointer's root or the root
// window itself (keys then go to no window of a program, or to whichever lies under the pointer).
// False on another driver.
inline constexpr unsigned long kX11NoFocus = 0;
bool X11InputFocus(SDL_Window* any, unsigned long& focus);
// Gives the viewable window the keyboard focus; should it go away while it has the focus, the
// focus falls back to the window under the pointer instead of to none. False when the window is
// not viewable or of another driver.
bool X11Focus(SDL_Window* window);

} // namespace px
