/*
 * Converts the parts of a tree to preset blocks and back: materials as resource bytes, shape
 * parameters as a fixed record, the branch curve as four vectors and the first leaf mesh as tables
 * with triangles indexing into them. On the way out a block is filled completely before the preset
 * file is offered it, and the file owns it once AddBlock accepts it. On the way back the curve and
 * mesh blocks are emptied from the front as they are read, so applying them uses them up. Null
 * arguments to the Add and Apply functions give 1.
 */
#include "application/presets/TreePresetBlocks.h"

#include "application/materials/material/3dMaterial.h"
#include "application/presets/LeafMaterialBlock.h"
#include "application/presets/MaterialBlock.h"
#include "application/presets/MaterialTransfer.h"
#include "application/presets/MeshBlock.h"
#include "application/presets/PresetFile.h"
#include "application/presets/TreeParmsBlock.h"
#include "application/presets/VectorListBlock.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <exception>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int32_t kFailed = 1;

// The parameters' first leaf mesh; null when there is none.
C3dTriangleMesh* FirstLeafMesh(const C3dTree& tree)
{
    // A missing link in the chain from tree to parameters to list gives null, and the count is
    // checked before entry 0 is asked for. The mesh stays the list's; callers must not delete it.
    const C3dTreeParms* parms = tree.TreeParms();
    const CLeafShapeList* list = parms ? parms->LeafShapeList() : nullptr;
    return list && list->Count() >= 1 ? list->Mesh(0) : nullptr;
}

// Fills a new block and hands it to file; 1 when filling or the hand-over fails or throws.
template<typename Block, typename Fill> int32_t AddFilled(CPresetFile& file, Fill fill)
{
    // The unique_ptr holds the block until the file has accepted it, so a false return or an
    // exception on the way destroys the block and the file gets no half-filled one.
    try {
        auto block = std::make_unique<Block>();
        if (!fill(*block) || !file.AddBlock(block.get()))
            return kFailed;
        // Must follow a successful AddBlock: the file owns the block from here, and a pointer
        // still held would delete it a second time.
        block.release();
        return kErrNone;
    } catch (const std::exception&) {
        return kFailed;
    }
}

template<typename Block> int32_t AddMaterialBlock(CPresetFile& file, const C3dMaterial& material)
{
    // Block decides the stored type; the bytes are made the same way for each. The lambda runs
    // before AddFilled returns, so holding material by reference is enough.
    return AddFilled<Block>(file, [&material](Block& block) {
        std::vector<char> bytes;
        return MaterialToResourceBytes(material, bytes) == kErrNone
            && block.SetData(bytes.data(), uint32_t(bytes.size()));
    });
}

} // namespace

// Copies the block's bytes out and decodes them into material, which is changed in place. A
// decoding failure of whatever code comes back as 1. Allocating the buffer can throw, so the Apply
// functions call this inside a try.
int32_t MaterialFromBlock(CDataBlock& block, C3dMaterial& material)
{
    const uint32_t size = block.GetDataSize();
    std::vector<char> bytes(size);
    if (!block.GetData(bytes.data(), size))
        return kFailed;
    return MaterialFromResourceBytes(bytes.data(), size, material) == kErrNone ? kErrNone : kFailed;
}

namespace {

// With count 4 the indices 0 to 3 fit and 4 or -2 do not; -1 fits only where noneAllowed is set.
// With an empty table nothing but that -1 can pass.
bool IndexFits(int32_t index, uint32_t count, bool noneAllowed)
{
    return (noneAllowed && index == -1) || (index >= 0 && uint32_t(index) < count);
}

// The first three indices of one kind of the block's current face, taken from it; false when it has
// fewer.
template<typename Get, typename Remove> bool TakeThree(int32_t (&out)[3], Get get, Remove remove)
{
    // Of the indices 4, 7, 9, 2 this takes 4, 7, 9 and leaves 2 in the block. When they run out
    // early, out is partly overwritten, so the caller must drop the face.
    for (int32_t& index : out)
        if (!get(index) || !remove())
            return false;
    return true;
}

} // namespace

