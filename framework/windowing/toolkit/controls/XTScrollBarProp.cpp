/*
 * Adds a table of bitmap names, by region and setting, to the control property. SetupFromRes reads
 * the control part first and the names second, both under one resource name.
 */
#include "framework/windowing/toolkit/controls/XTScrollBarProp.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/toolkit/controls/XTPropStream.h"

int32_t CXTScrollBarProp::SetupFromRes(CResourceEnv* env, const char* name)
{
    // The inherited setup does not record the environment, and the scroll bar needs it from
    // ResEnv() to load the named bitmaps.
    SetResEnv(env);
    if (const int32_t r = CXTCtrlProperty::SetupFromRes(env, name); r != kErrNone)
        return r;
    return ReadRes(env, name, kScrollBarPropType, static_cast<Reader>(&CXTScrollBarProp::OnReadBmpNames));
}

void CXTScrollBarProp::SetBmp(ERgn region, ERgnSettings setting, const char* name)
{
    if (region >= kRegions || setting >= kSettings)
        return;
    // A std::string cannot be assigned a null pointer, so null is stored as an empty name.
    m_names[region][setting] = name ? name : "";
}

const char* CXTScrollBarProp::GetBmp(ERgn region, ERgnSettings setting) const
{
    if (region >= kRegions || setting >= kSettings)
        return nullptr;
    // The pointer is into the stored string and lasts until that name changes; a name not set
    // gives "", not null.
    return m_names[region][setting].c_str();
}

int32_t CXTScrollBarProp::OnReadBmpNames(CXTPropStream& stream)
{
    int32_t version = 0;
    stream >> version;
    if (version != kVersion)
        return 0;
    for (uint32_t region = 0; region < kRegions; ++region) {
        // Starting at 0 makes a count missing from short data mean no entries; a negative count
        // also skips the loop.
        int16_t count = 0;
        stream >> count;
        for (int16_t i = 0; i < count; ++i) {
            // Past the end nothing more is read: the data is over.
            const uint32_t before = stream.Offset();
            int16_t setting = -1;
            stream >> setting;
            if (stream.Offset() == before)
                return 0;
            if (setting < 0 || setting >= int16_t(kSettings))
                continue;
            const uint32_t at = stream.Offset();
            std::string name;
            stream >> name;
            if (stream.Offset() == at)
                return 0;
            m_names[region][setting] = name;
        }
    }
    return 0;
}
