// Reads the input as a tree preset into a small grown tree with both materials. Every input must end
// in a result code with the tree still whole: its leaf shapes a list of at least one mesh whose faces
// stay inside its tables, its branch curve inside the unit square. A preset that reads is written
// from the tree again, and that file must read back. Both files are held in memory (CFileImage) and
// go through the code that reads and writes presets on disk, without its system calls.
#include "application/materials/material/3dMaterial.h"
#include "application/presets/TreePreset.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileImage.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

namespace {

C3dTree* GrownTree()
{
    auto* tree = new C3dTree;
    C3dTreeParms parms;
    parms.SetBranchesPerSegment(1, 1);
    parms.m_MinSegments = 2;
    parms.m_MaxSegments = 2;
    parms.m_LeavesPerTwig = 2;
    parms.m_LeafSize = 0.05;
    parms.m_Seed = 17;
    if (tree->Generate(&parms) != 0)
        std::abort();
    tree->SetMaterial(C3dMaterial::CreateDefault());
    tree->SetLeafMaterial(C3dMaterial::CreateDefault());
    return tree;
}

bool Inside(int32_t index, uint32_t count, bool noneAllowed)
{
    return (noneAllowed && index == -1) || (index >= 0 && uint32_t(index) < count);
}

void CheckWhole(const C3dTree& tree)
{
    const C3dTreeParms& parms = *tree.TreeParms();
    const CLeafShapeList* list = parms.LeafShapeList();
    if (!list || list->Count() < 1 || !list->Mesh(0))
        std::abort();
    const C3dTriangleMesh& mesh = *list->Mesh(0);
    const uint32_t vertices = mesh.Vertices().count;
    const uint32_t normals = mesh.Normals().count;
    const uint32_t pairs = mesh.TexCoords().count;
    const auto& faces = mesh.Faces();
    for (uint32_t f = 0; f < faces.count; ++f)
        for (int c = 0; c < 3; ++c) {
            const C3dTriangleMesh::STriangle& face = faces.entries[f];
            if (!Inside(face.vertices[c], vertices, false) || !Inside(face.normals[c], normals, true)
                || !Inside(face.texCoords[c], pairs, true))
                std::abort();
        }
    C3dTreeParms probe;
    C3dVector p1, p2, p3, p4;
    parms.BranchCurve(p1, p2, p3, p4);
    if (!probe.SetBranchCurve(p1, p2, p3, p4))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool started = fuzz::Start("FuzzTreePreset");
    if (!started)
        return 0;
    static C3dTree* tree = GrownTree();
    static const C3dTreeParms grown(*tree->TreeParms());
    static C3dMaterial* const material = C3dMaterial::CreateDefault();
    static C3dMaterial* const leaves = C3dMaterial::CreateDefault();
    // Every input starts from the grown tree: it is made whole again once the input is done, so
    // what the input made is freed with it and libFuzzer sees as many frees as allocations (an input
    // that leaves more is run again to look for a leak).
    const struct SRestore {
        ~SRestore()
        {
            *tree->TreeParms() = grown;
            if (tree->Material()->CopyFrom(*material) != 0 || tree->LeafMaterial()->CopyFrom(*leaves) != 0)
                std::abort();
        }
    } restore;
    CFileImage input(reinterpret_cast<const char*>(data), uint32_t(size));
    CFile in(input);
    if (in.Open(CFile::kPermRead) != 0)
        std::abort();
    const int32_t read = ReadTreePreset(in, tree, true);
    CheckWhole(*tree);
    if (read != 0)
        return 0;
    CFileImage again;
    CFile out(again);
    if (out.Create() != 0 || out.Open(CFile::kPermReadWrite) != 0 || WriteTreePreset(out, tree) != 0
        || out.Close() != 0 || out.Open(CFile::kPermRead) != 0 || ReadTreePreset(out, tree, true) != 0)
        std::abort();
    CheckWhole(*tree);
    return 0;
}
