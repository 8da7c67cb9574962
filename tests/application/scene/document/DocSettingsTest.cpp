/*
 * Checks the document settings record in its three roles: as a fixed block of big-endian bytes, as
 * a resource in a file, and as the carrier of values to and from the animation clock and render
 * setup. Fill supplies one known set of values, which the tests write, read back or apply, often
 * changing a few fields first. The file helpers open an environment for each step and let it close
 * before the next step touches the same file. Reading and applying are separate, so a record can
 * be tested without a document.
 */
#include "application/scene/document/DocSettings.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class DocSettingsTest : public ResourceEnvTest {
protected:
    CDocSettings Record() { return CDocSettings(CSuCreation(CApplCore::appl_->SpoolEnv(), 0)); }

    // A record with a value in every stored field.
    static void Fill(CDocSettings& settings)
    {
        // The values are chosen to be recognizable later. The negative height exercises the sign,
        // and the fractions are exact in a float, so the tests can compare with plain equality
        // even after conversion to double.
        SDocSettingsData& d = settings.Data();
        d.viewSize[0] = 640;
        d.viewSize[1] = -480;
        d.renderSize[0] = 800;
        d.renderSize[1] = 600;
        d.renderRegion[2] = 600;
        d.renderRegion[3] = 800;
        for (int i = 0; i < 6; ++i)
            d.renderProgress[i] = 10 + i;
        d.modeWord = 0xC23BF;
        d.duration = 12.5f;
        d.frameRate = 15;
        d.currentTime = 2.25f;
        d.rangeStart = 1;
        d.rangeEnd = 10;
        d.antiAliasing = 4;
        d.accelQuality = 2;
        d.windowByte = 7;
        d.autoKey = 1;
        d.timePaletteWord = 0x1234;
        d.marksPresent = 1;
        for (int i = 0; i < 7; ++i)
            d.marks[i] = float(i) * 0.5f;
        d.skyWindow = 1;
        d.secondSwitch = 1;
        d.playMode = 2;
        d.displayMode = 1;
        d.timeScale = 2;
        d.interfaceValues = 0x010203;
        d.renderExtras = 1;
        d.stochasticSamples = 6;
        d.gridSize = 12;
        d.modeBit80000 = 0;
        d.modeBit40000 = 1;
        d.optimiserCode = FourCharCode("grid");
        d.renderWords[0] = 5;
        d.renderWords[1] = 3;
        d.focalDistance = 22.5f;
        d.depthOfField = 0.25f;
    }

    static bool SameFields(const CDocSettings& a, const CDocSettings& b)
    {
        // Comparing bytes makes the floats match bit for bit. The comparison stops at kFieldBytes,
        // so reserved space plays no part in it.
        return std::memcmp(&a.Data(), &b.Data(), CDocSettings::kFieldBytes) == 0;
    }

    // The stored form of the resource in the closed file.
    std::string StoredForm(const std::string& name)
    {
        // The reference is declared outside the block because it is needed after the environment
        // has closed; Entry then reads the raw bytes under the number from PersR.
        CSmRef entries;
        {
            auto env = Open(name, CFile::kPermRead, true);
            CResEntry entry;
            EXPECT_TRUE(env->GetResEntry(CDocSetResRef(), entry));
            entries = entry.Reference();
        }
        return Entry(name, entries.PersR());
    }

    void Write(const std::string& name, const CDocSettings& settings)
    {
        // The environment lives only as long as this call, so the file is closed again before a
        // test reopens it.
        auto env = Open(name);
        ASSERT_TRUE(env->IsValid());
        ASSERT_EQ(settings.WriteTo(env.get()), 0);
    }
};

} // namespace

TEST_F(DocSettingsTest, StoredFormIsTheFieldsBigEndianAndLeavesTheReservedBytes)
{
    CDocSettings settings = Record();
    Fill(settings);
    // The 0xAB filler shows up any byte that WriteBlock touches beyond the fields; the loop below
    // expects each of those bytes unchanged.
    std::vector<uint8_t> stored(CDocSettings::kDataSize, 0xAB);
    settings.WriteBlock(stored.data());
    // A frame rate of 15 is stored as a float, 0x41700000, high byte first.
    const uint8_t rate[] = {0x41, 0x70, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(stored.data() + 64, rate, 4), 0);
    const uint8_t mode[] = {0x00, 0x0C, 0x23, 0xBF};
    EXPECT_EQ(std::memcmp(stored.data() + 56, mode, 4), 0);
    // The height of -480 is 0xFFFFFE20 in two's complement, so the sign must survive as a full
    // 32-bit value.
    const uint8_t height[] = {0xFF, 0xFF, 0xFE, 0x20};
    EXPECT_EQ(std::memcmp(stored.data() + 4, height, 4), 0);
    // The code is a number written high byte first, which leaves its four letters readable in
    // order in the file.
    EXPECT_EQ(std::memcmp(stored.data() + 176, "grid", 4), 0);
    for (size_t i = CDocSettings::kFieldBytes; i < stored.size(); ++i)
        ASSERT_EQ(stored[i], 0xAB) << i;

    CDocSettings read = Record();
    read.ReadBlock(stored.data());
    EXPECT_TRUE(SameFields(read, settings));
}

