/*
 * Exercises the record of 25 per-family names and colours, both in memory and in its stored form.
 * The fixture builds empty-handed records on the application's spool environment, and each test
 * writes through the setters, then checks the getters against the raw bytes from Data(). The file
 * tests write a record into a resource file, close it by leaving a scope, and reopen it for
 * reading before comparing.
 */
#include "application/scene/document/FamSettings.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class FamSettingsTest : public ResourceEnvTest {
protected:
    CFamSettings Record() { return CFamSettings(CSuCreation(CApplCore::appl_->SpoolEnv(), 0)); }
};

} // namespace

TEST_F(FamSettingsTest, NamesKeepSixtyThreeCharactersAndTheirTerminator)
{
    CFamSettings families = Record();
    const std::string name63(63, 'n');
    families.SetName(3, name63.c_str());
    EXPECT_EQ(families.Name(3), name63);
    // Index 63 is the 64th byte, so the longest name still ends in a zero inside its slot.
    EXPECT_EQ(families.Data().names[3][63], 0);
    families.SetName(4, (name63 + "xyz").c_str());
    EXPECT_EQ(families.Name(4), name63);
    families.SetName(4, "short");
    EXPECT_EQ(families.Name(4), "short");
    EXPECT_EQ(families.Data().names[4][5], 0);
    // Byte 6 held an 'n' from the longer name, so SetName has to clear what lies behind the new
    // terminator too.
    EXPECT_EQ(families.Data().names[4][6], 0);

    // A stored slot without a terminator reads as 63 characters.
    std::memset(families.Data().names[5], 'u', SFamSettingsData::kSlotSize);
    EXPECT_EQ(families.Name(5).size(), 63u);
    char table[64];
    // The buffer size bounds the copy, terminator included: 64 bytes take 63 characters, 4 bytes
    // take three.
    families.CopyName(5, table, sizeof table);
    EXPECT_EQ(std::strlen(table), 63u);
    char small[4];
    families.CopyName(5, small, sizeof small);
    EXPECT_STREQ(small, "uuu");

    // Families outside the table are neither read nor written.
    families.SetName(25, "x");
    // Valid indices run from 0 to 24; -1 and 25 are the nearest ones outside.
    families.SetColour(-1, 7);
    EXPECT_EQ(families.Name(25), "");
    EXPECT_EQ(families.Colour(25), 0u);
}

TEST_F(FamSettingsTest, StoredFormRoundTripsWithBigEndianColours)
{
    CFamSettings families = Record();
    for (int32_t i = 0; i < 25; ++i) {
        // The last byte differs per family, ending at 0x0011224B for family 24.
        families.SetColour(i, 0x00112233u + uint32_t(i));
        families.SetName(i, ("family " + std::to_string(i)).c_str());
    }
    families.Data().reserved[1] = 9;
    std::vector<uint8_t> stored(CFamSettings::kDataSize);
    families.WriteBlock(stored.data());
    const uint8_t first[] = {0x00, 0x11, 0x22, 0x33};
    EXPECT_EQ(std::memcmp(stored.data(), first, 4), 0);
    // 25 colours of 4 bytes fill the first 100 bytes and names follow 65 bytes apart, so family 24
    // starts at 1660.
    EXPECT_EQ(std::memcmp(stored.data() + 100 + 65 * 24, "family 24", 10), 0);
    // The names end at 100 + 65 * 25 = 1725, where the reserved bytes begin.
    EXPECT_EQ(stored[1726], 9);

    {
        auto env = Open("f.qv5");
        ASSERT_EQ(families.WriteTo(env.get()), 0);
    }
    CFamSettings read = Record();
    auto env = Open("f.qv5", CFile::kPermRead, true);
    ASSERT_EQ(read.ReadFrom(env.get()), 0);
    EXPECT_EQ(std::memcmp(&read.Data(), &families.Data(), CFamSettings::kDataSize), 0);
    EXPECT_EQ(read.Name(24), "family 24");
}

TEST_F(FamSettingsTest, DamagedOrMissingResourceKeepsTheRecord)
{
    CFamSettings families = Record();
    families.SetName(0, "kept");
    {
        auto env = Open("none.qv5");
        EXPECT_EQ(families.ReadFrom(env.get()), kErrNotFound);
    }
    {
        auto env = Open("short.qv5");
        ASSERT_EQ(families.WriteTo(env.get()), 0);
    }
    CSmRef entries;
    {
        auto env = Open("short.qv5", CFile::kPermRead, true);
        CResEntry entry;
        ASSERT_TRUE(env->GetResEntry(CFamSetResRef(), entry));
        entries = entry.Reference();
    }
    // A record reaches at least to offset 1726, so 1000 bytes cannot hold one.
    Patch("short.qv5", entries.PersR(), std::string(1000, 'x'));
    // A fresh record with its own name would show it if the failing read had written anything.
    CFamSettings other = Record();
    other.SetName(0, "mine");
    auto env = Open("short.qv5", CFile::kPermRead, true);
    EXPECT_EQ(other.ReadFrom(env.get()), kErrInvalidFormat);
    EXPECT_EQ(other.Name(0), "mine");
}
