/*
 * Checks CStarCatalogRecord in each form it takes: packed bytes, two fixed-column text lines, a
 * comma-separated line, and the colours, directions and chart positions worked out from its
 * fields. Sample supplies a filled record, and Same compares two records by the bytes they write.
 * The round trips therefore lean on Write, whose own layout is checked first against fixed
 * offsets.
 */
#include "application/render/sky/StarCatalogRecord.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The fractions are exact in binary and short in decimal, so the delimited form, with six decimals
// for some and two for others, loses nothing on the way back.
CStarCatalogRecord Sample()
{
    CStarCatalogRecord r;
    r.source = 'H';
    std::strcpy(r.text, "K3III");
    r.number = 4711;
    r.group[0] = -5;
    r.group[1] = 12;
    r.group[2] = 300;
    r.rightAscension = 5.25f;
    r.declination = -8.125f;
    r.extra[0] = 1.5f;
    r.extra[1] = -0.25f;
    r.magnitude = 2.75f;
    return r;
}

// Goes through Write rather than comparing fields or raw memory, so a field that Write left out
// would not be noticed here.
bool Same(const CStarCatalogRecord& a, const CStarCatalogRecord& b)
{
    uint8_t x[CStarCatalogRecord::kSize];
    uint8_t y[CStarCatalogRecord::kSize];
    a.Write(x);
    b.Write(y);
    return std::memcmp(x, y, sizeof x) == 0;
}

// A line of spaces with texts placed at columns.
std::string Line(size_t length, std::initializer_list<std::pair<size_t, const char*>> fields)
{
    // Columns count from 0. Each text replaces as many spaces as it has characters, so the line
    // keeps its length as long as every text ends inside it.
    std::string line(length, ' ');
    for (const auto& [column, text] : fields)
        line.replace(column, std::strlen(text), text);
    return line;
}

} // namespace

TEST(CStarCatalogRecord, BytesRoundTripAndSwap)
{
    const CStarCatalogRecord r = Sample();
    uint8_t bytes[CStarCatalogRecord::kSize];
    // A filler other than zero shows up any byte that Write fails to set, such as the end of the
    // text field at 15.
    std::memset(bytes, 0xEE, sizeof bytes);
    r.Write(bytes);
    EXPECT_EQ(bytes[0], 'H');
    EXPECT_EQ(std::memcmp(bytes + 1, "K3III", 6), 0);
    EXPECT_EQ(bytes[15], 0) << "the text always ends in a zero byte";
    int32_t number = 0;
    std::memcpy(&number, bytes + 16, 4);
    EXPECT_EQ(number, 4711);
    float magnitude = 0;
    // Magnitude comes last, after the number, three groups, two coordinates and two extras: 16 + 8
    // * 4 = 48.
    std::memcpy(&magnitude, bytes + 48, 4);
    EXPECT_EQ(magnitude, 2.75f);
    CStarCatalogRecord back;
    back.Read(bytes);
    EXPECT_TRUE(Same(back, r));

    uint8_t swapped[CStarCatalogRecord::kSize];
    std::memcpy(swapped, bytes, sizeof bytes);
    // Swap works in place on the 4-byte numbers from offset 16 on. The source letter and the text
    // before them are single bytes and must stay, and a second swap restores the block.
    CStarCatalogRecord::Swap(swapped);
    EXPECT_EQ(std::memcmp(swapped, bytes, 16), 0);
    EXPECT_EQ(swapped[16], bytes[19]);
    EXPECT_EQ(swapped[51], bytes[48]);
    CStarCatalogRecord::Swap(swapped);
    EXPECT_EQ(std::memcmp(swapped, bytes, sizeof bytes), 0);

    // A text without its zero byte is cut, never read past.
    std::memset(bytes + 1, 'A', 15);
    // Bytes 1 to 15 now hold 15 letters with no end mark. The last place is kept for the zero
    // byte, which leaves 14.
    back.Read(bytes);
    EXPECT_EQ(std::strlen(back.text), 14u);
    back.Clear();
    EXPECT_EQ(back.source, 'U');
    EXPECT_EQ(back.text[0], '\0');
    EXPECT_EQ(back.number, 0);
}

