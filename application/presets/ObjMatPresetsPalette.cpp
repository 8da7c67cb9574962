// The preset palette as a window: opening from the main palettes (popup or modal), placement, the
// popup's tracking, its own elements' messages, closing, the texture preview and the menus.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/AddPreset.h"
#include "application/presets/ObjMatPresets.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dGroup.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuItemTable.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Runs the palette window from opening to closing, either as a popup tracked while the button is
// held or as a modal window. Opening fills the palette's own material or texture, or previews the
// selected object, and returns to the kind's saved view. While it is open, HandleOwnMessage_
// routes presses by element name and Beat advances the preview, a ray trace or a texture drawn in
// timed strips. TrackPopup or Close ends it by leaving modality, hiding, applying the choice and
// closing the collection, in that order.
constexpr uint32_t kInterruptionTicks = 6;
constexpr uint32_t kKeepItem = 5;
constexpr uint32_t kBump = FourCharCode("bump");
constexpr const char* kCategoryPrefix = "category text";
// The "preset title" image of each kind: materials, objects, textures.
constexpr uint32_t kTitleImages[] = {1, 0, 2};

// The element's rectangle on the desktop.
CiRect OnDesktop(const CElement* element)
{
    // A missing element gives a default rectangle, which lets TrackPopup test optional elements
    // without checking each for null.
    return element ? element->LocalToPelixDesktop(element->LocalLocation()) : CiRect();
}

} // namespace

bool CObjMatPresets::PressWaiting()
{
    static constexpr uint32_t kPresses[]
        = {px::kWmKeyDown, px::kWmLButtonDown, px::kWmRButtonDown, px::kWmMButtonDown};
    px::Msg press;
    return px::PeekMsgOf(press, kPresses, uint32_t(std::size(kPresses)), false);
}

uint32_t* CObjMatPresets::SavedState_(int32_t kind)
{
    // Materials, textures, objects.
    const uint32_t slot = kind == kTexturePresets ? 1 : (kind == kObjectPresets ? 2 : 0);
    // Each kind owns two neighbouring values, first visible position and category: materials 0 and
    // 1, textures 2 and 3, objects 4 and 5.
    return &m_savedStates[2 * slot];
}

void CObjMatPresets::SaveKindState()
{
    uint32_t* saved = SavedState_(m_kind);
    saved[0] = m_firstVisible;
    saved[1] = CurrentCategory();
}

// The old view has to be saved before SetKind, because SaveKindState files it under the current
// m_kind. After SetKind the same lookup yields the new kind's pair.
void CObjMatPresets::SwitchKind(int32_t kind)
{
    SaveKindState();
    SetKind(kind);
    const uint32_t* saved = SavedState_(m_kind);
    m_firstVisible = saved[0];
    CategoryRef_() = saved[1];
}

// The step is the distance between drawn rows: 4 gives a coarse pass that is followed by a full
// one, 1 the full pass alone, and 0 means there is nothing to draw.
void CObjMatPresets::RestartTexturePreview(int32_t step)
{
    m_texturePreviewStep = step;
    m_texturePreviewRow = 0;
}

void CObjMatPresets::PlacePopup(const SPopupPlacing& placing)
{
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return;
    const CiRect desktop = appl->PelixDesktop();
    const int32_t menuBar = appl->MenuBarRect().Height();
    int32_t x = desktop.Width() / 2 - kWidth / 2;
    int32_t y = desktop.Height() / 2 - kHeight / 2;
    if (placing.atPointer) {
        const C2iVector pointer = appl->PointerLoc();
        // The pointer ends up 25 in from the left and top edges unless the window would run off
        // the desktop. If kWidth were 300 on a desktop 1000 wide, a pointer at 600 gives 575,
        // while one at 800 reaches 1075 and the window is pulled back to 700. The limits that
        // follow keep the left edge on the desktop and the top below the menu bar, even when the
        // window is larger than the room.
        x = pointer.x + kWidth - 25 > desktop.Width() ? desktop.Width() - kWidth : pointer.x - 25;
        y = pointer.y + kHeight - 25 > desktop.Height() ? desktop.Height() - kHeight : pointer.y - 25;
        x = std::max(x, 0);
        y = std::max(y, menuBar);
    }
    MoveTo(C2iVector(x, y));
    static_cast<void>(FillCategories(false));
    if (!placing.show)
        return;
    if (CTxElement* text = CategoryText(CurrentCategory()))
        static_cast<void>(SelectCategory(text->Name()));
    else
        static_cast<void>(SelectCategory(nullptr));
    Show(true);
    ToFront();
    UpdateNow();
}

