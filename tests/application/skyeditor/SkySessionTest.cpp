/*
 * Runs the session that holds the sky editor's records over a loaded document with a sky and a
 * sun. Settings travel from the document's sky into the session's current and previous records,
 * are edited there and are given back. The moon picture and the stored skies travel beside them,
 * through state shared by the whole process: the moon file's path, the shared picture and
 * SkyMemories. The fixture therefore sets up the base document first, builds its own moon file and
 * puts the shared state back after each test.
 */
#include "application/skyeditor/SkySession.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/SkyMemories.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Random.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "tests/application/scene/document/DocumentFixture.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/Png.h"
#include "tools/restool/ResBuild.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr uint32_t kPicture1100 = 0xFF112233;
constexpr uint32_t kPicture1103 = 0xFF445566;

// A moon file with pictures 1100 and 1103, each 4 x 4 of one colour, and a session over a
// document with its sky and sun.
class SkySessionTest : public DocumentTest {
protected:
    // The base set-up has to come first, since doc and folder are used from here on. The sun is
    // checked by its dynamic type as well.
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_EQ(doc->PrepareLoadedScene({}), 0);
        ASSERT_NE(doc->Sky(), nullptr);
        ASSERT_NE(dynamic_cast<C3dSunLight*>(doc->Sun()), nullptr);
        moonFile = PathOf("moon.dat");
        std::string why;
        std::string manifest;
        // Writes one PNG and one manifest entry for each picture. Numbers 1101 and 1102 are left
        // out, so a number is a distance from 1100 and not a place in the file: 3 has to find
        // 1103.
        for (const auto& [id, colour] : {std::pair {1100, kPicture1100}, std::pair {1103, kPicture1103}}) {
            SPixels pixels;
            pixels.width = pixels.height = 4;
            // 16 pixels fill the 4 x 4 picture.
            pixels.argb.assign(16, colour);
            const std::string png = "p" + std::to_string(id) + ".png";
            ASSERT_TRUE(PngWrite(PathOf(png), pixels, why)) << why;
            manifest += "ImageIV32ARGB " + std::to_string(id) + " moon" + std::to_string(id) + "\n    png "
                + png + "\nend\n";
        }
        CManifest parsed;
        ASSERT_TRUE(parsed.Parse(manifest, "moon.manifest", folder.Path(), why)) << why;
        ASSERT_TRUE(BuildResourceFile(parsed, moonFile, why)) << why;
        C3dSky::SetMoonImagePath(moonFile.c_str());
    }
    // The moon path and the stored skies outlive the fixture, so without these two resets the next
    // test would start with this one's.
    void TearDown() override
    {
        C3dSky::SetMoonImagePath(C3dSky::kMoonImageFile);
        SkyMemories().Reset();
        DocumentTest::TearDown();
    }

    // Reads the second pixel of the second row, which stands for the whole picture as it has one
    // colour. An image that can't be navigated fails the test and gives 0, which matches neither
    // picture's colour.
    static uint32_t Pixel(CImage* image)
    {
        CImNavigator nav(image);
        EXPECT_TRUE(nav.IsValid());
        return nav.IsValid() ? uint32_t(nav.Row(1)[1]) : 0;
    }

    std::string moonFile;
};

} // namespace

