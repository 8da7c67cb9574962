#include "framework/foundation/2iVector.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageKernels.h"
#include "framework/imaging/ImageMedian.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

uint8_t CImage::gtable[256] = {};
float CImage::gcurrent = 1.0f;

namespace {

// A histogram of 8-bit values in 256 16-bit counters: counter i counts the values in [i, i + b), b the
// largest of 64, 16, 4, 1 that i is a multiple of. The first quarter of a node shares the node's
// counter, so its count is the node's less its three siblings'. A window holds at most 255^2 values,
// so no counter passes 65535 (one more while a pair is being exchanged).
class CCountTree {
public:
    void Clear() { std::memset(m_count, 0, sizeof(m_count)); }

    void Add(uint32_t v, uint32_t n) { Change_(v, n); }
    void Remove(uint32_t v) { Change_(v, uint32_t(-1)); }

    // The k-th largest value counted (k from 1), descending from the top quarter.
    uint32_t KthLargest(uint32_t k) const
    {
        uint32_t base = 0;
        uint32_t node = 0;
        for (uint32_t size = 64; size != 0; size >>= 2) {
            uint32_t siblings = 0;
            bool found = false;
            for (uint32_t q = 3; q >= 1; --q) {
                const uint32_t n = m_count[base + q * size];
                if (k <= n) {
                    base += q * size;
                    node = n;
                    found = true;
                    break;
                }
                k -= n;
                siblings += n;
            }
            if (!found)
                node = size == 64 ? m_count[0] : uint32_t(uint16_t(node - siblings));
        }
        return base;
    }

private:
    void Change_(uint32_t v, uint32_t n)
    {
        const uint32_t level[4] = {v & 0xC0, v & 0xF0, v & 0xFC, v};
        m_count[level[0]] = uint16_t(m_count[level[0]] + n);
        for (int i = 1; i < 4; ++i)
            if (level[i] != level[i - 1])
                m_count[level[i]] = uint16_t(m_count[level[i]] + n);
    }

    uint16_t m_count[256] = {};
};

// Working storage of the median: one tree per colour channel; main thread only.
CCountTree gMedianTrees[3];

void MedianAdd_(CImVector p, uint32_t n)
{
    gMedianTrees[0].Add(p.R_(), n);
    gMedianTrees[1].Add(p.G_(), n);
    gMedianTrees[2].Add(p.B_(), n);
}

// The entering pixel joins and the leaving one goes; an equal pair changes no count.
void MedianExchange_(CImVector entering, CImVector leaving)
{
    if (entering.GetRGB() == leaving.GetRGB())
        return;
    MedianAdd_(entering, 1);
    gMedianTrees[0].Remove(leaving.R_());
    gMedianTrees[1].Remove(leaving.G_());
    gMedianTrees[2].Remove(leaving.B_());
}

// The window radius: radius + 1/2 truncated, 0..127.
uint32_t MedianRadius_(float radius)
{
    const double r = double(radius) + 0.5;
    if (!(r >= 1.0))
        return 0;
    return r >= 128.0 ? 127 : uint32_t(r);
}

const uint32_t* Pixels_(const CImVector* row)
{
    return reinterpret_cast<const uint32_t*>(row);
}

// The 3 x 3 median row by row through a sorting network; rows and columns past the source's edges
// repeat its edge, as in the counting walk.
bool Median3_(const CImNavigator& src, const CImNavigator& dst, uint32_t w, uint32_t h, uint32_t writeW,
    uint32_t writeH)
{
    CMemBlockT<uint32_t> scratch((size_t(w + 2) * 3 + w) * sizeof(uint32_t), CMemPool::Data());
    if (!scratch.IsValid())
        return false;
    uint32_t* lo = scratch.Get();
    uint32_t* mid = lo + w + 2;
    uint32_t* hi = mid + w + 2;
    uint32_t* out = hi + w + 2;
    for (uint32_t y = 0; y < writeH; ++y) {
        CImageKernels::Median3Row(Pixels_(src.Row(y == 0 ? 0 : y - 1)), Pixels_(src.Row(y)),
            Pixels_(src.Row(std::min(y + 1, h - 1))), w, lo, mid, hi, out);
        std::memcpy(static_cast<void*>(dst.Row(y)), out, size_t(writeW) * sizeof(CImVector));
    }
    return true;
}

uint8_t GammaEntry_(double v)
{
    if (!(v > 0.0))
        return 0;
    return v >= 255.0 ? 255 : uint8_t(v);
}

} // namespace

// ---- Scrolling ----

bool CImage::ScrollIVs(const C2iVector& delta, const CImVector* fill)
{
    if (delta.x == 0 && delta.y == 0)
        return true;
    CImNavigator nav(this, {.changed = true});
    if (!nav.IsValid())
        return false;
    const int64_t w = nav.TotalX();
    const int64_t h = nav.TotalRows();
    const int64_t dx = delta.x;
    const int64_t dy = delta.y;
    // The part of the area that stays covered, in area coordinates.
    const int64_t left = std::max<int64_t>(0, dx);
    const int64_t right = std::min(w, w + dx);
    const int64_t top = std::max<int64_t>(0, dy);
    const int64_t bottom = std::min(h, h + dy);
    if (left >= right || top >= bottom)
        return fill ? SetIVs(fill) : true;

    // Rows are taken from below when moving down and from above otherwise, so no row is overwritten
    // before it is read; within one row memmove keeps the order right.
    const size_t rowBytes = size_t(right - left) * sizeof(CImVector);
    auto copyRow = [&](int64_t y) {
        std::memmove(nav.Row(uint32_t(y)) + left, nav.Row(uint32_t(y - dy)) + (left - dx), rowBytes);
    };
    if (dy >= 1)
        for (int64_t y = bottom - 1; y >= top; --y)
            copyRow(y);
    else
        for (int64_t y = top; y < bottom; ++y)
            copyRow(y);

    if (!fill)
        return true;
    const CImVector f = *fill;
    auto fillSpan = [&](int64_t y, int64_t from, int64_t to) {
        CImVector* row = nav.Row(uint32_t(y));
        std::fill(row + from, row + to, f);
    };
    for (int64_t y = 0; y < top; ++y)
        fillSpan(y, 0, w);
    for (int64_t y = bottom; y < h; ++y)
        fillSpan(y, 0, w);
    for (int64_t y = top; y < bottom; ++y) {
        fillSpan(y, 0, left);
        fillSpan(y, right, w);
    }
    return true;
}

