// The light editor's controls: the binding by name, the seven value controls and their sliders and
// read-outs, typed values through the popup with Tab, the drag areas, the switches and radio groups,
// the colour swatches, the shadows item and the veils of the controls that do not apply.
#include "application/editors/EditLight.h"

#include "application/editors/EditGradient.h"
#include "application/editors/SliderHelpers.h"
#include "application/palettes/IconPalette.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/SliderFollow.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Turns presses, drags and typed numbers on the editor's elements into changes of m_Current, and
// paints m_Current back onto those elements. BindControls_ has to succeed first: it attaches the
// press procs, fills m_Controls and stores the control numbers, radio groups and editor pointer
// that the static procs read back. A proc either changes a value itself or sends a message that
// HandleControlMessage_ looks up by name. Slider, drag and typed numbers go through
// SetControlValue, which clamps, stores and redisplays them, and ApplyToLights follows once a
// change is finished. RefreshControls works the other way, showing the whole of m_Current without
// applying it.
constexpr const char* kLightCover = "cover";
// The value controls by index, with their ranges.
constexpr struct {
    // The row number is the control number: BindControls_ stores it in the element's user data 0,
    // and ControlValue and SetControlValue switch on it. The rows must therefore stay in the order
    // of the control constants.
    const char* name;
    float low;
    // Both limits are inclusive. The upper one is also the full scale handed to the slider display
    // and to the drag along the track, so changing it rescales the slider as well as the clamp.
    float high;
} kLightControls[CEditLight::kControls] = {
    {"light intensity slider", -999, 999},
    {"light softness slider", 0, 100},
    {"shadow ambience slider", 0, 100},
    {"soft shadow slider", 0, 100},
    {"range text", 0, 99999},
    {"offset text", 0, 100},
    {"falloff slider", 0, 9999},
};
// The row is the radio group number kept in user data 1 and used to index s_pRadio. Short groups
// are padded with nullptr, which the loops over a row must skip. The order of the falloff row has
// to match the kinds array in HandleControlMessage_.
constexpr const char* kRadioNames[3][4] = {
    {"surface button", "volume button", nullptr, nullptr},
    {"uniform button", "gradient button", nullptr, nullptr},
    {"falloff none", "falloff linear", "falloff squared", "falloff ranged"},
};

float ClampTo(float value, float low, float high)
{
    // The test is written as a negation so that a NaN, which fails every comparison, comes out as
    // the low limit instead of passing through.
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

// The control after (or before) index, round the ends.
int32_t NeighbourControl(int32_t index, bool backwards)
{
    // With seven controls, going forwards from 6 gives 7, which wraps to 0, and going backwards
    // from 0 gives -1, which wraps to 6. The index passed in must already be in range, as a single
    // step is all that is corrected.
    const int32_t next = index + (backwards ? -1 : 1);
    return next < 0 ? CEditLight::kControls - 1 : (next >= CEditLight::kControls ? 0 : next);
}

CEditLight* EditorOf(const CElement* element)
{
    // Reads back the pointer that BindControls_ puts in user data 2 of the value controls. Other
    // elements do not get it there, so this is meant for the value controls alone.
    return reinterpret_cast<CEditLight*>(element->UserData(CExObject::kUser2));
}

void SetLook(CElement* element, const SButtonLook& look)
{
    // A button's on state is the opacity of its image: 1 for on, 0 for off. LookOn reads the same
    // opacity back, so nothing else may fade these images without changing what the switches
    // report.
    if (CImElement* image = CImElement::Cast(element))
        static_cast<void>(image->SetImOpacity(look.on ? 1.0f : 0.0f, look.redraw ? 1 : 0));
}

bool LookOn(const CElement* element)
{
    const CImElement* image = CImElement::Cast(const_cast<CElement*>(element));
    return image != nullptr && image->ImOpacity() != 0;
}

} // namespace

// ---- Binding ----

