// The sky lab while it is open: closing with OK and cancel, the one-step undo, the memory dots, the
// preview and its options, the strip's commands and the round trips with the other windows.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/palettes/IconPalette.h"
#include "application/presets/SkyFogPresets.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/skyeditor/SkySettingsTransfer.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/Menu.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "platform/ArgbSurface.h"
#include "tests/application/skylab/EditSkyFogFixture.h"

#include <cstring>
#include <set>
#include <string>

namespace {

// Adds up the key counts of an object's timelines, so 0 means that no track holds a key. The tests
// compare totals and never look at which track a key landed in.
uint32_t Keys(const C3dAnimBase& object)
{
    uint32_t n = 0;
    for (int32_t track = 0; track < object.TimelineCount(); ++track)
        n += object.TimelineKeyCount(track);
    return n;
}

// The options menu answers with this command, or is dismissed while it is 0.
uint32_t gChosen = 0;
// ChooseOption raises this and SetUp lowers it. Within one test it stays up after the first menu,
// so it proves one showing and not a second.
bool gMenuShown = false;

// Stands in for the tracking of the real menu: it writes the chosen position and returns whether
// there is one. With gChosen at 0 the position is 0 and the answer false, which the lab takes as a
// dismissed menu. Positions count from 1.
bool ChooseOption(CMenu& menu, const C2iVector&, intptr_t, int32_t& position)
{
    gMenuShown = true;
    position = gChosen != 0 ? menu.ItemPosition(gChosen) : 0;
    return position > 0;
}

// Leaves the lab closed after SetUp, so that a test can first prepare the document's sky through
// Current() and then call OpenLab. From then on S() is the lab's working copy, and Current() is
// what OK writes to and cancel leaves alone.
class EditSkyFogLabTest : public EditSkyFogTest {
protected:
    void SetUp() override
    {
        EditSkyFogTest::SetUp();
        CEditSkyFog::SetMenuTracker(&ChooseOption);
        gChosen = 0;
        gMenuShown = false;
    }
    void TearDown() override
    {
        // The tracker is static and outlives the fixture, so it has to be taken out here or a
        // later test's menus would still be answered by ChooseOption.
        CEditSkyFog::SetMenuTracker(nullptr);
        // A failed ASSERT can end a test between pressing and releasing a key. Releasing both here
        // keeps the headless keyboard from carrying a held key into the next test.
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        EditSkyFogTest::TearDown();
    }
    // Holds Control on the headless keyboard and hands a 'z' key straight to the lab's key
    // handler, then releases Control so that later typing is not read as a shortcut. Returns the
    // lab's answer, which is kUITaken even when there is nothing to undo.
    int32_t UndoKey()
    {
        px::HeadlessSetKeyDown(px::kKeyControl, true);
        CPlatformData key(CPlatformData::kNoWindow, px::kWmKeyDown, 0, 0);
        key.SetMessage0('z');
        const int32_t r = lab->HandleKeyDown(&key);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        return r;
    }
    // The choice is stored before the button is pressed because the tracker runs inside Send.
    // Passing 0 plays a menu that is dismissed.
    int32_t Option(uint32_t command)
    {
        gChosen = command;
        return Send("sky preview options");
    }
    // An ASSERT in a helper leaves only the helper. The test that called it goes on, with the
    // failure recorded.
    void FinishPreview() { ASSERT_EQ(lab->RenderPreviewToEnd(), 0); }
    bool PreviewPending() { return lab->Preview().m_preview.m_fPending != 0; }
    // Counts from 0, while the element names and MemoryDotCommand count the stored dots from 1:
    // Dot(1) is "sky 2 dot". "sky 0 dot" is the default sky and has no entry reached through here.
    CViewDotItem& Dot(uint32_t i) { return manager->SkySession()->Dots()[i]; }
};

} // namespace

