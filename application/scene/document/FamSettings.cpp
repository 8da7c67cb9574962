/*
 * Holds a document's family colours and names behind range-checked accessors and converts the
 * record to and from its stored bytes. Stored names come in raw, so the accessors bound each read
 * by length and do not rely on a terminator. Loading and saving run through the settings_io
 * templates, with CFamSetParms naming FamSettingsStorage as the storage procedure.
 */
#include "application/scene/document/FamSettings.h"

#include "application/scene/document/SettingsResource.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuCreation.h"

#include <algorithm>
#include <cstring>

namespace {

bool InRange(int32_t family)
{
    return family >= 0 && uint32_t(family) < CFamSettings::kFamilies;
}

} // namespace

CFamSettings::CFamSettings(const CSuCreation& creation)
    : CSubscriber(CSuCreation(creation.System(), 0))
{
}

CFamSettings::CFamSettings(const CSuCreation& creation, const CSuParms& parms)
    : CSubscriber(CSuCreation(creation.System(), 0), parms)
{
}

CFamSettings::~CFamSettings() = default;

uint32_t CFamSettings::Colour(int32_t family) const
{
    return InRange(family) ? m_data.colours[family] : 0;
}

void CFamSettings::SetColour(int32_t family, uint32_t colour)
{
    if (InRange(family))
        m_data.colours[family] = colour;
}

// Returns a view into the record, not a copy: it ends with the record and changes when SetName or
// ReadBlock rewrites the slot.
std::string_view CFamSettings::Name(int32_t family) const
{
    if (!InRange(family))
        return {};
    const char* slot = m_data.names[family];
    return std::string_view(slot, strnlen(slot, kMaxNameLength));
}

void CFamSettings::SetName(int32_t family, const char* name)
{
    if (!InRange(family))
        return;
    char* slot = m_data.names[family];
    // Clearing first leaves no tail of a longer old name in the stored bytes, and the 65-byte slot
    // keeps zeros after the 63 characters. name must not point into this slot, or it is wiped
    // before it is copied.
    std::memset(slot, 0, SFamSettingsData::kSlotSize);
    if (name)
        std::memcpy(slot, name, strnlen(name, kMaxNameLength));
}

void CFamSettings::CopyName(int32_t family, char* out, size_t size) const
{
    if (!out || size == 0)
        return;
    const std::string_view name = Name(family);
    // Keeps one byte for the terminator: with size 4, "Walls" becomes "Wal".
    const size_t n = std::min(name.size(), size - 1);
    std::memcpy(out, name.data(), n);
    out[n] = 0;
}

void CFamSettings::ReadBlock(const uint8_t* stored)
{
    for (uint32_t i = 0; i < kFamilies; ++i) {
        uint32_t v = 0;
        std::memcpy(&v, stored + 4 * i, 4);
        m_data.colours[i] = PelixByteFlip_(v);
    }
    const uint8_t* p = stored + offsetof(SFamSettingsData, names);
    for (auto& slot : m_data.names) {
        std::memcpy(slot, p, SFamSettingsData::kSlotSize);
        p += SFamSettingsData::kSlotSize;
    }
    // The slots end at byte 100 + 25 * 65 = 1725, so p now stands at the three reserved bytes;
    // keeping them lets WriteBlock give them back unchanged.
    std::memcpy(m_data.reserved, p, sizeof m_data.reserved);
}

void CFamSettings::WriteBlock(uint8_t* stored) const
{
    for (uint32_t i = 0; i < kFamilies; ++i) {
        const uint32_t v = PelixByteFlip_(m_data.colours[i]);
        std::memcpy(stored + 4 * i, &v, 4);
    }
    uint8_t* p = stored + offsetof(SFamSettingsData, names);
    for (const auto& slot : m_data.names) {
        std::memcpy(p, slot, SFamSettingsData::kSlotSize);
        p += SFamSettingsData::kSlotSize;
    }
    std::memcpy(p, m_data.reserved, sizeof m_data.reserved);
}

bool FamSettingsStorage(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    return settings_io::Storage<CFamSettings>(
        block, message, arg, CFamSettings::kDataSize, CFamSettings::kDataSize);
}

CFamSetParms::CFamSetParms(bool restore, const CResRef& reference)
    : CSuParms(restore, reference, CSmRef(), FamSettingsStorage, CSpoolSys::SSCFProc, kDefaultPriority)
{
}

int32_t CFamSettings::ReadFrom(CSpoolSys* env)
{
    return settings_io::Read<CFamSettings, CFamSetParms>(env, CFamSetResRef(), *this);
}

int32_t CFamSettings::WriteTo(CResourceEnv* env) const
{
    return settings_io::Write<CFamSettings, CFamSetParms>(env, CFamSetResRef(), *this);
}
