// The time room's object: construction, the binding of "time room", opening and closing, the
// messages and the element procedures its buttons share.
#include "application/timeroom/TimeRoom.h"

#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/presets/VelocityPresetFile.h"
#include "application/dialogs/DialogSupport.h"
#include "application/dialogs/PressTracking.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/palettes/ControlPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/EvaluationMode.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/DesktopCover.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxColor.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Set by a constructor whose base came up valid, and cleared by the destructor of the same room.
// TimeRoomHeartbeat compares its identity with it before it touches the room.
CTimeRoom* g_pTimeRoom = nullptr;
// The element last pressed through one of several procedures below, or the one under the pointer
// with the space bar down. It owns nothing and is cleared when the room is destroyed.
CElement* g_pHotElement = nullptr;
CElement* g_pHotCameraDot = nullptr;
// The dot of the clock's current mark, found anew by Open; null when no dot has that index.
CElement* g_pCurTimeDot = nullptr;
CElement* g_pHotMark = nullptr;
CElement* g_pScaleIndicatorArrow = nullptr;

namespace {

// The evaluation word's bit that the room holds while open.
constexpr uint32_t kEvaluateInRoom = 0x2;
// The document camera's mark that the room clears while open.
constexpr uint32_t kCameraMark = 0x4;
// Pointer kinds are kept in an element's user data 2, from where SpaceHoverProc passes them to
// SetPointerKind.
constexpr uint32_t kRulerPointer = 108;
constexpr uint32_t kRulerArrowPointer = 112;
constexpr uint32_t kHandPointer = 124;
constexpr uint32_t kSpaceKey = 0x20;
// The offsets added to it give the selection arrow (+999) a higher priority value than the two end
// arrows (+499).
constexpr int32_t kTopPriority = 0x40000000;

// A missing element counts as nothing to do and answers kErrNone, so callers need no null test.
int32_t Send(CElement* element, CUIMessage& message)
{
    return element != nullptr ? element->Notification(message, element) : kErrNone;
}

// A click message (kind 1) of the element with the press in its coordinates and on the desktop, where
// the element's drags are measured from.
int32_t SendClick(CElement* self, const C2iVector& press, int32_t value)
{
    CUIMessage message(CUIMessage::kCommand, self, press, self->LocalToPelixDesktop(press), value);
    return Send(self, message);
}

bool PointInside(const CElement* element, const C2iVector& point)
{
    const CiRect r = element->LocalLocation();
    // The four edges count as outside: with left 0 and right 10, x from 1 to 9 is inside.
    return point.x > r.left && point.x < r.right && point.y > r.top && point.y < r.bottom;
}

// The entry of an image element's list shown, or its opacity when it has none.
void ShowLook(CImElement* element, uint32_t index, float opacity)
{
    if (element == nullptr)
        return;
    if (element->IxImage() != nullptr)
        static_cast<void>(SetElementImageIndex(element, index, 1));
    // The opacity is set for elements with a picture list as well, so a caller has to pass a
    // fitting value for both: Open shows an unset time dot as entry 0 at opacity 0.
    static_cast<void>(element->SetImOpacity(opacity, 1));
}

} // namespace

CTimeRoom::CTimeRoom(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    // The styles start as opaque black at size 12 and keep that until SetupElements reads them
    // from the resources.
    for (CFoStyle* style : {&m_scaleFont, &m_curveScaleFont, &m_bigBarFontHi, &m_bigBarFont, &m_smallBarFont,
             &m_smallBarFontSel, &m_smallBarFontDim})
        *style = CFoStyle(C22Matrix(12.0f, 0.0f, 0.0f, 12.0f), CImVector(0xff000000u), 0, 0);
    // The && chain stops at the first list that cannot be made, so listsMade has to be tested
    // before the lists are used below.
    const bool listsMade = resEnv != nullptr
        && PoolCreateOwned(m_images1000, *resEnv, kMarkImages, CIxImage::kNoIndex) == kErrNone
        && PoolCreateOwned(m_images905, *resEnv, kIconImages, CIxImage::kNoIndex) == kErrNone;
    // With an invalid base the globals stay untouched, so a room already registered in g_pTimeRoom
    // remains there.
    if (!IsValid())
        return;
    g_pHotElement = nullptr;
    g_pHotCameraDot = nullptr;
    g_pTimeRoom = this;
    // An icon is chosen modulo the size of list 905: an empty list leaves the room invalid.
    m_bValid = listsMade && m_images1000->Result() == kErrNone && m_images1000->IsValid()
            && m_images905 != nullptr && m_images905->IsValid() && m_images905->Entries() > 0
            && m_tlInfo.IsValid() && m_presetSlots.IsValid() && m_cameras.IsValid() && m_presets.IsValid()
        ? 1
        : 0;
}

