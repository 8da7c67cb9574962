#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Positions in 16.16 fixed point are kept in 64 bits, so that sources 65,536 pixels or more across do
// not wrap; below that the values are those of 32-bit arithmetic.

namespace {

// The sizes of one resampling: the source sw x sh pixels, the destination w x h.
struct SSizes_ {
    SSizes_(const CImNavigator& source, const CImNavigator& dest)
        : sw(source.TotalX())
        , sh(source.TotalRows())
        , w(dest.TotalX())
        , h(dest.TotalRows())
    {
    }
    bool Empty() const { return sw == 0 || sh == 0 || w == 0 || h == 0; }
    // The destination is exactly k times the source across and down.
    bool UpBy(uint64_t k) const { return w == k * sw && h == k * sh; }
    // The source is exactly k times the destination across and down.
    bool DownBy(uint64_t k) const { return sw == k * w && sh == k * h; }

    uint32_t sw;
    uint32_t sh;
    uint32_t w;
    uint32_t h;
};

bool Empty_(const CImNavigator& source, const CImNavigator& dest)
{
    return SSizes_(source, dest).Empty();
}

// Every pixel of the destination copies the pixel at (x * k, y * k); only the destination pixels
// whose source lies inside the source's area are drawn.
bool TakeEveryKth_(const CImNavigator& source, const CImNavigator& dest, uint32_t k)
{
    if (Empty_(source, dest))
        return true;
    const uint32_t w = std::min(dest.TotalX(), (source.TotalX() + k - 1) / k);
    const uint32_t h = std::min(dest.TotalRows(), (source.TotalRows() + k - 1) / k);
    for (uint32_t y = 0; y < h; ++y) {
        const CImVector* s = source.Row(y * k);
        CImVector* d = dest.Row(y);
        for (uint32_t x = 0; x < w; ++x)
            d[x] = s[x * k];
    }
    return true;
}

// Every source pixel fills a k x k block of the destination, clipped to the destination.
bool FillKxK_(const CImNavigator& source, const CImNavigator& dest, uint32_t k)
{
    if (Empty_(source, dest))
        return true;
    const uint32_t w = std::min(uint64_t(dest.TotalX()), uint64_t(source.TotalX()) * k);
    const uint32_t h = std::min(uint64_t(dest.TotalRows()), uint64_t(source.TotalRows()) * k);
    for (uint32_t y = 0; y < h; ++y) {
        CImVector* d = dest.Row(y);
        if (y % k != 0) {
            std::memcpy(d, dest.Row(y - 1), size_t(w) * sizeof(CImVector));
            continue;
        }
        const CImVector* s = source.Row(y / k);
        for (uint32_t x = 0; x < w; ++x)
            d[x] = s[x / k];
    }
    return true;
}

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

} // namespace

bool CImage::Resample(CImage* source, EFilter filter)
{
    if (!source)
        return false;
    if (ActiveArea().Empty() || source->ActiveArea().Empty())
        return true;
    CImNavigator from(source);
    CImNavigator to(this, nullptr, true);
    if (!from.IsValid() || !to.IsValid())
        return false;
    const uint32_t w = to.TotalX();
    const uint32_t h = to.TotalRows();
    const uint32_t sw = from.TotalX();
    const uint32_t sh = from.TotalRows();
    if (w == sw && h == sh)
        return ResampleCopy(from, to);
    const bool down = w < sw || h < sh;
    switch (filter) {
    case kNearest:
        return down ? NearestScDown(from, to) : NearestScUp(from, to);
    case kBilinear:
        if (down)
            return BilinearScDown(from, to);
        return sw == 1 || sh == 1 ? NearestScUp(from, to) : BilinearScUp(from, to);
    case kBicubic:
        return down ? BicubicScDown(from, to) : BicubicScUp(from, to);
    }
    return false;
}

bool CImage::ResampleCopy(CImNavigator& source, CImNavigator& dest)
{
    if (Empty_(source, dest))
        return true;
    const uint32_t w = std::min(source.TotalX(), dest.TotalX());
    const uint32_t h = std::min(source.TotalRows(), dest.TotalRows());
    for (uint32_t y = 0; y < h; ++y)
        std::memmove(dest.Row(y), source.Row(y), size_t(w) * sizeof(CImVector));
    return true;
}

