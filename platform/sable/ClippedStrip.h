// Triangle strips cut at horizontal levels (heights y of the strip's own vertices) by
// GL clip planes, for height fields whose low and high clip levels remove part of the surface. A
// lid strip, given by the caller at the cut level, closes the opening the cut leaves.
#pragma once

#include <cstdint>

class CContextBase;
struct CSVertex;

// Keeps what lies between the levels low and high.
void DrawClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float high, float low);
// Keeps what lies at or below the level, then draws the lid strip (when given) closing the cut top.
void DrawLowClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float level,
    const CSVertex* lid, int32_t lidCount);
// Keeps what lies at or above the level, then draws the lid strip (when given) closing the cut bottom.
void DrawHighClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float level,
    const CSVertex* lid, int32_t lidCount);
