#include "framework/spool/IxText.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/ResourceTypes.h"
#include "framework/spool/SharedResource.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <cstring>

// Layout of a loaded list: the 24-byte header, then entries of a 16-bit length L (bytes, without
// the terminator), the text and its terminator (one zero byte, or one zero 16-bit character in a
// list of 16-bit characters), padded to an even length. While loaded the length words and the
// 16-bit characters are in the machine's order. An entry counts as sound only when its terminator
// lies inside the data, so every text handed out ends inside the list.
namespace {

constexpr uint32_t kHeader = CIxText::kHeaderSize;

// Bytes an entry of text length L occupies: the length word and L + 1 rounded up to even.
constexpr uint64_t Span(uint32_t length)
{
    return 2 + ((uint64_t(length) + 2) & ~uint64_t(1));
}

uint16_t Word(const char* data, uint64_t pos)
{
    uint16_t v = 0;
    std::memcpy(&v, data + pos, sizeof v);
    return v;
}

void SetWord(char* data, uint64_t pos, uint16_t v)
{
    std::memcpy(data + pos, &v, sizeof v);
}

bool Wide(const char* data)
{
    return uint8_t(data[CIxText::kEncodingOffset]) == CIntlSupport::kWide16Bit;
}

bool HeaderSound(const char* data, uint64_t size)
{
    return size >= kHeader && std::memcmp(data, "ixtx", 4) == 0 && std::memcmp(data + 4, "0100", 4) == 0;
}

// The entry at pos (before the end) holds its length word, its text and its terminator.
bool EntrySound(const char* data, uint64_t size, uint64_t pos, bool wide)
{
    if (size - pos < 3)
        return false;
    const uint32_t length = Word(data, pos);
    const uint32_t terminator = wide ? 2 : 1;
    if (wide && (length & 1))
        return false;
    const uint64_t end = pos + 2 + length;
    if (end + terminator > size)
        return false;
    return data[end] == 0 && (!wide || data[end + 1] == 0);
}

// Counts the entries from the header to the end; false at the first damaged one.
bool CountEntries(const char* data, uint64_t size, uint32_t& count)
{
    count = 0;
    const bool wide = Wide(data);
    for (uint64_t pos = kHeader; pos < size; pos += Span(Word(data, pos))) {
        if (!EntrySound(data, size, pos, wide)) {
            count = 0;
            return false;
        }
        ++count;
    }
    return true;
}

// The byte offset of entry n's length word: 6 past the end, 2 for a damaged entry on the way.
int32_t Locate(const char* data, uint64_t size, uint64_t n, uint64_t& pos)
{
    pos = kHeader;
    if (size < kHeader)
        return kErrInvalidFormat;
    const bool wide = Wide(data);
    for (uint64_t i = 0;; ++i) {
        if (pos >= size)
            return kErrNotFound;
        if (!EntrySound(data, size, pos, wide))
            return kErrInvalidFormat;
        if (i == n)
            return kErrNone;
        pos += Span(Word(data, pos));
    }
}

// Flips every length word, and in a 16-bit list every character, between the file's order and the
// machine's; toFile: the words are in the machine's order now. Stops at the end of the data.
void Convert(char* data, uint64_t size, bool toFile)
{
    const bool wide = Wide(data);
    for (uint64_t pos = kHeader; pos + 2 <= size;) {
        const uint16_t word = Word(data, pos);
        const uint16_t flipped = PelixByteFlip_(word);
        SetWord(data, pos, flipped);
        const uint32_t length = toFile ? word : flipped;
        if (wide)
            for (uint64_t c = pos + 2; c < pos + 2 + length && c + 2 <= size; c += 2)
                SetWord(data, c, PelixByteFlip_(Word(data, c)));
        pos += Span(length);
    }
}

// Bytes of a new text without its terminator: 8-bit characters up to a zero byte, or 16-bit
// characters (machine order) up to a zero character.
uint64_t TextBytes(const char* text, bool wide)
{
    if (!wide)
        return std::strlen(text);
    uint64_t n = 0;
    while (Word(text, n) != 0)
        n += 2;
    return n;
}

} // namespace

CIxText::CIxText(CResourceEnv& env, int32_t identity, uint32_t index)
{
    Open_(env, identity, nullptr, false, index);
}

CIxText::CIxText(CResourceEnv& env, const char* name, uint32_t index)
{
    Open_(env, 0, name, true, index);
}

CIxText::CIxText(CResourceEnv& env, int32_t identity, const char* name, uint32_t index)
{
    Open_(env, identity, name, false, index);
}

void CIxText::Open_(CResourceEnv& env, int32_t identity, const char* name, bool byName, uint32_t index)
{
    m_result = SetupSharedList(m_subscriber, env, kCIxTextResType, identity, name, byName, StorageP);
    if (m_result == kErrNone)
        m_result = Setup();
    if (m_result == kErrNone && m_platforms && m_count % (uint32_t(m_platforms) + 1) != 0)
        m_result = kErrNotEnough;
    if (m_result == kErrNone && index != kNoIndex) {
        uint32_t position = 0;
        m_result = ComputeOffset(index, position);
        if (m_result == kErrNone)
            m_index = index;
    }
}

CIxText::~CIxText()
{
    DropSharedResource(m_subscriber);
}

bool CIxText::IsValid() const
{
    return m_result == kErrNone && m_subscriber && m_subscriber->IsValid();
}

