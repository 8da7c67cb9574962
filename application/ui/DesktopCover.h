// The full-screen windows (the labs and editors) lie over the whole desktop.
#pragma once

class CUIHostCanvas;

// The window resized to the desktop and moved to its corner where it does not cover it, and then
// drawn anew; true when it had to change.
[[nodiscard]] bool CoverDesktop(CUIHostCanvas& window);
