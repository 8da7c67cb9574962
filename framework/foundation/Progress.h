// One level of the default progress thread, a stack of nested progress objects: a long operation
// creates one with its expected steps and advances it; work called from inside it creates the next
// level. Every change is broadcast to the listeners of one class-wide callback list. Objects nest
// strictly and live only while the default thread exists (InitializeDefaultThread). Main thread only.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/CFEntry.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/Timer.h"

#include <cstdint>

class CProgress : public CBaseObject {
public:
    // Broadcast events, in Value of the listeners' parameters; Par0 is the innermost live object,
    // Par1 the outermost.
    enum {
        kOutermostCreated = 0,
        kCreated = 1,
        kAdvanced = 2,
        kMessage = 3,
        kCancellable = 4,
        kNotCancellable = 5,
        kDestroying = 6,
        kOutermostDestroying = 7,
    };

    // 0 expected steps count as 1. The last argument is accepted and not kept.
    explicit CProgress(
        uint32_t expectedSteps, const char* message = nullptr, bool cancellable = false, bool unused = false);
    // A copy has every field of the original, the timer included, but is no level of the stack.
    CProgress(const CProgress& other);
    CProgress& operator=(const CProgress& other);
    // Counts unfinished steps as done, then leaves the stack.
    ~CProgress() override;

    // Adds steps (never past the expected count) and recomputes every level's position; returns the
    // first non-zero listener answer, or 0. A complete object or 0 steps sends nothing and returns 0.
    [[nodiscard]] int32_t Advance(const char* message, uint32_t steps);
    [[nodiscard]] int32_t AdvanceAll(const char* message) { return Advance(message, LeftoverSteps()); }
    // Ignores a null text; at most 63 characters are kept.
    [[nodiscard]] int32_t SetMessage(const char* text);
    [[nodiscard]] int32_t SetCancellable(bool cancellable);

    uint32_t Level() const { return m_level; }
    const char* Message() const { return m_message; }
    uint32_t ExpectedSteps() const { return m_expected; }
    uint32_t CompletedSteps() const { return m_completed; }
    uint32_t LeftoverSteps() const { return m_expected - m_completed; }
    float StepSize() const { return m_stepSize; }
    // The part of this level that is done, counting the levels inside it: 0 to 1.
    float Position() const { return m_position; }
    bool CanCancel() const { return m_cancellable; }

    intptr_t UserData0() const { return m_user[0]; }
    void SetUserData0(intptr_t v) { m_user[0] = v; }
    intptr_t UserData1() const { return m_user[1]; }
    void SetUserData1(intptr_t v) { m_user[1] = v; }
    intptr_t UserData2() const { return m_user[2]; }
    void SetUserData2(intptr_t v) { m_user[2] = v; }
    intptr_t UserData3() const { return m_user[3]; }
    void SetUserData3(intptr_t v) { m_user[3] = v; }

    uint32_t ElapsedSeconds() const { return m_timer.DeltaSeconds(); }
    uint32_t ElapsedTicks() const { return m_timer.DeltaTicks(); }
    uint32_t ElapsedMilliSeconds() const { return m_timer.DeltaMilliSeconds(); }

    // The stack (with room for levels) and the listener list, both on the object pool; false, and
    // nothing made, when either cannot be had.
    static bool InitializeDefaultThread(uint32_t levels, const CDynParms& listenerParms);
    // False when the thread does not exist.
    static bool TerminateDefaultThread();
    static bool ThreadActive();
    // Live objects minus 1.
    [[nodiscard]] static int32_t ActiveLevel();
    // Unchecked: level must be below the number of live objects.
    static CProgress* Get(uint32_t level);
    // Position of the outermost object; one must be alive.
    static float ThreadPosition();
    [[nodiscard]] static int32_t RefreshMessage() { return TLCFSend(kMessage); }
    // Runs the listeners with the event; 0 without a thread or a live object.
    [[nodiscard]] static int32_t TLCFSend(int32_t event);
    static CCmFunction* ThreadListenersCF() { return tlcf; }
    static bool SubscribeToTLCF(intptr_t identity, CFProcedure procedure);
    static bool RemoveFromTLCF(intptr_t identity);
    static bool IsTLCFSubscriber(intptr_t identity);

protected:
    static bool ThreadValid();
    static CCFEntry* TLCFIdToEntry(intptr_t identity);

private:
    static constexpr uint32_t kMessageSize = 64;

    void CopyMessage_(const char* text);
    void RecomputePositions_();
    // Index of this object in the stack, or -1.
    int64_t StackIndex_() const;

    static CDynTable<CProgress*>* thar;
    static CCmFunction* tlcf;

    uint32_t m_level = 0;
    char m_message[kMessageSize] = {};
    uint32_t m_expected = 1;
    uint32_t m_completed = 0;
    float m_stepSize = 1.0f;
    float m_position = 0.0f;
    intptr_t m_user[4] = {};
    CTimer m_timer;
    bool m_cancellable = false;
};
