// The sky and fog palette's element procs and drags, its drawing and the greying cover.
#include "application/skylab/SkyFogPalette.h"

#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/skyeditor/SkySession.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/MemoryDotPress.h"
#include "application/ui/NameIs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr const char* kCover = "cover";
// The order is that of the sky mode scrubber's pictures: ModeIndex turns a mode into its picture
// and SkyModeButtonProc turns the shown picture back into a mode. A mode inserted or moved here
// needs the pictures changed to match.
constexpr uint32_t kModes[]
    = {FourCharCode("soft"), FourCharCode("dark"), FourCharCode("cust"), FourCharCode("aoff")};

bool OptionHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->OptionDown() != 0;
}

// Null when the element belongs to a palette of another class, so procs that also serve elements
// elsewhere must check the result.
CSkyFogPalette* PaletteOf_(CElement* element)
{
    return dynamic_cast<CSkyFogPalette*>(CIconPalette::PaletteOf(element));
}

// What a scrubber's press works on.
struct SScrub {
    CSkyFogPalette* palette = nullptr;
    CImElement* element = nullptr;
    CAppl* appl = nullptr;
};

// The press is the element's; false when its palette, its pictures or the application are missing.
bool BeginScrub(CElement* self, CElement*& hit, SScrub& scrub)
{
    hit = self;
    scrub.palette = PaletteOf_(self);
    scrub.element = CImElement::Cast(self);
    scrub.appl = CAppl::Appl();
    return scrub.palette != nullptr && scrub.element != nullptr && scrub.appl != nullptr;
}

// Gives a reference that can be written to even without a sky session. The settings then go to one
// shared static object, which keeps what was written to it but belongs to no sky, so callers need
// no null check.
CSkySettings& Settings()
{
    static CSkySettings none;
    CSkySession* session = CSkySession::Current();
    return session != nullptr ? session->CurrentSkySettings() : none;
}

// A message of the element: kind, value, data word and first point.
int32_t Notify(CElement* element, int32_t kind, intptr_t value, intptr_t data = 0, C2iVector point = {})
{
    CUIMessage message(kind, element, point, C2iVector(), 0);
    message.SetValue(value);
    message.m_data[0] = data;
    return element->Notification(message, element);
}

// A scrubber's release: the glow starts over and the palette gives the settings to the sky.
int32_t EndScrub(const SScrub& scrub, CElement* self)
{
    scrub.palette->ResetPulse();
    return Notify(self, CUIMessage::kDragStep, 0);
}

// A mode outside kModes counts as picture 0, the same as "soft".
uint32_t ModeIndex(uint32_t mode)
{
    for (uint32_t i = 0; i < 4; ++i)
        if (kModes[i] == mode)
            return i;
    return 0;
}

int32_t Clamp100(int32_t v)
{
    return std::clamp(v, 0, 100);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Picture rules.

uint32_t CSkyFogPalette::SinglePicture(float v, uint32_t n)
{
    // The value is cut to a whole number first, so 0.9 shows picture 0 just as 0 does, while 1
    // already shows picture 1. Picture 0 thus means nothing at all, and the smallest real setting
    // can be told from it.
    const auto whole = int32_t(v);
    if (whole == 0 || n == 0)
        return 0;
    // With 11 pictures, 1 gives 1.1 and so picture 1, 50 gives just under 6 and so picture 5, and
    // 100 gives just under 11 and so picture 10. The float 0.01f widened to double lies slightly
    // below 0.01; written as a double constant, 50 would land on picture 6.
    const auto index = uint32_t(std::max(0.0, double(n - 1) * whole * double(0.01f) + 1));
    return std::min(n - 1, index);
}

// Density picks one of 6 columns, with column 0 kept for density 0, and thickness one of 12 rows,
// where 0 has no picture of its own. Density 50 and thickness 50 give column 3 and row 5, so
// picture 3 + 6 * 5 = 33; 100 and 100 give 5 + 6 * 11 = 71, the last of 72.
uint32_t CSkyFogPalette::FogPicture(float d, float t, uint32_t n)
{
    const auto density = int32_t(d);
    const uint32_t column
        = density == 0 ? 0 : std::min(5u, uint32_t(std::max(0.0, density * double(0.06f) + 1)));
    const uint32_t row = std::min(11u, uint32_t(std::max(0.0, int32_t(t) * double(0.12f))));
    return n == 0 ? 0 : std::min(n - 1, column + 6 * row);
}

// ---------------------------------------------------------------------------------------------
// Heartbeat procs.

int32_t CSkyFogPalette::Hover_(CElement* self, bool inside)
{
    CSkyFogPalette* palette = PaletteOf_(self);
    if (palette == nullptr)
        return 0;
    if (inside) {
        // The pointer shape is set only on the pass that makes the element hot, not on every
        // heartbeat. A covered element becomes hot too but leaves the pointer as it was.
        if (palette->Hot() != self) {
            palette->SetHot_(self);
            if (self->Active() == 0)
                return 0;
            SetPointerKind(int32_t(self->UserData(CExObject::kUser1)), 1);
        }
        return kUITaken;
    }
    // Only the element that is still hot may clear the state. When a neighbour has become hot
    // first, resetting here would undo the pointer shape the neighbour has just set.
    if (palette->Hot() == self) {
        palette->SetHot_(nullptr);
        if (self->UserData(CExObject::kUser1) != 0)
            SetPointerKind(0, 1);
    }
    return 0;
}

int32_t CSkyFogPalette::HoverPointerProc(CElement* self, const C2iVector& point)
{
    return Hover_(self, Inside(self, point));
}

// The radius is half the width, so the element is expected to be about square. In a 40 by 40
// element the centre is (20, 20): the point (20, 0) is 20 away and counts, the corner (0, 0) is 28
// away and does not.
bool CSkyFogPalette::InsideBall(const CElement* element, const C2iVector& point)
{
    const CiRect area = element->Location();
    const int32_t w = area.right - area.left;
    const int32_t h = area.bottom - area.top;
    const int32_t dx = point.x - w / 2;
    const int32_t dy = point.y - h / 2;
    return int32_t(CMath::isqrt_(uint32_t(dx * dx + dy * dy), 0)) <= w / 2;
}

int32_t CSkyFogPalette::SunControlHoverProc(CElement* self, const C2iVector& point)
{
    return Hover_(self, InsideBall(self, point));
}

// ---------------------------------------------------------------------------------------------
// Button procs.

int32_t CSkyFogPalette::MenuButtonProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    hit = self;
    // The pointer's position travels as the message's first point, which is where ShowSkyModeMenu
    // and ShowSkyFogMenu open their menus.
    return Notify(self, CUIMessage::kCommand, 0, 0, data.PointerLoc());
}

