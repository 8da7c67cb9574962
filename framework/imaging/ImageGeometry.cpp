/*
 * Crops, mirrors and rotates an image in its own pixel memory. The flips and the half turn share
 * one in-place mirror, which either stays inside the active area or mirrors the whole grid and
 * moves the active area with it. A quarter turn is a transpose through a temporary copy followed
 * by a whole-image flip. The mirror and the transpose put the remembered active area back when
 * they fail before the pixels change.
 */
#include "framework/foundation/2iVector.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

enum class EMirror { kHorizontal, kVertical, kBoth };

// Mirrors the pixels of the navigator's area in place.
void MirrorPixels_(const CImNavigator& nav, EMirror mirror)
{
    // Both sizes must be at least 1, or the w - 1 and h - 1 below wrap; Mirror_ calls only for a
    // non-empty area. The two indexes close in on the middle: with w = 5, columns 0 and 4, then 1
    // and 3 trade places and 2 stays.
    const uint32_t w = nav.TotalX();
    const uint32_t h = nav.TotalRows();
    if (mirror == EMirror::kHorizontal) {
        for (uint32_t y = 0; y < h; ++y) {
            CImVector* row = nav.Row(y);
            for (uint32_t x = 0, z = w - 1; x < z; ++x, --z)
                std::swap(row[x], row[z]);
        }
        return;
    }
    if (mirror == EMirror::kVertical) {
        for (uint32_t y = 0, z = h - 1; y < z; ++y, --z) {
            CImVector* a = nav.Row(y);
            CImVector* b = nav.Row(z);
            for (uint32_t x = 0; x < w; ++x)
                std::swap(a[x], b[x]);
        }
        return;
    }
    // A half turn pairs row y with row h - 1 - y reversed; an odd height's middle row is mirrored
    // within itself, up to its middle.
    for (uint32_t y = 0, z = h - 1; y <= z; ++y, --z) {
        CImVector* a = nav.Row(y);
        CImVector* b = nav.Row(z);
        if (y == z) {
            for (uint32_t x = 0, u = w - 1; x < u; ++x, --u)
                std::swap(a[x], a[u]);
            // Needed when h is 1: z would step from 0 to the largest uint32_t and the loop would
            // run on.
            break;
        }
        // One pass settles both rows, so x covers the full width, not half of it.
        for (uint32_t x = 0; x < w; ++x)
            std::swap(a[x], b[w - 1 - x]);
    }
}

// The active area a mirrored with the pixels of a w x h grid.
CiRect MirrorArea_(const CiRect& a, int32_t w, int32_t h, EMirror mirror)
{
    CiRect m = a;
    if (mirror != EMirror::kVertical) {
        // The right edge is exclusive, so the edges trade roles: with w = 10, left 2 and right 5
        // become left 5 and right 8.
        m.left = w - a.right;
        m.right = w - a.left;
    }
    if (mirror != EMirror::kHorizontal) {
        m.top = h - a.bottom;
        m.bottom = h - a.top;
    }
    return m;
}

bool Mirror_(CImage* image, bool activeOnly, EMirror mirror)
{
    const CiRect remembered = image->ActiveArea();
    if (!activeOnly)
        image->ResetActiveArea();
    // Without activeOnly this is the whole grid, which makes its width and height the grid size
    // MirrorArea_ needs. An empty area has nothing to mirror and counts as success.
    const CiRect area = image->ActiveArea();
    if (area.NotEmpty()) {
        CImNavigator nav(image, {.changed = true});
        if (!nav.IsValid()) {
            image->SetActiveArea(remembered);
            return false;
        }
        MirrorPixels_(nav, mirror);
    }
    image->SetActiveArea(
        activeOnly ? remembered : MirrorArea_(remembered, area.Width(), area.Height(), mirror));
    return true;
}

} // namespace

