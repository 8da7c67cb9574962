/*
 * Turns presses, drags and keys on the palette's elements into changes of the current document
 * window's drawing. SetupElements() binds each element to static callbacks; most presses give
 * their feedback and then broadcast a command, which HandleUIMessage() looks up by the element's
 * name and carries out, while panning and the depth cue act on the window directly. Switch states
 * live in the elements themselves, as user-data word 2 or as the stored opacity, so callbacks must
 * put a borrowed opacity back before they send. The heartbeat shows the hidden parts as the
 * pointer reaches them. The palette pointer, render-mode icon and reveal state are shared by the
 * whole file and reset by the constructor.
 */
#include "application/palettes/DisplayPalette.h"

#include "application/palettes/TimePalette.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/MagicMarker.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/WindowsEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>

namespace {

CDisplayPalette* gDisplayPalette = nullptr;
CImElement* gRenderModeIcon = nullptr;
// Leaves kNotRevealed for 0 in DisplayBeat(), and is set back when a new palette is constructed.
int32_t gReveal = CDisplayPalette::kNotRevealed;

constexpr uint32_t kEscapeKey = 0x1B;
// The longest sleep between two looks at a held key.
constexpr uint32_t kKeyPauseMs = 5;
constexpr uint32_t kF5Key = 0x74;
// State bit of the document window: its view is drawn into the nano editor.
constexpr uint32_t kFlagNanoEdit = 0x80;

// The background of Control+Alt and a digit key: kind and colour.
struct SKeyBackground {
    int32_t kind;
    uint32_t colour;
};
// Indexed by the digit less one. Control+Alt+4 reads entry 3, kind 0 with black, and Control+Alt+7
// reads entry 6, kind 0 with white; for a picture kind the colour is only remembered.
constexpr SKeyBackground kKeyBackgrounds[9] = {{100, CDisplayPalette::kGrey}, {101, CDisplayPalette::kGrey},
    {0, CDisplayPalette::kGrey}, {0, 0x000000}, {102, CDisplayPalette::kGrey}, {103, CDisplayPalette::kGrey},
    {0, 0xFFFFFF}, {104, CDisplayPalette::kGrey}, {105, CDisplayPalette::kGrey}};

// Left and top edges belong to the rectangle, right and bottom do not: with left 0 and right 10, x
// = 0 is inside and x = 10 is outside. Rectangles that share an edge never both claim a point.
bool Contains(const CiRect& rect, const C2iVector& point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

int32_t Send(CElement* element, CUIMessage& message)
{
    return element->Notification(message, element);
}

} // namespace

CDisplayPalette* DisplayPalettePointer()
{
    return gDisplayPalette;
}

int32_t CDisplayPalette::RevealState()
{
    return gReveal;
}

CImElement* CDisplayPalette::RenderModeIcon()
{
    return gRenderModeIcon;
}

CDisplayPalette::CDisplayPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CIconPalette(cmdFunction, resEnv, kFullLevel)
{
    gDisplayPalette = this;
    gRenderModeIcon = nullptr;
    gReveal = kNotRevealed;
    // The window's display changes reach the render-mode icon.
    CDocWindow::SetRenderModeIconHook(&CDisplayPalette::UpdateRenderModeIcon);
}

CDisplayPalette::~CDisplayPalette()
{
    // Must come first, while the settings and the element pointers are still in place.
    static_cast<void>(SaveOrRestoreState(false));
    // If another palette has registered itself meanwhile, its pointer, icon and hook are left
    // alone.
    if (gDisplayPalette == this) {
        gDisplayPalette = nullptr;
        gRenderModeIcon = nullptr;
        CDocWindow::SetRenderModeIconHook(nullptr);
    }
}

float CDisplayPalette::OpacityOf(const CElement* element)
{
    // The cast away from const only serves CImElement::Cast(); the element is read, not changed.
    const CImElement* image = CImElement::Cast(const_cast<CElement*>(element));
    return image != nullptr ? image->ImOpacity() : 1.0f;
}

int32_t CDisplayPalette::State_(const CElement* element)
{
    return element != nullptr ? int32_t(element->UserData2()) : 0;
}

void CDisplayPalette::SetState_(CElement* element, int32_t state)
{
    if (element != nullptr)
        element->SetUserData2(state);
}

int32_t CDisplayPalette::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    if (const int32_t code = SetupFromRes(*resEnv, kTreeName); code != kErrNone)
        return code;
    // For elements that are only shown and hidden: no press or hover function is bound.
    const auto find = [this](const char* name, CElement*& out) {
        out = nullptr;
        return FindAndBindElement(name, out);
    };
    struct SGroup {
        const char* name;
        CElement** out;
    };
    for (const SGroup& group : {SGroup {"display background", &m_pDisplayBackground},
             SGroup {"tools background", &m_pToolsBackground},
             SGroup {"display tools bottom", &m_pToolsBottom}, SGroup {"display top", &m_pDisplayTop}})
        if (const int32_t code = find(group.name, *group.out); code != kErrNone)
            return code;
    for (CElement* shown : {m_pToolsBackground, m_pToolsBottom, m_pDisplayTop})
        static_cast<void>(shown->Show(0));
    struct SBinding {
        const char* name;
        CElement** out;
        CElement::FButton press;
        CElement::FHeartbeat hover;
    };
    // The binding table needs a CElement pointer to write to, so the icon is found through this
    // local and cast for gRenderModeIcon afterwards.
    CElement* renderMode = nullptr;
    const SBinding bindings[] = {{"marker pen", &m_pMarkerPen, &ToolPress, &ToolHover},
        {"spray can", &m_pSprayCan, &ToolPress, &ToolHover},
        {"ui min max", &m_pMinMax, &ToolPress, &ToolHover},
        {"background selector", &m_pBackgroundSelector, &MenuPress, &ToolHover},
        {"wireframe resolution", &m_pWireResolution, &MenuPress, &ToolHover},
        {"nano edit mode", &m_pNanoEdit, &ToolPress, &ToolHover},
        {"plop render mode", &m_pPlopRender, &TogglePress, &PlopHover},
        {"depth cue control", &m_pDepthCue, &DepthCueDrag, &ToolHover},
        {"wireframe shadows", &m_pWireShadows, &TogglePress, &ToolHover},
        {"hide underground shadows", &m_pHideUnderground, &TogglePress, &ToolHover},
        {"image mode", &renderMode, &RenderModePress, &ToolHover},
        {"zoom in", &m_pZoomIn, &ZoomPress, &ButtonHover},
        {"zoom out", &m_pZoomOut, &ZoomPress, &ButtonHover}, {"pan", &m_pPan, &PanPress, &ButtonHover}};
    // The first element that cannot be bound ends the setup with its error, before the heartbeat
    // is subscribed. Past this loop the bound pointers are used without null tests.
    for (const SBinding& b : bindings) {
        *b.out = nullptr;
        if (const int32_t code
            = FindAndBindElement(b.name, *b.out, {.button = b.press, .heartbeat = b.hover});
            code != kErrNone)
            return code;
    }
    for (CElement* shown : {m_pNanoEdit, m_pPlopRender, m_pWireShadows, m_pHideUnderground})
        static_cast<void>(shown->Show(0));
    // The default is set before the settings are restored below, so that a restored value can
    // replace it.
    SetState_(m_pPlopRender, 1);
    // A nonzero word 3 makes ZoomPress() send its command without waiting for the release.
    m_pZoomIn->SetUserData3(1);
    m_pZoomOut->SetUserData3(1);
    gRenderModeIcon = CImElement::Cast(renderMode);
    ShowImage(gRenderModeIcon, 2);
    if (const int32_t code = SubscribeHeartbeat_(&DisplayHeartbeat); code != kErrNone)
        return code;
    static_cast<void>(SaveOrRestoreState(true));
    // The switches show their state as opacity, so this has to follow the restore. Nothing is
    // drawn yet; RenderWhole() at the end draws the palette once.
    for (CElement* toggle : {m_pPlopRender, m_pHideUnderground, m_pWireShadows})
        if (CImElement* image = CImElement::Cast(toggle))
            static_cast<void>(image->SetImOpacity(State_(toggle) == 1 ? 1.0f : 0.0f, 0));
    if (CurrentDocWindow() != nullptr)
        if (const int32_t code = SyncFromView(false); code != kErrNone)
            return code;
    RenderWhole();
    return kErrNone;
}

