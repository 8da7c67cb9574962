/*
 * Edits the selected lights of the current document in place, through one shared set of values.
 * BeginEditing duplicates each light into m_Restore and reads the first into m_Current; messages
 * and keys then change m_Current, and ApplyToLights writes it to the lights and to the preview
 * light. After each change the older values move from m_Previous to m_pSwap, which Command-Z
 * trades back. Close_ ends the session: accepted, the duplicates go to an undo action; cancelled,
 * they are copied back onto the lights. The table of duplicates must therefore live until one of
 * the two has run.
 */
#include "application/editors/EditLight.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/DialogSupport.h"
#include "application/editing/LightAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/editors/EditGradient.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/palettes/TimePalette.h"
#include "application/render/sky/SkySettings.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowSystem.h"

#include <new>

CEditLight* CEditLight::s_pEditLight = nullptr;
CElement* CEditLight::s_pRadio[3] = {};

namespace {

constexpr int32_t kLightKeyTab = 9;
// The strip lies at the editor's foot.
constexpr int32_t kLightStripTop = 364;
// The value controls' light factors.
constexpr double kIntensityFactor = 0.2;
// ReadSoftness multiplies by 20 to undo this: a softness of 10 is stored as 0.5 and reads back as
// 10.
constexpr double kSoftnessFactor = 0.05;
// For the values held in hundredths: a shadow ambience of 50 is stored in the light as 0.5.
constexpr double kLightPercent = 0.01;
// The inverse of ReadLight's 1024 * 0.01: a range value of 512 is stored as 50, and 50 reads back
// as 512. Change both together.
constexpr double kGradientRangeFactor = 100.0 / 1024.0;
constexpr double kFalloffFactor = 0.1;
// The look values' material places.
constexpr int32_t kVolumeValue = C3dMaterial::kDensity;
constexpr int32_t kSurfaceValue = C3dMaterial::kTrans;

// Looked up again at each use and not kept, since it follows the current window; null when there
// is none, which callers have to check.
CTelmo3dDocument* LightDocument()
{
    CDocWindow* window = CurrentDocWindow();
    return window != nullptr ? &window->Document() : nullptr;
}

bool IsRadial(const C3dLight& light)
{
    return light.ClassTag() == C3dSphereLight::kClassTag;
}

// These two kinds hold a falloff for X and another for Y, so a change of softness needs a key on
// two tracks.
bool HasTwoSoftness(uint32_t kind)
{
    return kind == C3dCubeLight::kClassTag || kind == C3dPyramidLight::kClassTag;
}

bool IsVolumeLook(const C3dMaterial& material)
{
    return (material.Flags() & C3dMaterial::kFlagVolumeKinds) != 0;
}

} // namespace

// ---- Values ----

CEditLight::SLook CEditLight::SLightValues::VolumeDefaults()
{
    // The switches stand in the order of kLookBits; the values are density, edge, sharpness and
    // quality, the order in which ReadLight and ApplyMaterialLook use them.
    return SLook {{0, 0, 1, 0, 1}, {0.847f, 0, 1, 0.492f}};
}

CEditLight::SLook CEditLight::SLightValues::SurfaceDefaults()
{
    // A surface look uses just the first of the four values, the transparency place; the other
    // three stay zero.
    return SLook {{0, 0, 0, 1, 0}, {0.5f, 0, 0, 0}};
}

CEditLight::SLightValues::SLightValues()
    : material(C3dMaterial::CreateDefault())
{
    // The values hold one reference to their material. When none could be created the pointer
    // stays null, and a later Assign answers kErrMemory.
    if (material != nullptr)
        material->AddReference();
}

CEditLight::SLightValues::~SLightValues()
{
    if (material != nullptr && material->DropReference() <= 0)
        delete material;
}

// Copies the plain values first, then the gradient, then the material, each of the last two into
// the object already owned here. A failure leaves the target partly changed, so a caller that
// needs a whole set must check the answer, as KeepSwap_ does.
int32_t CEditLight::SLightValues::Assign(const SLightValues& other)
{
    if (&other == this)
        return kErrNone;
    visibleMode = other.visibleMode;
    shadowsOff = other.shadowsOff;
    documentScene = other.documentScene;
    infinite = other.infinite;
    falloff = other.falloff;
    intensity = other.intensity;
    softness = other.softness;
    shadowAmbience = other.shadowAmbience;
    softShadow = other.softShadow;
    falloffRange = other.falloffRange;
    gradientRange = other.gradientRange;
    gradientOffset = other.gradientOffset;
    volume = other.volume;
    surface = other.surface;
    lightColor = other.lightColor;
    ambientColor = other.ambientColor;
    gradientOn = other.gradientOn;
    gelOn = other.gelOn;
    if (const int32_t code = gradient.CopyFrom(other.gradient); code != kErrNone)
        return code;
    if (material == nullptr || other.material == nullptr)
        return kErrMemory;
    return material->CopyFrom(*other.material);
}

