/*
 * Tests the gradient packing at two levels: bare tables through SpGradientPack_ and
 * SpGradientUnpack_, then whole gradients added to a resource file and loaded back. A packed
 * gradient is a colour part followed by an alpha part, each made of start bytes and then segments
 * of a length byte and end bytes, up to entry 512. The reader rebuilds a ramp over each segment,
 * and no channel may be off by more than 512. PlainPack is a slow second packer whose bytes the
 * real one must match. The resource tests build in the application's environment, store by name
 * into env and load from there.
 */
#include "framework/imaging/SpGradientStorage.h"

#include "framework/foundation/CmFile.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/GradCreation.h"
#include "framework/imaging/GradParms.h"
#include "framework/imaging/GradResRef.h"
#include "framework/imaging/SpGradient.h"
#include "framework/spool/ResEntry.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

using Table = std::array<CImVector64, CSpGradient::kEntries>;
using Bytes = std::vector<uint8_t>;

Bytes Pack(const Table& t)
{
    // The packer is given no buffer size, so the buffer must hold the longest packing before the
    // call; the returned count then trims it.
    Bytes out(kSpGradientMaxPacked);
    out.resize(SpGradientPack_(t.data(), out.data()));
    return out;
}

Table Filled(const CImVector64& v)
{
    Table t;
    t.fill(v);
    return t;
}

// Piecewise-linear channels through stops of 8-bit values (in the high byte) at random positions, as
// a gradient editor makes them.
Table Smooth(std::mt19937& gen)
{
    Table t;
    for (int c = 0; c < 4; ++c) {
        // The stops at 0 and 512 are fixed and the random ones lie in 1 to 511, so the ramps
        // between them write all entries of the uninitialised table.
        std::vector<uint32_t> at {0, 512};
        for (int n = int(gen() % 6); n > 0; --n)
            at.push_back(1 + gen() % 511);
        std::sort(at.begin(), at.end());
        std::vector<int64_t> value;
        for (size_t i = 0; i < at.size(); ++i)
            value.push_back(int64_t(gen() % 256) << 8);
        for (size_t s = 0; s + 1 < at.size(); ++s)
            for (uint32_t i = at[s]; i <= at[s + 1]; ++i) {
                // Two stops can fall on the same position. The span would then be 0, so it is
                // raised to 1 to avoid dividing by zero; the later stop's value stays in the
                // entry, which gives a hard step.
                const int64_t span = std::max<int64_t>(at[s + 1] - at[s], 1);
                const auto v = uint32_t(value[s] + (value[s + 1] - value[s]) * (i - at[s]) / span);
                CImVector64& e = t[i];
                c == 0 ? e.SetA(v) : c == 1 ? e.SetR(v) : c == 2 ? e.SetG(v) : e.SetB(v);
            }
    }
    return t;
}

uint32_t WorstChannelError(const Table& a, const Table& b)
{
    uint32_t worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast to int32_t yields the signed difference even where an unsigned subtraction
        // wraps, so abs sees the true distance.
        const int32_t d[4] = {int32_t(a[i].A_() - b[i].A_()), int32_t(a[i].R_() - b[i].R_()),
            int32_t(a[i].G_() - b[i].G_()), int32_t(a[i].B_() - b[i].B_())};
        for (int32_t x : d)
            worst = std::max(worst, uint32_t(std::abs(x)));
    }
    return worst;
}

