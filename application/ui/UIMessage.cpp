/*
 * Builds and copies messages whose text pointers either borrow the caller's strings or point at
 * the message's own m_empty. The element constructors pass through the five-argument one, which
 * replaces null texts, and copy construction goes through the assignment operator. Borrowed
 * strings must outlive the message and its copies.
 */
#include "application/ui/UIMessage.h"

#include "framework/elements/Element.h"

CUIMessage::CUIMessage(int32_t kind, const char* name, const char* cls, const char* group, int32_t flags)
    : m_kind(kind)
    , m_flags(flags)
    , m_name(name ? name : m_empty)
    , m_class(cls ? cls : m_empty)
    , m_group(group ? group : m_empty)
{
}

CUIMessage::CUIMessage(int32_t kind, const char* name, int32_t flags)
    : m_kind(kind)
    , m_flags(flags)
    , m_name(name ? name : m_empty)
{
}

CUIMessage::CUIMessage(int32_t kind, int32_t flags)
    : m_kind(kind)
    , m_flags(flags)
{
}

// The element is read at once and must not be null.
CUIMessage::CUIMessage(int32_t kind, const CElement* element, int32_t flags)
    : CUIMessage(kind, element->Name(), element->Class(), element->Group(), flags)
{
}

CUIMessage::CUIMessage(
    int32_t kind, const CElement* element, const C2iVector& point1, const C2iVector& point2, int32_t flags)
    : CUIMessage(kind, element, flags)
{
    m_point1 = point1;
    m_point2 = point2;
}

CUIMessage::CUIMessage(const CUIMessage& other)
    : CCFEntryParms(other)
{
    *this = other;
}

CUIMessage& CUIMessage::operator=(const CUIMessage& other)
{
    if (this == &other)
        return *this;
    CCFEntryParms::operator=(other);
    m_kind = other.m_kind;
    m_flags = other.m_flags;
    // A plain pointer copy would leave this message pointing into other's m_empty, which dies with
    // other; Own_ re-aims such a pointer at this object's buffer and keeps borrowed ones.
    m_name = Own_(other.m_name, other);
    m_class = Own_(other.m_class, other);
    m_group = Own_(other.m_group, other);
    for (int i = 0; i < 4; ++i)
        m_data[i] = other.m_data[i];
    m_point1 = other.m_point1;
    m_point2 = other.m_point2;
    return *this;
}
