/*
 * Compares the window's place with the desktop's and changes only what differs; without an
 * application it does nothing.
 */
#include "application/ui/DesktopCover.h"

#include "application/ui/UIHostCanvas.h"
#include "framework/windowing/application/Appl.h"

bool CoverDesktop(CUIHostCanvas& window)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return false;
    const CiRect desktop = appl->PelixDesktop();
    const CiRect here = window.Destination();
    // Size and corner are judged apart: a 1920x1080 window at (10, 0) on a 1920x1080 desktop at
    // (0, 0) is only moved.
    const bool resize = here.Width() != desktop.Width() || here.Height() != desktop.Height();
    const bool move = here.left != desktop.left || here.top != desktop.top;
    if (resize)
        window.Resize(C2iVector(desktop.Width(), desktop.Height()), false);
    if (move)
        window.MoveTo(C2iVector(desktop.left, desktop.top));
    if (resize || move)
        window.Invalidate(nullptr);
    return resize || move;
}