int32_t CDisplayPalette::LinkTimePalette(CTimePalette* palette)
{
    m_pTimeSelLeft = nullptr;
    if (palette != nullptr) {
        // The search starts at the container when there is one, otherwise at the root. A null
        // palette just drops the link.
        CElement* container = FindChildElement(palette->HoElement(), "palette container");
        m_pTimeSelLeft
            = FindChildElement(container != nullptr ? container : palette->HoElement(), "sel left");
    }
    return kErrNone;
}

// ---------------------------------------------------------------------------------------------
// Messages and keys.

int32_t CDisplayPalette::HandleUIMessage(const CUIMessage& message)
{
    const char* name = message.m_name;
    // The end of a colour drag: the first data word is the colour, used as a plain background of
    // kind 0.
    if (message.m_kind == CUIMessage::kDragEnd && NameIs(name, "background selector")) {
        static_cast<void>(SetBackground(0, uint32_t(message.m_data[0])));
        return kUITaken;
    }
    if (message.m_kind != CUIMessage::kCommand)
        return CUIHostCanvas::HandleUIMessage(message);
    struct SPress {
        const char* name;
        int32_t (*press)(CDisplayPalette& palette, const CUIMessage& message);
    };
    // One row for each command handled here; the functions capture nothing, so the table can be
    // static. A name without a row goes on to the base class, which is also the way of "zoom in",
    // "depth cue control" and the other names not listed.
    static constexpr SPress kPresses[] = {
        {"display palette",
            [](CDisplayPalette& p, const CUIMessage&) {
                p.ToFront();
                static_cast<void>(p.Show(true));
                p.UpdateNow();
                return kUITaken;
            }},
        {"marker pen",
            [](CDisplayPalette& p, const CUIMessage&) {
                const int32_t code = p.MarkerPen();
                return code != kErrNone ? code : kUITaken;
            }},
        {"spray can",
            [](CDisplayPalette& p, const CUIMessage&) {
                const int32_t code = p.SprayCan();
                return code != kErrNone ? code : kUITaken;
            }},
        {"nano edit mode",
            [](CDisplayPalette& p, const CUIMessage&) {
                // The stored opacity is the switch: 1 means on. This works because ToolPress()
                // restores the old opacity before it sends the command and Hover_() keeps the
                // stored value; either one leaving its highlight behind would turn the toggle the
                // wrong way.
                const bool on = OpacityOf(p.m_pNanoEdit) != 1.0f;
                if (CDocWindow* window = CurrentDocWindow())
                    window->SetStateBits(kFlagNanoEdit, on);
                p.DrawAtOpacity(p.m_pNanoEdit, on ? 1.0f : 0.0f);
                return kUITaken;
            }},
        {"is plopmode off?",
            [](CDisplayPalette& p, const CUIMessage&) { return State_(p.m_pPlopRender) == 0 ? 1 : 0; }},
        {"set plopmode",
            [](CDisplayPalette& p, const CUIMessage& m) {
                SetState_(p.m_pPlopRender, int32_t(m.m_data[0]));
                p.DrawAtOpacity(p.m_pPlopRender, m.m_data[0] != 0 ? 1.0f : 0.0f);
                return kUITaken;
            }},
        {"wireframe shadows",
            [](CDisplayPalette& p, const CUIMessage&) {
                CDocWindow* window = CurrentDocWindow();
                if (window == nullptr)
                    return 1;
                // TogglePress() has already flipped the state before sending, so the value read
                // here is the new one.
                window->Draw().m_bGroundShadows = State_(p.m_pWireShadows) != 0;
                window->SetChanged(CDocWindow::kRedoViewAndScene);
                if ((window->Flags() & CDocWindow::kFlagLiveNotices) != 0 || F5Down_())
                    window->PostObjInfoChanged(CDocWindow::kInfoMarquee, true);
                return kUITaken;
            }},
        {"background selector",
            [](CDisplayPalette& p, const CUIMessage& m) {
                // The point is the desktop position that MenuPress() put into the message.
                static_cast<void>(p.BackgroundMenu(m.m_point1));
                return kUITaken;
            }},
        {"wireframe resolution",
            [](CDisplayPalette& p, const CUIMessage& m) {
                static_cast<void>(p.ResolutionMenu(m.m_point1));
                return kUITaken;
            }},
    };
    if (const SPress* row = FindNamed(kPresses, name))
        return row->press(*this, message);
    return CUIHostCanvas::HandleUIMessage(message);
}

