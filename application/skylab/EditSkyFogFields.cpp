// The sky lab's numeric fields: the page tables, typed and dragged values, the sun's azimuth and
// altitude, the sliders and drag pads, the Tab walk and the page switch.
#include "application/skylab/EditSkyFog.h"

#include "application/editors/SliderHelpers.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/SliderFollow.h"
#include "application/ui/TextEditPopup.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

using EKind = CEditSkyFog::EKind;
using ENeeds = CEditSkyFog::ENeeds;

constexpr CEditSkyFog::SField kPage1[CEditSkyFog::kPage1Fields] = {
    {"stars i slider", EKind::kFloat, 0, 100, ENeeds::kStars},
    {"stars a slider", EKind::kInteger, 1, 15000, ENeeds::kStars},
    {"comets i slider", EKind::kFloat, 0, 100, ENeeds::kComets},
    {"comets a slider", EKind::kInteger, 1, 500, ENeeds::kComets},
    {"phase e slider", EKind::kFloat, 0, 100, ENeeds::kMoonPhase},
    {"phase s slider", EKind::kFloat, 1, 100, ENeeds::kMoonPhase},
    {"disk i slider", EKind::kFloat, 1, 100, ENeeds::kVisible},
    {"glow i slider", EKind::kFloat, 1, 100, ENeeds::kVisible},
    {"illusion s slider", EKind::kFloat, 1, 100, ENeeds::kIllusion},
    {"illusion a slider", EKind::kFloat, 1, 100, ENeeds::kIllusion},
    {"ring a slider", EKind::kFloat, 0, 100, ENeeds::kRings},
    {"ring r slider", EKind::kFloat, 1, 100, ENeeds::kRings},
    {"shadow slider", EKind::kFloat, 1, 100, ENeeds::kNone},
    {"azimuth text", EKind::kAzimuth, 0, 360, ENeeds::kNone},
    {"altitude text", EKind::kAltitude, -90, 90, ENeeds::kNone},
};
constexpr CEditSkyFog::SField kPage2[CEditSkyFog::kPage2Fields] = {
    {"cloud dir speed", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"cloud dir turbulence", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"cloud cover slider", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"cloud height slider", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"cloud freq slider", EKind::kFloat, 0, 200, ENeeds::kNone},
    {"cloud amp slider", EKind::kFloat, -500, 500, ENeeds::kNone},
    {"azimuth text", EKind::kAzimuth, 0, 360, ENeeds::kNone},
    {"altitude text", EKind::kAltitude, -90, 90, ENeeds::kNone},
};
constexpr CEditSkyFog::SField kPage3[CEditSkyFog::kPage3Fields] = {
    {"atmos slider fog density", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"atmos slider fog thick", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"atmos slider fog height", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"atmos slider haze density", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"atmos slider haze thick", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"atmos slider haze height", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"atmos text pers r", EKind::kByte, 0, 100, ENeeds::kNone},
    {"atmos text pers g", EKind::kByte, 0, 100, ENeeds::kNone},
    {"atmos text pers b", EKind::kByte, 0, 100, ENeeds::kNone},
    {"atmos slider radius", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"atmos slider opacity", EKind::kFloat, 0, 100, ENeeds::kNone},
    {"atmos slider color", EKind::kByte, 0, 100, ENeeds::kNone},
    {"atmos slider luminance", EKind::kByte, 0, 100, ENeeds::kNone},
    {"atmos slider density", EKind::kFloat, 1, 100, ENeeds::kNone},
    {"atmos slider quality", EKind::kInteger, 1, 100, ENeeds::kNone},
    {"azimuth text", EKind::kAzimuth, 0, 360, ENeeds::kNone},
    {"altitude text", EKind::kAltitude, -90, 90, ENeeds::kNone},
};

float Clamp(float value, float low, float high)
{
    if (value < low || !(value == value))
        return low;
    return value > high ? high : value;
}

// The lab the slider belongs to (its user datum 2).
CEditSkyFog* LabOf(const CElement* element)
{
    return reinterpret_cast<CEditSkyFog*>(element->UserData(CExObject::kUser2));
}

} // namespace

