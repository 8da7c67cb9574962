// The transformed image element's drawing: the prepared image (colour tables, hue and saturation,
// the mask and a transparent border) and the bilinear sampling of it through the inverse map.
#include "framework/elements/DiElement.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SgNavigator.h"
#include "framework/spool/SgStSaver.h"
#include "framework/spool/SpoolEnv.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Pixels are packed with alpha in the top byte: shifts 24, 16, 8 and 0 pick alpha, red, green and
// blue.
uint32_t Channel(uint32_t v, int shift)
{
    return (v >> shift) & 0xFF;
}

} // namespace

// Another layer, or an opacity that rounds to 0 of 256 (0.001 gives 0.756, cut to 0), draws
// nothing and is no error. Preparing is put off until a render needs it, so several setting
// changes cost one PrepRender.
int32_t CDiElement::ImRendering(uint32_t layer, CImage* target)
{
    if (!m_image || !target || uint32_t(double(m_opacity) * 256.0 + 0.5) == 0 || layer != m_layer)
        return kErrNone;
    if (m_needsPreparing)
        if (const int32_t r = PrepRender(nullptr); r != kErrNone)
            return r;
    return m_merge ? CacheRenderMerge(target) : CacheRender(target);
}

// The prepared image is kept between calls and resized when the image's size has changed. Image
// pixel (x, y) lies at (x + 1, y + 1) in it. A null rect prepares everything including the border;
// a rect renews just those pixels, which is what the brush stroke uses.
int32_t CDiElement::PrepRender(const CiRect* rect)
{
    m_needsPreparing = 0;
    if (!m_image)
        return kErrNone;
    const CiRect total = m_image->TotalArea();
    const auto w = uint32_t(total.right);
    const auto h = uint32_t(total.bottom);
    if (!m_prep) {
        CApplCore* appl = CApplCore::appl_;
        if (PoolCreate(m_prep, CImCreation(appl ? appl->SpoolEnv() : nullptr, w + 2, h + 2), CImParms())
                == kErrNone
            && !m_prep->IsValid()) {
            delete m_prep;
            m_prep = nullptr;
        }
        if (!m_prep)
            return kErrMemory;
    }
    const CiRect prepTotal = m_prep->TotalArea();
    if ((uint32_t(prepTotal.right) != w + 2 || uint32_t(prepTotal.bottom) != h + 2)
        && !m_prep->Resize(w + 2, h + 2, 0))
        return kErrMemory;
    const CImStSaver imageSaver(m_image, C2iVector(0, 0), true);
    const CImStSaver prepSaver(m_prep, C2iVector(0, 0), true);
    if (rect) {
        m_image->SetActiveArea(*rect);
        const CiRect a = m_image->ActiveArea();
        // The same top left with two more rows and columns keeps the one-pixel offset valid inside
        // the part. Image columns 10 .. 20 open prepared columns 10 .. 22, and column 10 is
        // written to column 11.
        m_prep->SetActiveArea(CiRect(a.top, a.left, a.bottom + 2, a.right + 2));
        if (a.Empty() || m_image->ActiveArea().Empty())
            return kErrNone;
    }
    CImNavigator prep(m_prep, {.changed = true});
    CImNavigator image(m_image);
    if (!prep.IsValid() || !image.IsValid())
        return kErrMemory;
    // Colours are copied from the image afresh before the mask is applied, so repeated calls do
    // not multiply the mask into the alpha twice.
    PrepRender_(prep, image, rect == nullptr);
    if (m_mask) {
        const CSgStSaver maskSaver(m_mask, C2iVector(0, 0), true);
        // Image and mask have the same size, so the image's active area picks the matching mask
        // rows.
        if (rect)
            m_mask->SetActiveArea(m_image->ActiveArea());
        CSgNavigatorT<uint8_t> mask(m_mask);
        if (!mask.IsValid())
            return kErrMemory;
        ApplyMask_(prep, mask);
    }
    return kErrNone;
}

