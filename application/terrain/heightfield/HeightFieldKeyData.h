// The stored form of a terrain's spool-key channels (elevation maps, colour tables): the 148-byte
// key-block header, per key a 60-byte record (time, mode word, 32 zero bytes, data length L, 8 zero
// bytes, the block's tag) followed by its L data bytes in big-endian order, then the curve table.
// The records are in the writer's byte order; the key data are big-endian whatever the order word.
#pragma once

#include "application/scene/storage/TimelineResParms.h"

#include <cstdint>

enum class EHeightFieldData {
    // n x n 16-bit elevations per key, tagged n (2..4096).
    Elevations,
    // 256 32-bit colours per key.
    Colors,
};

inline constexpr uint32_t kSpoolKeyRecordSize = 60;

// Writes the spool-key timeline under parms.reference, or under a free number when that one is
// taken; the number written goes to parms.reference. 16 for another timeline type, 9 when a block
// cannot be made or held.
[[nodiscard]] int32_t WriteHeightFieldData(CTimelineResParms& parms, EHeightFieldData kind);
// Reads the entry into the new, empty spool-key timeline: 6 when it is missing, 2 for a block of
// another shape (or key data that do not fit their kind), 9 when a block cannot be made.
[[nodiscard]] int32_t ReadHeightFieldData(CTimelineResParms& parms, EHeightFieldData kind);
