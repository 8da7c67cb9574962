/*
 * Keeps the windows' handlers in the base class's member table and posted messages in a queue of
 * its own. Broadcast runs a message through the table at once; Post copies it, texts included,
 * into a queue entry, and DispatchPosted later rebuilds the message and hands it to Broadcast. The
 * dispatch position is shared by nested dispatches, so a handler may post or dispatch again while
 * a message is being handled.
 */
#include "application/ui/UICmFunction.h"

#include "framework/foundation/PxThread.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

namespace {

// At most kPostedText - 1 characters, always terminated; null gives an empty text.
void CopyText(char (&dest)[CUICmFunction::kPostedText], const char* text)
{
    // n is at most 127, so the clearing below covers at least one byte, which is the terminator.
    const size_t n = text ? strnlen(text, CUICmFunction::kPostedText - 1) : 0;
    std::memcpy(dest, text ? text : "", n);
    std::memset(dest + n, 0, CUICmFunction::kPostedText - n);
}

} // namespace

CUIMessage CUICmFunction::CUIMessagePosted::Message() const
{
    CUIMessage message(kind, name, cls, group, flags);
    message.SetClass(words[0]);
    message.SetValue(words[1]);
    message.SetPar0(words[2]);
    message.SetPar1(words[3]);
    message.SetPar2(words[4]);
    message.SetPar3(words[5]);
    for (int i = 0; i < 4; ++i)
        message.m_data[i] = data[i];
    message.m_point1 = point1;
    message.m_point2 = point2;
    return message;
}

CUICmFunction::CUICmFunction(uint32_t memberGrowth, uint32_t queueGrowth, int32_t level)
    : CCmFunction(CDynParms(0, memberGrowth))
    , m_modalityLevel(level)
    , m_posted(CDynParms(0, queueGrowth))
{
}

CUICmFunction::~CUICmFunction() = default;

int32_t CUICmFunction::Broadcast(const CUIMessage& message)
{
    return Execute(&message);
}

bool CUICmFunction::AddTarget(intptr_t data, CFProcedure handler)
{
    const CCFEntry entry(data, handler);
    return AddMember(&entry);
}

bool CUICmFunction::RemoveTarget(intptr_t data)
{
    if (Count() == 0)
        return false;
    const CCFEntry key(data);
    CCFEntry* found = nullptr;
    RaiseScanDepth_();
    for (uint32_t i = 0; i < Count() && !found; ++i)
        if (IdentitySortP((*this)[i], key) == 0)
            found = &(*this)[i];
    LowerScanDepth_();
    // found points into the table itself, so nothing may add or remove entries between the scan
    // and this call.
    return found && RemoveMember(found);
}

int32_t CUICmFunction::Post(const CUIMessage& message)
{
    CUIMessagePosted entry {};
    entry.words[0] = message.Class();
    entry.words[1] = message.Value();
    entry.words[2] = message.Par0();
    entry.words[3] = message.Par1();
    entry.words[4] = message.Par2();
    entry.words[5] = message.Par3();
    entry.kind = message.m_kind;
    entry.flags = message.m_flags;
    for (int i = 0; i < 4; ++i)
        entry.data[i] = message.m_data[i];
    entry.point1 = message.m_point1;
    entry.point2 = message.m_point2;
    CopyText(entry.name, message.m_name);
    CopyText(entry.cls, message.m_class);
    CopyText(entry.group, message.m_group);
    err_ = m_posted.Append(&entry) ? kErrNone : kErrMemory;
    return err_;
}

int32_t CUICmFunction::DispatchPosted()
{
    if (m_posted.Count() == 0) {
        CPxThread::sleep(1);
        return kErrNone;
    }
    int32_t result = kErrNone;
    // With A, B and C queued, the position is 1 while A is handled. A nested call then handles B
    // and C, removes all three and resets the position to 0, so the outer loop finds the queue
    // empty and stops.
    while (m_dispatchPos < m_posted.Count()) {
        // Handlers may post and so move the queue: the broadcast reads a copy of the entry.
        const CUIMessagePosted entry = m_posted[m_dispatchPos++];
        const CUIMessage message = entry.Message();
        result = Broadcast(message);
        if ((result != kErrNone && result != kUITaken) || m_posted.Count() == 0)
            break;
    }
    // The entry that stopped the loop is removed as well, since the position had already passed
    // it; it is not tried again.
    if (m_dispatchPos > 0) {
        m_posted.RemoveAt(0, m_dispatchPos);
        m_dispatchPos = 0;
    }
    return result;
}
