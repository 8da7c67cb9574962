#include "tests/framework/imaging/FormerImaging.h"
#include "framework/imaging/ResampleSizes.h"

#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/ImageMedian.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// One channel of a bilinear sample: a, b, c, e the four neighbours' channels at the given shift,
// fx and fy the 8-bit fractions.
uint32_t Bilinear_(uint32_t a, uint32_t b, uint32_t c, uint32_t e, int32_t fx, int32_t fy, uint32_t shift)
{
    const int32_t ca = int32_t((a >> shift) & 255);
    const int32_t cb = int32_t((b >> shift) & 255);
    const int32_t cc = int32_t((c >> shift) & 255);
    const int32_t ce = int32_t((e >> shift) & 255);
    // Arithmetic shifts: each difference times its weight rounds toward minus infinity.
    const int32_t top = ca + (((cb - ca) * fx) >> 8);
    const int32_t bottom = cc + (((ce - cc) * fx) >> 8);
    return uint32_t(top + (((bottom - top) * fy) >> 8)) << shift;
}

// Blocks of more pixels than this divide exactly: beyond it the 24-bit reciprocal no longer keeps a
// uniform block's value (a block of 255s would average to 254, and past 16,843,009 pixels to 0).
constexpr uint64_t kReciprocalBlockLimit = 65536;

void Cvt64Sto32_(const CImVector64* src, CImVector* dst, uint32_t count, uint32_t stride)
{
    for (uint32_t i = 0; i < count; ++i) {
        const CImVector64& p = src[i];
        CImVector& d = dst[size_t(i) * stride];
        const uint32_t a = p.A_();
        // Below 1/256 coverage the colour is lost in rounding: the pixel becomes transparent black.
        if (a < 256) {
            d = 0u;
            continue;
        }
        // 2^31 / A in 9.23 fixed point. A colour above its coverage is held at 255 rather than wrapped
        // to a dark value.
        const uint64_t inverse = (uint64_t(1) << 31) / a;
        auto channel = [inverse](uint32_t c) {
            const uint64_t v = (inverse * c + 0x700000) >> 23;
            return uint8_t(v > 255 ? 255 : v);
        };
        d.Set(uint8_t(a >> 8), channel(p.R_()), channel(p.G_()), channel(p.B_()));
    }
}

enum class EChannels { kARGB, kRGB, kA };

// One [1 2 1] / 4 tap of a 16-bit channel; p already carries its rounding term.
uint32_t Tap_(uint32_t p, uint32_t c, uint32_t x)
{
    return (p + 2 * c + x) >> 2;
}

// The sequence's elements in order; each is replaced from its old neighbours, the element before the
// first being prev and the one after the last next. Only the first element's tap goes without the
// rounding 2, so a constant line stays constant.
template<EChannels C>
void Sequence_(
    CImVector64* first, uint32_t count, uint32_t spacing, const CImVector64& prev, const CImVector64& next)
{
    CImVector64 before = prev;
    uint32_t bias = 0;
    for (uint32_t k = 0; k < count; ++k) {
        CImVector64& e = first[size_t(k) * spacing];
        const CImVector64 old = e;
        const CImVector64 after = k + 1 < count ? first[size_t(k + 1) * spacing] : next;
        if constexpr (C != EChannels::kA)
            e.SetRGB(Tap_(before.R_() + bias, old.R_(), after.R_()),
                Tap_(before.G_() + bias, old.G_(), after.G_()),
                Tap_(before.B_() + bias, old.B_(), after.B_()));
        if constexpr (C != EChannels::kRGB)
            e.SetA(Tap_(before.A_() + bias, old.A_(), after.A_()));
        before = old;
        bias = 2;
    }
}

using SequenceProc = void (*)(CImVector64*, uint32_t, uint32_t, const CImVector64&, const CImVector64&);

// Passes at spacings r, (r + 1) / 2 ... 1. At spacing g the line is g interleaved sequences; held ends
// take the line's first and last values as the pass begins, a ring takes for sequence j the element g
// places before it (counted cyclically) and its own first element, read as the sequence begins.
void Scan_(CImVector64* line, uint32_t n, uint32_t radius, bool wrap, SequenceProc sequence)
{
    if (n == 0)
        return;
    uint32_t g = std::min(radius, n - 1);
    if (g == 0)
        return;
    for (;;) {
        const uint32_t q = n / g;
        const uint32_t m = n % g;
        const CImVector64 firstValue = line[0];
        const CImVector64 lastValue = line[n - 1];
        for (uint32_t j = 0; j < g; ++j) {
            const uint32_t count = q + (j < m ? 1 : 0);
            if (wrap) {
                const CImVector64 prev = line[n - g + j];
                const CImVector64 next = line[j];
                sequence(line + j, count, g, prev, next);
            } else {
                sequence(line + j, count, g, firstValue, lastValue);
            }
        }
        if (g == 1)
            return;
        g = (g + 1) / 2;
    }
}

