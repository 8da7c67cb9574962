// The sky lab's preview and time-line strip, its memory dots and its one-step undo: every change
// ends in UpdatePreview, which gives the working settings to the lab's own sky and restarts the
// progressive preview that the heartbeat paints; Ctrl+Z swaps the working state with the snapshot
// taken before the last undoable change.
#include "application/skylab/EditSkyFog.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/presets/SkyFogPresets.h"
#include "application/render/sky/3dSky.h"
#include "application/shell/PaletteManager.h"
#include "application/skyeditor/SkySession.h"
#include "application/skyeditor/SkySettingsTransfer.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuTracking.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int32_t kPreviewOptionsMenu = 1221;
// A restarted cloud preview paints from its coarsest pass.
constexpr intptr_t kCloudFirstPass = 4;
// The index is the layer number used throughout: 0 is stratus and 1 is cumulus.
// RestartCloudPreview_ and HeartbeatWork look the elements up by it, so the two names must not
// change places.
constexpr const char* kCloudPreviews[2] = {"cloud preview stratus", "cloud preview cumulus"};
// While cloud previews are painted, waiting input is looked for at least this often.
constexpr uint32_t kCloudInputTicks = 6;

// Succeeds only when the choice was made in the menu itself. A choice inside a submenu returns
// false, so a caller may use the position as an index into the menu it passed.
bool TrackLabMenu(CMenu& menu, const C2iVector& at, intptr_t window, int32_t& position)
{
    CMenu* chosen = nullptr;
    return TrackMenuAndSubmenus(menu, nullptr, 0, at, window, chosen, position) && chosen == &menu;
}

// Never null: SetMenuTracker puts the default back when it is given null, and TrackMenu calls
// through this pointer without a check.
CEditSkyFog::FMenuTracker s_labMenuTracker = &TrackLabMenu;

} // namespace

void CEditSkyFog::SetMenuTracker(FMenuTracker tracker)
{
    s_labMenuTracker = tracker != nullptr ? tracker : &TrackLabMenu;
}

bool CEditSkyFog::TrackMenu(CMenu& menu, const C2iVector& at, int32_t& position)
{
    return s_labMenuTracker(menu, at, DestWindow(), position);
}

// Runs fn on the lab's sky first and on the preview's sun second, skipping whichever is null. An
// error from the sky ends the run before the sun is touched, so a caller that wants both visited
// must return kErrNone from fn. With neither object the result is kErrNone.
template<typename Fn> int32_t CEditSkyFog::ForBoth_(Fn fn)
{
    if (m_LabSky != nullptr)
        if (const int32_t r = fn(static_cast<C3dAnimBase&>(*m_LabSky)); r != kErrNone)
            return r;
    if (m_Preview.m_pSun != nullptr)
        return fn(static_cast<C3dAnimBase&>(*m_Preview.m_pSun));
    return kErrNone;
}

// Only arms the preview and paints nothing. A user data 0 other than zero is what HeartbeatWork
// takes as work left, so the painting starts with a later heartbeat.
void CEditSkyFog::RestartCloudPreview_(int32_t layer)
{
    if (CElement* preview = Find_(kCloudPreviews[layer])) {
        preview->SetUserData0(kCloudFirstPass);
        preview->SetUserData1(0);
    }
}

void CEditSkyFog::RestartRender_()
{
    // When ResetShadowCache returns false, no restart is asked for here.
    if (m_Preview.m_preview.ResetShadowCache())
        m_Preview.m_preview.Restart(1);
}

// For changes of the settings, which make an already rendered movie out of date. Steps in time and
// the rendering of movie frames call RestartRender_ directly and so leave the movie's valid mark
// alone.
void CEditSkyFog::RestartPreview_()
{
    m_Controls.SetMovieValid(false);
    RestartRender_();
}

