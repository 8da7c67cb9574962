// The sky lab's three pages: the celestial page (sun and moon, illusion, rings, moon phase, stars
// and comets, shadows), the clouds page and the atmosphere page. Each handler takes the page's
// checks, pads and swatches; the refresh routines enable a group's controls while its switch is on
// and dim them otherwise.
#include "application/skylab/EditSkyFog.h"

#include "application/editors/SliderHelpers.h"
#include "application/shell/PaletteManager.h"
#include "application/skyeditor/SkySession.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int32_t kMoonPictureMenu = 1000;

// Default source for s_seedClock, in whole seconds; the Option press on "random check" turns it
// into a star seed.
int64_t SystemSeconds()
{
    return int64_t(std::time(nullptr));
}

// Shared by every lab, since it lives at file scope and not in the object. It is not null at any
// time: SetSeedClock puts SystemSeconds back when it is handed null, so callers may call through
// it without a test.
CEditSkyFog::FSeedClock s_seedClock = &SystemSeconds;

// Any non-zero flag counts as on, so 2 becomes 0 and not some other non-zero value; the result is
// only ever 0 or 1.
uint8_t Flipped(uint8_t flag)
{
    return flag != 0 ? 0 : 1;
}

// The page-1 field indexes.
enum : int32_t {
    // The order matters beyond naming. RefreshGroup_ is given one index and also works on the
    // next, so the star, comet, illusion and ring pairs must each stay adjacent.
    kCelestialStarIntensity = 0,
    kCelestialStarCount = 1,
    kCelestialCometIntensity = 2,
    kCelestialCometCount = 3,
    kCelestialPhaseE = 4,
    kCelestialPhaseS = 5,
    kCelestialDisk = 6,
    kCelestialGlow = 7,
    kCelestialIllusionS = 8,
    kCelestialIllusionA = 9,
    kCelestialRingA = 10,
    kCelestialRingR = 11,
    kCelestialShadow = 12,
};

} // namespace

// Turns a 1-based menu position into a 0-based picture number, leaving out positions 3 and 10,
// which hold no picture of their own. Positions 1 and 2 give 0 and 1, 4 gives 2, 9 gives 7 and 11
// gives 8.
int32_t CEditSkyFog::MoonPictureAt(int32_t position)
{
    if (position <= 2)
        return position - 1;
    return position <= 9 ? position - 2 : position - 3;
}

void CEditSkyFog::SetSeedClock(FSeedClock clock)
{
    s_seedClock = clock != nullptr ? clock : &SystemSeconds;
}

// Reads the state from what is drawn, not from the settings: a check is on while its image has any
// opacity. A null element, or one that is not a CImElement, reads as off.
bool CEditSkyFog::IsCheckOn(const CElement* element)
{
    const auto* check = dynamic_cast<const CImElement*>(element);
    return check != nullptr && check->ImOpacity() != 0;
}

// Pages count from 1 while m_pContainers counts from 0. A page outside 1 to kPages gives null
// rather than reading past the array.
CElement* CEditSkyFog::FindOnPage_(int32_t page, const char* name) const
{
    return page >= 1 && page <= kPages ? FindChildElement(m_pContainers[page - 1], name) : nullptr;
}

// Turning a field on reads its value again through FieldValue_, so a setting must be stored before
// the refresh that shows it. A field the page lacks is skipped.
void CEditSkyFog::ShowOrDim_(int32_t page, int32_t index, bool on, bool redraw)
{
    CElement* field = Field(page, index);
    if (field == nullptr)
        return;
    if (on)
        ShowSliderValue(field, FieldValue_(page, index), redraw);
    else
        DisableControl(field, redraw);
}

// Veils the pad and dims its caption together. The caption is found by name, so "visible item"
// needs an element called "visible item label"; when the pad itself is missing the caption is left
// alone too.
void CEditSkyFog::SetPadUsable_(const char* name, bool usable, bool redraw)
{
    CElement* pad = Find_(name);
    if (pad == nullptr)
        return;
    VeilElement(pad, kPadCover, !usable);
    char label[48];
    std::snprintf(label, sizeof label, "%s label", name);
    DimText(Find_(label), usable, redraw);
    if (redraw)
        static_cast<void>(pad->Invalidated(0));
}

