// The sky lab's three pages: the celestial page's groups and their switches, the clouds page with
// its layers, colours, drift and texture operations, the atmosphere page's groups, and the cloud
// textures' arithmetic and progressive previews.
#include "application/materiallab/DTE2.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/skyeditor/SkySession.h"
#include "application/ui/Menu.h"
#include "application/ui/controls/TexturePreview.h"
#include "application/views/3dRaytracePreview.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/skylab/EditSkyFogFixture.h"
#include "tests/support/SdlEvents.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

// The position the next menu answers with, counted from 1 with the separators included; 0
// dismisses the menu.
int32_t gMoonChoice = 0;
// The commands of the menu last shown, by position.
std::vector<uint32_t> gShownCommands;

// Notes the commands before it answers, so a test can look at the menu's contents even when it
// dismisses it.
bool ChooseMoonPicture(CMenu& menu, const C2iVector&, intptr_t, int32_t& position)
{
    gShownCommands.clear();
    // ItemCommand counts from 0, unlike the position given back below: the entry at index 2 is
    // position 3.
    for (uint32_t i = 0; i < 11; ++i)
        gShownCommands.push_back(menu.ItemCommand(i));
    position = gMoonChoice;
    return position > 0;
}

// Shared by both clocks and only ever increased, so time does not run backwards when a test
// switches from one clock to the other or follows another test.
uint32_t gSlowNow = 0;
// Moves on 20 ms with every read and not with real time. Work that checks the clock as it goes
// then stops after the same number of reads on any machine.
uint32_t SlowClock()
{
    return gSlowNow += 20;
}

// The same with 10 ms a read, for a test that measures elapsed ticks and needs a finer step.
uint32_t FineClock()
{
    return gSlowNow += 10;
}

// 2^31 + 12345 no longer fits a signed 32-bit integer and would come out negative if simply cut to
// one. Without its top bit it is 12345, the seed that the test expects.
int64_t PastTheYear2038()
{
    return int64_t(0x80000000u) + 12345;
}

// Opens the lab in SetUp, unlike the fixture for closing and undo, so these tests work on the
// settings in S() throughout. Writing there leaves the elements behind until a refresh is called.
class EditSkyFogPagesTest : public EditSkyFogTest {
protected:
    void SetUp() override
    {
        EditSkyFogTest::SetUp();
        CEditSkyFog::SetMenuTracker(&ChooseMoonPicture);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the lab
        // without asking again.
        ASSERT_EQ(OpenLab(), kUITaken);
    }
    void TearDown() override
    {
        CEditSkyFog::SetMenuTracker(nullptr);
        // The seed clock and the menu tracker are static. Left in place, they would go on
        // answering in later tests.
        CEditSkyFog::SetSeedClock(nullptr);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        EditSkyFogTest::TearDown();
    }
    float Opacity(const char* name) const
    {
        const auto* element = CImElement::Cast(Find(name));
        // A check shows its tick through its image: 1 is ticked and 0 is not. The -1 for a missing
        // element equals neither, so a mistyped name fails the comparison.
        return element != nullptr ? element->ImOpacity() : -1.0f;
    }
    float TextOpacity(const char* name) const
    {
        const auto* text = dynamic_cast<const CTxElement*>(Find(name));
        // A label is at 1 when its group can be used and at 0.5 when it cannot; -1 again stands
        // for an element that was not found.
        return text != nullptr ? text->TxOpacity() : -1.0f;
    }
    // A slider is dimmed when its bar and number are hidden and it takes no press.
    bool Dimmed(const char* slider) const
    {
        CElement* element = Find(slider);
        // A name that finds nothing answers false, the same as a slider in use.
        return element != nullptr && element->Active() == 0;
    }
    // The colour a swatch's picture is filled with.
    static uint32_t SwatchPixel(CElement* swatch)
    {
        CImage* image = CImElement::Cast(swatch) != nullptr ? CImElement::Cast(swatch)->Image() : nullptr;
        // 0xDEAD stands for a swatch without a readable picture. It matches none of the colours
        // that the tests pick.
        if (image == nullptr)
            return 0xDEAD;
        CImNavigator pixels(image, {.changed = true, .write = true});
        return pixels.IsValid() ? pixels.Row(2)[2].Get() & 0xFFFFFFu : 0xDEAD;
    }
    static std::vector<uint32_t> Pixels(CImage* image)
    {
        std::vector<uint32_t> all;
        if (image == nullptr)
            return all;
        CImNavigator pixels(image, {.changed = true, .write = true});
        const CiRect area = image->TotalArea();
        // An image whose pixels cannot be reached gives an empty list, because validity is part of
        // the loop's condition. Otherwise the list runs row by row from the top.
        for (int32_t y = 0; pixels.IsValid() && y < area.Height(); ++y)
            for (int32_t x = 0; x < area.Width(); ++x)
                all.push_back(pixels.Row(uint32_t(y))[x].Get());
        return all;
    }
    // A texture whose combination has kind 0 and whose components have known codes.
    static void KnownTexture(C3dTexture& texture, int32_t count)
    {
        C3dTexture::SData& d = texture.Data();
        d.count = count;
        d.turbulence = STextureNoiseSettings {};
        for (CTextureComponent& component : d.components) {
            // The code packs three parts: the two lowest bits, here 1, the kind in the six bits
            // above, here 3, and the octave from bit 8 up, here 0. The whole is 13.
            component.noiseCode = (3 << 2) | 1;
            component.scale[0] = component.scale[1] = component.scale[2] = 1.0f;
            component.phase = STextureNoiseSettings {};
        }
        // The data was written directly, so the texture has to be told to bring its components up
        // to date before a step is tried on it.
        texture.UpdateComponents(true);
    }
};

} // namespace