// The order matters. The snapshot and ApplySkySettings both need m_AppliedSettings as it was
// before the change, so SkyTakesSettings_, which overwrites it with the working settings, may only
// come after them. The restart comes last, when the sky has its new state.
void CEditSkyFog::UpdatePreview(SPreviewUpdate update)
{
    if (update.clearDot)
        if (CSkyFogPalette* palette = SkyFogPalettePointer())
            palette->ClearSelectedDot();
    // Done before the settings are applied, because ApplySkySettings below reads m_Settings.
    if (m_Settings.m_moonPhaseOn != 0 && m_MoonPhaseEdited)
        MoonPhaseAnglesFromDir();
    // The changed marks are used up here: each one restarts its layer's preview once and is then
    // cleared, so later updates leave a finished cloud preview alone.
    if (m_StratusChanged) {
        RestartCloudPreview_(0);
        m_StratusChanged = false;
    }
    if (m_CumulusChanged) {
        RestartCloudPreview_(1);
        m_CumulusChanged = false;
    }
    // The settings half of the snapshot is the state before the change, but the textures are
    // copied as they are now. A caller that has already altered a cloud texture must therefore
    // pass takeSnapshot false.
    if (update.takeSnapshot)
        static_cast<void>(TakeUndoSnapshot());
    z3dCAnimManager* clock = CurrentWindowClock();
    const bool keying = clock != nullptr && clock->AutoKey();
    if (m_LabSky != nullptr)
        static_cast<void>(
            ApplySkySettings(m_Settings, m_AppliedSettings, *m_LabSky, m_Preview.m_pSun, keying, nullptr));
    // With automatic keys on, the current time may lie past the end of the time line, so the
    // duration is stretched to it and the strip's indicator and range are brought up to date.
    if (keying) {
        clock->ExtendDurationToCurrentTime();
        static_cast<void>(m_Controls.UpdateIndicator(0));
        static_cast<void>(m_Controls.UpdateRange());
    }
    SkyTakesSettings_();
    RestartPreview_();
}

// Makes the applied settings equal to the working ones. From here on they are the baseline for the
// next ApplySkySettings, the next undo snapshot and the comparison in SyncFromSettings.
void CEditSkyFog::SkyTakesSettings_()
{
    m_AppliedSettings.Assign(m_Settings);
    // The key menu commands in TimeStripCommand give the sun another name, so its fixed name is
    // put back here.
    if (m_Preview.m_pSun != nullptr)
        m_Preview.m_pSun->SetName(CPreviewObject::kSunName);
    if (m_LabSky != nullptr)
        static_cast<void>(m_LabSky->Update(&m_Preview.m_lights, nullptr));
}

int32_t CEditSkyFog::HeartbeatWork()
{
    // The cloud previews of the clouds page go first; the sky preview waits until both are done.
    if (m_pContainers[1] != nullptr && m_pContainers[1]->Visible() != 0) {
        // Set as soon as a layer had rows left when the beat began, even if it is finished within
        // this beat. The sky preview then gets its next pass on a following heartbeat.
        bool painting = false;
        CTimer timer;
        timer.RememberTicks();
        for (int32_t layer = 0; layer < 2; ++layer) {
            const CElement* preview = Find_(kCloudPreviews[layer]);
            // A zero user data 0 means that this layer has nothing left to paint.
            if (preview == nullptr || preview->UserData0() == 0)
                continue;
            painting = true;
            while (RenderCloudPreviewRows(layer) == kErrNone) {
                // Rows are painted without asking for input until more than six ticks have gone
                // by. With rows done at 2, 5 and 8 ticks, the first two go straight on and the
                // third looks at the queue; if nothing waits there, the count starts again from
                // that moment.
                if (timer.DeltaTicks() <= kCloudInputTicks)
                    continue;
                // Leaving early changes no user data here, so a layer with rows left is taken up
                // again by the next heartbeat.
                if (CAppl* appl = CAppl::Appl(); appl != nullptr && appl->InterruptionInQueue())
                    return kErrNone;
                timer.RememberTicks();
            }
        }
        if (painting)
            return kErrNone;
    }
    return m_Preview.PaintPass(m_pSkyPreview, C2iVector(m_PreviewRect.Width(), m_PreviewRect.Height()), 2);
}

// Paints the whole preview before it returns instead of one pass per heartbeat. It restarts with
// RestartRender_ because RestartPreview_ would mark the movie invalid while its frames are being
// made.
int32_t CEditSkyFog::RenderPreviewToEnd()
{
    RestartRender_();
    return m_Preview.PaintToEnd(m_pSkyPreview, C2iVector(m_PreviewRect.Width(), m_PreviewRect.Height()));
}