// Gives each named element its handler and stops at the first failure, returning that code with
// the earlier bindings left in place. The names here must match those that the refresh routines
// and page handlers look up, because names are the only link between them.
int32_t CEditSkyFog::BindPageElements_()
{
    static const char* const kChecks[] = {"celestial check", "random check", "custom check", "visible check",
        "illusion check", "rings check", "secondary rings check", "phase check", "moon image check",
        "stars check", "comets check", "shadow check", "soft shadow check", "cloud check cumulus",
        "cloud check stratus", "cloud check shadows", "cloud check link", "cloud check fixed",
        "cloud check sphere", "cloud dir scrubber", "atmos check rainbows", "atmos check secondary",
        "atmos check vol", "atmos check blend", "atmos check blend fog", "atmos check blend haze",
        "atmos check fog", "atmos check haze", "atmos check pers"};
    static const char* const kSwatches[] = {"ambient color", "sky dome color", "cloud color 0 stratus",
        "cloud color 1 stratus", "cloud color 2 stratus", "cloud color 0 cumulus", "cloud color 1 cumulus",
        "cloud color 2 cumulus", "atmos color fog", "atmos color haze"};
    static const char* const kOperations[] = {"plus turbulence", "minus turbulence", "plus complexity",
        "minus complexity", "editor", "reset", "randomize"};
    CElement* element = nullptr;
    for (const char* name : kChecks)
        if (const int32_t r = FindAndBindElement(name, element, {.button = ClickProc}); r != kErrNone)
            return r;
    // The only element here that also gets a heartbeat handler besides its button one.
    if (const int32_t r = FindAndBindElement(
            "celestial option", element, {.button = ClickProc, .heartbeat = &PointerShapeProc});
        r != kErrNone)
        return r;
    for (const char* name : kSwatches) {
        if (const int32_t r = FindAndBindElement(name, element, {.button = ColourPickProc}); r != kErrNone)
            return r;
        // Each swatch is filled with a colour of its own.
        CSkyFogPalette::OwnImage(CImElement::Cast(element));
    }
    for (const char* layer : {"s", "c"})
        for (const char* operation : kOperations) {
            // Two layers times seven operations give fourteen buttons, such as "cloud s plus
            // turbulence". The longest name, "cloud s minus turbulence", has 24 characters and
            // fits the buffer with its terminator.
            char name[40];
            std::snprintf(name, sizeof name, "cloud %s %s", layer, operation);
            if (const int32_t r = FindAndBindElement(name, element, {.button = OpacityButtonProc});
                r != kErrNone)
                return r;
        }
    if (const int32_t r = FindAndBindElement("cloud dir active", element, {.button = OpacityButtonProc});
        r != kErrNone)
        return r;
    for (const char* name : {"cloud preview stratus", "cloud preview cumulus"}) {
        if (const int32_t r = FindAndBindElement(name, element, {.button = ClickProc}); r != kErrNone)
            return r;
        // Each preview gets an image of its own before the cover is added, so drawing one layer
        // does not alter a picture shared with the other.
        CSkyFogPalette::OwnImage(CImElement::Cast(element));
        static_cast<void>(CSkyFogPalette::AddCover(element));
    }
    return kErrNone;
}

// Serves both colour pages: the message's name decides which of the two settings is written, and
// any other name returns with no preview update. Only the low 24 bits are kept, so 0xFF336699 is
// stored as 0x00336699.
void CEditSkyFog::TakeChosenColour_(
    const CUIMessage& message, const char* first, CImVector& a, const char* second, CImVector& b)
{
    CImVector* colour = NameIs(message.m_name, first) ? &a : (NameIs(message.m_name, second) ? &b : nullptr);
    if (colour == nullptr)
        return;
    *colour = CImVector(uint32_t(message.m_data[0]) & 0x00FFFFFF);
    // The swatch is painted from the stored value, so it shows the colour after the top byte has
    // been dropped.
    static_cast<void>(CSkyFogPalette::SetSwatchColor(Find_(message.m_name), colour->Get(), true));
    UpdatePreview({.clearDot = true, .takeSnapshot = true});
}

// ---- Page 1 ----

