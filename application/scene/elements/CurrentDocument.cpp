/*
 * Keeps the current document's clock, cameras, tables and other pointers in file-scope variables
 * behind static accessors, so scene code can reach them without being handed a document. The
 * setters replace the stored value and neither delete nor notify anything, so a pointer has to be
 * replaced or cleared before its object goes away. The values are independent of each other,
 * except that readiness also needs a document, and the time and key switch are read from the
 * clock.
 */
#include "application/scene/elements/CurrentDocument.h"

#include "application/animation/engine/z3dCAnimManager.h"

namespace {

z3dCAnimManager* g_clock = nullptr;
C3dObject* g_viewCamera = nullptr;
bool g_viewCameraShown = false;
CUndoDocument* g_document = nullptr;
C3dTreeDataTable* g_treeData = nullptr;
CGrabHandleManager* g_handles = nullptr;
C3dObject* g_currentCamera = nullptr;
C3dObject* g_secondCamera = nullptr;
C2iVector g_renderImageSize;
C3dLightSpoolTable* g_lights = nullptr;
bool g_ready = false;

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

CUndoDocument* C3dCurrentDocument::Document()
{
    return g_document;
}

void C3dCurrentDocument::SetDocument(CUndoDocument* document)
{
    g_document = document;
}

C3dObject* C3dCurrentDocument::CurrentCamera()
{
    return g_currentCamera;
}

C3dObject* C3dCurrentDocument::SecondCamera()
{
    return g_secondCamera;
}

void C3dCurrentDocument::SetCurrentCameras(C3dObject* current, C3dObject* second)
{
    g_currentCamera = current;
    g_secondCamera = second;
}

C2iVector C3dCurrentDocument::RenderImageSize()
{
    return g_renderImageSize;
}

// SetDocument does not touch the size, so it holds until the next call here.
void C3dCurrentDocument::SetRenderImageSize(const C2iVector& size)
{
    g_renderImageSize = size;
}

C3dTreeDataTable* C3dCurrentDocument::TreeDataTable()
{
    return g_treeData;
}

void C3dCurrentDocument::SetTreeDataTable(C3dTreeDataTable* table)
{
    g_treeData = table;
}

C3dLightSpoolTable* C3dCurrentDocument::LightTable()
{
    return g_lights;
}

void C3dCurrentDocument::SetLightTable(C3dLightSpoolTable* table)
{
    g_lights = table;
}

// The flag alone is not enough: after SetReady(true) without a document the answer is still false.
// The flag survives SetDocument, so a document set later counts as ready at once unless
// SetReady(false) came first.
bool C3dCurrentDocument::Ready()
{
    return g_document != nullptr && g_ready;
}

void C3dCurrentDocument::SetReady(bool ready)
{
    g_ready = ready;
}

CGrabHandleManager* C3dCurrentDocument::HandleManager()
{
    return g_handles;
}

void C3dCurrentDocument::SetHandleManager(CGrabHandleManager* manager)
{
    g_handles = manager;
}
