/*
 * Shows the preferences block as eight toggles and edits a private copy of it. Open takes the copy
 * and lights the toggles from it; a toggle's command changes the copy and the lighting together;
 * the ok command carries the five fields into the program's block, and cancel leaves that block
 * alone. Three of the fields have a pair of toggles each, driven by one table, and the other two
 * have a single toggle that flips.
 */
#include "application/dialogs/Prefs.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"

namespace {

constexpr const char* kOk = "ok button";
constexpr const char* kCancel = "cancel button";

constexpr const char* kToggleNames[CPrefs::kToggleCount] = {
    "prev state",
    "def state",
    "image with scene",
    "objs in view",
    "objs in world center",
    "def texture",
    "prev texture",
    "copy sky",
};

// The choices that light one toggle and dim the other, with the value they give their field.
struct SChoice {
    uint32_t lit;
    uint32_t dimmed;
    int32_t CPrefsBlock::*field;
    int32_t value;
};
// Each field has two rows, with lit and dimmed swapped and the values 1 and 0, so Open lights one
// toggle of a pair and dims the other. A field holding some other value would light neither.
constexpr SChoice kChoices[] = {
    {CPrefs::kPrevState, CPrefs::kDefState, &CPrefsBlock::restoreState, 1},
    {CPrefs::kDefState, CPrefs::kPrevState, &CPrefsBlock::restoreState, 0},
    {CPrefs::kObjsInView, CPrefs::kObjsInWorldCenter, &CPrefsBlock::objectsInView, 1},
    {CPrefs::kObjsInWorldCenter, CPrefs::kObjsInView, &CPrefsBlock::objectsInView, 0},
    {CPrefs::kDefTexture, CPrefs::kPrevTexture, &CPrefsBlock::defaultTexture, 1},
    {CPrefs::kPrevTexture, CPrefs::kDefTexture, &CPrefsBlock::defaultTexture, 0},
};

} // namespace

const char* CPrefs::ToggleName(uint32_t toggle)
{
    return NameAt(kToggleNames, toggle);
}

CPrefs::CPrefs(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CPrefs::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, kOk, true); r != kErrNone)
        return r;
    CElement* button = nullptr;
    if (const int32_t r
        = FindAndBindElement(kCancel, button, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc});
        r != kErrNone)
        return r;
    for (uint32_t i = 0; i < kToggleCount; ++i) {
        CElement* found = nullptr;
        if (const int32_t r = FindAndBindElement(kToggleNames[i], found, {.button = ClickProc});
            r != kErrNone)
            return r;
        // An element found under the name that is not an image element counts as missing.
        m_toggles[i] = dynamic_cast<CImElement*>(found);
        if (!m_toggles[i])
            return kErrNotFound;
    }
    return kErrNone;
}

void CPrefs::Open()
{
    m_copy = PrefsBlock();
    for (const SChoice& choice : kChoices)
        Show_(choice.lit, m_copy.*choice.field == choice.value);
    Show_(kImageWithScene, m_copy.imageWithScene == 1);
    Show_(kCopySky, m_copy.copySky == 1);
}

int32_t CPrefs::HandleUIMessage(const CUIMessage& message)
{
    if (IsOpenRequest(message, kTree))
        return OpenModalDialog(*this);
    if (!Visible())
        return kErrNone;
    // Both buttons close the dialog before the block is touched; the name then tells ok from
    // cancel.
    if (IsOwnCommand(message, kTree, kOk) || IsOwnCommand(message, kTree, kCancel)) {
        static_cast<void>(LeaveModality());
        Hide();
        if (NameIs(message.m_name, kOk)) {
            CPrefsBlock& block = PrefsBlock();
            block.restoreState = m_copy.restoreState;
            block.objectsInView = m_copy.objectsInView;
            block.imageWithScene = m_copy.imageWithScene;
            block.defaultTexture = m_copy.defaultTexture;
            block.copySky = m_copy.copySky;
        }
    }
    // A press on a toggle that is already lit repeats the same state, so a pair cannot be switched
    // off as a whole.
    for (const SChoice& choice : kChoices)
        if (IsOwnCommand(message, kTree, kToggleNames[choice.lit])) {
            Light_(choice.lit, choice.dimmed);
            m_copy.*choice.field = choice.value;
        }
    if (IsOwnCommand(message, kTree, kToggleNames[kImageWithScene])) {
        // The new value comes from what the toggle shows, not from the copy: lit gives 0, dimmed
        // gives 1.
        m_copy.imageWithScene = Lit_(kImageWithScene) ? 0 : 1;
        Show_(kImageWithScene, m_copy.imageWithScene == 1);
    }
    if (IsOwnCommand(message, kTree, kToggleNames[kCopySky])) {
        m_copy.copySky = m_copy.copySky ? 0 : 1;
        Show_(kCopySky, m_copy.copySky == 1);
    }
    // The dialog's own commands go on to the base as well.
    return CUIHostCanvas::HandleUIMessage(message);
}

void CPrefs::Light_(uint32_t on, uint32_t off)
{
    Show_(on, true);
    Show_(off, false);
}

void CPrefs::Show_(uint32_t toggle, bool lit)
{
    // SetupElements fills the toggles; one not bound yet is null and is passed over.
    if (CImElement* element = Toggle(toggle))
        static_cast<void>(element->SetImOpacity(lit ? 1.0f : 0.0f, 1));
}

bool CPrefs::Lit_(uint32_t toggle) const
{
    const CImElement* element = Toggle(toggle);
    return element && element->ImOpacity() != 0.0f;
}