void CEditSkyFog::RefreshCelestialGroup(bool redraw)
{
    // m_CelestialOn only gates what is shown here. The seed and the star and comet flags keep
    // their values while the group is off, and so come back unchanged when it is switched on
    // again.
    const bool on = m_CelestialOn;
    ShowCheckMark(Find_("celestial check"), {.on = on, .redraw = redraw});
    CImElement* option = CImElement::Cast(Find_("celestial option"));
    CElement* control = Find_("celestial control");
    // The sign of the seed tells the catalogues apart: 0 or more lights the random check, below 0
    // the custom one. With the group off neither is lit, whatever the seed.
    ShowCheckMark(Find_("random check"), {.on = on && m_Settings.m_celestialSeed >= 0, .redraw = redraw});
    ShowCheckMark(Find_("custom check"), {.on = on && m_Settings.m_celestialSeed < 0, .redraw = redraw});
    // The ball and the option element must stop taking part as well as look dim, so they are
    // deactivated; the option is also drawn at half opacity below.
    for (CElement* element : {control, static_cast<CElement*>(option)})
        if (element != nullptr)
            static_cast<void>(on ? element->Activate(0) : element->Deactivate(0));
    if (option != nullptr)
        static_cast<void>(option->SetImOpacity(on ? 1.0f : 0.5f, redraw ? 1 : 0));
    DimText(Find_("random check label"), on, redraw);
    DimText(Find_("custom check label"), on, redraw);
    DrawCelestialControl(redraw);
    // Stars and comets depend on m_CelestialOn too, so they have to be refreshed whenever the
    // group's switch changes.
    RefreshStars(redraw);
    RefreshComets(redraw);
}

// The setting is stored in reverse: 0 means visible and lights the check. Illusion and rings can
// be used only while the body is visible, so they are refreshed from here as well, yet their own
// flags are not touched and return when it is shown again.
void CEditSkyFog::RefreshVisibility(bool redraw)
{
    const bool hidden = m_Settings.m_celestialHidden == 1;
    ShowCheckMark(Find_("visible check"), {.on = m_Settings.m_celestialHidden == 0, .redraw = redraw});
    ShowOrDim_(1, kCelestialDisk, !hidden, redraw);
    ShowOrDim_(1, kCelestialGlow, !hidden, redraw);
    SetPadUsable_("visible item", !hidden, redraw);
    RefreshIllusion(redraw);
    RefreshRings(redraw);
}

// Common shape of the illusion, rings, stars and comets groups. `usable` means the group's own
// switch and its parent are both on, and drives the check, two fields and the pad; `labelOn`
// follows the parent alone, so the label of a switch that is off but can be pressed stays bright.
void CEditSkyFog::RefreshGroup_(
    const char* check, bool usable, bool labelOn, int32_t first, const char* pad, bool redraw)
{
    ShowCheckMark(Find_(check), {.on = usable, .redraw = redraw});
    char label[48];
    std::snprintf(label, sizeof label, "%s label", check);
    DimText(Find_(label), labelOn, redraw);
    // `first` and the index after it are treated as a pair: kCelestialRingA, 10, also covers
    // kCelestialRingR, 11.
    ShowOrDim_(1, first, usable, redraw);
    ShowOrDim_(1, first + 1, usable, redraw);
    SetPadUsable_(pad, usable, redraw);
}

void CEditSkyFog::RefreshIllusion(bool redraw)
{
    const bool shown = m_Settings.m_celestialHidden == 0;
    RefreshGroup_("illusion check", shown && m_Settings.m_illusionOn != 0, shown, kCelestialIllusionS,
        "illusion item", redraw);
}

// Three levels deep: the body must be visible for the rings, and the rings must be on for the
// secondary rings. With the body hidden, both checks go dark even if both flags are set.
void CEditSkyFog::RefreshRings(bool redraw)
{
    const bool shown = m_Settings.m_celestialHidden == 0;
    const bool usable = shown && m_Settings.m_ringsOn != 0;
    RefreshGroup_("rings check", usable, shown, kCelestialRingA, "ring item", redraw);
    ShowCheckMark(Find_("secondary rings check"),
        {.on = usable && m_Settings.m_secondaryRingsOn != 0, .redraw = redraw});
    DimText(Find_("secondary rings check label"), usable, redraw);
}