int32_t CEditSkyFog::PreviewOptionsMenu(const C2iVector& point)
{
    CMenu* menu = nullptr;
    if (const int32_t r = CMenu::CreateMenuFromRes(ResEnv(), kPreviewOptionsMenu, menu, DestWindow());
        r != kErrNone) {
        delete menu;
        return r;
    }
    const uint32_t ground = FourCharCode("shwg");
    // Read before the menu is shown and used again after the choice. If the ground was shown,
    // SetGroundHidden receives true and hides it; if it was hidden, it receives false and shows
    // it.
    const bool groundShown = !m_Preview.IsGroundHidden();
    const auto mark = [menu](uint32_t command, bool on) {
        // Positions count from one, so a result of zero or less means the menu has no such item
        // and nothing is marked.
        if (const int32_t at = menu->ItemPosition(command); at > 0)
            menu->CheckItem(at, on, CMenu::EMarks::kNativeAndScrolling);
    };
    mark(ground, groundShown);
    // The ground can be switched only in preview scene 0.
    menu->EnableItem(ground, m_PreviewScene == 0);
    mark(FourCharCode(m_PreviewScene == 1 ? "rscn" : "rntr"), true);
    mark(m_PreviewQuality, true);
    int32_t position = 0;
    // The tracked position counts from one and ItemCommand from zero, so the third item is read at
    // index 2. Without a choice the command is 0 and the position is not used. The command must be
    // read before the menu is deleted.
    const uint32_t command
        = TrackMenu(*menu, point, position) ? menu->ItemCommand(uint32_t(position - 1)) : 0;
    delete menu;
    const double now = CurrentWindowClock() != nullptr ? CurrentWindowClock()->CurrentTime() : 0;
    bool changed = m_Preview.TakeOptionChoice(command, m_PreviewQuality, m_PreviewScene, now);
    if (command == ground) {
        m_Preview.SetGroundHidden(groundShown);
        changed = true;
    }
    if (changed)
        RestartPreview_();
    return kErrNone;
}

// Rebuilds only the tables and angles whose source fields differ from before. The argument must
// therefore be the settings from which the derived values were last built; passing settings equal
// to the working ones rebuilds nothing.
void CEditSkyFog::RefreshDerived_(const CSkySettings& before)
{
    const CSkySettings& s = m_Settings;
    if (s.m_sunColor.Get() != before.m_sunColor.Get())
        SSphereShading::BuildSunRamps(s.m_sunColor.Get(), m_SunLit, m_SunShade);
    if (s.m_phaseS != before.m_phaseS)
        SSphereShading::BuildPhaseAlpha(s.m_phaseS, m_PhaseAlpha);
    if (s.m_moonPhaseAngle != before.m_moonPhaseAngle || s.m_moonPhaseTilt != before.m_moonPhaseTilt)
        MoonPhaseDirFromAngles(m_MoonPhaseDir);
    if (s.m_sunDirection != before.m_sunDirection) {
        SunAzimuthFromDirection();
        SunAltitudeFromDirection();
    }
}

// Goes the opposite way to UpdatePreview: the working settings are read back from the sky and the
// sun, for use after something has changed those objects directly. Without a lab sky the settings
// stay as they are.
void CEditSkyFog::SyncFromSettings()
{
    if (m_LabSky == nullptr)
        return;
    bool colourChanged = false;
    ReadSkySettings(m_Settings, *m_LabSky, m_Preview.m_pSun, colourChanged);
    if (colourChanged)
        SSphereShading::BuildSunRamps(m_Settings.m_sunColor.Get(), m_SunLit, m_SunShade);
    // The applied settings still hold the state before the read. That is why this has to run
    // before SkyTakesSettings_ makes the two equal.
    RefreshDerived_(m_AppliedSettings);
}

// Evaluates the sky and the sun at the time, reads the result into the working settings and then
// makes it the applied state. Without that last step, the values that moved with time would look
// like an edit to the next UpdatePreview. The time is unscaled.
int32_t CEditSkyFog::SetTimeAndSync(double time, bool& changed)
{
    if (const int32_t r = ForBoth_([&](C3dAnimBase& object) { return object.EvaluateAt(time, changed, -1); });
        r != kErrNone)
        return r;
    if (m_PreviewScene == 1)
        static_cast<void>(m_Preview.SetTime(time, changed, false));
    SyncFromSettings();
    RefreshAll();
    SkyTakesSettings_();
    return kErrNone;
}