int32_t CEditLight::BindControls_()
{
    CElement* root = HoElement();
    CElement* element = nullptr;
    struct SBinding {
        const char* name;
        CElement::FButton proc;
    };
    // Elements with a null proc are still looked up, so a tree that lacks one of them fails the
    // binding just as a missing button does. The two gradient fields get their proc here, because
    // the slider loop further down only finds them again.
    static const SBinding kBindings[] = {
        {"light intensity", &ClickProc},
        {"light softness", &ClickProc},
        {"shadows button", &ToggleButtonProc},
        {"shadows item color", nullptr},
        {"shadows item", &ClickProc},
        {"visible button", &ToggleButtonProc},
        {"surface button", &RadioButtonProc},
        {"volume button", &RadioButtonProc},
        {"hider visibility", &IgnorePressProc},
        {"infinite button", &ToggleButtonProc},
        {"uniform button", &RadioButtonProc},
        {"gradient button", &RadioButtonProc},
        {"gradient bar", nullptr},
        {"edit gradient button", &ImageButtonProc},
        {"import gradient button", &ImageButtonProc},
        {"hider gradient", &IgnorePressProc},
        {"offset button", &ClickProc},
        {"offset text", &ValueFieldProc},
        {"range text", &ValueFieldProc},
        {"use gel button", &ToggleButtonProc},
        {"texture gels", &ImageButtonProc},
        {"picttextures", &ImageButtonProc},
        {"hider gel", &IgnorePressProc},
        {"falloff none", &RadioButtonProc},
        {"falloff linear", &RadioButtonProc},
        {"falloff squared", &RadioButtonProc},
        {"falloff ranged", &RadioButtonProc},
        {"light color", &ColourPickProc},
        {"ambient color", &ColourPickProc},
        {"light options", &ClickProc},
    };
    // The first name that cannot be bound ends the whole binding with its code. The unchecked Find
    // calls below rely on this, since the radio buttons and the two gradient fields are all in the
    // table.
    for (const SBinding& binding : kBindings)
        if (const int32_t r = FindAndBindElement(binding.name, element, {.button = binding.proc});
            r != kErrNone)
            return r;
    for (int32_t n = kDotSlots - 1; n >= 0; --n) {
        char name[16];
        std::snprintf(name, sizeof name, "light %d dot", int(n));
        if (const int32_t r = FindAndBindElement(name, element, {.button = &MemoryDotProc}); r != kErrNone)
            return r;
        // The dot's number travels in user data 0, which on the value controls holds the control
        // number instead.
        element->SetUserData0(n);
    }
    for (int32_t group = 0; group < 3; ++group)
        for (const char* name : kRadioNames[group])
            if (name != nullptr)
                Find(name)->SetUserData1(group);
    for (int32_t i = 0; i < kControls; ++i) {
        // Range and offset are plain text fields with no slider parts. They skip the slider
        // binding, but still get a place in m_Controls and the same user data as the others.
        const bool slider = i != kGradientRange && i != kGradientOffset;
        if (slider
            && FindAndBindChildElement(root, kLightControls[i].name, element, {.button = &SliderProc})
                != kErrNone)
            return kErrNotFound;
        if (!slider)
            element = Find(kLightControls[i].name);
        m_Controls[i] = element;
        element->SetUserData0(i);
        element->SetUserData2(reinterpret_cast<intptr_t>(this));
    }
    CElement* range = m_Controls[kGradientRange];
    const CiRect at = range->Location();
    // Widens the range field by ten units on both sides, so one lying from 40 to 80 ends up from
    // 30 to 90. CiRect takes its edges as top, left, bottom, right.
    static_cast<void>(range->SetLocation(CiRect(at.top, at.left - 10, at.bottom, at.right + 10), 0));
    // The covers are added under the name kLightCover, the name by which VeilElement later
    // switches them in RefreshControls and UpdateShadowsItem.
    if (const int32_t code = AddCoverElement(Find("light softness"), kLightCover, &VeilCoverRender);
        code != kErrNone)
        return code;
    return AddCoverElement(Find("shadows item"), kLightCover, &VeilCoverRender);
}

// ---- Values and their display ----

float CEditLight::ControlValue(int32_t control) const
{
    const SLightValues& v = m_Current;
    switch (control) {
    case kIntensity:
        return float(v.intensity);
    case kSoftness:
        return float(v.softness);
    case kShadowAmbience:
        return float(v.shadowAmbience);
    case kSoftShadow:
        return float(v.softShadow);
    case kGradientRange:
        return v.gradientRange;
    case kGradientOffset:
        return v.gradientOffset;
    case kFalloffRange:
        return v.falloffRange;
    default:
        return 0;
    }
}

int32_t CEditLight::ControlForName(const char* name, CElement*& control, float& value) const
{
    // Both outputs are cleared before the search, so a failed lookup leaves a null control and 0.
    // The offset button counts as another name for the offset field. The control handed back can
    // still be null if nothing has been bound, which is why callers test it as well as the code.
    control = nullptr;
    value = 0;
    for (int32_t i = 0; i < kControls; ++i)
        if (NameIs(name, kLightControls[i].name) || (i == kGradientOffset && NameIs(name, "offset button"))) {
            control = m_Controls[i];
            value = ControlValue(i);
            return kErrNone;
        }
    return kErrNotFound;
}

uint32_t CEditLight::FrameFor(uint32_t frames, float percent)
{
    // Frame 0 is kept for zero and for negative values, such as a negative intensity. It is also
    // the answer for an empty image, where frames - 1 would wrap round to a huge number.
    if (percent <= 0 || frames == 0)
        return 0;
    // The added 1 makes a small positive percentage leave frame 0. With 21 frames, 1 percent gives
    // 1.2 and so frame 1, 50 percent gives frame 11, and 100 percent gives 21, which the next line
    // holds at the last frame, 20.
    const auto frame = uint32_t(float(frames - 1) * percent * 0.01f + 1);
    return frame < frames - 1 ? frame : frames - 1;
}

