/*
 * Wraps the base document's operations with the work that the document window, the time palette
 * and the family colours need. Window_ is the gate: a document that the current window does not
 * show gets null from it and leaves that window alone. CFamilyTable::Current() is shared state:
 * reading a scene fills it, writing copies it back, and the standard cameras and the sun take
 * their colours from it. Where the base can fail, its result is checked before the window is told
 * of a success.
 */
#include "application/scene/product/Telmo3dDocument.h"

#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/palettes/TimePalette.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/product/Telmo3dBaseSys.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/TelmoOldTelmoFile.h"
#include "application/shell/TelmoWin2File.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>

namespace {

// The family of the standard cameras.
constexpr int32_t kCameraFamily = 16;
// A stored time scale smaller than this is not given to the time palette.
constexpr float kSmallestTimeScale = 1e-6f;
// The sky's channels that the sky reset keys.
constexpr int32_t kSkyChannels = 56;

} // namespace

C3dBaseSys* CTelmo3dDocument::CreateObjectSystem(const C3dBaseSysCreation& creation)
{
    CTelmo3dBaseSys* system = nullptr;
    if (PoolCreate(system, creation) != kErrNone)
        return nullptr;
    // Creation can succeed and still leave an unusable system. It is deleted here because the
    // caller sees only null and could not release it.
    if (!system->IsValid()) {
        delete system;
        return nullptr;
    }
    return system;
}

int32_t CTelmo3dDocument::ReadScene(CResourceEnv* env, bool skipSettings, C3dBaseSys* target, int32_t mode)
{
    const int32_t result = C3dDocument::ReadScene(env, skipSettings, target, mode);
    // A merge stops here whatever the result, so the palette, the window switch, the sky byte and
    // the program's family table keep the values of the scene already open.
    if (skipSettings)
        return result;
    const SDocSettingsData& data = m_docSettings.Data();
    // Missing family settings count as a usable read here, since the document settings were still
    // read. Other failures leave the palette and the window untouched.
    if (CDocWindow* window = Window_();
        window != nullptr && (result == kErrNone || result == kNoFamilySettings)) {
        CTimePalette* palette = TimePalettePointer();
        // Scenes keep the clock's scale there (1 unless changed); only a value the palette can show
        // is taken as its seconds per pixel, so an ordinary scene leaves the palette's zoom alone.
        if (palette != nullptr && std::fabs(data.timeScale) >= kSmallestTimeScale
            && data.timeScale >= CTimePalette::kMinSecondsPerPixel
            && data.timeScale <= CTimePalette::kMaxSecondsPerPixel)
            palette->SetSecondsPerPixel(data.timeScale);
        window->SetReportAfterRender(data.windowByte != 0);
    }
    m_bSkyWindow = data.skyWindow != 0 ? 1 : 0;
    // This code is turned into success, so callers never see it from a read that is not a merge.
    // The table must be reset, or the families of the previous scene would stay in force.
    if (result == kNoFamilySettings) {
        CFamilyTable::ResetDefaults();
        return kErrNone;
    }
    // A failed read is told by whoever asked for the file, naming it.
    if (result != kErrNone)
        return result;
    CFamilyTable::Current().TakeFrom(m_famSettings);
    return kErrNone;
}

int32_t CTelmo3dDocument::WriteScene(CResourceEnv* env)
{
    // The copy comes before the base write; afterwards it would be too late for this save, and
    // m_famSettings would go out with whatever it held before.
    CFamilyTable::Current().CopyTo(m_famSettings);
    return C3dDocument::WriteScene(env);
}

CDocWindow* CTelmo3dDocument::Window_()
{
    CDocWindow* window = CurrentDocWindow();
    // The comparison is by address, so a document that is loaded but not shown gets null even
    // while some window is current.
    return window != nullptr && &window->Document() == this ? window : nullptr;
}

void CTelmo3dDocument::ObjectsRemoved()
{
    C3dDocument::ObjectsRemoved();
    // Posted after the base has finished, so the window is not told of a removal still in
    // progress. Paste and ObjectsAdded keep the same order and post only on success.
    if (CDocWindow* window = Window_())
        window->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
}

int32_t CTelmo3dDocument::Paste()
{
    const int32_t result = C3dDocument::Paste();
    if (result == kErrNone)
        if (CDocWindow* window = Window_())
            window->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    return result;
}

int32_t CTelmo3dDocument::ObjectsAdded()
{
    const int32_t result = C3dDocument::ObjectsAdded();
    if (result == kErrNone)
        if (CDocWindow* window = Window_())
            window->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    return result;
}

int32_t CTelmo3dDocument::SetTime(const double* time, bool evaluate)
{
    const int32_t result = C3dDocument::SetTime(time, evaluate);
    CDocWindow* window = Window_();
    // Without a window this returns kErrNone, because a base failure is the only other way in; a
    // time change on a document that is not shown is therefore still a success.
    if (result != kErrNone || window == nullptr)
        return result;
    // The window is marked before the camera view is updated and the view redrawn. The results of
    // those two steps are dropped, so a failed redraw does not make the time change fail.
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    static_cast<void>(window->UpdateCameraView());
    static_cast<void>(window->RedrawView(false));
    if (window->CmdFunction() == nullptr)
        return kErrNone;
    return window->CmdFunction()->Broadcast(CUIMessage(
        CUIMessage::kCommand, "update time palette", "docwindow", "time palette", CUIMessage::kBroadcast));
}