// Object presets switch kind late, after PrepareObjectKind has succeeded, so a failed opening
// leaves the palette on its former kind; the other kinds switch at once. When the button is no
// longer down, the method returns with the modal window open, and Close finishes the work later.
int32_t CObjMatPresets::OpenFromPalette_(const CUIMessage& message, int32_t kind)
{
    static_cast<void>(message);
    CAppl* appl = CAppl::Appl();
    if (kind != kObjectPresets)
        SwitchKind(kind);
    {
        // Busy while the palette is made ready and placed; tracking shows the ready pointer.
        const CPointerBusy busy;
        int32_t code = EnsureSetUp();
        if (code == kErrNone && m_addDialog)
            code = m_addDialog->EnsureSetUp();
        if (code != kErrNone)
            return code;
        if (kind == kTexturePresets) {
            if (m_preview)
                m_preview->m_fRayTraced = 0;
            RestartTexturePreview(4);
        } else {
            code = kind == kObjectPresets ? PrepareObjectKind() : PrepareMaterialKind();
            if (code != kErrNone)
                return code;
        }
        if (kind == kObjectPresets)
            SwitchKind(kind);
        SetTitleImage_(m_kind);
        CTimer wait;
        // The short wait tells a click from a hold: a button still down after kHoldTicks starts
        // popup tracking at the pointer, a released one opens the centred modal window.
        wait.DelayTicks(kHoldTicks);
        m_popupTracking = appl && appl->ButtonStillDown();
        PlacePopup({.show = true, .atPointer = m_popupTracking});
        EnterModality(0);
    }
    if (!m_popupTracking)
        return kUITaken;
    const int32_t tracked = TrackPopup();
    m_popupTracking = false;
    return tracked;
}

void CObjMatPresets::SetTitleImage_(int32_t kind)
{
    if (auto* title = dynamic_cast<CImElement*>(m_titleImage))
        static_cast<void>(SetElementImageIndex(title, kTitleImages[kind], 0));
}

// The palette works on a copy in m_material, and clicking a preset overwrites that copy, not the
// editor's material. The name, object and result pointers are kept as they are for use when the
// palette closes, so they have to stay valid until then. A non-null name is what makes Close hand
// the result to the editor and not to the document.
int32_t CObjMatPresets::OpenForMaterials(const char* editorName, C3dMaterial* object, uint8_t* result)
{
    SetTitleImage_(kMaterialPresets);
    SwitchKind(kMaterialPresets);
    m_editorName = editorName;
    m_editorObject = object;
    m_editorResult = result;
    if (m_addDialog)
        if (const int32_t r = m_addDialog->EnsureSetUp(); r != kErrNone)
            return r;
    if (m_preview && m_preview->m_preview.ResetShadowCache())
        m_preview->m_preview.Restart(1);
    if (object && m_material)
        if (const int32_t r = m_material->CopyFrom(*object); r != kErrNone)
            return r;
    if (m_preview && m_material) {
        // The shape comes back after a close emptied the preview.
        static_cast<void>(m_preview->SetupForObject(m_preview->m_nShape));
        m_preview->ForEachObject(m_material);
    }
    return kErrNone;
}

// Gives the palette's preview the view of the editor's preview, then puts the palette's own
// material on its objects before the trace starts over.
int32_t CObjMatPresets::TakePreviewView(const CPreviewObject& editorPreview)
{
    if (!m_preview)
        return kErrNone;
    if (const int32_t r = m_preview->TakeViewOf(editorPreview); r != kErrNone)
        return r;
    if (m_material)
        m_preview->ForEachObject(m_material);
    static_cast<void>(m_preview->UpdateView(C2iVector(m_previewRect.Width(), m_previewRect.Height())));
    RestartRayTrace_();
    return kErrNone;
}

