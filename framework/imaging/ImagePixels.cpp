/*
 * Changes the pixels of an image in place, alone or with one or two source images: fills, copies,
 * swaps, scaling, inversion, tinting and weighted blends. A method with a weight usually settles
 * its shortcut values first, then may hand the work to CImageMMX when mmx64::HasMMX() holds, and
 * otherwise passes a small per-pixel rule to a walk. Walk1_ covers one image's active area,
 * ForCommonPixels pairs the target with one source, and Walk3_ pairs it with two. The bool result
 * tells whether the work could be done, not whether a pixel changed.
 */
#include "framework/foundation/iRect.h"
#include "framework/imaging/CommonArea.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageMMX.h"
#include "framework/imaging/Mmx64.h"

#include <cstdint>
#include <utility>

namespace {

// Weights and factors run 0..256; larger values mean the full effect.
uint32_t Full_(uint32_t w)
{
    return w < 256 ? w : 256;
}

// Applies rule(pixel) to every pixel of the image's active area; the target is marked changed.
template<typename Rule> bool Walk1_(CImage* image, Rule rule)
{
    // An empty area counts as success and returns before the navigator is made, so the image is
    // not marked changed.
    if (image->ActiveArea().Empty())
        return true;
    CImNavigator nav(image, {.changed = true});
    if (!nav.IsValid())
        return false;
    const uint32_t width = nav.TotalX();
    for (uint32_t y = 0; y < nav.TotalRows(); ++y) {
        CImVector* d = nav.Row(y);
        for (uint32_t x = 0; x < width; ++x)
            rule(d[x]);
    }
    return true;
}

// Applies rule(target pixel, a pixel, b pixel) over the common logical area of the three images.
// Both source pixels are read before the target pixel is written, since either source may be the
// target itself.
template<typename Rule> bool Walk3_(CImage* target, CImage* a, CImage* b, Rule rule)
{
    return OnCommonArea(target, a, b, [&rule](CImNavigator& t, CImNavigator& na, CImNavigator& nb) {
        const uint32_t width = t.TotalX();
        for (uint32_t y = 0; y < t.TotalRows(); ++y) {
            CImVector* d = t.Row(y);
            const CImVector* pa = na.Row(y);
            const CImVector* pb = nb.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                // These must stay copies, not references: many rules begin with d = pa, and if b
                // is the target, a reference to its pixel would then read a's value instead of
                // b's.
                const CImVector sa = pa[x];
                const CImVector sb = pb[x];
                rule(d[x], sa, sb);
            }
        }
    });
}

// The gray of a pixel ignores green: t = (2R + B + A) / 8, gray = 1.5 t + 32, 32..222.
uint32_t Gray_(const CImVector& s)
{
    const uint32_t t = (2 * s.R_() + s.B_() + s.A_()) >> 3;
    return t + (t >> 1) + 32;
}

// The source alpha counts twice: it feeds the gray level and is also kept as the pixel's alpha. R
// 200, B 100, A 255 give t = 755 >> 3 = 94 and gray 94 + 47 + 32 = 173, whatever green is.
uint32_t GrayPixel_(const CImVector& s)
{
    const uint8_t g = uint8_t(Gray_(s));
    return CImVector::MakeARGB(uint8_t(s.A_()), g, g, g);
}

// Tints one channel: a tint of 128 keeps it, higher tints lighten, lower ones darken.
uint32_t TintC_(uint32_t c, uint32_t t)
{
    // The extra one lets a tint of 255 multiply by exactly 256 / 128 = 2, so light channels reach
    // 255. It leaves 128 neutral: 100 * 129 >> 7 is still 100.
    const uint32_t t1 = t >= 128 ? t + 1 : t;
    // Dark channels scale from 0: c = 100 gives 50 at tint 64 and 200 at tint 255. The largest
    // result is 127 * 256 >> 7 = 254, so it fits a byte.
    if (c <= 127)
        return (c * t1) >> 7;
    // Light channels move between 2c - 255 and 255, so a tint of 0 does not turn them black: c =
    // 200 gives 145 at tint 0, 145 + 55 = 200 at 128 and 145 + 110 = 255 at 255.
    return (2 * c - 255) + (((255 - c) * t1) >> 7);
}

