// What the preview screen reads of the document window and asks of it: the view it lies over, the
// wireframe view's drawing context (colours, segment counts, projection), the current camera, the
// document (objects, lights, sky and sun), the view switches, and the redraw, pointer and key
// services. The document window implements it; tests give a small one of their own.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class C3dCamera;
class C3dDraw;
class CBoundsManipObj;
class CCanvas;
class CElement;
class CPlatformData;
class CTelmo3dDocument;

class CPreviewHost {
public:
    virtual ~CPreviewHost() = default;

    // The canvas the view lies in (its coordinates are the view rectangle's); null: the desktop.
    virtual CCanvas* PreviewCanvas() = 0;
    // The 3D view's rectangle; an empty one when there is no view.
    virtual CiRect PreviewViewRect() = 0;
    virtual C3dDraw* PreviewDraw() = 0;
    virtual C3dCamera* PreviewCamera() = 0;
    virtual CTelmo3dDocument* PreviewDocument() = 0;
    // Near and far planes from the scene's depth in the view.
    virtual bool PreviewAutoClip() { return false; }
    // The per-frame switch handed to the kernel.
    virtual bool PreviewFrameSwitch() { return false; }
    // Highlighted objects (first flag word 0x40000) are drawn in blue.
    virtual bool PreviewHighlightMode() { return false; }
    // The window is at the current modality level (takes pointer and buttons).
    virtual bool PreviewAtModality() { return true; }
    // Marks the window's view set-up and scene drawing for the next redraw.
    virtual void PreviewSetChanged() = 0;
    // Redraws the 3D view now.
    virtual void PreviewRedrawView() = 0;
    virtual int32_t PreviewKeyDown(CPlatformData* data) = 0;
    // A press at the point of the view's coordinates.
    virtual int32_t PreviewButtonDown(CPlatformData* data, const C2iVector& point) = 0;
    virtual void PreviewTrackPointer(const C2iVector& point) = 0;
    // The selection marks: the bounds manipulator (null: none), the editing space of the selection
    // tools (0 world, 1 object, 2 camera), overlay element 0 to 9 (null: missing) and the height of
    // the view image the overlays stay above.
    virtual CBoundsManipObj* PreviewBoundsManip() { return nullptr; }
    virtual int32_t PreviewEditSpace() { return 0; }
    virtual CElement* PreviewOverlay(uint32_t) { return nullptr; }
    virtual int32_t PreviewViewHeight() { return 0; }
};
