// The swap setting of the mouse buttons where an X display runs.
#pragma once

namespace px {

// True when the X server's pointer mapping exchanges the first and third buttons (a left-handed
// mouse); false without a display.
bool XButtonsSwapped();

} // namespace px
