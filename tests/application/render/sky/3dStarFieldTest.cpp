/*
 * Checks how a star field is filled, from a seed or from a catalogue of fixed-size records, and
 * how its entries are sorted into a grid of cells over the sphere. Entries are appended first and
 * the grid is built afterwards, with cells listing entry numbers. The sky owns the field and
 * replaces or drops it when it is rebuilt, loaded or copied, so several tests compare pointers to
 * see which of these happened. The catalogue path is shared by all skies, which is why its fixture
 * restores it after a test.
 */
#include "application/render/sky/3dStarField.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/StarCatalogRecord.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "tests/application/scene/SceneTestObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Lists(const C3dStarField& field, uint32_t cell, uint32_t entry)
{
    // A cell holds entry numbers and not stars, so the search is for the number an entry got when
    // it was appended.
    const C3dStarField::CCellList& list = field.Cell(cell);
    return std::find(list.Entries(), list.Entries() + list.Count(), entry) != list.Entries() + list.Count();
}

// A field of the given entries with its 4-degree grid.
void Fill(C3dStarField& field, const std::vector<C3dStar>& stars)
{
    // An entry's number is its place in the vector, which the callers use when they look into
    // cells. The function returns void because ASSERT needs that, and a failed ASSERT leaves this
    // function, not the calling test.
    for (const C3dStar& star : stars)
        ASSERT_TRUE(field.Append(&star));
    ASSERT_EQ(field.BuildCellGrid(4, 4), 0);
}

// A star with a direction and a glow radius in degrees; the other fields keep what the constructor
// gave them.
C3dStar StarAt(const C3dVector& d, double glowDegrees)
{
    C3dStar star;
    star.kind = C3dStar::kStar;
    star.direction = d;
    // Zero stands for a star without extent and is stored as 0, not as cos 0 = 1. A radius of 60
    // degrees is stored as 0.5.
    star.glowCosine = glowDegrees == 0 ? 0 : std::cos(glowDegrees * kPi / 180);
    return star;
}

// The catalogue path set for one test, and catalogue files written in a private folder.
class StarCatalogue : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("t55stars-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        sky.SetDefaults();
        // With this seed Update reads the catalogue instead of making a random field.
        sky.m_Settings.StarSeed = -1;
    }
    void TearDown() override
    {
        // The path is static and outlives the sky, so without this a later test would look for its
        // catalogue in a deleted folder.
        C3dSky::SetStarfieldPath(C3dSky::kStarCatalogueFile);
        std::filesystem::remove_all(folder);
    }

    // A catalogue file of the records, then extra bytes; its path is set.
    void WriteCatalogue(const std::vector<CStarCatalogRecord>& records, size_t extra = 0)
    {
        // The name is fixed, so a second call in a test replaces the first catalogue.
        const std::filesystem::path path = folder / "stars.dat";
        std::ofstream out(path, std::ios::binary);
        for (const CStarCatalogRecord& record : records) {
            uint8_t bytes[CStarCatalogRecord::kSize];
            record.Write(bytes);
            out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
        out << std::string(extra, 'x');
        // Closing flushes the stream; the loader opens the file by its path and would otherwise
        // miss buffered bytes.
        out.close();
        C3dSky::SetStarfieldPath(path.c_str());
    }

    // Right ascension is in hours and declination in degrees: 6 hours is a quarter turn, 12 hours
    // a half turn.
    static CStarCatalogRecord Record(float ra, float dec, float magnitude, const char* type)
    {
        CStarCatalogRecord record;
        record.source = CStarCatalogRecord::kFromH;
        record.rightAscension = ra;
        record.declination = dec;
        record.magnitude = magnitude;
        std::strncpy(record.text, type, sizeof record.text - 1);
        return record;
    }

    std::filesystem::path folder;
    // Declared before the sky, so it is destroyed after it.
    CSceneSpoolScope spool;
    C3dSky sky;
};

} // namespace

