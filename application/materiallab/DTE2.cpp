// The deep texture editor's window: opening and closing, the one-step undo, keys, presses, the
// heartbeat and the dispatch of its messages.
#include "application/materiallab/DTE2.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/MaterialAction.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/ui/DesktopCover.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/WindowSystem.h"

#include <cstring>
#include <string>

namespace {

// The editor constructed last, or null. OnHeartbeat compares its identity argument with this
// before it touches the editor.
CDTE2* gEditor = nullptr;

constexpr const char* kRecordUndo = "record undo";
constexpr const char* kPresetGroup = "objmatpresets";
constexpr const char* kSwatchGroup = "comp color";

// The component a name "c<k> ..." belongs to: 0 to 2 for c1 to c3, 3 for c0; -1 for another name.
int32_t TargetOf(const char* name, const char* rest)
{
    // The order of the tests matters: each character is read only after the one before it has
    // matched, so a name shorter than two characters is never read past its terminator.
    if (name == nullptr || name[0] != 'c' || name[1] < '0' || name[1] > '3'
        || std::strcmp(name + 2, rest) != 0)
        return -1;
    // For example "c3 reset" with the rest " reset" gives '3' - '1' = 2.
    return name[1] == '0' ? CDTE2::kTextureTarget : name[1] - '1';
}

// The swatch a name "c<k> color<j>" is: 3(k - 1) + j, the texture's 9 + j; -1 for another name.
int32_t SwatchOf(const char* name)
{
    // The length is tested before name[8] is read. "c2 color1" passes: nine characters, " color"
    // from index 2, and the digit 1 at index 8.
    if (name == nullptr || std::strlen(name) != 9 || std::strncmp(name + 2, " color", 6) != 0 || name[8] < '0'
        || name[8] > '2')
        return -1;
    // The name's own tail is passed as the rest, so that comparison always matches and just the
    // "c<k>" prefix is judged. "c2 color1" has target 1 and becomes 3 * 1 + 1 = 4.
    const int32_t target = TargetOf(name, name + 2);
    return target < 0 ? -1 : 3 * target + (name[8] - '0');
}

// "comp<k> hilite": 1 to 3; 0 for another name.
int32_t HighlightOf(const char* name)
{
    if (name == nullptr || std::strncmp(name, "comp", 4) != 0 || name[4] < '1' || name[4] > '3'
        || std::strcmp(name + 5, " hilite") != 0)
        return 0;
    // Counted from 1, unlike TargetOf, because the caller uses the number as a component count and
    // 0 has to mean no match.
    return name[4] - '0';
}

} // namespace

CDTE2::CDTE2(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    // A later editor replaces an earlier one here, which from then on gets no heartbeat work done.
    gEditor = this;
    m_texture.SetDefaults();
    // The undo copy starts with defaults too, so that the undo key has a defined texture to swap
    // in before the first SaveUndo_.
    m_undoTexture.SetDefaults();
    if (CHoCanvas::IsValid())
        m_textureValid = m_texture.IsValid() ? 1 : 0;
}

CDTE2::~CDTE2()
{
    if (m_dragPreview != nullptr)
        static_cast<void>(m_dragPreview->SetImage(nullptr, 0, 0, 0, 0, 0));
    delete m_blendMenu;
    delete m_filterMenu;
    delete m_fractalMenu;
    delete m_functionMenu;
    delete m_pendingAction;
    // Cleared only while it still points here, so destroying an older editor does not unregister a
    // newer one.
    if (gEditor == this)
        gEditor = nullptr;
}

CDTE2* CDTE2::Instance()
{
    return gEditor;
}

CImElement* CDTE2::Swatch(int32_t index) const
{
    if (index < 0 || index >= kSwatches)
        return nullptr;
    // Uses the numbering of SwatchOf: index 7 is swatch 1 of slot 2, and indices 9 to 11 are the
    // texture's own in slot 3.
    return m_slots[index / 3].swatches[index % 3];
}

// ---- Opening and closing ----

