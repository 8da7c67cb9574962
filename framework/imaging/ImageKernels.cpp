/*
 * Computes rows of medians, box halvings, linear blends and [1 2 1] taps on packed 8-bit or 16-bit
 * values. Highway includes the code up to HWY_AFTER_NAMESPACE once per instruction set, and the
 * part under HWY_ONCE, compiled a single time, builds the dispatch tables and the public entry
 * points. Each kernel takes whole vectors while they fit and finishes the row with a scalar loop,
 * so the two loops must agree to the bit: a change to one needs the same change in the other.
 */
#include "framework/imaging/ImageKernels.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file by this name for every target, so it must follow the file
// when that is moved or renamed.
#define HWY_TARGET_INCLUDE "framework/imaging/ImageKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

// Functions between here and HWY_AFTER_NAMESPACE are compiled with the current target's
// instructions enabled; a helper that uses vectors has to stay inside.
HWY_BEFORE_NAMESPACE();
namespace imagekernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

uint8_t Min3_(uint8_t a, uint8_t b, uint8_t c)
{
    return a < b ? (a < c ? a : c) : (b < c ? b : c);
}

uint8_t Max3_(uint8_t a, uint8_t b, uint8_t c)
{
    return a > b ? (a > c ? a : c) : (b > c ? b : c);
}

// Clamps c to the range spanned by a and b: for 9, 4, 6 the range is 4 to 9 and c = 6 stays.
uint8_t Med3_(uint8_t a, uint8_t b, uint8_t c)
{
    const uint8_t lo = a < b ? a : b;
    const uint8_t hi = a < b ? b : a;
    return c < lo ? lo : (c > hi ? hi : c);
}

// Med3_ without branches: for 9, 4, 6 it is max(4, min(9, 6)) = 6.
template<class V> V Med3V_(V a, V b, V c)
{
    return hn::Max(hn::Min(a, b), hn::Min(hn::Max(a, b), c));
}

// Each column of three is sorted into lo, mid and hi; the median of nine is then the median of the
// largest low, the middle mid and the smallest high of three neighbouring columns.
void Median3Row(const uint32_t* r0, const uint32_t* r1, const uint32_t* r2, uint32_t w, uint32_t* lo,
    uint32_t* mid, uint32_t* hi, uint32_t* out)
{
    // Channels are independent bytes, so the row is handled as 4w bytes. Column x is stored at
    // pixel x + 1 of the scratch rows, which leaves a free pixel at both ends.
    const size_t bytes = size_t(w) * 4;
    const auto* a = reinterpret_cast<const uint8_t*>(r0);
    const auto* b = reinterpret_cast<const uint8_t*>(r1);
    const auto* c = reinterpret_cast<const uint8_t*>(r2);
    auto* l = reinterpret_cast<uint8_t*>(lo);
    auto* m = reinterpret_cast<uint8_t*>(mid);
    auto* h = reinterpret_cast<uint8_t*>(hi);
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    // HWY_SCALAR vectors have a single lane, too small for a pixel, so there the byte loops do the
    // whole row.
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint32_t, decltype(d8)> d32;
    const size_t lanes = hn::Lanes(d8);
    for (; i + lanes <= bytes; i += lanes) {
        const auto va = hn::LoadU(d8, a + i);
        const auto vb = hn::LoadU(d8, b + i);
        const auto vc = hn::LoadU(d8, c + i);
        hn::StoreU(hn::Min(hn::Min(va, vb), vc), d8, l + 4 + i);
        hn::StoreU(Med3V_(va, vb, vc), d8, m + 4 + i);
        hn::StoreU(hn::Max(hn::Max(va, vb), vc), d8, h + 4 + i);
    }
#endif
    for (; i < bytes; ++i) {
        l[4 + i] = Min3_(a[i], b[i], c[i]);
        m[4 + i] = Med3_(a[i], b[i], c[i]);
        h[4 + i] = Max3_(a[i], b[i], c[i]);
    }
    // Fills the two free pixels with the row's end columns. It has to run between the passes: the
    // second one reads a neighbour on either side of each column.
    for (uint32_t* s : {lo, mid, hi}) {
        s[0] = s[1];
        s[w + 1] = s[w];
    }
    auto* o = reinterpret_cast<uint8_t*>(out);
    i = 0;
#if HWY_TARGET != HWY_SCALAR
    const auto opaque = hn::Set(d32, 0xFF000000u);
    for (; i + lanes <= bytes; i += lanes) {
        // Offsets 0, 4 and 8 are the columns left of, at and right of the output pixel; the last
        // load ends exactly at the w + 2 pixels of scratch. For sorted columns (1, 5, 9), (2, 4,
        // 8) and (3, 6, 7) the largest low is 3, the median mid 5 and the smallest high 7, whose
        // median 5 is that of all nine.
        const auto low
            = hn::Max(hn::Max(hn::LoadU(d8, l + i), hn::LoadU(d8, l + i + 4)), hn::LoadU(d8, l + i + 8));
        const auto middle = Med3V_(hn::LoadU(d8, m + i), hn::LoadU(d8, m + i + 4), hn::LoadU(d8, m + i + 8));
        const auto high
            = hn::Min(hn::Min(hn::LoadU(d8, h + i), hn::LoadU(d8, h + i + 4)), hn::LoadU(d8, h + i + 8));
        const auto median = hn::BitCast(d32, Med3V_(low, middle, high));
        hn::StoreU(hn::BitCast(d8, hn::Or(median, opaque)), d8, o + i);
    }
#endif
    // Taken before the byte loop advances i: pixels below this already have their alpha set, while
    // the byte loop writes a median into alpha that the last loop must overwrite with 255.
    const size_t done = i / 4;
    for (; i < bytes; ++i)
        o[i] = Med3_(Max3_(l[i], l[i + 4], l[i + 8]), Med3_(m[i], m[i + 4], m[i + 8]),
            Min3_(h[i], h[i + 4], h[i + 8]));
    for (size_t p = done; p < w; ++p)
        out[p] |= 0xFF000000u;
}