// Each colour channel is tinted by the matching channel of t. The alpha comes from s alone; the
// tint's own alpha is not used.
uint32_t Tinted_(const CImVector& s, const CImVector& t)
{
    return CImVector::MakeARGB(uint8_t(s.A_()), uint8_t(TintC_(s.R_(), t.R_())),
        uint8_t(TintC_(s.G_(), t.G_())), uint8_t(TintC_(s.B_(), t.B_())));
}

// The colour scaled by k (c * k >> 8), alpha kept.
uint32_t ScaledRGB_(CImVector s, uint32_t k)
{
    // s is a by-value copy, so the source image keeps its colours.
    s.ScaleRGB(k);
    return s.Get();
}

} // namespace

// ---- One image ----

bool CImage::SetIVs(uint32_t p)
{
    // The whole buffer may be filled at once only when the active area is the total area;
    // otherwise the pixels outside the active area have to survive, and the walk touches just the
    // inside.
    if (ActiveArea() == TotalArea())
        return p == 0 ? Zero() : Set32(p);
    return Walk1_(this, [p](CImVector& d) { d = p; });
}

bool CImage::SetIVsRGB(uint32_t p)
{
    return Walk1_(this, [p](CImVector& d) { d.SetRGB(p); });
}

bool CImage::SetIVsA(uint8_t v)
{
    return Walk1_(this, [v](CImVector& d) { d.SetA(v); });
}

bool CImage::SetIVsR(uint8_t v)
{
    return Walk1_(this, [v](CImVector& d) { d.SetR(v); });
}

bool CImage::SetIVsG(uint8_t v)
{
    return Walk1_(this, [v](CImVector& d) { d.SetG(v); });
}

bool CImage::SetIVsB(uint8_t v)
{
    return Walk1_(this, [v](CImVector& d) { d.SetB(v); });
}

bool CImage::ScaleIVs(uint32_t k)
{
    if (k >= 256)
        return true;
    // A factor of 0 clears all four channels, alpha included, and gains the quick fill of SetIVs
    // when the whole image is active.
    if (k == 0)
        return SetIVs(uint32_t(0));
    return Walk1_(this, [k](CImVector& d) { d.Scale(k); });
}

bool CImage::ScaleIVsRGB(uint32_t k)
{
    if (k >= 256)
        return true;
    if (k == 0)
        return SetIVsRGB(uint32_t(0));
    return Walk1_(this, [k](CImVector& d) { d.ScaleRGB(k); });
}

bool CImage::NegateIVsA()
{
    return Walk1_(this, [](CImVector& d) { d.NegA(); });
}

bool CImage::NegateIVsRGB()
{
    return Walk1_(this, [](CImVector& d) { d.NegRGB(); });
}

bool CImage::DesaturateIVs()
{
    return Walk1_(this, [](CImVector& d) { d.Desaturate(); });
}

bool CImage::BlendIVs(uint32_t w, const CImVector& c)
{
    if (w == 0)
        return true;
    // At full weight c is stored as it is, with its own alpha, whereas the grouped blend below
    // leaves alpha 0.
    if (w >= 256)
        return SetIVs(c.Get());
    if (mmx64::HasMMX())
        return CImageMMX::BlendIVsMMX(w, this, c);
    // The colour is read once before the first write, so the walk keeps using the same value even
    // if c refers to a pixel of this image.
    const uint32_t p = c.Get();
    return Walk1_(this, [w, p](CImVector& d) { d.Blend(w, p); });
}