TEST_F(EditSkyFogLabTest, CancelPutsBackDurationAndRangeAndKeepsTheTime)
{
    // The lab works on the document's own clock, so its changes reach the document at once and
    // cancel has to put them back. The old values are therefore read before the lab opens.
    z3dCAnimManager& clock = Doc().Clock();
    const double duration = clock.Duration();
    const double start = clock.RangeStartTime();
    const double end = clock.RangeEndTime();
    const C3dVector sun = Current().m_sunDirection;
    ASSERT_EQ(OpenLab(), kUITaken);
    // Both the duration and the range end get values that differ from the old ones: a duration of
    // 10 would become 14, with the range ending at 13. A cancel that restored just one of them
    // would be caught.
    const double longer = duration + 4;
    clock.ChangeDuration(&longer, false);
    clock.SetRangeEndTime(longer - 1);
    const double moved = 1.5;
    clock.SetCurrentTime(&moved, false);
    // Gives cancel a changed sun to drop. Typing also takes an undo snapshot, and the last check
    // needs that one to be gone after the lab closes.
    EXPECT_EQ(Type("altitude text", 10), kUITaken);
    ASSERT_EQ(Send("cancel", "time controls"), kUITaken);
    EXPECT_EQ(clock.Duration(), duration);
    EXPECT_EQ(clock.RangeStartTime(), start);
    EXPECT_EQ(clock.RangeEndTime(), end);
    EXPECT_NEAR(clock.CurrentTime(), moved, 1e-9);
    // The sky and fog palette read the document's sky again: the sun of before the lab.
    EXPECT_NEAR(Current().m_sunDirection.y, sun.y, 1e-6);
    EXPECT_FALSE(lab->HasUndoSnapshot());
}

TEST_F(EditSkyFogLabTest, OkIsOneUndoStepWithTheCloudTextures)
{
    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky->CloudTexture(0), nullptr);
    const C3dSky::SSettings before = sky->m_Settings;
    // blendMode2 serves as a marker for the whole texture: one integer that is easy to change and
    // to compare before OK, after OK and after the undo.
    const int32_t blend = sky->CloudTexture(0)->Data().blendMode2;
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_EQ(Send("tab 3"), kUITaken);
    EXPECT_EQ(Type("atmos slider fog density", 77), kUITaken);
    // A texture operation mirrors the texture into the working settings.
    lab->StratusTexture().Data().blendMode2 = blend + 3;
    // The cloud texture lives twice in the lab, as a texture object and as data inside the working
    // settings. A change made directly on the object has to be copied over by hand, or the two
    // disagree when the lab closes.
    S().m_stratusTexture = lab->StratusTexture().Data();
    ASSERT_EQ(Send("ok", "time controls"), kUITaken);
    EXPECT_EQ(sky->CloudTexture(0)->Data().blendMode2, blend + 3);
    EXPECT_FALSE(sky->m_Settings == before);
    // Undo is called once, and both the settings and the cloud texture must be back after it. If
    // OK had recorded them as two steps, one of the two checks below would fail.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_TRUE(sky->m_Settings == before);
    EXPECT_EQ(sky->CloudTexture(0)->Data().blendMode2, blend);
}

TEST_F(EditSkyFogLabTest, OkKeepsTheValuesOfFeaturesThatAreOff)
{
    // A reference, so the checks after OK read what closing the lab wrote into these settings.
    CSkySettings& c = Current();
    c.m_illusionOn = 0;
    // The stored values are all different, 11 to 17, so a value kept in the wrong field shows up
    // as well as one that was overwritten.
    c.m_illusionA = 11;
    c.m_illusionS = 12;
    c.m_ringsOn = 0;
    c.m_ringA = 13;
    c.m_ringR = 14;
    c.m_moonPhaseOn = 0;
    c.m_phaseE = 15;
    c.m_phaseS = 16;
    c.m_moonPhaseAngle = 17;
    // Stars and comets are on when the lab opens, which leaves the celestial switch on for the
    // first half. That is why m_starsOn is still 1 after the first OK.
    c.m_starsOn = 1;
    c.m_cometsOn = 1;
    c.m_starCount = 100;
    c.m_cometCount = 5;
    ASSERT_EQ(OpenLab(), kUITaken);
    S().m_illusionA = 50;
    S().m_illusionS = 51;
    S().m_ringA = 52;
    S().m_ringR = 53;
    // The secondary rings belong to the ring group. With m_ringsOn at 0 this 1 must not get
    // through OK, just like the two ring values above it.
    S().m_secondaryRingsOn = 1;
    S().m_phaseE = 54;
    S().m_phaseS = 55;
    S().m_moonPhaseAngle = 56;
    ASSERT_EQ(Send("ok", "time controls"), kUITaken);
    EXPECT_EQ(c.m_illusionA, 11.0f);
    EXPECT_EQ(c.m_illusionS, 12.0f);
    EXPECT_EQ(c.m_ringA, 13.0f);
    EXPECT_EQ(c.m_ringR, 14.0f);
    EXPECT_EQ(c.m_secondaryRingsOn, 0);
    EXPECT_EQ(c.m_phaseE, 15.0f);
    EXPECT_EQ(c.m_phaseS, 16.0f);
    EXPECT_EQ(c.m_moonPhaseAngle, 17.0f);
    EXPECT_EQ(c.m_starsOn, 1);
    // The celestial switch off turns stars and comets off though their own switches are on.
    c.m_starsOn = 0;
    c.m_cometsOn = 0;
    ASSERT_EQ(OpenLab(), kUITaken);
    // Set after opening, when the lab has already found both off and turned its celestial switch
    // off. OK must follow that switch and not these two flags.
    S().m_starsOn = 1;
    S().m_cometsOn = 1;
    ASSERT_EQ(Send("ok", "time controls"), kUITaken);
    EXPECT_EQ(c.m_starsOn, 0);
    EXPECT_EQ(c.m_cometsOn, 0);
}

