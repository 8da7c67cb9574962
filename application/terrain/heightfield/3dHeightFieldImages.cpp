// Terrains to and from pictures: filling the grid from an ARGB image, writing it into an ARGB or an
// 8-bit grey image, copying elevations between terrains and resampling to a new grid size.
#include "application/terrain/elevation/ElevationResampling.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/heightfield/HFNavigator.h"
#include "application/terrain/image8/Im8Navigator.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolMem.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <memory>

namespace {

// 255 / 65535 rounded to single precision, applied in double precision: 65535 gives 254 and 257
// gives 0 (a product rounded to single precision would give 255 and 1).
constexpr double kGreyScale = double(0.0038910506f);

// Finds the largest power of two that fits the shorter side, between 16 and 4096. A 1000 x 700
// picture gives 512 and a 10 x 10 picture gives 16.
int32_t PowerOfTwoSize(uint32_t width, uint32_t height)
{
    const auto s = int32_t(std::clamp<uint32_t>(std::min(width, height), 16, 4096));
    int32_t size = 16;
    while (size * 2 <= s)
        size *= 2;
    return size;
}

} // namespace

// Makes the elevation block private before it is written to. Does nothing when there is no block
// or nobody else shares it.
int32_t C3dHeightField::OwnElevations_()
{
    CSpoolMem* block = m_ElevationMem.Block();
    if (block == nullptr || !m_ElevationMem.IsShared())
        return 0;
    // Keys keep the shared map; the terrain goes on with a copy of its own.
    m_Elevations = nullptr;
    // The tracer's pointer and m_Elevations would go on pointing into the shared block, so both
    // are cleared. Callers have to hold the terrain again before they use m_Elevations.
    m_Tracer.SetElevations(nullptr);
    return m_ElevationMem.AssignCopy(*block);
}

// Fills the grid from the image's grey levels, with size 0 meaning that the size follows from the
// picture. The image is resampled into a work image of the grid's size, so the source keeps its
// pixels. The cell grid is not rebuilt here, which is left to the caller, as LoadPictFile does.
int32_t C3dHeightField::SetFromImage(CImage* image, int32_t size)
{
    if (image == nullptr || !image->IsValid())
        return kErrParam;
    if (size == 0)
        size = PowerOfTwoSize(image->UnitsPerRow(), image->TotalRows());
    if (const int32_t code = SetGridSize(size); code != 0)
        return code;
    // Must come before the hold and the writing below, or keys sharing the map would change with
    // the terrain.
    if (const int32_t code = OwnElevations_(); code != 0)
        return code;
    CSpoolSys* spool = CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
    if (spool == nullptr)
        return kErrMemory;
    std::unique_ptr<CImage> work;
    if (PoolCreateOwned(work, CImCreation(spool, uint32_t(size), uint32_t(size)), CImParms()) != kErrNone
        || !work->IsValid() || !work->Resample(image, CImage::kBilinear) || !work->DesaturateIVs())
        return kErrMemory;
    CMemHolder hold(*this, true);
    if (!hold.IsHeld())
        return hold.Error();
    CImNavigator pixels(work.get());
    if (!pixels.IsValid())
        return PelixError_(work->SmResult());
    for (int32_t r = 0; r < size; ++r) {
        // Image rows run top down and grid rows bottom up, so grid row 0 takes the last image row.
        const CImVector* row = pixels.Row(uint32_t(size - 1 - r));
        uint16_t* out = m_Elevations + size_t(r) * size_t(size);
        for (int32_t c = 0; c < size; ++c)
            out[c] = uint16_t(((row[c].Get() >> 16) & 0xff) * 256);
    }
    UpdateBounds();
    return 0;
}