int32_t CDTE2::Open(C3dTexture* target, uint8_t erase)
{
    // Set-up comes first, so a failure returns before the target is stored or the desktop is
    // covered.
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    static_cast<void>(CoverDesktop(*this));
    // The pointer is kept, not just copied from: Close writes the result through it, so the target
    // must live until the editor has closed.
    m_targetTexture = target;
    if (target != nullptr) {
        static_cast<void>(target->CopyTo(m_texture));
        for (int32_t i = 0; i < kComponents; ++i)
            m_kept[i] = target->Data().components[i];
    } else if (m_texture.Data().count == 0) {
        // Without a target the editor goes on with whatever m_texture already holds; a random
        // preset is loaded only when that has no components.
        static_cast<void>(LoadRandomPreset(kTextureTarget));
    }
    RefreshControls();
    RestartAllPreviews();
    m_texture.UpdateComponents(true);
    EnterModality(erase);
    return kErrNone;
}

int32_t CDTE2::OpenOnPicture(CImage* picture, uint8_t erase)
{
    // Set before Open, which is given no texture target, so that Close later takes its picture
    // branch. A failed Open clears it again, or the next Close would paint into this picture.
    m_targetPicture = picture;
    const int32_t r = Open(nullptr, erase);
    if (r != kErrNone)
        m_targetPicture = nullptr;
    return r;
}

// Ends the modal state and hides the window before the result is delivered. On success it returns
// kUITaken, so the press or key counts as handled.
int32_t CDTE2::Finish_(bool cancelled)
{
    static_cast<void>(LeaveModality());
    Hide();
    // The selection receives the texture only when nobody else is waiting for it: no target
    // texture, no picture and no opener. If applying fails, Close is skipped, but the three
    // pointers that Close would clear are null already in this case.
    if (!cancelled && m_targetTexture == nullptr && m_targetPicture == nullptr && m_openerName == nullptr)
        if (const int32_t r = ApplyToSelection(); r != kErrNone)
            return r;
    Close(cancelled);
    return kUITaken;
}

// Delivers the result to one destination, chosen in this order: the target texture, the target
// picture, then the render image. The opener is told to record undo before its data is overwritten
// and hears the final answer after, and the pointers are cleared last because the messages use
// them.
void CDTE2::Close(bool cancelled)
{
    if (cancelled) {
        // A cancel copies nothing back to the target, yet with Option held it deletes the target's
        // timelines.
        if (CHeldKeys::Option() && m_targetTexture != nullptr)
            static_cast<void>(m_targetTexture->Timelines().DeleteAllTimelines());
    } else if (m_targetTexture != nullptr) {
        // Has to precede the copy, so that the opener can still record the old state.
        SendToOpener_(kRecordUndo, m_openerName, 1);
        static_cast<void>(m_texture.CopyTo(*m_targetTexture));
        if (m_docWindow != nullptr) {
            z3dCAnimManager& clock = m_docWindow->Document().Clock();
            // With automatic keys on, the clock's duration is first extended to the current time,
            // then a key is added there. Both track bounds are kTrackSettings, so the range covers
            // that one track.
            if (clock.AutoKey()) {
                clock.ExtendDurationToCurrentTime();
                bool changed = false;
                static_cast<void>(m_targetTexture->AddKeysInRange(
                    clock.CurrentTime(), changed, C3dTexture::kTrackSettings, C3dTexture::kTrackSettings));
            }
        }
    } else if (m_targetPicture != nullptr) {
        // A picture whose memory is not ready is not painted; the editor closes all the same.
        if (m_targetPicture->IsValid()) {
            SendToOpener_(kRecordUndo, m_openerName, 1);
            static_cast<void>(PaintInto_(m_targetPicture));
        }
    } else if (CHeldKeys::Option() && CHeldKeys::Control()) {
        // Reached by an accepted close without texture or picture. If there was no opener either,
        // Finish_ has already applied the texture to the selection.
        static_cast<void>(PaintIntoRenderImage());
    }
    // The opener's name is now the message name, whereas the undo request passed it as the group.
    // The answer is 1 for cancelled and 0 for accepted.
    if (m_openerName != nullptr)
        SendToOpener_(m_openerName, kGroup, cancelled ? 1 : 0);
    m_targetTexture = nullptr;
    // A picture or opener left set would be taken for the destination of the next Open.
    m_targetPicture = nullptr;
    m_openerName = nullptr;
}

