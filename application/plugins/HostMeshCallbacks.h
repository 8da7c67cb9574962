// Slots 108-123 of the host callback block: the import list, a mesh's arrays and faces, and its
// shading. The import list is module-wide: at most 500 meshes made by CreateObject since the last
// BeginImport, read by EndImport.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

#include <cstdint>

class C3dObject;

void FillMeshCallbacks(QVHostCallbacks& block);

inline constexpr uint32_t kImportListLimit = 500;
// Lists a new mesh while fewer than kImportListLimit are listed.
void EnterImportList(C3dObject* mesh);
// Clears the list entry of an object that leaves the document.
void ForgetImportedMesh(C3dObject* object);
// The meshes listed now, cleared entries included.
uint32_t ImportListCount();
