/*
 * Keeps a stack of the addresses of live progress objects and broadcasts their changes.
 * Construction pushes an object, Advance raises its count, recomputes positions and then tells the
 * listeners, and destruction completes the steps before taking the address off. The stack and the
 * listener list are class-wide and are set and cleared together.
 */
#include "framework/foundation/Progress.h"

#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"

#include <algorithm>
#include <cstring>

CDynTable<CProgress*>* CProgress::thar = nullptr;
CCmFunction* CProgress::tlcf = nullptr;

// The step size is computed from m_expected after 0 has become 1, so it never divides by zero;
// this relies on m_expected being declared first. Four steps give 0.25.
CProgress::CProgress(uint32_t expectedSteps, const char* message, bool cancellable, bool)
    : m_expected(expectedSteps ? expectedSteps : 1)
    , m_stepSize(float(1.0 / double(m_expected)))
{
    m_timer.RememberSeconds();
    m_timer.RememberTicks();
    m_timer.RememberMilliSeconds();
    if (ThreadValid()) {
        m_level = thar->Count();
        CProgress* self = this;
        // Without room in the stack the object still counts its own steps, unseen by the listeners.
        if (!thar->Append(&self))
            m_level = 0;
    }
    // Asks the stack and not m_level, because level 0 also marks an object that was not stored.
    if (StackIndex_() >= 0) {
        if (m_level == 0)
            static_cast<void>(TLCFSend(kOutermostCreated));
        static_cast<void>(TLCFSend(kCreated));
    }
    if (message) {
        CopyMessage_(message);
        static_cast<void>(TLCFSend(kMessage));
    }
    static_cast<void>(SetCancellable(cancellable));
}

CProgress::CProgress(const CProgress& other) = default;
CProgress& CProgress::operator=(const CProgress& other) = default;

CProgress::~CProgress()
{
    // A copy, or an object the full stack had no room for, is no level: nothing to tell or remove.
    const int64_t index = StackIndex_();
    if (index < 0)
        return;
    // Done while still on the stack, so the enclosing level counts this one as whole. A parent at
    // 1 of 4 steps shows (1 + 1) * 0.25 = 0.5, the same as after its own next step, so its
    // position does not jump.
    static_cast<void>(AdvanceAll(nullptr));
    static_cast<void>(TLCFSend(kDestroying));
    if (m_level == 0)
        static_cast<void>(TLCFSend(kOutermostDestroying));
    // Found by address, so an object destroyed out of nesting order removes itself and not another;
    // the levels above move down and their recorded levels follow.
    thar->RemoveAt(uint32_t(index));
    for (uint32_t i = uint32_t(index); i < thar->Count(); ++i)
        (*thar)[i]->m_level = i;
}

int32_t CProgress::Advance(const char* message, uint32_t steps)
{
    if (m_completed == m_expected || steps == 0)
        return 0;
    if (message) {
        CopyMessage_(message);
        static_cast<void>(TLCFSend(kMessage));
    }
    // Added in 64 bits, since a huge step count would wrap in 32: 10 plus 0xFFFFFFFF would become
    // 9 instead of stopping at the expected count.
    m_completed = uint32_t(std::min<uint64_t>(uint64_t(m_completed) + steps, m_expected));
    // Before the broadcast, so that listeners read the new positions.
    RecomputePositions_();
    return TLCFSend(kAdvanced);
}

int32_t CProgress::SetMessage(const char* text)
{
    if (!text)
        return 0;
    CopyMessage_(text);
    return TLCFSend(kMessage);
}

int32_t CProgress::SetCancellable(bool cancellable)
{
    m_cancellable = cancellable;
    return TLCFSend(cancellable ? kCancellable : kNotCancellable);
}

void CProgress::CopyMessage_(const char* text)
{
    std::strncpy(m_message, text, kMessageSize - 1);
    // strncpy writes no terminator when the text fills the whole length.
    m_message[kMessageSize - 1] = 0;
}