// The packing as the format defines it, entry by entry: each segment grows while the ramp the reader
// rebuilds from the stored bytes stays within 512 of every entry it covers.
Bytes PlainPack(const Table& t)
{
    // Writes one part: a start byte per channel, then the segments. It runs once for the three
    // colours and once for alpha, so the two parts break into segments independently of each
    // other.
    const auto part = [&t](int channels, auto channel, Bytes& out) {
        const auto byte = [&](int c, uint32_t i) { return uint8_t(channel(c, t[i]) >> 8); };
        // Tells whether a segment of this length from s keeps all channels within 512. It measures
        // against the ramp between the stored bytes, each widened by 257 (0x12 becomes 0x1212),
        // and not against the exact entries.
        const auto fits = [&](uint32_t s, uint32_t length) {
            for (int c = 0; c < channels; ++c) {
                const int64_t a = int64_t(byte(c, s)) * 257;
                const int64_t b = int64_t(byte(c, s + length)) * 257;
                for (uint32_t k = 1; k <= length; ++k) {
                    // The position in the segment is a 16-bit fraction taken from a truncated
                    // reciprocal, and these roundings are part of the format. With length 255 and
                    // k 128, 2^24 / 255 is 65793 and f is 32896; a simpler k / length could differ
                    // by one and move a segment end.
                    const int64_t f = (int64_t(k) * ((int64_t(1) << 24) / length)) >> 8;
                    // The last entry takes the end value directly, because the truncated fraction
                    // may not quite reach 65536. The shift rounds a falling ramp downwards.
                    const int64_t ramp = k == length ? b : uint16_t(a + ((b - a) * f >> 16));
                    if (std::abs(int64_t(channel(c, t[s + k])) - ramp) > 512)
                        return false;
                }
            }
            return true;
        };
        for (int c = 0; c < channels; ++c)
            out.push_back(byte(c, 0));
        for (uint32_t s = 0; s < 512;) {
            // Length 1 needs no test: its single entry is the segment's end, and a value differs
            // from its high byte times 257 by at most 255.
            uint32_t length = 1;
            // Growth stops at the first length that fails, even if a longer one would fit again. A
            // packer that searched further would produce different bytes.
            while (length < 256 && s + length < 512 && fits(s, length + 1))
                ++length;
            // A length of 256 wraps to 0 in the byte, which is how the reader expects it.
            out.push_back(uint8_t(length));
            for (int c = 0; c < channels; ++c)
                out.push_back(byte(c, s + length));
            s += length;
        }
    };
    Bytes out;
    part(
        3, [](int c, const CImVector64& v) { return c == 0 ? v.R_()
                                                 : c == 1  ? v.G_()
                                                           : v.B_(); }, out);
    // Alpha is stored as transparency, so opaque becomes 0. An alpha of 0xFF00 gives 0x00FF, whose
    // high byte is 0, and it reads back as 0xFFFF.
    part(
        1, [](int, const CImVector64& v) { return 0xFFFF - v.A_(); }, out);
    return out;
}

} // namespace

TEST(SpGradientStorage, OneColourPacksToTwoSegmentsPerPart)
{
    const Table t = Filled(CImVector64(0xFF00, 0x1234, 0xAB00, 0x00FF));
    // Colour takes 3 start bytes and two segments of 4, alpha 1 start byte and two segments of 2:
    // 11 + 5 = 16 bytes. Two segments of 256, each with length byte 0, are the fewest that reach
    // entry 512.
    const Bytes expected {0x12, 0xAB, 0x00, 0, 0x12, 0xAB, 0x00, 0, 0x12, 0xAB, 0x00, 0x00, 0, 0x00, 0, 0x00};
    EXPECT_EQ(Pack(t), expected);
    Table back;
    ASSERT_EQ(SpGradientUnpack_(expected.data(), expected.size(), back.data()), kErrNone);
    for (const CImVector64& v : back) {
        EXPECT_EQ(v.A_(), 0xFFFFu);
        EXPECT_EQ(v.R_(), 0x1212u);
        EXPECT_EQ(v.G_(), 0xABABu);
        EXPECT_EQ(v.B_(), 0u);
    }
}

TEST(SpGradientStorage, StraightRampFromBlackToWhitePacksLikeOneColour)
{
    Table t;
    for (uint32_t i = 0; i <= 512; ++i)
        t[i] = CImVector64(0xFFFF, 127 * i, 127 * i, 127 * i);
    // Entry 256 is 32512 (0x7F00), stored as 0x7F and rebuilt as 0x7F7F, 127 too high. The error
    // grows steadily to 254 at entry 512, so both segments keep their full length.
    const Bytes packed = Pack(t);
    EXPECT_EQ(packed.size(), 16u);
    Table back;
    ASSERT_EQ(SpGradientUnpack_(packed.data(), packed.size(), back.data()), kErrNone);
    EXPECT_LE(WorstChannelError(t, back), 512u);
    // Segment ends keep each channel's high byte; opaque stays opaque.
    EXPECT_EQ(back[256].R_() >> 8, t[256].R_() >> 8);
    EXPECT_EQ(back[512].G_() >> 8, t[512].G_() >> 8);
    EXPECT_EQ(back[300].A_(), 0xFFFFu);
}

