// The interface command function: the registered message handlers of every window, asked in their
// order of registration, the queue of posted messages the main loop dispatches once per pass, and
// the interface's modality level. Main thread only; nothing is locked.
#pragma once

#include "application/ui/UIMessage.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CUICmFunction : public CCmFunction {
public:
    // Texts of a posted message are kept to this many characters and a terminator.
    static constexpr uint32_t kPostedText = 128;

    // One queued message: every field of the message and its own copies of the three texts. The
    // texts are reached through Message, so the entry may move with its queue.
    struct CUIMessagePosted {
        intptr_t words[6];
        int32_t kind;
        int32_t flags;
        intptr_t data[4];
        C2iVector point1;
        C2iVector point2;
        char name[kPostedText];
        char cls[kPostedText];
        char group[kPostedText];

        CUIMessage Message() const;
    };

    explicit CUICmFunction(uint32_t memberGrowth = 16, uint32_t queueGrowth = 32, int32_t level = 0);
    CUICmFunction(const CUICmFunction&) = delete;
    CUICmFunction& operator=(const CUICmFunction&) = delete;
    ~CUICmFunction() override;

    // Asks every handler in table order, the count read afresh before each call, until one answers
    // other than 0 (26: taken; anything else is an error). 0 when every handler answered 0.
    [[nodiscard]] virtual int32_t Broadcast(const CUIMessage& message);
    // False when the table cannot grow.
    bool AddTarget(intptr_t data, CFProcedure handler);
    // Removes the first entry of that data pointer; false when there is none.
    bool RemoveTarget(intptr_t data);

    // Queues a copy of the message; 9 when the queue cannot grow (it is then unchanged).
    [[nodiscard]] int32_t Post(const CUIMessage& message);
    // Broadcasts the queued messages in order, with those posted meanwhile, while each answers 0 or
    // 26; another answer stops and is returned, leaving the rest queued. A nested call continues
    // behind the message its caller is handling. With nothing queued it pauses 1 ms and answers 0.
    [[nodiscard]] int32_t DispatchPosted();
    uint32_t PostedCount() const { return m_posted.Count(); }
    // The queued entry at index, for a caller that inspects what waits.
    const CUIMessagePosted& Posted(uint32_t index) const { return m_posted[index]; }

    int32_t ModalityLevel() const { return m_modalityLevel; }
    void SetModalityLevel(int32_t level) { m_modalityLevel = level; }

private:
    int32_t m_modalityLevel = 0;
    CDynTable<CUIMessagePosted> m_posted;
    // Shared by nested dispatches: the next queued entry to broadcast; 0 between calls.
    uint32_t m_dispatchPos = 0;
};
