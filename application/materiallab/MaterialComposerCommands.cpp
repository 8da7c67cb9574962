// The material lab's whole-material commands: the one-step undo by swapping, copy and paste through
// the document window's material clipboard, reset, randomize, the switch of the standard set and the
// shading menus and the material presets.
#include "application/materiallab/MaterialComposer.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/presets/ObjMatPresets.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <memory>

int32_t CMaterialComposer::SwapUndo()
{
    C3dMaterial* held = C3dMaterial::CreateDefault();
    if (held == nullptr)
        return kErrMemory;
    int32_t r = held->CopyFrom(m_material);
    if (r == kErrNone)
        r = m_material.CopyFrom(m_undoMaterial);
    if (r == kErrNone)
        r = m_undoMaterial.CopyFrom(*held);
    delete held;
    RefreshAll();
    RestartPreview();
    return r != kErrNone ? r : kUITaken;
}

int32_t CMaterialComposer::CopyOrPaste(bool copy)
{
    if (copy) {
        // The document window keeps the copy for the next opening and for its own paste command.
        int32_t r = m_clipboard.CopyFrom(m_material);
        if (CDocWindow* window = Window_(); r == kErrNone && window != nullptr)
            r = window->SetMaterialClipboard(m_clipboard);
        return r != kErrNone ? r : kUITaken;
    }
    const int32_t r = m_material.CopyFrom(m_clipboard);
    RefreshAll();
    RestartPreview();
    return r != kErrNone ? r : kUITaken;
}

int32_t CMaterialComposer::ResetMaterial()
{
    m_material.ResetChannels();
    RestartPreview();
    RefreshAll();
    const int32_t r = RecordKey(&m_material, kKeyAll);
    return r != kErrNone ? r : kUITaken;
}

int32_t CMaterialComposer::Randomize(CRndSeed& seed)
{
    m_material.Randomize();
    for (int32_t tray = 0; tray < kTrays; ++tray)
        SetTrayTextureRef(tray, nullptr);
    for (int32_t row = 0; row < kRows; ++row) {
        if ((CRandom::uint32_(seed) & 1) == 0)
            continue;
        // Plain or one of the four trays, evenly.
        const auto pick = uint32_t((uint64_t(CRandom::uint32_(seed)) * 5) >> 32);
        const uint32_t mode = pick == 0 ? C3dMaterial::kModeConstant : kModeTrayA << (pick - 1);
        ShowRowCells(row, mode, true);
        SetChannelMode(row, mode);
    }
    m_material.UpdateTextureFlag();
    m_material.RebuildTextureCache();
    RefreshAll();
    RestartPreview();
    const int32_t r = RecordKey(&m_material, kKeyAll);
    return r != kErrNone ? r : kUITaken;
}

namespace {

// While the standard set is off, its model is kept in these bits, each three bits of it moved up;
// the last says they hold a model.
constexpr uint32_t kSavedModelShift = 9;
constexpr uint32_t kSavedModelsValid = 0x100000;

} // namespace

int32_t CMaterialComposer::ToggleStandardMode()
{
    if (const int32_t r = m_undoMaterial.CopyFrom(m_material); r != kErrNone)
        return r;
    const uint32_t flags = m_material.Flags();
    constexpr uint32_t kModels = C3dMaterial::kFlagVolumeKinds;
    if (m_bStandardMode != 0) {
        m_material.SetFlags(kModels << kSavedModelShift, false);
        m_material.SetFlags((flags & kModels) << kSavedModelShift, true);
        m_material.SetFlags(kSavedModelsValid, true);
        m_material.SetFlags(kModels, false);
    } else {
        uint32_t model = C3dMaterial::kFlagVolume;
        if ((flags & kSavedModelsValid) != 0) {
            const uint32_t saved = (flags >> kSavedModelShift) & kModels;
            model = saved & (C3dMaterial::kFlagShadedVolume | C3dMaterial::kFlagScatterVolume);
            if ((saved & C3dMaterial::kFlagVolume) != 0 || model == 0)
                model |= C3dMaterial::kFlagVolume;
        }
        m_material.SetFlags(kModels, false);
        m_material.SetFlags(model, true);
    }
    if (auto* image = CImElement::Cast(m_pStandardMat); image != nullptr)
        static_cast<void>(SetElementImageIndex(image, 0, 1));
    RefreshAll();
    m_material.UpdateTextureFlag();
    m_material.RebuildTextureCache();
    RestartPreview();
    return kUITaken;
}

namespace {

// An option of a shading menu: the item's position and the flag it toggles; checked while the flag
// is set, or for the inverted ones while it is clear.
struct SShadingOption {
    int32_t position;
    uint32_t flag;
    bool inverted;
};

// A shading menu: positions 1-4 choose a model (its flags in models, every one of them cleared
// first), the options follow.
struct SShadingMenu {
    int32_t menu;
    uint32_t modelFlags;
    uint32_t models[4];
    SShadingOption options[9];
    size_t optionCount;
};

constexpr SShadingMenu kOrdinary {CMaterialComposer::kShadingMenu, 0xE, {0, 0x8, 0x2, 0x4},
    {{6, 0x2000, false}, {7, 0x80, true}, {8, 0x20, true}, {9, 0x200000, true}, {10, 0x10, false},
        {11, 0x8000, false}, {12, 0x4000, false}},
    7};
constexpr SShadingMenu kStandard {CMaterialComposer::kStandardShadingMenu, 0x400700,
    {0x100, 0x400100, 0x200, 0x400},
    {{6, 0x1000000, false}, {7, 0x2000000, false}, {9, 0x2000, false}, {10, 0x80, true}, {11, 0x20, true},
        {12, 0x200000, true}, {13, 0x800000, false}, {14, 0x8000, false}, {15, 0x4000, false}},
    9};

const SShadingMenu& ShadingMenuFor(bool standard)
{
    return standard ? kStandard : kOrdinary;
}

// The position of the model the flags choose: the ones that set a flag beyond the first model's,
// in the order positions 3, 4, 2; else the first.
int32_t ModelPosition(const SShadingMenu& menu, uint32_t flags)
{
    for (const int32_t position : {3, 4, 2})
        if ((flags & (menu.models[position - 1] & ~menu.models[0])) != 0)
            return position;
    return 1;
}

} // namespace