TEST_F(EditSkyFogLabTest, ClosingGivesThePalettesDotsTheLabsPictures)
{
    CSkyFogPalette* palette = SkyFogPalettePointer();
    ASSERT_NE(palette, nullptr);
    for (const char* way : {"ok", "cancel"}) {
        ASSERT_EQ(OpenLab(), kUITaken);
        // The lab's dots are named from 1 and the palette's pictures are indexed from 0, so "sky 3
        // dot" answers to DotImage(2) and "sky 4 dot" to DotImage(3).
        CIconPalette::ShowImage(CImElement::Cast(Find("sky 3 dot")), 1);
        CIconPalette::ShowImage(CImElement::Cast(Find("sky 4 dot")), 0);
        ASSERT_EQ(Send(way, "time controls"), kUITaken);
        EXPECT_EQ(palette->DotImage(2), 1) << way;
        EXPECT_EQ(palette->DotImage(3), 0) << way;
        // Puts the palette's picture back to 0, so that the 1 found in the "cancel" round can only
        // come from that closing and not be left over from "ok".
        static_cast<void>(palette->SetDotImage(2, 0));
    }
}

TEST_F(EditSkyFogLabTest, CtrlZSwapsTheLastChangeBackAndForth)
{
    Current().m_fogDensity = 10;
    ASSERT_EQ(OpenLab(), kUITaken);
    // Nothing to undo yet.
    const CSkySettings opened = S();
    // Without a snapshot the key is still taken, so it does not travel on to another handler, and
    // the settings stay as they were.
    EXPECT_EQ(UndoKey(), kUITaken);
    EXPECT_TRUE(S() == opened);
    ASSERT_EQ(Send("tab 3"), kUITaken);
    EXPECT_EQ(Type("atmos slider fog density", 80), kUITaken);
    // The snapshot now holds 80 and the lab 60. Ctrl+Z exchanges the two, giving 80 with 60 in the
    // snapshot, and the next Ctrl+Z exchanges them again.
    EXPECT_EQ(Type("atmos slider fog density", 60), kUITaken);
    EXPECT_EQ(UndoKey(), kUITaken);
    EXPECT_EQ(S().m_fogDensity, 80.0f);
    EXPECT_EQ(Text(FindChildElement(lab->Field(3, 0), "slider text")), "80");
    // A second Ctrl+Z redoes.
    EXPECT_EQ(UndoKey(), kUITaken);
    EXPECT_EQ(S().m_fogDensity, 60.0f);
    // A texture operation: the snapshot first, the texture mirrored into the settings.
    const int32_t blend = lab->StratusTexture().Data().blendMode2;
    // Must come before the texture is touched: a snapshot taken afterwards would hold the new
    // blend mode, and Ctrl+Z would swap two equal states.
    ASSERT_EQ(lab->TakeUndoSnapshot(), 0);
    lab->StratusTexture().Data().blendMode2 = blend + 1;
    S().m_stratusTexture = lab->StratusTexture().Data();
    // takeSnapshot is false because the snapshot of this step exists already. Taking another here
    // would replace the old state with the changed one.
    lab->UpdatePreview({.clearDot = true, .takeSnapshot = false});
    EXPECT_EQ(UndoKey(), kUITaken);
    EXPECT_EQ(lab->StratusTexture().Data().blendMode2, blend);
    EXPECT_EQ(S().m_fogDensity, 60.0f);
    EXPECT_EQ(UndoKey(), kUITaken);
    EXPECT_EQ(lab->StratusTexture().Data().blendMode2, blend + 1);
    // The sun's read-outs follow an undone direction.
    EXPECT_EQ(Type("altitude text", 30), kUITaken);
    EXPECT_EQ(UndoKey(), kUITaken);
    EXPECT_NE(Text(Find("altitude text")), "30");
}

