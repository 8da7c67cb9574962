// The transformed image element's mask: replacing, filling and inverting it, its optimisation
// rectangle, soft dabs in sixteenths of a pixel and the brush stroke that follows the pointer.
#include "framework/elements/DiElement.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SgCreation.h"
#include "framework/spool/SgNavigator.h"
#include "framework/spool/SgStSaver.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuParms.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>

// The caller owns the result and must fill it, as its bytes are not set here. Null means no image,
// a failed creation or a grid that is not valid.
CDiElement::CMask* CDiElement::MakeMask_() const
{
    if (!m_image)
        return nullptr;
    CApplCore* appl = CApplCore::appl_;
    CSpoolEnv* spool = appl ? appl->SpoolEnv() : nullptr;
    const CiRect total = m_image->TotalArea();
    CMask* mask = nullptr;
    if (PoolCreate(
            mask, CSgCreationT<uint8_t>(spool, uint32_t(total.right), uint32_t(total.bottom)), CSuParms())
        != kErrNone)
        return nullptr;
    if (!mask->IsValid()) {
        delete mask;
        return nullptr;
    }
    return mask;
}

// A null mask skips the size check and just removes the current one. With destroyOld 0 the old
// mask is dropped but not deleted, so the caller must still hold it.
int32_t CDiElement::SetMask(CMask* mask, uint8_t destroyOld, uint8_t invalidate)
{
    // A mask is read pixel for pixel with the image: one of another size is refused.
    if (mask) {
        const CiRect size = m_image ? m_image->TotalArea() : CiRect();
        if (!m_image || mask->TotalArea() != size)
            return kErrParam;
    }
    // Setting the same mask again must not delete it, or m_mask would dangle.
    if (destroyOld && m_mask && m_mask != mask)
        delete m_mask;
    m_mask = mask;
    m_needsPreparing = 1;
    return invalidate ? Invalidated(1) : kErrNone;
}

namespace {

bool FillBytes(CSpoolGridT<uint8_t>* grid, uint8_t value)
{
    if (grid->ActiveArea().Empty())
        return true;
    CSgNavigatorT<uint8_t> nav(grid, {.changed = true});
    if (!nav.IsValid())
        return false;
    const CiRect a = grid->ActiveArea();
    for (int32_t y = 0; y < a.Height(); ++y)
        std::fill_n(nav.AtAbs(0, uint32_t(y)), a.Width(), value);
    return true;
}

} // namespace

// Only the mask bytes change here; they show after the next PrepRender. A mask made here stays in
// m_mask even when the fill fails, which is why DoBrushStroke deletes it on that path.
int32_t CDiElement::FillMask(uint8_t opaque)
{
    if (!m_mask) {
        m_mask = MakeMask_();
        if (!m_mask)
            return kErrMemory;
    }
    return FillBytes(m_mask, opaque ? 255 : 0) ? kErrNone : kErrMemory;
}

int32_t CDiElement::InvertMask(uint8_t update)
{
    if (!m_mask)
        return kErrNone;
    // Hidden pixels become visible, and the old rectangle could cut them off.
    m_maskOpt = m_mask->TotalArea();
    {
        CSgNavigatorT<uint8_t> nav(m_mask, {.changed = true});
        if (!nav.IsValid())
            return kErrMemory;
        const CiRect a = m_mask->ActiveArea();
        for (int32_t y = 0; y < a.Height(); ++y) {
            uint8_t* row = nav.AtAbs(0, uint32_t(y));
            for (int32_t x = 0; x < a.Width(); ++x)
                row[x] = uint8_t(255 - row[x]);
        }
    }
    if (update) {
        // CalcMaskOpt has to follow PrepRender because it scans the prepared image's alpha, not
        // the mask.
        static_cast<void>(PrepRender(nullptr));
        static_cast<void>(Invalidated(1));
        static_cast<void>(CalcMaskOpt());
    }
    return kErrNone;
}

