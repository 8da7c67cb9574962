// Glyphs per second through the outline rasterizer at 12 pixels per em: a font of a ring (two
// contours of eight quadratic segments each, as an "o" is made), a stem and a bowl with a stem,
// drawn in turn along lines of a 256 x 64 image, in colour and into alpha; and the same font laid
// out through a style: 12-pixel labels and a wrapped, centred 500-character paragraph.
#include "bench/BenchFramework.h"
#include "framework/foundation/ApplCore.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/FoParms.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/imaging/text/FontHolder.h"
#include "framework/imaging/text/OutlineFont.h"
#include "framework/spool/SuCreation.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SPt {
    float x, y;
    uint8_t flag;
};

// A closed contour of eight quadratic segments around (cx, cy): control points on the circle of
// radius r / cos(22.5 degrees), on-outline points midway between them.
std::vector<SPt> Circle(float cx, float cy, float rx, float ry, bool last)
{
    std::vector<SPt> p;
    const double k = 1.0 / std::cos(M_PI / 8);
    for (int i = 0; i < 8; ++i) {
        const double a = M_PI / 4 * i;
        p.push_back({float(cx + rx * k * std::cos(a)), float(cy + ry * k * std::sin(a)), 0});
    }
    p.back().flag = uint8_t(COutlineFont::kContourEnd | (last ? COutlineFont::kGlyphEnd : 0));
    return p;
}

std::vector<SPt> Box(float t, float l, float b, float r, bool last)
{
    return {{l, t, 1}, {r, t, 1}, {r, b, 1},
        {l, b, uint8_t(1 | COutlineFont::kContourEnd | (last ? COutlineFont::kGlyphEnd : 0))}};
}

std::unique_ptr<COutlineFont> MakeFont(CSpoolEnv* env)
{
    std::vector<std::vector<SPt>> glyphs;
    std::vector<SPt> o = Circle(0.3f, -0.27f, 0.27f, 0.28f, false);
    const std::vector<SPt> inner = Circle(0.3f, -0.27f, 0.17f, 0.19f, true);
    o.insert(o.end(), inner.begin(), inner.end());
    glyphs.push_back(o);
    glyphs.push_back(Box(-0.76f, 0.09f, 0.0f, 0.2f, true));
    std::vector<SPt> d = Circle(0.28f, -0.27f, 0.25f, 0.28f, false);
    const std::vector<SPt> stem = Box(-0.76f, 0.45f, 0.0f, 0.56f, true);
    d.insert(d.end(), stem.begin(), stem.end());
    glyphs.push_back(d);
    // The space: one point, no outline.
    glyphs.push_back({{0.0f, 0.0f, COutlineFont::kGlyphEnd}});
    uint32_t points = 0;
    for (const auto& g : glyphs)
        points += uint32_t(g.size());
    auto font = std::make_unique<COutlineFont>(CSuCreation(env), CFoParms());
    if (!font->Define(points, uint32_t(glyphs.size()), CRect(-0.93f, -0.02f, 0.24f, 1.0f), false, false)
        || !font->Hold())
        return nullptr;
    std::memset(font->Get(), 0, font->Size());
    for (uint32_t c = 'a'; c <= 'z'; ++c)
        font->SetCMap(uint8_t(c), uint8_t(c % 3));
    font->SetCMap(' ', 3);
    uint32_t at = 0;
    for (size_t g = 0; g < glyphs.size(); ++g) {
        font->SetGlyph(uint32_t(g), at, g == 3 ? 0.3f : 0.6f);
        for (const SPt& p : glyphs[g])
            font->SetPoint(at++, p.x, p.y, p.flag);
    }
    font->Release(true);
    return font;
}

void BM_Glyphs12(benchmark::State& state)
{
    BenchFramework framework;
    auto font = MakeFont(framework.env);
    CImage image(CImCreation(framework.env, 256, 64), CImParms());
    const CImVector color(0xFF202020u);
    const bool alpha = state.range(0) != 0;
    const C22Matrix m(12, 0, 0, 12);
    int64_t glyphs = 0;
    {
        CFontHolder hold(font.get());
        for (auto _ : state) {
            for (int line = 0; line < 4; ++line)
                for (int i = 0; i < 36; ++i) {
                    const C2Vector origin(2.0f + 7.0f * i + 0.3f * line, 13.0f + 15.0f * line);
                    benchmark::DoNotOptimize(font->RasterizeGlyph(
                        uint16_t(i % 3), origin, m, &image, alpha ? nullptr : &color, false));
                    ++glyphs;
                }
        }
    }
    state.SetItemsProcessed(glyphs);
    state.counters["Text/glyphs per second"]
        = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Glyphs12)->Arg(0)->Arg(1);

// Glyphs per second of whole texts drawn through a style: range 0 selects 12-pixel labels of 13
// characters, range 1 a 500-character paragraph wrapped at 240 pixels and centred.
void BM_StyleText(benchmark::State& state)
{
    BenchFramework framework;
    auto font = MakeFont(framework.env);
    CImage image(CImCreation(framework.env, 256, 256), CImParms());
    CFoStyle style(C22Matrix(12, 0, 0, 12), CImVector(0xFF202020u), 0, 0);
    static_cast<void>(style.SetFont(font.get(), 1));
    std::string text = "label of text";
    C2Vector origin(4, 4);
    if (state.range(0) != 0) {
        text.clear();
        while (text.size() < 500)
            text += "quick brown foxes jump over lazy dogs ";
        text.resize(500);
        style.SetWrapWidth(240);
        style.SetJust(C2Vector(0.5f, 0));
        origin = C2Vector(128, 4);
    }
    int64_t glyphs = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(style.Draw(text.c_str(), origin, &image, CIntlSupport::kSystem8Bit));
        glyphs += int64_t(text.size());
    }
    state.SetItemsProcessed(glyphs);
    state.counters["Text/glyphs per second"]
        = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StyleText)->Arg(0)->Arg(1);

} // namespace
