// The time palette's construction, set-up and the routing of its three roads: interface messages
// (its own elements' and other windows' notices), character keys and the heartbeat's hover help.
#include "application/palettes/TimePalette.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/TimeChangeAction.h"
#include "application/palettes/ControlPalette.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/CoMenu.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/IxText.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Set by the constructor and cleared by the destructor; the heartbeat uses it to tell whether its
// identity still names the living palette.
CTimePalette* gTimePalette = nullptr;

constexpr uint32_t kHeartbeatTicks = 5;
constexpr int32_t kSpaceCursor = 108;
constexpr uint32_t kEscape = 27;

// Named apart from the canvas's own static Heartbeat, which a member function would find first.
int32_t TimePaletteHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    // The identity is compared with the current palette before it is used, so a beat left over
    // from a deleted palette returns 0 without touching it.
    auto* palette = reinterpret_cast<CTimePalette*>(identity);
    if (palette != TimePalettePointer() || palette == nullptr)
        return 0;
    if (parms != nullptr && palette->IsInputBlocked(*parms))
        return 0;
    return palette->OnHeartbeat();
}

// The children of an element, last first.
template<typename Visit> void EachChildBackward(CElement* parent, Visit visit)
{
    CElSystem* system = parent != nullptr ? parent->Descendency() : nullptr;
    if (system == nullptr)
        return;
    uint32_t count = 0;
    // The count is found by asking for elements until one fails. With 3 children the walk below
    // visits 2, 1, 0; with none, visit is not called.
    for (CElement* child = nullptr; system->Element(count, child) == kErrNone; ++count) { }
    for (uint32_t i = count; i-- > 0;) {
        CElement* child = nullptr;
        if (system->Element(i, child) == kErrNone && child != nullptr)
            visit(child);
    }
}

// Whether a virtual key's press also brings a character message: space, digits, letters, the
// keypad, the punctuation keys and the control characters the platform makes.
bool TypesCharacter(uint32_t key)
{
    // HandleKeyDown leaves keys in these ranges to their character message. 0x41 lies between 0x30
    // and 0x5A and gives true; 0x24 is in no range and gives false, so a command on it runs at
    // key-down.
    return key == 0x08 || key == 0x09 || key == 0x0D || key == 0x1B || key == 0x20
        || (key >= 0x30 && key <= 0x5A) || (key >= 0x60 && key <= 0x6F) || (key >= 0xBA && key <= 0xDF);
}

// An element takes heartbeats only when it and every ancestor want them.
void WantHeartbeats(CElement* element)
{
    // Goes up to the topmost element, so binding one deep child also switches on the containers
    // above it.
    for (; element != nullptr; element = element->Parent())
        static_cast<void>(element->SetWanted(CElement::kWantsHeartbeat, 1));
}

} // namespace

CTimePalette* TimePalettePointer()
{
    return gTimePalette;
}

CTimePalette::CTimePalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    m_spaceDrags = 1;
    gTimePalette = this;
    // The lit dot and the hovered element are kept outside the palette. They are emptied here and
    // again in the destructor, so that they do not point at elements of a palette that is gone.
    SetLitMemoryDot(nullptr);
    SetHoveredTimeElement(nullptr);
}

CTimePalette::~CTimePalette()
{
    // The settings are exchanged while the elements and menus still stand; a palette that is not
    // set up leaves them alone.
    if (IsSetUp() != 0)
        static_cast<void>(ExchangePreferences(false));
    // The heartbeat must stop before the members it reaches through OnHeartbeat are deleted.
    if (m_heartbeatSubscribed)
        if (CAppl* appl = CAppl::Appl())
            appl->RemoveFromHCF(intptr_t(this));
    ClearKeyMenus_();
    delete m_pFamilyMenu;
    delete m_pOptionsMenu;
    delete m_pPendingTimeChange;
    SetLitMemoryDot(nullptr);
    SetHoveredTimeElement(nullptr);
    // Another palette may have put itself here since; its pointer must stay.
    if (gTimePalette == this)
        gTimePalette = nullptr;
}

CDocWindow* CTimePalette::Window_() const
{
    // Looked up on each call, so a handler works on the window current at that moment. It can be
    // null, and the handlers here test for that.
    return CurrentDocWindow();
}

z3dCAnimManager* CTimePalette::Clock_() const
{
    // Not kept either: a drag spreads over several messages, and each of them asks for the clock
    // again.
    return CurrentWindowClock();
}

CElement* CTimePalette::Find(const char* name) const
{
    // Before the tree is loaded there is no root, and the result is null.
    return HoElement() != nullptr ? FindChildElement(HoElement(), name) : nullptr;
}

bool CTimePalette::SubscribeHeartbeat_()
{
    CAppl* appl = CAppl::Appl();
    // Without an application there is nothing to subscribe to, and true lets the set-up go on.
    if (appl == nullptr)
        return true;
    // An earlier entry is removed first, so that running the set-up again does not leave two beats
    // for one palette.
    appl->RemoveFromHCF(intptr_t(this));
    m_heartbeatSubscribed = appl->SubscribeToHCF(intptr_t(this), &TimePaletteHeartbeat);
    return m_heartbeatSubscribed;
}

