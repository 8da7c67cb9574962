/*
 * Exercises the collection file behind the palette: opening, adding, reading back, deleting and
 * merging presets. A preset is a sky, a sun, a thumbnail and a description stored under one shared
 * number, and the tests check that these four appear and disappear together. Most tests open the
 * collection, add presets whose fog thickness equals their index, and then compare names, marks or
 * that thickness to tell which preset ended up where. Nothing can be added or loaded while the
 * collection is closed.
 */
#include "tests/application/presets/SkyFogPresetsFixture.h"

#include "application/presets/PresetKind.h"
#include "framework/elements/Element.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/Subscriber.h"

#include <cstdint>
#include <fstream>

namespace {

// A sky collection at path with one preset per name (fog thickness = its index), written by the
// palette's own writer.
void WriteCollection(
    CSkyFogPresets& palette, CAddPreset& add, const std::string& path, const std::vector<std::string>& names)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, kPresetCreator,
        CSkyFogPresets::kFileType);
    ASSERT_TRUE(env.IsValid());
    // One sky object serves for all names; only its thickness changes between writes, so preset i
    // can be recognised later by the value i.
    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    ASSERT_NE(sky, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        sky->m_Settings.FogThick = double(i);
        // The sky is written first because the thumbnail and description below are filed under the
        // resource number it has after this call.
        ASSERT_EQ(palette.WriteSkyPreset(*sky, &env), 0);
        // The description's name is taken from the add dialog, so it has to be set there before
        // the description is written.
        ASSERT_TRUE(add.SetName(names[i].c_str()));
        ASSERT_EQ(palette.WriteThumbnailAndDescription(sky->ResourceId(), &env), 0);
    }
}

bool HasEntry(CResourceEnv* env, const char* type, int32_t number)
{
    CResEntry entry;
    return env->GetResEntry(CResRef(type, number), entry);
}

} // namespace

TEST_F(SkyFogPresetsTest, TheFirstOpeningMakesAnEmptyCollectionInTheUsersStore)
{
    EXPECT_FALSE(std::filesystem::exists(UserCollection()));
    ASSERT_EQ(palette->OpenCollection(), 0);
    EXPECT_EQ(palette->CollectionPath(), UserCollection());
    EXPECT_TRUE(std::filesystem::exists(UserCollection()));
    // An empty collection has no preset table at all, so code that reads the table must accept
    // null here.
    EXPECT_EQ(palette->PresetTable(), nullptr);
    EXPECT_EQ(palette->PresetCount(), 0u);
    EXPECT_FALSE(palette->ScrollParent()->Visible());
    EXPECT_EQ(palette->CellCount(), CSkyFogPresets::kGridCells);
}

TEST_F(SkyFogPresetsTest, AMissingCollectionStartsFromTheInstalledOneWhichStaysUntouched)
{
    const std::string installed = Installed() + "/Presets/Skies/Sky Presets.qsk";
    WriteCollection(*palette, *add, installed, {"Dawn", "Noon"});
    // The size stands for the content: a preset written into the installed file instead of the
    // user's copy would make it grow.
    const auto before = std::filesystem::file_size(installed);
    ASSERT_EQ(palette->OpenCollection(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string> {"Dawn", "Noon"}));
    AddPresets(1);
    ASSERT_EQ(palette->CloseCollection(), 0);
    EXPECT_EQ(std::filesystem::file_size(installed), before);
    ASSERT_EQ(palette->OpenCollection(), 0);
    // Two presets copied from the installed collection plus the one added, so the user's copy is
    // what gets reopened.
    EXPECT_EQ(palette->PresetCount(), 3u);
}

TEST_F(SkyFogPresetsTest, ADamagedCollectionIsReportedAndKeptAsItWas)
{
    std::filesystem::create_directories(std::filesystem::path(UserCollection()).parent_path());
    {
        // The inner scope closes the stream, so the bytes are on disk before the size is measured.
        std::ofstream out(UserCollection(), std::ios::binary);
        out << "not a resource file at all, but long enough to be looked at as one......";
    }
    const auto size = std::filesystem::file_size(UserCollection());
    EXPECT_NE(palette->OpenCollection(), 0);
    EXPECT_EQ(palette->Collection(), nullptr);
    EXPECT_EQ(palette->PresetCount(), 0u);
    EXPECT_EQ(std::filesystem::file_size(UserCollection()), size);
}

