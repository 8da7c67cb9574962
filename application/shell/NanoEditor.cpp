/*
 * Builds a popup window from a resource tree, puts a picture of its own into the tree's image
 * element and places the window around the pointer. There is no picture until SetupElements has
 * succeeded. The element only shows the picture, while this class creates and deletes it.
 */
#include "application/shell/NanoEditor.h"

#include "application/shell/DocWindow.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>

CNanoEditor::CNanoEditor(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

CNanoEditor::~CNanoEditor()
{
    // The element lets go of the picture before the picture is deleted, or it would be left with a
    // dangling pointer.
    if (m_pImage != nullptr)
        static_cast<void>(m_pImage->SetImage(nullptr, 1, 0, 1, 1, 0));
    delete m_pPicture;
}

int32_t CNanoEditor::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    m_mainElement = HoElement();
    static_cast<void>(HoElement()->Invalidated(1));
    CElement* image = nullptr;
    if (const int32_t r = FindAndBindElement("nano editor image", image); r != kErrNone)
        return r;
    m_pImage = dynamic_cast<CImElement*>(image);
    if (m_pImage == nullptr)
        return kErrNotFound;
    const CiRect place = m_pImage->Location();
    delete m_pPicture;
    m_pPicture = CDocWindow::NewSpoolImage(C2iVector(place.Width(), place.Height()));
    if (m_pPicture == nullptr)
        return kErrMemory;
    static_cast<void>(m_pImage->SetImage(m_pPicture, 1, 0, 1, 1, 0));
    static_cast<void>(m_pImage->SetImUseAlpha(0, 0));
    return kErrNone;
}

void CNanoEditor::ShowAtPointer(bool show)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return;
    const CiRect desktop = appl->PelixDesktop();
    const C2iVector at = appl->PointerLoc();
    const CiRect own = Destination();
    // The right limit is applied first and the left one last, so a window wider than the desktop
    // keeps its left edge in view. With a desktop from 0 to 1920, a width of 200 and the pointer
    // at 1900, the centred 1800 is cut to 1720.
    const int32_t left
        = std::max(desktop.left, std::min(at.x - own.Width() / 2, desktop.right - own.Width()));
    const int32_t top
        = std::max(desktop.top, std::min(at.y - own.Height() / 2, desktop.bottom - own.Height()));
    MoveTo(C2iVector(left, top));
    if (!show)
        return;
    Show(true);
    ToFront();
    UpdateNow();
}