TEST(CStarCatalogRecord, SpectralColours)
{
    struct Case {
        const char* type;
        int r, g, b;
    };
    // The digit counts only directly after the letter: "G2V" has its own colour, while "G 2", "G1"
    // and a bare "G" share another. An unlisted letter, a small letter and an empty text all give
    // white.
    const Case cases[] = {
        {"G2V", 251, 233, 180},
        {"G 2", 251, 242, 189},
        {"G", 251, 242, 189},
        {"G1", 251, 242, 189},
        {"O9.5", 204, 226, 251},
        {"B10", 241, 251, 250},
        {"A4", 251, 252, 238},
        {"F7", 251, 251, 217},
        {"K5III", 251, 160, 141},
        {"M0", 246, 127, 125},
        {"N3", 236, 124, 124},
        {"S8", 236, 124, 124},
        {"X5", 255, 255, 255},
        {"g2", 255, 255, 255},
        {"", 255, 255, 255},
    };
    for (const Case& c : cases) {
        CStarCatalogRecord r;
        std::strcpy(r.text, c.type);
        const C3dColor color = r.SpectralColor();
        // The table holds channels from 0 to 255 and the record returns fractions, so 251 stands
        // for about 0.984.
        EXPECT_EQ(color, (C3dColor {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f})) << c.type;
    }
}

TEST(CStarCatalogRecord, DirectionsOnTheSkySphere)
{
    struct Case {
        float ra, dec;
        double x, y, z;
    };
    // Right ascension is in hours, 15 degrees each, turning from x towards z, and declination in
    // degrees lifts towards y. For 18 h and 30 degrees the turn is 270 degrees, so x is 0, y is
    // sin 30 = 0.5 and z is -cos 30 = -sqrt(0.75). At the poles the hour makes no difference.
    for (const Case& c : {Case {0, 0, 1, 0, 0}, Case {6, 0, 0, 0, 1}, Case {12, 0, -1, 0, 0},
             Case {3, 90, 0, 1, 0}, Case {0, -90, 0, -1, 0}, Case {18, 30, 0, 0.5, -std::sqrt(0.75)}}) {
        CStarCatalogRecord r;
        r.rightAscension = c.ra;
        r.declination = c.dec;
        const C3dVector d = r.Direction();
        EXPECT_NEAR(d.x, c.x, 1e-9) << c.ra << " " << c.dec;
        EXPECT_NEAR(d.y, c.y, 1e-9) << c.ra << " " << c.dec;
        EXPECT_NEAR(d.z, c.z, 1e-9) << c.ra << " " << c.dec;
    }
}

TEST(CStarCatalogRecord, TheTwoColumnForms)
{
    const std::string t = Line(351,
        {{2, "12 -3 45"}, {17, "05 30 36.0"}, {29, "-00 30 00"}, {41, "4.25"}, {87, "0.5"}, {96, "-1.75"},
            {210, "123456"}});
    CStarCatalogRecord r;
    ASSERT_EQ(r.FromTextT(t.c_str(), t.size()), 0);
    EXPECT_EQ(r.source, 'T');
    EXPECT_EQ(r.group[0], 12);
    EXPECT_EQ(r.group[1], -3);
    EXPECT_EQ(r.group[2], 45);
    // Hours, minutes and seconds become one number: 5 + 30/60 + 36/3600 = 5.51.
    EXPECT_FLOAT_EQ(r.rightAscension, 5.51f);
    EXPECT_FLOAT_EQ(r.declination, -0.5f) << "a minus sign on zero degrees still counts";
    EXPECT_FLOAT_EQ(r.magnitude, 4.25f);
    EXPECT_FLOAT_EQ(r.extra[0], 0.5f);
    EXPECT_FLOAT_EQ(r.extra[1], -1.75f);
    EXPECT_EQ(r.number, 123456);
    // One character short of the 351 the first call accepted, so the line is refused rather than
    // read in part.
    EXPECT_EQ(r.FromTextT(t.c_str(), 350), -1);

    const std::string h
        = Line(451, {{8, "  9876"}, {17, "23 59 59.9"}, {29, "+45 00 36"}, {41, "6.5"}, {435, "  F5IV-V  "}});
    ASSERT_EQ(r.FromTextH(h.c_str(), h.size()), 0);
    EXPECT_EQ(r.source, 'H');
    EXPECT_EQ(r.number, 9876);
    // The same record held 12 here from the T line, so reading an H line must reset the groups it
    // has no columns for.
    EXPECT_EQ(r.group[0], 0);
    EXPECT_NEAR(r.rightAscension, 23.99997, 1e-4);
    EXPECT_FLOAT_EQ(r.declination, 45.01f);
    // Spaces on both sides of the type are dropped.
    EXPECT_STREQ(r.text, "F5IV-V");
    EXPECT_EQ(r.FromTextH(h.c_str(), 450), -1);
    EXPECT_EQ(r.FromTextH(nullptr, 1000), -1);

    // Blank columns read as 0.
    const std::string blank(451, ' ');
    ASSERT_EQ(r.FromTextH(blank.c_str(), blank.size()), 0);
    EXPECT_EQ(r.magnitude, 0);
    EXPECT_EQ(r.text[0], '\0');
}