int32_t CObjMatPresets::OpenForTextures(const char* editorName, C3dTexture* texture, uint8_t* result)
{
    SetTitleImage_(kTexturePresets);
    SwitchKind(kTexturePresets);
    if (m_preview)
        m_preview->m_fRayTraced = 0;
    m_editorResult = result;
    m_editorTexture = texture;
    m_editorName = editorName;
    RestartTexturePreview(4);
    if (m_addDialog)
        if (const int32_t r = m_addDialog->EnsureSetUp(); r != kErrNone)
            return r;
    if (texture && m_texture) {
        // Just the data is copied, so the components are updated afterwards to match it.
        m_texture->Data() = texture->Data();
        m_texture->UpdateComponents(false);
    }
    return kErrNone;
}

// Acts like a series of grid presses made by moving with the button down; releasing it accepts the
// preset chosen at that moment.
int32_t CObjMatPresets::TrackPopup()
{
    CAppl* appl = CAppl::Appl();
    CElement* root = m_mainElement ? m_mainElement : HoElement();
    if (!appl || !root || !m_grid)
        return kErrNone;
    const CiRect frame = OnDesktop(root);
    int32_t hovered = -1;
    C2iVector point;
    while (appl->TrackMouseDown(point)) {
        m_bar.Hover(point);
        const bool scrolls = m_scrollParent && m_scrollParent->Visible();
        const bool above = point.y < frame.top + kBandTop;
        const bool below = point.y > frame.bottom - kBandBottom;
        const CUIMessage press(CUIMessage::kCommand, m_grid, point, C2iVector(0, 0), 0);
        if (OnDesktop(m_scrollUp).Encloses(point) || above) {
            if (scrolls)
                static_cast<void>(ScrollRows({.down = false}));
        } else if (OnDesktop(m_scrollDown).Encloses(point) || below) {
            if (scrolls)
                static_cast<void>(ScrollRows({.down = true}));
        } else if (m_grid && OnDesktop(m_grid).Encloses(point)) {
            const int32_t cell = CellUnder_(point);
            if (cell >= 0) {
                // A cell is pressed once, when the pointer enters it; without this check the
                // preset would be read again on each pass of the loop. The continue skips the
                // clearing below, which would drop the new mark.
                if (cell != hovered) {
                    hovered = cell;
                    static_cast<void>(ClickGrid(press));
                }
                continue;
            }
        } else {
            for (uint32_t i = 0; i < kCategoryTexts; ++i) {
                CTxElement* text = m_categoryTexts[i];
                if (text && text->Visible() && i != CurrentCategory() && OnDesktop(text).Encloses(point)) {
                    m_firstVisible = 0;
                    static_cast<void>(SelectCategory(text->Name()));
                    SaveKindState();
                    break;
                }
            }
        }
        // Reached when the pointer is on no preset. Resetting hovered lets a return to the same
        // cell choose it again.
        DropEveryMark_();
        hovered = -1;
    }
    static_cast<void>(LeaveModality());
    Hide();
    int32_t code = kErrNone;
    if (m_chosen != 0) {
        if (m_kind == kMaterialPresets)
            code = ApplyMaterialPreset();
        else if (m_kind == kObjectPresets)
            code = ApplyObjectPreset();
        AfterApplying_();
    }
    static_cast<void>(CloseCollection());
    return code;
}

// With automatic keying on, applying a material or object can set a key at the current time, so
// the animation is extended to reach it and the time palette is told to refresh.
void CObjMatPresets::AfterApplying_()
{
    z3dCAnimManager* clock = C3dCurrentDocument::Clock();
    if (m_kind == kTexturePresets || !clock || !clock->AutoKey())
        return;
    clock->ExtendDurationToCurrentTime();
    // The time palette's key indicator and layout.
    if (CUICmFunction* cf = CmdFunction()) {
        static_cast<void>(cf->Broadcast(
            CUIMessage(CUIMessage::kCommand, "added key", "", "time palette", CUIMessage::kBroadcast)));
        static_cast<void>(cf->Broadcast(
            CUIMessage(CUIMessage::kCommand, "refresh palette", "", "time palette", CUIMessage::kBroadcast)));
    }
}

C3dDocument* CObjMatPresets::Document_()
{
    return dynamic_cast<C3dDocument*>(C3dCurrentDocument::Document());
}