int32_t CSkyFogPalette::SunMoonButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    CImElement* toggle = CImElement::Cast(self);
    CAppl* appl = CAppl::Appl();
    if (toggle == nullptr || appl == nullptr)
        return 0;
    const uint32_t before = ImageIndex(toggle);
    // The flip relies on exactly two pictures, 0 and 1. The index is unsigned, so 1 - before would
    // wrap to a huge number for any higher picture.
    ShowImage(toggle, 1 - before);
    // The changed picture is shown for a minimum time before tracking starts, so that even a very
    // short click can be seen.
    WaitTicks(kPressTicks);
    SetPointerKind(0, 1);
    const C2iVector press = data.PointerLoc();
    bool inside = true;
    C2iVector at = press;
    while (appl->TrackMouseDown(at) != 0) {
        // The pointer is tracked in desktop coordinates. Its distance from the press is added to
        // the local press point to get the current local point; the other tracking loops here
        // convert in the same way.
        const bool now = Inside(self, point + (at - press));
        if (now != inside) {
            inside = now;
            ShowImage(toggle, inside ? 1 - before : before);
        }
    }
    if (!Inside(self, point + (at - press)))
        return 0;
    // Sent only for a release on the button. The settings are not touched here: the proc changes
    // the picture alone and leaves the switch itself to whoever handles the command.
    return Notify(self, CUIMessage::kCommand, 0);
}

int32_t CSkyFogPalette::DotButtonProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    // The sky lab's dots share the palette's selection.
    CSkyFogPalette* palette = SkyFogPalettePointer();
    return palette != nullptr ? PressMemoryDot(self, palette->m_pSelectedDot) : 0;
}

// Serves the controls whose drag runs in a method of the palette, such as the cloud profile and
// the sun ball. The proc only sorts out double clicks and the Option key and then sends a
// kDragStep message, from which the drag is started.
int32_t CSkyFogPalette::ControlButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    CSkyFogPalette* palette = PaletteOf_(self);
    // A covered control takes no press.
    if (palette == nullptr || self->Active() == 0)
        return 0;
    // A double click with Control switches the sun placement in the view; without it, it asks for
    // the sky lab.
    if (IsDoubleClick(self)) {
        CAppl* appl = CAppl::Appl();
        if (appl == nullptr || appl->ControlDown() == 0) {
            palette->AskForSkyLab_();
            return kUITaken;
        }
        if (CDocWindow* window = CurrentDocWindow()) {
            window->SetSunMode(!window->SunMode());
            // The change has to be marked before RedrawView, which is asked to draw the new state
            // at once.
            window->SetChanged(CDocWindow::kRedoViewAndScene);
            static_cast<void>(window->RedrawView(false));
        }
        return kUITaken;
    }
    if (self == palette->m_pCloudFreqAmp) {
        const bool option = OptionHeld();
        // The value is the one UpdateClouds takes: 1 remembers the cloud layers and switches them
        // off, 0 brings them back when both are off. With Option the press ends here with a
        // kDragStep of value 1 instead of 0, and m_pressDesktop is not renewed.
        static_cast<void>(palette->Send_("update clouds", option ? 1 : 0));
        if (option)
            return Notify(self, CUIMessage::kDragStep, 1);
    }
    palette->ResetPulse();
    // The drags measure their steps from the press, not from where the pointer is when they start.
    palette->m_pressDesktop = data.PointerLoc();
    // m_pressDesktop must be stored before this message goes out, because CloudFreqAmpDrag and
    // SunControlDrag read it as soon as they start. They pair it with this local point, so both
    // must describe the same press.
    return Notify(self, CUIMessage::kDragStep, 0, 0, point);
}

