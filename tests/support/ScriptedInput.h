// Scripted mouse input for loops that poll the button and the pointer without dispatching (button
// tracking, drags, brush strokes): a press, moves and a release laid out in advance, one step taken
// at each reading of a mouse button or of the cursor. While a script lives it also owns the clock:
// every reading of CTimer advances it by one millisecond, so waits that spin on the clock end
// without real time passing. A loop reading the pointer and then the button takes two steps a
// round, so a move it should act on is followed by a hold. One script at a time; main thread only.
#pragma once

#include "framework/foundation/2iVector.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace sdltest {

class CScriptedInput {
public:
    // Installs the poll hook and the clock (starting at start milliseconds).
    explicit CScriptedInput(uint32_t start = 1000);
    // Removes both, releases the left button and leaves the cursor where the script put it.
    ~CScriptedInput();
    CScriptedInput(const CScriptedInput&) = delete;
    CScriptedInput& operator=(const CScriptedInput&) = delete;

    // The steps, in order: the cursor to (x, y) with the left button down; the cursor to (x, y);
    // count readings with nothing changing; the left button up; a key down or up; an action.
    CScriptedInput& Press(int32_t x, int32_t y);
    CScriptedInput& Move(int32_t x, int32_t y);
    CScriptedInput& Hold(uint32_t count);
    CScriptedInput& Release();
    // A key (a virtual-key number of platform/HeadlessInput.h) pressed or released.
    CScriptedInput& Key(uint32_t key, bool down);
    // The action run when the step is taken (a look at what the loop shows at that moment).
    CScriptedInput& Run(std::function<void()> action);
    // The clock moved on by milliseconds when the step is taken: time passing with nothing else.
    CScriptedInput& Elapse(uint32_t milliseconds);
    // Takes the first step at once: the state the polling loop finds when it starts.
    CScriptedInput& Begin();

    // Steps not taken yet.
    size_t Remaining() const { return m_steps.size() - m_next; }
    // The scripted clock, in milliseconds.
    uint32_t Now() const;

private:
    struct SStep {
        enum EKind { kPress, kMove, kHold, kRelease, kKeyDown, kKeyUp, kRun } kind;
        C2iVector at;
        uint32_t key = 0;
        std::function<void()> action {};
    };
    static void Poll_();
    static uint32_t Clock_();
    void Take_();

    std::vector<SStep> m_steps;
    size_t m_next = 0;
};

} // namespace sdltest
