// Fonts for the tests, built through the outline font's writer: Define, the tables filled in the
// machine's order, then stored in a resource environment with AddResource and read back with
// LoadResource.
#pragma once

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FoParms.h"
#include "framework/imaging/text/FoResRef.h"
#include "framework/imaging/text/OutlineFont.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace fonttest {

struct SPoint {
    float x = 0;
    float y = 0;
    uint8_t flag = 0;
};

struct SGlyph {
    std::vector<SPoint> points;
    float advance = 0;
};

struct SFontSpec {
    std::vector<SGlyph> glyphs;
    std::vector<std::pair<uint8_t, uint8_t>> cmap; // code, glyph
    std::vector<std::pair<uint16_t, uint16_t>> twoB; // code from 0x8000, glyph
    std::vector<std::pair<uint16_t, uint16_t>> unicode; // code unit, glyph
    bool twoByte = false;
    bool isUnicode = false;
    CRect box {-1.0f, 0.0f, 0.25f, 1.0f};
};

// A closed square contour from (l, t) to (r, b), its last point ending the glyph when last is set.
inline std::vector<SPoint> Square(float t, float l, float b, float r, bool last = true)
{
    const uint8_t end
        = COutlineFont::kOnOutline | COutlineFont::kContourEnd | (last ? COutlineFont::kGlyphEnd : 0);
    return {{l, t, COutlineFont::kOnOutline}, {r, t, COutlineFont::kOnOutline},
        {r, b, COutlineFont::kOnOutline}, {l, b, end}};
}

// The glyph without outline: one point flagged 0x04.
inline SGlyph Empty(float advance = 0.25f)
{
    return SGlyph {{{0, 0, COutlineFont::kGlyphEnd}}, advance};
}

// A font in the application's spool environment, filled from the description; null when it cannot be.
inline std::unique_ptr<COutlineFont> Build(const SFontSpec& s)
{
    auto font = std::make_unique<COutlineFont>(CSuCreation(CApplCore::appl_->SpoolEnv()), CFoParms());
    uint32_t points = 0;
    for (const SGlyph& g : s.glyphs)
        points += uint32_t(g.points.size());
    if (!font || !font->IsValid()
        || !font->Define(points, uint32_t(s.glyphs.size()), s.box, s.twoByte, s.isUnicode) || !font->Hold())
        return nullptr;
    std::memset(font->Get(), 0, font->Size());
    for (const auto& [code, glyph] : s.cmap)
        font->SetCMap(code, glyph);
    uint32_t at = 0;
    for (size_t g = 0; g < s.glyphs.size(); ++g) {
        font->SetGlyph(uint32_t(g), at, s.glyphs[g].advance);
        for (const SPoint& p : s.glyphs[g].points)
            font->SetPoint(at++, p.x, p.y, p.flag);
    }
    for (const auto& [code, glyph] : s.twoB)
        font->SetTwoBData(code, glyph);
    for (const auto& [code, glyph] : s.unicode)
        font->SetUnicodeMap(code, glyph);
    font->Release(true);
    return font;
}

inline int32_t StoreFont(CResourceEnv* env, COutlineFont& font, const char* name)
{
    return CResourceEnv::AddResource(env, &font, CFoParms(false, CFoResRef(name, false)), true);
}

// The named font of env, subscribed with its header restored; result receives LoadResource's code
// (kErrMemory, and the font null, when the pool has no room for it).
inline std::unique_ptr<COutlineFont> LoadFont(CResourceEnv* env, const char* name, int32_t* result = nullptr)
{
    auto font = std::make_unique<COutlineFont>(CSuCreation(env));
    if (!font) {
        if (result)
            *result = kErrMemory;
        return font;
    }
    CFoParms parms(true, CFoResRef(name, false));
    const int32_t r = CResourceEnv::LoadResource(env, *font, parms, false);
    if (result)
        *result = r;
    return font;
}

} // namespace fonttest