bool CDisplayPalette::F5Down_()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->IsKeyDown(kF5Key) != 0;
}

int32_t CDisplayPalette::HandleKeyDown(CPlatformData* data)
{
    // Keys count only while the current modality level is the palette's own, so a dialog on
    // another level keeps them.
    if (data == nullptr || CmdFunction() == nullptr || CmdFunction()->ModalityLevel() != Level())
        return 0;
    CAppl* appl = CAppl::Appl();
    const bool shift = data->ShiftWasDown();
    const bool alt = data->OptionWasDown();
    const bool control = data->ControlWasDown();
    if (data->IsCharMsg()) {
        const uint32_t character = data->CharCode();
        // The letter is taken from the character message, so a capital M from Caps Lock passes
        // while Shift+M is refused.
        if ((character != 'm' && character != 'M') || shift || alt || control)
            return 0;
        // Waits for the key to come up, sleeping between looks, so that the marker does not start
        // with its own key still held. Without an application object the wait is skipped.
        while (appl != nullptr && appl->IsKeyDown('M') != 0)
            CAppl::PauseForInput(kKeyPauseMs);
        const int32_t code = MarkerPen();
        return code != kErrNone ? code : kUITaken;
    }
    if (!data->IsKeyMsg())
        return 0;
    const uint32_t key = data->KeyCode();
    if (key == kEscapeKey && shift) {
        while (appl != nullptr && appl->IsKeyDown(kEscapeKey) != 0)
            CAppl::PauseForInput(kKeyPauseMs);
        const int32_t code = SprayCan();
        return code != kErrNone ? code : kUITaken;
    }
    if (key >= '1' && key <= '9' && control && alt) {
        const SKeyBackground& b = kKeyBackgrounds[key - '1'];
        // The background changes, but the key still falls through to the 0 below and is not
        // reported as taken.
        static_cast<void>(SetBackground(b.kind, b.colour));
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Background, marker and brush.

int32_t CDisplayPalette::SetBackground(int32_t kind, uint32_t colour)
{
    CDocWindow* window = CurrentDocWindow();
    if (window == nullptr)
        return 1;
    // Remembered only after the window test, so a call without a document window leaves the
    // palette's settings as they were.
    m_nBackgroundKind = kind;
    m_nBackgroundColour = colour;
    C3dDraw& draw = window->Draw();
    draw.m_bPlainBackground = true;
    if (kind != 0) {
        // A picture that cannot be loaded leaves the plain grey.
        draw.m_colorBackground = kGrey;
        static_cast<void>(window->SetBackgroundPicture(kind));
    } else {
        // Drops the top byte: 0xFF102030 becomes 0x102030. The member above keeps the colour as it
        // was passed.
        draw.m_colorBackground = colour & 0xFFFFFF;
    }
    window->SetChanged(CDocWindow::kRedoScene);
    // A hidden window is only marked as changed; the redraw is left for later.
    if (window->Visible() != 0) {
        static_cast<void>(window->RedrawView(false));
        window->Invalidate(nullptr);
    }
    return kErrNone;
}

int32_t CDisplayPalette::MarkerPen()
{
    // A modal state makes this a quiet no-op that still returns success, so callers report the
    // command as taken.
    if (CmdFunction() != nullptr && CmdFunction()->ModalityLevel() != 0)
        return kErrNone;
    CElement* pen = m_pMarkerPen;
    const float old = OpacityOf(pen);
    DrawAtOpacity(pen, 1);
    SetPointerKind(kPenCursor, 1);
    C2iVector corner;
    if (pen != nullptr)
        corner = pen->LocalToPelixDesktop(pen->LocalLocation()).TopLeft();
    {
        // The marker lives only inside this block: its constructor and destructor do all the work,
        // and it is gone before the input queue is flushed and the highlight and pointer are put
        // back.
        const CMagicMarker marker(
            CWindowsEnv::GetCursorResource(kPenCursor), DestWindow(), corner.x, corner.y);
    }
    if (CAppl* appl = CAppl::Appl())
        appl->FlushQueue();
    DrawAtOpacity(pen, old);
    SetPointerByName(nullptr, 1);
    return kErrNone;
}

int32_t CDisplayPalette::SprayCan()
{
    if (CmdFunction() != nullptr && CmdFunction()->ModalityLevel() != 0)
        return kErrNone;
    CElement* can = m_pSprayCan;
    const float old = OpacityOf(can);
    DrawAtOpacity(can, 1);
    // The button's desktop rectangle goes to the brush; without the element it is an empty default
    // rectangle.
    const CiRect button = can != nullptr ? can->LocalToPelixDesktop(can->LocalLocation()) : CiRect();
    if (CDocWindow* window = CurrentDocWindow())
        static_cast<void>(window->RenderBrush(button));
    DrawAtOpacity(can, old);
    SetPointerByName(nullptr, 1);
    return kErrNone;
}

// ---------------------------------------------------------------------------------------------
// Element callbacks.

int32_t CDisplayPalette::ToolPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    // The highlight lasts at least kPressTicks, so that even a quick click is seen. The old
    // opacity is back and the mouse button is up before the command goes out, so a tool that
    // tracks the mouse starts from a released button.
    hit = self;
    const float old = OpacityOf(self);
    DrawAtOpacity(self, 1);
    WaitTicks(kPressTicks);
    WaitForRelease();
    DrawAtOpacity(self, old);
    CUIMessage message(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    return Send(self, message);
}

int32_t CDisplayPalette::ZoomPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CImElement* button = CImElement::Cast(self);
    const float old = OpacityOf(self);
    ShowImage(button, 1);
    DrawAtOpacity(self, 1);
    WaitTicks(kPressTicks);
    // With word 3 set the command goes out after the short highlight even if the button is still
    // held.
    if (self->UserData3() == 0)
        WaitForRelease();
    ShowImage(button, 0);
    DrawAtOpacity(self, old);
    CUIMessage message(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    return Send(self, message);
}

int32_t CDisplayPalette::TogglePress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    WaitTicks(kPressTicks);
    WaitForRelease();
    // Any nonzero state turns to 0, and 0 turns to 1. The opacity is not restored as in
    // ToolPress(), because here it shows the new state, which also travels in the first data word.
    const int32_t state = State_(self) != 0 ? 0 : 1;
    SetState_(self, state);
    DrawAtOpacity(self, float(state));
    CUIMessage message(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    message.m_data[0] = state;
    return Send(self, message);
}

int32_t CDisplayPalette::PanPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CImElement* button = CImElement::Cast(self);
    const float old = OpacityOf(self);
    ShowImage(button, 1);
    DrawAtOpacity(self, 1);
    // Both pan while the button is held.
    if (CDocWindow* window = CurrentDocWindow(); window == nullptr)
        WaitForRelease();
    else if (window->ShowsRenderedImage())
        window->PanImage();
    else
        static_cast<void>(window->PanView());
    ShowImage(button, 0);
    DrawAtOpacity(self, old);
    // No command is sent: the panning is finished by now, so the press itself is reported as
    // taken.
    return kUITaken;
}

int32_t CDisplayPalette::MenuPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    const float old = OpacityOf(self);
    DrawAtOpacity(self, 1);
    // Only a flash. Unlike ToolPress(), this does not wait for the release, so the command leaves
    // with the button possibly still down.
    DrawAtOpacity(self, old);
    CUIMessage message(CUIMessage::kCommand, self, self->LocalToPelixDesktop(point), C2iVector(0, 0),
        CUIMessage::kBroadcast);
    return Send(self, message);
}