// Null when there is no document, nothing is selected or the selection isn't a C3dObject.
C3dObject* CObjMatPresets::FirstSelected_()
{
    C3dDocument* document = Document_();
    C3dBase* first = nullptr;
    if (!document || document->ObjectTable().FirstSelected(first) != kErrNone)
        return nullptr;
    return dynamic_cast<C3dObject*>(first);
}

// The trace starts when the shadow cache could be reset; otherwise m_fRayTraced keeps its value,
// so a caller that cleared it is left without a trace.
void CObjMatPresets::RestartRayTrace_()
{
    if (m_preview && m_preview->m_preview.ResetShadowCache()) {
        m_preview->m_fRayTraced = 1;
        m_preview->m_preview.Restart(1);
    }
}

int32_t CObjMatPresets::PrepareObjectKind()
{
    if (m_addDialog)
        if (const int32_t r = m_addDialog->EnsureSetUp(); r != kErrNone)
            return r;
    if (!m_preview)
        return kErrNone;
    m_preview->m_fRayTraced = 0;
    m_target = nullptr;
    FreeLoadedObject_();
    if (C3dObject* target = FirstSelected_()) {
        // The flag is remembered in m_targetFlag and cleared on the object while it is previewed.
        // AddPreset puts it back around its write, and Close restores it, so m_target must still
        // exist then.
        m_target = target;
        m_targetFlag = (target->Flags() & kTargetFlag) != 0;
        target->SetFlags(kTargetFlag, false);
    }
    RestartRayTrace_();
    if (m_target && m_target->FamilyTag() == C3dBase::kFamLight)
        m_preview->ShowLight(m_target);
    else
        m_preview->SetObject(m_target, true);
    m_preview->FrameObject(true);
    return kErrNone;
}

int32_t CObjMatPresets::PrepareMaterialKind()
{
    if (m_addDialog)
        if (const int32_t r = m_addDialog->EnsureSetUp(); r != kErrNone)
            return r;
    if (!m_preview || !m_material)
        return kErrNone;
    // The document's current material, unless the target has a material of its own.
    const C3dMaterial* source = m_docWindow ? m_docWindow->DefaultMaterial() : nullptr;
    m_target = FirstSelected_();
    C3dObject* leaf = m_target;
    // For a group the first leaf stands in, so its material is the one shown; a group without
    // leaves stays the target itself.
    if (auto* group = dynamic_cast<C3dGroup*>(leaf))
        leaf = group->FirstLeafMember();
    if (leaf)
        m_target = leaf;
    // The object's own material wins over the document's. With neither, m_material keeps what it
    // held.
    if (m_target && m_target->Material())
        source = m_target->Material();
    if (source)
        if (const int32_t r = m_material->CopyFrom(*source); r != kErrNone)
            return r;
    // A tree's material isn't previewed on the lab object; the shape becomes the cylinder and
    // stays so until something else sets it.
    if (m_target && m_target->ClassTag() == C3dObject::kClassTree
        && m_preview->m_nShape == CPreviewObject::kLabObject)
        m_preview->m_nShape = CPreviewObject::kCylinder;
    static_cast<void>(m_preview->SetupForObject(m_preview->m_nShape));
    m_preview->ForEachObject(m_material);
    static_cast<void>(m_preview->UpdateView(C2iVector(m_previewRect.Width(), m_previewRect.Height())));
    RestartRayTrace_();
    return kErrNone;
}

// Paths are previewed without ray tracing. A camera drag and the preview menu can change the
// preview, so both are followed by this call.
void CObjMatPresets::ApplyPathRule_()
{
    if (m_kind == kObjectPresets && m_target && m_target->FamilyTag() == C3dBase::kFamObject
        && m_target->ClassTag() == C3dObject::kClassPath && m_preview) {
        m_preview->m_fRayTraced = 0;
        m_preview->m_preview.Restart(0);
    }
}