TEST_F(DocSettingsTest, ResourceRoundTripsAndRewritesTheSameBytes)
{
    CDocSettings settings = Record();
    Fill(settings);
    Write("a.qv5", settings);
    CDocSettings read = Record();
    {
        auto env = Open("a.qv5", CFile::kPermRead, true);
        ASSERT_EQ(read.ReadFrom(env.get()), 0);
    }
    EXPECT_TRUE(SameFields(read, settings));
    Write("b.qv5", read);
    const std::string first = StoredForm("a.qv5");
    // The stored entry has the full block size, reserved bytes included, not just the bytes the
    // fields use.
    EXPECT_EQ(first.size(), CDocSettings::kDataSize);
    EXPECT_EQ(first, StoredForm("b.qv5"));

    // Saving again over the same file replaces the record.
    read.Data().frameRate = 30;
    // The file still holds a record with rate 15, so reading 30 back proves that the lookup finds
    // the new record and not the old one.
    Write("a.qv5", read);
    CDocSettings again = Record();
    auto env = Open("a.qv5", CFile::kPermRead, true);
    ASSERT_EQ(again.ReadFrom(env.get()), 0);
    EXPECT_EQ(again.Data().frameRate, 30);
}

TEST_F(DocSettingsTest, UnreadableResourcesAnswerACodeAndKeepTheRecord)
{
    CDocSettings settings = Record();
    Fill(settings);
    Write("good.qv5", settings);
    CDocSettings kept = Record();
    // The good file holds a rate of 15, so 24 at the end shows that none of the failed reads let
    // the file's rate through.
    kept.Data().frameRate = 24;

    // Each kind of failure has its own code: no environment, an environment of the wrong type, and
    // a file without the record.
    EXPECT_EQ(kept.ReadFrom(nullptr), kErrParam);
    EXPECT_EQ(kept.ReadFrom(CApplCore::appl_->SpoolEnv()), kErrType);
    {
        auto empty = Open("empty.qv5");
        EXPECT_EQ(kept.ReadFrom(empty.get()), kErrNotFound);
    }
    CSmRef entries;
    {
        auto env = Open("good.qv5", CFile::kPermRead, true);
        CResEntry entry;
        ASSERT_TRUE(env->GetResEntry(CDocSetResRef(), entry));
        entries = entry.Reference();
    }
    const std::string stored = Entry("good.qv5", entries.PersR());
    // The damaged forms are cut to 195 and to 415 bytes, made one byte too long, and emptied. A
    // record that is too long is refused just like a short one.
    for (const std::string& damaged :
        {stored.substr(0, 195), stored.substr(0, 415), stored + "x", std::string()}) {
        Patch("good.qv5", entries.PersR(), damaged);
        // This environment closes at the end of each pass, so the next Patch does not write to a
        // file that is still open.
        auto env = Open("good.qv5", CFile::kPermRead, true);
        EXPECT_EQ(kept.ReadFrom(env.get()), kErrInvalidFormat) << damaged.size();
    }
    EXPECT_EQ(kept.Data().frameRate, 24);
}

TEST_F(DocSettingsTest, AppliedRecordSetsTheClockAndMarksOnlyWhenPresent)
{
    CDocSettings settings = Record();
    Fill(settings);
    z3dCAnimManager clock;
    // Turned off first, so that finding it on afterwards shows the record's value was applied.
    clock.SetAutoKey(false);
    settings.ApplyToClock(clock, false);
    EXPECT_EQ(clock.FrameRate(), 15);
    EXPECT_EQ(clock.Duration(), 12.5);
    EXPECT_EQ(clock.CurrentTime(), 2.25);
    EXPECT_EQ(clock.TimeScale(), 2);
    // The duration of 12.5 times the time scale of 2 gives 25, while Duration itself stays
    // unscaled.
    EXPECT_EQ(clock.ScaledDuration(), 25);
    EXPECT_EQ(clock.RangeStartTime(), 1);
    EXPECT_EQ(clock.RangeEndTime(), 10);
    // A range of 1 to 10 inside 12.5 counts as set. Further down, 0 to 12.5 covers the whole
    // animation and counts as no range.
    EXPECT_TRUE(clock.RangeSet());
    EXPECT_TRUE(clock.AutoKey());
    EXPECT_TRUE(clock.SecondSwitch());
    EXPECT_EQ(clock.PlayMode(), 2);
    EXPECT_EQ(clock.DisplayMode(), 1);
    EXPECT_FALSE(clock.PlaysBackward());
    EXPECT_EQ(clock.Mark(3), 1.5);
    EXPECT_EQ(clock.MarkIndex(), -1);

    // Without marks, over the whole animation, keeping the document's auto-key switch.
    settings.Data().marksPresent = 0;
    settings.Data().rangeStart = 0;
    settings.Data().rangeEnd = 12.5f;
    settings.Data().autoKey = 0;
    // A mark is planted here because applying a record without marks must clear the clock's old
    // ones, not leave them standing.
    clock.SetMark(3, 7);
    settings.ApplyToClock(clock, true);
    EXPECT_EQ(clock.Mark(3), z3dCAnimManager::kUnsetMark);
    EXPECT_FALSE(clock.RangeSet());
    // The second argument was true, so the clock keeps its own switch although the record says 0.
    // With false, as in the last call below, the record decides.
    EXPECT_TRUE(clock.AutoKey());

    // Values a damaged file may hold leave the reset clock's.
    settings.Data().frameRate = 0;
    settings.Data().timeScale = -1;
    // NaN compares false with every number, so a test for a negative duration alone would let it
    // through. The clock must end up with 0.
    settings.Data().duration = std::numeric_limits<float>::quiet_NaN();
    settings.ApplyToClock(clock, false);
    EXPECT_EQ(clock.FrameRate(), z3dCAnimManager::kDefaultRate);
    EXPECT_EQ(clock.TimeScale(), 1);
    EXPECT_EQ(clock.Duration(), 0);
    EXPECT_FALSE(clock.AutoKey());
}