// ---- Life ----

CEditLight::CEditLight(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    s_pEditLight = this;
}

CEditLight::~CEditLight()
{
    // Cleared just when it still points here, so that destroying an older editor does not unset a
    // newer one.
    if (s_pEditLight == this)
        s_pEditLight = nullptr;
    for (CElement*& current : s_pRadio)
        current = nullptr;
    s_pCurrentDot = nullptr;
    if (CAppl* appl = CAppl::Appl())
        appl->RemoveFromHCF(intptr_t(this));
    if (m_pPreviewElement != nullptr)
        static_cast<void>(m_pPreviewElement->SetImage(nullptr, 0, 0, 0, 0, 0));
    // The bar element is parted from its picture before m_pGradientBar is deleted, so it is not
    // left showing a picture that has gone.
    if (m_pGradientBar != nullptr)
        if (CImElement* bar = CImElement::Cast(Find("gradient bar")))
            static_cast<void>(bar->SetImage(nullptr, 0, 0, 0, 0, 0));
    delete m_pGradientBar;
    ClearRestore_(false);
    delete m_pSwap;
}

// The order matters: the tree must exist before HoElement can serve as the main element, and the
// strip, the controls and the preview are then set up inside it. The first error ends the set-up.
int32_t CEditLight::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    m_mainElement = HoElement();
    if (const int32_t r = m_Strip.SetupAtFoot(this, resEnv, kLightStripTop); r != kErrNone)
        return r;
    if (const int32_t r = BindControls_(); r != kErrNone)
        return r;
    if (const int32_t r = SetupPreviewElement_(); r != kErrNone)
        return r;
    m_Current.gradient.SetDefaults();
    return kErrNone;
}

CElement* CEditLight::Find(const char* name) const
{
    return FindChildElement(HoElement(), name);
}

// Without a material composer nothing opens, but the request still counts as taken.
int32_t CEditLight::EditMaterial()
{
    CMaterialComposer* lab = CMaterialComposer::Instance();
    return lab != nullptr ? lab->OpenModal() : kUITaken;
}

// ---- Opening and editing ----

int32_t CEditLight::Open_()
{
    if (Visible() != 0)
        return kErrNone;
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    // The answer is dropped on purpose of the check that follows: lights duplicated before a
    // failure can still be edited, and an empty table is what stops the opening.
    static_cast<void>(BeginEditing());
    // Without a light to edit (only the sun selected) there is nothing to show.
    if (m_Restore.Count() == 0) {
        px::Beep();
        return kUITaken;
    }
    // m_Previous holds the values just read from the first light, so Command-Z has something to
    // trade with before the first change is made.
    KeepSwap_();
    static_cast<void>(SetupPreview());
    // The strip is shown the time before the editor listens to it: the values were just read at
    // that time.
    m_Strip.SetCallbacks(&StripCommandProc, nullptr);
    static_cast<void>(m_Strip.ClearAnimated());
    if (C3dLight* preview = PreviewLight())
        static_cast<void>(
            m_Strip.AddAnimated(preview, C3dLight::kChannelColor, preview->TimelineCount() - 1, 0));
    g_pStripHost = this;
    static_cast<void>(m_Strip.UpdateTimeDisplay(1, 0));
    m_Strip.SetCallbacks(&StripCommandProc, &StripTimeChangedProc);
    m_Strip.SetNanoPreview(1, m_PreviewRect, m_Preview.m_pImage, nullptr);
    m_Strip.SetMovieValid(false);
    static_cast<void>(m_Strip.UpdateIndicator(0));
    static_cast<void>(m_Strip.UpdateRange());
    UpdateGelButtons(false);
    static_cast<void>(CentreAt());
    EnterModality(0);
    return kUITaken;
}