TEST_F(EditSkyFogLabTest, ASliderDragIsUndoneAsAWhole)
{
    Current().m_fogDensity = 10;
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_EQ(Send("tab 3"), kUITaken);
    CElement* slider = lab->Field(3, 0);
    CElement* back = FindChildElement(slider, "slider bar back");
    ASSERT_NE(back, nullptr);
    // The bar's place inside the slider. The drag starts in the middle of the bar and two units
    // below its top, then moves 6 to the right.
    const CiRect track = back->Location();
    static_cast<void>(Drag(slider, C2iVector(track.left + track.Width() / 2, track.top + 2), 6, 0));
    EXPECT_NE(S().m_fogDensity, 10.0f);
    // One Ctrl+Z has to reach 10, the value before the press. If the moves took snapshots of their
    // own, it would stop at the value of an earlier move.
    EXPECT_EQ(UndoKey(), kUITaken);
    EXPECT_EQ(S().m_fogDensity, 10.0f);
}

TEST_F(EditSkyFogLabTest, MemoryDotsStoreRecallAndClear)
{
    // The dots belong to the session and not to the lab. Emptying them first makes the press below
    // a store, since a press on a filled dot would recall it.
    for (uint32_t i = 0; i < CViewDotTable::kDots; ++i)
        Dot(i).m_Filled = 0;
    Current().m_fogDensity = 33;
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_EQ(Send("tab 3"), kUITaken);
    lab->StratusTexture().Data().blendMode2 = 7;
    S().m_stratusTexture = lab->StratusTexture().Data();
    // Storing into an empty dot, through the dot itself.
    PressAt(Find("sky 2 dot"), C2iVector(2, 2));
    ASSERT_EQ(Dot(1).m_Filled, 1);
    EXPECT_TRUE(Dot(1).m_Settings == S());
    const CSkySettings stored = S();
    EXPECT_EQ(Type("atmos slider fog density", 70), kUITaken);
    // Only the texture object is changed, not its copy in the settings. The recall must therefore
    // write the object too, or 2 would still be there instead of 7.
    lab->StratusTexture().Data().blendMode2 = 2;
    // Recalling gives back the same sky, its cloud texture included.
    ASSERT_EQ(lab->MemoryDotCommand(2, false), 0);
    EXPECT_TRUE(S() == stored);
    EXPECT_EQ(S().m_fogDensity, 33.0f);
    EXPECT_EQ(lab->StratusTexture().Data().blendMode2, 7);
    EXPECT_EQ(Text(FindChildElement(lab->Field(3, 0), "slider text")), "33");
    // Clearing leaves the lab's sky alone.
    EXPECT_EQ(Type("atmos slider fog density", 44), kUITaken);
    const CSkySettings now = S();
    // The second argument selects clearing; with false the same command recalled the dot above.
    ASSERT_EQ(lab->MemoryDotCommand(2, true), 0);
    EXPECT_EQ(Dot(1).m_Filled, 0);
    EXPECT_TRUE(S() == now);
}

TEST_F(EditSkyFogLabTest, TheRecordUndoMessageTakesTheSnapshot)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    EXPECT_FALSE(lab->HasUndoSnapshot());
    // Lets another window ask for a snapshot before it changes the lab's sky. The message must
    // come ahead of the change, as it does here ahead of the new fog density.
    EXPECT_EQ(Send("record undo"), kUITaken);
    EXPECT_TRUE(lab->HasUndoSnapshot());
    const CSkySettings before = S();
    S().m_fogDensity = before.m_fogDensity + 5;
    lab->UpdatePreview({.clearDot = true, .takeSnapshot = false});
    EXPECT_EQ(UndoKey(), kUITaken);
    EXPECT_EQ(S().m_fogDensity, before.m_fogDensity);
}