void CDisplayPalette::Changed_(CDocWindow& window)
{
    // The change mark comes before the redraw, so that the redraw can take the new settings into
    // account.
    window.SetChanged(CDocWindow::kRedoViewAndScene);
    static_cast<void>(window.RedrawView(false));
    if ((window.Flags() & CDocWindow::kFlagLiveNotices) != 0 || F5Down_())
        window.PostObjInfoChanged(CDocWindow::kInfoMarquee, true);
}

int32_t CDisplayPalette::DepthCueDrag(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CDocWindow* window = CurrentDocWindow();
    CAppl* appl = CAppl::Appl();
    auto* palette = dynamic_cast<CDisplayPalette*>(PaletteOf(self));
    if (window == nullptr || appl == nullptr || palette == nullptr)
        return kErrNone;
    C3dDraw& draw = window->Draw();
    // A press with Control switches depth cueing on or off and ends there: no drag and no command.
    if (appl->ControlDown() != 0) {
        draw.m_bDepthCue = !draw.m_bDepthCue;
        window->SetChanged(CDocWindow::kRedoViewAndScene);
        return kErrNone;
    }
    const float old = OpacityOf(self);
    DrawAtOpacity(self, 1);
    // The drag counts in hundredths of the strength, so the range 0 to kMaxDepthCue stands for
    // strengths from 0 to 2.
    float value = draw.m_fDepthCueStrength * 100.0f;
    window->SetDragging(true);
    int32_t y0 = point.y;
    C2iVector at;
    while (appl->TrackMouseDown(at) != 0) {
        SetPointerKind(kDragCursor, 1);
        const int32_t y = self->PelixDesktopToLocal(at).y;
        // Two pixels make one step. With value 50 and y going from 20 to 27, d is 3 and the
        // strength becomes 0.53. A move of one pixel gives 0 and leaves y0 alone, so slow movement
        // still adds up and nothing is redrawn for it.
        const int32_t d = (y - y0) / 2;
        if (d == 0)
            continue;
        const int32_t n = std::clamp(int32_t(float(d) + value), 0, kMaxDepthCue);
        // Moves on even when the value was clamped, so turning back at a limit takes effect at
        // once instead of first undoing the overshoot.
        y0 = y;
        value = float(n);
        draw.m_fDepthCueStrength = float(n) * 0.01f;
        self->SetUserData2(n);
        Changed_(*window);
    }
    SetPointerByName(nullptr, 1);
    window->SetDragging(false);
    // Repeated after dragging is switched off, so the last redraw is made in the window's normal
    // state, also when the value never changed.
    Changed_(*window);
    DrawAtOpacity(self, old);
    CUIMessage message(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    message.m_data[0] = int32_t(value);
    return Send(self, message);
}

int32_t CDisplayPalette::Hover_(CElement* self, const C2iVector& point, float least, int32_t inside)
{
    auto* palette = dynamic_cast<CDisplayPalette*>(PaletteOf(self));
    if (palette == nullptr)
        return 0;
    if (!Inside(self, point)) {
        // Only the hot element may clear the mark; another element that merely sees the pointer
        // elsewhere must not.
        if (palette->Hot() == self)
            palette->ForgetHot();
        return 0;
    }
    // Draws once on entry; while the element stays hot, further calls do nothing but return
    // inside.
    if (palette->Hot() != self) {
        palette->SetHot_(self);
        const float old = OpacityOf(self);
        if (CImElement* image = CImElement::Cast(self)) {
            // Draws at the raised opacity, then puts the old value back without drawing. With old
            // 0 and least 0.5 the icon looks half opaque while OpacityOf() still gives 0, which
            // the nano-edit switch depends on.
            static_cast<void>(image->SetImOpacity(std::max(old, least), 1));
            static_cast<void>(image->SetImOpacity(old, 0));
        }
    }
    return inside;
}

// Reports the hover as taken, where ButtonHover() and PlopHover() return 0 for the same case.
int32_t CDisplayPalette::ToolHover(CElement* self, const C2iVector& point)
{
    return Hover_(self, point, 0.5f, kUITaken);
}

int32_t CDisplayPalette::ButtonHover(CElement* self, const C2iVector& point)
{
    return Hover_(self, point, 1.0f, 0);
}

int32_t CDisplayPalette::PlopHover(CElement* self, const C2iVector& point)
{
    return Hover_(self, point, State_(self) == 1 ? 1.0f : 0.5f, 0);
}

// ---------------------------------------------------------------------------------------------
// The heartbeat and the reveal.

int32_t CDisplayPalette::DisplayHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data)
{
    return PaletteHeartbeat(identity, parms, data);
}