// ---- Median ----

namespace {

// The median into target; network takes radius 1 through the sorting network, otherwise every radius
// goes through the counting walk.
bool MedianOf_(CImage* target, CImage* source, float radius, const CiRect* area, bool network)
{
    const uint32_t r = MedianRadius_(radius);
    if (r == 0)
        return true;
    // Reading the pixels being written would corrupt the window's counts.
    if (!source || source == target)
        return false;
    CImNavigator src(source, area);
    if (!src.IsValid())
        return false;
    CImNavigator dst(target, area, {.changed = true});
    if (!dst.IsValid())
        return false;
    const int64_t w = src.TotalX();
    const int64_t h = src.TotalRows();
    if (std::min(w, h) - 1 <= int64_t(2) * r)
        return true;
    // The walk covers the source's area; positions outside target's area are not written.
    const int64_t writeW = std::min<int64_t>(w, dst.TotalX());
    const int64_t writeH = std::min<int64_t>(h, dst.TotalRows());
    if (network && r == 1)
        return Median3_(src, dst, uint32_t(w), uint32_t(h), uint32_t(writeW), uint32_t(writeH));
    const int64_t ri = r;
    auto pixel = [&](int64_t x, int64_t y) {
        return src.Row(uint32_t(std::clamp<int64_t>(y, 0, h - 1)))[std::clamp<int64_t>(x, 0, w - 1)];
    };

    for (CCountTree& tree : gMedianTrees)
        tree.Clear();
    for (int64_t j = -ri; j <= ri; ++j)
        for (int64_t i = -ri; i <= ri; ++i)
            MedianAdd_(pixel(i, j), 1);
    const uint32_t k = ((2 * r + 1) * (2 * r + 1) + 1) / 2;

    // Serpentine walk: down the first column, up the next, one row or column of the window
    // exchanged per step.
    int64_t y = 0;
    for (int64_t x = 0; x < writeW; ++x) {
        if (x > 0)
            for (int64_t t = -ri; t <= ri; ++t)
                MedianExchange_(pixel(x + ri, y + t), pixel(x - 1 - ri, y + t));
        const bool down = (x & 1) == 0;
        for (int64_t step = 0; step < h; ++step) {
            if (y < writeH)
                dst.Row(uint32_t(y))[x] = CImVector(255, uint8_t(gMedianTrees[0].KthLargest(k)),
                    uint8_t(gMedianTrees[1].KthLargest(k)), uint8_t(gMedianTrees[2].KthLargest(k)));
            if (step + 1 == h)
                break;
            const int64_t next = down ? y + 1 : y - 1;
            const int64_t entering = down ? next + ri : next - ri;
            const int64_t leaving = down ? y - ri : y + ri;
            for (int64_t t = -ri; t <= ri; ++t)
                MedianExchange_(pixel(x + t, entering), pixel(x + t, leaving));
            y = next;
        }
    }
    return true;
}

} // namespace

bool CImage::Median(CImage* source, float radius, const CiRect* area)
{
    return MedianOf_(this, source, radius, area, true);
}

bool MedianCounting(CImage* target, CImage* source, float radius, const CiRect* area)
{
    return MedianOf_(target, source, radius, area, false);
}

// ---- Gamma ----

void CImage::ComputeGamma(float gamma)
{
    if (gamma == gcurrent)
        return;
    const float e = 1.0f / gamma;
    // x drifts from i / 255 as the single-precision steps accumulate; the table keeps that drift.
    float x = 0.0f;
    for (uint32_t i = 0; i < 256; ++i) {
        gtable[i] = GammaEntry_(std::pow(double(x), double(e)) * 255.0 + 0.5);
        x += 0.003921569f;
    }
    gcurrent = gamma;
}

void CImage::GammaCorrect(float gamma, CImVector& v)
{
    if (gamma == 1.0f)
        return;
    ComputeGamma(gamma);
    v.Set(uint8_t(v.A_()), gtable[v.R_()], gtable[v.G_()], gtable[v.B_()]);
}

bool CImage::GammaCorrect(float gamma)
{
    if (gamma == 1.0f)
        return true;
    ComputeGamma(gamma);
    if (ActiveArea().Empty())
        return true;
    CImNavigator nav(this, {.changed = true});
    if (!nav.IsValid())
        return false;
    const uint32_t width = nav.TotalX();
    for (uint32_t y = 0; y < nav.TotalRows(); ++y) {
        CImVector* row = nav.Row(y);
        for (uint32_t x = 0; x < width; ++x)
            row[x].Set(uint8_t(row[x].A_()), gtable[row[x].R_()], gtable[row[x].G_()], gtable[row[x].B_()]);
    }
    return true;
}
