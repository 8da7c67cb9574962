// The starter collections of the data folder, read through the palettes as the program reads them:
// every collection of the sources is there, each preset reads, carries the source's name,
// description and values, and a rendered thumbnail; a material and a sky preset applied to a
// document take effect.
#include "application/materials/texture/3dTexture.h"
#include "application/presets/PresetKind.h"
#include "application/shell/DocWindow.h"
#include "application/ui/LoadImageFromResource.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "tests/application/presets/ObjMatPresetsDocumentFixture.h"
#include "tests/application/presets/SkyFogPresetsFixture.h"
#include "tests/support/PoolFailures.h"
#include "tools/presets/PresetSources.h"

#include <cmath>
#include <set>

namespace {

const std::string kSources = T55_PRESET_SOURCES;
// Indexed by preset kind, so the order must follow the kind numbers. Skies have no entry here and
// are handled before the lookup in Sources.
const char* const kSourceFolders[kPresetKindCount] = {"materials", "objects", "textures"};

std::string DataFolder()
{
    return std::string(T55_BINARY_DIR) + "/bin/data";
}

// A failed read is reported without stopping the test, because a function returning a value cannot
// use the ASSERT macros. The caller then gets whatever was filled in up to that point.
SSourceCollection Source(const std::string& path, int32_t kind)
{
    SSourceCollection collection;
    std::string why;
    EXPECT_TRUE(ReadPresetSource(path, kind, collection, why)) << why;
    return collection;
}

// The sources of a kind's folder, by collection name.
std::vector<SSourceCollection> Sources(int32_t kind)
{
    std::vector<SSourceCollection> out;
    // The sky kind has to be tested first, since it must not be used as an index into
    // kSourceFolders.
    const std::string folder = kSources + "/" + (kind == kSkyPresetKind ? "skies" : kSourceFolders[kind]);
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".txt")
            paths.push_back(entry.path().string());
    // A directory iterator gives no particular order. Sorting makes the result repeatable and lets
    // the collection test pair sources with the palette's collections by index, as Metal.txt with
    // Metal.mat.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
        out.push_back(Source(path, kind));
    return out;
}

// The stored thumbnail has the preview's size and is a picture, not one flat colour.
void ExpectRenderedThumbnail(CResourceEnv* env, const char* type, int32_t identity, const CiRect& size)
{
    CImParms parms(true);
    parms.SetReference(CResRef(type, identity));
    CImage* image = nullptr;
    ASSERT_EQ(LoadImageFromResource(
                  image, CImCreation(env, uint32_t(size.Width()), uint32_t(size.Height())), parms),
        0);
    // Ownership is taken before the next assertion, which returns from the function when it fails
    // and would otherwise leak the image.
    const std::unique_ptr<CImage> owned(image);
    ASSERT_NE(image, nullptr);
    CImNavigator pixels(image);
    ASSERT_TRUE(pixels.IsValid());
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < size.Height(); ++y)
        for (int32_t x = 0; x < size.Width(); ++x)
            colours.insert(uint32_t(pixels.Row(uint32_t(y))[x]) & 0xFFFFFFu);
    // At least four distinct colours are needed to pass.
    EXPECT_GT(colours.size(), 3u);
}

void ExpectDescription(CResourceEnv* env, const char* type, int32_t identity, const SSourcePreset& source)
{
    // The block is read into a local description and compared with the source text. A failed
    // assertion here leaves only this helper, so the calling loop goes on to its next check.
    CPresetDescription description {CSuCreation(env, 0)};
    ASSERT_EQ(ReadResourceBlock(env, &description, CResRef(type, identity)), 0) << source.name;
    EXPECT_EQ(description.Name(), source.name);
    EXPECT_EQ(description.Description(), source.description);
}

// Colours and values share one numbering: indices below kColorComponents are colours with three
// channels each, and those from there up to, but not including, kDensity are single values. Both
// are compared exactly, while refraction is allowed the few units of rounding that EXPECT_FLOAT_EQ
// permits.
void ExpectSameMaterial(const C3dMaterial& read, const C3dMaterial& expected, const std::string& name)
{
    for (int32_t i = 0; i < C3dMaterial::kColorComponents; ++i)
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(read.ColorComponent(i).a[c], expected.ColorComponent(i).a[c])
                << name << " colour " << i;
    for (int32_t i = C3dMaterial::kColorComponents; i < C3dMaterial::kDensity; ++i)
        EXPECT_EQ(read.ValueComponent(i).a, expected.ValueComponent(i).a) << name << " value " << i;
    EXPECT_FLOAT_EQ(read.Refraction(), expected.Refraction()) << name;
}