// A segment ends where the ramp rebuilt from the stored bytes would pass an entry by more than 512.
TEST(SpGradientStorage, SegmentEndsBeforeTheRebuiltRampLeavesTheTolerance)
{
    Table t = Filled(CImVector64(0xFFFF, 0, 0, 0));
    for (uint32_t i = 100; i <= 512; ++i)
        t[i].SetB(40 * (i - 100));
    const Bytes packed = Pack(t);
    // The start colour fills bytes 0 to 2 and the first segment bytes 3 to 6, so this guards the
    // two reads below.
    ASSERT_GE(packed.size(), 3u + 4u);
    // Blue 760 at entry 119 is stored as 2 (514): the ramp passes the bend at 100 at 431. Entry
    // 120 (800, stored as 3, 771) would pass it at 642.
    EXPECT_EQ(packed[3], 119u);
    EXPECT_EQ(packed[6], 2u);
    Table back;
    ASSERT_EQ(SpGradientUnpack_(packed.data(), packed.size(), back.data()), kErrNone);
    EXPECT_LE(WorstChannelError(t, back), 512u);
}

TEST(SpGradientStorage, RandomSmoothGradientsRoundTripWithinTheTolerance)
{
    // The fixed seed gives the same gradients on each run, so a failing number can be reproduced.
    std::mt19937 gen(55);
    for (int n = 0; n < 100; ++n) {
        const Table t = Smooth(gen);
        const Bytes packed = Pack(t);
        ASSERT_LE(packed.size(), kSpGradientMaxPacked);
        Table back;
        ASSERT_EQ(SpGradientUnpack_(packed.data(), packed.size(), back.data()), kErrNone);
        ASSERT_LE(WorstChannelError(t, back), 512u) << "gradient " << n;
    }
}

// The packer settles most segment lengths from the entries' distance to a straight line: its bytes
// are those of the plain packing, also for ramps whose entries lie right at the tolerance's edge.
TEST(SpGradientStorage, PacksTheBytesOfThePlainPacking)
{
    std::mt19937 gen(63);
    std::vector<Table> tables;
    for (int n = 0; n < 60; ++n)
        tables.push_back(Smooth(gen));
    // The offsets straddle the tolerance of 512 on both sides, since a shortcut is most likely to
    // disagree with the exact ramp there. Red and green carry the full push, while alpha gets half
    // of it and blue a third.
    for (const int64_t offset : {505, 509, 510, 511, 512, 513, 515, 520}) {
        // A ramp with every few entries pushed off it by about the tolerance.
        Table t;
        for (uint32_t i = 0; i <= 512; ++i) {
            const int64_t base = 100 * int64_t(i) + 4000;
            const int64_t push = i % 7 == 3 ? offset : i % 11 == 5 ? -offset : int64_t(gen() % 9) - 4;
            const auto v = uint32_t(std::clamp<int64_t>(base + push, 0, 0xFFFF));
            t[i] = CImVector64(0xFFFF - v / 2, v, 0xFFFF - v, v / 3);
        }
        tables.push_back(t);
    }
    for (int n = 0; n < 20; ++n) {
        // Random walks of small and large steps.
        Table t;
        int64_t v[4] = {30000, 30000, 30000, 30000};
        // Odd tables move by at most 40 per entry and tend to long segments; even ones move by up
        // to 700 and break up often.
        const int64_t stepSize = n % 2 ? 40 : 700;
        for (uint32_t i = 0; i <= 512; ++i) {
            for (int64_t& x : v)
                x = std::clamp<int64_t>(
                    x + int64_t(gen() % uint32_t(2 * stepSize + 1)) - stepSize, 0, 0xFFFF);
            t[i] = CImVector64(uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]), uint32_t(v[3]));
        }
        tables.push_back(t);
    }
    for (size_t n = 0; n < tables.size(); ++n)
        ASSERT_EQ(Pack(tables[n]), PlainPack(tables[n])) << "table " << n;
}

