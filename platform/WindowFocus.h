// Which of our windows the system takes as active and which has the keyboard focus. The window layer
// gives SDL's focus to the application as a whole; this layer keeps the window-level record the
// framework asks for. Windows are the window layer's handles; -1 names none. Main thread only.
#pragma once

#include <cstdint>

namespace px {

intptr_t ActiveWin();
void SetActiveWin(intptr_t window);
intptr_t FocusWin();
void SetFocusWin(intptr_t window);

} // namespace px