// Cells of 4 degrees give 360 / 4 = 90 columns and 180 / 4 = 45 rows, 4050 in all. A direction
// maps to a fraction of the circle and of the height, which is multiplied by these counts and
// rounded down: +z is at 0.25 * 90 = 22.5 and 0.5 * 45 = 22.5, so cell 22, 22.
TEST(C3dStarField, CellRangesOfPointsAndOfGlows)
{
    C3dStarField field;
    ASSERT_TRUE(field.IsValid());
    ASSERT_EQ(field.BuildCellGrid(4, 4), 0);
    EXPECT_EQ(field.CellsAcross(), 90);
    EXPECT_EQ(field.CellsDown(), 45);
    EXPECT_EQ(field.CellCount(), 4050u);
    struct Case {
        C3dVector d;
        double k;
        C3dStarField::SCellRange range;
    };
    const Case cases[] = {
        // The downward pole and a point on the horizon toward +z, a quarter of the way round.
        {{0, -1, 0}, 0, {0, 0, 0, 0}},
        {{0, 0, 1}, 0, {22, 22, 22, 22}},
        // Toward -z: three quarters round.
        {{0, 0, -1}, 0, {67, 67, 22, 22}},
        // A glow of 5 degrees on the horizon: rows 21.25 to 23.75, columns 21.1 to 23.9.
        {{0, 0, 1}, std::cos(5 * kPi / 180), {21, 23, 21, 23}},
        // At the upward pole the glow takes half the circle each side, across the seam.
        {{0, 1, 0}, std::cos(2 * kPi / 180), {-23, 22, 44, 45}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field.CellRange(c.d, c.k), c.range) << c.d.x << " " << c.d.y << " " << c.d.z << " " << c.k;
    // Cells are stored row by row: 2 * 90 + 3 = 183.
    EXPECT_EQ(field.CellIndex(3, 2), 183);
    // A cell size of zero is refused with 16, and the grid built before is emptied too.
    EXPECT_EQ(field.BuildCellGrid(0, 4), 16);
    EXPECT_EQ(field.CellCount(), 0u);
}

TEST(C3dStarField, ABuildAgainListsEachEntryOnceAndLeavesTheOtherCellsEmpty)
{
    C3dStarField field;
    Fill(field, {StarAt({0, 0, 1}, 0), StarAt({0, 0, -1}, 0)});
    // Built again at another size and then at the first: the cells of an earlier build are gone.
    ASSERT_EQ(field.BuildCellGrid(8, 8), 0);
    ASSERT_EQ(field.BuildCellGrid(4, 4), 0);
    // Neither star has a glow, so each belongs to a single cell. A total above 2 would mean that a
    // build had added to older lists.
    uint32_t listed = 0;
    for (uint32_t cell = 0; cell < field.CellCount(); ++cell)
        listed += field.Cell(cell).Count();
    EXPECT_EQ(listed, 2u);
    EXPECT_TRUE(Lists(field, uint32_t(field.CellIndex(22, 22)), 0));
    EXPECT_TRUE(Lists(field, uint32_t(field.CellIndex(67, 22)), 1));
}

TEST(C3dStarField, APoleStarWithoutExtentAndAStarOnTheSeam)
{
    C3dStarField field;
    // In radians, so the second star stands about 0.57 degrees before the seam, at column 89.86.
    // Its glow of 2 degrees adds half a column and ends at about 90.36, which wraps to column 0.
    const double a = -0.01;
    Fill(field, {StarAt({0, 1, 0}, 0), StarAt({std::cos(a), 0, std::sin(a)}, 2)});
    // The upward pole: u 0, and row 45 wraps to 0.
    EXPECT_EQ(field.CellRange({0, 1, 0}, 0), (C3dStarField::SCellRange {0, 0, 45, 45}));
    // Row 45, column 0 gives index 4050, one past the last cell, so the entry must end up in cell
    // 0 and, as the count below shows, nowhere else.
    EXPECT_TRUE(Lists(field, 0, 0));
    uint32_t listings = 0;
    for (uint32_t cell = 0; cell < field.CellCount(); ++cell)
        listings += Lists(field, cell, 0);
    EXPECT_EQ(listings, 1u);
    // Just short of u = 1, with a glow past it: the last column and the first both list it.
    const int32_t row = 22;
    EXPECT_TRUE(Lists(field, uint32_t(field.CellIndex(89, row)), 1));
    EXPECT_TRUE(Lists(field, uint32_t(field.CellIndex(0, row)), 1));
    EXPECT_FALSE(Lists(field, uint32_t(field.CellIndex(45, row)), 1));
}

// This is what lets a lookup that reads only the cell under a direction find the entry standing
// there.
TEST(C3dStarField, EveryEntryIsListedInTheCellOfItsOwnDirection)
{
    C3dSky sky;
    sky.SetDefaults();
    sky.m_Settings.StarSeed = 77;
    sky.m_Settings.StarCount = 3000;
    ASSERT_EQ(sky.RebuildStarField(), 0);
    const C3dStarField& field = *sky.StarField();
    for (uint32_t i = 0; i < field.Count(); ++i) {
        // With a glow of 0 the range is the one cell that holds the direction, so its first column
        // and row are enough.
        const C3dStarField::SCellRange r = field.CellRange(field[i].direction, 0);
        // The remainders bring column 90 and row 45 back into the grid, since ranges come
        // unwrapped.
        const uint32_t cell = uint32_t(std::min(field.CellIndex(r.firstColumn % 90, r.firstRow % 45), 4049));
        ASSERT_TRUE(Lists(field, cell, i)) << i;
    }
}

TEST(C3dStarField, TheRandomFieldFollowsItsSeed)
{
    C3dSky sky;
    sky.SetDefaults();
    sky.m_Settings.StarSeed = 5;
    sky.m_Settings.StarCount = 400;
    sky.m_Settings.CometCount = 10;
    // Star brightness scales with this setting, so the range 0.5 to 1.2 becomes 1 to 2.4 below.
    sky.m_Settings.StarInt = 2;
    ASSERT_EQ(sky.RebuildStarField(), 0);
    const C3dStarField& field = *sky.StarField();
    ASSERT_EQ(field.Count(), 410u);
    EXPECT_EQ(field.SizeScale(), 1.0);
    EXPECT_EQ(field.CellCount(), 4050u);
    uint32_t comets = 0;
    for (uint32_t i = 0; i < field.Count(); ++i) {
        const C3dStar& s = field[i];
        const double length = std::sqrt(
            s.direction.x * s.direction.x + s.direction.y * s.direction.y + s.direction.z * s.direction.z);
        EXPECT_NEAR(length, 1, 1e-12);
        // A smaller cosine is a wider angle. The glow cosine lies above |y|, the cosine of the
        // angle to the nearer pole, so the glow ends before it; below the disc cosine, so the glow
        // reaches beyond the disc.
        EXPECT_GT(s.glowCosine, std::fabs(s.direction.y)) << "no glow reaches a pole";
        EXPECT_LT(s.glowCosine, s.discCosine);
        if (s.kind == C3dStar::kComet) {
            // The running count equals the index only as long as no star has come before this
            // comet.
            EXPECT_EQ(i, comets) << "comets come first";
            ++comets;
            EXPECT_NEAR(s.glowCosine, std::cos(7 * kPi / 180), 1e-12);
            EXPECT_LE(s.color.x, 0.8f);
        } else {
            EXPECT_EQ(s.kind, C3dStar::kStar);
            EXPECT_GE(s.brightness, 0.5 * 2 - 1e-12);
            EXPECT_LE(s.brightness, 1.2 * 2 + 1e-12);
        }
    }
    EXPECT_GE(comets, 9u);

    C3dSky again;
    again.SetDefaults();
    again.m_Settings = sky.m_Settings;
    ASSERT_EQ(again.RebuildStarField(), 0);
    ASSERT_EQ(again.StarField()->Count(), field.Count());
    // The comparison is byte for byte, so equal settings have to give identical entries in
    // identical order, and not just similar ones.
    EXPECT_EQ(std::memcmp(again.StarField()->Entries(), field.Entries(), field.Count() * sizeof(C3dStar)), 0);

    sky.m_Settings.StarCount = 0;
    sky.m_Settings.CometCount = 0;
    EXPECT_EQ(sky.RebuildStarField(), 0);
    // With nothing to show there is no field at all, rather than one with zero entries, and that
    // counts as success.
    EXPECT_EQ(sky.StarField(), nullptr);
}

// A copy's grid is the one a build of its entries gives, whether the source's grid of the same size
// is copied or the source has another size or none and the grid is built.
TEST(C3dStarField, ACopyListsTheCellsABuildWould)
{
    C3dSky sky;
    sky.SetDefaults();
    sky.m_Settings.StarCount = 200;
    sky.m_Settings.StarSeed = 5;
    ASSERT_EQ(sky.RebuildStarField(), 0);
    const C3dStarField& random = *sky.StarField();
    std::vector<C3dStar> stars(random.Entries(), random.Entries() + random.Count());
    // The random field keeps its glows off the poles, so these two add the hard cases: a pole
    // entry whose row wraps, and a glow across the seam that covers 15 rows each way, from row 7
    // to row 37.
    stars.push_back(StarAt({0, 1, 0}, 0));
    stars.push_back(StarAt({1, 0, 0}, 60));
    C3dStarField built;
    Fill(built, stars);
    // In turn: the same cell size as the copy, another size, and no grid in the source.
    for (const int32_t sourceCells : {4, 8, 0}) {
        SCOPED_TRACE(sourceCells);
        C3dStarField source;
        for (const C3dStar& star : stars)
            ASSERT_TRUE(source.Append(&star));
        if (sourceCells != 0) {
            ASSERT_EQ(source.BuildCellGrid(sourceCells, sourceCells), 0);
        }
        source.SetSizeScale(0.5);
        C3dStarField copy;
        ASSERT_EQ(copy.CopyFrom(source, 4, 4), 0);
        EXPECT_EQ(copy.SizeScale(), 0.5);
        ASSERT_EQ(copy.Count(), built.Count());
        EXPECT_EQ(std::memcmp(copy.Entries(), built.Entries(), built.Count() * sizeof(C3dStar)), 0);
        ASSERT_EQ(copy.CellCount(), built.CellCount());
        EXPECT_EQ(copy.CellsAcross(), 90);
        for (uint32_t cell = 0; cell < built.CellCount(); ++cell) {
            const C3dStarField::CCellList& want = built.Cell(cell);
            const C3dStarField::CCellList& got = copy.Cell(cell);
            ASSERT_EQ(got.Count(), want.Count()) << cell;
            // The order within a cell has to match as well, not only the set of entries.
            EXPECT_TRUE(std::equal(want.Entries(), want.Entries() + want.Count(), got.Entries())) << cell;
        }
    }
}

TEST(C3dStarField, CopyFromCopiesTheFieldOrItsAbsence)
{
    C3dSky source;
    source.SetDefaults();
    source.m_Settings.StarCount = 30;
    ASSERT_EQ(source.RebuildStarField(), 0);
    source.StarField()->SetSizeScale(1.5);
    C3dSky copy;
    copy.SetDefaults();
    ASSERT_EQ(copy.CopyFrom(source), 0);
    ASSERT_NE(copy.StarField(), nullptr);
    ASSERT_NE(copy.StarField(), source.StarField());
    // 30 stars and the 10 comets of the default settings.
    ASSERT_EQ(copy.StarField()->Count(), 40u);
    EXPECT_EQ(
        std::memcmp(copy.StarField()->Entries(), source.StarField()->Entries(), 40 * sizeof(C3dStar)), 0);
    EXPECT_EQ(copy.StarField()->SizeScale(), 1.5);
    EXPECT_EQ(copy.StarField()->CellCount(), 4050u);
    // Copying a sky onto itself must not drop the field before it has been read.
    ASSERT_EQ(copy.CopyFrom(copy), 0);
    EXPECT_EQ(copy.StarField()->Count(), 40u);

    C3dSky empty;
    empty.SetDefaults();
    // The copy has a field at this point, so the absence in the source has to remove it.
    ASSERT_EQ(copy.CopyFrom(empty), 0);
    EXPECT_EQ(copy.StarField(), nullptr);
}

TEST_F(StarCatalogue, TheBuiltCatalogueFillsConsecutiveEntriesBrightestFirst)
{
    CFileSp spec;
    ASSERT_EQ(CApplCore::appl_->ResolveDataRelative(C3dSky::kStarCatalogueFile, spec), 0);
    std::ifstream in(spec.Name(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // could not be opened gives no bytes, which passes the remainder check but fails the minimum
    // of 3000 records.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size() % CStarCatalogRecord::kSize, 0u);
    const size_t records = bytes.size() / CStarCatalogRecord::kSize;
    ASSERT_GE(records, 3000u);

    sky.m_Settings.StarCount = 2000;
    ASSERT_EQ(sky.LoadStarCatalogue(), 0);
    const C3dStarField& field = *sky.StarField();
    ASSERT_EQ(field.Count(), 2000u);
    CStarCatalogRecord first;
    first.Read(reinterpret_cast<const uint8_t*>(bytes.data()));
    CStarCatalogRecord second;
    second.Read(reinterpret_cast<const uint8_t*>(bytes.data()) + CStarCatalogRecord::kSize);
    EXPECT_EQ(first.number, 1);
    EXPECT_LE(first.magnitude, second.magnitude);
    // Magnitude 7 gives brightness 0 and magnitude 0 gives 1, so brighter stars have the smaller
    // numbers. Comparing the second record with entry 1 shows that no entry is skipped between
    // records.
    EXPECT_NEAR(field[1].brightness, (7 - second.magnitude) / 7.0, 1e-6) << "record 1 fills entry 1";
    EXPECT_NEAR(field[1].direction.y, second.Direction().y, 1e-12);
    std::vector<int> classes(256);
    for (uint32_t i = 0; i < field.Count(); ++i) {
        EXPECT_EQ(field[i].kind, C3dStar::kStar) << i;
        // A colour channel is averaged with 1, so it cannot fall below 0.5.
        EXPECT_GE(field[i].color.x, 0.5f);
    }
    for (size_t i = 0; i < records; ++i) {
        CStarCatalogRecord r;
        r.Read(reinterpret_cast<const uint8_t*>(bytes.data()) + i * CStarCatalogRecord::kSize);
        EXPECT_LE(r.magnitude, 7.0f);
        EXPECT_GE(r.declination, -90.0f);
        EXPECT_LE(r.declination, 90.0f);
        // The cast matters where char is signed: a byte above 127 would otherwise become a
        // negative index.
        ++classes[static_cast<unsigned char>(r.text[0])];
    }
    for (const char letter : {'O', 'B', 'A', 'F', 'G', 'K', 'M'})
        EXPECT_GT(classes[size_t(letter)], 0) << letter;

    // Asking for more stars than the file holds gives a table of what was read.
    sky.m_Settings.StarCount = int32_t(records) + 500;
    ASSERT_EQ(sky.LoadStarCatalogue(), 0);
    // The 10 default comets are not added to a catalogue field, so the count equals the number of
    // records.
    EXPECT_EQ(sky.StarField()->Count(), records);
}

TEST_F(StarCatalogue, RecordsBecomeStars)
{
    // The three records point along +x, at the upward pole, and at 12 hours and -30 degrees, which
    // gives x = -cos 30 = -0.866 and y = -0.5. The 20 extra bytes are less than a record.
    WriteCatalogue({Record(0, 0, 7, "G2V"), Record(6, 90, 0, "X"), Record(12, -30, 3.5, "B")}, 20);
    sky.m_Settings.StarCount = 10;
    sky.m_Settings.StarInt = 2;
    ASSERT_EQ(sky.LoadStarCatalogue(), 0);
    const C3dStarField& field = *sky.StarField();
    ASSERT_EQ(field.Count(), 3u) << "the short tail ends the file";
    EXPECT_EQ(field[0].brightness, 0);
    // The disc of a star with brightness 0 still has a size: this cosine is an angle of about
    // 0.001 radians.
    EXPECT_EQ(field[0].discCosine, 0.9999995);
    EXPECT_NEAR(field[0].direction.x, 1, 1e-12);
    // The green of class G is 233, averaged with white: (0.9137 + 1) / 2 = 0.9569. The unknown
    // letter X in the next record gives plain white.
    EXPECT_NEAR(field[0].color.y, (233 / 255.0 + 1) / 2, 1e-6);
    EXPECT_EQ(field[1].color, (C3dColor {1, 1, 1}));
    EXPECT_NEAR(field[1].direction.y, 1, 1e-12);
    // (7 - 3.5) / 7 = 0.5, times the StarInt of 2.
    EXPECT_EQ(field[2].brightness, 1);
    EXPECT_NEAR(field[2].direction.y, -0.5, 1e-6);
    EXPECT_NEAR(field[2].direction.x, -std::sqrt(0.75), 1e-6);
    // The glow reaches 1.5 degrees beyond the edge of the disc.
    EXPECT_NEAR(std::acos(field[2].glowCosine) - std::acos(field[2].discCosine), 0.0261799387799, 1e-7);
}

TEST_F(StarCatalogue, AMissingOrDamagedCatalogueKeepsTheFieldBefore)
{
    sky.m_Settings.StarCount = 5;
    WriteCatalogue({Record(1, 10, 2, "A0")});
    ASSERT_EQ(sky.LoadStarCatalogue(), 0);
    const C3dStarField* before = sky.StarField();
    ASSERT_NE(before, nullptr);

    C3dSky::SetStarfieldPath((folder / "none.dat").c_str());
    EXPECT_EQ(sky.LoadStarCatalogue(), -43);
    // The pointer is compared, so a field rebuilt with the same content would not pass.
    EXPECT_EQ(sky.StarField(), before);
    // The first record is good and only the second has a declination that is not a number, yet
    // nothing of the file is taken over.
    WriteCatalogue({Record(1, 10, 2, "A0"), Record(1, std::numeric_limits<float>::quiet_NaN(), 2, "A0")});
    EXPECT_EQ(sky.LoadStarCatalogue(), 8);
    EXPECT_EQ(sky.StarField(), before);
    ASSERT_EQ(sky.StarField()->Count(), 1u);

    sky.m_Settings.StarCount = 0;
    sky.m_Settings.CometCount = 0;
    // The damaged file is still the one set, so a result of 0 shows that zero counts are settled
    // without regard to its content.
    EXPECT_EQ(sky.LoadStarCatalogue(), 0);
    EXPECT_EQ(sky.StarField(), nullptr);
}

TEST_F(StarCatalogue, TheUpdateTriesAMissingCatalogueAgain)
{
    C3dSunLight sun;
    sun.SetDefaults();
    sun.SetName("sunlight");
    // Declared after the sun, so the table is destroyed before the light it points to.
    C3dLightSpoolTable lights;
    ASSERT_EQ(lights.AddObject(&sun, false), 0);
    sky.SetFlags2(C3dSky::kStars);
    C3dSky::SetStarfieldPath((folder / "none.dat").c_str());
    // The catalogue error is returned, but it does not stop the other derived values from being
    // set, and with no field in place the next update tries again.
    EXPECT_EQ(sky.Update(&lights, nullptr), -43);
    EXPECT_EQ(sky.StarField(), nullptr);
    EXPECT_EQ(sky.m_Derived.FogVisibility, 19.53125) << "the rest of the state is updated";
    WriteCatalogue({Record(1, 10, 2, "A0"), Record(2, 20, 3, "K5")});
    EXPECT_EQ(sky.Update(&lights, nullptr), 0);
    ASSERT_NE(sky.StarField(), nullptr);
    EXPECT_EQ(sky.StarField()->Count(), 2u);
}

TEST_F(StarCatalogue, PathsUpTo511CharactersAreKeptWhole)
{
    EXPECT_STREQ(C3dSky::StarfieldPath(), "Starcat.dat");
    EXPECT_STREQ(C3dSky::MoonImagePath(), "MoonImage.dat");
    // 511 characters and the terminating zero make 512 bytes.
    const std::string longest(511, 'a');
    C3dSky::SetStarfieldPath(longest.c_str());
    EXPECT_EQ(C3dSky::StarfieldPath(), longest);
    const std::string tooLong(512, 'b');
    EXPECT_THROW(C3dSky::SetStarfieldPath(tooLong.c_str()), std::invalid_argument);
    EXPECT_THROW(C3dSky::SetMoonImagePath(tooLong.c_str()), std::invalid_argument);
    // A refused path leaves the earlier one in force. The moon path is never changed successfully
    // here, so TearDown has no need to restore it.
    EXPECT_EQ(C3dSky::StarfieldPath(), longest);
    EXPECT_STREQ(C3dSky::MoonImagePath(), "MoonImage.dat");
    // A try block rather than EXPECT_THROW, because the message is checked too and it names which
    // of the two paths was refused.
    try {
        C3dSky::SetStarfieldPath(nullptr);
        ADD_FAILURE() << "a null path is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid string for the Starfield resource location.");
    }
    try {
        C3dSky::SetMoonImagePath(nullptr);
        ADD_FAILURE() << "a null path is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid string for the MoonImage resource location.");
    }
    // A path too long for a file specification is kept but does not resolve.
    sky.m_Settings.StarCount = 5;
    EXPECT_NE(sky.LoadStarCatalogue(), 0);
}
