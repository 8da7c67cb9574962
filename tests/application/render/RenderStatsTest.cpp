/*
 * Checks the render counters: splitting and printing the elapsed time, summing, adding, clearing
 * and the stored byte form. SetElapsed has two jobs, filling the time units and recomputing the
 * two totals from the single counters, whereas Add leaves those totals and the larger time units
 * alone. Counted supplies distinct values, some chosen to overflow 32 bits.
 */
#include "application/render/RenderStats.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

CRenderStats Counted()
{
    CRenderStats s;
    s.m_nPixels = 100;
    s.m_nAntiAliased = 7;
    s.m_nPrimaryRays = 0xFFFFFFF0u;
    s.m_nShadowRays = 0x20;
    s.m_nRayHits = 11;
    s.m_nRayMisses = 13;
    s.m_nSeconds = 30;
    s.m_nSpare1 = 0x80000000u;
    s.m_nSpare2 = 5;
    s.m_nDays = 2;
    s.m_nHours = 3;
    s.m_nMinutes = 4;
    // These totals deliberately disagree with the counters above, so a test can tell whether they
    // were recomputed or left as they were.
    s.m_nTotalRays = 17;
    s.m_nIntersects = 19;
    return s;
}

std::string Elapsed(uint32_t seconds)
{
    CRenderStats s;
    s.SetElapsed(seconds);
    // FormatElapsed appends to the text already in the buffer, so the buffer must start as an
    // empty string.
    char text[64] = "";
    s.FormatElapsed(text, sizeof text);
    return text;
}

} // namespace

TEST(CRenderStats, SetElapsedSplitsTheSecondsAndFormatElapsedShowsThem)
{
    struct Case {
        uint32_t seconds;
        uint32_t days, hours, minutes, secs;
        const char* text;
    };
    // Days and hours appear only from the first one that is not zero, and that leading unit is not
    // padded; minutes and seconds are always shown. For UINT32_MAX, 49710 days leave 23295
    // seconds, which is 6:28:15.
    const Case cases[] = {
        {0, 0, 0, 0, 0, "00:00"},
        {5, 0, 0, 0, 5, "00:05"},
        {59, 0, 0, 0, 59, "00:59"},
        {600, 0, 0, 10, 0, "10:00"},
        {3600, 0, 1, 0, 0, "1:00:00"},
        {3723, 0, 1, 2, 3, "1:02:03"},
        {36000, 0, 10, 0, 0, "10:00:00"},
        {86399, 0, 23, 59, 59, "23:59:59"},
        {86400, 1, 0, 0, 0, "1:00:00:00"},
        {86405, 1, 0, 0, 5, "1:00:00:05"},
        {90061, 1, 1, 1, 1, "1:01:01:01"},
        {12 * 86400 + 11 * 3600 + 10 * 60 + 9, 12, 11, 10, 9, "12:11:10:09"},
        {UINT32_MAX, 49710, 6, 28, 15, "49710:06:28:15"},
    };
    for (const Case& c : cases) {
        CRenderStats s;
        s.SetElapsed(c.seconds);
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(s.m_nDays, c.days);
        EXPECT_EQ(s.m_nHours, c.hours);
        EXPECT_EQ(s.m_nMinutes, c.minutes);
        EXPECT_EQ(s.m_nSeconds, c.secs);
        EXPECT_EQ(Elapsed(c.seconds), c.text);
    }
}

TEST(CRenderStats, SetElapsedSumsTheRaysAndTestsWithWrapAround)
{
    CRenderStats s = Counted();
    s.SetElapsed(0);
    // 0xFFFFFFF0 primary plus 0x20 shadow rays wrap to 0x10, and 11 hits plus 13 misses give 24
    // tests.
    EXPECT_EQ(s.m_nTotalRays, 0x10u);
    EXPECT_EQ(s.m_nIntersects, 24u);
}

TEST(CRenderStats, FormatElapsedAppendsWithinTheBuffer)
{
    CRenderStats s;
    s.SetElapsed(3723);
    char text[32] = "took ";
    s.FormatElapsed(text, sizeof text);
    EXPECT_STREQ(text, "took 1:02:03");

    // A short buffer keeps what fits, terminated.
    char shortText[9] = "took ";
    // The initializer filled the rest of the array with zeros. Overwriting them proves that the
    // terminator after the eight characters that fit is written by the call.
    std::memset(shortText + 6, 'x', 3);
    s.FormatElapsed(shortText, sizeof shortText);
    EXPECT_STREQ(shortText, "took 1:0");

    // No terminator inside the buffer: nothing is written.
    char full[4] = {'a', 'b', 'c', 'd'};
    s.FormatElapsed(full, sizeof full);
    EXPECT_EQ(std::string(full, 4), "abcd");
    s.FormatElapsed(nullptr, 10);
}

TEST(CRenderStats, AddOfItselfDoublesTheCountedFieldsOnly)
{
    CRenderStats s = Counted();
    const CRenderStats before = s;
    // Source and target are the same object, so each field must be read before it is overwritten;
    // the returned reference is the target itself.
    EXPECT_EQ(&s.Add(s), &s);
    EXPECT_EQ(s.m_nPixels, 200u);
    EXPECT_EQ(s.m_nAntiAliased, 14u);
    EXPECT_EQ(s.m_nPrimaryRays, 0xFFFFFFE0u); // wraps at 2^32
    EXPECT_EQ(s.m_nShadowRays, 0x40u);
    EXPECT_EQ(s.m_nRayHits, 22u);
    EXPECT_EQ(s.m_nRayMisses, 26u);
    // The seconds are added without a carry, so 60 stays 60 and the minutes do not move.
    EXPECT_EQ(s.m_nSeconds, 60u);
    EXPECT_EQ(s.m_nSpare1, 0u);
    EXPECT_EQ(s.m_nSpare2, 10u);
    // The sums and the larger time units are the caller's to set with SetElapsed.
    EXPECT_EQ(s.m_nTotalRays, before.m_nTotalRays);
    EXPECT_EQ(s.m_nIntersects, before.m_nIntersects);
    EXPECT_EQ(s.m_nDays, before.m_nDays);
    EXPECT_EQ(s.m_nHours, before.m_nHours);
    EXPECT_EQ(s.m_nMinutes, before.m_nMinutes);

    s.Clear();
    EXPECT_EQ(s, CRenderStats());
}

TEST(CRenderStats, StoresFourteenBigEndianWordsInFieldOrder)
{
    static_assert(CRenderStats::kStoredSize == 56);
    CRenderStats s;
    // This array spells out the stored order, in which the totals sit among the counters. The low
    // byte of each value is its position, so two swapped fields would show.
    uint32_t* fields[] = {&s.m_nPixels, &s.m_nAntiAliased, &s.m_nPrimaryRays, &s.m_nShadowRays,
        &s.m_nTotalRays, &s.m_nRayHits, &s.m_nRayMisses, &s.m_nIntersects, &s.m_nDays, &s.m_nHours,
        &s.m_nMinutes, &s.m_nSeconds, &s.m_nSpare1, &s.m_nSpare2};
    for (uint32_t i = 0; i < 14; ++i)
        *fields[i] = 0x01020300u + i;
    uint8_t bytes[CRenderStats::kStoredSize];
    s.Store(bytes);
    for (uint32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(bytes[4 * i], 1);
        EXPECT_EQ(bytes[4 * i + 1], 2);
        EXPECT_EQ(bytes[4 * i + 2], 3);
        EXPECT_EQ(bytes[4 * i + 3], i);
    }
    CRenderStats back;
    back.Load(bytes);
    EXPECT_EQ(back, s);
}
