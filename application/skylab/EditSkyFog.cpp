/*
 * Edits a sky on working copies and gives them back to the document when the session is accepted.
 * SetupElements builds the preview, the lab sky and the strip, and has to succeed before Open,
 * which fills them from the document and saves the clock's span. Messages and keys then change
 * m_Settings, the two cloud textures and the lab's timelines, and the Refresh methods redraw the
 * controls from them. Close ends the session: on ok it pushes the undo record and calls Apply, on
 * cancel it puts the clock's span back. A static pointer to the lab lets the heartbeat tell
 * whether its target still exists.
 */
#include "application/skylab/EditSkyFog.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/SkyAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/editors/SliderHelpers.h"
#include "application/materiallab/DTE2.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/presets/SkyFogPresets.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/skyeditor/SkySession.h"
#include "application/skyeditor/SkySettingsTransfer.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <cmath>
#include <cstring>

namespace {

// The tab character's code, compared with the key message in HandleKeyDown.
constexpr int32_t kKeyTab = 9;
constexpr uint32_t kElementBeatTicks = 1;
// The strip lies at the lab's foot.
constexpr int32_t kStripTop = 580;

CDocWindow* Window()
{
    return CurrentDocWindow();
}

CTelmo3dDocument* Document()
{
    CDocWindow* window = Window();
    return window != nullptr ? &window->Document() : nullptr;
}

// Null without a document, and also when the document's sun is of another type than C3dSunLight,
// so callers test the result before copying to or from it.
C3dSunLight* DocumentSun(C3dDocument* document)
{
    return document != nullptr ? dynamic_cast<C3dSunLight*>(document->Sun()) : nullptr;
}

// Points into the session's own record, not at a copy: a later SetCurrentSkySettings can change
// what it reads. Null without a session.
CSkySettings* CurrentSettings()
{
    CSkySession* session = CSkySession::Current();
    return session != nullptr ? &session->CurrentSkySettings() : nullptr;
}

} // namespace

CEditSkyFog::CEditSkyFog(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    // The heartbeat compares its identity with this pointer, so it has to be set before
    // SetupElements subscribes the lab.
    s_pSkyLab = this;
    // A sky that holds the lab's textures never deletes them.
    m_StratusTexture.AddReference();
    m_CumulusTexture.AddReference();
    if (m_Preview.IsValid()) {
        m_Preview.m_preview.m_fAntialias = 1;
        m_Preview.m_preview.m_fShowScanLine = 1;
        m_Preview.m_preview.m_nStartStep = 4;
        m_Preview.m_preview.m_nBlockSize = 1;
    }
}

// The order matters here: callbacks stop first, then elements and preview let go of what the lab
// owns, and the owned objects go last.
CEditSkyFog::~CEditSkyFog()
{
    // Undoes the subscription made in SetupElements under the same identity, the lab's address, so
    // no heartbeat is sent to a destroyed lab.
    if (CAppl* appl = CAppl::Appl())
        appl->RemoveFromHCF(intptr_t(this));
    // The element shows the preview's own image, which goes away with the lab, so it is detached
    // first.
    if (m_pSkyPreview != nullptr)
        static_cast<void>(m_pSkyPreview->SetImage(nullptr, 0, 0, 0, 0, 0));
    delete m_MoonImage;
    // Null after an accepted Close, which gave the record to the undo ring; what is left here is
    // the record of a session that was cancelled or never closed.
    delete m_SkyAction;
    // The preview holds the same pointer as m_LabSky. It is cleared before the sky is disposed of,
    // so the preview's own teardown does not reach the dead object.
    if (m_Preview.m_pSky == m_LabSky)
        m_Preview.m_pSky = nullptr;
    if (m_LabSky != nullptr)
        DisposeSceneObject(m_LabSky);
    // Gives back the references taken in the constructor, after the lab sky that used the textures
    // is gone.
    m_StratusTexture.DropReference();
    m_CumulusTexture.DropReference();
    // The preview's objects hold the material too: they let go of it first.
    m_Preview.FreeObjects();
    // The reference taken in SetupElements is dropped; the material is deleted here just when
    // nobody else holds it.
    if (m_PreviewMaterial != nullptr && m_PreviewMaterial->DropReference() <= 0)
        delete m_PreviewMaterial;
    if (s_pSkyLab == this)
        s_pSkyLab = nullptr;
    if (s_pHoveredElement != nullptr)
        s_pHoveredElement = nullptr;
}

CElement* CEditSkyFog::Find_(const char* name) const
{
    return FindChildElement(HoElement(), name);
}

