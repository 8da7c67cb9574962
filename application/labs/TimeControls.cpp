// The time strip as an object: construction, the set-up from the lab's resources, the lab protocol
// (callbacks, registered objects, refreshes) and the routing of the interface messages.
#include "application/labs/TimeControls.h"

#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/palettes/TimePalette.h"
#include "application/scene/elements/3dAnimBase.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"

#include <algorithm>
#include <cstdio>

// These values belong to no single strip, so each can outlive the strip that set it.
// SetupFromResource takes over the host, UpdateTimeDisplay picks the selected dot, HandleMessage
// tests the host's visibility, and ForgetLab_ clears whatever still points into the lab of a strip
// being destroyed.
CUIHostCanvas* g_pStripHost = nullptr;
CElement* g_pStripMemoryDot = nullptr;
CElement* g_pStripHover = nullptr;
uint8_t g_stripSavedAutoKey = 0;
float g_stripSavedScaleOpacity = 0;

namespace {

// The time text's right edge is moved out at set-up, so that the longest time fits.
constexpr int32_t kTextWidening = 10;

} // namespace

CTimeControls::CTimeControls() = default;

// ForgetLab_ calls into the lab's canvas, so the lab and its element tree must still be usable
// when the strip is destroyed. The submenus and the head menu are owned and deleted here; the
// registered objects are merely forgotten.
CTimeControls::~CTimeControls()
{
    ClearKeyMenus();
    m_menuObjects.RemoveAll();
    m_animated.RemoveAll();
    delete m_pKeyMenuHead;
    m_pKeyMenuHead = nullptr;
    ForgetLab_();
}

void CTimeControls::ForgetLab_()
{
    if (m_pLab == nullptr)
        return;
    // The hover element and the selected dot are matched by the root of their tree, so values that
    // meanwhile belong to another lab's strip are left in place. Both pointers are followed to
    // find their root, so their elements must still exist at this point.
    const CElement* root = m_pLab->HoElement();
    if (g_pStripHover != nullptr && root != nullptr && g_pStripHover->Root() == root)
        g_pStripHover = nullptr;
    if (g_pStripMemoryDot != nullptr && root != nullptr && g_pStripMemoryDot->Root() == root)
        g_pStripMemoryDot = nullptr;
    if (g_pStripHost == m_pLab)
        g_pStripHost = nullptr;
}

z3dCAnimManager* CTimeControls::Clock_()
{
    return CurrentWindowClock();
}

// A checked downcast: null or an element with another identity code gives null. The helpers below
// rely on this to accept missing or unsuitable elements without a test at each call.
CImElement* CTimeControls::AsImage_(CElement* element)
{
    return element != nullptr && element->Identity() == CImElement::kImelCode
        ? static_cast<CImElement*>(element)
        : nullptr;
}

void CTimeControls::SetOpacity_(CElement* element, float opacity, bool redraw)
{
    if (CImElement* image = AsImage_(element))
        static_cast<void>(image->SetImOpacity(opacity, redraw ? 1 : 0));
}

// The index is checked against the number of pictures in the element's list; an index past the end
// leaves the element as it is.
void CTimeControls::ShowImage_(CElement* element, uint32_t index, bool redraw)
{
    CImElement* image = AsImage_(element);
    const CIxImage* list = image != nullptr ? image->IxImage() : nullptr;
    if (list != nullptr && index < list->Entries())
        static_cast<void>(SetElementImageIndex(image, index, redraw ? 1 : 0));
}

// Unlike ShowImage_, this sets the index on the picture list itself and asks for no redraw, so a
// caller that wants the change seen must redraw the element afterwards.
void CTimeControls::SetListIndex_(CElement* element, uint32_t index)
{
    CImElement* image = AsImage_(element);
    CIxImage* list = image != nullptr ? image->IxImage() : nullptr;
    if (list != nullptr && index < list->Entries())
        static_cast<void>(list->SetIndex(index));
}