// Starts a session: drops duplicates left from an earlier one, saves the clock, duplicates the
// selected lights and reads the values to show. Running out of memory midway keeps the lights
// duplicated so far and still answers kErrMemory.
int32_t CEditLight::BeginEditing()
{
    CTelmo3dDocument* document = LightDocument();
    m_AllRadial = false;
    ClearRestore_(false);
    if (document == nullptr)
        return kErrNone;
    z3dCAnimManager& clock = document->Clock();
    // Close_ sets the time back in both cases; the duration and the range are put back on
    // cancelling alone.
    m_SavedTime = clock.CurrentTime();
    m_SavedDuration = clock.Duration();
    m_SavedRangeStart = clock.RangeStartTime();
    m_SavedRangeEnd = clock.RangeEndTime();
    int32_t result = kErrNone;
    uint32_t index = 0;
    while (C3dObject* object = document->Selection().Next(index)) {
        auto* light = dynamic_cast<C3dLight*>(object);
        if (light == nullptr || object->FamilyTag() != C3dBase::kFamLight
            || object->ClassTag() == C3dSunLight::kClassTag)
            continue;
        // The animation is duplicated too, because RestoreLights copies the timelines back as well
        // as the values.
        C3dObject* made = light->Duplicate(nullptr, {.animation = true, .naming = true});
        auto* copy = dynamic_cast<C3dLight*>(made);
        if (copy == nullptr || !copy->IsValid()) {
            if (made != nullptr)
                DisposeSceneObject(made);
            result = kErrMemory;
            break;
        }
        copy->SetName(light->Name());
        // The zero marks the duplicate as still owned by the table, so ClearRestore_ deletes it
        // unless Commit hands it on.
        const SRestoreLightData entry {light, copy, 0};
        // A duplicate that did not get into the table would be missed by ClearRestore_, so it is
        // disposed of here.
        if (!m_Restore.Append(&entry)) {
            DisposeSceneObject(copy);
            result = kErrMemory;
            break;
        }
    }
    if (m_Restore.Count() == 0)
        return result;
    // The first light stands for all of them: its values fill the controls, and the answer 1 says
    // that it is a sphere light, which has no edge softness.
    m_AllRadial = ReadLight(*m_Restore[0].light, m_Current) == 1;
    static_cast<void>(m_Previous.Assign(m_Current));
    // One light that is not radial gives the softness after all: its slider and picture stay unveiled.
    for (uint32_t i = 1; i < m_Restore.Count() && m_AllRadial; ++i)
        if (!IsRadial(*m_Restore[i].light)) {
            // ReadSoftness writes nothing but the softness, so the other values shown remain those
            // of the first light.
            static_cast<void>(ReadSoftness(*m_Restore[i].light, m_Current));
            m_AllRadial = false;
        }
    RefreshControls();
    // With auto keying on, each light gets a key at the present time before anything is changed.
    // The duplicates were made earlier, so cancelling brings back timelines without these keys.
    if (clock.AutoKey()) {
        clock.ExtendDurationToCurrentTime();
        const double now = clock.CurrentScaledTime();
        for (uint32_t i = 0; i < m_Restore.Count(); ++i) {
            bool changed = false;
            static_cast<void>(m_Restore[i].light->AddKey(now, changed, -1));
        }
    }
    return result;
}

// Answers 1 for a sphere light, whose softness is set to 0, and 0 for the others. Cubes and
// pyramids are read from X alone, as ApplyToLight writes the same softness to X and Y. An edge
// falloff of 0.5 gives 10.
int32_t CEditLight::ReadSoftness(const C3dLight& light, SLightValues& values)
{
    const uint32_t kind = light.ClassTag();
    if (kind == C3dSphereLight::kClassTag) {
        values.softness = 0;
        return 1;
    }
    if (const auto* cone = dynamic_cast<const C3dConeLight*>(&light))
        values.softness = int32_t(cone->m_EdgeFalloff * 20);
    else if (const auto* cylinder = dynamic_cast<const C3dCylinderLight*>(&light))
        values.softness = int32_t(cylinder->m_EdgeFalloff * 20);
    else if (const auto* cube = dynamic_cast<const C3dCubeLight*>(&light))
        values.softness = int32_t(double(cube->m_FalloffX) * 20);
    else if (const auto* pyramid = dynamic_cast<const C3dPyramidLight*>(&light))
        values.softness = int32_t(double(pyramid->m_FalloffX) * 20);
    return kErrNone;
}