// Binds the element tree and builds the preview, stopping at the first error. What was bound
// before the error stays bound, and the destructor releases the objects made so far.
int32_t CEditSkyFog::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    // The lab opens centred on the document's view.
    m_mainElement = HoElement();
    // The upper area.
    static const char* const kTabNames[kPages] = {"tab 1", "tab 2", "tab 3"};
    for (int32_t i = 0; i < kPages; ++i)
        if (const int32_t r = FindAndBindElement(kTabNames[i], m_pTabs[i], {.button = ClickProc});
            r != kErrNone)
            return r;
    // A scratch pointer that each of the bindings below overwrites; elements needed later are
    // copied to a member straight after their binding.
    CElement* element = nullptr;
    if (const int32_t r = FindAndBindElement("sun light control", element, {.button = ClickProc});
        r != kErrNone)
        return r;
    m_pSunLightControl = CImElement::Cast(element);
    if (const int32_t r
        = FindAndBindElement("sun / moon", element, {.button = CSkyFogPalette::SunMoonButtonProc});
        r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement("sun picker", m_pSunPicker, {.button = ColourPickProc});
        r != kErrNone)
        return r;
    // Includes dot 0, the reset button, which has no stored sky. The number goes into user data 0,
    // so "sky 3 dot" carries 3.
    for (int32_t n = 5; n >= 0; --n) {
        char name[16];
        std::snprintf(name, sizeof name, "sky %d dot", int(n));
        if (const int32_t r = FindAndBindElement(name, element, {.button = CSkyFogPalette::DotButtonProc});
            r != kErrNone)
            return r;
        element->SetUserData0(n);
    }
    if (const int32_t r = FindAndBindElement("disable check", m_pDisableCheck, {.button = ClickProc});
        r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement("link to view check", m_pLinkToViewCheck, {.button = ClickProc});
        r != kErrNone)
        return r;
    if (const int32_t r = FindAndBindElement("azimuth text", element, {.button = ValueFieldProc});
        r != kErrNone)
        return r;
    m_pAzimuthText = dynamic_cast<CTxElement*>(element);
    if (const int32_t r = FindAndBindElement("altitude text", element, {.button = ValueFieldProc});
        r != kErrNone)
        return r;
    m_pAltitudeText = dynamic_cast<CTxElement*>(element);
    static const char* const kContainers[kPages] = {"tab 1 container", "tab 2 container", "tab 3 container"};
    // Every page needs its container: one missing name ends the setup with kErrNotFound.
    for (int32_t i = 0; i < kPages; ++i)
        if ((m_pContainers[i] = Find_(kContainers[i])) == nullptr)
            return kErrNotFound;
    BindFields_();
    // Dropped first, so that a repeated setup does not leak the earlier image.
    delete m_MoonImage;
    m_MoonImage = nullptr;
    if (PoolCreate(m_MoonImage, *resEnv, "moon image", CIxImage::kNoIndex) != kErrNone)
        return kErrMemory;
    for (const char* name : {"moon phase control", "celestial control"}) {
        if (const int32_t r
            = FindAndBindElement(name, element, {.button = ClickProc, .heartbeat = &PointerShapeProc});
            r != kErrNone)
            return r;
        element->SetUserData1(kFourWayPointer);
    }
    for (int32_t i = 0; i < kPadCount; ++i) {
        if (const int32_t r = FindAndBindElement(
                Pads_()[i].name, element, {.button = ClickProc, .heartbeat = &PointerShapeProc});
            r != kErrNone)
            return r;
        element->SetUserData1(Pads_()[i].pointer);
        // The two-slider pads are lightened while their group is off.
        if (Pads_()[i].second != nullptr)
            if (const int32_t r = AddCoverElement(element, kPadCover, &VeilCoverRender); r != kErrNone)
                return r;
    }
    if (const int32_t r = BindPageElements_(); r != kErrNone)
        return r;
    SetupShading_();
    // The strip at the foot.
    if (const int32_t r = m_Controls.SetupAtFoot(this, resEnv, kStripTop); r != kErrNone)
        return r;
    // The preview.
    if (const int32_t r = FindAndBindElement("sky preview", element, {.button = ClickProc}); r != kErrNone)
        return r;
    m_pSkyPreview = CImElement::Cast(element);
    for (const char* name : {"sky preview options", "sky preview presets"})
        if (const int32_t r = FindAndBindElement(name, element, {.button = ClickProc}); r != kErrNone)
            return r;
    // The rectangle is kept relative to the lab's root element, so it does not depend on where the
    // lab stands on the desktop. With the image's left edge at desktop x 340 and the root's origin
    // at x 300, left becomes 40. CiRect takes its sides in the order top, left, bottom, right.
    const CiRect at = m_pSkyPreview->LocalToPelixDesktop(m_pSkyPreview->LocalLocation());
    const C2iVector origin = HoElement()->LocalToPelixDesktop(C2iVector(0, 0));
    m_PreviewRect = CiRect(at.top - origin.y, at.left - origin.x, at.bottom - origin.y, at.right - origin.x);
    if (const int32_t r
        = m_Preview.Setup(C2iVector(m_PreviewRect.Width(), m_PreviewRect.Height()), {.ownScene = true});
        r != kErrNone)
        return r;
    if (const int32_t r = m_Preview.SetupForObject(CPreviewObject::kSphere); r != kErrNone)
        return r;
    // The element shows the preview's image itself, not a picture of its own, which is why the
    // destructor has to detach it.
    static_cast<void>(SetElementImage(m_pSkyPreview, m_Preview.m_pImage, 0));
    // The preview's pixel words carry the renderer's marks in their top byte: shown opaque.
    static_cast<void>(m_pSkyPreview->SetImUseAlpha(0, 0));
    // The sky that the preview draws and the strip animates, kept apart from the document's sky.
    // Texture slot 1 is the cumulus and slot 0 the stratus, here and in the document's sky.
    m_LabSky = C3dSky::CreateDefault();
    if (m_LabSky != nullptr) {
        m_LabSky->SetFlags(0);
        m_LabSky->m_Settings.DefaultC = C3dColor {0, 0, 0};
        m_LabSky->SetTexture(&m_CumulusTexture, 1);
        m_LabSky->SetTexture(&m_StratusTexture, 0);
    }
    m_Preview.m_pSky = m_LabSky;
    if (const int32_t r = m_Preview.PlaceForSkyPreview(); r != kErrNone)
        return r;
    m_PreviewMaterial = C3dMaterial::CreateDefault();
    if (m_PreviewMaterial == nullptr)
        return kErrMemory;
    // The lab's own reference keeps the material alive when the preview's objects let go of it;
    // the destructor drops it.
    m_PreviewMaterial->AddReference();
    if (CAppl* appl = CAppl::Appl()) {
        // Removed before it is added, so that a repeated setup leaves a single subscription for
        // this lab.
        appl->RemoveFromHCF(intptr_t(this));
        if (!appl->SubscribeToHCF(intptr_t(this), &LabHeartbeat))
            return kErrCreation;
    }
    return kErrNone;
}

