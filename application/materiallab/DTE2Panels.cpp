// The deep texture editor's floating filter, noise and phase panels: their targets, the filter menu,
// reset and value drags with the response curve, the noise scales' scrubber and arrows and the
// phase value's scrubber and arrows.
#include "application/materiallab/DTE2.h"

#include "application/materials/noise/TextureNoiseFunctions.h"
#include "application/materials/procedural/RoundDownScope.h"
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/procedural/TextureEvaluation.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/PanelPlacement.h"
#include "application/ui/UIMessage.h"
#include "application/views/LineRaster.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// These values index m_panels and also the kind names in TargetFromMessage_, so their order must
// match both. Index 3 is the noise editor, which the shared helpers accept too.
constexpr int32_t kFilterPanel = 0;
constexpr int32_t kNoisePanel = 1;
constexpr int32_t kPhasePanel = 2;
// A scrubber motion of 10 pixels adds 14.2 to each noise scale it reaches.
constexpr float kNoiseOffsetPerPixel = 1.42f;
// Just under a thousandth, so with a travel of 200 pixels the far end reads as a little less than
// 1001 and truncates to 1000, the limit.
constexpr double kPhasePerTravel = 0.000999001;
constexpr int32_t kPhaseLimit = 1000;
constexpr int32_t kNoiseStepLimit = 1000;
constexpr uint32_t kCurveColour = 0x0000FFC4u;
// The sine pattern spans about two periods over the curve's width.
constexpr double kCurveSpan = 12.48;
// One repeat of a held arrow, in microseconds.
constexpr uint32_t kArrowRepeat = 10000;
constexpr float kEditShown = 0.75f;

// "<kind> comp1" .. "<kind> comp4": 0 .. 3; -1 for another name.
int32_t PanelTargetOf(const char* name, const char* kind)
{
    const size_t n = std::strlen(kind);
    if (name == nullptr || std::strncmp(name, kind, n) != 0 || std::strncmp(name + n, " comp", 5) != 0)
        return -1;
    // The matches above prove that this character exists, if only as the terminator, and the range
    // test on k comes before the next character is read. "noise comp3" gives 2; "noise comp12"
    // fails because a seventh character follows.
    const char k = name[n + 5];
    return k >= '1' && k <= '4' && name[n + 6] == '\0' ? k - '1' : -1;
}

void SetPanelOpacity(CElement* element, float opacity, uint8_t update)
{
    // An element that the cast does not accept as an image is passed over, so callers need not
    // check the kind of what they found by name.
    if (CImElement* image = CImElement::Cast(element))
        static_cast<void>(image->SetImOpacity(opacity, update));
}

// "%.5g" with the user's decimal separator.
void FormatFloat(char (&text)[32], double value)
{
    // Five significant digits: 0.123456 becomes 0.12346 and 1234567 becomes 1.2346e+06, so the
    // text fits the 32 characters. The separator is then changed in place.
    std::snprintf(text, sizeof text, "%.5g", value);
    CIntlSupport::ConvertToIntlRadix(text);
}

} // namespace

// ---- Shared helpers of the floating panels ----

CElement* CDTE2::InPanel_(int32_t panel, const char* name) const
{
    return panel >= 0 && panel < 4 ? FindChildElement(m_panels[panel], name) : nullptr;
}

CTxElement* CDTE2::PanelText_(int32_t panel, const char* name) const
{
    // The identity is compared before the static cast, so an element of another kind that bears
    // the name yields null and not a wrongly typed pointer.
    CElement* element = InPanel_(panel, name);
    return element != nullptr && element->Identity() == CTxElement::kTxelCode
        ? static_cast<CTxElement*>(element)
        : nullptr;
}

void CDTE2::ShowText_(int32_t panel, const char* name, const char* text, bool redraw)
{
    CTxElement* element = PanelText_(panel, name);
    if (element == nullptr)
        return;
    static_cast<void>(SetElementLocalText(element, text, 0, -1));
    // The noise editor's read-outs keep to the top of their boxes.
    PlaceText(element, 1, panel == 3 ? 4 : 1, redraw);
}

// To be called after a target's settings change. A component's change restarts its own preview and
// the whole texture's, which is built from it; for the texture target only the latter restarts.
void CDTE2::TargetChanged_(int32_t target)
{
    if (target >= 0 && target < kComponents)
        RestartPreview(target);
    RestartPreview(kTextureTarget);
    m_texture.UpdateComponents(true);
}

// The target is kept in the panel element's own user data, not in the editor. A missing panel
// reads as target 0, and the clamp keeps the result fit for indexing m_slots.
int32_t CDTE2::PanelTarget(int32_t panel) const
{
    if (panel < 0 || panel > 3 || m_panels[panel] == nullptr)
        return 0;
    return std::clamp(int32_t(m_panels[panel]->UserData(CExObject::kUser0)), 0, kTextureTarget);
}

