/*
 * Paints a rounded body and its shadow pixel by pixel, directly in the target's rows. Both
 * painters cut the work down to the active area, narrow the target to that region, and turn each
 * row and column back into a position relative to the location. PaintBody stores the flat middle
 * at once and leaves the other pixels to BodyPixel, which picks a zone by squared distance and
 * mixes with Blend. PaintShadow works out a fade factor and applies it with Darken. The shadow
 * also darkens pixels under the location, so it has to be painted before the body.
 */
#include "framework/elements/RoundRectPainter.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t Alpha(const CImVector& c)
{
    return c.Get() >> 24;
}

int32_t Channel(uint32_t v, int shift)
{
    return int32_t((v >> shift) & 0xFF);
}

// The nearest integer, halves away from zero.
int32_t Nearest(double v)
{
    return int32_t(std::lround(v));
}

// c - ceil(k x c / 256) on red, green and blue; alpha 0.
uint32_t Darken(uint32_t pixel, uint32_t k)
{
    uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
        const uint32_t c = uint32_t(Channel(pixel, shift));
        // With k at most 255 the loss never exceeds c, so no channel borrows from the next.
        // Rounding the loss up means any k above 0 takes at least 1 from a channel that is not 0:
        // k 128 turns 255 into 127.
        out |= (c - (k * c + 255) / 256) << shift;
    }
    return out;
}

// The body's rule for one pixel at (x, y) of a w x h location.
uint32_t BodyPixel(uint32_t pixel, int32_t x, int32_t y, int32_t w, int32_t h,
    const CRoundRectPainter::SBody& body, double o1, double o2, double a1, double a2)
{
    const double r = body.radius;
    // Capped so that the cast stays positive and w - b and h - b cannot overflow.
    const auto b = int32_t(std::min<uint32_t>(body.border, INT32_MAX));
    const uint32_t edge = body.edge.Get();
    const uint32_t fill = body.fill.Get();
    const auto inBand = [&body](int32_t row) { return row < int64_t(body.band); };
    // How far p lies outside the corner circle's centre along one axis, 0 between the two centres.
    // With r 8 and size 100, p 0 and p 99 both give 8 and p 50 gives 0. Straight sides have one
    // distance of 0, so the circle's limits draw their border too.
    const auto distance = [r](int32_t p, int32_t size) {
        if (p <= r)
            return r - p;
        const int32_t q = size - p - 1;
        return q > r ? 0.0 : r - q;
    };
    const double dx = distance(x, w);
    const double dy = distance(y, h);
    const double d = dx * dx + dy * dy;
    if (d > o2)
        return body.clearOutside ? pixel & 0x00FFFFFFu : pixel;
    if (d > o1) {
        // Coverage falls from 256 at o1 to 0 at o2. With radius 8 these are 47.61 and 65.61: the
        // outermost pixel of a straight side has d 64 and gets 23, the next has d 49 and gets 236.
        const uint32_t e = uint32_t(std::clamp(Nearest(256.0 * (o2 - d) / (o2 - o1)), 0, 256));
        return CRoundRectPainter::Blend(pixel, edge, (Alpha(edge) * e) >> 8);
    }
    if (d > a2)
        return CRoundRectPainter::Blend(pixel, edge, Alpha(edge));
    if (d > a1) {
        // The band shows the edge colour up to the ring, so it has no fill to fade into.
        if (inBand(y))
            return CRoundRectPainter::Blend(pixel, edge, Alpha(edge));
        // The ring's inner side fades from edge to fill first, and the mixed colour then goes over
        // the pixel at the fill's alpha. With radius 8 and border 1, d 36 gives g 20, which is
        // mostly fill.
        const uint32_t g = uint32_t(std::clamp(Nearest(256.0 * (d - a1) / (a2 - a1)), 0, 256));
        const uint32_t mix = (Alpha(edge) * g) >> 8;
        uint32_t colour = fill;
        // A weight of 255 in Blend falls just short of the colour (0 toward 255 gives 254), so
        // full weight takes the edge colour itself.
        if (mix == 255)
            colour = edge;
        else if (mix != 0)
            colour = CRoundRectPainter::Blend(fill, edge, mix);
        colour = (colour & 0x00FFFFFFu) | (fill & 0xFF000000u);
        return CRoundRectPainter::Blend(pixel, colour, Alpha(body.fill));
    }
    // Gives rows above insideTop the edge colour. With radius 0, d is 0 everywhere and this test
    // alone draws the square border.
    const bool inside = x >= b && x < w - b && y >= int64_t(body.insideTop) && y < h - b;
    if (inside)
        return Alpha(body.fill) != 0 ? CRoundRectPainter::Blend(pixel, fill, Alpha(body.fill)) : pixel;
    return CRoundRectPainter::Blend(pixel, edge, Alpha(body.edge));
}

} // namespace