bool CImage::BlendIVsRGB(uint32_t w, const CImVector& c)
{
    if (w == 0)
        return true;
    if (w >= 256)
        return SetIVsRGB(c.Get());
    const uint32_t p = c.Get();
    return Walk1_(this, [w, p](CImVector& d) { d.BlendRGB(w, p); });
}

// ---- Two images ----

bool CImage::CopyIVs(CImage* source)
{
    // Copying an image onto itself is already done. A null source passes this test, which is why
    // the block-copy condition checks the pointer before using it.
    if (source == this)
        return true;
    // Whole images that cover the same logical area and lay out their rows alike copy as one block.
    if (source && ActiveArea() == TotalArea() && source->ActiveArea() == source->TotalArea()
        && LogicalActiveArea() == source->LogicalActiveArea() && BytesPerRow() == source->BytesPerRow()
        && ActiveArea().NotEmpty())
        return Copy(*static_cast<CSpoolMem*>(source));
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d = s; });
}

bool CImage::CopyIVsRGB(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.SetRGB(s); });
}

bool CImage::CopyIVsA(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.SetA(uint8_t(s.A_())); });
}

bool CImage::CopyIVsGray(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d = GrayPixel_(s); });
}

bool CImage::SwapIVs(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { std::swap(d, s); });
}

bool CImage::SwapIVsRGB(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) {
        // The target's colour is set aside because the next line overwrites it.
        const uint32_t colour = d.GetRGB();
        d.SetRGB(s);
        s.SetRGB(colour);
    });
}

bool CImage::NegateIVsA(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d = CImVector::NegA(s); });
}

bool CImage::NegateIVsRGB(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d = CImVector::NegRGB(s); });
}

bool CImage::DesaturateIVs(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d = CImVector::Desaturate(s); });
}

bool CImage::ScaleIVs(CImage* source)
{
    // The source serves as a mask: its blue channel alone is the factor. It runs 0..255, hence
    // Scale255 and not the 0..256 Scale used for a constant factor.
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.Scale255(s.B_()); });
}

bool CImage::ScaleIVsRGB(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.Scale255RGB(s.B_()); });
}

bool CImage::MultiplyIVs(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.Multiply(&s); });
}

bool CImage::MultiplyIVsRGB(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.MultiplyRGB(&s); });
}

bool CImage::BlendIVs25(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.Blend25(&s); });
}

bool CImage::BlendIVs50(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.Blend50(&s); });
}

bool CImage::BlendIVs75(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.Blend75(&s); });
}

bool CImage::BlendIVs(CImage* source)
{
    if (mmx64::HasMMX())
        return CImageMMX::BlendIVsMMX(this, source);
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.Blend(s.Get()); });
}

bool CImage::BlendIVsRGB(CImage* source)
{
    return ForCommonPixels(this, source, [](CImVector& d, CImVector& s) { d.BlendRGB(s.Get()); });
}

bool CImage::BlendIVs(uint32_t w, CImage* source)
{
    if (w == 0)
        return true;
    if (w >= 256)
        return CopyIVs(source);
    // The grouped path has further shortcuts: there a weight of 255 already copies and 127 goes to
    // BlendIVs50, while the walk below blends with those exact weights.
    if (mmx64::HasMMX())
        return CImageMMX::BlendIVsMMX(w, this, source);
    return ForCommonPixels(this, source, [w](CImVector& d, CImVector& s) { d.Blend(w, s.Get()); });
}

bool CImage::BlendIVsRGB(uint32_t w, CImage* source)
{
    if (w == 0)
        return true;
    if (w >= 256)
        return CopyIVsRGB(source);
    return ForCommonPixels(this, source, [w](CImVector& d, CImVector& s) { d.BlendRGB(w, s.Get()); });
}

bool CImage::BlendIVsGray(uint32_t w, CImage* source)
{
    if (w == 0)
        return true;
    if (w >= 256)
        return CopyIVsGray(source);
    return ForCommonPixels(this, source, [w](CImVector& d, CImVector& s) { d.Blend(w, GrayPixel_(s)); });
}