TEST_F(SkyFogPresetsTest, APresetKeepsItsSkyAndItsSunUnderOneNumberAndReadsBack)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    // Stored with both presets, then overwritten with 0.25 further down, so that reading 0.625
    // back proves the sun came from the file.
    palette->PreviewSun()->m_Intensity = 0.625;
    AddPresets(2);
    ASSERT_EQ(palette->PresetCount(), 2u);
    // Each addition moves the mark to the new preset, which leaves only the last one marked.
    EXPECT_EQ(Marks(), (std::vector<int32_t> {0, 1}));
    EXPECT_EQ(Names(), (std::vector<std::string> {"Sky0", "Sky1"}));
    const std::vector<int32_t> numbers = Numbers();
    for (const int32_t number : numbers) {
        EXPECT_TRUE(HasEntry(palette->Collection(), CSkyFogPresets::kSunType, number));
        EXPECT_TRUE(HasEntry(palette->Collection(), CSkyFogPresets::kThumbnailType, number));
    }
    palette->PreviewSun()->m_Intensity = 0.25;
    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    int32_t number = 0;
    ASSERT_EQ(palette->LoadPreset(*sky, 0, number), 0);
    EXPECT_EQ(number, numbers[0]);
    EXPECT_EQ(sky->m_Settings.FogThick, 0.0);
    EXPECT_EQ(palette->PreviewSun()->m_Intensity, 0.625);
    EXPECT_STREQ(palette->PreviewSun()->Name(), "sunlight");
    ASSERT_EQ(palette->LoadPreset(*sky, 1, number), 0);
    EXPECT_EQ(sky->m_Settings.FogThick, 1.0);
    // Two presets occupy positions 0 and 1, so position 2 is the first one refused.
    EXPECT_EQ(palette->LoadPreset(*sky, 2, number), 16);

    ASSERT_EQ(palette->CloseCollection(), 0);
    // A closed collection gives different codes for loading and for adding; neither call falls
    // back to opening the file.
    EXPECT_EQ(palette->LoadPreset(*sky, 0, number), 6);
    EXPECT_EQ(palette->AddPreset(), -43);
}

TEST_F(SkyFogPresetsTest, AStaleSunOfTheNewNumberIsReplacedNotKept)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    CResourceEnv* env = palette->Collection();
    // Suns left behind under the numbers the next sky may draw.
    const int32_t next = C3dBase::CountedIdentity();
    {
        std::unique_ptr<C3dBase> made(C3dSunLight::New());
        auto* stale = dynamic_cast<C3dSunLight*>(made.get());
        ASSERT_NE(stale, nullptr);
        stale->m_Intensity = 0.125;
        // The subscriber block is shared by the four writes and ends with this scope, before the
        // palette adds to the same collection.
        CSubscriber block(CSuCreation(env, 0));
        // Several numbers in a row are occupied because the test cannot tell which one the new sky
        // will get.
        for (int32_t n = next; n < next + 4; ++n) {
            stale->SetResourceId(n);
            ASSERT_EQ(stale->WriteResource(env, block), 0);
        }
    }
    palette->PreviewSun()->m_Intensity = 0.75;
    AddPresets(1);
    const int32_t number = Numbers().at(0);
    // Zeroed so that 0.75 can come only from the stored sun; a stale one would read back as 0.125.
    palette->PreviewSun()->m_Intensity = 0;
    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    int32_t read = 0;
    ASSERT_EQ(palette->LoadPreset(*sky, 0, read), 0);
    EXPECT_EQ(read, number);
    EXPECT_EQ(palette->PreviewSun()->m_Intensity, 0.75);
}

// The grid shows 30 presets at once. Thirty therefore need no scrolling, while 36 push the first
// visible one to 36 - 30 = 6.
TEST_F(SkyFogPresetsTest, AddingScrollsToTheEndAndMarksOnlyTheNewPreset)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(30);
    EXPECT_EQ(palette->m_firstVisible, 0u);
    EXPECT_FALSE(palette->ScrollParent()->Visible());
    AddPresets(6, "More");
    ASSERT_EQ(palette->PresetCount(), 36u);
    EXPECT_EQ(palette->m_firstVisible, 6u);
    std::vector<int32_t> marks(36, 0);
    marks[35] = 1;
    EXPECT_EQ(Marks(), marks);
    // Cell 29 shows preset 6 + 29 = 35, the new one. Cell states follow the scrolled position, not
    // the preset index.
    EXPECT_EQ(palette->Cell(29)->State0(), 1);
    EXPECT_EQ(palette->Cell(28)->State0(), 0);
}

