// The scene object whose shape is an indexed triangle mesh in object space: tables of vertices,
// normals and texture coordinates, and faces that index into them. While point locators exist,
// coincident entries are shared as the mesh is built. Rays are answered through a uniform face grid
// built once by PrepareFaceAxes; what a ray walk changes (ray marks, the hit cache, the missed-ray
// serial) lives in a slot per render worker, so several workers may test one mesh at once once it is
// prepared. Building operations are main-thread only and do not rebuild the grid.
#pragma once

#include "application/math/3dVector.h"
#include "application/render/RenderWorker.h"
#include "application/scene/objects/3dObject.h"
#include "application/terrain/mesh/2dPointLocator.h"
#include "application/terrain/mesh/3dPointLocator.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Progress.h"

#include <cstdint>
#include <memory>

class C3dTriangleMesh : public C3dObject {
public:
    static constexpr uint32_t kClassTag = FourCharCode("tmsh");
    // Second flag word: the mesh encloses a solid.
    static constexpr uint32_t kClosed = 0x2000000;
    // Corner flag words.
    static constexpr uint32_t kCornerNoNormal = 0x1;
    static constexpr uint32_t kCornerNoTexture = 0x2;
    // Face flag words.
    static constexpr uint32_t kFaceSmooth = 0x1;
    static constexpr uint32_t kFaceTextured = 0x2;
    static constexpr uint32_t kHideEdge01 = 0x4;
    static constexpr uint32_t kHideEdge12 = 0x8;
    static constexpr uint32_t kHideEdge20 = 0x10;
    // Table growth steps.
    static constexpr uint32_t kPointStep = 150;
    static constexpr uint32_t kFaceStep = 1000;
    // Coincident entries are shared within this tolerance.
    static constexpr double kMatchTolerance = 1e-10;
    static constexpr double kDefaultSmoothingAngle = 85;
    // Stored record.
    static constexpr uint32_t kMeshRecordVersion = 2;
    static constexpr uint32_t kHeaderSize = 220;
    static constexpr uint32_t kFaceSize = 76;
    static constexpr uint32_t kFaceSizeV1 = 64;
    // Second record of an exit crossing, this far behind the crossing.
    static constexpr double kExitOffset = 0.00001;

    struct STriangle {
        int32_t vertices[3] = {};
        int32_t normals[3] = {};
        int32_t texCoords[3] = {-1, -1, -1};
        C3dVector normal; // unit, or zero for a degenerate face
        uint32_t cornerFlags[3] = {};
        uint32_t flags = 0;
    };
    // The two coordinates kept when the face normal's largest axis is dropped, the edges V1 - V0 and
    // V2 - V0 on them and the reciprocals of the barycentric solve.
    struct SFaceProjection {
        int32_t u = 0;
        int32_t v = 0;
        double e1u = 0;
        double e2u = 0;
        double e1v = 0;
        double e2v = 0;
        double invDeterminant = 0;
        double invEdge = 0;
    };
    // A run of the face-index list; counts are 32-bit so no cell overflows.
    struct SGridCell {
        uint32_t first = 0;
        uint32_t count = 0;
    };
    // A table of the mesh: entries from the memory pool, count and capacity in entries.
    template<typename T> struct STable {
        T* entries = nullptr;
        uint32_t count = 0;
        uint32_t capacity = 0;
    };
    // A face hit: the face, the object-space point, the distance and the weights of V1 and V2.
    struct SFaceHit {
        int32_t face = -1;
        C3dVector point;
        double distance = 0;
        double alpha = 0;
        double beta = 0;
    };

    C3dTriangleMesh();
    ~C3dTriangleMesh() override;

    static C3dBase* New();
    // 9 without memory, 13 when not valid, else the registration's code; mesh null on failure.
    [[nodiscard]] static int32_t CreateTriangleMesh(C3dTriangleMesh*& mesh, C3dBaseSys* system);

    // C3dBase.
    uint32_t ClassTag() const override { return kClassTag; }
    // Copies of the tables (own grid, no locators, zero offset), then the object part.
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    const char* ResTypeName() const override { return "C3dTriMeshType2"; }
    uint32_t RecordSize() const override;
    // 8 for a record whose counts pass its end or whose faces index outside their tables.
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;

