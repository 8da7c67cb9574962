// The build's writer of the installed leaf and tree-shape presets, on the species table and on copies
// of it with one fault each.
#include "tools/presets/TreePresetBuild.h"
#include "application/presets/PresetFile.h"
#include "application/presets/TreePreset.h"
#include "application/treelab/InstalledTreePresets.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

using P = CInstalledTreePresets;
namespace fs = std::filesystem;

// Reads the whole species table into one string with its line ends kept, since some fault cases
// below match a fragment together with its newline. A table that cannot be opened gives an empty
// string, which the search in the fault test then reports as a fragment not found.
std::string Table()
{
    std::ifstream in(T55_SPECIES_TABLE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    // The error-code form yields an empty range for a folder that cannot be opened, so a missing
    // folder shows up as an unequal set of names instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// The materials are written with the application's resources, as the build tool has them.
class TreePresetBuildTest : public InterfaceFilesTest { };

} // namespace

TEST_F(TreePresetBuildTest, TheSpeciesTableGivesEveryInstalledPresetAndOnlyThose)
{
    ScratchFolder data;
    const std::string leaves = data / P::Folder(P::kLeaves);
    fs::create_directories(leaves);
    // Two strangers are planted before the build: the preset no table names has to disappear,
    // while the text file, not being a preset, has to survive and is therefore added to the
    // expected leaves.
    ScratchFolder::Write(leaves + "Old Oak.lps", "a preset no table names");
    ScratchFolder::Write(leaves + "notes.txt", "kept");
    std::string why;
    ASSERT_TRUE(BuildTreePresets(T55_SPECIES_TABLE, data.Path(), why)) << why;
    for (const P::EKind kind : {P::kLeaves, P::kTreeShapes}) {
        std::set<std::string> expected;
        for (int32_t i = 0; i < P::Count(kind); ++i)
            expected.insert(P::FileName(kind, P::Key(i)));
        if (kind == P::kLeaves)
            expected.insert("notes.txt");
        EXPECT_EQ(NamesIn(data / P::Folder(kind)), expected);
    }
    // Exact equality also proves that no working folder stays behind beside the two preset
    // folders.
    EXPECT_EQ(NamesIn(data / "Presets"), std::set<std::string>({"Leaves", "Treeshapes"}));
    const std::string user = (data / P::Folder(P::kLeaves)) + "User Leaf.lps";
    CFile file {CFileSp(user.c_str())};
    ASSERT_EQ(file.Open(CFile::kPermRead), 0);
    CPresetFile preset;
    EXPECT_EQ(ReadPresetFrom(preset, file), 0);
    static_cast<void>(file.Close());
    EXPECT_EQ(preset.BlockCount(), 3u);
    EXPECT_EQ(preset.Version(), 500);
    EXPECT_EQ(preset.Flags(), 1);
}

TEST_F(TreePresetBuildTest, AFaultOfTheTableNamesItsLineAndLeavesTheInstalledPresetsAsTheyWere)
{
    ScratchFolder data;
    std::string why;
    ASSERT_TRUE(BuildTreePresets(T55_SPECIES_TABLE, data.Path(), why)) << why;
    const std::string acacia = (data / P::Folder(P::kLeaves)) + "Acacia.lps";
    // The write time of one good preset is the witness: a failed build that rewrote the file, even
    // with equal content, would change it.
    const auto written = fs::last_write_time(acacia);
    const std::string table = Table();
    const struct {
        const char* from;
        const char* to;
        const char* reason;
    } kCases[] = {
        {"species Birch\n", "species Silver Birch\n", "must be the species \"Birch\""},
        {"curve   0 0.3   0.6 0.25   0.5 0.95   0 1", "curve 0 0.3 3.2 0.25 0.5 0.95 0 1",
            "leaves the unit square"},
        {"curve   0 0.3   0.6 0.25   0.5 0.95   0 1", "curve 0 0.3 0.6", "takes 8"},
        {"outline 0.22 0.12   0.24 0.35   0.12 0.75", "outline 0.22 0.5 0.24 0.35", "must lie above"},
        {"outline 0.22 0.12   0.24 0.35   0.12 0.75", "outline 0.9 0.5", "0 to 0.6 wide"},
        {"outline 0.22 0.12   0.24 0.35   0.12 0.75", "outline 0.2", "pairs"},
        {"leaf    FF7A9E3A\n", "", "lacks its curve, colours or outline"},
        {"trunk   FFE6E2D8", "bark FFE6E2D8", "\"bark\" is not a value"},
        {"species Yew\n", "", "holds 60 entries"},
    };
    // Each case starts again from the good text, so faults never add up. In the outline cases,
    // heights 0.5 then 0.35 descend, a width of 0.9 exceeds 0.6, and a lone 0.2 has no partner.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.to);
        const size_t at = table.find(c.from);
        // Stops the test when the table's wording has moved on; otherwise the case would have no
        // fragment to replace.
        ASSERT_NE(at, std::string::npos);
        std::string faulty = table;
        faulty.replace(at, std::strlen(c.from), c.to);
        const std::string path = data / "species.txt";
        ScratchFolder::Write(path, faulty);
        // Cleared so that the previous case's reason cannot satisfy this one.
        why.clear();
        EXPECT_FALSE(BuildTreePresets(path, data.Path(), why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // Searching backwards from position 0 matches only at the start, so the message has to
        // begin with the table's path.
        EXPECT_EQ(why.rfind(path, 0), 0u) << why;
        EXPECT_EQ(fs::last_write_time(acacia), written);
        EXPECT_EQ(NamesIn(data / P::Folder(P::kLeaves)).size(), 61u);
    }
    EXPECT_FALSE(fs::exists(data / "Presets/.building-trees"));
}
