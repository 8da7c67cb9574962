// The handle of an object's origin, the pivot of its link frame: dragging moves the pivot while the
// object stays in place; a Shift-press resets it (to the centre of the other selected objects with
// Command, to a group's box centre, or where the object stands). One CMatrixAction per press records
// the change for undo; a press that changed nothing pushes none.
#pragma once

#include "application/editing/VertexHandle.h"
#include "application/math/3dVector.h"

#include <cstdint>

class CMatrixAction;

class COriginHandle : public CVertexHandle {
public:
    // The object shows its origin (first flag word); the draw colour.
    static constexpr uint32_t kShowsOrigin = 0x1000;
    static constexpr uint32_t kColor = 0x00FF00;
    // Pending tracks raised at the release: location and origin.
    static constexpr uint32_t kReleasedTracks = 0x44;

    COriginHandle() { m_vertex = C3dVertexID(0, 0); }
    ~COriginHandle() override;

    // A new origin handle for null (null when memory runs out): the vertex-handle part, the
    // behind-camera byte and the origin point.
    CGrabHandle* CopyTo(CGrabHandle* handle) override;
    // Green, only while the object is selected and shows its origin.
    [[nodiscard]] int32_t Draw(C3dDraw& view) override;
    [[nodiscard]] int32_t ButtonDown(C3dDraw& view, const C2iVector& point) override;
    [[nodiscard]] int32_t Drag(C3dDraw& view, const C2iVector& point) override;
    [[nodiscard]] int32_t ButtonUp(intptr_t word1, intptr_t word2) override;
    int32_t OnEnter(C3dDraw& view, const C2iVector& point) override;
    bool Query(intptr_t, intptr_t) override { return false; }

    // The origin lay behind the view's camera when the handle was last placed.
    uint8_t m_bBehindCamera = 1;
    C3dVector m_origin;
    CMatrixAction* m_pAction = nullptr;
    uint8_t m_bMoved = 0;

private:
    // The Shift-press: the pivot put back by the first rule that applies.
    [[nodiscard]] int32_t ResetOrigin_(bool command);
};