// Builds mesh from the block, emptying the block on the way, also when it fails later. The mesh
// should be new, since entries are inserted from index 0 and the face indices count from there. On
// failure it stays half built and is only fit to be discarded. Gives kErrMemory when a table
// cannot grow, 1 for a face with missing or out-of-range indices, or the code of a failed
// finishing step.
int32_t LeafMeshFromBlock(CMeshBlock& block, C3dTriangleMesh& mesh)
{
    // The tables take the block's counts at once instead of growing step by step.
    if (!mesh.Reserve(block.VertexCount(), block.NormalCount(), block.TexCoordCount(), block.FaceCount()))
        return kErrMemory;
    // A local copy of the positions, used for the insert index, the range check and the face
    // normals.
    std::vector<C3dVector> vertices;
    vertices.reserve(block.VertexCount());
    double x = 0, y = 0, z = 0;
    while (block.GetFirstVertex(x, y, z) && block.RemoveFirstVertex()) {
        if (!mesh.InsertVertex(uint32_t(vertices.size()), C3dVector(x, y, z)))
            return kErrMemory;
        vertices.emplace_back(x, y, z);
    }
    // Counts the normals inserted; the face check below uses it as the limit for normal indices.
    uint32_t normals = 0;
    while (block.GetFirstNormal(x, y, z) && block.RemoveFirstNormal())
        if (!mesh.InsertNormal(normals++, C3dVector(x, y, z)))
            return kErrMemory;
    uint32_t pairs = 0;
    double u = 0, v = 0;
    // The block gives doubles and the mesh keeps floats, so the coordinates are narrowed here.
    while (block.GetFirstTexCoord(u, v) && block.RemoveFirstTexCoord())
        if (!mesh.InsertTexCoord(pairs++, STexCoord {float(u), float(v)}))
            return kErrMemory;
    // The tables are complete before the first face is taken, because each face is checked against
    // their final counts.
    while (block.TakeFirstFace()) {
        C3dTriangleMesh::STriangle face;
        int32_t count = 0;
        const bool taken = block.GetFaceVertexCount(count)
            && TakeThree(
                face.vertices, [&](int32_t& i) { return block.GetFirstVertexIndex(i); },
                [&] { return block.RemoveFirstVertexIndex(); })
            && TakeThree(
                face.normals, [&](int32_t& i) { return block.GetFirstNormalIndex(i); },
                [&] { return block.RemoveFirstNormalIndex(); })
            && TakeThree(
                face.texCoords, [&](int32_t& i) { return block.GetFirstTexCoordIndex(i); },
                [&] { return block.RemoveFirstTexCoordIndex(); });
        // Comes after the indices are read, since they belong to the current face, and before the
        // test, so that the face is closed on both outcomes.
        block.RemoveFirstFace();
        if (!taken)
            return kFailed;
        // A vertex index must name an entry, while a normal or texture index may be -1 for none.
        // The check has to precede the normal below, which looks up vertices by these indices.
        for (int c = 0; c < 3; ++c)
            if (!IndexFits(face.vertices[c], uint32_t(vertices.size()), false)
                || !IndexFits(face.normals[c], normals, true) || !IndexFits(face.texCoords[c], pairs, true))
                return kFailed;
        // The block carries no face normals, so each is derived from the triangle's three corners.
        face.normal = C3dTriangleMesh::FaceNormalOf(vertices[size_t(face.vertices[0])],
            vertices[size_t(face.vertices[1])], vertices[size_t(face.vertices[2])]);
        face.flags = C3dTriangleMesh::kFaceTextured;
        if (!mesh.AddFace(&face))
            return kErrMemory;
    }
    // The finishing steps work on the whole mesh, so they run once, after the last face.
    mesh.ComputeBounds();
    mesh.ResetOffset();
    if (const int32_t code = mesh.PrepareFaceAxes(); code != kErrNone)
        return code;
    if (const int32_t code = mesh.ComputeFaceNormals(); code != kErrNone)
        return code;
    if (const int32_t code = mesh.SetSmooth(1); code != kErrNone)
        return code;
    mesh.SetFlags2(C3dTriangleMesh::kClosed, true);
    // The qualified name runs the base class's version, even if the mesh class overrides it.
    mesh.C3dBase::SetDefaults();
    // Set after the defaults, so the identity matrix is what remains.
    mesh.Placement().WritableOwnMatrix().MakeIdentity(false);
    return kErrNone;
}

