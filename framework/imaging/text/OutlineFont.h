// The framework's outline font: a spooled "OutlineFont" resource whose 68-byte header gives the point
// count P, the glyph count G, the font box and the two-byte and Unicode flags, and whose data entry
// holds the tables CMap (256 bytes), Loca (4G), Hori (4G), Flag (P), Glyf (8P), then TwoBData (65,536,
// two-byte fonts) and CUnicodeMap (131,072, Unicode fonts), all big-endian in the file and in the
// machine's order in memory. Points are floats in font units, x right and y down, baseline at y = 0.
// A font is held whole, except a two-byte font, which holds only its maps and reads one glyph at a
// time into the glyph cache that all fonts share. Tables are read only between Hold and Release (or
// inside a CFontHolder); glyph numbers of G or more read glyph 0. Interface thread only.
#pragma once

#include "framework/foundation/22Matrix.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/Rect.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/Subscriber.h"

#include <cstdint>
#include <cstring>
#include <memory>

class CFoParms;
class CFoStyle;
class CImage;
class CImNavigator;
class CSmNavigator;
class CSuCreation;

class COutlineFont : public CSubscriber {
public:
    static constexpr uint32_t kHeaderBytes = 68;
    static constexpr uint32_t kMaxGlyphs = 32768;
    static constexpr uint32_t kCMapBytes = 256;
    static constexpr uint32_t kTwoBBytes = 65536;
    static constexpr uint32_t kUnicodeBytes = 131072;
    // The glyph cache of two-byte fonts: so many flags and points per glyph at most.
    static constexpr uint32_t kCachePoints = 256;
    // Point flags; other bits are not read.
    static constexpr uint8_t kOnOutline = 0x01;
    static constexpr uint8_t kContourEnd = 0x02;
    static constexpr uint8_t kGlyphEnd = 0x04;
    // A crossing list holds so many crossings; further ones on the same scan line are dropped.
    static constexpr uint32_t kMaxCrossings = 32;
    static constexpr uint32_t kListBytes = kMaxCrossings * sizeof(float);

    // A font with no tables, not a valid font until a header is taken over. The second form
    // subscribes to the resource the parameters name (restoring its header when they say so).
    explicit COutlineFont(const CSuCreation& creation);
    COutlineFont(const CSuCreation& creation, const CFoParms& parms);
    COutlineFont(const COutlineFont&) = delete;
    COutlineFont& operator=(const COutlineFont&) = delete;
    ~COutlineFont() override;

    // The storage procedure of every font (CFoParms's default): byte order in a resource
    // environment (messages 5 to 7), the 68-byte header (8 to 10).
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

    // The writer's first step: the counts, box and flags of a font being built, and its memory
    // resized to the data entry they announce. The font stays held whole (not a valid font) until it
    // is stored and read back, so the builder fills every table, maps included, in the machine's
    // order between Hold and Release(true). False (nothing changed) for a bad box, over 32768 glyphs
    // or sizes past 32 bits; the result is in the spool error.
    bool Define(uint32_t points, uint32_t glyphs, const CRect& box, bool twoByte, bool unicode);
    // The writer's table entries, for a defined font between Hold and Release(true); indices past
    // the tables the font defined are ignored.
    void SetCMap(uint8_t code, uint8_t glyph);
    void SetGlyph(uint32_t g, uint32_t firstPoint, float advance);
    void SetPoint(uint32_t index, float x, float y, uint8_t flag);
    void SetTwoBData(uint32_t code, uint16_t glyph); // code 0x8000 to 0xFFFF
    void SetUnicodeMap(uint16_t code, uint16_t glyph);

    // Holds the tables as the font's kind needs them; false with the error in SmResult(): 2 for
    // tables that do not fit the points and glyphs, 9 for a map block that cannot be made.
    bool Hold();
    // Undoes exactly what Hold did, with CSpoolMem::Release's switches.
    bool Release(const SReleasing& release);
    bool Release(bool changed = false) { return Release(SReleasing {.changed = changed}); }

