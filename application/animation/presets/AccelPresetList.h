// The time room's list of velocity presets. Entry 0 is always the built-in identity; the factory
// file's presets are built in too, the user's file gives the others, each at the index stored with
// it. Once the list holds as many entries as the room has slots it keeps a free entry, so that a slot
// to store into is always reachable. The list owns every entry's curve and thumbnail.
#pragma once

#include "application/animation/presets/AccelPreset.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CResourceEnv;
class z3dCAccelEngine;
struct SVelocityPresetFiles;

class CAccelPresetList {
public:
    // The thumbnail slots of the room's preset strip.
    static constexpr uint32_t kSlots = 8;

    CAccelPresetList();
    CAccelPresetList(const CAccelPresetList&) = delete;
    CAccelPresetList& operator=(const CAccelPresetList&) = delete;
    ~CAccelPresetList();

    bool IsValid() const { return m_presets.IsValid(); }
    uint32_t Count() const { return m_presets.Count(); }
    // index < Count().
    const CAccelPreset& Entry(uint32_t index) const { return m_presets[index]; }
    // The entry's thumbnail is the caller's to make and draw.
    CAccelPreset& Entry(uint32_t index) { return m_presets[index]; }
    bool HasFreeEntry() const;

    // Clears and removes every entry.
    void RemoveAll();
    // The list anew: entry 0, then with withFactory the factory file's presets, built in, at their
    // indexes. A damaged preset (a record refused with 2, or an index past the list) is told to the
    // user and left out while the file's other presets still come in; 2 is then returned. 9 when
    // memory runs out, 13 when a resource block cannot be made, else the file's or a record's error;
    // the entries read so far stay.
    [[nodiscard]] int32_t BuildPresets(const SVelocityPresetFiles& files, bool withFactory);
    // BuildPresets with the factory file, then the user's presets (a missing user file holds none),
    // then a free entry when every entry is used. A factory file that fails does not keep the user's
    // presets out. The first error is returned. A user file that did not read whole is left alone
    // by SavePresets, which answers the same error; one whose only fault was damaged presets, told
    // and left out, is saved without them.
    [[nodiscard]] int32_t LoadPresets(const SVelocityPresetFiles& files);
    // Writes every used entry that is not built in into a new user file, which replaces the old one
    // only once it is complete and reads back; on failure the old file is as it was.
    [[nodiscard]] int32_t SavePresets(const SVelocityPresetFiles& files) const;
    // A free entry at the end when every entry is used; 9 when the list cannot grow.
    [[nodiscard]] int32_t KeepFreeEntry();
    // Copies curve into the free entry index as a user preset, extending the list with free entries
    // when it is shorter. Then, when the list holds kSlots or more entries and none is free, a free
    // entry is inserted after lastShown (the entry the last slot shows) and after index, its
    // index going to inserted (-1 when none is). 16 for a used entry, an index no slot can show, or a curve
    // that is not usable; 9 when memory runs out, with the list as it was.
    [[nodiscard]] int32_t StorePreset(
        uint32_t index, const z3dCAccelEngine& curve, uint32_t lastShown, int32_t& inserted);
    // Frees the user preset index. When the list holds more than kSlots entries the lowest free
    // entry that existed before is removed, its index going to removed (-1 when none is). False, with
    // nothing changed, for a built-in or free entry or an index past the list.
    bool DeletePreset(uint32_t index, int32_t& removed);
    // Every preset of env's file into the list, in the order of their ids, built in or not, as the
    // loads read each file: a damaged preset is told and left out (counted in leftOut, 2 at the
    // end), the others come in.
    [[nodiscard]] int32_t ReadFile(CResourceEnv& env, bool builtIn, uint32_t& leftOut);

private:
    // Puts entry in at index, after free entries up to it; clears entry on failure.
    [[nodiscard]] int32_t InsertRead_(CAccelPreset& entry, uint32_t index);

    CDynTable<CAccelPreset> m_presets;
    // Why the user's file did not read whole at the last load; 0 when it did.
    int32_t m_userFileError = 0;
};