bool CImage::Crop()
{
    // A copy, since the active area is reset before the last uses of these values.
    const CiRect active = ActiveArea();
    if (active.Empty())
        return Resize(0, 0, 0);
    if (active == TotalArea())
        return true;
    const uint32_t width = uint32_t(active.Width());
    const uint32_t height = uint32_t(active.Height());
    // The kept rows move to the start of the memory; each moves toward the start, so the rows not
    // yet moved are never overwritten.
    if (width != UnitsPerRow()) {
        {
            // Row y of the navigator starts at the active area's left column. With tight rows 100
            // pixels wide and an active area at (5, 2) 10 wide, row 0 moves from pixel 205 to 0
            // and row 1 from 305 to 10.
            CImNavigator nav(this, {.changed = true});
            if (!nav.IsValid())
                return false;
            char* base = Get();
            const size_t rowBytes = size_t(width) * sizeof(CImVector);
            for (uint32_t y = 0; y < height; ++y)
                std::memmove(base + y * rowBytes, nav.Row(y), rowBytes);
        }
        // The origin moves by what is cut off at the left and top, so the kept pixels keep their
        // logical coordinates.
        SetLogicalOrigin(LogicalOrigin() + active.TopLeft());
        ResetActiveArea();
        return Resize(width, height, 0, {.keep = true});
    }
    // Full-width rows already lie at the right spacing, so the pitch is kept; starting at row 0,
    // nothing has to move.
    if (active.top == 0) {
        ResetActiveArea();
        return Resize(UnitsPerRow(), height, BytesPerRow(), {.keep = true});
    }
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return false;
    SetLogicalOrigin(LogicalOrigin() + C2iVector(0, active.top));
    // Source and destination overlap when fewer rows are cut above than are kept, hence memmove.
    std::memmove(Get(), Get() + size_t(active.top) * BytesPerRow(), size_t(height) * BytesPerRow());
    ResetActiveArea();
    return Resize(UnitsPerRow(), height, BytesPerRow(), {.keep = true});
}

// Transposes the image: pixel (x, y) goes to (y, x), and width and height trade places. The
// logical origin is not transposed.
bool CImage::FlipDiagonal()
{
    const uint32_t oldWidth = UnitsPerRow();
    const uint32_t oldHeight = TotalRows();
    CSpoolEnv* env = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (!env)
        return false;
    if (oldWidth == 0 || oldHeight == 0)
        return Resize(oldHeight, oldWidth, 0);
    CImage copy(CImCreation(env, oldWidth, oldHeight), CImParms());
    if (!copy.IsValid())
        return false;
    const CiRect remembered = ActiveArea();
    ResetActiveArea();
    copy.SetLogicalOrigin(LogicalOrigin());
    if (!copy.CopyIVs(this)) {
        SetActiveArea(remembered);
        return false;
    }
    CImNavigator from(&copy);
    // Held across the resize, so that the new shape's navigator cannot fail to hold.
    CHolder holder(this, true);
    if (!from.IsValid() || !holder.IsHeld()) {
        SetActiveArea(remembered);
        return false;
    }
    // The old pixels are given up here; from now on they exist only in the copy.
    if (!Resize(oldHeight, oldWidth, 0)) {
        SetActiveArea(remembered);
        return false;
    }
    CImNavigator to(this, {.changed = true});
    if (!to.IsValid())
        return false;
    // Row y of the copy becomes column y: the pixel at x = 3, y = 1 ends in row 3, column 1.
    for (uint32_t y = 0; y < oldHeight; ++y) {
        const CImVector* row = from.Row(y);
        for (uint32_t x = 0; x < oldWidth; ++x)
            to.Row(x)[y] = row[x];
    }
    return true;
}

// The transpose leaves the top left pixel in place and the horizontal flip takes it to the top
// right.
bool CImage::RotateCW()
{
    return FlipDiagonal() && FlipH(false);
}

// Here the vertical flip takes the top left pixel to the bottom left.
bool CImage::RotateCCW()
{
    return FlipDiagonal() && FlipV(false);
}

bool CImage::Rotate180(bool activeOnly)
{
    return Mirror_(this, activeOnly, EMirror::kBoth);
}

bool CImage::FlipH(bool activeOnly)
{
    return Mirror_(this, activeOnly, EMirror::kHorizontal);
}

bool CImage::FlipV(bool activeOnly)
{
    return Mirror_(this, activeOnly, EMirror::kVertical);
}
