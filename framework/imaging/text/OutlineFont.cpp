/*
 * Loads, checks and reads the tables of outline fonts, maps character codes to glyphs and measures
 * single glyphs. Hold brings the tables into memory in the way the font's kind needs, and the
 * readers then fetch from the matching place: the font's own memory, a separate map block or the
 * shared glyph cache. A font marked not valid is treated as one whole block in every one of these
 * choices, which is how a font under construction is filled. Points are found through Loca, which
 * gives a glyph's first point, and the flags, which tell where it ends. Release must follow the
 * same choices as Hold, or blocks stay held.
 */
#include "framework/imaging/text/OutlineFont.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FoParms.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"

#include <algorithm>
#include <cmath>

uint32_t COutlineFont::liveFonts_ = 0;

namespace {

// The glyph cache of two-byte fonts: the last glyph read and the font it came from, its flags and
// its points (machine order). A font clears it when it goes, so a later font at the same address
// never sees its glyph.
struct SGlyphCache {
    // No glyph number can equal this: Glyph_ returns a number below the 32-bit glyph count, or 0.
    uint32_t glyph = 0xFFFFFFFFu;
    const COutlineFont* font = nullptr;
    uint8_t flags[COutlineFont::kCachePoints] = {};
    uint8_t points[8 * COutlineFont::kCachePoints] = {};
};

// There is one entry for all two-byte fonts, so a pointer from Flag or Glyf is good until another
// glyph is read into it.
SGlyphCache cache;

// Whether one of the eight flags from p ends a glyph.
bool EndIn8(const uint8_t* p)
{
    uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    // The multiplication repeats kGlyphEnd in all eight bytes, giving 0x0404040404040404. Any
    // common bit means an end flag among the eight; which one does not matter here, so neither
    // does the byte order.
    return (w & 0x0101010101010101u * COutlineFont::kGlyphEnd) != 0;
}

// The maps behind the flags can start at odd addresses: with 3 points, Flag and Glyf take 27
// bytes. Hence the copy instead of a cast.
uint16_t HalfAt(const uint8_t* p)
{
    uint16_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

COutlineFont::COutlineFont(const CSuCreation& creation)
    : CSubscriber(creation)
{
    Construct_();
}

COutlineFont::COutlineFont(const CSuCreation& creation, const CFoParms& parms)
    : CSubscriber(creation, parms)
{
    Construct_();
}

void COutlineFont::Construct_()
{
    // Counted before validity is known, because the destructor counts down for every font, valid
    // or not.
    ++liveFonts_;
    if (CSubscriber::IsValid())
        SetValid_(Initialize());
}

COutlineFont::~COutlineFont()
{
    // The work buffers are shared by all fonts, so they go with the last one.
    if (--liveFonts_ == 0)
        Terminate();
    m_notValid = true;
    if (cache.font == this) {
        cache.font = nullptr;
        cache.glyph = 0xFFFFFFFFu;
    }
    m_headerBlock.reset();
    m_twoBBlock.reset();
    m_unicodeBlock.reset();
}

// Holding -------------------------------------------------------------------------------------------

template<typename Fix>
bool COutlineFont::HoldBlock_(std::unique_ptr<CSubscriber>& block, uint32_t size, uint32_t offset, Fix fix)
{
    // A block made earlier already holds its data in machine order, so it is just held again.
    // Running fix on it once more would swap the bytes back.
    if (block) {
        if (block->Hold())
            return true;
        return Fail_(block->SmResult() != kErrNone ? block->SmResult() : kErrMemory);
    }
    CSpoolEnv* env = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    CCmFile* f = SpoolF();
    if (!env || !f)
        return Fail_(!env ? kErrMemory : kErrStatus);
    if (PoolCreateOwned(block, CSuCreation(env, size), CSuParms()) != kErrNone)
        return Fail_(kErrMemory);
    if (!block->IsValid()) {
        block.reset();
        return Fail_(kErrMemory);
    }
    int32_t r = kErrNone;
    // The block must be held before the read, which writes straight into its memory. Fix runs only
    // when the read succeeded.
    if (!block->Hold())
        r = block->SmResult() != kErrNone ? block->SmResult() : kErrMemory;
    else if ((r = f->ReadEntryPartial(SpoolFRef().DataR(), block->Get(), offset, size)) == kErrNone)
        r = fix(reinterpret_cast<uint8_t*>(block->Get()));
    if (r == kErrNone)
        return true;
    // Deleting the block makes the next Hold read it afresh; a block that stayed would be taken
    // for a filled one.
    if (block->IsHeld())
        static_cast<void>(block->Release());
    block.reset();
    return Fail_(r);
}

bool COutlineFont::Hold()
{
    SetSmResult(kErrNone);
    // A font being built has all its tables, maps included, in its own memory, so no map blocks
    // are made for it.
    if (m_notValid)
        return CSpoolMem::Hold();
    const auto swapHalves = [](uint32_t count) {
        return [count](uint8_t* p) {
            FlipHalves_(p, count);
            return kErrNone;
        };
    };
    // The Unicode map comes first, then the font itself or the two-byte maps. Each later step that
    // fails releases the earlier ones, so a false result leaves nothing held by this call.
    if (m_unicode
        && !HoldBlock_(m_unicodeBlock, kUnicodeBytes, UnicodeOffset_(), swapHalves(kUnicodeBytes / 2)))
        return false;
    const auto releaseUnicode = [this] {
        if (m_unicode)
            static_cast<void>(m_unicodeBlock->Release(true));
    };
    if (!m_twoByte) {
        if (CSpoolMem::Hold())
            return true;
        const int32_t r = SmResult();
        releaseUnicode();
        return Fail_(r);
    }
    // CMap, Loca and Hori are read together, being everything before the flags: for 10 glyphs that
    // is 256 + 80 = 336 bytes. CMap consists of single bytes, so the swap covers just the two
    // words per glyph behind it.
    const uint32_t headerBytes = FlagOffset_();
    const auto fixHeader = [this](uint8_t* p) {
        for (uint32_t i = 0; i < 2 * m_numGlyphs; ++i) {
            uint32_t w = 0;
            std::memcpy(&w, p + kCMapBytes + 4 * size_t(i), sizeof w);
            w = PelixByteFlip_(w);
            std::memcpy(p + kCMapBytes + 4 * size_t(i), &w, sizeof w);
        }
        return kErrNone;
    };
    // Noted before HoldBlock_ creates the block, so that the costly check of every glyph runs when
    // the header is newly read and not at each Hold.
    const bool fresh = !m_headerBlock;
    if (!HoldBlock_(m_headerBlock, headerBytes, 0, fixHeader)) {
        releaseUnicode();
        return false;
    }
    if (fresh) {
        // The check reads Loca out of the header block, which therefore has to be held already.
        if (const int32_t r = CheckTwoByteTables_(); r != kErrNone) {
            static_cast<void>(m_headerBlock->Release());
            m_headerBlock.reset();
            releaseUnicode();
            return Fail_(r);
        }
    }
    if (!HoldBlock_(m_twoBBlock, kTwoBBytes, TwoBOffset_(), swapHalves(kTwoBBytes / 2))) {
        const int32_t r = SmResult();
        static_cast<void>(m_headerBlock->Release(true));
        releaseUnicode();
        return Fail_(r);
    }
    return true;
}

bool COutlineFont::Release(const SReleasing& release)
{
    bool result = true;
    if (!m_notValid && m_twoByte) {
        // The map blocks are released as changed whatever the caller passes, because their
        // contents were filled in by Hold and a later Hold does not fill an existing block again.
        if (m_headerBlock && m_headerBlock->IsHeld())
            result = m_headerBlock->Release({.changed = true, .write = release.write});
        if (m_twoBBlock && m_twoBBlock->IsHeld())
            result = m_twoBBlock->Release({.changed = true, .write = release.write});
    }
    if (!m_notValid && m_unicode && m_unicodeBlock && m_unicodeBlock->IsHeld())
        result = m_unicodeBlock->Release({.changed = true, .write = release.write});
    // This covers one-byte fonts and fonts not valid, the two kinds whose own memory was held.
    if (m_notValid || !m_twoByte)
        result = CSpoolMem::Release(release);
    return result;
}

// Every glyph starts at a point and ends at a flag with kGlyphEnd at or after it: the first such
// flag from any start exists exactly when the start lies at or before the last one.
bool COutlineFont::CheckWholeTables_()
{
    m_glyphEnds = UINT32_MAX;
    // The flags may be walked only once the memory is known to reach as far as the header
    // announces. If it does not, m_glyphEnds stays unknown.
    if (!IsAllocated() || Size() < DataBytes())
        return false;
    const uint8_t* flags = reinterpret_cast<const uint8_t*>(Get()) + FlagOffset_();
    uint32_t last = m_numPoints;
    // Eight flags at a time from the end: a font may carry many points past its last glyph.
    while (last >= 8 && !EndIn8(flags + last - 8))
        last -= 8;
    while (last > 0 && !(flags[last - 1] & kGlyphEnd))
        --last;
    m_glyphEnds = last;
    // Without any end flag no glyph could end, so the tables are accepted just for a font that has
    // no glyphs.
    if (last == 0)
        return m_numGlyphs == 0;
    for (uint32_t g = 0; g < m_numGlyphs; ++g)
        if (Loca()[g] >= last)
            return false;
    return true;
}

// Glyphs of a two-byte font are read 256 flags at a time: the end must lie within them.
int32_t COutlineFont::CheckTwoByteTables_() const
{
    CCmFile* f = SpoolF();
    if (!f)
        return kErrStatus;
    uint8_t flags[kCachePoints];
    for (uint32_t g = 0; g < m_numGlyphs; ++g) {
        const uint32_t start = Loca()[g];
        if (start >= m_numPoints)
            return kErrInvalidFormat;
        // The window is cut at the end of the flag table: with 1000 points and a start of 900 it
        // is 100 flags. Otherwise bytes of the points could pass for an end flag.
        const uint32_t n = std::min(kCachePoints, m_numPoints - start);
        if (const int32_t r = f->ReadEntryPartial(
                SpoolFRef().DataR(), reinterpret_cast<char*>(flags), FlagOffset_() + start, n);
            r != kErrNone)
            return r;
        if (std::none_of(flags, flags + n, [](uint8_t b) { return (b & kGlyphEnd) != 0; }))
            return kErrInvalidFormat;
    }
    return kErrNone;
}

// Tables ---------------------------------------------------------------------------------------------

const uint8_t* COutlineFont::CMap() const
{
    // The header block of a two-byte font begins with the same tables at the same offsets as the
    // whole entry, so Loca and Hori can build on this pointer in both cases.
    const CSubscriber* home = !m_notValid && m_twoByte ? m_headerBlock.get() : this;
    return reinterpret_cast<const uint8_t*>(home->Get());
}

const uint32_t* COutlineFont::Loca() const
{
    return reinterpret_cast<const uint32_t*>(CMap() + kCMapBytes);
}

const float* COutlineFont::Hori() const
{
    return static_cast<const float*>(static_cast<const void*>(CMap() + kCMapBytes + 4 * size_t(m_numGlyphs)));
}

uint16_t COutlineFont::TwoBData(uint32_t index) const
{
    // Keeps the index within the table's 32,768 entries. Outside of building, the two-byte block
    // is read without a test, so the font must be a two-byte font and held.
    index &= 0x7FFF;
    if (m_notValid)
        return HalfAt(reinterpret_cast<const uint8_t*>(Get()) + TwoBOffset_() + 2 * index);
    return HalfAt(reinterpret_cast<const uint8_t*>(m_twoBBlock->Get()) + 2 * index);
}

uint16_t COutlineFont::CUnicodeMap(uint32_t code) const
{
    // All 65,536 code units have an entry. As with TwoBData, a valid font must have this map and
    // be held.
    code &= 0xFFFF;
    if (m_notValid)
        return HalfAt(reinterpret_cast<const uint8_t*>(Get()) + UnicodeOffset_() + 2 * code);
    return HalfAt(reinterpret_cast<const uint8_t*>(m_unicodeBlock->Get()) + 2 * code);
}

int32_t COutlineFont::FillCache(uint32_t g) const
{
    g = Glyph_(g);
    CCmFile* f = SpoolF();
    if (!f)
        return err_ = kErrStatus;
    const uint32_t entry = SpoolFRef().DataR();
    const uint32_t size = f->EntrySize(entry);
    const uint32_t start = Loca(g);
    // The offsets are summed in 64 bits, so that large counts from a header cannot wrap round to a
    // small offset.
    const uint64_t flagAt = uint64_t(FlagOffset_()) + start;
    const uint64_t pointAt = uint64_t(GlyfOffset_()) + 8 * uint64_t(start);
    // Cuts a read at the end of the entry: in an entry of 5000 bytes, 2048 wanted from 4900 become
    // 100, and from 5000 on none. A glyph near the end of the tables thus needs no case of its
    // own.
    const auto room = [size](uint64_t at, uint32_t most) {
        return at >= size ? 0u : uint32_t(std::min<uint64_t>(most, size - at));
    };
    const uint32_t flagBytes = room(flagAt, kCachePoints);
    const uint32_t pointBytes = room(pointAt, 8 * kCachePoints);
    int32_t r = kErrNone;
    if (flagBytes)
        r = f->ReadEntryPartial(entry, reinterpret_cast<char*>(cache.flags), uint32_t(flagAt), flagBytes);
    if (r == kErrNone && pointBytes)
        r = f->ReadEntryPartial(entry, reinterpret_cast<char*>(cache.points), uint32_t(pointAt), pointBytes);
    if (r != kErrNone)
        return err_ = r;
    cache.glyph = g;
    cache.font = this;
    // The points are floats and are swapped word by word; flags are single bytes and need nothing.
    for (uint32_t i = 0; i < pointBytes / 4; ++i) {
        uint32_t w = 0;
        std::memcpy(&w, cache.points + 4 * i, sizeof w);
        w = PelixByteFlip_(w);
        std::memcpy(cache.points + 4 * i, &w, sizeof w);
    }
    return kErrNone;
}

const uint8_t* COutlineFont::Flag(uint32_t g) const
{
    if (!m_notValid && m_twoByte) {
        // Compared through Glyph_, since FillCache stores the number after that step. A number
        // past the last glyph thus matches a cached glyph 0.
        if (cache.font != this || cache.glyph != Glyph_(g))
            static_cast<void>(FillCache(g));
        return cache.flags;
    }
    return reinterpret_cast<const uint8_t*>(Get()) + FlagOffset_() + Loca(g);
}

const uint8_t* COutlineFont::Glyf(uint32_t g) const
{
    if (!m_notValid && m_twoByte) {
        if (cache.font != this || cache.glyph != Glyph_(g))
            static_cast<void>(FillCache(g));
        return cache.points;
    }
    return reinterpret_cast<const uint8_t*>(Get()) + GlyfOffset_() + 8 * size_t(Loca(g));
}

uint32_t COutlineFont::GlyphPoints(uint32_t g) const
{
    // Loca gives the index of the glyph's first point, which serves for its first flag as well.
    const uint32_t start = Loca(g);
    // A checked whole font has no end past its last one: a walk from beyond it finds none.
    const uint32_t end = !m_notValid && !m_twoByte ? std::min(m_numPoints, m_glyphEnds) : m_numPoints;
    if (start >= end)
        return 0;
    uint32_t reach = end - start;
    // The cache holds no more than 256 flags of a glyph, so the walk must not go further.
    if (!m_notValid && m_twoByte)
        reach = std::min(reach, kCachePoints);
    const uint8_t* flags = Flag(g);
    // Eight flags at a time: every glyph measured or drawn walks its flags here first.
    uint32_t i = 0;
    // The groups of eight are tested only while they lie wholly within reach; the loop below finds
    // the exact flag or handles the rest. An end flag at index 10 gives 11 points, since the point
    // carrying the flag belongs to the glyph.
    while (i + 8 <= reach && !EndIn8(flags + i))
        i += 8;
    for (; i < reach; ++i)
        if (flags[i] & kGlyphEnd)
            return i + 1;
    return 0;
}

// Character codes ------------------------------------------------------------------------------------

uint16_t COutlineFont::GlyphOf(uint32_t code) const
{
    // In a one-byte font the mask keeps every code below 0x8000, so TwoBData is not reached there.
    // In a two-byte font 0x8140 becomes its index 0x140.
    code &= m_twoByte ? 0xFFFFu : 0xFFu;
    if (code <= 0x7FFF)
        return CMap(code);
    return TwoBData(code - 0x8000);
}

uint16_t COutlineFont::UnicodeGlyphOf(uint16_t code) const
{
    return m_unicode ? CUnicodeMap(code) : GlyphOf(code);
}

uint32_t COutlineFont::NextCode(const uint8_t*& text) const
{
    // The caller must stop at the terminator: this byte is consumed without a test. In a two-byte
    // font the bytes 0x82 0xA0 give the code 0x82A0 and advance text by two.
    const uint8_t lead = *text++;
    if (m_twoByte && CheckRange(lead) && *text != 0)
        return uint32_t(lead) << 8 | *text++;
    return lead;
}

// Bounds ---------------------------------------------------------------------------------------------

CRect COutlineFont::GlyphBounds(uint16_t g, const C2Vector& origin, const C22Matrix& m) const
{
    const uint32_t n = GlyphPoints(g);
    // A glyph without points, or without an end in reach, has no extent; the result is made from
    // origin alone, so the infinities below are not returned.
    if (n == 0)
        return CRect(origin);
    const uint8_t* points = Glyf(g);
    // The sides stay in locals: the loop runs over every point of every glyph measured.
    const double m0 = m.m[0][0], m1 = m.m[0][1], m2 = m.m[1][0], m3 = m.m[1][1];
    float top = REAL_INF, left = REAL_INF, bottom = REAL_MINF, right = REAL_MINF;
    for (uint32_t i = 0; i < n; ++i) {
        const C2Vector p = Point(points, i);
        // With the matrix 12, 0, 0, 12 and origin (100, 50), the point (0.5, -0.75) lands on (106,
        // 41).
        const auto x = float(m0 * p.x + m1 * p.y + origin.x);
        const auto y = float(m2 * p.x + m3 * p.y + origin.y);
        top = std::min(top, y);
        left = std::min(left, x);
        bottom = std::max(bottom, y);
        right = std::max(right, x);
    }
    return CRect(top, left, bottom, right);
}

CiRect COutlineFont::IBounds(const CRect& b)
{
    // Coordinates from damaged fonts stay within what a pixel rectangle can hold.
    const auto whole = [](double v) {
        // Only a value that is not a number differs from itself. It becomes 0, because it would
        // pass through the clamp and converting it to an integer is undefined.
        if (!(v == v))
            return int32_t(0);
        // The clamp to 2^30 either way keeps the conversion in range. Truncation moves a negative
        // left or top side inward, which the margin of 2 outweighs: -0.5 becomes -2.5 and then -2,
        // still outside the glyph.
        return int32_t(std::trunc(std::clamp(v, -1073741824.0, 1073741824.0)));
    };
    return CiRect(whole(double(b.top) - 2), whole(double(b.left) - 2), whole(double(b.bottom) + 2),
        whole(double(b.right) + 2));
}

CiRect COutlineFont::GlyphIBounds(uint16_t g, const C2Vector& origin, const C22Matrix& m) const
{
    return IBounds(GlyphBounds(g, origin, m));
}
