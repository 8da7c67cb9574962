// Image lists: resources of type "ixim" naming, entry by entry, "ImageIV32ARGB" resources and how
// each is held (shared, private copy or own image). The list is read once into a table of images
// in the application's spool environment and released at once; the images belong to the CIxImage
// and are valid while it lives. Callers never delete them.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/imaging/ImRfEntry.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CImage;
class CResourceEnv;
class CSubscriber;
template<typename T> class CSpoolDynTable;

class CIxImage : public CBaseObject {
public:
    static constexpr uint32_t kNoIndex = 0xFFFFFFFF;
    // Header: "ixim", "0100", 15 bytes not read, the platform count; then 40 bytes per entry: the
    // image's number (big-endian), its NUL-terminated name in 32 bytes and big-endian flags.
    static constexpr uint32_t kHeaderSize = 24;
    static constexpr uint32_t kPlatformsOffset = 23;
    static constexpr uint32_t kEntrySize = 40;
    static constexpr uint32_t kNameOffset = 4;
    static constexpr uint32_t kFlagsOffset = 36;
    // Entry flags: present, named by the name field, shared, private copy (only when not shared).
    static constexpr uint32_t kPresent = 1;
    static constexpr uint32_t kByName = 2;
    static constexpr uint32_t kShared = 4;
    static constexpr uint32_t kPrivate = 8;

    // The list by number, by name, or by number with a name attached; index selects the current
    // image (kNoIndex for none). The outcome is in Result().
    CIxImage(CResourceEnv& env, int32_t identity, uint32_t index);
    CIxImage(CResourceEnv& env, const char* name, uint32_t index);
    CIxImage(CResourceEnv& env, int32_t identity, const char* name, uint32_t index);
    // The images are owned once.
    CIxImage(const CIxImage&) = delete;
    CIxImage& operator=(const CIxImage&) = delete;
    // Gives the shared images back and deletes the others; the result becomes 15.
    ~CIxImage() override;

    bool IsValid() const;

    // Entries per platform block; 0 without a table.
    uint32_t Entries() const { return entries_(); }
    uint8_t Platforms() const { return m_platforms; }
    uint32_t Index() const { return m_index; }
    int32_t Result() const { return m_result; }

    // kNoIndex is always taken; otherwise 6 when the index lies outside the list.
    [[nodiscard]] int32_t SetIndex(uint32_t index);
    // The current image and its flags; null (flags 0) without an index or a table, or when the
    // table cannot be held.
    CImage* Image() const { return Image(m_index); }
    CImage* Image(uint8_t& shared, uint8_t& local) const { return Image(m_index, shared, local); }
    // The image at index without changing the current one; null (flags 0) for kNoIndex or outside
    // the list.
    CImage* Image(uint32_t index) const;
    CImage* Image(uint32_t index, uint8_t& shared, uint8_t& local) const;

    // The stored list's storage procedure: checks the header after reading and refuses every write.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

protected:
    // Builds the table from the held list and loads the images of the selected block.
    [[nodiscard]] int32_t Setup(CResourceEnv& env, CSubscriber* stored);
    // Gives back or deletes every image and deletes the table.
    [[nodiscard]] int32_t Destruct();
    // 16 without a list; 2 when its size is not a header and whole entries.
    [[nodiscard]] static int32_t Validate(const CSubscriber* stored);
    uint32_t entries_() const;
    // The table position of index: this system reads the second platform block.
    uint64_t index_(uint32_t index) const;

private:
    void Open_(CResourceEnv& env, int32_t identity, const char* name, bool byName, uint32_t index);
    // The first table position of the selected block.
    uint32_t BlockStart_() const { return m_platforms ? entries_() : 0; }

    CSpoolDynTable<CImRfEntry>* m_table = nullptr;
    uint32_t m_index = kNoIndex;
    int32_t m_result = 0;
    uint8_t m_platforms = 0;
};
