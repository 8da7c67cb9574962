// The base of every placeable scene object (primitives, terrains, meshes, trees, paths, groups,
// lights, cameras): an animated element with seven placement tracks, its placement (CTransformation),
// its place in the object forest (one parent, an ordered table of children, neither owned), selection
// and visibility flags, a family, the object it aims at and the objects that aim at it, cached boxes,
// and an owned interface companion (C3dObjectUI) to which change notices, key recording and
// evaluation are forwarded. Invariants: an object's track target lists it among its trackers; an
// object's parent lists it among its children; every placement change takes a fresh stamp of the
// program-wide change counter and sends the object a change notice. Main thread only.
#pragma once

#include "application/animation/engine/z3dCQuatL.h"
#include "application/animation/location/3dLocation.h"
#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "application/math/z3dC3Vct.h"
#include "application/render/Forward.h"
#include "application/scene/Forward.h"
#include "application/scene/elements/3dAnimBase.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObjectUI.h"
#include "application/scene/objects/Transformation.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>

class C3dMaterial;
class CArgbSurface;
class CContextBase;
class COptGeometry;
class CResRef;
class CHitRecord;
class CHitTable;
class C3dBaseSys;
class C3dDraw;
class CGeometryTables;
class CGrabHandle;
class CObjectRayCache;

// The frame of an object at one key time of its own or its ancestors' transform tracks, collected
// before a relink and turned back into keys after it.
struct Transform4D {
    // Kinds: which tracks have a key at this time.
    static constexpr uint32_t kLocation = 4;
    static constexpr uint32_t kRotation = 8;
    static constexpr uint32_t kScale = 16;
    static constexpr uint32_t kShear = 32;

    double time = 0;
    C3dLocation location;
    z3dCQuatL rotation;
    C3dVector scale;
    C3dVector shear;
    C34Matrix link;
    uint32_t kinds = 0;
    uint32_t scaleFlags = 0;
    uint32_t shearFlags = 0;
    uint32_t rotationFlags = 0;
    uint32_t locationFlags = 0;
};

// The preview's wire of an object: one kernel line per edge of tables between its two positions, in
// the context's present material. False for an object with kHideWireframe or tables that cannot be
// held.
bool DrawWireLines(C3dObject& object, CGeometryTables* tables, CContextBase* context);
// The wire look of a builder: ambient, diffuse and specular black, shininess 0 and the emission red
// for a selected object, blue for one linked by a drag (highlight bit 0x40000 while the document's
// link drag lasts), else the family colour.
void ApplyDisplayWireColour(C3dObject& object, CContextBase* context, const C3dDraw* draw);
// The default interface companion, before the application installs its own creator.
C3dObjectUI* NewDefaultObjectUI();

// The New function of an element class: a ready element, or null.
using C3dNewProc = C3dBase* (*)();

// How C3dObject::LinkTo moves an object under its new parent. keepKeys rebuilds its transform keys so
// that it keeps its world motion; followPath, with keepKeys, has it follow the path it is linked to.
struct SLinking {
    bool keepKeys = false;
    bool followPath = false;
};

// What C3dObject::Duplicate copies beside the object: its place in the hierarchy (and its children),
// its tracking links, its animation, and a unique name made from its own.
struct SDuplication {
    bool hierarchy = false;
    bool tracking = false;
    bool animation = false;
    bool naming = false;
};

// Which way a flag walk goes from an object: up through its ancestors, or down through its
// descendants.
enum class ETreeWalk { kAncestors, kDescendants };