// floor(sum * 4210752 / 2^24) for sums to 1020, in 16 bits: sum * 0x4040 split into its high and low
// halves, plus the carry of adding sum / 4 to the low half.
template<class D, class V> V Quarter_(D d, V sum)
{
    // For sum 255 the product is 4194240, high 63 and low 65472; adding 63 gives 65535, no carry,
    // so the result is 63. A carry shows as carried < low, and subtracting that mask, which is -1,
    // adds 1.
    const auto k = hn::Set(d, uint16_t(0x4040));
    const auto high = hn::MulHigh(sum, k);
    const auto low = hn::Mul(sum, k);
    const auto carried = hn::Add(low, hn::ShiftRight<2>(sum));
    return hn::Sub(high, hn::VecFromMask(d, hn::Lt(carried, low)));
}

// Reads 2w pixels from each source row.
void BoxDown2Row(const uint32_t* s0, const uint32_t* s1, uint32_t w, uint32_t* out)
{
    auto* o = reinterpret_cast<uint8_t*>(out);
    size_t x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint32_t> d32;
    const hn::Repartition<uint8_t, decltype(d32)> d8;
    const hn::Half<decltype(d8)> d8h;
    const hn::Repartition<uint16_t, decltype(d32)> d16;
    const hn::Repartition<int16_t, decltype(d32)> di16;
    const size_t lanes = hn::Lanes(d32);
    const size_t half = hn::Lanes(d8h);
    for (; x + lanes <= w; x += lanes) {
        const auto a0 = hn::LoadU(d32, s0 + 2 * x);
        const auto b0 = hn::LoadU(d32, s0 + 2 * x + lanes);
        const auto a1 = hn::LoadU(d32, s1 + 2 * x);
        const auto b1 = hn::LoadU(d32, s1 + 2 * x + lanes);
        // Splits the blocks into left and right columns: with four lanes, a0 holds pixels 0 to 3
        // and b0 4 to 7, giving 0, 2, 4, 6 in e0 and 1, 3, 5, 7 in o0.
        const auto e0 = hn::BitCast(d8, hn::ConcatEven(d32, b0, a0));
        const auto o0 = hn::BitCast(d8, hn::ConcatOdd(d32, b0, a0));
        const auto e1 = hn::BitCast(d8, hn::ConcatEven(d32, b1, a1));
        const auto o1 = hn::BitCast(d8, hn::ConcatOdd(d32, b1, a1));
        // Four bytes add up to as much as 1020, so they are widened to 16 bits before adding.
        const auto lower = hn::Add(
            hn::Add(hn::PromoteTo(d16, hn::LowerHalf(d8h, e0)), hn::PromoteTo(d16, hn::LowerHalf(d8h, o0))),
            hn::Add(hn::PromoteTo(d16, hn::LowerHalf(d8h, e1)), hn::PromoteTo(d16, hn::LowerHalf(d8h, o1))));
        const auto upper = hn::Add(
            hn::Add(hn::PromoteTo(d16, hn::UpperHalf(d8h, e0)), hn::PromoteTo(d16, hn::UpperHalf(d8h, o0))),
            hn::Add(hn::PromoteTo(d16, hn::UpperHalf(d8h, e1)), hn::PromoteTo(d16, hn::UpperHalf(d8h, o1))));
        // The narrowing to bytes takes signed input; quarters are at most 255, so reading them as
        // signed changes nothing.
        hn::StoreU(hn::DemoteTo(d8h, hn::BitCast(di16, Quarter_(d16, lower))), d8h, o + 4 * x);
        hn::StoreU(hn::DemoteTo(d8h, hn::BitCast(di16, Quarter_(d16, upper))), d8h, o + 4 * x + half);
    }
#endif
    for (; x < w; ++x) {
        const auto* p = reinterpret_cast<const uint8_t*>(s0 + 2 * x);
        const auto* q = reinterpret_cast<const uint8_t*>(s1 + 2 * x);
        for (size_t c = 0; c < 4; ++c) {
            // Channels 10, 20, 30 and 41 sum to 101, and 101 * 4210752 >> 24 is 25: the mean 25.25
            // rounded down.
            const uint64_t sum = uint64_t(p[c]) + p[c + 4] + q[c] + q[c + 4];
            o[4 * x + c] = uint8_t((sum * 4210752u) >> 24);
        }
    }
}