using WidenProc = void (*)(const CImVector*, CImVector64*, uint32_t, uint32_t);
using ScanProc = void (*)(CImVector64*, uint32_t, uint32_t, bool);
using NarrowProc = void (*)(const CImVector64*, CImVector*, uint32_t, uint32_t);

// One line of an image: widened into the scratch line, smoothed, narrowed back in place.
struct CLinePass {
    WidenProc widen;
    ScanProc scan;
    NarrowProc narrow;
};

void Rows_(const CImNavigator& nav, CImVector64* line, uint32_t radius, bool wrap, const CLinePass& pass)
{
    const uint32_t width = nav.TotalX();
    for (uint32_t y = 0; y < nav.TotalRows(); ++y) {
        CImVector* row = nav.Row(y);
        pass.widen(row, line, width, 1);
        pass.scan(line, width, radius, wrap);
        pass.narrow(line, row, width, 1);
    }
}

void Columns_(const CImNavigator& nav, CImVector64* line, uint32_t radius, bool wrap, const CLinePass& pass)
{
    const uint32_t height = nav.TotalRows();
    if (height == 0)
        return;
    const uint32_t stride = nav.BytesPerRow() / uint32_t(sizeof(CImVector));
    CImVector* top = nav.Row(0);
    for (uint32_t x = 0; x < nav.TotalX(); ++x) {
        pass.widen(top + x, line, height, stride);
        pass.scan(line, height, radius, wrap);
        pass.narrow(line, top + x, height, stride);
    }
}

// The active area's rows (when rx is not 0) go through rows, then its columns (when ry is not 0)
// through columns, with one scratch line from the data pool.
bool Blur_(
    CImage* image, uint32_t rx, uint32_t ry, bool wrap, const CLinePass& rows, const CLinePass& columns)
{
    if (image->ActiveArea().Empty())
        return true;
    CImNavigator nav(image, {.changed = true});
    if (!nav.IsValid())
        return false;
    const size_t length = std::max(nav.TotalX(), nav.TotalRows());
    CMemBlockT<CImVector64> scratch(length * sizeof(CImVector64), CMemPool::Data());
    if (!scratch.IsValid())
        return false;
    if (rx != 0)
        Rows_(nav, scratch.Get(), rx, wrap, rows);
    if (ry != 0)
        Columns_(nav, scratch.Get(), ry, wrap, columns);
    return true;
}

void ScanARGB_(
    CImVector64* first, uint32_t count, uint32_t spacing, const CImVector64& prev, const CImVector64& next)
{
    Sequence_<EChannels::kARGB>(first, count, spacing, prev, next);
}

void ScanRGB_(
    CImVector64* first, uint32_t count, uint32_t spacing, const CImVector64& prev, const CImVector64& next)
{
    Sequence_<EChannels::kRGB>(first, count, spacing, prev, next);
}

void ScanA_(
    CImVector64* first, uint32_t count, uint32_t spacing, const CImVector64& prev, const CImVector64& next)
{
    Sequence_<EChannels::kA>(first, count, spacing, prev, next);
}

void LineARGB_(CImVector64* line, uint32_t n, uint32_t radius, bool wrap)
{
    Scan_(line, n, radius, wrap, &ScanARGB_);
}

void LineRGB_(CImVector64* line, uint32_t n, uint32_t radius, bool wrap)
{
    Scan_(line, n, radius, wrap, &ScanRGB_);
}

void LineA_(CImVector64* line, uint32_t n, uint32_t radius, bool wrap)
{
    Scan_(line, n, radius, wrap, &ScanA_);
}

} // namespace

FormerImaging::FormerImaging()
    : CImage(CImCreation(&imagetest::Env(), 1, 1))
{
}

bool FormerImaging::Median(CImage* target, CImage* source, float radius, const CiRect* area)
{
    return MedianCounting(target, source, radius, area);
}

bool FormerImaging::Bilinear(CImage* target, CImage* source)
{
    if (target->ActiveArea().Empty() || source->ActiveArea().Empty())
        return true;
    CImNavigator from(source);
    CImNavigator to(target, {.changed = true});
    if (!from.IsValid() || !to.IsValid())
        return false;
    const SResampleSizes size(from, to);
    if (size.w == size.sw && size.h == size.sh)
        return ResampleCopy(from, to);
    if (size.w < size.sw || size.h < size.sh)
        return ScDown(from, to);
    return size.sw == 1 || size.sh == 1 ? NearestScUp(from, to) : ScUp(from, to);
}