// The counterpart of ApplyToLight, with inverse factors: an intensity of 2 in the light reads as
// 10, and 10 * 0.2 writes 2 again. Answers ReadSoftness's 1 or 0, or the error when the material
// cannot be copied. A factor changed here has to change there too.
int32_t CEditLight::ReadLight(const C3dLight& light, SLightValues& values)
{
    values.intensity = int32_t(light.m_Intensity * 5);
    values.softShadow = int32_t(light.m_Radius * 100);
    values.shadowAmbience = int32_t(light.m_ShadowAmbience * 100);
    values.falloffRange = float(light.m_Range * 10);
    values.gradientRange = float(light.m_GradientRange * 1024 * 0.01);
    values.gradientOffset = float(light.m_GradientOffset * 100);
    // Masked to 24 bits, so that comparing two colours in KeyChanged_ is not disturbed by the top
    // byte.
    values.lightColor = ColorToRGB32(light.m_Color) & 0xFFFFFF;
    values.ambientColor = ColorToRGB32(light.m_ShadowColor) & 0xFFFFFF;
    const uint32_t bits = light.Flags2();
    values.shadowsOff = (bits & C3dLight::kLightNoShadows) != 0 ? 1 : 0;
    values.infinite = (bits & C3dLight::kLightInfinite) != 0 ? 1 : 0;
    values.gradientOn = (bits & C3dLight::kLightGradient) != 0 ? 1 : 0;
    values.gelOn = (bits & C3dLight::kLightGel) != 0 ? 1 : 0;
    // A light without a gradient leaves the one in values as it was.
    if (light.m_Gradient != nullptr)
        static_cast<void>(values.gradient.CopyFrom(*light.m_Gradient));
    const int32_t radial = ReadSoftness(light, values);
    // Where several falloff bits are set, ranged wins over squared and squared over none; with no
    // bit set the falloff is linear.
    if ((bits & C3dLight::kFalloffRanged) != 0)
        values.falloff = kFalloffRanged;
    else if ((bits & C3dLight::kFalloffSquared) != 0)
        values.falloff = kFalloffSquared;
    else if ((bits & C3dLight::kFalloffNone) != 0)
        values.falloff = kFalloffNone;
    else
        values.falloff = kFalloffLinear;
    // Both looks start from their defaults and at most one is then filled from the light, so
    // switching to the other mode begins with default values.
    values.volume = SLightValues::VolumeDefaults();
    values.surface = SLightValues::SurfaceDefaults();
    const C3dMaterial* material = light.Material();
    if (material != nullptr && values.material != nullptr)
        if (const int32_t code = values.material->CopyFrom(*material); code != kErrNone)
            return code;
    values.visibleMode = 0;
    // A light whose visible bit is set but which has no valid material is read as not visible,
    // mode 0.
    if ((bits & C3dLight::kLightVisible) != 0 && material != nullptr && material->IsValid()) {
        const bool volume = IsVolumeLook(*material);
        SLook& look = volume ? values.volume : values.surface;
        for (int32_t i = 0; i < 5; ++i)
            look.switches[i] = (material->Flags() & kLookBits[i]) != 0 ? 1 : 0;
        if (volume) {
            look.values[0] = material->ValueComponent(kVolumeValue).a;
            look.values[1] = material->Edge();
            look.values[2] = material->Sharpness();
            look.values[3] = material->Quality();
        } else {
            look.values[0] = material->ValueComponent(kSurfaceValue).a;
        }
        values.visibleMode = volume ? kVisibleVolume : kVisibleSurface;
    }
    return radial;
}

// ---- Applying ----

template<typename Fn> void CEditLight::ForAppliedLights_(Fn fn)
{
    // The loop runs one step past the table: with two lights the index takes 0, 1 and 2, and 2
    // stands for the preview light. An empty table still reaches the preview.
    for (uint32_t i = 0; i <= m_Restore.Count(); ++i) {
        // The preview light last.
        C3dLight* light = i < m_Restore.Count() ? m_Restore[i].light : PreviewLight();
        if (light == nullptr || light->ClassTag() == C3dSunLight::kClassTag)
            continue;
        fn(light);
        // Sent after fn has written the light, so that whoever listens finds the new values.
        light->Notify(C3dObject::kNoticePlacement);
    }
}

void CEditLight::ApplyToLights(EDotHighlight dot)
{
    ForAppliedLights_([this](C3dLight* light) { static_cast<void>(ApplyToLight(light)); });
    AfterApplying_(dot);
}

// A null material is allowed: CopyMaterialToLight then resets each light's own material and lays
// the present look over it.
void CEditLight::ApplyMaterialToLights(const C3dMaterial* material)
{
    ForAppliedLights_([this, material](C3dLight* light) { CopyMaterialToLight(light, material); });
    AfterApplying_(EDotHighlight::kClear);
}

// The common end of each change. It must run after all the lights are written, because KeyChanged_
// compares m_Current with m_Previous for each light and m_Previous is replaced here.
void CEditLight::AfterApplying_(EDotHighlight dot)
{
    if (dot == EDotHighlight::kClear)
        ClearDotHighlight();
    if (CTelmo3dDocument* document = LightDocument(); document != nullptr && document->Clock().AutoKey()) {
        document->Clock().ExtendDurationToCurrentTime();
        static_cast<void>(m_Strip.UpdateIndicator(0));
        static_cast<void>(m_Strip.UpdateRange());
    }
    m_Strip.SetMovieValid(false);
    RestartPreview_();
    // Must come before m_Previous is overwritten. When the intensity goes from 5 to 8, the swap
    // takes the 5 and m_Previous then becomes 8; the other way round both would hold 8.
    KeepSwap_();
    static_cast<void>(m_Previous.Assign(m_Current));
    if (CDocWindow* window = CurrentDocWindow())
        window->PostObjInfoChanged(4, true);
}

