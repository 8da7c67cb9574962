// Colour lists: resources of type "ixco" holding numbered ARGB colours, opened through the
// shared-resource table so that every CIxColor on one list in one environment reads one loaded
// copy. The list is held only inside each read, so it may be purged between reads.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/imaging/ImVector.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CResourceEnv;
class CSubscriber;

class CIxColor : public CBaseObject {
public:
    static constexpr uint32_t kNoIndex = 0xFFFFFFFF;
    // Header: "ixco", "0100", 15 bytes not read, the platform count; then 4 bytes per colour.
    static constexpr uint32_t kHeaderSize = 24;
    static constexpr uint32_t kPlatformsOffset = 23;

    // The list by number, by name, or by number with a name attached; index selects the current
    // colour (kNoIndex for none). The outcome is in Result().
    CIxColor(CResourceEnv& env, int32_t identity, uint32_t index);
    CIxColor(CResourceEnv& env, const char* name, uint32_t index);
    CIxColor(CResourceEnv& env, int32_t identity, const char* name, uint32_t index);
    // Each colour owns one use of its shared list.
    CIxColor(const CIxColor&) = delete;
    CIxColor& operator=(const CIxColor&) = delete;
    // Gives the use of the shared list back.
    ~CIxColor() override;

    bool IsValid() const;

    // Colours per platform block; 0 when no list is open.
    uint32_t Entries() const { return entries_(); }
    uint8_t Platforms() const { return m_platforms; }
    uint32_t Index() const { return m_index; }
    int32_t Result() const { return m_result; }
    CSubscriber* Subscriber() const { return m_subscriber; }

    // kNoIndex clears the colour to 0; a failure leaves index and colour as they were.
    [[nodiscard]] int32_t SetIndex(uint32_t index);
    CImVector Color() const { return m_color; }
    // The colour at index without changing the current one; 0 when it cannot be read.
    CImVector Color(uint32_t index) const;

    // The list's storage procedure: checks the header after reading and refuses every write.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

protected:
    [[nodiscard]] int32_t GetColor(uint32_t index, CImVector* colour) const;
    uint32_t entries_() const;
    // The colour of index in the whole list: this system reads the second platform block.
    uint64_t index_(uint32_t index) const { return m_platforms ? uint64_t(index) + entries_() : index; }
    // 15 without a list; 2 when its size is not a header and whole colours.
    [[nodiscard]] int32_t Validate() const;

private:
    void Open_(CResourceEnv& env, int32_t identity, const char* name, bool byName, uint32_t index);

    CSubscriber* m_subscriber = nullptr;
    uint32_t m_index = kNoIndex;
    CImVector m_color = CImVector(0u);
    int32_t m_result = 0;
    uint8_t m_platforms = 0;
};

// A hold of a colour's list for one read, released unchanged.
class CIxCoHolder : public CHolder {
public:
    explicit CIxCoHolder(const CIxColor& color);
    CIxCoHolder(const CIxCoHolder&) = delete;
    CIxCoHolder& operator=(const CIxCoHolder&) = delete;
    ~CIxCoHolder() override = default;

    // 0 when held, else the list's spool error (15 without a list).
    int32_t Result() const { return m_result; }
    const CIxColor& Color() const { return m_color; }

private:
    const CIxColor& m_color;
    int32_t m_result = 0;
};
