// An interface message: what an element of a window did (kind 1 command, 2 drag begins, 3 drag step or
// change notice, 4 drag ends, 5 status text), with the sender's name, class and group, four extra
// words and two points. The message does not own its texts; they are never null: an absent text
// points at the message's own empty text. Bit 0 of the flags broadcasts an element's message through
// the interface command function instead of handing it to the element's own window.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/CFEntryParms.h"

#include <cstddef>
#include <cstdint>

class CElement;

class CUIMessage : public CCFEntryParms {
public:
    enum : int32_t { kCommand = 1, kDragBegin = 2, kDragStep = 3, kDragEnd = 4, kStatusText = 5 };
    static constexpr int32_t kBroadcast = 0x1;

    CUIMessage(int32_t kind, const char* name, const char* cls, const char* group, int32_t flags);
    // A message named name, of no class and no group.
    CUIMessage(int32_t kind, const char* name, int32_t flags);
    // A message without texts.
    CUIMessage(int32_t kind, int32_t flags);
    // The element's name, class and group.
    CUIMessage(int32_t kind, const CElement* element, int32_t flags);
    CUIMessage(int32_t kind, const CElement* element, const C2iVector& point1, const C2iVector& point2,
        int32_t flags);
    // Texts that pointed at the other message's empty text point at this one's.
    CUIMessage(const CUIMessage& other);
    CUIMessage& operator=(const CUIMessage& other);
    ~CUIMessage() override = default;

    intptr_t Data() const { return m_data[0]; }

    int32_t m_kind = 0;
    int32_t m_flags = 0;
    const char* m_name = m_empty;
    const char* m_class = m_empty;
    const char* m_group = m_empty;
    char m_empty[1] = {};
    // Pointer-wide: a sender may pass an object's address in a word. A receiver may answer in them
    // (a camera control's drag learns the window that runs it).
    mutable intptr_t m_data[4] = {};
    C2iVector m_point1;
    C2iVector m_point2;

private:
    const char* Own_(const char* text, const CUIMessage& other) const
    {
        return text == other.m_empty ? m_empty : text;
    }
};