// Loads the tree, binds the named elements to their routines, builds the menus and brings back the
// settings. Order matters: the guide's rectangle must be known before the visible span is worked
// out, containers before their contents, and common routines before the elements that differ. bind
// keeps the first failure in code and returns null from then on, so a group of calls can share one
// test, but no pointer may be used before that test. A failing step returns with earlier members
// still set; the destructor deletes the menus among them.
int32_t CTimePalette::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    int32_t code = kErrNone;
    // Finds a descendant of parent and sets its routines; a missing element fails the set-up.
    const auto bind = [&](CElement* parent, const char* name, const SElementProcs& procs = {}) -> CElement* {
        CElement* found = nullptr;
        // After a failure no search is made, so code keeps the first error and a null parent from
        // a failed bind is not searched.
        if (code != kErrNone)
            return nullptr;
        code = FindAndBindChildElement(parent, name, found, procs);
        if (code != kErrNone)
            return nullptr;
        // Giving the element a heartbeat routine is not enough, since its ancestors must want
        // heartbeats too.
        if (procs.heartbeat != nullptr)
            WantHeartbeats(found);
        return found;
    };
    // 1. The tree.
    if (const int32_t result = SetupFromRes(*resEnv, "time palette"); result != kErrNone)
        return result;
    CElement* root = HoElement();
    if (root == nullptr)
        return kErrCreation;
    // 2. The guide.
    m_pTimeGuide = bind(root, "time guide");
    m_pGuideBackLeft = bind(m_pTimeGuide, "guide back left");
    m_pGuideBackFill = bind(m_pTimeGuide, "guide back fill");
    m_pGuideBackRight = bind(m_pTimeGuide, "guide back right");
    m_pScaleRight = bind(m_pTimeGuide, "scale right", {.button = &ScrubXProc, .heartbeat = &HoverFade});
    m_pScrubber = CImElement::Cast(
        bind(m_pTimeGuide, "scrubber", {.button = &ScrubberPress, .heartbeat = &HoverRollOver}));
    m_pGuideLine = bind(m_pTimeGuide, "guide line", {.button = &ClickProc});
    if (code != kErrNone)
        return code;
    // bind can succeed on an element that is no image. Cast then gives null while code is still
    // kErrNone, so this needs a test of its own.
    if (m_pScrubber == nullptr)
        return kErrNotFound;
    m_rGuide = m_pGuideLine->Location();
    m_pGuideWorkingCapRight
        = bind(m_pGuideLine, "guide working cap right", {.button = &ScrubXProc, .heartbeat = &HoverTrack});
    m_pGuideWorking = bind(m_pGuideLine, "guide working", {.heartbeat = &HoverTrack});
    m_pGuideRecorded = bind(m_pGuideLine, "guide recorded", {.heartbeat = &HoverTrack});
    m_pTickerMark = CImElement::Cast(bind(m_pGuideLine, "ticker mark"));
    if (code != kErrNone)
        return code;
    if (m_pTickerMark == nullptr)
        return kErrNotFound;
    // 3. The scrubber at time 0.
    const CiRect scrubber = m_pScrubber->Location();
    // The shift halves and rounds down: a scrubber 13 pixels wide gives 6.
    m_nScrubberHalfWidth = (scrubber.right - scrubber.left) >> 1;
    // Pixels times seconds per pixel: a guide 400 pixels wide at 0.05 shows 20 seconds.
    m_dVisibleSpan = double(m_rGuide.Width()) * m_fSecondsPerPixel;
    static_cast<void>(PlaceAtTime(m_pScrubber, 0, 0.5, false));
    // 4. The clock's frame rate, the bars.
    if (z3dCAnimManager* clock = Clock_())
        static_cast<void>(clock->SetFrameRate(15));
    static_cast<void>(ArrangeElements(false));
    // 5. The containers.
    m_pProgressContainer = bind(root, "progress container");
    CElement* progress = bind(root, "progress");
    m_pPaletteContainer = bind(root, "palette container");
    m_pBackgroundBlank = bind(m_pPaletteContainer, "background blank");
    m_pSelLeft = bind(m_pPaletteContainer, "sel left");
    m_pSelRight = bind(m_pPaletteContainer, "sel right");
    m_pPageFlip
        = bind(m_pPaletteContainer, "page flip", {.button = &TrackFlashButton, .heartbeat = &HoverRollOver});
    if (code != kErrNone)
        return code;
    // The name does not prove a text element, so the identity is tested before the cast. Another
    // kind leaves m_pProgress null, which ShowPages_ skips.
    m_pProgress
        = progress->Identity() == CTxElement::kTxelCode ? static_cast<CTxElement*>(progress) : nullptr;
    // 6. The time controls.
    m_pTimeControls = bind(m_pPaletteContainer, "time controls");
    bind(m_pTimeControls, "start", {.button = &TrackTimeButton, .heartbeat = &HoverFade});
    bind(m_pTimeControls, "end", {.button = &TrackTimeButton, .heartbeat = &HoverFade});
    m_pPrev = bind(m_pTimeControls, "prev", {.button = &ClickProc, .heartbeat = &HoverFade});
    m_pNext = bind(m_pTimeControls, "next", {.button = &ClickProc, .heartbeat = &HoverFade});
    m_pPlay = CImElement::Cast(
        bind(m_pTimeControls, "play", {.button = &TrackTimeButton, .heartbeat = &HoverFade}));
    m_pAutoKey = CImElement::Cast(
        bind(m_pTimeControls, "auto key", {.button = &TrackTimeButton, .heartbeat = &HoverOverlay}));
    m_pPreviewButton
        = bind(m_pTimeControls, "preview button", {.button = &ClickProc, .heartbeat = &HoverFade});
    // 7. The memory dots, user word 2 their index.
    for (uint32_t n = 1; n <= kMemoryDots; ++n) {
        // Names count from 1, the array and the user word from 0: "memory dot 3" is kept in slot 2
        // and carries 2, the index HandleTimePagePress_ passes to UseMemoryDot.
        char name[32];
        std::snprintf(name, sizeof name, "memory dot %u", n);
        m_apMemoryDots[n - 1] = CImElement::Cast(
            bind(m_pTimeControls, name, {.button = &MemoryDotPress, .heartbeat = &HoverTrack}));
        if (m_apMemoryDots[n - 1] != nullptr)
            m_apMemoryDots[n - 1]->SetUserData(CExObject::kUser2, intptr_t(n - 1));
    }
    if (code != kErrNone)
        return code;
    // 8. Automatic keys off.
    if (z3dCAnimManager* clock = Clock_())
        clock->SetAutoKey(false);
    // 9. The selection page's type buttons, options and families.
    m_pSelectionContainer = bind(m_pPaletteContainer, "selection container");
    if (code != kErrNone)
        return code;
    // The children get common routines first; the lines after this name single children and set or
    // clear theirs, so they must stay behind the loop.
    EachChildBackward(m_pSelectionContainer, [](CElement* child) {
        child->SetHeartbeat(&HoverFade);
        child->SetButton(&ClickProc);
        WantHeartbeats(child);
    });
    bind(m_pSelectionContainer, "selection objects background");
    m_pSelPalOptions
        = bind(m_pSelectionContainer, "sel pal options", {.button = &ClickProc, .heartbeat = &HoverFade});
    m_pSelFamilies
        = bind(m_pSelectionContainer, "sel families", {.button = &ClickProc, .heartbeat = &HoverFade});
    if (code != kErrNone)
        return code;
    // The background is found, with no routines of its own.
    if (CElement* background = Find("selection objects background")) {
        // The loop above gave the background HoverFade and ClickProc too. Both are taken away
        // again, or it would answer like a button.
        background->SetHeartbeat(nullptr);
        background->SetButton(nullptr);
    }
    // 10. The families menu, filled when it opens.
    delete m_pFamilyMenu;
    // Emptied at once, so that a return before the new menu exists does not leave the destructor a
    // deleted pointer.
    m_pFamilyMenu = nullptr;
    if (CApplCore::appl_ == nullptr)
        return kErrCreation;
    m_pFamilyMenu = nullptr;
    if (PoolCreate(m_pFamilyMenu, CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 1))) != kErrNone)
        return kErrMemory;
    // From here on a failing return leaves the menu in m_pFamilyMenu, which still owns it; the
    // destructor or the next set-up deletes it.
    if (!m_pFamilyMenu->IsValid())
        return kErrCreation;
    m_pFamilyMenu->m_tag = kFamilyMenu;
    m_pFamilyMenu->m_menuFlags = CMenu::kMenuScrollingOnly;
    if (const int32_t result = m_pFamilyMenu->Build(); result != kErrNone)
        return result;
    if (const int32_t result = m_pFamilyMenu->AttachToMenuBar(DestWindow()); result != kErrNone)
        return result;
    // 11. The head of the track submenus.
    delete m_pOptionsMenu;
    m_pOptionsMenu = nullptr;
    // An error and a null menu are treated alike: whatever was created is deleted, the pointer is
    // emptied and the set-up ends with kErrNotFound.
    if (CMenu::CreateMenuFromRes(resEnv, kOptionsMenu, m_pOptionsMenu, DestWindow()) != kErrNone
        || m_pOptionsMenu == nullptr) {
        delete m_pOptionsMenu;
        m_pOptionsMenu = nullptr;
        return kErrNotFound;
    }
    // 12. The key controls.
    m_pKeyControls = bind(m_pPaletteContainer, "key controls");
    m_pKey = CImElement::Cast(bind(m_pKeyControls, "key"));
    bind(m_pKeyControls, "del key", {.button = &ClickProc, .heartbeat = &HoverFade});
    bind(m_pKeyControls, "add key", {.button = &ClickProc, .heartbeat = &HoverFade});

    bind(m_pKeyControls, "time room button", {.button = &TrackTimeButton, .heartbeat = &HoverFade});
    m_pTimeOptions = bind(m_pKeyControls, "time options", {.button = &ClickProc, .heartbeat = &HoverFade});
    if (code != kErrNone)
        return code;
    ShowImage(m_pKey, 0, false);
    // 13. The stepping buttons and solo mode.
    m_pVcrContainer = bind(m_pPaletteContainer, "vcr container");
    if (code != kErrNone)
        return code;
    // Same pattern as on the selection page: common routines for the children, then "sel tools"
    // loses them again.
    EachChildBackward(m_pVcrContainer, [](CElement* child) {
        child->SetHeartbeat(&HoverFade);
        child->SetButton(&TrackFlashButton);
        WantHeartbeats(child);
    });
    if (CElement* tools = bind(m_pVcrContainer, "sel tools")) {
        tools->SetHeartbeat(nullptr);
        tools->SetButton(nullptr);
    }
    m_pSoloMode = bind(m_pVcrContainer, "solo mode", {.button = &TrackFlashButton, .heartbeat = &HoverFade});
    if (code != kErrNone)
        return code;
    // 14. The remembered settings.
    static_cast<void>(ExchangePreferences(true));
    // 15. The heartbeat.
    if (!SubscribeHeartbeat_())
        return kErrCreation;
    // 16. The guide from time 0, its tick marks.
    m_dScrollTime = 0;
    static_cast<void>(LayoutGuide());
    // 17. The pages.
    ShowPages_();
    // 18. The key commands.
    return m_keyCommands.Load(*resEnv, "key commands");
}