// Starts a session from the given settings. The order counts: record and derived values first,
// then textures, lab sky and sun, then the strip that lists their timelines, and last the page and
// the redraw that read all of it.
int32_t CEditSkyFog::Open(CSkySettings settings)
{
    // The undo record of the whole session: without it the lab does not open.
    CSkyAction* action = nullptr;
    // Made into a local pointer before any member changes, so a failure here leaves the lab as it
    // was.
    if (PoolCreate(action, SkyFogPalettePointer()) != kErrNone)
        return kErrMemory;
    CDocWindow* window = Window();
    CTelmo3dDocument* document = Document();
    if (document != nullptr) {
        const z3dCAnimManager& clock = document->Clock();
        // Close compares the current time with this one and, on cancel, restores the range and the
        // duration.
        m_SavedTime = clock.CurrentTime();
        m_SavedRangeStart = clock.RangeStartTime();
        m_SavedRangeEnd = clock.RangeEndTime();
        m_SavedDuration = clock.Duration();
    }
    m_Settings.Assign(settings);
    m_AppliedSettings.Assign(settings);
    // Both angles are worked out from the sun direction just assigned, so these calls have to
    // follow the assignment.
    SunAzimuthFromDirection();
    SunAltitudeFromDirection();
    // The group's switch is not a field of the record: it is on when stars or comets are on, so
    // stars 0 and comets 1 give true. Apply turns both off when it is false.
    m_CelestialOn = m_Settings.m_starsOn != 0 || m_Settings.m_cometsOn != 0;
    MoonPhaseDirFromAngles(m_MoonPhaseDir);
    // While this stays false, Apply keeps the session's moon phase angles and does not compute
    // them from the direction.
    m_MoonPhaseEdited = false;
    SSphereShading::BuildPhaseAlpha(m_Settings.m_phaseS, m_PhaseAlpha);
    SSphereShading::BuildSunRamps(m_Settings.m_sunColor.Get(), m_SunLit, m_SunShade);
    // A cancelled session leaves its record here. It was never pushed, so the lab still owns it
    // and deletes it before taking the new one.
    delete m_SkyAction;
    m_SkyAction = action;
    C3dSky* sky = document != nullptr ? document->Sky() : nullptr;
    // A document without cloud textures gets the default ones before they are copied.
    if (sky != nullptr && window != nullptr
        && (sky->CloudTexture(0) == nullptr || sky->CloudTexture(1) == nullptr))
        static_cast<void>(window->LoadCloudTextures(sky));
    if (sky != nullptr) {
        // Skipped when the document's sky already holds the lab's own texture, as the copy would
        // then have the same source and target.
        if (const C3dTexture* stratus = sky->CloudTexture(0);
            stratus != nullptr && stratus != &m_StratusTexture)
            static_cast<void>(stratus->CopyTo(m_StratusTexture));
        if (const C3dTexture* cumulus = sky->CloudTexture(1);
            cumulus != nullptr && cumulus != &m_CumulusTexture)
            static_cast<void>(cumulus->CopyTo(m_CumulusTexture));
    }
    // The copying above is not an edit, so both change flags start cleared.
    m_StratusChanged = false;
    m_CumulusChanged = false;
    for (bool& running : m_CloudPickRunning)
        running = false;
    RestartCloudPreview_(0);
    RestartCloudPreview_(1);
    m_Preview.m_fSceneCameraSet = 0;
    m_Preview.ForEachObject(m_PreviewMaterial);
    m_Preview.SetQuality(m_PreviewQuality);
    if (m_LabSky != nullptr && sky != nullptr) {
        // The lab's textures are set again after the copy, so the lab sky uses the lab's copies
        // whatever CopyFrom did with the texture slots. Edits to the clouds then stay out of the
        // document until Apply.
        static_cast<void>(m_LabSky->CopyFrom(*sky));
        m_LabSky->SetTexture(&m_StratusTexture, 0);
        m_LabSky->SetTexture(&m_CumulusTexture, 1);
        // The timelines are copied by a call of their own, so keys made in the lab go to the lab
        // sky and reach the document through Apply.
        static_cast<void>(sky->CopyTimelinesTo(*m_LabSky));
    }
    C3dSunLight* sun = DocumentSun(document);
    if (m_Preview.m_pSun != nullptr && sun != nullptr) {
        static_cast<void>(m_Preview.m_pSun->CopySun(*sun));
        static_cast<void>(sun->CopyTimelinesTo(*m_Preview.m_pSun));
    }
    m_Preview.m_pSky = m_LabSky;
    static_cast<void>(m_Preview.PlaceForSkyPreview());
    // The strip is shown the time before the lab listens to it: the lab was just filled at that time
    // from the settings it was given, which reading its sky back would replace.
    m_Controls.SetCallbacks(&TimeQuery_, nullptr);
    static_cast<void>(m_Controls.ClearAnimated());
    // The range includes both ends: a sky with 20 timelines is listed with 0 to 19.
    if (m_LabSky != nullptr)
        static_cast<void>(m_Controls.AddAnimated(m_LabSky, 0, m_LabSky->TimelineCount() - 1, 0));
    if (m_Preview.m_pSun != nullptr)
        static_cast<void>(m_Controls.AddAnimated(m_Preview.m_pSun, 15, 17, 0));
    g_pStripHost = this;
    static_cast<void>(m_Controls.UpdateTimeDisplay(1, 0));
    m_Controls.SetCallbacks(&TimeQuery_, &TimeChanged_);
    m_Controls.SetNanoPreview(1, m_PreviewRect, m_Preview.m_pImage, nullptr);
    m_Controls.SetMovieValid(false);
    static_cast<void>(m_Controls.UpdateRange());
    CopyDotsFromPalette();
    // The page shown last comes back on reopening. The current tab is set to 0, which is no page,
    // so that ShowPage starts with none counted as shown.
    const int32_t page = m_CurrentTab;
    m_CurrentTab = 0;
    static_cast<void>(ShowPage(page));
    RefreshAll();
    static_cast<void>(m_PreviewScene == 1 ? m_Preview.UseDocumentScene(false) : m_Preview.BuildScene(false));
    RestartPreview_();
    return kErrNone;
}

