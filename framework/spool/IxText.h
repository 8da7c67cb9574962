// Text lists: resources of type "ixtx" holding numbered texts, opened through the shared-resource
// table so that every CIxText on one list in one environment reads one loaded copy. A pointer from
// Text is valid only while the list is held (a CIxTxHolder, a CIxTextLocal or any other hold) and
// until the list changes; for a list of encoding kWide16Bit it points to 16-bit characters.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CResourceEnv;
class CSubscriber;

class CIxText : public CBaseObject {
public:
    static constexpr uint32_t kNoIndex = 0xFFFFFFFF;
    // Header: "ixtx", "0100", 14 bytes not read, the encoding byte, the platform count.
    static constexpr uint32_t kHeaderSize = 24;
    static constexpr uint32_t kEncodingOffset = 22;
    static constexpr uint32_t kPlatformsOffset = 23;
    static constexpr const char* kInvalidText = "CIxText::Text(): invalid indexed text specification.";

    // The list by number, by name, or by number with a name attached; index selects the current
    // text (kNoIndex for none). The outcome is in Result().
    CIxText(CResourceEnv& env, int32_t identity, uint32_t index);
    CIxText(CResourceEnv& env, const char* name, uint32_t index);
    CIxText(CResourceEnv& env, int32_t identity, const char* name, uint32_t index);
    // Each text owns one use of its shared list.
    CIxText(const CIxText&) = delete;
    CIxText& operator=(const CIxText&) = delete;
    // Gives the use of the shared list back.
    ~CIxText() override;

    bool IsValid() const;

    // Texts per platform block.
    uint32_t Entries() const { return entries_(); }
    uint8_t Platforms() const { return m_platforms; }
    CIntlSupport::EEncoding Encoding() const { return m_encoding; }
    uint32_t Index() const { return m_index; }
    int32_t Result() const { return m_result; }
    CSubscriber* Subscriber() const { return m_subscriber; }
    // CIxTxHolder objects holding the list now.
    int32_t Holders() const { return m_holders; }

    // kNoIndex clears the current text; a failure leaves the current index as it was.
    [[nodiscard]] int32_t SetIndex(uint32_t index);
    // The current text, or kInvalidText without one. Never fails.
    const char* Text() const { return Text(kNoIndex); }
    // The text at index (kNoIndex: the current one), or kInvalidText when it cannot be located.
    const char* Text(uint32_t index) const;
    // Replaces the current or the given text; the shared list is no longer read-only afterwards.
    [[nodiscard]] int32_t SetText(const char* text) { return ReplaceTextAt(m_index, text); }
    [[nodiscard]] int32_t SetText(uint32_t index, const char* text) { return ReplaceTextAt(index, text); }
    [[nodiscard]] int32_t SetEncoding(CIntlSupport::EEncoding encoding);

    // The list's storage procedure: checks the header after reading and converts the length words
    // (and 16-bit characters) between the file's big-endian order and the machine's.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

protected:
    // Counts the entries and reads the header; 15 without a list, 2 for a damaged one.
    [[nodiscard]] int32_t Setup();
    // position: the byte offset of the text of index inside the list's data.
    [[nodiscard]] int32_t ComputeOffset(uint32_t index, uint32_t& position) const;
    [[nodiscard]] int32_t ReplaceTextAt(uint32_t index, const char* text);
    uint32_t entries_() const { return m_count / (uint32_t(m_platforms) + 1); }
    // The entry of index in the whole list: this system reads the second platform block.
    void SetResult_(int32_t code) { m_result = code; }
    uint64_t index_(uint32_t index) const { return m_platforms ? uint64_t(index) + entries_() : index; }

private:
    friend class CIxTxHolder;

    void Open_(CResourceEnv& env, int32_t identity, const char* name, bool byName, uint32_t index);

    CSubscriber* m_subscriber = nullptr;
    CIntlSupport::EEncoding m_encoding = CIntlSupport::kSystem8Bit;
    uint32_t m_index = kNoIndex;
    uint32_t m_count = 0;
    int32_t m_holders = 0;
    int32_t m_result = 0;
    uint8_t m_platforms = 0;
    // Setup walked every entry and found each one sound; nothing is read from a damaged list.
    bool m_sound = false;
};

// A hold of a text's list that counts itself among the text's holders while its result is 0.
class CIxTxHolder : public CHolder {
public:
    // holdNow false holds nothing and has result 0; a text without a list gives 15 when a hold is
    // asked for.
    CIxTxHolder(CIxText* text, bool holdNow);
    // A copy would release the same hold twice.
    CIxTxHolder(const CIxTxHolder&) = delete;
    CIxTxHolder& operator=(const CIxTxHolder&) = delete;
    ~CIxTxHolder() override;

    int32_t Result() const { return m_result; }
    CIxText* Text() const { return m_text; }

private:
    CIxText* m_text = nullptr;
    int32_t m_result = 0;
};