TEST(SpGradientStorage, NoisyTableFillsTheLongestEntry)
{
    Table t;
    // Neighbours sit at opposite extremes, so a segment of 2 would miss its middle entry by the
    // full range and each stays at length 1. That gives 3 + 512 * 4 bytes of colour and 1 + 512 *
    // 2 of alpha, 3076 in all. Both extremes survive the byte storage exactly, hence the error of
    // 0.
    for (uint32_t i = 0; i <= 512; ++i)
        t[i] = i % 2 ? CImVector64(0, 0xFFFF, 0, 0xFFFF) : CImVector64(0xFFFF, 0, 0xFFFF, 0);
    const Bytes packed = Pack(t);
    EXPECT_EQ(packed.size(), kSpGradientMaxPacked);
    EXPECT_EQ(kSpGradientMaxPacked, 3076u);
    Table back;
    ASSERT_EQ(SpGradientUnpack_(packed.data(), packed.size(), back.data()), kErrNone);
    EXPECT_EQ(WorstChannelError(t, back), 0u);
}

TEST(SpGradientStorage, LengthZeroMeansTwoHundredFiftySixAndLongSegmentsStopAtTheEnd)
{
    // Colour: 256 entries to white, 255 back to black, then 200 claimed and 1 left: entry 512.
    // Alpha: transparent at 0, then two segments of 256 to opaque.
    const Bytes in {0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 200, 9, 9, 9, 255, 0, 0, 0, 0};
    Table back;
    ASSERT_EQ(SpGradientUnpack_(in.data(), in.size(), back.data()), kErrNone);
    EXPECT_EQ(back[0].R_(), 0u);
    EXPECT_EQ(back[128].R_(), 0x7FFFu);
    EXPECT_EQ(back[256].R_(), 0xFFFFu);
    // Entry 384 is 128 steps into a segment of 255: f is 32896, the fall rounds to -32896, and
    // 65535 - 32896 = 32639.
    EXPECT_EQ(back[384].R_(), 32639u);
    EXPECT_EQ(back[511].R_(), 0u);
    // The claimed 200 is cut to the 1 entry left before the ramp is worked out, so entry 512 gets
    // the end colour itself and not a two-hundredth of the way to it.
    EXPECT_EQ(back[512].B_(), 9u * 257);
    // The alpha ramp runs on the transparencies and is complemented afterwards.
    EXPECT_EQ(back[0].A_(), 0u);
    // Halfway, the transparency falls by 32768 to 0x7FFF, and its complement is 0x8000. A ramp run
    // on alpha directly would give 0x7FFF.
    EXPECT_EQ(back[128].A_(), 0x8000u);
    EXPECT_EQ(back[256].A_(), 0xFFFFu);
    EXPECT_EQ(back[512].A_(), 0xFFFFu);
}

struct SDamagedCase {
    const char* name;
    Bytes data;
};

