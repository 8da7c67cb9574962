// The light editor's memory dots (dot 0 the light defaults, dots 1-5 whole settings kept for the
// rest of the run), its gradient files and its gels: from the material lab, the material presets or
// a picture of the picture library.
#include "application/editors/EditLight.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/files/PersisFile.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/materiallab/PictTextures.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/presets/ObjMatPresets.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/MemoryDotPress.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WindowSystem.h"

#include <cstring>
#include <string>

// Fills, clears and resets the light editor's settings and carries them to the edited lights. Most
// paths here share one shape: m_Current is changed first, the controls are refreshed where needed,
// and ApplyToLights or ApplyMaterialToLights then passes the result on. Gels come in two steps,
// because the opened window answers later: the Open methods start it and HandleAnswer_ receives
// the result. An accepted gel ends in GelTaken_, which marks the gel as on and either re-reads the
// animated light or applies the settings, depending on the clock's auto key.
CImElement* CEditLight::s_pCurrentDot = nullptr;

namespace {

// The file dialog's filter when the editor's resources have none: description, pattern, ...
constexpr char kBuiltInGradientFilter[] = "PS Gradients (*.grd)\0*.grd\0All files(*.*)\0*.*\0";
// What the defaults give every light's second flag word: shadows on, nothing else of the editor's.
constexpr uint32_t kDefaultLightBits = 0x100;
// The bits of the second flag word that the editor's switches own.
constexpr uint32_t kEditorLightBits = C3dLight::kLightVisible | C3dLight::kFalloffNone
    | C3dLight::kLightNoShadows | C3dLight::kLightGel | C3dLight::kLightInfinite | C3dLight::kLightGradient
    | C3dLight::kFalloffRanged | C3dLight::kFalloffSquared | kDefaultLightBits;
constexpr uint32_t kTakenAnswer = kUITaken;

// Falls back to 0 for a null element, an element without a list and a list with no index set, so
// callers can compare the result without testing for any of these.
uint32_t ListIndex(const CImElement* element)
{
    const CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    return list != nullptr && list->Index() != CIxImage::kNoIndex ? list->Index() : 0;
}

// The light defaults, as dot 0 gives them.
void ResetLight(C3dLight& light)
{
    // Both default calls come before the flags and the falloffs, so what is set below is what the
    // light ends up with.
    static_cast<void>(light.SetLightDefaults());
    light.SetDefaults();
    // Only the editor's own switches: the selection, the lock and the link marks stay.
    light.SetFlags2(kEditorLightBits, false);
    // Must follow the clearing call: kDefaultLightBits is itself part of kEditorLightBits, so in
    // the reverse order bit 0x100 would be cleared again and the light would lose its default.
    light.SetFlags2(kDefaultLightBits, true);
    // The softness sits in a different member for each kind of light, hence the casts. A light
    // that matches none of the four, such as a sphere light, passes through untouched.
    if (auto* cone = dynamic_cast<C3dConeLight*>(&light))
        cone->m_EdgeFalloff = 0;
    else if (auto* cylinder = dynamic_cast<C3dCylinderLight*>(&light))
        cylinder->m_EdgeFalloff = 0;
    else if (auto* cube = dynamic_cast<C3dCubeLight*>(&light))
        cube->m_FalloffX = cube->m_FalloffY = 0;
    else if (auto* pyramid = dynamic_cast<C3dPyramidLight*>(&light))
        pyramid->m_FalloffX = pyramid->m_FalloffY = 0;
    // A light without a material skips this. Otherwise the material becomes half transparent by
    // value, 0.5, with all three diffuse components at 1.
    if (C3dMaterial* material = light.Material()) {
        material->SetFlags(0x4, true);
        material->ValueComponent(C3dMaterial::kTrans).a = 0.5f;
        float* white = material->ColorComponent(C3dMaterial::kDiffuseColor).a;
        white[0] = white[1] = white[2] = 1;
    }
}

// The editor's text list "grad file filter" as a dialog filter, else the built-in one.
std::string GradientFilter(CResourceEnv* env)
{
    // Builds the list in the form a file dialog expects: each string closed by a zero byte, and
    // one more zero byte closing the whole list. The embedded zeros mean the result must be
    // handled by its size; c_str serves only for a reader that looks for the double zero.
    std::string filter;
    if (env != nullptr) {
        CIxText texts(*env, "grad file filter", CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && texts.Entries() > 0)
            for (uint32_t i = 0; i < texts.Entries(); ++i) {
                const char* text = texts.Text(i);
                // The extra byte leaves room for the terminator that the conversion writes.
                // Appending through c_str then stops at that terminator, so the padding does not
                // get into the filter and exactly one zero is added by the push_back.
                std::string converted(std::strlen(text) + 1, '\0');
                CIntlSupport::CharMacToWin(converted.data(), text);
                filter.append(converted.c_str());
                filter.push_back('\0');
            }
    }
    if (filter.empty())
        filter.assign(kBuiltInGradientFilter, sizeof kBuiltInGradientFilter - 1);
    filter.push_back('\0');
    return filter;
}

} // namespace