// Without a callback the answer is neither an error nor kUITaken, so operations carry on and the
// key light reads as unlit.
int32_t CTimeControls::Query_(int32_t code) const
{
    return m_pfnQuery != nullptr ? m_pfnQuery(code) : kErrNone;
}

double CTimeControls::FrameRate_() const
{
    // A clock at 24 gives 24, one at 0.5 gives 1, and so does no clock at all, so a division by
    // the result can't meet zero.
    const z3dCAnimManager* clock = Clock_();
    // A document may hold a rate below one frame a second; the strip's frames never grow longer.
    return clock != nullptr && clock->FrameRate() > 1 ? clock->FrameRate() : 1.0;
}

void CTimeControls::ShowText_(const char* text)
{
    if (m_pTimeText != nullptr)
        static_cast<void>(SetElementLocalText(m_pTimeText, text, 1, -1));
}

void CTimeControls::SetKeyLight_(bool lit)
{
    SetOpacity_(m_pKeyLight, lit ? 1.0f : 0.0f, true);
}

// Just the exact answer kUITaken lights it; an error from the lab is not passed on here and leaves
// the light out.
void CTimeControls::UpdateKeyLight_()
{
    SetKeyLight_(Query_(kQueryKeyAtTime) == kUITaken);
}

void CTimeControls::ShowTime_()
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return;
    // Scrolling comes before placing, because x positions on the line are counted from
    // m_viewStart, which scrolling may change. The fraction 0.5 centres the scrubber: for a time
    // at x 100, a scrubber 10 pixels wide starts at 95.
    static_cast<void>(ScrollToTime(clock->CurrentTime(), 0));
    static_cast<void>(PlaceScrubber(m_pScrubber, clock->CurrentTime(), 0.5));
    ShowText_(clock->CurrentTimeText());
}

// ---- Set-up ----

bool CTimeControls::RestoreClockSpan(
    z3dCAnimManager& clock, double duration, double rangeStart, double rangeEnd)
{
    // Each value is read from the clock just before its own comparison, so range ends that
    // ChangeDuration may have moved are still put back. The comparison is exact: a value that was
    // never altered causes no setter call and leaves the result false.
    bool changed = false;
    if (clock.Duration() != duration) {
        clock.ChangeDuration(&duration, false);
        changed = true;
    }
    if (clock.RangeStartTime() != rangeStart) {
        clock.SetRangeStartTime(rangeStart);
        changed = true;
    }
    if (clock.RangeEndTime() != rangeEnd) {
        clock.SetRangeEndTime(rangeEnd);
        changed = true;
    }
    return changed;
}

int32_t CTimeControls::SetupAtFoot(CUIHostCanvas* lab, CResourceEnv* env, int32_t top)
{
    CElement* strip = lab != nullptr ? FindChildElement(lab->HoElement(), "time controls") : nullptr;
    if (strip == nullptr)
        return kErrNotFound;
    // The strip is moved first, so that set-up measures its elements with the group already in
    // place.
    static_cast<void>(strip->SetLocation(C2iVector(0, top), 0));
    return SetupFromResource(lab, strip, env, 1);
}