// The check shows the star flag combined with the group switch, so it may be dark while m_starsOn
// is still 1.
void CEditSkyFog::RefreshStars(bool redraw)
{
    RefreshGroup_("stars check", m_Settings.m_starsOn != 0 && m_CelestialOn, m_CelestialOn,
        kCelestialStarIntensity, "stars item", redraw);
}

void CEditSkyFog::RefreshComets(bool redraw)
{
    RefreshGroup_("comets check", m_Settings.m_cometsOn != 0 && m_CelestialOn, m_CelestialOn,
        kCelestialCometIntensity, "comets item", redraw);
}

// The phase switch governs the two phase fields and the ball's activity. The moon image check
// follows its own flag alone, and the ball is redrawn in both states because DrawMoonPhaseControl
// shows the plain picture while the phase is off.
void CEditSkyFog::RefreshMoonPhase(bool redraw)
{
    const bool on = m_Settings.m_moonPhaseOn != 0;
    ShowCheckMark(Find_("phase check"), {.on = on, .redraw = redraw});
    ShowCheckMark(Find_("moon image check"), {.on = m_Settings.m_moonImageOn != 0});
    ShowOrDim_(1, kCelestialPhaseE, on, redraw);
    ShowOrDim_(1, kCelestialPhaseS, on, redraw);
    if (CElement* control = Find_("moon phase control"))
        static_cast<void>(on ? control->Activate(0) : control->Deactivate(0));
    DrawMoonPhaseControl(redraw);
}

// The soft shadow check is lit only when both flags are set; switching shadows off leaves
// m_softShadowOn as it was, ready for the next time.
void CEditSkyFog::ShowShadows_(bool redraw)
{
    const bool on = m_Settings.m_shadowsOn != 0;
    ShowCheckMark(Find_("shadow check"), {.on = on, .redraw = redraw});
    ShowCheckMark(Find_("soft shadow check"), {.on = on && m_Settings.m_softShadowOn != 0});
    DimText(Find_("soft shadow check label"), on, redraw);
    ShowOrDim_(1, kCelestialShadow, on, redraw);
}

