// The outline font's storage procedure: the 68-byte header and the byte order of the tables held
// whole. Two-byte and Unicode fonts convert their map blocks as they read them (OutlineFont.cpp).
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/OutlineFont.h"
#include "framework/spool/SpoolSys.h"

#include <cstring>
#include <utility>

namespace {

constexpr char kMagic[4] = {'o', 'u', 't', 'f'};
constexpr char kVersion[4] = {'0', '1', '0', '0'};

// Puts the bytes together most significant first, whatever the host's own order: 00 00 01 02 gives
// 258. PutWord is the inverse.
uint32_t WordAt(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

float FloatAt(const uint8_t* p)
{
    // The bit pattern is copied, not converted by value, so a float written by PutFloat comes back
    // with the same bits.
    const uint32_t w = WordAt(p);
    float f = 0.0f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

void PutWord(uint8_t* p, uint32_t w)
{
    p[0] = uint8_t(w >> 24);
    p[1] = uint8_t(w >> 16);
    p[2] = uint8_t(w >> 8);
    p[3] = uint8_t(w);
}

void PutFloat(uint8_t* p, float f)
{
    uint32_t w = 0;
    std::memcpy(&w, &f, sizeof w);
    PutWord(p, w);
}

// Reverses the bytes of count 32-bit words from p, which need not be aligned.
void FlipWords(uint8_t* p, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i, p += 4) {
        uint32_t w = 0;
        // Copying through a local word is what allows an unaligned p. Flipping the same range
        // twice restores it.
        std::memcpy(&w, p, sizeof w);
        w = ByteFlip_(w);
        std::memcpy(p, &w, sizeof w);
    }
}

} // namespace

// Four halves at a time through a 64-bit word, whatever the host's byte order: the tables are 64 KB
// and 128 KB, swapped at every hold.
void COutlineFont::FlipHalves_(uint8_t* p, uint64_t count)
{
    constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFu;
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4, p += 8) {
        uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        // The two masks move each low byte up and each high byte down within its own half:
        // 0x1122334455667788 becomes 0x2211443366558877.
        w = (w & kLowBytes) << 8 | (w >> 8 & kLowBytes);
        std::memcpy(p, &w, sizeof w);
    }
    // The one to three halves left over when count is not a multiple of four.
    for (; i < count; ++i, p += 2)
        std::swap(p[0], p[1]);
}

// Each glyph takes 8 bytes (first point and advance) and each point 9 (a flag byte and two
// floats), so 10 glyphs and 100 points add 980 bytes to the fixed maps. The sum is made in 64
// bits, and 0 reports a total beyond 32 bits; callers must treat 0 as a failure, not as an empty
// font.
uint32_t COutlineFont::DataBytes_(uint32_t points, uint32_t glyphs, bool twoByte, bool unicode)
{
    const uint64_t n = uint64_t(kCMapBytes) + 8 * uint64_t(glyphs) + 9 * uint64_t(points)
        + (twoByte ? kTwoBBytes : 0) + (unicode ? kUnicodeBytes : 0);
    return n > 0xFFFFFFFFu ? 0 : uint32_t(n);
}

// Records the code and returns false, so that a check can fail in a single return statement.
bool COutlineFont::Fail_(int32_t code)
{
    SetSmResult(code);
    return false;
}

bool COutlineFont::InResourceEnv_() const
{
    return SystemPhy() && SystemPhy()->Identify() == CSpoolSys::kResourceEnv;
}

// The read and write messages do their work only in a resource environment and elsewhere succeed
// without touching the data. The header messages are served in any environment, and unlisted
// messages go to the base class.
bool COutlineFont::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    auto* font = static_cast<COutlineFont*>(block);
    if (!font)
        return false;
    switch (message) {
    case kStReadPost:
        return !font->InResourceEnv_() || font->SpReadPost_();
    case kStWritePre:
        return !font->InResourceEnv_() || font->SpWritePre_();
    case kStWritePost:
        return !font->InResourceEnv_() || font->SpWritePost_();
    case kStApplyPersistency:
        return font->SpRestore_(static_cast<CMemBlock*>(arg));
    case kStBuildPersistency:
        return font->SpPreserve_(static_cast<CMemBlock*>(arg));
    case kStPersistencySize:
        if (arg)
            *static_cast<uint32_t*>(arg) = kHeaderBytes;
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}