TEST_F(SkyFogPresetsTest, TheProposedNameTakesOneIntegerConversionOnly)
{
    // A format counts only with exactly one plain %d or %ld; "%%" is allowed beside it. A second
    // conversion, another type, a width, no conversion or a null format all fall back to the
    // built-in name, so text from a resource never reaches the formatter with arguments that do
    // not match.
    const struct {
        const char* format;
        uint32_t count;
        const char* name;
    } cases[] = {
        {"Sky Preset %ld", 5, "Sky Preset 5"},
        {"Ciel %d", 0, "Ciel 0"},
        {"100%% sky %ld", 7, "100% sky 7"},
        {"Sky %s", 5, "Sky Preset 5"},
        {"Sky %ld %ld", 5, "Sky Preset 5"},
        {"No number", 5, "Sky Preset 5"},
        {"Sky %n", 5, "Sky Preset 5"},
        {"Sky %5ld", 5, "Sky Preset 5"},
        {nullptr, 3, "Sky Preset 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSkyFogPresets::ProposedName(c.format, c.count), c.name) << (c.format ? c.format : "null");
}

// Numbering is by count, not by highest number in use: after Sky0 to Sky4 the proposal is 5.
TEST_F(SkyFogPresetsTest, TheAddDialogProposesTheCountOfPresets)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(5);
    ASSERT_EQ(palette->OpenAddDialog(), 26);
    CPresetDescription description {CSuCreation(CApplCore::appl_->SpoolEnv(), 0)};
    ASSERT_TRUE(add->GetDescription(description));
    EXPECT_EQ(description.Name(), "Sky Preset 5");
}

TEST_F(SkyFogPresetsTest, TheScrollThumbShrinksByRowsDownToItsMinimum)
{
    // Rows are the six-preset steps needed beyond the first 30, rounded up, with at least one: 37
    // gives 7 / 6, so 2, and 100 gives 70 / 6, so 12. The thumb starts at 204 and loses 10 for
    // each row after the first, so 12 rows give 204 - 110 = 94. At 200 presets the 29 rows would
    // make it negative, and the minimum of 40 applies.
    const struct {
        uint32_t presets;
        uint32_t rows;
        int32_t thumb;
    } cases[] = {
        {30, 1, 204}, {31, 1, 204}, {36, 1, 204}, {37, 2, 194}, {48, 3, 184}, {100, 12, 94}, {200, 29, 40}};
    for (const auto& c : cases) {
        EXPECT_EQ(CSkyFogPresets::RowsFor(c.presets), c.rows) << c.presets;
        EXPECT_EQ(CSkyFogPresets::ThumbHeightFor(c.presets), c.thumb) << c.presets;
    }
}

TEST_F(SkyFogPresetsTest, DeletingRemovesTheMarkedPresetsWithTheirSunsAndExtras)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(3);
    // Kept from before the deletion, since the numbers of removed presets can no longer be read
    // from the table.
    const std::vector<int32_t> numbers = Numbers();
    ASSERT_TRUE(palette->SetMark(0, 1));
    // All three marks are set explicitly, so the result does not depend on which one the additions
    // left behind.
    ASSERT_TRUE(palette->SetMark(1, 0));
    ASSERT_TRUE(palette->SetMark(2, 1));
    ASSERT_EQ(palette->DeleteSelectedPresets(), 0);
    EXPECT_EQ(Numbers(), (std::vector<int32_t> {numbers[1]}));
    CResourceEnv* env = palette->Collection();
    for (const int32_t gone : {numbers[0], numbers[2]})
        for (const char* type : {CSkyFogPresets::kSkyType, CSkyFogPresets::kSunType,
                 CSkyFogPresets::kThumbnailType, CSkyFogPresets::kDescriptionType})
            EXPECT_FALSE(HasEntry(env, type, gone)) << type;
    EXPECT_TRUE(HasEntry(env, CSkyFogPresets::kSunType, numbers[1]));
    // The one left keeps its own cloud textures and still loads.
    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    int32_t number = 0;
    ASSERT_EQ(palette->LoadPreset(*sky, 0, number), 0);
    // The survivor moved from position 1 to 0 but keeps its own content, thickness 1.0.
    EXPECT_EQ(sky->m_Settings.FogThick, 1.0);

    // Every preset: an empty collection, the scroll bar hidden, and it opens again.
    AddPresets(31);
    // The 31 new presets and the survivor make 32, enough for the view to have scrolled; deleting
    // them has to bring the first visible position back to 0.
    for (uint32_t i = 0; i < palette->PresetCount(); ++i)
        ASSERT_TRUE(palette->SetMark(i, 1));
    ASSERT_EQ(palette->DeleteSelectedPresets(), 0);
    EXPECT_EQ(palette->PresetCount(), 0u);
    EXPECT_EQ(palette->m_firstVisible, 0u);
    EXPECT_FALSE(palette->ScrollParent()->Visible());
    ASSERT_EQ(palette->OpenCollection(), 0);
    EXPECT_EQ(palette->PresetCount(), 0u);
}

