/*
 * Splits, sums, prints and stores the statistics of a render. The counters are added up first;
 * SetElapsed then derives the two sums and the time parts, which FormatElapsed prints. Store and
 * Load walk one field table, so both follow the same order.
 */
#include "application/render/RenderStats.h"

#include "framework/foundation/ByteFlip.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

using Field = uint32_t CRenderStats::*;
// The stored order.
constexpr Field kFields[] = {&CRenderStats::m_nPixels, &CRenderStats::m_nAntiAliased,
    &CRenderStats::m_nPrimaryRays, &CRenderStats::m_nShadowRays, &CRenderStats::m_nTotalRays,
    &CRenderStats::m_nRayHits, &CRenderStats::m_nRayMisses, &CRenderStats::m_nIntersects,
    &CRenderStats::m_nDays, &CRenderStats::m_nHours, &CRenderStats::m_nMinutes, &CRenderStats::m_nSeconds,
    &CRenderStats::m_nSpare1, &CRenderStats::m_nSpare2};
// Catches a table of the wrong length, but not a changed order, which would alter the stored form.
static_assert(sizeof kFields / sizeof kFields[0] * 4 == CRenderStats::kStoredSize);

} // namespace

void CRenderStats::SetElapsed(uint32_t seconds)
{
    m_nTotalRays = m_nPrimaryRays + m_nShadowRays;
    m_nIntersects = m_nRayHits + m_nRayMisses;
    // 93784 seconds give 1 day with 7384 left, hence 2 hours, 3 minutes and 4 seconds.
    m_nDays = seconds / 86400;
    const uint32_t r = seconds % 86400;
    m_nHours = r / 3600;
    m_nMinutes = r % 3600 / 60;
    m_nSeconds = r % 60;
}

CRenderStats& CRenderStats::Add(const CRenderStats& other)
{
    m_nPixels += other.m_nPixels;
    m_nAntiAliased += other.m_nAntiAliased;
    m_nPrimaryRays += other.m_nPrimaryRays;
    m_nShadowRays += other.m_nShadowRays;
    m_nRayHits += other.m_nRayHits;
    m_nRayMisses += other.m_nRayMisses;
    // The sum can pass 59: 40 and 30 leave 70 here until SetElapsed(70) turns it into 1 minute and
    // 10 seconds.
    m_nSeconds += other.m_nSeconds;
    m_nSpare1 += other.m_nSpare1;
    m_nSpare2 += other.m_nSpare2;
    return *this;
}

void CRenderStats::FormatElapsed(char* text, size_t size) const
{
    if (!text || size == 0)
        return;
    // The text must already hold a terminated string. Without a terminator within size bytes there
    // is no place to append, and the buffer stays as it is.
    const size_t used = strnlen(text, size);
    if (used == size)
        return;
    char* out = text + used;
    const size_t room = size - used;
    // Each field below 10 takes a leading zero, except the leading days (and hours without days).
    if (m_nDays != 0)
        std::snprintf(out, room, "%" PRIu32 ":%s%" PRIu32 ":%s%" PRIu32 ":%s%" PRIu32, m_nDays,
            m_nHours < 10 ? "0" : "", m_nHours, m_nMinutes < 10 ? "0" : "", m_nMinutes,
            m_nSeconds < 10 ? "0" : "", m_nSeconds);
    else if (m_nHours != 0)
        std::snprintf(out, room, "%" PRIu32 ":%s%" PRIu32 ":%s%" PRIu32, m_nHours, m_nMinutes < 10 ? "0" : "",
            m_nMinutes, m_nSeconds < 10 ? "0" : "", m_nSeconds);
    else
        std::snprintf(out, room, "%s%" PRIu32 ":%s%" PRIu32, m_nMinutes < 10 ? "0" : "", m_nMinutes,
            m_nSeconds < 10 ? "0" : "", m_nSeconds);
}

void CRenderStats::Store(uint8_t (&out)[kStoredSize]) const
{
    uint8_t* p = out;
    for (const Field f : kFields) {
        const uint32_t v = PelixByteFlip_(this->*f);
        // Copied as bytes because a byte array need not be aligned for 32-bit access.
        std::memcpy(p, &v, 4);
        p += 4;
    }
}

void CRenderStats::Load(const uint8_t (&in)[kStoredSize])
{
    const uint8_t* p = in;
    for (const Field f : kFields) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        this->*f = PelixByteFlip_(v);
        p += 4;
    }
}
