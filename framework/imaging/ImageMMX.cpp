/*
 * Blends a colour or an image into another image by a constant weight, by the source's alpha, or
 * by that alpha scaled with a weight. The image-level functions settle the weights that mean
 * nothing or everything, then walk the rows from the last up and hand each to a line routine. A
 * line routine takes four pixels at a time with SSE2 and leaves the rest, or the whole row without
 * SSE2, to the pixel methods of CImVector. One row can mix both paths, so their rounding has to
 * match.
 */
#include "framework/imaging/ImageMMX.h"

#include "framework/imaging/CommonArea.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/MMXContext.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Four pixels per step in 16-bit lanes: d * 256 + (s - d) * t wraps modulo 2^16 but the true value
// lies in 0..65280, so the shift by 8 gives lerp exactly. wLow weighs pixels 0 and 1, wHigh 2 and 3.
__m128i Lerp4_(__m128i d, __m128i s, __m128i wLow, __m128i wHigh)
{
    // For d = 200, s = 100 and weight 64: 51200 - 6400 = 44800, and >> 8 gives 175. Alpha is
    // blended like the colour, so callers clear or replace it.
    const __m128i zero = _mm_setzero_si128();
    const __m128i dl = _mm_unpacklo_epi8(d, zero);
    const __m128i dh = _mm_unpackhi_epi8(d, zero);
    const __m128i sl = _mm_unpacklo_epi8(s, zero);
    const __m128i sh = _mm_unpackhi_epi8(s, zero);
    const __m128i rl = _mm_srli_epi16(
        _mm_add_epi16(_mm_slli_epi16(dl, 8), _mm_mullo_epi16(_mm_sub_epi16(sl, dl), wLow)), 8);
    const __m128i rh = _mm_srli_epi16(
        _mm_add_epi16(_mm_slli_epi16(dh, 8), _mm_mullo_epi16(_mm_sub_epi16(sh, dh), wHigh)), 8);
    return _mm_packus_epi16(rl, rh);
}

// Per-pixel weights (one in each 32-bit lane, 0..256) spread over the pixels' four channels.
void Spread_(__m128i t, __m128i& wLow, __m128i& wHigh)
{
    // Weights t0 to t3 become the pairs t0 t0 t1 t1 t2 t2 t3 t3, then four copies each: t0 and t1
    // in wLow, t2 and t3 in wHigh.
    const __m128i t16 = _mm_packs_epi32(t, t);
    const __m128i pairs = _mm_unpacklo_epi16(t16, t16);
    wLow = _mm_unpacklo_epi32(pairs, pairs);
    wHigh = _mm_unpackhi_epi32(pairs, pairs);
}

// Clears the alpha byte of each pixel.
__m128i Colour_(__m128i v)
{
    return _mm_and_si128(v, _mm_set1_epi32(0x00FFFFFF));
}

// Alpha over by the weights t: 0 keeps d, 255 copies s, others blend the colour with alpha 0.
__m128i Over4_(__m128i d, __m128i s, __m128i t)
{
    __m128i wLow;
    __m128i wHigh;
    Spread_(t, wLow, wHigh);
    const __m128i blended = Colour_(Lerp4_(d, s, wLow, wHigh));
    // The exact cases need masks because the weights divide by 256: at 255 a source value 200 over
    // 0 would give 199, not 200. The masks never overlap, so the three parts can simply be or-ed
    // together. Kept and copied pixels bring their own alpha along.
    const __m128i keep = _mm_cmpeq_epi32(t, _mm_setzero_si128());
    const __m128i copy = _mm_cmpeq_epi32(t, _mm_set1_epi32(255));
    const __m128i other = _mm_andnot_si128(_mm_or_si128(keep, copy), blended);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(keep, d), _mm_and_si128(copy, s)), other);
}