TEST_F(EditSkyFogPagesTest, EveryPageElementBindsAndTheMoonMenuHasItsSeparators)
{
    // Finding an element shows only that its name is in the layout. The button tells whether it
    // was also bound, without which a press would do nothing.
    for (const char* name : {"celestial check", "random check", "custom check", "visible check",
             "illusion check", "rings check", "secondary rings check", "phase check", "moon image check",
             "stars check", "comets check", "shadow check", "soft shadow check", "celestial option",
             "ambient color", "sky dome color", "cloud preview stratus", "cloud preview cumulus",
             "cloud check cumulus", "cloud check stratus", "cloud check shadows", "cloud check link",
             "cloud check fixed", "cloud check sphere", "cloud dir active", "cloud dir scrubber",
             "cloud dir speed", "cloud dir turbulence", "cloud s plus turbulence", "cloud c minus complexity",
             "cloud s editor", "cloud c reset", "cloud s randomize", "cloud color 0 stratus",
             "cloud color 2 cumulus", "atmos check rainbows", "atmos check secondary", "atmos check vol",
             "atmos check blend", "atmos check blend fog", "atmos check blend haze", "atmos check fog",
             "atmos check haze", "atmos check pers", "atmos item rainbows", "atmos item vol",
             "atmos item blend", "atmos item fog", "atmos item haze", "atmos slider pers r",
             "atmos slider pers g", "atmos slider pers b", "atmos color fog", "atmos color haze"}) {
        CElement* element = Find(name);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_NE(element->TButton(), nullptr) << name;
    }
    // Pages count from 1, the fields within a page from 0. FieldTable returns the table and sets
    // its length in count.
    for (int32_t page = 1; page <= CEditSkyFog::kPages; ++page) {
        int32_t count = 0;
        const CEditSkyFog::SField* table = CEditSkyFog::FieldTable(page, count);
        for (int32_t i = 0; i < count; ++i)
            EXPECT_NE(lab->Field(page, i), nullptr) << table[i].name;
    }
    // The moon picture menu, shown by Command on its check.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    gMoonChoice = 0;
    static_cast<void>(Send("moon image check"));
    const std::vector<uint32_t> commands = gShownCommands;
    ASSERT_EQ(commands.size(), 11u);
    // Command 0 marks a separator. They stand at indexes 2 and 9, that is positions 3 and 10,
    // which leaves nine pictures among the eleven entries.
    for (uint32_t i = 0; i < 11; ++i)
        EXPECT_EQ(commands[i] == 0, i == 2 || i == 9) << "position " << i + 1;
}

TEST_F(EditSkyFogPagesTest, HiddenCelestialBodiesFreezeIllusionAndRings)
{
    S().m_celestialHidden = 0;
    S().m_illusionOn = 1;
    S().m_ringsOn = 1;
    S().m_moonPhaseOn = 0;
    lab->RefreshAll();
    static_cast<void>(Send("visible check"));
    // The flag has the opposite sense of its check: 1 means hidden, so the tick disappears when it
    // is set.
    EXPECT_EQ(S().m_celestialHidden, 1);
    EXPECT_EQ(Opacity("visible check"), 0.0f);
    EXPECT_TRUE(Dimmed("disk i slider"));
    EXPECT_EQ(Find("visible item")->Active(), 0);
    // The illusion and ring checks ignore clicks, their sliders dimmed and texts at half.
    static_cast<void>(Send("illusion check"));
    static_cast<void>(Send("rings check"));
    EXPECT_EQ(S().m_illusionOn, 1);
    EXPECT_EQ(S().m_ringsOn, 1);
    for (const char* slider : {"illusion s slider", "illusion a slider", "ring a slider", "ring r slider"})
        EXPECT_TRUE(Dimmed(slider)) << slider;
    EXPECT_EQ(TextOpacity("illusion check label"), 0.5f);
    EXPECT_EQ(TextOpacity("rings check label"), 0.5f);
    // The phase check still works.
    static_cast<void>(Send("phase check"));
    EXPECT_EQ(S().m_moonPhaseOn, 1);
    EXPECT_EQ(Opacity("phase check"), 1.0f);
    EXPECT_FALSE(Dimmed("phase e slider"));
    // Shown again: the groups come back as they were.
    static_cast<void>(Send("visible check"));
    EXPECT_FALSE(Dimmed("illusion s slider"));
    EXPECT_EQ(Opacity("rings check"), 1.0f);
    EXPECT_EQ(TextOpacity("illusion check label"), 1.0f);
}