// Lets the test framework show a case by its name instead of dumping its bytes.
void PrintTo(const SDamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpGradientDamaged : public testing::TestWithParam<SDamagedCase> { };

// Every read stays inside the input (an exact-size copy shows any overrun) and the table is kept.
TEST_P(SpGradientDamaged, IsRefusedAndLeavesTheTable)
{
    const Bytes in = GetParam().data;
    const Table before = Filled(CImVector64(0x12345678, 0x9ABCDEF0));
    Table t = before;
    const auto copy = std::make_unique<uint8_t[]>(in.size() + 1);
    // An empty vector may return a null data pointer, which must not be passed to memcpy even for
    // zero bytes.
    if (!in.empty())
        std::memcpy(copy.get(), in.data(), in.size());
    EXPECT_EQ(SpGradientUnpack_(copy.get(), in.size(), t.data()), kErrDamaged);
    EXPECT_EQ(WorstChannelError(before, t), 0u);
}

// The cases stop the reader at successively later points. ColourShortOfTheEnd covers 256 + 255 =
// 511 entries, one too few. In the last three the colour part is complete, so the table may not be
// written until the alpha part has proved good as well.
INSTANTIATE_TEST_SUITE_P(SpGradientStorage, SpGradientDamaged,
    testing::Values(SDamagedCase {"Empty", {}}, SDamagedCase {"StartOnly", {1, 2, 3}},
        SDamagedCase {"HalfASegment", {1, 2, 3, 0, 9}},
        SDamagedCase {"ColourShortOfTheEnd", {1, 2, 3, 0, 9, 9, 9, 255, 8, 8, 8}},
        SDamagedCase {"NoAlpha", {1, 2, 3, 0, 9, 9, 9, 0, 8, 8, 8}},
        SDamagedCase {"AlphaStartOnly", {1, 2, 3, 0, 9, 9, 9, 0, 8, 8, 8, 7}},
        SDamagedCase {"AlphaShortOfTheEnd", {1, 2, 3, 0, 9, 9, 9, 0, 8, 8, 8, 7, 0, 6, 100}}));

TEST(SpGradientStorage, BytesAfterTheAlphaPartAreIgnored)
{
    Bytes in {1, 2, 3, 0, 9, 9, 9, 0, 8, 8, 8, 7, 0, 6, 0, 5};
    Table exact;
    ASSERT_EQ(SpGradientUnpack_(in.data(), in.size(), exact.data()), kErrNone);
    in.insert(in.end(), {0xEE, 0xEE, 0xEE});
    Table longer;
    ASSERT_EQ(SpGradientUnpack_(in.data(), in.size(), longer.data()), kErrNone);
    EXPECT_EQ(WorstChannelError(exact, longer), 0u);
    EXPECT_EQ(exact[512].A_(), 0xFFFFu - 5 * 257);
}

// Through the storage procedure -----------------------------------------------------------------------

namespace {

// Opens the protected packing members to the tests.
class CTestGradient : public CSpGradient {
public:
    using CSpGradient::Compress;
    using CSpGradient::CSpGradient;
    using CSpGradient::Expand;
};

// Gives each test its own open environment on gradients.res. A fatal failure in SetUp keeps the
// test body from running, so tests can use env without checking it.
class SpGradientResource : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        env = Open("gradients.res");
        ASSERT_TRUE(env->IsValid()) << env->ResResult();
    }
    void TearDown() override
    {
        // Closed before the base class tears down, in the reverse order of SetUp. Gradients that
        // are locals of the test body are already gone by then.
        env.reset();
        ResourceEnvTest::TearDown();
    }

    // A gradient built in the application's spool environment.
    static std::unique_ptr<CSpGradient> Build()
    {
        auto g = std::make_unique<CSpGradient>(CGradCreation(CApplCore::appl_->SpoolEnv()), CGradParms());
        EXPECT_TRUE(g->IsValid());
        return g;
    }

    static Table TableOf(CSpGradient& g)
    {
        Table t {};
        EXPECT_TRUE(g.Hold());
        // The table may only be read between Hold and Release. The size check keeps the copy from
        // running past a missing or short block, in which case the value-initialised table is
        // returned.
        if (g.IsAllocated() && g.Size() >= CSpGradient::kTableBytes)
            std::copy(g.Entries(), g.Entries() + CSpGradient::kEntries, t.begin());
        g.Release();
        return t;
    }

    int32_t Add(CSpGradient& g, const char* name)
    {
        return CResourceEnv::AddResource(env.get(), &g, CGradParms(false, CGradResRef(name, false)), true);
    }

    uint32_t DataSize(const char* name)
    {
        CResRef ref = CGradResRef(name, false);
        uint32_t size = 0;
        EXPECT_TRUE(env->NameToIdentity(ref));
        EXPECT_TRUE(env->ResEntryDataSize(ref, size));
        return size;
    }

    // The named gradient, subscribed to its resource.
    std::unique_ptr<CSpGradient> Load(const char* name, int32_t expected = kErrNone)
    {
        // The gradient is returned even when loading fails, so a caller can still look at its
        // result code.
        auto g = std::make_unique<CSpGradient>(CGradCreation(env.get()));
        CGradParms parms(true, CGradResRef(name, false));
        EXPECT_EQ(CResourceEnv::LoadResource(env.get(), *g, parms, false), expected);
        return g;
    }

    std::unique_ptr<CResourceEnv> env;
};

} // namespace