void CDTE2::SendToOpener_(const char* name, const char* group, int32_t answer)
{
    CUICmFunction* cf = CmdFunction();
    if (cf == nullptr)
        return;
    CUIMessage message(CUIMessage::kCommand, name, nullptr, group, CUIMessage::kBroadcast);
    message.m_data[0] = 1;
    message.m_data[1] = answer;
    static_cast<void>(cf->Broadcast(message));
}

// Returns false when there is no image or its pixels cannot be opened, and true once the rows are
// drawn.
bool CDTE2::PaintInto_(CImage* image)
{
    if (image == nullptr)
        return false;
    const CPointerBusy busy;
    CImNavigator pixels(image, {.changed = true, .write = true});
    if (!pixels.IsValid())
        return false;
    const int32_t height = image->TotalArea().Height();
    // Draws at the fine step whatever step the previews start with, and in the shape last chosen
    // for them.
    for (int32_t y = 0; y < height; ++y)
        m_texture.DrawPreview(pixels, y, kFineStep, kTextureTarget, m_previewShape);
    return true;
}

int32_t CDTE2::PaintIntoRenderImage()
{
    CImage* image = m_docWindow != nullptr ? m_docWindow->Document().RenderImage() : nullptr;
    // Having no document window or no render image is not an error: there is simply nothing to
    // paint.
    if (image == nullptr)
        return kErrNone;
    if (!PaintInto_(image))
        return kErrMemory;
    // The pixels were changed behind the window's back, so it is asked to redraw.
    m_docWindow->Invalidate(nullptr);
    return kErrNone;
}

int32_t CDTE2::HandleResume(CPlatformData* data)
{
    static_cast<void>(CoverDesktop(*this));
    return CUIHostCanvas::HandleResume(data);
}

// ---- Undo and keys ----

void CDTE2::SaveUndo_()
{
    // There is one undo level: each call overwrites the copy before it. Call it before changing
    // m_texture, and once per user action, or the state to return to is lost.
    static_cast<void>(m_texture.CopyTo(m_undoTexture));
}

// Exchanges the texture with the undo copy through a temporary, so a second call brings the edit
// back: with A edited into B, the first call shows A and keeps B, the next shows B and keeps A.
int32_t CDTE2::SwapWithUndoCopy()
{
    C3dTexture swap;
    if (!swap.IsValid())
        return kErrMemory;
    if (const int32_t r = m_texture.CopyTo(swap); r != kErrNone)
        return r;
    if (const int32_t r = m_undoTexture.CopyTo(m_texture); r != kErrNone)
        return r;
    if (const int32_t r = swap.CopyTo(m_undoTexture); r != kErrNone)
        return r;
    // The components, the noise editor and the controls still reflect the replaced data, so they
    // are refreshed before the previews restart.
    m_texture.UpdateComponents(true);
    if (NoiseEditorOpen())
        RefreshNoiseEditor();
    RefreshControls();
    RestartAllPreviews();
    return kUITaken;
}

void CDTE2::ClearTexture_()
{
    SaveUndo_();
    C3dTexture::SData& data = m_texture.Data();
    // Assigning a fresh SData would also reset the version, so it is carried across.
    const uint32_t version = data.version;
    data = C3dTexture::SData();
    data.version = version;
    m_texture.UpdateComponents(false);
    RefreshControls();
    RestartAllPreviews();
}