void CTimePalette::ShowPages_()
{
    const bool selection = m_bSelectionPage != 0;
    // Both pages are hidden before one is shown, so the result does not depend on what was visible
    // before. The progress elements are not shown again below. The cast gives the list a single
    // element type.
    for (CElement* element : {m_pSelectionContainer, m_pVcrContainer, m_pTimeControls, m_pKeyControls,
             m_pProgressContainer, static_cast<CElement*>(m_pProgress)})
        if (element != nullptr)
            static_cast<void>(element->Hide(0));
    for (CElement* element : {m_pPaletteContainer, m_pTimeGuide})
        if (element != nullptr)
            static_cast<void>(element->Show(0));
    // The selection page pairs its container with the stepping buttons, the time page pairs the
    // time controls with the key controls.
    CElement* const page[2]
        = {selection ? m_pSelectionContainer : m_pTimeControls, selection ? m_pVcrContainer : m_pKeyControls};
    for (CElement* element : page)
        if (element != nullptr)
            static_cast<void>(element->Show(0));
    // One redraw of the root at the end covers the changes above.
    if (HoElement() != nullptr)
        static_cast<void>(HoElement()->Invalidated(1));
}

int32_t CTimePalette::BindDisplayTop(CUIHostCanvas* canvas)
{
    // A null canvas, or one without a tree, empties the pointer. The result is kErrNone either
    // way, so it does not tell whether the element was found.
    m_pDisplayTop = canvas != nullptr && canvas->HoElement() != nullptr
        ? FindChildElement(canvas->HoElement(), "display top")
        : nullptr;
    return kErrNone;
}