bool CImage::NearestScDown(CImNavigator& source, CImNavigator& dest)
{
    const SSizes_ size(source, dest);
    if (size.Empty())
        return true;
    const auto [sw, sh, w, h] = size;
    if (size.DownBy(2))
        return NearestScDown_2x(source, dest);
    if (size.DownBy(4))
        return NearestScDown_4x(source, dest);
    // Column x takes floor(x * sw / w): the error term carries the remainder sw mod w.
    const uint32_t step = sw / w;
    const uint32_t rest = sw % w;
    for (uint32_t y = 0; y < h; ++y) {
        const CImVector* s = source.Row(uint32_t(uint64_t(y) * sh / h));
        CImVector* d = dest.Row(y);
        uint32_t pos = 0;
        uint32_t error = rest;
        for (uint32_t x = 0; x < w; ++x) {
            d[x] = s[pos];
            pos += step;
            if (error >= w) {
                ++pos;
                error -= w;
            }
            error += rest;
        }
    }
    return true;
}

bool CImage::NearestScDown_2x(CImNavigator& source, CImNavigator& dest)
{
    return TakeEveryKth_(source, dest, 2);
}

bool CImage::NearestScDown_4x(CImNavigator& source, CImNavigator& dest)
{
    return TakeEveryKth_(source, dest, 4);
}

bool CImage::NearestScUp(CImNavigator& source, CImNavigator& dest)
{
    const SSizes_ size(source, dest);
    if (size.Empty())
        return true;
    const auto [sw, sh, w, h] = size;
    if (size.UpBy(2))
        return NearestScUp_2x(source, dest);
    if (size.UpBy(4))
        return NearestScUp_4x(source, dest);
    // Each source pixel is repeated step or step + 1 times; the error term carries w mod sw, so the
    // copies add up to exactly w.
    const uint32_t step = w / sw;
    const uint32_t rest = w % sw;
    const uint64_t rowDivisor = h > 1 ? h - 1 : 1;
    uint64_t previousRow = UINT64_MAX;
    for (uint32_t y = 0; y < h; ++y) {
        const uint64_t sy = uint64_t(y) * (sh - 1) / rowDivisor;
        CImVector* d = dest.Row(y);
        if (sy == previousRow) {
            std::memcpy(d, dest.Row(y - 1), size_t(w) * sizeof(CImVector));
            continue;
        }
        previousRow = sy;
        const CImVector* s = source.Row(uint32_t(sy));
        uint32_t x = 0;
        uint32_t error = rest;
        for (uint32_t i = 0; i < sw && x < w; ++i) {
            uint32_t copies = step;
            if (error >= sw) {
                ++copies;
                error -= sw;
            }
            error += rest;
            for (const uint32_t end = std::min(w, x + copies); x < end; ++x)
                d[x] = s[i];
        }
    }
    return true;
}

bool CImage::NearestScUp_2x(CImNavigator& source, CImNavigator& dest)
{
    return FillKxK_(source, dest, 2);
}

bool CImage::NearestScUp_4x(CImNavigator& source, CImNavigator& dest)
{
    return FillKxK_(source, dest, 4);
}

bool CImage::BilinearScDown(CImNavigator& source, CImNavigator& dest)
{
    const SSizes_ size(source, dest);
    if (size.Empty())
        return true;
    const auto [sw, sh, w, h] = size;
    const uint32_t fx = sw / w;
    const uint32_t fy = sh / h;
    if (std::min(fx, fy) < 2)
        return BilinearScUp(source, dest);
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

bool CImage::BilinearScUp(CImNavigator& source, CImNavigator& dest)
{
    const SSizes_ size(source, dest);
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

bool CImage::BicubicScDown(CImNavigator&, CImNavigator&)
{
    return false;
}

bool CImage::BicubicScUp(CImNavigator&, CImNavigator&)
{
    return false;
}