    uint32_t NumPoints() const { return m_numPoints; }
    uint32_t NumGlyphs() const { return m_numGlyphs; }
    const CRect& FontBox() const { return m_fontBox; }
    bool TwoByte() const { return m_twoByte; }
    bool IsUnicode() const { return m_unicode; }
    bool ValidFont() const { return !m_notValid; }
    static uint32_t SpPersistency_() { return kHeaderBytes; }
    // Lead bytes of two-byte text.
    static bool CheckRange(uint8_t byte)
    {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }
    // Bytes of the data entry the header announces (0 past 32 bits).
    uint32_t DataBytes() const { return DataBytes_(m_numPoints, m_numGlyphs, m_twoByte, m_unicode); }

    // Table readers, valid while held: CMap, Loca and Hori whole or by entry; the entries of
    // TwoBData (index = code - 0x8000) and of CUnicodeMap (by 16-bit code unit).
    const uint8_t* CMap() const;
    const uint32_t* Loca() const;
    const float* Hori() const;
    uint8_t CMap(uint32_t code) const { return CMap()[code & 0xFF]; }
    uint32_t Loca(uint32_t g) const { return m_numGlyphs ? Loca()[Glyph_(g)] : 0; }
    float Hori(uint32_t g) const { return m_numGlyphs ? Hori()[Glyph_(g)] : 0.0f; }
    uint16_t TwoBData(uint32_t index) const;
    uint16_t CUnicodeMap(uint32_t code) const;
    // Where the tables lie in the data entry (and in the memory of a font held whole): a builder
    // fills them there.
    uint32_t FlagOffset() const { return FlagOffset_(); }
    uint32_t GlyfOffset() const { return GlyfOffset_(); }
    uint32_t TwoBOffset() const { return TwoBOffset_(); }
    uint32_t UnicodeOffset() const { return UnicodeOffset_(); }

    // The flags and the points (x then y, floats, possibly unaligned: read them with Point) of glyph
    // g; a two-byte font answers the glyph cache, filled first when it holds another glyph. The
    // glyph's points run up to the first flag with kGlyphEnd; GlyphPoints counts them (0 when no
    // end lies within reach, which a held font never shows).
    const uint8_t* Flag(uint32_t g) const;
    const uint8_t* Glyf(uint32_t g) const;
    uint32_t GlyphPoints(uint32_t g) const;
    static C2Vector Point(const uint8_t* points, uint32_t index)
    {
        float xy[2];
        std::memcpy(xy, points + 8 * size_t(index), sizeof xy);
        return C2Vector(xy[0], xy[1]);
    }
    // Reads glyph g of a two-byte font into the glyph cache: 0 or the read's error.
    [[nodiscard]] int32_t FillCache(uint32_t g) const;

    // Character codes to glyph numbers. Code masked to 16 bits in a two-byte font and to 8 bits
    // otherwise; up to 0x7FFF through CMap, from 0x8000 through TwoBData.
    uint16_t GlyphOf(uint32_t code) const;
    // A 16-bit code unit: through CUnicodeMap in a Unicode font, else as GlyphOf.
    uint16_t UnicodeGlyphOf(uint16_t code) const;
    // The next character code of byte text, advancing text: in a two-byte font a lead byte and the
    // byte after it (a lead byte before the terminator stands alone).
    uint32_t NextCode(const uint8_t*& text) const;

    // Bounds of the transformed glyph, control points included; GlyphIBounds widens them by 2 and
    // truncates every side toward zero.
    CRect GlyphBounds(uint16_t g, const C2Vector& origin, const C22Matrix& m) const;
    CiRect GlyphIBounds(uint16_t g, const C2Vector& origin, const C22Matrix& m) const;
    CiRect GlyphIBounds(uint16_t g, const C2Vector& origin, float size) const
    {
        return GlyphIBounds(g, origin, C22Matrix(size, 0.0f, 0.0f, size));
    }
    static CiRect IBounds(const CRect& bounds);

