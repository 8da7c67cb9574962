/*
 * Checks a sky as an object: its defaults, timelines, creation when memory is refused, evaluation
 * over time, textures, copying and its tie to a sun light. Several tests touch state shared by the
 * whole process, namely the sky memories, the memory pool's refusal counter, the document clock
 * and the count of living skies, so they put it back or measure against it. A bare C3dSky has to
 * pass through Init before its aerial perspective can be used, while CreateDefault and Make
 * deliver one that has it.
 */
#include "application/render/sky/3dSky.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/materials/texture/3dTexture.h"
#include "application/math/z3dC3Vct.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/SkyMemories.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/application/scene/ElementKeys.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace {

using keytest::Key;

// A texture that tells when it is deleted.
class WatchedTexture : public C3dTexture {
public:
    // The flag belongs to the test and is held by reference, so it has to outlive the texture,
    // whoever deletes that.
    explicit WatchedTexture(bool& deleted)
        : m_deleted(deleted)
    {
    }
    ~WatchedTexture() override { m_deleted = true; }

private:
    bool& m_deleted;
};

// The document clock for one test.
class ClockScope {
public:
    explicit ClockScope(double scaledDuration)
    {
        // The clock is given its duration before it is installed as the document's clock.
        m_clock.SetScaledDuration(&scaledDuration);
        C3dCurrentDocument::SetClock(&m_clock);
    }
    // Uninstalls the clock before the member is destroyed, so the document never points to a dead
    // one. It sets null and not the previous clock, so two scopes must not be nested.
    ~ClockScope() { C3dCurrentDocument::SetClock(nullptr); }
    z3dCAnimManager& Clock() { return m_clock; }

private:
    z3dCAnimManager m_clock;
};

} // namespace