// Takes over the pictures of the palette's dots. The elements are numbered from 1 and the
// palette's dots from 0, so "sky 1 dot" shows picture 0 of the palette.
void CEditSkyFog::CopyDotsFromPalette()
{
    CSkyFogPalette* palette = SkyFogPalettePointer();
    for (int32_t i = 1; i <= 5; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "sky %d dot", int(i));
        CImElement* dot = CImElement::Cast(Find_(name));
        const int32_t picture = palette != nullptr ? palette->DotImage(i - 1) : 0;
        // A negative picture number leaves the dot's image as it is.
        if (dot != nullptr && picture >= 0)
            CIconPalette::ShowImage(dot, uint32_t(picture));
        // Picture 2 can come from an existing palette alone, since a missing one gives 0, so the
        // palette pointer is not null in this branch.
        if (dot != nullptr && picture == 2)
            palette->SetSelectedDot(dot);
    }
}

// Draws every control from m_Settings. Each call is told not to redraw, and the root element is
// invalidated once at the end, so the whole lab is repainted together.
void CEditSkyFog::RefreshAll()
{
    const CSkySettings& s = m_Settings;
    ShowCheckMark(m_pDisableCheck, s.m_sunDisabled == 1, false);
    ShowCheckMark(m_pLinkToViewCheck, s.m_linkToView == 1, false);
    DrawSunLightControl(false);
    ShowSunAngles(false, false);
    static_cast<void>(CSkyFogPalette::SetSwatchColor(m_pSunPicker, s.m_sunColor.Get(), false));
    // The height of the direction decides, not m_sunUp: a y of exactly 0 counts as the moon.
    ShowSunOrMoon(s.m_sunDirection.y > 0, false);
    RefreshCelestialGroup(false);
    RefreshVisibility(false);
    RefreshMoonPhase(false);
    ShowShadows_(false);
    static_cast<void>(CSkyFogPalette::SetSwatchColor(Find_("ambient color"), s.m_ambientColor.Get(), false));
    static_cast<void>(CSkyFogPalette::SetSwatchColor(Find_("sky dome color"), s.m_skyDomeColor.Get(), false));
    RefreshClouds(false);
    // One check stands for two switches and is marked when either is on. Apply clears both
    // switches when the check is off.
    ShowCheckMark(Find_("atmos check blend"), s.m_blendFogOn != 0 || s.m_blendHazeOn != 0, false);
    RefreshRainbows(false);
    RefreshVolumetric(false);
    RefreshBlend(false);
    RefreshFog(false);
    RefreshHaze(false);
    RefreshPerspective(false);
    static_cast<void>(CSkyFogPalette::SetSwatchColor(Find_("atmos color fog"), s.m_fogColor.Get(), false));
    static_cast<void>(CSkyFogPalette::SetSwatchColor(Find_("atmos color haze"), s.m_hazeColor.Get(), false));
    // The upper area's ball, read-outs and checks were drawn without redraw too.
    if (HoElement() != nullptr)
        static_cast<void>(HoElement()->Invalidated(0));
}