TEST(CStarCatalogRecord, TheDelimitedFormReadsBackWhatItWrites)
{
    const CStarCatalogRecord r = Sample();
    char buffer[200];
    // The delimited order is not the byte order: magnitude stands before the two extras here but
    // last in the bytes.
    const int32_t length = r.ToDelimited(buffer, sizeof buffer);
    EXPECT_EQ(length, int32_t(std::strlen(buffer)));
    EXPECT_STREQ(buffer,
        "H,  4711,    -5,    12,   300,  5.250000, -8.125000,  2.750000,      1.50,     -0.25,       "
        "K3III\n");
    CStarCatalogRecord back;
    ASSERT_EQ(back.FromDelimited(buffer), 0);
    EXPECT_TRUE(Same(back, r));

    // Cut to what fits.
    char small[10];
    // Nine characters and the closing zero fill the ten bytes. The result counts what was written,
    // not what the whole line would need as with snprintf.
    EXPECT_EQ(r.ToDelimited(small, sizeof small), 9);
    EXPECT_STREQ(small, "H,  4711,");

    const CStarCatalogRecord before = back;
    // In turn: nothing at all, no field for the text, a letter in a group, a blank source, and a
    // number that is not finite. Each must leave the record as it was, so parsing may not store
    // fields before the whole line is accepted.
    for (const char* bad : {"", "H,1,2,3,4,5,6,7,8,9", "H,1,2,3,x,5,6,7,8,9,A0", " ,1,2,3,4,5,6,7,8,9,A0",
             "H,1,2,3,4,5,6,7,8,nan,A0"}) {
        EXPECT_EQ(back.FromDelimited(bad), -1) << bad;
        EXPECT_TRUE(Same(back, before)) << bad;
    }
    EXPECT_EQ(back.FromDelimited(nullptr), -1);
    // The text may be empty as long as its comma is there, and the line end is not taken as part
    // of it.
    ASSERT_EQ(back.FromDelimited("T,1,2,3,4,5,6,7,8,9,\n"), 0);
    EXPECT_EQ(back.text[0], '\0');
    EXPECT_EQ(back.magnitude, 7);
}

TEST(CStarCatalogRecord, ChartPositionsAndSexagesimals)
{
    CStarCatalogRecord r;
    r.rightAscension = 6;
    r.declination = 0;
    double x = 0;
    double y = 0;
    r.ChartPosition(100, x, y);
    // Six hours are a quarter of the way round, yet x is 75 and not 25 on a chart of 100, so the
    // hours do not simply count up from the left edge.
    EXPECT_DOUBLE_EQ(x, 75);
    EXPECT_NEAR(y, 50, 1e-9);
    r.NormalisedChartPosition(4, 10, 4, 20, x, y);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);
    // The sign of the degrees applies to the whole value: -(12 + 30/60 + 36/3600) = -12.51.
    EXPECT_NEAR(CStarCatalogRecord::FromSexagesimal(-12, 30, 36), -12.51, 1e-12);
    // Negative zero compares equal to zero, so the sign has to be taken from the number's sign bit
    // and not from a test for less than zero.
    EXPECT_DOUBLE_EQ(CStarCatalogRecord::FromSexagesimal(-0.0, 30, 0), -0.5);
    int32_t degrees = 0;
    int32_t minutes = 0;
    double seconds = 0;
    CStarCatalogRecord::ToSexagesimal(-12.51, degrees, minutes, seconds);
    // Only the degrees carry the sign: 0.51 * 60 = 30.6 gives 30 minutes, and 0.6 * 60 gives 36
    // seconds.
    EXPECT_EQ(degrees, -12);
    EXPECT_EQ(minutes, 30);
    EXPECT_NEAR(seconds, 36, 1e-9);
}