// Gives the live settings, not a copy: writing through the reference changes the texture at once,
// so SaveUndo_ has to come before the write. Targets without a component fall back to the filter
// of the texture itself.
STextureFilter& CDTE2::TargetFilter(int32_t target)
{
    CTextureComponent* component = Component_(target);
    return component != nullptr ? component->filter : m_texture.Data().filter;
}

// Works like TargetFilter, but the texture's own counterpart of a component's phase is its
// turbulence.
STextureNoiseSettings& CDTE2::TargetPhase(int32_t target)
{
    CTextureComponent* component = Component_(target);
    return component != nullptr ? component->phase : m_texture.Data().turbulence;
}

// ---- Targets ----

int32_t CDTE2::LightPanelTargets_(int32_t panel, const char* kind, CImElement* SSlot::*button)
{
    // The result is the panel's target, or -1 when the panel does not exist. The Show functions
    // stop on -1 and rely on that check before they use the panel pointer.
    CElement* element = m_panels[panel];
    if (element == nullptr)
        return -1;
    // The panel's four target elements and the main area's four buttons of its kind: the target's lit.
    const int32_t target = PanelTarget(panel);
    for (int32_t i = 0; i <= kTextureTarget; ++i) {
        char name[32];
        // Element names count from 1 and targets from 0, so target 0 is "filter comp1" in the
        // filter panel.
        std::snprintf(name, sizeof name, "%s comp%d", kind, int(i + 1));
        SetPanelOpacity(FindChildElement(element, name), i == target ? 1.0f : 0.0f, 1);
        if (CImElement* lit = m_slots[i].*button; lit != nullptr)
            static_cast<void>(lit->SetImOpacity(i == target ? 1.0f : 0.0f, 1));
    }
    return target;
}

void CDTE2::SelectTarget_(int32_t panel, int32_t target, bool show)
{
    if (m_panels[panel] == nullptr)
        return;
    // The target must be stored before the refresh below, because the Show functions read it back
    // through PanelTarget.
    m_panels[panel]->SetUserData(CExObject::kUser0, std::clamp(target, 0, kTextureTarget));
    if (show)
        ShowFloatingPanel(panel);
    // The refresh also runs for a panel that stays hidden, so its read-outs are right when it is
    // shown later. Any index other than filter or noise is taken as phase.
    if (panel == kFilterPanel)
        ShowFilterPanel();
    else if (panel == kNoisePanel)
        ShowNoisePanel();
    else
        ShowPhasePanel();
}

// A visible panel stays where it is. A hidden one is given a place near its home, clear of the
// background and the other visible panels, unless the user has moved it; then it reappears where
// it was left.
void CDTE2::ShowFloatingPanel(int32_t i)
{
    CElement* panel = FloatingPanel(i);
    if (panel == nullptr || panel->Visible() != 0)
        return;
    CElement* parent = panel->Parent();
    CAppl* appl = CAppl::Appl();
    if (!m_panelMoved[i] && parent != nullptr && appl != nullptr) {
        // Placement works in desktop coordinates while homes and locations are relative to the
        // parent, so the canvas origin is added going in and taken off coming out. With the canvas
        // at (100, 50), a home of (20, 30) is tried at (120, 80).
        const CiRect canvas = parent->LocalToPelixDesktop(parent->LocalLocation());
        CPanelPlacement placement(appl->PelixDesktop());
        placement.Avoid(
            m_background->LocalToPelixDesktop(m_background->LocalLocation()), CPanelPlacement::kFrameWeight);
        placement.AvoidChildren(m_background, CPanelPlacement::kControlWeight);
        // The panel itself is left out, or it would be made to avoid its own old place.
        for (const CElement* other : m_panels)
            if (other != nullptr && other != panel && other->Visible() != 0)
                placement.Avoid(
                    other->LocalToPelixDesktop(other->LocalLocation()), CPanelPlacement::kControlWeight);
        const CiRect place = panel->Location();
        const C2iVector home(m_panelHomes[i].x + canvas.left, m_panelHomes[i].y + canvas.top);
        const C2iVector at = placement.Place(C2iVector(place.Width(), place.Height()), home);
        static_cast<void>(panel->SetLocation(C2iVector(at.x - canvas.left, at.y - canvas.top), 0));
    }
    static_cast<void>(panel->Show(1));
}

// Sets a mark that makes ShowFloatingPanel stop choosing a place for this panel.
void CDTE2::FloatingPanelMoved(const CElement* panel)
{
    for (int32_t i = 0; i < 4; ++i)
        if (m_panels[i] == panel)
            m_panelMoved[i] = true;
}

