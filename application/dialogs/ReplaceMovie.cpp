/*
 * Binds the two buttons of a modal question and puts the dialog back into modality when its tree
 * name arrives as a command while it is already visible. The constructor registers the object in a
 * file-level pointer that Current hands out, and other messages fall through to the base class.
 */
#include "application/dialogs/ReplaceMovie.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"

namespace {

CReplaceMovie* gReplaceMovie = nullptr;

} // namespace

CReplaceMovie::CReplaceMovie(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    gReplaceMovie = this;
}

CReplaceMovie::~CReplaceMovie()
{
    // Cleared only if it still refers to this object, so destroying an older dialog leaves a newer
    // one registered.
    if (gReplaceMovie == this)
        gReplaceMovie = nullptr;
}

CReplaceMovie* CReplaceMovie::Current()
{
    return gReplaceMovie;
}

int32_t CReplaceMovie::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, "rm replace", true); r != kErrNone)
        return r;
    // A local is enough here: the lookup serves to attach the button and Escape-style key
    // procedures, and the element is not needed afterwards.
    CElement* cancel = nullptr;
    return FindAndBindElement(
        "rm cancel", cancel, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc});
}

int32_t CReplaceMovie::HandleUIMessage(const CUIMessage& message)
{
    if (Visible() && message.m_kind == CUIMessage::kCommand && NameIs(message.m_name, kTree)
        && !NameIs(message.m_group, kTree)) {
        if (const int32_t r = EnsureSetUp(); r != kErrNone)
            return r;
        EnterModality(0);
        return kUITaken;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}
