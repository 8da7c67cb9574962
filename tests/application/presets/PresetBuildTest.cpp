// The writer of the installed collections on sources of the test's own: a valid set lands where the
// palettes look, replacing what was there; a malformed text is refused with its file, line and
// reason, and the installed collections stay byte for byte.
#include "tools/presets/PresetBuild.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

// Reads in binary so that comparisons are exact. A file that cannot be opened gives an empty
// string rather than an error.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a source tree and a data folder of its own below one scratch folder, so the
// build replaces nothing outside it.
class PresetBuildTest : public InterfaceFilesTest {
protected:
    std::string Sources() const { return m_scratch / "src"; }
    std::string Data() const { return m_scratch / "data"; }

    // Creates the subfolder when needed and replaces an existing file. The temporary stream closes
    // at the end of the statement, so the text is on disk before a build reads it.
    void Write(const std::string& relative, const std::string& text) const
    {
        const fs::path path = fs::path(Sources()) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // Every file below the data folder with its bytes.
    std::map<std::string, std::string> Installed() const
    {
        std::map<std::string, std::string> files;
        // The iterator throws when the data folder does not exist, so this is for use after a
        // build has succeeded.
        for (const auto& entry : fs::recursive_directory_iterator(Data()))
            if (entry.is_regular_file())
                files[entry.path().string()] = Contents(entry.path().string());
        return files;
    }

    ScratchFolder m_scratch;
};

// Basalt leaves out the specular value, which a valid preset may do. Its name and that of the
// file, Stone, are what the object source below refers to.
constexpr const char* kStone = "preset Granite\n"
                               "description Grey stone.\n"
                               "colour diffuse 0.46 0.43 0.41\n"
                               "value specular 0.15\n"
                               "preset Basalt\n"
                               "description Dark stone.\n"
                               "colour diffuse 0.16 0.16 0.17\n";
// The same valid text is also used under two refused file names, so there the name alone decides
// the outcome.
constexpr const char* kSkies = "preset Noon\n"
                               "description High sun.\n"
                               "flags haze auto-colours\n"
                               "sun 0.2 0.95 -0.25\n"
                               "set HazeAmount 0.2\n";

} // namespace