// ---- Messages ----

int32_t CEditSkyFog::HandleUIMessage(const CUIMessage& message)
{
    // The lab's own elements a press acts on, by name; each answers the message itself.
    struct SPress {
        const char* name;
        int32_t (*press)(CEditSkyFog& lab, const CUIMessage& message);
    };
    // The functions capture nothing, so the table can be constant and shared; each gets the lab as
    // its first argument.
    static constexpr SPress kPresses[] = {
        {"sky 0 dot",
            [](CEditSkyFog& lab, const CUIMessage&) {
                // The reset loads the default cloud textures: the snapshot is taken before it.
                static_cast<void>(lab.TakeUndoSnapshot());
                CSkyFogPalette::ResetSkyAndSun(lab.m_Settings, lab.m_LabSky, lab.m_Preview.m_pSun);
                // The reset wrote straight into the record, so the values the lab derives from it
                // have to be brought up to date before RefreshAll draws them.
                lab.SyncFromSettings();
                lab.m_StratusChanged = true;
                lab.m_CumulusChanged = true;
                lab.RefreshAll();
                // No second snapshot: it would be taken after the reset and hold the new state in
                // place of the old one.
                lab.UpdatePreview({.clearDot = false, .takeSnapshot = false});
                return kUITaken;
            }},
        {"sky preview options",
            [](CEditSkyFog& lab, const CUIMessage& m) {
                // The button stays marked while the menu is up; the mark is taken off as soon as
                // the call returns.
                CElement* button = lab.Find_(m.m_name);
                ShowCheckMark(button, true, true);
                static_cast<void>(lab.PreviewOptionsMenu(m.m_point1));
                ShowCheckMark(button, false, true);
                return kUITaken;
            }},
        {"sky preview presets", [](CEditSkyFog& lab, const CUIMessage&) { return lab.OpenPresets_(); }},
        {"sky preview",
            [](CEditSkyFog& lab, const CUIMessage& m) {
                static_cast<void>(lab.m_Preview.DragCamera(m.m_point1, &lab, lab.m_PreviewRect));
                lab.UpdatePreview({.clearDot = true, .takeSnapshot = true});
                return kUITaken;
            }},
        {"sun light control",
            [](CEditSkyFog& lab, const CUIMessage& m) {
                static_cast<void>(lab.DragSunLightControl(m.m_point2));
                return kUITaken;
            }},
        {"sun / moon",
            [](CEditSkyFog& lab, const CUIMessage&) {
                CSkySettings& s = lab.m_Settings;
                s.m_sunUp = s.m_sunUp != 0 ? 0 : 1;
                // Sun and moon stand opposite each other, so the switch turns the direction round:
                // (0.5, 0.7, 0.5) becomes (-0.5, -0.7, -0.5), and what stood above the horizon is
                // now below it.
                s.m_sunDirection = C3dVector(-s.m_sunDirection.x, -s.m_sunDirection.y, -s.m_sunDirection.z);
                lab.DrawSunLightControl(true);
                lab.ShowSunAngles(true, true);
                lab.UpdatePreview({.clearDot = true, .takeSnapshot = true});
                return kUITaken;
            }},
        {"disable check",
            [](CEditSkyFog& lab, const CUIMessage& m) {
                return lab.FlipSunCheck_(m.m_name, lab.m_Settings.m_sunDisabled);
            }},
        {"link to view check",
            [](CEditSkyFog& lab, const CUIMessage& m) {
                return lab.FlipSunCheck_(m.m_name, lab.m_Settings.m_linkToView);
            }},
    };
    // A hidden lab leaves every message untaken, so others can still answer it.
    if (Visible() == 0)
        return kErrNone;
    const char* group = message.m_group;
    const char* name = message.m_name;
    // A new key changes what the strip shows. The message is returned untaken, because other
    // listeners may need it too.
    if (NameIs(group, "time palette")) {
        if (NameIs(name, "added key")) {
            static_cast<void>(m_Controls.UpdateIndicator(0));
            static_cast<void>(m_Controls.UpdateRange());
        }
        return kErrNone;
    }
    if (NameIs(group, CDTE2::kGroup) && NameIs(name, kTree)) {
        if (message.m_data[1] == 0)
            TextureEdited_();
        return kUITaken;
    }
    // The strip is asked before the lab's own names are tested. Its "ok" and "cancel" reach the
    // next test because they come back as kErrNone.
    if (const int32_t r = m_Controls.HandleMessage(message); r != kErrNone)
        return r;
    if (NameIs(group, "time controls") && (NameIs(name, "ok") || NameIs(name, "cancel")))
        return Close(NameIs(name, "ok"));
    if (NameIs(group, "text edit popup")) {
        CElement* field = nullptr;
        float value = 0;
        if (NameIs(name, "activate next te")) {
            // The class word carries the name of the field being edited, by which FindField looks
            // up its element.
            if (FindField(message.m_class, field, value) == kErrNone && field != nullptr) {
                int32_t count = 0;
                FieldTable(m_CurrentTab, count);
                const int32_t last = count - 1;
                // A set data word means backwards. With four fields the last index is 3: forwards
                // from 3 gives 4 and wraps to 0, backwards from 0 gives -1 and wraps to 3.
                int32_t next = int32_t(field->UserData0()) + (message.m_data[0] != 0 ? -1 : 1);
                next = next > last ? 0 : (next < 0 ? last : next);
                // Pages are numbered from 1 and this array from 0, hence the minus one here and
                // wherever the current field is used.
                m_CurrentField[m_CurrentTab - 1] = next;
                static_cast<void>(FocusFieldFrom(next, message.m_data[0] != 0));
            }
            return kUITaken;
        }
        if (FindField(message.m_class, field, value) == kErrNone) {
            static_cast<void>(SetFieldValue(field, RoundTyped(float(TextEditPopupLastValue())), false, true));
            return kUITaken;
        }
    }
    if (NameIs(group, CSkyFogPresets::kTree)) {
        // A cancelled preset list just unmarks its button and stays untaken; an applied preset is
        // taken up by the lab and answered.
        if (NameIs(name, "cancel")) {
            ShowCheckMark(Find_("sky preview presets"), false, true);
            return kErrNone;
        }
        if (NameIs(name, kTree)) {
            PresetApplied_();
            return kUITaken;
        }
    }
    // From here on the names belong to the lab's own tree. Messages of other groups go to the base
    // class, apart from the command that makes the lab modal.
    if (!NameIs(group, kTree)) {
        if (message.m_kind == CUIMessage::kCommand && NameIs(name, kTree)) {
            EnterModality(0);
            return kUITaken;
        }
        return CUIHostCanvas::HandleUIMessage(message);
    }
    if (NameIs(name, "record undo")) {
        static_cast<void>(TakeUndoSnapshot());
        return kUITaken;
    }
    if (NameIs(name, "sun picker")
        && (message.m_kind == CUIMessage::kDragStep || message.m_kind == CUIMessage::kDragEnd)) {
        // The colour arrives in the first data word.
        const uint32_t colour = uint32_t(message.m_data[0]) & 0x00FFFFFF;
        // The top byte was masked off above, so 0xFF204060 is compared as 0x00204060. Drag steps
        // with an unchanged colour skip rebuilding the ramps; the end of the drag always does it.
        const bool changed = colour != m_Settings.m_sunColor.Get();
        if (changed || message.m_kind == CUIMessage::kDragEnd) {
            m_Settings.m_sunColor = colour;
            SSphereShading::BuildSunRamps(colour, m_SunLit, m_SunShade);
            DrawSunLightControl(true);
        }
        // The steps redraw just the light control; the swatch and the preview follow once, when
        // the drag ends.
        if (message.m_kind == CUIMessage::kDragEnd) {
            static_cast<void>(CSkyFogPalette::SetSwatchColor(m_pSunPicker, colour, true));
            UpdatePreview({.clearDot = true, .takeSnapshot = true});
        }
        return kUITaken;
    }
    if (message.m_kind == CUIMessage::kCommand) {
        if (NameIs(message.m_class, "slider text")) {
            CElement* field = nullptr;
            float value = 0;
            if (FindField(name, field, value) == kErrNone && field != nullptr) {
                // Remembered as the current field, so that the tab key goes on from the field that
                // was pressed.
                m_CurrentField[m_CurrentTab - 1] = int32_t(field->UserData0());
                static_cast<void>(OpenFieldEditor(field, value));
            }
            return kUITaken;
        }
        for (int32_t i = 0; i < kPages; ++i)
            if (m_pTabs[i] != nullptr && NameIs(name, m_pTabs[i]->Name()))
                return ShowPage(i + 1);
        // Searched before the numbered dots below; "sky 0 dot" is answered here, and the test for
        // 1 to 5 would not accept it.
        if (const SPress* row = FindNamed(kPresses, name))
            return row->press(*this, message);
        // For "sky 3 dot" the digit is name[4] and the rest, from name + 5, is " dot". Comparing
        // the first four characters beforehand guarantees that name[4] can be read, if only as the
        // terminating zero.
        if (std::strncmp(name, "sky ", 4) == 0 && name[4] >= '1' && name[4] <= '5'
            && NameIs(name + 5, " dot")) {
            static_cast<void>(MemoryDotCommand(int32_t(message.Value()), message.Data() != 0));
            return kUITaken;
        }
    }
    // The page shown takes everything else.
    static_cast<void>(m_CurrentTab == 1 ? HandleCelestialPage(message)
            : m_CurrentTab == 2         ? HandleCloudsPage(message)
                                        : HandleAtmospherePage(message));
    // The page's answer is dropped and the base class gets the message in any case, so a page
    // cannot keep a message from it.
    return CUIHostCanvas::HandleUIMessage(message);
}

