// The counters of one render: pixels traced and anti-aliased, rays, intersection tests and the
// elapsed time. Fourteen 32-bit unsigned fields in this order and nothing else, stored as 56 bytes;
// counters wrap at 2^32.
#pragma once

#include <cstddef>
#include <cstdint>

class CRenderStats {
public:
    static constexpr size_t kStoredSize = 56;

    void Clear() { *this = CRenderStats(); }
    // Sets the two sums and splits the seconds into days, hours, minutes and seconds.
    void SetElapsed(uint32_t seconds);
    // Adds the counted fields and the seconds of other (the sums, days, hours and minutes are the
    // caller's to set afterwards with SetElapsed).
    CRenderStats& Add(const CRenderStats& other);
    // Appends the elapsed time, [d:]hh:mm:ss with the hours left out when there are no days and no
    // hours: 00:59, 1:02:03, 1:00:00:05. The text never grows past size bytes, terminator included.
    void FormatElapsed(char* text, size_t size) const;

    // Fields in order, each big-endian.
    void Store(uint8_t (&out)[kStoredSize]) const;
    void Load(const uint8_t (&in)[kStoredSize]);

    bool operator==(const CRenderStats&) const = default;

    uint32_t m_nPixels = 0;
    uint32_t m_nAntiAliased = 0;
    uint32_t m_nPrimaryRays = 0;
    uint32_t m_nShadowRays = 0;
    uint32_t m_nTotalRays = 0; // primary + shadow, by SetElapsed
    uint32_t m_nRayHits = 0;
    uint32_t m_nRayMisses = 0;
    uint32_t m_nIntersects = 0; // hits + misses, by SetElapsed
    uint32_t m_nDays = 0;
    uint32_t m_nHours = 0;
    uint32_t m_nMinutes = 0;
    uint32_t m_nSeconds = 0;
    uint32_t m_nSpare1 = 0; // summed and carried, never counted
    uint32_t m_nSpare2 = 0;
};
