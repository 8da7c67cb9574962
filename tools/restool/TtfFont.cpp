/*
 * Turns the glyphs of a font file into outline points scaled to the em. TtfRead builds a whole
 * font table with its own glyph numbers, and TtfReadGlyph fetches a single glyph; both open the
 * face in a CFreeType, which cleans up on every return, and use Convert for the outlines. When
 * either returns false, the output may be partly filled and should not be used.
 */
#include "tools/restool/TtfFont.h"

#include "tools/restool/Cp1252.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Closes the library and face however the read ends.
class CFreeType {
public:
    ~CFreeType()
    {
        // The face goes first, because closing the library also destroys the faces opened from it.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// The outline of FreeType glyph index in ems; false for a cubic point.
bool Convert(FT_Face face, FT_UInt index, float em, SOutlineGlyph& glyph, std::string& why)
{
    // Without scaling, FreeType gives font units, which Convert divides by em: 512 units at 2048
    // per em become 0.25.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        why = "glyph " + std::to_string(index) + " does not load";
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    glyph.advance = float(slot->metrics.horiAdvance) / em;
    const FT_Outline& outline = slot->outline;
    // A glyph with nothing to draw, such as a space, keeps its advance and gets one point with the
    // glyph end flag, so that its point list is not empty.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || outline.n_contours <= 0) {
        glyph.points = {{0, 0, 0x04}};
        return true;
    }
    short start = 0;
    for (short c = 0; c < outline.n_contours; ++c) {
        // FreeType stores the index of each contour's last point: ends of 3 and 7 mean points 0 to
        // 3 and 4 to 7.
        const short end = outline.contours[c];
        for (short p = start; p <= end; ++p) {
            const char tag = FT_CURVE_TAG(outline.tags[p]);
            if (tag == FT_CURVE_TAG_CUBIC) {
                why = "glyph " + std::to_string(index) + " has cubic outlines";
                return false;
            }
            // FreeType's y axis points up, so y is negated.
            SOutlinePoint point {float(outline.points[p].x) / em, -float(outline.points[p].y) / em,
                uint8_t(tag == FT_CURVE_TAG_ON ? 0x01 : 0x00)};
            if (p == end)
                point.flag |= 0x02;
            glyph.points.push_back(point);
        }
        start = short(end + 1);
    }
    // Added to the flags already there, so a last point on the outline ends up as 0x07.
    glyph.points.back().flag |= 0x04;
    return true;
}

} // namespace

bool TtfRead(const std::string& path, SOutlineFontData& out, std::string& why)
{
    out = SOutlineFontData();
    CFreeType ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        why = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(ft.library, path.c_str(), 0, &ft.face) != 0) {
        why = "not a font FreeType reads";
        return false;
    }
    FT_Face face = ft.face;
    // Ruling out zero units per em here protects the divisions that follow.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0
        || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        why = "not a scalable font with a Unicode map";
        return false;
    }
    const auto em = float(face->units_per_EM);

    // Glyph 0 is the font's own glyph 0, glyph 1 the empty glyph of the control codes; then every
    // glyph a byte reaches, once.
    std::map<FT_UInt, uint16_t> renumbered;
    out.glyphs.resize(2);
    if (!Convert(face, 0, em, out.glyphs[0], why))
        return false;
    out.glyphs[1].points = {{0, 0, 0x04}};
    // Entered in advance so that bytes the font has no glyph for share glyph 0 instead of adding
    // copies of it.
    renumbered[0] = 0;
    for (uint32_t code = 0; code < 256; ++code) {
        const auto unit = uint16_t(Cp1252ToUnicode(uint8_t(code)));
        if (code < 0x20 || code == 0x7F) {
            out.cmap[code] = 1;
            continue;
        }
        const FT_UInt index = unit ? FT_Get_Char_Index(face, unit) : 0;
        // Codes that lead to the same FreeType glyph share one entry, as when a font draws space
        // and no-break space alike.
        auto found = renumbered.find(index);
        if (found == renumbered.end()) {
            SOutlineGlyph glyph;
            if (!Convert(face, index, em, glyph, why))
                return false;
            found = renumbered.emplace(index, uint16_t(out.glyphs.size())).first;
            out.glyphs.push_back(std::move(glyph));
        }
        // The cast loses nothing: the 33 control codes share glyph 1, so the other 223 bytes bring
        // the total to 225 glyphs at most.
        out.cmap[code] = uint8_t(found->second);
        // Units that fell back to glyph 0 are left out of the Unicode map.
        if (unit && index != 0)
            out.unicode.emplace_back(unit, found->second);
    }
    // The Cyrillic block, reached through the Unicode map only: its glyphs follow those of the bytes.
    for (uint16_t unit = kCyrillicFirst; unit <= kCyrillicLast; ++unit) {
        const FT_UInt index = FT_Get_Char_Index(face, unit);
        // A missing letter is skipped here, where a missing byte would get glyph 0.
        if (index == 0)
            continue;
        auto found = renumbered.find(index);
        if (found == renumbered.end()) {
            SOutlineGlyph glyph;
            if (!Convert(face, index, em, glyph, why))
                return false;
            found = renumbered.emplace(index, uint16_t(out.glyphs.size())).first;
            out.glyphs.push_back(std::move(glyph));
        }
        // These numbers may pass 255, which the 16-bit pairs can hold but the byte map could not.
        out.unicode.emplace_back(unit, found->second);
    }
    // Negated like the points: with 1000 units per em, a yMax of 800 gives a top of -0.8 and a
    // yMin of -200 a bottom of 0.2.
    out.box[0] = -float(face->bbox.yMax) / em;
    out.box[1] = float(face->bbox.xMin) / em;
    out.box[2] = -float(face->bbox.yMin) / em;
    out.box[3] = float(face->bbox.xMax) / em;
    return true;
}

bool TtfReadGlyph(const std::string& path, uint32_t code, SOutlineGlyph& glyph, std::string& why)
{
    glyph = SOutlineGlyph();
    CFreeType ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        why = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(ft.library, path.c_str(), 0, &ft.face) != 0) {
        why = path + ": not a font FreeType reads";
        return false;
    }
    FT_Face face = ft.face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0
        || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        why = path + ": not a scalable font with a Unicode map";
        return false;
    }
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 means the face has no such character. It is an error here, with no fallback to glyph
    // 0, and code 0x41 would be reported as U+0041.
    if (index == 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", unsigned(code));
        why = path + ": no glyph for " + hex;
        return false;
    }
    return Convert(face, index, float(face->units_per_EM), glyph, why);
}