// ---- Memory dots ----

int32_t CEditLight::MemoryDotProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    // The dot reports itself as the element that was hit and leaves the press to the shared
    // helper, together with the dot that is highlighted now.
    hit = self;
    return PressMemoryDot(self, s_pCurrentDot);
}

void CEditLight::ClearDotHighlight()
{
    // Entry 1 of the dot's image list is shown before the pointer is dropped, since the pointer is
    // the only way back to that element. Calling this with no current dot does nothing.
    if (s_pCurrentDot != nullptr)
        ShowListEntry(s_pCurrentDot, 1);
    s_pCurrentDot = nullptr;
}

int32_t CEditLight::MemoryDotCommand(int32_t dot, bool clear)
{
    // Dot 0 has no slot in m_Dots and is turned away here along with numbers past the end. The
    // stored dots are shifted by one: dot 1 uses m_Dots[0] and dot 5 uses m_Dots[4].
    if (dot < 1 || dot >= kDotSlots)
        return kTakenAnswer;
    CLightDotItem& item = m_Dots[dot - 1];
    if (clear) {
        // Only the mark is removed. The old values stay in the slot, unreachable, until the next
        // press on the empty dot overwrites them.
        item.m_Filled = 0;
    } else if (item.m_Filled != 0) {
        // Pressing a filled dot recalls it, pressing an empty one stores m_Current there. The
        // recalled settings go out with kKeep, because the dot just pressed should stay
        // highlighted.
        static_cast<void>(m_Current.Assign(item.m_Values));
        RefreshControls();
        ApplyToLights(EDotHighlight::kKeep);
    } else if (item.m_Values.Assign(m_Current) == kErrNone) {
        // The slot counts as filled only after the copy succeeded, so a failed store cannot be
        // recalled later as if it were complete.
        item.m_Filled = 1;
    }
    return kTakenAnswer;
}

void CEditLight::ResetGradient()
{
    // Leaves exactly two colour stops, opaque white at 0 and opaque black at 1, and no alpha
    // stops. Both lists are emptied first, otherwise the new stops would join those of the
    // previous gradient.
    C3dGradient& gradient = m_Current.gradient;
    gradient.ColorStops().RemoveAll();
    gradient.AlphaStops().RemoveAll();
    static_cast<void>(gradient.AddColorStopRGB(CImVector(0xFFFFFFFFu), 0, 0.5f));
    static_cast<void>(gradient.AddColorStopRGB(CImVector(0xFF000000u), 1, 0.5f));
}