class C3dObject : public C3dAnimBase {
public:
    // First flag word.
    static constexpr uint32_t kSelected = 0x1;
    static constexpr uint32_t kLocked = 0x2;
    static constexpr uint32_t kHidden = 0x4;
    static constexpr uint32_t kHideWireframe = 0x8;
    static constexpr uint32_t kInvisible = 0x10;
    static constexpr uint32_t kWorldBoxStale = 0x20;
    static constexpr uint32_t kShowPathSelected = 0x40;
    static constexpr uint32_t kShowPathAlways = 0x80;
    static constexpr uint32_t kTurnWithPath = 0x400;
    static constexpr uint32_t kFollowPath = 0x800;
    static constexpr uint32_t kDialogAttribute = 0x1000;
    static constexpr uint32_t kLinkTranslateOnly = 0x80000;
    static constexpr uint32_t kLinkNoScale = 0x100000;
    static constexpr uint32_t kLinkNoRotation = 0x200000;
    static constexpr uint32_t kLinkUnlinked = 0x400000;
    static constexpr uint32_t kLinkNoShear = 0x800000;
    static constexpr uint32_t kLinkSwitches = 0xf80000;
    static constexpr uint32_t kAimX = 0x2000000;
    static constexpr uint32_t kAimY = 0x4000000;
    static constexpr uint32_t kAimZ = 0x8000000;
    static constexpr uint32_t kAimAway = 0x10000000;
    static constexpr uint32_t kViewCamera = 0x20000000;
    static constexpr uint32_t kFrameBoxStale = 0x80000000;
    static constexpr uint32_t kDefaultFlags = kShowPathSelected | kWorldBoxStale | kAimZ | kFrameBoxStale;
    // Second flag word.
    static constexpr uint32_t kLinkedChild = 0x4;
    static constexpr uint32_t kUnlockMark = 0x2;
    static constexpr uint32_t kNotified = 0x100000;
    static constexpr uint32_t kMarkedMesh = 0x40000;
    // Third flag word: the import mark (with the mark number), which a duplicate does not inherit.
    static constexpr uint32_t kDuplicateMark = 0x4000;

    // Tracks.
    static constexpr int32_t kTrackPathParameter = 1;
    static constexpr int32_t kTrackLocation = 2;
    static constexpr int32_t kTrackRotation = 3;
    static constexpr int32_t kTrackScale = 4;
    static constexpr int32_t kTrackShear = 5;
    static constexpr int32_t kTrackOrigin = 6;
    static constexpr int32_t kTrackCount = 7;
    // The track argument that evaluates tracks 0-6 together.
    static constexpr int32_t kPlacementTracks = 0x7fffffff;
    // Pending-change bits: bit (1 << n) for track n.
    static constexpr uint32_t kChangedLocation = 1u << kTrackLocation;
    static constexpr uint32_t kChangedRotation = 1u << kTrackRotation;
    static constexpr uint32_t kChangedScale = 1u << kTrackScale;
    static constexpr uint32_t kChangedShear = 1u << kTrackShear;
    static constexpr uint32_t kChangedOrigin = 1u << kTrackOrigin;

    // Change notice kinds and flags.
    static constexpr int32_t kNoticePlacement = 6;
    static constexpr int32_t kNoticeTracking = 7;
    static constexpr int32_t kNoticeForce = 0x1;
    static constexpr int32_t kNoticeReaim = 0x2;
    static constexpr int32_t kNoticeTrackers = 0x4;

    // Family and class tags of the kinds this class tells apart.
    static constexpr uint32_t kClassGroup = FourCharCode("grou");
    static constexpr uint32_t kClassPath = FourCharCode("path");
    static constexpr uint32_t kClassTree = FourCharCode("tree");

    static constexpr uint32_t kChannelCount = 19;
    static constexpr uint32_t kTextSize = 256;

    // One image-map channel of a material: whether it has a map, its size and its file name.
    struct SChannelMap {
        uint8_t hasMap = 0;
        int32_t width = 0;
        int32_t height = 0;
        char name[256] = {};
    };

    // What LockTrackData hands out: open, the object, the request's kind and index, and the record
    // of the key or vertex (null for the object itself).
    struct STrackRequest {
        int32_t kind = 0;
        int32_t index = 0;
    };
    struct STrackData {
        int32_t open = 0;
        C3dObject* object = nullptr;
        int32_t kind = 0;
        int32_t index = 0;
        void* data = nullptr;
    };

    // The link record of objects.
    class C3dObjectLink : public C3dBase::CLink {
    public:
        const char* TypeName() const override { return "C3dObject"; }

        // The material the record names (tag 0: none).
        uint32_t materialTag = 0;
        int32_t materialId = 0;
        // Filled only by the readers of older scene layouts.
        int32_t ownNumber = 0;
        int32_t nextSibling = 0;
        int32_t firstMember = 0;
        // The entries of the stored tracks, 0 for a track not stored.
        int32_t trackIds[kTrackCount] = {};
    };