int32_t CTimeControls::SetupFromResource(
    CUIHostCanvas* lab, CElement* group, CResourceEnv* env, uint8_t wideScale)
{
    if (lab == nullptr || group == nullptr)
        return kErrParam;
    // 1, 2.
    g_pStripHost = lab;
    m_pLab = lab;
    // Host and lab are taken over before this test, so a repeated call makes this strip the
    // current one again. Its group, resources and scale choice are then ignored, and nothing is
    // bound twice.
    if (m_bSetUp != 0)
        return UpdateTimeDisplay(0, 0);
    // 3. The strip's elements and their procedures; a missing one stays none.
    const auto bind = [group](const char* name, CElement::FButton press = nullptr,
                          CElement::FHeartbeat hover = nullptr, CElement::FKey key = nullptr) {
        // Starting from null lets a missing element come back as null rather than end the set-up,
        // which is why the members filled below are tested before use.
        CElement* element = nullptr;
        static_cast<void>(
            FindAndBindChildElement(group, name, element, {.button = press, .heartbeat = hover, .key = key}));
        return element;
    };
    // These two are bound for their procedures alone; the strip keeps no pointer to them.
    bind("ok", &OpacityButtonProc, &HoverImageProc, &OpacityButtonReturnKeyProc);
    bind("cancel", &OpacityButtonProc, &HoverImageProc, &OpacityButtonCancelKeyProc);
    m_pAddKey = AsImage_(bind("add key", &ClickProc, &HoverGlowProc));
    m_pDelKey = AsImage_(bind("del key", &ClickProc, &HoverGlowProc));
    m_pTimeOptions = AsImage_(bind("time options", &ClickProc, &HoverGlowProc));
    if (m_pTimeOptions != nullptr)
        static_cast<void>(m_pTimeOptions->SetWanted(CElement::kWantsHeartbeat, 1));
    m_pGuideline = bind("guideline", &ClickProc, nullptr);
    m_pScrubber = AsImage_(bind("scrubber", &ScrubberProc, &HoverImageProc));
    if (m_pScrubber != nullptr) {
        static_cast<void>(m_pScrubber->SetWanted(CElement::kWantsHeartbeat, 1));
        // User datum 0 set to 1 makes HoverImageProc react over sufficiently opaque pixels only,
        // so the pointer beside the scrubber's visible shape does not light it.
        m_pScrubber->SetUserData(CExObject::kUser0, 1);
    }
    bind("start", &TransportButtonProc, &HoverGlowProc);
    bind("end", &TransportButtonProc, &HoverGlowProc);
    m_pPrev = AsImage_(bind("prev", &ClickProc, &HoverGlowProc));
    m_pNext = AsImage_(bind("next", &ClickProc, &HoverGlowProc));
    m_pPlay = AsImage_(bind("play", &TransportButtonProc, &HoverGlowProc));
    m_pStop = AsImage_(bind("stop", &TransportButtonProc, &HoverStopProc));
    // The material composer's wide handle or the others' narrow one; the other is not shown.
    const char* const scale = wideScale != 0 ? "scale right" : "scale right te";
    m_pScaleHandle = AsImage_(bind(scale, &ScrubXProc, &HoverGlowProc));
    // The unused handle is hidden but not bound, so it gets none of the strip's procedures.
    // HandleMessage accepts either name and needs no record of the choice.
    if (CElement* other = FindChildElement(group, wideScale != 0 ? "scale right te" : "scale right"))
        static_cast<void>(other->Hide(0));
    CElement* text = bind("smpte", &ScrubberProc, nullptr);
    m_pTimeText = text != nullptr && text->Identity() == CTxElement::kTxelCode
        ? static_cast<CTxElement*>(text)
        : nullptr;
    // The widening applies to whatever element bears the name, even if it is not a text element
    // and m_pTimeText stays null. A right edge at 180 becomes 190; once the strip is set up, the
    // early return above keeps it from growing again.
    if (text != nullptr) {
        CiRect widened = text->Location();
        widened.right += kTextWidening;
        static_cast<void>(text->SetLocation_(widened, 1));
    }
    m_pKeyLight = AsImage_(bind("key"));
    // Element names count from 1 and the table from 0: "memory dot 1" goes to entry 0 and "memory
    // dot 7" to entry 6. The zero-based index is stored in user datum 2, so a dot's procedure can
    // tell which mark it stands for.
    for (uint32_t n = 1; n <= kMemoryDots; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "memory dot %u", n);
        m_memoryDots[n - 1] = AsImage_(bind(name, &MemoryDotProc, &HoverTrackProc));
        if (m_memoryDots[n - 1] != nullptr)
            m_memoryDots[n - 1]->SetUserData(CExObject::kUser2, intptr_t(n - 1));
    }
    // 4, 5. The line and what lies on it.
    if (m_pGuideline != nullptr) {
        // Kept because the line's width in pixels, times the scale, gives the visible span below.
        m_guideRect = m_pGuideline->Location();
        const auto bindOnLine = [this](const char* name, CElement::FButton press = nullptr,
                                    CElement::FHeartbeat hover = nullptr) {
            CElement* element = nullptr;
            static_cast<void>(
                FindAndBindChildElement(m_pGuideline, name, element, {.button = press, .heartbeat = hover}));
            return element;
        };
        m_pDurationCap = AsImage_(bindOnLine("guide working cap right", &ScrubXProc, &HoverTrackProc));
        m_pWorkingBar = bindOnLine("guide working", nullptr, &HoverTrackProc);
        m_pRecordedBar = bindOnLine("guide recorded", nullptr, &HoverTrackProc);
        m_pTickerArea = AsImage_(bindOnLine("guide ticker area"));
    }
    // The tick marks are drawn into an image of the strip's own, the area's size.
    if (m_pTickerArea != nullptr && m_pTickerArea->Image() == nullptr) {
        // An image the resources already supplied is kept. One made here is handed to the element
        // with automatic destruction on, so the strip neither keeps a pointer to it nor deletes
        // it.
        const CiRect area = m_pTickerArea->Location();
        if (CImage* image = CDocWindow::NewSpoolImage(C2iVector(area.Width(), area.Height()))) {
            static_cast<void>(m_pTickerArea->SetImage(image, 0, 0, 1, 1, 0));
            static_cast<void>(m_pTickerArea->SetImAutoDestroy(1));
            static_cast<void>(m_pTickerArea->SetImUseAlpha(1, 0));
        }
    }
    // 6, 7. The menus and keys of the resources the strip's elements came from.
    m_pResEnv = nullptr;
    // The environment that the add-key element was set up from takes precedence; the caller's env
    // is the fallback. With neither, the menu and the key commands are skipped and set-up still
    // succeeds.
    if (m_pAddKey != nullptr)
        static_cast<void>(m_pAddKey->LastSetupResEnv(m_pResEnv));
    if (m_pResEnv == nullptr)
        m_pResEnv = env;
    if (m_pResEnv != nullptr) {
        // A head menu can remain from an earlier attempt that ended on the key commands' error,
        // since m_bSetUp was still 0 then.
        delete m_pKeyMenuHead;
        m_pKeyMenuHead = nullptr;
        if (CMenu::CreateMenuFromRes(m_pResEnv, kKeyMenuHead, m_pKeyMenuHead, lab->DestWindow())
            != kErrNone) {
            // A menu that can't be made is tolerated; whatever was partly made is deleted and the
            // pointer reset, so the destructor does not delete it again.
            delete m_pKeyMenuHead;
            m_pKeyMenuHead = nullptr;
        }
        // Unlike the menu, a failure here ends the set-up before m_bSetUp is set, so a later call
        // goes through the binding again.
        if (const int32_t code = m_keyCommands.Load(*m_pResEnv, kKeyCommandsName); code != kErrNone)
            return code;
    }
    // 8.
    m_viewStart = 0;
    // From here on the strip counts as set up, even if the time display below returns the lab's
    // error.
    m_bSetUp = 1;
    m_viewSpan = m_pGuideline != nullptr ? double(m_guideRect.Width()) * double(m_secondsPerPixel) : 0;
    static_cast<void>(DrawTicks(1));
    if (const int32_t code = UpdateTimeDisplay(1, 0); code != kErrNone)
        return code;
    static_cast<void>(UpdateRange());
    static_cast<void>(PlaceScrubber(m_pScrubber, 0, 0.5));
    return kErrNone;
}

