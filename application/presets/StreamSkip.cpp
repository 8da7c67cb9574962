/*
 * Drops bytes by reading them through one fixed scratch buffer: a 40000-byte skip reads 16000,
 * 16000, then 8000.
 */
#include "application/presets/StreamSkip.h"

#include "application/presets/IPStream.h"

#include <algorithm>
#include <array>

void SkipStreamBytes(IPStream& stream, uint32_t count)
{
    std::array<char, kSkipPiece> scratch;
    while (count > 0) {
        const uint32_t piece = std::min(count, kSkipPiece);
        stream.ReadBytes(scratch.data(), piece);
        count -= piece;
    }
}