// The file is left unchanged when this fails, as the block is added last.
int32_t AddTreeMaterialBlock(CPresetFile* file, const C3dMaterial* material)
{
    if (!file || !material)
        return kFailed;
    return AddMaterialBlock<CMaterialBlock>(*file, *material);
}

int32_t AddTreeParmsBlock(CPresetFile* file, const C3dTree* tree)
{
    const C3dTreeParms* parms = tree ? tree->TreeParms() : nullptr;
    if (!file || !parms)
        return kFailed;
    // The nothrow form gives null instead of throwing, which lets a lack of memory be reported as
    // kErrMemory.
    std::unique_ptr<CTreeParmsBlock> block(new (std::nothrow) CTreeParmsBlock);
    if (!block)
        return kErrMemory;
    // Branch counts and angles come in pairs through out parameters; the other values are read
    // straight from the parameters.
    int32_t minBranches = 0, maxBranches = 0;
    parms->BranchesPerSegment(minBranches, maxBranches);
    double minAngle = 0, maxAngle = 0;
    parms->BranchAngles(minAngle, maxAngle);
    block->SetMinBranchesPerSegment(minBranches);
    block->SetMaxBranchesPerSegment(maxBranches);
    block->SetMinSegments(parms->m_MinSegments);
    block->SetMaxSegments(parms->m_MaxSegments);
    block->SetLeafCount(parms->m_LeavesPerTwig);
    block->SetMinBranchAngle(minAngle);
    block->SetMaxBranchAngle(maxAngle);
    block->SetBranchStartWidth(parms->m_BranchStartWidth);
    block->SetBranchEndWidth(parms->m_BranchEndWidth);
    block->SetMinBranchingWidth(parms->m_MinBranchingWidth);
    block->SetMaxBranchingWidth(parms->m_MaxBranchingWidth);
    block->SetRandomness(parms->m_Randomness);
    block->SetSegmentDistribution(parms->m_SegmentDistribution);
    block->SetLeafSize(parms->m_LeafSize);
    block->SetLeafFormation(parms->m_LeafFormation);
    block->SetRotation(parms->m_Rotation);
    block->SetGravity(parms->m_Gravity);
    // The seed is not part of a tree's shape: it stays 0.
    if (!file->AddBlock(block.get()))
        return kErrMemory;
    block.release();
    return kErrNone;
}

// A null file is left for AddCurveBlock to refuse.
int32_t AddBranchCurveBlock(CPresetFile* file, const C3dTree* tree)
{
    const C3dTreeParms* parms = tree ? tree->TreeParms() : nullptr;
    return parms ? AddCurveBlock(file, *parms) : kFailed;
}

int32_t AddCurveBlock(CPresetFile* file, const C3dTreeParms& parms)
{
    if (!file)
        return kFailed;
    return AddFilled<CVectorListBlock>(*file, [&parms](CVectorListBlock& block) {
        // The points are stored in curve order, and ApplyBranchCurveBlock hands them back by
        // position, so the order must stay the same on both sides.
        C3dVector points[4];
        parms.BranchCurve(points[0], points[1], points[2], points[3]);
        for (const C3dVector& p : points)
            if (!block.AddVector(p.x, p.y, p.z))
                return false;
        return true;
    });
}