// The mark is drawn from the old value, so it has to come before the flip: with on at 0 the mark
// is shown and on becomes 1. on refers to a field of m_Settings, so UpdatePreview already finds
// the new value there.
int32_t CEditSkyFog::FlipSunCheck_(const char* check, uint8_t& on)
{
    ShowCheckMark(Find_(check), on == 0, true);
    on = on != 0 ? 0 : 1;
    UpdatePreview({.clearDot = true, .takeSnapshot = true});
    return kUITaken;
}

// Ends the session for both ok and cancel. The two differ in the clock, the undo record and Apply;
// releasing the strip, handing back the dots and hiding are shared.
int32_t CEditSkyFog::Close(bool accepted)
{
    DiscardUndoSnapshot();
    CTelmo3dDocument* document = Document();
    CDocWindow* window = Window();
    // Puts back the duration and the range that editing may have changed. The saved current time
    // is not passed; a time that has moved is dealt with further down.
    if (!accepted && document != nullptr)
        CTimeControls::RestoreClockSpan(
            document->Clock(), m_SavedDuration, m_SavedRangeStart, m_SavedRangeEnd);
    if (accepted) {
        if (m_SkyAction != nullptr && document != nullptr) {
            // Taken at opening; the change is made at the time the lab closes on.
            m_SkyAction->StoreTime();
            // Pushed before Apply changes the document. The pointer is cleared because the ring
            // now holds the record, and the destructor or the next Open would otherwise delete it.
            document->UndoRing().Push(m_SkyAction);
            m_SkyAction = nullptr;
        }
        Apply();
    }
    // The strip lets go of the lab sky's and the sun's timelines, and two lines down of the
    // preview image.
    static_cast<void>(m_Controls.ClearAnimated());
    static_cast<void>(UpdateTimePalette());
    m_Controls.SetNanoPreview(0, m_PreviewRect, nullptr, nullptr);
    static_cast<void>(m_Preview.BuildScene(false));
    if (window != nullptr && document != nullptr) {
        // Compared after the restore above. When the document stands at another time than at
        // opening, its animated values belong to the old time, so it is evaluated again before the
        // windows and the palette are refreshed.
        const bool moved = document->Clock().CurrentTime() != m_SavedTime;
        if (moved) {
            bool changed = false;
            static_cast<void>(document->EvaluateAt(changed));
            window->PostObjInfoChanged(4, true);
        }
        static_cast<void>(window->PostRefreshTimePalette());
        if (moved)
            if (CSkyFogPalette* palette = SkyFogPalettePointer())
                static_cast<void>(palette->Update(true));
        if (accepted) {
            if (IsPreviewScreenVisible())
                window->SetRedrawFlags(window->RedrawFlags() | CSkyFogPalette::kPreviewRedraw);
            window->PostObjInfoChanged(4, true);
            static_cast<void>(window->PostRefreshTimePalette());
        }
    }
    // The reverse of CopyDotsFromPalette, done on cancel as well: changes to the dots outlast a
    // cancelled session.
    if (CSkyFogPalette* palette = SkyFogPalettePointer())
        for (int32_t i = 1; i <= 5; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "sky %d dot", int(i));
            if (CImElement* dot = CImElement::Cast(Find_(name)))
                static_cast<void>(palette->SetDotImage(i - 1, CSkyFogPalette::ImageIndex(dot)));
        }
    Hide();
    static_cast<void>(LeaveModality());
    if (CmdFunction() != nullptr)
        static_cast<void>(CmdFunction()->Broadcast(
            CUIMessage(CUIMessage::kCommand, "update palettes", nullptr, "CTimeRoom", 0)));
    return kUITaken;
}