void CDTE2::SelectFilterTarget(int32_t target, bool show)
{
    SelectTarget_(kFilterPanel, target, show);
}

void CDTE2::SelectNoiseTarget(int32_t target, bool show)
{
    SelectTarget_(kNoisePanel, target, show);
}

void CDTE2::SelectPhaseTarget(int32_t target, bool show)
{
    SelectTarget_(kPhasePanel, target, show);
}

// ---- The filter panel ----

void CDTE2::ShowFilterPanel()
{
    // All read-outs and the curve are set without redrawing; the single invalidation at the end
    // repaints the panel once.
    const int32_t target = LightPanelTargets_(kFilterPanel, "filter", &SSlot::filter);
    if (target < 0)
        return;
    CElement* panel = m_panels[kFilterPanel];
    const STextureFilter& filter = TargetFilter(target);
    char text[32];
    FormatFloat(text, filter.a);
    ShowText_(kFilterPanel, "filter A value", text, false);
    FormatFloat(text, filter.b);
    ShowText_(kFilterPanel, "filter B value", text, false);
    std::snprintf(text, sizeof text, "%ld", long(filter.count));
    ShowText_(kFilterPanel, "filter C value", text, false);
    ShowFilterName(filter, false);
    DrawFilterCurve(false);
    static_cast<void>(panel->Invalidated(1));
}

void CDTE2::ShowFilterName(const STextureFilter& filter, bool redraw)
{
    const char* text = " ";
    // The hold lasts to the end of the function because text may point into the menu's entries
    // until ShowText_ has used it. A type outside the menu leaves the read-out blank.
    const CHolder hold(m_filterMenu);
    if (m_filterMenu != nullptr && hold.IsHeld() && filter.type >= 0
        && uint32_t(filter.type) < m_filterMenu->Count())
        text = m_filterMenu->Entries()[filter.type].Text();
    ShowText_(kFilterPanel, "filter list", text, redraw);
}

int32_t CDTE2::ChooseFilter(const C2iVector& at)
{
    if (m_filterMenu != nullptr) {
        const int32_t target = PanelTarget(kFilterPanel);
        STextureFilter& filter = TargetFilter(target);
        // Menu items count from 1 and filter types from 0: type 2 marks item 3, and choosing item
        // 3 stores type 2. The old item number is kept so that the same mark is removed after
        // tracking, whether or not something was chosen.
        const int32_t marked = filter.type + 1;
        m_filterMenu->CheckItem(marked, true, CMenu::EMarks::kNativeAndScrolling);
        int32_t item = 0;
        const bool chosen = Track_(*m_filterMenu, at, item);
        m_filterMenu->CheckItem(marked, false, CMenu::EMarks::kNativeAndScrolling);
        if (chosen) {
            // Undo is saved only once a choice is made, so a cancelled menu leaves no undo state
            // behind, and before the type is overwritten.
            SaveUndo_();
            filter.type = item - 1;
            TargetChanged_(target);
            ShowFilterName(filter, true);
            DrawFilterCurve(true);
        }
    }
    ToFront();
    return kUITaken;
}

// Puts back the count and both values but keeps the filter type.
void CDTE2::ResetFilter()
{
    SaveUndo_();
    const int32_t target = PanelTarget(kFilterPanel);
    STextureFilter& filter = TargetFilter(target);
    filter.count = 2;
    filter.a = 1.0f;
    filter.b = 0.0f;
    ShowFilterPanel();
    TargetChanged_(target);
}

// Adds a drag's motion to the value whose read-out was pressed. With apply false the value and its
// text change but the previews and curve do not, which lets a caller make two changes and refresh
// once.
void CDTE2::ChangeFilterValue(CElement* element, int32_t amount, int32_t speed, bool apply)
{
    if (element == nullptr)
        return;
    const int32_t target = PanelTarget(kFilterPanel);
    STextureFilter& filter = TargetFilter(target);
    const char* name = element->Name();
    char text[32];
    if (NameIs(name, "filter C value")) {
        // The count takes the motion whole: 3 pixels add 3, whatever the speed.
        filter.count = int32_t(float(amount) + float(filter.count));
        std::snprintf(text, sizeof text, "%ld", long(filter.count));
    } else {
        // A name that is neither the B nor the C read-out changes A.
        float& value = NameIs(name, "filter B value") ? filter.b : filter.a;
        // A fast drag divides by less: never by zero, however fast.
        const int32_t divisor = speed == 0 ? 5000 : std::max(1, 5000 / std::abs(speed));
        // At speed 0 a motion of 5 adds 0.001; at speed 10 the divisor is 500 and it adds 0.01.
        // Above a speed of 5000 the divisor is 1, and the clamp holds one reading to a change of 1
        // at most.
        value += std::clamp(float(amount) / float(divisor), -1.0f, 1.0f);
        FormatFloat(text, value);
    }
    const char* shownIn = NameIs(name, "filter C value") ? "filter C value"
        : NameIs(name, "filter B value")                 ? "filter B value"
                                                         : "filter A value";
    ShowText_(kFilterPanel, shownIn, text, apply);
    if (apply) {
        TargetChanged_(target);
        DrawFilterCurve(true);
    }
}

