// The installed leaf presets (".lps") and tree-shape presets (".tps") that the tree lab's two combos
// offer: one per species of a fixed list, and a last leaf preset "User Leaf.lps" that the user may
// replace by a file of the same name in the per-user store's "Presets/Leaves". The key of the n-th
// entry (from 1) is n as four upper-case hexadecimal digits, which is also its command in the
// combo's menu. The build writes the files into the data folder from a readable species table.
#pragma once

#include "framework/foundation/FileSp.h"

#include <cstdint>
#include <string>

class CInstalledTreePresets {
public:
    enum EKind : int32_t { kLeaves = 0, kTreeShapes = 1 };
    static constexpr int32_t kSpeciesCount = 60;
    static constexpr const char* kUserLeaf = "User Leaf";
    // Installed presets carry this version and flag bit 0.
    static constexpr int32_t kInstalledVersion = 500;
    static constexpr int32_t kInstalledFlag = 0x1;

    // 61 leaf entries, 60 tree-shape entries.
    static int32_t Count(EKind kind);
    // The species of entry index (from 0), or "User Leaf" for the last leaf entry; null outside.
    static const char* EntryName(int32_t index);
    // The key of entry index (from 0).
    static int32_t Key(int32_t index);
    // ".lps" or ".tps".
    static const char* Extension(EKind kind);
    // "Presets/Leaves/Installed/" or "Presets/Treeshapes/Installed/" of the data folder.
    static const char* Folder(EKind kind);
    // The file name of the entry of key in the kind's table; empty when none has it.
    static std::string FileName(EKind kind, int32_t key);
    // The key of the entry whose file name is name; 0 when none.
    static int32_t KeyOf(EKind kind, const char* name);
    // Where the file of that name is read: "User Leaf.lps" from the per-user store when it is there,
    // everything else from the data folder. 0, or the resolver's code when no path can be formed.
    [[nodiscard]] static int32_t Locate(EKind kind, const std::string& fileName, CFileSp& spec);
};
