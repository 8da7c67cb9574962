/*
 * Follows the pointer over a palette's elements and turns presses on them into command messages.
 * The application's heartbeat calls PaletteHeartbeat, which recovers the palette from its identity
 * and leads to Heartbeat; that runs the hover callbacks, which make an element hot and pulse or
 * flash it, and then sends the hot element's help. The callbacks are static and find their palette
 * through the element's root. The pulse draws into one scratch image owned by the palette, so an
 * icon must get its own image back before the scratch is replaced or deleted.
 */
#include "application/palettes/IconPalette.h"

#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/MemoryDotPress.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuTracking.h"
#include "application/ui/ScrollingMenu.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr float kFlashOpacity = 0.5f;
constexpr size_t kHelpSize = 256;

// The element is both the receiver and the argument of the notice, and the answer becomes the
// press callback's result.
int32_t Notify(CElement* element, const CUIMessage& message)
{
    return element->Notification(message, element);
}

CIconPalette::FMenuTracker gTracker = &TrackMenuAndSubmenus;

} // namespace

void CIconPalette::SetMenuTracker(FMenuTracker tracker)
{
    // Null puts the default tracker back, so gTracker can be called without a test.
    gTracker = tracker != nullptr ? tracker : &TrackMenuAndSubmenus;
}

CMenu* CIconPalette::LoadMenu_(int32_t number, int32_t& code)
{
    code = kErrNone;
    CResourceEnv* env = ResEnv();
    uint32_t size = 0;
    CResourceEnv* holder = nullptr;
    // A number with no menu resource returns null with code still kErrNone; a failed creation
    // returns null with its error. A caller has to look at both.
    if (env == nullptr || !env->ResEntryDataSizeReC(CResRef(CMenu::kResType, number, false), size, holder))
        return nullptr;
    CMenu* menu = nullptr;
    code = CMenu::CreateMenuFromRes(env, number, menu, DestWindow());
    return code == kErrNone ? menu : nullptr;
}

bool CIconPalette::TrackMenu_(CMenu& menu, const C2iVector& at, int32_t& position)
{
    CMenu* chosen = nullptr;
    return TrackMenu_(menu, nullptr, 0, at, chosen, position);
}

bool CIconPalette::TrackMenu_(CMenu& menu, CMenu* const* submenus, uint32_t count, const C2iVector& at,
    CMenu*& chosen, int32_t& position)
{
    chosen = nullptr;
    position = 0;
    // A choice needs all three: the tracker says true, names a menu and gives a position from 1
    // up. True with position 0 counts as dismissed.
    return gTracker(menu, submenus, count, at, DestWindow(), chosen, position) && chosen != nullptr
        && position > 0;
}

void CIconPalette::WaitTicks(uint32_t ticks)
{
    CTimer().DelayTicks(ticks);
}

void CIconPalette::WaitForRelease()
{
    CAppl* appl = CAppl::Appl();
    C2iVector at;
    // Polls until TrackMouseDown reports 0; with no application the wait ends at once.
    while (appl != nullptr && appl->TrackMouseDown(at) != 0) { }
}

void CIconPalette::DrawAtOpacity(CElement* element, float opacity)
{
    if (CImElement* image = CImElement::Cast(element))
        static_cast<void>(image->SetImOpacity(opacity, 1));
}

bool CIconPalette::Inside(const CElement* element, const C2iVector& point)
{
    const CiRect place = element->LocalLocation();
    // Right and bottom lie outside, so two elements sharing an edge do not both claim it: 10 to 30
    // takes x 10 to 29.
    return point.x >= place.left && point.x < place.right && point.y >= place.top && point.y < place.bottom;
}

void CIconPalette::SetHot_(CElement* element)
{
    // The same element must not go through ForgetHot, which would reset its running pulse.
    if (m_pHot == element)
        return;
    ForgetHot();
    m_pHot = element;
}

CIconPalette::CIconPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv, int32_t startLevel)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
    , m_startLevel(startLevel)
{
    m_spaceDrags = 1;
}

CIconPalette::~CIconPalette()
{
    // The heartbeat holds this object as a plain integer, so the subscription has to go before the
    // object does.
    if (m_subscribed)
        if (CAppl* appl = CAppl::Appl())
            appl->RemoveFromHCF(intptr_t(this));
    // An icon still showing the scratch image gets its own back before the scratch is deleted.
    ResetPulse();
    delete m_pScratch;
}