// The values before the last change, for the swap key; a copy that fails is not kept half made.
void CEditLight::KeepSwap_()
{
    // Made on first use; if there is no memory the pointer stays null, editing goes on and the
    // next change tries again.
    if (m_pSwap == nullptr)
        m_pSwap = new (std::nothrow) SLightValues;
    if (m_pSwap != nullptr && m_pSwap->Assign(m_Previous) != kErrNone) {
        delete m_pSwap;
        m_pSwap = nullptr;
    }
}

// Copies into the light's own material and does not replace the object, so a light without one is
// left alone. Given a material, it copies that as it is; given null, it builds a white default
// with the present look.
void CEditLight::CopyMaterialToLight(C3dLight* light, const C3dMaterial* material)
{
    C3dMaterial* own = light != nullptr ? light->Material() : nullptr;
    if (own == nullptr)
        return;
    if (material != nullptr) {
        // Copying a material onto itself is skipped.
        if (material != own)
            static_cast<void>(own->CopyFrom(*material));
        return;
    }
    own->SetDefaults();
    float* white = own->ColorComponent(C3dMaterial::kDiffuseColor).a;
    white[0] = white[1] = white[2] = 1;
    ApplyMaterialLook(own);
}

void CEditLight::ApplyMaterialLook(C3dMaterial* material) const
{
    // Mode 0 leaves the material untouched, so a light that is made invisible keeps its last look.
    if (material == nullptr || m_Current.visibleMode == 0)
        return;
    const bool volume = m_Current.visibleMode == kVisibleVolume;
    const SLook& look = volume ? m_Current.volume : m_Current.surface;
    for (int32_t i = 0; i < 5; ++i)
        material->SetFlags(kLookBits[i], look.switches[i] != 0);
    if (volume) {
        material->ValueComponent(kVolumeValue).a = look.values[0];
        // SetVolumeSettings takes all the volume settings at once, so the colour and the
        // refraction, which this look does not hold, are read first and passed back unchanged.
        const z3dC3VctR& colour = material->VolumeColor();
        const float volumeColour[3] = {float(colour.x), float(colour.y), float(colour.z)};
        material->SetVolumeSettings(
            volumeColour, material->Refraction(), look.values[1], look.values[2], look.values[3]);
    } else {
        material->ValueComponent(kSurfaceValue).a = look.values[0];
    }
    material->UpdateTextureFlag();
}

// Answers 1 for a null or invalid light and kErrMemory when a gradient is wanted but cannot be
// made; in the second case the remaining values are still written.
int32_t CEditLight::ApplyToLight(C3dLight* light)
{
    if (light == nullptr || !light->IsValid())
        return 1;
    const SLightValues& v = m_Current;
    // Each bit is written on or off, so a falloff chosen earlier is cleared. Squared sets its own
    // bit and clears none and ranged; linear clears all three, which is how ReadLight recognises
    // it.
    const struct {
        uint32_t bit;
        bool on;
    } options[] = {
        {C3dLight::kLightVisible, v.visibleMode != 0},
        {C3dLight::kFalloffNone, v.falloff == kFalloffNone},
        {C3dLight::kLightNoShadows, v.shadowsOff != 0},
        {C3dLight::kLightGel, v.gelOn != 0},
        {C3dLight::kLightInfinite, v.infinite != 0},
        {C3dLight::kLightGradient, v.gradientOn != 0},
        {C3dLight::kFalloffRanged, v.falloff == kFalloffRanged},
        {C3dLight::kFalloffSquared, v.falloff == kFalloffSquared},
    };
    for (const auto& option : options)
        light->SetFlags2(option.bit, option.on);
    light->m_Intensity = double(v.intensity) * kIntensityFactor;
    light->m_Color = RGB32ToColor(v.lightColor);
    int32_t result = kErrNone;
    // A gradient is created the first time it is switched on. Switching it off clears the flag
    // alone and leaves the light's gradient as it was.
    if (v.gradientOn != 0) {
        if (light->m_Gradient == nullptr) {
            C3dGradient* made = nullptr;
            // A gradient that was made but is not valid is deleted and not attached, and the light
            // stays without one.
            if (PoolCreate(made) == kErrNone && made->IsValid())
                light->m_Gradient = made;
            else
                delete made;
        }
        if (light->m_Gradient != nullptr)
            static_cast<void>(light->m_Gradient->CopyFrom(v.gradient));
        else
            result = kErrMemory;
    }
    light->m_GradientOffset = double(v.gradientOffset) * kLightPercent;
    light->m_GradientRange = double(v.gradientRange) * kGradientRangeFactor;
    light->m_Range = double(v.falloffRange) * kFalloffFactor;
    light->m_ShadowAmbience = double(v.shadowAmbience) * kLightPercent;
    light->m_Radius = double(v.softShadow) * kLightPercent;
    light->m_ShadowColor = RGB32ToColor(v.ambientColor);
    const double softness = double(v.softness) * kSoftnessFactor;
    if (auto* cone = dynamic_cast<C3dConeLight*>(light))
        cone->m_EdgeFalloff = softness;
    else if (auto* cylinder = dynamic_cast<C3dCylinderLight*>(light))
        cylinder->m_EdgeFalloff = softness;
    else if (auto* cube = dynamic_cast<C3dCubeLight*>(light))
        cube->m_FalloffX = cube->m_FalloffY = float(softness);
    else if (auto* pyramid = dynamic_cast<C3dPyramidLight*>(light))
        pyramid->m_FalloffX = pyramid->m_FalloffY = float(softness);
    if (v.visibleMode != 0)
        ApplyMaterialLook(light->Material());
    // Comes last because AddKey is given a time and a track but no value: the light and its
    // material must already hold what is to be keyed.
    if (CTelmo3dDocument* document = LightDocument(); document != nullptr && document->Clock().AutoKey())
        KeyChanged_(*light, document->Clock().CurrentScaledTime());
    return result;
}

