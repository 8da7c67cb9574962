#include "application/terrain/image8/Image8.h"

#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Positions in 16.16 fixed point are kept in 64 bits, so that sources 65,536 pixels or more across do
// not wrap; below that the values are those of 32-bit arithmetic.

namespace {

struct SGrey {
    const CIm8Navigator& nav;
    uint32_t w;
    uint32_t h;
    explicit SGrey(const CIm8Navigator& n)
        : nav(n)
        , w(n.TotalX())
        , h(n.TotalRows())
    {
    }
    CImVector8* Row(uint64_t y) const { return nav.Row(uint32_t(y)); }
};

// Destination pixel (x, y) takes source pixel (kx, ky).
void TakeEveryKth(const SGrey& s, const SGrey& d, uint32_t k)
{
    for (uint32_t y = 0; y < d.h; ++y) {
        const CImVector8* from = s.Row(uint64_t(y) * k);
        CImVector8* to = d.Row(y);
        for (uint32_t x = 0; x < d.w; ++x)
            to[x] = from[size_t(x) * k];
    }
}

// Every source pixel fills a k x k block.
void FillKxK(const SGrey& s, const SGrey& d, uint32_t k)
{
    for (uint32_t y = 0; y < d.h; ++y) {
        CImVector8* to = d.Row(y);
        if (y % k != 0) {
            std::memcpy(to, d.Row(y - 1), d.w);
            continue;
        }
        const CImVector8* from = s.Row(y / k);
        for (uint32_t x = 0; x < d.w; ++x)
            to[x] = from[x / k];
    }
}

void NearestDown(const SGrey& s, const SGrey& d)
{
    if (s.w == 2 * uint64_t(d.w) && s.h == 2 * uint64_t(d.h))
        return TakeEveryKth(s, d, 2);
    if (s.w == 4 * uint64_t(d.w) && s.h == 4 * uint64_t(d.h))
        return TakeEveryKth(s, d, 4);
    // Column x is floor(x W / W'): a step of W div W' and one more whenever the remainder, summed
    // per column, reaches W'.
    const uint32_t step = s.w / d.w;
    const uint32_t rest = s.w % d.w;
    for (uint32_t y = 0; y < d.h; ++y) {
        const CImVector8* from = s.Row(uint64_t(y) * s.h / d.h);
        CImVector8* to = d.Row(y);
        uint64_t pos = 0;
        uint64_t sum = 0;
        for (uint32_t x = 0; x < d.w; ++x) {
            to[x] = from[pos];
            pos += step;
            sum += rest;
            if (sum >= d.w) {
                sum -= d.w;
                ++pos;
            }
        }
    }
}

void NearestUp(const SGrey& s, const SGrey& d)
{
    if (d.w == 2 * uint64_t(s.w) && d.h == 2 * uint64_t(s.h))
        return FillKxK(s, d, 2);
    if (d.w == 4 * uint64_t(s.w) && d.h == 4 * uint64_t(s.h))
        return FillKxK(s, d, 4);
    // Each source pixel repeats f times, once more when the running sum of W' mod W reaches W; the
    // copies add up to W'.
    const uint32_t f = d.w / s.w;
    const uint32_t r = d.w % s.w;
    const uint64_t rows = d.h > 1 ? d.h - 1 : 1;
    for (uint32_t y = 0; y < d.h; ++y) {
        const CImVector8* from = s.Row(uint64_t(y) * (s.h - 1) / rows);
        CImVector8* to = d.Row(y);
        uint32_t x = 0;
        uint64_t sum = r;
        for (uint32_t i = 0; i < s.w && x < d.w; ++i) {
            uint32_t copies = f;
            if (sum >= s.w) {
                sum -= s.w;
                ++copies;
            }
            sum += r;
            for (const uint32_t end = std::min(d.w, x + copies); x < end; ++x)
                to[x] = from[i];
        }
    }
}

// Bilinear in 16.16 with 8-bit weights; the steps stop 1/65536 short of the last column and row.
void SmoothUp(const SGrey& s, const SGrey& d)
{
    const uint64_t stepX = (std::max<uint64_t>(uint64_t(s.w) << 16, 65537) - 65537) / (d.w - 1);
    const uint64_t stepY = (std::max<uint64_t>(uint64_t(s.h) << 16, 65537) - 65537) / (d.h - 1);
    for (uint32_t i = 0; i < d.h; ++i) {
        const uint64_t Y = i * stepY;
        const uint64_t r = Y >> 16;
        const int32_t fy = int32_t((Y >> 8) & 255);
        const CImVector8* top = s.Row(r);
        const CImVector8* bottom = s.Row(std::min<uint64_t>(r + 1, s.h - 1));
        CImVector8* to = d.Row(i);
        for (uint32_t j = 0; j < d.w; ++j) {
            const uint64_t X = j * stepX;
            const uint64_t c = X >> 16;
            const uint64_t c1 = std::min<uint64_t>(c + 1, s.w - 1);
            const int32_t fx = int32_t((X >> 8) & 255);
            const int32_t a = top[c] + (((top[c1] - top[c]) * fx) >> 8);
            const int32_t b = bottom[c] + (((bottom[c1] - bottom[c]) * fx) >> 8);
            to[j] = CImVector8(fy == 255 ? b : a + (((b - a) * fy) >> 8));
        }
    }
}

// Sums of bx x by blocks spread evenly over the source, times a 16-bit reciprocal of the block size.
void SmoothDown(const SGrey& s, const SGrey& d)
{
    const uint32_t bx = s.w / d.w;
    const uint32_t by = s.h / d.h;
    if (std::min(bx, by) <= 1)
        return SmoothUp(s, d);
    const uint64_t stepX = (uint64_t(s.w - bx) << 16) / (d.w - 1);
    const uint64_t stepY = (uint64_t(s.h - by) << 16) / (d.h - 1);
    const uint64_t k = 65535 / (uint64_t(bx) * by) + 1;
    for (uint32_t i = 0; i < d.h; ++i) {
        const uint64_t top = (i * stepY) >> 16;
        CImVector8* to = d.Row(i);
        for (uint32_t j = 0; j < d.w; ++j) {
            const uint64_t left = (j * stepX) >> 16;
            uint64_t sum = 0;
            for (uint32_t y = 0; y < by; ++y) {
                const CImVector8* from = s.Row(top + y) + left;
                for (uint32_t x = 0; x < bx; ++x)
                    sum += from[x];
            }
            to[j] = CImVector8((sum * k) >> 16);
        }
    }
}

} // namespace