// The rectangle is in prepared-image pixels, one further right and down than image pixels, and
// Sample_ skips positions outside it. Without a mask or a prepared image it is "everything"; if
// the navigator fails it stays at the mask's total area.
int32_t CDiElement::CalcMaskOpt()
{
    m_maskOpt = CiRect(-kEverything, -kEverything, kEverything, kEverything);
    if (!m_prep || !m_mask)
        return kErrNone;
    m_maskOpt = m_mask->TotalArea();
    const CImStSaver saver(m_prep, C2iVector(0, 0), true);
    const CiRect total = m_prep->TotalArea();
    CImNavigator nav(m_prep, &total);
    if (!nav.IsValid())
        return kErrMemory;
    const int32_t w = total.right;
    const int32_t h = total.bottom;
    int32_t top = h - 1;
    int32_t left = w - 1;
    int32_t bottom = 0;
    int32_t right = 0;
    bool any = false;
    for (int32_t y = 0; y < h; ++y) {
        const CImVector* row = nav.Row(uint32_t(y));
        for (int32_t x = 0; x < w; ++x)
            if (row[x].A_() != 0) {
                any = true;
                top = std::min(top, y);
                left = std::min(left, x);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
            }
    }
    if (!any) {
        // With nothing visible the rectangle ends up empty in the last column and row. For a
        // prepared width of 12, left 11 and right 10 are stored as 11 .. 11, so Sample_ gets loU
        // 2816 above hiU 2815 and draws nothing.
        right = left - 1;
        bottom = top - 1;
    }
    m_maskOpt = CiRect(top, left, bottom + 1, right + 1);
    return kErrNone;
}

int32_t CDiElement::Dab_(const C2Vector& c, float r, float strength, bool paint)
{
    // The negated test also turns away a not-a-number radius, and the limits keep the casts to
    // int32_t below in range.
    if (!m_mask || !(r > 0.0f) || !std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) > 1e6f
        || std::fabs(c.y) > 1e6f || r > 1e6f)
        return kErrNone;
    const CSgStSaver saver(m_mask, C2iVector(0, 0), true);
    const CiRect total = m_mask->TotalArea();
    const CiRect box = CiRect::Intersection(CiRect(int32_t(std::trunc(c.y - r)), int32_t(std::trunc(c.x - r)),
                                                int32_t(std::trunc(c.y + r)), int32_t(std::trunc(c.x + r))),
        total);
    if (box.Empty())
        return kErrNone;
    const int64_t cx = int64_t(std::trunc(16.0 * c.x));
    const int64_t cy = int64_t(std::trunc(16.0 * c.y));
    const int64_t rr = int64_t(std::trunc(16.0 * r));
    const int64_t r2 = rr * rr;
    // A radius under a sixteenth of a pixel would divide by zero: no change then.
    if (r2 == 0)
        return kErrNone;
    // k scales the falloff so that w runs from about 255 * strength at the centre down to 0 at the
    // rim, linearly in the squared distance. Radius 2 at full strength: r2 = 1024, k = 16383, so w
    // is 255 at the centre and 191 one pixel away.
    const int64_t k = int64_t(std::trunc(double(std::clamp(strength, 0.0f, 1.0f)) * 16777215.0)) / r2;
    CSgNavigatorT<uint8_t> nav(m_mask, &total, {.changed = true});
    if (!nav.IsValid())
        return kErrMemory;
    for (int32_t y = box.top; y < box.bottom; ++y) {
        uint8_t* row = nav.AtAbs(0, uint32_t(y));
        for (int32_t x = box.left; x < box.right; ++x) {
            const int64_t dx = 16 * int64_t(x) - cx;
            const int64_t dy = 16 * int64_t(y) - cy;
            const int64_t d2 = dx * dx + dy * dy;
            if (d2 >= r2)
                continue;
            const int64_t w = ((r2 - d2) * k) >> 16;
            const int64_t m = row[x];
            // Painting closes the gap to 255 and erasing shrinks the value, both by w / 256. With
            // w = 191, painting turns 0 into 191 and erasing turns 255 into 64; w = 0 leaves the
            // byte as it was.
            row[x] = uint8_t(paint ? 255 - (((256 - w) * (255 - m)) >> 8) : ((256 - w) * m) >> 8);
        }
    }
    return kErrNone;
}

int32_t CDiElement::PaintDab(const C2Vector& centre, float radius, float strength)
{
    return Dab_(centre, radius, strength, true);
}

int32_t CDiElement::EraseDab(const C2Vector& centre, float radius, float strength)
{
    return Dab_(centre, radius, strength, false);
}

