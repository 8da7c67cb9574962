/*
 * Copies a control's rectangle and identifier and fills them from resource data, with ReadRes
 * calling OnReadRes back on the opened stream.
 */
#include "framework/windowing/toolkit/controls/XTCtrlProperty.h"

#include "framework/windowing/toolkit/controls/XTPropStream.h"

CXTCtrlProperty::CXTCtrlProperty(const CRect& rect, uint32_t id)
    : m_id(id)
    , m_rect(rect)
{
}

CXTCtrlProperty::CXTCtrlProperty(const CXTCtrlProperty& other)
    : CXTPropBase(other)
{
    CopyFrom(other);
}

CXTCtrlProperty& CXTCtrlProperty::operator=(const CXTCtrlProperty& other)
{
    CopyFrom(other);
    return *this;
}

void CXTCtrlProperty::CopyFrom(const CXTCtrlProperty& other)
{
    // Assignment does not call the base's operator=, so this line is what carries the environment
    // over.
    SetResEnv(other.ResEnv());
    m_id = other.m_id;
    m_rect = other.m_rect;
}

int32_t CXTCtrlProperty::SetupFromRes(CResourceEnv* env, const char* name)
{
    return ReadRes(env, name, kCtrlPropType, static_cast<Reader>(&CXTCtrlProperty::OnReadRes));
}

int32_t CXTCtrlProperty::OnReadRes(CXTPropStream& stream)
{
    int32_t version = 0;
    stream >> version;
    if (version != kVersion)
        return 0;
    // Each value missing from short data leaves its field as it was.
    int32_t id = int32_t(m_id);
    stream >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom >> id;
    // The stream reads no unsigned type, so the identifier passes through a signed local; the bits
    // survive, -1 coming back as 0xFFFFFFFF.
    m_id = uint32_t(id);
    return 0;
}