// Routes by group first, then by kind and name. Messages from outside the palette's two groups are
// acted on if the name is known and, apart from "time palette show" or a failed refresh, still go
// on to the base. In group "time palette" commands go to HandlePress, and drags run as begin, step
// and end, where the end puts back what the begin saved. Past that branch the group can only be
// "guide line", whose messages need a clock. What is not handled falls to the base.
int32_t CTimePalette::HandleUIMessage(const CUIMessage& message)
{
    CAppl* appl = CAppl::Appl();
    const bool shift = appl != nullptr && appl->ShiftDown() != 0;
    const bool control = appl != nullptr && appl->ControlDown() != 0;
    z3dCAnimManager* clock = Clock_();
    // 1. Notices of other windows, which go on to the base.
    if (!NameIs(message.m_group, "time palette") && !NameIs(message.m_group, "guide line")) {
        if (NameIs(message.m_name, "time palette show")) {
            ToFront();
            Show(true);
            UpdateNow();
            return kUITaken;
        }
        // Here "time palette" is the name of a notice from elsewhere, not the group of the
        // palette's own elements.
        if (NameIs(message.m_name, "time palette") && IsSetUp() != 0) {
            if (const int32_t code = Refresh({.redrawWindow = true, .redraw = true}); code != kErrNone)
                return code;
        } else if (NameIs(message.m_name, "render movie")) {
            ShowImage(m_pPlay, 0, true);
        } else if (NameIs(message.m_name, "update time palette") && IsSetUp() != 0) {
            if (const int32_t code = Refresh({.redraw = true}); code != kErrNone)
                return code;
        }
        return CUIHostCanvas::HandleUIMessage(message);
    }
    // The palette's own elements exist once it is set up.
    if (IsSetUp() == 0)
        return CUIHostCanvas::HandleUIMessage(message);
    // 2. The palette's own elements.
    if (NameIs(message.m_group, "time palette")) {
        switch (message.m_kind) {
        case CUIMessage::kCommand:
            return HandlePress(message);
        case CUIMessage::kDragBegin:
            if (NameIs(message.m_name, "scale right")) {
                m_dDragPixels = 0;
                // Saved before the overlay is raised to full; the end of the drag sets it back.
                m_fZoomOpacity = Overlay(m_pScaleRight);
                SetOverlay(m_pScaleRight, 1, true);
                return kUITaken;
            }
            if (NameIs(message.m_name, "scrubber") && clock != nullptr) {
                m_dDragTime = clock->CurrentTime();
                m_dDragPixels = 0;
                static_cast<void>(ArrangeElements(true));
                // A failure returns before auto key is touched, so the clock's setting stays as it
                // was.
                if (const int32_t code = BeginTimeChange(); code != kErrNone)
                    return code;
                // Auto key is on for the whole drag whatever was chosen before; the drag's end
                // restores this saved value.
                m_bDragAutoKey = clock->AutoKey();
                clock->SetAutoKey(true);
                return kUITaken;
            }
            break;
        case CUIMessage::kDragStep:
            return HandleDrag(message);
        case CUIMessage::kDragEnd:
            if (NameIs(message.m_name, "scale right")) {
                static_cast<void>(m_pScrubber->Show(1));
                FollowCurrentTime_(true);
                SetOverlay(m_pScaleRight, m_fZoomOpacity, true);
                return kUITaken;
            }
            if (NameIs(message.m_name, "scrubber") && clock != nullptr) {
                // Shift held at the release keeps the exact time; without it the time is snapped.
                if (!shift)
                    SnapToStep(-1);
                // Bit 0 of either the flags or the first data word switches all four parts of the
                // ending together: flags 0 with data 3 gives true, 2 in both gives false.
                const bool b = (message.m_flags & 1) != 0 || (message.m_data[0] & 1) != 0;
                const int32_t code
                    = EndTimeChange({.redrawWindow = b, .evaluate = b, .redrawView = b, .notify = b});
                // Restored before the code is looked at, so a failed time change does not leave
                // auto key on.
                clock->SetAutoKey(m_bDragAutoKey);
                return code != kErrNone ? code : kUITaken;
            }
            break;
        default:
            break;
        }
        return CUIHostCanvas::HandleUIMessage(message);
    }
    // 3. The end cap's drag, sent by the guide line's child.
    if (clock != nullptr) {
        if (message.m_kind == CUIMessage::kDragBegin && NameIs(message.m_name, "guide working cap right")) {
            m_dDragPixels = 0;
            // The scrubber's drag starts from the current time, this one from the duration, which
            // the time text shows meanwhile.
            m_dDragTime = clock->Duration();
            static_cast<void>(m_pScrubber->Hide(1));
            m_ptGuideDragStart = message.m_point1;
            // Control is read once, as the drag begins; letting go of it later changes nothing
            // here, and the drag's end clears the switch.
            clock->SetSecondSwitch(control);
            ShowTimeText_(clock->Duration(), true);
            return kUITaken;
        }
        // Steps are not told apart by name here; HandleDrag gets each one of this group.
        if (message.m_kind == CUIMessage::kDragStep)
            return HandleDrag(message);
        if (message.m_kind == CUIMessage::kDragEnd && NameIs(message.m_name, "guide working cap right")) {
            ShowCurrentTimeText_(true);
            FollowCurrentTime_(true);
            static_cast<void>(m_pScrubber->Show(1));
            clock->SetSecondSwitch(false);
            return kUITaken;
        }
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

// The names tested here work on either page, and the rest goes to the handler of the page in use.
// Most end here with kUITaken, but "update time palette" and "page flip" do their work and then go
// on.
int32_t CTimePalette::HandlePress(const CUIMessage& message)
{
    z3dCAnimManager* clock = Clock_();
    const char* name = message.m_name;
    if (NameIs(name, "time palette")) {
        ToFront();
        Show(true);
        UpdateNow();
        return kUITaken;
    }
    // Without a clock the name passes the tests below and reaches the page handler.
    if (NameIs(name, "reset guide working") && clock != nullptr) {
        // The range becomes the whole length, 0 to Duration; the bars are arranged once both ends
        // are set.
        clock->SetRangeStartTime(0);
        clock->SetRangeEndTime(clock->Duration());
        static_cast<void>(ArrangeElements(true));
        return kUITaken;
    }
    if (NameIs(name, "guide line")) {
        const int32_t code = TrackGuidePress(message.m_point1);
        return code != kErrNone ? code : kUITaken;
    }
    if (NameIs(name, "added key")) {
        SetOverlay(m_pKey, 1, true);
        static_cast<void>(ArrangeElements(true));
        return kUITaken;
    }
    if (NameIs(name, "refresh palette")) {
        static_cast<void>(UpdateKeyIndicator());
        static_cast<void>(ArrangeElements(true));
        return kUITaken;
    }
    // The document's new time reaches the palette in its group; as a notice it goes on to the base.
    if (NameIs(name, "update time palette"))
        if (const int32_t code = Refresh({.redraw = true}); code != kErrNone)
            return code;
    // m_bSelectionPage is read after the toggle, so the rest of the routing follows the value it
    // has by then.
    if (NameIs(name, "page flip"))
        static_cast<void>(TogglePage());
    // The buttons of each page are handled by name only while their page is shown.
    return m_bSelectionPage != 0 ? HandleSelectionPagePress_(message) : HandleTimePagePress_(message);
}

int32_t CTimePalette::HandleSelectionPagePress_(const CUIMessage& message)
{
    const char* name = message.m_name;
    // Tried before the other names. kErrNone lets the press go on to them; any other code, whether
    // taken or an error, is the answer.
    if (const int32_t code = HandleSelectByType(message.m_point1, name); code != kErrNone)
        return code;
    if (NameIs(name, "sel pal options")) {
        const int32_t code = ShowSelectionOptionsMenu(message.m_point1);
        // Closing the menu without a choice is no error, so kErrCancelled counts as taken.
        return code != kErrNone && code != kErrCancelled ? code : kUITaken;
    }
    if (NameIs(name, "sel families")) {
        const int32_t code = ShowFamiliesMenu(message.m_point1);
        return code != kErrNone && code != kErrCancelled ? code : kUITaken;
    }
    // The four stepping buttons share one routine, which gets the name to tell them apart.
    for (const char* stepping : {"sel prev object", "sel next object", "sel first object", "sel last object"})
        if (NameIs(name, stepping))
            return StepSelection(name);
    if (NameIs(name, "solo mode"))
        return ToggleSolo();
    return CUIHostCanvas::HandleUIMessage(message);
}

// Looks the name up in a table of functions, then tries the memory dots, then hands the message to
// the base. A new button needs one row, whose function returns the result for the whole message.
int32_t CTimePalette::HandleTimePagePress_(const CUIMessage& message)
{
    const char* name = message.m_name;
    struct SPress {
        const char* name;
        int32_t (*press)(CTimePalette& palette, const CUIMessage& message);
    };
    // Turns kErrNone into kUITaken, which marks the message as used, and passes errors unchanged.
    // Being static, this and kShift can be used in the table's functions without a capture.
    static constexpr auto kTaken = [](int32_t code) { return code != kErrNone ? code : kUITaken; };
    static constexpr auto kShift = [] {
        CAppl* appl = CAppl::Appl();
        return appl != nullptr && appl->ShiftDown() != 0;
    };
    static constexpr SPress kPresses[] = {
        {"add key",
            [](CTimePalette& p, const CUIMessage& m) { return p.HandleAddKey(m.m_point1, m.m_name); }},
        {"del key",
            [](CTimePalette& p, const CUIMessage& m) { return p.HandleDeleteKey(m.m_point1, m.m_name); }},
        {"preview button", [](CTimePalette& p, const CUIMessage& m) { return p.PreviewButtonPressed_(m); }},
        {"play",
            [](CTimePalette& p, const CUIMessage&) {
                // The scrubber shows image 1 while Play runs and image 0 afterwards, also when
                // Play fails.
                p.ShowImage(p.m_pScrubber, 1, true);
                const int32_t code = p.Play();
                p.ShowImage(p.m_pScrubber, 0, true);
                return code;
            }},
        {"start", [](CTimePalette& p, const CUIMessage&) { return kTaken(p.GoToStart(false)); }},
        {"end", [](CTimePalette& p, const CUIMessage&) { return kTaken(p.GoToEnd(false)); }},
        {"prev",
            [](CTimePalette& p, const CUIMessage&) {
                // Shift is read when the press is handled: with it the button steps while held,
                // without it the time jumps to the previous key.
                return kTaken(kShift() ? p.StepBackWhileHeld() : p.GoToPreviousKey());
            }},
        {"next",
            [](CTimePalette& p, const CUIMessage&) {
                return kTaken(kShift() ? p.StepForwardWhileHeld() : p.GoToNextKey());
            }},
        {"auto key",
            [](CTimePalette& p, const CUIMessage&) {
                static_cast<void>(p.GoToZero(true));
                return kUITaken;
            }},
        {"time options",
            [](CTimePalette& p, const CUIMessage& m) {
                static_cast<void>(p.ShowTimeOptionsMenu(m.m_point1));
                return kUITaken;
            }},
    };
    if (const SPress* row = FindNamed(kPresses, name))
        return row->press(*this, message);
    // Builds the names that SetupElements bound and passes on the index counted from 0, so "memory
    // dot 1" uses dot 0.
    for (uint32_t n = 1; n <= kMemoryDots; ++n) {
        char dot[32];
        std::snprintf(dot, sizeof dot, "memory dot %u", n);
        if (NameIs(name, dot)) {
            static_cast<void>(UseMemoryDot(n - 1, int32_t(message.m_data[0])));
            return kUITaken;
        }
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CTimePalette::PreviewButtonPressed_(const CUIMessage& message)
{
    const int32_t code = TrackPreviewButton(message.m_point1, true);
    if (code == kErrNone)
        return kUITaken;
    // Three outcomes: kErrNone means the tracking dealt with the press, 1 leaves a click to be
    // handled below, and anything else is an error.
    if (code != 1)
        return code;
    // A click: the preview shown already ends at the next heartbeat, else it is built and shown.
    CDocWindow* window = Window_();
    if (window == nullptr)
        return kUITaken;
    ShowImage(m_pScrubber, 1, true);
    int32_t result = kUITaken;
    if (window->MoviePreviewShown()) {
        window->SetChanged(CDocWindow::kRedoViewAndScene);
    } else {
        result = window->StartMoviePreview();
        if (result == kErrNone)
            result = kUITaken;
    }
    // Both branches come through here, so the scrubber returns to image 0 even when the preview
    // could not start.
    ShowImage(m_pScrubber, 0, true);
    return result;
}

int32_t CTimePalette::StepFrames_() const
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return 0;
    // Worked out anew for each key, so a changed step unit or frame rate counts at once.
    // HandleKeyDown negates it to step back.
    return z3dCAnimManager::StepUnitFrames(clock->DefaultStepUnit(), clock->FrameRate());
}

// Moves the current frame by a signed count, then refreshes the palette and, if that succeeds,
// shows the new time. Auto key is forced on for the move and restored at the one exit behind it,
// so a failed refresh does not leave it changed.
int32_t CTimePalette::StepBy_(int32_t frames)
{
    z3dCAnimManager* clock = Clock_();
    CDocWindow* window = Window_();
    if (clock == nullptr || window == nullptr)
        return kUITaken;
    const bool autoKey = clock->AutoKey();
    clock->SetAutoKey(true);
    // The cast keeps the sum signed, so a negative count subtracts: frame 10 with -2 gives 8.
    clock->SetCurrentFrame(int32_t(clock->CurrentFrame()) + frames);
    if (IsPreviewScreenVisible())
        static_cast<void>(SetPreviewScreenPlayback(true));
    int32_t code = Refresh({.redrawWindow = true, .redraw = true});
    if (code == kErrNone) {
        if (!window->MoviePreviewShown())
            window->PostObjInfoChanged(int32_t(0xffff), true);
        code = ShowCurrentTime({.keepKey = true});
    }
    // Playback is switched off here whether or not it was switched on above, and also after a
    // failed refresh.
    static_cast<void>(SetPreviewScreenPlayback(false));
    clock->SetAutoKey(autoKey);
    return code != kErrNone ? code : kUITaken;
}

int32_t CTimePalette::HandleKeyDown(CPlatformData* data)
{
    // 0 leaves the key to others: while a higher modality level is active, or while the palette is
    // hidden, it takes no keys.
    if (data == nullptr || CmdFunction() == nullptr || CmdFunction()->ModalityLevel() > Level() || !Visible())
        return 0;
    CAppl* appl = CAppl::Appl();
    if (appl != nullptr && (appl->ControlDown() != 0 || appl->OptionDown() != 0))
        return 0;
    // The key's character message is the one acted on; a command key that types no character
    // (Home, End) is taken at its key-down, since no character message follows it.
    const int32_t command = m_keyCommands.FindByEvent(data);
    // This keeps one press from acting twice. A command on a key such as 0x20 is skipped at
    // key-down and runs when the character message comes; a command on a key outside
    // TypesCharacter's ranges runs now.
    if (data->IsKeyMsg() && (command < 0 || TypesCharacter(data->KeyCode())))
        return 0;
    // The numbers are those m_keyCommands gives the entries loaded from "key commands" at set-up,
    // so the cases and that resource must change together.
    switch (command) {
    case 0:
        return Play();
    case 1:
        return GoToStart(true);
    case 2:
        return GoToEnd(true);
    default:
        break;
    }
    // From here on only character messages count, and the key is judged by its character.
    if (data->IsKeyMsg())
        return 0;
    const uint32_t key = data->CharCode();
    // Escape is taken only while a movie preview is shown, which it ends; at other times 0 lets it
    // go on.
    if (key == kEscape) {
        CDocWindow* window = Window_();
        if (window == nullptr || !window->MoviePreviewShown())
            return 0;
        window->SetChanged(CDocWindow::kRedoViewAndScene);
        return kUITaken;
    }
    // Comma and point move by frames, < and > jump between keys. Character codes differ by case,
    // hence both forms of S.
    switch (key) {
    case ',':
        return StepBy_(-StepFrames_());
    case '.':
        return StepBy_(StepFrames_());
    case '<':
        return GoToPreviousKey();
    case '>':
        return GoToNextKey();
    case 'S':
    case 's':
        static_cast<void>(TogglePage());
        return kUITaken;
    default:
        return 0;
    }
}

void CTimePalette::BroadcastHelp_(const char* name)
{
    if (CmdFunction() == nullptr)
        return;
    // No name means no element is hovered; the status message then goes out without texts.
    if (name == nullptr) {
        static_cast<void>(
            CmdFunction()->Broadcast(CUIMessage(CUIMessage::kStatusText, CUIMessage::kBroadcast)));
        return;
    }
    // The four stepping buttons carry two meanings.
    static const char* const kStepping[4][3] = {{"sel first object", "sel prev family", "sel prev of type"},
        {"sel last object", "sel next family", "sel next of type"},
        {"sel prev object", "sel prev object", "sel prev type"},
        {"sel next object", "sel next object", "sel next type"}};
    // The first column is the element's own name; the text list is the second column while object
    // stepping is set, else the third. "sel first object" thus reads "sel prev family" or "sel
    // prev of type".
    for (const auto& row : kStepping)
        if (NameIs(name, row[0])) {
            name = m_bObjectStepping != 0 ? row[1] : row[2];
            break;
        }
    CResourceEnv* env = ResEnv();
    if (env == nullptr)
        return;
    const CIxText list(*env, name, CIxText::kNoIndex);
    if (!list.IsValid())
        return;
    const auto text = [&](uint32_t index) {
        const char* t = list.Text(index);
        // A missing or invalid entry becomes an empty string, so the message below always gets
        // readable texts.
        return std::string(t != nullptr && t != CIxText::kInvalidText ? t : "");
    };
    CAppl* appl = CAppl::Appl();
    const bool option = appl != nullptr && appl->OptionDown() != 0;
    const std::string title = text(0);
    // Item 0 is the title. Item 2 replaces item 1 only with Option down and exactly three items in
    // the list; a list of two uses item 1 either way.
    const std::string line = text(option && list.Entries() == 3 ? 2 : 1);
    // The message is given the character pointers of title and line, so both strings must live
    // until Broadcast returns.
    static_cast<void>(CmdFunction()->Broadcast(
        CUIMessage(CUIMessage::kStatusText, title.c_str(), line.c_str(), nullptr, CUIMessage::kBroadcast)));
}

int32_t CTimePalette::OnHeartbeat()
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || HoElement() == nullptr || IsSetUp() == 0)
        return 0;
    const uint32_t now = CTimer::Ticks();
    // Unsigned subtraction stays right when the counter wraps. After a beat at 100, ticks 101 to
    // 104 are dropped and 105 works.
    if (now - m_lastBeat < kHeartbeatTicks)
        return 0;
    m_lastBeat = now;
    const C2iVector pointer = appl->PointerLoc();
    const CiRect palette = HoElement()->LocalToPelixDesktop(HoElement()->LocalLocation());
    const bool inside = Visible() && pointer.x >= palette.left && pointer.x < palette.right
        && pointer.y >= palette.top && pointer.y < palette.bottom && IsOwnWindowAt(*this, pointer);
    if (!inside) {
        // Runs once on leaving: the hovered element is redrawn and forgotten, so later beats
        // outside find none. Emptying m_pHelpShown lets the help go out again when the same
        // element is entered next.
        if (CElement* hovered = HoveredTimeElement()) {
            static_cast<void>(hovered->Invalidated(1));
            SetHoveredTimeElement(nullptr);
            m_pHelpShown = nullptr;
            BroadcastHelp_(nullptr);
        }
        return 0;
    }
    // Returns before the hover routines run, so the hovered element and its help stay as they were
    // while Space is down.
    if (appl->SpaceDown() != 0) {
        SetPointerKind(kSpaceCursor, 1);
        return 0;
    }
    SetPointerByName(nullptr, 1);
    const int32_t result = HoElement()->Heartbeat(HoElement()->PelixDesktopToLocal(pointer));
    // kErrNone and kUITaken are both normal hover results; any other code goes to the
    // application's Tell, and the beat carries on.
    if (result != kErrNone && result != kUITaken)
        appl->Tell(result);
    // Read after the root's Heartbeat, since the hover routines it runs may have changed the
    // hovered element.
    CElement* hovered = HoveredTimeElement();
    // Help is sent on a change, not on each beat; moving onto no element sends the form without
    // texts.
    if (hovered != m_pHelpShown) {
        m_pHelpShown = hovered;
        BroadcastHelp_(hovered != nullptr ? hovered->Name() : nullptr);
    }
    return 0;
}