// Accepting writes pending text edits before anything is applied, while cancelling closes the open
// edits without writing. The preview's objects and the collection are released after the preset
// has been applied, and an error from applying is returned in place of kUITaken.
int32_t CObjMatPresets::Close(bool ok)
{
    static_cast<void>(LeaveModality());
    Hide();
    if (m_kind == kObjectPresets && m_target)
        m_target->SetFlags(kTargetFlag, m_targetFlag);
    if (!ok && m_editorObject && m_editorResult)
        *m_editorResult = 0;
    int32_t code = kErrNone;
    if (ok) {
        static_cast<void>(EndTextEditing());
        if (m_editorName) {
            static_cast<void>(ApplyToEditor(false));
        } else {
            if (m_kind == kObjectPresets)
                code = ApplyObjectPreset();
            else if (m_kind == kMaterialPresets)
                code = ApplyMaterialPreset();
            AfterApplying_();
        }
    } else {
        m_fields.CloseEdits();
    }
    m_editorObject = nullptr;
    m_editorResult = nullptr;
    if (m_preview)
        m_preview->FreeObjects();
    static_cast<void>(CloseCollection());
    return code != kErrNone ? code : kUITaken;
}

// Draws one strip of the texture preview. The result kErrNone means more rows remain, kUITaken
// that the pass is finished or there is nothing to draw, so RunTexturePreview loops while it gets
// kErrNone.
int32_t CObjMatPresets::TexturePreviewStep()
{
    CImage* image = m_preview ? m_preview->m_pImage : nullptr;
    if (m_texturePreviewStep == 0 || !image || !m_texture)
        return kUITaken;
    const int32_t rows = image->TotalArea().Height();
    const int32_t step = m_texturePreviewStep;
    const int32_t first = m_texturePreviewRow;
    int32_t row = first;
    {
        CImNavigator pixels(image, {.changed = true, .write = true});
        CTimer timer;
        timer.RememberTicks();
        // The time is tested after drawing, so a call advances by at least one step even when a
        // single row uses up its time.
        do {
            m_texture->DrawPreview(pixels, row, step, 3, m_previewComponent);
            row += step;
        } while (row < rows && timer.DeltaTicks() < kPreviewStepTicks);
    }
    if (m_previewImage && Visible()) {
        const CiRect at = m_previewImage->Location();
        // The strip runs one step past the row reached and stops at the image's end. With 100
        // rows, step 4 and a call that gets from 0 to 40, it covers 0 to 44, and the next call
        // starts at 40.
        static_cast<void>(m_previewImage->Invalidated(
            CiRect(at.top + first, at.left, at.top + std::min(row + step, rows), at.right), 0));
    }
    m_texturePreviewRow = row;
    if (row < rows)
        return kErrNone;
    m_texturePreviewRow = 0;
    // A coarse pass is followed by a full one; after that the step becomes 0 and drawing stops.
    m_texturePreviewStep = step == 4 ? 1 : 0;
    return kUITaken;
}

int32_t CObjMatPresets::RunTexturePreview()
{
    // The element holds a bare pointer to the preview image, so it is set again on each run and
    // doesn't go on pointing at an image that was replaced.
    if (m_previewImage && m_preview)
        m_previewImage->SetUserData(CExObject::kUser1, intptr_t(m_preview->m_pImage));
    if (m_texturePreviewStep == 0 || !m_texture)
        return kErrNone;
    m_texture->UpdateComponents(true);
    m_texture->UpdateComponents(m_keepComponents != 0);
    CTimer check;
    check.RememberTicks();
    // A finished coarse pass also ends this loop, and the full pass begins with the next beat. An
    // interrupted pass keeps its row and goes on from there.
    while (TexturePreviewStep() == kErrNone) {
        if (check.DeltaTicks() <= kInterruptionTicks)
            continue;
        if (PressWaiting())
            break;
        check.RememberTicks();
    }
    return kErrNone;
}

int32_t CObjMatPresets::Beat()
{
    if (!Visible())
        return kErrNone;
    if (m_kind == kTexturePresets)
        return RunTexturePreview();
    if (!m_preview || !m_preview->m_fRayTraced) {
        HoverLooks_();
        return kErrNone;
    }
    return PreviewPass_();
}