    // The stored object part behind the base record part.
    static constexpr uint32_t kRecordPartSize = 1024;
    static constexpr uint32_t kRecordPartSizeV1 = 376;
    static constexpr uint32_t kRecordPartVersion = 2;
    // Resource types of the track entries, by track.
    static const char* const kTrackResTypes[kTrackCount];

    // creator null: the program-wide companion creator. The object is valid only when its companion
    // attached and its tables were made.
    explicit C3dObject(C3dObjectUICreator creator = nullptr);
    C3dObject(const C3dObject&) = delete;
    C3dObject& operator=(const C3dObject&) = delete;
    // Unlinks the object from its parent, children, track target and trackers; deletes the companion.
    ~C3dObject() override;

    // The next value of the program-wide change counter, which is then incremented.
    static uint32_t NewChangeStamp();
    static uint32_t ChangeCounter();

    // C3dBase and C3dAnimBase.
    uint32_t FamilyTag() const override { return kFamObject; }
    bool IsOfFamily(uint32_t family) const override { return family == kFamObject; }
    // The placement, flag words, family and boxes; not the hierarchy, tracking, timelines, companion,
    // path parameter or texts. 14 when other is no scene object.
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    void SetDefaults() override { }
    void DeleteLink() override;
    void BindTimelines() override;
    int32_t TimelineCount() const override { return kTrackCount; }
    int32_t SubAnimGroupCount() const override { return 1; }
    int32_t SubAnimCount(int32_t group) const override { return group == 0 ? 1 : 0; }
    // The material for group 0.
    C3dAnimBase* SubAnim(int32_t group, int32_t index) const override;
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;
    [[nodiscard]] int32_t AddKey(double time, bool& changed, int32_t track) override;
    [[nodiscard]] int32_t AddKeysInRange(double time, bool& changed, int32_t first, int32_t last) override;
    [[nodiscard]] int32_t AddKeysDeep(double time, bool& changed, bool deep) override;
    [[nodiscard]] int32_t EvaluateAt(double time, bool& changed, int32_t track) override;
    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    // The record, versions 1 (376 bytes) and 2 (1,024 bytes, always written): 3 for another
    // version, 2 for a part that does not fit its block.
    uint32_t RecordSize() const override { return C3dBase::RecordSize() + kRecordPartSize; }
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    // The record, then the tracks it names.
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    // The tracks with keys (each under a fresh counter identity), then the record.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    // The track entries (1 when one cannot be removed), then the object's own.
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;
    // The track steps of ReadResource and WriteResource. A stored track the object has no timeline
    // for is left out.
    [[nodiscard]] int32_t ReadTrackTimelines(CResourceEnv* env, CSubscriber& block);
    [[nodiscard]] int32_t WriteTrackTimelines(CResourceEnv* env, CSubscriber& block);