void CProgress::RecomputePositions_()
{
    auto position = [](const CProgress& p, double inner) {
        // A complete level is exactly 1, whatever the rounding of the step size, and ignores the
        // levels inside it.
        if (p.m_completed == p.m_expected)
            return 1.0f;
        return float((double(p.m_completed) + inner) * double(p.m_stepSize));
    };
    if (StackIndex_() < 0) {
        m_position = position(*this, 0.0);
        return;
    }
    double inner = 0.0;
    // Runs from the innermost level outward, as each position feeds the next. With an inner level
    // at 1 of 2 and an outer at 1 of 4, the inner is 0.5 and the outer (1 + 0.5) * 0.25 = 0.375.
    for (uint32_t i = thar->Count(); i-- > 0;) {
        CProgress& p = *(*thar)[i];
        p.m_position = position(p, inner);
        inner = p.m_position;
    }
}

int64_t CProgress::StackIndex_() const
{
    if (!ThreadValid())
        return -1;
    for (uint32_t i = thar->Count(); i-- > 0;)
        if ((*thar)[i] == this)
            return i;
    return -1;
}

bool CProgress::InitializeDefaultThread(uint32_t levels, const CDynParms& listenerParms)
{
    // A second call is refused, so a stack in use is not replaced.
    if (thar || tlcf)
        return false;
    CDynTable<CProgress*>* stack = nullptr;
    CCmFunction* listeners = nullptr;
    if (PoolCreate(stack, CDynParms(levels, 1), CMemPool::Objects()) != kErrNone
        || PoolCreate(listeners, listenerParms, CMemPool::Objects()) != kErrNone || !stack->IsValid()
        || !listeners->IsValid()) {
        // Either pointer may still be null here, which delete accepts.
        delete stack;
        delete listeners;
        return false;
    }
    thar = stack;
    tlcf = listeners;
    return true;
}

bool CProgress::TerminateDefaultThread()
{
    // Progress objects that outlive the thread find no stack afterwards, so their destructors
    // return early.
    if (!ThreadValid())
        return false;
    delete thar;
    delete tlcf;
    thar = nullptr;
    tlcf = nullptr;
    return true;
}

bool CProgress::ThreadValid()
{
    return thar && tlcf && thar->IsValid() && tlcf->IsValid();
}

bool CProgress::ThreadActive()
{
    return ThreadValid() && thar->Count() > 0;
}

int32_t CProgress::ActiveLevel()
{
    return thar ? int32_t(thar->Count()) - 1 : -1;
}

CProgress* CProgress::Get(uint32_t level)
{
    return (*thar)[level];
}

float CProgress::ThreadPosition()
{
    return (*thar)[0]->m_position;
}

int32_t CProgress::TLCFSend(int32_t event)
{
    if (!ThreadActive())
        return 0;
    const CCFEntryParms parms(0, event, reinterpret_cast<intptr_t>((*thar)[thar->Count() - 1]),
        reinterpret_cast<intptr_t>((*thar)[0]), 0, 0);
    return tlcf->Execute(&parms);
}

bool CProgress::SubscribeToTLCF(intptr_t identity, CFProcedure procedure)
{
    if (!ThreadValid())
        return false;
    const CCFEntry entry(identity, procedure);
    return tlcf->AddMember(&entry);
}

bool CProgress::RemoveFromTLCF(intptr_t identity)
{
    // Null both without a thread and for an unknown identity, so tlcf is not touched in either
    // case.
    CCFEntry* entry = TLCFIdToEntry(identity);
    return entry && tlcf->RemoveMember(entry);
}

bool CProgress::IsTLCFSubscriber(intptr_t identity)
{
    return TLCFIdToEntry(identity) != nullptr;
}

CCFEntry* CProgress::TLCFIdToEntry(intptr_t identity)
{
    return ThreadValid() ? tlcf->IdToEntry(identity) : nullptr;
}