// Only the source's colour is scaled, not its coverage. A k of 0 is therefore no shortcut: the
// source turns black and is still laid over the target by its own alpha.
bool CImage::BlendScaledIVs(uint32_t k, CImage* source)
{
    if (mmx64::HasMMX())
        return CImageMMX::BlendScaledIVsMMX(k, this, source);
    if (k >= 256)
        return BlendIVs(source);
    return ForCommonPixels(this, source, [k](CImVector& d, CImVector& s) { d.Blend(ScaledRGB_(s, k)); });
}

bool CImage::BlendScaledIVsRGB(uint32_t k, CImage* source)
{
    if (k >= 256)
        return BlendIVsRGB(source);
    return ForCommonPixels(this, source, [k](CImVector& d, CImVector& s) { d.BlendRGB(ScaledRGB_(s, k)); });
}

bool CImage::BlendScaledAlphaIVs(uint32_t k, CImage* source)
{
    // Full strength has to be caught here, since below 256 the product never reaches full
    // coverage: alpha 255 with k = 255 gives 65025 >> 8 = 254.
    if (k >= 256)
        return BlendIVs(source);
    if (mmx64::HasMMX())
        return CImageMMX::BlendScaledAlphaIVsMMX(k, this, source);
    return ForCommonPixels(
        this, source, [k](CImVector& d, CImVector& s) { d.Blend255((s.A_() * k) >> 8, s.Get()); });
}

bool CImage::BlendScaledAlphaIVsRGB(uint32_t k, CImage* source)
{
    if (k == 0)
        return true;
    if (k >= 256)
        return BlendIVsRGB(source);
    return ForCommonPixels(
        this, source, [k](CImVector& d, CImVector& s) { d.Blend255RGB((s.A_() * k) >> 8, s.Get()); });
}

bool CImage::BlendScaledAlphaIVsGray(uint32_t k, CImage* source)
{
    // The cap keeps the product within a byte, and 256 needs no branch of its own because alpha *
    // 256 >> 8 is alpha again.
    k = Full_(k);
    return ForCommonPixels(
        this, source, [k](CImVector& d, CImVector& s) { d.Blend255((s.A_() * k) >> 8, GrayPixel_(s)); });
}

bool CImage::BlendTintedIVs(uint32_t w, CImage* source, const CImVector& tint)
{
    if (w == 0)
        return true;
    // A copy, so the tint stays the same during the walk even if it refers to a pixel being
    // written.
    const CImVector t = tint;
    // From 256 up the tinted pixel is laid down by its own alpha; below that, w alone is passed as
    // the weight.
    if (w >= 256)
        return ForCommonPixels(this, source, [t](CImVector& d, CImVector& s) { d.Blend(Tinted_(s, t)); });
    return ForCommonPixels(this, source, [w, t](CImVector& d, CImVector& s) { d.Blend(w, Tinted_(s, t)); });
}

bool CImage::BlendTintedScaledAlphaIVs(uint32_t w, CImage* source, const CImVector& tint)
{
    if (w == 0)
        return true;
    // At full weight alpha * 256 >> 8 equals alpha, so this is the plain alpha blend that
    // BlendTintedIVs performs at 256.
    if (w >= 256)
        return BlendTintedIVs(256, source, tint);
    const CImVector t = tint;
    return ForCommonPixels(
        this, source, [w, t](CImVector& d, CImVector& s) { d.Blend255((s.A_() * w) >> 8, Tinted_(s, t)); });
}

