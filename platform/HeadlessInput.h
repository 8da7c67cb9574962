// The keyboard, mouse buttons and cursor of a machine without display or input devices: every key
// and button is up and the cursor rests at (0, 0) until a test presses, releases or moves them.
// Keys are the original platform's virtual-key numbers (0x01 left button, 0x02 right button,
// 0x10 Shift, 0x11 Control, 0x12 Alt, 0x14 Caps Lock, 0x20 Space, 0x1B Escape, ...).
// Main thread only.
#pragma once

#include <cstdint>

namespace px {

inline constexpr uint32_t kKeyLButton = 0x01;
inline constexpr uint32_t kKeyRButton = 0x02;
inline constexpr uint32_t kKeyMButton = 0x04;
inline constexpr uint32_t kKeyShift = 0x10;
inline constexpr uint32_t kKeyControl = 0x11;
inline constexpr uint32_t kKeyAlt = 0x12;
inline constexpr uint32_t kKeyCapsLock = 0x14;
inline constexpr uint32_t kKeyEscape = 0x1B;
inline constexpr uint32_t kKeySpace = 0x20;
inline constexpr uint32_t kKeyLeft = 0x25;
inline constexpr uint32_t kKeyUp = 0x26;
inline constexpr uint32_t kKeyRight = 0x27;
inline constexpr uint32_t kKeyDown = 0x28;

// Whether the key (or button) is held. Keys past 255 are never down.
bool HeadlessKeyDown(uint32_t key);
void HeadlessSetKeyDown(uint32_t key, bool down);
// A held key whose press already did its work (it closed a menu, a pop-up or a dialog): the rest of
// its stroke, repeats and release, is to reach no window. The mark holds only while the key is down:
// the key going up, or being set down anew after it was up, ends it; a key that is up is not marked.
void HeadlessSetStrokeSpent(uint32_t key);
bool HeadlessStrokeSpent(uint32_t key);
// Keys 0x01 and 0x02 are the physical left and right buttons, as the original platform's key state
// has them; the system's swap setting decides which one is the primary button.
bool ButtonsSwapped();
void SetButtonsSwapped(bool swapped);
// The primary (0) or secondary (1) button is held, honouring the swap setting.
bool MouseButtonDown(int32_t button);
// The key of the physical button that acts as the primary (0) or secondary (1) one.
uint32_t ButtonKey(int32_t button);
// Caps Lock's toggle, apart from whether the key is held.
bool HeadlessCapsLock();
void HeadlessSetCapsLock(bool on);
// The cursor on the desktop.
void HeadlessCursor(int32_t& x, int32_t& y);
void HeadlessSetCursor(int32_t x, int32_t y);
// Where the cursor stood when a mouse button last went up: a loop that finds the button up reads
// the place of the release there, not a place the pointer went on to afterwards.
void HeadlessReleasePoint(int32_t& x, int32_t& y);
// Every key and button up, Caps Lock off, the cursor at (0, 0), the buttons not swapped. The poll
// hook stays.
void HeadlessResetInput();

// Run before each reading of a mouse button or of the cursor, so that a test can lay out a press,
// moves and a release that loops polling the input meet one step at a time. Null removes it; a
// reading made by the hook itself does not run it again.
using HeadlessPollHook = void (*)();
void HeadlessSetPollHook(HeadlessPollHook hook);

} // namespace px
