// The deep texture editor's components panel: the component count and its highlights, the output
// toggles, the twelve swatches, the colour-mode and blend-mode menus, random and reset, dragging one
// component onto another, and the hand-off to the preset library.
#include "application/materiallab/DTE2.h"

#include "application/presets/ObjMatPresets.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuTracking.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Track_ opens its menus through this one file-wide pointer, so a replacement applies to the whole
// program. It always holds a function, because SetMenuTracker turns null back into the default.
CDTE2::FMenuTracker gTracker = &TrackMenuAndSubmenus;

constexpr uint32_t kFlashTicks = 2;
constexpr uint32_t kOpaque = 0xFF000000u;
// Menu 1004: the two colour-space items, the separator, then the colour modes.
constexpr int32_t kRgbItem = 1;
constexpr int32_t kHslItem = 2;
// A mode's menu item is the mode plus this number: mode 0 is item 4, and item 6 gives mode 2.
constexpr int32_t kFirstModeItem = 4;

// The opacity of a toggle is its state. Anything above zero counts as lit and a missing element as
// unlit, which is how SetComponentOutputs reads the panel back.
bool Lit(const CImElement* element)
{
    return element != nullptr && element->ImOpacity() != 0.0f;
}

// Writes exactly 0 or 1, the values that Lit and Invert compare against.
void Light(CImElement* element, bool lit)
{
    if (element != nullptr)
        static_cast<void>(element->SetImOpacity(lit ? 1.0f : 0.0f, 1));
}

// A pressed toggle that only flashes gets its lit state back.
void Invert(CImElement* element)
{
    if (element != nullptr)
        static_cast<void>(element->SetImOpacity(element->ImOpacity() != 1.0f ? 1.0f : 0.0f, 1));
}

void ShowElement(CElement* element, bool show)
{
    if (element == nullptr)
        return;
    if (show)
        static_cast<void>(element->Show(1));
    else
        static_cast<void>(element->Hide(1));
}

// The pixels of from into to, where both have them.
void CopyPixels(CImage* from, CImage* to)
{
    if (from == nullptr || to == nullptr || from == to)
        return;
    const CImNavigator source(from);
    const CImNavigator target(to, {.changed = true, .write = true});
    if (!source.IsValid() || !target.IsValid())
        return;
    // The pictures may differ in size, so only the area they share is copied, and row by row
    // because their rows need not have the same length.
    const uint32_t width = uint32_t(std::min(from->TotalArea().Width(), to->TotalArea().Width()));
    const uint32_t height = uint32_t(std::min(from->TotalArea().Height(), to->TotalArea().Height()));
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(target.Row(y), source.Row(y), width * sizeof(CImVector));
}

} // namespace

void CDTE2::SetMenuTracker(FMenuTracker tracker)
{
    // Passing null brings the default tracker back.
    gTracker = tracker != nullptr ? tracker : &TrackMenuAndSubmenus;
}

bool CDTE2::Track_(CMenu& menu, const C2iVector& at, int32_t& position)
{
    // True needs all three: the tracker reports success, names a menu and gives a position counted
    // from 1. Callers take their undo copy only after true, so a dismissed menu leaves no undo
    // step behind.
    CMenu* chosen = nullptr;
    position = 0;
    return gTracker(menu, nullptr, 0, at, DestWindow(), chosen, position) && chosen != nullptr
        && position > 0;
}

CTextureComponent* CDTE2::Component_(int32_t component)
{
    // Any index outside the components gives null, which callers read as "the texture itself" or
    // as a reason to do nothing.
    return component >= 0 && component < kComponents ? &m_texture.Data().components[component] : nullptr;
}

STextureColorMap& CDTE2::ColorMap_(int32_t target)
{
    // Every target that is not a component falls through to the texture's own colour map, so
    // swatches and menus can treat all targets alike.
    CTextureComponent* component = Component_(target);
    return component != nullptr ? component->colorMap : m_texture.Data().colorMap;
}

