/*
 * Registers itself as the current instance on construction, and during set-up loads its tree
 * before binding the confirm and cancel buttons.
 */
#include "application/dialogs/ReplaceTexture.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/StandardProcs.h"
#include "framework/foundation/ResultCodes.h"

namespace {

CReplaceTexture* s_instance = nullptr;

} // namespace

CReplaceTexture::CReplaceTexture(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    s_instance = this;
}

CReplaceTexture::~CReplaceTexture()
{
    // A later instance may have taken over the pointer, which must then survive this destructor.
    if (s_instance == this)
        s_instance = nullptr;
}

CReplaceTexture* CReplaceTexture::Instance()
{
    return s_instance;
}

int32_t CReplaceTexture::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, "replace ok", false); r != kErrNone)
        return r;
    // Both lookups drop their result, so a missing button does not fail the set-up; callers of
    // OkButton and CancelButton have to allow for null.
    static_cast<void>(FindAndBindElement(
        "replace ok", m_pOk, {.button = ImageButtonProc, .key = ImageButtonReturnKeyProc}));
    static_cast<void>(FindAndBindElement(
        "replace cancel", m_pCancel, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc}));
    return kErrNone;
}
