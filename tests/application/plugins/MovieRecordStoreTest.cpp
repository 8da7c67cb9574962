/*
 * Checks how a movie record becomes a fixed-size block of bytes and comes back. One helper builds
 * a record with recognisable values, a second stores it, and a third reads single 32-bit words out
 * of the result. The tests build on each other's ground: the first pins offsets and byte order,
 * the second the round trip, the third the refusal of input with a wrong size or an unterminated
 * text.
 */
#include "application/plugins/MovieRecordStore.h"

#include "framework/foundation/ResultCodes.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Puts the value together byte by byte, lowest first, so the result depends neither on the
// machine's byte order nor on alignment. The bytes 44 33 22 11 give 0x11223344. The vector's index
// is unchecked, so at + 3 must lie inside it.
int32_t WordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16
        | uint32_t(bytes[at + 3]) << 24);
}

QVMovieRecord Sample()
{
    // Static, because the returned record keeps pointers to both arrays after this function has
    // ended.
    static int32_t options[4] = {1, 2, 3, 4};
    static uint32_t pixels[4] = {};
    QVMovieRecord r {};
    QVIOHeader& h = r.image.header;
    std::strcpy(h.text1, "/movies/take.frm");
    std::strcpy(h.text2, "Frames");
    std::strcpy(h.text3, "*.frm");
    h.formatIndex = 2;
    h.fileSpecHead[0] = -1;
    h.fileSpecHead[1] = 7;
    std::strcpy(h.path, "/movies/take.frm");
    h.unused1 = 0x11223344;
    h.optionData = options;
    h.optionSize = int32_t(sizeof options);
    std::strcpy(h.text4, "no compression");
    h.replaced = 1;
    h.handle = &r;
    h.handleIndex = 3;
    h.unused2 = -5;
    r.image.resolution = 72.0f;
    r.image.bitsPerPixel = 32;
    r.image.width = 640;
    r.image.height = 480;
    r.image.bytesPerRow = 2560;
    r.image.firstRow = 0;
    r.image.rows = 480;
    r.image.pixels = pixels;
    r.image.rotated = 1;
    r.frameRate = 29.97f;
    r.movieFrame = 12;
    r.frameNumber = 40;
    r.duration = 300;
    return r;
}

std::vector<uint8_t> Stored(const QVMovieRecord& r)
{
    // The 0xee fill makes a skipped byte visible: a pointer slot the store left alone would read
    // as 0xeeeeeeee, not as the expected 0.
    std::vector<uint8_t> bytes(QV_STORED_MOVIE_RECORD_SIZE, 0xee);
    EXPECT_EQ(QVStoreMovieRecord(r, bytes.data(), bytes.size()), kErrNone);
    return bytes;
}

} // namespace

TEST(MovieRecordStore, StoredFormKeepsTheThirtyTwoBitOffsetsWithPointersAsZero)
{
    const std::vector<uint8_t> bytes = Stored(Sample());
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()), "/movies/take.frm");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 260), "Frames");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 520), "*.frm");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 564), "/movies/take.frm");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 836), "no compression");
    // The zeros at 828, 1100 and 1140 stand where the record holds non-null pointers. 832 holds
    // 16, the size of four 32-bit options, and 1112 the bit pattern of 72.0f. The frame rate is
    // compared in the round trip instead.
    const struct {
        size_t at;
        int32_t value;
    } words[] = {{552, 2}, {556, -1}, {560, 7}, {824, 0x11223344}, {828, 0}, {832, 16}, {1100, 0}, {1104, 3},
        {1108, -5}, {1112, 0x42900000}, {1116, 32}, {1120, 640}, {1124, 480}, {1128, 2560}, {1132, 0},
        {1136, 480}, {1140, 0}, {1144, 1}, {1152, 12}, {1156, 40}, {1160, 300}};
    for (const auto& w : words)
        EXPECT_EQ(WordAt(bytes, w.at), w.value) << w.at;
    // A single byte directly after the 260-byte text at 836; the next word starts at 1100.
    EXPECT_EQ(bytes[1096], 1);
    EXPECT_EQ(bytes[552], 2);
    // One byte too few must be refused before anything is written, so the fill has to survive.
    std::vector<uint8_t> small(QV_STORED_MOVIE_RECORD_SIZE - 1, 0xee);
    EXPECT_EQ(QVStoreMovieRecord(Sample(), small.data(), small.size()), kErrBufferSize);
    EXPECT_EQ(small[0], 0xee);
}

TEST(MovieRecordStore, ReadBackGivesTheRecordWithoutPointersAndTheSameBytes)
{
    const QVMovieRecord sample = Sample();
    const std::vector<uint8_t> bytes = Stored(sample);
    QVMovieRecord read {};
    ASSERT_EQ(QVLoadMovieRecord(bytes.data(), bytes.size(), read), kErrNone);
    EXPECT_EQ(read.image.header.optionData, nullptr);
    EXPECT_EQ(read.image.header.handle, nullptr);
    EXPECT_EQ(read.image.pixels, nullptr);
    // Pointers cannot come back from the stored form. With these three cleared, the whole object
    // can be compared at once.
    QVMovieRecord expected = sample;
    expected.image.header.optionData = nullptr;
    expected.image.header.handle = nullptr;
    expected.image.pixels = nullptr;
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0);
    EXPECT_EQ(read.frameRate, 29.97f);
    EXPECT_EQ(Stored(read), bytes);
}

TEST(MovieRecordStore, DamagedFormsAreRefusedAndTheRecordStays)
{
    const std::vector<uint8_t> good = Stored(Sample());
    std::vector<uint8_t> unterminated = good;
    // Fills the text's 260 bytes up to the flag at 1096, which leaves no room for a terminating
    // zero.
    std::memset(unterminated.data() + 836, 'a', 260);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const struct {
        const char* what;
        const uint8_t* data;
        size_t size;
    } cases[] = {{"short", good.data(), good.size() - 1}, {"long", longer.data(), longer.size()},
        {"empty", nullptr, 0}, {"text without its zero", unterminated.data(), unterminated.size()}};
    // The target starts out filled, so a load that wrote some fields before refusing would show in
    // the comparison.
    const QVMovieRecord before = Sample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QVMovieRecord record = before;
        EXPECT_EQ(QVLoadMovieRecord(c.data, c.size, record), kErrInvalidFormat);
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    }
}