void CTelmo3dDocument::KeyAdded()
{
    if (CDocWindow* window = Window_())
        window->PostAddedKey();
}

std::unique_ptr<CWin2File> CTelmo3dDocument::NewWin2Reader(
    CResourceEnv* env, int32_t mergeFlag, C3dBaseSys* target, int32_t mode)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return C3dDocument::NewWin2Reader(env, mergeFlag, target, mode);
    return std::make_unique<CTelmoWin2File>(window, env, mergeFlag, target, mode);
}

int32_t CTelmo3dDocument::NewFlatReader(std::unique_ptr<COldTelmoFile>& made, const CFileSp& spec)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return C3dDocument::NewFlatReader(made, spec);
    CTelmoOldTelmoFile* reader = nullptr;
    // The reader is made through a raw pointer and handed to made only on success; after a failure
    // made still holds what the caller passed in.
    if (const int32_t code = PoolCreate(reader, spec, window); code != kErrNone)
        return code;
    made.reset(reader);
    return kErrNone;
}

int32_t CTelmo3dDocument::ResetCamera(uint32_t index)
{
    // The index is checked before anything is changed, so an index without a camera never reaches
    // the base reset.
    C3dCamera* camera = StandardCamera(index);
    if (camera == nullptr)
        return kErrGeneric;
    camera->SetFamily(kCameraFamily);
    camera->SetFamilyColor(CFamilyTable::Current().Colour(kCameraFamily));
    return C3dDocument::ResetCamera(index);
}

int32_t CTelmo3dDocument::CreateSun()
{
    if (const int32_t code = C3dDocument::CreateSun(); code != kErrNone)
        return code;
    // The base can report success without a sun being there, so the pointer is tested before the
    // family is set.
    if (C3dLight* sun = Sun()) {
        sun->SetFamily(0);
        sun->SetFamilyColor(CFamilyTable::Current().Colour(0));
    }
    return kErrNone;
}

int32_t CTelmo3dDocument::PrepareLoadedScene(const SLoadedScene& scene)
{
    // The window is looked up once, before the base runs, and the same pointer serves both steps.
    // For a merge it stays null, which skips both and keeps the window's image and settings.
    CDocWindow* window = scene.merge ? nullptr : Window_();
    if (window != nullptr)
        window->TakeDocumentImage();
    const int32_t result = C3dDocument::PrepareLoadedScene(scene);
    if (result == kErrNone && window != nullptr)
        window->FollowDocumentSettings();
    return result;
}

int32_t CTelmo3dDocument::SetupSky()
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return C3dDocument::SetupSky();
    // Without a sky there is nothing to reset, and that counts as success; the cloud textures are
    // not loaded either.
    if (m_pSky == nullptr)
        return kErrNone;
    // Clouds that cannot be read leave the sky its own; the rest of the reset still happens, so that
    // a new sky is always named.
    const int32_t clouds = window->LoadCloudTextures(m_pSky);
    m_pSky->SetDefaults();
    m_pSky->SetName(kSkyName);
    int32_t keyed = kErrNone;
    if (m_clock.AutoKey()) {
        // The duration is extended first, so that the current time lies within it when the keys
        // are set there.
        m_clock.ExtendDurationToCurrentTime();
        bool changed = false;
        // The channel range includes both ends: 56 channels give 0 to 55.
        keyed = m_pSky->AddKeysInRange(m_clock.CurrentScaledTime(), changed, 0, kSkyChannels - 1);
    }
    // When both steps fail, the cloud error hides the keying error.
    return clouds != kErrNone ? clouds : keyed;
}

int32_t CTelmo3dDocument::PrepareRender()
{
    const int32_t result = C3dDocument::PrepareRender();
    CDocWindow* window = Window_();
    if (result != kErrNone || window == nullptr)
        return result;
    if ((window->RenderFlags() & CDocWindow::kRenderSceneChanged) != 0) {
        // Objects that left the scene must not keep their numbers.
        int32_t code = m_raytrace.RebuildObjectIds();
        if (code == kErrNone) {
            CHolder hold(&m_objectTable);
            if (!hold.IsHeld())
                code = kErrMemory;
            // The code is part of the loop condition, so a table that could not be held is not
            // walked, and the walk ends at the first empty entry.
            for (uint32_t i = 0; code == kErrNone && i < m_objectTable.Count(); ++i)
                if (m_objectTable.Entries()[i] == nullptr)
                    code = kErrStatus;
        }
        if (code != kErrNone) {
            // The base preparation has already succeeded, so it is ended before the error goes
            // back. The table's holder has left its scope by then.
            static_cast<void>(EndRender());
            return code;
        }
    }
    if (CAppl* appl = CAppl::Appl())
        appl->ResetPointer();
    return kErrNone;
}