CTimeRoom::~CTimeRoom()
{
    g_pHotMark = nullptr;
    g_pHotElement = nullptr;
    g_pHotCameraDot = nullptr;
    g_pCurTimeDot = nullptr;
    // The heartbeat's identity is this object's address, so the entry is removed before the
    // members that a beat would use are torn down.
    if (CAppl* appl = CAppl::Appl())
        appl->RemoveFromHCF(intptr_t(this));
    // A room destroyed while open (the program quitting) still has marks on its tracks: each leaves
    // its track first, so that the element tree does not destroy it a second time.
    for (CDynTable<CElement*>* marks : {&m_selKeyMarks, &m_keyMarks})
        for (uint32_t i = marks->Count(); i-- > 0;) {
            CElement* mark = (*marks)[i];
            if (CElement* track = mark->Parent())
                static_cast<void>(track->DestroyDescendent(mark, 0, 0));
            delete mark;
            marks->RemoveAt(i);
        }
    // Spare marks are deleted without the detaching step above, so a mark must have left its track
    // before it goes into this table. Counting down means RemoveAt shifts no other entry, and the
    // test i-- > 0 ends the unsigned loop after index 0.
    for (uint32_t i = m_spareKeyMarks.Count(); i-- > 0;) {
        delete m_spareKeyMarks[i];
        m_spareKeyMarks.RemoveAt(i);
    }
    // The presets are read during set-up, so a room that was not set up has none of its own to
    // write.
    if (IsSetUp() != 0)
        static_cast<void>(m_presets.SavePresets(PresetFiles_()));
    // The elements outlive the pictures they show.
    for (uint32_t i = 0; i < m_presetSlots.Count(); ++i)
        static_cast<void>(m_presetSlots[i]->SetImage(nullptr, 1, 0, 1, 1, 0));
    for (CImElement* element : {m_pCurveArea, m_pCurveScaleTop, m_pCurveScaleRight})
        if (element != nullptr)
            static_cast<void>(element->SetImage(nullptr, 1, 0, 1, 1, 0));
    delete m_pOwnCamera;
    // The table holds plain pointers to cameras the room owns, so they are deleted one by one
    // before it is emptied.
    for (uint32_t i = 0; i < m_cameras.Count(); ++i)
        delete m_cameras[i];
    m_cameras.RemoveAll();
    m_tlInfo.RemoveFrom(0);
    // A room built later may have registered itself here, and its entry must survive this
    // destructor.
    if (g_pTimeRoom == this)
        g_pTimeRoom = nullptr;
}

CTimeRoom* CTimeRoom::Instance()
{
    return g_pTimeRoom;
}

CDocWindow* CTimeRoom::Window_() const
{
    return CurrentDocWindow();
}

SVelocityPresetFiles CTimeRoom::PresetFiles_() const
{
    SVelocityPresetFiles files;
    if (ResEnv() == nullptr)
        return files;
    // Three file names are needed together; with fewer entries, or without the list, the struct
    // goes back as it was default-made.
    const CIxText names(*ResEnv(), 1000, CIxText::kNoIndex);
    if (names.IsValid() && names.Entries() >= 3)
        files = {names.Text(0), names.Text(1), names.Text(2)};
    return files;
}

// ---- Set-up ----

