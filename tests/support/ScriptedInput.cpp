/*
 * Plays a list of steps into the headless input state, one at each call of the poll hook. The hook
 * and the clock are static functions without an object, so they reach the living script through
 * gScript and the time through gNow. The building methods only append; Begin or a poll takes a
 * step, and polls after the last one change nothing.
 */
#include "tests/support/ScriptedInput.h"

#include "framework/foundation/Timer.h"
#include "platform/HeadlessInput.h"

#include <cassert>
#include <utility>

namespace sdltest {

namespace {

CScriptedInput* gScript = nullptr;
uint32_t gNow = 0;

} // namespace

CScriptedInput::CScriptedInput(uint32_t start)
{
    assert(!gScript);
    gScript = this;
    gNow = start;
    CTimer::SetClock(&Clock_);
    px::HeadlessSetPollHook(&Poll_);
}

CScriptedInput::~CScriptedInput()
{
    px::HeadlessSetPollHook(nullptr);
    CTimer::SetClock(nullptr);
    // A script destroyed between press and release would otherwise leave the button down for the
    // next test. Keys pressed through Key are not released here, so a script needs its own step
    // for that.
    px::HeadlessSetKeyDown(px::kKeyLButton, false);
    gScript = nullptr;
}

CScriptedInput& CScriptedInput::Elapse(uint32_t milliseconds)
{
    // The milliseconds are captured by value because the step runs long after this call returns.
    // They come on top of the one that each clock reading adds.
    return Run([milliseconds] { gNow += milliseconds; });
}

CScriptedInput& CScriptedInput::Press(int32_t x, int32_t y)
{
    m_steps.push_back({SStep::kPress, C2iVector(x, y)});
    return *this;
}

CScriptedInput& CScriptedInput::Move(int32_t x, int32_t y)
{
    m_steps.push_back({SStep::kMove, C2iVector(x, y)});
    return *this;
}

CScriptedInput& CScriptedInput::Hold(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        m_steps.push_back({SStep::kHold, C2iVector()});
    return *this;
}

CScriptedInput& CScriptedInput::Release()
{
    m_steps.push_back({SStep::kRelease, C2iVector()});
    return *this;
}

CScriptedInput& CScriptedInput::Key(uint32_t key, bool down)
{
    m_steps.push_back({down ? SStep::kKeyDown : SStep::kKeyUp, C2iVector(), key});
    return *this;
}

CScriptedInput& CScriptedInput::Run(std::function<void()> action)
{
    m_steps.push_back({SStep::kRun, C2iVector(), 0, std::move(action)});
    return *this;
}

CScriptedInput& CScriptedInput::Begin()
{
    Take_();
    return *this;
}

uint32_t CScriptedInput::Now() const
{
    return gNow;
}

void CScriptedInput::Take_()
{
    if (m_next >= m_steps.size())
        return;
    // m_next moves on before the step acts, so an action that itself polls takes the following
    // step instead of running itself again. step refers into m_steps, so an action must not append
    // steps.
    const SStep& step = m_steps[m_next++];
    switch (step.kind) {
    case SStep::kPress:
        px::HeadlessSetCursor(step.at.x, step.at.y);
        px::HeadlessSetKeyDown(px::kKeyLButton, true);
        break;
    case SStep::kMove:
        px::HeadlessSetCursor(step.at.x, step.at.y);
        break;
    case SStep::kHold:
        break;
    case SStep::kRelease:
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        break;
    case SStep::kKeyDown:
    case SStep::kKeyUp:
        px::HeadlessSetKeyDown(step.key, step.kind == SStep::kKeyDown);
        break;
    case SStep::kRun:
        step.action();
        break;
    }
}

void CScriptedInput::Poll_()
{
    if (gScript)
        gScript->Take_();
}

uint32_t CScriptedInput::Clock_()
{
    // The reading comes before the advance: from a start of 1000 the first call gives 1000 and the
    // second 1001. Now looks without advancing.
    return gNow++;
}

} // namespace sdltest