class StarterPresetsTest : public ObjMatPresetsDocumentTest {
protected:
    void SetUp() override
    {
        // Lives until SetUp returns, so it spans the base set-up as well as the change of roots.
        const pool_failures::CSetUpScope setUp;
        ObjMatPresetsDocumentTest::SetUp();
        // The installed folders of the data folder itself, the user's in the scratch folder.
        palette->SetRoots(std::string(), User());
    }
    // The installed folder of the current kind becomes the folder shown.
    void UseInstalled()
    {
        // Same order as kSourceFolders, indexed by the palette's current kind. SetKind must
        // therefore be called before UseInstalled, or the folder of the previous kind is shown.
        static const char* const kinds[] = {"Materials", "Objects", "Textures"};
        UseFolder(DataFolder() + "/Presets/" + kinds[palette->Kind()] + "/Installed");
    }
    // The position of the preset named name in the open collection.
    uint32_t PositionOf(const SSourceCollection& source, const std::string& name) const
    {
        // Looks in the source text, not in the open collection; the result is usable as a preset
        // position because both keep the same order, which the collection test checks index by
        // index. The first of equal names wins. An unknown name records a failure and yields 0, so
        // the caller carries on with the first preset.
        for (uint32_t i = 0; i < source.presets.size(); ++i)
            if (source.presets[i].name == name)
                return i;
        ADD_FAILURE() << name;
        return 0;
    }
};

// Adds a small document window to the sky palette fixture, so that a preset can be applied to a
// real document. The window is built after the base set-up, whose members it needs, and is
// attached to the palette last.
class StarterSkiesTest : public SkyFogPresetsTest {
protected:
    void SetUp() override
    {
        SkyFogPresetsTest::SetUp();
        palette->SetRoots(std::string(), User());
        window = std::make_unique<CDocWindow>(&cf, interface);
        ASSERT_TRUE(window->IsValid());
        const C2iVector size(64, 48);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
        ASSERT_EQ(palette->SetDocWindow(window.get()), 0);
    }
    void TearDown() override
    {
        // The palette was handed a plain pointer to the window, so it is detached before the
        // window is destroyed, and both happen before the base class tears down. The statuses are
        // discarded so that a failure here does not cut the clean-up short.
        static_cast<void>(palette->SetDocWindow(nullptr));
        static_cast<void>(palette->CloseCollection());
        window.reset();
        SkyFogPresetsTest::TearDown();
    }

    // Owned here; the palette only borrows it between SetUp and TearDown.
    std::unique_ptr<CDocWindow> window;
};

} // namespace