int32_t CTimeRoom::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    // Builds the element tree first, because the bindings below look their elements up in it by
    // name.
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    CElement* root = HoElement();
    if (root == nullptr)
        return kErrNotFound;
    static_cast<void>(root->ResizeAroundDe(0, 0, 0, 1, 1, 0));
    int32_t code = kErrNone;
    // A descendant of parent with its procedures; a missing one ends the set-up with 6.
    const auto bind = [&](CElement* parent, const char* name, const SElementProcs& procs = {}) -> CElement* {
        // The first failure sticks: later calls return null without searching, so a run of
        // bindings can be checked once at its end, as long as that happens before the pointers are
        // used.
        if (code != kErrNone)
            return nullptr;
        CElement* found = nullptr;
        code = FindAndBindChildElement(parent != nullptr ? parent : root, name, found, procs);
        return code == kErrNone ? found : nullptr;
    };
    // A null, or an element of another class, gives null without changing code. That is why
    // elements that must have the right class get a null test of their own after the test of code.
    const auto image = [](CElement* element) { return dynamic_cast<CImElement*>(element); };
    const auto text = [](CElement* element) { return dynamic_cast<CTxElement*>(element); };

    m_pTimelineArea = bind(nullptr, "timeline area", {.button = TimelineAreaProc});
    CElement* bottom = bind(nullptr, "time room background bottom");
    bind(bottom, "ok", {.button = PressTrackProc, .heartbeat = ButtonHoverProc, .key = OkKeyProc});
    for (uint32_t i = 0; i < kTimeDots && code == kErrNone; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "time dot %u", i);
        m_timeDots[i] = image(bind(bottom, name, {.button = TimeDotProc}));
        if (m_timeDots[i] != nullptr) {
            // The dots share one procedure, and user data 0 tells them apart. They stay
            // transparent until Open finds out which marks are set.
            m_timeDots[i]->SetUserData2(1);
            m_timeDots[i]->SetUserData0(intptr_t(i));
            static_cast<void>(m_timeDots[i]->SetImOpacity(0, 0));
        }
    }
    m_pScrollBar = bind(nullptr, "scroll bar");
    m_pScrollUp = bind(m_pScrollBar, "scroll up", {.button = ClickProc, .heartbeat = ButtonHoverProc});
    m_pScrollDown = bind(m_pScrollBar, "scroll down", {.button = ClickProc, .heartbeat = ButtonHoverProc});
    m_pScrollKnob = bind(m_pScrollBar, "scroll knob", {.button = ClickProc});
    m_pTopShadow = bind(nullptr, "top controls shadow");
    m_pScrubberLine = bind(nullptr, "scrubber line");
    m_pSmpte = text(bind(nullptr, "smpte", {.button = ClickProc}));
    m_pCurTimelineText = text(bind(nullptr, "curtimelinetext"));
    m_pCurObjectText = text(bind(nullptr, "curobjecttext"));
    m_pScaleIndicator = image(
        bind(nullptr, "scale indicator", {.button = OpaqueClickProc, .heartbeat = ScaleIndicatorHoverProc}));
    g_pScaleIndicatorArrow = bind(m_pScaleIndicator, "scale indicator arrow");
    // Has to come before the arrow's location is read below, since a failed binding leaves
    // g_pScaleIndicatorArrow null.
    if (code != kErrNone)
        return code;
    if (m_pSmpte == nullptr || m_pCurTimelineText == nullptr || m_pCurObjectText == nullptr)
        return kErrNotFound;
    m_indicatorArrowW = g_pScaleIndicatorArrow->Location().Width();
    m_indicatorW = m_pScaleIndicator != nullptr ? m_pScaleIndicator->Location().Width() : 0;
    m_indicatorArrowHalf = m_indicatorArrowW / 2;
    ShowZoomPosition(0);
    g_pScaleIndicatorArrow->SetUserData0(0);

    m_pScaleBar = bind(nullptr, "timescale bar");
    m_pScaleSelArrow = image(bind(m_pScaleBar, "timescale selection arrow",
        {.button = OpaqueClickProc, .heartbeat = ScaleButtonHoverProc}));
    m_pScaleArrowLeft = image(bind(
        m_pScaleBar, "timescale arrow left", {.button = OpaqueClickProc, .heartbeat = ScaleButtonHoverProc}));
    m_pScaleArrowRight = image(bind(m_pScaleBar, "timescale arrow right",
        {.button = OpaqueClickProc, .heartbeat = ScaleButtonHoverProc}));
    m_pScaleImage = image(
        bind(m_pScaleBar, "timescale image", {.button = NotifyClickProc, .heartbeat = SpaceHoverProc}));
    if (code != kErrNone)
        return code;
    if (m_pScaleSelArrow == nullptr || m_pScaleArrowLeft == nullptr || m_pScaleArrowRight == nullptr
        || m_pScaleImage == nullptr)
        return kErrNotFound;
    static_cast<void>(m_pScaleSelArrow->SetPriority(kTopPriority + 999, 0));
    static_cast<void>(m_pScaleArrowLeft->SetPriority(kTopPriority + 499, 0));
    static_cast<void>(m_pScaleArrowRight->SetPriority(kTopPriority + 499, 0));
    m_pScaleImage->SetUserData2(kRulerPointer);
    static_cast<CElement*>(m_pScaleImage)->SetRender(&CTimeRoom::DrawRuler);
    for (CImElement* arrow : {m_pScaleSelArrow, m_pScaleArrowLeft, m_pScaleArrowRight}) {
        arrow->SetUserData2(kRulerArrowPointer);
        // This is the opacity limit that OpaqueClickProc hands to TestOpacity when one of the
        // arrows is pressed.
        arrow->SetUserData0(0);
        static_cast<void>(arrow->SetImOpacity(0.5f, 0));
    }
    // Off after set-up. When it is on, Open takes over the time palette's scale and Close gives
    // the room's scale back to the palette.
    m_bShareScale = 0;
    m_scaleRect = m_pScaleBar->LocalLocation();

    // The fonts, and the name styles' colours.
    for (auto [style, name] : {std::pair {&m_scaleFont, "timescale font"}, {&m_bigBarFont, "big bar font"},
             {&m_bigBarFontHi, "big bar font"}, {&m_smallBarFont, "small bar font"},
             {&m_smallBarFontSel, "small bar font"}, {&m_smallBarFontDim, "small bar font"},
             {&m_curveScaleFont, "curve scale font"}})
        if (const int32_t r = style->SetupFromRes(*resEnv, name); r != kErrNone)
            return r;
    // The defaults stand unless the list has at least three entries, so the three colours come
    // either from the resource or from the constants, not from a mixture.
    uint32_t nameColours[3] = {kSelectedNameColour, kHighlightedHeaderColour, kDimNameColour};
    {
        const CIxColor colours(*resEnv, 1, CIxColor::kNoIndex);
        if (colours.IsValid() && colours.Entries() >= 3)
            for (uint32_t i = 0; i < 3; ++i)
                nameColours[i] = uint32_t(colours.Color(i));
    }
    // Set after the fonts are read, since styles made from the same font resource are told apart
    // by these colours. The OR fills the top byte: 0x336699 becomes 0xff336699.
    m_smallBarFontSel.SetColor(CImVector(0xff000000u | nameColours[0]));
    m_bigBarFontHi.SetColor(CImVector(0xff000000u | nameColours[1]));
    m_smallBarFontDim.SetColor(CImVector(0xff000000u | nameColours[2]));
    m_scaleArrowW = m_pScaleArrowLeft->Location().Width();
    m_scaleBarW = m_pScaleBar->Location().Width();
    m_selArrowHalf = m_pScaleSelArrow->Location().Width() / 2 + 1;

    m_pTopControls = bind(nullptr, "top controls");
    m_pRenderPreviewEl = image(bind(m_pTopControls, "render preview", {.button = ClickProc}));
    for (const char* name : {"zoom in", "zoom out", "fit in view"})
        bind(m_pTopControls, name, {.button = PressTrackProc, .heartbeat = ButtonHoverProc});
    m_pPan = bind(m_pTopControls, "pan", {.button = OpaqueClickProc, .heartbeat = ButtonHoverProc});
    if (m_pPan != nullptr)
        m_pPan->SetUserData2(kHandPointer);
    m_pRenderSelection = image(
        bind(m_pTopControls, "render selection", {.button = ClickProc, .heartbeat = ButtonHoverProc}));
    m_pPresetScroll = image(bind(m_pTopControls, "velocity preset", {.button = ClickProc}));
    if (code != kErrNone)
        return code;
    {
        // A list with fewer than kCurveColors entries is passed over as a whole, and m_curveColors
        // keeps what it had.
        const CIxColor colours(*resEnv, 0, CIxColor::kNoIndex);
        if (colours.IsValid() && colours.Entries() >= kCurveColors)
            for (uint32_t i = 0; i < kCurveColors; ++i)
                m_curveColors[i] = colours.Color(i);
    }
    // Emptied first so that a second set-up does not add the slots twice.
    m_presetSlots.RemoveAll();
    for (uint32_t i = 0; i < kPresetSlots && code == kErrNone; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "%s%u", "velocity preset", i);
        CImElement* slot = image(bind(m_pTopControls, name, {.button = PresetSlotProc}));
        if (slot == nullptr)
            break;
        if (!m_presetSlots.Append(&slot))
            return kErrMemory;
    }
    if (code != kErrNone)
        return code;
    // Preset files that cannot be read leave the presets read so far; the user's file is then kept
    // as it is at the next save.
    static_cast<void>(LoadPresetList_());
    // -1 is no slot index, so the stored position differs from the 0 that ScrollPresets is given
    // next.
    m_firstPresetSlot = -1;
    static_cast<void>(ScrollPresets(0));
    m_pCurveArea = image(bind(m_pTopControls, "curve area", {.button = OpaqueClickProc}));
    m_pCurveScaleTop = image(bind(m_pTopControls, "curve scale area top"));
    m_pCurveScaleRight = image(bind(m_pTopControls, "curve scale area right"));
    if (code != kErrNone)
        return code;
    // This is a cached place, and it goes stale when the layout moves; FitToDesktop_ therefore
    // works it out again after centring.
    if (m_pCurveArea != nullptr)
        m_curveRect = m_pCurveArea->Translate(m_pCurveArea->LocalLocation(), nullptr);
    for (uint32_t i = 0; i < kCameraDots && code == kErrNone; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "memory dot %u", i);
        CImElement* dot
            = image(bind(m_pTopControls, name, {.button = CameraDotProc, .heartbeat = MemoryDotHoverProc}));
        if (dot != nullptr) {
            dot->SetUserData2(1);
            dot->SetUserData0(intptr_t(i));
            static_cast<void>(dot->SetImOpacity(0, 1));
        }
    }
    m_pPreviewArea = bind(m_pTopControls, "preview screen area", {.button = NotifyClickProc});
    if (m_pPreviewArea != nullptr) {
        m_pPreviewArea->SetUserData2(kHandPointer);
        m_pPreviewArea->SetRender(&CTimeRoom::DrawPreviewArea);
        // The area's own fill would cover the picture, which it draws first.
        if (auto* area = dynamic_cast<CCoElement*>(m_pPreviewArea))
            static_cast<void>(area->SetSolidFill(0, 0));
    }
    m_pDrawer = bind(nullptr, "drawer");
    // The drawer names count from 1, unlike the time dots and memory dots, whose names count from
    // 0.
    for (uint32_t i = 1; i <= 8 && code == kErrNone; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "drawer %u", i);
        bind(m_pDrawer, name, {.button = PressTrackProc, .heartbeat = ButtonHoverProc});
    }
    bind(m_pDrawer, "drawer arrow left", {.button = ArrowTrackProc, .heartbeat = ButtonHoverProc});
    bind(m_pDrawer, "drawer arrow right", {.button = ArrowTrackProc, .heartbeat = ButtonHoverProc});
    if (m_pDrawer != nullptr)
        m_pDrawer->SetUserData0(1);
    m_pDrawerScrubBar = bind(m_pDrawer, "drawer scrubber bar");
    m_pDrawerScrubber = bind(m_pDrawerScrubBar, "drawer scrubber", {.button = OpaqueClickProc});
    if (code != kErrNone)
        return code;

    // The heartbeat, the own camera and the special names.
    if (CAppl* appl = CAppl::Appl()) {
        // Removing the entry first keeps a repeated set-up from subscribing the room twice.
        // Without an application object the set-up goes on with no heartbeat.
        appl->RemoveFromHCF(intptr_t(this));
        if (!appl->SubscribeToHCF(intptr_t(this), &TimeRoomHeartbeat))
            return kErrCreation;
    }
    if (const int32_t r = MakeOwnCamera_(); r != kErrNone)
        return r;
    CDocWindow* window = Window_();
    C3dDocument* document = window != nullptr ? &window->Document() : nullptr;
    // This array, the entry numbers and the name buffers below go by the same index: standard
    // camera 0, the sun, the sky. Without a window the fallbacks are null and the names come out
    // empty.
    const C3dAnimBase* fallbacks[3] = {document != nullptr ? document->StandardCamera(0) : nullptr,
        document != nullptr ? static_cast<const C3dAnimBase*>(document->Sun()) : nullptr,
        document != nullptr ? static_cast<const C3dAnimBase*>(document->Sky()) : nullptr};
    const uint32_t entries[3] = {0, 8, 9};
    char* names[3] = {m_camName, m_sunName, m_skyName};
    for (uint32_t i = 0; i < 3; ++i)
        if (const int32_t r = ReadSpecialName_(entries[i], fallbacks[i], names[i]); r != kErrNone)
            return r;
    return kErrNone;
}

