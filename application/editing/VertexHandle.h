// The handle of one key or vertex of an object (C3dVertexID): a press prepares a pointer-driven
// translation in the plane facing the view camera through the point, each drag step moves the point
// by the step, the release ends the drag. The record is reached through a C3dVertexAccessor for
// each step, so nothing is held between steps.
#pragma once

#include "application/editing/3dVertexID.h"
#include "application/editing/DragTranslation.h"
#include "application/editing/FramedHandle.h"
#include "application/ui/ProgramCursors.h"

#include <cstdint>

class C3dObject;

class CVertexHandle : public CFramedHandle {
public:
    // Pointer shapes: a plain vertex handle, a free drag, a drag bound by the keys.
    static constexpr int32_t kCursorVertex = kArrowSquaresCursor;
    static constexpr int32_t kCursorFree = kFourArrowsCursor;
    static constexpr int32_t kCursorConstrained = kHorizontalArrowsCursor;

    CVertexHandle() = default;
    CVertexHandle(C3dObject* object, const C3dVertexID& vertex);

    // A new plain vertex handle for null (null when memory runs out): the handle part, the table,
    // the vertex, the object, the spare byte, the drag's state and the dragging byte.
    CGrabHandle* CopyTo(CGrabHandle* handle) override;
    // 1 when the accessor does not open or has no record.
    [[nodiscard]] int32_t ButtonDown(C3dDraw& view, const C2iVector& point) override;
    // 1 when not dragging or the accessor does not open; else its release's result.
    [[nodiscard]] int32_t Drag(C3dDraw& view, const C2iVector& point) override;
    [[nodiscard]] int32_t ButtonUp(intptr_t word1, intptr_t word2) override;
    int32_t OnEnter(C3dDraw& view, const C2iVector& point) override;
    int32_t OnExit(C3dDraw& view, const C2iVector& point) override;
    bool Query(intptr_t, intptr_t) override { return true; }

    C3dVertexID m_vertex;
    C3dObject* m_pObject = nullptr;
    uint8_t m_bSpare = 0;
    uint8_t m_bShownInPreview = 0;
    CDragTranslation m_drag;
    uint8_t m_bDragging = 0;

protected:
    // The drag translation through world point, from the press at point in view: the plane faces
    // the view camera, the first step measures from the press, the constraint follows the keys.
    void PrepareDrag_(C3dDraw& view, const C2iVector& point, const C3dVector& world);
    // The constraint from the keys and the pointer shape that follows it.
    void ReadConstraint_();
    // One step of the translation for the pointer.
    void Track_(const C2iVector& point);
};