TEST_F(EditSkyFogLabTest, AChangeRestartsThePreviewAndTheOptionsMenuSetsTheQuality)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    // Painting to the end brings the pending flag down, so that finding it up later proves a
    // restart. The same is done before each check that a choice restarts nothing.
    FinishPreview();
    EXPECT_FALSE(PreviewPending());
    EXPECT_EQ(Type("altitude text", 40), kUITaken);
    EXPECT_TRUE(PreviewPending());
    FinishPreview();
    // The quality in use changes nothing.
    EXPECT_EQ(lab->PreviewQuality(), FourCharCode("prvq"));
    EXPECT_EQ(Option(FourCharCode("prvq")), kUITaken);
    EXPECT_TRUE(gMenuShown);
    EXPECT_FALSE(PreviewPending());
    EXPECT_EQ(Option(FourCharCode("nrmq")), kUITaken);
    EXPECT_EQ(lab->PreviewQuality(), FourCharCode("nrmq"));
    // The two qualities differ in these two numbers: "nrmq" smooths edges and starts at step 1,
    // while "prvq" does not smooth and starts at the coarser step 4.
    EXPECT_EQ(lab->Preview().m_preview.m_fAntialias, 1);
    EXPECT_EQ(lab->Preview().m_preview.m_nStartStep, 1);
    EXPECT_TRUE(PreviewPending());
    EXPECT_EQ(Option(FourCharCode("prvq")), kUITaken);
    EXPECT_EQ(lab->Preview().m_preview.m_fAntialias, 0);
    EXPECT_EQ(lab->Preview().m_preview.m_nStartStep, 4);
    // The document's scene and back; the ground only in the own scene.
    EXPECT_EQ(Option(FourCharCode("rscn")), kUITaken);
    EXPECT_EQ(lab->PreviewScene(), 1);
    EXPECT_EQ(Option(FourCharCode("rntr")), kUITaken);
    EXPECT_EQ(lab->PreviewScene(), 0);
    // The ground option is a toggle, so the state before it is read and the opposite expected,
    // whatever the lab opened with.
    const bool hidden = lab->Preview().IsGroundHidden();
    EXPECT_EQ(Option(FourCharCode("shwg")), kUITaken);
    EXPECT_EQ(lab->Preview().IsGroundHidden(), !hidden);
    // A dismissed menu changes nothing; the button is dark again.
    FinishPreview();
    EXPECT_EQ(Option(0), kUITaken);
    EXPECT_FALSE(PreviewPending());
    EXPECT_EQ(CImElement::Cast(Find("sky preview options"))->ImOpacity(), 0.0f);
}

TEST_F(EditSkyFogLabTest, TheStripKeysTheLabsSkyAndSun)
{
    z3dCAnimManager& clock = Doc().Clock();
    // Counted before the lab opens and compared at the end: all the keys set in between must land
    // on the lab's own sky and sun.
    const uint32_t documentKeys = Keys(*Doc().Sky());
    ASSERT_EQ(OpenLab(), kUITaken);
    C3dSky* sky = lab->LabSky();
    C3dSunLight* sun = lab->Preview().m_pSun;
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(sun, nullptr);
    const double one = 1;
    clock.SetCurrentTime(&one, false);
    // This query answers kUITaken when there is a key at the current time and 0 when there is
    // none, whereas the commands that act on keys answer 0 for success.
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryKeyAtTime), 0);
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryAddKeys), 0);
    EXPECT_GT(Keys(*sky) + Keys(*sun), 0u);
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryKeyAtTime), kUITaken);
    // A key at 1 still counts as being at 1.00005: the query allows a small difference, since a
    // time set through the strip seldom matches a key's time exactly.
    const double near = 1.00005;
    clock.SetCurrentTime(&near, false);
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryKeyAtTime), kUITaken);
    // Previous key from later on, next key with none ahead goes to the end.
    const double later = 2;
    clock.SetCurrentTime(&later, false);
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryPreviousKey), 0);
    EXPECT_NEAR(clock.CurrentTime(), 1, 1e-3);
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryNextKey), 0);
    EXPECT_NEAR(clock.CurrentTime(), clock.Duration(), 1e-3);
    // A second key elsewhere, then Shift + delete removes them all.
    clock.SetCurrentTime(&later, false);
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryAddKeys), 0);
    // The delete command reads Shift from the keyboard while it runs, so the key has to be down
    // during the call and up again before the next one.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryDeleteKeys), 0);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    // A sum of 0 means that neither object has a key left, neither the one at 1 nor the one at 2.
    EXPECT_EQ(Keys(*sky) + Keys(*sun), 0u);
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryKeyAtTime), 0);
    // The names the strip lists come from the lab's text list.
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryAddKeyMenu), 0);
    // Read after the menu query, as that is what gives the two objects the names shown in the
    // list.
    EXPECT_STREQ(sky->Name(), "Lab Sky");
    EXPECT_STREQ(sun->Name(), "Lab Sun");
    // Nothing reached the document's sky.
    EXPECT_EQ(Keys(*Doc().Sky()), documentKeys);
}

TEST_F(EditSkyFogLabTest, MovingTheTimeReadsTheKeyedSkyBack)
{
    z3dCAnimManager& clock = Doc().Clock();
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_EQ(Send("tab 3"), kUITaken);
    const double zero = 0;
    const double two = 2;
    clock.SetCurrentTime(&zero, false);
    EXPECT_EQ(Type("atmos slider fog density", 20), kUITaken);
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryAddKeys), 0);
    clock.SetCurrentTime(&two, false);
    EXPECT_EQ(Type("atmos slider fog density", 60), kUITaken);
    EXPECT_EQ(lab->TimeStripCommand(CTimeControls::kQueryAddKeys), 0);
    // At time 1, halfway between the keys of 20 and 60, the test asks only for a value strictly
    // between them, so it does not depend on the shape of the curve.
    EXPECT_EQ(lab->TimeStripChanged(1, true), 0);
    EXPECT_GT(S().m_fogDensity, 20.0f);
    EXPECT_LT(S().m_fogDensity, 60.0f);
    EXPECT_TRUE(PreviewPending());
    EXPECT_EQ(lab->TimeStripChanged(0, false), 0);
    EXPECT_NEAR(S().m_fogDensity, 20.0f, 0.01f);
}