    // Rasterizer (OutlineFontRaster.cpp). Draws glyph g at origin through m into the image's active
    // area: with color blended over the colour bytes, without it into alpha; outline draws only the
    // contours. 1 on success or when nothing is to be drawn, 0 when the image or the work buffers
    // cannot be held. The font is held by the caller.
    uint8_t RasterizeGlyph(uint16_t g, const C2Vector& origin, const C22Matrix& m, CImage* image,
        const CImVector* color, bool outline) const;
    uint8_t RasterizeChar(uint32_t code, const C2Vector& origin, const C22Matrix& m, CImage* image,
        const CImVector* color, bool outline) const
    {
        return RasterizeGlyph(GlyphOf(code), origin, m, image, color, outline);
    }
    uint8_t RasterizeUnicodeChar(uint16_t code, const C2Vector& origin, const C22Matrix& m, CImage* image,
        const CImVector* color, bool outline) const
    {
        return RasterizeGlyph(UnicodeGlyphOf(code), origin, m, image, color, outline);
    }

    // Layout (OutlineFontText.cpp), each holding the font for its length. Text ends at 0, 13 ends a
    // line, a space is where a wrap width may break it; measures are in font units with the
    // identity matrix, the pen advancing by Hori plus spacing and down by leading at a line end.
    // Width of the word at the start of text, its first space included.
    float WordWidth(const char* text, float spacing, float leading, CIntlSupport::EEncoding encoding);
    // Width of the first line, unwrapped or broken at the last space that keeps it within wrap.
    float LineWidth(const char* text, float spacing, float leading, CIntlSupport::EEncoding encoding);
    float LineWidth(
        const char* text, float spacing, float leading, float wrap, CIntlSupport::EEncoding encoding);
    // Box of all lines ((0, 0, 0, 0) for none) and the last line's descent below its baseline.
    CRect Bounds(
        float& descent, const char* text, float spacing, float leading, CIntlSupport::EEncoding encoding);
    CRect Bounds(float& descent, const char* text, float spacing, float leading, float wrap,
        CIntlSupport::EEncoding encoding);
    // The pixels Draw may touch with the style at origin.
    CiRect Bounds(
        const char* text, const C2Vector& origin, const CFoStyle& style, CIntlSupport::EEncoding encoding);
    // Draws the text so that the style's justification point of its box lies on origin: 1, or 0
    // when the font cannot be held or a glyph cannot be drawn (glyphs drawn before it stay).
    uint8_t Draw(const char* text, const C2Vector& origin, CImage* image, const CFoStyle& style,
        CIntlSupport::EEncoding encoding);
    // One line at size pixels per em, centred vertically in rect (the image's logical active area
    // when null); when it does not fit, as many whole glyphs as leave room for "...", then "...".
    // Without a colour the glyphs raise the alpha.
    uint8_t DrawListItem(const char* text, CImage* image, float size, float spacing, const CImVector* color,
        const CiRect* rect, CIntlSupport::EEncoding encoding);

    // The seven work buffers that all fonts share: map, column counts, column storage, column list
    // pointers, row counts, row storage, row list pointers. They only grow.
    static bool Initialize();
    static void Terminate();
    static bool HoldBuffers(uint32_t width, uint32_t height);
    static void ReleaseBuffers();