void CEditLight::ShowPicture_(const char* name, float percent, bool redraw)
{
    CImElement* picture = CImElement::Cast(Find(name));
    CIxImage* frames = picture != nullptr ? picture->IxImage() : nullptr;
    if (frames == nullptr)
        return;
    // The frame is chosen from the number of entries in the image itself, so artwork with more or
    // fewer frames needs no change here. The element is moved to the frame only if the image
    // accepted the index.
    const uint32_t frame = FrameFor(frames->Entries(), percent);
    if (frames->SetIndex(frame) == kErrNone)
        static_cast<void>(SetElementImageIndex(picture, frame, 0));
    if (redraw)
        static_cast<void>(picture->Invalidated(0));
}

void CEditLight::UpdateSlider(CElement* slider, float value, bool redraw)
{
    if (slider == nullptr)
        return;
    // The full scale is looked up through user data 0, so the slider must be one that
    // BindControls_ numbered. A null slider is ignored above, which lets callers pass an
    // m_Controls entry unchecked.
    ShowSliderValue(slider, value, kLightControls[slider->UserData0()].high, redraw);
}

// The read-outs show hundredths when the value has a fraction.
void CEditLight::ShowValueText_(CElement* element, float value, bool redraw)
{
    auto* text = dynamic_cast<CTxElement*>(element);
    if (text == nullptr)
        return;
    // A field that was disabled is enabled again before it is written, so showing a value also
    // makes it usable. The enabling does not redraw, as AlignText below does that when asked.
    if (text->Active() == 0)
        EnableControl(text, false);
    char digits[32];
    // 12.5 is shown as 12.50 and 12 as 12. The whole-number branch goes through long, which is
    // ample for the control ranges.
    if (value != std::trunc(value))
        std::snprintf(digits, sizeof digits, "%.2f", double(value));
    else
        std::snprintf(digits, sizeof digits, "%ld", long(value));
    static_cast<void>(SetElementLocalText(text, digits, 0, -1));
    AlignText(text, kPlaceCentred, kPlaceCentred, redraw);
}

float CEditLight::RoundTyped(float value)
{
    // Rounds to hundredths with halves going away from zero. For 2.346 this is 234.6 + 0.5 =
    // 235.1, cut to 235 and so 2.35. Truncation goes towards zero, so negative values need -0.5:
    // -2.346 becomes -2.35.
    return float(std::trunc(double(value) * 100 + (value < 0 ? -0.5 : 0.5)) * 0.01);
}

void CEditLight::SetControlValue(int32_t control, float value, const SControlChange& change)
{
    const bool apply = change.apply;
    if (control < 0 || control >= kControls)
        return;
    // A relative change is added to the stored value and the sum is clamped, so an intensity of
    // 990 moved by 20 stops at 999. A control number outside the table has already been turned
    // away, because it indexes kLightControls here.
    float v = change.relative ? ControlValue(control) + value : value;
    v = ClampTo(v, kLightControls[control].low, kLightControls[control].high);
    SLightValues& s = m_Current;
    switch (control) {
    case kIntensity:
        s.intensity = int32_t(v);
        // The percentage is cut to a whole number, so intensities from 1 to 9 give 0 and keep
        // frame 0, and 10 is the first to give 1 percent. RefreshControls uses the same formula,
        // and the two must agree or the picture would jump on a refresh.
        ShowPicture_("light intensity", std::trunc(float(s.intensity) / 999.0f * 100.0f), true);
        break;
    case kSoftness:
        s.softness = int32_t(v);
        ShowPicture_("light softness", float(s.softness), true);
        break;
    case kShadowAmbience:
    case kSoftShadow:
        (control == kShadowAmbience ? s.shadowAmbience : s.softShadow) = int32_t(v);
        UpdateShadowsItem(true);
        break;
    case kGradientRange:
    case kGradientOffset:
        (control == kGradientRange ? s.gradientRange : s.gradientOffset) = v;
        ShowValueText_(m_Controls[control], v, true);
        if (apply)
            ApplyToLights(EDotHighlight::kClear);
        // Range and offset keep their fraction and have a read-out but no slider, so they leave
        // before the slider update that the other controls share.
        return;
    default:
        s.falloffRange = v;
        break;
    }
    // The slider is given the stored value, not the requested one. Intensity, softness and the two
    // shadow values are integers, so a request of 12.7 is stored and shown as 12.
    UpdateSlider(m_Controls[control], ControlValue(control), true);
    if (apply)
        ApplyToLights(EDotHighlight::kClear);
}

