// The scene object of a procedurally grown tree. Its body (C3dTreeData) is shared with every tree
// that shows the same growth and stored once per document, inside the record of the first tree
// written; the tree itself keeps the leaf material with the leaf mesh that carries it, the staging
// tables of a generation and the flags of a cancellable one. Rays walk the body's cell grid; what a
// ray walk remembers (the deferred hit, the missed ray) lives with the render worker, so several
// workers may trace one tree at once. Generation and storage are main-thread only.
#pragma once

#include "application/math/34Matrix.h"
#include "application/scene/objects/3dObject.h"
#include "application/terrain/tree/OptimizerTinyObject.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>

class C3dMaterial;
class C3dTinyBlob;
class C3dTinyObject;
class C3dTreeData;
class C3dTreeDataTable;
class C3dTreeParms;
class C3dTriangleMesh;
struct C3dTwigPosition;
struct SBezierCurve;

class C3dTree : public C3dObject {
public:
    static constexpr uint32_t kClassTag = FourCharCode("tree");
    static constexpr uint32_t kGrowth = 32;
    // Bytes of the tree's own part after the object part, without tree bodies.
    static constexpr uint32_t kOwnPartSize = 12;

    C3dTree();
    ~C3dTree() override;

    static C3dBase* New();

    // C3dBase.
    uint32_t ClassTag() const override { return kClassTag; }
    const char* ResTypeName() const override { return "C3dTree"; }
    uint32_t RecordSize() const override;
    // Bodies follow the object part when the record is longer than the tree's own part; they go
    // to the front of the document's table. 8 for a damaged record or body, 9 without memory; on
    // failure the document's table keeps what it had.
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    // The bodies travel in the first tree record written while TreeDataPending is set. 9 when the
    // document's table cannot be held, 21 when the block is too small.
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    // The object's resources, then the leaf material the record names, read under its stored
    // identity; the branch parts take the object's material and the leaf mesh the leaf material.
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    // The leaf material under an identity no material entry of env has, then the object's resources.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    // The leaf material's resources, then the object's.
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;

    // C3dAnimBase.
    // The object's evaluation, then the leaf material's when it has timelines, except while a movie
    // is rendered (bit 0 of RenderModeWord).
    [[nodiscard]] int32_t EvaluateAt(double time, bool& changed, int32_t track) override;