int32_t CDTE2::HandleKeyDown(CPlatformData* data)
{
    // The editor answers keys only at the current modality level; when something else runs modally
    // above it, the key is left alone. Without a command function the level counts as 0.
    const int32_t level = CmdFunction() != nullptr ? CmdFunction()->ModalityLevel() : 0;
    if (data == nullptr || !Visible() || Level() != level)
        return kErrNone;
    if (data->IsKeyMsg() && data->CommandWasDown()) {
        switch (data->Message0()) {
        case 'Z':
        case 'z':
            return SwapWithUndoCopy();
        case 'P':
        case 'p':
            // This key and the A key break instead of returning, so the key still goes on to the
            // noise editor's buttons and the base class. Undo and the new texture return at once.
            m_previewStartStep = m_previewStartStep == kCoarseStep ? kFineStep : kCoarseStep;
            break;
        case 'A':
        case 'a':
            m_synchronousPreviews = m_synchronousPreviews != 0 ? 0 : 1;
            break;
        case 'N':
        case 'n':
            // The new texture is all the key does: the editor stays open.
            ClearTexture_();
            return kUITaken;
        default:
            break;
        }
    }
    if (NoiseEditorOpen()) {
        // The key is offered to cancel before ok. An answer without a hit moves on to the next
        // button, and a key that neither takes reaches the base class.
        for (const char* name : {"nedit cancel", "nedit ok"}) {
            CElement* button = FindChildElement(m_panels[3], name);
            CElement* hit = nullptr;
            if (button != nullptr && button->Visible() && button->TKey() != nullptr) {
                const int32_t r = button->TKey()(button, hit, *data);
                if (r != kErrNone && r != kUITaken)
                    return r;
                if (hit != nullptr)
                    return kUITaken;
            }
        }
    }
    return CUIHostCanvas::HandleKeyDown(data);
}

// ---- Presses ----

int32_t CDTE2::HandleButtonDown(CPlatformData* data)
{
    const int32_t level = CmdFunction() != nullptr ? CmdFunction()->ModalityLevel() : 0;
    // Unlike a key, a press at the wrong modality level is consumed, with a beep, so nothing below
    // reacts to it.
    if (Level() != level) {
        px::Beep();
        return kUITaken;
    }
    CHoElement* root = HoElement();
    if (data == nullptr || root == nullptr || !root->Visible())
        return kErrNone;
    if (!IsActiveWindow())
        ToFront();
    // The cast to CHoCanvas comes before the reinterpretation, so the stored address is that of
    // the CHoCanvas base. A reader of this field must cast it back to that same type.
    data->SetMessage4(reinterpret_cast<char*>(static_cast<CHoCanvas*>(this)));
    const C2iVector point = root->ParentToLocal(PelixDesktopToLocal(data->PointerLoc()));
    // The noise editor, the noise panel, the phase panel, the filter panel.
    for (const int32_t i : {3, 1, 2, 0}) {
        CElement* panel = m_panels[i];
        if (panel == nullptr || !panel->Visible() || !panel->Location().InOpenR(point))
            continue;
        static_cast<void>(panel->SetHighestPriority(1));
        CElement* hit = nullptr;
        const int32_t r = panel->Button(hit, panel->ParentToLocal(point), *data);
        if (r != kErrNone && r != kUITaken)
            return r;
        if (hit != nullptr) {
            // The press may have changed the phase, so the open noise editor has to follow it.
            if (i == 2 && NoiseEditorOpen())
                FollowPhaseInNoiseEditor();
            return kUITaken;
        }
    }
    if (NoiseEditorOpen()) {
        // The rest of the window waits while the noise editor is up.
        px::Beep();
        return kUITaken;
    }
    return CUIHostCanvas::HandleButtonDown(data);
}

// ---- The heartbeat ----

int32_t CDTE2::OnHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* editor = reinterpret_cast<CDTE2*>(identity);
    // The identity may be the address of an editor that is gone. It is only compared here, and
    // used once it is known to be the registered one.
    if (editor == nullptr || editor != gEditor)
        return kErrNone;
    const CCFEntryParms none;
    // A closed editor renders nothing: its look at the queue would drop other windows' mouse
    // messages.
    if (!editor->Visible() || editor->IsInputBlocked(parms != nullptr ? *parms : none))
        return kErrNone;
    // Runs on each beat that gets this far, ahead of the delay test below, which slows down only
    // the hover tracking.
    editor->RenderPreviewsInBackground();
    CAppl* appl = CAppl::Appl();
    CHoElement* root = editor->HoElement();
    if (appl == nullptr || root == nullptr)
        return kErrNone;
    const uint32_t now = CTimer::Ticks();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // is 0x20, or 32 ticks.
    if (now - editor->m_lastBeat < editor->HBMinDelay())
        return kErrNone;
    editor->m_lastBeat = now;
    const C2iVector point = root->ParentToLocal(editor->PelixDesktopToLocal(appl->PointerLoc()));
    if (editor->NoiseEditorOpen()) {
        // While the noise editor is up only its own elements are tracked.
        auto* panel = dynamic_cast<CImElement*>(editor->m_panels[3]);
        // Off the opaque part of the panel the beat ends here, and the hovered element and its
        // status line stay as they were.
        if (panel == nullptr || !panel->TestOpacity(panel->ParentToLocal(point), 250))
            return kErrNone;
    }
    // The walk's first element under the pointer becomes the hovered one; none leaves none.
    editor->m_hoverTaken = false;
    static_cast<void>(root->Heartbeat(point));
    // The element that was hovered is redrawn before it is forgotten, so that it can lose its
    // hovered look.
    if (!editor->m_hoverTaken && editor->m_hovered != nullptr) {
        static_cast<void>(editor->m_hovered->Invalidated(1));
        editor->m_hovered = nullptr;
    }
    // The text is looked up and laid out again only when the hovered element has changed, not on
    // each beat.
    if (editor->m_hovered != editor->m_statusOf)
        editor->ShowStatus_();
    return kErrNone;
}

