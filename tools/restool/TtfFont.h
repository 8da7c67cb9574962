// TrueType fonts read through FreeType, unhinted and in font units, into the outline font's tables:
// the glyphs Windows-1252 reaches, with glyph 0 and an empty glyph of no advance for control codes,
// renumbered so that every 8-bit map entry fits a byte; after them the glyphs of the Cyrillic block
// (U+0400 to U+04FF) the face holds, reached through the Unicode map. Points are in ems (font units divided
// by the units per em), y down; glyph flags 0x01 on the outline, 0x02 contour end, 0x04 glyph end.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr uint16_t kCyrillicFirst = 0x0400;
inline constexpr uint16_t kCyrillicLast = 0x04FF;

struct SOutlinePoint {
    float x = 0;
    float y = 0;
    uint8_t flag = 0;
};

struct SOutlineGlyph {
    std::vector<SOutlinePoint> points;
    float advance = 0;
};

struct SOutlineFontData {
    std::vector<SOutlineGlyph> glyphs;
    uint8_t cmap[256] = {};
    // Unicode code unit and glyph, for every glyph a byte reaches and for the Cyrillic block.
    std::vector<std::pair<uint16_t, uint16_t>> unicode;
    // Top, left, bottom, right in ems.
    float box[4] = {};
};

// False with the reason in why: a file FreeType cannot open, cubic outlines, no Unicode map.
bool TtfRead(const std::string& path, SOutlineFontData& out, std::string& why);
// One glyph of the face by its Unicode code point (a private-use point of an icon font too), in ems
// as above; false with the reason in why when the face has no glyph there or it is cubic.
bool TtfReadGlyph(const std::string& path, uint32_t code, SOutlineGlyph& glyph, std::string& why);
