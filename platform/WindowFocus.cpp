/*
 * Keeps the active and the focused window as two independent handles, stored as given; setting one
 * leaves the other.
 */
#include "platform/WindowFocus.h"

namespace px {

namespace {

intptr_t gActive = -1;
intptr_t gFocus = -1;

} // namespace

intptr_t ActiveWin()
{
    return gActive;
}

void SetActiveWin(intptr_t window)
{
    gActive = window;
}

intptr_t FocusWin()
{
    return gFocus;
}

void SetFocusWin(intptr_t window)
{
    gFocus = window;
}

} // namespace px