    // Placement of the object's own virtual table.
    virtual C3dObjectUI* NewObjectUI();
    virtual bool HasEditor() { return false; }
    virtual void UpdateMatrices(bool children);
    virtual void RegisterHandles();
    virtual void UnregisterHandles();
    virtual int32_t NotifyChange(uint32_t stamp, int32_t kind);
    virtual void BoundsChanged();
    virtual void PrepareForRemoval();
    virtual bool IsInSelectedGroup();
    virtual bool IsSelectable();
    virtual bool IsVisible();
    virtual bool IsLocked(bool groupsOnly);
    [[nodiscard]] virtual int32_t LockTrackData(const STrackRequest& request, STrackData& out);
    // Ends the access LockTrackData granted; mode not 0 writes the record back.
    [[nodiscard]] virtual int32_t UnlockTrackData(const STrackRequest& request, int32_t mode);
    // Aims at target (null: at nothing). Mutual aiming is refused: when target aims at this object,
    // this object ends without a target. 9 when target's tracker list cannot grow; this object then
    // has no target.
    [[nodiscard]] virtual int32_t SetTrackObject(C3dObject* target);
    [[nodiscard]] virtual int32_t UpdateTracking();
    [[nodiscard]] virtual int32_t AddChild(C3dObject* child);
    virtual int32_t RemoveChild(C3dObject* child, bool dropEmpty);
    virtual void ForgetChildren(bool deleteTable);
    [[nodiscard]] virtual int32_t RemoveAllChildren(bool deleteTable);
    [[nodiscard]] virtual int32_t KeyChanges(double time, bool& changed, const SKeying& keying);
    virtual int32_t Family() const { return m_family; }
    virtual void SetFamily(int32_t family) { m_family = family; }
    virtual uint32_t FamilyColor();
    virtual void SetFamilyColor(uint32_t) { }
    virtual void ClearFamily() { m_family = 0; }
    virtual void ClearFamilyAux() { m_familyExtra = 0; }
    // Tests a pick ray against the motion path; on a hit fills hit (object, distance, a normal facing
    // the ray, point) and answers true.
    virtual bool PickTrajectory(
        const C3dVector& origin, const C3dVector& direction, bool surfacesOnly, CHitRecord& hit);
    virtual int32_t EvaluateTracks(double time, bool& changed, int32_t track);
    [[nodiscard]] virtual int32_t EvaluatePlacement(double time, bool& changed, int32_t track);
    [[nodiscard]] virtual int32_t UpdateHandles();
    [[nodiscard]] virtual int32_t HoldShapeData() { return 0; }
    [[nodiscard]] virtual int32_t ReleaseShapeData() { return 0; }
    virtual bool IsShapeDataHeld() { return false; }
    // A registered copy (null on failure; nothing of it is left then).
    virtual C3dObject* Duplicate(C3dBaseSys* system, const SDuplication& parts);
    virtual int32_t PassTrackObject(C3dObject& other);
    [[nodiscard]] virtual int32_t MapChannels(SChannelMap* channels);
    [[nodiscard]] virtual int32_t RenderChannelMap(const void* request);
    [[nodiscard]] virtual int32_t MapChannelNames(
        SChannelMap* channels, const char* stem, SChannelMap* heightMap);
    virtual int32_t PrepareRayTests() { return 0; }