void CDisplayPalette::DisplayBeat()
{
    CAppl* appl = CAppl::Appl();
    CHoElement* root = HoElement();
    if (appl == nullptr || root == nullptr || !Visible())
        return;
    const C2iVector pointer = appl->PointerLoc();
    if (Contains(root->LocalToPelixDesktop(root->LocalLocation()), pointer)) {
        gReveal = 0;
        // Element locations are relative to the root, so the desktop pointer is converted before
        // it is compared with them.
        const C2iVector local = root->PelixDesktopToLocal(pointer);
        bool shown = false;
        // Two groups appear independently: this one when the pointer is over the bottom strip, the
        // next when it is above that strip's top edge. The visibility tests keep both from
        // repeating on later beats.
        if (m_pToolsBottom != nullptr && m_pToolsBottom->Visible() == 0
            && Contains(m_pToolsBottom->Location(), local)) {
            static_cast<void>(m_pDisplayTop->Show(0));
            static_cast<void>(m_pToolsBottom->Show(0));
            shown = true;
        }
        if (m_pToolsBackground != nullptr && m_pToolsBackground->Visible() == 0 && m_pToolsBottom != nullptr
            && local.y < m_pToolsBottom->Location().top) {
            for (CElement* element :
                {m_pToolsBackground, m_pNanoEdit, m_pWireShadows, m_pHideUnderground, m_pPlopRender})
                static_cast<void>(element->Show(0));
            shown = true;
        }
        // One drawing serves both groups, and the opacities are set before it so that the icons
        // appear at full strength straight away.
        if (shown) {
            if (State_(m_pPlopRender) == 1)
                if (CImElement* image = CImElement::Cast(m_pPlopRender))
                    static_cast<void>(image->SetImOpacity(1, 0));
            if (gRenderModeIcon != nullptr)
                static_cast<void>(gRenderModeIcon->SetImOpacity(1, 0));
            RenderWhole();
        }
    } else if (gReveal == kNotRevealed && m_pDisplayTop != nullptr && m_pDisplayTop->Visible() != 0
        && m_pDisplayTop->UserData0() != 0) {
        // The pointer is outside, but the top part is already visible and its word 0 is set: that
        // counts as the first reveal. Both marks are cleared, so the branch does not run again on
        // the next beat.
        gReveal = 0;
        m_pDisplayTop->SetUserData0(0);
    }
    // The common beat of the icon palettes runs after the reveal, and not at all while the palette
    // is hidden.
    Heartbeat();
}