const CEditSkyFog::SField* CEditSkyFog::FieldTable(int32_t page, int32_t& count)
{
    switch (page) {
    case 1:
        count = kPage1Fields;
        return kPage1;
    case 2:
        count = kPage2Fields;
        return kPage2;
    case 3:
        count = kPage3Fields;
        return kPage3;
    default:
        count = 0;
        return nullptr;
    }
}

void CEditSkyFog::BindFields_()
{
    for (int32_t page = 1; page <= kPages; ++page) {
        int32_t count = 0;
        const SField* table = FieldTable(page, count);
        for (int32_t i = 0; i < count; ++i) {
            CElement*& field = m_Fields[page - 1][i];
            if (table[i].kind == EKind::kAzimuth) {
                field = m_pAzimuthText;
                continue;
            }
            if (table[i].kind == EKind::kAltitude) {
                field = m_pAltitudeText;
                continue;
            }
            const bool readout = std::strncmp(table[i].name, "atmos text", 10) == 0;
            if (FindAndBindChildElement(m_pContainers[page - 1], table[i].name, field,
                    {.button = readout ? &ValueFieldProc : &SliderButtonProc})
                != kErrNone)
                continue;
            field->SetUserData0(i);
            field->SetUserData2(reinterpret_cast<intptr_t>(this));
        }
    }
    if (m_pAzimuthText != nullptr)
        m_pAzimuthText->SetUserData0(kPage1Fields - 2);
    if (m_pAltitudeText != nullptr)
        m_pAltitudeText->SetUserData0(kPage1Fields - 1);
}

CElement* CEditSkyFog::Field(int32_t page, int32_t index) const
{
    int32_t count = 0;
    FieldTable(page, count);
    return index >= 0 && index < count ? m_Fields[page - 1][index] : nullptr;
}

bool CEditSkyFog::FieldAllowed_(ENeeds needs) const
{
    const CSkySettings& s = m_Settings;
    switch (needs) {
    case ENeeds::kStars:
        return s.m_starsOn != 0;
    case ENeeds::kComets:
        return s.m_cometsOn != 0;
    case ENeeds::kMoonPhase:
        return s.m_moonPhaseOn != 0;
    case ENeeds::kVisible:
        return s.m_celestialHidden != 1;
    case ENeeds::kIllusion:
        return s.m_illusionOn != 0;
    case ENeeds::kRings:
        return s.m_ringsOn != 0;
    case ENeeds::kRainbows:
        return s.m_rainbowsOn != 0;
    case ENeeds::kVolumetric:
        return s.m_volumetricOn != 0;
    case ENeeds::kBlend:
        return IsCheckOn(Find_("atmos check blend"));
    case ENeeds::kFog:
        return s.m_fogOn != 0;
    case ENeeds::kHaze:
        return s.m_hazeOn != 0;
    case ENeeds::kPerspective:
        return s.m_perspectiveOn != 0;
    case ENeeds::kNone:
        break;
    }
    return true;
}

float* CEditSkyFog::FloatField_(int32_t page, int32_t index)
{
    CSkySettings& s = m_Settings;
    static float* const none = nullptr;
    switch (page * 100 + index) {
    case 100:
        return &s.m_starIntensity;
    case 102:
        return &s.m_cometIntensity;
    case 104:
        return &s.m_phaseE;
    case 105:
        return &s.m_phaseS;
    case 106:
        return &s.m_diskIntensity;
    case 107:
        return &s.m_glowIntensity;
    case 108:
        return &s.m_illusionS;
    case 109:
        return &s.m_illusionA;
    case 110:
        return &s.m_ringA;
    case 111:
        return &s.m_ringR;
    case 112:
        return &s.m_shadowIntensity;
    case 200:
        return &s.m_cloudSpeed;
    case 201:
        return &s.m_cloudTurbulence;
    case 202:
        return &s.m_cloudCover;
    case 203:
        return &s.m_cloudHeight;
    case 204:
        return &s.m_cloudFrequency;
    case 205:
        return &s.m_cloudAmplitude;
    case 300:
        return &s.m_fogDensity;
    case 301:
        return &s.m_fogThickness;
    case 302:
        return &s.m_fogHeight;
    case 303:
        return &s.m_hazeDensity;
    case 304:
        return &s.m_hazeThickness;
    case 305:
        return &s.m_hazeHeight;
    case 309:
        return &s.m_atmosRadius;
    case 310:
        return &s.m_atmosOpacity;
    case 313:
        return &s.m_atmosDensity;
    default:
        return none;
    }
}

