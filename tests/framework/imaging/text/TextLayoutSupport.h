// The fonts, images and style records of the text layout and style tests: a font of axis-aligned
// squares whose edges fall on whole pixels at 12 pixels per em, stored in a test resource file.
#pragma once

#include "framework/imaging/text/FoStyle.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/framework/imaging/text/FontBuilder.h"
#include "tests/framework/spool/ResListSupport.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace texttest {

using namespace fonttest;

// 'A' 0.5 wide and 0.75 high on the baseline, 'g' reaching 0.25 below it, 'W' 1 wide, '.' 0.1
// square advancing 0.2, the space empty advancing 0.25; a line feed shows as 'A'.
inline SFontSpec SquareFont()
{
    SFontSpec s;
    s.glyphs.push_back({Square(-0.5f, 0.0f, 0.0f, 0.5f), 0.6f});
    s.glyphs.push_back(Empty(0.25f));
    s.glyphs.push_back({Square(-0.75f, 0.0f, 0.0f, 0.5f), 0.5f});
    s.glyphs.push_back({Square(-0.5f, 0.0f, 0.25f, 0.5f), 0.5f});
    s.glyphs.push_back({Square(-0.75f, 0.0f, 0.0f, 1.0f), 1.0f});
    s.glyphs.push_back({Square(-0.1f, 0.0f, 0.0f, 0.1f), 0.2f});
    s.cmap = {{' ', 1}, {13, 1}, {'A', 2}, {10, 2}, {'g', 3}, {'W', 4}, {'.', 5}};
    s.box = CRect(-1.0f, 0.0f, 0.25f, 1.0f);
    return s;
}

// Stores the square font as number and name of file.
inline int32_t AddSquareFont(CResFile& file, int32_t number, const char* name)
{
    auto font = Build(SquareFont());
    if (!font)
        return 1;
    CFoResRef ref(number, false);
    if (ref.SetName(name) != 0)
        return 16;
    return CResourceEnv::AddResource(&file.Env(), font.get(), CFoParms(false, ref), true);
}

inline void PutBE32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(v >> shift);
}

inline void PutFloat(std::string& out, float f)
{
    uint32_t v = 0;
    std::memcpy(&v, &f, sizeof v);
    PutBE32(out, v);
}

struct SStyleRecord {
    uint32_t fontNumber = 0;
    std::string fontName;
    float m[4] = {12, 0, 0, 12};
    uint32_t color = 0xFF000000u;
    float jx = 0, jy = 0, spacing = 0, leading = 1;
    uint32_t wrap = 0;
    uint32_t switches = 0;
};

// The 104 bytes of a "fost" record.
inline std::string StyleRecord(const SStyleRecord& r)
{
    std::string out = "fost0100";
    out.append(16, '\0');
    PutBE32(out, r.fontNumber);
    std::string name = r.fontName.substr(0, 32);
    name.resize(32, '\0');
    out += name;
    for (float v : r.m)
        PutFloat(out, v);
    PutBE32(out, r.color);
    PutFloat(out, r.jx);
    PutFloat(out, r.jy);
    PutFloat(out, r.spacing);
    PutFloat(out, r.leading);
    PutBE32(out, r.wrap);
    PutBE32(out, r.switches);
    return out;
}

// A transparent white image for alpha drawing.
inline std::unique_ptr<CImage> Blank(uint32_t w, uint32_t h)
{
    auto image = imagetest::MakeImage(w, h);
    imagetest::Fill(*image, std::vector<uint32_t>(size_t(w) * h, 0x00FFFFFFu));
    return image;
}

// Pixels whose alpha passed one half: the ink.
inline std::vector<bool> Ink(CImage& image)
{
    std::vector<bool> ink;
    for (uint32_t p : imagetest::Pixels(image))
        ink.push_back((p >> 24) > 127);
    return ink;
}

// The bounding box of the ink, bottom and right exclusive; (0, 0, 0, 0) for none.
inline CiRect InkBox(CImage& image)
{
    const CiRect all = image.TotalArea();
    const auto w = uint32_t(all.right - all.left);
    const std::vector<bool> ink = Ink(image);
    CiRect box(0, 0, 0, 0);
    bool any = false;
    for (uint32_t i = 0; i < ink.size(); ++i) {
        if (!ink[i])
            continue;
        const auto x = int32_t(i % w), y = int32_t(i / w);
        if (!any)
            box = CiRect(y, x, y + 1, x + 1);
        box = CiRect(std::min(box.top, y), std::min(box.left, x), std::max(box.bottom, y + 1),
            std::max(box.right, x + 1));
        any = true;
    }
    return box;
}

} // namespace texttest
