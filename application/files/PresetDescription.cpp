/*
 * Keeps two fixed-size text fields in one spooled block: the public setters and getters only
 * choose an offset and a size, and SetField and Field do the work. Both hold the block, check its
 * size and release it again before they return.
 */
#include "application/files/PresetDescription.h"

#include "framework/spool/SuCreation.h"

#include <algorithm>
#include <cstring>

CPresetDescription::CPresetDescription(const CSuCreation& creation)
    : CSubscriber(creation)
{
    if (IsValid())
        Resize(kRecordSize);
}

bool CPresetDescription::SetName(const char* text)
{
    return SetField(kNameOffset, kNameSize, text);
}

bool CPresetDescription::SetDescription(const char* text)
{
    return SetField(kDescriptionOffset, kDescriptionSize, text);
}

std::string CPresetDescription::Name()
{
    return Field(kNameOffset, kNameSize);
}

std::string CPresetDescription::Description()
{
    return Field(kDescriptionOffset, kDescriptionSize);
}

bool CPresetDescription::SetField(uint32_t offset, uint32_t size, const char* text)
{
    if (!Hold())
        return false;
    // A block that is too short is released before the failure is answered, so no hold is left
    // behind.
    if (Size() < kRecordSize) {
        Release();
        return false;
    }
    // One byte is kept for the terminator: a name of 70 characters is cut to 63 and the 0 lands at
    // offset 63. Bytes after the terminator keep what they held.
    const size_t length = text ? std::min<size_t>(std::strlen(text), size - 1) : 0;
    char* field = Get() + offset;
    if (length > 0)
        std::memcpy(field, text, length);
    field[length] = 0;
    return Release(true);
}

std::string CPresetDescription::Field(uint32_t offset, uint32_t size)
{
    if (!Hold())
        return {};
    std::string text;
    if (Size() >= kRecordSize) {
        const char* field = Get() + offset;
        text.assign(field, strnlen(field, size));
    }
    Release();
    return text;
}