CIconPalette* CIconPalette::PaletteOf(const CElement* element)
{
    if (element == nullptr)
        return nullptr;
    // A root of another type, or a canvas that is no icon palette, gives null; the callbacks that
    // need a palette then return 0.
    const auto* root = dynamic_cast<const CHoElement*>(element->Root());
    return root != nullptr ? dynamic_cast<CIconPalette*>(root->Canvas()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Images.

uint32_t CIconPalette::ImageCount(const CImElement* element)
{
    const CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    return list != nullptr ? list->Entries() : 0;
}

uint32_t CIconPalette::ImageIndex(const CImElement* element)
{
    const CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    // 0 also stands for a missing element, a missing list and a list without a current index, so
    // it does not prove that an image exists.
    return list != nullptr && list->Index() != CIxImage::kNoIndex ? list->Index() : 0;
}

void CIconPalette::ShowImage(CImElement* element, uint32_t index)
{
    ShowListEntry(element, index);
}

uint32_t CIconPalette::PressedImage(const CImElement* element)
{
    return ImageCount(element) > 2 ? 2 : 1;
}

bool CIconPalette::TakesPointAt(const CElement* element, const C2iVector& local)
{
    const CiRect place = element->LocalLocation();
    // The point counts from the cell's own corner, whatever left and top are: a cell 20 wide takes
    // x 0 to 19.
    return local.x >= 0 && local.y >= 0 && local.x < place.Width() && local.y < place.Height();
}

// ---------------------------------------------------------------------------------------------
// The pulse.

void CIconPalette::ResetPulse()
{
    m_level = kFullLevel - 1;
    m_step = -kPulseStep;
    if (m_pShowing != nullptr) {
        // m_pShowing is emptied before the redraw, so the scratch no longer counts as shown while
        // ShowImage runs.
        CImElement* element = m_pShowing;
        m_pShowing = nullptr;
        ShowImage(element, ImageIndex(element));
    }
}

void CIconPalette::ForgetHot()
{
    if (m_pHot == nullptr)
        return;
    // Kept in a local because m_pHot must be empty before the redraw is asked for; ResetPulse
    // comes first to take the scratch image off.
    CElement* hot = m_pHot;
    ResetPulse();
    m_pHot = nullptr;
    static_cast<void>(hot->Invalidated(1));
}

void CIconPalette::EnterHot(CElement* element)
{
    if (m_pHot == element)
        return;
    ForgetHot();
    m_pHot = element;
    m_level = kFullLevel - 1;
    m_step = -kPulseStep;
    m_hoverStart = CTimer::Ticks();
    m_stepStart = 0;
    // The starting level replaces the full one just set, and the step follows at once: a start of
    // 100 shows 80 first.
    m_level = m_startLevel;
    PulseStep_(element, 1);
}

void CIconPalette::PulseIfDue(CElement* element, uint32_t n)
{
    const uint32_t now = CTimer::Ticks();
    // Unsigned differences stay right when the tick counter wraps. Both rests must be exceeded, so
    // the second step comes 61 ticks after entry at the earliest and later ones at least 3 ticks
    // apart.
    if (now - m_hoverStart > kPulseDelay && now - m_stepStart > kStepDelay)
        PulseStep_(element, n);
}

void CIconPalette::PulseStep_(CElement* element, uint32_t n)
{
    m_level += m_step;
    // The level is clamped at each end before it turns: 15 - 20 gives 0 and next 20; 240 + 20
    // gives 256 and next 236.
    if (m_level > kFullLevel) {
        m_level = kFullLevel;
        m_step = -kPulseStep;
    } else if (m_level < 0) {
        m_level = 0;
        m_step = kPulseStep;
    }
    // Noted even when there turns out to be no image to blend, so the level keeps its rhythm.
    m_stepStart = CTimer::Ticks();
    CImElement* icon = CImElement::Cast(element);
    CIxImage* list = icon != nullptr ? icon->IxImage() : nullptr;
    if (list == nullptr || n >= list->Entries())
        return;
    CImage* first = list->Image(0);
    CImage* target = list->Image(n);
    if (first == nullptr || target == nullptr)
        return;
    const CiRect area = first->ActiveArea();
    // The scratch is reused while its size fits and made anew for an icon of another size.
    if (m_pScratch == nullptr || m_pScratch->ActiveArea().Width() != area.Width()
        || m_pScratch->ActiveArea().Height() != area.Height()) {
        // The icon showing the old scratch must let go of it before the delete. This also puts the
        // level back to 255, which the blend below then uses.
        if (m_pShowing != nullptr)
            ResetPulse();
        delete m_pScratch;
        m_pScratch = CDocWindow::NewSpoolImage(C2iVector(area.Width(), area.Height()));
        if (m_pScratch == nullptr)
            return;
    }
    // Each step starts from a fresh copy of image 0; blending onto the last result would add up
    // from step to step.
    if (!m_pScratch->CopyIVs(first) || !m_pScratch->BlendIVsRGB(uint32_t(m_level), target))
        return;
    // ResetPulse finds the icon to restore through this pointer.
    m_pShowing = icon;
    static_cast<void>(icon->SetImage(m_pScratch, 1, 0, 1, 1, 1));
}

// ---------------------------------------------------------------------------------------------
// Callbacks.

int32_t CIconPalette::IconHover(CElement* self, const C2iVector& point)
{
    CIconPalette* palette = PaletteOf(self);
    if (palette == nullptr)
        return 0;
    if (Inside(self, point)) {
        if (palette->m_pHot != self)
            palette->EnterHot(self);
        else
            palette->PulseIfDue(self, 1);
        return kUITaken;
    }
    // Heartbeat also calls this for visible icons the pointer is not on, which is how the icon
    // just left gives up being hot.
    if (palette->m_pHot == self)
        palette->ForgetHot();
    return 0;
}

int32_t CIconPalette::IconPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CIconPalette* palette = PaletteOf(self);
    CImElement* icon = CImElement::Cast(self);
    if (palette == nullptr || icon == nullptr || !TakesPointAt(self, point))
        return 0;
    // The scratch image comes off first; the pressed image then stays for kPressTicks, so that a
    // quick click is seen too.
    palette->ResetPulse();
    ShowImage(icon, PressedImage(icon));
    WaitTicks(kPressTicks);
    WaitForRelease();
    palette->ResetPulse();
    ShowImage(icon, 0);
    // Sent after the release wherever the pointer is by then; unlike in TalkPress, moving off does
    // not cancel.
    return Notify(self, CUIMessage(CUIMessage::kCommand, self, CUIMessage::kBroadcast));
}

int32_t CIconPalette::TabPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    DrawAtOpacity(self, kFlashOpacity);
    // The command runs while the tab is at half opacity, without waiting for the release.
    const int32_t result = Notify(self, CUIMessage(CUIMessage::kCommand, self, CUIMessage::kBroadcast));
    DrawAtOpacity(self, 1);
    return result;
}