// A tree without a leaf mesh passes null on, which AddMeshBlock answers with 1.
int32_t AddLeafMeshBlock(CPresetFile* file, const C3dTree* tree)
{
    return AddMeshBlock(file, tree ? FirstLeafMesh(*tree) : nullptr);
}

int32_t AddMeshBlock(CPresetFile* file, const C3dTriangleMesh* mesh)
{
    if (!file || !mesh)
        return kFailed;
    // The tables are written whole and in order, so the face indices stay valid without
    // renumbering. Two triangles over four vertices give four vertex entries and two faces of
    // three indices per kind.
    return AddFilled<CMeshBlock>(*file, [mesh](CMeshBlock& block) {
        const auto& vertices = mesh->Vertices();
        for (uint32_t i = 0; i < vertices.count; ++i) {
            const C3dVector& p = vertices.entries[i];
            block.AddVertex(p.x, p.y, p.z);
        }
        const auto& normals = mesh->Normals();
        for (uint32_t i = 0; i < normals.count; ++i) {
            const C3dVector& n = normals.entries[i];
            block.AddNormal(n.x, n.y, n.z);
        }
        const auto& texCoords = mesh->TexCoords();
        for (uint32_t i = 0; i < texCoords.count; ++i) {
            const STexCoord& t = texCoords.entries[i];
            block.AddTexCoord(t.u, t.v);
        }
        const auto& faces = mesh->Faces();
        for (uint32_t f = 0; f < faces.count; ++f) {
            const C3dTriangleMesh::STriangle& face = faces.entries[f];
            // Once a step fails, made stays false, the remaining loops are passed over and the
            // whole block is given up.
            bool made = block.BeginFace() && block.SetFaceVertexCount(3);
            for (int c = 0; c < 3 && made; ++c)
                made = block.AddVertexIndex(face.vertices[c]);
            for (int c = 0; c < 3 && made; ++c)
                made = block.AddNormalIndex(face.normals[c]);
            for (int c = 0; c < 3 && made; ++c)
                made = block.AddTexCoordIndex(face.texCoords[c]);
            if (!made || !block.EndFace())
                return false;
        }
        return true;
    });
}

// Needs a first leaf mesh as well as the material, the same condition ApplyLeafMaterialBlock sets.
int32_t AddLeafMaterialBlock(CPresetFile* file, const C3dTree* tree)
{
    if (!file || !tree || !FirstLeafMesh(*tree) || !tree->LeafMaterial())
        return kFailed;
    return AddMaterialBlock<CLeafMaterialBlock>(*file, *tree->LeafMaterial());
}

// Stores the same bytes as the other material blocks, but in a plain CDataBlock.
int32_t AddMaterialDataBlock(CPresetFile* file, const C3dMaterial* material)
{
    if (!file || !material)
        return kFailed;
    return AddMaterialBlock<CDataBlock>(*file, *material);
}

// Decodes into the material the tree already has; a tree without one is not given one.
int32_t ApplyTreeMaterialBlock(CMaterialBlock* block, C3dTree* tree)
{
    if (!block || !tree || !tree->Material())
        return kFailed;
    try {
        return MaterialFromBlock(*block, *tree->Material());
    } catch (const std::exception&) {
        return kFailed;
    }
}

int32_t ApplyTreeParmsBlock(CTreeParmsBlock* block, C3dTree* tree, bool restoreSeed)
{
    C3dTreeParms* parms = tree ? tree->TreeParms() : nullptr;
    if (!block || !parms)
        return kFailed;
    parms->SetBranchesPerSegment(block->MinBranchesPerSegment(), block->MaxBranchesPerSegment());
    parms->m_MinSegments = block->MinSegments();
    parms->m_MaxSegments = block->MaxSegments();
    parms->m_LeavesPerTwig = block->LeafCount();
    parms->SetBranchAngles(block->MinBranchAngle(), block->MaxBranchAngle());
    parms->m_BranchStartWidth = block->BranchStartWidth();
    parms->m_BranchEndWidth = block->BranchEndWidth();
    parms->m_MinBranchingWidth = block->MinBranchingWidth();
    parms->m_MaxBranchingWidth = block->MaxBranchingWidth();
    parms->m_Randomness = block->Randomness();
    parms->m_SegmentDistribution = block->SegmentDistribution();
    parms->m_LeafSize = block->LeafSize();
    parms->m_LeafFormation = block->LeafFormation();
    parms->m_Gravity = block->Gravity();
    // Without restoreSeed the tree keeps its own seed and takes only the shape.
    if (restoreSeed)
        parms->m_Seed = block->Seed();
    return kErrNone;
}

