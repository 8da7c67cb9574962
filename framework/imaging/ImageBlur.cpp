#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The values of element k of a block of lines interleaved element by element: k * width onward.
uint16_t* Element_(uint16_t* block, size_t width, uint32_t k)
{
    return block + size_t(k) * width;
}

// One [1 2 1] / 4 tap of width 16-bit values; bias is the rounding term.
void Tap_(const uint16_t* before, const uint16_t* centre, const uint16_t* after, uint16_t* out, size_t width,
    uint32_t bias)
{
    for (size_t i = 0; i < width; ++i)
        out[i] = uint16_t((before[i] + bias + 2 * uint32_t(centre[i]) + after[i]) >> 2);
}

// Smooths n elements of width 16-bit values each (the same element of several interleaved lines, or
// the channels of one) with passes at spacings radius, (radius + 1) / 2 ... 1, radius limited to
// n - 1. A pass at spacing g runs g interleaved sequences in order, each element replaced from its
// old neighbours, the first of each sequence without the rounding 2 so a constant line stays
// constant. Held ends take the line's first and last elements as the pass begins; a ring takes for
// sequence j the element g places before it (counted cyclically), as it stands when the sequence
// begins, and its own first element. Passes go between line and spare; returns the one holding the
// result.
uint16_t* Scan_(uint16_t* line, uint16_t* spare, uint32_t n, size_t width, uint32_t radius, bool wrap)
{
    if (n == 0)
        return line;
    uint32_t g = std::min(radius, n - 1);
    if (g == 0)
        return line;
    uint16_t* in = line;
    uint16_t* out = spare;
    for (;;) {
        // Elements with both neighbours inside the line.
        if (n > 2 * g)
            CImageKernels::Taps(in, out, size_t(g) * width, size_t(n - g) * width, size_t(g) * width);
        // The last element of each sequence that has more than one.
        for (uint32_t k = std::max(g, n - g); k < n; ++k)
            Tap_(Element_(in, width, k - g), Element_(in, width, k),
                Element_(in, width, wrap ? k % g : n - 1), Element_(out, width, k), width, 2);
        // The first elements, sequence by sequence: a ring's element before the first may belong to a
        // sequence already done.
        for (uint32_t j = 0; j < g; ++j) {
            const uint16_t* before = Element_(in, width, 0);
            if (wrap) {
                const uint32_t p = n - g + j;
                before = Element_(p % g < j ? out : in, width, p);
            }
            const uint16_t* after
                = j + g < n ? Element_(in, width, j + g) : Element_(in, width, wrap ? j : n - 1);
            Tap_(before, Element_(in, width, j), after, Element_(out, width, j), width, 0);
        }
        std::swap(in, out);
        if (g == 1)
            return in;
        g = (g + 1) / 2;
    }
}

uint16_t* Values_(CImVector64* line)
{
    return reinterpret_cast<uint16_t*>(line);
}

CImVector64* Pixels_(uint16_t* values)
{
    return reinterpret_cast<CImVector64*>(values);
}

// Columns go through in blocks this many pixels across, each row of a block one run of memory.
constexpr uint32_t kColumnBlock = 16;

using WidenProc = void (*)(const CImVector*, CImVector64*, uint32_t, uint32_t);
using NarrowProc = void (*)(const CImVector64*, CImVector*, uint32_t, uint32_t);

// One line of an image: widened into the scratch line, smoothed, narrowed back in place. All four
// channels are smoothed; those a pass does not carry are widened as 0 and stay 0.
struct CLinePass {
    WidenProc widen;
    NarrowProc narrow;
};

void Rows_(const CImNavigator& nav, CImVector64* line, CImVector64* spare, uint32_t radius, bool wrap,
    const CLinePass& pass)
{
    const uint32_t width = nav.TotalX();
    for (uint32_t y = 0; y < nav.TotalRows(); ++y) {
        CImVector* row = nav.Row(y);
        pass.widen(row, line, width, 1);
        uint16_t* result = Scan_(Values_(line), Values_(spare), width, 4, radius, wrap);
        pass.narrow(Pixels_(result), row, width, 1);
    }
}