// Takes each message in one of three ways: a drag end carries a chosen colour, a command on a pad
// starts a pad drag, and a command on a check or ball runs its row in kPresses. It answers
// kUITaken in all cases, including names it does not know.
int32_t CEditSkyFog::HandleCelestialPage(const CUIMessage& message)
{
    const char* name = message.m_name;
    CSkySettings& s = m_Settings;
    if (message.m_kind == CUIMessage::kDragEnd) {
        TakeChosenColour_(message, "ambient color", s.m_ambientColor, "sky dome color", s.m_skyDomeColor);
        return kUITaken;
    }
    if (message.m_kind != CUIMessage::kCommand)
        return kUITaken;
    struct SPress {
        const char* name;
        // Whether the press changed the sky (a switch its state refuses leaves it as it was).
        bool (*press)(CEditSkyFog& lab, const CUIMessage& message);
    };
    // The star catalogue's two checks: the random one, with Option a new seed, or the custom one.
    static constexpr auto kCatalogue = [](CEditSkyFog& lab, bool random) {
        // A refusal here leaves the seed as it was, and the false result keeps the caller from
        // updating the preview.
        if (!lab.m_CelestialOn)
            return false;
        CSkySettings& s = lab.m_Settings;
        // Without an application object, Option counts as up. A plain press stores seed 0 each
        // time and so repeats the same seed, while an Option press takes the clock's low 31 bits:
        // 2147483648 seconds becomes 0, where a direct conversion would come out negative.
        CAppl* appl = CAppl::Appl();
        // Kept non-negative past 2038 too: a negative seed would pick the custom catalogue.
        s.m_celestialSeed = !random
            ? -1
            : (appl != nullptr && appl->OptionDown() != 0 ? int32_t(s_seedClock() & 0x7FFFFFFF) : 0);
        lab.ShowCheckMark(lab.Find_("custom check"), {.on = !random, .redraw = true});
        lab.ShowCheckMark(lab.Find_("random check"), {.on = random, .redraw = true});
        return true;
    };
    // The lambdas capture nothing, which lets them be stored as plain function pointers in a
    // constant table; that is why the lab comes in as an argument. A row returns true only when
    // the caller should update the preview.
    static constexpr SPress kPresses[] = {
        {"celestial check",
            [](CEditSkyFog& l, const CUIMessage&) {
                // The switch is flipped before the refresh, since the refresh reads it to decide
                // what to show.
                l.m_CelestialOn = !l.m_CelestialOn;
                l.RefreshCelestialGroup(true);
                return true;
            }},
        {"visible check",
            [](CEditSkyFog& l, const CUIMessage&) {
                l.m_Settings.m_celestialHidden = Flipped(l.m_Settings.m_celestialHidden);
                l.RefreshVisibility(true);
                return true;
            }},
        {"illusion check",
            [](CEditSkyFog& l, const CUIMessage&) {
                // The illusion cannot be switched while the body is hidden; returning before the
                // flip keeps the stored flag for when it is visible again.
                if (l.m_Settings.m_celestialHidden != 0)
                    return false;
                l.m_Settings.m_illusionOn = Flipped(l.m_Settings.m_illusionOn);
                l.RefreshIllusion(true);
                return true;
            }},
        {"rings check",
            [](CEditSkyFog& l, const CUIMessage&) {
                if (l.m_Settings.m_celestialHidden != 0)
                    return false;
                l.m_Settings.m_ringsOn = Flipped(l.m_Settings.m_ringsOn);
                l.RefreshRings(true);
                return true;
            }},
        {"secondary rings check",
            [](CEditSkyFog& l, const CUIMessage& m) {
                CSkySettings& s = l.m_Settings;
                if (s.m_celestialHidden != 0 || s.m_ringsOn == 0)
                    return false;
                // Drawn before the flag is flipped, so a flag of 0 means the check is about to be
                // on. Swapping this line with the next would show the opposite state.
                l.ShowCheckMark(l.Find_(m.m_name), {.on = s.m_secondaryRingsOn == 0, .redraw = true});
                s.m_secondaryRingsOn = Flipped(s.m_secondaryRingsOn);
                return true;
            }},
        {"moon image check", [](CEditSkyFog& l, const CUIMessage& m) { return l.MoonImageChecked_(m); }},
        {"phase check",
            [](CEditSkyFog& l, const CUIMessage&) {
                l.m_Settings.m_moonPhaseOn = Flipped(l.m_Settings.m_moonPhaseOn);
                l.RefreshMoonPhase(true);
                return true;
            }},
        {"random check", [](CEditSkyFog& l, const CUIMessage&) { return kCatalogue(l, true); }},
        {"custom check", [](CEditSkyFog& l, const CUIMessage&) { return kCatalogue(l, false); }},
        {"stars check",
            [](CEditSkyFog& l, const CUIMessage&) {
                CSkySettings& s = l.m_Settings;
                if (!l.m_CelestialOn)
                    return false;
                s.m_starsOn = Flipped(s.m_starsOn);
                // Switching stars on with a count of 0 would leave nothing to see, so the count is
                // raised to 1; a count of 40 stays 40. This comes before the refresh so that the
                // field shows the new number.
                if (s.m_starsOn != 0 && s.m_starCount == 0)
                    s.m_starCount = 1;
                l.RefreshStars(true);
                return true;
            }},
        {"comets check",
            [](CEditSkyFog& l, const CUIMessage&) {
                CSkySettings& s = l.m_Settings;
                if (!l.m_CelestialOn)
                    return false;
                s.m_cometsOn = Flipped(s.m_cometsOn);
                // The same rule as for the stars: an empty count becomes 1 on the way to on, and
                // is left alone on the way to off.
                if (s.m_cometsOn != 0 && s.m_cometCount == 0)
                    s.m_cometCount = 1;
                l.RefreshComets(true);
                return true;
            }},
        {"shadow check",
            [](CEditSkyFog& l, const CUIMessage&) {
                l.m_Settings.m_shadowsOn = Flipped(l.m_Settings.m_shadowsOn);
                l.ShowShadows_(true);
                return true;
            }},
        {"soft shadow check",
            [](CEditSkyFog& l, const CUIMessage& m) {
                CSkySettings& s = l.m_Settings;
                if (s.m_shadowsOn == 0)
                    return false;
                s.m_softShadowOn = Flipped(s.m_softShadowOn);
                // Here the flag has already been flipped, so the check is drawn from the new
                // value, unlike the secondary rings row.
                l.ShowCheckMark(l.Find_(m.m_name), {.on = s.m_softShadowOn != 0, .redraw = true});
                return true;
            }},
        {"moon phase control",
            [](CEditSkyFog& l, const CUIMessage& m) {
                if (l.m_Settings.m_moonPhaseOn == 0)
                    return false;
                // The drag redraws only the ball. Returning true afterwards makes the caller
                // update the preview once, after the button is released, rather than on each step.
                static_cast<void>(l.DragMoonPhaseControl(m.m_point2));
                return true;
            }},
        {"celestial control",
            [](CEditSkyFog& l, const CUIMessage& m) {
                // Asks the check's drawn state, which RefreshCelestialGroup sets from
                // m_CelestialOn.
                if (!l.IsCheckOn(l.Find_("celestial check")))
                    return false;
                static_cast<void>(l.DragCelestialControl(m.m_point2));
                return true;
            }},
    };
    // Pads are looked up ahead of the table and leave by their own return, so they do not reach
    // the preview update at the end. A pad whose required switch is off swallows the press with no
    // effect.
    if (const SPad* pad = FindPad_(name)) {
        // The drag stores its values and updates the lab itself.
        if (FieldAllowed_(pad->needs))
            DragItemPad(message.m_point1, Find_(pad->first), Find_(pad->second));
        return kUITaken;
    }
    // "celestial option" and another name change nothing.
    const SPress* row = FindNamed(kPresses, name);
    // The test for a row comes first, so an unknown name calls nothing. A refused press returns
    // false and leaves the preview and its snapshot alone.
    if (row != nullptr && row->press(*this, message))
        UpdatePreview({.clearDot = true, .takeSnapshot = true});
    return kUITaken;
}