void CEditLight::SetSwatchColor(CElement* element, uint32_t colour, bool redraw)
{
    // Elements that hold a fill colour also take the colour directly, with the top byte set to
    // 0xFF. The palette call below is made for every element and gets the colour as passed in.
    if (auto* coloured = dynamic_cast<CCoElement*>(element))
        static_cast<void>(coloured->SetFillColor(CImVector(0xFF000000u | colour)));
    static_cast<void>(CSkyFogPalette::SetSwatchColor(element, colour, redraw));
}

void CEditLight::UpdateShadowsItem(bool redraw)
{
    CElement* item = Find("shadows item");
    CImElement* patch = CImElement::Cast(Find("shadows item color"));
    const bool off = m_Current.shadowsOff != 0;
    VeilElement(item, kLightCover, off);
    if (patch != nullptr) {
        // With shadows off, the patch shows kVeiledShadow at full opacity whatever the ambient
        // settings are. With them on, it shows the ambient colour blended with white, and the
        // shadow ambience sets the opacity, so 40 gives 0.4.
        uint32_t colour = kVeiledShadow;
        float opacity = 1.0f;
        if (!off) {
            CImVector blended(0xFF000000u | m_Current.ambientColor);
            blended.BlendRGB(64, 0xFFFFFFFFu);
            colour = blended.Get() & 0xFFFFFF;
            opacity = ClampTo(float(m_Current.shadowAmbience) * 0.01f, 0, 1);
        }
        static_cast<void>(patch->SetImOpacity(opacity, 0));
        static_cast<void>(CSkyFogPalette::SetSwatchColor(patch, colour, redraw));
    }
    ShowPicture_("shadows item", float(m_Current.softShadow), redraw);
}

void CEditLight::ShowButton_(const char* name, const SButtonLook& look)
{
    SetLook(Find(name), look);
}

void CEditLight::ChooseRadio_(int32_t group, const char* name)
{
    for (const char* each : kRadioNames[group])
        if (each != nullptr)
            ShowButton_(each, {.on = false});
    CElement* chosen = Find(name);
    SetLook(chosen, {.on = true});
    // The chosen element is recorded so that RadioButtonProc knows which button to switch off
    // next. s_pRadio is static and therefore shared by all editors. Choosing here sends no
    // message, so RefreshControls can use it without applying anything.
    s_pRadio[group] = chosen;
}

void CEditLight::SetShadowsShown_(bool redraw)
{
    const bool on = m_Current.shadowsOff == 0;
    // With shadows on, the two sliders are refilled from the stored values, and with shadows off
    // they are disabled. The values in m_Current are left alone, so switching shadows back on
    // brings the earlier numbers back.
    for (int32_t control : {kShadowAmbience, kSoftShadow})
        if (on)
            UpdateSlider(m_Controls[control], ControlValue(control), redraw);
        else
            DisableControl(m_Controls[control], redraw);
    if (CElement* swatch = Find("ambient color"))
        static_cast<void>(swatch->SetWanted(CElement::kWantsButton, on ? 1 : 0));
    UpdateShadowsItem(redraw);
}

void CEditLight::PaintGradientBar_(bool redraw)
{
    CImElement* bar = CImElement::Cast(Find("gradient bar"));
    if (bar == nullptr || bar->Image() == nullptr)
        return;
    // The bar gets an image of its own on the first call, sized from the picture it came with, and
    // later calls paint into that one again. If the image cannot be made, the bar keeps its
    // picture and the next call tries again.
    if (m_pGradientBar == nullptr) {
        const CiRect area = bar->Image()->TotalArea();
        m_pGradientBar = NewImage(uint32_t(area.Width()), uint32_t(area.Height()));
        if (m_pGradientBar == nullptr)
            return;
        static_cast<void>(SetElementImage(bar, m_pGradientBar, 0));
    }
    // The active area is put back to the whole image first, so that DrawColorBar is not confined
    // to a part left active earlier.
    bar->Image()->SetActiveArea(bar->Image()->TotalArea());
    static_cast<void>(m_Current.gradient.DrawColorBar(bar->Image()));
    static_cast<void>(bar->ImChanged(0, 0, 0));
    if (redraw)
        static_cast<void>(bar->InvalidatedIm(0, 0));
}