TEST(C3dSky, ADefaultSkyHasTheDefaultsTableAndResetMemories)
{
    // The shared memories are dirtied first, so that the comparison with a fresh set further down
    // proves that making a sky resets them.
    SkyMemories().set[2] = 1;
    SkyMemories().tags[4] = 77;
    SkyMemories().records[1].m_starCount = 99;
    C3dSky constructed;
    // A merely constructed sky takes its star seed from the time; CreateDefault has to replace
    // that with 0, so default skies have the same stars.
    EXPECT_NE(constructed.m_Settings.StarSeed, 0) << "the constructor seeds from the time";

    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->FamilyTag(), 0x736b7930u);
    // The tag is the four characters of "base", first character in the highest byte, the same code
    // the factory is asked for below.
    EXPECT_EQ(sky->ClassTag(), 0x62617365u);
    EXPECT_TRUE(sky->IsOfFamily(C3dBase::kFamSky));
    EXPECT_FALSE(sky->IsOfFamily(C3dBase::kFamLight));
    EXPECT_STREQ(sky->ResTypeName(), "C3dBaseSky");
    EXPECT_EQ(sky->RecordSize(), 264u + 13968);
    EXPECT_EQ(sky->Flags(), 0x7e0000b3u);
    EXPECT_EQ(sky->Flags2(), 0u);
    const C3dSky::SSettings& s = sky->m_Settings;
    EXPECT_EQ(s.StarSeed, 0);
    EXPECT_EQ(s.SkyLevel, 18.06640625);
    EXPECT_EQ(s.CumulusC, (C3dColor {0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(s.BaseC, (C3dColor {0.2f, 0.2f, 1}));
    EXPECT_EQ(s.HazeShfClr, (C3dColor {0, 0.05f, 0.25f}));
    EXPECT_EQ(s.HazeClpDst, std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.FogClpDst, std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.FogOffset, 0.11);
    EXPECT_EQ(s.MoonPhAng, 220);
    EXPECT_EQ(s.MoonPhTA, -30);
    EXPECT_EQ(s.RBowPriWid, 0.1405408347024);
    EXPECT_EQ(s.RBowSecWid, 0.1051042352657);
    EXPECT_EQ(s.VisiAirSamples, 500);
    EXPECT_EQ(s.StarCount, 2000);
    EXPECT_EQ(s.CometCount, 10);
    EXPECT_EQ(s.StarOrient, (C3dVector {0, 1, 0}));
    EXPECT_EQ(s.ReservedVector, (C3dVector {0, 0, 0}));
    EXPECT_EQ(s.CloudPhase, 0);
    EXPECT_EQ(sky->m_StarMatrix, C34Matrix {});
    for (int32_t channel = 0; channel < C3dSky::kChannels; ++channel)
        EXPECT_EQ(sky->m_TimelineResourceIds[channel], 0);
    EXPECT_EQ(sky->Timelines().Length(), 0u);

    SSkyMemories fresh;
    fresh.Reset();
    EXPECT_TRUE(SkyMemories() == fresh);
    EXPECT_EQ(SkyMemories().set[2], 0u);
    EXPECT_EQ(SkyMemories().tags[4], 0u);
    EXPECT_EQ(SkyMemories().records[1].m_starCount, 0);

    ASSERT_NE(sky->AerialPerspective(), nullptr);
    EXPECT_EQ(sky->AerialPerspective()->LightSampleEvery, 5);
    EXPECT_EQ(sky->AerialPerspective()->Centre, (C3dVector {0, -500, 0}));

    // The scene reader and the factory table make the same sky.
    ASSERT_NE(PlainSkyNew(), nullptr);
    // The factory hands out a base pointer, so the cast shows that the tag pair leads to a real
    // sky. Its settings are compared with those of CreateDefault, checked one by one above.
    std::unique_ptr<C3dBase> made(SceneFactoryFor(C3dBase::kFamSky, FourCharCode("base"))());
    auto* madeSky = dynamic_cast<C3dSky*>(made.get());
    ASSERT_NE(madeSky, nullptr);
    EXPECT_TRUE(madeSky->m_Settings == s);
}

// The description file is read through the application's spool environment.
using SkyChannels = ResourceEnvTest;

TEST_F(SkyChannels, ChannelsHaveTheirTimelineKindsAndNames)
{
    ASSERT_EQ(LoadTimelineDescriptions("data/"), 0);
    C3dSky sky;
    sky.SetDefaults();
    // Channels without a timeline. CreateTimeline still reports success for them but makes
    // nothing, and asking for their name gives 6, the same answer as for a number out of range.
    const int32_t none[] = {3, 4, 31, 35, 36, 37, 38, 49, 50};
    const int32_t colours[] = {1, 2, 8, 9, 10, 11, 13, 15, 17, 43};
    for (int32_t channel = 0; channel < C3dSky::kChannels; ++channel) {
        SCOPED_TRACE(channel);
        ASSERT_EQ(sky.CreateTimeline(channel), 0);
        z3dCTimelineBase* timeline = sky.Timelines().TimelineAt(channel);
        CMemBlock text(0, CMemPool::Data());
        const int32_t named = sky.TimelineName(channel, text);
        if (std::find(std::begin(none), std::end(none), channel) != std::end(none)) {
            EXPECT_EQ(timeline, nullptr);
            EXPECT_EQ(named, 6);
            continue;
        }
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(named, 0);
        EXPECT_GT(std::string(text.Get()).size(), 0u);
        // Each kind of value has its own key and timeline type: colours use z3dC3VctR, the star
        // orientation z3dC3VctL and the remaining channels double. The extra brackets in the first
        // check keep the commas of the template arguments from splitting the macro's arguments.
        if (std::find(std::begin(colours), std::end(colours), channel) != std::end(colours))
            EXPECT_NE((dynamic_cast<z3dCTimelineT<z3dCKeyframeT<z3dC3VctR>, z3dC3VctR>*>(timeline)), nullptr);
        else if (channel == C3dSky::Sky_eStarOrient)
            EXPECT_NE((dynamic_cast<z3dCTimelineT<z3dCKeyframeT<z3dC3VctL>, z3dC3VctL>*>(timeline)), nullptr);
        else
            EXPECT_NE((dynamic_cast<z3dCTimelineT<z3dCKeyframeT<double>, double>*>(timeline)), nullptr);
    }
    CMemBlock text(0, CMemPool::Data());
    EXPECT_EQ(sky.TimelineName(56, text), 6);
    EXPECT_EQ(sky.TimelineName(-1, text), 6);
    ASSERT_EQ(sky.TimelineName(C3dSky::Sky_eHazeC, text), 0);
    EXPECT_STREQ(text.Get(), "Haze color");
    // Pairs with the load at the top, so that the descriptions do not stay behind for other tests.
    EXPECT_EQ(FreeTimelineDescriptions(), 0);
}

TEST(C3dSky, ASkyMadeWithEachRequestRefusedInTurnComesWholeOrNotAtAll)
{
    // The sky and then its aerial perspective: a refusal of either gives the memory error, leaves
    // the pointer as it was and no sky alive (the first sky's moon picture is built on the way and
    // may be refused too, which the sky does without).
    const int32_t alive = C3dSky::InstanceCount();
    // Each pass refuses a later request than the one before, until n is greater than the number of
    // requests Make needs and nothing is refused. The limit of 200 ends the loop if that never
    // happens, and the check after the loop then fails.
    bool madeUnrefused = false;
    for (uint32_t n = 1; n < 200 && !madeUnrefused; ++n) {
        SCOPED_TRACE(n);
        C3dSky* made = nullptr;
        CMemPool::Data()->FailRequests(n, 0);
        const int32_t code = C3dSky::Make(made);
        // Read before the refusal is switched off again. It can differ from the returned code:
        // when only the moon picture is refused, Make succeeds although a request was turned down.
        madeUnrefused = CMemPool::Data()->RefusedRequests() == 0;
        CMemPool::Data()->FailRequests(0, 0);
        if (code != kErrNone) {
            EXPECT_EQ(code, kErrMemory);
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(C3dSky::InstanceCount(), alive);
            continue;
        }
        // Owned for the rest of the pass, so the sky is gone before the next one and the count of
        // living skies is back at its start.
        const std::unique_ptr<C3dSky> sky(made);
        ASSERT_NE(sky, nullptr);
        EXPECT_NE(sky->AerialPerspective(), nullptr);
        EXPECT_TRUE(sky->IsValid());
    }
    EXPECT_TRUE(madeUnrefused);
    C3dSky constructed;
    EXPECT_FALSE(constructed.IsValid()) << "a sky without its aerial perspective is not valid";
    ASSERT_EQ(constructed.Init(), kErrNone);
    EXPECT_TRUE(constructed.IsValid());
}

TEST(C3dSky, EvaluationMovesColoursVectorsAndDoublesAndKeysTheirValues)
{
    C3dSky sky;
    sky.SetDefaults();
    // Halfway between the keys at 0 and 2, red to blue gives (0.5, 0, 0.5), and the cover gives
    // (0.25 + 0.75) / 2 = 0.5. The channels with a single key hold its value. The wind turbulence
    // channel drives the setting CloudTurbulence.
    Key(sky, C3dSky::Sky_eHazeC, 0, z3dC3VctR {1, 0, 0});
    Key(sky, C3dSky::Sky_eHazeC, 2, z3dC3VctR {0, 0, 1});
    Key(sky, C3dSky::Sky_eStarOrient, 0, z3dC3VctL {1, 0, 0});
    Key(sky, C3dSky::Sky_eCover, 0, 0.25);
    Key(sky, C3dSky::Sky_eCover, 2, 0.75);
    Key(sky, C3dSky::Sky_eWindTurb, 0, 0.8);
    // The animation switch does not gate the sky.
    ClockScope clock(10);
    clock.Clock().SetAutoKey(false);
    bool changed = false;
    ASSERT_EQ(sky.EvaluateAt(1, changed, -1), 0);
    EXPECT_EQ(sky.m_Settings.HazeC, (C3dColor {0.5f, 0, 0.5f}));
    EXPECT_EQ(sky.m_Settings.StarOrient, (C3dVector {1, 0, 0}));
    EXPECT_EQ(sky.m_Settings.Cover, 0.5);
    EXPECT_EQ(sky.m_Settings.CloudTurbulence, 0.8);
    EXPECT_EQ(sky.m_Settings.CumulusC, (C3dColor {0.8f, 0.8f, 0.8f})) << "no timeline";

    // A key takes the current colour.
    sky.m_Settings.HazeC = {0, 1, 0};
    ASSERT_EQ(sky.AddKey(3, changed, C3dSky::Sky_eHazeC), 0);
    // Cleared after the key is made, so the colour read back can only have come from the timeline.
    sky.m_Settings.HazeC = {};
    ASSERT_EQ(sky.EvaluateAt(3, changed, -1), 0);
    EXPECT_EQ(sky.m_Settings.HazeC, (C3dColor {0, 1, 0}));
}

TEST(C3dSky, WindIsIntegratedFromTheFirstWindKey)
{
    ClockScope clock(5);
    // Without a wind direction timeline the drift stays 0 at every time.
    {
        C3dSky sky;
        sky.SetDefaults();
        // Speed is keyed and a wind direction is not; the speed alone must not move the clouds.
        Key(sky, C3dSky::Sky_eWindSpeed, 0, 2.0);
        Key(sky, C3dSky::Sky_eCover, 0, 0.3);
        for (double t : {0.0, 0.01, 1.0, 7.5}) {
            bool changed = false;
            ASSERT_EQ(sky.EvaluateAt(t, changed, -1), 0);
            EXPECT_EQ(sky.m_Settings.CloudX, 0) << t;
            EXPECT_EQ(sky.m_Settings.CloudZ, 0) << t;
            EXPECT_EQ(sky.m_Settings.CloudPhase, 0) << t;
        }
    }
    C3dSky sky;
    sky.SetDefaults();
    Key(sky, C3dSky::Sky_eWindDir, 0, 90.0);
    Key(sky, C3dSky::Sky_eWindSpeed, 0, 2.0);
    struct Case {
        double time;
        double phase;
    };
    // Samples at 0, 0.005, 0.01 (and the end itself); the clock's scaled duration caps the end.
    for (const Case c : {Case {0.01, 1.5}, Case {0, 0.5}, Case {0.012, 2.0}, Case {6, 0.5 * 1001}}) {
        SCOPED_TRACE(c.time);
        bool changed = false;
        ASSERT_EQ(sky.EvaluateAt(c.time, changed, -1), 0);
        EXPECT_EQ(sky.m_Settings.CloudPhase, c.phase);
        const double samples = c.phase / 0.5;
        EXPECT_NEAR(sky.m_Settings.CloudZ, samples * 2.0, 1e-9);
        // The cosine uses the same rounded degree factor as the expected drift needs: it is about
        // 2e-9 and not 0, and 1001 samples at speed 2 carry that to about 4e-6, well above the
        // tolerance.
        EXPECT_NEAR(sky.m_Settings.CloudX, samples * 2.0 * std::cos(90 * 0.0174532925), 1e-9);
    }
    // Before the first wind key the drift is 0.
    C3dSky later;
    later.SetDefaults();
    // Integration begins at the earlier of the two first keys, the direction's at 1. Time 1.005
    // therefore has two samples, 1 and 1.005, and the phase is 1.0 although the first speed key
    // comes later.
    Key(later, C3dSky::Sky_eWindDir, 1, 0.0);
    Key(later, C3dSky::Sky_eWindSpeed, 2, 1.0);
    bool changed = false;
    ASSERT_EQ(later.EvaluateAt(0.5, changed, -1), 0);
    EXPECT_EQ(later.m_Settings.CloudPhase, 0);
    ASSERT_EQ(later.EvaluateAt(1.005, changed, -1), 0);
    EXPECT_EQ(later.m_Settings.CloudPhase, 1.0);
}

TEST(C3dSky, AdjustLegacyFieldMapsOnlyHazeBetweenZeroAndAHalf)
{
    struct Case {
        double in;
        double out;
    };
    // 0 and 0.5 map to themselves, so 0.25 is the row that shows the change; 0.7 and -0.1 lie
    // outside the range and must come back as they were. The call works in place, which is why
    // each row gets a new sky.
    for (const Case c :
        {Case {0, 0}, Case {0.25, 0.4}, Case {0.5, 0.5}, Case {0.7, 0.7}, Case {-0.1, -0.1}}) {
        C3dSky sky;
        sky.SetDefaults();
        sky.m_Settings.HazeAmount = c.in;
        sky.AdjustLegacyField();
        EXPECT_DOUBLE_EQ(sky.m_Settings.HazeAmount, c.out) << c.in;
    }
}

TEST(C3dSky, CloudTexturesAreCountedAndReleased)
{
    bool firstDeleted = false;
    bool secondDeleted = false;
    auto* first = new WatchedTexture(firstDeleted);
    auto* second = new WatchedTexture(secondDeleted);
    {
        C3dSky sky;
        sky.SetDefaults();
        sky.SetTexture(first, 0);
        // A new texture starts with count 0, and the slot takes the one reference.
        EXPECT_EQ(first->RefCount(), 1);
        // Null on a slot whose texture has count 1 deletes it.
        sky.SetTexture(nullptr, 0);
        EXPECT_TRUE(firstDeleted);
        EXPECT_EQ(sky.CloudTexture(0), nullptr);

        // A texture that is replaced is released, not deleted while it is held elsewhere.
        second->AddReference();
        sky.SetTexture(second, 1);
        EXPECT_EQ(second->RefCount(), 2);
        C3dTexture* third = C3dTexture::CreateDefault();
        ASSERT_NE(third, nullptr);
        sky.SetTexture(third, 1);
        EXPECT_EQ(second->RefCount(), 1);
        EXPECT_FALSE(secondDeleted);
        EXPECT_EQ(sky.CloudTexture(1), third);
        // Slots outside 0 and 1 change nothing.
        sky.SetTexture(second, 2);
        EXPECT_EQ(second->RefCount(), 1);
    }
    EXPECT_FALSE(secondDeleted) << "still held outside";
    // DropReference reports 0 but does not delete, so the last holder has to do that itself.
    EXPECT_EQ(second->DropReference(), 0);
    delete second;
}

TEST(C3dSky, CopyFromCopiesSettingsAndTheTexturesBothSkiesHold)
{
    C3dSky source;
    source.SetDefaults();
    source.SetName("source");
    source.SetFlags(0x12345);
    source.SetFlags2(C3dSky::kStars);
    source.m_Settings.HazeAmount = 0.9;
    source.m_Settings.StarOrient = {0, 0, 1};
    source.m_Derived.SunGlow = 3;
    // The two skies get different shadow intensities, because this is the one derived value that
    // the copy must keep as its own.
    source.m_Derived.ShadowIntensityNow = 0.25;
    Key(source, C3dSky::Sky_eCover, 0, 0.3);
    C3dTexture* sourceTexture = C3dTexture::CreateDefault();
    ASSERT_NE(sourceTexture, nullptr);
    // Changed from their defaults, so that equal settings at the end can only be the result of
    // copying.
    sourceTexture->Data().count = 2;
    sourceTexture->Data().blendMode2 = 3;
    source.SetTexture(sourceTexture, 1);

    // The copy holds only the other slot's texture: nothing to copy into and nothing to crash on.
    C3dSky copy;
    copy.SetDefaults();
    copy.m_Derived.ShadowIntensityNow = 0.75;
    C3dTexture* own = C3dTexture::CreateDefault();
    ASSERT_NE(own, nullptr);
    copy.SetTexture(own, 0);
    ASSERT_EQ(copy.CopyFrom(source), 0);
    EXPECT_TRUE(copy.m_Settings == source.m_Settings);
    // Flags, settings and the sun glow follow the source. The name, the timelines and the texture
    // pointers do not, so the keyed cover of the source brings no timeline along.
    EXPECT_EQ(copy.Flags(), 0x12345u);
    EXPECT_EQ(copy.Flags2(), C3dSky::kStars);
    EXPECT_EQ(copy.m_Derived.SunGlow, 3);
    EXPECT_EQ(copy.m_Derived.ShadowIntensityNow, 0.75);
    EXPECT_STREQ(copy.Name(), "");
    EXPECT_EQ(copy.Timelines().Length(), 0u);
    EXPECT_EQ(copy.CloudTexture(0), own);
    EXPECT_EQ(copy.CloudTexture(1), nullptr);

    // With both skies holding slot 1 its settings are copied; the pointer stays.
    C3dTexture* lower = C3dTexture::CreateDefault();
    ASSERT_NE(lower, nullptr);
    copy.SetTexture(lower, 1);
    ASSERT_EQ(copy.CopyFrom(source), 0);
    EXPECT_EQ(copy.CloudTexture(1), lower);
    EXPECT_TRUE(C3dTexture::SameSettings(lower->Data(), sourceTexture->Data()));
}

TEST(C3dSky, ADestroyedSkyUntiesItsSunLight)
{
    // Declared before the sky, so it is destroyed after it and the sky still finds its light when
    // it goes.
    C3dSunLight sun;
    sun.SetDefaults();
    C3dSky sky;
    // The aerial perspective used below exists only once Init has succeeded.
    ASSERT_EQ(sky.Init(), kErrNone);
    sky.SetDefaults();
    sun.SetSky(&sky);
    sky.AerialPerspective()->Attach(&sun, 3);
    {
        // Another sky attached to the same light, which names the first, leaves the tie alone.
        C3dSky second;
        ASSERT_EQ(second.Init(), kErrNone);
        second.SetDefaults();
        second.AerialPerspective()->Attach(&sun, 0);
        // An absolute count, so it also relies on no sky being left alive by an earlier test.
        EXPECT_EQ(C3dSky::InstanceCount(), 2);
    }
    EXPECT_EQ(sun.Sky(), &sky);
    EXPECT_EQ(C3dSky::InstanceCount(), 1);
    {
        C3dSky third;
        ASSERT_EQ(third.Init(), kErrNone);
        third.SetDefaults();
        // Here the light names the sky that is about to go, so its pointer has to be cleared. The
        // second sky above was attached too, but the light named another, and being attached is
        // not enough to undo the tie.
        sun.SetSky(&third);
        third.AerialPerspective()->Attach(&sun, 0);
    }
    EXPECT_EQ(sun.Sky(), nullptr);
}

TEST(C3dSky, ASunLightGoingFirstUntiesItselfFromTheAtmosphere)
{
    C3dSky sky;
    ASSERT_EQ(sky.Init(), kErrNone);
    sky.SetDefaults();
    {
        // The inner scope destroys the light while the sky lives on, the reverse of the test
        // before. The atmosphere must then have forgotten it, or it would keep a pointer to a dead
        // light.
        C3dSunLight sun;
        sun.SetDefaults();
        sun.SetSky(&sky);
        sky.AerialPerspective()->Attach(&sun, 1);
    }
    EXPECT_EQ(sky.AerialPerspective()->Sun, nullptr);
    // Starts white, so that the black result proves the call writes the colour when there is no
    // sun, and does not just leave it.
    C3dColor colour {1, 1, 1};
    sky.SunlightAt(nullptr, {0, 1, 0}, colour);
    EXPECT_EQ(colour, (C3dColor {0, 0, 0}));
}