// Settles the record, then copies timelines, settings and cloud textures to the document. Details
// of a group that is switched off are taken back from the session's record, so edits made in it
// are dropped.
void CEditSkyFog::Apply()
{
    CSkySettings* current = CurrentSettings();
    if (current == nullptr)
        return;
    CSkySettings& s = m_Settings;
    // With the illusion off, an m_illusionA moved from 10 to 40 in the lab goes back to 10, the
    // session's value.
    if (s.m_illusionOn == 0) {
        s.m_illusionA = current->m_illusionA;
        s.m_illusionS = current->m_illusionS;
    }
    if (s.m_ringsOn == 0) {
        // The secondary rings cannot stay on without the main ones.
        s.m_secondaryRingsOn = 0;
        s.m_ringA = current->m_ringA;
        s.m_ringR = current->m_ringR;
    }
    // Three cases: phase off takes everything from the session; phase on but not edited keeps the
    // lab's m_phaseE and m_phaseS and takes the session's angles; phase on and edited computes the
    // angles from the lab's direction.
    if (s.m_moonPhaseOn == 0 || !m_MoonPhaseEdited) {
        if (s.m_moonPhaseOn == 0) {
            s.m_phaseE = current->m_phaseE;
            s.m_phaseS = current->m_phaseS;
        }
        s.m_moonPhaseAngle = current->m_moonPhaseAngle;
        s.m_moonPhaseTilt = current->m_moonPhaseTilt;
    } else {
        MoonPhaseAnglesFromDir();
    }
    // The element's mark decides here, not the record, because one check controls both switches.
    if (!IsCheckOn(Find_("atmos check blend"))) {
        s.m_blendFogOn = 0;
        s.m_blendHazeOn = 0;
    }
    if (!m_CelestialOn) {
        s.m_starsOn = 0;
        s.m_cometsOn = 0;
    }
    CTelmo3dDocument* document = Document();
    C3dSky* sky = document != nullptr ? document->Sky() : nullptr;
    C3dSunLight* sun = DocumentSun(document);
    // The timelines first: a copy that fails leaves the document's sky and the settings as they were.
    int32_t code = kErrNone;
    if (sky != nullptr && m_LabSky != nullptr)
        code = m_LabSky->CopyTimelinesTo(*sky);
    if (code == kErrNone && sun != nullptr && m_Preview.m_pSun != nullptr)
        code = m_Preview.m_pSun->CopyTimelinesTo(*sun);
    if (code == kErrNone) {
        // The session is not null here: CurrentSettings found it at the top. All reading through
        // current is finished by now, which matters because this call may overwrite the record it
        // points to.
        CSkySession::Current()->SetCurrentSkySettings(s);
        if (sky != nullptr) {
            // The copies below need a target texture in each slot, so empty slots get the default
            // textures first.
            if (CDocWindow* window = Window();
                window != nullptr && (sky->CloudTexture(0) == nullptr || sky->CloudTexture(1) == nullptr))
                static_cast<void>(window->LoadCloudTextures(sky));
            // The contents are copied into the document's own texture object, so the document
            // never depends on the lab's textures staying alive.
            if (C3dTexture* stratus = sky->CloudTexture(0);
                stratus != nullptr && stratus != &m_StratusTexture) {
                m_StratusTexture.SetName("high cloud texture");
                static_cast<void>(m_StratusTexture.CopyTo(*stratus));
            }
            if (C3dTexture* cumulus = sky->CloudTexture(1);
                cumulus != nullptr && cumulus != &m_CumulusTexture) {
                m_CumulusTexture.SetName("low cloud texture");
                static_cast<void>(m_CumulusTexture.CopyTo(*cumulus));
            }
        }
    }
    // Runs after a failed copy too, so palette and session are read again from what the sky really
    // holds. Without a palette the session is updated directly.
    if (CSkyFogPalette* palette = SkyFogPalettePointer())
        palette->UpdateFromSky(false);
    else if (CSkySession* session = CSkySession::Current())
        static_cast<void>(session->UpdateFromSky(document));
    // Told last, when the palette or session already shows the document's state.
    if (code != kErrNone)
        if (CAppl* appl = CAppl::Appl())
            appl->Tell(code);
}