// Keys, at the clock's time, only the items that differ from the previous values.
void CEditLight::KeyChanged_(C3dLight& light, double time)
{
    const SLightValues& v = m_Current;
    const SLightValues& p = m_Previous;
    bool changed = false;
    auto key = [&changed, time](C3dAnimBase& owner, int32_t track) {
        static_cast<void>(owner.AddKey(time, changed, track));
    };
    // A change of mode keys the new look's values even where their numbers are equal, one track
    // for a surface and four for a volume. With mode 0 no material track is keyed.
    const bool modeChanged = v.visibleMode != p.visibleMode;
    if (C3dMaterial* material = light.Material(); material != nullptr && v.visibleMode != 0) {
        if (v.visibleMode == kVisibleSurface) {
            if (modeChanged || v.surface.values[0] != p.surface.values[0])
                key(*material, kSurfaceValue);
        } else {
            static constexpr int32_t kVolumeTracks[4] = {kVolumeValue, C3dMaterial::kTrackEdge,
                C3dMaterial::kTrackSharpness, C3dMaterial::kTrackQuality};
            for (int32_t i = 0; i < 4; ++i)
                if (modeChanged || v.volume.values[i] != p.volume.values[i])
                    key(*material, kVolumeTracks[i]);
        }
    }
    if (v.intensity != p.intensity)
        key(light, C3dLight::kChannelIntensity);
    if (v.lightColor != p.lightColor)
        key(light, C3dLight::kChannelColor);
    // Range and offset are keyed while the gradient is on; changed with it off, they are written
    // to the light without a key.
    if (v.gradientOn != 0) {
        if (v.gradientRange != p.gradientRange)
            key(light, C3dLight::kChannelGradientRange);
        if (v.gradientOffset != p.gradientOffset)
            key(light, C3dLight::kChannelGradientOffset);
    }
    if (v.falloffRange != p.falloffRange)
        key(light, C3dLight::kChannelRange);
    if (v.shadowAmbience != p.shadowAmbience)
        key(light, C3dLight::kChannelShadowAmbience);
    if (v.softShadow != p.softShadow)
        key(light, C3dLight::kChannelRadius);
    if (v.ambientColor != p.ambientColor)
        key(light, C3dLight::kChannelShadowColor);
    // Sphere lights are left out, as they have no softness. Cones and cylinders get one key, cubes
    // and pyramids a second on the track after it for Y.
    if (v.softness != p.softness && !IsRadial(light)) {
        key(light, C3dLight::kChannelClass);
        if (HasTwoSoftness(light.ClassTag()))
            key(light, C3dLight::kChannelClass + 1);
    }
}

// ---- Closing ----

int32_t CEditLight::Commit(bool& handed)
{
    // Tells Close_ whether every duplicate now belongs to the undo action; it stays false on an
    // early return, so the table still deletes its duplicates.
    handed = false;
    // Without room for the undo record the lights are left as they are.
    CLightAction* action = nullptr;
    if (const int32_t code = PoolCreate(action); code != kErrNone)
        return code;
    // A single light already carries its values from the live changes. With several, the material
    // held in m_Current is copied to each before the values are written, so that they end up
    // alike.
    if (m_Restore.Count() > 1)
        for (uint32_t i = 0; i < m_Restore.Count(); ++i) {
            C3dLight* light = m_Restore[i].light;
            if (light == nullptr || light->ClassTag() == C3dSunLight::kClassTag)
                continue;
            CopyMaterialToLight(light, m_Current.material);
            static_cast<void>(ApplyToLight(light));
        }
    CTelmo3dDocument* document = LightDocument();
    if (document != nullptr && document->Clock().AutoKey())
        document->Clock().ExtendDurationToCurrentTime();
    // Counts the duplicates accepted. With three entries of which one is skipped as invalid, taken
    // is 2 and handed is false; ClearRestore_ then deletes the skipped duplicate and spares the
    // two marked entries.
    uint32_t taken = 0;
    for (uint32_t i = 0; i < m_Restore.Count() && action != nullptr; ++i) {
        SRestoreLightData& entry = m_Restore[i];
        if (entry.light == nullptr || !entry.light->IsValid() || entry.copy == nullptr)
            continue;
        // The action owns a copy it was given whatever it answers: it deletes a refused one.
        entry.handed = 1;
        if (action->AddLight(entry.light, entry.copy) == kErrNone)
            ++taken;
    }
    handed = action != nullptr && taken == m_Restore.Count();
    int32_t result = kErrNone;
    if (action != nullptr) {
        // Without a document there is no undo ring to take the action, so it is deleted here.
        if (document != nullptr)
            result = document->UndoRing().Push(action);
        else
            delete action;
    }
    if (CDocWindow* window = CurrentDocWindow())
        window->PostObjInfoChanged(4, true);
    if (IsPreviewScreenVisible())
        static_cast<void>(RenderPreviewScreen(false));
    return result;
}