int32_t CSkyFogPalette::SkyModePickerButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    CSkyFogPalette* palette = PaletteOf_(self);
    // The picker shows up to three colours but has a single user datum, so the datum is loaded
    // with the colour under the pointer before the picking proc runs. A press on the line between
    // two bands has no band and leaves the datum as it was.
    const CSkySettings& s = Settings();
    if (palette != nullptr && s.m_skyMode == FourCharCode("aoff")) {
        self->SetUserData(CExObject::kUser0, intptr_t(s.m_plainColor.Get()));
    } else if (palette != nullptr && s.m_skyMode == FourCharCode("cust")) {
        const CImVector bands[] = {s.m_customLeftColor, s.m_customMiddleColor, s.m_customRightColor};
        if (const int32_t band = palette->BandAt_(point); band >= 0)
            self->SetUserData(CExObject::kUser0, intptr_t(bands[band].Get()));
    }
    return ColourPickNoPaintProc(self, hit, point, data);
}

// One proc for four scrubbers, told apart by element name, so renaming an element in the resources
// needs the same change here. Option switches the effect off without a drag; a plain press
// switches it on and then drags its value. An element of another name answers 1 with no setting
// changed.
int32_t CSkyFogPalette::ScrubberButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    SScrub scrub;
    if (!BeginScrub(self, hit, scrub))
        return 1;
    CSkyFogPalette* palette = scrub.palette;
    const bool option = OptionHeld();
    CSkySettings& s = Settings();
    float* field = nullptr;
    const char* name = self->Name();
    if (NameIs(name, "shadow intensity") || NameIs(name, "haze intensity")) {
        // Shadows and haze each have a flag and a cover of their own, set here directly. The two
        // cloud scrubbers share their layers with the cloud profile, so they go through the
        // "update clouds" message, which handles all of them together.
        static_cast<void>(SetCoverState(self, !option, true));
        (NameIs(name, "shadow intensity") ? s.m_shadowsOn : s.m_hazeOn) = option ? 0 : 1;
        field = NameIs(name, "shadow intensity") ? &s.m_shadowIntensity : &s.m_hazeDensity;
    } else if (NameIs(name, "cloud height") || NameIs(name, "cloud cover")) {
        static_cast<void>(palette->Send_("update clouds", option ? 1 : 0));
        field = NameIs(name, "cloud height") ? &s.m_cloudHeight : &s.m_cloudCover;
    } else {
        return 1;
    }
    static_cast<void>(self->Heartbeat(point));
    // Switching off needs no tracking, but the step message still has to be sent so that the
    // palette hands the changed flag to the sky. The stored value stays, ready for when the effect
    // is switched on again.
    if (option)
        return Notify(self, CUIMessage::kDragStep, 0);
    // The drag works in whole units, one per pixel, and writes the field only at release. A stored
    // 42.7 is therefore taken as 42 and written back as 42 even if the pointer never moves.
    auto value = int32_t(*field);
    char text[32];
    const auto readout = [&] {
        std::snprintf(text, sizeof text, "22%ld", long(value));
        palette->SendReadout_(self, text);
    };
    readout();
    const C2iVector press = data.PointerLoc();
    int32_t lastX = point.x;
    C2iVector at = press;
    while (scrub.appl->TrackMouseDown(at) != 0) {
        const int32_t x = point.x + (at.x - press.x);
        if (x != lastX) {
            // Clamping at each step forgets any overshoot, so turning back takes effect at once:
            // from 95, 20 pixels right give 100 and 10 pixels back give 90. Measured from the
            // press instead, the same way back would still read 100.
            value = Clamp100(value + (x - lastX));
            lastX = x;
            ShowImage(scrub.element, SinglePicture(float(value), ImageCount(scrub.element)));
        }
        readout();
    }
    *field = float(value);
    return EndScrub(scrub, self);
}