    // C3dObject.
    bool HasEditor() override { return true; }
    bool PointToUV(const C3dVector&, int32_t, double&, double&) override { return true; }
    bool UVToPoint(double, double, C3dVector&, int32_t&) override { return true; }
    void Normal(const CHitRecord&, C3dVector& normal) override { normal.Clear(); }
    void SnapToSurface(C3dVector&) override { }
    int32_t SideCount() override { return 1; }
    bool Intersect(C3dRay& ray) override;
    // Takes the ray into tree space and lists nothing.
    bool AllCrossings(C3dRay& ray, CHitTable& hits) override;
    double InsideDepth(const C3dVector&) override { return 0; }
    double ReservedWeight() override { return 0; }
    bool IsRayInside(const C3dRay& ray) override { return (RayCrossings(ray) & 1) != 0; }
    // Whether a branch part holds the world point (leaves are not asked).
    bool Contains(const C3dVector& point) override;
    bool IsClosed() override { return true; }
    bool KeepsCrossingCount() override { return false; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return true; }
    int32_t TriangleCount() override;
    const C3dBox& ShapeBox() override;
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &New; }
    // The data's display geometry; false without data.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;
    using C3dObject::DrawWireframe;
    // The data's display geometry as kernel lines in the preview; false without data.
    bool DrawWireframe(CContextBase* context, int32_t detail);

    // The body; SetTreeData takes a reference to data and drops the old one.
    C3dTreeData* TreeData() const { return m_Data; }
    void SetTreeData(C3dTreeData* data);
    // 9 without data or when its grid cannot be built.
    [[nodiscard]] int32_t BuildCellGrid();
    // The shape parameters of the body, null without one. A body is shared by every tree that shows
    // it, and so are these parameters.
    C3dTreeParms* TreeParms() const;
    C3dMaterial* LeafMaterial() const { return m_LeafMaterial; }
    C3dTriangleMesh* LeafMesh() const { return m_LeafMesh; }
    // Replaces the leaf material; the leaf mesh (a copy of the body's first leaf shape, made when
    // missing) takes it.
    void SetLeafMaterial(C3dMaterial* material);
    // The material of every branch part.
    void SetPartMaterials(C3dMaterial* material);
    // Empties the staging tables and drops the body.
    void ResetBuild();
    // Puts the body of every tree in object's subtree (object first, then its children in order,
    // recursively) at the front of table unless it is there. 9 when the table cannot be held.
    [[nodiscard]] static int32_t CollectTreeData(C3dTreeDataTable& table, C3dObject* object);
    // A copy sharing this tree's body, with a copy of its leaf material; null on failure.
    C3dObject* Duplicate(C3dBaseSys* system, const SDuplication& parts) override;

    // Generation.
    // New body from parms (null: the built-in shape with a new seed). 0, 9 out of memory, 24
    // cancelled (what was built stays).
    [[nodiscard]] int32_t Generate(const C3dTreeParms* parms);
    // 1 done, 0 nothing to do (too deep, cancelled), -1 a part could not be stored.
    int32_t GrowBranches(const C3dTreeParms& parms, int32_t level, const C3dVector& base,
        const C3dVector& vector, double baseWidth, int32_t nodeCount, double firstNode,
        C3dTinyBlob* parentPart);
    // One piece of a branch between two points, linked to parentPart; null when it cannot be stored.
    C3dTinyBlob* AddBranchPart(
        C3dTinyBlob* parentPart, const C3dVector& from, const C3dVector& to, double width);
    [[nodiscard]] int32_t AddLeafPart(const C3dVector& point, const C3dVector& vector);
    bool AddTwigPosition(const SBezierCurve& curve, double t);
    // The widths of a child and of the rest of its parent at a branching, and their angles.
    void ChildWidths(
        const C3dTreeParms& parms, double width, double tip, double& childWidth, double& otherWidth);
    static void ChildAngles(const C3dTreeParms& parms, double childWidth, double otherWidth,
        double& childAngle, double& parentAngle);
    // The unit centre line of a branch bent by gravity, for a branch along direction.
    static void BranchCurve(SBezierCurve& curve, double gravity, const C3dVector& direction, bool isTrunk);
    static C34Matrix FrameFromDirection(const C3dVector& direction);
    bool AddStagedBranch(C3dTinyObject* object);
    bool AddStagedLeaf(C3dTinyObject* object);
    // The foot and five roots below base: 1, or -1 when a part could not be stored.
    int32_t GrowRoots(const C3dVector& base, double size);
    // Twigs and leaves on every twig position: 1 done (or cancelled), 0 a part could not be stored.
    int32_t PlaceLeaves();
    // The body's leaf shapes become the built-in "Default" list: 0, 9, or a mesh step's code.
    [[nodiscard]] int32_t BuildDefaultLeafShape();

    // Cancelling: only while cancelling is allowed does Escape stop a generation.
    bool EscapePressed() const;
    bool IsCancelled() const { return m_Cancelled != 0; }
    bool UpdateCancelled();
    void SetCancelAllowed(bool allowed) { m_CancelAllowed = allowed ? 1 : 0; }

    const CDynTable<SOptimizerTinyObject>& StagedBranches() const { return m_StagedBranches; }
    const CDynTable<SOptimizerTinyObject>& StagedLeaves() const { return m_StagedLeaves; }

private:
    bool Stage_(CDynTable<SOptimizerTinyObject>& table, C3dTinyObject* object);
    bool MoveStaged_(CDynTable<SOptimizerTinyObject>& table);
    void EmptyStaged_(CDynTable<SOptimizerTinyObject>& table);
    // Carries the hit a part filled in tree space into world space; a leaf's hit reports the leaf mesh.
    void ReportHit_(C3dRay& ray, int32_t part);
    int32_t PlaceTwig_(const C3dTwigPosition& twig, double& phi);
    // The bodies this tree's record carries or indexes: the document's, or in save modes 1 and 2
    // the collected subtree's.
    int32_t StoredData_(C3dTreeDataTable& subset, C3dTreeDataTable*& list) const;
    // Whether the tree itself stores its leaf material (not its object system, not as its object
    // material).
    bool StoresLeafMaterial_() const;

    C3dTreeData* m_Data = nullptr;
    C3dTriangleMesh* m_LeafMesh = nullptr;
    CDynTable<SOptimizerTinyObject> m_StagedBranches;
    CDynTable<SOptimizerTinyObject> m_StagedLeaves;
    uint8_t m_Cancelled = 0;
    uint8_t m_CancelAllowed = 0;
    C3dMaterial* m_LeafMaterial = nullptr;
    // The leaf material's class tag and id as read from the record.
    uint32_t m_LeafMaterialTag = 0;
    int32_t m_LeafMaterialId = 0;
    C3dBox m_shapeBox {};
};