TEST_F(SpGradientResource, OneColourGradientIsASixteenByteEntry)
{
    auto g = Build();
    ASSERT_TRUE(g->ApplyColor(CImVector(255, 10, 200, 30), 0, false));
    ASSERT_TRUE(g->ApplyColor(CImVector(255, 10, 200, 30), 512, false));
    ASSERT_EQ(Add(*g, "flat"), kErrNone);
    EXPECT_EQ(DataSize("flat"), 16u);
    auto back = Load("flat");
    const Table t = TableOf(*back);
    EXPECT_EQ(t[0].R_(), 10u * 257);
    EXPECT_EQ(t[300].G_(), 200u * 257);
    EXPECT_EQ(t[512].B_(), 30u * 257);
    EXPECT_EQ(t[512].A_(), 0xFFFFu);
}

// The path an authoring tool takes: build in memory, store by name, read back in another run.
TEST_F(SpGradientResource, BuiltGradientReadsBackWithinTheTolerance)
{
    auto g = Build();
    ASSERT_TRUE(g->ApplyColor(CImVector(255, 0, 0, 64), 0, false));
    ASSERT_TRUE(g->ApplyColor(CImVector(255, 255, 255, 255), 512, false));
    ASSERT_TRUE(g->ApplyColor(CImVector(255, 250, 120, 0), 200, false));
    ASSERT_TRUE(g->ApplyAlpha(40, 400));
    const Table built = TableOf(*g);
    ASSERT_EQ(Add(*g, "sunset"), kErrNone);
    // The built gradient is still usable where it was.
    EXPECT_EQ(WorstChannelError(TableOf(*g), built), 0u);
    // Closing and reopening the file read-only makes the load below work from what was stored, not
    // from the environment that wrote it.
    env.reset();
    env = Open("gradients.res", CFile::kPermRead, true);
    ASSERT_TRUE(env->IsValid());
    auto back = Load("sunset");
    EXPECT_LE(WorstChannelError(TableOf(*back), built), 512u);
    EXPECT_TRUE(back->HasTransparency());
}

TEST_F(SpGradientResource, ChangedGradientIsWrittenBackPacked)
{
    auto g = Build();
    ASSERT_TRUE(g->Linearize());
    ASSERT_EQ(Add(*g, "ramp"), kErrNone);
    auto back = Load("ramp");
    ASSERT_TRUE(back->Clip());
    ASSERT_TRUE(back->Write());
    // After Clip, entry 0 is transparent and entry 100 opaque. Two alpha segments of 256 cannot
    // follow that jump, so the entry outgrows the 16-byte minimum.
    EXPECT_GT(DataSize("ramp"), 16u);
    // The changed gradient is dropped first, so the next load does not find it still subscribed to
    // the resource.
    back.reset();
    auto again = Load("ramp");
    const Table t = TableOf(*again);
    EXPECT_EQ(t[0].A_(), 0u);
    EXPECT_EQ(t[100].A_(), 0xFFFFu);
}