    // C3dObject.
    bool HasEditor() override { return true; }
    int32_t PrepareRayTests() override { return PrepareFaceAxes(); }
    bool PointToUV(const C3dVector& point, int32_t side, double& u, double& v) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    // The face normal under the hit's object-space point.
    void Normal(const CHitRecord& hit, C3dVector& normal) override;
    void SnapToSurface(C3dVector&) override { }
    int32_t SideCount() override { return 1; }
    bool Intersect(C3dRay& ray) override;
    // Every crossing of the ray's line, without exit records.
    bool AllCrossings(C3dRay& ray, CHitTable& hits) override { return AllCrossings(ray, hits, false); }
    bool SolidCrossings(C3dRay& ray, CHitTable& hits) override { return AllCrossings(ray, hits, true); }
    double InsideDepth(const C3dVector&) override { return 1; }
    double ReservedWeight() override { return 1; }
    bool IsRayInside(const C3dRay& ray) override { return (RayCrossings(ray) & 1) != 0; }
    bool Contains(const C3dVector&) override { return false; }
    bool IsClosed() override { return (Flags2() & kClosed) != 0; }
    bool KeepsCrossingCount() override { return true; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return true; }
    int32_t TriangleCount() override { return int32_t(m_faces.count); }
    const C3dBox& ShapeBox() override { return m_box; }
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    // Worker 0's cached hit distance.
    double CachedHitDistance() override { return CachedHitDistance(0); }
    C3dNewProc FactoryProc() const override { return &New; }
    // Every stride-th face's visible edges, the stride thinning large meshes by the detail (128 and
    // more: every face). Nothing and false with kHideWireframe.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    // Own slots.
    [[nodiscard]] virtual int32_t ComputeFaceNormals();
    // Rebuilds the normal table by averaging, at each corner, the normals of the faces sharing the
    // vertex within the smoothing angle, in this mesh and in the other meshes of objects (may be null).
    [[nodiscard]] virtual int32_t SmoothNormals(const CDynTable<C3dObject*>* objects);
    [[nodiscard]] virtual int32_t PrepareFaceAxes();
    virtual int32_t SetSmooth(uint8_t on);
    virtual int32_t ClearNormals();
    [[nodiscard]] virtual int32_t ClearTexCoords();
    // A build step over size items (phase 1 the face grid and face normals, 2 the smoothed
    // normals) on the framework's progress display; 0.
    [[nodiscard]] virtual int32_t ProgressBegin(uint32_t size, int32_t phase);
    // Item index of count done; the last item ends the step. 0.
    [[nodiscard]] virtual int32_t ProgressStep(uint32_t index, uint32_t count);

    // Appending and inserting: false when memory runs out. A null entry still appends one, left for
    // the caller to fill.
    bool AddVertex(const C3dVector* point);
    bool AddNormal(const C3dVector* normal);
    bool AddTexCoord(const STexCoord* pair);
    bool AddFace(const STriangle* face);
    bool InsertVertex(uint32_t index, const C3dVector& point);
    bool InsertNormal(uint32_t index, const C3dVector& normal);
    bool InsertTexCoord(uint32_t index, const STexCoord& pair);
    bool InsertFace(uint32_t index, const STriangle& face);

    // An index within tolerance on every axis (strictly), or -1.
    int32_t FindVertex(const C3dVector& point, double tolerance) const;
    int32_t FindNormal(const C3dVector& normal, double tolerance) const;
    int32_t FindTexCoord(const STexCoord& pair, double tolerance) const;

    // Faces: 0, or 9 when memory runs out.
    int32_t AddFaceByIndices(int32_t i0, int32_t i1, int32_t i2);
    [[nodiscard]] int32_t AddFaceWithNormalIndices(
        int32_t i0, int32_t i1, int32_t i2, int32_t n0, int32_t n1, int32_t n2);
    [[nodiscard]] int32_t AddTriangle(const C3dVector& p0, const C3dVector& p1, const C3dVector& p2);
    [[nodiscard]] int32_t AddTriangleWithNormals(const C3dVector& p0, const C3dVector& p1,
        const C3dVector& p2, const C3dVector& m0, const C3dVector& m1, const C3dVector& m2);

