/*
 * Keeps the clock and the view camera in file-level variables behind static accessors. AutoKey and
 * CurrentTime ask the clock at each call, so a change in it shows at once.
 */
#include "application/scene/CurrentDocument.h"

#include "application/animation/z3dCAnimManager.h"

namespace {

// Borrowed: the setter replaces the pointer and deletes nothing, so it must be set to null before
// the clock goes.
z3dCAnimManager* g_clock = nullptr;
C3dObject* g_viewCamera = nullptr;
bool g_viewCameraShown = false;

} // namespace

z3dCAnimManager* C3dCurrentDocument::Clock()
{
    return g_clock;
}

void C3dCurrentDocument::SetClock(z3dCAnimManager* clock)
{
    g_clock = clock;
}

bool C3dCurrentDocument::AutoKey()
{
    return g_clock != nullptr && g_clock->AutoKey();
}

double C3dCurrentDocument::CurrentTime()
{
    return g_clock != nullptr ? g_clock->CurrentScaledTime() : 0;
}

C3dObject* C3dCurrentDocument::ViewCamera()
{
    return g_viewCamera;
}

bool C3dCurrentDocument::ViewCameraShown()
{
    return g_viewCameraShown;
}

void C3dCurrentDocument::SetViewCamera(C3dObject* camera, bool shown)
{
    g_viewCamera = camera;
    g_viewCameraShown = shown;
}