// Covers the target's active area with copies of the tile, in a grid that keeps the tile's own
// logical position as its phase. A null tile fails and an empty area succeeds. tint may be null;
// tint and scaledAlpha together choose the blend used for each copy.
bool CImage::BlendTiledIVs(uint32_t w, CImage* tile, const CImVector* tint, bool scaledAlpha)
{
    if (!tile)
        return false;
    const CiRect target = LogicalActiveArea();
    if (target.Empty() || tile->LogicalActiveArea().Empty())
        return true;
    // The copies are placed by moving the tile's own logical origin, so this has to stand ahead of
    // the first SetLogicalOrigin below.
    const CImStSaver saver(tile, tile->LogicalOrigin(), false);
    // 64-bit steps keep the coordinate differences and products below from wrapping.
    const int64_t stepX = tile->ActiveArea().Width();
    const int64_t stepY = tile->ActiveArea().Height();

    // Whole steps that bring the first copy over the target's top-left corner: left of or at the
    // target's left edge and above or at its top, yet reaching past both.
    const CiRect first = tile->LogicalActiveArea();
    int64_t dx = 0;
    int64_t dy = 0;
    // Rounds up to whole steps leftwards: a 10 wide tile at 25 with the target at 0 gives dx =
    // -(34 / 10) = -3, so the first copy spans -5 to 5.
    if (first.left > target.left)
        dx = -((int64_t(first.left) - target.left + stepX - 1) / stepX);
    if (first.top > target.top)
        dy = -((int64_t(first.top) - target.top + stepY - 1) / stepY);
    // Handles a tile lying wholly to the left: one spanning -25 to -15 gives dx = 15 / 10 + 1 = 2,
    // again -5 to 5. The + 1 matters when the right edge just touches the target, as touching is
    // not overlapping.
    if (first.right + dx * stepX <= target.left)
        dx += (int64_t(target.left) - (first.right + dx * stepX)) / stepX + 1;
    if (first.bottom + dy * stepY <= target.top)
        dy += (int64_t(target.top) - (first.bottom + dy * stepY)) / stepY + 1;
    const int64_t originX = int64_t(tile->LogicalOrigin().x) + dx * stepX;
    const int64_t originY = int64_t(tile->LogicalOrigin().y) + dy * stepY;

    auto blend = [&]() {
        if (tint && scaledAlpha)
            return BlendTintedScaledAlphaIVs(w, tile, *tint);
        if (tint)
            return BlendTintedIVs(w, tile, *tint);
        if (scaledAlpha)
            return BlendScaledAlphaIVs(w, tile);
        return BlendIVs(w, tile);
    };
    for (int64_t y = originY;; y += stepY) {
        tile->SetLogicalOrigin(C2iVector(int32_t(originX), int32_t(y)));
        // The first column always overlaps the target sideways, so an empty intersection here
        // means the row lies below the target and the work is finished.
        if (CiRect::Intersection(tile->LogicalActiveArea(), target).Empty())
            return true;
        for (int64_t x = originX; CiRect::Intersection(tile->LogicalActiveArea(), target).NotEmpty();
             x += stepX) {
            // A failure ends the call at once; the copies blended before it stay in the target.
            if (!blend())
                return false;
            // The origin must move before the loop condition runs again, because the condition
            // tests the tile's current place and not x. With left edges from -5, width 10 and a
            // target 22 wide, copies land at -5, 5 and 15, and the one at 25 ends the row.
            tile->SetLogicalOrigin(C2iVector(int32_t(x + stepX), int32_t(y)));
        }
    }
}

// ---- Three images ----

bool CImage::ScaleIVs(CImage* a, CImage* b)
{
    return Walk3_(this, a, b, [](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        // As in the two-image form, b is a mask read through its blue channel; a supplies the
        // pixel to scale.
        d.Scale255(pb.B_());
    });
}

bool CImage::ScaleIVsRGB(CImage* a, CImage* b)
{
    return Walk3_(this, a, b, [](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.Scale255RGB(pb.B_());
    });
}

bool CImage::MultiplyIVs(CImage* a, CImage* b)
{
    return Walk3_(this, a, b, [](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.Multiply(&pb);
    });
}