// Unaligned access, so a line may start at any pixel.
__m128i Load_(const CImVector* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void Store_(CImVector* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// The shift is logical, leaving 0 to 255 in each 32-bit lane, ready to be used as weights.
__m128i Alpha_(__m128i s)
{
    return _mm_srli_epi32(s, 24);
}
#endif

// Walks the rows of the common area from the last up.
template<typename Line> bool Rows2_(CImage* target, CImage* source, Line line)
{
    return OnCommonArea(target, source, [&line](CImNavigator& t, CImNavigator& s) {
        const uint32_t width = t.TotalX();
        // Testing before the decrement lets the unsigned y reach row 0 and stop, and handles zero
        // rows.
        for (uint32_t y = t.TotalRows(); y-- > 0;) {
            const CMMXContext guard;
            line(t.Row(y), s.Row(y), width);
        }
    });
}

// The scaled alpha overs, with line(dst, src, count, w) for a row: w 0 does nothing, 256 or more is
// the plain alpha over.
template<typename Line> bool ScaledOver_(uint32_t w, CImage* target, CImage* source, Line line)
{
    // Checked before the weight, so a null image fails even when w is 0.
    if (!target || !source)
        return false;
    if (w == 0)
        return true;
    if (w >= 256)
        return CImageMMX::BlendIVsMMX(target, source);
    // Only weights 1 to 255 get here.
    return Rows2_(target, source, [w, &line](CImVector* d, CImVector* s, uint32_t n) { line(d, s, n, w); });
}

} // namespace

void CImageMMX::BlendLineMMX_(uint32_t w, CImVector* line, const CImVector& c, uint32_t count)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    // The same colour and weight serve every group of four; the blended pixels are stored with
    // alpha 0.
    const __m128i colour = _mm_set1_epi32(int32_t(c.Get()));
    const __m128i weight = _mm_set1_epi16(int16_t(w));
    for (; i + 4 <= count; i += 4)
        Store_(line + i, Colour_(Lerp4_(Load_(line + i), colour, weight, weight)));
#endif
    for (; i < count; ++i)
        line[i].Blend(w, c.Get());
}

void CImageMMX::BlendLineMMX_(CImVector* dst, const CImVector* src, uint32_t count)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        // Each source pixel supplies both the colour and, through its alpha, its own weight.
        const __m128i s = Load_(src + i);
        Store_(dst + i, Over4_(Load_(dst + i), s, Alpha_(s)));
    }
#endif
    for (; i < count; ++i)
        dst[i].Blend(&src[i]);
}

void CImageMMX::BlendLineMMX_(uint32_t w, CImVector* dst, const CImVector* src, uint32_t count)
{
    // Blending in place is the three-pointer form with dst as its first input.
    BlendLineMMX_(w, dst, dst, src, count);
}

void CImageMMX::BlendLineMMX_(
    uint32_t w, CImVector* dst, const CImVector* a, const CImVector* b, uint32_t count)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    // Weight 0 gives a and 256 gives b. Both groups are loaded before the store, so dst may be the
    // same line as a or b.
    const __m128i weight = _mm_set1_epi16(int16_t(w));
    for (; i + 4 <= count; i += 4)
        Store_(dst + i, Colour_(Lerp4_(Load_(a + i), Load_(b + i), weight, weight)));
#endif
    // A value copy first: dst may be b.
    for (; i < count; ++i) {
        CImVector v = a[i];
        v.Blend(w, &b[i]);
        dst[i] = v;
    }
}

void CImageMMX::BlendLineSAMMX_(CImVector* dst, const CImVector* src, uint32_t count, uint32_t w)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    // alpha * w fits a 16-bit lane for w up to 256.
    const __m128i weight = _mm_set1_epi32(int32_t(w));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = Load_(src + i);
        // Alpha sits in the low half of its 32-bit lane and the upper half is zero, so the 16-bit
        // multiply yields the whole product, up to 255 * 256 = 65280. Alpha 128 with w = 128 gives
        // weight 64; alpha 1 with w = 255 gives 0 and leaves the target pixel as it is.
        const __m128i t = _mm_srli_epi32(_mm_mullo_epi16(Alpha_(s), weight), 8);
        Store_(dst + i, Over4_(Load_(dst + i), s, t));
    }
#endif
    for (; i < count; ++i)
        dst[i].Blend255((src[i].A_() * w) >> 8, &src[i]);
}

