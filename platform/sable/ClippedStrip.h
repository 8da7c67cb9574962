// Triangle strips cut at horizontal levels (heights y of the strip's own vertices) by
// GL clip planes, for height fields whose low and high clip levels remove part of the surface. A
// lid strip, given by the caller at the cut level, closes the opening the cut leaves.
#pragma once

#include <cstdint>

class CContextBase;
struct CSVertex;

// Keeps what lies between the levels low and high.
void DrawClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float high, float low);
// Without a lid: keeps what lies at or below the level. With a lid and no strip: the whole lid. With
// both (the lid strip taking the strip's places, lidCount == count): only the lid, over the part of
// the strip that rises above the level, so it closes the cut top and nothing else.
void DrawLowClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float level,
    const CSVertex* lid, int32_t lidCount);
// The same the other way up: keeps what lies at or above the level, and the lid closes the part of
// the strip that sinks below it.
void DrawHighClippedTriStrip(CContextBase* context, const CSVertex* strip, int32_t count, float level,
    const CSVertex* lid, int32_t lidCount);