// a + floor((b - a) * f / 256) for 8-bit channels widened to 16 bits, f2 = 128 f: the doubled
// difference times f2 is 65536 times the product, whose high half is its floor.
template<class V> V Lerp_(V a, V b, V f2)
{
    // With a = 100, b = 50 and f = 64, the doubled difference -100 times 8192 is -819200, whose
    // high half is -13, so the result is 87.
    return hn::Add(a, hn::MulHigh(hn::ShiftLeft<1>(hn::Sub(b, a)), f2));
}

// The shift of a negative product rounds down just as the high half in Lerp_ does: -50 * 64 >> 8
// is also -13.
uint8_t LerpByte_(uint8_t a, uint8_t b, int32_t f)
{
    return uint8_t(int32_t(a) + (((int32_t(b) - int32_t(a)) * f) >> 8));
}

void LerpAcross(const uint32_t* s, const int32_t* sx, const int16_t* f, uint32_t w, uint32_t* out)
{
    auto* o = reinterpret_cast<uint8_t*>(out);
    size_t x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<int32_t> di32;
    const hn::Repartition<uint32_t, decltype(di32)> d32;
    const hn::Repartition<uint8_t, decltype(di32)> d8;
    const hn::Half<decltype(d8)> d8h;
    const hn::Repartition<int16_t, decltype(di32)> di16;
    const size_t lanes = hn::Lanes(di32);
    const size_t half = hn::Lanes(d8h);
    for (; x + lanes <= w; x += lanes) {
        const auto index = hn::LoadU(di32, sx + x);
        // One index vector serves both gathers, the second from a base one pixel further on.
        const auto a = hn::BitCast(d8, hn::GatherIndex(d32, s, index));
        const auto b = hn::BitCast(d8, hn::GatherIndex(d32, s + 1, index));
        // f has four entries per output pixel, one per channel, so its lanes line up with the
        // widened bytes. half counts bytes in half a vector, which is also the number of 16-bit
        // lanes in a full one.
        const auto lower = Lerp_(hn::PromoteTo(di16, hn::LowerHalf(d8h, a)),
            hn::PromoteTo(di16, hn::LowerHalf(d8h, b)), hn::LoadU(di16, f + 4 * x));
        const auto upper = Lerp_(hn::PromoteTo(di16, hn::UpperHalf(d8h, a)),
            hn::PromoteTo(di16, hn::UpperHalf(d8h, b)), hn::LoadU(di16, f + 4 * x + half));
        hn::StoreU(hn::DemoteTo(d8h, lower), d8h, o + 4 * x);
        hn::StoreU(hn::DemoteTo(d8h, upper), d8h, o + 4 * x + half);
    }
#endif
    for (; x < w; ++x) {
        const auto* a = reinterpret_cast<const uint8_t*>(s + sx[x]);
        // The first of the four equal entries is enough; the shift by 7 takes 128 f back to f.
        for (size_t c = 0; c < 4; ++c)
            o[4 * x + c] = LerpByte_(a[c], a[c + 4], f[4 * x] >> 7);
    }
}