// ---- Keys, buttons and the heartbeat ----

int32_t CEditSkyFog::HandleKeyDown(CPlatformData* data)
{
    // Keys are handled just while the lab stands at the current modality level, so a dialog opened
    // above it keeps its own keys.
    if (data == nullptr || Visible() == 0 || CmdFunction() == nullptr
        || Level() != CmdFunction()->ModalityLevel())
        return kErrNone;
    // Taken here, so that it never reaches the document's undo behind the lab.
    if (data->CommandWasDown() && (data->Message0() == 'z' || data->Message0() == 'Z')) {
        static_cast<void>(UndoLastChange());
        return kUITaken;
    }
    CTextEditPopup* popup = CTextEditPopup::Instance();
    // While the text popup is open, tab is left to it; its "activate next te" message then moves
    // to the next field in HandleUIMessage.
    if (data->Message0() == kKeyTab && (popup == nullptr || popup->Visible() == 0)) {
        static_cast<void>(FocusFieldFrom(m_CurrentField[m_CurrentTab - 1], data->ShiftWasDown()));
        return kUITaken;
    }
    if (const int32_t r = m_Controls.HandleKey(data); r != kErrNone)
        return r;
    return CUIHostCanvas::HandleKeyDown(data);
}

int32_t CEditSkyFog::HandleButtonDown(CPlatformData* data)
{
    // A value still being typed is committed before the press acts, so the press works with the
    // new value.
    CommitTextEditPopup();
    return CUIHostCanvas::HandleButtonDown(data);
}

// Static, as the subscription passes the lab's address as a plain integer; it does the lab's
// periodic work and then the elements' hover work.
int32_t CEditSkyFog::LabHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* lab = reinterpret_cast<CEditSkyFog*>(identity);
    // The address is compared with the living lab before anything is read through it, so the
    // identity of a destroyed lab ends here without being dereferenced.
    if (lab == nullptr || lab != s_pSkyLab || lab->Visible() == 0)
        return kErrNone;
    // Stands in for missing parameters, so IsInputBlocked always has a valid reference.
    const CCFEntryParms none;
    if (lab->IsInputBlocked(parms != nullptr ? *parms : none))
        return kErrNone;
    static_cast<void>(lab->HeartbeatWork());
    // The elements' hover procedures follow the pointer at most once a tick.
    const uint32_t now = CTimer::Ticks();
    CAppl* appl = CAppl::Appl();
    // The unsigned difference stays right when the tick counter wraps: a last beat at 0xFFFFFFFF
    // and now at 0 give 1, which is due.
    if (now - lab->m_LastElementBeat >= kElementBeatTicks && appl != nullptr && lab->HoElement() != nullptr) {
        lab->m_LastElementBeat = now;
        // The pointer's place is taken from the desktop to the lab and from there to the root
        // element, whose coordinates Heartbeat is given.
        static_cast<void>(lab->HoElement()->Heartbeat(
            lab->HoElement()->ParentToLocal(lab->PelixDesktopToLocal(appl->PointerLoc()))));
    }
    return kErrNone;
}
