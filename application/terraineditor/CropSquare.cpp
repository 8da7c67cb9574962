/*
 * Keeps a square selection square while it is dragged, snapped to terrain cells and held inside
 * the preview. A drag step first builds the square the pointer asks for, then CropDoSnap rounds it
 * to cells, and CropMakeValidBorder corrects it last. The handle tells each stage which corner
 * must stay put. The rules work on a copy and assign it at the end, which leaves the caller's
 * square alone when one throws.
 */
#include "application/terraineditor/CropSquare.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The differences are taken in 64 bits so that extreme coordinates cannot overflow; an empty or
// inverted rectangle fails on w > 0.
bool IsSquare(const CiRect& s)
{
    const int64_t w = int64_t(s.right) - s.left;
    const int64_t h = int64_t(s.bottom) - s.top;
    return w == h && w > 0;
}

// trunc(trunc(v / c) x c): v rounded down (towards 0) to a multiple of c.
int32_t Floored(int32_t v, float c)
{
    // With c = 50, 130 gives 100 and -10 gives 0.
    return int32_t(float(int32_t(float(v) / c)) * c);
}

} // namespace

bool IsMultiple(float x, float y)
{
    if (y == 0.0f)
        throw std::invalid_argument("CTerrainEditor::IsMultiple : y == 0");
    const float q = x / y;
    return q == std::trunc(q);
}

CiRect& CropDoSnap(CiRect& square, uint32_t n, int32_t handle, int32_t W)
{
    if (n == 0 || !IsSquare(square))
        throw std::invalid_argument("CTerrainEditor::CropDoSnap : erraneous parameter");
    CiRect s = square;
    // The integer division comes before the conversion: W = 500 and n = 64 give cells of 7 pixels.
    // With more cells than pixels c is 0, and the test below skips snapping.
    const float c = float(uint32_t(std::max(W, 0)) / n);
    if (c > 1.0f) {
        const auto snapBottomRight = [c](CiRect& r) {
            if (IsMultiple(float(r.bottom), c))
                return;
            // Rounds up to the next cell: with c = 50 a bottom of 130 becomes 150 and right also
            // grows by 20, so the sides stay equal.
            const int32_t bottom = int32_t(float(int32_t(float(r.bottom) / c) + 1) * c);
            r.right += bottom - r.bottom;
            r.bottom = bottom;
        };
        const auto snapTopLeft = [c](CiRect& r) {
            // The width is saved first because top and left can move by different amounts; both
            // far edges are then rebuilt from it.
            const int32_t w = r.right - r.left;
            r.top = Floored(r.top, c);
            r.left = Floored(r.left, c);
            r.bottom = r.top + w;
            r.right = r.left + w;
        };
        switch (handle) {
        case crop::kMove:
            snapTopLeft(s);
            break;
        case crop::kBottomRight:
            snapBottomRight(s);
            break;
        case crop::kTopRight: {
            // The bottom-left corner stays fixed: whatever the top edge moves by, the right edge
            // moves by too. The next two cases do the same for their own fixed corners.
            const int32_t top = Floored(s.top, c);
            s.right += s.top - top;
            s.top = top;
            break;
        }
        case crop::kTopLeft: {
            const int32_t top = Floored(s.top, c);
            s.left -= s.top - top;
            s.top = top;
            break;
        }
        case crop::kBottomLeft: {
            const int32_t left = Floored(s.left, c);
            s.bottom += s.left - left;
            s.left = left;
            break;
        }
        default:
            snapTopLeft(s);
            snapBottomRight(s);
            break;
        }
    }
    // Must follow the snapping, which can push an edge outwards past the preview: with W = 500 and
    // cells of 7, a bottom of 498 snaps to 504.
    CropMakeValidBorder(s, handle, W);
    square = s;
    return square;
}

