// The application's side of a render: the ray tracer's four hooks keep the menu-bar window's title
// showing the render's percentage and let the user stop a render or minimise the program while it
// runs, keeping the windows alive meanwhile. Installed once, before the run; main thread only.
#pragma once

#include <cstdint>

// The abort poll. Takes the first waiting key press and every button press before it off the queue
// and leaves all other input where it is: Enter, Escape and Space answer true; M minimises the
// program; Shift+T sends "talk text" to the document window; a button press answers whether the
// program is in front. Nothing is taken while the document window's interface is modal. Then the
// windows get their messages (not their heartbeat) through CTelmoApp::HeartbeatDuringRender.
bool RenderPollAbort();
// Render start: remembers the menu-bar window's title (at most 255 characters).
void KeepWindowTitle();
// Progress: "<saved title> - <percent>%", with " (AntiAliasing)" in the anti-aliasing pass.
void ShowRenderPercentInTitle(bool antialiasing);
// Render end: the saved title again.
void RestoreWindowTitle();
// Puts the four functions above into the ray tracer's hook slots.
void InstallRenderHooks();

// The saved title, for tests.
const char* SavedWindowTitle();