int32_t CEditLight::ResetToDefaults()
{
    C3dLight* preview = PreviewLight();
    if (preview != nullptr)
        ResetLight(*preview);
    // Sun lights are passed over, so a mixed selection keeps its suns as they were.
    for (uint32_t i = 0; i < m_Restore.Count(); ++i)
        if (C3dLight* light = m_Restore[i].light;
            light != nullptr && light->ClassTag() != C3dSunLight::kClassTag)
            ResetLight(*light);
    ResetGradient();
    // The settings are read back from a light that has just been reset instead of being written by
    // hand. The preview copy is preferred; without one the first edited light serves, and with
    // neither m_Current keeps its values apart from the gradient.
    const C3dLight* source
        = preview != nullptr ? preview : (m_Restore.Count() > 0 ? m_Restore[0].light : nullptr);
    // A result of 1 means the light that was read is a radial one, which has no softness to offer.
    // The edited lights are then tried in turn until one of them answers something other than 1.
    if (source != nullptr && ReadLight(*source, m_Current) == 1)
        for (uint32_t i = 0; i < m_Restore.Count(); ++i)
            if (m_Restore[i].light != nullptr && ReadSoftness(*m_Restore[i].light, m_Current) != 1)
                break;
    RefreshControls();
    ApplyToLights(EDotHighlight::kKeep);
    return kTakenAnswer;
}

// ---- Gradient files ----

int32_t CEditLight::ImportGradient()
{
    // Cleared at the start, so the flag speaks only of the latest import.
    m_FolderNotKept = false;
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrNone;
    CFileSp chosen;
    CFileSp folder = CPersisFile::RememberedFolder(CPersisFile::kSlotGradientFiles);
    // Kept in a named string because the dialog receives a bare pointer into it, which has to stay
    // valid for the whole call.
    const std::string filter = GradientFilter(ResEnv());
    CUICmFunction* fn = CmdFunction();
    // Palettes refuse input while the dialog is up.
    if (fn != nullptr)
        fn->SetModalityLevel(fn->ModalityLevel() + 1);
    const int32_t answer = appl->GetFile(chosen, folder, filter.c_str(), nullptr, nullptr);
    // The level is lowered before any of the returns below, so a cancelled or failed dialog does
    // not leave the palettes blocked.
    if (fn != nullptr)
        fn->SetModalityLevel(fn->ModalityLevel() - 1);
    // Cancelling counts as success without a change: the caller gets kErrNone, whereas a finished
    // import answers kTakenAnswer.
    if (answer == kErrCancelled)
        return kErrNone;
    if (answer != kErrNone)
        return answer;
    // A folder that cannot be kept does not stop the import: it is told apart.
    if (CPersisFile::RememberFolder(CPersisFile::kSlotGradientFiles, chosen) != kErrNone) {
        m_FolderNotKept = true;
        px::Beep();
    }
    CDynTable<C3dGradient*> table {CDynParms(0, 32)};
    int32_t code = C3dGradient::ImportGradientFile(table, chosen);
    // A file that holds no gradient leaves nothing to take.
    if (code == kErrNone && (table.Count() == 0 || table[0] == nullptr))
        code = kErrInvalidFormat;
    // Only the first gradient of the file is used. It is copied into m_Current before the table is
    // deleted, because the table's gradients are gone after that; the deletion runs on success and
    // failure alike.
    if (code == kErrNone)
        code = m_Current.gradient.CopyFrom(*table[0]);
    DeleteGradientTable(table);
    if (code != kErrNone)
        return code;
    PaintGradientBar_(true);
    ApplyToLights(EDotHighlight::kClear);
    return kTakenAnswer;
}

// ---- Gels ----