// A plain press toggles the moon image. With Command held and the palette present, a menu first
// picks which picture to load, and then the same toggle code runs with the flag forced to off, so
// it always ends on.
bool CEditSkyFog::MoonImageChecked_(const CUIMessage& message)
{
    CSkySettings& s = m_Settings;
    CAppl* appl = CAppl::Appl();
    if (appl != nullptr && appl->CommandDown() != 0 && SkyFogPalettePointer() != nullptr) {
        CMenu* menu = nullptr;
        int32_t position = 0;
        // Tracking runs only when the menu was created. The menu is deleted on both outcomes, and
        // deleting is harmless when creation left the pointer null.
        const bool chosen
            = CMenu::CreateMenuFromRes(ResEnv(), kMoonPictureMenu, menu, DestWindow()) == kErrNone
            && TrackMenu(*menu, message.m_point1, position);
        delete menu;
        // Leaving the menu without a choice changes nothing, neither the picture nor the flag.
        if (!chosen)
            return false;
        // Using `appl` without another test is fine, as the Command check above already required
        // it. A load error is told to the user and the press then carries on.
        if (CSkySession* session = CSkySession::Current())
            if (const int32_t r = session->LoadMoonImage(MoonPictureAt(position)); r != kErrNone)
                appl->Tell(r);
        // Cleared so that the flip below gives 1: choosing a picture while the image is already on
        // must not switch it off.
        s.m_moonImageOn = 0;
    }
    // Uses the flag's old value, so it has to stay ahead of the flip; the ball is redrawn last
    // because it picks its picture by the new flag.
    ShowCheckMark(Find_(message.m_name), {.on = s.m_moonImageOn == 0, .redraw = true});
    s.m_moonImageOn = Flipped(s.m_moonImageOn);
    DrawMoonPhaseControl(true);
    return true;
}

// ---- Page 3 ----

namespace {

// The page-3 field indexes.
enum : int32_t {
    kAtmosphereFogDensity = 0,
    kAtmosphereFogThickness = 1,
    kAtmosphereFogHeight = 2,
    kAtmosphereHazeDensity = 3,
    kAtmosphereHazeThickness = 4,
    kAtmosphereHazeHeight = 5,
    // The first of three neighbouring fields, 6 to 8, for red, green and blue. RefreshPerspective
    // reaches the other two by adding 1 and 2, so the next named index is 9.
    kAtmospherePerspectiveRed = 6,
    kAtmosphereAtmosRadius = 9,
    kAtmosphereAtmosOpacity = 10,
    kAtmosphereAtmosColor = 11,
    kAtmosphereAtmosLuminance = 12,
    kAtmosphereAtmosDensity = 13,
    kAtmosphereAtmosQuality = 14,
};

} // namespace