    // Geometry, implemented by every object class.
    virtual bool PointToUV(const C3dVector& point, int32_t side, double& u, double& v) = 0;
    virtual bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) = 0;
    virtual void Normal(const CHitRecord& hit, C3dVector& normal) = 0;
    virtual void SnapToSurface(C3dVector& point) = 0;
    virtual int32_t SideCount() = 0;
    virtual bool Intersect(C3dRay& ray) = 0;
    // The world point and normals of a hit the object left owed to the ray (C3dRay::m_pOwedBy);
    // objects that never owe one do nothing.
    virtual void SettleOwedHit(C3dRay&) { }
    virtual bool AllCrossings(C3dRay& ray, CHitTable& hits) = 0;
    // The crossings a boolean group combines: AllCrossings, except that open shapes add the crossings
    // that close their volume where they have them.
    virtual bool SolidCrossings(C3dRay& ray, CHitTable& hits) { return AllCrossings(ray, hits); }
    // Slots no caller uses; every class gives these answers, so they are defined once here.
    virtual bool ReservedQuery() { return false; }
    virtual void ReservedHookA() { }
    virtual void ReservedHookB() { }
    virtual double ReservedMeasure() { return 0; }
    virtual double InsideDepth(const C3dVector& point) = 0;
    // The depth of a point the tracer reached along ray: an object whose depth depends on what the
    // ray's worker hit answers from that worker's state. Others answer InsideDepth.
    virtual double InsideDepthFor(const C3dRay& ray, const C3dVector& point)
    {
        static_cast<void>(ray);
        return InsideDepth(point);
    }
    virtual double ReservedWeight() = 0;
    // How strongly a ray that meets the object glows when its material carries the light flag.
    virtual double GlowFactor(C3dRay&) { return 1; }
    // Whether every hit a light ray finds on the object names the object itself and ends the ray
    // there with no light through (its own material stops light rays). Objects opt in.
    virtual bool StopsLightRays() { return false; }
    // Whether the ray is inside the object: the parity of the crossing count of the ray's worker.
    virtual bool IsRayInside(const C3dRay& ray) = 0;
    virtual bool Contains(const C3dVector& point) = 0;
    virtual bool IsClosed() = 0;
    virtual bool KeepsCrossingCount() = 0;
    virtual bool IsUnbounded() = 0;
    virtual bool IsSolid() = 0;
    virtual int32_t TriangleCount() = 0;
    virtual const C3dBox& ShapeBox() = 0;
    virtual void CalcBounds(C3dBox& box, const C34Matrix& matrix) = 0;
    virtual const C3dBox& CachedBounds() { return WorldBounds(); }

    // Drawing and display.
    // The wireframe in a view: segments is the view's resolution in segments per circle; the first
    // switch marks an interactive redraw, the second an object drawn as selected. False when the
    // object cannot draw itself (the view then draws its box). The base draws nothing.
    virtual bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch);
    // 1 when a pick ray passes near the wireframe (the hit distance then set); the base never.
    virtual int32_t PickWireframe(C3dRay&) { return 0; }
    virtual bool DrawTrajectory(C3dDraw& view, bool placeHandles);
    [[nodiscard]] virtual int32_t DrawOrigin(C3dDraw& view);
    virtual double CachedHitDistance() { return 0; }
    virtual void ReservedHookC() { }
    virtual void ReservedHookD() { }
    virtual int32_t NewLink();
    virtual C3dNewProc FactoryProc() const = 0;
    // The preview's display operations. The object's kernel geometry is cached in three display
    // lists (selected, quick, unselected) built for one draw mode of its context; they are rebuilt
    // when stale or when the mode changes.
    // Hands the context to the companion, which stores it and marks the object displayed. 0.
    virtual int32_t SetDisplayContext(CContextBase* context);
    // The display geometry released, the material's display texture cleared, the context forgotten.
    [[nodiscard]] virtual int32_t ReleaseDisplayData();
    // As ReleaseDisplayData, the display texture deleted and the companion unhooked.
    virtual int32_t DestroyDisplayData();
    virtual bool DrawHandles(C3dDraw& view, bool placeHandles);
    virtual bool DrawKeyMarks(CArgbSurface& surface);
    // Builds the lists from the three geometries (any may be null) when stale or the context's draw
    // mode changed, then calls list 1 when quick, else 0 for a selected object and 2 for another,
    // and finishes the object. Nothing without context or builders.
    virtual int32_t BuildDisplayGeometry(CContextBase* context, COptGeometry* const* builders, bool quick);
    // Deletes the lists (when they exist and there is a context) and marks them stale; the list id
    // ends 0 in any case.
    [[nodiscard]] virtual int32_t ReleaseDisplayGeometry();
    // The companion places the object's origin handle at the pixel.
    CGrabHandle* PlaceVertexHandle(int32_t x, int32_t y);

    // Every edge of tables as a line through the view's current matrix. Nothing and false for an
    // object with kHideWireframe, or when a table cannot be held.
    bool DrawWireframe(CGeometryTables* tables, C3dDraw& view);
    bool PickedByWireframe() const { return m_pickedByWireframe != 0; }
    void SetPickedByWireframe(bool on) { m_pickedByWireframe = on ? 1 : 0; }
    // Set by a pick that hit the drawn motion path: a drag then moves the whole path.
    bool PickedByTrajectory() const { return m_pickedByTrajectory != 0; }
    void SetPickedByTrajectory(bool on) { m_pickedByTrajectory = on ? 1 : 0; }

    // Flag words: each setter answers the new word and stores the old one in old when given.
    uint32_t Flags() const { return m_flags; }
    uint32_t Flags2() const { return m_flags2; }
    uint32_t Flags3() const { return m_flags3; }
    uint32_t SetFlags(uint32_t bits, bool on, uint32_t* old = nullptr);
    uint32_t SetFlags2(uint32_t bits, bool on, uint32_t* old = nullptr);
    uint32_t SetFlags3(uint32_t bits, bool on, uint32_t* old = nullptr);
    void ClearFlags() { m_flags = 0; }
    void ClearFlags2() { m_flags2 = 0; }
    void ClearFlags3() { m_flags3 = 0; }
    // The object, then every ancestor or every descendant, last child first.
    void SetFlagsInTree(uint32_t bits, bool on, ETreeWalk walk);
    void SetFlags2InTree(uint32_t bits, bool on, ETreeWalk walk);
    void SetFlags3InTree(uint32_t bits, bool on, ETreeWalk walk);
    bool HasFlagsInTree(uint32_t bits, ETreeWalk walk) const;
    bool HasFlags2InTree(uint32_t bits, ETreeWalk walk) const;
    bool HasFlags3InTree(uint32_t bits, ETreeWalk walk) const;

    void Select();
    void Deselect();
    void ToggleSelection();
    bool IsSelected() const { return (m_flags & kSelected) != 0; }
    bool HasSelectedAncestor() const;
    bool FindSelectedGroup(C3dObject*& group);
    bool IsTrajectoryShown();
    bool IsGroup() const { return ClassTag() == kClassGroup; }
    bool IsCamera() const { return FamilyTag() == kFamCamera; }

    // Whether the world bounds of a and b overlap (boxes that only touch do not).
    static bool BoundsOverlap(C3dObject& a, C3dObject& b);
    // Boxes: recomputed when their stale bit is set (through matrix, else the world or own matrix).
    const C3dBox& WorldBounds(const C34Matrix* matrix = nullptr);
    const C3dBox& FrameBounds(const C34Matrix* matrix = nullptr);

    // Tracking.
    C3dObject* TrackObject() const { return m_trackTarget; }
    bool HasTrackers() const;
    uint32_t TrackerCount() const;
    C3dObject* TrackerAt(uint32_t index) const;
    [[nodiscard]] int32_t AddTracker(C3dObject* other);
    int32_t RemoveTracker(C3dObject* other);
    [[nodiscard]] int32_t DeleteAnimationInTree(bool descend);
    int32_t RefreshTrackingInTree();

    // Location keys of the motion path.
    bool CollectLocationKeys(CDynTable<C3dLocation*>& table);
    uint32_t TrajectoryKeyCount();
    C3dLocation* LocationKeyValue(uint32_t index);

    // Hierarchy.
    C3dObject* Parent() const { return m_parent; }
    uint32_t ChildCount() const;
    // Null without a children table; the index is not checked against the count.
    C3dObject* ChildAt(uint32_t index) const;
    CDynTable<C3dObject*>* Children() const { return m_children; }
    bool CanAdopt(const C3dObject* object) const;
    // Moves the object under parent (null: to the top) keeping its world frame, its keys as linking
    // says. A refused link (23) changes nothing.
    [[nodiscard]] int32_t LinkTo(C3dObject* parent, const SLinking& linking = {});
    int32_t ChooseLinkSwitches(C3dObject* parent);
    [[nodiscard]] int32_t KeyTransforms(CDynTable<Transform4D>& table);
    [[nodiscard]] int32_t RestoreKeyTransforms(const CDynTable<Transform4D>& table);
    [[nodiscard]] int32_t TakeChildren(C3dObject& other);
    int32_t CopyHierarchy(C3dObject& source);

    // Placement.
    CTransformation& Placement() { return m_placement; }
    const CTransformation& Placement() const { return m_placement; }
    void WorldPosition(C3dVector& out);
    void LinkPosition(C3dVector& out);
    void LinkDirectionX(C3dVector& out);
    void LinkDirectionY(C3dVector& out);
    void LinkDirectionZ(C3dVector& out);
    void LinkRotation(C3dVector& angles);
    void Size(C3dVector& out);
    void GetPlacement(C3dVector& position, C3dVector& angles, C3dVector& size, C3dVector& shear,
        C3dVector* worldPosition = nullptr);
    void SetPlacement(const C3dVector& position, const C3dVector& angles, const C3dVector& size,
        const C3dVector& shear, const C3dVector* worldPosition = nullptr);
    void SetRotation(const C3dVector& angles);
    void SetSize(const C3dVector& size);
    void ParentToWorld(const C3dVector& point, C3dVector& out, const C34Matrix* matrix = nullptr);
    void WorldToParent(const C3dVector& point, C3dVector& out);
    void LinkMatrixWithOffset(C34Matrix& out, const C34Matrix* offset = nullptr);
    void SetLinkMatrix(const C34Matrix& link) { m_placement.SetLinkMatrix(link); }
    void SetLinkPosition(const C3dVector& point, bool keep);
    void MoveLinkPosition(const C3dVector& delta, bool keep);
    void SetPosition(const C3dVector& point, bool own);
    void Move(const C3dVector& delta, bool own);
    void SetToUnity();
    void ResetScale();
    void ResetRotation();
    void ResetPosition();
    void Flip(int32_t axis);
    void PointAt(const C3dVector& target, bool world);
    void SnapToGrid(const C3dVector& steps, C3dVector* offsets = nullptr);

    // State.
    C3dObjectUI* ObjectUI() const { return m_ui; }
    C3dObjectUICreator UICreator() const { return m_uiCreator; }
    uint32_t ChangeStamp() const { return m_changeStamp; }
    void SetChangeStamp(uint32_t stamp) { m_changeStamp = stamp; }
    uint32_t PendingChanges() const { return m_pendingChanges; }
    void SetPendingChanges(uint32_t bits) { m_pendingChanges = bits; }
    void MarkChanged(uint32_t bits) { m_pendingChanges |= bits; }
    float PathParameter() const { return m_pathParameter; }
    void SetPathParameter(float parameter) { m_pathParameter = parameter; }
    int32_t FamilyExtra() const { return m_familyExtra; }
    void SetFamilyExtra(int32_t extra) { m_familyExtra = extra; }
    // The object's own crossing count, which rays without a worker cache use.
    int32_t RayCrossings() const { return m_rayCrossings; }
    void SetRayCrossings(int32_t count) { m_rayCrossings = count; }
    // The crossing count the ray's worker keeps for the object: raised and lowered around the
    // continuations of the worker's ray trees, so that workers tracing at once never share it.
    int32_t RayCrossings(const C3dRay& ray) const;
    void SetRayCrossings(const C3dRay& ray, int32_t count);
    // The object's number among the render workers' ray caches (CRenderWorker::RayCache), and the
    // identity its caches are kept under: no other object of the process has it, so an object made
    // where a deleted one was never finds that one's caches.
    uint32_t RayCacheSlot() const { return m_rayCacheSlot; }
    uint64_t RayCacheOwner() const { return m_rayCacheOwner; }
    // The cache of the ray's worker for this object (its miss and hit marks and deferred hit); null
    // for a ray without worker or when the worker has no room for it: the ray is then solved afresh.
    CObjectRayCache* RayCache(const C3dRay& ray) const;
    C3dBase::CLink* Link() const { return m_link; }
    // The attribute word, stored and copied with the object.
    uint32_t Attributes() const { return m_attributes; }
    void SetAttributes(uint32_t attributes) { m_attributes = attributes; }
    void ResetAttributes() { m_attributes = 0; }
    // The entry of a stored track, 0 when not stored; track < kTrackCount.
    int32_t TrackId(int32_t track) const { return m_trackIds[track]; }
    // 1 to 63, 0 for none.
    int32_t RenderObject() const { return m_renderObject; }
    void SetRenderObject(int32_t number) { m_renderObject = number; }
    // The import's mark number, shared by the objects of one imported owner.
    uint16_t MarkNumber() const { return m_markNumber; }
    void SetMarkNumber(uint16_t number) { m_markNumber = number; }
    const char* Text(int32_t which) const { return m_texts[which & 1]; }
    // Cut to 255 characters.
    void SetText(int32_t which, const char* text);
    CContextBase* DisplayContext() const { return m_pDisplayContext; }
    void SetDisplayContextField(CContextBase* context) { m_pDisplayContext = context; }
    bool IsDisplayed() const { return m_bDisplayed != 0; }
    void SetDisplayed(bool on) { m_bDisplayed = on ? 1 : 0; }
    // First of the object's display list ids, 0 when none exist.
    uint32_t DisplayLists() const { return m_nDisplayLists; }
    void SetDisplayLists(uint32_t first) { m_nDisplayLists = first; }
    // The draw mode the lists were built for, -1 before the first build.
    int32_t DisplayMode() const { return m_nDisplayMode; }
    void SetDisplayMode(int32_t mode) { m_nDisplayMode = mode; }
    bool IsDisplayStale() const { return m_bDisplayStale != 0; }
    void SetDisplayStale(bool on) { m_bDisplayStale = on ? 1 : 0; }

    // A fresh stamp and a placement notice.
    void Notify(int32_t kind = kNoticePlacement) { NotifyChange(NewChangeStamp(), kind); }

    // The material is shared by reference count: the new one gains a reference, the old one loses
    // one and is deleted at none; the same material does nothing.
    void SetMaterial(C3dMaterial* material);
    C3dMaterial* Material() const { return m_material; }