int32_t CEditSkyFog::TimeStripChanged(double time, bool notify)
{
    bool changed = false;
    const int32_t r = SetTimeAndSync(time, changed);
    // Only the picture is restarted; moving through time does not make a rendered movie invalid.
    if (r == kErrNone && notify)
        RestartRender_();
    return r;
}

// The meaning of the result depends on the command. Most return an error code, while
// kQueryKeyAtTime answers kUITaken when there is a key at the current time and kErrNone when there
// is none. Without a clock every command does nothing.
int32_t CEditSkyFog::TimeStripCommand(int32_t command)
{
    z3dCAnimManager* clock = CurrentWindowClock();
    if (clock == nullptr)
        return kErrNone;
    const double now = clock->CurrentTime();
    const double end = clock->Duration();
    switch (command) {
    case CTimeControls::kQueryAddKeys: {
        // The duration is stretched first, so that the new key lies inside the time line.
        clock->ExtendDurationToCurrentTime();
        bool keyed = false;
        return ForBoth_([&](C3dAnimBase& object) { return object.AddKey(now, keyed, -1); });
    }
    case CTimeControls::kQueryDeleteKeys: {
        CAppl* appl = CAppl::Appl();
        // With Shift held the whole animation of both objects goes, otherwise just the keys at the
        // current time.
        const bool all = appl != nullptr && appl->ShiftDown() != 0;
        static_cast<void>(ForBoth_([&](C3dAnimBase& object) {
            return all ? object.DeleteAnimation(false) : object.DeleteKeysAt(now);
        }));
        // With keys gone the same time can give other values, so the objects are evaluated again,
        // and the full update runs only if that changed something.
        bool changed = false;
        if (SetTimeAndSync(now, changed) == kErrNone && changed)
            UpdatePreview({.clearDot = true, .takeSnapshot = true});
        return kErrNone;
    }
    case CTimeControls::kQueryAddKeyMenu:
    case CTimeControls::kQueryDeleteKeyMenu: {
        std::string sky = "Sky";
        std::string sun = "Sun";
        if (CResourceEnv* env = ResEnv()) {
            const CIxText names(*env, "time controls menu name", 0);
            const char* first = names.IsValid() ? names.Text(0) : CIxText::kInvalidText;
            const char* second = names.IsValid() ? names.Text(1) : CIxText::kInvalidText;
            // This compares pointers, not characters. Both names must come from the resource; if
            // either is missing, both built-in names are kept, so the two are never mixed.
            if (first != CIxText::kInvalidText && second != CIxText::kInvalidText) {
                sky = first;
                sun = second;
            }
        }
        if (m_LabSky != nullptr)
            m_LabSky->SetName(sky.c_str());
        if (m_Preview.m_pSun != nullptr)
            m_Preview.m_pSun->SetName(sun.c_str());
        return kErrNone;
    }
    case CTimeControls::kQueryNextKey:
    case CTimeControls::kQueryPreviousKey: {
        const bool next = command == CTimeControls::kQueryNextKey;
        // Starts at the end or at zero, so when neither object finds a key in that direction the
        // jump goes to that end of the time line.
        double found = next ? end : 0;
        static_cast<void>(ForBoth_([&](C3dAnimBase& object) {
            if (next)
                object.NextKeyTime(found, now, false);
            else
                object.PreviousKeyTime(found, now, false);
            return kErrNone;
        }));
        // Kept within the time line before scaling. With a duration of 10 and a time scale of 30,
        // a found time of 12 becomes 10 and the clock is set to 300.
        found = found < 0 ? 0 : (found > end ? end : found);
        const double scaled = found * clock->TimeScale();
        clock->SetCurrentScaledTime(&scaled, false);
        return kErrNone;
    }
    case CTimeControls::kQueryRestartPreview:
        if (CSkyFogPalette* palette = SkyFogPalettePointer())
            palette->ClearSelectedDot();
        RestartRender_();
        return kErrNone;
    case CTimeControls::kQueryKeyAtTime: {
        bool keyed = false;
        static_cast<void>(ForBoth_([&](C3dAnimBase& object) {
            // One key on either object is enough; once the sky has one, the sun's time lines are
            // not asked.
            keyed = keyed || object.Timelines().HasKeyAt(now);
            return kErrNone;
        }));
        return keyed ? kUITaken : kErrNone;
    }
    case CTimeControls::kQueryMovieFrame: {
        bool changed = false;
        if (const int32_t r = SetTimeAndSync(now, changed); r != kErrNone)
            return r;
        return RenderPreviewToEnd();
    }
    default:
        return kErrNone;
    }
}

