// The built-in leaf: a cupped, pointed blade on a thin stem, from fixed data. The stem starts at the
// origin, the leaf runs along +y to its tip at y = 1, is symmetric about x = 0 and curls toward +z.
// Trees grown without leaf shapes of their own carry a list named "Default" holding this mesh.
#pragma once

#include <cstdint>

class C3dTriangleMesh;
class CLeafShapeList;

inline constexpr const char* kDefaultLeafShapeName = "Default";

// Fills an empty mesh with the leaf: 20 vertices, 20 texture coordinates (u = x + 0.5, v = y), 20
// faces, bounds and face axes, normals smoothed over 180 degrees, smooth and closed flags, identity
// placement. 0, 9 when memory runs out, or the code of a failing preparation step.
[[nodiscard]] int32_t BuildDefaultLeafMesh(C3dTriangleMesh& mesh);

// A new list named "Default" holding one reference for the caller, with one shape whose mesh
// BuildDefaultLeafMesh fills. False for a null address or when any step fails; *list is set only on
// success, so the caller's pointer stays as it was otherwise.
bool BuildDefaultLeafShapeList(CLeafShapeList** list);