bool FormerImaging::ScDown(CImNavigator& source, CImNavigator& dest)
{
    const SResampleSizes size(source, dest);
    if (size.Empty())
        return true;
    const auto [sw, sh, w, h] = size;
    const uint32_t fx = sw / w;
    const uint32_t fy = sh / h;
    if (std::min(fx, fy) < 2)
        return ScUp(source, dest);
    if (w == 1 || h == 1)
        return NearestScUp(source, dest);
    // Block tops and lefts in 16.16: the last block ends at the source's last column and row.
    const uint64_t stepX = (uint64_t(sw - fx) << 16) / (w - 1);
    const uint64_t stepY = (uint64_t(sh - fy) << 16) / (h - 1);
    const uint64_t count = uint64_t(fx) * fy;
    const bool reciprocal = count <= kReciprocalBlockLimit;
    // 0x01010101 / count: sum * n >> 24 is the mean, and sum * n never exceeds 32 bits.
    const uint64_t n = reciprocal ? 16843009u / count : 0;
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t top = uint32_t((y * stepY) >> 16);
        CImVector* d = dest.Row(y);
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t left = uint32_t((x * stepX) >> 16);
            uint64_t sa = 0;
            uint64_t sr = 0;
            uint64_t sg = 0;
            uint64_t sb = 0;
            for (uint32_t j = 0; j < fy; ++j) {
                const CImVector* s = source.Row(top + j) + left;
                for (uint32_t i = 0; i < fx; ++i) {
                    sa += s[i].A_();
                    sr += s[i].R_();
                    sg += s[i].G_();
                    sb += s[i].B_();
                }
            }
            if (reciprocal) {
                sa = (sa * n) >> 24;
                sr = (sr * n) >> 24;
                sg = (sg * n) >> 24;
                sb = (sb * n) >> 24;
            } else {
                sa /= count;
                sr /= count;
                sg /= count;
                sb /= count;
            }
            d[x] = CImVector::MakeARGB(uint8_t(sa), uint8_t(sr), uint8_t(sg), uint8_t(sb));
        }
    }
    return true;
}

bool FormerImaging::ScUp(CImNavigator& source, CImNavigator& dest)
{
    const SResampleSizes size(source, dest);
    if (size.Empty())
        return true;
    const auto [sw, sh, w, h] = size;
    // A source one pixel across has no second neighbour to blend with.
    if (w < 3 || h < 3 || sw < 2 || sh < 2)
        return NearestScUp(source, dest);
    // The steps stop 1/65536 short of the last column and row, so X + 1 and Y + 1 stay inside.
    const uint64_t stepX = ((uint64_t(sw) << 16) - 65537) / (w - 1);
    const uint64_t stepY = ((uint64_t(sh) << 16) - 65537) / (h - 1);
    for (uint32_t y = 0; y < h; ++y) {
        const uint64_t py = y * stepY;
        const CImVector* s0 = source.Row(uint32_t(py >> 16));
        const CImVector* s1 = source.Row(uint32_t(py >> 16) + 1);
        const int32_t fy = int32_t((py >> 8) & 255);
        CImVector* d = dest.Row(y);
        for (uint32_t x = 0; x < w; ++x) {
            const uint64_t px = x * stepX;
            const uint32_t sx = uint32_t(px >> 16);
            const int32_t fx = int32_t((px >> 8) & 255);
            const uint32_t a = s0[sx].Get();
            const uint32_t b = s0[sx + 1].Get();
            const uint32_t c = s1[sx].Get();
            const uint32_t e = s1[sx + 1].Get();
            d[x] = CImVector(Bilinear_(a, b, c, e, fx, fy, 24) | Bilinear_(a, b, c, e, fx, fy, 16)
                | Bilinear_(a, b, c, e, fx, fy, 8) | Bilinear_(a, b, c, e, fx, fy, 0));
        }
    }
    return true;
}

void FormerImaging::Scan(CImVector64* line, uint32_t n, uint32_t radius, bool wrap, int channels)
{
    (channels == 0 ? LineARGB_ : channels == 1 ? LineRGB_ : LineA_)(line, n, radius, wrap);
}

bool FormerImaging::BlurIVs(CImage* image, uint32_t rx, uint32_t ry, bool wrap)
{
    const CLinePass single {&FormerImaging::BlurCvt32to64S, &LineARGB_, &Cvt64Sto32_};
    if (rx == 0 || ry == 0)
        return Blur_(image, rx, ry, wrap, single, single);
    const CLinePass rows {&FormerImaging::BlurCvt32to64S, &LineARGB_, &FormerImaging::BlurCvt64to32};
    const CLinePass columns {&FormerImaging::BlurCvt32to64, &LineARGB_, &Cvt64Sto32_};
    return Blur_(image, rx, ry, wrap, rows, columns);
}

bool FormerImaging::BlurIVsRGB(CImage* image, uint32_t rx, uint32_t ry, bool wrap)
{
    const CLinePass pass {&FormerImaging::BlurCvt32to64RGB, &LineRGB_, &FormerImaging::BlurCvt64to32RGB};
    return Blur_(image, rx, ry, wrap, pass, pass);
}

bool FormerImaging::BlurIVsA(CImage* image, uint32_t rx, uint32_t ry, bool wrap)
{
    const CLinePass pass {&FormerImaging::BlurCvt32to64A, &LineA_, &FormerImaging::BlurCvt64to32A};
    return Blur_(image, rx, ry, wrap, pass, pass);
}