// Static entry for the time strip; with no sky lab open the query is answered with kErrNone.
int32_t CEditSkyFog::TimeQuery_(int32_t code)
{
    return s_pSkyLab != nullptr ? s_pSkyLab->TimeStripCommand(code) : kErrNone;
}

int32_t CEditSkyFog::TimeChanged_(const double* scaledTime, uint8_t redraw)
{
    CEditSkyFog* lab = s_pSkyLab;
    z3dCAnimManager* clock = CurrentWindowClock();
    if (lab == nullptr || scaledTime == nullptr)
        return kErrNone;
    // The strip reports scaled time, while the objects work in unscaled time: 90 at a scale of 30
    // becomes 3. A missing clock or a zero scale counts as 1, which avoids a division by zero.
    const double scale = clock != nullptr && clock->TimeScale() != 0 ? clock->TimeScale() : 1.0;
    return lab->TimeStripChanged(*scaledTime / scale, redraw != 0);
}

// ---- The preset library and the deep texture editor ----

int32_t CEditSkyFog::OpenPresets_()
{
    CSkyFogPresets* presets = CSkyFogPresets::Instance();
    // Without a library the press still counts as taken, and the check mark is not shown.
    if (presets == nullptr)
        return kUITaken;
    ShowCheckMark(Find_("sky preview presets"), {.on = true, .redraw = true});
    if (const int32_t r = presets->EnsureSetUp(); r != kErrNone)
        return r;
    if (m_Preview.m_pSun != nullptr)
        m_Preview.m_pSun->SetName(CPreviewObject::kSunName);
    // Cleared before its address is handed to the library, so that PresetApplied_ sees just the
    // bits from this opening. The lab has to outlive the library's use of that address.
    m_PresetChanges = 0;
    static_cast<void>(presets->OpenFromSkyLab(kTree, m_LabSky, m_Preview.m_pSun, &m_PresetChanges));
    presets->PlacePopup({.show = true});
    presets->EnterModality(0);
    return kUITaken;
}

// Finishes what OpenPresets_ began. The bits in m_PresetChanges decide which cloud previews
// restart and whether the settings are read back from the sky, and they are cleared at the end.
void CEditSkyFog::PresetApplied_()
{
    ShowCheckMark(Find_("sky preview presets"), {.on = false, .redraw = true});
    if ((m_PresetChanges & CSkyFogPresets::kFirstCloudDiffers) != 0)
        RestartCloudPreview_(0);
    if ((m_PresetChanges & CSkyFogPresets::kSecondCloudDiffers) != 0)
        RestartCloudPreview_(1);
    if ((m_PresetChanges & CSkyFogPresets::kPresetCopied) != 0)
        SyncFromSettings();
    // The keys are added to the sky and the sun themselves, at the current time and before
    // UpdatePreview runs. The duration is stretched first, as for a key added by hand.
    if (z3dCAnimManager* clock = CurrentWindowClock(); clock != nullptr && clock->AutoKey()) {
        clock->ExtendDurationToCurrentTime();
        const double now = clock->CurrentTime();
        bool keyed = false;
        static_cast<void>(ForBoth_([&](C3dAnimBase& object) { return object.AddKey(now, keyed, -1); }));
        static_cast<void>(m_Controls.UpdateIndicator(0));
        static_cast<void>(m_Controls.UpdateRange());
    }
    RefreshAll();
    // The library's "record undo" took the snapshot before it changed the cloud textures.
    UpdatePreview({.clearDot = true, .takeSnapshot = false});
    m_PresetChanges = 0;
}

// Texture 0 in the editor is stratus and any other number is cumulus. The edited texture's data
// goes into the working settings and its changed mark is set before UpdatePreview passes them on.
void CEditSkyFog::TextureEdited_()
{
    const bool stratus = m_TextureInEditor == 0;
    RestartCloudPreview_(stratus ? 0 : 1);
    (stratus ? m_Settings.m_stratusTexture : m_Settings.m_cumulusTexture)
        = (stratus ? m_StratusTexture : m_CumulusTexture).Data();
    (stratus ? m_StratusChanged : m_CumulusChanged) = true;
    static_cast<void>(m_StratusTexture.DeleteAnimation(false));
    static_cast<void>(m_CumulusTexture.DeleteAnimation(false));
    // No snapshot here: the texture has already been edited, so it would be stored as the state to
    // go back to.
    UpdatePreview({.clearDot = true, .takeSnapshot = false});
}