protected:
    // The values the placement tracks drive, copied from and into the components around keying and
    // evaluation: the timelines hold their own value types.
    void PushTrackValues_();
    void PullTrackValues_(int32_t firstTrack, int32_t lastTrack);

    // A reference of type under a fresh counter identity that no entry of env has.
    static CResRef FreshReference_(CResourceEnv* env, const char* type);
    // Removes the entries types[i] / ids[i] whose identity is not 0 from the environment of block's
    // system (its log side when it has one): 1 when one cannot be removed, the environment's failure
    // when there is none, else 0.
    [[nodiscard]] static int32_t RemoveEntries_(
        CSubscriber& block, const char* const* types, const int32_t* ids, int32_t count);

    CTransformation m_placement {this};

private:
    [[nodiscard]] int32_t SetTrackTarget_(C3dObject* target);
    // Disposes object and, first, every object below it.
    static void DisposeTree_(C3dObject* object);
    [[nodiscard]] int32_t CreateLocationTimeline_(int32_t track, C3dLocation* target);
    void ApplyFlagsInTree_(int which, uint32_t bits, bool on, bool descend);
    bool HasFlagsInTree_(int which, uint32_t bits, bool descend) const;
    void RefreshForKeys_(bool touchesPlacement);

    C3dObjectUI* m_ui = nullptr;
    float m_pathParameter = 0;
    C3dObject* m_trackTarget = nullptr;
    CDynTable<C3dObject*>* m_trackers = nullptr;
    C3dObject* m_parent = nullptr;
    CDynTable<C3dObject*>* m_children = nullptr;
    uint32_t m_flags = 0;
    uint32_t m_flags2 = 0;
    uint32_t m_flags3 = 0;
    uint32_t m_changeStamp = 0;
    int32_t m_family = 0;
    int32_t m_familyExtra = 0;
    int32_t m_rayCrossings = 0;
    uint32_t m_rayCacheSlot = 0;
    uint64_t m_rayCacheOwner = 0;
    C3dBox m_worldBox;
    C3dBox m_secondBox;
    C3dBox m_frameBox;
    C3dBase::CLink* m_link = nullptr;
    uint32_t m_pendingChanges = 0;
    char m_texts[2][kTextSize] = {};
    uint32_t m_attributes = 0;
    int32_t m_trackIds[kTrackCount] = {};
    int32_t m_renderObject = 0;
    uint16_t m_markNumber = 0;
    C3dObjectUICreator m_uiCreator = nullptr;
    uint32_t m_nDisplayLists = 0;
    int32_t m_nDisplayMode = -1;
    uint8_t m_bDisplayStale = 1;
    uint8_t m_bDisplayed = 0;
    uint8_t m_pickedByWireframe = 0;
    uint8_t m_pickedByTrajectory = 0;
    CContextBase* m_pDisplayContext = nullptr;
    // Track values of the rotation, scale and shear timelines (the location tracks drive the
    // components' locations directly).
    z3dCQuatL m_rotationValue;
    z3dC3VctL m_scaleValue;
    z3dC3VctL m_shearValue;
    C3dMaterial* m_material = nullptr;
};

// Runs a New function for a new scene object into made: kErrMemory when it made none, kErrCreation
// when the one it made is not valid (it is disposed of); made is set only with kErrNone.
[[nodiscard]] int32_t NewSceneObject(C3dNewProc factory, C3dObject*& made);
