// Opening the terrain editor on a terrain, showing it over the work area and writing the edit back.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/TerrainAction.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/TerrainEditor.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int32_t kPrivateGridSize = 8;
constexpr int32_t kPreviewGridSize = 128;
// Bands that reach the ends are committed just past them, so that no elevation is clipped.
constexpr double kBandTolerance = 1e-10;
constexpr int32_t kColorOffsetModulus = 256;
// The strip shows a terrain's own tracks, from the colour offset to the band's high limit.
constexpr int32_t kStripFirstTrack = C3dHeightField::kTrackGradientShift;
constexpr int32_t kStripLastTrack = C3dHeightField::kTrackClipMax;
constexpr uint32_t kModalLocation = CCanvas::kLocCentreH | CCanvas::kLocCentreV;
// The ray-traced preview cannot hold or index the working terrain.
constexpr int32_t kErrCannotTrace = 10002;
// How far the ray-traced preview looks down on the terrain, in radians.
constexpr double kRayTracedPitch = 0.5;

bool IsTerrain(const C3dObject* object)
{
    const uint32_t kind = object->ClassTag();
    return kind == C3dHeightField::kClassPlain || kind == C3dHeightField::kClassSymmetric;
}

} // namespace

CiRect CTerrainEditor::WindowRect_(const CElement* element) const
{
    return PelixDesktopToLocal(element->LocalToPelixDesktop(element->LocalLocation()));
}

int32_t CTerrainEditor::MakePrivateTerrains_()
{
    const struct {
        C3dHeightField*& terrain;
        int32_t size;
    } made[] = {{m_pWorkTerrain, kPrivateGridSize}, {m_pBeforeTerrain, kPrivateGridSize},
        {m_pResultTerrain, kPrivateGridSize}, {m_pPreviewTerrain, kPreviewGridSize}};
    // A set left from an opening that was not shown goes first.
    EmptyLabPreview_();
    for (const auto& entry : made)
        DeleteTerrain_(entry.terrain);
    for (const auto& entry : made)
        if (C3dHeightField::CreateWithSize(entry.terrain, entry.size) != kErrNone || entry.terrain == nullptr)
            return kErrMemory;
    return kErrNone;
}

int32_t CTerrainEditor::Open(C3dHeightField* terrain)
{
    if (terrain == nullptr)
        return kErrGeneric;
    const CPointerBusy busy;
    m_pEditedTerrain = terrain;
    if (const int32_t code = MakePrivateTerrains_(); code != kErrNone)
        return code;
    m_pWorkTerrain->SetMaterial(terrain->Material());
    if (const int32_t code = terrain->CopyTimelinesTo(*m_pWorkTerrain); code != kErrNone)
        return code;
    for (C3dHeightField* copy : {m_pWorkTerrain, m_pBeforeTerrain})
        if (const int32_t code = copy->CopyFrom(*terrain, false); code != kErrNone)
            return code;

    m_hasColorTable = terrain->HasColorTable() ? 1 : 0;
    s_colorOffset = m_hasColorTable != 0 ? terrain->m_GradientShift : 0;
    // The working terrain carries the offset the editor shows, as it carries the band.
    m_pWorkTerrain->m_GradientShift = s_colorOffset;
    m_colorMapChoice = m_hasColorTable != 0 ? kOwnColorTable : kDefaultColorMap;
    m_bandLow = std::clamp(terrain->m_ClipMin, 0.0, 1.0);
    m_bandHigh = std::clamp(terrain->m_ClipMax, 0.0, 1.0);
    if (const int32_t code = LoadColorMap(m_colorMapChoice); code != kErrNone)
        return code;
    UpdateBrushRadius_();
    if (m_p2dImage != nullptr)
        static_cast<void>(m_pWorkTerrain->CopyToGreyImage(m_p2dImage));

    const char* name = m_pWorkTerrain->Name();
    if (name == nullptr || name[0] == '\0')
        m_pWorkTerrain->SetName(NewTerrainName(ResEnv()).c_str());

    if (const int32_t code = ShowInLabPreview_(); code != kErrNone)
        return code;

    if (const int32_t code = m_timeControls.AddAnimated(m_pWorkTerrain, kStripFirstTrack, kStripLastTrack, 1);
        code != kErrNone)
        return code;
    return m_timeControls.UpdateTimeDisplay(0, 0);
}

