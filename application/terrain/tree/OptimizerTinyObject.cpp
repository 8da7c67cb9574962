/*
 * Pads the box of each tree part and merges the padded boxes into one box for the whole tree.
 */
#include "application/terrain/tree/OptimizerTinyObject.h"

#include <algorithm>

namespace {

double Margin(double extent)
{
    // The margin is added on both sides: an extent of 2 gets 0.02 at each end and becomes 2.04.
    return extent > -1e-10 && extent < 1e-10 ? 1e-7 : extent * 0.01;
}

} // namespace

void SOptimizerTinyObject::SetPaddedBox(const C3dBox& box)
{
    const C3dVector margin(
        Margin(box.max.x - box.min.x), Margin(box.max.y - box.min.y), Margin(box.max.z - box.min.z));
    m_BoxMin = VectorDifference(box.min, margin);
    m_BoxMax = C3dVector::Add(box.max, margin);
}

void GrowTreeBounds(C3dVector& min, C3dVector& max, const SOptimizerTinyObject& part, bool first)
{
    // The incoming min and max are not read for the first part, so they need no starting values.
    if (first) {
        min = part.m_BoxMin;
        max = part.m_BoxMax;
        return;
    }
    min.Set(
        std::min(min.x, part.m_BoxMin.x), std::min(min.y, part.m_BoxMin.y), std::min(min.z, part.m_BoxMin.z));
    max.Set(
        std::max(max.x, part.m_BoxMax.x), std::max(max.y, part.m_BoxMax.y), std::max(max.z, part.m_BoxMax.z));
}