    // Table management.
    [[nodiscard]] int32_t CreatePointLocators();
    [[nodiscard]] int32_t DeletePointLocators();
    bool HasPointLocators() const { return m_hasLocators != 0; }
    // Four tables of exactly these sizes, zero-filled; 9 leaves the mesh empty.
    [[nodiscard]] int32_t Allocate(uint32_t vertices, uint32_t normals, uint32_t texCoords, uint32_t faces);
    [[nodiscard]] int32_t GrowTables();
    // Room for at least this many entries in each table, the entries kept: capacity only. False
    // when memory runs out, the tables then as they were or with more room.
    bool Reserve(uint32_t vertices, uint32_t normals, uint32_t texCoords, uint32_t faces);
    [[nodiscard]] int32_t TrimTables();
    void ComputeBounds();
    void ResetOffset();

    // Ray queries beyond the object slots.
    // Every crossing of the ray's line through the box, sorted by distance; with exitRecords on an
    // open mesh each crossing is followed by a non-blocking record kExitOffset behind it.
    bool AllCrossings(C3dRay& ray, CHitTable& hits, bool exitRecords);
    // The normal of the topmost face above the point's (x, z) and the point's height on it; (0, 1, 0)
    // and the point unchanged without such a face or without a grid.
    void SurfaceNormal(C3dVector& out, C3dVector& point) const;
    double CachedHitDistance(uint32_t worker) const;
    // Whether worker's last missed ray had this serial.
    bool MissedRay(uint32_t worker, uint64_t serial) const;
    [[nodiscard]] int32_t BuildFaceGrid();
    void FreeFaceGrid();

    // Random shapes.
    [[nodiscard]] int32_t GenerateRandomShape();
    [[nodiscard]] int32_t BuildSphereShape(int32_t level);
    [[nodiscard]] int32_t BuildCubeShape(int32_t level);
    [[nodiscard]] int32_t AddQuad(int32_t c0, int32_t c1, int32_t c2, int32_t c3);
    int32_t DisplaceVertices(int32_t offset, double frequency, int32_t amplitude, double blend);
    static int32_t LumpValue(const C3dVector& direction, int32_t offset, double frequency, int32_t amplitude);

    // The unit vector of (v1 - v0) x (v0 - v2), or zero when that product is zero.
    static C3dVector FaceNormalOf(const C3dVector& v0, const C3dVector& v1, const C3dVector& v2);
    // The u of an untextured face's hit: the box maximum is added, as stored scenes were rendered.
    static double UntexturedU(double x, const C3dBox& box);

    // The preview's display of the mesh, cached in one display list per draw mode: false for a mesh
    // with kHideWireframe, else true. texture: in mode 4 the edge pass draws untextured.
    bool BuildDisplayMesh(CContextBase* context, C3dDraw* draw, int32_t detail, bool quick, bool texture);
    // The faces as kernel triangles (lines in draw mode 1). A face's corners take their normals
    // negated when the face normal agrees with the winding of its world corners; flat corners take
    // the face normal.
    void EmitDisplayFaces(CContextBase* context);
    // The texture coordinates of the material's mapping kind over the mesh's box.
    void UpdateDisplayTexCoords();
    [[nodiscard]] int32_t ReleaseDisplayGeometry() override;
    int32_t TexMapping() const { return m_nTexMapping; }