int32_t& CDTE2::BlendMode_(int32_t which)
{
    // The two modes are numbered from 0 here but named 2 and 3 in the data: 0 selects blendMode2
    // and any other value blendMode3.
    return which == 0 ? m_texture.Data().blendMode2 : m_texture.Data().blendMode3;
}

// ---- Refreshing ----

void CDTE2::ShowSwatch_(CImElement* swatch, uint32_t colour)
{
    if (swatch == nullptr)
        return;
    // Stored colours may lack alpha, so it is forced to full: 0x00336699 is shown as 0xFF336699.
    const CImVector shown(kOpaque | colour);
    static_cast<void>(swatch->SetImGlowColor(shown, 0));
    static_cast<void>(swatch->SetFillColor(shown, 0));
    // The active area is widened to the whole picture before the fill, so that a smaller area set
    // earlier does not limit it.
    if (CImage* picture = swatch->Image()) {
        picture->SetActiveArea(picture->TotalArea());
        picture->SetIVs(shown.Get());
        static_cast<void>(swatch->ImChanged(0, 0, 0));
    }
    static_cast<void>(swatch->InvalidatedIm(0, 0));
}

void CDTE2::ShowComponentControls_(int32_t component, bool show)
{
    // The first component's controls stay as they are. The lower bound also keeps the component -
    // 1 index used below from going negative.
    if (component < 1 || component >= kComponents)
        return;
    const SSlot& s = m_slots[component];
    for (CElement* element :
        {static_cast<CElement*>(s.preview), static_cast<CElement*>(s.random), static_cast<CElement*>(s.reset),
            static_cast<CElement*>(s.colorMode), static_cast<CElement*>(s.name),
            static_cast<CElement*>(s.filter), static_cast<CElement*>(s.phase),
            static_cast<CElement*>(s.noise), static_cast<CElement*>(m_blendTexts[component - 1])})
        ShowElement(element, show);
    for (CImElement* element : s.swatches)
        ShowElement(element, show);
    for (CImElement* element : s.outputs)
        ShowElement(element, show);
    // The activation area is the opposite of the controls: it shows only while its component is
    // switched off.
    ShowElement(m_activateAreas[component - 1], !show);
}

// Brings the whole panel into line with m_texture after a change that may touch everything, such
// as a preset, a reset or a drop. It reads the data and restarts no preview, so callers do that
// themselves.
void CDTE2::RefreshControls()
{
    const C3dTexture::SData& d = m_texture.Data();
    // The cached count must follow the data here, because SetComponentCount compares against the
    // cache to decide whether anything changed.
    m_componentCount = d.count;
    Light(m_highlights[1], d.count >= 2);
    Light(m_highlights[2], d.count >= 3);
    // Swatches run in threes, one target after the other: swatch 5 shows colour 2 of target 1.
    for (int32_t i = 0; i < kSwatches; ++i)
        ShowSwatch_(Swatch(i), ColorMap_(i / 3).colors[i % 3].Get());
    for (int32_t k = 0; k < kComponents; ++k) {
        const uint32_t mask = d.components[k].outputMask;
        Light(m_slots[k].outputs[0], (mask & CTextureComponent::kOutputColor) != 0);
        Light(m_slots[k].outputs[1], (mask & CTextureComponent::kOutputValue) != 0);
        Light(m_slots[k].outputs[2], (mask & CTextureComponent::kOutputVector) != 0);
    }
    ShowBlendModes();
    ShowFilterPanel();
    ShowNoisePanel();
    ShowPhasePanel();
    if (CTxElement* name = m_slots[kTextureTarget].name) {
        static_cast<void>(
            SetElementLocalText(name, *m_texture.Name() ? m_texture.Name() : "Untitled", 0, -1));
        PlaceText(name, 1, 1, true);
    }
    ShowComponentControls_(1, d.count > 1);
    ShowComponentControls_(2, d.count > 2);
    if (m_background != nullptr)
        static_cast<void>(m_background->Invalidated(1));
}

// ---- Count, outputs and colours ----

