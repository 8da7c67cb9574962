// The stored form of a path vertex track: one resource entry holding the 148-byte timeline header
// (version 1, order word, key count, 0, curve table size, cycle mode), then for each key a 56-byte
// record (time, mode word, 32 reserved bytes, vertex count v, vertex byte count 100 v, the table's
// tag) followed by its v vertices, and the time-remapping curve's table when the header gives its
// size. Header and records are in the writer's byte order, told by the order word; the vertices are
// always big-endian. The entry's length is exactly what the header and records add up to.
#pragma once

#include "application/scene/TimelineResParms.h"

#include <cstdint>

inline constexpr uint32_t kPathKeyRecordSize = 56;

// The context's timeline must be a path vertex timeline (16 otherwise) whose keys all have tables
// (2 otherwise). A taken identity while NewIdentityOnDuplicate is off writes nothing and answers 0.
[[nodiscard]] int32_t WritePathVertexKeys(CTimelineResParms& parms);
// Into a new, empty path vertex timeline. 2 for a block of another version, length or vertex byte
// count, 9 when a table cannot be made; the timeline is left without keys after any failure.
[[nodiscard]] int32_t ReadPathVertexKeys(CTimelineResParms& parms);