TEST_F(SpGradientResource, DamagedEntryFailsTheHoldAndEveryOperation)
{
    auto g = Build();
    ASSERT_TRUE(g->Linearize());
    ASSERT_EQ(Add(*g, "broken"), kErrNone);
    CResRef ref = CGradResRef("broken", false);
    ASSERT_TRUE(env->NameToIdentity(ref));
    CResEntry entry;
    ASSERT_TRUE(env->GetResEntry(ref, entry));
    CCmFile* file = env->Storage();
    const char bad[5] = {1, 2, 3, 0, 9};
    // WriteEntry is passed no length, so the entry is given its new size first. The five bytes
    // hold a start colour, a length and one of the three end bytes.
    ASSERT_EQ(file->AllocateEntry(entry.DataR(), 5), kErrNone);
    ASSERT_EQ(file->WriteEntry(entry.DataR(), bad), kErrNone);
    // Loading still succeeds, because the data is unpacked only when the gradient is held; the
    // damage shows at the Hold below.
    auto back = Load("broken");
    EXPECT_FALSE(back->Hold());
    EXPECT_EQ(back->SmResult(), kErrDamaged);
    EXPECT_FALSE(back->ApplyColor(CImVector(255, 1, 2, 3), 100, false));
    EXPECT_FALSE(back->WidgetOp(CSpGradient::kBrighten, 0.5f));
    EXPECT_FALSE(back->IsGrayscale());
    CImVector out[256];
    EXPECT_FALSE(back->CvtTo256x32(out));
    // Flip returns a result code and reports the failed hold as kErrMemory, while SmResult gave
    // the actual cause, kErrDamaged.
    EXPECT_EQ(back->Flip(), kErrMemory);
}

TEST_F(SpGradientResource, PreservedInformationOfTheWrongLengthIsRefused)
{
    auto g = Build();
    ASSERT_TRUE(g->Linearize());
    ASSERT_EQ(Add(*g, "header"), kErrNone);
    CResRef ref = CGradResRef("header", false);
    ASSERT_TRUE(env->NameToIdentity(ref));
    CResEntry entry;
    ASSERT_TRUE(env->GetResEntry(ref, entry));
    CCmFile* file = env->Storage();
    // Here the preserved information is replaced and the table data left alone. Unlike damaged
    // data, this is already refused during the load.
    ASSERT_EQ(file->AllocateEntry(entry.PersR(), 4), kErrNone);
    ASSERT_EQ(file->WriteEntry(entry.PersR(), "abcd"), kErrNone);
    auto back = std::make_unique<CSpGradient>(CGradCreation(env.get()));
    CGradParms parms(true, CGradResRef("header", false));
    EXPECT_NE(CResourceEnv::LoadResource(env.get(), *back, parms, false), kErrNone);
    EXPECT_EQ(back->SmResult(), kErrInvalidFormat);
}

TEST_F(SpGradientResource, MissingOrEmptyBlockMakesTheDefaultRamp)
{
    CTestGradient g(CGradCreation(CApplCore::appl_->SpoolEnv()), CGradParms());
    CMemBlock empty(0, CMemPool::Data());
    const CMemBlock* blocks[2] = {nullptr, &empty};
    for (const CMemBlock* block : blocks) {
        ASSERT_TRUE(g.Hold());
        // The table is overwritten before each Expand. Without this, the second pass would find
        // the ramp left by the first and prove nothing.
        std::memset(g.Get(), 0x5A, g.Size());
        g.Release(true);
        ASSERT_TRUE(g.Expand(block));
        const Table t = TableOf(g);
        for (uint32_t i = 0; i <= 512; i += 64) {
            EXPECT_EQ(t[i].A_(), 0xFFFFu);
            EXPECT_EQ(t[i].R_(), 127 * i);
            EXPECT_EQ(t[i].B_(), 127 * i);
        }
    }
    EXPECT_TRUE(g.IsGrayscale());
    const std::unique_ptr<CMemBlock> packed = g.Compress();
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->Size(), 16u);
}

TEST_F(SpGradientResource, EmptyEntryLeavesTheTableAsItWas)
{
    CResRef ref = CGradResRef("blank", false);
    ASSERT_TRUE(env->UniqueIdentity(ref));
    // The entry is added by the identity just made, and the name is attached in a separate step
    // once the entry exists. No data is written to it.
    ref.SetByName(false);
    ASSERT_TRUE(env->AddResEntry(ref));
    ASSERT_TRUE(env->SetResEntryName(ref));
    auto back = Load("blank");
    ASSERT_TRUE(back->Hold());
    EXPECT_EQ(back->Size(), CSpGradient::kTableBytes);
    back->Release();
}