int32_t CObjMatPresets::PreviewOptionsMenu(const C2iVector& point)
{
    CMenu* menu = nullptr;
    if (const int32_t r = CMenu::CreateMenuFromRes(ResEnv(), kTextureOptionsMenu, menu, DestWindow());
        r != kErrNone)
        return r;
    if (!menu)
        return kErrNone;
    menu->CheckItem(int32_t(kKeepItem), m_keepComponents != 0, CMenu::EMarks::kNativeAndScrolling);
    // Menu positions count from 1 and components from 0: choosing item 3 sets component 2, which
    // is checked as item 3 next time.
    menu->CheckItem(m_previewComponent + 1, true, CMenu::EMarks::kNativeAndScrolling);
    uintptr_t command = 0;
    int32_t position = 0;
    bool fromSubmenu = false;
    if (menu->TrackAt(tagPOINT {point.x, point.y}, DestWindow(), command, position, fromSubmenu)) {
        if (command == kBump)
            m_keepComponents = m_keepComponents ? 0 : 1;
        else if (command == FourCharCode("cube") || command == FourCharCode("flat")
            || command == FourCharCode("sphr"))
            m_previewComponent = position - 1;
        RestartTexturePreview(1);
    }
    delete menu;
    return kErrNone;
}

int32_t CObjMatPresets::HandleOwnMessage_(const CUIMessage& message, bool& handled)
{
    // The palette's own elements by name (the category texts apart, named by their prefix).
    struct SPress {
        const char* name;
        int32_t (*press)(CObjMatPresets& palette, const CUIMessage& message);
    };
    // Rows are found by the element's name. Repeated scrolling and dragging the thumb are switched
    // off while the popup tracks, because the button is held down during the whole of that
    // tracking and TrackPopup's own loop does the repeating.
    static constexpr SPress kPresses[] = {
        {"preset grid", [](CObjMatPresets& p, const CUIMessage& m) { return p.ClickGrid(m); }},
        {"scroll item",
            [](CObjMatPresets& p, const CUIMessage& m) {
                return p.m_scrollItem && p.m_scrollItem->Visible() ? p.ScrollByItems(m, !p.m_popupTracking)
                                                                   : kErrNone;
            }},
        {"scrollUp",
            [](CObjMatPresets& p, const CUIMessage&) {
                return p.ScrollRows({.repeat = !p.m_popupTracking});
            }},
        {"scrollDown",
            [](CObjMatPresets& p, const CUIMessage&) {
                return p.ScrollRows({.down = true, .repeat = !p.m_popupTracking});
            }},
        {"scrollerParent",
            [](CObjMatPresets& p, const CUIMessage&) {
                return p.m_popupTracking ? kErrNone : p.DragScrollThumb();
            }},
        {"scrollParent", [](CObjMatPresets& p, const CUIMessage&) { return p.PageScroll(); }},
        {"preset name", [](CObjMatPresets& p, const CUIMessage& m) { return p.BeginTextEditing(m); }},
        {"preset description", [](CObjMatPresets& p, const CUIMessage& m) { return p.BeginTextEditing(m); }},
        {"preset popup", [](CObjMatPresets& p, const CUIMessage& m) { return p.FolderMenu(m); }},
        {"preset popup menu", [](CObjMatPresets& p, const CUIMessage& m) { return p.FolderMenu(m); }},
        {"preview options",
            [](CObjMatPresets& p, const CUIMessage& m) { return p.PreviewOptionsPressed_(m); }},
        {"preview image",
            [](CObjMatPresets& p, const CUIMessage& m) {
                if (p.m_kind == kTexturePresets) {
                    p.RestartTexturePreview(4);
                } else if (p.m_preview) {
                    static_cast<void>(p.m_preview->DragCamera(m.m_point1, &p, p.m_previewRect));
                    p.ApplyPathRule_();
                }
                return kUITaken;
            }},
        {"ok", [](CObjMatPresets& p, const CUIMessage&) { return p.Close(true); }},
        {"cancel", [](CObjMatPresets& p, const CUIMessage&) { return p.Close(false); }},
        // A name or description being typed is kept before the collection changes.
        {"add",
            [](CObjMatPresets& p, const CUIMessage&) {
                static_cast<void>(p.EndTextEditing());
                return p.StartAdd();
            }},
        {"delete",
            [](CObjMatPresets& p, const CUIMessage&) {
                static_cast<void>(p.EndTextEditing());
                return p.StartDelete();
            }},
        {"import",
            [](CObjMatPresets& p, const CUIMessage&) {
                static_cast<void>(p.EndTextEditing());
                return p.ImportPresets();
            }},
        {"export",
            [](CObjMatPresets& p, const CUIMessage&) {
                static_cast<void>(p.EndTextEditing());
                return p.ExportPresets();
            }},
    };
    handled = true;
    if (const SPress* row = FindNamed(kPresses, message.m_name))
        return row->press(*this, message);
    if (message.m_name && std::strncmp(message.m_name, kCategoryPrefix, std::strlen(kCategoryPrefix)) == 0) {
        static_cast<void>(EndTextEditing());
        // A new category starts at its top, and saving at once lets SwitchKind return to it.
        m_firstVisible = 0;
        const int32_t r = SelectCategory(message.m_name);
        SaveKindState();
        return r;
    }
    handled = false;
    return kErrNone;
}