// The secondary check is lit only when both flags are on, but its own flag survives switching the
// rainbows off.
void CEditSkyFog::RefreshRainbows(bool redraw)
{
    const bool on = m_Settings.m_rainbowsOn != 0;
    ShowCheckMark(Find_("atmos check rainbows"), {.on = on, .redraw = redraw});
    ShowOrDim_(3, kAtmosphereAtmosRadius, on, redraw);
    ShowOrDim_(3, kAtmosphereAtmosOpacity, on, redraw);
    ShowCheckMark(
        Find_("atmos check secondary"), {.on = on && m_Settings.m_secondaryRainbowOn != 0, .redraw = redraw});
    SetPadUsable_("atmos item rainbows", on, redraw);
}

void CEditSkyFog::RefreshVolumetric(bool redraw)
{
    const bool on = m_Settings.m_volumetricOn != 0;
    ShowCheckMark(Find_("atmos check vol"), {.on = on, .redraw = redraw});
    ShowOrDim_(3, kAtmosphereAtmosDensity, on, redraw);
    ShowOrDim_(3, kAtmosphereAtmosQuality, on, redraw);
    SetPadUsable_("atmos item vol", on, redraw);
}

// Unlike the other groups, blending has no switch in the settings that this reads: the drawn check
// is the switch, and it must be set before the call. The fog and haze flags are then brought into
// line with it.
void CEditSkyFog::RefreshBlend(bool redraw)
{
    CSkySettings& s = m_Settings;
    const bool on = IsCheckOn(Find_("atmos check blend"));
    // Switching on with neither part chosen selects both. If one is already set, say fog 1 and
    // haze 0, that choice is kept.
    if (on && s.m_blendFogOn == 0 && s.m_blendHazeOn == 0) {
        s.m_blendFogOn = 1;
        s.m_blendHazeOn = 1;
    } else if (!on) {
        // Off clears both parts, so the next time blending is switched on it starts again with
        // both.
        s.m_blendFogOn = 0;
        s.m_blendHazeOn = 0;
    }
    ShowCheckMark(Find_("atmos check blend fog"), {.on = s.m_blendFogOn != 0, .redraw = redraw});
    ShowCheckMark(Find_("atmos check blend haze"), {.on = s.m_blendHazeOn != 0, .redraw = redraw});
    ShowOrDim_(3, kAtmosphereAtmosColor, on, redraw);
    ShowOrDim_(3, kAtmosphereAtmosLuminance, on, redraw);
    SetPadUsable_("atmos item blend", on, redraw);
}

void CEditSkyFog::RefreshFog(bool redraw)
{
    const bool on = m_Settings.m_fogOn != 0;
    ShowCheckMark(Find_("atmos check fog"), {.on = on, .redraw = redraw});
    for (const int32_t i : {kAtmosphereFogDensity, kAtmosphereFogThickness, kAtmosphereFogHeight})
        ShowOrDim_(3, i, on, redraw);
    SetPadUsable_("atmos item fog", on, redraw);
    // The swatch opens the colour picker on a press, so while the fog is off it stops asking for
    // button events.
    if (CElement* swatch = Find_("atmos color fog"))
        static_cast<void>(swatch->SetWanted(CElement::kWantsButton, on ? 1 : 0));
}

void CEditSkyFog::RefreshHaze(bool redraw)
{
    const bool on = m_Settings.m_hazeOn != 0;
    ShowCheckMark(Find_("atmos check haze"), {.on = on, .redraw = redraw});
    for (const int32_t i : {kAtmosphereHazeDensity, kAtmosphereHazeThickness, kAtmosphereHazeHeight})
        ShowOrDim_(3, i, on, redraw);
    SetPadUsable_("atmos item haze", on, redraw);
    // Same as the fog swatch: no colour can be picked while the haze is off.
    if (CElement* swatch = Find_("atmos color haze"))
        static_cast<void>(swatch->SetWanted(CElement::kWantsButton, on ? 1 : 0));
}