void CEditLight::UpdateGelButtons(bool redraw)
{
    C3dLight* preview = PreviewLight();
    // The preview light's own material decides when there is a preview, even if it has none;
    // m_Current.material is used only without a preview. With no material at all the buttons keep
    // their present look.
    const C3dMaterial* material = preview != nullptr ? preview->Material() : m_Current.material;
    if (material == nullptr)
        return;
    CImElement* composer = CImElement::Cast(Find("texture gels"));
    CImElement* picture = CImElement::Cast(Find("picttextures"));
    // Does nothing for a missing element or one that already shows the wanted entry, which avoids
    // needless redraws.
    const auto show = [redraw](CImElement* element, uint32_t index) {
        if (element == nullptr || ListIndex(element) == index)
            return;
        if (CIxImage* list = element->IxImage(); list != nullptr && index < list->Entries())
            static_cast<void>(list->SetIndex(index));
        static_cast<void>(element->SetImage(index, 1, 1, 1, redraw ? 1 : 0));
    };
    if (m_Current.gelOn == 0) {
        show(composer, 0);
        show(picture, 0);
        return;
    }
    // With the gel on, exactly one of the two buttons shows entry 2. A picture texture in the
    // first diffuse slot selects the picture button; anything else, including no texture, selects
    // the composer button.
    const CBaseTexture* texture = material->ColorComponent(C3dMaterial::kDiffuseColor).textures[0];
    const bool pictureGel = texture != nullptr && texture->ClassTag() == CPictTexture::kClassTag;
    show(pictureGel ? composer : picture, 0);
    show(pictureGel ? picture : composer, 2);
}

void CEditLight::FollowTimeOrApply_()
{
    z3dCAnimManager* clock = nullptr;
    if (CDocWindow* window = CurrentDocWindow())
        clock = &window->Document().Clock();
    // With auto key on, the timelines hold the truth, so the settings are read back from the
    // preview light at the current time. Otherwise m_Current is the source and is pushed to the
    // lights. The gel buttons come last because they depend on the outcome.
    if (clock != nullptr && clock->AutoKey()) {
        bool changed = false;
        static_cast<void>(EvaluateAt(clock->CurrentScaledTime(), changed));
    } else {
        ApplyToLights(EDotHighlight::kClear);
    }
    UpdateGelButtons(true);
}

void CEditLight::GelTaken_()
{
    // Set before anything is applied, since the settings and the button update both work from this
    // value.
    m_Current.gelOn = 1;
    if (CImElement* button = CImElement::Cast(Find("use gel button")))
        static_cast<void>(button->SetImOpacity(1.0f, 1));
    if (CElement* hider = Find("hider gel"))
        static_cast<void>(hider->Hide(1));
    FollowTimeOrApply_();
}

int32_t CEditLight::OpenGelEditor_(bool presets)
{
    // Without presets the material lab opens; with presets the material library does. A window
    // that does not exist is no error: the command is simply taken.
    if (!presets) {
        CMaterialComposer* lab = CMaterialComposer::Instance();
        if (lab == nullptr)
            return kTakenAnswer;
        const int32_t r = lab->OpenModal();
        return r != kErrNone ? r : kTakenAnswer;
    }
    CPaletteManager* manager = CurrentPaletteManager();
    CObjMatPresets* library = manager != nullptr ? manager->ObjMatPresets() : nullptr;
    if (library == nullptr)
        return kTakenAnswer;
    if (const int32_t r = library->EnsureSetUp(); r != kErrNone)
        return r;
    // The library works on m_Current.material itself, and the name kTree is the one HandleAnswer_
    // looks for in the answer.
    static_cast<void>(library->OpenForMaterials(kTree, m_Current.material, nullptr));
    library->PlacePopup({.show = true});
    library->EnterModality(0);
    return kTakenAnswer;
}

int32_t CEditLight::OpenPictureGel_()
{
    CPictTextures* library = CPictTextures::Instance();
    if (library == nullptr)
        return kTakenAnswer;
    if (const int32_t r = library->EnsureSetUp(); r != kErrNone)
        return r;
    // kTree is handed over here as well, so the answer can be matched to this editor. The set-up
    // above has to succeed first.
    static_cast<void>(library->SetTitle(kTree, 0));
    static_cast<void>(library->Prepare(nullptr));
    library->EnterModality(0);
    return kTakenAnswer;
}

