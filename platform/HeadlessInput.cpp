/*
 * Keeps one in-memory input state that tests write through the setters and input loops read
 * through the getters. Reading a mouse button or the cursor first runs the installed hook, which
 * may change that state, and only then takes the values. Other keys, the release point and the
 * toggles are read without running it.
 */
#include "platform/HeadlessInput.h"

#include <bitset>

namespace px {

namespace {

struct SInput {
    std::bitset<256> down;
    std::bitset<256> spent;
    bool capsLock = false;
    bool swapped = false;
    int32_t x = 0;
    int32_t y = 0;
    // Where the cursor stood when a mouse button last went up.
    int32_t releasedX = 0;
    int32_t releasedY = 0;
};

SInput& Input()
{
    static SInput input;
    return input;
}

HeadlessPollHook gHook = nullptr;
bool gInHook = false;

void Poll()
{
    // The flag keeps a hook that reads a button or the cursor itself from entering Poll again
    // without end.
    if (!gHook || gInHook)
        return;
    gInHook = true;
    gHook();
    gInHook = false;
}

} // namespace

bool HeadlessKeyDown(uint32_t key)
{
    if (key == kKeyLButton || key == kKeyRButton || key == kKeyMButton)
        Poll();
    return key < 256 && Input().down.test(key);
}

void HeadlessSetKeyDown(uint32_t key, bool down)
{
    if (key >= 256)
        return;
    SInput& input = Input();
    const bool button = key == kKeyLButton || key == kKeyRButton || key == kKeyMButton;
    // Only a real change from down to up records the point; releasing a button already up leaves
    // it.
    if (button && !down && input.down.test(key)) {
        input.releasedX = input.x;
        input.releasedY = input.y;
    }
    // Compared before the new state is stored, so repeating the same state keeps the mark.
    if (input.down.test(key) != down)
        input.spent.reset(key);
    input.down.set(key, down);
}

void HeadlessSetStrokeSpent(uint32_t key)
{
    if (key < 256 && Input().down.test(key))
        Input().spent.set(key);
}

bool HeadlessStrokeSpent(uint32_t key)
{
    return key < 256 && Input().spent.test(key);
}

bool ButtonsSwapped()
{
    return Input().swapped;
}

void SetButtonsSwapped(bool swapped)
{
    Input().swapped = swapped;
}

uint32_t ButtonKey(int32_t button)
{
    // Button 0 unswapped gives true != false, the left key; swapped gives true != true, the right
    // key.
    return (button == 0) != Input().swapped ? kKeyLButton : kKeyRButton;
}

bool MouseButtonDown(int32_t button)
{
    return HeadlessKeyDown(ButtonKey(button));
}

bool HeadlessCapsLock()
{
    return Input().capsLock;
}

void HeadlessSetCapsLock(bool on)
{
    Input().capsLock = on;
}

void HeadlessCursor(int32_t& x, int32_t& y)
{
    Poll();
    x = Input().x;
    y = Input().y;
}

void HeadlessSetCursor(int32_t x, int32_t y)
{
    Input().x = x;
    Input().y = y;
}

void HeadlessReleasePoint(int32_t& x, int32_t& y)
{
    x = Input().releasedX;
    y = Input().releasedY;
}

void HeadlessResetInput()
{
    Input() = SInput();
}

void HeadlessSetPollHook(HeadlessPollHook hook)
{
    gHook = hook;
}

} // namespace px
