#include "framework/foundation/SlabKernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "framework/foundation/SlabKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace slabkernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void Intervals(const CSlabKernels::SBoxes& boxes, const double* origin, const double* reciprocal, double near,
    double far, double* entry, double* exit)
{
    // No more lanes than the padding, so that no vector reads past the arrays.
    const hn::CappedTag<double, CSlabKernels::kPadding> d;
    // std::min(a, b) is b < a ? b : a and std::max(a, b) is a < b ? b : a, whatever the lanes hold.
    const auto lesser = [](auto a, auto b) { return hn::IfThenElse(hn::Lt(b, a), b, a); };
    const auto greater = [](auto a, auto b) { return hn::IfThenElse(hn::Lt(a, b), b, a); };
    for (size_t i = 0; i < boxes.count; i += hn::Lanes(d)) {
        auto in = hn::Set(d, near);
        auto out = hn::Set(d, far);
        for (int axis = 0; axis < 3; ++axis) {
            const auto o = hn::Set(d, origin[axis]);
            const auto r = hn::Set(d, reciprocal[axis]);
            const auto t1 = hn::Mul(r, hn::Sub(hn::LoadU(d, boxes.lows[axis] + i), o));
            const auto t2 = hn::Mul(r, hn::Sub(hn::LoadU(d, boxes.highs[axis] + i), o));
            in = greater(in, lesser(t1, t2));
            out = lesser(out, greater(t1, t2));
        }
        hn::StoreU(in, d, entry + i);
        hn::StoreU(out, d, exit + i);
    }
}

} // namespace HWY_NAMESPACE
} // namespace slabkernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace slabkernels {
HWY_EXPORT(Intervals);
} // namespace slabkernels

void CSlabKernels::Intervals(const SBoxes& boxes, const double origin[3], const double reciprocal[3],
    double near, double far, double* entry, double* exit)
{
    HWY_DYNAMIC_DISPATCH(slabkernels::Intervals)(boxes, origin, reciprocal, near, far, entry, exit);
}
#endif
