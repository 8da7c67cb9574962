#include "framework/imaging/ImVector64.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {

constexpr int64_t kFull = 65535;

// Channels widened to signed 64 bits, so that differences times a 16-bit weight keep their sign
// and every shift rounds toward minus infinity.
struct SPx {
    int64_t a, r, g, b;
};

SPx Load(const CImVector64* v)
{
    return {v->A_(), v->R_(), v->G_(), v->B_()};
}

void Store(CImVector64* out, const SPx& p)
{
    out->Set(uint32_t(p.a), uint32_t(p.r), uint32_t(p.g), uint32_t(p.b));
}

// The top channel weighted by its own alpha; an opaque top is taken whole.
int64_t Premul(int64_t t, int64_t a)
{
    return a < kFull ? (a * t) >> 16 : t;
}

// From b toward the mode value m by the top's alpha; the result lies between b and m.
int64_t Lerp(int64_t b, int64_t m, int64_t a)
{
    return a < kFull ? b + (((m - b) * a) >> 16) : m;
}

// Applies f(t, b, a) to red, green and blue; the result keeps base's alpha.
template<typename F> void PerColour(const CImVector64* top, const CImVector64* base, CImVector64* out, F f)
{
    const SPx t = Load(top);
    const SPx b = Load(base);
    Store(out, {b.a, f(t.r, b.r, t.a), f(t.g, b.g, t.a), f(t.b, b.b, t.a)});
}

// Soft-light style mix: multiply in the dark half, screen in the light half, branch chosen by c.
int64_t ProceduralMix(int64_t t, int64_t b, int64_t c)
{
    if (c <= 32767)
        return (b * t) >> 15;
    return kFull - (((kFull - b) * (kFull - t)) >> 15);
}

} // namespace

void CImVector64::Blend(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    const SPx t = Load(top);
    const SPx b = Load(base);
    Store(out, {(t.a + b.a) >> 1, (t.r + b.r) >> 1, (t.g + b.g) >> 1, (t.b + b.b) >> 1});
}

void CImVector64::Add(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(
        top, base, out, [](int64_t t, int64_t b, int64_t a) { return std::min(Premul(t, a) + b, kFull); });
}

void CImVector64::Subtract(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(top, base, out,
        [](int64_t t, int64_t b, int64_t a) { return std::max(b - Premul(t, a), int64_t(0)); });
}

void CImVector64::Multiply(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    // A transparent top fades toward white, which multiplies as no change.
    PerColour(top, base, out, [](int64_t t, int64_t b, int64_t a) {
        const int64_t u = a < kFull ? t + (((kFull - t) * (kFull - a)) >> 16) : t;
        return (b * u) >> 16;
    });
}

void CImVector64::Screen(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(top, base, out, [](int64_t t, int64_t b, int64_t a) {
        return kFull - (((kFull - b) * (kFull - Premul(t, a))) >> 16);
    });
}

void CImVector64::Lighten(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(top, base, out, [](int64_t t, int64_t b, int64_t a) { return std::max(t - (kFull - a), b); });
}

void CImVector64::Darken(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(top, base, out, [](int64_t t, int64_t b, int64_t a) { return std::min(t + (kFull - a), b); });
}

void CImVector64::Procedural(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(
        top, base, out, [](int64_t t, int64_t b, int64_t a) { return Lerp(b, ProceduralMix(t, b, b), a); });
}

void CImVector64::Reverse(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(
        top, base, out, [](int64_t t, int64_t b, int64_t a) { return Lerp(b, ProceduralMix(t, b, t), a); });
}

void CImVector64::Difference(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(top, base, out, [](int64_t t, int64_t b, int64_t a) { return Lerp(b, std::abs(t - b), a); });
}

void CImVector64::Similarity(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(
        top, base, out, [](int64_t t, int64_t b, int64_t a) { return Lerp(b, kFull - std::abs(t - b), a); });
}

void CImVector64::Difference2(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(top, base, out,
        [](int64_t t, int64_t b, int64_t a) { return Lerp(b, std::abs((kFull - t) - b), a); });
}