void LerpDown(const uint32_t* top, const uint32_t* bottom, int32_t fy, uint32_t w, uint32_t* out)
{
    const size_t bytes = size_t(w) * 4;
    const auto* t = reinterpret_cast<const uint8_t*>(top);
    const auto* b = reinterpret_cast<const uint8_t*>(bottom);
    auto* o = reinterpret_cast<uint8_t*>(out);
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint8_t> d8;
    const hn::Half<decltype(d8)> d8h;
    const hn::Repartition<int16_t, decltype(d8)> di16;
    const size_t lanes = hn::Lanes(d8);
    const size_t half = hn::Lanes(d8h);
    // fy must stay within 0 to 255: 255 * 128 = 32640 fits a signed 16-bit lane, 256 * 128 would
    // not.
    const auto f2 = hn::Set(di16, int16_t(fy * 128));
    for (; i + lanes <= bytes; i += lanes) {
        const auto vt = hn::LoadU(d8, t + i);
        const auto vb = hn::LoadU(d8, b + i);
        const auto lower = Lerp_(
            hn::PromoteTo(di16, hn::LowerHalf(d8h, vt)), hn::PromoteTo(di16, hn::LowerHalf(d8h, vb)), f2);
        const auto upper = Lerp_(
            hn::PromoteTo(di16, hn::UpperHalf(d8h, vt)), hn::PromoteTo(di16, hn::UpperHalf(d8h, vb)), f2);
        hn::StoreU(hn::DemoteTo(d8h, lower), d8h, o + i);
        hn::StoreU(hn::DemoteTo(d8h, upper), d8h, o + i + half);
    }
#endif
    for (; i < bytes; ++i)
        o[i] = LerpByte_(t[i], b[i], fy);
}

// (a + 2b + c + 2) >> 2 without leaving 16 bits: with h = floor((a + c) / 2) it is (h + b + 1) >> 1.
void Taps(const uint16_t* in, uint16_t* out, size_t begin, size_t end, size_t shift)
{
    // out must not overlap in: in[i - shift] is read after out[i - shift] has been written, so
    // working in place would feed results back into the filter.
    size_t i = begin;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint16_t> d16;
    const size_t lanes = hn::Lanes(d16);
    const auto one = hn::Set(d16, uint16_t(1));
    for (; i + lanes <= end; i += lanes) {
        const auto a = hn::LoadU(d16, in + i - shift);
        const auto c = hn::LoadU(d16, in + i + shift);
        // The rounded average is one too high when a + c is odd, which the lowest bit of a ^ c
        // tells. For a = 3, b = 5, c = 6: 5 - 1 = 4, then the average of 4 and 5 rounds up to 5,
        // as (3 + 10 + 6 + 2) >> 2 does.
        const auto h = hn::Sub(hn::AverageRound(a, c), hn::And(hn::Xor(a, c), one));
        hn::StoreU(hn::AverageRound(h, hn::LoadU(d16, in + i)), d16, out + i);
    }
#endif
    for (; i < end; ++i)
        out[i] = uint16_t((uint32_t(in[i - shift]) + 2 * uint32_t(in[i]) + in[i + shift] + 2) >> 2);
}

} // namespace HWY_NAMESPACE
} // namespace imagekernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace imagekernels {
// Each export makes a table of one kernel's per-target versions; a new kernel needs its own line
// here before it can be dispatched.
HWY_EXPORT(Median3Row);
HWY_EXPORT(BoxDown2Row);
HWY_EXPORT(LerpAcross);
HWY_EXPORT(LerpDown);
HWY_EXPORT(Taps);
} // namespace imagekernels

void CImageKernels::Median3Row(const uint32_t* r0, const uint32_t* r1, const uint32_t* r2, uint32_t w,
    uint32_t* lo, uint32_t* mid, uint32_t* hi, uint32_t* out)
{
    HWY_DYNAMIC_DISPATCH(imagekernels::Median3Row)(r0, r1, r2, w, lo, mid, hi, out);
}

void CImageKernels::BoxDown2Row(const uint32_t* s0, const uint32_t* s1, uint32_t w, uint32_t* out)
{
    HWY_DYNAMIC_DISPATCH(imagekernels::BoxDown2Row)(s0, s1, w, out);
}

// Every sx[x] needs a readable pixel after it, since s[sx[x] + 1] is loaded even where the
// fraction is 0.
void CImageKernels::LerpAcross(
    const uint32_t* s, const int32_t* sx, const int16_t* f, uint32_t w, uint32_t* out)
{
    HWY_DYNAMIC_DISPATCH(imagekernels::LerpAcross)(s, sx, f, w, out);
}

void CImageKernels::LerpDown(
    const uint32_t* top, const uint32_t* bottom, int32_t fy, uint32_t w, uint32_t* out)
{
    HWY_DYNAMIC_DISPATCH(imagekernels::LerpDown)(top, bottom, fy, w, out);
}

// Nothing is checked here: begin must be at least shift, and in must be readable up to end +
// shift.
void CImageKernels::Taps(const uint16_t* in, uint16_t* out, size_t begin, size_t end, size_t shift)
{
    HWY_DYNAMIC_DISPATCH(imagekernels::Taps)(in, out, begin, end, shift);
}

#endif
