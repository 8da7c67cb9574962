/*
 * Binds the strip's named elements to their press and hover functions and turns a press on a plane
 * icon into a broadcast command whose first parameter is the kind of plane. SetupElements() has to
 * succeed first, since it makes the bindings and subscribes the heartbeat. A plane press runs in a
 * static callback, which finds its palette again from the element and follows the mouse button
 * itself. HandleUIMessage() serves the command that brings the palette back.
 */
#include "application/palettes/CreatePalette.h"

#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"

#include <memory>

namespace {

CCreatePalette* gCreatePalette = nullptr;

} // namespace

CCreatePalette* CreatePalettePointer()
{
    return gCreatePalette;
}

CCreatePalette::CCreatePalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CIconPalette(cmdFunction, resEnv, kStartLevel)
{
    gCreatePalette = this;
}

CCreatePalette::~CCreatePalette()
{
    // A newer palette may have taken the pointer over in its constructor, so only the registered
    // one clears it.
    if (gCreatePalette == this)
        gCreatePalette = nullptr;
}

int32_t CCreatePalette::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    if (const int32_t code = SetupFromRes(*resEnv, kTreeName); code != kErrNone)
        return code;
    m_pElements = HoElement();
    BindRootElements_(&IconPress, &IconHover);
    CElement* found = nullptr;
    // Clears found before each lookup and leaves the element there, which the code after the last
    // call relies on.
    const auto bind
        = [&](const char* name, CElement::FButton press = nullptr, CElement::FHeartbeat hover = nullptr) {
              found = nullptr;
              const int32_t code = FindAndBindElement(name, found, {.button = press, .heartbeat = hover});
              return code;
          };
    for (const char* plane : {"water plane", "cloud plane", "ground plane"})
        if (const int32_t code = bind(plane, &PlaneIconPress, &IconHover); code != kErrNone)
            return code;
    if (const int32_t code = bind("create text"); code != kErrNone)
        return code;
    for (const char* tab : {"create plopup", "edit plopup", "sky&fog plopup"})
        if (const int32_t code = bind(tab, &TabPress, &TabHover); code != kErrNone)
            return code;
    // The tabs to the other two palettes stay visible and flash when the pointer comes onto them.
    for (const char* text : {"edit text", "sky&fog text"})
        if (const int32_t code = bind(text, &TextPress, &TabHover); code != kErrNone)
            return code;
    if (const int32_t code = bind("talk text", &TalkPress, &TextHover); code != kErrNone)
        return code;
    // found still holds "talk text", the last name bound. A bind added between that call and this
    // step would make another element transparent and hidden.
    if (auto* image = dynamic_cast<CImElement*>(found))
        static_cast<void>(image->SetImOpacity(0, 0));
    static_cast<void>(found->Hide(0));
    if (const int32_t code = SubscribeHeartbeat_(); code != kErrNone)
        return code;
    RenderWhole();
    return kErrNone;
}

int32_t CCreatePalette::HandleUIMessage(const CUIMessage& message)
{
    // Taken before the visibility test below, because this command is what shows a hidden palette.
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_name, "create text")) {
        ToFront();
        Show(true);
        UpdateNow();
        CDocWindow* window = CurrentDocWindow();
        // The view is switched on only when both state bits are clear; with either set the window
        // is left alone.
        if (window != nullptr && (window->ViewState() & (CDocWindow::kViewShown | 0x2)) == 0) {
            static_cast<void>(window->ToggleImageView(true));
            window->UpdateNow();
        }
        return kUITaken;
    }
    if (!Visible())
        return 0;
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CCreatePalette::PlaneKindMenu(const C2iVector& at)
{
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> menu(LoadMenu_(kPlaneMenu, code));
    int32_t position = 0;
    // A menu that cannot be loaded and one closed without a choice both end as -1; the load error
    // in code is not passed on.
    if (menu == nullptr || !TrackMenu_(*menu, at, position))
        return -1;
    uint32_t command = 0;
    if (!menu->CommandAt(command, position))
        return -1;
    return command == kSurfaceCode ? 0 : 1;
}

int32_t CCreatePalette::PlaneIconPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    auto* palette = dynamic_cast<CCreatePalette*>(PaletteOf(self));
    auto* icon = dynamic_cast<CImElement*>(self);
    CAppl* appl = CAppl::Appl();
    if (palette == nullptr || icon == nullptr || appl == nullptr || !TakesPointAt(self, point))
        return 0;
    palette->ResetPulse();
    ShowImage(icon, PressedImage(icon));
    const uint32_t start = CTimer::Ticks();
    bool held = false;
    // Ends on release or after kPlaneHoldTicks. The unsigned subtraction survives a wrap of the
    // tick counter: from 0xFFFFFFFE to 8 gives 10, which counts as held.
    while (!held && appl->ButtonStillDown() != 0)
        held = CTimer::Ticks() - start >= kPlaneHoldTicks;
    // A short press takes the kind from the Option key; a hold replaces it with the menu's answer.
    int32_t kind = appl->OptionDown() != 0 ? 1 : 0;
    if (held) {
        kind = palette->PlaneKindMenu(appl->PointerLoc());
        C2iVector at;
        while (appl->TrackMouseDown(at) != 0) { }
    }
    palette->ResetPulse();
    ShowImage(icon, 0);
    if (kind < 0)
        return kUITaken;
    CUIMessage message(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    message.SetPar0(kind);
    return self->Notification(message, self);
}