void CEditLight::RefreshControls()
{
    // Without a bound element tree there is nothing to show. The calls below pass no redraw, and
    // the single Invalidated at the end repaints everything together.
    if (HoElement() == nullptr)
        return;
    const SLightValues& v = m_Current;
    ShowPicture_("light intensity", std::trunc(float(v.intensity) / 999.0f * 100.0f), false);
    ShowPicture_("light softness", float(v.softness), false);
    UpdateSlider(m_Controls[kIntensity], ControlValue(kIntensity), false);
    UpdateSlider(m_Controls[kSoftness], ControlValue(kSoftness), false);
    // The slider is filled first and then disabled, so it still carries the softness value. The
    // veil is set from the same flag, which also lifts it again once the lights are no longer all
    // radial.
    if (m_AllRadial)
        DisableControl(m_Controls[kSoftness], false);
    VeilElement(Find("light softness"), kLightCover, m_AllRadial);
    SetSwatchColor(Find("light color"), v.lightColor, false);
    SetSwatchColor(Find("ambient color"), v.ambientColor, false);
    ShowButton_("shadows button", {.on = v.shadowsOff == 0});
    SetShadowsShown_(false);
    if (CElement* hider = Find("hider visibility"))
        static_cast<void>(v.visibleMode != 0 ? hider->Hide(0) : hider->Show(0));
    ShowButton_("visible button", {.on = v.visibleMode != 0});
    // Any mode other than volume lights the surface button, including 0. In that case the hider
    // shown above covers the choice.
    ChooseRadio_(0, v.visibleMode == kVisibleVolume ? "volume button" : "surface button");
    ShowButton_("infinite button", {.on = v.infinite == 1});
    if (CElement* hider = Find("hider gradient"))
        static_cast<void>(v.gradientOn != 0 ? hider->Hide(0) : hider->Show(0));
    ShowValueText_(m_Controls[kGradientOffset], v.gradientOffset, false);
    ShowValueText_(m_Controls[kGradientRange], v.gradientRange, false);
    ChooseRadio_(1, v.gradientOn != 0 ? "gradient button" : "uniform button");
    PaintGradientBar_(false);
    if (CElement* hider = Find("hider gel"))
        static_cast<void>(v.gelOn != 0 ? hider->Hide(0) : hider->Show(0));
    ShowButton_("use gel button", {.on = v.gelOn == 1});
    // A falloff kind that matches none of the three tests is shown as none. m_Current keeps its
    // value, since this only picks a button.
    const char* falloff = v.falloff == kFalloffLinear ? "falloff linear"
        : v.falloff == kFalloffRanged                 ? "falloff ranged"
        : v.falloff == kFalloffSquared                ? "falloff squared"
                                                      : "falloff none";
    ChooseRadio_(2, falloff);
    UpdateSlider(m_Controls[kFalloffRange], ControlValue(kFalloffRange), false);
    if (v.falloff != kFalloffRanged)
        DisableControl(m_Controls[kFalloffRange], false);
    static_cast<void>(HoElement()->Invalidated(0));
}

// ---- Presses ----

int32_t CEditLight::SliderProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    // A press on the track sets the value at once and then follows the pointer; a press on the
    // read-out goes to SendFieldClick. A disabled slider claims the press but does nothing with
    // it.
    hit = self;
    CEditLight* editor = EditorOf(self);
    if (self->Active() == 0 || editor == nullptr)
        return kErrNone;
    const auto control = int32_t(self->UserData0());
    CElement* bar = FindChildElement(self, "slider bar");
    CElement* text = FindChildElement(self, "slider text");
    // The bar is clipped to its value: its track gives the whole length.
    CElement* back = FindChildElement(self, "slider bar back");
    CElement* track = back != nullptr ? back : bar;
    CAppl* appl = CAppl::Appl();
    if (track != nullptr && appl != nullptr && track->Location().InOpenR(point)) {
        const C2iVector press = data.PointerLoc();
        // The bar's end follows the pointer along the track (a negative value keeps its sign);
        // Shift drags one unit a pixel.
        const CiRect onDesktop = track->LocalToPelixDesktop(track->LocalLocation());
        CSliderFollow follow(onDesktop.left, track->PhLocation().Width(), kLightControls[control].high, 1.0f,
            editor->ControlValue(control) < 0);
        {
            CPointerHider hider;
            // Values are cut to whole units, and the first is set before tracking begins, so a
            // plain click already moves the slider. In the loop, a reading equal to the last one
            // is skipped to avoid needless redrawing.
            float shown = std::trunc(follow.ValueAt(press.x, false));
            editor->SetControlValue(control, shown, {.relative = false});
            C2iVector at = press;
            while (appl->TrackMouseDown(at) != 0) {
                const float value = std::trunc(follow.ValueAt(at.x, appl->ShiftDown() != 0));
                if (value != shown)
                    editor->SetControlValue(control, value, {.relative = false});
                shown = value;
            }
            const CiRect edge = bar != nullptr ? bar->LocalToPelixDesktop(bar->LocalLocation()) : CiRect();
            // The pointer is moved to the end of the filled bar while the hider is still in scope,
            // so it reappears where the value now ends. The lights are applied only after that
            // scope has closed.
            MovePointerTo(edge.right, press.y);
        }
        editor->ApplyToLights(CEditLight::EDotHighlight::kClear);
        appl->PointerHeart(false);
        return kErrNone;
    }
    if (text != nullptr && text->Location().InOpenR(point))
        return SendFieldClick(self, point, data);
    return kErrNone;
}

