// The blocks of a tree preset and what each carries of a tree: its own (trunk) material (type 5),
// its shape parameters (6), the four control points of its branch curve (3), the mesh of its first
// leaf shape (1) and its leaf material (4). Writers add at most one block to a preset file, which
// owns it; appliers change only what their block carries and leave the tree as it was in that
// respect when they fail. Both answer 0, or 1 for a missing argument, a missing source or target,
// or a block they cannot make or apply (AddTreeParmsBlock: 9 when the block cannot be allocated).
// The tree's parameters are those of its body (C3dTree::TreeParms). Main thread only.
#pragma once

#include <cstdint>

class C3dMaterial;
class C3dTree;
class C3dTreeParms;
class C3dTriangleMesh;
class CDataBlock;
class CLeafMaterialBlock;
class CMaterialBlock;
class CMeshBlock;
class CPresetFile;
class CTreeParmsBlock;
class CVectorListBlock;

[[nodiscard]] int32_t AddTreeMaterialBlock(CPresetFile* file, const C3dMaterial* material);
[[nodiscard]] int32_t AddTreeParmsBlock(CPresetFile* file, const C3dTree* tree);
[[nodiscard]] int32_t AddBranchCurveBlock(CPresetFile* file, const C3dTree* tree);
// The branch curve of parms.
[[nodiscard]] int32_t AddCurveBlock(CPresetFile* file, const C3dTreeParms& parms);
// Vertices, normals and texture pairs (widened to doubles) in table order, then every face with its
// three vertex, normal and texture indices.
[[nodiscard]] int32_t AddLeafMeshBlock(CPresetFile* file, const C3dTree* tree);
// The same of any mesh.
[[nodiscard]] int32_t AddMeshBlock(CPresetFile* file, const C3dTriangleMesh* mesh);
// The tree's leaf material, when its parameters have a first leaf shape.
[[nodiscard]] int32_t AddLeafMaterialBlock(CPresetFile* file, const C3dTree* tree);
// A material block of type 2, as leaf and tree-shape presets carry their material.
[[nodiscard]] int32_t AddMaterialDataBlock(CPresetFile* file, const C3dMaterial* material);

// A material block's bytes into material, which is as it was when they do not read: 0 or 1.
[[nodiscard]] int32_t MaterialFromBlock(CDataBlock& block, C3dMaterial& material);
// The block's tables and faces drained into an empty mesh, which is then prepared as a leaf shape.
// 1 for a face with fewer than three indices of a kind or an index outside its table (-1, none, is
// allowed for normals and texture pairs), 9 without memory, else the preparation's code.
[[nodiscard]] int32_t LeafMeshFromBlock(CMeshBlock& block, C3dTriangleMesh& mesh);
// Into the tree's own material, which must exist.
[[nodiscard]] int32_t ApplyTreeMaterialBlock(CMaterialBlock* block, C3dTree* tree);
// Every field but the rotation, which the tree keeps; the seed only with restoreSeed.
[[nodiscard]] int32_t ApplyTreeParmsBlock(CTreeParmsBlock* block, C3dTree* tree, bool restoreSeed);
// The first four vectors become the curve unless it leaves the unit square (then the old curve
// stays, and the answer is still 0); fewer than four answer 1.
[[nodiscard]] int32_t ApplyBranchCurveBlock(CVectorListBlock* block, C3dTree* tree);
// The parameters' leaf shapes become one shape made from the block, with the material of the old
// first shape, in a new list of the old one's name: whatever else holds the old list (other
// parameters, the leaves of a grown tree) keeps its shapes. A face with fewer than three indices of a kind,
// or with an index outside its table (-1, none, is allowed for normals and texture pairs), fails the block.
[[nodiscard]] int32_t ApplyLeafMeshBlock(CMeshBlock* block, C3dTree* tree);
// Into the tree's leaf material, which must exist, as must a first leaf shape.
[[nodiscard]] int32_t ApplyLeafMaterialBlock(CLeafMaterialBlock* block, C3dTree* tree);