float CEditSkyFog::FieldValue_(int32_t page, int32_t index) const
{
    const CSkySettings& s = m_Settings;
    switch (page * 100 + index) {
    case 101:
        return float(s.m_starCount);
    case 103:
        return float(s.m_cometCount);
    case 306:
        return float(s.m_perspectiveColor[0]);
    case 307:
        return float(s.m_perspectiveColor[1]);
    case 308:
        return float(s.m_perspectiveColor[2]);
    case 311:
        return float(s.m_atmosColor);
    case 312:
        return float(s.m_atmosLuminance);
    case 314:
        return float(s.m_atmosQuality);
    default:
        break;
    }
    int32_t count = 0;
    const SField* table = FieldTable(page, count);
    if (table == nullptr || index < 0 || index >= count)
        return 0;
    if (table[index].kind == EKind::kAzimuth)
        return m_SunAzimuth;
    if (table[index].kind == EKind::kAltitude)
        return m_SunAltitude;
    const float* field = const_cast<CEditSkyFog*>(this)->FloatField_(page, index);
    return field != nullptr ? *field : 0;
}

int32_t CEditSkyFog::FindField(const char* name, CElement*& element, float& value) const
{
    element = nullptr;
    value = 0;
    if (name == nullptr)
        return kErrNotFound;
    if (NameIs(name, "azimuth text") || NameIs(name, "altitude text")) {
        const bool azimuth = NameIs(name, "azimuth text");
        element = azimuth ? static_cast<CElement*>(m_pAzimuthText) : m_pAltitudeText;
        value = azimuth ? m_SunAzimuth : m_SunAltitude;
        return kErrNone;
    }
    int32_t count = 0;
    const SField* table = FieldTable(m_CurrentTab, count);
    for (int32_t i = 0; i < count; ++i)
        if (NameIs(name, table[i].name)) {
            element = m_Fields[m_CurrentTab - 1][i];
            value = FieldValue_(m_CurrentTab, i);
            return kErrNone;
        }
    return kErrNotFound;
}

float CEditSkyFog::RoundTyped(float value)
{
    return float(std::trunc(double(value) * 100 + (value < 0 ? -0.5 : 0.5)) * 0.01);
}

void CEditSkyFog::RoundToStep(float& value, float step)
{
    const float q = value / step;
    value = step * std::trunc(q + (value < 0 ? -0.5f : 0.5f));
}