// Either may be null: queries then answer 0, and the time-changed step is left out.
void CTimeControls::SetCallbacks(FQuery query, FTimeChanged timeChanged)
{
    m_pfnQuery = query;
    m_pfnTimeChanged = timeChanged;
}

// ---- The lab protocol ----

int32_t CTimeControls::UpdateTimeDisplay(int32_t, uint8_t redraw)
{
    // Having no clock is not an error; the strip simply stays as it was. An error from the lab, by
    // contrast, is returned before the key light and the dots are brought up to date.
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    // 1.
    ShowTime_();
    // 2.
    if (m_pfnTimeChanged != nullptr)
        if (const int32_t code = ShowLabTime(clock->CurrentScaledTime(), redraw); code != kErrNone)
            return code;
    // 3.
    if (m_pfnQuery != nullptr)
        UpdateKeyLight_();
    // 4. Stored dots lit, the current one selected.
    g_pStripMemoryDot = nullptr;
    for (uint32_t i = 0; i < kMemoryDots; ++i) {
        CImElement* dot = m_memoryDots[i];
        if (dot == nullptr)
            continue;
        // An unset mark makes its dot fully transparent, yet the element stays in the tree.
        const float opacity = clock->Mark(i) != z3dCAnimManager::kUnsetMark ? 1.0f : 0.0f;
        // The mark index is compared as a signed number, so a value outside 0 to 6 selects no dot
        // and g_pStripMemoryDot stays null.
        const bool current = int32_t(i) == clock->MarkIndex();
        // The picture is changed without a redraw and the opacity with one, so the dot is drawn
        // once its new state is complete.
        ShowImage_(dot, current ? 1 : 0, false);
        SetListIndex_(dot, 1);
        SetOpacity_(dot, opacity, true);
        if (current)
            g_pStripMemoryDot = dot;
    }
    return kErrNone;
}

