// A grab handle: a small square of a wireframe view that stands for a point of an object (its
// origin, a key of its motion path, a path vertex, a corner of the selection's box) and that the user
// drags. Placed handles are 3 x 3 view pixels, rectangle corners inclusive; a point hits a handle
// within 3 pixels beyond its edges. The press, drag and release protocol belongs to the subclasses.
// Main thread only; the serial counter is program-wide.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class C3dDraw;
class CGrabHandleTable;

class CGrabHandle : public CBaseObject {
public:
    // A point at most this far beyond an edge still hits (exclusive).
    static constexpr int32_t kReach = 3;

    // Takes the next serial number.
    CGrabHandle();
    CGrabHandle(const CGrabHandle&) = delete;
    CGrabHandle& operator=(const CGrabHandle&) = delete;
    ~CGrabHandle() override = default;

    // left - 3 < x < right + 3 and top - 3 < y < bottom + 3.
    virtual bool HitTest(const C2iVector& point);
    // The rectangle, hidden and inactive bytes and the serial number into handle, which is answered;
    // null for null.
    virtual CGrabHandle* CopyTo(CGrabHandle* handle);
    // The square in the raster's current colour, filled, or its outline for a point below the
    // ground; nothing when inactive. 0.
    [[nodiscard]] virtual int32_t Draw(C3dDraw& view);
    // 0 takes the press (the handle becomes the manager's active handle).
    [[nodiscard]] virtual int32_t ButtonDown(C3dDraw& view, const C2iVector& point) = 0;
    [[nodiscard]] virtual int32_t Drag(C3dDraw& view, const C2iVector& point) = 0;
    [[nodiscard]] virtual int32_t ButtonUp(intptr_t word1, intptr_t word2) = 0;
    virtual int32_t OnEnter(C3dDraw& view, const C2iVector& point) = 0;
    virtual int32_t OnExit(C3dDraw& view, const C2iVector& point) = 0;
    // Told by the table it is inserted into; a handle that needs its table records it. Nothing here.
    virtual void JoinTable(CGrabHandleTable* table);
    virtual bool Query(intptr_t word1, intptr_t word2) = 0;

    // The rectangle (x, y) to (x + 2, y + 2).
    void Place(int32_t x, int32_t y) { m_rect = CiRect(y, x, y + 2, x + 2); }

    int32_t m_nId = 0;
    CiRect m_rect;
    uint8_t m_bHidden = 0;
    uint8_t m_bInactive = 0;
    uint8_t m_bBelowGround = 0;
};