uint32_t CRoundRectPainter::Blend(uint32_t pixel, uint32_t colour, uint32_t w)
{
    uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
        const int32_t d = Channel(pixel, shift);
        const int32_t c = Channel(colour, shift);
        // The shift floors a negative difference, as the packed arithmetic does.
        out |= uint32_t(d + (((c - d) * int32_t(w)) >> 8)) << shift;
    }
    return out;
}

int32_t CRoundRectPainter::CornerInset(float radius)
{
    // The cap keeps the result within int32_t. A radius of 8.9 counts as 8, and 3.31 is rounded up
    // to 4.
    const double n = std::max(0.0, std::trunc(std::min(double(radius), 1e9)));
    return int32_t(std::ceil((std::sqrt(2.0) - 1.0) * n));
}

CiRect CRoundRectPainter::Interior(const CiRect& location, float radius)
{
    // Summed in 64 bits and then limited, so locations near the integer limits do not wrap. A
    // location narrower than twice the inset comes out with right below left.
    const int64_t i = CornerInset(radius);
    return CiRect(int32_t(std::min<int64_t>(location.top + i, INT32_MAX)),
        int32_t(std::min<int64_t>(location.left + i, INT32_MAX)),
        int32_t(std::max<int64_t>(location.bottom - i, INT32_MIN)),
        int32_t(std::max<int64_t>(location.right - i, INT32_MIN)));
}

int32_t CRoundRectPainter::PaintBody(CImage* target, const CiRect& location, const SBody& body)
{
    const CiRect region = CiRect::Intersection(target->LogicalActiveArea(), location);
    if (region.Empty())
        return kErrNone;
    const CImAcSaver saver(target, region);
    CImNavigator nav(target, {.changed = true});
    if (!nav.IsValid())
        return kErrMemory;
    const int32_t w = location.Width();
    const int32_t h = location.Height();
    const double r = body.radius;
    // The outline's middle lies half a pixel inside the radius, and 0.6 to each side is its soft
    // edge. The limits are squared once here so that BodyPixel needs no square root.
    const double c = r - 0.5;
    const double inner = c - double(body.border);
    const double o1 = (c - 0.6) * (c - 0.6);
    const double o2 = (c + 0.6) * (c + 0.6);
    const double a1 = (inner - 0.6) * (inner - 0.6);
    const double a2 = (inner + 0.6) * (inner + 0.6);
    // Between r and these bounds both corner distances are 0, which is what lets PaintBody skip
    // BodyPixel there. For width 100 and radius 8 the run covers x 9 to 90.
    const double xr = std::trunc(double(w) - r - 1.0);
    const double yb = std::trunc(double(h) - r - 1.0);
    const CiRect area = target->LogicalActiveArea();
    for (int32_t row = 0; row < area.Height(); ++row) {
        CImVector* pixels = nav.Row(uint32_t(row));
        const int32_t y = area.top + row - location.top;
        const bool interiorRow = r < y && y < yb;
        const uint32_t runColour = y < int64_t(body.band) ? body.edge.Get() : body.fill.Get();
        // A fill with alpha 0 leaves the run's pixels untouched, while band rows are stored
        // whatever the edge's alpha.
        const bool runPaints = y < int64_t(body.band) || (body.fill.Get() >> 24) != 0;
        for (int32_t col = 0; col < area.Width(); ++col) {
            const int32_t x = area.left + col - location.left;
            if (interiorRow && r < x && x < xr && !body.blendAll) {
                // The run of the interior row is stored without blending.
                if (runPaints)
                    pixels[col] = CImVector(runColour);
                continue;
            }
            pixels[col] = CImVector(BodyPixel(pixels[col].Get(), x, y, w, h, body, o1, o2, a1, a2));
        }
    }
    return kErrNone;
}