TEST_F(EditSkyFogLabTest, SunOrMoonTwiceAndThePickedColour)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    EXPECT_EQ(Type("azimuth text", 75), kUITaken);
    EXPECT_EQ(Type("altitude text", 25), kUITaken);
    const C3dVector direction = S().m_sunDirection;
    ASSERT_EQ(Send("sun / moon"), kUITaken);
    EXPECT_EQ(S().m_sunUp, 0);
    EXPECT_NEAR(S().m_sunDirection.y, -direction.y, 1e-12);
    ASSERT_EQ(Send("sun / moon"), kUITaken);
    // Compared exactly: turning the direction over twice must give back the very same numbers. A
    // way through the rounded angles of the read-outs could not promise that.
    EXPECT_EQ(S().m_sunDirection.x, direction.x);
    EXPECT_EQ(S().m_sunDirection.y, direction.y);
    EXPECT_EQ(S().m_sunDirection.z, direction.z);
    EXPECT_EQ(Text(Find("azimuth text")), "75");
    EXPECT_EQ(Text(Find("altitude text")), "25");
    // A colour under the pointer equal to the stored one changes nothing and restarts nothing.
    FinishPreview();
    const CSkySettings before = S();
    // The picker sends the colour as the last argument of the message. Here it is the sun's
    // present colour, so the step must neither touch the settings nor set the preview going.
    EXPECT_EQ(
        Send("sun picker", CEditSkyFog::kTree, CUIMessage::kDragStep, intptr_t(before.m_sunColor.Get())),
        kUITaken);
    EXPECT_TRUE(S() == before);
    EXPECT_FALSE(PreviewPending());
    EXPECT_EQ(Send("sun picker", CEditSkyFog::kTree, CUIMessage::kDragEnd, 0x00336699), kUITaken);
    EXPECT_EQ(S().m_sunColor.Get(), 0x00336699u);
    EXPECT_TRUE(PreviewPending());
}

TEST_F(EditSkyFogLabTest, TheTextureEditorsAnswerTakesTheEditedTexture)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    const int32_t blend = S().m_stratusTexture.blendMode2;
    // Leaves the object ahead of its copy in the settings, which is the state in which the texture
    // editor hands back its work.
    lab->StratusTexture().Data().blendMode2 = blend + 2;
    CUIMessage cancelled(CUIMessage::kCommand, CEditSkyFog::kTree, "", "dte", 0);
    // A 1 in this slot marks the editor as cancelled, and the settings then keep their old texture
    // data. The second answer still finds blend + 2 in the object and copies it.
    cancelled.m_data[1] = 1;
    EXPECT_EQ(lab->HandleUIMessage(cancelled), kUITaken);
    EXPECT_EQ(S().m_stratusTexture.blendMode2, blend);
    CUIMessage done(CUIMessage::kCommand, CEditSkyFog::kTree, "", "dte", 0);
    EXPECT_EQ(lab->HandleUIMessage(done), kUITaken);
    EXPECT_EQ(S().m_stratusTexture.blendMode2, blend + 2);
    EXPECT_TRUE(PreviewPending());
}

TEST_F(EditSkyFogLabTest, TheDefaultSkyDotIsUndoable)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_EQ(Send("tab 3"), kUITaken);
    EXPECT_EQ(Type("atmos slider fog density", 42), kUITaken);
    // Read before the change and expected again after the default sky is loaded, so the test
    // relies on the lab opening with the default's blend mode.
    const int32_t blend = lab->StratusTexture().Data().blendMode2;
    lab->StratusTexture().Data().blendMode2 = blend + 5;
    S().m_stratusTexture = lab->StratusTexture().Data();
    lab->UpdatePreview({.clearDot = true, .takeSnapshot = false});
    ASSERT_EQ(Send("sky 0 dot"), kUITaken);
    EXPECT_NE(S().m_fogDensity, 42.0f);
    EXPECT_EQ(lab->StratusTexture().Data().blendMode2, blend);
    // One Ctrl+Z gives back the sky and the cloud texture the default replaced.
    EXPECT_EQ(UndoKey(), kUITaken);
    EXPECT_EQ(S().m_fogDensity, 42.0f);
    EXPECT_EQ(lab->StratusTexture().Data().blendMode2, blend + 5);
}