// Walks kind, collection and preset, comparing each stored preset with one built afresh from its
// source text. Skies are left to StarterSkiesTest, as they go through another palette.
TEST_F(StarterPresetsTest, EveryInstalledCollectionHoldsItsSourcesPresetsWithThumbnailsAndDescriptions)
{
    for (const int32_t kind : {kMaterialPresets, kObjectPresets, kTexturePresets}) {
        SCOPED_TRACE(kind);
        palette->SetKind(kind);
        UseInstalled();
        const std::vector<SSourceCollection> sources = Sources(kind);
        ASSERT_FALSE(sources.empty());
        // One category per source text, in the same order.
        ASSERT_EQ(palette->Collections().Count(), sources.size());
        const SPresetKind& stored = PresetKind(kind);
        for (uint32_t c = 0; c < sources.size(); ++c) {
            const SSourceCollection& source = sources[c];
            SCOPED_TRACE(source.name);
            // A local copy, so that OpenCollection can be given an address that lasts for the
            // whole pass.
            const FSSpec file = palette->Collections()[c];
            EXPECT_EQ(std::filesystem::path(file.name).filename().string(), source.name + stored.extension);
            // Opened for reading only, since these are the files of the data folder itself and not
            // scratch copies.
            ASSERT_EQ(palette->OpenCollection(&file, true, CFile::kPermRead), 0);
            ASSERT_EQ(palette->PresetCount(), source.presets.size());
            for (uint32_t i = 0; i < source.presets.size(); ++i) {
                const SSourcePreset& preset = source.presets[i];
                int32_t identity = 0;
                int32_t mark = 0;
                // Position and identity are different things: i counts through the table, while
                // identity is the resource number under which the description and thumbnail are
                // looked up below.
                ASSERT_TRUE(palette->PresetAt(i, identity, mark));
                EXPECT_EQ(mark, 0);
                if (kind == kMaterialPresets) {
                    ASSERT_EQ(palette->ReadMaterialPreset(*palette->WorkMaterial(), i, identity), 0);
                    // The expected material begins as a default one and gets the source's values
                    // on top, so the comparison also covers components that keep their defaults.
                    const std::unique_ptr<C3dMaterial> expected(C3dMaterial::CreateDefault());
                    std::string why;
                    ASSERT_TRUE(ApplyMaterialValues(preset, *expected, why)) << why;
                    ExpectSameMaterial(*palette->WorkMaterial(), *expected, preset.name);
                } else if (kind == kTexturePresets) {
                    ASSERT_EQ(palette->ReadTexturePreset(*palette->WorkTexture(), i, identity), 0);
                    const std::unique_ptr<C3dTexture> expected(C3dTexture::CreateDefault());
                    std::string why;
                    ASSERT_TRUE(ApplyTextureValues(preset, *expected, why)) << why;
                    // Textures are compared by component count and by the colour map mode and
                    // noise code of component 0; the index 0 relies on a texture having at least
                    // one component.
                    EXPECT_EQ(palette->WorkTexture()->Data().count, expected->Data().count) << preset.name;
                    EXPECT_EQ(palette->WorkTexture()->Data().components[0].colorMap.mode,
                        expected->Data().components[0].colorMap.mode);
                    EXPECT_EQ(palette->WorkTexture()->Data().components[0].noiseCode,
                        expected->Data().components[0].noiseCode);
                } else {
                    // LoadObjectPreset takes no argument: it loads the preset whose identity is in
                    // m_chosen, so this must be set first.
                    palette->m_chosen = identity;
                    ASSERT_EQ(palette->LoadObjectPreset(), 0);
                    ASSERT_NE(palette->LoadedRoot(), nullptr) << preset.name;
                    SObjectSource object;
                    std::string why;
                    ASSERT_TRUE(ReadObjectValues(preset, object, why)) << why;
                    ASSERT_NE(palette->LoadedRoot()->Material(), nullptr);
                    // For objects the name of the root's material stands in for a full comparison
                    // of the loaded object.
                    EXPECT_STREQ(palette->LoadedRoot()->Material()->Name(), object.materialName.c_str());
                }
                ExpectDescription(palette->Collection(), stored.descriptionType, identity, preset);
                ExpectRenderedThumbnail(
                    palette->Collection(), stored.thumbnailType, identity, palette->PreviewRect());
            }
            // The identity belongs to the collection about to be closed, so the choice is cleared
            // before the next one opens.
            palette->m_chosen = 0;
            static_cast<void>(palette->CloseCollection());
        }
    }
}

TEST_F(StarterPresetsTest, AnInstalledMaterialAppliedToTheSelectionPaintsIt)
{
    palette->SetKind(kMaterialPresets);
    UseInstalled();
    const std::string path = DataFolder() + "/Presets/Materials/Installed/Metal.mat";
    const FSSpec file = CFileSp(path.c_str()).FileSpec();
    ASSERT_EQ(palette->OpenCollection(&file, true, CFile::kPermRead), 0);
    // The text source is read only to turn the name "Gold" into a position in the installed
    // collection.
    const SSourceCollection source = Source(kSources + "/materials/Metal.txt", kMaterialPresets);
    int32_t identity = 0;
    ASSERT_EQ(palette->ReadMaterialPreset(*palette->WorkMaterial(), PositionOf(source, "Gold"), identity), 0);
    C3dObject* ball = Make<C3dSphere>("ball");
    // Starting from a default material means the name and colours checked later must come from the
    // applied preset.
    ball->SetMaterial(C3dMaterial::CreateDefault());
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    // The selection is emptied first so that the ball is the one object the preset is applied to.
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    ASSERT_EQ(Doc().Selection().Add(ball, false), 0);
    ASSERT_EQ(palette->ApplyMaterialPreset(), 0);
    // This reference serves only the checks before the undo. Undoing may put another material in
    // place, so the last check asks the ball for its material again.
    const C3dMaterial& painted = *ball->Material();
    EXPECT_STREQ(painted.Name(), "Gold");
    // These numbers are written out rather than read from the source, so changing Gold in
    // Metal.txt means changing them here too.
    EXPECT_FLOAT_EQ(painted.ColorComponent(C3dMaterial::kDiffuseColor).a[0], 1.0f);
    EXPECT_FLOAT_EQ(painted.ColorComponent(C3dMaterial::kDiffuseColor).a[1], 0.77f);
    EXPECT_FLOAT_EQ(painted.ColorComponent(C3dMaterial::kDiffuseColor).a[2], 0.34f);
    EXPECT_FLOAT_EQ(painted.ValueComponent(C3dMaterial::kMetallic).a, 1.0f);
    // One undo step takes it back.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_STRNE(ball->Material()->Name(), "Gold");
}

