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

} // namespace px
