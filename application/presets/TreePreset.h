// Tree presets: preset stream files (".qto", description "Telmo Tree Preset", version 500, flags 0)
// that store one tree's shape, so that a later tree can be grown the same way. A preset holds, in
// this order and each only when its source exists: the tree's own material, its shape parameters,
// its branch curve, its first leaf mesh and its leaf material (TreePresetBlocks.h). Main thread only.
#pragma once

#include <cstdint>

class C3dTree;
class CFile;
class CFileSp;
class CPresetFile;

inline constexpr const char* kTreePresetDescription = "Telmo Tree Preset";
inline constexpr int32_t kTreePresetVersion = 500;
// The folder below the per-user store where presets are offered.
inline constexpr const char* kTreePresetFolder = "Presets/Trees/";

// The preset folder, made when missing (mode 0700). 0; otherwise the user is told -120, the answer
// is 1 and folder keeps what it held.
[[nodiscard]] int32_t FindTreePresetFolder(CFileSp& folder);
// Writes the preset of tree to target through a complete temporary file beside it, which then
// takes the target's place: a failure leaves no file where there was none and an existing target
// as it was. 0, or 1 for a null tree, a tree with nothing to store, or a failed write.
[[nodiscard]] int32_t WriteTreePreset(const CFileSp& target, C3dTree* tree);
// The same preset into a file open for writing (on disk or on an image), whose contents it replaces;
// the file stays open. 0, or 1 as above and for a closed file.
[[nodiscard]] int32_t WriteTreePreset(CFile& file, C3dTree* tree);
// Applies every block of the preset at source to tree in file order (the seed only with
// restoreSeed); blocks that do not apply leave their part of the tree as it was. 0; -36, told to
// the user, when the file is no preset (nothing is applied then); the open's code when the file
// cannot be opened; 1 for a null tree or when memory runs out.
[[nodiscard]] int32_t ReadTreePreset(const CFileSp& source, C3dTree* tree, bool restoreSeed);
// The same from the start of a file open for reading (on disk or on an image), which stays open; 1
// also for a closed file.
[[nodiscard]] int32_t ReadTreePreset(CFile& file, C3dTree* tree, bool restoreSeed);

// Any preset into the existing file at spec, closed afterwards; false when any step fails.
bool WritePresetInto(CPresetFile& preset, const CFileSp& spec);
// The blocks of the open file, from its start, into preset, the stream released again: 0; -36 when
// the file is no preset (not told); 1 when memory runs out.
[[nodiscard]] int32_t ReadPresetFrom(CPresetFile& preset, CFile& file);
