// The material lab's whole-material commands: the one-step undo by swapping, copy and paste through
// the document window's material clipboard, reset, randomize and the switch of the standard set.
#include "application/materiallab/MaterialComposer.h"

#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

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
    return r != kErrNone ? r : kErrNotHandled;
}

int32_t CMaterialComposer::CopyOrPaste(bool copy)
{
    if (copy) {
        // The document window keeps the copy for the next opening and for its own paste command.
        int32_t r = m_clipboard.CopyFrom(m_material);
        if (CDocWindow* window = Window_(); r == kErrNone && window != nullptr)
            r = window->SetMaterialClipboard(m_clipboard);
        return r != kErrNone ? r : kErrNotHandled;
    }
    const int32_t r = m_material.CopyFrom(m_clipboard);
    RefreshAll();
    RestartPreview();
    return r != kErrNone ? r : kErrNotHandled;
}

int32_t CMaterialComposer::ResetMaterial()
{
    m_material.ResetChannels();
    RestartPreview();
    RefreshAll();
    const int32_t r = RecordKey(&m_material, kKeyAll);
    return r != kErrNone ? r : kErrNotHandled;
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
    return r != kErrNone ? r : kErrNotHandled;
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
    return kErrNotHandled;
}
