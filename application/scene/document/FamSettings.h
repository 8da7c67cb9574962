// The 25 object families a scene document stores: a colour word and a name each, kept in the record
// itself (the spool block stays empty). The storage procedure turns the data into the 1,728-byte
// stored form of the resource "telmofamset" and back, as the spool block's persistency record: the
// 25 colour words big-endian, the 25 name slots of 65 bytes and 3 reserved bytes as they are. A
// stored slot need not be terminated: names are read through the accessors, which stop at 63
// characters.
#pragma once

#include "framework/spool/ResRef.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class CResourceEnv;
class CSpoolSys;
class CSuCreation;

struct SFamSettingsData {
    static constexpr uint32_t kFamilies = 25;
    static constexpr uint32_t kSlotSize = 65;

    uint32_t colours[kFamilies] = {};
    char names[kFamilies][kSlotSize] = {};
    uint8_t reserved[3] = {};
};

class CFamSettings : public CSubscriber {
public:
    static constexpr const char* kResTypeName = "telmofamset";
    static constexpr int32_t kResId = 0;
    static constexpr uint32_t kDataSize = 1728;
    static constexpr uint32_t kFamilies = SFamSettingsData::kFamilies;
    // The family table's names: 63 characters and the terminator.
    static constexpr uint32_t kMaxNameLength = 63;

    // A record in the creation's system (its size is ignored: the block carries no data), cleared.
    explicit CFamSettings(const CSuCreation& creation);
    // The same, subscribing at once with parms.
    CFamSettings(const CSuCreation& creation, const CSuParms& parms);
    CFamSettings(const CFamSettings&) = delete;
    CFamSettings& operator=(const CFamSettings&) = delete;
    ~CFamSettings() override;

    SFamSettingsData& Data() { return m_data; }
    const SFamSettingsData& Data() const { return m_data; }
    // All 1,728 bytes of other's record.
    void CopyData(const CFamSettings& other) { m_data = other.m_data; }

    // Families outside 0-24 read as colour 0 and the empty name, and are not written.
    uint32_t Colour(int32_t family) const;
    void SetColour(int32_t family, uint32_t colour);
    // At most kMaxNameLength characters, up to the slot's first NUL.
    std::string_view Name(int32_t family) const;
    // Copies at most kMaxNameLength characters and clears the rest of the slot; null is empty.
    void SetName(int32_t family, const char* name);
    // The name into out (size bytes, at least 1), cut to fit and terminated.
    void CopyName(int32_t family, char* out, size_t size) const;

    // The stored form: kDataSize bytes of stored are read or written.
    void ReadBlock(const uint8_t* stored);
    void WriteBlock(uint8_t* stored) const;

    // As CDocSettings::ReadFrom and WriteTo, for the resource "telmofamset".
    [[nodiscard]] int32_t ReadFrom(CSpoolSys* env);
    [[nodiscard]] int32_t WriteTo(CResourceEnv* env) const;

private:
    SFamSettingsData m_data;
};

static_assert(sizeof(SFamSettingsData) == CFamSettings::kDataSize);
static_assert(offsetof(SFamSettingsData, names) == 100);
static_assert(offsetof(SFamSettingsData, reserved) == 1725);

// Messages 8, 9 and 10 as DocSettingsStorage, for the family settings.
bool FamSettingsStorage(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

class CFamSetResRef : public CResRef {
public:
    CFamSetResRef()
        : CResRef(CFamSettings::kResTypeName, CFamSettings::kResId)
    {
    }
};

class CFamSetParms : public CSuParms {
public:
    explicit CFamSetParms(bool restore, const CResRef& reference = CFamSetResRef());
};