int32_t CDiElement::DoBrushStroke(EBrushMode mode, float radius, float strength)
{
    // Dabs may uncover pixels outside the old rectangle, so it is opened for the length of the
    // stroke.
    m_maskOpt = m_mask ? m_mask->TotalArea() : CiRect(-kEverything, -kEverything, kEverything, kEverything);
    const float r = Clamp_(radius, 1.0f, 64.0f);
    const float s = Clamp_(strength, 0.02f, 1.0f);
    if (!m_mask) {
        // Without a mask the whole image already shows, so there is nothing to paint back; erasing
        // starts from an opaque mask instead.
        if (mode == kPaint)
            return kErrNone;
        if (FillMask(1) != kErrNone) {
            delete m_mask;
            m_mask = nullptr;
            return kErrMemory;
        }
        m_maskOpt = m_mask->TotalArea();
    }
    CAppl* appl = CAppl::Appl();
    CElement* parent = Parent();
    if (!appl || !parent)
        return kErrNone;
    // The radius comes in parent pixels, while dabs are placed in image pixels. Radius 20 at
    // scaling 2 gives rr = 10 and a dab every 2 image pixels.
    const double rr = double(r) / m_scaling;
    const double spacing = 0.2 * rr;
    const auto pointer = [parent]() {
        const C2iVector at = parent->PointerLoc();
        return C2Vector(float(at.x), float(at.y));
    };
    C2Vector prev = Pr2Im_(pointer());
    CiRect imageRect;
    CiRect parentRect;
    int32_t count = 0;
    const auto grow
        = [](CiRect& into, const CiRect& box) { into = into.Empty() ? box : CiRect::Union(into, box); };
    appl->HidePointer();
    appl->PointerHeart(false);
    while (appl->ButtonStillDown()) {
        const C2Vector q = Pr2Im_(pointer());
        const C2Vector d = q - prev;
        const double l = CMath::sqrt_(double(d.x) * d.x + double(d.y) * d.y);
        // Each turn places at most one dab, one spacing nearer the pointer, so a fast movement is
        // caught up over several turns without gaps. A click without movement leaves no dab. The
        // test also keeps l above zero for the division.
        if (l > spacing) {
            const C2Vector centre(float(prev.x + d.x * spacing / l), float(prev.y + d.y * spacing / l));
            // The option key swaps painting and erasing, and it is read anew for each dab.
            const bool option = appl->OptionDown() != 0;
            bool paint = false;
            if (mode == kPaint)
                paint = !option;
            else if (mode == kErase)
                paint = option;
            else {
                appl->ShowPointer();
                appl->PointerHeart(false);
                return kErrParam;
            }
            static_cast<void>(paint ? PaintDab(centre, float(rr), s) : EraseDab(centre, float(rr), s));
            const auto box = [](const C2Vector& at, double radius) {
                return CiRect(int32_t(std::trunc(at.y - radius - 1)), int32_t(std::trunc(at.x - radius - 1)),
                    int32_t(std::trunc(at.y + radius + 1)), int32_t(std::trunc(at.x + radius + 1)));
            };
            grow(imageRect, box(centre, rr));
            grow(parentRect, box(Im2Pr_(centre), r));
            ++count;
            prev = centre;
        }
        // Preparing is batched: after six dabs, or as soon as the brush has caught up with the
        // pointer. The prepared image is renewed before the parent area is invalidated, so a
        // redraw finds the new pixels.
        if (count >= 6 || (l <= spacing && count > 0)) {
            const int32_t gy = int32_t(std::trunc(0.42 * imageRect.Height()));
            const int32_t gx = int32_t(std::trunc(0.42 * imageRect.Width()));
            const CiRect prep(
                imageRect.top - gy, imageRect.left - gx, imageRect.bottom + gy, imageRect.right + gx);
            static_cast<void>(PrepRender(&prep));
            static_cast<void>(InvalidatedPr(parentRect, 1));
            imageRect = CiRect();
            parentRect = CiRect();
            count = 0;
        }
        appl->PointerHeart(true);
        static_cast<void>(Heartbeat(PointerLoc()));
    }
    appl->ShowPointer();
    appl->PointerHeart(false);
    // The strokes prepared parts only, so the whole image is prepared once more before CalcMaskOpt
    // scans it.
    static_cast<void>(PrepRender(nullptr));
    return CalcMaskOpt();
}