bool CImage8::Resample(CImage8* source, int32_t mode)
{
    if (!source)
        return false;
    if (ActiveArea().Empty() || source->ActiveArea().Empty())
        return true;
    const CiRect& from = source->ActiveArea();
    const CiRect& to = ActiveArea();
    const bool same = from.Width() == to.Width() && from.Height() == to.Height();
    if (!same && mode != 0 && mode != 1)
        return false;
    CIm8Navigator sourceNav(source);
    CIm8Navigator destNav(this, {.changed = true});
    if (!sourceNav.IsGreyImage() || !destNav.IsGreyImage())
        return false;
    const SGrey s(sourceNav);
    const SGrey d(destNav);
    if (same) {
        for (uint32_t y = 0; y < d.h; ++y)
            std::memmove(d.Row(y), s.Row(y), d.w);
        return true;
    }
    const bool up = d.w >= s.w && d.h >= s.h;
    // Smooth steps divide by W' - 1 and H' - 1: a destination one pixel across or down takes
    // the nearest pixels, the first column or row.
    if (mode == 1 && d.w > 1 && d.h > 1) {
        if (up)
            SmoothUp(s, d);
        else
            SmoothDown(s, d);
        return true;
    }
    if (up)
        NearestUp(s, d);
    else
        NearestDown(s, d);
    return true;
}

bool CImage8::CopyToImage(CImage* image)
{
    if (!image)
        return false;
    CiRect area;
    CiRect imageArea;
    if (!SetupAreas(area, imageArea, image))
        return true;
    CIm8Navigator from(this, &area);
    CImNavigator to(image, &imageArea, {.changed = true});
    if (!from.IsGreyImage() || !to.IsValid())
        return false;
    for (uint32_t y = 0; y < to.TotalRows(); ++y) {
        const CImVector8* s = from.Row(y);
        CImVector* d = to.Row(y);
        for (uint32_t x = 0; x < to.TotalX(); ++x)
            d[x] = m_palette[s[x]];
    }
    return true;
}