TEST_F(PresetBuildTest, ValidSourcesReplaceTheInstalledCollectionsAndMalformedOnesChangeNothing)
{
    Write("materials/Stone.txt", kStone);
    // The last line names a preset in another source, the collection Stone and its Basalt, so
    // objects can be checked only together with the materials.
    Write("objects/Things.txt",
        "preset Boulder\ndescription A rock.\nshape sphere\nsize 2 2 2\nmaterial Stone Basalt\n");
    Write("skies/Sky Presets.txt", kSkies);
    // A collection left from an earlier build without a source any more.
    fs::create_directories(Data() + "/Presets/Materials/Installed");
    // The build has to replace the folder's content instead of adding to it, so this file must be
    // gone afterwards.
    std::ofstream(Data() + "/Presets/Materials/Installed/Old.mat") << "old";
    std::string why;
    ASSERT_TRUE(BuildPresetCollections(ListPresetSources(Sources()), Data(), why)) << why;
    EXPECT_TRUE(fs::is_regular_file(Data() + "/Presets/Materials/Installed/Stone.mat"));
    EXPECT_TRUE(fs::is_regular_file(Data() + "/Presets/Objects/Installed/Things.obp"));
    EXPECT_TRUE(fs::is_regular_file(Data() + "/Presets/Skies/Sky Presets.qsk"));
    EXPECT_FALSE(fs::exists(Data() + "/Presets/Materials/Installed/Old.mat"));
    // Nothing of the build is left beside them.
    for (const auto& entry : fs::directory_iterator(Data() + "/Presets"))
        EXPECT_EQ(entry.path().filename().string().rfind(".building", 0), std::string::npos) << entry.path();
    // Taken once after the good build. Comparing the whole map later reveals added, removed and
    // changed files alike.
    const std::map<std::string, std::string> built = Installed();

    struct SCase {
        const char* file;
        std::string text;
        const char* reason;
    };
    // Line numbers count from 1 and point at the offending line. A missing description has no line
    // of its own, so it is reported at its preset's line. The 64-character name is one over the
    // limit. Marble is refused although the collection Stone exists, and noise for component 2
    // because the texture declares one. The last case is valid text, but it makes a second sky
    // source beside the existing one.
    const SCase cases[] = {
        {"materials/Bad.txt", "preset A\ndescription d\ncolour diffuse 0.5 0.5\n",
            "line 3: \"colour\" takes 3 values"},
        {"materials/Bad.txt", "preset A\ndescription d\nvalue shininess 0.5\n",
            "line 3: unknown value channel \"shininess\""},
        {"materials/Bad.txt", "preset A\ndescription d\ncolour diffuse 1.5 0 0\n",
            "line 3: \"1.5\" lies outside"},
        {"materials/Bad.txt", "preset A\ndescription d\nvalue bump high\n",
            "line 3: \"value\" needs a number"},
        {"materials/Bad.txt", "preset A\ndescription d\nshine 1\n", "line 3: unknown keyword \"shine\""},
        {"materials/Bad.txt", "preset A\ncolour diffuse 0.5 0.5 0.5\n", "line 1: \"A\" has no description"},
        {"materials/Bad.txt", "preset A\ndescription d\npreset A\ndescription e\n",
            "line 3: a second preset \"A\""},
        {"materials/Bad.txt", "colour diffuse 0.5 0.5 0.5\n",
            "line 1: \"colour\" before the first \"preset\""},
        {"materials/Bad.txt", "# nothing\n", "no preset"},
        {"materials/Bad.txt", "preset " + std::string(64, 'n') + "\ndescription d\n",
            "line 1: a preset's name has 1 to 63 characters"},
        {"objects/Bad.txt", "preset B\ndescription d\nshape sphere\nmaterial Stone Marble\n",
            "which the material sources do not hold"},
        {"objects/Bad.txt", "preset B\ndescription d\nshape blob\nmaterial Stone Basalt\n",
            "line 3: unknown shape \"blob\""},
        {"textures/Bad.txt", "preset T\ndescription d\ncomponents 1\nnoise 2 25 0 0 1 1 1 0\n",
            "line 4: component 2 is not one of the texture's 1"},
        {"textures/Bad.txt", "preset T\ndescription d\ncolours 1 1 FFFFFFFF FF000000 red\n",
            "line 3: a colour is AARRGGBB"},
        {"skies/Sky Presets.txt", "preset S\ndescription d\nset Brightness 1\n",
            "line 3: unknown sky setting \"Brightness\""},
        {"skies/Sky Presets.txt", "preset S\ndescription d\nsun 0 0 0\n",
            "line 3: the sun's direction has no length"},
        {"skies/Sky Presets.txt", "preset S\ndescription d\nflags haze sparkle\n",
            "line 3: unknown sky flag \"sparkle\""},
        {"skies/Zenith.txt", kSkies, "the program reads one sky collection only"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.text);
        // Three cases overwrite this good source, so its text is kept and put back at the end of
        // the pass; other bad files are deleted. A leftover would make later cases fail for the
        // wrong reason.
        const std::string sky = Contents(Sources() + "/skies/Sky Presets.txt");
        Write(c.file, c.text);
        // Emptied so that a message from the previous case cannot satisfy the checks.
        why.clear();
        // The sources are listed anew because each case changes the files. The good ones are still
        // among them, so a single bad file is enough to refuse the whole build.
        EXPECT_FALSE(BuildPresetCollections(ListPresetSources(Sources()), Data(), why));
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the full path of the bad source.
        EXPECT_EQ(why.rfind(Sources() + "/" + c.file + ": ", 0), 0u) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // Even collections whose own sources are valid must not have been written again with other
        // bytes.
        EXPECT_EQ(Installed(), built);
        // The good sources back for the next case.
        if (std::string(c.file) == "skies/Sky Presets.txt")
            Write(c.file, sky);
        else
            fs::remove(Sources() + "/" + c.file);
    }
}

TEST_F(PresetBuildTest, TheSkyCollectionTakesTheNameThePaletteReads)
{
    // The text is the one that builds under "Sky Presets.txt"; only the file name differs.
    Write("skies/Skies.txt", kSkies);
    std::string why;
    EXPECT_FALSE(BuildPresetCollections(ListPresetSources(Sources()), Data(), why));
    EXPECT_NE(
        why.find("Skies.txt: the sky palette reads the collection \"Sky Presets.qsk\""), std::string::npos)
        << why;
    // The data folder started without collections, so a missing folder shows that the refusal left
    // no sky output behind.
    EXPECT_FALSE(fs::exists(Data() + "/Presets/Skies"));
}
