/*
 * Builds the hierarchy dialog from its resource tree and shows it modally when its open message
 * arrives. The set-up binds the list and both arrows to one click procedure and paints the list's
 * picture in a single colour; it runs on the first opening that needs it, and messages other than
 * the open one go on to the frame.
 */
#include "application/editors/EditHierarchy.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"

CEditHierarchy::CEditHierarchy(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CEditorFrame(cmdFunction, resEnv, kTree)
{
}

CImage* CEditHierarchy::ListImage() const
{
    return m_list ? m_list->Image() : nullptr;
}

int32_t CEditHierarchy::SetupElements(CResourceEnv* resEnv)
{
    // Cleared first, so that a set-up failing before the list is found leaves ListImage answering
    // null.
    m_list = nullptr;
    if (const int32_t r = SetUpFrame(resEnv, kOpacityButtons, false); r != kErrNone)
        return r;
    CElement* found = nullptr;
    if (const int32_t r = FindAndBindElement(kList, found, {.button = ClickProc}); r != kErrNone)
        return r;
    m_list = dynamic_cast<CImElement*>(found);
    if (!m_list)
        return kErrNotFound;
    for (const char* arrow : {kScrollUp, kScrollDown})
        if (const int32_t r = FindAndBindElement(arrow, found, {.button = ClickProc}); r != kErrNone)
            return r;
    CImage* image = ListImage();
    if (!image)
        return kErrNotFound;
    {
        // The hold lasts for this block, so the picture is released before the list is invalidated
        // for redrawing.
        CHolder hold(image, true);
        if (!hold.IsHeld() || !image->SetActiveArea(image->TotalArea()) || !image->SetIVsRGB(kListColour))
            return kErrMemory;
    }
    static_cast<void>(m_list->InvalidatedIm(0, 0));
    return kErrNone;
}

int32_t CEditHierarchy::HandleUIMessage(const CUIMessage& message)
{
    if (IsOpenMessage(message)) {
        if (const int32_t r = EnsureSetUp(); r != kErrNone)
            return r;
        // A second opening raises no second level, which one closing could not take back.
        if (Visible())
            ToFront();
        else
            EnterModality(0);
        return kUITaken;
    }
    return CEditorFrame::HandleUIMessage(message);
}