int32_t CIxText::SetIndex(uint32_t index)
{
    if (index == kNoIndex) {
        m_index = kNoIndex;
        return kErrNone;
    }
    uint32_t position = 0;
    const int32_t result = ComputeOffset(index, position);
    if (result == kErrNone)
        m_index = index;
    return result;
}

const char* CIxText::Text(uint32_t index) const
{
    if (!m_subscriber)
        return kInvalidText;
    // Held across the lookup, so that the address taken is the one the caller's hold keeps.
    CHolder hold(m_subscriber);
    uint32_t position = 0;
    if (!hold.IsHeld() || ComputeOffset(index == kNoIndex ? m_index : index, position) != kErrNone)
        return kInvalidText;
    return m_subscriber->Get() + position;
}

int32_t CIxText::SetEncoding(CIntlSupport::EEncoding encoding)
{
    m_encoding = encoding;
    if (m_subscriber)
        m_subscriber->SetReadOnly(false);
    return kErrNone;
}

int32_t CIxText::Setup()
{
    if (!m_subscriber)
        return kErrStatus;
    if (m_subscriber->Size() != kHeader && m_subscriber->Size() < kHeader + 3)
        return kErrInvalidFormat;
    CIxTxHolder hold(this, true);
    if (hold.Result() != kErrNone)
        return hold.Result();
    const char* data = m_subscriber->Get();
    const uint64_t size = m_subscriber->CMemBlock::Size();
    if (size < kHeader)
        return kErrInvalidFormat;
    m_platforms = uint8_t(data[kPlatformsOffset]);
    m_encoding = CIntlSupport::EEncoding(uint8_t(data[kEncodingOffset]));
    m_sound = CountEntries(data, size, m_count);
    return m_sound ? kErrNone : kErrInvalidFormat;
}

int32_t CIxText::ComputeOffset(uint32_t index, uint32_t& position) const
{
    position = 0;
    if (index == kNoIndex)
        return kErrParam;
    if (!m_subscriber)
        return kErrStatus;
    if (!m_sound)
        return kErrInvalidFormat;
    const uint64_t entry = index_(index);
    CHolder hold(m_subscriber);
    if (!hold.IsHeld())
        return PelixError_(m_subscriber->SmResult());
    uint64_t pos = 0;
    const int32_t result = Locate(m_subscriber->Get(), m_subscriber->CMemBlock::Size(), entry, pos);
    if (result == kErrNone)
        position = uint32_t(pos + 2);
    return result;
}

int32_t CIxText::ReplaceTextAt(uint32_t index, const char* text)
{
    if (index == kNoIndex || !text)
        return kErrParam;
    if (!m_subscriber)
        return kErrStatus;
    CIxTxHolder hold(this, true);
    if (hold.Result() != kErrNone)
        return hold.Result();
    uint32_t position = 0;
    if (const int32_t result = ComputeOffset(index, position); result != kErrNone)
        return result;
    const uint64_t pos = position - 2;
    const uint64_t size = m_subscriber->CMemBlock::Size();
    const bool wide = Wide(m_subscriber->Get());
    const uint64_t length = TextBytes(text, wide);
    if (length > 0xFFFF)
        return kErrSize;
    // The last entry may end at its terminator without the padding byte.
    const uint64_t oldSpan = std::min(Span(Word(m_subscriber->Get(), pos)), size - pos);
    const uint64_t newSpan = Span(uint32_t(length));
    const uint64_t tail = size - pos - oldSpan;
    const uint64_t newSize = size - oldSpan + newSpan;
    if (newSize > 0xFFFFFFFFu)
        return kErrSize;

    m_subscriber->SetReadOnly(false);
    if (newSize > size && !m_subscriber->Resize(uint32_t(newSize), {.keep = true}))
        return PelixError_(m_subscriber->SmResult());
    char* data = m_subscriber->Get();
    std::memmove(data + pos + newSpan, data + pos + oldSpan, tail);
    SetWord(data, pos, uint16_t(length));
    std::memcpy(data + pos + 2, text, length);
    std::memset(data + pos + 2 + length, 0, newSpan - 2 - length);
    if (newSize < size && !m_subscriber->Resize(uint32_t(newSize), {.keep = true}))
        return PelixError_(m_subscriber->SmResult());
    m_subscriber->SetChanged(true);
    return kErrNone;
}

bool CIxText::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    case CSpoolMem::kStReadPost:
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost: {
        if (!block)
            return false;
        char* data = block->Get();
        const uint64_t size = block->CMemBlock::Size();
        if (!HeaderSound(data, size)) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        Convert(data, size, message == CSpoolMem::kStWritePre);
        return true;
    }
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

CIxTxHolder::CIxTxHolder(CIxText* text, bool holdNow)
    : CHolder(
        text ? text->Subscriber() : nullptr, SReleasing {}, nullptr, holdNow && text && text->Subscriber())
    , m_text(text)
{
    if (holdNow && (!text || !text->Subscriber()))
        m_result = kErrStatus;
    else if (holdNow && !IsHeld())
        m_result = PelixError_(text->Subscriber()->SmResult());
    if (m_result == kErrNone && m_text)
        ++m_text->m_holders;
}

CIxTxHolder::~CIxTxHolder()
{
    if (m_result == kErrNone && m_text)
        --m_text->m_holders;
}
