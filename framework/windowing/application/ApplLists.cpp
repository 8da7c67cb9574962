/*
 * Passes subscriptions and messages to the application's three lists of procedures, m_heartbeat,
 * m_receivers and m_os, and runs the queue of postponed calls, m_queue. A list that does not exist
 * makes a query or subscription answer false and a send answer 0, so callers need no check of
 * their own. Sends to receivers and to OS subscribers both go through Send_, which settles the
 * order before it walks the list. Queued calls are stored by PostToASQ and run later by
 * ProcessASQ.
 */
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/ReceiverData.h"

bool CAppl::IsHCFSubscriber(intptr_t identity) const
{
    return m_heartbeat && m_heartbeat->IdToEntry(identity);
}

bool CAppl::SubscribeToHCF(intptr_t identity, CFProcedure procedure)
{
    const CCFEntry entry(identity, procedure);
    return m_heartbeat && m_heartbeat->AddMember(&entry);
}

bool CAppl::RemoveFromHCF(intptr_t identity)
{
    // RemoveMember wants the entry itself, so the identity is looked up first; an unknown identity
    // gives false.
    CCFEntry* entry = m_heartbeat ? m_heartbeat->IdToEntry(identity) : nullptr;
    return entry && m_heartbeat->RemoveMember(entry);
}

bool CAppl::IsRCFSubscriber(intptr_t identity) const
{
    return m_receivers && m_receivers->IdToEntry(identity);
}

bool CAppl::SubscribeToRCF(intptr_t identity, CFProcedure procedure, int32_t priority)
{
    return m_receivers && m_receivers->Subscribe(identity, procedure, priority);
}

bool CAppl::RemoveFromRCF(intptr_t identity)
{
    CCFEntry* entry = m_receivers ? m_receivers->IdToEntry(identity) : nullptr;
    return entry && m_receivers->RemoveMember(entry);
}

bool CAppl::GetRCFSubscriberPriority(intptr_t identity, int32_t& priority) const
{
    return m_receivers && m_receivers->Priority(identity, priority);
}

bool CAppl::SetRCFSubscriberPriority(intptr_t identity, int32_t priority)
{
    return m_receivers && m_receivers->SetPriority(identity, priority);
}

void CAppl::SetRCFSorted()
{
    if (m_receivers)
        m_receivers->SetUnsorted(true);
}

void CAppl::SetRCFUnsorted()
{
    if (m_receivers)
        m_receivers->SetUnsorted(false);
}

bool CAppl::Unsorted() const
{
    return m_receivers && m_receivers->Unsorted();
}

// Runs one message through a list and returns what the walk gives. The address of data travels as
// an integer, so receivers share and may change the sender's object, and must not keep the address
// after the send.
int32_t CAppl::Send_(CApplCFList* list, int32_t kind, CReceiverData& data, intptr_t extra, bool backwards)
{
    if (!list)
        return 0;
    // A sort still due is done before the walk starts, so that the entries run in their settled
    // order.
    list->SortIfPending();
    const CCFEntryParms parms(0, kind, reinterpret_cast<intptr_t>(&data), extra);
    return backwards ? list->ExecuteBackwards(&parms) : list->Execute(&parms);
}

int32_t CAppl::Send(int32_t kind, CReceiverData& data, intptr_t extra)
{
    return Send_(m_receivers, kind, data, extra, false);
}

int32_t CAppl::SendBackwards(int32_t kind, CReceiverData& data, intptr_t extra)
{
    return Send_(m_receivers, kind, data, extra, true);
}

void CAppl::GlobalRepaint(const CiRect& rect)
{
    if (rect.Empty())
        return;
    CReceiverData data;
    // The message carries the rectangle's address, which holds only until this call returns; a
    // receiver that needs it later must copy the rectangle.
    data.SetMessage0(reinterpret_cast<uintptr_t>(&rect));
    static_cast<void>(Send(kRcvGlobalRepaint, data, 0));
}

bool CAppl::IsOCFSubscriber(intptr_t identity) const
{
    return m_os && m_os->IdToEntry(identity);
}

bool CAppl::SubscribeToOCF(intptr_t identity, CFProcedure procedure, int32_t priority)
{
    return m_os && m_os->Subscribe(identity, procedure, priority);
}

bool CAppl::RemoveFromOCF(intptr_t identity)
{
    CCFEntry* entry = m_os ? m_os->IdToEntry(identity) : nullptr;
    return entry && m_os->RemoveMember(entry);
}

bool CAppl::GetOCFSubscriberPriority(intptr_t identity, int32_t& priority) const
{
    return m_os && m_os->Priority(identity, priority);
}

bool CAppl::SetOCFSubscriberPriority(intptr_t identity, int32_t priority)
{
    return m_os && m_os->SetPriority(identity, priority);
}

void CAppl::SetOCFSorted()
{
    if (m_os)
        m_os->SetUnsorted(true);
}

void CAppl::SetOCFUnsorted()
{
    if (m_os)
        m_os->SetUnsorted(false);
}

bool CAppl::UnsortedOS() const
{
    return m_os && m_os->Unsorted();
}

int32_t CAppl::SendOS(CReceiverData& data)
{
    return Send_(m_os, 0, data, 0, false);
}

int32_t CAppl::SendOSBackwards(CReceiverData& data)
{
    return Send_(m_os, 0, data, 0, true);
}

// Queues a call for later. The parameters are taken apart into six values, so the caller's parms
// may go as soon as this returns. kErrMemory also covers an application without a queue.
int32_t CAppl::PostToASQ(CSysQueueEntry::Proc procedure, const CCFEntryParms& parms)
{
    const SQueued entry {
        procedure, {parms.Class(), parms.Value(), parms.Par0(), parms.Par1(), parms.Par2(), parms.Par3()}};
    return m_queue && m_queue->Append(&entry) ? kErrNone : kErrMemory;
}

void CAppl::ProcessASQOne()
{
    if (!m_queue || m_queue->Count() == 0)
        return;
    // Copied and removed before it runs, so that a procedure which posts or processes the queue
    // itself cannot meet its own entry again.
    const SQueued first = (*m_queue)[0];
    m_queue->RemoveAt(0);
    if (!first.procedure)
        return;
    CCFEntryParms parms(
        first.words[0], first.words[1], first.words[2], first.words[3], first.words[4], first.words[5]);
    // Nobody waits for the result of a postponed call, so a nonzero one is handed to Tell.
    if (const int32_t r = first.procedure(parms); r != 0)
        Tell(r);
}

void CAppl::ProcessASQ()
{
    // The count is taken once, so calls posted meanwhile wait for the next turn: with 3 waiting
    // and the first posting another, 3 run and 1 stays. Without this a procedure that posts itself
    // again would keep the loop going for ever.
    const uint32_t n = AsySysQCount();
    // The second test is needed because a procedure may have emptied the queue itself.
    for (uint32_t i = 0; i < n && AsySysQCount() != 0; ++i) {
        ProcessASQOne();
        PointerHeart(true);
    }
}

uint32_t CAppl::AsySysQCount() const
{
    return m_queue ? m_queue->Count() : 0;
}