int32_t CRoundRectPainter::PaintShadow(CImage* target, const CiRect& clip, const CiRect& location,
    const C2iVector& offset, int32_t spread, float radius, float opacity)
{
    // A spread of 0 would divide by zero: no shadow then.
    if (spread < 1 || !(opacity > 0.0f))
        return kErrNone;
    // Limited before it is used in the bounds and the fade, whose sums are then clamped back to
    // int32_t.
    const int64_t s = std::min(spread, 1 << 24);
    const auto bound = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const CiRect reach(bound(int64_t(location.top) + offset.y - s),
        bound(int64_t(location.left) + offset.x - s), bound(int64_t(location.bottom) + offset.y + s),
        bound(int64_t(location.right) + offset.x + s));
    const CiRect region
        = CiRect::Intersection(CiRect::Intersection(target->LogicalActiveArea(), reach), clip);
    if (region.Empty())
        return kErrNone;
    const CImAcSaver saver(target, region);
    CImNavigator nav(target, {.changed = true});
    if (!nav.IsValid())
        return kErrMemory;
    const double hw = double(location.Width() / 2);
    const double hh = double(location.Height() / 2);
    const double r = std::max(0.0, double(radius));
    // The fade is four spreads wide, from 2s inside the location's edge to 2s outside. With s 4
    // and width 100 it starts 42 from the centre and is at half strength at the edge, 50. The
    // reach cuts it at 54, where the factor is still about 0.16.
    const double e = 4.0 * double(s);
    const double dd = e + r;
    const double o = std::min(double(opacity), 1.0);
    const auto ease = [](double f) { return (3.0 - 2.0 * f) * f * f; };
    const CiRect area = target->LogicalActiveArea();
    for (int32_t row = 0; row < area.Height(); ++row) {
        CImVector* pixels = nav.Row(uint32_t(row));
        const double y = double(int64_t(area.top) + row - location.top - offset.y);
        const double ay = std::fabs(y - hh);
        const double ty = std::max(0.0, ay - (hh - 2.0 * double(s))) / e;
        const double gy = ay - (hh - r - 2.0 * double(s));
        for (int32_t col = 0; col < area.Width(); ++col) {
            const double x = double(int64_t(area.left) + col - location.left - offset.x);
            const double ax = std::fabs(x - hw);
            const double tx = std::max(0.0, ax - (hw - 2.0 * double(s))) / e;
            const double gx = ax - (hw - r - 2.0 * double(s));
            double f = 0.0;
            // Beyond both straight parts the fade follows a circle: full within r of the corner's
            // centre, gone at dd. With r 8 and s 4, dd is 24 and a distance of 16 gives 0.5, the
            // same as at the straight edge, so the two cases meet without a step.
            if (gx > 0.0 && gy > 0.0) {
                const double q = std::sqrt((gx / dd) * (gx / dd) + (gy / dd) * (gy / dd));
                if (q > 1.0)
                    continue;
                f = q < r / dd ? 1.0 : ease(1.0 - (q - r / dd) * dd / e);
            } else {
                f = ease((1.0 - tx) * (1.0 - ty));
            }
            // Opacity 1 at factor 0.5 gives 127.5, rounded to 128, which takes a channel of 200
            // down to 100.
            const int32_t k = std::clamp(Nearest(f * o * 255.0), 0, 255);
            // Darken clears the alpha byte, so pixels without any shadow are left out to keep
            // theirs.
            if (k != 0)
                pixels[col] = CImVector(Darken(pixels[col].Get(), uint32_t(k)));
        }
    }
    return kErrNone;
}