CiRect& CropMakeValidBorder(CiRect& square, int32_t handle, int32_t W)
{
    if (!IsSquare(square))
        throw std::invalid_argument("CTerrainEditor::CropMakeValidBorder : erraneous parameter");
    CiRect s = square;
    const int32_t w = s.right - s.left;
    // The four edges are corrected in turn, each check reading what the earlier ones changed. A
    // corner handle shrinks the other dimension by the overflow: dragging bottom-left with left =
    // -10 and bottom = 100 gives left 0 and bottom 90. Other handles shift the square at its old
    // size.
    if (s.left < 0) {
        if (handle == crop::kBottomLeft)
            s.bottom += s.left;
        else if (handle == crop::kTopLeft)
            s.top -= s.left;
        else
            s.right = std::min(W, w);
        s.left = 0;
    }
    // A shifted square wider than the preview gets left = 0 and right = W, so it ends up filling
    // the preview.
    if (s.right > W) {
        if (handle == crop::kBottomRight)
            s.bottom -= s.right - W;
        else if (handle == crop::kTopRight)
            s.top += s.right - W;
        else
            s.left = std::max(W - w, 0);
        s.right = W;
    }
    if (s.top < 0) {
        if (handle == crop::kTopRight)
            s.right += s.top;
        else if (handle == crop::kTopLeft)
            s.left -= s.top;
        else
            s.bottom = std::min(W, w);
        s.top = 0;
    }
    if (s.bottom > W) {
        if (handle == crop::kBottomRight)
            s.right -= s.bottom - W;
        else if (handle == crop::kBottomLeft)
            s.left += s.bottom - W;
        else
            s.top = std::max(W - w, 0);
        s.bottom = W;
    }
    square = s;
    return square;
}

void ScaleRect(CiRect& r, int32_t a, int32_t b, int32_t c, bool flip)
{
    // The product is formed in 64 bits before dividing; b and c must not be 0.
    const auto scale = [a](int32_t v, int32_t d) { return int32_t(int64_t(a) * v / d); };
    const int32_t left = scale(r.left, b);
    const int32_t right = scale(r.right, b);
    int32_t top = 0;
    int32_t bottom = 0;
    if (flip) {
        // Turning the rows over swaps the edges, so the old bottom makes the new top: a = 100, c =
        // 200 and rows 20 to 60 give 70 to 90.
        top = a - scale(r.bottom, c);
        bottom = a - scale(r.top, c);
    } else {
        top = scale(r.top, c);
        bottom = scale(r.bottom, c);
    }
    r = CiRect(top, left, bottom, right);
    const int32_t w = right - left;
    const int32_t h = bottom - top;
    // Truncating each edge separately can make equal sides differ by one: at a = 100 and b = c =
    // 300, 0 to 100 becomes 33 wide while 50 to 150 becomes 34 high.
    if (w != h) {
        if (h > w)
            r.bottom -= 1;
        else
            r.right -= 1;
    }
}

CiRect CropDragStep(
    const CiRect& current, int32_t handle, C2iVector pointer, C2iVector offset, uint32_t n, int32_t W)
{
    constexpr int32_t m = crop::kMinimumSide;
    const int32_t x = pointer.x;
    const int32_t y = pointer.y;
    const int32_t t = current.top;
    const int32_t l = current.left;
    const int32_t b = current.bottom;
    const int32_t r = current.right;
    CiRect s = current;
    switch (handle) {
    case crop::kMove:
        s.top = y - offset.y;
        s.left = x - offset.x;
        s.bottom = s.top + (b - t);
        s.right = s.left + (r - l);
        break;
    case crop::kBottomRight:
        // One coordinate too close is enough to set both sides to the minimum, even if the pointer
        // is far away in the other.
        if (x < l + m || y < t + m) {
            s.right = l + m;
            s.bottom = t + m;
        } else {
            s.right = x;
            s.bottom = y;
        }
        // The longer side is cut on the dragged edge, leaving the opposite corner in place: 80
        // wide and 50 high becomes 50 by 50.
        if (s.Width() > s.Height())
            s.right = l + s.Height();
        else if (s.Height() > s.Width())
            s.bottom = t + s.Width();
        break;
    case crop::kTopRight:
        if (x < l + m || y > b - m) {
            s.right = l + m;
            s.top = b - m;
        } else {
            s.right = x;
            s.top = y;
        }
        if (s.Width() > s.Height())
            s.right = l + s.Height();
        else if (s.Height() > s.Width())
            s.top = b - s.Width();
        break;
    case crop::kTopLeft:
        if (x > r - m || y > b - m) {
            s.left = r - m;
            s.top = b - m;
        } else {
            s.left = x;
            s.top = y;
        }
        if (s.Width() > s.Height())
            s.left = r - s.Height();
        else if (s.Height() > s.Width())
            s.top = b - s.Width();
        break;
    case crop::kBottomLeft:
        if (x > r - m || y < t + m) {
            s.left = r - m;
            s.bottom = t + m;
        } else {
            s.left = x;
            s.bottom = y;
        }
        if (s.Width() > s.Height())
            s.left = r - s.Height();
        else if (s.Height() > s.Width())
            s.bottom = t + s.Width();
        break;
    default:
        return current;
    }
    return CropDoSnap(s, n, handle, W);
}