int32_t ApplyBranchCurveBlock(CVectorListBlock* block, C3dTree* tree)
{
    C3dTreeParms* parms = tree ? tree->TreeParms() : nullptr;
    // A list of three vectors is refused here, before anything is taken; vectors after the fourth
    // are ignored.
    if (!block || !parms || block->VectorCount() < 4)
        return kFailed;
    // All four points are gathered before the curve is set, so a failure midway leaves the tree's
    // curve as it was.
    C3dVector points[4];
    for (C3dVector& p : points)
        if (!block->GetFirstVector(p.x, p.y, p.z) || !block->RemoveFirstVector())
            return kFailed;
    parms->SetBranchCurve(points[0], points[1], points[2], points[3]);
    return kErrNone;
}

// Builds the mesh and a new list aside and gives them to the parameters as the last step, so a
// failure leaves the tree's leaf shapes unchanged, though the block may already be emptied.
int32_t ApplyLeafMeshBlock(CMeshBlock* block, C3dTree* tree)
{
    C3dTreeParms* parms = tree ? tree->TreeParms() : nullptr;
    CLeafShapeList* list = parms ? parms->LeafShapeList() : nullptr;
    if (!block || !list || list->Count() < 1)
        return kFailed;
    struct MeshDeleter {
        void operator()(C3dTriangleMesh* mesh) const { delete mesh; }
    };
    std::unique_ptr<C3dTriangleMesh, MeshDeleter> mesh;
    if (PoolCreateOwned(mesh) != kErrNone || !mesh->IsValid())
        return kFailed;
    try {
        if (LeafMeshFromBlock(*block, *mesh) != kErrNone)
            return kFailed;
    } catch (const std::exception&) {
        return kFailed;
    }
    // The block stores no material, so the new mesh takes over that of the mesh it replaces.
    if (C3dTriangleMesh* old = list->Mesh(0))
        mesh->SetMaterial(old->Material());
    // A new list in place of the old one, which whatever else holds it (other parameters, leaves of
    // a grown tree) keeps as it was.
    CLeafShapeList* replaced = nullptr;
    if (PoolCreate(replaced) != kErrNone)
        return kFailed;
    // This reference keeps the list alive while it is being filled; the Release on each way out
    // gives it back.
    replaced->AddRef();
    if (!replaced->AddShape(mesh.get())) {
        replaced->Release();
        return kFailed;
    }
    // The list owns the mesh once AddShape has succeeded; before that, the unique_ptr deletes it
    // on failure.
    mesh.release();
    replaced->SetName(list->Name());
    replaced->m_Spare1 = list->m_Spare1;
    replaced->m_Spare2 = list->m_Spare2;
    replaced->m_Spare3 = list->m_Spare3;
    parms->SetLeafShapeList(replaced);
    replaced->Release();
    return kErrNone;
}

// Changes the existing leaf material in place, so a tree that has none, or has no leaf mesh, is
// refused.
int32_t ApplyLeafMaterialBlock(CLeafMaterialBlock* block, C3dTree* tree)
{
    if (!block || !tree || !FirstLeafMesh(*tree) || !tree->LeafMaterial())
        return kFailed;
    try {
        return MaterialFromBlock(*block, *tree->LeafMaterial());
    } catch (const std::exception&) {
        return kFailed;
    }
}
