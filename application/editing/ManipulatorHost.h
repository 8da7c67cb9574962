// What the on-screen manipulators need of the document window beyond the grab handles' host: the
// document and its view camera, the window's key commands, its object icons and size, opening the
// editor of the selection and the steps that follow a placement change made at once (align, snap).
// The document window is the program's one host; tests may stand in for it.
#pragma once

#include "application/editing/GrabHandleHost.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class C3dCamera;
class C3dDocument;
class CElement;
class CMenu;
struct C3dVector;

class CManipulatorHost : public CGrabHandleHost {
public:
    virtual C3dDocument* HostDocument() = 0;
    // The camera the view is seen through; null while there is none.
    virtual C3dCamera* ViewCamera() = 0;
    // Entry command of the window's key-command table is held now.
    virtual bool IsCommandKeyDown(uint32_t command) = 0;
    // Opens the editor that fits the selected object: 26 opened, 0 no editor, 1 nothing selected, or
    // an error. Without an editor opener nothing opens.
    [[nodiscard]] virtual int32_t EditSelectedObject() { return 0; }
    // The selection can be edited together in one editor (several objects of one kind).
    virtual bool SelectionEditableTogether() { return false; }
    // The window's size, which bounds where the icons go.
    virtual C2iVector HostSize() = 0;
    // The icons named by mask (bit i: icon i) in a column from at (view image coordinates); the
    // others hidden.
    virtual void PlaceIcons(const C2iVector& at, int32_t count, uint32_t mask) = 0;
    virtual void HideIcons() = 0;
    // An element's location in the window's coordinates.
    virtual CiRect ElementRect(const CElement& element) = 0;
    // The edit palette's align setting: align onto the first object.
    virtual bool AlignToFirst() { return false; }
    // After an align or a snap: the document's tables, the window changed, the palettes told and the
    // view redrawn. The rebuild's or the redraw's error.
    [[nodiscard]] virtual int32_t PlacementChanged() = 0;
    // The pointer put back on a point of the view (view coordinates), so that turning drags keep it
    // in place.
    virtual void MovePointer(const C2iVector& viewPoint) = 0;
    // The pop-up menu tracked at a point of the view: true with the chosen item's position (from 1).
    virtual bool TrackMenu(CMenu& menu, const C2iVector& viewPoint, int32_t& position1) = 0;
    // The window's dragging byte: an object drag is under way (cleared by every redraw).
    virtual void SetDragging(bool on) = 0;
    // The window's sun mode: a press with Control and Option in the view places the sun.
    virtual bool SunMode() { return false; }
    // The scene's sun light takes direction (unit, in the frame the sky reads it in).
    virtual void PlaceSun(const C3dVector& direction) { static_cast<void>(direction); }
};
