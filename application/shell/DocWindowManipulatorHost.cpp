// The document window as the manipulators' host.
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dRaytraceParm.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

C2iVector CDocWindow::HostSize()
{
    const CiRect local = Local();
    return C2iVector(local.Width(), local.Height());
}

int32_t CDocWindow::PlacementChanged()
{
    // The tables are rebuilt before the redraw, and a failure returns without drawing. The
    // redraw's own result goes back to the host's caller.
    if (const int32_t code = RebuildDocumentTables(true); code != kErrNone)
        return code;
    SetChanged(kRedoScene);
    PostObjInfoChanged(kInfoMarquee, true);
    return RedrawView(false);
}

void CDocWindow::MovePointer(const C2iVector& viewPoint)
{
    // viewPoint counts from the corner of the preview view. With the view's left at 20, an x of 5
    // becomes 25 in the window and is then converted to the desktop.
    const CiRect view = PreviewViewRect();
    const C2iVector onDesktop
        = LocalToPelixDesktop(C2iVector(view.left + viewPoint.x, view.top + viewPoint.y));
    MovePointerTo(onDesktop.x, onDesktop.y);
}

bool CDocWindow::TrackMenu(CMenu& menu, const C2iVector& viewPoint, int32_t& position1)
{
    const CiRect view = PreviewViewRect();
    const C2iVector onDesktop
        = LocalToPelixDesktop(C2iVector(view.left + viewPoint.x, view.top + viewPoint.y));
    // Both are needed only for the call; the caller gets the returned bool and position1.
    uintptr_t command = 0;
    bool fromSubmenu = false;
    return menu.TrackAt(tagPOINT {onDesktop.x, onDesktop.y}, DestWindow(), command, position1, fromSubmenu);
}

void CDocWindow::PlaceSun(const C3dVector& direction)
{
    // The cast also gives null when the document has no sun. A sun light under another name is
    // left alone too.
    auto* sun = dynamic_cast<C3dSunLight*>(m_document.Sun());
    if (sun == nullptr || sun->Name() == nullptr || std::strcmp(sun->Name(), C3dSunLight::kSunlightName) != 0)
        return;
    sun->m_SunVector = direction;
    sun->m_SunDirection = direction;
    // Marks the ray tracing parameters as changed too, since the sun's fields are written directly
    // here.
    m_document.RaytraceParms()->MarkChanged();
    SetChanged(kRedoScene);
    PostObjInfoChanged(kInfoObjects, true);
}