void CDTE2::ShowStatus_()
{
    // Recorded before the early return, so that an editor without a status element does not come
    // back here for the same element on each beat.
    m_statusOf = m_hovered;
    if (m_statusText == nullptr)
        return;
    // Holds a copy, because the text resource and its hold end with the block below, before the
    // line is shown.
    std::string line;
    if (m_hovered != nullptr && ResEnv() != nullptr) {
        CIxText texts(*ResEnv(), m_hovered->Name(), CIxText::kNoIndex);
        const CIxTxHolder hold(&texts, true);
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && texts.Entries() > 0)
            if (const char* text = texts.Text(0))
                line = text;
    }
    // With no hovered element or no text for its name, a single blank replaces the old line.
    static_cast<void>(SetElementLocalText(m_statusText, line.empty() ? " " : line.c_str(), 0, -1));
    PlaceText(m_statusText, 1, 1, true);
}

// Aligns the visible ink, not the text's nominal box. Horizontally 1 centres, 2 sets left and 3
// right, each with a margin of 5; vertically 1 centres and 5 sets at the bottom. Another value
// leaves that axis at origin 0.
void CDTE2::PlaceText(CTxElement* element, int32_t horizontal, int32_t vertical, bool redraw)
{
    if (element == nullptr)
        return;
    // The ink has to be measured from origin 0, or the offset of an earlier placement would be
    // counted in again.
    static_cast<void>(element->SetTxLogicalOrigin(C2Vector(0.0f, 0.0f), 1, 1, 0));
    CiRect ink;
    static_cast<void>(element->TxCoverage(ink, 0, 0, CTxElement::kClipNone));
    const CiRect place = element->LocalLocation();
    const float width = float(place.Width());
    const float height = float(place.Height());
    const float left = float(ink.left - place.left);
    const float top = float(ink.top - place.top);
    C2Vector origin(0.0f, 0.0f);
    // Half the spare room is cut to a whole number. With width 100, ink 41 wide and left 3, 59 / 2
    // gives 29 and the origin is 26, so the ink starts at 29.
    if (horizontal == 1)
        origin.x = float(int32_t((width - float(ink.Width())) / 2)) - left;
    else if (horizontal == 2)
        origin.x = 5.0f - left;
    else if (horizontal == 3)
        origin.x = width - 5.0f - float(ink.Width()) - left;
    if (vertical == 1)
        origin.y = float(int32_t((height - float(ink.Height())) / 2)) - top;
    else if (vertical == 5)
        origin.y = height - float(ink.Height()) - top;
    static_cast<void>(element->SetTxLogicalOrigin(origin, 1, 1, 0));
    if (redraw)
        static_cast<void>(element->Invalidated(1));
}

// ---- Messages ----