int32_t CEditLight::ToggleButtonProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    // The old state comes from the button's look, as the proc keeps no record of its own. The look
    // flips at once and goes back whenever the pointer leaves, so letting go outside restores the
    // button and sends nothing.
    const bool was = LookOn(self);
    SetLook(self, {.on = !was, .redraw = true});
    CTimer wait;
    wait.DelayTicks(2);
    CAppl* appl = CAppl::Appl();
    bool inside = true;
    C2iVector at = appl != nullptr ? appl->PointerLoc() : C2iVector();
    while (appl != nullptr && appl->TrackMouseDown(at) != 0) {
        const C2iVector local = self->PelixDesktopToLocal(at);
        const CiRect area = self->LocalLocation();
        // The outermost pixels count as outside: on a button 20 wide, x from 1 to 18 is inside.
        const bool now
            = local.x > 0 && local.y > 0 && local.x < area.Width() - 1 && local.y < area.Height() - 1;
        if (now != inside)
            SetLook(self, {.on = now ? !was : was, .redraw = true});
        inside = now;
    }
    if (!inside)
        return kErrNone;
    CUIMessage message(CUIMessage::kCommand, self, 0);
    message.SetValue(1);
    // Par0 carries the new state, 1 for a button that was off. HandleControlMessage_ hands it to
    // the switch's row as on.
    message.SetPar0(was ? 0 : 1);
    return self->Notification(message, self);
}

int32_t CEditLight::RadioButtonProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    const auto group = int32_t(self->UserData1());
    // A press on the button already chosen ends here, so the same choice is not applied twice.
    // Unlike the toggle, a radio button acts on the press and does not wait for the release.
    if (group < 0 || group > 2 || s_pRadio[group] == self)
        return kErrNone;
    SetLook(s_pRadio[group], {.on = false, .redraw = true});
    SetLook(self, {.on = true, .redraw = true});
    s_pRadio[group] = self;
    CUIMessage message(CUIMessage::kCommand, self, 0);
    message.SetValue(1);
    return self->Notification(message, self);
}

int32_t CEditLight::IgnorePressProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    // Claims the press and does nothing more. It is bound to the three hiders, which lie over
    // groups of controls that are switched off.
    hit = self;
    return kErrNone;
}

void CEditLight::DragAdjust(const C2iVector& start, CElement* horizontal, CElement* vertical)
{
    CAppl* appl = CAppl::Appl();
    // Inactive controls are dropped, so a drag can work along one axis alone. If neither is left,
    // the method returns without tracking or applying anything.
    CElement* h = horizontal != nullptr && horizontal->Active() != 0 ? horizontal : nullptr;
    CElement* w = vertical != nullptr && vertical->Active() != 0 ? vertical : nullptr;
    if (appl == nullptr || (h == nullptr && w == nullptr))
        return;
    {
        CPointerHider hider;
        // One unit a pixel, each reading measured from the one before: the pointer travels with the
        // drag (put back on the start only at the end), so a pointer that was moved to a place, not
        // by an amount, counts each pixel once.
        C2iVector at = start;
        C2iVector last = start;
        while (appl->TrackMouseDown(at) != 0) {
            if (h != nullptr && at.x != last.x)
                SetControlValue(int32_t(h->UserData0()), float(at.x - last.x), {.relative = true});
            // Screen y grows downwards, so the difference is taken the other way round and
            // dragging up raises the value: from 100 to 97 adds 3. Clamping happens at each step,
            // so turning back after overrunning a limit changes the value straight away.
            if (w != nullptr && at.y != last.y)
                SetControlValue(int32_t(w->UserData0()), float(last.y - at.y), {.relative = true});
            last = at;
        }
        ApplyToLights(EDotHighlight::kClear);
        MovePointerTo(start.x, start.y);
    }
    appl->PointerHeart(false);
}

// ---- Typed values ----

int32_t CEditLight::OpenTypedValue(int32_t index, bool backwards)
{
    if (index < 0 || index >= kControls)
        index = 0;
    int32_t i = index;
    // Starts at the given control and passes over missing or inactive ones until one can be
    // opened. Coming back to the start means that none is available, and the method then returns
    // kErrNone without a popup.
    do {
        CElement* control = m_Controls[i];
        if (control != nullptr && control->Active() != 0) {
            m_CurrentControl = i;
            // A slider's popup opens over its read-out.
            CElement* text = FindChildElement(control, "slider text");
            // The control's name goes along with the popup, and HandleTyped_ finds the control
            // again by name, so the names have to match the rows of kLightControls.
            static_cast<void>(OpenTextEditPopup(
                text != nullptr ? text : control, double(ControlValue(i)), control->Name(), this));
            return kUITaken;
        }
        i = NeighbourControl(i, backwards);
    } while (i != index);
    return kErrNone;
}