// ---- Memory dots and the one-step undo ----

int32_t CEditSkyFog::MemoryDotCommand(int32_t dot, bool clear)
{
    // Dots are numbered from one and the table from zero, so dot 1 is entry 0. Numbers outside the
    // table are ignored.
    CSkySession* session = CSkySession::Current();
    if (session == nullptr || dot < 1 || dot > int32_t(CViewDotTable::kDots))
        return kErrNone;
    CViewDotItem& item = session->Dots()[uint32_t(dot - 1)];
    if (clear) {
        item.m_Filled = 0;
    } else if (item.m_Filled != 0) {
        // A copy is needed because the next line overwrites the working settings, and
        // RefreshDerived_ has to compare the old with the new.
        const CSkySettings before = m_Settings;
        m_Settings.Assign(item.m_Settings);
        RefreshDerived_(before);
        // The stored settings may bring other clouds, so both previews are marked, and
        // UpdatePreview restarts them. It is told to leave the dot's mark alone, since this dot
        // was just chosen.
        m_StratusChanged = true;
        m_CumulusChanged = true;
        RefreshAll();
        UpdatePreview({.clearDot = false, .takeSnapshot = true});
    } else {
        item.m_Settings = CSkySettings(m_Settings);
        item.m_Filled = 1;
    }
    return kErrNone;
}

// The copies are created on first use and filled again later. One that cannot be created or is not
// valid is dropped, and UndoLastChange skips a null copy; the other layer is still tried, and the
// result reports kErrMemory.
int32_t CEditSkyFog::SnapshotCloudTextures()
{
    int32_t result = kErrNone;
    const auto keep = [&result](std::unique_ptr<C3dTexture>& copy, const C3dTexture& texture) {
        if ((copy == nullptr && PoolCreateOwned(copy) != kErrNone) || !copy->IsValid()) {
            copy.reset();
            result = kErrMemory;
            return;
        }
        static_cast<void>(texture.CopyTo(*copy));
    };
    keep(m_pUndoStratus, m_StratusTexture);
    keep(m_pUndoCumulus, m_CumulusTexture);
    return result;
}

int32_t CEditSkyFog::TakeUndoSnapshot()
{
    if (m_pUndoSettings == nullptr)
        m_pUndoSettings = std::make_unique<CSkySettings>();
    // Takes the applied settings, not the working ones, which already contain the change that is
    // to be undoable.
    m_pUndoSettings->Assign(m_AppliedSettings);
    return SnapshotCloudTextures();
}

// Exchanges the present state with the snapshot instead of just restoring it, so a second call
// brings the undone change back. Each texture needs a third one to hold it during the exchange.
int32_t CEditSkyFog::UndoLastChange()
{
    const auto swap = [this](std::unique_ptr<C3dTexture>& copy, C3dTexture& texture, int32_t layer) {
        if (copy == nullptr)
            return;
        C3dTexture held;
        static_cast<void>(texture.CopyTo(held));
        static_cast<void>(copy->CopyTo(texture));
        static_cast<void>(held.CopyTo(*copy));
        RestartCloudPreview_(layer);
    };
    swap(m_pUndoStratus, m_StratusTexture, 0);
    swap(m_pUndoCumulus, m_CumulusTexture, 1);
    if (m_pUndoSettings == nullptr)
        return kErrNone;
    // The applied settings serve as the holding place. With A working and B in the snapshot, this
    // leaves B working and A both applied and in the snapshot, so UpdatePreview finds the
    // difference from A to B and the next undo returns to A.
    m_AppliedSettings.Assign(m_Settings);
    m_Settings.Assign(*m_pUndoSettings);
    m_pUndoSettings->Assign(m_AppliedSettings);
    RefreshDerived_(m_AppliedSettings);
    RefreshAll();
    // A snapshot here would copy the textures just restored over the ones held for the way back.
    UpdatePreview({.clearDot = true, .takeSnapshot = false});
    return kErrNone;
}

void CEditSkyFog::DiscardUndoSnapshot()
{
    m_pUndoSettings.reset();
    m_pUndoStratus.reset();
    m_pUndoCumulus.reset();
}