// A drag scrubs through the modes, while a click without sideways movement moves on to the next
// one.
int32_t CSkyFogPalette::SkyModeButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    SScrub scrub;
    if (!BeginScrub(self, hit, scrub))
        return 0;
    CImElement* mode = scrub.element;
    const CiRect area = self->LocalLocation();
    // The border and the strip of 8 rows at the bottom do not belong to the scrubber; a press
    // there changes nothing.
    if (!(area.left < point.x && point.x < area.right && area.top < point.y && point.y < area.bottom - 8))
        return 0;
    CSkySettings& s = Settings();
    const uint32_t n = ImageCount(mode);
    // Besides having nothing to scrub, a single picture would make the division by n - 1 below a
    // division by zero.
    if (n < 2)
        return 0;
    // The start value must lead back to the picture already shown. With four pictures the step is
    // 100 / 3 = 33, so mode 2 starts at 66 and SinglePicture gives 2.98, picture 2. One pixel to
    // the right makes it 67 and already shows picture 3.
    auto value = int32_t(ModeIndex(s.m_skyMode) * (100 / (n - 1)));
    const C2iVector press = data.PointerLoc();
    int32_t lastX = point.x;
    bool moved = false;
    C2iVector at = press;
    while (scrub.appl->TrackMouseDown(at) != 0) {
        SetPointerKind(kScrubCursor, 1);
        const int32_t x = point.x + (at.x - press.x);
        if (x != lastX) {
            value = Clamp100(value + (x - lastX));
            lastX = x;
            ShowImage(mode, SinglePicture(float(value), n));
            moved = true;
        }
    }
    SetPointerKind(0, 1);
    // A plain click goes round in a circle: with four pictures, 3 is followed by 0. A drag that
    // returns to its starting point still counts as moved and does not step on.
    if (!moved)
        ShowImage(mode, (ImageIndex(mode) + 1) % n);
    // The mode is read back from the picture on show, so click and drag end in the same way. A
    // picture beyond the four modes leaves the setting as it was.
    if (const uint32_t shown = ImageIndex(mode); shown < 4)
        s.m_skyMode = kModes[shown];
    return EndScrub(scrub, self);
}

// A two-way scrubber: sideways for density, up and down for thickness. Unlike ScrubberButtonProc
// it writes the settings at each step, but the sky still gets them only with the step message at
// release.
int32_t CSkyFogPalette::FogScrubberButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    SScrub scrub;
    if (!BeginScrub(self, hit, scrub))
        return 0;
    CSkyFogPalette* palette = scrub.palette;
    const bool option = OptionHeld();
    CSkySettings& s = Settings();
    static_cast<void>(SetCoverState(self, !option, true));
    s.m_fogOn = option ? 0 : 1;
    static_cast<void>(self->Heartbeat(point));
    if (option)
        return Notify(self, CUIMessage::kDragStep, 0);
    auto density = int32_t(s.m_fogDensity);
    auto thickness = int32_t(s.m_fogThickness);
    char text[48];
    const auto readout = [&] {
        std::snprintf(text, sizeof text, "22%ld  %ld", long(density), long(thickness));
        palette->SendReadout_(self, text);
    };
    readout();
    const C2iVector press = data.PointerLoc();
    C2iVector last = point;
    C2iVector at = press;
    while (scrub.appl->TrackMouseDown(at) != 0) {
        const C2iVector local = point + (at - press);
        if (local.x != last.x || local.y != last.y) {
            density = Clamp100(density + (local.x - last.x));
            // Local y grows downwards, hence the minus: dragging up thickens the fog. From 40 and
            // 40, 10 pixels right and 20 up give density 50 and thickness 60, which is column 3 of
            // row 7, picture 45.
            thickness = Clamp100(thickness - (local.y - last.y));
            last = local;
            s.m_fogDensity = float(density);
            s.m_fogThickness = float(thickness);
            ShowImage(scrub.element, FogPicture(s.m_fogDensity, s.m_fogThickness, ImageCount(scrub.element)));
        }
        readout();
    }
    return EndScrub(scrub, self);
}

int32_t CSkyFogPalette::CloudFreqAmpDrag(const C2iVector& press)
{
    CAppl* appl = CAppl::Appl();
    CSkySettings& s = Settings();
    if (appl == nullptr || m_pCloudFreqAmp == nullptr)
        return 0;
    char text[48];
    const auto readout = [&] {
        std::snprintf(text, sizeof text, "22%ld  %ld", long(int32_t(s.m_cloudFrequency)),
            long(int32_t(s.m_cloudAmplitude)));
        SendReadout_(m_pCloudFreqAmp, text);
    };
    readout();
    const C2iVector pressDesktop = m_pressDesktop;
    C2iVector last = press;
    C2iVector at = pressDesktop;
    while (appl->TrackMouseDown(at) != 0) {
        const C2iVector local = press + (at - pressDesktop);
        if (local.x != last.x || local.y != last.y) {
            // Frequency moves by one per pixel within 0 to 200, amplitude by two per pixel upwards
            // within -500 to 500. From 100 and 0, 10 pixels right and 30 up give 110 and 60. As in
            // the scrubbers, clamping each step lets a turn back take effect at once.
            s.m_cloudFrequency = float(std::clamp(int32_t(s.m_cloudFrequency) + (local.x - last.x), 0, 200));
            s.m_cloudAmplitude
                = float(std::clamp(int32_t(s.m_cloudAmplitude) - 2 * (local.y - last.y), -500, 500));
            DrawCloudProfile(true);
            last = local;
        }
        readout();
    }
    ResetPulse();
    // While dragging, only the small profile is redrawn. The sky gets the result here in one
    // Refresh, so the whole drag makes a single undo step; it is sent even if the pointer did not
    // move.
    Refresh();
    // With nothing hot, Hover_ treats its next pass over the element as a fresh entry and sets the
    // pointer shape again.
    SetHot_(nullptr);
    return 0;
}

