/*
 * Takes the palette of the fixture through export, merge and import, using files in a scratch
 * folder. The exporting tests mark presets, export them, then reopen the written file to see what
 * it holds. Status 26 comes back from an export that writes a file as well as from one that writes
 * none, so the tests look at the disk or the preset count beside the status.
 */
#include "tests/application/presets/SkyFogPresetsFixture.h"

#include "application/presets/PresetKind.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResTypeTable.h"

#include <cstdint>
#include <fstream>

// The match ignores case and looks at the last extension of the file name alone: "Dusk.sky.bak"
// fails although .sky occurs in it, and the dot in the folder "/a.sky" does not count.
TEST_F(SkyFogPresetsTest, ImportRoutesSkyFilesByTheirLastExtension)
{
    const struct {
        const char* path;
        bool sky;
    } cases[] = {{"Dusk.SKY", true}, {"/a/b/Dusk.sky", true}, {"Dusk.sky.bak", false}, {"Dusk", false},
        {"/a.sky/Dusk", false}, {"Dusk.qsk", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CSkyFogPresets::IsSkyFile(c.path), c.sky) << c.path;
}

// The last extension of the file name is replaced, or .qsk is appended when there is none:
// "/x/a.b.c" loses just ".c", while the dot of folder "/x.d" stays untouched.
TEST_F(SkyFogPresetsTest, TheExportPathAlwaysEndsInQsk)
{
    const struct {
        const char* chosen;
        const char* path;
    } cases[] = {{"/x/Night", "/x/Night.qsk"}, {"/x/Night.txt", "/x/Night.qsk"},
        {"/x/Night.qsk", "/x/Night.qsk"}, {"/x.d/Night", "/x.d/Night.qsk"}, {"/x/a.b.c", "/x/a.b.qsk"}};
    for (const auto& c : cases)
        EXPECT_EQ(CSkyFogPresets::ExportPath(c.chosen), c.path) << c.chosen;
}

TEST_F(SkyFogPresetsTest, ExportWritesTheMarkedPresetsInReverseAndLeavesOtherFilesAlone)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(4);
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_TRUE(palette->SetMark(i, i == 2 ? 0 : 1));
    // 0.4375 is 7/16, exact in binary, so plain equality can show that exporting leaves the
    // preview sun as it was.
    palette->PreviewSun()->m_Intensity = 0.4375;
    const std::string text = m_scratch / "Night.txt";
    {
        std::ofstream out(text);
        out << "keep me";
    }
    const std::string exported = m_scratch / "Night.qsk";
    EXPECT_EQ(palette->ExportToFile(text), 26);
    EXPECT_EQ(palette->PreviewSun()->m_Intensity, 0.4375);
    // The chosen path names an existing text file, but the output goes to Night.qsk; the seven
    // bytes of "keep me" must survive.
    EXPECT_EQ(std::filesystem::file_size(text), 7u);
    EXPECT_FALSE(std::filesystem::exists(exported + ".part"));
    {
        // The block ends this reader's life before the second export replaces the same file.
        CResourceEnv env(CFileSp(exported.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, kPresetCreator,
            CSkyFogPresets::kFileType);
        ASSERT_TRUE(env.IsValid());
        for (uint32_t i = 0; i < 4; ++i)
            ASSERT_TRUE(palette->SetMark(i, 0));
        ASSERT_EQ(palette->MergeSkies(&env), 0);
    }
    ASSERT_EQ(palette->ReloadPresetTable(), 0);
    // Merging reverses again: the exported order was Sky3, Sky1, Sky0.
    EXPECT_EQ(Names(), (std::vector<std::string> {"Sky0", "Sky1", "Sky2", "Sky3", "Sky0", "Sky1", "Sky3"}));

    // "Night" writes the same file again, replacing it.
    for (uint32_t i = 0; i < palette->PresetCount(); ++i)
        ASSERT_TRUE(palette->SetMark(i, i == 0 ? 1 : 0));
    EXPECT_EQ(palette->ExportToFile(m_scratch / "Night"), 26);
    CResourceEnv env(CFileSp(exported.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, kPresetCreator,
        CSkyFogPresets::kFileType);
    ASSERT_TRUE(env.IsValid());
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    ASSERT_TRUE(env.GetResTypeTable(CSkyFogPresets::kSkyType, table, linkIds));
    // One sky, not four: the second export starts afresh instead of adding to the three already in
    // the file.
    EXPECT_EQ(table->Count(), 1u);
}

TEST_F(SkyFogPresetsTest, NothingMarkedExportsNothingAndTheOpenCollectionIsRefused)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(2);
    ASSERT_TRUE(palette->SetMark(1, 0));
    // Just preset 1 is unmarked by hand, so this also relies on AddPresets leaving preset 0
    // unmarked.
    EXPECT_EQ(palette->ExportToFile(m_scratch / "None"), 26);
    EXPECT_FALSE(std::filesystem::exists(m_scratch / "None.qsk"));

    ASSERT_TRUE(palette->SetMark(0, 1));
    const auto size = std::filesystem::file_size(UserCollection());
    EXPECT_EQ(palette->ExportToFile(UserCollection()), 16);
    EXPECT_EQ(palette->ImportFile(UserCollection()), 16);
    EXPECT_EQ(palette->PresetCount(), 2u);
    EXPECT_EQ(std::filesystem::file_size(UserCollection()), size);
}

TEST_F(SkyFogPresetsTest, ImportingAResourceFileWithoutSkiesAddsNothing)
{
    ASSERT_EQ(palette->OpenCollection(), 0);
    AddPresets(1);
    const std::string empty = m_scratch / "Empty.qsk";
    {
        // Opening for read and write creates a valid file without any sky in it; the block closes
        // it before the import.
        CResourceEnv env(CFileSp(empty.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat,
            kPresetCreator, CSkyFogPresets::kFileType);
        ASSERT_TRUE(env.IsValid());
    }
    EXPECT_EQ(palette->ImportFile(empty), 26);
    EXPECT_EQ(palette->PresetCount(), 1u);
    const std::string damaged = m_scratch / "Damaged.sky";
    {
        std::ofstream out(damaged, std::ios::binary);
        out << "not a resource file";
    }
    // A file that cannot be read must be told apart from one that merely has no skies, which gave
    // 26 above.
    EXPECT_NE(palette->ImportFile(damaged), 26);
    EXPECT_EQ(palette->PresetCount(), 1u);
}
