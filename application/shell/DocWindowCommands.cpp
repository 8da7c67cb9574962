/*
 * Carries out the document window's commands on selection, solo, centring, duplicating, landing,
 * cameras and render options. A command typically changes the document first, then marks what must
 * be redrawn with SetChanged and tells the rest of the program with PostObjInfoChanged. Solo and
 * landing borrow flag bits of the objects and keep the former values in the third flag word, so
 * their setting and restoring steps must run in pairs. Camera modes and camera matching share the
 * centring methods, and option changes that affect the picture mostly end in RestartRender_.
 */
#include "application/shell/DocWindow.h"

#include "application/editing/BoundsManipObj.h"
#include "application/editing/CameraAction.h"
#include "application/editing/undo/CreateAction.h"
#include "application/objects/camera/3dCamera.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kKeyF5 = 116;
constexpr uint32_t kClassPath = FourCharCode("path");

// Objects hidden by solo: first word, and the saved bits in the third word.
constexpr uint32_t kSoloHidden = 0x10;
constexpr uint32_t kSoloSavedHidden = 0x10;
constexpr uint32_t kSoloSavedOff = 0x1000;
// Second word: hidden by solo; left out of ray tests. Third word: the saved ray-test bit.
constexpr uint32_t kSoloOff = 0x1;
constexpr uint32_t kNoRayTests = 0x2;
constexpr uint32_t kSavedNoRayTests = 0x8;

constexpr int32_t kNoticeRepositioned = 7;

// How far ahead of the camera PointInFrontOfCamera places: 8 * sqrt(2).
constexpr double kAheadDistance = 11.31370849898;

constexpr const char* kReplicateTitle = "14Replicating Objects";

// The object that a land command moves, and what its last pass found.
struct SLanderObj {
    // A plain pointer taken from the manipulator's record; the table does not own the object.
    C3dObject* object = nullptr;
    C3dVector bottom;
    // Signed along y: a surface 3 below the bottom gives -3, one 3 above gives 3.
    double drop = 0;
    // Position in the manipulator's record, kept so that the record's order can be brought back
    // after sorting by height.
    int32_t index = 0;
    // Set to 1 once the current pass has measured the object, whether or not its ray met a
    // surface.
    uint8_t hit = 0;
    C3dVector position;
};

// Orders by distance from y = 0 on either side, so a bottom at -2 comes before one at 5.
int CompareLanderByHeight(const SLanderObj& a, const SLanderObj& b)
{
    const double ha = std::fabs(a.bottom.y);
    const double hb = std::fabs(b.bottom.y);
    return ha < hb ? -1 : (ha > hb ? 1 : 0);
}

int CompareLanderByIndex(const SLanderObj& a, const SLanderObj& b)
{
    return a.index < b.index ? -1 : (a.index > b.index ? 1 : 0);
}

bool ShiftHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ShiftDown() != 0;
}

bool F5Held()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->IsKeyDown(kKeyF5) != 0;
}

bool BoundToPath(C3dObject& object)
{
    // Both conditions count: a child of a path that does not follow it may still be landed.
    C3dObject* parent = object.Parent();
    return parent != nullptr && parent->ClassTag() == kClassPath
        && (object.Flags() & C3dObject::kFollowPath) != 0;
}

// The bottom point of an object: centre x and z, lower y of its world bounds.
C3dVector BottomOf(C3dObject& object)
{
    // A world box from (0, 2, 0) to (4, 6, 2) gives (2, 2, 1).
    const C3dBox& box = object.WorldBounds();
    const C3dVector centre = box.Centre();
    return {centre.x, box.min.y, centre.z};
}