int32_t CEditSkyFog::SetFieldValue(CElement* element, float value, const SFieldChange& change)
{
    const bool relative = change.relative;
    const bool apply = change.apply;
    if (element == nullptr)
        return kErrNone;
    const auto i = int32_t(element->UserData0());
    int32_t count = 0;
    const SField* table = FieldTable(m_CurrentTab, count);
    if (table == nullptr || i < 0 || i >= count)
        return kErrNone;
    const SField& field = table[i];
    if (m_CurrentTab == 1 && !FieldAllowed_(field.needs))
        return kUITaken;
    const float v = relative ? FieldValue_(m_CurrentTab, i) + value : value;
    CSkySettings& s = m_Settings;
    switch (field.kind) {
    case EKind::kAzimuth:
        SetSunAzimuth(Clamp(v, field.low, field.high));
        DrawSunLightControl(true);
        ShowReadout_(m_pAzimuthText, m_SunAzimuth, true);
        break;
    case EKind::kAltitude:
        SetSunAltitude(Clamp(v, field.low, field.high));
        DrawSunLightControl(true);
        ShowSunAngles({.redraw = true});
        ShowSunOrMoon(s.m_sunDirection.y > 0, true);
        break;
    case EKind::kInteger:
    case EKind::kByte: {
        const float n = Clamp(std::trunc(v), field.low, field.high);
        switch (m_CurrentTab * 100 + i) {
        case 101:
            s.m_starCount = int32_t(n);
            break;
        case 103:
            s.m_cometCount = int32_t(n);
            break;
        case 306:
            s.m_perspectiveColor[0] = uint8_t(n);
            break;
        case 307:
            s.m_perspectiveColor[1] = uint8_t(n);
            break;
        case 308:
            s.m_perspectiveColor[2] = uint8_t(n);
            break;
        case 311:
            s.m_atmosColor = uint8_t(n);
            break;
        case 312:
            s.m_atmosLuminance = uint8_t(n);
            break;
        case 314:
            s.m_atmosQuality = int32_t(n);
            break;
        default:
            break;
        }
        break;
    }
    case EKind::kFloat:
        if (float* target = FloatField_(m_CurrentTab, i)) {
            *target = Clamp(v, field.low, field.high);
            // The disk and glow keep their second copies equal.
            if (target == &s.m_diskIntensity)
                s.m_diskIntensity2 = *target;
            else if (target == &s.m_glowIntensity)
                s.m_glowIntensity2 = *target;
            // The moon ball shows its phase through the softness and the dark side's light.
            if (target == &s.m_phaseS)
                SSphereShading::BuildPhaseAlpha(s.m_phaseS, m_PhaseAlpha);
            if (target == &s.m_phaseS || target == &s.m_phaseE)
                DrawMoonPhaseControl(true);
        }
        break;
    }
    if (field.kind == EKind::kFloat || field.kind == EKind::kInteger || field.kind == EKind::kByte) {
        if (FindChildElement(element, "slider bar") != nullptr)
            ShowSliderValue(element, FieldValue_(m_CurrentTab, i), true);
        else
            ShowReadout_(element, FieldValue_(m_CurrentTab, i), true);
    }
    // The perspective read-outs follow a drag of their pads, which took the snapshot.
    if (apply)
        UpdatePreview({.clearDot = true,
            .takeSnapshot = !(m_CurrentTab == 3 && field.kind == EKind::kByte && i >= 6 && i <= 8)});
    return kErrNone;
}

// ---- Sun angles ----

void CEditSkyFog::SunAzimuthFromDirection()
{
    const C3dVector& d = m_Settings.m_sunDirection;
    const double r = std::sqrt(d.z * d.z + d.x * d.x);
    if (r > -kHorizontalEpsilon && r < kHorizontalEpsilon)
        return;
    double a = std::asin(d.x / r) * (180.0 / CMath::pi_);
    if (d.z < 0)
        a = 180 - a;
    else if (d.x < 0)
        a += 360;
    m_SunAzimuth = float(a);
    RoundToStep(m_SunAzimuth, kReadoutStep);
}

void CEditSkyFog::SunAltitudeFromDirection()
{
    const double y = m_Settings.m_sunDirection.y;
    m_SunAltitude = float(std::asin(y < -1 ? -1 : (y > 1 ? 1 : y)) * 180.0 / CMath::pi_);
    RoundToStep(m_SunAltitude, kReadoutStep);
}

void CEditSkyFog::SunFromAzimuth_(float degrees)
{
    C3dVector& d = m_Settings.m_sunDirection;
    const double radians = double(degrees) * (CMath::pi_ * 0.005555555555555556);
    const double q = std::sqrt(std::fmax(0.0, 1 - d.y * d.y));
    const double x = q * std::sin(radians);
    const double z = q * std::cos(radians);
    const double scale = CMath::sqrtinv_(d.y * d.y + x * x + z * z);
    d = C3dVector(x * scale, d.y * scale, z * scale);
}

void CEditSkyFog::SetSunAzimuth(float degrees)
{
    m_SunAzimuth = degrees;
    SunFromAzimuth_(degrees);
}

