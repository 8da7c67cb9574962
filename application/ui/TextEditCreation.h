// What a caller fills on the stack to make a text field: the window it lies in, where, how many
// characters it takes, two words kept in the field, the alignment (0 left, 1 centred, 2 right) and
// whether it is multi-line.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class CTextEditCreation : public CBaseObject {
public:
    CTextEditCreation() = default;
    CTextEditCreation(intptr_t parent, const CiRect& rect, int32_t maxLength, int32_t word1, int32_t word2,
        int32_t alignment, uint8_t multiLine)
        : m_parent(parent)
        , m_rect(rect)
        , m_maxLength(maxLength)
        , m_word1(word1)
        , m_word2(word2)
        , m_alignment(alignment)
        , m_multiLine(multiLine)
    {
    }
    CTextEditCreation(const CTextEditCreation&) = default;
    CTextEditCreation& operator=(const CTextEditCreation&) = default;
    ~CTextEditCreation() override = default;

    // The parent window's handle (its canvas's DestWindow).
    intptr_t m_parent = -1;
    // In the parent's client coordinates.
    CiRect m_rect;
    int32_t m_maxLength = 0;
    int32_t m_word1 = 0;
    int32_t m_word2 = 0;
    int32_t m_alignment = 0;
    uint8_t m_multiLine = 0;
};