// Shows the filter's response by passing one sine pattern through it, column by column, and
// joining the results with smooth lines. The old picture is cleared first.
void CDTE2::DrawFilterCurve(bool redraw)
{
    CImElement* element = CImElement::Cast(InPanel_(kFilterPanel, "filter preview"));
    CImage* image = element != nullptr ? element->Image() : nullptr;
    if (image == nullptr)
        return;
    CImNavigator pixels(image, {.changed = true, .write = true});
    if (!pixels.IsValid())
        return;
    const CiRect all = image->TotalArea();
    const int32_t w = all.Width();
    const int32_t h = all.Height();
    for (int32_t y = 0; y < h; ++y)
        std::fill(pixels.Row(uint32_t(y)), pixels.Row(uint32_t(y)) + w, CImVector(0u));
    const STextureFilter filter = TargetFilter(PanelTarget(kFilterPanel));
    // Looked up once and kept. If there is no such function, the filter is fed 0 and the curve
    // shows its answer to that.
    static const TextureBasisFn sine = TextureFunctionForType(1);
    CLineRaster raster;
    raster.SetTarget(&pixels);
    raster.m_color = kCurveColour;
    STextureEvalContext& ctx = TextureEvalContext();
    {
        // The scope puts the rounding back on every way out of the loop.
        const CRoundDownScope rounding;
        // The line starts in the bottom left corner, so the first segment runs up or down the left
        // edge to the first sample.
        float px = 0.0f;
        float py = float(h - 1);
        for (int32_t x = 0; x < w; ++x) {
            const double t = double(x) / double(w);
            // The context is shared, so these are set for every column before the evaluation:
            // whatever reads slope, height or side sees a ramp from 0 to just below 1, not values
            // left by other work.
            ctx.m_TextureSlope = t;
            ctx.m_TextureHeight = t;
            ctx.m_TextureSide = t;
            double p[3] = {t * kCurveSpan, 0.0, 0.0};
            const double v = sine != nullptr ? sine(p, 0) : 0.0;
            const double u = ApplyTextureFilter(v, filter);
            // Rows count downwards, so larger results sit higher. With h = 100, a result of 0
            // lands on row 98, 0.5 on row 51 and 1 on row 3. Results beyond that range can leave
            // the image, which is why each segment is clipped.
            const int32_t y = h - int32_t(std::trunc(std::trunc(u * double(h)) * 0.95)) - 2;
            // Clipping gets copies, so px and py keep the true end point and the next segment
            // starts there even when this one was cut.
            float x0 = px;
            float y0 = py;
            float x1 = float(x);
            float y1 = float(y);
            if (raster.ClipLine(x0, y0, x1, y1))
                raster.DrawLineSmooth(x0, y0, x1, y1);
            px = float(x);
            py = float(y);
        }
    }
    static_cast<void>(element->ImChanged(0, 0, redraw ? 1 : 0));
    if (redraw)
        static_cast<void>(element->Invalidated(1));
}

// ---- The noise panel ----

void CDTE2::ShowNoisePanel()
{
    const int32_t target = LightPanelTargets_(kNoisePanel, "noise", &SSlot::noise);
    if (target < 0)
        return;
    CElement* panel = m_panels[kNoisePanel];
    const CTextureComponent* component = Component_(target);
    // Only bits 2 to 7 of the code count: a code of 3 hides the edit button, 4 shows it. The
    // texture target has no component and so no button.
    const bool editable = component != nullptr && ((component->noiseCode >> 2) & 63) != 0;
    SetPanelOpacity(InPanel_(kNoisePanel, "noise edit"), editable ? kEditShown : 0.0f, 0);
    // The panel changes the scales by an offset and does not show a stored value, so it starts
    // from 0 with the scrubber centred.
    ShowText_(kNoisePanel, "noise value", "0", false);
    PlaceNoiseScrubber(0, false);
    static_cast<void>(panel->Invalidated(1));
}