int32_t CSkyFogPalette::SunControlDrag(const C2iVector& press)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_pSunControl == nullptr || !InsideBall(m_pSunControl, press))
        return 1;
    CSkySettings& s = Settings();
    const C2iVector pressDesktop = m_pressDesktop;
    bool moved = false;
    C2iVector at = pressDesktop;
    {
        // The hider is made on the first tracked pass, so a click released at once never hides the
        // pointer. It lives only in this block, whose end shows the pointer again.
        std::optional<CPointerHider> hider;
        while (appl->TrackMouseDown(at) != 0) {
            if (!hider)
                hider.emplace();
            const C2iVector step = at - pressDesktop;
            if (step.x != 0 || step.y != 0) {
                // The disc shows x and z; y is the depth.
                SSphereShading::MoveDirectionByStep(
                    s.m_sunDirection.x, s.m_sunDirection.z, s.m_sunDirection.y, step.x, step.y, true);
                // The flag and the sun / moon picture are derived from the direction and must
                // follow it at each step, since the drag can carry the sun across the horizon.
                // Height 0 counts as down.
                s.m_sunUp = s.m_sunDirection.y > 0 ? 1 : 0;
                if (CImElement* toggle = Find_("sun / moon"))
                    ShowImage(toggle, s.m_sunUp != 0 ? 0 : 1);
                DrawSunLightControl(true);
                moved = true;
            }
            // The pointer goes back to the press after each pass, so step is the movement since
            // the last pass and not since the press. This also lets the drag go on without ever
            // meeting the edge of the screen.
            MovePointerTo(pressDesktop.x, pressDesktop.y);
        }
        // Put back once more while the pointer is still hidden; after the block it would be seen
        // to jump.
        MovePointerTo(pressDesktop.x, pressDesktop.y);
    }
    ResetPulse();
    if (moved)
        Refresh();
    return 0;
}

void CSkyFogPalette::SendReadout_(CElement*, const char* text)
{
    CUIMessage message(CUIMessage::kStatusText, text, "02 ", nullptr, CUIMessage::kBroadcast);
    message.SetValue(1);
    Broadcast_(message);
}

// The thirds must agree with the edges in DrawSkyModePicker, or a press would pick a colour other
// than the one under the pointer. For a width of 60 the limits are 20 and 40: x 1 to 19 is band 0,
// 21 to 39 band 1, 41 to 59 band 2, and 0, 20 and 40 themselves give -1.
int32_t CSkyFogPalette::BandAt_(const C2iVector& local) const
{
    CImElement* picker = m_pPickers[0];
    CImage* image = picker != nullptr ? picker->Image() : nullptr;
    if (image == nullptr)
        return -1;
    const CiRect all = image->TotalArea();
    const int32_t w = all.right - all.left;
    if (local.y < 0 || local.y >= all.bottom - all.top)
        return -1;
    const int32_t first = w / 3;
    const int32_t second = 2 * w / 3;
    if (local.x > 0 && local.x < first)
        return 0;
    if (local.x > first && local.x < second)
        return 1;
    if (local.x > second && local.x < w)
        return 2;
    return -1;
}

// Only the sky mode picker has texts that depend on the settings; other elements go to the base
// class. In "cust" the second number follows the band, 1, 2 or 3, and a point on a dividing line
// gets 3 like the right band.
void CSkyFogPalette::SendHelp_(CElement* hot)
{
    if (hot == nullptr || hot != m_pPickers[0]) {
        CIconPalette::SendHelp_(hot);
        return;
    }
    const CSkySettings& s = Settings();
    int32_t first = 0;
    int32_t second = 1;
    if (s.m_skyMode == FourCharCode("aoff")) {
        first = 4;
        second = 5;
    } else if (s.m_skyMode == FourCharCode("cust")) {
        CAppl* appl = CAppl::Appl();
        const C2iVector local = appl != nullptr ? hot->PelixDesktopToLocal(appl->PointerLoc()) : C2iVector();
        const int32_t band = BandAt_(local);
        second = band == 0 ? 1 : band == 1 ? 2 : 3;
    }
    char title[256] = {};
    char text[256] = {};
    if (HelpTexts_(hot->Name(), first, second, title, text, sizeof title))
        Broadcast_(CUIMessage(CUIMessage::kStatusText, title, text, nullptr, CUIMessage::kBroadcast));
}