TEST_F(EditSkyFogPagesTest, TheCelestialCheckGatesStarsCometsAndTheLayout)
{
    S().m_starsOn = 0;
    S().m_starCount = 0;
    S().m_cometsOn = 1;
    S().m_celestialSeed = 5;
    static_cast<void>(Send("celestial check"));
    // Makes sure that the group is off whichever way the lab opened: if the first click turned it
    // on, a second one turns it off.
    if (Opacity("celestial check") != 0.0f)
        static_cast<void>(Send("celestial check"));
    ASSERT_EQ(Opacity("celestial check"), 0.0f);
    // All four clicks must be ignored. Had one been taken, the stars would be on, the comets off
    // or the seed no longer 5.
    for (const char* name : {"random check", "custom check", "stars check", "comets check"})
        static_cast<void>(Send(name));
    EXPECT_EQ(S().m_starsOn, 0);
    // The comets keep their own switch at 1 while the group is off, and only their controls are
    // dimmed. The switch has its effect again when the group is turned on.
    EXPECT_EQ(S().m_cometsOn, 1);
    EXPECT_EQ(S().m_celestialSeed, 5);
    EXPECT_TRUE(Dimmed("comets i slider"));
    EXPECT_EQ(TextOpacity("random check label"), 0.5f);
    EXPECT_EQ(Find("celestial control")->Active(), 0);
    // On: stars on with a count of 0 get one star; the layout checks store their seeds.
    static_cast<void>(Send("celestial check"));
    static_cast<void>(Send("stars check"));
    EXPECT_EQ(S().m_starsOn, 1);
    // Stars that are on with a count of 0 would show nothing, so turning them on raises the count
    // to 1, the lowest value the slider accepts.
    EXPECT_EQ(S().m_starCount, 1);
    EXPECT_FALSE(Dimmed("stars a slider"));
    static_cast<void>(Send("custom check"));
    // -1 is the mark of the custom layout, and a seed of 0 or more means a random one. The two
    // checks are read from this one number, so only one of them can be ticked.
    EXPECT_EQ(S().m_celestialSeed, -1);
    EXPECT_EQ(Opacity("custom check"), 1.0f);
    EXPECT_EQ(Opacity("random check"), 0.0f);
    static_cast<void>(Send("random check"));
    EXPECT_EQ(S().m_celestialSeed, 0);
    EXPECT_EQ(Opacity("random check"), 1.0f);
    // With Alt the clock gives the seed, kept non-negative past 2038.
    CEditSkyFog::SetSeedClock(&PastTheYear2038);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    static_cast<void>(Send("random check"));
    EXPECT_EQ(S().m_celestialSeed, 12345);
}

