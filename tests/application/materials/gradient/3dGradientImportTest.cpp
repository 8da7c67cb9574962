/*
 * Checks the import of gradient files: the conversion of stops, the result codes for damaged
 * input, and when the table of earlier gradients is replaced. GrdBytes assembles a file in memory,
 * and the fixture's Import writes it to a temporary folder and reads it into m_table. The table
 * holds plain pointers: DeleteGradientTable frees the gradients, while RemoveAll just drops the
 * entries, so a test that puts a local gradient in must take it out before TearDown.
 */
#include "application/materials/gradient/3dGradient.h"

#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds gradient files big-endian, field by field.
class GrdBytes {
public:
    GrdBytes& Raw(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Keeps the low 8 bits only. U16 and U32 rely on that: they shift the high part down and pass
    // the rest on unmasked, so U16(0x1234) appends 0x12, then 0x34.
    GrdBytes& U8(uint32_t v)
    {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    GrdBytes& U16(uint32_t v) { return U8(v >> 8).U8(v); }
    GrdBytes& U32(uint32_t v) { return U16(v >> 16).U16(v); }
    GrdBytes& Header(uint32_t version, uint32_t count) { return Raw("8BGR").U16(version).U16(count); }
    // A colour stop takes 20 bytes, an alpha stop 10 and the trailer 6. The cut positions and the
    // smallest gradient further down depend on these sizes.
    GrdBytes& ColorStop(
        uint32_t location, uint32_t midpoint, uint32_t model, uint32_t c1, uint32_t c2, uint32_t c3)
    {
        return U32(location).U32(midpoint).U16(model).U16(c1).U16(c2).U16(c3).U16(0).U16(0);
    }
    GrdBytes& AlphaStop(uint32_t location, uint32_t midpoint, uint32_t opacity)
    {
        return U32(location).U32(midpoint).U16(opacity);
    }
    GrdBytes& Trailer() { return U16(0).U16(0).U16(0); }

    std::vector<uint8_t> bytes;
};

class GradientImport : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown removes whole.
        m_folder = std::filesystem::temp_directory_path() / ("t55grd" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        DeleteGradientTable(m_table);
        m_table.RemoveAll();
        std::filesystem::remove_all(m_folder);
    }

    int32_t Import(const std::vector<uint8_t>& bytes)
    {
        const std::string path = (m_folder / "test.grd").string();
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return -1;
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Closing flushes the buffered bytes, so it has to come before the import opens the same
        // path.
        std::fclose(f);
        return C3dGradient::ImportGradientFile(m_table, CFileSp(path.c_str()));
    }

    std::filesystem::path m_folder;
    CDynTable<C3dGradient*> m_table {CDynParms(0, 8)};
};

TEST_F(GradientImport, StopsBecomeColoursPositionsAndMidpointsInPositionOrder)
{
    GrdBytes file;
    file.Header(3, 2).U8(4).Raw("Ramp").U16(5);
    // The stops are written out of order and must come back sorted. A location is divided by 4096,
    // so 1024 gives 0.25; a midpoint by 100, so 25 gives 0.25. In model 1 the hue 21845 / 65535 is
    // a third of the circle, 120 degrees, which is green.
    file.ColorStop(4096, 50, 0, 65535, 0, 32768)
        .ColorStop(2048, 50, 1, 0, 65535, 65535)
        .ColorStop(0, 25, 2, 1, 2, 3)
        .ColorStop(1024, 100, 1, 21845, 65535, 65535)
        .ColorStop(3072, 0, 0, 0, 65535, 0);
    file.U16(2).AlphaStop(4096, 50, 0).AlphaStop(0, 50, 255).Trailer();
    file.U8(0).U16(0).U16(0).Trailer();
    ASSERT_EQ(Import(file.bytes), 0);
    ASSERT_EQ(m_table.Count(), 2u);

    const C3dGradient& g = *m_table[0];
    // The name "Ramp" in the file is read past, not kept.
    EXPECT_STREQ(g.Name(), "Gradient");
    EXPECT_EQ(g.ColorFlags(), 0u);
    const auto& c = g.ColorStops();
    ASSERT_EQ(c.Count(), 5u);
    struct Want {
        float position, midpoint, red, green, blue;
    };
    const Want want[] = {
        {0, 0.25f, 1, 1, 1}, // model 2: white
        {0.25f, 1, 0, 1, 0}, // hue 120 degrees
        {0.5f, 0.5f, 1, 0, 0}, // hue 0 at full saturation and brightness: red
        {0.75f, 0, 0, 1, 0},
        {1, 0.5f, 1, 0, float(32768 * (1.0 / 65535.0))},
    };
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(c[i].position, want[i].position) << i;
        EXPECT_FLOAT_EQ(c[i].midpoint, want[i].midpoint) << i;
        EXPECT_NEAR(c[i].red, want[i].red, 1e-5) << i;
        EXPECT_NEAR(c[i].green, want[i].green, 1e-5) << i;
        EXPECT_NEAR(c[i].blue, want[i].blue, 1e-5) << i;
    }
    const auto& a = g.AlphaStops();
    ASSERT_EQ(a.Count(), 2u);
    EXPECT_FLOAT_EQ(a[0].position, 0);
    EXPECT_FLOAT_EQ(a[0].value, 1);
    EXPECT_FLOAT_EQ(a[1].position, 1);
    EXPECT_FLOAT_EQ(a[1].value, 0);