// The picker stays the hot element while the pointer crosses from one band to the next, so a
// change of hot element alone would not show that the help text is out of date.
bool CSkyFogPalette::HelpDue_()
{
    return Hot() != nullptr && Hot() == m_pPickers[0];
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void CSkyFogPalette::OwnImage(CImElement* element)
{
    if (element == nullptr)
        return;
    const CiRect area = element->Location();
    CImage* image = nullptr;
    if (PoolCreate(image,
            CImCreation(CApplCore::appl_->SpoolEnv(), uint32_t(area.right - area.left),
                uint32_t(area.bottom - area.top)),
            CImParms())
            == kErrNone
        && image->IsValid() && image->SetIVs(0xFF000000u)
        && element->SetImage(image, 0, 1, 1, 1, 0) == kErrNone) {
        // From here the element destroys the image. If an earlier step fails, the image still
        // belongs to this function, which is why the other branch deletes it.
        static_cast<void>(element->SetImAutoDestroy(1));
        // The ball and the profile write their pixels without alpha: the picture is shown opaque.
        static_cast<void>(element->SetImUseAlpha(0, 0));
    } else {
        delete image;
    }
}

int32_t CSkyFogPalette::SetSwatchColor(CElement* element, uint32_t colour, bool redraw)
{
    CImElement* swatch = CImElement::Cast(element);
    if (swatch == nullptr)
        return kErrParam;
    // The colour is kept without alpha, so 0xFF336699 is stored as 0x336699, while the picture
    // below is filled opaque. It is stored before the picture is looked for, so a swatch without
    // one answers kErrStatus but has its new colour.
    element->SetUserData(CExObject::kUser0, intptr_t(colour & 0x00FFFFFF));
    CImage* image = swatch->Image();
    if (image == nullptr)
        return kErrStatus;
    // SetIVs fills just the active area, so a smaller area left by earlier drawing would colour
    // only part of the swatch.
    image->SetActiveArea(image->TotalArea());
    image->SetIVs(0xFF000000u | colour);
    static_cast<void>(swatch->ImChanged(0, 0, 0));
    if (redraw)
        static_cast<void>(swatch->InvalidatedIm(0, 0));
    return kErrNone;
}

// The picker is of use only in the two modes with colours of their own, "aoff" with one and "cust"
// with three; in the others it is hidden. Its visibility is therefore settled here and follows the
// mode at each call.
void CSkyFogPalette::DrawSkyModePicker(bool redraw)
{
    CImElement* picker = m_pPickers[0];
    CImage* image = picker != nullptr ? picker->Image() : nullptr;
    if (image == nullptr)
        return;
    const CSkySettings& s = Settings();
    if (s.m_skyMode != FourCharCode("aoff") && s.m_skyMode != FourCharCode("cust")) {
        if (picker->Visible() != 0)
            static_cast<void>(picker->Hide(1));
        return;
    }
    if (picker->Visible() == 0)
        static_cast<void>(picker->Show(1));
    const CiRect all = image->TotalArea();
    if (s.m_skyMode == FourCharCode("aoff")) {
        image->SetActiveArea(all);
        image->SetIVs(0xFF000000u | s.m_plainColor.Get());
    } else {
        const int32_t w = all.right;
        const int32_t edges[] = {all.left, w / 3, 2 * w / 3, w};
        const CImVector colours[] = {s.m_customLeftColor, s.m_customMiddleColor, s.m_customRightColor};
        for (int32_t i = 0; i < 3; ++i) {
            image->SetActiveArea(CiRect(all.top, edges[i], all.bottom, edges[i + 1]));
            image->SetIVs(0xFF000000u | colours[i].Get());
        }
        // The loop leaves the active area on the right band; later drawing expects the whole
        // picture.
        image->SetActiveArea(all);
    }
    static_cast<void>(picker->ImChanged(0, 0, 0));
    if (redraw)
        static_cast<void>(picker->InvalidatedIm(0, 0));
}

// Has to run before the first DrawSunLightControl and again if the element changes size, since the
// shading is laid out for these measures.
void CSkyFogPalette::SetupSunShading()
{
    if (m_pSunControl == nullptr)
        return;
    const CiRect area = m_pSunControl->Location();
    m_sunShading.Setup(area.right - area.left, area.bottom - area.top);
    BuildSunRamps();
}

// The ramps depend on the sun's colour alone. Redraw rebuilds them before it draws the ball, while
// a sun drag changes only the direction and can go on using them.
void CSkyFogPalette::BuildSunRamps()
{
    SSphereShading::BuildSunRamps(Settings().m_sunColor.Get(), m_sunLit, m_sunShade);
}

void CSkyFogPalette::DrawSunLightControl(bool redraw)
{
    CImage* image = m_pSunControl != nullptr ? m_pSunControl->Image() : nullptr;
    if (image == nullptr)
        return;
    const C3dVector& sun = Settings().m_sunDirection;
    const SSphereShading::SLight light
        = m_sunShading.LightVector(sun.x, sun.z, sun.y < 0, SSphereShading::EKnob::kSun);
    // The ball lies on the palette's ground: the picture starts as a mark the ball's colours (alpha
    // 0) never carry; what the ball leaves marked becomes clear, the ball itself opaque.
    constexpr uint32_t kUnwritten = 0x7F000000u;
    image->SetActiveArea(image->TotalArea());
    image->SetIVs(kUnwritten);
    m_sunShading.DrawLit(*image, light, m_sunLit, m_sunShade);
    {
        const CiRect all = image->TotalArea();
        CImNavigator pixels(image, &all, {.changed = true, .write = true});
        for (int32_t y = 0; pixels.IsValid() && y < all.Height(); ++y) {
            CImVector* row = pixels.Row(uint32_t(y));
            // A ball pixel 0x00C08040 becomes 0xFFC08040. Even a black one, 0x00000000, differs
            // from the mark and becomes opaque black, which a mark of plain 0 would not allow.
            for (int32_t x = 0; x < all.Width(); ++x)
                row[x] = CImVector(row[x].Get() == kUnwritten ? 0u : row[x].Get() | 0xFF000000u);
        }
    }
    static_cast<void>(m_pSunControl->ImChanged(0, 0, 0));
    if (redraw)
        static_cast<void>(m_pSunControl->InvalidatedIm(0, 0));
}

// Draws the cloud layer's cross-section as a filled curve from the real stratus texture, so the
// control shows what frequency, amplitude and height do to the sky. It is drawn at twice the size
// and scaled down with a bilinear filter, which smooths the steps of the curve.
void CSkyFogPalette::DrawCloudProfile(bool redraw)
{
    CImage* image = m_pCloudFreqAmp != nullptr ? m_pCloudFreqAmp->Image() : nullptr;
    if (image == nullptr)
        return;
    const CSkySettings& s = Settings();
    const CiRect all = image->TotalArea();
    const int32_t width = all.right - all.left;
    const int32_t height = all.bottom - all.top;
    CImage work(
        CImCreation(CApplCore::appl_->SpoolEnv(), uint32_t(2 * width), uint32_t(2 * height)), CImParms());
    if (!work.IsValid() || !work.SetIVs(0x000000A0u))
        return;
    const CiRect workArea = work.TotalArea();
    {
        CImNavigator nav(&work, &workArea, {.changed = true, .write = true});
        if (!nav.IsValid())
            return;
        const int32_t W = 2 * (width / 2);
        const int32_t H = height;
        // A cloud height of 0 to 100 becomes 30000 to 190000; 50 gives 110000.
        const double h = s.m_cloudHeight * 0.01 * 160000 + 30000;
        C3dDocument* document = dynamic_cast<C3dDocument*>(C3dCurrentDocument::Document());
        const C3dTexture* stratus
            = document != nullptr && document->Sky() != nullptr ? document->Sky()->CloudTexture(0) : nullptr;
        // The inputs the sky samples its clouds with.
        STextureEvalContext& context = TextureEvalContext();
        context.m_TextureSlope = 1.0;
        context.m_TextureHeight = 10.0;
        context.m_TextureSide = 0.0;
        for (int32_t t = -W, column = 0; t <= W && column < 2 * width; ++t, ++column) {
            // Without a document, a sky or a stratus texture the sample stays at the middle, and
            // the curve is a flat line at half height.
            double v = 0.5;
            if (stratus != nullptr) {
                STextureResult sample = stratus->Data().result;
                // The columns run from -W to W, so a frequency of 100 samples the texture from -1
                // to 1 and 200 from -2 to 2. At 0 every column samples the same point and the
                // curve is flat.
                C3dTexture::SData::EvaluateAt(
                    s.m_cloudFrequency * 0.005 * 2 * t / (W != 0 ? W : 1), h, 107, stratus->Data(), sample);
                v = sample.value;
            }
            // The amplitude stretches the sample around the middle: 100 leaves it as it is, 0
            // flattens it to 0.5, and a negative one turns it upside down. With 50 a sample of 0.9
            // becomes 0.7. Large amplitudes run into the clamp and give flat tops and bottoms.
            const double w = std::clamp(((2 * v - 1) * (s.m_cloudAmplitude * 0.002 * 5) + 1) * 0.5, 0.0, 1.0);
            // Row 0 is the top, so a high sample gives a small r: with H 40 and w 0.75 the fill
            // starts at row 20 of 80. The limit keeps at least the lowest row filled when w is 0.
            const int32_t r = std::min(2 * H - 1, int32_t(2 * H - w * 2 * H));
            // The outline is the row just above the fill. When the fill reaches the top there is
            // no such row, and the column has no outline.
            if (r > 0)
                nav.Row(uint32_t(r - 1))[column] = CImVector::MakeRGB(87, 57, 37);
            for (int32_t row = std::max(r, 0); row < 2 * H; ++row)
                nav.Row(uint32_t(row))[column] = CImVector::MakeRGB(203, 203, 203);
        }
    }
    image->SetActiveArea(all);
    image->Resample(&work, CImage::kBilinear);
    static_cast<void>(m_pCloudFreqAmp->ImChanged(0, 0, 0));
    if (redraw)
        static_cast<void>(m_pCloudFreqAmp->InvalidatedIm(0, 0));
}

void CSkyFogPalette::ShowScrubber_(const char* name, bool on, uint32_t picture)
{
    CImElement* element = Find_(name);
    if (element == nullptr)
        return;
    // No redraw is asked for here, because Redraw, which calls this for each scrubber, invalidates
    // the whole palette once at its end.
    static_cast<void>(SetCoverState(element, on, false));
    ShowImage(element, std::min(picture, ImageCount(element) > 0 ? ImageCount(element) - 1 : 0));
}

// Brings all controls in line with the current settings. It changes no sky and makes no undo step,
// but it does write one setting, m_sunUp, which it derives anew from the sun's direction.
void CSkyFogPalette::Redraw()
{
    CSkySettings& s = Settings();
    if (m_pSkyMode != nullptr)
        ShowImage(m_pSkyMode, ModeIndex(s.m_skyMode));
    DrawSkyModePicker(false);
    const auto single = [this](const char* name, float v) {
        CImElement* element = Find_(name);
        return element != nullptr ? SinglePicture(v, ImageCount(element)) : 0;
    };
    ShowScrubber_("shadow intensity", s.m_shadowsOn != 0, single("shadow intensity", s.m_shadowIntensity));
    CImElement* fog = Find_("fog height & intensity");
    ShowScrubber_("fog height & intensity", s.m_fogOn != 0,
        fog != nullptr ? FogPicture(s.m_fogDensity, s.m_fogThickness, ImageCount(fog)) : 0);
    ShowScrubber_("haze intensity", s.m_hazeOn != 0, single("haze intensity", s.m_hazeDensity));
    // One layer switched on is enough to uncover the three cloud controls; they are greyed only
    // when both are off.
    const bool clouds = s.m_stratusOn != 0 || s.m_cumulusOn != 0;
    ShowScrubber_("cloud height", clouds, single("cloud height", s.m_cloudHeight));
    ShowScrubber_("cloud cover", clouds, single("cloud cover", s.m_cloudCover));
    if (m_pCloudFreqAmp != nullptr)
        static_cast<void>(SetCoverState(m_pCloudFreqAmp, clouds, false));
    DrawCloudProfile(false);
    // The order is that of m_pPickers from 1 to 6; picker 0 is the sky mode picker, drawn by
    // DrawSkyModePicker. Another order would put the colours on the wrong swatches.
    const CImVector colours[]
        = {s.m_ambientColor, s.m_fogColor, s.m_hazeColor, s.m_skyDomeColor, s.m_cloudColor, s.m_sunColor};
    for (int32_t i = 0; i < 6; ++i)
        static_cast<void>(SetSwatchColor(m_pPickers[i + 1], colours[i].Get(), false));
    BuildSunRamps();
    DrawSunLightControl(Visible() != 0);
    s.m_sunUp = s.m_sunDirection.y > 0 ? 1 : 0;
    if (CImElement* toggle = Find_("sun / moon"))
        ShowImage(toggle, s.m_sunUp != 0 ? 0 : 1);
    if (Visible() != 0 && HoElement() != nullptr)
        static_cast<void>(HoElement()->Invalidated(0));
}

// ---------------------------------------------------------------------------------------------
// The cover.

int32_t CSkyFogPalette::AddCover(CElement* element)
{
    return AddCoverElement(element, kCover, &CoverFilter);
}

// Cover and activity go together: a greyed control is also inactive, which is what
// ControlButtonProc and Hover_ test. An element without a cover is left as it is and answers
// kErrNotFound.
int32_t CSkyFogPalette::SetCoverState(CElement* element, bool enabled, bool redraw)
{
    CElement* cover = FindChildElement(element, kCover);
    if (cover == nullptr)
        return kErrNotFound;
    if (enabled) {
        static_cast<void>(element->Activate(0));
        static_cast<void>(cover->Hide(redraw ? 1 : 0));
    } else {
        static_cast<void>(element->Deactivate(0));
        static_cast<void>(cover->Show(redraw ? 1 : 0));
    }
    return kErrNone;
}

int32_t CSkyFogPalette::CoverFilter(CElement* cover, uint32_t layer, CImage* image)
{
    // Applied in the layer its picker is drawn in, after the picker.
    const CImElement* picker = cover != nullptr ? CImElement::Cast(cover->Parent()) : nullptr;
    // The filter works only while the cover itself is inactive; an active cover leaves the picture
    // alone. SetCoverState accordingly switches the activity of the element and merely shows or
    // hides the cover.
    if (cover == nullptr || image == nullptr || cover->Active() != 0 || picker == nullptr
        || layer != picker->ImLayer())
        return kErrNone;
    const CiRect area = CiRect::Intersection(cover->LocalLocation(), image->LogicalActiveArea());
    if (area.Empty())
        return kErrNone;
    const CiRect grid = image->ActiveArea();
    CImNavigator nav(image, &grid, {.changed = true, .write = true});
    if (!nav.IsValid())
        return kErrMemory;
    for (int32_t y = 0; y < grid.bottom - grid.top; ++y) {
        CImVector* row = nav.Row(uint32_t(y));
        for (int32_t x = 0; x < grid.right - grid.left; ++x) {
            const uint32_t p = row[x].Get();
            const uint32_t g = (2 * ((p >> 16) & 0xFF) + (p & 0xFF) + (p >> 24)) / 4;
            row[x] = (p & 0xFF000000u) | g << 16 | g << 8 | g;
        }
    }
    return kErrNone;
}