TEST_F(SkySessionTest, TheMoonPictureComesFromItsNumberAndBecomesTheSharedOne)
{
    {
        // The session lives in an inner block so that the checks after it can see what its
        // destructor undoes.
        CSkySession session;
        EXPECT_EQ(CSkySession::Current(), &session);
        ASSERT_EQ(session.LoadMoonImage(3), 0);
        CImage* picture = session.MoonPicture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(Pixel(picture), kPicture1103);
        EXPECT_EQ(C3dSky::SharedMoonImage(), picture);
        EXPECT_EQ(doc->Sky()->m_MoonImage, picture);

        // A number the file lacks, a missing file: the picture stays.
        EXPECT_NE(session.LoadMoonImage(5), 0);
        // Number 0 means picture 1100, which moon.dat does hold, so this failure can come only
        // from the path.
        C3dSky::SetMoonImagePath(PathOf("none.dat").c_str());
        EXPECT_NE(session.LoadMoonImage(0), 0);
        EXPECT_EQ(session.MoonPicture(), picture);
        // 1100 + INT32_MAX doesn't fit in a signed 32-bit number, so this one is expected to be
        // turned down with 16 exactly.
        EXPECT_EQ(session.LoadMoonImage(INT32_MAX), 16);

        // The file closed and gone, the picture stays readable.
        std::filesystem::remove(moonFile);
        EXPECT_EQ(Pixel(picture), kPicture1103);

        // A sky of a newly read document shows the picture once the session refreshes it.
        doc->Sky()->m_MoonImage = nullptr;
        // The update also puts both file paths back to their defaults, although the moon path was
        // none.dat until now.
        session.Update(doc.get());
        EXPECT_EQ(doc->Sky()->m_MoonImage, picture);
        EXPECT_STREQ(C3dSky::MoonImagePath(), C3dSky::kMoonImageFile);
        EXPECT_STREQ(C3dSky::StarfieldPath(), C3dSky::kStarCatalogueFile);
    }
    // With the session gone, neither the shared picture nor the document's sky may still point at
    // the picture.
    EXPECT_EQ(CSkySession::Current(), nullptr);
    EXPECT_EQ(C3dSky::SharedMoonImage(), nullptr);
    EXPECT_EQ(doc->Sky()->m_MoonImage, nullptr);
}

TEST_F(SkySessionTest, TakeReadsBothRecordsAndGiveWritesTheCurrentOneAndCopiesIt)
{
    CSkySession session;
    EXPECT_EQ(session.CurrentSkySettings().m_starsOn, 0);
    bool changed = false;
    session.TakeFromSky(doc.get(), changed);
    // The new session's record differs from the document's sky, so the first take reports a change
    // and leaves both records equal.
    EXPECT_TRUE(changed);
    EXPECT_TRUE(session.CurrentSkySettings() == session.PreviousSkySettings());
    EXPECT_FLOAT_EQ(session.CurrentSkySettings().m_cloudCover, 20);

    // The document's automatic-key switch decides whether the give keys.
    const double later = 3;
    doc->Clock().SetCurrentScaledTime(&later, false);
    // Looks the timeline up anew at each call, since a channel without keys may have no timeline
    // yet. That case counts as 0 keys.
    const auto coverKeys = [this] {
        const z3dCTimelineBase* timeline = doc->Sky()->Timelines().TimelineAt(C3dSky::Sky_eCover);
        return timeline ? timeline->KeyCount() : 0u;
    };
    const uint32_t keys = coverKeys();
    doc->Clock().SetAutoKey(false);
    CSkySettings edited = session.CurrentSkySettings();
    edited.m_cloudCover = 60;
    session.SetCurrentSkySettings(edited);
    // In spite of its name this call writes to the sky: a cover of 60 becomes 60 / 40 = 1.5. It
    // also copies the current record over the previous one, so the next give compares against 60.
    ASSERT_EQ(session.UpdateFromSky(doc.get()), 0);
    EXPECT_DOUBLE_EQ(doc->Sky()->m_Settings.Cover, 1.5);
    EXPECT_TRUE(session.PreviousSkySettings() == edited);
    EXPECT_EQ(coverKeys(), keys);
    doc->Clock().SetAutoKey(true);
    // Edited in place through the reference. 80 differs from the previous 60, so with automatic
    // keys on this give adds one key.
    session.CurrentSkySettings().m_cloudCover = 80;
    ASSERT_EQ(session.GiveToSky(doc.get()), 0);
    EXPECT_EQ(coverKeys(), keys + 1);

    // Without a document nothing happens.
    EXPECT_EQ(session.GiveToSky(nullptr), 0);
    // changed is still true from the first take, so this also shows that a take without a document
    // clears it.
    session.TakeFromSky(nullptr, changed);
    EXPECT_FALSE(changed);
}