TEST_F(SkyFogPresetsTest, RemovingAPresetWhoseSkyCannotBeReadRemovesNothing)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(1);
    const int32_t number = Numbers().at(0);
    // The unknown number makes reading the sky fail. The removal must stop there, before it
    // touches a sun, thumbnail or description.
    EXPECT_NE(palette->RemoveSkyPreset(number + 1, palette->Collection()), 0);
    EXPECT_TRUE(HasEntry(palette->Collection(), CSkyFogPresets::kSunType, number));
    EXPECT_EQ(palette->PresetCount(), 1u);
}

TEST_F(SkyFogPresetsTest, MergingReversesTheSourceOrderAndInsertsAtAMarkedPreset)
{
    const std::string source = m_scratch / "abc.qsk";
    // The thicknesses are 0, 1 and 2 for A, B and C.
    WriteCollection(*palette, *add, source, {"A", "B", "C"});
    CResourceEnv env(CFileSp(source.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, kPresetCreator,
        CSkyFogPresets::kFileType);
    ASSERT_TRUE(env.IsValid());

    ASSERT_EQ(palette->OpenCollection(), 0);
    ASSERT_EQ(palette->MergeSkies(&env), 0);
    EXPECT_EQ(Names(), (std::vector<std::string> {"C", "B", "A"}));
    EXPECT_EQ(Marks(), (std::vector<int32_t> {0, 0, 0}));
    // Merging the open collection into itself is refused and leaves the count unchanged.
    EXPECT_EQ(palette->MergeSkies(palette->Collection()), 16);
    EXPECT_EQ(palette->PresetCount(), 3u);

    // A fresh collection of three, the one at position 2 marked.
    ASSERT_EQ(palette->CloseCollection(), 0);
    // With the user's file gone and no installed collection in this test, the next opening starts
    // empty.
    std::filesystem::remove(UserCollection());
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(3, "Old");
    ASSERT_TRUE(palette->SetMark(2, 1));
    // The mark on position 2 chooses the place: the merged presets go in before Old2, which is
    // pushed to position 5 and loses its mark to them.
    ASSERT_EQ(palette->MergeSkies(&env), 0);
    ASSERT_EQ(palette->ReloadPresetTable(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string> {"Old0", "Old1", "C", "B", "A", "Old2"}));
    EXPECT_EQ(Marks(), (std::vector<int32_t> {0, 0, 1, 1, 1, 0}));
    // Every merged preset reads back with its own sky.
    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    int32_t number = 0;
    ASSERT_EQ(palette->LoadPreset(*sky, 2, number), 0);
    // Position 2 now holds C, written third in the source and therefore with thickness 2.
    EXPECT_EQ(sky->m_Settings.FogThick, 2.0);
    ASSERT_EQ(palette->CloseCollection(), 0);
    ASSERT_EQ(palette->OpenCollection(), 0);
    EXPECT_EQ(palette->PresetCount(), 6u);
    // Marks belong to the open palette: after closing and reopening, the six presets are there but
    // none is marked.
    EXPECT_EQ(Marks(), std::vector<int32_t>(6, 0));
}