std::string CTerrainEditor::NewTerrainName(CResourceEnv* env)
{
    if (env != nullptr) {
        const CIxText texts(*env, "time controls menu name", 0);
        if (texts.IsValid() && texts.Text(0) != nullptr && texts.Text(0)[0] != '\0')
            return texts.Text(0);
    }
    return "Terrain";
}

int32_t CTerrainEditor::ShowInLabPreview_()
{
    if (m_p3dPreview == nullptr)
        return kErrNone;
    const CiRect r = m_p3dPreview->Location();
    const C2iVector size(r.Width(), r.Height());
    if (const int32_t code = m_preview.Resize(size); code != kErrNone)
        return code;
    if (!m_preview.SetObject(m_pWorkTerrain, false))
        return kErrMemory;
    m_preview.FrameObject(false);
    m_p3dTargetImage = m_preview.m_pImage;
    return m_bRendered3d != 0 ? PrepareRayTraced_() : kErrNone;
}

int32_t CTerrainEditor::PrepareRayTraced_()
{
    const CiRect r = m_p3dPreview->Location();
    const C2iVector size(r.Width(), r.Height());
    if (m_preview.m_preview.ResetShadowCache())
        m_preview.m_preview.Restart(1);
    s_preview3dRect = WindowRect_(m_p3dPreview);
    // The whole terrain seen from above, turned as the quick preview is.
    m_preview.FrameFromAbove(kRayTracedPitch, CPreviewObject::kDefaultHeading + m_3dPreview.m_heading);
    m_preview.FrameObject(false);
    // The ray tracer walks the terrain's cell grid, built for its elevation limits.
    const C3dHeightField::CMemHolder hold(*m_pWorkTerrain);
    if (!hold.IsHeld()
        || m_pWorkTerrain->RebuildCellGrid(true, m_pWorkTerrain->m_ClipMin, m_pWorkTerrain->m_ClipMax)
            != kErrNone)
        return kErrCannotTrace;
    return m_preview.m_preview.Prepare(size);
}

int32_t CTerrainEditor::ReshapeOtherTerrains_()
{
    CTelmo3dDocument* document = Document();
    if (document == nullptr)
        return kErrNone;
    CSelection& selection = document->Selection();
    uint32_t index = 0;
    if (selection.Next(index) == nullptr)
        return kErrNone;
    CTerrainAction* action = s_pPendingAction;
    while (C3dObject* object = selection.Next(index)) {
        if (!IsTerrain(object))
            break;
        auto* terrain = static_cast<C3dHeightField*>(object);
        // While an edit is pending the terrain itself stays as it is: a reshaped copy replaces it
        // when the edit is accepted, so that undo brings it back.
        if (action != nullptr) {
            terrain = action->AddCopyOf(*terrain);
            if (terrain == nullptr)
                return kErrMemory;
        }
        const C34Matrix offset = terrain->Placement().OffsetMatrix();
        terrain->Placement().Invalidate();
        if (const int32_t code = terrain->CopyFrom(*m_pEditedTerrain, true); code != kErrNone)
            return code;
        terrain->Placement().OffsetMatrix() = offset;
        terrain->Placement().UpdateOffsetComps();
        terrain->Placement().Invalidate();
    }
    return kErrNone;
}

int32_t CTerrainEditor::Commit()
{
    if (m_pWorkTerrain == nullptr || m_pEditedTerrain == nullptr)
        return kErrStatus;
    C3dHeightField& work = *m_pWorkTerrain;
    C3dHeightField& edited = *m_pEditedTerrain;
    if (m_bandLow > -kBandTolerance && m_bandLow < kBandTolerance)
        work.m_ClipMin = C3dHeightField::kClipLow;
    if (m_bandHigh > 1.0 - kBandTolerance && m_bandHigh < 1.0 + kBandTolerance)
        work.m_ClipMax = C3dHeightField::kClipHigh;
    edited.Placement().Invalidate();

    if (m_hasColorTable != 0) {
        work.m_GradientShift = -(s_colorOffset % kColorOffsetModulus);
        if (!work.HasColorTable()) {
            if (const int32_t code = work.SetColorTable(&s_colorTable[1]); code != kErrNone)
                return code;
            // The new table and its offset are keyed alone, as every edit keys its own channel.
            for (const int32_t track : {C3dHeightField::kTrackGradient, C3dHeightField::kTrackGradientShift})
                if (const int32_t code = RecordKey_(track); code != kErrNone)
                    return code;
        }
    } else {
        work.DropColorTable();
    }

    if (const int32_t code = edited.SwapMaps(work, {.rebuildThis = true}); code != kErrNone)
        return code;
    // The colour offset belongs to the colour table.
    std::swap(edited.m_GradientShift, work.m_GradientShift);
    // Past the exchange a failure puts the maps back, so that the working copy keeps the edit.
    const auto undoSwap = [&](int32_t code) {
        static_cast<void>(edited.SwapMaps(work, {.rebuildThis = true}));
        std::swap(edited.m_GradientShift, work.m_GradientShift);
        return code;
    };
    if (const int32_t code = work.CopyTimelinesTo(edited); code != kErrNone)
        return undoSwap(code);
    edited.NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
    edited.UpdateBounds();
    return ReshapeOtherTerrains_();
}