TEST_F(SkySessionTest, TheDotsComeFromTheStoredSkiesAndGoBackAtEveryGive)
{
    SSkyMemories& memories = SkyMemories();
    for (int32_t i = 0; i < SSkyMemories::kCount; ++i) {
        // The filled state comes from the low part of the word: 0x101 reads as filled, while 0x200
        // below reads as empty.
        memories.set[i] = 0x100u | 1u;
        memories.tags[i] = 0xABC0u + uint32_t(i);
        memories.records[i].m_fogHeight = float(i);
    }
    memories.set[4] = 0x200;
    CSkySession session;
    ASSERT_EQ(session.Dots().Count(), 5u);
    // The dots exist from construction, but take over the stored skies here.
    session.LoadStoredSkies();
    EXPECT_EQ(session.Dots()[0].m_Filled, 1);
    EXPECT_EQ(session.Dots()[4].m_Filled, 0);
    EXPECT_EQ(session.Dots()[3].m_Word, 0xABC3u);
    EXPECT_EQ(session.Dots()[3].m_Settings.m_fogHeight, 3.0f);

    bool changed = false;
    session.TakeFromSky(doc.get(), changed);
    // Emptying a dot clears its flag alone. Its tag and its record must survive the give.
    session.Dots()[1].m_Filled = 0;
    ASSERT_EQ(session.GiveToSky(doc.get()), 0);
    for (int32_t i = 0; i < SSkyMemories::kCount; ++i) {
        SCOPED_TRACE(i);
        // The give writes plain 0 or 1, so 0x101 comes back as 1. Sky 1 was emptied above, and sky
        // 4 was read as empty from 0x200.
        EXPECT_EQ(memories.set[i], i == 1 || i == 4 ? 0u : 1u);
        EXPECT_EQ(memories.tags[i], 0xABC0u + uint32_t(i));
        EXPECT_EQ(memories.records[i].m_fogHeight, float(i));
    }
}

TEST_F(SkySessionTest, ARandomSkyTouchesOnlyItsFieldsAndStaysInRange)
{
    CSkySession session;
    bool changed = false;
    session.TakeFromSky(doc.get(), changed);
    // A copy, not a reference: RandomSky changes the current record in place, and the untouched
    // fields are compared with their values from before the first run.
    const CSkySettings before = session.CurrentSkySettings();
    // A fixed seed makes the 1000 skies the same at each run of the test, so a failure can be
    // repeated.
    CRandom::gs = CRndSeed(1234);
    for (int run = 0; run < 1000; ++run) {
        session.RandomSky();
        const CSkySettings& s = session.CurrentSkySettings();
        ASSERT_NE(s.m_skyMode, FourCharCode("aoff"));
        ASSERT_TRUE(s.m_skyMode == FourCharCode("soft") || s.m_skyMode == FourCharCode("dark")
            || s.m_skyMode == FourCharCode("cust"));
        for (const CImVector& c :
            {s.m_customMiddleColor, s.m_customRightColor, s.m_plainColor, s.m_skyDomeColor, s.m_ambientColor,
                s.m_hazeColor, s.m_fogColor, s.m_cloudColor, s.m_sunColor, s.m_customLeftColor})
            ASSERT_LE(uint32_t(c), 0xFFFFFFu);
        const C3dVector& d = s.m_sunDirection;
        // The direction must have length 1, checked through its square.
        ASSERT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0, 1e-12);
        ASSERT_LE(s.m_stratusOn + s.m_cumulusOn + s.m_cloudSphereOn, 3);
        ASSERT_GE(s.m_cloudHeight, 0);
        ASSERT_LT(s.m_cloudAmplitude, 500);
        ASSERT_LT(s.m_hazeDensity, 50);
        // From here on come the fields a random sky must leave as they were taken from the
        // document.
        ASSERT_EQ(s.m_starCount, before.m_starCount);
        ASSERT_EQ(s.m_starIntensity, before.m_starIntensity);
        ASSERT_EQ(s.m_starsOn, before.m_starsOn);
        ASSERT_EQ(s.m_celestialSeed, before.m_celestialSeed);
        ASSERT_EQ(s.m_hazeRange, before.m_hazeRange);
        ASSERT_EQ(s.m_atmosRadius, before.m_atmosRadius);
        ASSERT_EQ(s.m_atmosOpacity, before.m_atmosOpacity);
        ASSERT_EQ(s.m_atmosDensity, before.m_atmosDensity);
        ASSERT_EQ(s.m_atmosQuality, before.m_atmosQuality);
    }
}