TEST_F(EditSkyFogLabTest, APresetAppliedUnderAutoKeyKeysTheLabsSkyAndSun)
{
    z3dCAnimManager& clock = Doc().Clock();
    CSkyFogPresets* presets = CSkyFogPresets::Instance();
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(OpenLab(), kUITaken);
    const double fog = S().m_fogDensity;
    EXPECT_EQ(Send("sky preview presets"), kUITaken);
    ASSERT_TRUE(presets->Visible());
    EXPECT_EQ(CImElement::Cast(Find("sky preview presets"))->ImOpacity(), 1.0f);
    // The library's chosen preset: a denser fog.
    CSkySettings chosen = S();
    chosen.m_fogDensity = fog + 20;
    // Does what picking a preset in the library does: it puts the chosen settings on the library's
    // work sky and sun, from which closing with OK takes them.
    ASSERT_EQ(ApplySkySettings(chosen, S(), *presets->WorkSky(), presets->PreviewSun(), false, nullptr), 0);
    clock.SetAutoKey(true);
    // A time past the end, so that keying there also has to make the animation longer. The time is
    // read back from the clock and the checks use that value, not the one asked for.
    const double later = clock.Duration() + 2;
    clock.SetCurrentTime(&later, false);
    const double now = clock.CurrentTime();
    ASSERT_EQ(presets->Close(true), kUITaken);
    // Off straight after the library closes, so the undo further down sets no keys of its own.
    clock.SetAutoKey(false);
    EXPECT_NEAR(S().m_fogDensity, fog + 20, 0.01);
    EXPECT_GE(clock.Duration(), now);
    EXPECT_TRUE(lab->LabSky()->Timelines().HasKeyAt(now));
    EXPECT_TRUE(lab->Preview().m_pSun->Timelines().HasKeyAt(now));
    EXPECT_EQ(CImElement::Cast(Find("sky preview presets"))->ImOpacity(), 0.0f);
    // The library's "record undo" made the preset one Ctrl+Z.
    EXPECT_EQ(UndoKey(), kUITaken);
    EXPECT_NEAR(S().m_fogDensity, fog, 0.01);
}

TEST_F(EditSkyFogLabTest, AFinishedPreviewShowsItsImageInTheWindow)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    FinishPreview();
    ASSERT_TRUE(lab->Repaint(nullptr));
    CArgbSurface* surface = px::WinSurface(lab->DestWindow());
    ASSERT_NE(surface, nullptr);
    CImage* image = lab->Preview().m_pImage;
    ASSERT_NE(image, nullptr);
    CElement* preview = Find("sky preview");
    // The preview's rectangle is in desktop coordinates, while the surface starts at the window's
    // corner. Subtracting the window's origin turns one into the other.
    const CiRect r = preview->LocalToPelixDesktop(preview->LocalLocation());
    const C2iVector origin = lab->Destination().TopLeft();
    const CImNavigator pixels(image);
    ASSERT_TRUE(pixels.IsValid());
    int32_t differing = 0;
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < r.Height(); y += 7)
        for (int32_t x = 0; x < r.Width(); x += 7) {
            // Takes one pixel in 49, at steps of 7 both ways. The mask drops the top byte, so only
            // the colour is compared.
            const uint32_t shown = surface->Pixel(r.left - origin.x + x, r.top - origin.y + y) & 0xFFFFFFu;
            colours.insert(shown);
            differing += shown != (pixels.Row(uint32_t(y))[x].Get() & 0xFFFFFFu) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    // Equality alone would also hold for a blank image shown as a blank area. More than 10 colours
    // shows that something was painted.
    EXPECT_GT(colours.size(), 10u);
}

TEST_F(EditSkyFogLabTest, DraggingOnThePreviewTurnsItsCameraAndRestartsIt)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    C3dCamera* camera = lab->Preview().m_pCamera;
    ASSERT_NE(camera, nullptr);
    FinishPreview();
    C3dVector before;
    camera->OrientationAngles(before);
    static_cast<void>(Drag(Find("sky preview"), C2iVector(40, 40), 12, 0));
    C3dVector after;
    camera->OrientationAngles(after);
    EXPECT_NE(after.y, before.y);
    EXPECT_TRUE(PreviewPending());
    int32_t x = 0;
    int32_t y = 0;
    // The drag moved the pointer 12 to the right, yet it must end on the point of the press.
    px::HeadlessCursor(x, y);
    EXPECT_EQ(C2iVector(x, y), Desktop(Find("sky preview"), C2iVector(40, 40)));
}

