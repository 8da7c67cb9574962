// Where a floating panel opens: beside the controls of the window it belongs with and inside the
// screen. The caller names the screen, the controls the panel should leave uncovered (each with a
// weight) and the point the panel should lie nearest to; every rectangle is in one coordinate system
// (the desktop's, in pixels).
#pragma once

#include "framework/foundation/iRect.h"

#include <cstdint>
#include <vector>

class CElement;

class CPanelPlacement {
public:
    // The usual weights: a window's frame and empty ground may be covered before any of its controls.
    static constexpr int32_t kFrameWeight = 1;
    static constexpr int32_t kControlWeight = 16;

    explicit CPanelPlacement(const CiRect& screen);

    // A rectangle the panel should not cover; an overlap counts its area times the weight, so a
    // heavier rectangle is left uncovered first when the screen has no room for all.
    void Avoid(const CiRect& area, int32_t weight = 1);
    // The visible children of the element, each at its place on the desktop; a child that holds
    // elements of its own by those it holds, down to the controls.
    void AvoidChildren(CElement* parent, int32_t weight = 1);

    // The top-left corner for a panel of the size: inside the screen (at its top-left when the panel
    // is larger), covering as little weighted area as it can, and of the places that cover equally
    // little the one whose top-left lies nearest to near.
    C2iVector Place(const C2iVector& size, const C2iVector& near) const;

    // The weighted area a panel of the rectangle covers.
    int64_t Covered(const CiRect& panel) const;

private:
    struct SArea {
        CiRect rect;
        int32_t weight = 1;
    };
    CiRect m_screen;
    std::vector<SArea> m_areas;
};