int32_t CIconPalette::FlashOnEntry(CElement* self, const C2iVector& point, float rest)
{
    CIconPalette* palette = PaletteOf(self);
    if (palette == nullptr || !Inside(self, point))
        return 0;
    // The flash belongs to entry alone; while the element stays hot nothing is redrawn. The
    // resting opacity is 1 for tabs and 0 for texts.
    if (palette->m_pHot != self) {
        palette->ForgetHot();
        palette->m_pHot = self;
        DrawAtOpacity(self, kFlashOpacity);
        DrawAtOpacity(self, rest);
    }
    return kUITaken;
}

int32_t CIconPalette::TabHover(CElement* self, const C2iVector& point)
{
    return FlashOnEntry(self, point, 1);
}

int32_t CIconPalette::TextPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    WaitForRelease();
    return Notify(self, CUIMessage(CUIMessage::kCommand, self, CUIMessage::kBroadcast));
}

int32_t CIconPalette::TextHover(CElement* self, const C2iVector& point)
{
    return FlashOnEntry(self, point, 0);
}

int32_t CIconPalette::TalkPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CAppl* appl = CAppl::Appl();
    C2iVector at;
    // Starts true, so without an application the press still sends its command.
    bool inside = true;
    while (appl != nullptr && appl->TrackMouseDown(at) != 0) {
        const C2iVector local = self->PelixDesktopToLocal(at);
        inside = Inside(self, local);
        DrawAtOpacity(self, inside ? 1.0f : 0.0f);
    }
    // The pointer's place after the release decides, since it may differ from the last one polled.
    if (appl != nullptr)
        inside = Inside(self, self->PelixDesktopToLocal(appl->PointerLoc()));
    if (!inside) {
        DrawAtOpacity(self, 0);
        return 0;
    }
    const int32_t result = Notify(self, CUIMessage(CUIMessage::kCommand, self, CUIMessage::kBroadcast));
    DrawAtOpacity(self, kFlashOpacity);
    DrawAtOpacity(self, 0);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Set-up, drawing and the heartbeat.

void CIconPalette::BindRootElements_(CElement::FButton press, CElement::FHeartbeat hover)
{
    CHoElement* root = HoElement();
    CElSystem* system = root != nullptr ? root->Descendency() : nullptr;
    if (system == nullptr)
        return;
    // Earlier callbacks of these elements are replaced; their children keep their own.
    for (uint32_t i = 0; i < system->Count(); ++i) {
        CElement* element = nullptr;
        if (system->Element(i, element) != kErrNone || element == nullptr)
            continue;
        element->SetButton(press);
        element->SetHeartbeat(hover);
    }
}

int32_t CIconPalette::SubscribeHeartbeat_(FBeat beat)
{
    CAppl* appl = CAppl::Appl();
    // No application counts as success, with nothing subscribed.
    if (appl == nullptr)
        return kErrNone;
    if (m_subscribed)
        appl->RemoveFromHCF(intptr_t(this));
    m_subscribed = appl->SubscribeToHCF(intptr_t(this), beat);
    return m_subscribed ? kErrNone : kErrCreation;
}