void CDTE2::SetComponentCount(int32_t count)
{
    // A count out of range is clamped before the comparison, so asking for too many when all are
    // active changes nothing and takes no undo copy.
    count = std::clamp(count, 0, kComponents);
    if (count == m_componentCount)
        return;
    // The undo copy must be taken before the count is written, or it would hold the new count.
    SaveUndo_();
    m_texture.Data().count = count;
    m_componentCount = count;
    Light(m_highlights[1], count >= 2);
    Light(m_highlights[2], count >= 3);
    RestartPreview(kTextureTarget);
    m_texture.UpdateComponents(true);
    ShowComponentControls_(1, count > 1);
    ShowComponentControls_(2, count > 2);
    if (m_background != nullptr)
        static_cast<void>(m_background->Invalidated(1));
}

void CDTE2::SetComponentOutputs(int32_t component)
{
    CTextureComponent* c = Component_(component);
    if (c == nullptr)
        return;
    const SSlot& s = m_slots[component];
    // The mask is rebuilt from what the toggles show, so the caller must have switched their
    // opacity before this runs. With colour and vector lit and value dark, only those two bits are
    // set.
    c->outputMask = (Lit(s.outputs[0]) ? CTextureComponent::kOutputColor : 0u)
        | (Lit(s.outputs[1]) ? CTextureComponent::kOutputValue : 0u)
        | (Lit(s.outputs[2]) ? CTextureComponent::kOutputVector : 0u);
    // A change of outputs starts with the coarse pass whatever the start step.
    RestartPreview(component, kCoarseStep);
    RestartPreview(kTextureTarget, kCoarseStep);
    m_texture.UpdateComponents(true);
}

void CDTE2::SetColor(int32_t index, uint32_t colour)
{
    if (index < 0 || index >= kSwatches)
        return;
    // Index 7 is colour 1 of target 2. An index whose third lies past the components lands in the
    // texture's own map.
    ColorMap_(index / 3).colors[index % 3] = CImVector(colour);
    RestartPreview(index / 3);
    // The texture is put together from its components, so its preview restarts along with the
    // component's.
    RestartPreview(kTextureTarget);
    m_texture.UpdateComponents(true);
}

// ---- Menus ----

int32_t CDTE2::ChooseColorMode(const C2iVector& at, int32_t target)
{
    if (target < 0 || target > kTextureTarget || ResEnv() == nullptr)
        return kErrParam;
    CMenu* made = nullptr;
    const int32_t r = CMenu::CreateMenuFromRes(ResEnv(), kColorModeMenu, made, DestWindow());
    // The menu belongs to this pointer from here on, so each return below frees it, the failing
    // ones included.
    const std::unique_ptr<CMenu> menu(made);
    if (r != kErrNone || !menu)
        return r != kErrNone ? r : kErrNotFound;
    // A reference into m_texture, so the assignments below change the texture directly.
    STextureColorMap& map = ColorMap_(target);
    menu->CheckItem(map.colorSpace != 0 ? kHslItem : kRgbItem, true, CMenu::EMarks::kNativeAndScrolling);
    menu->CheckItem(map.mode + kFirstModeItem, true, CMenu::EMarks::kNativeAndScrolling);
    int32_t item = 0;
    // Dismissing the menu returns kErrNone rather than kUITaken, with no undo copy and no preview
    // restarted.
    if (!Track_(*menu, at, item))
        return kErrNone;
    SaveUndo_();
    // Items from the first mode on set the mode and leave the colour space alone; the items above
    // do the reverse.
    if (item >= kFirstModeItem)
        map.mode = item - kFirstModeItem;
    else
        map.colorSpace = item == kRgbItem ? STextureColorMap::kSpaceRGB : STextureColorMap::kSpaceHSL;
    RestartPreview(target);
    RestartPreview(kTextureTarget);
    m_texture.UpdateComponents(true);
    return kUITaken;
}

void CDTE2::ShowBlendModes()
{
    // The text may point into the menu's entries, so the hold is declared outside the loop and
    // outlasts each use of it.
    const CHolder hold(m_blendMenu);
    for (int32_t which = 0; which < 2; ++which) {
        const int32_t mode = BlendMode_(which);
        const char* text = " ";
        // A mode without a matching entry, or a menu that is missing or not held, shows a blank
        // instead of reading past the entries.
        if (m_blendMenu != nullptr && hold.IsHeld() && mode >= 0 && uint32_t(mode) < m_blendMenu->Count())
            text = m_blendMenu->Entries()[mode].Text();
        CTxElement* element = m_blendTexts[which];
        static_cast<void>(SetElementLocalText(element, text, 0, -1));
        PlaceText(element, 1, 1, Visible() != 0);
    }
}