TEST_F(DocSettingsTest, AppliedRecordSetsTheRenderSetup)
{
    C3dRaytraceParm parms(1, 1, 6, 0);
    C3dEnvParm env(0x3BF);
    uint32_t optimiser = 0;
    // The setup holds only pointers, so applying a record writes straight into these three locals,
    // which must outlive it.
    const SRenderSetup setup {&parms, &env, &optimiser};
    CDocSettings settings = Record();
    Fill(settings);

    // A mode word of 0 leaves the document's; without the extras the optimiser is the tree.
    settings.Data().modeWord = 0;
    settings.Data().renderExtras = 0;
    settings.ApplyToRenderSetup(setup);
    EXPECT_EQ(env.m_nFlags, 0x3BFu);
    EXPECT_EQ(parms.m_nQuality, 4);
    EXPECT_EQ(parms.m_nAccelLevel, 2);
    // Without the extras, the record's stochastic count of 6 and its grid code are both ignored:
    // the good samples are 4 and the optimizer is the tree.
    EXPECT_EQ(parms.m_nGoodSamples, 4);
    EXPECT_EQ(optimiser, C3dRaytraceParm::kBspTree);

    settings.Data().modeWord = 0xC23BF;
    settings.Data().renderExtras = 1;
    settings.ApplyToRenderSetup(setup);
    // The separate modeBit80000 field is 0 and wins over the mode word, which has that bit set.
    // The modeBit40000 field is 1, so its bit stays.
    EXPECT_EQ(env.m_nFlags, 0xC23BFu & ~CDocSettings::kDocModeBit80000);
    EXPECT_EQ(parms.m_nGoodSamples, 6);
    // The best count is twice the good one, 2 * 6 = 12; the record has no field of 12 samples to
    // copy.
    EXPECT_EQ(parms.m_nBestSamples, 12);
    EXPECT_EQ(parms.m_nMaxDepth, 5);
    EXPECT_EQ(parms.m_eFocalDistance, 22.5);
    EXPECT_EQ(parms.m_eAperture, 0.25);
    EXPECT_EQ(optimiser, C3dRaytraceParm::kGrid);

    // What a save takes comes back.
    CDocSettings saved = Record();
    saved.TakeFromRenderSetup(setup);
    z3dCAnimManager clock;
    double length = 8;
    clock.SetDuration(&length);
    // Setting one mark is enough for the save to record marks as present.
    clock.SetMark(0, 4);
    saved.TakeFromClock(clock);
    EXPECT_EQ(saved.Data().marksPresent, 1);
    EXPECT_EQ(saved.Data().modeBit40000, 1);
    EXPECT_EQ(saved.Data().modeBit80000, 0);
    z3dCAnimManager back;
    saved.ApplyToClock(back, false);
    EXPECT_EQ(back.Duration(), 8);
    EXPECT_EQ(back.Mark(0), 4);
    C3dRaytraceParm parms2(1, 1, 6, 0);
    // The second setup starts with no flags and no optimizer code, so the matches below can come
    // only from the saved record.
    C3dEnvParm env2(0);
    uint32_t optimiser2 = 0;
    saved.ApplyToRenderSetup({&parms2, &env2, &optimiser2});
    EXPECT_EQ(env2.m_nFlags, env.m_nFlags);
    EXPECT_EQ(parms2.m_nBestSamples, 12);
    EXPECT_EQ(optimiser2, C3dRaytraceParm::kGrid);
}