// Loca, Hori and the points are words; the 16-bit maps, when the font's own memory carries them
// (a font being built), are converted as well so that the builder works in the machine's order.
bool COutlineFont::FlipFormat_()
{
    // The offsets below follow from the glyph and point counts, so the block must be at least as
    // large as those counts require before a byte is swapped.
    if (!IsAllocated() || DataBytes() == 0 || Size() < DataBytes())
        return Fail_(kErrInvalidFormat);
    auto* data = reinterpret_cast<uint8_t*>(Get());
    FlipWords(data + kCMapBytes, 2 * uint64_t(m_numGlyphs));
    // Two words for each point, its x and y. The flags are single bytes and have no order to
    // change.
    FlipWords(data + GlyfOffset_(), 2 * uint64_t(m_numPoints));
    if (m_twoByte)
        FlipHalves_(data + TwoBOffset_(), kTwoBBytes / 2);
    if (m_unicode)
        FlipHalves_(data + UnicodeOffset_(), kUnicodeBytes / 2);
    return true;
}

// A font read from a document is checked before any glyph is walked.
bool COutlineFont::SpReadPost_()
{
    if (!FlipFormat_())
        return false;
    // The conversion has to come first, so that the tables are checked in the machine's order. A
    // font for which ValidFont is false passes without the table check.
    return !ValidFont() || CheckWholeTables_() || Fail_(kErrInvalidFormat);
}

bool COutlineFont::SpRestore_(CMemBlock* record)
{
    if (!record || !record->IsValid() || record->Size() < kHeaderBytes)
        return Fail_(kErrInvalidFormat);
    const auto* h = reinterpret_cast<const uint8_t*>(record->Get());
    // The offsets here must match those in SpPreserve_. The box is stored as top, left, bottom,
    // right, the order in which CRect takes its arguments.
    m_numPoints = WordAt(h + 8);
    m_numGlyphs = WordAt(h + 12);
    m_fontBox = CRect(FloatAt(h + 16), FloatAt(h + 20), FloatAt(h + 24), FloatAt(h + 28));
    // Only the lowest bit counts; the other bits of the word are ignored.
    m_twoByte = (WordAt(h + 32) & 1) != 0;
    m_unicode = (WordAt(h + 36) & 1) != 0;
    m_notValid = false;
    m_glyphEnds = UINT32_MAX;
    if (std::memcmp(h, kMagic, 4) != 0 || std::memcmp(h + 4, kVersion, 4) != 0)
        return Fail_(kErrInvalidFormat);
    // Written as a negated "less than" so that a box with a NaN edge is refused too; an empty or
    // inverted box fails the same way.
    if (!(m_fontBox.top < m_fontBox.bottom && m_fontBox.left < m_fontBox.right) || m_numGlyphs > kMaxGlyphs)
        return Fail_(kErrParam);
    CCmFile* f = SpoolF();
    if (!f)
        return Fail_(kErrStatus);
    // The data entry must hold every table the header announces.
    const uint32_t size = f->EntrySize(SpoolFRef().DataR());
    // DataBytes takes no arguments and works from the counts and map flags set above, so it cannot
    // be called earlier.
    const uint32_t needed = DataBytes();
    if (needed == 0 || size < needed)
        return Fail_(kErrInvalidFormat);
    // The block takes the size of the whole entry, which may exceed the tables; FlipFormat_
    // accepts a larger block.
    return Resize(size, {.lazy = true});
}