void CImVector64::Overlay(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    const SPx t = Load(top);
    const SPx b = Load(base);
    if (t.a == 0) {
        *out = *base;
        return;
    }
    if (t.a == kFull || b.a == 0) {
        *out = *top;
        return;
    }
    // Over an opaque base the top's alpha is its share; otherwise the share is the top's part of
    // the combined coverage.
    int64_t alpha = kFull;
    int64_t share = t.a;
    if (b.a != kFull) {
        alpha = t.a + (((kFull - t.a) * b.a) >> 16);
        share = int64_t(uint64_t(t.a) * 65536 / uint64_t(alpha + 1));
    }
    auto mix = [share](int64_t tc, int64_t bc) { return bc + (((tc - bc) * share) >> 16); };
    Store(out, {alpha, mix(t.r, b.r), mix(t.g, b.g), mix(t.b, b.b)});
}

void CImVector64::BlendInto(const CImVector64* top, const CImVector64* base, CImVector64* out)
{
    PerColour(top, base, out, [](int64_t t, int64_t b, int64_t a) { return a == 0 ? b : Lerp(b, t, a); });
}

void CImVector64::None(const CImVector64*, const CImVector64*, CImVector64* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i].Black();
}

// Each array mode runs its single-pixel namesake over the arrays.
#define T55_GLUE_ARRAY(Mode)                                                                                 \
    void CImVector64::Mode(                                                                                  \
        const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count)                   \
    {                                                                                                        \
        for (uint32_t i = 0; i < count; ++i)                                                                 \
            Mode(top + i, base + i, out + i);                                                                \
    }
T55_GLUE_ARRAY(Blend)
T55_GLUE_ARRAY(Add)
T55_GLUE_ARRAY(Subtract)
T55_GLUE_ARRAY(Multiply)
T55_GLUE_ARRAY(Screen)
T55_GLUE_ARRAY(Lighten)
T55_GLUE_ARRAY(Darken)
T55_GLUE_ARRAY(Procedural)
T55_GLUE_ARRAY(Reverse)
T55_GLUE_ARRAY(Difference)
T55_GLUE_ARRAY(Similarity)
T55_GLUE_ARRAY(Difference2)
T55_GLUE_ARRAY(Overlay)
T55_GLUE_ARRAY(BlendInto)
#undef T55_GLUE_ARRAY

CImVector64::GlueProc CImVector64::GlueFn(uint32_t index)
{
    static const GlueProc kModes[16] = {nullptr, &None, &Blend, &Add, &Subtract, &Multiply, &Screen, &Lighten,
        &Darken, &Procedural, &Reverse, &Difference, &Similarity, &Difference2, &Overlay, &BlendInto};
    return index < NumGlueFns() ? kModes[index] : nullptr;
}

void CImVector64::CvtToCMYK()
{
    // Ink coefficients of the eight cube corners, indexed by red, green and blue bits (red highest).
    static const uint32_t kAlpha[8] = {89, 10, 66, 130, 256, 145, 256, 256};
    static const uint32_t kRed[8] = {120, 33, 256, 256, 18, 79, 256, 256};
    static const uint32_t kGreen[8] = {125, 256, 20, 201, 0, 256, 15, 256};
    const uint64_t channel[3] = {R_(), G_(), B_()};
    uint64_t sumA = 0, sumR = 0, sumG = 0, black = 0;
    for (uint32_t corner = 0; corner < 8; ++corner) {
        auto factor = [&](int c, uint32_t bit) { return (corner & bit) ? channel[c] : kFull - channel[c]; };
        const uint64_t w = (((factor(1, 2) * factor(0, 4)) >> 16) * factor(2, 1)) >> 16;
        sumA += w * kAlpha[corner];
        sumR += w * kRed[corner];
        sumG += w * kGreen[corner];
        if (corner == 0)
            black = w;
    }
    Set(uint32_t(sumA >> 8), uint32_t(sumR >> 8), uint32_t(sumG >> 8), uint32_t(kFull - black));
}

void PrintTo(const CImVector64& v, std::ostream* os)
{
    char text[40];
    std::snprintf(text, sizeof text, "(a %u r %u g %u b %u)", unsigned(v.A_()), unsigned(v.R_()),
        unsigned(v.G_()), unsigned(v.B_()));
    *os << text;
}