// Can be called again, because the former camera is deleted first. A failure leaves the pointer
// null, which both a later call and the destructor can delete without harm.
int32_t CTimeRoom::MakeOwnCamera_()
{
    delete m_pOwnCamera;
    m_pOwnCamera = static_cast<C3dCamera*>(C3dCamera::New());
    if (m_pOwnCamera == nullptr || !m_pOwnCamera->IsValid()) {
        delete m_pOwnCamera;
        m_pOwnCamera = nullptr;
        return kErrMemory;
    }
    C3dCamera& camera = *m_pOwnCamera;
    camera.ClearFlags();
    camera.ClearFlags2();
    camera.SetFlags(0x4, true);
    camera.SetFlags2(0x1 | 0x400000 | 0x4000, true);
    camera.SetFlags2(0x8000 | 0x10000, false);
    camera.SetFlags(0x2000 | 0x20000 | 0x8000000, true);
    camera.SetBank(0);
    ResetOwnCamera_();
    camera.SetSavedViewScale(1);
    return kErrNone;
}

// Takes the window's special name n, failing that the fallback's own name, failing that an empty
// string, and answers kErrNone in each case. The buffer must hold 32 bytes: longer names are cut
// to 31 characters and the closing zero.
int32_t CTimeRoom::ReadSpecialName_(uint32_t n, const C3dAnimBase* fallback, char* name)
{
    CDocWindow* window = Window_();
    char text[256] = {};
    if (window != nullptr && window->SpecialObjectName(n, text) == kErrNone) {
        std::snprintf(name, 32, "%.31s", text);
        return kErrNone;
    }
    std::snprintf(name, 32, "%s", fallback != nullptr && fallback->Name() != nullptr ? fallback->Name() : "");
    return kErrNone;
}