void CEditSkyFog::SetSunAltitude(float degrees)
{
    m_SunAltitude = degrees;
    m_Settings.m_sunDirection.y = std::sin(double(degrees) * (CMath::pi_ * 0.005555555555555556));
    SunAzimuthFromDirection();
    SunFromAzimuth_(m_SunAzimuth);
}

void CEditSkyFog::ShowReadout_(CElement* element, float value, bool redraw) const
{
    ShowFieldValue(dynamic_cast<CTxElement*>(element), value, redraw);
}

void CEditSkyFog::ShowSunAngles(const SSunAnglesShow& show)
{
    const bool redraw = show.redraw;
    if (show.recompute) {
        SunAzimuthFromDirection();
        SunAltitudeFromDirection();
    }
    ShowReadout_(m_pAzimuthText, m_SunAzimuth, redraw);
    ShowReadout_(m_pAltitudeText, m_SunAltitude, redraw);
}

void CEditSkyFog::ShowSunOrMoon(bool sunUp, bool redraw)
{
    m_Settings.m_sunUp = sunUp ? 1 : 0;
    CImElement* toggle = CImElement::Cast(Find_("sun / moon"));
    if (redraw)
        CIconPalette::ShowImage(toggle, sunUp ? 0 : 1);
    else if (CIxImage* pictures = toggle != nullptr ? toggle->IxImage() : nullptr;
             pictures != nullptr && pictures->SetIndex(sunUp ? 0 : 1) == kErrNone)
        static_cast<void>(SetElementImageIndex(toggle, sunUp ? 0 : 1, 0));
}

// ---- Sliders and pads ----

float CEditSkyFog::FullScale(const char* name)
{
    if (NameIs(name, "stars a slider"))
        return 15000;
    if (NameIs(name, "comets a slider"))
        return 500;
    if (NameIs(name, "cloud freq slider"))
        return 200;
    if (NameIs(name, "cloud amp slider"))
        return 500;
    return 100;
}

float CEditSkyFog::DragStep(const char* name)
{
    return NameIs(name, "stars a slider") ? 10.0f : 1.0f;
}

void CEditSkyFog::ShowSliderValue(CElement* slider, float value, bool redraw) const
{
    ::ShowSliderValue(slider, value, FullScale(slider->Name()), redraw);
}

int32_t CEditSkyFog::SliderButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    if (self->Active() == 0)
        return kErrNone;
    CEditSkyFog* lab = LabOf(self);
    CElement* bar = FindChildElement(self, "slider bar");
    CElement* back = FindChildElement(self, "slider bar back");
    CAppl* appl = CAppl::Appl();
    CElement* track = back != nullptr ? back : bar;
    if (lab != nullptr && track != nullptr && appl != nullptr && track->Location().InOpenR(point)) {
        CElement* field = nullptr;
        float current = 0;
        const bool negative = lab->FindField(self->Name(), field, current) == kErrNone && current < 0;
        // The bar's end follows the pointer along the track; Shift drags by the slider's own step a
        // pixel for values finer than the track shows.
        const CiRect onDesktop = track->LocalToPelixDesktop(track->LocalLocation());
        CSliderFollow follow(onDesktop.left, track->PhLocation().Width(), FullScale(self->Name()),
            DragStep(self->Name()), negative);
        const C2iVector press = data.PointerLoc();
        bool refused = false;
        {
            CPointerHider hider;
            appl->PointerHeart(false);
            // The whole drag is one change for Ctrl+Z.
            static_cast<void>(lab->TakeUndoSnapshot());
            float shown = std::trunc(follow.ValueAt(press.x, false));
            refused = lab->SetFieldValue(self, shown, {.relative = false}) == kUITaken;
            C2iVector at = press;
            while (!refused && appl->TrackMouseDown(at) != 0) {
                const float value = std::trunc(follow.ValueAt(at.x, appl->ShiftDown() != 0));
                if (value != shown && lab->SetFieldValue(self, value, {.relative = false}) == kUITaken)
                    refused = true;
                shown = value;
            }
            if (!refused) {
                const CiRect edge = track->LocalToPelixDesktop(track->LocalLocation());
                MovePointerTo(
                    std::clamp(edge.left + int32_t(std::fabs(shown) / follow.Rate()), edge.left, edge.right),
                    press.y);
            }
        }
        appl->PointerHeart(false);
        if (refused)
            return kErrNone;
        lab->UpdatePreview({.clearDot = true, .takeSnapshot = false});
        hit = bar != nullptr ? bar : self;
        return kErrNone;
    }
    CElement* text = FindChildElement(self, "slider text");
    if (text != nullptr && text->Location().InOpenR(point)) {
        hit = self;
        return SendFieldClick(self, point, data);
    }
    hit = self;
    return kErrNone;
}