    // Tables and state.
    const STable<C3dVector>& Vertices() const { return m_vertices; }
    const STable<C3dVector>& Normals() const { return m_normals; }
    const STable<STexCoord>& TexCoords() const { return m_texCoords; }
    const STable<STriangle>& Faces() const { return m_faces; }
    C3dVector* VertexEntries() { return m_vertices.entries; }
    C3dVector* NormalEntries() { return m_normals.entries; }
    STexCoord* TexCoordEntries() { return m_texCoords.entries; }
    STriangle* FaceEntries() { return m_faces.entries; }
    const C3dVector& Offset() const { return m_offset; }
    void SetOffset(const C3dVector& offset) { m_offset = offset; }
    const C3dBox& Box() const { return m_box; }
    void SetShapeBox(const C3dBox& box) { m_box = box; }
    uint8_t Smooth() const { return m_smooth; }
    double SmoothingAngle() const { return m_smoothingAngle; }
    void SetSmoothingAngle(double degrees) { m_smoothingAngle = degrees; }
    bool IsGridBuilt() const { return m_gridBuilt != 0; }
    int32_t GridSize() const { return m_gridN; }
    const SGridCell* GridCells() const { return m_cells; }
    const uint32_t* GridFaceIndices() const { return m_faceIndices.entries; }
    const SFaceProjection* FaceProjections() const { return m_projections; }
    // The cell of a point, clamped into the grid; the grid must have cells.
    uint32_t CellIndexOf(const C3dVector& point) const;

private:
    struct SWorkerSlot;
    // Ends the step ProgressBegin began when its scope ends, on every path.
    struct SProgressScope {
        C3dTriangleMesh& mesh;
        ~SProgressScope() { mesh.m_progress.reset(); }
    };

    // The worker's slot, made on first use; null when it cannot be made.
    SWorkerSlot* Slot_(uint32_t worker);
    // The slot of the ray's worker, its marks dropped when another worker made them.
    SWorkerSlot* SlotFor_(const C3dRay& ray);
    const SWorkerSlot* FindSlot_(uint32_t worker) const;
    void FreeSlots_();
    void RefreshLocators_();
    void FileNew_(int32_t which, uint32_t index);
    void FreeTables_();
    // The vertex of corner k, or the origin for an index outside the table.
    C3dVector VertexOf_(const STriangle& face, int32_t k) const
    {
        const int32_t i = face.vertices[k];
        return i >= 0 && uint32_t(i) < m_vertices.count ? m_vertices.entries[i] : C3dVector {};
    }
    bool FaceHit_(const STriangle& face, const SFaceProjection& axes, const C3dVector& o, const C3dVector& d,
        double near, double far, bool stored, SFaceHit& hit) const;
    // The corner normals blended at the hit for a smooth face, else the face normal.
    C3dVector ShadingNormal_(const STriangle& face, double alpha, double beta) const;
    void SurfaceParameters_(const STriangle& face, const SFaceHit& hit, const C3dVector& shading,
        const C3dVector& worldDirection, bool vertical, double& u, double& v, C3dVector& du,
        C3dVector& dv) const;
    void FillHit_(C3dRay& ray, const SFaceHit& hit);
    void CountHit_(C3dRay& ray, bool hit) const;
    void Miss_(C3dRay& ray, SWorkerSlot* slot) const;
    bool FaceHasCorner_(const STriangle& face, int32_t p) const;
    // One corner's averaged normal from the faces of this mesh and of the other meshes.
    C3dVector CornerNormal_(uint32_t faceIndex, int32_t p, double cosA, const CDynTable<C3dObject*>* objects);
    void AddOtherMeshNormals_(C3dTriangleMesh& other, const C3dVector& point, const C3dVector& f, double cosA,
        C3dVector& sum, int32_t& k);

    STable<C3dVector> m_vertices;
    STable<C3dVector> m_normals;
    STable<STexCoord> m_texCoords;
    int32_t m_nTexMapping = -1;
    STable<STriangle> m_faces;
    C3dBox m_box {};
    C3dVector m_offset;
    uint8_t m_smooth = 0;
    double m_smoothingAngle = kDefaultSmoothingAngle;
    uint8_t m_hasLocators = 0;
    C3dPointLocator* m_vertexLocator = nullptr;
    C3dPointLocator* m_normalLocator = nullptr;
    C2dPointLocator* m_texLocator = nullptr;
    // Face grid.
    uint8_t m_gridBuilt = 0;
    int32_t m_gridN = 0;
    SGridCell* m_cells = nullptr;
    STable<uint32_t> m_faceIndices;
    SFaceProjection* m_projections = nullptr;
    uint32_t m_projectionCount = 0;
    SWorkerSlot* m_slots[CRenderWorker::kMaxWorkers] = {};
    std::unique_ptr<CProgress> m_progress; // the build step under way, main thread only
};