    // The steps of one glyph, on a W x H map with one list per column and per row.
    static void AddLine(const CSmNavigator& map, float x0, float y0, float x1, float y1, uint8_t* colCounts,
        float** colLists, uint8_t* rowCounts, float** rowLists);
    static void AddLine_(const CSmNavigator& map, float x0, float y0, float x1, float y1, uint8_t* colCounts,
        float** colLists, uint8_t* rowCounts, float** rowLists);
    static void AddQuad(const CSmNavigator& map, float x0, float y0, float cx, float cy, float x1, float y1,
        uint8_t* colCounts, float** colLists, uint8_t* rowCounts, float** rowLists);
    // The crossings of the quadratic x(t) = (t t + b t + c) / step, bc holding b and c, with the n
    // lines x = 0 .. n - 1, at the height the cubic k gives. Solving starts near low, the least x of
    // the curve's control points; the crossings do not depend on it.
    static void CalcXSects2(
        float step, const float* bc, float low, const float* k, uint32_t n, uint8_t* counts, float** lists);
    static void CalcYSects2(
        float step, const float* bc, float low, const float* k, uint32_t n, uint8_t* counts, float** lists)
    {
        CalcXSects2(step, bc, low, k, n, counts, lists);
    }
    static bool SolveQuadN(const float* bc, float* roots);
    static void CalcXSects1(
        float step, float start, const float* k, uint32_t n, uint8_t* counts, float** lists);
    static void CalcYSects1(
        float step, float start, const float* k, uint32_t n, uint8_t* counts, float** lists)
    {
        CalcXSects1(step, start, k, n, counts, lists);
    }
    static void SortSolns(uint32_t n, uint8_t* counts, float** lists);
    static void ScanAGlyphH(const uint8_t* counts, float* const* lists, CSmNavigator& map);
    static void ScanAGlyphV(const uint8_t* counts, float* const* lists, CSmNavigator& map);
    static void MultAGlyphH(const uint8_t* counts, float* const* lists, CSmNavigator& map);
    static void MultAGlyphV(const uint8_t* counts, float* const* lists, CSmNavigator& map);
    static void BlastColor(const CSmNavigator& map, CImNavigator& image, uint32_t color);
    static void BlastAlpha(const CSmNavigator& map, CImNavigator& image);
    // Appends a crossing unless the list is full.
    static void AddCrossing(uint8_t* counts, float** lists, uint32_t line, float value)
    {
        if (counts[line] < kMaxCrossings)
            lists[line][counts[line]++] = value;
    }
    // A coordinate on a scan line (a whole number, within 1/256) moves 1/64 off it.
    static float OffScanLine(float v);

    // The steps of the storage procedure.
    bool FlipFormat_();
    // Swaps the two bytes of each of count 16-bit halves.
    static void FlipHalves_(uint8_t* p, uint64_t count);
    bool SpReadPost_();
    bool SpWritePre_() { return FlipFormat_(); }
    bool SpWritePost_() { return FlipFormat_(); }
    bool SpRestore_(CMemBlock* record);
    bool SpPreserve_(CMemBlock* record);

    // The number of live fonts.
    static uint32_t LiveFonts() { return liveFonts_; }

private:
    static uint32_t DataBytes_(uint32_t points, uint32_t glyphs, bool twoByte, bool unicode);
    uint32_t Glyph_(uint32_t g) const { return g < m_numGlyphs ? g : 0; }
    uint32_t FlagOffset_() const { return kCMapBytes + 8 * m_numGlyphs; }
    uint32_t GlyfOffset_() const { return FlagOffset_() + m_numPoints; }
    uint32_t TwoBOffset_() const { return GlyfOffset_() + 8 * m_numPoints; }
    uint32_t UnicodeOffset_() const { return TwoBOffset_() + (m_twoByte ? kTwoBBytes : 0); }
    bool InResourceEnv_() const;
    bool Fail_(int32_t code);
    void Construct_();
    // Loca below P and every glyph's end flag within reach of its start, over a held whole font;
    // keeps where the last end flag lies in m_glyphEnds.
    bool CheckWholeTables_();
    // The same over the header block of a two-byte font, reading the flags from the data entry.
    [[nodiscard]] int32_t CheckTwoByteTables_() const;
    // Makes (when missing), holds and fills one map block: bytes from the data entry at offset,
    // then fix(block) on its memory. A new block that cannot be filled is deleted again.
    template<typename Fix>
    bool HoldBlock_(std::unique_ptr<CSubscriber>& block, uint32_t size, uint32_t offset, Fix fix);

    uint32_t m_numPoints = 0;
    uint32_t m_numGlyphs = 0;
    CRect m_fontBox;
    bool m_twoByte = false;
    bool m_unicode = false;
    bool m_notValid = true;
    // Just past the last flag with kGlyphEnd of a whole font, found when its tables were checked (no
    // glyph end lies beyond, so walks stop there); all bits set while unknown.
    uint32_t m_glyphEnds = UINT32_MAX;
    std::unique_ptr<CSubscriber> m_headerBlock;
    std::unique_ptr<CSubscriber> m_twoBBlock;
    std::unique_ptr<CSubscriber> m_unicodeBlock;

    static uint32_t liveFonts_;
};