// ---- Opening and closing ----

void CTimeRoom::FitToDesktop_()
{
    // Covering the desktop comes first, because the size read from Destination below has to be the
    // new one.
    static_cast<void>(CoverDesktop(*this));
    // The room is laid out for the smallest desktop: on a larger one the layout lies centred.
    CElement* root = HoElement();
    CElement* layout = FindChildElement(root, kLayout);
    if (layout == nullptr)
        return;
    const CiRect window = Destination();
    // The rectangle is built in the order top, left, bottom, right, which is why the height stands
    // before the width.
    if (root->Location().Width() != window.Width() || root->Location().Height() != window.Height())
        static_cast<void>(root->SetLocation(CiRect(0, 0, window.Height(), window.Width()), 0));
    const CiRect at = layout->Location();
    // A layout of 1024 x 768 in a window of 1920 x 1080 goes to left 448, top 156. The max keeps a
    // layout larger than the window at 0 instead of a negative place.
    const C2iVector centred(
        std::max(0, (window.Width() - at.Width()) / 2), std::max(0, (window.Height() - at.Height()) / 2));
    if (centred.x != at.left || centred.y != at.top) {
        static_cast<void>(layout->SetLocation(centred, 0));
        Invalidate(nullptr);
    }
    if (m_pCurveArea != nullptr)
        m_curveRect = m_pCurveArea->Translate(m_pCurveArea->LocalLocation(), nullptr);
}

int32_t CTimeRoom::FillRows()
{
    if (m_pTimelineArea == nullptr)
        return kErrNotFound;
    // The integer division counts whole rows, so a strip at the bottom that is lower than one
    // pitch gets no row.
    m_rowCount = m_pTimelineArea->Location().Height() / kRowPitch;
    m_rowsShown = 0;
    m_rowsRect = CiRect();
    // Rows made for an earlier opening are kept and just the missing ones added. The loop ends
    // because AddRow is expected to raise RowCount whenever it answers kErrNone.
    while (int32_t(RowCount()) < m_rowCount)
        if (const int32_t r = AddRow(); r != kErrNone)
            return r;
    return kErrNone;
}

