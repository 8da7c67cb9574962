// What scene objects read of the document being edited: its animation clock (whether keys are
// recorded automatically, the current scaled time), its view camera, its two current cameras, its
// render image size, its light and tree-data tables and whether it is ready. The current scene
// document sets them (tests without one set them themselves); without a clock no keys are recorded
// automatically and the time is 0. Main thread only.
#pragma once

#include "framework/foundation/2iVector.h"

class C3dLightSpoolTable;
class C3dObject;
class C3dTreeDataTable;
class CGrabHandleManager;
class CUndoDocument;
class z3dCAnimManager;

class C3dCurrentDocument {
public:
    static z3dCAnimManager* Clock();
    // Not owned; null for none.
    static void SetClock(z3dCAnimManager* clock);
    // The clock's automatic-key switch.
    static bool AutoKey();
    // The clock's current scaled time.
    static double CurrentTime();

    // The camera the current view looks through, and whether the view shows it (a change notice
    // passed on to trackers skips it then).
    static C3dObject* ViewCamera();
    static bool ViewCameraShown();
    static void SetViewCamera(C3dObject* camera, bool shown);

    // The current camera (marked in its stored record) and the second current camera; neither is
    // selectable. Not owned, null for none.
    static C3dObject* CurrentCamera();
    static C3dObject* SecondCamera();
    static void SetCurrentCameras(C3dObject* current, C3dObject* second);
    static void ClearCurrentCameras() { SetCurrentCameras(nullptr, nullptr); }
    // Width and height in pixels of the document's rendered image; (0, 0) without a document.
    static C2iVector RenderImageSize();
    static void SetRenderImageSize(const C2iVector& size);

    // What the undo actions reach of the document; not owned, null for none.
    static CUndoDocument* Document();
    static void SetDocument(CUndoDocument* document);

    // The document's table of tree bodies; not owned, null for none.
    static C3dTreeDataTable* TreeDataTable();
    static void SetTreeDataTable(C3dTreeDataTable* table);

    // The document's table of lights; not owned, null for none.
    static C3dLightSpoolTable* LightTable();
    static void SetLightTable(C3dLightSpoolTable* table);
    // The document's grab-handle manager, with which selected objects register their handles; not
    // owned, null for none.
    static CGrabHandleManager* HandleManager();
    static void SetHandleManager(CGrabHandleManager* manager);

    // Whether the document is ready to take objects from the older readers; false without one.
    static bool Ready();
    static void SetReady(bool ready);
};