bool COutlineFont::SpPreserve_(CMemBlock* record)
{
    if (!record || !record->IsValid() || record->Size() < kHeaderBytes)
        return Fail_(kErrStatus);
    auto* h = reinterpret_cast<uint8_t*>(record->Get());
    // Clears the whole header first: the fields end at byte 40, and the rest must not carry old
    // memory into the document.
    std::memset(h, 0, kHeaderBytes);
    std::memcpy(h, kMagic, 4);
    std::memcpy(h + 4, kVersion, 4);
    PutWord(h + 8, m_numPoints);
    PutWord(h + 12, m_numGlyphs);
    PutFloat(h + 16, m_fontBox.top);
    PutFloat(h + 20, m_fontBox.left);
    PutFloat(h + 24, m_fontBox.bottom);
    PutFloat(h + 28, m_fontBox.right);
    PutWord(h + 32, m_twoByte ? 1 : 0);
    PutWord(h + 36, m_unicode ? 1 : 0);
    return true;
}

// Starts a font to be built: sizes the block and opens it to the Set methods below, which do
// nothing unless m_notValid is set. Call it before any of them.
bool COutlineFont::Define(uint32_t points, uint32_t glyphs, const CRect& box, bool twoByte, bool unicode)
{
    SetSmResult(kErrNone);
    if (!(box.top < box.bottom && box.left < box.right) || glyphs > kMaxGlyphs)
        return Fail_(kErrParam);
    const uint32_t size = DataBytes_(points, glyphs, twoByte, unicode);
    // A held block is not resized, since its tables may be in use through pointers.
    if (size == 0 || IsHeld())
        return Fail_(size == 0 ? kErrSize : kErrBusy);
    if (!CSpoolMem::Resize(size))
        return false;
    // The fields change only after the resize has succeeded, so a failed Define leaves the former
    // description in place.
    m_numPoints = points;
    m_numGlyphs = glyphs;
    m_fontBox = box;
    m_twoByte = twoByte;
    m_unicode = unicode;
    m_notValid = true;
    m_glyphEnds = UINT32_MAX;
    return true;
}

// The writer's entries -------------------------------------------------------------------------------

namespace {

// Copies bytewise because the table offsets need not suit the alignment of T. Values go in as the
// machine orders them.
template<typename T> void Store(void* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

} // namespace

void COutlineFont::SetCMap(uint8_t code, uint8_t glyph)
{
    if (m_notValid && IsAllocated() && Size() >= DataBytes())
        reinterpret_cast<uint8_t*>(Get())[code] = glyph;
}

void COutlineFont::SetGlyph(uint32_t g, uint32_t firstPoint, float advance)
{
    if (!m_notValid || !IsAllocated() || Size() < DataBytes() || g >= m_numGlyphs)
        return;
    // All first points come before all advances. With 3 glyphs, glyph 1 has its first point at
    // byte 4 and its advance at byte 16 after the code map.
    Store(Get() + kCMapBytes + 4 * size_t(g), firstPoint);
    Store(Get() + kCMapBytes + 4 * (size_t(m_numGlyphs) + g), advance);
}

void COutlineFont::SetPoint(uint32_t index, float x, float y, uint8_t flag)
{
    if (!m_notValid || !IsAllocated() || Size() < DataBytes() || index >= m_numPoints)
        return;
    Get()[FlagOffset_() + index] = char(flag);
    // Coordinates lie apart from the flags, 8 bytes a point: point 5 has x at byte 40 and y at
    // byte 44.
    Store(Get() + GlyfOffset_() + 8 * size_t(index), x);
    Store(Get() + GlyfOffset_() + 8 * size_t(index) + 4, y);
}

void COutlineFont::SetTwoBData(uint32_t code, uint16_t glyph)
{
    // The table starts at code 0x8000, so 0x8140 goes to byte 640; lower codes have no entry and
    // are ignored.
    if (m_notValid && m_twoByte && IsAllocated() && Size() >= DataBytes() && code >= 0x8000 && code <= 0xFFFF)
        Store(Get() + TwoBOffset_() + 2 * size_t(code - 0x8000), glyph);
}

void COutlineFont::SetUnicodeMap(uint16_t code, uint16_t glyph)
{
    // One half for each 16-bit code, so no code can fall outside the table: 0x41 goes to byte 130.
    if (m_notValid && m_unicode && IsAllocated() && Size() >= DataBytes())
        Store(Get() + UnicodeOffset_() + 2 * size_t(code), glyph);
}