// Columns side by side run as one block: element k holds row k of every column of the block.
void Columns_(const CImNavigator& nav, CImVector64* block, CImVector64* spare, uint32_t radius, bool wrap,
    const CLinePass& pass)
{
    const uint32_t height = nav.TotalRows();
    for (uint32_t x = 0; x < nav.TotalX(); x += kColumnBlock) {
        const uint32_t across = std::min(kColumnBlock, nav.TotalX() - x);
        for (uint32_t y = 0; y < height; ++y)
            pass.widen(nav.Row(y) + x, block + size_t(y) * across, across, 1);
        uint16_t* result = Scan_(Values_(block), Values_(spare), height, size_t(across) * 4, radius, wrap);
        for (uint32_t y = 0; y < height; ++y)
            pass.narrow(Pixels_(result) + size_t(y) * across, nav.Row(y) + x, across, 1);
    }
}

// The active area's rows (when rx is not 0) go through rows, then its columns (when ry is not 0)
// through columns, with scratch from the data pool.
bool Blur_(
    CImage* image, uint32_t rx, uint32_t ry, bool wrap, const CLinePass& rows, const CLinePass& columns)
{
    if (image->ActiveArea().Empty())
        return true;
    CImNavigator nav(image, {.changed = true});
    if (!nav.IsValid())
        return false;
    const size_t length = std::max(size_t(nav.TotalX()), size_t(nav.TotalRows()) * kColumnBlock);
    CMemBlockT<CImVector64> scratch(2 * length * sizeof(CImVector64), CMemPool::Data());
    if (!scratch.IsValid())
        return false;
    if (rx != 0)
        Rows_(nav, scratch.Get(), scratch.Get() + length, rx, wrap, rows);
    if (ry != 0)
        Columns_(nav, scratch.Get(), scratch.Get() + length, ry, wrap, columns);
    return true;
}

// The line passes on one line of packed wide pixels; the channels of keep are left as they were.
void ScanLine_(CImVector64* line, uint32_t n, uint32_t radius, bool wrap, uint32_t keepAR, uint32_t keepGB)
{
    std::vector<CImVector64> spare(n);
    std::vector<CImVector64> before(line, line + n);
    const uint16_t* result = Scan_(Values_(line), Values_(spare.data()), n, 4, radius, wrap);
    if (result != Values_(line))
        std::copy(spare.begin(), spare.end(), line);
    for (uint32_t i = 0; i < n; ++i)
        line[i].Set((line[i].AR_() & ~keepAR) | (before[i].AR_() & keepAR),
            (line[i].GB_() & ~keepGB) | (before[i].GB_() & keepGB));
}

} // namespace

// ---- Line passes ----

void CImage::Blur64Scan(CImVector64* line, uint32_t n, uint32_t radius, bool wrap)
{
    ScanLine_(line, n, radius, wrap, 0, 0);
}

void CImage::Blur64ScanRGB(CImVector64* line, uint32_t n, uint32_t radius, bool wrap)
{
    ScanLine_(line, n, radius, wrap, 0xFFFF0000u, 0);
}

void CImage::Blur64ScanA(CImVector64* line, uint32_t n, uint32_t radius, bool wrap)
{
    ScanLine_(line, n, radius, wrap, 0x0000FFFFu, 0xFFFFFFFFu);
}

// ---- Image blurs ----

bool CImage::BlurIVs(uint32_t rx, uint32_t ry, bool wrap)
{
    // Colour is blurred premultiplied by alpha. With both radii the rows stay premultiplied in the
    // 8-bit pixels between the two directions, and only the columns divide back.
    const CLinePass single {&CImage::BlurCvt32to64S, &CImage::BlurCvt64Sto32};
    if (rx == 0 || ry == 0)
        return Blur_(this, rx, ry, wrap, single, single);
    const CLinePass rows {&CImage::BlurCvt32to64S, &CImage::BlurCvt64to32};
    const CLinePass columns {&CImage::BlurCvt32to64, &CImage::BlurCvt64Sto32};
    return Blur_(this, rx, ry, wrap, rows, columns);
}

bool CImage::BlurIVsRGB(uint32_t rx, uint32_t ry, bool wrap)
{
    const CLinePass pass {&CImage::BlurCvt32to64RGB, &CImage::BlurCvt64to32RGB};
    return Blur_(this, rx, ry, wrap, pass, pass);
}

bool CImage::BlurIVsA(uint32_t rx, uint32_t ry, bool wrap)
{
    const CLinePass pass {&CImage::BlurCvt32to64A, &CImage::BlurCvt64to32A};
    return Blur_(this, rx, ry, wrap, pass, pass);
}