    EXPECT_EQ(m_table[1]->ColorStops().Count(), 0u);
    EXPECT_EQ(m_table[1]->AlphaStops().Count(), 0u);
}

TEST_F(GradientImport, EmptyFileListGivesAnEmptyTable)
{
    C3dGradient* earlier = nullptr;
    ASSERT_TRUE(m_table.Append(&earlier));
    ASSERT_EQ(Import(GrdBytes().Header(3, 0).bytes), 0);
    EXPECT_EQ(m_table.Count(), 0u);
}

TEST_F(GradientImport, BadFilesAnswerTheirCodeAndOnlyFailuresPastTheHeaderTouchTheTable)
{
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t code;
        bool tableKept;
    };
    // The chain returns a reference to the temporary builder, so good has to be a copy; a
    // reference would dangle after this statement.
    const GrdBytes good = GrdBytes()
                              .Header(3, 1)
                              .U8(1)
                              .Raw("x")
                              .U16(1)
                              .ColorStop(0, 50, 0, 0, 0, 0)
                              .U16(1)
                              .AlphaStop(0, 50, 9)
                              .Trailer();
    std::vector<Row> rows = {
        {"three bytes", {'8', 'B', 'G'}, kErrDamagedMedia, true},
        {"signature", GrdBytes().Raw("8BGX").U16(3).U16(0).bytes, kErrInvalidFormat, true},
        {"version 5", GrdBytes().Header(5, 1).bytes, kErrInvalidFormat, true},
        {"no version", GrdBytes().Raw("8BGR").U8(0).bytes, kErrInvalidFormat, true},
        {"no count", GrdBytes().Raw("8BGR").U16(3).bytes, kErrInvalidFormat, true},
    };
    // Every cut inside the gradient reads no further than the file and answers 2; a cut that leaves
    // fewer bytes than the smallest gradient takes (11) is refused before the table is touched.
    for (size_t cut = 8; cut < good.bytes.size(); ++cut)
        rows.push_back({"cut", std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + long(cut)),
            kErrInvalidFormat, cut < 8 + 11});
    C3dGradient earlier;
    C3dGradient* const kept = &earlier;
    for (const Row& r : rows) {
        m_table.RemoveAll();
        ASSERT_TRUE(m_table.Append(&kept));
        EXPECT_EQ(Import(r.bytes), r.code) << r.what << " " << r.bytes.size();
        ASSERT_EQ(m_table.Count(), 1u) << r.what << " " << r.bytes.size();
        EXPECT_EQ(m_table[0] == kept, r.tableKept) << r.what << " " << r.bytes.size();
        if (m_table[0] != kept)
            DeleteGradientTable(m_table);
    }
    // The last row leaves nothing of the local gradient behind: kept points to the stack, and
    // DeleteGradientTable in TearDown must not get to free it.
    m_table.RemoveAll();
    EXPECT_EQ(C3dGradient::ImportGradientFile(m_table, CFileSp((m_folder / "missing.grd").string().c_str())),
        kErrFileNotFound);
    ASSERT_EQ(Import(good.bytes), 0);
    ASSERT_EQ(m_table.Count(), 1u);
    EXPECT_EQ(m_table[0]->AlphaStops().Count(), 1u);
}

TEST_F(GradientImport, ACountTheBytesCannotHoldIsRefusedBeforeTheTableGrows)
{
    // The smallest gradient: an empty name, no stops of either kind, the trailer (11 bytes).
    const auto smallest = [](GrdBytes& file, uint32_t n) -> GrdBytes& {
        for (uint32_t i = 0; i < n; ++i)
            file.U8(0).U16(0).U16(0).Trailer();
        return file;
    };
    struct Row {
        uint32_t count;
        uint32_t gradients;
        size_t extra;
        int32_t code;
        bool tableKept;
    };
    // Each row compares the bytes after the header with count * 11. Four gradients need 44: three
    // plus 10 extra bytes make 43 and are refused, three plus 11 make 44 and pass. The fourth then
    // starts with 0xFF, a name length of 255 that runs past the end.
    const Row rows[] = {
        {3, 3, 0, kErrNone, false}, // exactly as many as the bytes hold
        {4, 3, 10, kErrInvalidFormat, true}, // one byte short of a fourth
        {4, 3, 11, kErrInvalidFormat, false}, // room for a fourth, which then reads as damaged
        {65535, 1, 0, kErrInvalidFormat, true},
        {65535, 0, 0, kErrInvalidFormat, true},
    };
    C3dGradient earlier;
    C3dGradient* const kept = &earlier;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.count << " " << r.gradients << " " << r.extra);
        GrdBytes file;
        smallest(file.Header(3, r.count), r.gradients);
        file.bytes.resize(file.bytes.size() + r.extra, 0xFF);
        m_table.RemoveAll();
        ASSERT_TRUE(m_table.Append(&kept));
        const uint32_t capacity = m_table.Capacity();
        EXPECT_EQ(Import(file.bytes), r.code);
        if (r.tableKept) {
            ASSERT_EQ(m_table.Count(), 1u);
            EXPECT_EQ(m_table[0], kept);
            // The unchanged capacity shows that a refused count, even 65535, did not make the
            // table reserve room.
            EXPECT_EQ(m_table.Capacity(), capacity);
        } else {
            // Even when the fourth gradient fails to read, the table already has all the entries
            // the header claims, and they have to be freed here.
            EXPECT_EQ(m_table.Count(), r.count);
            DeleteGradientTable(m_table);
        }
    }
    m_table.RemoveAll();
}

} // namespace
