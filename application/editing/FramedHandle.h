// A grab handle that outlines itself on the window's screen while the pointer hovers over it: the
// outline lies 2 pixels outside the handle, clamped one pixel inside the view, and is erased from the
// window's off-screen image of the view. One outline is remembered for the whole program. The table
// that holds the handle is recorded when it is inserted.
#pragma once

#include "application/editing/handles/GrabHandle.h"

#include <cstdint>

class CGrabHandleTable;

class CFramedHandle : public CGrabHandle {
public:
    // Grows the handle to the outline's rectangle (exclusive right and bottom) in window terms.
    static constexpr int32_t kFrameGap = 2;

    int32_t OnEnter(C3dDraw& view, const C2iVector& point) override;
    int32_t OnExit(C3dDraw& view, const C2iVector& point) override;
    // highlight: outlines the handle in black on the host's screen; otherwise restores the area of
    // the remembered outline (grown by one pixel) from the off-screen image and forgets it. 0.
    [[nodiscard]] virtual int32_t DrawFrame(bool highlight);
    // Records the table.
    void JoinTable(CGrabHandleTable* table) override;

    // The outline last drawn (empty: none), in window coordinates, right and bottom exclusive.
    static CiRect RememberedFrame();
    static void ForgetFrame();

    CGrabHandleTable* m_pTable = nullptr;
};