void CTimeRoom::Open(CElement* opener)
{
    if (!IsValid())
        return;
    CDocWindow* window = Window_();
    if (window == nullptr)
        return;
    C3dDocument& document = window->Document();
    FitToDesktop_();
    static_cast<void>(FillRows());
    m_pAnim = &document.Clock();
    m_openDuration = m_pAnim->Duration();
    // A selection left over from before is let go here, ahead of the rebuilding of the list
    // further down.
    if (m_pSelInfo != nullptr)
        ClearCurveEntry_(true);
    C3dCamera* camera = document.StandardCamera(0);
    // The camera's mark is noted before the preview's camera switch hides it.
    if (camera != nullptr)
        m_bCamWasMarked = (camera->Flags() & kCameraMark) != 0 ? 1 : 0;
    // If the standard camera is the active one, the director camera takes its place while the room
    // is open, and m_bListCamera tells Close to make it active again. Otherwise m_bOwnCamera is
    // set and the document's active camera stays as it is.
    if (camera != nullptr && document.ActiveCamera() == camera) {
        document.SetActiveCamera(document.StandardCamera(C3dDocument::kDirector));
        m_bListCamera = 1;
        m_bOwnCamera = 0;
    } else {
        m_bListCamera = 0;
        m_bOwnCamera = 1;
    }
    static_cast<void>(SetViewCamera(m_bOwnCamera == 0, false));
    if (m_bShareScale != 0)
        if (CTimePalette* palette = TimePalettePointer())
            m_secondsPerPixel = palette->SecondsPerPixel();
    // Seconds per pixel times frames per second: 0.1 at 30 frames a second gives 3 frames per
    // pixel. It is worked out after the palette's scale has been taken over, since that may have
    // changed the first factor.
    m_framesPerPixel = float(m_secondsPerPixel * m_pAnim->FrameRate());
    // The slider shows the zoom the room has, also one a new document or the time palette gave it.
    ShowZoomPosition(0);
    // Control+Z in the room steps back through the room's own edits only: the actions of other
    // windows may name elements the list shows, and closing empties the ring as well.
    document.UndoRing().Clear();
    // The mark stays off while the room is open; Close puts back the state noted in
    // m_bCamWasMarked.
    if (camera != nullptr)
        camera->SetFlags(kCameraMark, false);
    SwapPreviewVisibility(false);
    static_cast<void>(RebuildTimelineList(false));
    // Turns fast evaluation off and the room's own bit on, leaving the other bits alone. Close
    // clears both of these bits.
    EvaluationMode = (EvaluationMode & ~kEvaluateFast) | kEvaluateInRoom;
    // Playing, the orbit places the camera without drawing the preview.
    m_bPlaying = 1;
    OrbitPreviewCamera(C2iVector(0, 0));
    // Reset before the room is shown, because a heartbeat that finds it set in a visible room runs
    // PlaybackStep.
    m_bPlaying = 0;
    static_cast<void>(opener);
    EnterModality(0);
    Show(true);
    static_cast<void>(SetElementLocalText(m_pSmpte, m_pAnim->CurrentTimeText(), 1, -1));
    UpdateTimeMarkers(true, 1, true);
    RepositionRows();
    UpdatePreview({.setTime = false, .drawNow = false});
    RedrawCurve(m_pSelCurve);
    // Cleared before the loop, which sets it just for a dot whose index is the clock's current
    // mark; otherwise the dot of an earlier opening would remain.
    g_pCurTimeDot = nullptr;
    for (uint32_t i = 0; i < kTimeDots; ++i) {
        CImElement* dot = m_timeDots[i];
        if (dot == nullptr)
            continue;
        // The dots have three looks: the current mark shows entry 1 opaque, another mark that is
        // set shows entry 0 opaque, and an unset one is entry 0 made transparent.
        if (int32_t(i) == m_pAnim->MarkIndex()) {
            ShowLook(dot, 1, 1);
            g_pCurTimeDot = dot;
        } else {
            ShowLook(dot, 0, m_pAnim->Mark(i) != z3dCAnimManager::kUnsetMark ? 1.0f : 0.0f);
        }
    }
    if (m_pScaleImage != nullptr)
        static_cast<void>(m_pScaleImage->Invalidated(0));
    if (HoElement() != nullptr)
        static_cast<void>(HoElement()->Invalidated(0));
}

// Has to run while the selected entry still exists, since it writes to that entry's timeline;
// Close therefore calls it before it empties m_tlInfo. With nothing selected it just hides the two
// texts.
void CTimeRoom::ClearCurveEntry_(bool redraw)
{
    // Clears bit 0 of the timeline's editor flags and keeps the others.
    if (m_pSelInfo != nullptr && m_pSelInfo->m_pTimeline != nullptr)
        m_pSelInfo->m_pTimeline->SetEditorFlags(m_pSelInfo->m_pTimeline->EditorFlags() & ~1u);
    if (m_pSelRowText != nullptr)
        GiveStyle(m_pSelRowText, m_smallBarFont, redraw ? 1 : 0);
    for (CTxElement* text : {m_pCurObjectText, m_pCurTimelineText})
        if (text != nullptr)
            static_cast<void>(text->Hide(redraw ? 1 : 0));
    // The three describe one selection and are cleared together, so that code which tests one of
    // them does not go on to use a stale other.
    m_pSelCurve = nullptr;
    m_pSelRowText = nullptr;
    m_pSelInfo = nullptr;
}