int32_t CEditLight::ApplyPictureGel()
{
    if (m_Current.material == nullptr)
        return kErrNotFound;
    // With no picture chosen the block is skipped and the existing material is kept, but the gel
    // is still switched on at the end.
    if (C3dCImage* image = CPictTextures::CurrentPicture()) {
        C3dMaterial* made = C3dMaterial::CreateDefault();
        if (made == nullptr)
            return kErrMemory;
        CPictTexture* texture = nullptr;
        if (const int32_t r = CPictTexture::CreateForImage(texture, image); r != kErrNone) {
            delete made;
            return r;
        }
        made->SetDefaults();
        // The same texture goes into the diffuse colour and the transparency. The two components
        // are of different types, so both are cast to their common base to fit one loop.
        for (C3dMaterial::SComponentSlots* slots :
            {static_cast<C3dMaterial::SComponentSlots*>(&made->ColorComponent(C3dMaterial::kDiffuseColor)),
                static_cast<C3dMaterial::SComponentSlots*>(&made->ValueComponent(C3dMaterial::kTrans))}) {
            C3dMaterial::SetTexture(*slots, texture, 0);
            slots->mode = kPictureGelMode;
        }
        made->RebuildTextureCache();
        ApplyMaterialLook(made);
        z3dCAnimManager* clock = nullptr;
        if (CDocWindow* window = CurrentDocWindow())
            clock = &window->Document().Clock();
        int32_t copied = kErrNone;
        // With auto key on, the copy is made at the clock's current time; otherwise it is a plain
        // copy. In both cases the temporary material is deleted before the result is tested, so a
        // failed copy leaks nothing.
        if (clock != nullptr && clock->AutoKey()) {
            bool changed = false;
            copied = m_Current.material->CopyFromAtTime(*made, clock->CurrentScaledTime(), changed);
        } else {
            copied = m_Current.material->CopyFrom(*made);
        }
        delete made;
        if (copied != kErrNone)
            return copied;
        ApplyMaterialToLights(m_Current.material);
    }
    GelTaken_();
    return kTakenAnswer;
}

// The answers of the windows the editor opened: 0 when the message is none of them.
int32_t CEditLight::HandleAnswer_(const CUIMessage& message)
{
    const char* group = message.m_group;
    const char* name = message.m_name;
    if (NameIs(group, "CMaterialComposer") && NameIs(name, "update palettes")) {
        // The composer's change is picked up from the first edited light's material, copied into
        // m_Current and then spread to all the lights. A hidden editor, a nonzero first parameter
        // or a sun in first place means there is nothing to pick up.
        C3dLight* first = m_Restore.Count() > 0 ? m_Restore[0].light : nullptr;
        if (Visible() == 0 || message.Par0() != 0 || first == nullptr
            || first->ClassTag() == C3dSunLight::kClassTag || first->Material() == nullptr
            || m_Current.material == nullptr)
            return kErrNone;
        static_cast<void>(m_Current.material->CopyFrom(*first->Material()));
        ApplyMaterialLook(m_Current.material);
        ApplyMaterialToLights(m_Current.material);
        GelTaken_();
        return kErrNone;
    }
    if (!NameIs(name, kTree) || message.m_kind != CUIMessage::kCommand)
        return kErrNone;
    if (NameIs(group, "objmatpresets")) {
        // Nothing is copied here, as the library was opened on m_Current.material. An answer that
        // reaches a hidden editor, or has a nonzero first parameter, is taken without effect.
        if (Visible() != 0 && message.Par0() == 0 && m_Current.material != nullptr) {
            ApplyMaterialLook(m_Current.material);
            ApplyMaterialToLights(m_Current.material);
            GelTaken_();
        }
        return kTakenAnswer;
    }
    if (NameIs(group, CPictTextures::kGroup)) {
        if (Visible() != 0 && message.Par0() == 0)
            return ApplyPictureGel();
        return kTakenAnswer;
    }
    return kErrNone;
}