void CEditSkyFog::DragItemPad(const C2iVector& press, CElement* first, CElement* second)
{
    CAppl* appl = CAppl::Appl();
    if ((first == nullptr && second == nullptr) || appl == nullptr)
        return;
    const bool useFirst = first != nullptr && first->Active() != 0;
    const bool useSecond = second != nullptr && second->Active() != 0;
    static_cast<void>(TakeUndoSnapshot());
    {
        CPointerHider hider;
        // One unit a pixel, each reading measured from the one before: the pointer travels with the
        // drag (put back on the press only at the end), so a pointer that was moved to a place, not
        // by an amount, counts each pixel once.
        C2iVector at = press;
        C2iVector last = press;
        while (appl->TrackMouseDown(at) != 0) {
            const C2iVector d = at - last;
            last = at;
            if (d.x != 0 && useFirst)
                static_cast<void>(SetFieldValue(first, float(d.x), {.relative = true}));
            if (d.y != 0 && useSecond)
                static_cast<void>(SetFieldValue(second, float(-d.y), {.relative = true}));
        }
        MovePointerTo(press.x, press.y);
    }
    UpdatePreview({.clearDot = true, .takeSnapshot = false});
    appl->PointerHeart(false);
}

const CEditSkyFog::SPad* CEditSkyFog::Pads_()
{
    static const SPad kPads[kPadCount] = {
        {"visible item", "disk i slider", "glow i slider", ENeeds::kVisible, kFourWayPointer},
        {"illusion item", "illusion s slider", "illusion a slider", ENeeds::kIllusion, kFourWayPointer},
        {"ring item", "ring a slider", "ring r slider", ENeeds::kRings, kFourWayPointer},
        {"stars item", "stars i slider", "stars a slider", ENeeds::kStars, kFourWayPointer},
        {"comets item", "comets i slider", "comets a slider", ENeeds::kComets, kFourWayPointer},
        {"atmos item rainbows", "atmos slider radius", "atmos slider opacity", ENeeds::kRainbows,
            kFourWayPointer},
        {"atmos item vol", "atmos slider density", "atmos slider quality", ENeeds::kVolumetric,
            kSideWaysPointer},
        {"atmos item blend", "atmos slider color", "atmos slider luminance", ENeeds::kBlend, kFourWayPointer},
        {"atmos item fog", "atmos slider fog density", "atmos slider fog thick", ENeeds::kFog,
            kFourWayPointer},
        {"atmos item haze", "atmos slider haze density", "atmos slider haze thick", ENeeds::kHaze,
            kFourWayPointer},
        {"atmos slider pers r", "atmos text pers r", nullptr, ENeeds::kPerspective, kSideWaysPointer},
        {"atmos slider pers g", "atmos text pers g", nullptr, ENeeds::kPerspective, kSideWaysPointer},
        {"atmos slider pers b", "atmos text pers b", nullptr, ENeeds::kPerspective, kSideWaysPointer},
    };
    return kPads;
}

const CEditSkyFog::SPad* CEditSkyFog::FindPad_(const char* name)
{
    for (int32_t i = 0; i < kPadCount; ++i)
        if (NameIs(Pads_()[i].name, name))
            return &Pads_()[i];
    return nullptr;
}

// ---- Tab and pages ----