int32_t CTimeRoom::Close(const CUIMessage& message)
{
    // A preset file that cannot be written must not keep the user in the room: the old file stays.
    if (const int32_t r = m_presets.SavePresets(PresetFiles_()); r != kErrNone)
        if (CAppl* appl = CAppl::Appl())
            appl->Tell(r);
    ClearCurveEntry_(true);
    EvaluationMode &= ~(kEvaluateFast | kEvaluateInRoom);
    SwapPreviewVisibility(true);
    // Stops playback before the keys and tracks are taken apart below.
    m_bPlaying = 0;
    if (const int32_t r = DeselectAllKeys(); r != kErrNone)
        return r;
    if (const int32_t r = EmptyAllTracks(); r != kErrNone)
        return r;
    // The entries go after the tracks have been emptied and ClearCurveEntry_ has dropped
    // m_pSelInfo, so the selection no longer refers to one of them.
    m_tlInfo.RemoveFrom(0);
    CDocWindow* window = Window_();
    if (window != nullptr) {
        C3dDocument& document = window->Document();
        // Reverses what Open did to the standard camera: the mark returns to its noted state, and
        // the camera becomes active again if the director had replaced it. The window's view is
        // updated afterwards, so that it goes by the restored camera.
        if (C3dCamera* camera = document.StandardCamera(0)) {
            camera->SetFlags(kCameraMark, m_bCamWasMarked != 0);
            if (m_bListCamera != 0)
                document.SetActiveCamera(camera);
        }
        static_cast<void>(window->UpdateCameraView());
        window->SetChanged(CDocWindow::kRedoViewAndScene);
    }
    if (m_bShareScale != 0)
        if (CTimePalette* palette = TimePalettePointer())
            palette->SetSecondsPerPixel(m_secondsPerPixel);
    if (HoElement() != nullptr) {
        CUIMessage refresh(CUIMessage::kCommand, "time palette", nullptr, kTree, 1);
        static_cast<void>(HoElement()->Notification(refresh, HoElement()));
    }
    ResetRowNameStyles();
    if (CSkyFogPalette* palette = SkyFogPalettePointer())
        static_cast<void>(palette->Update(true));
    if (CControlPalette* control = ControlPalettePointer(); control != nullptr && control->NanoPending())
        static_cast<void>(control->HandleUIMessage(
            CUIMessage(CUIMessage::kDragStep, "nano preview", "", "control palette", 0)));
    Hide();
    static_cast<void>(LeaveModality());
    // Copies the caller's message and changes its name and group, so the other fields are
    // broadcast as they came in.
    CUIMessage update(message);
    update.m_name = "update palettes";
    update.m_group = "CTimeRoom";
    if (CmdFunction() != nullptr)
        static_cast<void>(CmdFunction()->Broadcast(update));
    // A completed close answers kUITaken instead of kErrNone; an error code can come from the
    // deselecting and emptying steps above. A preset file that fails to save is reported but does
    // not change the answer.
    return kUITaken;
}

int32_t CTimeRoom::HandleResume(CPlatformData*)
{
    // A hidden room needs nothing here, because Open fits it to the desktop itself.
    if (Visible())
        FitToDesktop_();
    return kErrNone;
}

int32_t CTimeRoom::HandleUIMessage(const CUIMessage& message)
{
    // A hidden room leaves messages unanswered, so the handlers below can count on an open one.
    if (!Visible())
        return kErrNone;
    // Messages whose group is the room's tree go two ways: commands to HandleElementMessage, other
    // kinds to the base canvas. A message that has the tree as its name goes to
    // HandleElementMessage whatever its kind.
    if (NameIs(message.m_group, kTree))
        return message.m_kind == CUIMessage::kCommand ? HandleElementMessage(message)
                                                      : CUIHostCanvas::HandleUIMessage(message);
    if (NameIs(message.m_name, kTree))
        return HandleElementMessage(message);
    return CUIHostCanvas::HandleUIMessage(message);
}

// ---- Element procedures ----

int32_t CTimeRoom::PressTrackProc(CElement* self, CElement*&, const C2iVector&, CPlatformData&)
{
    auto* button = dynamic_cast<CImElement*>(self);
    if (button == nullptr)
        return kErrNone;
    // The look is noted before tracking starts, because the callback changes it. With entry 0
    // showing, the button has entry 1 at full opacity while the pointer is inside and entry 0 at
    // opacity 0 outside; the noted look returns before a message goes out.
    const float opacity = button->ImOpacity();
    const uint32_t normal = button->IxImage() != nullptr ? button->IxImage()->Index() : 0;
    const bool inside
        = TrackPress(self, [&](bool in) { ShowLook(button, in ? normal + 1 : normal, in ? 1.0f : 0.0f); });
    ShowLook(button, normal, opacity);
    g_pHotElement = self;
    // Letting go outside the button cancels the press, and no message is sent.
    if (!inside)
        return kErrNone;
    CUIMessage message(CUIMessage::kCommand, self, 1);
    return Send(self, message);
}

int32_t CTimeRoom::ArrowTrackProc(CElement* self, CElement*&, const C2iVector& point, CPlatformData&)
{
    // Arrows work with or without a picture list: pressed inside, one with a list shows entry 1,
    // and one without goes to full opacity. The message carries the place of the press, which
    // PressTrackProc does not pass on.
    auto* arrow = dynamic_cast<CImElement*>(self);
    const bool list = arrow != nullptr && arrow->IxImage() != nullptr;
    const bool inside = TrackPress(self, [&](bool in) {
        if (arrow == nullptr)
            return;
        if (list)
            static_cast<void>(SetElementImageIndex(arrow, in ? 1 : 0, 1));
        else
            static_cast<void>(arrow->SetImOpacity(in ? 1.0f : 0.0f, 1));
    });
    if (list)
        static_cast<void>(SetElementImageIndex(arrow, 0, 1));
    return inside ? SendClick(self, point, 1) : kErrNone;
}

int32_t CTimeRoom::OpaqueClickProc(CElement* self, CElement*&, const C2iVector& point, CPlatformData&)
{
    g_pHotElement = self;
    auto* element = dynamic_cast<CImElement*>(self);
    // A press where the picture fails the opacity test is dropped, so the picture's shape decides
    // what can be clicked, with user data 0 as the limit. An element that is no image skips the
    // test and takes the press anywhere.
    if (element != nullptr && !element->TestOpacity(point, uint8_t(self->UserData0())))
        return kErrNone;
    return SendClick(self, point, 0);
}