int32_t CTimeControls::UpdateIndicator(uint8_t lit)
{
    // With lit set the lab is not asked at all.
    SetKeyLight_(lit != 0 || Query_(kQueryKeyAtTime) == kUITaken);
    return kErrNone;
}

int32_t CTimeControls::Refresh()
{
    // The named local lasts until the function returns, so automatic key-framing covers the query
    // and also ends properly on the early return. An answer of 26 counts as non-zero here too and
    // leaves the light and the bars untouched.
    const CAutoKeyOn hold(Clock_());
    if (const int32_t code = Query_(kQueryAddKeys); code != kErrNone)
        return code;
    SetKeyLight_(true);
    static_cast<void>(UpdateRange());
    return kErrNone;
}

int32_t CTimeControls::DeleteKeys()
{
    const CAutoKeyOn hold(Clock_());
    if (const int32_t code = Query_(kQueryDeleteKeys); code != kErrNone)
        return code;
    // The light is asked for again rather than switched off, because a key of another object may
    // remain at this time.
    static_cast<void>(UpdateIndicator(0));
    static_cast<void>(UpdateRange());
    return kErrNone;
}

int32_t CTimeControls::AddAnimated(
    C3dAnimBase* object, int32_t firstTrack, int32_t lastTrack, uint8_t clearFirst)
{
    // Emptying comes before the validity test, so a null object with clearFirst set is a way to
    // clear the table. Duplicates are not looked for: one object may be entered twice, say with
    // two track ranges.
    if (clearFirst != 0)
        m_animated.RemoveAll();
    if (object == nullptr || !object->IsValid())
        return kErrNone;
    const SBaseEntry entry {object, firstTrack, lastTrack};
    return m_animated.Append(&entry) ? kErrNone : kErrMemory;
}

int32_t CTimeControls::ClearAnimated()
{
    m_animated.RemoveAll();
    return kErrNone;
}

const CTimeControls::SBaseEntry* CTimeControls::Animated(uint32_t index) const
{
    // The pointer leads into the table itself, so it should not be kept across AddAnimated or
    // ClearAnimated.
    return index < m_animated.Count() ? &m_animated[index] : nullptr;
}

int32_t CTimeControls::ResetTimeScale()
{
    m_secondsPerPixel = kStartSecondsPerPixel;
    // Before set-up the scale is just stored; SetupFromResource computes the span from it later.
    return m_bSetUp != 0 ? FitTimeScale() : kErrNone;
}