// Writes each duplicate back into its light, so the light object and pointers to it stay the same.
// The duplicates remain in the table for ClearRestore_ to delete.
void CEditLight::RestoreLights()
{
    for (uint32_t i = 0; i < m_Restore.Count(); ++i) {
        const SRestoreLightData& entry = m_Restore[i];
        if (entry.light == nullptr || entry.copy == nullptr)
            continue;
        const uint32_t kind = entry.copy->ClassTag();
        if (kind != C3dConeLight::kClassTag && kind != C3dCubeLight::kClassTag
            && kind != C3dCylinderLight::kClassTag && kind != C3dPyramidLight::kClassTag
            && kind != C3dSphereLight::kClassTag)
            continue;
        // Read before the copy and set again after it, so the light keeps its present selection
        // whatever the duplicate holds.
        const bool selected = entry.light->IsSelected();
        // The timelines follow when the values were copied without error.
        if (entry.copy->CopyTo(*entry.light) == kErrNone)
            static_cast<void>(entry.copy->CopyTimelinesTo(*entry.light));
        entry.light->SetFlags(C3dObject::kSelected, selected);
        entry.light->Notify(C3dObject::kNoticePlacement);
    }
    // Auto keying may have extended the duration during editing, so the saved duration and range
    // are put back.
    if (CTelmo3dDocument* document = LightDocument())
        CTimeControls::RestoreClockSpan(
            document->Clock(), m_SavedDuration, m_SavedRangeStart, m_SavedRangeEnd);
}

// Every copy not handed to an undo action is deleted; the table is emptied.
void CEditLight::ClearRestore_(bool handed)
{
    // Two marks protect a duplicate: handed true spares the whole table, and with false each
    // entry's own mark still spares those already given to an action.
    for (uint32_t i = 0; i < m_Restore.Count(); ++i)
        if (!handed && m_Restore[i].handed == 0 && m_Restore[i].copy != nullptr)
            DisposeSceneObject(m_Restore[i].copy);
    m_Restore.RemoveAll();
}

// Commit and RestoreLights both read the duplicates, so ClearRestore_ comes after them. The window
// is hidden first, and the messages Visible guards are no longer acted on from then.
int32_t CEditLight::Close_(bool accepted)
{
    static_cast<void>(LeaveModality());
    Hide();
    delete m_pSwap;
    m_pSwap = nullptr;
    bool handed = false;
    if (accepted)
        static_cast<void>(Commit(handed));
    else
        RestoreLights();
    ClearRestore_(handed);
    static_cast<void>(m_Strip.ClearAnimated());
    // Open_ gave the strip the preview's picture, so it is taken away before ClosePreview_ ends
    // the preview.
    m_Strip.SetNanoPreview(0, m_PreviewRect, nullptr, nullptr);
    ClosePreview_();
    static_cast<void>(UpdateTimePalette());
    CDocWindow* window = CurrentDocWindow();
    CTelmo3dDocument* document = LightDocument();
    if (window != nullptr && document != nullptr) {
        z3dCAnimManager& clock = document->Clock();
        // The strip may have moved the clock while editing. The time is put back after accepting
        // too, and the document is evaluated again so that the scene matches it.
        if (clock.CurrentTime() != m_SavedTime) {
            clock.SetCurrentTime(&m_SavedTime, false);
            bool changed = false;
            static_cast<void>(document->EvaluateAt(changed));
            window->PostObjInfoChanged(4, true);
        }
        static_cast<void>(window->PostRefreshTimePalette());
        if (CTimePalette* palette = TimePalettePointer())
            static_cast<void>(palette->Refresh({.redrawWindow = true, .redraw = true}));
        if (accepted) {
            if (IsPreviewScreenVisible())
                window->SetRedrawFlags(window->RedrawFlags() | CDocWindow::kRedrawScene);
            window->PostObjInfoChanged(4, true);
            static_cast<void>(window->PostRefreshTimePalette());
        }
    }
    return kErrNone;
}