// Writes the elevations as grey pixels. The image is resized to the grid unless keepSize is set,
// in which case the grid is sampled at the image's own size.
int32_t C3dHeightField::CopyToImage(CImage* image, bool keepSize)
{
    const int32_t n = GridSize();
    if (image == nullptr || n <= 0)
        return kErrParam;
    if (!keepSize && !image->Resize(uint32_t(n), uint32_t(n), 0))
        return kErrMemory;
    CImNavigator pixels(image, {.changed = true});
    if (!pixels.IsValid())
        return PelixError_(image->SmResult());
    CMemHolder hold(*this);
    if (!hold.IsHeld())
        return kErrMemory;
    CHFFrNavigator grid(m_ElevationMem.Block(), n);
    if (!grid.IsValid())
        return PelixError_(m_ElevationMem.Block()->SmResult());
    const uint32_t w = pixels.TotalX();
    const uint32_t h = pixels.TotalY();
    for (uint32_t i = 0; i < h; ++i) {
        CImVector* row = pixels.Row(i);
        // The first image row samples the far end of the grid at y = 1, which turns the picture
        // the same way up as SetFromImage reads it.
        const float y = 1.0f - float(i) / float(h);
        for (uint32_t j = 0; j < w; ++j) {
            uint16_t e = 0;
            grid.Sample(e, float(j) / float(w), y, m_Elevations, grid.BytesPerRow());
            const auto g = uint32_t(double(e) * kGreyScale);
            // The grey value fills the three colour bytes and leaves the alpha byte 0.
            row[j] = CImVector(g * 0x010101u);
        }
    }
    return 0;
}

// Writes the high byte of each elevation into an 8-bit image of any size. The grid is picked from
// when the target has its size or is smaller in either direction, and otherwise its columns are
// repeated to fill the width. It returns false without a target, a grid or usable navigators.
bool C3dHeightField::CopyToGreyImage(CSpoolGrid* target)
{
    const int32_t n = GridSize();
    if (target == nullptr || n <= 0)
        return false;
    CMemHolder hold(*this);
    if (!hold.IsHeld())
        return false;
    CHFNavigator grid(m_ElevationMem.Block(), n);
    CIm8Navigator grey(target, {.changed = true});
    if (!grid.IsValid() || !grey.IsGreyImage())
        return false;
    const auto w = int64_t(grey.TotalX());
    const auto h = int64_t(grey.TotalY());
    const uint16_t* e = m_Elevations;
    // Rows and columns past the end read the last one, so the scaling below may overshoot.
    const auto high = [e, n](int64_t r, int64_t c) {
        return uint8_t(
            e[size_t(std::min<int64_t>(r, n - 1)) * size_t(n) + size_t(std::min<int64_t>(c, n - 1))] >> 8);
    };
    // Source row r lands on the mirrored target row h - 1 - i of the row i derived from it.
    if ((w == n && h == n) || w < n || h < n) {
        for (int64_t i = 0; i < h; ++i) {
            CImVector8* out = grey.Row(uint32_t(h - 1 - i));
            const int64_t r = i * n / h;
            // Columns stepped with an integer error term: j x n / w.
            int64_t c = 0;
            int64_t error = 0;
            for (int64_t j = 0; j < w; ++j) {
                out[j] = high(r, c);
                // Avoids a division per pixel. With n 5 and w 3 the columns are 0, 1 and 3, the
                // same as j x 5 / 3 rounded down.
                c += n / w;
                error += n % w;
                if (error >= w) {
                    error -= w;
                    ++c;
                }
            }
        }
        return true;
    }
    // Every column is repeated e0 times, and q pixels are left to spread over the row.
    const int64_t e0 = w / n;
    const int64_t q = w % n;
    for (int64_t i = 0; i < h; ++i) {
        CImVector8* out = grey.Row(uint32_t(h - 1 - i));
        // With a remainder the rows are stretched so that the last target row reads the last
        // source row: for n 4 and h 10, row 9 reads 3. Without one each row is repeated e0 times
        // like the columns. The lower bounds of 1 prevent a division by zero.
        const int64_t r = q != 0 ? i * (n - 1) / std::max<int64_t>(h - 1, 1) : i / std::max<int64_t>(e0, 1);
        // Each source column repeated e0 or e0 + 1 times, the extra pixels spread by the error term.
        int64_t j = 0;
        // Starting at q spreads the extra pixels through to the last column. With n 4 and w 10, e0
        // and q are both 2 and the columns repeat 2, 3, 2 and 3 times.
        int64_t error = q;
        for (int64_t c = 0; c < n && j < w; ++c) {
            int64_t repeat = e0;
            if (error >= n) {
                ++repeat;
                error -= n;
            }
            error += q;
            const uint8_t v = high(r, c);
            for (int64_t k = 0; k < repeat && j < w; ++k)
                out[j++] = v;
        }
        for (; j < w; ++j)
            out[j] = high(r, n - 1);
    }
    return true;
}

