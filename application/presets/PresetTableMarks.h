// What the preset palettes keep in the open collection's table: each entry's identity and, in its
// first user word, whether the preset is marked; where the grid starts when scrolled to its end; and
// the rewriting of a preset's description; the identities of any collection's table; the ray-trace
// settings of the palettes' previews.
#pragma once

#include <cstdint>
#include <vector>

class CResTypeTable;
class CPreviewObject;
class CResourceEnv;
class CSpoolSys;

namespace presets {

// The table's entries; 0 without a table.
uint32_t TableCount(const CResTypeTable* table);
// The identity and mark of the entry at position; false outside the table or when it cannot be held.
bool TableEntryAt(CResTypeTable* table, uint32_t position, int32_t& identity, int32_t& mark);
bool SetTableMark(CResTypeTable* table, uint32_t position, int32_t mark);
// The first preset shown with the last of n in the last of rows rows of columns cells.
uint32_t ScrolledToEnd(uint32_t n, uint32_t columns, uint32_t rows);
// The name and text of the identity's existing description record of type written back; a missing
// description is not made (6). Else 0 or the write's code.
[[nodiscard]] int32_t RewriteDescription(
    CResourceEnv* env, const char* type, int32_t identity, const char* name, const char* text);

// The identities of env's table of type appended in table order; false when it has none (code 0)
// or cannot be held (code the table's).
bool TableIdentities(CResourceEnv* env, const char* type, std::vector<int32_t>& identities, int32_t& code);
// The code of an environment that failed to open: its own, else the damaged-media code.
int32_t EnvCode(const CResourceEnv& env);
// The application's spool; null without an application.
CSpoolSys* AppSpool();

// The palettes' previews: anti-aliased, the scan line shown, progressive passes from step 4.
void UsePaletteRenderSettings(CPreviewObject& preview);

} // namespace presets