void CDTE2::SetBlendMode_(int32_t which, int32_t mode)
{
    // Takes no undo copy, because StepBlendMode_ calls it once per step and one drag must be one
    // undo step. Callers save first.
    BlendMode_(which) = mode;
    RestartPreview(kTextureTarget);
    m_texture.UpdateComponents(true);
    ShowBlendModes();
}

int32_t CDTE2::ChooseBlendMode(const C2iVector& at, int32_t which)
{
    CAppl* appl = CAppl::Appl();
    if (m_blendMenu == nullptr || which < 0 || which > 1)
        return kUITaken;
    // With Option down the press steps through the modes without opening the menu.
    if (appl != nullptr && appl->OptionDown()) {
        StepBlendMode_(which, at);
        return kUITaken;
    }
    // Items count from 1 and modes from 0. The check mark is taken off again after tracking
    // because both blend modes share this one menu, and a mark left behind would show up for the
    // other.
    const int32_t marked = BlendMode_(which) + 1;
    m_blendMenu->CheckItem(marked, true, CMenu::EMarks::kNativeAndScrolling);
    int32_t item = 0;
    const bool chosen = Track_(*m_blendMenu, at, item);
    m_blendMenu->CheckItem(marked, false, CMenu::EMarks::kNativeAndScrolling);
    if (chosen) {
        SaveUndo_();
        SetBlendMode_(which, item - 1);
    }
    ToFront();
    return kUITaken;
}

void CDTE2::StepBlendMode_(int32_t which, const C2iVector& at)
{
    CAppl* appl = CAppl::Appl();
    const int32_t count = int32_t(m_blendMenu->Count());
    if (appl == nullptr || count == 0)
        return;
    // Remembered so that a pointer someone else has hidden is not shown at the end.
    const bool wasHidden = appl->PointerHidden();
    if (!wasHidden)
        appl->HidePointer();
    // One copy before the loop covers every step made while the button is down.
    SaveUndo_();
    // A stored mode outside the menu is pulled onto its first or last item, so stepping starts
    // from a real entry.
    int32_t item = std::clamp(BlendMode_(which) + 1, 1, count);
    bool moved = false;
    C2iVector now = at;
    while (appl->TrackMouseDown(now)) {
        if (now.x != at.x) {
            moved = true;
            // Each sideways move counts as one step, however far it went, and stops at either end
            // of the menu without wrapping.
            const int32_t next = std::clamp(item + (now.x > at.x ? 1 : -1), 1, count);
            // Putting the pointer back on the press point makes the next comparison with at.x
            // measure a new move; otherwise one move would count again on each pass.
            MovePointerTo(at.x, at.y);
            if (next != item) {
                item = next;
                SetBlendMode_(which, item - 1);
            }
        }
        AdvancePreviews();
    }
    // A click without a sideways move takes the next mode, the last one followed by the first.
    if (!moved) {
        // With 5 modes, item 2 goes to 3, and item 5 gives 5 % 5 + 1 = 1.
        item = item % count + 1;
        SetBlendMode_(which, item - 1);
        AdvancePreviews();
    }
    if (!wasHidden)
        appl->ShowPointer();
}

// ---- Random, reset and dragging ----

void CDTE2::RandomizeComponent(int32_t component)
{
    // A component index changes that component alone; any other value changes the whole texture.
    if (CTextureComponent* c = Component_(component))
        c->Randomize();
    else
        m_texture.Randomize();
    const int32_t target = std::clamp(component, 0, kTextureTarget);
    SelectFilterTarget(target, false);
    SelectNoiseTarget(target, false);
    SelectPhaseTarget(target, false);
    // A new texture changes every picture, while a new component changes only its own and the
    // combined one.
    if (target == kTextureTarget) {
        RestartAllPreviews();
    } else {
        RestartPreview(target);
        RestartPreview(kTextureTarget);
    }
    m_texture.UpdateComponents(true);
    RefreshControls();
    Invert(m_slots[target].random);
}