void CMaterialComposer::CheckShadingMenu(CMenu& menu) const
{
    const SShadingMenu& shading = ShadingMenuFor(m_bStandardMode != 0);
    const uint32_t flags = m_material.Flags();
    // Several marks at once: the model's and the options'.
    menu.m_menuFlags |= CMenu::kMenuMultiCheck;
    const int32_t model = ModelPosition(shading, flags);
    for (int32_t position = 1; position <= 4; ++position)
        menu.CheckItem(position, position == model, CMenu::EMarks::kNativeAndScrolling);
    for (size_t i = 0; i < shading.optionCount; ++i) {
        const SShadingOption& option = shading.options[i];
        const bool set = (flags & option.flag) != 0;
        menu.CheckItem(option.position, set != option.inverted, CMenu::EMarks::kNativeAndScrolling);
    }
}

void CMaterialComposer::ApplyShadingChoice(int32_t position)
{
    const SShadingMenu& shading = ShadingMenuFor(m_bStandardMode != 0);
    if (position >= 1 && position <= 4) {
        m_material.SetFlags(shading.modelFlags, false);
        m_material.SetFlags(shading.models[position - 1], true);
        return;
    }
    for (size_t i = 0; i < shading.optionCount; ++i)
        if (shading.options[i].position == position)
            m_material.SetFlags(shading.options[i].flag, (m_material.Flags() & shading.options[i].flag) == 0);
}

int32_t CMaterialComposer::RunShadingMenu(const C2iVector& at)
{
    if (const int32_t r = m_undoMaterial.CopyFrom(m_material); r != kErrNone)
        return r;
    auto* light = CImElement::Cast(m_pShadingMode);
    if (light != nullptr)
        static_cast<void>(light->SetImOpacity(1.0f, 1));
    CMenu* made = nullptr;
    int32_t r
        = CMenu::CreateMenuFromRes(ResEnv(), ShadingMenuFor(m_bStandardMode != 0).menu, made, DestWindow());
    const std::unique_ptr<CMenu> menu(made);
    if (r == kErrNone && menu != nullptr) {
        CheckShadingMenu(*menu);
        uintptr_t chosen = 0;
        int32_t position = 0;
        bool fromSubmenu = false;
        tagPOINT point {at.x, at.y};
        if (menu->TrackAt(point, DestWindow(), chosen, position, fromSubmenu))
            ApplyShadingChoice(position);
        RestartPreview();
    }
    if (light != nullptr)
        static_cast<void>(light->SetImOpacity(0.0f, 1));
    return r != kErrNone ? r : kUITaken;
}

// ---- The material presets ----

int32_t CMaterialComposer::OpenMaterialPresets()
{
    m_materialPresetPending = 0;
    CObjMatPresets* presets = PresetLibrary();
    if (presets == nullptr)
        return kUITaken;
    if (const int32_t r = presets->EnsureSetUp(); r != kErrNone)
        return r;
    // The library may offer the tree itself only while its leaf material is edited.
    presets->m_treeObjectPreviewAllowed = m_treePart;
    if (const int32_t r = presets->OpenForMaterials(kTree, &m_material, &m_materialPresetPending);
        r != kErrNone)
        return r;
    // The library looks at its presets the way the lab looks at the material.
    if (const int32_t r = presets->TakePreviewView(m_preview); r != kErrNone)
        return r;
    presets->PlacePopup({.show = true});
    presets->EnterModality(0);
    return kUITaken;
}

int32_t CMaterialComposer::PresetLibraryClosed_(const CUIMessage& message)
{
    // The library's third word is 0 when it closed by accepting.
    if (message.m_data[1] == 0) {
        if (m_materialPresetPending != 0) {
            z3dCAnimManager* clock = Clock_();
            if (clock != nullptr && clock->AutoKey()) {
                clock->ExtendDurationToCurrentTime();
                static_cast<void>(m_timeControls.UpdateIndicator(0));
                static_cast<void>(m_timeControls.UpdateRange());
                bool changed = false;
                static_cast<void>(m_material.EvaluateAt(clock->CurrentTime(), changed, -1));
            }
            RefreshAll();
            RestartPreview();
        }
        if (m_texturePresetPending != 0)
            static_cast<void>(TakeTexturePreset_(m_texturePresetTray));
        if (m_materialPresetPending != 0)
            TakeLibraryPreviewView_();
    }
    m_materialPresetPending = 0;
    m_texturePresetPending = 0;
    static_cast<void>(HoElement()->Invalidated(1));
    UpdateNow();
    return kErrNone;
}

void CMaterialComposer::TakeLibraryPreviewView_()
{
    const CObjMatPresets* presets = PresetLibrary();
    if (presets == nullptr || presets->Preview() == nullptr
        || m_preview.TakeViewOf(*presets->Preview()) != kErrNone)
        return;
    m_preview.ForEachObject(&m_material);
    static_cast<void>(m_preview.UpdateView(C2iVector(m_previewRect.Width(), m_previewRect.Height())));
    RestartPreview();
}