// Travel is the pin's width less the scrubber's: 220 and 20 give 200. It is 0 if either is missing
// and is never negative, which the clamps in the placing functions need for their bounds to be in
// order.
void CDTE2::MeasureScrubbers()
{
    const auto travel = [&](int32_t panel, const char* pin, const char* scrubber) {
        CElement* p = InPanel_(panel, pin);
        CElement* s = InPanel_(panel, scrubber);
        return p != nullptr && s != nullptr ? std::max(0, p->Location().Width() - s->Location().Width()) : 0;
    };
    m_noiseTravel = travel(kNoisePanel, "noise scrubber pin", "noise scrubber");
    m_phaseTravel = travel(kPhasePanel, "phase scrubber pin", "phase scrubber");
}

void CDTE2::PlaceNoiseScrubber(int32_t offset, bool redraw)
{
    CElement* pin = InPanel_(kNoisePanel, "noise scrubber pin");
    CElement* scrubber = m_scrubbers[0];
    if (pin == nullptr || scrubber == nullptr)
        return;
    // Offset 0 is the middle of the travel, and one unit moves the scrubber a hundredth of it.
    // With a travel of 200, an offset of 10 lies 20 pixels right of the middle, and 50 or more
    // stops at the end.
    const int32_t rest = pin->Location().left + m_noiseTravel / 2;
    const int32_t left = std::clamp(rest + int32_t(float(offset) * float(m_noiseTravel) * 0.01f),
        pin->Location().left, pin->Location().left + m_noiseTravel);
    static_cast<void>(scrubber->SetLocation(C2iVector(left, scrubber->Location().top), redraw ? 1 : 0));
}

// The offset is added to whatever the scales hold now. A caller that passes the whole distance
// since the press must first restore the scales, as DragNoiseScrubber_ does, or earlier offsets
// would be counted again.
void CDTE2::OffsetNoise(int32_t pixels, bool apply)
{
    const int32_t target = PanelTarget(kNoisePanel);
    const float offset = float(pixels) * kNoiseOffsetPerPixel;
    C3dTexture::SData& d = m_texture.Data();
    if (CTextureComponent* c = Component_(target)) {
        for (float& scale : c->scale)
            scale += offset;
        if (apply)
            c->UpdateNoiseRecord();
    } else if (offset != 0.0f) {
        // The texture target moves the scales of all components, so every noise record and every
        // preview has to follow; a zero offset skips that work.
        for (CTextureComponent& each : d.components) {
            for (float& scale : each.scale)
                scale += offset;
            each.UpdateNoiseRecord();
        }
        RestartAllPreviews();
    }
    char text[32];
    // The read-out drops the fraction: an offset of 14.2 shows as 14.
    std::snprintf(text, sizeof text, "%ld", long(int32_t(offset)));
    ShowText_(kNoisePanel, "noise value", text, true);
    if (target < kComponents && apply) {
        RestartPreview(target);
        RestartPreview(kTextureTarget);
    }
}