void CDTE2::ResetComponent(int32_t component)
{
    CTextureComponent* c = Component_(component);
    if (c == nullptr)
        return;
    *c = m_kept[component];
    RestartPreview(component);
    RestartPreview(kTextureTarget);
    m_texture.UpdateComponents(true);
    RefreshControls();
    Invert(m_slots[component].reset);
}

int32_t CDTE2::DragComponent(CImElement* preview, int32_t source, const C2iVector&)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || preview == nullptr || m_dragPreview == nullptr || source < 0
        || source >= kComponents)
        return kUITaken;
    // The floating picture borrows the source's preview image for the length of the drag; it is
    // detached again after the loop.
    CImage* dragged = m_previewImages[source];
    const CiRect from = preview->Location();
    static_cast<void>(m_dragPreview->SetImage(dragged, 1, 0, 1, 1, 0));
    static_cast<void>(m_dragPreview->SetLocation(from, 0));
    static_cast<void>(m_dragPreview->Show(1));
    UpdateNow();
    // The drag is measured from where the pointer is now, so the floating picture starts exactly
    // over the source preview.
    const C2iVector start = appl->PointerLoc();
    C2iVector at = start;
    int32_t over = -1;
    const auto showOn = [&](int32_t slot, bool draggedImage) {
        CImElement* element = m_slots[slot].preview;
        if (draggedImage)
            static_cast<void>(element->SetImage(dragged, 1, 0, 1, 1, 1));
        else
            static_cast<void>(element->SetImage(0, 1, 1, 1));
    };
    while (appl->TrackMouseDown(at)) {
        // The starting rectangle moves by the pointer's distance from start: 12 to the right and 5
        // up adds 12 to left and right and takes 5 from top and bottom.
        const CiRect place(from.top + at.y - start.y, from.left + at.x - start.x,
            from.bottom + at.y - start.y, from.right + at.x - start.x);
        static_cast<void>(m_dragPreview->SetLocation(place, 1));
        // The first other slot that the moved rectangle touches is the destination, so when it
        // overlaps two, the lower index wins.
        int32_t under = -1;
        for (int32_t i = 0; i < kComponents && under < 0; ++i)
            if (i != source && !CiRect::Intersection(m_slots[i].preview->Location(), place).Empty())
                under = i;
        // Pictures are swapped only when the slot underneath changes, which saves a redraw on each
        // pointer move.
        if (under != over) {
            if (over >= 0)
                showOn(over, false);
            if (under >= 0)
                showOn(under, true);
            over = under;
        }
        UpdateNow();
    }
    // The hover picture is undone before the drop is handled, because the drag may have ended over
    // nothing.
    if (over >= 0)
        showOn(over, false);
    static_cast<void>(m_dragPreview->Hide(1));
    static_cast<void>(m_dragPreview->SetImage(nullptr, 0, 0, 1, 1, 0));
    if (over < 0)
        return kUITaken;
    // The destination takes the component, its picture and where its rendering stands.
    SaveUndo_();
    CImElement* target = m_slots[over].preview;
    // The pixels are copied rather than the image shared, so both slots keep a picture of their
    // own. With the two user values below, the destination carries on from the source's state, and
    // only the texture's preview needs a restart.
    CopyPixels(dragged, m_previewImages[over]);
    static_cast<void>(target->ImChanged(0, 0, 1));
    target->SetUserData(CExObject::kUser0, preview->UserData(CExObject::kUser0));
    target->SetUserData(CExObject::kUser1, preview->UserData(CExObject::kUser1));
    C3dTexture::SData& d = m_texture.Data();
    d.components[over] = d.components[source];
    // A component dropped on an inactive slot must become active. With one component active, slot
    // 1 raises the count to 2; slot 2 raises it to 3 and so switches slot 1 on as well.
    if (over == 1 && d.count == 1)
        d.count = 2;
    else if (over == 2 && d.count < 3)
        d.count = 3;
    RefreshControls();
    m_texture.UpdateComponents(true);
    RestartPreview(kTextureTarget);
    return kUITaken;
}