int32_t CTerrainEditor::ShowEditor(bool erase)
{
    if (m_pEditedTerrain == nullptr)
        return kErrStatus;
    CTerrainAction* action = nullptr;
    if (PoolCreate(action, m_pEditedTerrain) != kErrNone || !action->IsValid()) {
        delete action;
        for (C3dHeightField** terrain :
            {&m_pWorkTerrain, &m_pBeforeTerrain, &m_pResultTerrain, &m_pPreviewTerrain})
            DeleteTerrain_(*terrain);
        static_cast<void>(m_timeControls.ClearAnimated());
        m_pEditedTerrain = nullptr;
        return kErrMemory;
    }
    s_pPendingAction = action;
    m_pEditedTerrain = action->Duplicate();

    const tagRECT area = px::WorkArea();
    CiRect fill(area.top, area.left, area.bottom, area.right);
    CAppl* appl = CAppl::Appl();
    if (appl != nullptr && !appl->MenuBarAuto())
        fill.top += int32_t(appl->MenuBarHeight());
    SetLocation(Destination(), kModalLocation, nullptr, C2Vector(), C2Vector());
    MoveTo(fill.TopLeft());
    Resize(C2iVector(fill.Width(), fill.Height()), true);
    // The background has no layout of its own: it covers the window.
    if (CElement* background = Find_("bk"))
        static_cast<void>(background->SetLocation(CiRect(0, 0, fill.Height(), fill.Width()), 0));
    KeepPanelsOnCanvas();

    UpdateBrushRadius_();
    ShowBrushSize_();
    if (m_p2dPreview != nullptr)
        s_preview2dRect = WindowRect_(m_p2dPreview);
    if (m_p3dPreview != nullptr)
        s_preview3dRect = WindowRect_(m_p3dPreview);
    // The whole terrain seen from above, turned as the quick preview is.
    m_preview.FrameFromAbove(kRayTracedPitch, CPreviewObject::kDefaultHeading + m_3dPreview.m_heading);
    m_preview.FrameObject(false);
    g_pStripHost = this;

    static_cast<void>(m_pLevelControl->Hide(0));
    const bool cropShown = m_pCropItem->Visible() != 0;
    static_cast<void>(m_pCropItem->Hide(0));
    m_source0Kind = kSourceEditedTerrain;
    static_cast<void>(UpdatePictureSources(0, 0));
    static_cast<void>(UpdatePictureSources(1, 0));
    switch (m_tab) {
    case 1:
        static_cast<void>(ShowFilteringTab());
        break;
    case 2:
        static_cast<void>(ShowPicturesTab());
        break;
    default:
        static_cast<void>(ShowElevationTab());
        break;
    }
    EnterModality(erase ? 1 : 0);
    if (cropShown)
        static_cast<void>(m_pCropItem->Show(1));
    s_b3dRefreshPending = 0;
    static_cast<void>(Refresh3DPreview(nullptr, true, 0, 0));
    m_pFilteredImage = nullptr;
    static_cast<void>(m_pLevelControl->Show(1));

    if (CTelmo3dDocument* document = Document(); document != nullptr) {
        z3dCAnimManager& clock = document->Clock();
        m_savedTime = clock.CurrentTime();
        m_savedRangeStart = clock.RangeStartTime();
        m_savedRangeEnd = clock.RangeEndTime();
        m_savedDuration = clock.Duration();
    }
    return kErrNone;
}

int32_t CTerrainEditor::ResetTimeScale()
{
    return m_timeControls.ResetTimeScale();
}