// Unlike OffsetNoise, this takes one increment, so repeated calls add up. The read-out and the
// scrubber show the size of the step, not a scale.
void CDTE2::StepNoise(int32_t step, bool apply)
{
    const int32_t target = PanelTarget(kNoisePanel);
    C3dTexture::SData& d = m_texture.Data();
    if (CTextureComponent* c = Component_(target)) {
        for (float& scale : c->scale)
            scale += float(step);
        if (apply)
            c->UpdateNoiseRecord();
    } else {
        step = std::clamp(step, -kNoiseStepLimit, kNoiseStepLimit);
        if (step != 0) {
            for (CTextureComponent& each : d.components) {
                for (float& scale : each.scale)
                    scale += float(step);
                each.UpdateNoiseRecord();
            }
            RestartAllPreviews();
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%ld", long(step));
    ShowText_(kNoisePanel, "noise value", text, true);
    PlaceNoiseScrubber(step, true);
    if (target < kComponents && apply) {
        RestartPreview(target);
        RestartPreview(kTextureTarget);
    }
}

// ---- The phase panel ----

void CDTE2::ShowPhasePanel()
{
    const int32_t target = LightPanelTargets_(kPhasePanel, "phase", &SSlot::phase);
    if (target < 0)
        return;
    CElement* panel = m_panels[kPhasePanel];
    const STextureNoiseSettings& phase = TargetPhase(target);
    // The same six bits as in the noise panel decide whether there is something to edit. Here the
    // texture target can have the button too, because its turbulence carries a code.
    SetPanelOpacity(
        InPanel_(kPhasePanel, "phase edit"), ((phase.m_Code >> 2) & 63) != 0 ? kEditShown : 0.0f, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%ld", long(int32_t(phase.m_Amount)));
    ShowText_(kPhasePanel, "phase value", text, false);
    PlacePhaseScrubber(phase.m_Amount, false);
    static_cast<void>(panel->Invalidated(1));
}

void CDTE2::PlacePhaseScrubber(float value, bool redraw)
{
    CElement* pin = InPanel_(kPhasePanel, "phase scrubber pin");
    CElement* scrubber = m_scrubbers[1];
    if (pin == nullptr || scrubber == nullptr)
        return;
    // With a travel of 200, an amount of 500 gives 99.9 and places the scrubber 99 pixels from the
    // pin's left edge.
    const int32_t left = pin->Location().left
        + std::clamp(int32_t(double(value) * double(m_phaseTravel) * kPhasePerTravel), 0, m_phaseTravel);
    static_cast<void>(scrubber->SetLocation(C2iVector(left, scrubber->Location().top), redraw ? 1 : 0));
}

void CDTE2::SetPhaseFromScrubber(int32_t pixels, bool apply)
{
    const int32_t target = PanelTarget(kPhasePanel);
    const double scale = double(m_phaseTravel) * kPhasePerTravel;
    // The reverse of PlacePhaseScrubber: with a travel of 200, 100 pixels give 500. No travel
    // gives 0 and avoids dividing by zero. The scrubber is not placed again from the value, since
    // truncating both ways would pull it from pixel 100 back to 99.
    const int32_t value = scale > 0.0 ? std::clamp(int32_t(double(pixels) / scale), 0, kPhaseLimit) : 0;
    STextureNoiseSettings& phase = TargetPhase(target);
    phase.m_Amount = float(value);
    if (apply)
        m_texture.UpdateComponents(true);
    char text[32];
    std::snprintf(text, sizeof text, "%ld", long(value));
    ShowText_(kPhasePanel, "phase value", text, true);
    if (apply) {
        RestartPreview(target);
        RestartPreview(kTextureTarget);
    }
}

void CDTE2::StepPhase(int32_t step, bool apply)
{
    const int32_t target = PanelTarget(kPhasePanel);
    STextureNoiseSettings& phase = TargetPhase(target);
    // The sum is held to 0 to 1000: 995 with a step of 10 stops at 1000. Any fraction in the old
    // amount is dropped.
    const int32_t value = std::clamp(int32_t(phase.m_Amount + float(step)), 0, kPhaseLimit);
    phase.m_Amount = float(value);
    if (apply)
        m_texture.UpdateComponents(true);
    char text[32];
    std::snprintf(text, sizeof text, "%ld", long(value));
    ShowText_(kPhasePanel, "phase value", text, true);
    PlacePhaseScrubber(phase.m_Amount, true);
    if (apply) {
        RestartPreview(target);
        RestartPreview(kTextureTarget);
    }
}

// ---- Messages ----

bool CDTE2::TargetFromMessage_(const char* name, int32_t panel)
{
    static const char* const kKinds[3] = {"filter", "noise", "phase"};
    const int32_t target = PanelTargetOf(name, kKinds[panel]);
    if (target < 0)
        return false;
    // The pressed panel is shown; the other two take the target and show with Option.
    const bool option = CAppl::Appl() != nullptr && CAppl::Appl()->OptionDown();
    // The pressed panel comes first, so when Option shows the others they are placed clear of it.
    // For the noise panel the order is noise, phase, filter.
    for (const int32_t each : {panel, (panel + 1) % 3, (panel + 2) % 3})
        SelectTarget_(each, target, each == panel || option);
    // An open noise editor is turned to the newly selected target as well; the argument tells
    // noise from phase. The filter has no part in that editor.
    if (panel != kFilterPanel && NoiseEditorOpen())
        OpenEditorOn_(panel == kNoisePanel);
    return true;
}

int32_t CDTE2::HandleFilterMessage(const CUIMessage& message)
{
    const char* name = message.m_name;
    if (TargetFromMessage_(name, kFilterPanel))
        return kUITaken;
    if (NameIs(name, "filter list"))
        return ChooseFilter(message.m_point1);
    if (NameIs(name, "filter reset")) {
        ResetFilter();
        return kUITaken;
    }
    // Returned when the name belongs to no control of this panel; handled messages return
    // kUITaken.
    return kErrNone;
}

int32_t CDTE2::HandleEditPanelMessage(const CUIMessage& message, bool phase)
{
    if (TargetFromMessage_(message.m_name, phase ? kPhasePanel : kNoisePanel))
        return kUITaken;
    if (!NameIs(message.m_name, phase ? "phase edit" : "noise edit"))
        return kErrNone;
    if (phase)
        OpenPhaseEditor();
    else
        OpenNoiseEditor();
    return kUITaken;
}

// ---- Drags, scrubbers and arrows ----

void CDTE2::TrackFromPress_(
    const C2iVector& press, const std::function<void(int32_t dx, int32_t dy)>& reading)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return;
    const CPointerHider hidden;
    C2iVector at = press;
    // The place the button came up at counts too: a quick drag may be over before its first look.
    bool down = true;
    while (down) {
        // The button state is stored and the loop body still runs, so the last position is read
        // once more after the release.
        down = appl->TrackMouseDown(at) != 0;
        const int32_t dx = at.x - press.x;
        const int32_t dy = at.y - press.y;
        // The pointer is put back after each motion, so dx and dy are the movement since the last
        // look and a drag is not stopped by the screen's edge.
        if (dx != 0 || dy != 0)
            MovePointerTo(press.x, press.y);
        at = press;
        // Called on every look, also with no motion: callers must accept zeros, and
        // DragFilterValue_ uses them to notice a pause.
        reading(dx, dy);
        AdvancePreviews();
        UpdateNow();
    }
    MovePointerTo(press.x, press.y);
}

int32_t CDTE2::DragFilterValue_(CElement* element, const C2iVector& press)
{
    // Saved once before tracking starts, so undo goes back to the value before the whole drag.
    SaveUndo_();
    int32_t previous = 0;
    int32_t speed = 0;
    TrackFromPress_(press, [&](int32_t d, int32_t) {
        if (d == 0) {
            previous = 0;
            return;
        }
        speed += previous - d;
        ChangeFilterValue(element, d, speed, true);
        previous = d;
    });
    return kUITaken;
}

int32_t CDTE2::DragFilterCurve_(const C2iVector& press)
{
    CAppl* appl = CAppl::Appl();
    CElement* aValue = InPanel_(kFilterPanel, "filter A value");
    CElement* bValue = InPanel_(kFilterPanel, "filter B value");
    if (appl == nullptr)
        return kUITaken;
    SaveUndo_();
    C2iVector previous(0, 0);
    TrackFromPress_(press, [&](int32_t dx, int32_t dy) {
        // Shift locks the sideways motion, which changes A, and Control the vertical motion, which
        // changes B.
        if (appl->ShiftDown())
            dx = 0;
        if (appl->ControlDown())
            dy = 0;
        if (dx != 0)
            ChangeFilterValue(aValue, dx, previous.x - dx, dy == 0);
        if (dy != 0)
            ChangeFilterValue(bValue, -dy, previous.y - dy, true);
        previous = C2iVector(dx, dy);
    });
    return kUITaken;
}

int32_t CDTE2::DragNoiseScrubber_(CElement* scrubber, const C2iVector& press)
{
    CAppl* appl = CAppl::Appl();
    CElement* pin = InPanel_(kNoisePanel, "noise scrubber pin");
    if (appl == nullptr || pin == nullptr)
        return kUITaken;
    SaveUndo_();
    // The scales of every component are kept, because with the texture target the drag changes
    // them all.
    float saved[kComponents][3];
    C3dTexture::SData& d = m_texture.Data();
    for (int32_t k = 0; k < kComponents; ++k)
        std::copy(d.components[k].scale, d.components[k].scale + 3, saved[k]);
    const CPointerHider hidden;
    const int32_t start = scrubber->Location().left;
    const int32_t lowest = pin->Location().left;
    const int32_t highest = pin->Location().right - scrubber->Location().Width();
    C2iVector at = press;
    bool down = true;
    while (down) {
        down = appl->TrackMouseDown(at) != 0;
        const int32_t left = std::clamp(start + at.x - press.x, lowest, highest);
        if (left != scrubber->Location().left) {
            static_cast<void>(scrubber->SetLocation(C2iVector(left, scrubber->Location().top), 1));
            // Each new position starts again from the saved scales. Moving 10 and then 15 pixels
            // from the start therefore gives 14.2 and then 21.3, not their sum.
            for (int32_t k = 0; k < kComponents; ++k)
                std::copy(saved[k], saved[k] + 3, d.components[k].scale);
            OffsetNoise(left - start, true);
            m_texture.UpdateComponents(true);
        }
        AdvancePreviews();
        UpdateNow();
    }
    MovePointerTo(press.x, press.y);
    // The scrubber springs back to the middle and the read-out to 0, ready for another relative
    // drag; the scales keep their change.
    PlaceNoiseScrubber(0, true);
    ShowText_(kNoisePanel, "noise value", "0", true);
    // An open noise editor shows the same scales, so its three values and its cube are brought up
    // to date.
    if (NoiseEditorOpen()) {
        for (int32_t axis = 0; axis < 3; ++axis)
            ShowNoiseValue(axis, false);
        DrawNoiseCubeExact(true);
    }
    return kUITaken;
}

int32_t CDTE2::DragPhaseScrubber_(CElement* scrubber, const C2iVector& press)
{
    CAppl* appl = CAppl::Appl();
    CElement* pin = InPanel_(kPhasePanel, "phase scrubber pin");
    if (appl == nullptr || pin == nullptr)
        return kUITaken;
    SaveUndo_();
    const CPointerHider hidden;
    const int32_t lowest = pin->Location().left;
    const int32_t highest = lowest + m_phaseTravel;
    int32_t last = press.x;
    C2iVector at = press;
    bool down = true;
    while (down) {
        down = appl->TrackMouseDown(at) != 0;
        if (at.x != last) {
            // The scrubber moves by the pointer's motion since the last look, not by the distance
            // from the press. After overshooting an end, it moves again as soon as the pointer
            // turns back.
            const int32_t left = std::clamp(scrubber->Location().left + at.x - last, lowest, highest);
            last = at.x;
            static_cast<void>(scrubber->SetLocation(C2iVector(left, scrubber->Location().top), 1));
            SetPhaseFromScrubber(left - lowest, true);
        }
        AdvancePreviews();
        UpdateNow();
    }
    // This scrubber stays at its new value, so the pointer is left on its centre and not where the
    // press began.
    const CiRect place = scrubber->LocalLocation();
    const C2iVector centre = scrubber->LocalToPelixDesktop(
        C2iVector((place.left + place.right) / 2, (place.top + place.bottom) / 2));
    MovePointerTo(centre.x, centre.y);
    return kUITaken;
}

int32_t CDTE2::RepeatArrow_(CElement* arrow, bool noise, int32_t direction)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kUITaken;
    SaveUndo_();
    CImElement* image = CImElement::Cast(arrow);
    // Remembered so that the arrow, lit while held, gets its former look back on release.
    const float opacity = image != nullptr ? image->ImOpacity() : 1.0f;
    SetPanelOpacity(arrow, 1.0f, 1);
    UpdateNow();
    const CPointerHider hidden;
    CTimer timer;
    timer.RememberMicroSeconds();
    C2iVector at;
    // The timer starts before the loop, so the first step comes only after a full interval, and a
    // press released sooner changes nothing.
    while (appl->TrackMouseDown(at)) {
        if (timer.DeltaMicroSeconds() < kArrowRepeat)
            continue;
        timer.RememberMicroSeconds();
        // The modifiers are read at every step: letting Shift go slows the arrow at once.
        int32_t step = 1;
        // Option matters only together with Shift: 50 with both, 10 with Shift alone, otherwise 1.
        if (appl->ShiftDown())
            step = appl->OptionDown() ? 50 : 10;
        if (noise)
            StepNoise(step * direction, true);
        else
            StepPhase(step * direction, true);
        AdvancePreviews();
        UpdateNow();
    }
    SetPanelOpacity(arrow, opacity, 1);
    // Noise steps are relative, so the scrubber and read-out return to rest; the phase controls go
    // on showing the stored amount.
    if (noise) {
        PlaceNoiseScrubber(0, true);
        ShowText_(kNoisePanel, "noise value", "0", true);
    }
    return kUITaken;
}

// The press handlers are reached without an editor object and find it through Instance(). The
// element claims the hit even if there is no editor, and tracking starts from the platform data's
// pointer position, not from the point passed in.
int32_t CDTE2::OnFilterValuePress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    hit = self;
    CDTE2* editor = Instance();
    return editor != nullptr ? editor->DragFilterValue_(self, data.PointerLoc()) : kErrNone;
}

int32_t CDTE2::OnFilterCurvePress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    hit = self;
    CDTE2* editor = Instance();
    return editor != nullptr ? editor->DragFilterCurve_(data.PointerLoc()) : kErrNone;
}

int32_t CDTE2::OnScrubberPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    hit = self;
    CDTE2* editor = Instance();
    if (editor == nullptr)
        return kErrNone;
    // Any element other than the noise scrubber is handled as the phase scrubber, so this handler
    // suits only those two.
    return self == editor->m_scrubbers[0] ? editor->DragNoiseScrubber_(self, data.PointerLoc())
                                          : editor->DragPhaseScrubber_(self, data.PointerLoc());
}

int32_t CDTE2::OnArrowPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CDTE2* editor = Instance();
    const char* name = self->Name();
    if (editor == nullptr || name == nullptr)
        return kErrNone;
    // The element's name decides what the arrow does: one that begins with "noise" steps the noise
    // and any other the phase, while "left" anywhere in it steps downwards. Renaming an arrow can
    // change its effect.
    const bool noise = std::strncmp(name, "noise", 5) == 0;
    const int32_t direction = std::strstr(name, "left") != nullptr ? -1 : 1;
    return editor->RepeatArrow_(self, noise, direction);
}