// Copies the grid, or a square part of it, into the target at the target's own grid size,
// interpolating when the sizes differ. Just the elevations are written; the target's bounds and
// cell grid are not refreshed here. It returns true even when there was nothing to copy.
bool C3dHeightField::CopyElevationsTo(C3dHeightField& target, const CiRect* square)
{
    const int32_t n = GridSize();
    const int32_t m = target.GridSize();
    const uint16_t* source = ElevationData();
    uint16_t* out = target.ElevationData();
    if (source == nullptr || out == nullptr || n <= 0 || m <= 0)
        return true;
    int32_t top = 0;
    int32_t left = 0;
    int32_t side = n;
    if (square != nullptr) {
        // The square is kept inside the grid.
        top = std::clamp(square->top, 0, n - 1);
        left = std::clamp(square->left, 0, n - 1);
        // The side comes from the width of the rectangle and is cut at the grid's edge: left 200
        // and width 100 on a 256 grid leave 56.
        side = std::min({square->right - square->left, n - top, n - left});
        if (side <= 0)
            return true;
    }
    const auto at
        = [source, n](int64_t r, int64_t c) { return int32_t(source[size_t(r) * size_t(n) + size_t(c)]); };
    if (side == m) {
        for (int32_t k = 0; k < m; ++k)
            std::copy_n(
                source + size_t(top + k) * size_t(n) + size_t(left), size_t(m), out + size_t(k) * size_t(m));
        return true;
    }
    // A single target point has no interval to step over, and the division by m - 1 below would
    // fail.
    if (m == 1) {
        out[0] = source[size_t(top) * size_t(n) + size_t(left)];
        return true;
    }
    // Source positions are kept in 1/256 of a cell. A side of 5 copied to 9 points gives a step of
    // 128, half a cell, so point 3 is at 384, halfway between rows 1 and 2.
    const int64_t step = (int64_t(side) * 256 - 256) / (m - 1);
    const int64_t last = side - 1;
    for (int64_t i = 0; i < m; ++i) {
        const int64_t y = i * step;
        const int64_t r = y >> 8;
        // At the last row there is no next one, so it is blended with itself.
        const int64_t r1 = std::min(r + 1, last);
        const auto wy = int32_t(y & 0xff);
        for (int64_t j = 0; j < m; ++j) {
            const int64_t x = j * step;
            const int64_t c = x >> 8;
            const int64_t c1 = std::min(c + 1, last);
            const auto wx = int32_t(x & 0xff);
            const int32_t a = at(top + r, left + c);
            const int32_t b = at(top + r, left + c1);
            const int32_t d = at(top + r1, left + c);
            const int32_t f = at(top + r1, left + c1);
            // Blends along the columns first and then between the two rows. With a 100, b 200 and
            // a weight of 128 the result is 150.
            const int32_t upper = a + (((b - a) * wx) >> 8);
            const int32_t lower = d + (((f - d) * wx) >> 8);
            out[size_t(i) * size_t(m) + size_t(j)] = uint16_t(upper + (((lower - upper) * wy) >> 8));
        }
    }
    return true;
}

// Changes the grid size while keeping the shape. The elevations are resampled into a temporary
// terrain of the new size, whose block this terrain then takes over, so a failure before that
// leaves the present map in place.
int32_t C3dHeightField::Resample(int32_t n)
{
    const int32_t g = GridSize();
    if (n == g)
        return 0;
    C3dHeightField* made = nullptr;
    if (const int32_t code = CreateWithSize(made, n); code != 0)
        return code;
    std::unique_ptr<C3dHeightField> temporary(made);
    {
        // Both holds end with this scope, before the blocks are exchanged and the temporary is
        // deleted.
        CMemHolder holdThis(*this, true);
        CMemHolder holdTemporary(*temporary, true);
        if (!holdThis.IsHeld())
            return holdThis.Error();
        if (!holdTemporary.IsHeld())
            return holdTemporary.Error();
        ResampleElevations(m_Elevations, temporary->m_Elevations, g, n);
    }
    // These pointers refer to the block about to be replaced, so they are cleared first.
    m_Elevations = nullptr;
    m_Tracer.SetElevations(nullptr);
    // The block is shared before the temporary goes away, so this terrain keeps it alive
    // afterwards.
    m_ElevationMem.ShareData(temporary->m_ElevationMem.Block());
    temporary.reset();
    UpdateBounds();
    // Takes the old size, since the new one can be read from the grid by now.
    RescaleForGridSize(g);
    return 0;
}
