// The scene object that carries a motion path: a curve through a table of vertices (CPathCurve)
// that its children follow (first flag 0x800: position at the child's path parameter) and turn with
// (0x400 as well: orientation). Track 7, the path vertex track, keys whole vertex tables shared by
// reference count with the path. A path has no surface: it is never rendered, and answers the
// geometry queries with constants except for a ray pick that lets the user click it.
#pragma once

#include "application/animation/paths/PathCurve.h"
#include "application/animation/paths/z3dCPathVtxTimeline.h"
#include "application/scene/objects/3dObject.h"

#include <cstdint>

class z3dLocationTimeline;

class C3dPath : public C3dObject {
public:
    static constexpr int32_t kTrackVertices = 7;
    // What BakeTransform answers when it is done without auto-key.
    static constexpr int32_t kBaked = 26;
    static constexpr int32_t kTrackCountWithVertices = 8;
    // Pending-change bit: the vertices changed and want a key.
    static constexpr uint32_t kChangedVertices = 0x80;
    static constexpr uint32_t kPathRecordVersion = 2;
    static constexpr uint32_t kHeaderSize = 64;
    static constexpr uint32_t kHeaderSizeV1 = 60;
    // LockTrackData kind that opens one vertex.
    static constexpr int32_t kLockVertex = 2;
    static constexpr const char* kTrackResType = "Obj_eUnused";

    C3dPath();
    // A path whose companion comes from creator (null: the program-wide creator).
    explicit C3dPath(C3dObjectUICreator creator);
    ~C3dPath() override;

    static C3dBase* Create();

    bool IsValid() const override;
    uint32_t ClassTag() const override { return kClassPath; }
    // Flags and a private copy of the vertices, then the object part; 1 without vertices.
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    const char* ResTypeName() const override { return "C3dPath"; }
    void SetDefaults() override;
    uint32_t RecordSize() const override;
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    // The vertex track is stored as its own entry (type "Obj_eUnused") under the track identity that
    // the record carries; the object part follows.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;
    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    void BindTimelines() override;
    int32_t TimelineCount() const override { return kTrackCountWithVertices; }
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;
    int32_t NotifyChange(uint32_t stamp, int32_t kind) override;
    // Kind 2 opens vertex index of a private table (the shared one is copied first); 9 without a
    // table, 16 for an index outside the vertices.
    [[nodiscard]] int32_t LockTrackData(const STrackRequest& request, STrackData& out) override;
    [[nodiscard]] int32_t UnlockTrackData(const STrackRequest& request, int32_t mode) override;
    [[nodiscard]] int32_t AddChild(C3dObject* child) override;
    int32_t RemoveChild(C3dObject* child, bool dropEmpty) override;
    [[nodiscard]] int32_t KeyChanges(double time, bool& changed, const SKeying& keying) override;
    [[nodiscard]] int32_t HoldShapeData() override;
    [[nodiscard]] int32_t ReleaseShapeData() override;
    bool IsShapeDataHeld() override;

    bool PointToUV(const C3dVector&, int32_t, double& u, double& v) override;
    bool UVToPoint(double, double, C3dVector&, int32_t&) override { return true; }
    void Normal(const CHitRecord&, C3dVector& normal) override { normal.Clear(); }
    void SnapToSurface(C3dVector&) override { }
    int32_t SideCount() override { return 1; }
    // The ray pick: the nearest point of the curve within reach in front of the ray.
    bool Intersect(C3dRay& ray) override;
    bool AllCrossings(C3dRay&, CHitTable&) override { return true; }
    double InsideDepth(const C3dVector&) override { return 1; }
    double ReservedWeight() override { return 1; }
    bool IsRayInside(const C3dRay&) override { return false; }
    bool Contains(const C3dVector&) override { return false; }
    bool IsClosed() override { return false; }
    bool KeepsCrossingCount() override { return false; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return false; }
    int32_t TriangleCount() override { return 1; }
    const C3dBox& ShapeBox() override { return m_curve.Box(); }
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &Create; }

    CPathCurve& Curve() { return m_curve; }
    const CPathCurve& Curve() const { return m_curve; }
    uint32_t VertexCount() const { return m_curve.VertexCount(); }
    int32_t TrackIdentity() const { return m_nTrackIdentity; }

    // A curved vertex at the location's position; 9 when the table cannot be made or grow.
    [[nodiscard]] int32_t AppendVertex(const C3dLocation& location);
    // Index -1 or the count appends, 0 .. count - 1 inserts before; 16 for other indices.
    [[nodiscard]] int32_t InsertVertex(int32_t index, const CPathVertex& vertex);
    // Twist and roll read as 0; 9 without a table, 16 for an index outside the vertices.
    int32_t GetVertex(int32_t index, CPathVertex& out);
    // Inserts a vertex at the last pick; nothing when there is none or a follower has keys on its
    // path parameter.
    [[nodiscard]] int32_t InsertVertexAtPick();
    // The vertices of a new path: three in a row when buttonDown, else a zigzag of count / 2 + 1
    // pairs; centred on the origin with the offset translation taking the centre.
    [[nodiscard]] int32_t CreateDefault(uint32_t count, bool buttonDown);
    // A path through the keys of a location track (closed for a looping track of more than three
    // keys, the closing key left out), through matrix when given.
    [[nodiscard]] int32_t CreateFromTimeline(z3dLocationTimeline& timeline, const C34Matrix* matrix);
    // Moves and turns every following child to its path parameter (the parameters stay).
    [[nodiscard]] int32_t UpdateFollowers();
    // Moves the own and offset placement into the vertices, centred on their box, drops every
    // timeline, keeps the size and stands the path on its box's lower side (offset translation half
    // its height up); with auto-key, keys every track at time 0 and answers that. 9 without a
    // table; 26 when done without auto-key.
    [[nodiscard]] int32_t BakeTransform();
    // The point at a parameter through matrix (null: the path's own matrix) and the frame there.
    [[nodiscard]] int32_t PositionAt(float& parameter, C3dLocation& out, const C34Matrix* matrix);
    [[nodiscard]] int32_t OrientationAt(float parameter, C3dQuaternion& out, bool bank);
    // Places a following child: position and, when it turns with the path, orientation.
    [[nodiscard]] int32_t PlaceFollower(C3dObject& child, float& parameter);

private:
    z3dCPathVtxTimeline* VertexTrack_() const;

    CPathCurve m_curve;
    int32_t m_nTrackIdentity = 0;
};