TEST_F(StarterSkiesTest, TheFirstOpeningCopiesTheStarterSkiesWhichReadAndApplyToTheDocument)
{
    const std::vector<SSourceCollection> sources = Sources(kSkyPresetKind);
    ASSERT_EQ(sources.size(), 1u);
    const SSourceCollection& source = sources[0];
    // The user's collection must not exist yet, otherwise the presets found after opening would
    // not show that the starter collection was copied.
    ASSERT_FALSE(std::filesystem::exists(UserCollection()));
    ASSERT_EQ(palette->OpenCollection(), 0);
    // The per-user collection starts as the data folder's starter collection.
    EXPECT_EQ(palette->CollectionPath(), UserCollection());
    EXPECT_EQ(std::filesystem::path(UserCollection()).stem().string(), source.name);
    ASSERT_EQ(palette->PresetCount(), source.presets.size());
    EXPECT_GE(source.presets.size(), 8u);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < source.presets.size(); ++i) {
        const SSourcePreset& preset = source.presets[i];
        int32_t number = 0;
        // Loading fills two places, the work sky passed in and the palette's preview sun; number
        // receives the identity used for the description and thumbnail.
        ASSERT_EQ(palette->LoadPreset(*palette->WorkSky(), i, number), 0) << preset.name;
        const std::unique_ptr<C3dSky> expected(C3dSky::CreateDefault());
        // made keeps ownership, and sun is just a typed view of the same object, so it must not be
        // deleted separately.
        std::unique_ptr<C3dBase> made(C3dSunLight::New());
        auto* sun = dynamic_cast<C3dSunLight*>(made.get());
        ASSERT_NE(sun, nullptr);
        sun->SetDefaults();
        std::string why;
        ASSERT_TRUE(ApplySkyValues(preset, *expected, *sun, why)) << why;
        EXPECT_EQ(palette->WorkSky()->Flags(), expected->Flags()) << preset.name;
        EXPECT_EQ(palette->WorkSky()->Flags2(), expected->Flags2()) << preset.name;
        EXPECT_EQ(palette->WorkSky()->m_Settings.HazeAmount, expected->m_Settings.HazeAmount) << preset.name;
        EXPECT_EQ(palette->WorkSky()->m_Settings.Cover, expected->m_Settings.Cover) << preset.name;
        // The sun's direction is compared with a small tolerance for rounding, whereas flags,
        // settings and intensity have to match exactly.
        EXPECT_NEAR(palette->PreviewSun()->m_SunVector.y, sun->m_SunVector.y, 1e-9) << preset.name;
        EXPECT_EQ(palette->PreviewSun()->m_Intensity, sun->m_Intensity) << preset.name;
        ExpectDescription(palette->Collection(), CSkyFogPresets::kDescriptionType, number, preset);
        ExpectRenderedThumbnail(
            palette->Collection(), CSkyFogPresets::kThumbnailType, number, palette->PreviewRect());
    }

    // Sunset applied: the document's sky and sun are the preset's.
    uint32_t sunset = 0;
    // The search stops at the end of the list if the name is missing, and the assertion after it
    // keeps that index from being used.
    while (sunset < source.presets.size() && source.presets[sunset].name != "Sunset")
        ++sunset;
    ASSERT_LT(sunset, source.presets.size());
    C3dDocument& document = window->Document();
    auto* documentSun = dynamic_cast<C3dSunLight*>(document.Sun());
    ASSERT_NE(documentSun, nullptr);
    // Copied by value, because applying the preset changes the document's sun and a reference
    // would show the new direction.
    const C3dVector before = documentSun->m_SunVector;
    int32_t number = 0;
    // The loop above left the work sky and preview sun on the last preset, so Sunset has to be
    // loaded again before it is applied.
    ASSERT_EQ(palette->LoadPreset(*palette->WorkSky(), sunset, number), 0);
    ASSERT_EQ(palette->ApplyToDocument(), 0);
    EXPECT_EQ(document.Sky()->m_Settings, palette->WorkSky()->m_Settings);
    EXPECT_EQ(document.Sky()->Flags(), palette->WorkSky()->Flags());
    EXPECT_NEAR(documentSun->m_SunVector.x, palette->PreviewSun()->m_SunVector.x, 1e-9);
    EXPECT_NEAR(documentSun->m_SunVector.y, palette->PreviewSun()->m_SunVector.y, 1e-9);
    // A low sun, with y under 0.1, is what marks the result as Sunset; the next check shows that
    // the height really changed from the new document's.
    EXPECT_LT(documentSun->m_SunVector.y, 0.1);
    EXPECT_NE(documentSun->m_SunVector.y, before.y);
}