int32_t CDTE2::HandleUIMessage(const CUIMessage& message)
{
    if (!Visible())
        return kErrNone;
    // Commands end here, even unrecognised ones; the other kinds also go on to the base class
    // after the swatch handling.
    if (message.m_kind == CUIMessage::kCommand)
        return HandleElementMessage(message);
    const bool colour = message.m_kind == CUIMessage::kDragStep || message.m_kind == CUIMessage::kDragEnd;
    if (NameIs(message.m_group, kSwatchGroup)) {
        if (message.m_kind == CUIMessage::kDragBegin) {
            // Saved once when the drag begins, so one undo takes back the whole drag and not just
            // its last step.
            SaveUndo_();
        } else if (colour) {
            const int32_t index = SwatchOf(message.m_name);
            if (index >= 0) {
                // Keeps the low 24 bits and forces the top byte to FF: 0x12345678 becomes
                // 0xFF345678.
                const uint32_t picked = 0xFF000000u | (uint32_t(message.m_data[0]) & 0xFFFFFFu);
                ShowSwatch_(Swatch(index), picked);
                SetColor(index, picked);
                // Each step updates the swatch and the texture's colour, but the previews are
                // advanced only when the drag ends.
                if (message.m_kind == CUIMessage::kDragEnd)
                    AdvancePreviews();
            }
        }
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

// Dispatches in two stages, by the message's group and then by the element's name within it. An
// unknown group or name gives kErrNone, which tells the caller that the message was not taken.
int32_t CDTE2::HandleElementMessage(const CUIMessage& message)
{
    // The name is an element in the first table and a group in the second. The lambdas capture
    // nothing, so they convert to plain function pointers and reach the editor through the
    // argument.
    struct SPress {
        const char* name;
        int32_t (*press)(CDTE2& editor, const CUIMessage& message);
    };
    // The editor's own elements by name; the components' numbered ones are told apart after them.
    static constexpr SPress kOwnPresses[] = {
        {"ok", [](CDTE2& e, const CUIMessage&) { return e.Finish_(false); }},
        {"cancel", [](CDTE2& e, const CUIMessage&) { return e.Finish_(true); }},
        {"add texture", [](CDTE2& e, const CUIMessage&) { return e.AddTexturePreset(); }},
        {"c0 name", [](CDTE2& e, const CUIMessage& m) { return e.ChoosePreset(m.m_point1); }},
        {"blend mode 0", [](CDTE2& e, const CUIMessage& m) { return e.ChooseBlendMode(m.m_point1, 0); }},
        {"blend mode 1", [](CDTE2& e, const CUIMessage& m) { return e.ChooseBlendMode(m.m_point1, 1); }},
    };
    // The groups; each answers its elements' messages, 0 for one it does not know.
    static constexpr SPress kGroups[] = {
        {kPresetGroup,
            [](CDTE2& e, const CUIMessage& m) {
                return NameIs(m.m_name, kGroup) ? e.TakePresetFromLibrary(m) : kErrNone;
            }},
        {"dte",
            [](CDTE2& e, const CUIMessage& m) {
                if (const SPress* row = FindNamed(kOwnPresses, m.m_name))
                    return row->press(e, m);
                // Names like "c2 reset" are not in the table and are parsed there instead.
                return e.HandleNumberedElement_(m);
            }},
        {"dte nfp",
            [](CDTE2& e, const CUIMessage& m) {
                const bool option = CHeldKeys::Option();
                for (int32_t kind = 0; kind < 3; ++kind) {
                    static const char* const kKinds[3] = {" filter", " noise", " phase"};
                    const int32_t target = TargetOf(m.m_name, kKinds[kind]);
                    if (target < 0)
                        continue;
                    // All three panels move to the pressed target, but the flag is true only for
                    // the pressed kind, or for each with Option held. "c2 noise" passes target 1
                    // with false, true, false.
                    e.SelectFilterTarget(target, kind == 0 || option);
                    e.SelectNoiseTarget(target, kind == 1 || option);
                    e.SelectPhaseTarget(target, kind == 2 || option);
                    return kUITaken;
                }
                return kErrNone;
            }},
        {"dte comp output",
            [](CDTE2& e, const CUIMessage& m) {
                for (const char* what : {" color", " alpha", " bump"}) {
                    const int32_t target = TargetOf(m.m_name, what);
                    // Turns away c0, which stands for the texture and is not one of the
                    // components.
                    if (target < 0 || target >= kComponents)
                        continue;
                    // Saved only after a name has matched, so an unrelated message does not
                    // overwrite the undo copy.
                    e.SaveUndo_();
                    e.SetComponentOutputs(target);
                    return kUITaken;
                }
                return kErrNone;
            }},
        {"dte prev type",
            [](CDTE2& e, const CUIMessage& m) {
                static const char* const kShapes[3] = {"sphere preview", "cube preview", "flat preview"};
                for (int32_t i = 0; i < 3; ++i)
                    if (NameIs(m.m_name, kShapes[i])) {
                        e.SetPreviewShape(i);
                        return kUITaken;
                    }
                return kErrNone;
            }},
        {"dte color mode", [](CDTE2& e, const CUIMessage& m) { return e.ColorModePressed_(m); }},
        {"dte filter", [](CDTE2& e, const CUIMessage& m) { return e.HandleFilterMessage(m); }},
        {"dte noise", [](CDTE2& e, const CUIMessage& m) { return e.HandleEditPanelMessage(m, false); }},
        {"dte phase", [](CDTE2& e, const CUIMessage& m) { return e.HandleEditPanelMessage(m, true); }},
        {"dte nedit", [](CDTE2& e, const CUIMessage& m) { return e.HandleNoiseEditorMessage(m); }},
    };
    if (const SPress* row = FindNamed(kGroups, message.m_group))
        return row->press(*this, message);
    return kErrNone;
}

int32_t CDTE2::HandleNumberedElement_(const CUIMessage& message)
{
    const char* name = message.m_name;
    // Random accepts c0 as well, for the texture as a whole, while reset below is limited to the
    // components.
    if (const int32_t target = TargetOf(name, " random"); target >= 0) {
        SaveUndo_();
        RandomizeComponent(target);
        return kUITaken;
    }
    if (const int32_t target = TargetOf(name, " reset"); target >= 0 && target < kComponents) {
        SaveUndo_();
        ResetComponent(target);
        return kUITaken;
    }
    if (const int32_t k = HighlightOf(name); k > 0) {
        // Each highlight switches its component on and off.
        int32_t count = k;
        // Pressing the highest lit highlight drops that component: 2 with two lit leaves one, 3
        // with three lit leaves two. Otherwise the count becomes the number pressed, so 2 with
        // three lit gives two, and 1 always leaves one.
        if (k == 2 && m_componentCount == 2)
            count = 1;
        else if (k == 3 && m_componentCount == 3)
            count = 2;
        SetComponentCount(count);
        return kUITaken;
    }
    static const char* const kRocks[3] = {"filter rock", "noise rock", "phase rock"};
    for (int32_t i = 0; i < 3; ++i) {
        if (!NameIs(name, kRocks[i]))
            continue;
        // The panel goes back to the first component on each press, whether it is about to be
        // shown or hidden.
        if (i == 0)
            SelectFilterTarget(0, false);
        else if (i == 1)
            SelectNoiseTarget(0, false);
        else
            SelectPhaseTarget(0, false);
        if (CElement* panel = m_panels[i]) {
            if (panel->Visible())
                static_cast<void>(panel->Hide(1));
            else
                ShowFloatingPanel(i);
        }
        return kUITaken;
    }
    return kErrNone;
}

int32_t CDTE2::ColorModePressed_(const CUIMessage& message)
{
    // c0 is valid here and selects slot 3, the texture's own.
    const int32_t target = TargetOf(message.m_name, " color mode");
    if (target < 0)
        return kErrNone;
    // The button looks pressed while its menu is up.
    CImElement* button = m_slots[target].colorMode;
    // Remembered so that the button gets its former opacity back after the menu, not a fixed one.
    const float opacity = button != nullptr ? button->ImOpacity() : 1.0f;
    if (button != nullptr) {
        static_cast<void>(SetElementImageIndex(button, 1, 1));
        static_cast<void>(button->SetImOpacity(1.0f, 1));
        // Paints the pressed look at once; waiting for the normal redraw could show it only after
        // the choice has been made.
        UpdateNow();
    }
    const int32_t r = ChooseColorMode(message.m_point1, target);
    if (button != nullptr) {
        static_cast<void>(SetElementImageIndex(button, 0, 1));
        static_cast<void>(button->SetImOpacity(opacity, 1));
    }
    // Plain success is turned into kUITaken so that the press counts as handled; another result
    // passes through unchanged.
    return r == kErrNone ? kUITaken : r;
}