void CDiElement::PrepRender_(CImNavigator& prep, CImNavigator& image, bool whole) const
{
    const CiRect area = image.Image()->ActiveArea();
    const int32_t w = area.Width();
    const int32_t h = area.Height();
    // A gamma change alone also needs the alpha table, because the gamma branch below reads it; at
    // opacity 1 the table maps each value to itself.
    const bool alpha = m_opacity != 1.0f || m_gamma != 1.0f;
    const bool gamma = m_gamma != 1.0f;
    uint8_t a[256];
    uint8_t g[256];
    if (alpha)
        for (int i = 0; i < 256; ++i)
            a[i] = uint8_t(std::trunc(double(i) / 256.0 * m_opacity * 256.0));
    if (gamma) {
        // The exponent is 1 / gamma up to 1 and 2 - gamma above it, held within 0.01 .. 100. Gamma
        // 0.5 gives exponent 2 and turns 128 into 56; gamma 1.5 gives 0.5 and turns 128 into 187.
        const double gv = m_gamma;
        double e = 1.0 / gv;
        if (gv < 0.01)
            e = 100.0;
        else if (gv > 1.99)
            e = 0.01;
        else if (gv > 1.0)
            e = 2.0 - gv;
        for (int i = 0; i < 256; ++i)
            g[i] = uint8_t(std::clamp(int(std::trunc(288.0 * std::pow((i + 16) / 288.0, e))) - 16, 0, 255));
    }
    for (int32_t y = 0; y < h; ++y) {
        const CImVector* from = image.Row(uint32_t(y));
        CImVector* to = prep.Row(uint32_t(y + 1)) + 1;
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = from[x].Get();
            if (!alpha) {
                to[x] = CImVector(p);
                continue;
            }
            const uint32_t av = a[Channel(p, 24)];
            if (!gamma)
                to[x] = CImVector((p & 0x00FFFFFFu) | av << 24);
            else
                to[x] = CImVector(av << 24 | uint32_t(g[Channel(p, 16)]) << 16
                    | uint32_t(g[Channel(p, 8)]) << 8 | g[Channel(p, 0)]);
        }
        // The side pixels repeat their neighbour's colour at alpha 0, so sampling across the edge
        // fades out without mixing in a foreign colour. In a partial pass these positions can be
        // image pixels and must be left alone.
        if (whole && w > 0) {
            to[-1] = CImVector(to[0].Get() & 0x00FFFFFFu);
            to[w] = CImVector(to[w - 1].Get() & 0x00FFFFFFu);
        }
    }
    if (m_hue != 0.0f || m_saturation != 1.0f) {
        // A hue step of 2 is a full turn, mapped to 0 .. 3; adding 3 first brings negative hues
        // down to -2 into range. Whole values of hh swap channels in a cycle: at 1, red takes
        // green, green takes blue and blue takes red. Between them two weights share the sum of 1.
        const double hh = std::clamp(std::fmod(double(m_hue) * 1.5 + 3.0, 3.0), 0.0, 3.0);
        const double n = std::trunc(hh);
        const double f = hh - n;
        double wa = 0.0;
        double wb = 0.0;
        if (hh < 1.0) {
            wa = 1.0 - f;
            wb = f;
        } else if (hh < 2.0) {
            wb = 1.0 - f;
        } else {
            wa = f;
        }
        // Saturation moves the weights towards or away from one third. At 0 each channel becomes
        // the average of the three; at 1.5 sigma is 2, which gives weights below 0 and above 1, so
        // limit has to clamp the results.
        const double sigma = m_saturation < 1.0f ? double(m_saturation) : 1.0 / (2.0 - m_saturation);
        const auto ma = int64_t(std::trunc(((wa - 1.0 / 3.0) * sigma + 1.0 / 3.0) * 65536.0));
        const auto mb = int64_t(std::trunc(((wb - 1.0 / 3.0) * sigma + 1.0 / 3.0) * 65536.0));
        // Taking mc as the remainder makes the weights add up to exactly 65536, so greys pass
        // through unchanged.
        const int64_t mc = 65536 - ma - mb;
        const auto limit = [](int64_t v) { return uint32_t(std::clamp<int64_t>(v >> 16, 0, 255)); };
        for (int32_t y = 0; y < h; ++y) {
            CImVector* row = prep.Row(uint32_t(y + 1)) + 1;
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p = row[x].Get();
                const int64_t r = Channel(p, 16);
                const int64_t gg = Channel(p, 8);
                const int64_t b = Channel(p, 0);
                row[x] = CImVector((p & 0xFF000000u) | limit(r * ma + gg * mb + b * mc) << 16
                    | limit(r * mc + gg * ma + b * mb) << 8 | limit(r * mb + gg * mc + b * ma));
            }
        }
    }
    // The top and bottom rows are copied from finished neighbours; running over all columns fills
    // the corners too.
    if (whole) {
        const int32_t rows = h + 2;
        const int32_t cols = w + 2;
        CImVector* first = prep.Row(0);
        const CImVector* second = prep.Row(1);
        CImVector* last = prep.Row(uint32_t(rows - 1));
        const CImVector* above = prep.Row(uint32_t(rows - 2));
        for (int32_t x = 0; x < cols; ++x) {
            first[x] = CImVector(second[x].Get() & 0x00FFFFFFu);
            last[x] = CImVector(above[x].Get() & 0x00FFFFFFu);
        }
    }
}