// The distance from the bottom along y to the first surface a pick ray meets within the bottom's
// height, the height itself when there is none.
double SurfaceDistance(C3dRaytraceParm& parms, const C3dVector& bottom, double& directionY)
{
    // The plane y = 0 acts as the ground, and the ray runs towards it from either side. From a
    // bottom at y = 5 with a surface at y = 2 the result is 3 with direction -1; with no surface
    // in between it is 5, which leads to the ground. A bottom at -3 looks upwards.
    const double height = std::fabs(bottom.y);
    directionY = bottom.y >= 0 ? -1.0 : 1.0;
    if (height == 0)
        return 0;
    CRenderWorker worker;
    const C3dColor white {1, 1, 1};
    C3dRay ray(worker, bottom, C3dVector(0, directionY, 0), white, white, 0, height, -1);
    ray.m_pParm = &parms;
    ray.m_bCameraRay = 0;
    ray.m_bPickRay = 1;
    ray.m_bPickLocked = 1;
    ray.Trace(0, nullptr);
    return ray.m_pHitObject != nullptr ? ray.m_eHitDistance : height;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Selection and solo.

int32_t CDocWindow::SelectionChanged_(int32_t result)
{
    // The result is passed through unchanged so that callers can return this call directly. The
    // redraw is marked even when the result is an error.
    SetChanged(kRedoScene);
    // Holding F5 has the same effect as the live notices flag for this one command.
    if ((m_flags & kFlagLiveNotices) != 0 || F5Held())
        PostObjInfoChanged(2, true);
    return result;
}

int32_t CDocWindow::SelectAll()
{
    static_cast<void>(m_document.Selection().SelectAll());
    return SelectionChanged_(0);
}

int32_t CDocWindow::DeselectAll()
{
    m_document.Selection().Clear();
    return SelectionChanged_(0);
}

int32_t CDocWindow::InvertSelection()
{
    return SelectionChanged_(m_document.Selection().Invert());
}

int32_t CDocWindow::SelectByKind(uint32_t family, uint32_t kind)
{
    return SelectionChanged_(m_document.Selection().SelectByKind(family, kind, !ShiftHeld()));
}

int32_t CDocWindow::SelectStones()
{
    return SelectionChanged_(m_document.Selection().SelectMeshesMarked(!ShiftHeld()));
}

int32_t CDocWindow::SelectByFamily(int32_t family)
{
    return SelectionChanged_(m_document.Selection().SelectFamily(family, !ShiftHeld()));
}

int32_t CDocWindow::SelectWithText()
{
    return SelectionChanged_(m_document.Selection().SelectWithText(!ShiftHeld()));
}

int32_t CDocWindow::SelectMarked(bool clearFirst, int32_t mark)
{
    return SelectionChanged_(m_document.Selection().SelectMarked(clearFirst, mark));
}

// Hides what is neither a camera, nor selected, nor in a selected group. There is room for one
// saved state per object, so LeaveSolo has to come between two entries or solo's own bits would be
// saved as the object's.
int32_t CDocWindow::EnterSolo(bool notify)
{
    C3dObjectSpoolTable& table = m_document.ObjectTable();
    {
        CHolder hold(&table);
        // Leaving here on failure changes neither an object nor m_bSoloed.
        if (!hold.IsHeld())
            return kErrMemory;
        m_bSoloed = 1;
        for (uint32_t i = 0; i < table.Count(); ++i) {
            C3dObject* object = TableObjectAt(table, i);
            if (object == nullptr || object->IsCamera() || object->IsInSelectedGroup()
                || object->IsSelected())
                continue;
            object->SetFlags(kSoloHidden, true);
            // Each old bit is saved before it is overwritten. An object that was already hidden
            // gets kSoloSavedHidden and so stays hidden after LeaveSolo.
            object->SetFlags3(kSoloSavedOff, (object->Flags2() & kSoloOff) != 0);
            object->SetFlags2(kSoloOff, true);
            object->SetFlags3(kSoloSavedHidden, (object->Flags() & C3dObject::kHidden) != 0);
            object->SetFlags(C3dObject::kHidden, true);
        }
    }
    return SoloChanged_(notify);
}

// Goes by the kSoloHidden mark and not by the selection, so the selection may change during solo
// without leaving objects hidden.
int32_t CDocWindow::LeaveSolo(bool notify)
{
    C3dObjectSpoolTable& table = m_document.ObjectTable();
    {
        CHolder hold(&table);
        if (!hold.IsHeld())
            return kErrMemory;
        for (uint32_t i = 0; i < table.Count(); ++i) {
            C3dObject* object = TableObjectAt(table, i);
            if (object == nullptr || (object->Flags() & kSoloHidden) == 0)
                continue;
            // Both saved bits must be read before they are cleared two lines further down.
            object->SetFlags2(kSoloOff, (object->Flags3() & kSoloSavedOff) != 0);
            object->SetFlags(C3dObject::kHidden, (object->Flags3() & kSoloSavedHidden) != 0);
            object->SetFlags3(kSoloSavedOff | kSoloSavedHidden, false);
            object->SetFlags(kSoloHidden, false);
        }
        m_bSoloed = 0;
    }
    return SoloChanged_(notify);
}

int32_t CDocWindow::SoloChanged_(bool notify)
{
    // Without `notify` the redraw and the notice are left out, but the selector is still reset and
    // its result returned.
    if (notify) {
        SetChanged(kRedoScene);
        PostObjInfoChanged(4, true);
    }
    return m_document.Selection().Selector().Reset();
}

// ---------------------------------------------------------------------------------------------
// Centring.

int32_t CDocWindow::CentreOnSelection(C3dCamera* camera, bool aim)
{
    // An empty selection counts as success and leaves the camera where it is.
    CSelection& selection = m_document.Selection();
    if (selection.Count() == 0)
        return 0;
    C3dBox bounds;
    bounds.SetEmpty();
    uint32_t index = 0;
    // The camera being moved is left out, or its own position would stretch the bounds. If it is
    // the only object selected, the bounds stay empty and CentreCamera_ does nothing.
    while (C3dObject* object = selection.Next(index))
        if (object != camera)
            ExtendBoxByBox(bounds, object->WorldBounds());
    CentreCamera_(camera, bounds, aim);
    return 0;
}

int32_t CDocWindow::CentreOnScene(C3dCamera* camera, bool aim)
{
    C3dObjectSpoolTable& table = m_document.ObjectTable();
    C3dBox bounds;
    bounds.SetEmpty();
    {
        CHolder hold(&table);
        if (!hold.IsHeld())
            return kErrMemory;
        for (uint32_t i = 0; i < table.Count(); ++i) {
            C3dObject* object = TableObjectAt(table, i);
            // Every camera is left out here, not just the one being moved, so that only the
            // scene's contents decide the centre.
            if (object != nullptr && !object->IsCamera())
                ExtendBoxByBox(bounds, object->WorldBounds());
        }
    }
    CentreCamera_(camera, bounds, aim);
    return 0;
}

void CDocWindow::CentreCamera_(C3dCamera* camera, const C3dBox& bounds, bool aim)
{
    // Bounds no object grew have no midpoint.
    if (camera == nullptr || bounds.IsEmpty())
        return;
    const C3dVector c = bounds.Centre();
    // These two cameras either turn towards the centre or take it as their link position,
    // depending on `aim`. For the other standard views `aim` has no effect.
    if (camera == m_document.StandardCamera(C3dDocument::kPerspective)
        || camera == m_document.StandardCamera(C3dDocument::kDirector)) {
        if (aim)
            camera->AimAt(c, false);
        else
            camera->SetLinkPosition(c, true);
        return;
    }
    // A camera that is none of the standard ones matches nothing here and is left alone.
    for (uint32_t view = 1; view < C3dDocument::kDirector; ++view)
        if (m_document.StandardCamera(view) == camera)
            CentreViewOn(camera, c);
}

// ---------------------------------------------------------------------------------------------
// Duplicate and replicate.

int32_t CDocWindow::PushCreationOfSelection(bool descendants)
{
    // Records the selected objects as newly created, so the new objects must be the selection when
    // this is called. An early return destroys the action; release gives it up to the undo ring.
    std::unique_ptr<CCreateAction> action;
    if (PoolCreateOwned(action, m_document.ObjectSystem()) != kErrNone || !action->IsValid())
        return kErrMemory;
    CSelection& selection = m_document.Selection();
    uint32_t index = 0;
    while (C3dObject* object = selection.Next(index))
        if (!action->AddObject(object, descendants))
            return kErrMemory;
    return m_document.UndoRing().Push(action.release());
}

int32_t CDocWindow::DuplicateSelection(bool withTransform)
{
    {
        CPointerBusy busy;
        if (const int32_t code = m_document.DuplicateSelection(withTransform); code != kErrNone)
            return code;
    }
    // Without memory for the undo step the copies stay, without it.
    if (const int32_t code = PushCreationOfSelection(true); code != kErrNone && code != kErrMemory)
        return code;
    // Marked before the tables are rebuilt, so the copies are drawn even if the rebuild fails.
    SetChanged(kRedoScene);
    if (const int32_t code = RebuildDocumentTables(true); code != kErrNone)
        return code;
    PostObjInfoChanged(2, true);
    m_bImageInfoShown = 0;
    return 0;
}

// An error in the replication does not end the method at once. Redraw, tables, selection and
// notices are brought up to date first, and then the earliest error is returned, in the order
// replicate, rebuild, reselect, set current.
int32_t CDocWindow::ReplicateObjects(
    uint32_t count, const CTransformation::SComp& step, bool scaleOffsets, bool turnAlongPath)
{
    char title[256] = {};
    // Copying one byte less than the zeroed buffer holds keeps the final zero. This default stays
    // if the resource text cannot be read; if it can, strncpy pads with zeros, so nothing of the
    // default is left behind a shorter title.
    std::strncpy(title, kReplicateTitle, sizeof title - 1);
    if (CResourceEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr) {
        CIxText texts(*env, "progress replicate", CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && texts.Entries() > 0)
            std::strncpy(title, texts.Text(0), sizeof title - 1);
    }
    C3dObject* last = nullptr;
    int32_t result = kErrNone;
    {
        CPointerBusy busy;
        CProgress progress(1, title);
        result = m_document.ReplicateSelection(count, step, scaleOffsets, &last, turnAlongPath);
        static_cast<void>(progress.AdvanceAll(nullptr));
    }
    SetChanged(kRedoScene);
    int32_t rebuilt = kErrNone;
    int32_t reselected = kErrNone;
    {
        CPointerBusy busy;
        rebuilt = RebuildDocumentTables(true);
        reselected = m_document.Selection().RebuildFromFlags();
    }
    int32_t current = kErrNone;
    // Runs after RebuildFromFlags, so that the last copy becomes current in the rebuilt selection.
    if (last != nullptr)
        current = m_document.Selection().Selector().SetCurrent(last);
    PostObjInfoChanged(2, true);
    m_bImageInfoShown = 0;
    if (result != kErrNone)
        return result;
    if (rebuilt != kErrNone)
        return rebuilt;
    return reselected != kErrNone ? reselected : current;
}

// ---------------------------------------------------------------------------------------------
// Land.

int32_t CDocWindow::ExcludeGroupMembers(C3dObject* group, bool restore)
{
    // Takes a group's members out of ray tests, or puts their former state back. An excluding call
    // must be followed by a restoring one on the same unchanged group, because each member has one
    // saved bit and a second exclusion would overwrite it.
    if (group == nullptr)
        return 0;
    for (uint32_t i = 0; i < group->ChildCount(); ++i) {
        C3dObject* member = group->ChildAt(i);
        // Linked children are passed over in both directions, so their bits are neither saved nor
        // touched.
        if (member == nullptr || (member->Flags2() & C3dObject::kLinkedChild) != 0)
            continue;
        if (restore) {
            member->SetFlags2(kNoRayTests, (member->Flags3() & kSavedNoRayTests) != 0);
        } else {
            // Saving comes first: a member already left out of ray tests must still be left out
            // after the restore.
            member->SetFlags3(kSavedNoRayTests, (member->Flags2() & kNoRayTests) != 0);
            member->SetFlags2(kNoRayTests, true);
        }
        // Nested groups are walked too, so members at deeper levels do not stop the ray either.
        if (member->IsGroup())
            static_cast<void>(ExcludeGroupMembers(member, restore));
    }
    return 0;
}

// Moves the selected objects along y onto the nearest surface towards y = 0, or onto that plane.
// Each pass measures the objects first and moves them afterwards, until a pass finds nothing to
// move or kLandPasses is reached. After BeginChange has succeeded, the ways out go through
// EndChange.
int32_t CDocWindow::LandSelection()
{
    CDynTable<SLanderObj> table(CDynParms(0, 32));
    if (!table.IsValid())
        return kErrMemory;
    // The change records the selection for one undo step.
    if (m_pBoundsManip == nullptr)
        return kErrMemory;
    if (const int32_t code = m_pBoundsManip->BeginChange(); code != kErrNone)
        return code;
    const CDynTable<SOrigObjInfo>& recorded = m_pBoundsManip->OrigInfo();
    for (uint32_t at = 0; at < recorded.Count(); ++at) {
        C3dObject* object = recorded[at].m_pObject;
        // Locked objects and those following a path are in the record but do not enter the table,
        // so they stay put while others can still land on them.
        if (object->IsLocked(false) || BoundToPath(*object))
            continue;
        SLanderObj entry;
        entry.object = object;
        entry.bottom = BottomOf(*object);
        entry.index = at;
        if (!table.Append(&entry)) {
            static_cast<void>(m_pBoundsManip->EndChange());
            return kErrMemory;
        }
    }
    table.Sort(CompareLanderByHeight);
    bool anyMoved = false;

    C3dRaytraceParm& parms = *m_document.RaytraceParms();
    // Several passes are needed for stacks. Leaving kLandGap aside, let A span y 5 to 6 and B have
    // its bottom at 8. Pass one drops A to 0 and B to 6, where A's top was; pass two finds A's top
    // at 1 and drops B there.
    for (int32_t pass = 0; pass < kLandPasses && table.Count() > 0; ++pass) {
        // The tracer sees the scene as this pass finds it.
        if (!parms.RebuildAccelerator()) {
            // Moves made by earlier passes stay in the scene, so the change must still be closed
            // as a real one.
            m_pBoundsManip->m_bChanged = anyMoved ? 1 : 0;
            static_cast<void>(m_pBoundsManip->EndChange());
            return kErrMemory;
        }
        bool moved = false;
        for (uint32_t i = 0; i < table.Count(); ++i) {
            SLanderObj& entry = table[i];
            C3dObject& object = *entry.object;
            entry.hit = 0;
            // The object's own surfaces, and those of its group, do not stop its ray.
            uint32_t old = 0;
            object.SetFlags2(kNoRayTests, true, &old);
            // Taken out of `old` at once, because the call for the parent below reuses that
            // variable.
            const bool ownBit = (old & kNoRayTests) != 0;
            C3dObject* parent = object.Parent();
            // The parent is excluded only when the object is a true member of its group; an object
            // merely linked under a parent can still land on it.
            const bool inGroup = parent != nullptr && parent->IsGroup() && C3dGroup::IsMember(object);
            bool parentBit = false;
            if (inGroup) {
                parent->SetFlags2(kNoRayTests, true, &old);
                parentBit = (old & kNoRayTests) != 0;
            }
            if (object.IsGroup())
                static_cast<void>(ExcludeGroupMembers(&object, false));

            double directionY = 0;
            const double distance = SurfaceDistance(parms, entry.bottom, directionY);
            entry.hit = 1;
            // Distances within the tolerance count as resting; without this, tiny remainders would
            // use up the passes.
            if (distance <= -kLandTolerance || distance >= kLandTolerance) {
                moved = true;
                entry.drop = distance * directionY;
            } else {
                entry.drop = 0;
            }
            // Read while the pass has moved nothing yet, so each target is built from the scene
            // that the rays saw.
            object.WorldPosition(entry.position);

            // The bits go back before the next object is measured, since this object may be the
            // surface that the next one lands on.
            object.SetFlags2(kNoRayTests, ownBit);
            if (inGroup)
                parent->SetFlags2(kNoRayTests, parentBit);
            if (object.IsGroup())
                static_cast<void>(ExcludeGroupMembers(&object, true));
        }
        // The scene is the same as at the start of this pass, so another pass would measure the
        // same distances.
        if (!moved)
            break;
        anyMoved = true;
        // Objects are moved in the order of the record; sorting by height is for measuring and is
        // redone after the moves.
        table.Sort(CompareLanderByIndex);
        for (uint32_t i = 0; i < table.Count(); ++i) {
            SLanderObj& entry = table[i];
            if (entry.hit == 0)
                continue;
            C3dObject& object = *entry.object;
            const double shift = entry.drop >= 0 ? entry.drop - kLandGap : entry.drop + kLandGap;
            C3dVector target = entry.position;
            target.y += shift;
            object.SetPosition(target, false);
            object.Notify(kNoticeRepositioned);
            object.MarkChanged(C3dObject::kChangedLocation);
            entry.bottom.y += shift;
            entry.bottom = BottomOf(object);
        }
        table.Sort(CompareLanderByHeight);
    }
    // Must be set before EndChange closes the change; it is 0 when no pass found anything to move.
    m_pBoundsManip->m_bChanged = anyMoved ? 1 : 0;
    if (const int32_t code = m_pBoundsManip->EndChange(); code != kErrNone)
        return code;
    SetChanged(kRedoViewAndScene);
    PostObjInfoChanged(5, true);
    if ((m_flags & kFlagLiveNotices) != 0 || F5Held())
        PostObjInfoChanged(int32_t(0x80000005u), true);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Texture, preview and camera modes.

int32_t CDocWindow::SetTextureFlags(bool clear, bool all)
{
    const uint32_t bits = all ? kOptionTexturesOff | kOptionTextureAll : kOptionTexturesOff;
    // The flag call takes the state wanted, so `clear` is negated: true removes the bits and false
    // sets them.
    m_document.EnvParms().SetFlagBits(bits, !clear);
    if (C3dSky* sky = m_document.Sky()) {
        const uint32_t flags = sky->Flags();
        sky->SetFlags(clear ? flags | kSkyPlainBackground : flags & ~kSkyPlainBackground);
    }
    PostObjInfoChanged(4, true);
    return kUITaken;
}

int32_t CDocWindow::SetPreviewMode(bool on)
{
    // Only the option bit changes here; unlike SetTextureFlags, this posts no notice.
    m_document.EnvParms().SetFlagBits(kOptionPreviewDriver, on);
    return kUITaken;
}

int32_t CDocWindow::SetCameraMode(uint32_t code)
{
    C3dCamera* director = m_document.StandardCamera(C3dDocument::kDirector);
    const bool directorCurrent = m_document.ActiveCamera() == director;
    // With the director active its own mode changes; with any other camera active the perspective
    // camera is the one changed.
    C3dCamera* camera = directorCurrent ? director : m_document.StandardCamera(C3dDocument::kPerspective);
    struct SMode {
        uint32_t code;
        int32_t mode;
        uint32_t set;
    };
    // Each row gives the code of the command, the number kept in m_cameraMode and the pivot bits
    // that the camera ends up with.
    static constexpr SMode kModes[] = {
        {FourCharCode("trak"), 0, kPivotOrbit | kPivotScene},
        {FourCharCode("cnts"), 1, kPivotOrbit | kPivotSelection},
        {FourCharCode("trpd"), 2, kPivotOrbit | kPivotOwn},
        {FourCharCode("free"), 3, kPivotFree},
    };
    const SMode* mode = nullptr;
    for (const SMode& m : kModes)
        if (m.code == code)
            mode = &m;
    if (mode != nullptr && camera != nullptr) {
        m_cameraMode = mode->mode;
        // Clears the pivot bits that the mode does not want, then sets the ones it does. For
        // "cnts", kPivotOrbit and kPivotSelection remain and the scene, own and free bits go, so
        // two modes cannot be mixed.
        camera->SetFlags(kPivotBits & ~mode->set, false);
        camera->SetFlags(mode->set, true);
        switch (mode->mode) {
        case 0:
            static_cast<void>(CentreOnScene(camera, false));
            break;
        case 1:
            static_cast<void>(CentreOnSelection(camera, false));
            break;
        case 2: {
            // The camera's own world position becomes its link position. Mode 3 leaves the link
            // position as it was.
            C3dVector world;
            camera->WorldPosition(world);
            camera->SetLinkPosition(world, true);
            camera->Notify(C3dObject::kNoticePlacement);
            break;
        }
        default:
            break;
        }
    }
    SetChanged(kRedoViewAndScene);
    // A camera key is added only when the director is not the active camera.
    if (!directorCurrent)
        if (const int32_t code2 = AddCameraKey(true); code2 != kErrNone)
            return code2;
    return kUITaken;
}

// ---------------------------------------------------------------------------------------------
// Render options.

namespace {

struct SOptionBit {
    uint32_t code;
    uint32_t bit;
    // Bits cleared when the option is switched on.
    uint32_t excludes;
};

// "mask", "dist" and "alti" exclude one another: switching "dist" on clears the bits of the other
// two, while switching it off clears its own bit alone.
constexpr SOptionBit kOptionBits[] = {
    {FourCharCode("mask"), CDocWindow::kOptionMask,
        CDocWindow::kOptionDistance | CDocWindow::kOptionAltitude},
    {FourCharCode("dist"), CDocWindow::kOptionDistance,
        CDocWindow::kOptionMask | CDocWindow::kOptionAltitude},
    {FourCharCode("alti"), CDocWindow::kOptionAltitude,
        CDocWindow::kOptionMask | CDocWindow::kOptionDistance},
    {FourCharCode("sosh"), CDocWindow::kOptionShadowsSoft, 0},
    {FourCharCode("dith"), C3dEnvParm::kDithered, 0},
    {FourCharCode("gamc"), C3dEnvParm::kRenderGamma, 0},
    {FourCharCode("blre"), 0x800000, 0},
    {FourCharCode("bltr"), 0x1000000, 0},
    {FourCharCode("defi"), C3dEnvParm::kDepthOfField, 0},
    {FourCharCode("tram"), 0x4000000, 0},
};

// The bits that RenderOption 5 .. 14 answers.
constexpr uint32_t kIndexedBits[]
    = {0x400, 0x800, 0x1000, 0x80000, 0x40000, 0x40, 0x800000, 0x1000000, 0x2000000, 0x4000000};

// The position in the array is the value of m_nQuality. Level 3 has no code: RenderOption answers
// 0 for it, and SetRenderOption skips the entry so that a code of 0 cannot select it.
constexpr uint32_t kQualityCodes[]
    = {FourCharCode("defq"), FourCharCode("regq"), FourCharCode("supq"), 0, FourCharCode("preq")};
// The position is the value of m_nAccelLevel, used for reading and for setting alike.
constexpr uint32_t kOptimisationCodes[] = {FourCharCode("miol"), FourCharCode("nool"), FourCharCode("agol")};

struct SImageSize {
    uint32_t code;
    int32_t width;
    int32_t height;
};

constexpr SImageSize kImageSizes[] = {
    {FourCharCode("res0"), 540, 405},
    {FourCharCode("res1"), 320, 240},
    {FourCharCode("res2"), 640, 480},
    {FourCharCode("res3"), 640, 384},
    {FourCharCode("res4"), 640, 240},
    {FourCharCode("res5"), 768, 512},
};

} // namespace

// Indices 0 to 4 answer with a code or a flag of their own, and 5 to 14 with one bit of the
// environment flags as 0 or 1. Other indices give 0.
uint32_t CDocWindow::RenderOption(int32_t index)
{
    const C3dRaytraceParm& parms = *m_document.RaytraceParms();
    switch (index) {
    case 0:
        // The range is tested before the value is used as an index, so a level outside the table
        // answers 0.
        return parms.m_nQuality >= 0 && parms.m_nQuality <= 4 ? kQualityCodes[parms.m_nQuality] : 0;
    case 1:
        return parms.m_nAccelLevel >= 0 && parms.m_nAccelLevel <= 2 ? kOptimisationCodes[parms.m_nAccelLevel]
                                                                    : 0;
    case 2:
        if (m_document.OptimizerCode() == C3dDocument::kOptimizerBsp)
            return FourCharCode("bspo");
        return m_document.OptimizerCode() == C3dDocument::kOptimizerGrid ? FourCharCode("grio") : 0;
    case 3:
        return m_bReportAfterRender;
    case 4: {
        // One camera is enough to ask, because SetRenderOption gives the perspective camera and
        // the director the same projection.
        C3dCamera* scene = m_document.StandardCamera(C3dDocument::kPerspective);
        return scene != nullptr && (scene->Flags2() & kProjectionRound) != 0 ? FourCharCode("360p")
                                                                             : FourCharCode("pers");
    }
    default:
        break;
    }
    if (index < 5 || index > 14)
        return 0;
    // Index 7, for example, tests kIndexedBits[2], which is 0x1000.
    return (m_document.EnvParms().m_nFlags & kIndexedBits[index - 5]) != 0 ? 1 : 0;
}

void CDocWindow::RestartRender_()
{
    m_renderFlags |= kRenderStartOver;
    m_document.RaytraceParms()->MarkChanged();
}

// The code is looked up in one table after another and the first match returns, so a code must not
// occur in two of them. Bit options, optimisation levels and unknown codes return 0; the other
// choices return kUITaken on success.
int32_t CDocWindow::SetRenderOption(const CUIMessage& message)
{
    const uint32_t code = uint32_t(message.m_data[0]);
    const bool on = message.Par0() != 0;
    C3dEnvParm& env = m_document.EnvParms();
    C3dRaytraceParm& parms = *m_document.RaytraceParms();

    for (const SOptionBit& option : kOptionBits) {
        if (option.code != code)
            continue;
        env.SetFlagBits(option.bit, on);
        // Exclusions apply only when switching on, so switching an option off does not disturb the
        // others.
        if (on && option.excludes != 0)
            env.SetFlagBits(option.excludes, false);
        RestartRender_();
        return 0;
    }
    for (int32_t i = 0; i < 3; ++i) {
        if (kOptimisationCodes[i] == code) {
            parms.m_nAccelLevel = i;
            RestartRender_();
            return 0;
        }
    }
    for (int32_t i = 0; i < 5; ++i) {
        if (kQualityCodes[i] != 0 && kQualityCodes[i] == code) {
            // This option bit follows the level: it is set for "regq", index 1, and cleared for
            // the other qualities.
            env.SetFlagBits(kOptionRegularQuality, i == 1);
            parms.m_nQuality = i;
            RestartRender_();
            return kUITaken;
        }
    }
    if (code == FourCharCode("bspo") || code == FourCharCode("grio")) {
        // Choosing either optimizer also switches the accelerator option on.
        env.SetFlagBits(kOptionAccelerator, true);
        m_document.SetOptimizerCode(
            code == FourCharCode("bspo") ? C3dDocument::kOptimizerBsp : C3dDocument::kOptimizerGrid);
        return kUITaken;
    }
    if (code == FourCharCode("360p") || code == FourCharCode("pers")) {
        const bool round = code == FourCharCode("360p");
        // Both cameras change together, and the two projection bits are kept opposite, so going
        // from one camera to the other keeps the projection.
        for (uint32_t index : {C3dDocument::kPerspective, C3dDocument::kDirector}) {
            if (C3dCamera* camera = m_document.StandardCamera(index)) {
                camera->SetFlags2(kProjectionRound, round);
                camera->SetFlags2(kProjectionPerspective, !round);
            }
        }
        static_cast<void>(UpdateCameraView());
        RestartRender_();
        return kUITaken;
    }
    for (const SImageSize& size : kImageSizes) {
        if (size.code != code)
            continue;
        // One size is passed for both arguments. If it is refused, the method returns before
        // anything is marked for redrawing.
        const C2iVector both(size.width, size.height);
        if (const int32_t result = SetImageSizes(&both, &both); result != kErrNone)
            return result;
        SetChanged(kRedoViewAndScene);
        RestartRender_();
        return kUITaken;
    }
    // Needs no new render, since it only decides what happens after one.
    if (code == FourCharCode("rprt"))
        m_bReportAfterRender = on ? 1 : 0;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Matching the view cameras.

int32_t CDocWindow::MatchViewCameras(bool from, bool keepPivot)
{
    // Makes one of the two cameras show what the other shows. The target is the perspective camera
    // if it is active, else the director, and `from` swaps the roles: with the perspective camera
    // active, false copies the director into it and true copies it into the director.
    C3dCamera* scene = m_document.StandardCamera(C3dDocument::kPerspective);
    C3dCamera* director = m_document.StandardCamera(C3dDocument::kDirector);
    if (scene == nullptr || director == nullptr)
        return 1;
    const bool sceneCurrent = m_document.ActiveCamera() == scene;
    C3dCamera* target = sceneCurrent ? scene : director;
    C3dCamera* source = sceneCurrent ? director : scene;
    if (from)
        std::swap(target, source);
    std::unique_ptr<CCameraAction> action;
    // The action is created before the target is first changed and saved after the last change, so
    // that it can hold both states. Until it is released to the undo ring, this method owns it.
    if (PoolCreateOwned(action, target) != kErrNone || !action->IsValid())
        return kErrMemory;

    target->SetPan(source->PanX(), source->PanY());
    target->Placement().Invalidate();
    // The source's link frame with the target's own size.
    CTransformation::SComp sourceComps;
    CTransformation::SComp targetComps;
    DecomposeMatrix(source->Placement().LinkMatrix(), sourceComps);
    DecomposeMatrix(target->Placement().LinkMatrix(), targetComps);
    // If the source's link frame has scale 2 and the target's has scale 1, the target takes over
    // the rest of the frame but stays at scale 1.
    sourceComps.scale = targetComps.scale;
    C34Matrix link;
    ComposeMatrix(sourceComps, link);
    target->SetLinkMatrix(link);
    target->SetFlags(C3dObject::kFrameBoxStale, true);
    target->SetOrientationAngles(source->Pitch(), source->Heading());
    target->UpdateOrientation();

    C3dVector sourceWorld;
    // A free target that keeps the pivot needs a valid one to copy. The source's link position is
    // therefore first brought to where its own pivot mode puts it, which changes the source as
    // well.
    if ((target->Flags() & kPivotFree) != 0 && keepPivot) {
        int32_t placed = kErrNone;
        if ((source->Flags() & kPivotScene) != 0) {
            placed = CentreOnScene(source, false);
        } else if ((source->Flags() & kPivotSelection) != 0) {
            placed = CentreOnSelection(source, false);
        } else if ((source->Flags() & kPivotOwn) != 0) {
            source->WorldPosition(sourceWorld);
            source->SetLinkPosition(sourceWorld, true);
        }
        if (placed != kErrNone)
            return placed;
        C3dVector sourceLink;
        source->LinkPosition(sourceLink);
        source->WorldPosition(sourceWorld);
        target->SetLinkPosition(sourceLink, false);
        target->SetPosition(sourceWorld, true);
    } else {
        // Here only the world position is carried over; the source is not touched.
        source->WorldPosition(sourceWorld);
        target->SetPosition(sourceWorld, false);
    }

    target->SetFieldOfView(source->FieldOfView());
    target->SetViewScale(source->ViewScale());
    target->SetSavedViewScale(source->SavedViewScale());
    target->SetAspectFactor(source->AspectFactor());
    target->SetZoom(source->ZoomX(), source->ZoomY());

    target->Notify(C3dObject::kNoticePlacement);
    static_cast<void>(action->Save());
    if (const int32_t code = m_document.UndoRing().Push(action.release()); code != kErrNone)
        return code;
    // A key is added only for the perspective camera, and only while the clock sets keys by
    // itself.
    if (target == scene && m_document.Clock().AutoKey())
        if (const int32_t code = AddCameraKey(false); code != kErrNone)
            return code;
    SetChanged(kRedoViewAndScene);
    return 0;
}

// A return of 1 means that the preference is off or no camera was found; `out` is then left
// untouched.
int32_t CDocWindow::PointInFrontOfCamera(C3dVector& out)
{
    if (PrefsBlock().objectsInView == 0)
        return 1;
    C3dCamera* scene = m_document.StandardCamera(C3dDocument::kPerspective);
    C3dCamera* camera
        = m_document.ActiveCamera() == scene ? scene : m_document.StandardCamera(C3dDocument::kDirector);
    if (camera == nullptr)
        return 1;
    const C34Matrix& world = camera->Placement().WorldMatrix();
    C3dVector position;
    camera->WorldPosition(position);
    // Elements 6 to 8 of the world matrix serve as the direction ahead. A camera at (0, 2, 0) with
    // (0, 0, 1) there gives about (0, 2, 11.31). The direction is not normalised, so a scaled
    // matrix would change the distance.
    out.Set(position.x + kAheadDistance * world.m[6], position.y + kAheadDistance * world.m[7],
        position.z + kAheadDistance * world.m[8]);
    return 0;
}