int32_t CTimeControls::ShowLabTime(double scaledTime, uint8_t redraw)
{
    if (m_bMovieValid != 0) {
        // Movie frame i holds the working range's frame start + i.
        if (const z3dCAnimManager* clock = Clock_(); clock != nullptr && m_movie.Count() > 0) {
            // With the range starting at frame 30, current frame 42 shows movie frame 12. Frame 20
            // gives -10 and is held at 0; frame 95 gives 65, held at 49 in a movie of 50 frames.
            // The subtraction is done in 64 bits so that it cannot overflow, and the count test
            // above keeps the upper limit from falling below 0.
            int64_t frame = int64_t(clock->CurrentFrame()) - int64_t(clock->RangeStartFrame());
            frame = std::clamp<int64_t>(frame, 0, int64_t(m_movie.Count()) - 1);
            static_cast<void>(BlitMovieFrame_(uint32_t(frame)));
            static_cast<void>(m_movie.ShowFrame(uint32_t(frame)));
        }
        UpdateKeyLight_();
    }
    // The callback runs even when a movie frame was shown, so the lab's objects still follow the
    // time.
    if (m_pfnTimeChanged != nullptr)
        return m_pfnTimeChanged(&scaledTime, redraw);
    return kErrNone;
}

// ---- Messages ----

int32_t CTimeControls::HandleMessage(const CUIMessage& message)
{
    const char* name = message.m_name;
    const char* group = message.m_group;
    // 1. The time editor's notices, taken even while the lab is hidden.
    if (!NameIs(group, "time controls") && m_bSetUp != 0) {
        // These refreshes do not take the message: unless one fails, control goes on to the tests
        // below. The strip's own group is excluded above, so its clicks and drags don't cause this
        // extra refresh.
        if (NameIs(name, "time controls")) {
            if (const int32_t code = UpdateTimeDisplay(0, 0); code != kErrNone)
                return code;
            static_cast<void>(UpdateRange());
        } else if (NameIs(name, "update items")) {
            if (const int32_t code = UpdateTimeDisplay(0, 0); code != kErrNone)
                return code;
        }
    }
    // 2.
    if (g_pStripHost != nullptr && !g_pStripHost->Visible())
        return kErrNone;
    // Both handles and the panel's icon count as the scale handle, for the start and the end of a
    // drag alike.
    const bool scale = NameIs(name, "scale right") || NameIs(name, "scale right te")
        || NameIs(name, "panel time scale icon");
    // 3. The duration handle.
    if (NameIs(group, "guideline")) {
        // Beginning and ending are tied to the duration cap, while drag steps go to HandleDrag
        // under any name, which answers 0 for names it doesn't know.
        const bool cap = NameIs(name, "guide working cap right");
        if (message.m_kind == CUIMessage::kDragBegin && cap)
            return BeginDurationDrag_(message);
        if (message.m_kind == CUIMessage::kDragStep)
            return HandleDrag(message);
        if (message.m_kind == CUIMessage::kDragEnd && cap)
            return EndDurationDrag_();
        return kErrNone;
    }
    // 4, 5.
    if (!NameIs(group, "time controls") && !NameIs(group, "Pnel Timeline"))
        return kErrNone;
    switch (message.m_kind) {
    case CUIMessage::kCommand:
        return HandleClick(message);
    case CUIMessage::kDragBegin:
        if (scale)
            return BeginScaleDrag_();
        return NameIs(name, "scrubber") ? BeginScrub_() : kErrNone;
    case CUIMessage::kDragStep:
        return HandleDrag(message);
    case CUIMessage::kDragEnd:
        if (scale)
            return EndScaleDrag_();
        return NameIs(name, "scrubber") ? EndScrub_() : kErrNone;
    default:
        return kErrNone;
    }
}

int32_t UpdateTimePalette()
{
    // Without a palette there is nothing to refresh, and the answer is still 0.
    if (CTimePalette* palette = TimePalettePointer())
        static_cast<void>(palette->Refresh({.redrawWindow = true}));
    return kErrNone;
}