// Perspective differs from the other groups: its numbers are readouts shown through ShowReadout_,
// and its three pads are activated or deactivated rather than veiled.
void CEditSkyFog::RefreshPerspective(bool redraw)
{
    const bool on = m_Settings.m_perspectiveOn != 0;
    ShowCheckMark(Find_("atmos check pers"), {.on = on, .redraw = redraw});
    static const char* const kPads[3] = {"atmos slider pers r", "atmos slider pers g", "atmos slider pers b"};
    for (int32_t i = 0; i < 3; ++i) {
        // kPads is in red, green, blue order to match the field indexes, so i = 2 pairs field 8
        // with "atmos slider pers b". A missing readout does not stop its pad from being set.
        if (CElement* readout = Field(3, kAtmospherePerspectiveRed + i)) {
            if (on)
                ShowReadout_(readout, FieldValue_(3, kAtmospherePerspectiveRed + i), redraw);
            else
                DisableControl(readout, redraw);
        }
        if (CElement* pad = Find_(kPads[i]))
            static_cast<void>(on ? pad->Activate(0) : pad->Deactivate(0));
    }
}

// Follows the same course as the celestial page with a chain of names in place of a table.
// Branches that change a switch run on to the shared preview update; all others return before it.
int32_t CEditSkyFog::HandleAtmospherePage(const CUIMessage& message)
{
    const char* name = message.m_name;
    CSkySettings& s = m_Settings;
    if (message.m_kind == CUIMessage::kDragEnd) {
        TakeChosenColour_(message, "atmos color fog", s.m_fogColor, "atmos color haze", s.m_hazeColor);
        return kUITaken;
    }
    if (message.m_kind != CUIMessage::kCommand)
        return kUITaken;
    // Read before any branch runs, so it is the state before this press, even in the branch that
    // redraws the check.
    const bool blend = IsCheckOn(Find_("atmos check blend"));
    if (NameIs(name, "atmos check rainbows")) {
        s.m_rainbowsOn = Flipped(s.m_rainbowsOn);
        RefreshRainbows(true);
    } else if (NameIs(name, "atmos check secondary") && s.m_rainbowsOn != 0) {
        // Reached only with the rainbows on; otherwise the name drops to the last branch, which
        // returns with no preview update. The check is drawn from the old flag, so it precedes the
        // flip.
        ShowCheckMark(Find_(name), {.on = s.m_secondaryRainbowOn == 0, .redraw = true});
        s.m_secondaryRainbowOn = Flipped(s.m_secondaryRainbowOn);
    } else if (NameIs(name, "atmos check vol")) {
        s.m_volumetricOn = Flipped(s.m_volumetricOn);
        RefreshVolumetric(true);
    } else if (NameIs(name, "atmos check blend")) {
        // The new mark must be shown before RefreshBlend, which reads the mark to learn whether
        // blending is on.
        ShowCheckMark(Find_(name), {.on = !blend, .redraw = true});
        RefreshBlend(true);
    } else if ((NameIs(name, "atmos check blend fog") || NameIs(name, "atmos check blend haze")) && blend) {
        // A reference, so that one piece of code draws and flips whichever flag was pressed. Both
        // parts may be switched only while blending is on.
        uint8_t& flag = NameIs(name, "atmos check blend fog") ? s.m_blendFogOn : s.m_blendHazeOn;
        ShowCheckMark(Find_(name), {.on = flag == 0, .redraw = true});
        flag = Flipped(flag);
    } else if (NameIs(name, "atmos check fog")) {
        s.m_fogOn = Flipped(s.m_fogOn);
        RefreshFog(true);
    } else if (NameIs(name, "atmos check haze")) {
        s.m_hazeOn = Flipped(s.m_hazeOn);
        RefreshHaze(true);
    } else if (NameIs(name, "atmos check pers")) {
        s.m_perspectiveOn = Flipped(s.m_perspectiveOn);
        RefreshPerspective(true);
    } else {
        // The pads store their values and update the lab themselves.
        if (const SPad* pad = FindPad_(name); pad != nullptr && FieldAllowed_(pad->needs))
            DragItemPad(message.m_point1, FindOnPage_(3, pad->first),
                pad->second != nullptr ? FindOnPage_(3, pad->second) : nullptr);
        return kUITaken;
    }
    UpdatePreview({.clearDot = true, .takeSnapshot = true});
    return kUITaken;
}