// ---- Presets ----

int32_t CDTE2::OpenPresetLibrary_()
{
    // m_presets must not be null here; both callers check it first.
    if (const int32_t r = m_presets->EnsureSetUp(); r != kErrNone)
        return r;
    // Cleared before its address is handed over, so that a choice left from an earlier visit
    // cannot count as a new one. TakePresetFromLibrary reads it when the library reports back.
    m_presetChosen = 0;
    if (const int32_t r = m_presets->OpenForTextures(kGroup, &m_texture, &m_presetChosen); r != kErrNone)
        return r;
    m_presets->PlacePopup({.show = true});
    m_presets->EnterModality(0);
    return kUITaken;
}

int32_t CDTE2::AddTexturePreset()
{
    {
        CTimer timer;
        // The short wait keeps the pressed look on screen before Invert takes it back.
        timer.DelayTicks(kFlashTicks);
    }
    Invert(m_addTexture);
    if (m_presets == nullptr)
        return kUITaken;
    return OpenPresetLibrary_();
}

int32_t CDTE2::ChoosePreset(const C2iVector& at)
{
    m_presetChosen = 0;
    CAppl* appl = CAppl::Appl();
    // With Command down the press counts as handled but opens nothing. Shift opens the library,
    // and a plain press the menu.
    if ((appl != nullptr && appl->CommandDown()) || m_presets == nullptr)
        return kUITaken;
    if (appl != nullptr && appl->ShiftDown())
        return OpenPresetLibrary_();
    if (const int32_t r = m_presets->EnsureSetUp(); r != kErrNone)
        return r;
    // The menus are rebuilt only when marked stale, and any failure in doing so is reported as a
    // lack of memory.
    if (m_presets->m_textureMenuStale && m_presets->BuildTextureMenus() != kErrNone)
        return kErrMemory;
    if (m_presets->PickTextureFromMenu(at, DestWindow()) == kUITaken)
        TakeOverPreset_();
    return kUITaken;
}

int32_t CDTE2::TakePresetFromLibrary(const CUIMessage& message)
{
    // The texture is taken over only when the message carries 0 and a choice was recorded. The
    // record is cleared either way.
    if (message.m_data[1] == 0 && m_presetChosen != 0)
        TakeOverPreset_();
    m_presetChosen = 0;
    return kUITaken;
}

void CDTE2::TakeOverPreset_()
{
    C3dTexture* chosen = m_presets != nullptr ? m_presets->WorkTexture() : nullptr;
    if (chosen == nullptr)
        return;
    // Saved before the copy overwrites m_texture, and only once there is a texture to take.
    SaveUndo_();
    static_cast<void>(chosen->CopyTo(m_texture));
    m_texture.SetResourceId(chosen->ResourceId());
    // The preset's components become the state that ResetComponent returns to.
    for (int32_t i = 0; i < kComponents; ++i)
        m_kept[i] = m_texture.Data().components[i];
    RefreshControls();
    RestartAllPreviews();
    m_texture.UpdateComponents(true);
}

int32_t CDTE2::LoadRandomPreset(int32_t component)
{
    if (m_presets == nullptr || m_presets->EnsureSetUp() != kErrNone)
        return kErrNone;
    // Loaded into a local texture first, so that a failed read leaves the edited one untouched.
    C3dTexture found;
    found.SetDefaults();
    // A texture that stays without components read nothing.
    if (m_presets->LoadRandomTexture(found) != kErrNone || found.Data().count == 0)
        return kErrNone;
    // A component takes the one at the same index in the loaded texture; any other value takes the
    // whole texture with its resource id.
    if (CTextureComponent* c = Component_(component)) {
        *c = found.Data().components[component];
    } else {
        static_cast<void>(found.CopyTo(m_texture));
        m_texture.SetResourceId(found.ResourceId());
    }
    m_texture.UpdateComponents(true);
    return kErrNone;
}