int32_t CEditSkyFog::FocusFieldFrom(int32_t start, bool backward)
{
    int32_t count = 0;
    FieldTable(m_CurrentTab, count);
    const int32_t last = count - 1;
    if (start > last)
        return kErrParam;
    int32_t i = start < 0 ? 0 : start;
    const int32_t first = i;
    do {
        CElement* element = m_Fields[m_CurrentTab - 1][i];
        float value = 0;
        CElement* found = nullptr;
        if (element != nullptr && element->Active() != 0 && element->Visible() != 0
            && FindField(element->Name(), found, value) == kErrNone && found != nullptr) {
            m_CurrentField[m_CurrentTab - 1] = i;
            return OpenFieldEditor(found, value);
        }
        i += backward ? -1 : 1;
        if (i > last)
            i = 0;
        else if (i < 0)
            i = last;
    } while (i != first);
    return kErrNone;
}

int32_t CEditSkyFog::OpenFieldEditor(CElement* field, float value)
{
    CElement* text = FindChildElement(field, "slider text");
    if (text == nullptr)
        return OpenTextEditPopup(field, double(value), field->Name(), this) == kErrNone ? kUITaken : kErrNone;
    if (CTextEditPopup* popup = CTextEditPopup::Instance())
        static_cast<void>(popup->EnsureSetUp());
    static_cast<void>(OpenTextEditPopup(text, double(value), field->Name(), this));
    return kUITaken;
}

int32_t CEditSkyFog::ShowPage(int32_t page)
{
    if (page == m_CurrentTab)
        return kErrNone;
    if (page < 1 || page > kPages)
        page = m_CurrentTab >= 1 && m_CurrentTab <= kPages ? m_CurrentTab : 1;
    static constexpr int32_t kAzimuthIndex[kPages] = {kPage1Fields - 2, kPage2Fields - 2, kPage3Fields - 2};
    for (int32_t i = 0; i < kPages; ++i) {
        if (m_pContainers[i] != nullptr)
            static_cast<void>(i == page - 1 ? m_pContainers[i]->Show(0) : m_pContainers[i]->Hide(0));
        if (CImElement* tab = CImElement::Cast(m_pTabs[i]))
            static_cast<void>(tab->SetImOpacity(i == page - 1 ? 1.0f : 0.0f, 1));
    }
    if (m_pAzimuthText != nullptr)
        m_pAzimuthText->SetUserData0(kAzimuthIndex[page - 1]);
    if (m_pAltitudeText != nullptr)
        m_pAltitudeText->SetUserData0(kAzimuthIndex[page - 1] + 1);
    if (HoElement() != nullptr)
        static_cast<void>(HoElement()->Invalidated(0));
    m_CurrentTab = page;
    return kUITaken;
}

int32_t CEditSkyFog::PointerShapeProc(CElement* self, const C2iVector& point)
{
    if (self->Active() == 0)
        return kErrNone;
    const CiRect at = self->LocalLocation();
    const bool inside = point.x >= 0 && point.x < at.Width() && point.y >= 0 && point.y < at.Height();
    const auto kind = int32_t(self->UserData1());
    if (inside) {
        if (s_pHoveredElement == self)
            return kUITaken;
        s_pHoveredElement = self;
        if (kind != 0)
            SetPointerKind(kind, 1);
        else
            SetPointerByName(nullptr, 1);
        return kUITaken;
    }
    if (s_pHoveredElement == self) {
        s_pHoveredElement = nullptr;
        if (kind != 0)
            SetPointerByName(nullptr, 1);
    }
    return kErrNone;
}

void CEditSkyFog::ShowCheckMark(CElement* element, const SCheckMark& mark)
{
    if (CImElement* check = CImElement::Cast(element))
        static_cast<void>(check->SetImOpacity(mark.on ? 1.0f : 0.0f, mark.redraw ? 1 : 0));
}

void CEditSkyFog::DimText(CElement* text, bool on, bool redraw)
{
    auto* label = dynamic_cast<CTxElement*>(text);
    if (label == nullptr)
        return;
    static_cast<void>(label->SetTxOpacity(on ? 1.0f : 0.5f, 0));
    if (redraw)
        static_cast<void>(label->Invalidated(0));
}
