/*
 * Asks a two-button question in a modal popup. Open sets the tree up on first need, places it and
 * enters a modality level; RunModal then turns the application's loop until HandleUIMessage takes
 * a command of the tree, or the window is hidden. The answer sits in a file-wide variable that
 * outlives the dialog and keeps its last value, so a caller that needs a fresh answer calls
 * ResetChoice first.
 */
#include "application/shell/CancelRender.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"

#include <utility>

namespace {

CCancelRender::EChoice s_choice = CCancelRender::kChoiceResume;

CCancelRender::FTurnHook& TurnHook()
{
    // Built on first use, so a hook can be set even during static initialisation.
    static CCancelRender::FTurnHook hook;
    return hook;
}

} // namespace

CCancelRender::CCancelRender(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

CCancelRender::~CCancelRender() = default;

CCancelRender::EChoice CCancelRender::Choice()
{
    return s_choice;
}

void CCancelRender::ResetChoice()
{
    s_choice = kChoiceResume;
}

void CCancelRender::SetTurnHook(FTurnHook hook)
{
    TurnHook() = std::move(hook);
}

int32_t CCancelRender::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, kResume, false); r != kErrNone)
        return r;
    CElement* cancel = nullptr;
    static_cast<void>(
        FindAndBindElement(kCancel, cancel, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc}));
    CElement* background = nullptr;
    if (FindAndBindElement(kBackground, background) == kErrNone) {
        // The picture is switched only when the element really is an image with an index;
        // otherwise the tree's own background stays.
        auto* image = dynamic_cast<CImElement*>(background);
        if (image != nullptr && image->IxImage() != nullptr
            && image->IxImage()->SetIndex(m_picture) == kErrNone)
            static_cast<void>(image->SetImage(0, 1, 1, 1));
    }
    return kErrNone;
}

int32_t CCancelRender::Open(const CiRect* view)
{
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    // Without a view to centre on it stays where the set-up centred it.
    if (view != nullptr)
        static_cast<void>(
            CentreAt(C2iVector(view->left + view->Width() / 2, view->top + view->Height() / 2)));
    else
        static_cast<void>(CentreAt());
    // Cleared before the level is entered, so a dialog opened a second time runs its loop again.
    m_ended = false;
    EnterModality(0);
    return kErrNone;
}

void CCancelRender::RunModal()
{
    CAppl* appl = CAppl::Appl();
    while (!m_ended && Visible() && appl != nullptr) {
        if (const FTurnHook& hook = TurnHook())
            hook(*this);
        // The hook may have answered the dialog, and another turn of the loop is then not needed.
        if (m_ended)
            break;
        appl->RunningLoop();
    }
}

int32_t CCancelRender::HandleUIMessage(const CUIMessage& message)
{
    if (!Visible() || message.m_kind != CUIMessage::kCommand || !NameIs(message.m_group, kTree))
        return kErrNone;
    static_cast<void>(LeaveModality());
    Hide();
    m_ended = true;
    // Only "cancel" cancels; a command with another name of this group counts as resume.
    s_choice = NameIs(message.m_name, kCancel) ? kChoiceCancel : kChoiceResume;
    return kUITaken;
}