// Here w scales the source colour while the alpha stays the weight. An opaque source value 200
// with w = 128 replaces the target by 100, whereas BlendLineSAMMX_ would mix 200 in with weight
// 127.
void CImageMMX::BlendScaledLineMMX_(CImVector* dst, const CImVector* src, uint32_t count, uint32_t w)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i weight = _mm_set1_epi16(int16_t(w));
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = Load_(src + i);
        // lerp(0, c, w) is c * w >> 8: the colour scaled, the alpha put back.
        const __m128i scaled
            = _mm_or_si128(Colour_(Lerp4_(zero, s, weight, weight)), _mm_and_si128(s, alpha));
        Store_(dst + i, Over4_(Load_(dst + i), scaled, Alpha_(s)));
    }
#endif
    for (; i < count; ++i) {
        // Scaled in a copy, as src must stay unchanged.
        CImVector s = src[i];
        s.ScaleRGB(w);
        dst[i].Blend(&s);
    }
}

bool CImageMMX::BlendIVsMMX(uint32_t w, CImage* image, const CImVector& c)
{
    if (!image)
        return false;
    // Weight 0 returns before a navigator with changed set is opened on the image.
    if (w == 0)
        return true;
    // The colour form blends up to 255 and fills only from 256, unlike the image forms below,
    // which copy from 255 on.
    if (w >= 256)
        return image->SetIVs(c.Get());
    if (image->ActiveArea().Empty())
        return true;
    CImNavigator nav(image, {.changed = true});
    if (!nav.IsValid())
        return false;
    for (uint32_t y = nav.TotalRows(); y-- > 0;) {
        const CMMXContext guard;
        BlendLineMMX_(w, nav.Row(y), c, nav.TotalX());
    }
    return true;
}

// Also the path the scaled forms take from weight 256 on.
bool CImageMMX::BlendIVsMMX(CImage* target, CImage* source)
{
    return Rows2_(target, source, [](CImVector* d, CImVector* s, uint32_t n) { BlendLineMMX_(d, s, n); });
}

bool CImageMMX::BlendIVsMMX(uint32_t w, CImage* target, CImage* source)
{
    if (!target || !source)
        return false;
    if (w == 0)
        return true;
    if (w >= 255)
        return target->CopyIVs(source);
    // This one weight bypasses the line routine.
    if (w == 127)
        return target->BlendIVs50(source);
    return Rows2_(target, source, [w](CImVector* d, CImVector* s, uint32_t n) { BlendLineMMX_(w, d, s, n); });
}

bool CImageMMX::BlendIVsMMX(uint32_t w, CImage* target, CImage* a, CImage* b, int32_t* field)
{
    if (!target || !a || !b)
        return false;
    // Both copies return before field is looked at, so they cover all rows and leave the counter
    // alone.
    if (w == 0)
        return target->CopyIVs(a);
    if (w >= 255)
        return target->CopyIVs(b);
    return OnCommonArea(target, a, b, [w, field](CImNavigator& t, CImNavigator& na, CImNavigator& nb) {
        // Field mode: rows n - 1 - p, n - 3 - p, ... with p the counter's parity before the call.
        uint32_t skip = 0;
        uint32_t step = 1;
        // The counter moves on by one per blend, so successive calls alternate between the two
        // sets of rows. It is increased as unsigned, which wraps instead of overflowing.
        if (field) {
            skip = uint32_t(*field) & 1;
            step = 2;
            *field = int32_t(uint32_t(*field) + 1);
        }
        const uint32_t rows = t.TotalRows();
        // With 6 rows, an even counter takes rows 5, 3, 1 and an odd one 4, 2, 0. y is signed so
        // that it can fall below 0 and end the loop; with no rows it starts there.
        for (int64_t y = int64_t(rows) - 1 - skip; y >= 0; y -= step) {
            const CMMXContext guard;
            const uint32_t row = uint32_t(y);
            BlendLineMMX_(w, t.Row(row), na.Row(row), nb.Row(row), t.TotalX());
        }
    });
}

bool CImageMMX::BlendScaledAlphaIVsMMX(uint32_t w, CImage* target, CImage* source)
{
    // The weight lowers the source's coverage and leaves its colour alone.
    return ScaledOver_(w, target, source, BlendLineSAMMX_);
}

bool CImageMMX::BlendScaledIVsMMX(uint32_t w, CImage* target, CImage* source)
{
    // The weight darkens the source's colour and leaves its coverage alone.
    return ScaledOver_(w, target, source, BlendScaledLineMMX_);
}
