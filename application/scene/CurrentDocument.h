// What scene objects read of the document being edited: its animation clock (whether keys are
// recorded automatically, the current scaled time) and its view camera. Until the scene document
// exists these are set by whoever owns the clock (tests); without a clock no keys are recorded
// automatically and the time is 0. Main thread only.
#pragma once

class C3dObject;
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
};
