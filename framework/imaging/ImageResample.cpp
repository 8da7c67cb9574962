#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageKernels.h"
#include "framework/imaging/ResampleSizes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Positions in 16.16 fixed point are kept in 64 bits, so that sources 65,536 pixels or more across do
// not wrap; below that the values are those of 32-bit arithmetic.

namespace {

bool Empty_(const CImNavigator& source, const CImNavigator& dest)
{
    return SResampleSizes(source, dest).Empty();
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

// The exact halving: each destination pixel is the mean of one 2 x 2 block.
bool BoxDown2_(const CImNavigator& source, const CImNavigator& dest)
{
    for (uint32_t y = 0; y < dest.TotalRows(); ++y)
        CImageKernels::BoxDown2Row(reinterpret_cast<const uint32_t*>(source.Row(2 * y)),
            reinterpret_cast<const uint32_t*>(source.Row(2 * y + 1)), dest.TotalX(),
            reinterpret_cast<uint32_t*>(dest.Row(y)));
    return true;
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
    CImNavigator to(this, {.changed = true});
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
    const SResampleSizes size(source, dest);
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
    const SResampleSizes size(source, dest);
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
    const SResampleSizes size(source, dest);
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
    if (size.DownBy(2))
        return BoxDown2_(source, dest);
    const uint64_t count = uint64_t(fx) * fy;
    const bool reciprocal = count <= kReciprocalBlockLimit;
    // 0x01010101 / count: sum * n >> 24 is the mean, and sum * n never exceeds 32 bits.
    const uint64_t n = reciprocal ? 16843009u / count : 0;
    // Each output row first sums its block rows down every source column, then each block across.
    CMemBlockT<uint64_t> sums(size_t(sw) * 4 * sizeof(uint64_t), CMemPool::Data());
    if (!sums.IsValid())
        return false;
    uint64_t* column = sums.Get();
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t top = uint32_t((y * stepY) >> 16);
        std::fill(column, column + size_t(sw) * 4, uint64_t(0));
        for (uint32_t j = 0; j < fy; ++j) {
            const CImVector* s = source.Row(top + j);
            for (uint32_t i = 0; i < sw; ++i) {
                column[4 * i] += s[i].A_();
                column[4 * i + 1] += s[i].R_();
                column[4 * i + 2] += s[i].G_();
                column[4 * i + 3] += s[i].B_();
            }
        }
        CImVector* d = dest.Row(y);
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t left = uint32_t((x * stepX) >> 16);
            uint64_t sum[4] = {};
            for (uint32_t i = left; i < left + fx; ++i)
                for (int c = 0; c < 4; ++c)
                    sum[c] += column[4 * i + c];
            for (uint64_t& v : sum)
                v = reciprocal ? (v * n) >> 24 : v / count;
            d[x] = CImVector::MakeARGB(uint8_t(sum[0]), uint8_t(sum[1]), uint8_t(sum[2]), uint8_t(sum[3]));
        }
    }
    return true;
}

bool CImage::BilinearScUp(CImNavigator& source, CImNavigator& dest)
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
    // Per column: the left neighbour and the fraction (times 128, once per channel); per source row
    // used, its blend across, kept while the next output rows still use it.
    const size_t tableBytes = size_t(w) * (sizeof(int32_t) + 4 * sizeof(int16_t) + 2 * sizeof(uint32_t));
    CMemBlockT<uint8_t> scratch(tableBytes, CMemPool::Data());
    if (!scratch.IsValid())
        return false;
    auto* across = reinterpret_cast<uint32_t*>(scratch.Get());
    auto* columns = reinterpret_cast<int32_t*>(across + size_t(w) * 2);
    auto* fractions = reinterpret_cast<int16_t*>(columns + w);
    for (uint32_t x = 0; x < w; ++x) {
        const uint64_t px = x * stepX;
        columns[x] = int32_t(px >> 16);
        std::fill(fractions + 4 * size_t(x), fractions + 4 * size_t(x) + 4, int16_t(((px >> 8) & 255) * 128));
    }
    uint32_t* rows[2] = {across, across + w};
    uint64_t held[2] = {UINT64_MAX, UINT64_MAX};
    const uint32_t width = w;
    auto blended = [&](uint64_t sy, uint64_t keep) {
        for (uint32_t i = 0; i < 2; ++i)
            if (held[i] == sy)
                return rows[i];
        const uint32_t slot = held[0] == keep ? 1 : 0;
        held[slot] = sy;
        CImageKernels::LerpAcross(reinterpret_cast<const uint32_t*>(source.Row(uint32_t(sy))), columns,
            fractions, width, rows[slot]);
        return rows[slot];
    };
    for (uint32_t y = 0; y < h; ++y) {
        const uint64_t py = y * stepY;
        const uint64_t sy = py >> 16;
        const int32_t fy = int32_t((py >> 8) & 255);
        auto* d = reinterpret_cast<uint32_t*>(dest.Row(y));
        const uint32_t* top = blended(sy, UINT64_MAX);
        if (fy == 0) {
            std::memcpy(d, top, size_t(w) * sizeof(uint32_t));
            continue;
        }
        const uint32_t* bottom = blended(sy + 1, sy);
        CImageKernels::LerpDown(top, bottom, fy, w, d);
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