void CIconPalette::RenderWhole()
{
    CHoElement* root = HoElement();
    if (root == nullptr)
        return;
    root->ResetRenderingList();
    root->ResetBlittingList();
    static_cast<void>(root->RenderArea(root->Location(), 1));
    UpdateNow();
}

int32_t CIconPalette::PaletteHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* palette = reinterpret_cast<CIconPalette*>(identity);
    if (palette == nullptr || parms == nullptr || palette->IsInputBlocked(*parms))
        return 0;
    const uint32_t now = CTimer::Ticks();
    // With the last beat at 100, tick 101 is dropped and 102 works. Blocked beats return earlier
    // and leave m_lastBeat alone.
    if (now - palette->m_lastBeat < kHeartbeatTicks)
        return 0;
    palette->m_lastBeat = now;
    palette->Beat_();
    return 0;
}

void CIconPalette::Heartbeat()
{
    CAppl* appl = CAppl::Appl();
    CHoElement* root = HoElement();
    if (appl == nullptr || root == nullptr || !Visible())
        return;
    const C2iVector pointer = appl->PointerLoc();
    const CiRect area = root->LocalToPelixDesktop(root->LocalLocation());
    const bool inside = pointer.x >= area.left && pointer.x < area.right && pointer.y >= area.top
        && pointer.y < area.bottom && IsOwnWindowAt(*this, pointer);
    if (!inside) {
        ForgetHot();
        // The empty help goes out once on leaving; m_helpCleared then keeps later beats outside
        // silent.
        if (m_pLastHelp != nullptr || !m_helpCleared) {
            m_pLastHelp = nullptr;
            m_helpCleared = true;
            SendHelp_(nullptr);
        }
        SetPointerByName(nullptr, 1);
        return;
    }
    // While Space is down the hover callbacks are skipped, so the hot element and its help stay as
    // they were.
    if (appl->SpaceDown() != 0) {
        SetPointerKind(kSpaceCursor, 1);
        return;
    }
    SetPointerByName(nullptr, 1);
    // The hover callbacks of the elements under the pointer, the innermost first.
    CElSystem* system = root->Descendency();
    for (uint32_t i = 0; system != nullptr && i < system->Count(); ++i) {
        CElement* element = nullptr;
        if (system->Element(i, element) != kErrNone || element == nullptr || element->Visible() == 0)
            continue;
        // Goes one level down; deeper descendants are not visited here.
        CElSystem* children = element->Descendency();
        for (uint32_t j = 0; children != nullptr && j < children->Count(); ++j) {
            CElement* child = nullptr;
            if (children->Element(j, child) == kErrNone && child != nullptr && child->THeartbeat() != nullptr
                && child->Visible() != 0)
                static_cast<void>(child->THeartbeat()(child, child->PelixDesktopToLocal(pointer)));
        }
        if (element->THeartbeat() != nullptr)
            static_cast<void>(element->THeartbeat()(element, element->PelixDesktopToLocal(pointer)));
    }
    if (m_pHot != m_pLastHelp || HelpDue_()) {
        // A local, so that m_pLastHelp records the element the help was sent for even if the
        // broadcast changes m_pHot.
        CElement* hot = m_pHot;
        SendHelp_(hot);
        m_pLastHelp = hot;
        m_helpCleared = hot == nullptr;
    }
}

bool CIconPalette::HelpTexts_(
    const char* name, int32_t first, int32_t second, char* title, char* text, size_t size)
{
    CResourceEnv* env = ResEnv();
    if (env == nullptr || name == nullptr)
        return false;
    const CIxText list(*env, name, CIxText::kNoIndex);
    if (!list.IsValid())
        return false;
    const auto copy = [&](int32_t index, char* out) {
        const char* t = list.Text(uint32_t(index));
        // Cut to fit with its closing zero, 255 characters for kHelpSize; a missing or invalid
        // item becomes an empty text.
        std::snprintf(out, size, "%s", t != nullptr && t != CIxText::kInvalidText ? t : "");
    };
    copy(first, title);
    copy(second, text);
    return true;
}

void CIconPalette::SendHelp_(CElement* hot)
{
    char title[kHelpSize] = {};
    char text[kHelpSize] = {};
    // Null sends two empty texts. An element without a text list sends nothing, so the earlier
    // help stays.
    if (hot != nullptr && !HelpTexts_(hot->Name(), 0, 1, title, text, kHelpSize))
        return;
    Broadcast_(CUIMessage(CUIMessage::kStatusText, title, text, nullptr, CUIMessage::kBroadcast));
}

void CIconPalette::Broadcast_(const CUIMessage& message)
{
    if (CmdFunction() != nullptr)
        static_cast<void>(CmdFunction()->Broadcast(message));
}
