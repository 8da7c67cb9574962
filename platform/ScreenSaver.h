// The system's screen saver setting (the stand-in for SPI_GETSCREENSAVEACTIVE and
// SPI_SETSCREENSAVEACTIVE), through the video layer: a program may keep the screen saver off while
// it runs and give the setting back when it ends. Without a running video driver there is no screen
// saver: the setting reads as off and writing it does nothing.
#pragma once

namespace px {

bool ScreenSaverActive();
void SetScreenSaverActive(bool active);

} // namespace px