int32_t CEditLight::HandleTyped_(const CUIMessage& message)
{
    CElement* control = nullptr;
    float value = 0;
    // The message class names the control the popup was opened for. A class that is not one of the
    // value controls returns kErrNone, leaving the message to others.
    if (ControlForName(message.m_class, control, value) != kErrNone || control == nullptr)
        return kErrNone;
    const auto index = int32_t(control->UserData0());
    if (NameIs(message.m_name, "activate next te")) {
        const bool backwards = message.m_data[0] != 0;
        // The direction is passed twice: once to step off the present control, and once so that
        // OpenTypedValue keeps going the same way past inactive ones.
        static_cast<void>(OpenTypedValue(NeighbourControl(index, backwards), backwards));
        return kUITaken;
    }
    // The number is rounded to hundredths and then clamped and stored by SetControlValue. A typed
    // 12.678 is kept as 12.68 in the offset, but as 12 in the softness, which is an integer.
    SetControlValue(index, RoundTyped(float(TextEditPopupLastValue())), {.apply = true});
    return kUITaken;
}

// ---- The controls' messages ----

int32_t CEditLight::HandleControlMessage_(const CUIMessage& message)
{
    // The name is tried against the read-outs, the press table, the memory dots, the switches and
    // the falloff buttons, in that order. The first match answers, and a name found nowhere
    // returns kErrNone. Only switches and falloff buttons reach the ApplyToLights at the end; the
    // earlier branches return before it.
    const char* name = message.m_name;
    SLightValues& v = m_Current;
    if (NameIs(message.m_class, "slider text")) {
        CElement* control = nullptr;
        float value = 0;
        if (ControlForName(name, control, value) == kErrNone && control != nullptr)
            return OpenTypedValue(int32_t(control->UserData0()), false);
        return kUITaken;
    }
    // The elements a press drags or opens something from; each answers the message itself.
    struct SPress {
        const char* name;
        int32_t (*press)(CEditLight& editor, const CUIMessage& message);
    };
    static constexpr SPress kPresses[] = {
        {"light intensity",
            [](CEditLight& e, const CUIMessage& m) {
                e.DragAdjust(m.m_point1, e.m_Controls[kIntensity], nullptr);
                return kUITaken;
            }},
        {"light softness",
            [](CEditLight& e, const CUIMessage& m) {
                if (!e.m_AllRadial)
                    e.DragAdjust(m.m_point1, e.m_Controls[kSoftness], nullptr);
                return kUITaken;
            }},
        {"shadows item",
            [](CEditLight& e, const CUIMessage& m) {
                // Moving sideways changes the shadow ambience and moving up or down the soft
                // shadow. With shadows off, the press is still taken but changes nothing.
                if (e.m_Current.shadowsOff == 0)
                    e.DragAdjust(m.m_point1, e.m_Controls[kShadowAmbience], e.m_Controls[kSoftShadow]);
                return kUITaken;
            }},
        {"offset button",
            [](CEditLight& e, const CUIMessage& m) {
                e.DragAdjust(m.m_point1, e.m_Controls[kGradientOffset], nullptr);
                return kUITaken;
            }},
        {"edit gradient button",
            [](CEditLight& e, const CUIMessage&) {
                CUIMessage open(
                    CUIMessage::kCommand, CEditGradient::kTree, "", kTree, CUIMessage::kBroadcast);
                open.SetValue(1);
                // The message carries the address of this editor's own gradient, not a copy. The
                // gradient must stay in place for as long as the receiver uses that address.
                open.SetPar0(reinterpret_cast<intptr_t>(&e.m_Current.gradient));
                if (e.CmdFunction() != nullptr)
                    static_cast<void>(e.CmdFunction()->Broadcast(open));
                return kUITaken;
            }},
        {"import gradient button", [](CEditLight& e, const CUIMessage&) { return e.ImportGradient(); }},
        // The gel's sources answer only while the gel is on.
        {"texture gels",
            [](CEditLight& e, const CUIMessage&) {
                if (e.m_Current.gelOn == 0)
                    return kUITaken;
                CAppl* appl = CAppl::Appl();
                return e.OpenGelEditor_(appl != nullptr && appl->ShiftDown() != 0);
            }},
        {"picttextures",
            [](CEditLight& e, const CUIMessage&) {
                return e.m_Current.gelOn == 0 ? kUITaken : e.OpenPictureGel_();
            }},
        {"light options",
            [](CEditLight& e, const CUIMessage& m) {
                const int32_t r = e.RunOptionsMenu(m.m_point1);
                return r != kErrNone ? r : kUITaken;
            }},
        {"light preview",
            [](CEditLight& e, const CUIMessage& m) {
                CAppl* appl = CAppl::Appl();
                // Option with a ranged falloff is left to the window.
                if (appl != nullptr && appl->OptionDown() != 0 && e.m_Current.falloff == kFalloffRanged)
                    return kErrNone;
                const int32_t r = e.m_Preview.DragCamera(m.m_point1, &e, e.m_PreviewRect);
                // The preview is restarted after the drag whatever DragCamera returned.
                e.RestartPreview_();
                return r != kErrNone ? r : kUITaken;
            }},
    };
    if (const SPress* row = FindNamed(kPresses, name))
        return row->press(*this, message);
    // A null name becomes an empty string and fails the prefix test, so the later tests do not
    // touch it. Once the prefix has matched, name[6] is at worst the terminator, and name + 7 is
    // read only after a digit was found there. Dot 0 restores the defaults, and dots 1 to 5 go to
    // MemoryDotCommand.
    if (std::strncmp(name != nullptr ? name : "", "light ", 6) == 0 && name[6] >= '0' && name[6] <= '5'
        && NameIs(name + 7, " dot")) {
        if (name[6] == '0')
            return ResetToDefaults();
        return MemoryDotCommand(int32_t(message.Value()), message.Data() != 0);
    }
    // The switches, by the state the press left them in; every one applies the values after.
    struct SSwitch {
        const char* name;
        void (*set)(CEditLight& editor, bool on);
    };
    // The surface, volume, uniform and gradient rows ignore the on argument, because
    // RadioButtonProc sends no state and the pressed name alone says what was chosen.
    static constexpr SSwitch kSwitches[] = {
        {"shadows button",
            [](CEditLight& e, bool on) {
                e.m_Current.shadowsOff = on ? 0 : 1;
                e.SetShadowsShown_(true);
            }},
        {"visible button",
            [](CEditLight& e, bool on) {
                if (CElement* hider = e.Find("hider visibility"))
                    static_cast<void>(on ? hider->Hide(1) : hider->Show(1));
                // Switching visibility off stores 0 and so loses the kind. The look of the volume
                // button still remembers it, which lets switching on again return to volume or
                // surface.
                e.m_Current.visibleMode
                    = !on ? 0 : (LookOn(e.Find("volume button")) ? kVisibleVolume : kVisibleSurface);
            }},
        {"infinite button", [](CEditLight& e, bool on) { e.m_Current.infinite = on ? 1 : 0; }},
        {"use gel button",
            [](CEditLight& e, bool on) {
                e.m_Current.gelOn = on ? 1 : 0;
                e.UpdateGelButtons(false);
                if (CElement* hider = e.Find("hider gel"))
                    static_cast<void>(on ? hider->Hide(1) : hider->Show(1));
            }},
        {"surface button", [](CEditLight& e, bool) { e.m_Current.visibleMode = kVisibleSurface; }},
        {"volume button", [](CEditLight& e, bool) { e.m_Current.visibleMode = kVisibleVolume; }},
        {"uniform button", [](CEditLight& e, bool) { e.ShowGradientOn_(false); }},
        {"gradient button", [](CEditLight& e, bool) { e.ShowGradientOn_(true); }},
    };
    if (const SSwitch* row = FindNamed(kSwitches, name)) {
        row->set(*this, message.Par0() != 0);
    } else if (std::strncmp(name != nullptr ? name : "", "falloff ", 8) == 0
        && !NameIs(name, "falloff slider")) {
        static const uint32_t kinds[4] = {kFalloffNone, kFalloffLinear, kFalloffSquared, kFalloffRanged};
        for (int32_t i = 0; i < 4; ++i)
            if (NameIs(name, kRadioNames[2][i]))
                v.falloff = kinds[i];
        // The range only counts for the ranged kind, so its slider is refilled for that one and
        // disabled for the others. RefreshControls follows the same rule.
        if (v.falloff == kFalloffRanged)
            UpdateSlider(m_Controls[kFalloffRange], v.falloffRange, true);
        else
            DisableControl(m_Controls[kFalloffRange], true);
    } else {
        return kErrNone;
    }
    ApplyToLights(EDotHighlight::kClear);
    return kUITaken;
}

void CEditLight::ShowGradientOn_(bool on)
{
    // The hider covers the gradient controls while the light is uniform. The gradient itself is
    // not touched, so it is still there when switched back on. Applying is left to the caller.
    m_Current.gradientOn = on ? 1 : 0;
    if (CElement* hider = Find("hider gradient"))
        static_cast<void>(on ? hider->Hide(1) : hider->Show(1));
}