TEST_F(EditSkyFogLabTest, TheDragPadsMoveTheirPairOnlyWhileTheirGroupIsOnAndAreLightenedWhenOff)
{
    const float documentIntensity = Current().m_starIntensity;
    const int32_t documentCount = Current().m_starCount;
    // The celestial group is on: the stars' pad follows their own check.
    Current().m_starsOn = 1;
    ASSERT_EQ(OpenLab(), kUITaken);
    for (const char* name : {"visible item", "illusion item", "ring item", "stars item", "comets item"}) {
        CElement* pad = Find(name);
        ASSERT_NE(pad, nullptr) << name;
        EXPECT_NE(pad->TButton(), nullptr) << name;
        EXPECT_EQ(pad->UserData1(), CEditSkyFog::kFourWayPointer) << name;
    }
    S().m_starsOn = 1;
    S().m_starIntensity = 50;
    S().m_starCount = 100;
    // Writing to S() does not touch the elements. The refresh brings the pad, its label and the
    // sliders in line with the new settings.
    lab->RefreshAll();
    CElement* pad = Find("stars item");
    auto* label = dynamic_cast<CTxElement*>(Find("stars item label"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(pad->Active(), 0);
    EXPECT_EQ(label->TxOpacity(), 1.0f);
    const CiRect r = pad->LocalToPelixDesktop(pad->LocalLocation());
    const C2iVector origin = lab->Destination().TopLeft();
    // Repaints first, so the pixel read belongs to the present state and not to the last painting.
    // The coordinates count from the pad's upper left corner.
    const auto shown = [&](int32_t x, int32_t y) {
        EXPECT_TRUE(lab->Repaint(nullptr));
        CArgbSurface* surface = px::WinSurface(lab->DestWindow());
        return surface != nullptr ? surface->Pixel(r.left - origin.x + x, r.top - origin.y + y) & 0xFFFFFFu
                                  : 0u;
    };
    const uint32_t centre = shown(22, 22);
    const uint32_t corner = shown(2, 2);
    // Right raises the intensity, up the count; both stay in the lab.
    ASSERT_EQ(Drag(pad, C2iVector(10, 10), 7, -3), kUITaken);
    EXPECT_EQ(S().m_starIntensity, 57.0f);
    EXPECT_EQ(S().m_starCount, 103);
    EXPECT_EQ(Current().m_starIntensity, documentIntensity);
    EXPECT_EQ(Current().m_starCount, documentCount);
    // Stars off: the pad is lightened (each channel c / 2 + 127), its label at half, and it takes
    // no drag.
    S().m_starsOn = 0;
    lab->RefreshStars(true);
    EXPECT_EQ(pad->Active(), 0);
    EXPECT_EQ(label->TxOpacity(), 0.5f);
    // Works on three channels at once. The shift moves a channel's lowest bit into its neighbour,
    // and the mask removes it: 0x80 becomes 0x40 + 0x7F = 0xBF. The largest result is 0x7F + 0x7F
    // = 0xFE, so no channel carries into the next.
    const auto lightened = [](uint32_t c) { return ((c >> 1) & 0x7F7F7Fu) + 0x7F7F7Fu; };
    EXPECT_EQ(shown(22, 22), lightened(centre)) << std::hex << centre;
    EXPECT_EQ(shown(2, 2), lightened(corner)) << std::hex << corner;
    // Sent directly to the lab, past the element that no longer takes a press. The lab itself must
    // refuse the drag; had it taken the 5 right and 5 up, the values would be 62 and 108.
    CUIMessage message(CUIMessage::kCommand, "stars item", "", CEditSkyFog::kTree, 0);
    message.m_point1 = Desktop(pad, C2iVector(10, 10));
    {
        sdltest::CScriptedInput input(m_clock += 1000);
        const C2iVector at = message.m_point1;
        input.Press(at.x, at.y).Hold(2).Move(at.x + 5, at.y - 5).Hold(4).Release().Begin();
        static_cast<void>(lab->HandleUIMessage(message));
    }
    EXPECT_EQ(S().m_starIntensity, 57.0f);
    EXPECT_EQ(S().m_starCount, 103);
    // On again: as before.
    S().m_starsOn = 1;
    lab->RefreshStars(true);
    EXPECT_NE(pad->Active(), 0);
    // The exact pixel is back, so the lightening was applied to what is shown and did not stay in
    // the pad's picture.
    EXPECT_EQ(shown(22, 22), centre);
    EXPECT_EQ(label->TxOpacity(), 1.0f);
}
