#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/Image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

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
    CImNavigator nav(image, nullptr, true, false);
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

} // namespace

// ---- Line passes ----

void CImage::Blur64Scan(CImVector64* line, uint32_t n, uint32_t radius, bool wrap)
{
    Scan_(line, n, radius, wrap, &CImage::Blur64Scan_);
}

void CImage::Blur64ScanRGB(CImVector64* line, uint32_t n, uint32_t radius, bool wrap)
{
    Scan_(line, n, radius, wrap, &CImage::Blur64ScanRGB_);
}

void CImage::Blur64ScanA(CImVector64* line, uint32_t n, uint32_t radius, bool wrap)
{
    Scan_(line, n, radius, wrap, &CImage::Blur64ScanA_);
}

void CImage::Blur64Scan_(
    CImVector64* first, uint32_t count, uint32_t spacing, const CImVector64& prev, const CImVector64& next)
{
    Sequence_<EChannels::kARGB>(first, count, spacing, prev, next);
}

void CImage::Blur64ScanRGB_(
    CImVector64* first, uint32_t count, uint32_t spacing, const CImVector64& prev, const CImVector64& next)
{
    Sequence_<EChannels::kRGB>(first, count, spacing, prev, next);
}

void CImage::Blur64ScanA_(
    CImVector64* first, uint32_t count, uint32_t spacing, const CImVector64& prev, const CImVector64& next)
{
    Sequence_<EChannels::kA>(first, count, spacing, prev, next);
}

// ---- Image blurs ----

bool CImage::BlurIVs(uint32_t rx, uint32_t ry, bool wrap)
{
    // Colour is blurred premultiplied by alpha. With both radii the rows stay premultiplied in the
    // 8-bit pixels between the two directions, and only the columns divide back.
    const CLinePass single {&CImage::BlurCvt32to64S, &CImage::Blur64Scan, &CImage::BlurCvt64Sto32};
    if (rx == 0 || ry == 0)
        return Blur_(this, rx, ry, wrap, single, single);
    const CLinePass rows {&CImage::BlurCvt32to64S, &CImage::Blur64Scan, &CImage::BlurCvt64to32};
    const CLinePass columns {&CImage::BlurCvt32to64, &CImage::Blur64Scan, &CImage::BlurCvt64Sto32};
    return Blur_(this, rx, ry, wrap, rows, columns);
}

bool CImage::BlurIVsRGB(uint32_t rx, uint32_t ry, bool wrap)
{
    const CLinePass pass {&CImage::BlurCvt32to64RGB, &CImage::Blur64ScanRGB, &CImage::BlurCvt64to32RGB};
    return Blur_(this, rx, ry, wrap, pass, pass);
}

bool CImage::BlurIVsA(uint32_t rx, uint32_t ry, bool wrap)
{
    const CLinePass pass {&CImage::BlurCvt32to64A, &CImage::Blur64ScanA, &CImage::BlurCvt64to32A};
    return Blur_(this, rx, ry, wrap, pass, pass);
}