TEST_F(EditSkyFogPagesTest, CelestialFieldsKeepTheirRanges)
{
    // The groups are turned on first, because the fields of a group that is off are dimmed and
    // take no input.
    S().m_starsOn = 1;
    S().m_cometsOn = 1;
    S().m_celestialHidden = 0;
    S().m_moonPhaseOn = 1;
    lab->RefreshAll();
    // Covers both ends and the fraction: 0 and -5 stars become 1, 20000 becomes 15000, and 1234.56
    // is cut to 1234, not rounded to 1235. The lower limit is 1 for "phase s slider" but 0 for
    // "phase e slider".
    const struct {
        const char* field;
        double typed;
        float stored;
    } cases[] = {{"stars a slider", 0, 1}, {"stars a slider", -5, 1}, {"stars a slider", 20000, 15000},
        {"stars a slider", 1234.56, 1234}, {"comets a slider", 900, 500}, {"disk i slider", 0, 1},
        {"glow i slider", 150, 100}, {"phase s slider", 0, 1}, {"phase e slider", -3, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(Type(c.field, c.typed), kUITaken) << c.field;
        CElement* element = nullptr;
        // Starts at a value that no case expects, so a lookup that left it untouched would fail
        // the comparison.
        float value = -99;
        ASSERT_EQ(lab->FindField(c.field, element, value), kErrNone);
        EXPECT_EQ(value, c.stored) << c.field << " typed " << c.typed;
    }
    // The disk and glow intensities are also kept in a second pair of fields, which must follow
    // the typed values after the limits were applied.
    EXPECT_EQ(S().m_diskIntensity2, 1.0f);
    EXPECT_EQ(S().m_glowIntensity2, 100.0f);
}

TEST_F(EditSkyFogPagesTest, TheMoonPictureMenuMapsPositionsPastItsSeparators)
{
    S().m_moonImageOn = 1;
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    // Dismissed: nothing changes.
    gMoonChoice = 0;
    static_cast<void>(Send("moon image check"));
    EXPECT_EQ(S().m_moonImageOn, 1);
    // A choice loads its picture and always leaves the check ticked.
    CSkySession* session = manager->SkySession();
    // Kept only to compare the addresses. Its pixels are not read after the load, which puts
    // another picture in its place.
    const CImage* before = session->MoonPicture();
    gMoonChoice = 4;
    static_cast<void>(Send("moon image check"));
    EXPECT_NE(session->MoonPicture(), before);
    // Copied out, since the next load replaces the session's picture. Position 4 must give the
    // same pixels as picture 2 loaded directly, and picture 3 must differ, or the match would
    // prove nothing.
    const std::vector<uint32_t> chosen = Pixels(session->MoonPicture());
    ASSERT_EQ(session->LoadMoonImage(2), kErrNone);
    EXPECT_EQ(chosen, Pixels(session->MoonPicture()));
    ASSERT_EQ(session->LoadMoonImage(3), kErrNone);
    EXPECT_NE(chosen, Pixels(session->MoonPicture()));
    EXPECT_EQ(S().m_moonImageOn, 1);
    EXPECT_EQ(Opacity("moon image check"), 1.0f);
    // Without Command the check toggles.
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    static_cast<void>(Send("moon image check"));
    EXPECT_EQ(S().m_moonImageOn, 0);
    EXPECT_EQ(Opacity("moon image check"), 0.0f);
    // From position to picture: take away 1 because positions start at 1, and 1 more for each
    // separator passed. So 4 gives 2, 9 gives 7, and 11, past both separators, gives 8.
    const int32_t positions[][2] = {{1, 0}, {2, 1}, {4, 2}, {9, 7}, {11, 8}};
    for (const auto& p : positions)
        EXPECT_EQ(CEditSkyFog::MoonPictureAt(p[0]), p[1]) << p[0];
}

TEST_F(EditSkyFogPagesTest, CloudControlsIgnoreInputWhileBothLayersAreOff)
{
    ASSERT_EQ(lab->ShowPage(2), kUITaken);
    S().m_stratusOn = 0;
    S().m_cumulusOn = 0;
    S().m_cloudShadowsOn = 0;
    S().m_cloudSpeed = 30;
    lab->RefreshClouds(true);
    // The settings and the texture object are noted separately, because a refused operation could
    // still have changed one without the other.
    const CSkySettings before = S();
    const C3dTexture::SData stratus = lab->StratusTexture().Data();
    for (const char* name : {"cloud check shadows", "cloud dir active", "cloud s plus turbulence",
             "cloud c randomize", "cloud s reset", "cloud c minus complexity"})
        static_cast<void>(Send(name));
    static_cast<void>(Send("cloud color 0 stratus", CEditSkyFog::kTree, CUIMessage::kDragEnd, 0x123456));
    EXPECT_TRUE(S() == before);
    EXPECT_TRUE(C3dTexture::SameSettings(lab->StratusTexture().Data(), stratus));
    for (const char* slider : {"cloud dir speed", "cloud dir turbulence", "cloud cover slider",
             "cloud height slider", "cloud freq slider", "cloud amp slider"})
        EXPECT_TRUE(Dimmed(slider)) << slider;
    // The drift knob is hidden when both layers are off, while the dial below it and the sliders
    // stay in place and merely stop answering.
    EXPECT_EQ(Find("cloud dir scrubber")->Visible(), 0);
    EXPECT_EQ(Find("cloud preview stratus")->Active(), 0);
    // A cumulus operation while only stratus is on does nothing.
    static_cast<void>(Send("cloud check stratus"));
    EXPECT_EQ(S().m_stratusOn, 1);
    EXPECT_FALSE(Dimmed("cloud freq slider"));
    // Cumulus is still off, so its button must leave its texture alone even though the page as a
    // whole is in use again.
    const C3dTexture::SData cumulus = lab->CumulusTexture().Data();
    static_cast<void>(Send("cloud c plus turbulence"));
    EXPECT_TRUE(C3dTexture::SameSettings(lab->CumulusTexture().Data(), cumulus));
    // "cloud dir active" calms the drift with one lab update.
    lab->Preview().m_preview.m_fPending = 0;
    static_cast<void>(Send("cloud dir active"));
    EXPECT_EQ(S().m_cloudSpeed, 0.0f);
    EXPECT_EQ(S().m_cloudTurbulence, 0.0f);
    EXPECT_NE(lab->Preview().m_preview.m_fPending, 0);
    // The page's fields keep their ranges.
    const struct {
        const char* field;
        double typed;
        float stored;
    } cases[] = {{"cloud freq slider", 150, 150}, {"cloud freq slider", 250, 200},
        {"cloud amp slider", -300, -300}, {"cloud amp slider", -600, -500}, {"cloud cover slider", 120, 100}};
    for (const auto& c : cases) {
        ASSERT_EQ(Type(c.field, c.typed), kUITaken);
        CElement* element = nullptr;
        float value = 0;
        ASSERT_EQ(lab->FindField(c.field, element, value), kErrNone);
        EXPECT_EQ(value, c.stored) << c.field;
    }
}

TEST_F(EditSkyFogPagesTest, CloudColoursRestartThePreviewAndAreUndoneOneChangeAtATime)
{
    ASSERT_EQ(lab->ShowPage(2), kUITaken);
    S().m_stratusOn = 1;
    lab->RefreshClouds(false);
    lab->Preview().m_preview.m_fPending = 0;
    CElement* preview = Find("cloud preview stratus");
    CElement* swatch = Find("cloud color 1 stratus");
    // A pick in the picker: kind 2, steps, then kind 4; the preview restarts on every step, the
    // swatches are refilled only at the end, and the sky preview is not updated.
    static_cast<void>(Send("cloud color 1 stratus", CEditSkyFog::kTree, CUIMessage::kDragBegin, 0x102030));
    // The preview element keeps its painting step here: 4 is the coarse pass, 1 the fine one and 0
    // finished. Putting 0 in makes a restart visible.
    preview->SetUserData0(0);
    static_cast<void>(Send("cloud color 1 stratus", CEditSkyFog::kTree, CUIMessage::kDragStep, 0x405060));
    EXPECT_NE(preview->UserData0(), 0);
    EXPECT_EQ(lab->StratusTexture().Data().colorMap.colors[1].Get() & 0xFFFFFF, 0x405060u);
    EXPECT_EQ(S().m_stratusTexture.colorMap.colors[1].Get() & 0xFFFFFF, 0x405060u);
    // In the middle of a pick, the texture and the settings have the new colour while the swatch
    // still shows the old one.
    EXPECT_NE(SwatchPixel(swatch), 0x405060u);
    static_cast<void>(Send("cloud color 1 stratus", CEditSkyFog::kTree, CUIMessage::kDragEnd, 0x708090));
    EXPECT_EQ(SwatchPixel(swatch), 0x708090u);
    EXPECT_EQ(lab->Preview().m_preview.m_fPending, 0);
    // A colour given through the colour dialog arrives as kind 4 alone: one Ctrl+Z undoes it only.
    static_cast<void>(Send("cloud color 1 stratus", CEditSkyFog::kTree, CUIMessage::kDragEnd, 0x0A0B0C));
    ASSERT_EQ(lab->UndoLastChange(), kErrNone);
    EXPECT_EQ(lab->StratusTexture().Data().colorMap.colors[1].Get() & 0xFFFFFF, 0x708090u);
    ASSERT_EQ(lab->UndoLastChange(), kErrNone);
    EXPECT_EQ(lab->StratusTexture().Data().colorMap.colors[1].Get() & 0xFFFFFF, 0x0A0B0Cu);
}

TEST_F(EditSkyFogPagesTest, TurbulenceAndComplexityStepsFollowTheirArithmetic)
{
    C3dTexture& texture = lab->StratusTexture();
    KnownTexture(texture, 2);
    // The low byte is 2, so the kind is 0 and the two lowest bits are 2. The 7 above bit 8 is
    // there to show that a step leaves that part alone.
    texture.Data().turbulence.m_Code = (7 << 8) | 2;
    ASSERT_EQ(lab->StepCloudTurbulence(true, 0), kErrNone);
    const STextureNoiseSettings& combination = texture.Data().turbulence;
    // 26 is (6 << 2) | 2: a first step up from kind 0 sets kind 6 and keeps the two lowest bits.
    // It also sets the scales to 60 and raises the amount from 0 to 20.
    EXPECT_EQ(combination.m_Code & 0xFF, 26);
    EXPECT_EQ(combination.m_Code >> 8, 7);
    EXPECT_EQ(combination.m_AngleA, 0.0f);
    for (const float scale : combination.m_Scale)
        EXPECT_EQ(scale, 60.0f);
    EXPECT_EQ(combination.m_Amount, 20.0f);
    // The step also reaches the components, but only those within the count. With a count of 2,
    // index 1 gets the amount and index 2 stays at 0.
    EXPECT_EQ(texture.Data().components[1].phase.m_Amount, 20.0f);
    // Component 3 is beyond the count.
    EXPECT_EQ(texture.Data().components[2].phase.m_Amount, 0.0f);
    EXPECT_EQ(S().m_stratusTexture.turbulence.m_Code, combination.m_Code);
    ASSERT_EQ(lab->StepCloudTurbulence(false, 0), kErrNone);
    // Going down from 20 reaches 0, and at 0 the kind is cleared as well. One more step down stays
    // at 0 and does not go negative.
    EXPECT_EQ(combination.m_Amount, 0.0f);
    EXPECT_EQ((combination.m_Code >> 2) & 63, 0);
    EXPECT_EQ(combination.m_Code & 3, 2);
    ASSERT_EQ(lab->StepCloudTurbulence(false, 0), kErrNone);
    EXPECT_EQ(combination.m_Amount, 0.0f);
    // Complexity: nine steps up from octave 0 stop at 8, the scales doubled eight times.
    KnownTexture(texture, 1);
    // Eight steps double the scale from 1 to 256, and the ninth finds the octave at its limit and
    // changes nothing. The step down afterwards halves the scale to 128 and brings the octave to
    // 7.
    for (int32_t i = 0; i < 9; ++i)
        ASSERT_EQ(lab->StepCloudComplexity(true, 0), kErrNone);
    const CTextureComponent& first = texture.Data().components[0];
    EXPECT_EQ((first.noiseCode >> 8) % 10, 8);
    EXPECT_EQ(first.noiseCode & 0xFF, (3 << 2) | 1);
    EXPECT_EQ(first.scale[0], 256.0f);
    ASSERT_EQ(lab->StepCloudComplexity(false, 0), kErrNone);
    EXPECT_EQ((first.noiseCode >> 8) % 10, 7);
    EXPECT_EQ(first.scale[2], 128.0f);
    // A texture whose kinds are all 0 does not change.
    KnownTexture(texture, 3);
    // A code of 1 has kind 0. All components get it, also those beyond the count of 3, so there is
    // nothing for the step to work on.
    for (CTextureComponent& component : texture.Data().components)
        component.noiseCode = 1;
    texture.UpdateComponents(true);
    const C3dTexture::SData before = texture.Data();
    ASSERT_EQ(lab->StepCloudComplexity(true, 0), kErrNone);
    EXPECT_TRUE(C3dTexture::SameSettings(texture.Data(), before));
}

TEST_F(EditSkyFogPagesTest, TheCloudPreviewPaintsCoarseThenFineInShortSlices)
{
    ASSERT_EQ(lab->ShowPage(2), kUITaken);
    S().m_stratusOn = 1;
    lab->RefreshClouds(false);
    CElement* preview = Find("cloud preview stratus");
    ASSERT_NE(preview, nullptr);
    CImage* image = CImElement::Cast(preview)->Image();
    ASSERT_NE(image, nullptr);
    const int32_t rows = image->TotalArea().Height();
    // Sets up a fresh start by hand: the first value is the step, with 4 for the coarse pass, and
    // the second is the row at which the next slice begins.
    preview->SetUserData0(4);
    preview->SetUserData1(0);
    // A clock of 20 ms a read: a slice of 3 ticks (50 ms) paints a few rows only.
    CTimer::SetClock(&SlowClock);
    int32_t calls = 0;
    // The limit on the calls ends the loop if the painting makes no headway, so a failure does not
    // hang the test run.
    while (preview->UserData0() == 4 && calls < 1000) {
        const auto before = int32_t(preview->UserData1());
        const int32_t answer = lab->RenderCloudPreviewRows(0);
        EXPECT_TRUE(answer == kErrNone || answer == CTexturePreview::kPassDone);
        EXPECT_EQ(preview->UserData1() % 4, 0);
        // The call that ends the coarse pass sets the row back to 0, so the distance is measured
        // only while the pass goes on. A slice covers at most four strips of four rows.
        if (preview->UserData0() == 4) {
            EXPECT_LE(preview->UserData1() - before, 4 * 4);
        }
        ++calls;
    }
    EXPECT_GT(calls, 1);
    EXPECT_EQ(preview->UserData0(), 1);
    EXPECT_EQ(preview->UserData1(), 0);
    while (preview->UserData0() == 1 && calls < 5000) {
        static_cast<void>(lab->RenderCloudPreviewRows(0));
        ++calls;
    }
    EXPECT_EQ(preview->UserData0(), 0);
    // A finished preview answers that the pass is done and paints nothing more. Layer 2 does not
    // exist and gets a 1, different from both answers allowed during painting.
    EXPECT_EQ(lab->RenderCloudPreviewRows(0), CTexturePreview::kPassDone);
    EXPECT_EQ(lab->RenderCloudPreviewRows(2), 1);
    EXPECT_GT(rows, 0);
    // A changed texture restarts it at the next lab update.
    static_cast<void>(Send("cloud s plus complexity"));
    EXPECT_EQ(preview->UserData0(), 4);
}

// The default sky's two layers, painted to the end, show cloud: many greys from dark gaps to bright
// heaps in every quarter of the square, not a flat tone or a few hard-edged shapes.
TEST_F(EditSkyFogPagesTest, TheDefaultCloudPreviewsShowCloudInEveryQuarter)
{
    ASSERT_EQ(lab->ShowPage(2), kUITaken);
    S().m_stratusOn = 1;
    S().m_cumulusOn = 1;
    lab->RefreshClouds(false);
    for (int32_t layer = 0; layer < 2; ++layer) {
        // Adds the layer's number to the failure messages, as the same checks run for both.
        SCOPED_TRACE(layer);
        CElement* preview = Find(layer == 0 ? "cloud preview stratus" : "cloud preview cumulus");
        ASSERT_NE(preview, nullptr);
        preview->SetUserData0(4);
        preview->SetUserData1(0);
        for (int32_t i = 0; i < 10000 && preview->UserData0() != 0; ++i)
            static_cast<void>(lab->RenderCloudPreviewRows(layer));
        ASSERT_EQ(preview->UserData0(), 0);
        CImage* image = CImElement::Cast(preview)->Image();
        ASSERT_NE(image, nullptr);
        CImNavigator pixels(image);
        ASSERT_TRUE(pixels.IsValid());
        const int32_t w = image->TotalArea().Width();
        const int32_t h = image->TotalArea().Height();
        // Makes sure that the quarters have pixels. An empty one would leave low at 255 and high
        // at 0, and their unsigned difference would wrap round to a huge number.
        ASSERT_GE(w, 16);
        std::set<uint32_t> all;
        for (int32_t quarter = 0; quarter < 4; ++quarter) {
            uint32_t low = 255;
            uint32_t high = 0;
            // Quarters run left to right and then down: 0 and 1 are the upper two, 2 and 3 the
            // lower. Dividing by 2 gives the row and the remainder gives the column.
            for (int32_t y = (quarter / 2) * h / 2; y < (quarter / 2 + 1) * h / 2; ++y)
                for (int32_t x = (quarter % 2) * w / 2; x < (quarter % 2 + 1) * w / 2; ++x) {
                    const uint32_t grey = pixels.Row(uint32_t(y))[x].Get() & 0xFF;
                    low = std::min(low, grey);
                    high = std::max(high, grey);
                    all.insert(grey);
                }
            // The spread is asked for in each quarter by itself, so a strong contrast in one
            // corner cannot make up for a flat area elsewhere. The number of greys is counted over
            // the whole square.
            EXPECT_GE(high - low, 48u) << "quarter " << quarter;
        }
        EXPECT_GE(all.size(), 64u);
        // A set is sorted, so its first entry is the darkest grey found and its last one the
        // brightest.
        EXPECT_LE(*all.begin(), 96u);
        EXPECT_GE(*all.rbegin(), 192u);
    }
}

TEST_F(EditSkyFogPagesTest, TheDriftScrubberPointsRightUpLeftAndDown)
{
    ASSERT_EQ(lab->ShowPage(2), kUITaken);
    S().m_stratusOn = 1;
    lab->RefreshClouds(false);
    CElement* dial = Find("cloud dir active");
    CElement* knob = Find("cloud dir scrubber");
    const CiRect d = dial->LocalLocation();
    const C2iVector centre(d.Width() / 2, d.Height() / 2);
    // Angles run against the clock from the right. Screen y grows downwards, so a move of -15 in y
    // is up and gives 90, while +15 gives 270.
    const struct {
        int32_t dx, dy;
        float degrees;
    } cases[] = {{0, -15, 90}, {0, 15, 270}, {15, 0, 0}, {-15, 0, 180}};
    for (const auto& c : cases) {
        const C2iVector at = Desktop(dial, centre);
        // Moves the scripted time on, so that the events of this case come after those of the case
        // before.
        m_clock += 1000;
        sdltest::CScriptedInput input(m_clock);
        input.Press(at.x, at.y).Hold(2).Move(at.x + c.dx, at.y + c.dy).Hold(4).Release().Begin();
        lab->DragCloudDirection(centre);
        EXPECT_EQ(S().m_cloudDirection, c.degrees) << c.dx << "," << c.dy;
    }
    // The knob's centre sits 20 units from the dial's towards the direction.
    lab->PlaceCloudDirectionKnob(90);
    const CiRect k = knob->Location();
    const CiRect l = dial->Location();
    EXPECT_EQ((k.left + k.right) / 2, (l.left + l.right) / 2);
    // At 90 degrees the knob is straight above the dial: the same x and a y smaller by 20.
    EXPECT_EQ((k.top + k.bottom) / 2, (l.top + l.bottom) / 2 - 20);
}

TEST_F(EditSkyFogPagesTest, TheEditorButtonsOpenOnlyAProceduralTexture)
{
    ASSERT_EQ(lab->ShowPage(2), kUITaken);
    S().m_stratusOn = 0;
    S().m_cumulusOn = 1;
    lab->RefreshClouds(false);
    CDTE2* editor = CDTE2::Instance();
    ASSERT_NE(editor, nullptr);
    // The stratus layer is off: its button does nothing.
    static_cast<void>(Send("cloud s editor"));
    // Checked before the other button is pressed, as the editor is a single shared window and
    // would not tell which button opened it.
    EXPECT_EQ(editor->Visible(), 0);
    static_cast<void>(Send("cloud c editor"));
    EXPECT_NE(editor->Visible(), 0);
    EXPECT_EQ(editor->TargetTexture(), &lab->CumulusTexture());
    EXPECT_STREQ(editor->m_openerName, CEditSkyFog::kTree);
    // Closes the editor again. It is one instance for the whole program and would otherwise still
    // be open in the next test.
    static_cast<void>(
        editor->HandleUIMessage(CUIMessage(CUIMessage::kCommand, "cancel", "", CDTE2::kGroup, 0)));
    EXPECT_EQ(editor->Visible(), 0);
}

TEST_F(EditSkyFogPagesTest, TheAtmosphereGroupsAndTheirFields)
{
    ASSERT_EQ(lab->ShowPage(3), kUITaken);
    // With both parts at 0 the blend check itself shows as off, and its click turns both on
    // together.
    S().m_blendFogOn = 0;
    S().m_blendHazeOn = 0;
    S().m_fogOn = 0;
    S().m_perspectiveOn = 1;
    S().m_volumetricOn = 1;
    lab->RefreshAll();
    ASSERT_EQ(Opacity("atmos check blend"), 0.0f);
    // The blend sub-checks ignore clicks while blending is off.
    static_cast<void>(Send("atmos check blend fog"));
    EXPECT_EQ(S().m_blendFogOn, 0);
    EXPECT_TRUE(Dimmed("atmos slider color"));
    static_cast<void>(Send("atmos check blend"));
    EXPECT_EQ(S().m_blendFogOn, 1);
    EXPECT_EQ(S().m_blendHazeOn, 1);
    EXPECT_FALSE(Dimmed("atmos slider luminance"));
    static_cast<void>(Send("atmos check blend haze"));
    EXPECT_EQ(S().m_blendHazeOn, 0);
    // Haze is already off by hand and only fog still blends, yet the check counts as on. Its click
    // therefore turns the rest off and does not switch haze back on.
    static_cast<void>(Send("atmos check blend"));
    EXPECT_EQ(S().m_blendFogOn, 0);
    EXPECT_TRUE(Dimmed("atmos slider color"));
    EXPECT_TRUE(Dimmed("atmos slider luminance"));
    EXPECT_EQ(Find("atmos item blend")->Active(), 0);
    // With fog off its swatch takes no press and its pad is inactive.
    EXPECT_EQ(Find("atmos color fog")->Wanted(CElement::kWantsButton), 0);
    EXPECT_EQ(Find("atmos item fog")->Active(), 0);
    static_cast<void>(Send("atmos check fog"));
    EXPECT_NE(Find("atmos color fog")->Wanted(CElement::kWantsButton), 0);
    const struct {
        const char* field;
        double typed;
        float stored;
        // The text the element should show, or null where only the stored value is checked. The
        // typed fraction is cut off, so 12.7 is stored as 12 and reads "12".
        const char* shown;
    } cases[] = {{"atmos text pers r", 12.7, 12, "12"}, {"atmos text pers g", -5, 0, "0"},
        {"atmos text pers b", 250, 100, "100"}, {"atmos slider quality", 0, 1, nullptr},
        {"atmos slider quality", 150, 100, nullptr}, {"atmos slider density", 0.5, 1, nullptr},
        {"atmos slider color", 55.9, 55, nullptr}};
    for (const auto& c : cases) {
        ASSERT_EQ(Type(c.field, c.typed), kUITaken);
        CElement* element = nullptr;
        float value = 0;
        ASSERT_EQ(lab->FindField(c.field, element, value), kErrNone);
        EXPECT_EQ(value, c.stored) << c.field;
        if (c.shown != nullptr) {
            EXPECT_EQ(Text(element), c.shown) << c.field;
        }
    }
    EXPECT_EQ(S().m_perspectiveColor[0], 12);
    // Perspective off: the read-outs are dimmed and their pads inactive.
    static_cast<void>(Send("atmos check pers"));
    EXPECT_EQ(Find("atmos text pers r")->Active(), 0);
    EXPECT_EQ(Find("atmos slider pers g")->Active(), 0);
}

TEST_F(EditSkyFogPagesTest, TheCloudPreviewsGoFirstAndGiveWayToWaitingInput)
{
    ASSERT_EQ(lab->ShowPage(2), kUITaken);
    S().m_stratusOn = 1;
    S().m_cumulusOn = 1;
    lab->RefreshClouds(false);
    CElement* previews[2] = {Find("cloud preview stratus"), Find("cloud preview cumulus")};
    for (CElement* preview : previews) {
        preview->SetUserData0(4);
        preview->SetUserData1(0);
    }
    // Makes the sky preview due as well. Without work of its own waiting, its standing still later
    // would say nothing about the order.
    lab->UpdatePreview({.clearDot = false, .takeSnapshot = false});
    const C3dRaytracePreview& sky = lab->Preview().m_preview;
    ASSERT_NE(sky.m_fPending, 0);
    // Step, row and column together say how far the sky preview has come. Equal lists mean that it
    // has not painted in between.
    const auto skyState = [&sky] { return std::vector<uint32_t> {sky.m_nStep, sky.m_nRow, sky.m_nColumn}; };
    const std::vector<uint32_t> started = skyState();
    // A waiting key: the painting gives way within 6 ticks (and the slice under way) and leaves the
    // key queued.
    CTimer::SetClock(&FineClock);
    sdltest::PushKey(lab->DestWindow(), SDLK_ESCAPE, true);
    // The pushed key has to be seen as waiting before the heartbeat runs, or the test would
    // measure an undisturbed one.
    ASSERT_TRUE(CAppl::Appl()->InterruptionInQueue());
    const uint32_t before = CTimer::Ticks();
    EXPECT_EQ(lab->HeartbeatWork(), kErrNone);
    // 6 ticks until the painting gives way, 3 for the slice in progress and 2 to spare. Some slack
    // is needed because reading this clock moves it on by itself.
    EXPECT_LE(CTimer::Ticks() - before, 6u + 3u + 2u);
    EXPECT_NE(previews[0]->UserData0(), 0);
    px::Msg msg;
    // Looks without removing, as the last argument is false. Giving way must not swallow the key
    // that caused it.
    EXPECT_TRUE(px::PeekMsg(msg, px::kNoWindow, px::kWmKeyDown, px::kWmKeyDown, false));
    // Empties the queue, so that the heartbeats below find nothing waiting and may paint whole
    // passes.
    CAppl::Appl()->FlushQueue();
    // Nothing waiting: a heartbeat paints a pass of each preview, the sky preview waiting for them.
    for (int32_t beat = 0; beat < 4 && (previews[0]->UserData0() != 0 || previews[1]->UserData0() != 0);
         ++beat) {
        EXPECT_EQ(lab->HeartbeatWork(), kErrNone);
        // While either cloud preview has a pass to paint, the sky preview must stay exactly where
        // it started.
        EXPECT_EQ(skyState(), started) << beat;
    }
    EXPECT_EQ(previews[0]->UserData0(), 0);
    EXPECT_EQ(previews[1]->UserData0(), 0);
    // Then the sky preview advances.
    static_cast<void>(lab->HeartbeatWork());
    EXPECT_NE(skyState(), started);
}

TEST_F(EditSkyFogPagesTest, TheHeartbeatGivesTheElementsThePointer)
{
    // The pads answer the pointer only while their groups are on, so the bodies are made visible
    // and the perspective is turned on before the elements are refreshed.
    S().m_celestialHidden = 0;
    S().m_perspectiveOn = 1;
    lab->RefreshAll();
    CTimer::SetClock(&SlowClock);
    // Puts the pointer on the middle of an element and runs one heartbeat. The heartbeat is a
    // static function and gets the lab as its first argument, in the form of a number.
    const auto restAt = [this](const char* name) {
        CElement* element = Find(name);
        const CiRect r = element->LocalLocation();
        const C2iVector at = Desktop(element, C2iVector(r.Width() / 2, r.Height() / 2));
        px::HeadlessSetCursor(at.x, at.y);
        EXPECT_EQ(CEditSkyFog::LabHeartbeat(intptr_t(lab), nullptr, nullptr), kErrNone);
    };
    // The pads show the four-way arrow, the celestial option the plain one.
    restAt("visible item");
    EXPECT_EQ(RememberedPointerKind(), CEditSkyFog::kFourWayPointer);
    restAt("celestial option");
    // Asks only that the four-way arrow is gone again, which it would not be if the heartbeat
    // failed to replace the last pad's pointer.
    EXPECT_NE(RememberedPointerKind(), CEditSkyFog::kFourWayPointer);
    ASSERT_EQ(lab->ShowPage(3), kUITaken);
    restAt("atmos slider pers g");
    EXPECT_EQ(RememberedPointerKind(), CEditSkyFog::kSideWaysPointer);
}