int32_t CTimeRoom::NotifyClickProc(CElement* self, CElement*&, const C2iVector& point, CPlatformData&)
{
    g_pHotElement = self;
    // Sent at the press itself without tracking it, so the receiver can follow a drag from there.
    // Its value is 0, where the tracking procedures send 1 after the release.
    return SendClick(self, point, 0);
}

int32_t CTimeRoom::ToggleImageProc(CElement* self, CElement*&, const C2iVector& point, CPlatformData&)
{
    auto* element = dynamic_cast<CImElement*>(self);
    if (element != nullptr) {
        // Without a list the opacity flips: 0.5 becomes 1, and 1 becomes 0. With a list, entry 0
        // becomes 1 and another entry becomes 0. The flip precedes the message, so the receiver
        // finds the new look.
        if (element->IxImage() == nullptr)
            static_cast<void>(element->SetImOpacity(element->ImOpacity() < 1 ? 1.0f : 0.0f, 1));
        else
            static_cast<void>(SetElementImageIndex(element, element->IxImage()->Index() == 0 ? 1 : 0, 1));
    }
    return SendClick(self, point, 1);
}

int32_t CTimeRoom::SpaceHoverProc(CElement* self, const C2iVector& point)
{
    if (PointInside(self, point) && CAppl::Appl() != nullptr && CAppl::Appl()->IsKeyDown(kSpaceKey) != 0) {
        SetPointerKind(int32_t(self->UserData2()), 0);
        // The former hot element is repainted once, at the change of hands; on later calls this
        // element is already the hot one and just the pointer kind is set again.
        if (g_pHotElement != self) {
            if (g_pHotElement != nullptr)
                static_cast<void>(g_pHotElement->Invalidated(0));
            g_pHotElement = self;
        }
    } else if (g_pHotElement == self) {
        // Reached when the pointer has left or the space bar is up. Just the hot element gives the
        // pointer back; if others did so too, they would undo the kind that the element under the
        // pointer has set.
        SetPointerKind(0, 0);
        static_cast<void>(self->Invalidated(0));
        g_pHotElement = nullptr;
    }
    return kErrNone;
}

void GiveStyle(CTxElement* text, const CFoStyle& style, uint8_t update)
{
    // A text whose colour and font already match is left alone, which saves a copy and a redraw.
    // Differences in other parts of the style do not count here.
    const CFoStyle* shown = text->TxStyle();
    if (shown != nullptr && uint32_t(shown->Color()) == uint32_t(style.Color())
        && shown->Font() == style.Font())
        return;
    // The text gets a copy, so the room's own style object is not handed over. If the copy cannot
    // be made, the text keeps its old style.
    CFoStyle* copy = nullptr;
    if (PoolCreate(copy, style) != kErrNone || !copy->IsValid()) {
        delete copy;
        return;
    }
    static_cast<void>(text->SetTxStyle(copy, 1, 1, 1, update));
}

int32_t CTimeRoom::OkKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    // With Control the key-down carries the letter's key, not a character.
    const uint32_t key = uint32_t(data.Message0());
    // Both cases of the letter are accepted, but just together with the command key; a plain n
    // goes on to the two procedures below.
    if ((key == 'n' || key == 'N') && data.CommandWasDown())
        return PressImageButton(self, hit);
    // The cancel procedure is asked just when the Return procedure answers kErrNone, so a key that
    // the first one took, or failed on, is not handled a second time.
    const int32_t taken = ImageButtonReturnKeyProc(self, hit, data);
    return taken != kErrNone ? taken : ImageButtonCancelKeyProc(self, hit, data);
}

int32_t TimeRoomHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    // The identity is the address given at subscription. It is compared with g_pTimeRoom before
    // the room is used, so a beat that arrives for a destroyed room does not reach into freed
    // memory.
    auto* room = reinterpret_cast<CTimeRoom*>(identity);
    if (room != g_pTimeRoom || room == nullptr || !room->Visible())
        return kErrNone;
    // While a window above the room takes the input, the room neither plays nor follows the pointer.
    const CCFEntryParms none;
    // A beat without parameters is tested against a default-made set, so the blocking test runs in
    // either case.
    if (room->IsInputBlocked(parms != nullptr ? *parms : none))
        return kErrNone;
    // Within a beat the playback step comes first, then the pending preview rendering, then the
    // pointer. An answer other than kErrNone from one of the first two ends the beat before the
    // hover looks are brought up to date.
    if (room->m_bPlaying != 0 && room->m_pAnim != nullptr) {
        // Playback evaluates the scene as a time change with auto-key on does.
        const CAutoKeyOn hold(room->m_pAnim);
        if (const int32_t played = room->PlaybackStep(); played != kErrNone)
            return played;
    }
    if (const int32_t rendered = room->ContinuePreviewRender(); rendered != kErrNone)
        return rendered;
    room->UpdateCurvePointer();
    // The elements' hover looks follow the pointer.
    CAppl* appl = CAppl::Appl();
    CElement* root = room->HoElement();
    // The pointer's place is turned from desktop to room and then to root coordinates for the
    // elements. kUITaken from them is no error; other codes are told to the user, and the beat
    // still answers kErrNone.
    if (appl != nullptr && root != nullptr)
        if (const int32_t r
            = root->Heartbeat(root->ParentToLocal(room->PelixDesktopToLocal(appl->PointerLoc())));
            r != kErrNone && r != kUITaken)
            appl->Tell(r);
    return kErrNone;
}