// ---- Messages, keys and presses ----

int32_t CEditLight::HandleUIMessage(const CUIMessage& message)
{
    // The order decides who gets a message: while visible, the strip comes first, then its ok and
    // cancel, then the typed value, and the first answer other than kErrNone ends the search. Open
    // requests are looked at even while hidden; the rest needs the editor visible.
    const char* group = message.m_group;
    const char* name = message.m_name;
    if (Visible() != 0)
        if (const int32_t r = m_Strip.HandleMessage(message); r != kErrNone)
            return r;
    if (Visible() != 0 && NameIs(group, "time controls") && (NameIs(name, "ok") || NameIs(name, "cancel")))
        return Close_(NameIs(name, "ok"));
    if (Visible() != 0 && NameIs(group, "text edit popup"))
        if (const int32_t r = HandleTyped_(message); r != kErrNone)
            return r;
    // A message bearing this tree's name can be an editor's reply as well as a wish to open, so
    // the sending group is checked before Open_ is reached.
    if (IsOpenRequest(message, kTree)) {
        if (NameIs(group, CEditGradient::kTree)) {
            // The gradient editor's answer: its gradient, valid during the call.
            if (Visible() != 0 && message.Par0() != 0) {
                // Copied at once, since the pointer does not outlive the call. A reply without a
                // gradient, or one arriving while hidden, is taken without effect.
                static_cast<void>(
                    m_Current.gradient.CopyFrom(*reinterpret_cast<const C3dGradient*>(message.Par0())));
                PaintGradientBar_(true);
                ApplyToLights(EDotHighlight::kClear);
            }
            return kUITaken;
        }
        if (const int32_t r = HandleAnswer_(message); r != kErrNone)
            return r;
        // A message from these two groups must not open the editor, even when HandleAnswer_ has
        // not taken it.
        if (NameIs(group, "objmatpresets") || NameIs(group, "picttextures"))
            return kErrNone;
        return Open_();
    }
    if (Visible() == 0)
        return kErrNone;
    if (const int32_t r = HandleAnswer_(message); r != kErrNone)
        return r;
    if (NameIs(group, kTree)) {
        if (message.m_kind == CUIMessage::kCommand)
            if (const int32_t r = HandleControlMessage_(message); r != kErrNone)
                return r;
        if (message.m_kind == CUIMessage::kDragEnd
            && (NameIs(name, "light color") || NameIs(name, "ambient color"))) {
            // The dropped colour comes in the message's first data word; the mask keeps its low 24
            // bits, the form in which ReadLight stores colours.
            const uint32_t colour = uint32_t(message.m_data[0]) & 0xFFFFFF;
            const bool light = NameIs(name, "light color");
            (light ? m_Current.lightColor : m_Current.ambientColor) = colour;
            ApplyToLights(EDotHighlight::kClear);
            SetSwatchColor(Find(name), colour, true);
            if (!light)
                UpdateShadowsItem(true);
            return kUITaken;
        }
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CEditLight::HandleButtonDown(CPlatformData* data)
{
    // A value still being typed is committed before the press is handled, so the press acts on
    // up-to-date values.
    CommitTextEditPopup();
    return CUIHostCanvas::HandleButtonDown(data);
}

int32_t CEditLight::HandleKeyDown(CPlatformData* data)
{
    if (data == nullptr || Visible() == 0)
        return kErrNone;
    const uint32_t key = data->CharCode();
    // The key toggles between two states. After the intensity goes from 5 to 8 the swap holds 5:
    // one press makes 5 current and keeps 8 as the swap, and a second press brings 8 back. Without
    // a swap the present values are simply applied again.
    if (data->CommandWasDown() && (key == 'z' || key == 'Z')) {
        // The swap's other half becomes the previous values, which applying keeps as the swap.
        if (m_pSwap != nullptr && m_Previous.Assign(m_Current) == kErrNone)
            static_cast<void>(m_Current.Assign(*m_pSwap));
        RefreshControls();
        ApplyToLights(EDotHighlight::kClear);
        // Taken: the document's own undo must not run on the lights being edited as well.
        return kUITaken;
    }
    // Tab opens the typed value for the current control while no popup is showing; with one open,
    // the key goes on to the strip and then to the canvas.
    CTextEditPopup* popup = CTextEditPopup::Instance();
    if (key == kLightKeyTab && (popup == nullptr || popup->Visible() == 0))
        return OpenTypedValue(m_CurrentControl, data->ShiftWasDown());
    if (const int32_t r = m_Strip.HandleKey(data); r != kErrNone)
        return r;
    return CUIHostCanvas::HandleKeyDown(data);
}