bool CImage::MultiplyIVsRGB(CImage* a, CImage* b)
{
    return Walk3_(this, a, b, [](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.MultiplyRGB(&pb);
    });
}

bool CImage::BlendIVs(CImage* a, CImage* b)
{
    return Walk3_(this, a, b, [](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.Blend(pb.Get());
    });
}

bool CImage::BlendIVsRGB(CImage* a, CImage* b)
{
    return Walk3_(this, a, b, [](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.BlendRGB(pb.Get());
    });
}

bool CImage::BlendIVs(uint32_t w, CImage* a, CImage* b)
{
    // The shortcuts pass on just one source, so the other one does not limit the area written,
    // while the weights in between cover only the area common to all three images.
    if (w == 0)
        return CopyIVs(a);
    if (w >= 256)
        return CopyIVs(b);
    // The null field counter makes the grouped path process every row instead of every second one.
    if (mmx64::HasMMX())
        return CImageMMX::BlendIVsMMX(w, this, a, b, nullptr);
    return Walk3_(this, a, b, [w](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.Blend(w, pb.Get());
    });
}

bool CImage::BlendIVsRGB(uint32_t w, CImage* a, CImage* b)
{
    if (w == 0)
        return CopyIVsRGB(a);
    // Full weight is not turned into a copy of b, because the pixel starts as a's and b takes part
    // only through BlendRGB.
    w = Full_(w);
    return Walk3_(this, a, b, [w](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.BlendRGB(w, pb.Get());
    });
}

bool CImage::BlendScaledIVs(uint32_t k, CImage* a, CImage* b)
{
    if (k >= 256)
        return BlendIVs(a, b);
    // There is no shortcut for k = 0, as a black b still covers a by its alpha.
    return Walk3_(this, a, b, [k](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.Blend(ScaledRGB_(pb, k));
    });
}

bool CImage::BlendScaledIVsRGB(uint32_t k, CImage* a, CImage* b)
{
    if (k >= 256)
        return BlendIVsRGB(a, b);
    return Walk3_(this, a, b, [k](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.BlendRGB(ScaledRGB_(pb, k));
    });
}

bool CImage::BlendScaledAlphaIVs(uint32_t k, CImage* a, CImage* b)
{
    if (k == 0)
        return CopyIVs(a);
    if (k >= 256)
        return BlendIVs(a, b);
    return Walk3_(this, a, b, [k](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.Blend255((pb.A_() * k) >> 8, pb.Get());
    });
}

bool CImage::BlendScaledAlphaIVsRGB(uint32_t k, CImage* a, CImage* b)
{
    // With no coverage from b the result is a's whole pixel, alpha included, just as the d = pa
    // below would leave it.
    if (k == 0)
        return CopyIVs(a);
    if (k >= 256)
        return BlendIVsRGB(a, b);
    return Walk3_(this, a, b, [k](CImVector& d, const CImVector& pa, const CImVector& pb) {
        d = pa;
        d.Blend255RGB((pb.A_() * k) >> 8, pb.Get());
    });
}

bool CImage::ComposeIVs(CImage* a, CImage* b)
{
    // Unlike the blends above, d is not first set to a's pixel: Compose receives both sources, as
    // the walk's local copies, so writing d cannot disturb them.
    return Walk3_(
        this, a, b, [](CImVector& d, const CImVector& pa, const CImVector& pb) { d.Compose(&pa, &pb); });
}

bool CImage::FadeIVs(uint32_t amount, CImage* a, CImage* b)
{
    // The cap holds the amount to 0..256 before it reaches AlphaFade; 0 and 256 take no shortcut
    // and go through the walk like the rest.
    amount = Full_(amount);
    return Walk3_(this, a, b,
        [amount](CImVector& d, const CImVector& pa, const CImVector& pb) { d.AlphaFade(amount, pa, pb); });
}