void CDiElement::ApplyMask_(CImNavigator& prep, CSgNavigatorT<uint8_t>& mask) const
{
    const CiRect area = m_mask->ActiveArea();
    for (int32_t i = 0; i < area.Height(); ++i) {
        const uint8_t* m = mask.AtAbs(0, uint32_t(i));
        CImVector* row = prep.Row(uint32_t(i + 1)) + 1;
        for (int32_t j = 0; j < area.Width(); ++j) {
            const uint32_t v = m[j];
            if (v == 255)
                continue;
            const uint32_t p = row[j].Get();
            // The factor maps 0 .. 255 onto 0 .. 65536 so that the shift replaces a division by
            // 255. Mask 128 on alpha 255 gives 32897 * 255 >> 16 = 128. Colour stays, as only
            // alpha carries the mask.
            const uint32_t alpha = (((v * 257 + (v >> 7)) * (p >> 24)) >> 16) & 0xFF;
            row[j] = CImVector((p & 0x00FFFFFFu) | alpha << 24);
        }
    }
}

// Each target pixel is mapped back into the prepared image, so the target has no holes at any
// rotation or scale. Positions outside the limits leave the target pixel untouched.
int32_t CDiElement::Sample_(CImage* target, bool merge)
{
    if (!m_prep)
        return kErrMemory;
    const CImStSaver saver(m_prep, C2iVector(0, 0), false);
    const CiRect prepTotal = m_prep->TotalArea();
    CImNavigator from(m_prep, &prepTotal);
    CImNavigator to(target, {.changed = true});
    if (!from.IsValid() || !to.IsValid())
        return kErrMemory;
    int32_t a11 = 0;
    int32_t a12 = 0;
    int32_t a21 = 0;
    int32_t a22 = 0;
    int32_t tx = 0;
    int32_t ty = 0;
    Affine_(a11, a12, a21, a22, tx, ty);
    const int64_t ox = int64_t(tx) + 65536;
    const int64_t oy = int64_t(ty) + 65536;
    int64_t loU = 0;
    int64_t loV = 0;
    // Bilinear sampling also reads the next column and row, so the limit stops one short of the
    // last. For width 12, hiU is 2815: px is at most 10 and px + 1 is 11.
    int64_t hiU = (int64_t(prepTotal.right) - 1) * 256 - 1;
    int64_t hiV = (int64_t(prepTotal.bottom) - 1) * 256 - 1;
    if (m_mask) {
        const CiRect mt = m_mask->TotalArea();
        if (!(m_maskOpt.Encloses(mt.TopLeft()) && m_maskOpt.Encloses(mt.BottomRight()))) {
            // The mask rectangle may narrow the range, but the minimum keeps the upper limits
            // within the prepared image.
            loU = 256 * int64_t(m_maskOpt.left);
            loV = 256 * int64_t(m_maskOpt.top);
            hiU = std::min(hiU, 256 * int64_t(m_maskOpt.right));
            hiV = std::min(hiV, 256 * int64_t(m_maskOpt.bottom));
        }
    }
    const CiRect area = target->LogicalActiveArea();
    const auto lerp = [](uint32_t p, uint32_t q, uint32_t f) {
        uint32_t out = 0;
        for (const int shift : {24, 16, 8, 0}) {
            const int32_t a = int32_t(Channel(p, shift));
            const int32_t b = int32_t(Channel(q, shift));
            // The shift floors a negative difference.
            out |= uint32_t(a + (((b - a) * int32_t(f) + 128) >> 8)) << shift;
        }
        return out;
    };
    for (int32_t row = 0; row < area.Height(); ++row) {
        CImVector* pixels = to.Row(uint32_t(row));
        const int64_t y = int64_t(area.top) + row;
        for (int32_t col = 0; col < area.Width(); ++col) {
            const int64_t x = int64_t(area.left) + col;
            // Local coordinates count from the logical active area, while the pixel row is indexed
            // from 0. The sums are 64 bits wide so that large coordinates do not overflow 16.16.
            const int64_t u = int64_t(a11) * x + int64_t(a12) * y + ox + 32767;
            const int64_t v = int64_t(a21) * x + int64_t(a22) * y + oy + 32767;
            // Now in 256ths of a pixel: 640 means column 2 with a fraction of 128, halfway to
            // column 3.
            const int64_t u8 = u >> 8;
            const int64_t v8 = v >> 8;
            if (u8 < loU || u8 > hiU || v8 < loV || v8 > hiV)
                continue;
            const auto px = uint32_t(u8 >> 8);
            const auto py = uint32_t(v8 >> 8);
            const CImVector* r0 = from.Row(py);
            const CImVector* r1 = from.Row(py + 1);
            const uint32_t p00 = r0[px].Get();
            const uint32_t p01 = r0[px + 1].Get();
            const uint32_t p10 = r1[px].Get();
            const uint32_t p11 = r1[px + 1].Get();
            if ((p00 >> 24) == 0 && (p11 >> 24) == 0)
                continue;
            const auto fu = uint32_t(u8 & 255);
            const auto fv = uint32_t(v8 & 255);
            const uint32_t s = lerp(lerp(p00, p01, fu), lerp(p10, p11, fu), fv);
            const uint32_t d = pixels[col].Get();
            const uint32_t a = s >> 24;
            uint32_t out = 0;
            if (!merge) {
                // Alpha 255 becomes weight 256, so an opaque sample replaces the colour exactly.
                // The sample's alpha is stored in place of the target's.
                const int32_t w = int32_t(a + (a >> 7));
                for (const int shift : {16, 8, 0}) {
                    const int32_t dc = int32_t(Channel(d, shift));
                    const int32_t sc = int32_t(Channel(s, shift));
                    out |= uint32_t(dc + (((sc - dc) * w) >> 8)) << shift;
                }
                pixels[col] = CImVector(out | a << 24);
                continue;
            }
            const uint32_t b = d >> 24;
            if (a == 0)
                continue;
            if (a == 255 || b == 0) {
                pixels[col] = CImVector(s);
                continue;
            }
            if (b == 255) {
                for (const int shift : {16, 8, 0}) {
                    const int32_t dc = int32_t(Channel(d, shift));
                    const int32_t sc = int32_t(Channel(s, shift));
                    out |= uint32_t(dc + (((sc - dc) * int32_t(a)) >> 8)) << shift;
                }
                pixels[col] = CImVector(out | 0xFF000000u);
                continue;
            }
            // Both layers are partly transparent here: the target's alpha counts only where the
            // sample lets it through, and the colour is weighted by the sample's share of the
            // total. With a = b = 128, ao is 191 and w is 43919, about two thirds. As a is above
            // 0, ao cannot be zero.
            const uint32_t ao = a + (((255 - a) * b * 257) >> 16);
            const int64_t w = (int64_t(a) * 65536) / ao;
            for (const int shift : {16, 8, 0}) {
                const int64_t dc = Channel(d, shift);
                const int64_t sc = Channel(s, shift);
                out |= uint32_t(dc + (((sc - dc) * w) >> 16)) << shift;
            }
            pixels[col] = CImVector(out | ao << 24);
        }
    }
    return kErrNone;
}

int32_t CDiElement::CacheRender(CImage* target)
{
    return Sample_(target, false);
}

int32_t CDiElement::CacheRenderMerge(CImage* target)
{
    return Sample_(target, true);
}