int32_t CObjMatPresets::PreviewOptionsPressed_(const CUIMessage& message)
{
    if (m_kind == kTexturePresets) {
        static_cast<void>(PreviewOptionsMenu(message.m_point1));
    } else if (m_preview) {
        // A tree's material preview offers the current-object shape only when the lab allowed it.
        const bool tree = m_kind == kMaterialPresets && !m_treeObjectPreviewAllowed && FirstSelected_()
            && FirstSelected_()->ClassTag() == C3dObject::kClassTree;
        // The flag is cleared for a tree just while the menu runs and then put back, so other
        // objects still find the shape available.
        const uint8_t available = m_preview->m_fLabObjectAvailable;
        if (tree)
            m_preview->m_fLabObjectAvailable = 0;
        static_cast<void>(m_preview->RunPreviewMenu(ResEnv(),
            m_kind == kObjectPresets ? kObjectPreviewMenu : kMaterialPreviewMenu, DestWindow(),
            message.m_point1));
        m_preview->m_fLabObjectAvailable = available;
        ApplyPathRule_();
    }
    return kUITaken;
}

int32_t CObjMatPresets::FolderMenu(const CUIMessage& message)
{
    if (!CApplCore::appl_)
        return kErrMemory;
    CMenu menu(CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 1)));
    menu.m_tag = kFolderMenu;
    menu.m_menuFlags = CMenu::kMenuScrollingOnly;
    if (!menu.IsValid())
        return kErrMemory;
    if (const int32_t r = menu.Build(); r != kErrNone)
        return r;
    if (const int32_t r = menu.AttachToMenuBar(DestWindow()); r != kErrNone)
        return r;
    for (uint32_t i = 0; i < m_folders.Count(); ++i) {
        std::string name = FolderName(m_folders[i].name).substr(0, 31);
        // The command is the folder index plus 1, so 0 can't name a folder. The text is cut to 31
        // characters, which doesn't affect the choice, because that is read from the command and
        // not from the text.
        if (!menu.AppendItem(CMenuItem(name.c_str(), i + 1, CMenuItem::kItemCheckable, 0)))
            return kErrMemory;
    }
    // Sorting changes positions but not commands, which is why the check mark below goes through
    // ItemPosition. If folders Wood and Glass have commands 1 and 2 and Glass is listed first,
    // choosing it still gives 2 and so folder index 1.
    if (!menu.Sort(&CompareItemTexts))
        return kErrMemory;
    const int32_t current = FolderIndex(m_kind);
    if (current >= 0)
        menu.CheckItem(menu.ItemPosition(uint32_t(current) + 1), true, CMenu::EMarks::kNativeAndScrolling);
    uintptr_t command = 0;
    int32_t position = 0;
    bool fromSubmenu = false;
    if (menu.TrackAt(
            tagPOINT {message.m_point1.x, message.m_point1.y}, DestWindow(), command, position, fromSubmenu)
        && command >= 1 && command <= m_folders.Count()) {
        // The saved scroll position and category belong to the former folder, so both are reset
        // before the first category of the new one is selected.
        FolderIndex(m_kind) = int32_t(command) - 1;
        static_cast<void>(FillCategories(true));
        m_firstVisible = 0;
        CategoryRef_() = 0;
        static_cast<void>(SelectCategory(m_categoryTexts[0] ? m_categoryTexts[0]->Name() : nullptr));
    }
    return kUITaken;
}
