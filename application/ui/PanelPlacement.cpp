/*
 * Searches for the spot where a rectangle covers the least weighted area. Avoid and AvoidChildren
 * collect the rectangles first; Place then builds candidate edges from them, scores each
 * combination with Covered and breaks ties by distance. Place changes nothing, so one object can
 * be asked for several sizes.
 */
#include "application/ui/PanelPlacement.h"

#include "framework/elements/ElSystem.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <limits>

namespace {

// The gap a panel keeps from the controls it is placed beside, in pixels.
constexpr int32_t kGap = 8;

int64_t OverlapArea(const CiRect& a, const CiRect& b)
{
    const int64_t w = int64_t(std::min(a.right, b.right)) - std::max(a.left, b.left);
    const int64_t h = int64_t(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    // Both must be positive: two negative extents, from rectangles apart on both axes, would
    // multiply to a positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    // std::clamp is undefined for high below low, which happens when the panel is larger than the
    // screen.
    return high < low ? low : std::clamp(v, low, high);
}

} // namespace

CPanelPlacement::CPanelPlacement(const CiRect& screen)
    : m_screen(screen)
{
}

void CPanelPlacement::Avoid(const CiRect& area, int32_t weight)
{
    if (area.NotEmpty() && weight > 0)
        m_areas.push_back({area, weight});
}

void CPanelPlacement::AvoidChildren(CElement* parent, int32_t weight)
{
    CElSystem* children = parent != nullptr ? parent->Descendency() : nullptr;
    for (uint32_t i = 0; children != nullptr && i < children->Count(); ++i) {
        CElement* child = nullptr;
        // An invisible group is skipped with all it holds.
        if (children->Element(i, child) != kErrNone || child == nullptr || child->Visible() == 0)
            continue;
        // A group counts by what it holds, so that the ground between its controls stays free.
        const CElSystem* held = child->Descendency();
        if (held != nullptr && held->Count() > 0)
            AvoidChildren(child, weight);
        else
            Avoid(child->LocalToPelixDesktop(child->LocalLocation()), weight);
    }
}

int64_t CPanelPlacement::Covered(const CiRect& panel) const
{
    int64_t covered = 0;
    // Where avoided rectangles overlap each other, the shared ground counts once for each.
    for (const SArea& area : m_areas)
        covered += OverlapArea(panel, area.rect) * area.weight;
    return covered;
}

C2iVector CPanelPlacement::Place(const C2iVector& size, const C2iVector& near) const
{
    // The best place has one edge on the screen's edge, beside an avoided rectangle or at the near
    // point, on each axis: the candidates are those edges, each held inside the screen.
    const int32_t maxLeft = m_screen.right - size.x;
    const int32_t maxTop = m_screen.bottom - size.y;
    std::vector<int32_t> lefts {m_screen.left, maxLeft, near.x};
    std::vector<int32_t> tops {m_screen.top, maxTop, near.y};
    for (const SArea& area : m_areas) {
        // For an area from 100 to 300 and a panel 200 wide: 308 on its right, -108 on its left,
        // which a screen starting at 0 turns into 0.
        lefts.insert(lefts.end(), {area.rect.right + kGap, area.rect.left - kGap - size.x});
        tops.insert(tops.end(), {area.rect.bottom + kGap, area.rect.top - kGap - size.y});
    }
    for (int32_t& x : lefts)
        x = Clamp(x, m_screen.left, maxLeft);
    for (int32_t& y : tops)
        y = Clamp(y, m_screen.top, maxTop);
    // Sorting lets unique drop repeats; with n areas there are up to 3 + 2n edges per axis, and
    // each pair is scored.
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());

    C2iVector best(Clamp(near.x, m_screen.left, maxLeft), Clamp(near.y, m_screen.top, maxTop));
    int64_t bestCovered = std::numeric_limits<int64_t>::max();
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (const int32_t y : tops)
        for (const int32_t x : lefts) {
            const int64_t covered = Covered(CiRect(y, x, y + size.y, x + size.x));
            const int64_t dx = int64_t(x) - near.x;
            const int64_t dy = int64_t(y) - near.y;
            const int64_t distance = dx * dx + dy * dy;
            // A full tie keeps the earlier candidate, the higher and then the more leftward one.
            if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
                best = C2iVector(x, y);
                bestCovered = covered;
                bestDistance = distance;
            }
        }
    return best;
}
