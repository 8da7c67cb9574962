// The velocity preset files: resource files (creator "Tel6", type "Ttme") whose "aeppreset"
// resources each hold one curve record, with the entry's index as the resource id. The factory file
// lies in the data folder and is only read; the user's file lies in the per-user store, in a folder
// of mode 0700, and is replaced whole on every save.
#pragma once

#include "application/animation/presets/AccelRecord.h"

#include <cstdint>
#include <memory>
#include <string>

class CAccelPreset;
class CFileSp;
class CResRef;
class CResourceEnv;
class CSubscriber;

inline constexpr const char* kVelocityPresetResType = "aeppreset";
inline constexpr const char* kVelocityPresetCreator = "Tel6";
inline constexpr const char* kVelocityPresetFileType = "Ttme";

// The folder and the two file names, items 0, 1 and 2 of the time room's text list 1000. Each is a
// relative name; the file names name no folder.
struct SVelocityPresetFiles {
    std::string folder;
    std::string user;
    std::string factory;
};

// The path of the factory file (data folder) or of the user's file (per-user store, whose folder is
// made with mode 0700 when missing). 16 for a name that is empty, absolute or climbs out of its
// folder; else the resolver's code.
[[nodiscard]] int32_t ResolveVelocityPresetFile(
    const SVelocityPresetFiles& files, bool factory, CFileSp& spec);

// Opens a resource file of presets at spec, creating it with read and write permission when missing.
[[nodiscard]] int32_t OpenVelocityPresetEnv(
    const CFileSp& spec, int32_t permission, std::unique_ptr<CResourceEnv>& env);

// Opens the factory or the user's file for reading; -43 when it does not exist, else the
// environment's code.
[[nodiscard]] int32_t OpenVelocityPresetFile(
    std::unique_ptr<CResourceEnv>& env, const SVelocityPresetFiles& files, bool factory);

// Reads the resource into entry: a new curve in place of its own, the flags with kUsed set, and
// index from the record. 2 for a record that is short, of another version, with a point outside
// the unit square, not a number or out of time order, or whose curve has fewer than two points or
// does not run from time 0 to 1, with the reason in fault when given; 9 when memory runs out; else
// the resource's error. On failure entry is unchanged.
[[nodiscard]] int32_t ReadVelocityPreset(CResourceEnv* env, CSubscriber& block, const CResRef& reference,
    CAccelPreset& entry, int32_t& index, CAccelRecord::SFault* fault = nullptr);

// Stores entry's curve as the resource, with index in the record; the block must be unsubscribed
// and unheld. 16 for an entry without a usable curve (it would not read back), 9 when the block
// cannot grow, else the resource's error.
[[nodiscard]] int32_t WriteVelocityPreset(CResourceEnv* env, CSubscriber& block, const CResRef& reference,
    const CAccelPreset& entry, int32_t index);
