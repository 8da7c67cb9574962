// The deep texture editor's filter, noise and phase panels: targets, the filter's reset, menu, value
// drags and response curve, the noise scales' scrubber and arrows, the phase value's scrubber and
// arrows, and the data file's panels and menus.
#include "tests/application/materiallab/DTE2Fixture.h"

#include "application/materials/noise/TextureNoiseFunctions.h"
#include "application/materials/noise/TextureNoiseModes.h"
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/procedural/TextureEvaluation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IntlSupport.h"

#include <cfenv>
#include <cmath>

class DTE2PanelsTest : public DTE2Test {
protected:
    void SetUp() override
    {
        DTE2Test::SetUp();
        CIntlSupport::SetRadix('.');
        Fill(editor->WorkingTexture(), 3);
        ASSERT_EQ(editor->Open(nullptr, 0), 0);
    }
    void TearDown() override
    {
        CIntlSupport::SetRadix('.');
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        DTE2Test::TearDown();
    }
    std::string Shown(const char* name) const
    {
        const char* text = Text(name) != nullptr ? Text(name)->TxString() : nullptr;
        return text != nullptr ? text : "";
    }
    CTextureComponent& Component(int32_t k) { return editor->WorkingTexture().Data().components[k]; }
};

TEST_F(DTE2PanelsTest, FilterResetKeepsTheTypeAndTheMenuStoresTheChosenType)
{
    ASSERT_EQ(Send("filter comp2", "dte filter"), 26);
    EXPECT_TRUE(Find("filter background")->Visible());
    EXPECT_EQ(editor->PanelTarget(0), 1);
    EXPECT_TRUE(Lit("filter comp2"));
    EXPECT_FALSE(Lit("filter comp1"));
    EXPECT_TRUE(Lit("c2 filter"));
    EXPECT_FALSE(Lit("c1 filter"));
    STextureFilter& filter = Component(1).filter;
    filter = {3, 7, 0.25f, 0.5f};
    ASSERT_EQ(Send("filter reset", "dte filter"), 26);
    EXPECT_EQ(filter.type, 3);
    EXPECT_EQ(filter.count, 2);
    EXPECT_EQ(filter.a, 1.0f);
    EXPECT_EQ(filter.b, 0.0f);
    EXPECT_EQ(Shown("filter C value"), "2");
    EXPECT_EQ(Shown("filter A value"), "1");
    // Only component 2's preview and the combined one start over.
    EXPECT_EQ(editor->UndoTexture().Data().components[1].filter.count, 7);

    // Menu item 4 is type 3; no choice changes nothing.
    filter.type = 0;
    gPosition = 4;
    ASSERT_EQ(Send("filter list", "dte filter"), 26);
    EXPECT_EQ(filter.type, 3);
    EXPECT_EQ(gMenuItems, 14u);
    EXPECT_EQ(Shown("filter list"), ItemText(editor->FilterMenu(), 3));
    gPosition = 0;
    ASSERT_EQ(Send("filter list", "dte filter"), 26);
    EXPECT_EQ(filter.type, 3);
}

TEST_F(DTE2PanelsTest, FilterValuesChangeBySpeedSensitiveStepsAndShowInTheUsersRadix)
{
    ASSERT_EQ(Send("filter comp1", "dte filter"), 26);
    STextureFilter& filter = Component(0).filter;
    filter = {7, 2, 1.0f, 0.0f};
    // A 3-pixel drag after a still reading: the speed sum is 3, so A moves by 3 / (5000 div 3).
    const C2iVector at = Middle("filter A value");
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(2).Move(at.x + 3, at.y).Hold(2).Release().Begin();
        EXPECT_EQ(PressOn("filter A value", at), 26);
    }
    EXPECT_FLOAT_EQ(filter.a, 1.0f + 3.0f / 1666.0f);
    EXPECT_EQ(editor->UndoTexture().Data().components[0].filter.a, 1.0f);

    // However fast, at most 1 a reading and never a division by zero.
    filter.a = 1.0f;
    editor->ChangeFilterValue(Find("filter A value"), 3000, 6000, false);
    EXPECT_EQ(filter.a, 2.0f);
    editor->ChangeFilterValue(Find("filter B value"), -9000, 9000, false);
    EXPECT_EQ(filter.b, -1.0f);
    // A still speed divides by 5000.
    editor->ChangeFilterValue(Find("filter B value"), 1, 0, false);
    EXPECT_FLOAT_EQ(filter.b, -1.0f + 0.0002f);
    // C by whole pixels.
    editor->ChangeFilterValue(Find("filter C value"), 5, 40, false);
    EXPECT_EQ(filter.count, 7);
    EXPECT_EQ(Shown("filter C value"), "7");

    // "%.5g" with the user's decimal separator.
    CIntlSupport::SetRadix(',');
    filter.a = 1.25f;
    editor->ShowFilterPanel();
    EXPECT_EQ(Shown("filter A value"), "1,25");
    editor->ChangeFilterValue(Find("filter A value"), 1, 4, false);
    EXPECT_EQ(Shown("filter A value"), "1,2508");
}

TEST_F(DTE2PanelsTest, AFilterCurveDragWithControlChangesOnlyAAndWithShiftOnlyB)
{
    ASSERT_EQ(Send("filter comp4", "dte filter"), 26);
    STextureFilter& filter = editor->WorkingTexture().Data().filter;
    const C2iVector at = Middle("filter preview");
    struct SCase {
        uint32_t key;
        bool aMoves;
        bool bMoves;
    };
    for (const SCase& c : {SCase {px::kKeyControl, true, false}, SCase {px::kKeyShift, false, true}}) {
        filter = {7, 2, 1.0f, 0.5f};
        px::HeadlessSetKeyDown(c.key, true);
        {
            sdltest::CScriptedInput input;
            input.Press(at.x, at.y).Hold(2).Move(at.x + 4, at.y - 3).Hold(2).Release().Begin();
            EXPECT_EQ(PressOn("filter preview", at), 26);
        }
        px::HeadlessSetKeyDown(c.key, false);
        // Right raises A, up raises B.
        EXPECT_EQ(filter.a > 1.0f, c.aMoves);
        EXPECT_EQ(filter.a == 1.0f, !c.aMoves);
        EXPECT_EQ(filter.b > 0.5f, c.bMoves);
        EXPECT_EQ(filter.b == 0.5f, !c.bMoves);
    }
}

TEST_F(DTE2PanelsTest, TheIdentityCurveFollowsTheSinePatternAndPutsTheRoundingBack)
{
    ASSERT_EQ(Send("filter comp1", "dte filter"), 26);
    Component(0).filter = {0, 2, 1.0f, 0.0f};
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    editor->DrawFilterCurve(true);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    CImage* image = Image("filter preview")->Image();
    const CImNavigator pixels(image);
    ASSERT_TRUE(pixels.IsValid());
    const int32_t w = image->TotalArea().Width();
    const int32_t h = image->TotalArea().Height();
    const auto at = [&](int32_t x, int32_t y) { return pixels.Row(uint32_t(y))[x].Get(); };
    // Each column's curve point is inked on the curve's own row, in columns where the curve is flat.
    const TextureBasisFn sine = TextureFunctionForType(1);
    int32_t checked = 0;
    for (int32_t x = 4; x < w - 4; ++x) {
        const auto rowOf = [&](int32_t column) {
            const std::fenv_t saved = [] {
                std::fenv_t e;
                std::fegetenv(&e);
                return e;
            }();
            std::fesetround(FE_DOWNWARD);
            double p[3] = {double(column) / double(w) * 12.48, 0.0, 0.0};
            const double v = sine(p, 0);
            const int32_t y = h - int32_t(std::trunc(std::trunc(v * double(h)) * 0.95)) - 2;
            std::fesetenv(&saved);
            return y;
        };
        const int32_t y = rowOf(x);
        if (rowOf(x - 1) != y || rowOf(x + 1) != y || y < 2 || y > h - 3)
            continue;
        ++checked;
        // The smooth line shares its colour between the rows it crosses: no red, more green
        // than blue, as the curve's colour.
        const uint32_t p = at(x, y);
        EXPECT_EQ(p >> 16 & 0xFFu, 0u) << x;
        EXPECT_GT(p >> 8 & 0xFFu, p & 0xFFu) << x;
        EXPECT_GE(p >> 8 & 0xFFu, 0x70u) << x;
        // Far from the curve the image stays clear.
        EXPECT_EQ(at(x, y < h / 2 ? h - 2 : 1), 0u) << x;
    }
    EXPECT_GT(checked, 8);
    // Without a picture nothing is drawn, and the rounding is still back.
    CImage* kept = Image("filter preview")->Image();
    ASSERT_EQ(Image("filter preview")->SetImage(nullptr, 0, 0, 0, 0, 0), 0);
    editor->DrawFilterCurve(false);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    ASSERT_EQ(Image("filter preview")->SetImage(kept, 1, 0, 0, 0, 0), 0);
}

TEST_F(DTE2PanelsTest, TheTextureTargetsNoiseScrubShiftsAllThreeComponentsAndComesBackToRest)
{
    ASSERT_EQ(Send("noise comp4", "dte noise"), 26);
    EXPECT_TRUE(Find("noise background")->Visible());
    // The texture has no noise of its own to edit.
    EXPECT_EQ(Image("noise edit")->ImOpacity(), 0.0f);
    CElement* scrubber = Find("noise scrubber");
    const int32_t rest = scrubber->Location().left;
    const int32_t travel = editor->NoiseTravel();
    EXPECT_EQ(travel, Find("noise scrubber pin")->Location().Width() - scrubber->Location().Width());
    EXPECT_EQ(rest, Find("noise scrubber pin")->Location().left + travel / 2);
    float before[3];
    for (int32_t k = 0; k < 3; ++k)
        before[k] = Component(k).scale[0];
    const C2iVector at = Middle("noise scrubber");
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(2).Move(at.x + 10, at.y).Hold(2).Release().Begin();
        EXPECT_EQ(PressOn("noise scrubber", at), 26);
    }
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(Component(k).scale[axis], before[k] + 10 * 1.42f) << k << axis;
    EXPECT_EQ(scrubber->Location().left, rest);
    EXPECT_EQ(Shown("noise value"), "0");
    // An offset of 0 changes nothing.
    const float kept = Component(2).scale[1];
    editor->OffsetNoise(0, true);
    EXPECT_EQ(Component(2).scale[1], kept);

    // A component with a noise function offers "noise edit".
    ASSERT_EQ(Send("noise comp1", "dte noise"), 26);
    EXPECT_EQ(Image("noise edit")->ImOpacity(), 0.75f);
}

TEST_F(DTE2PanelsTest, ANoiseArrowHeldWithShiftStepsTenEveryHundredthAndOneOnceShiftIsUp)
{
    ASSERT_EQ(Send("noise comp2", "dte noise"), 26);
    const C2iVector at = Middle("noise right arrow");
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    // The scale and the scripted clock at every step of the script, Shift held and then let go.
    struct SSample {
        uint32_t ms;
        float scale;
        bool shift;
    };
    std::vector<SSample> seen;
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y);
        for (int32_t phase = 0; phase < 2; ++phase) {
            if (phase == 1)
                input.Key(px::kKeyShift, false);
            for (int32_t i = 0; i < 60; ++i)
                input.Run([&, phase] { seen.push_back({input.Now(), Component(1).scale[0], phase == 0}); });
        }
        input.Release().Begin();
        EXPECT_EQ(PressOn("noise right arrow", at), 26);
    }
    int32_t tens = 0;
    int32_t ones = 0;
    uint32_t lastStep = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        const float step = seen[i].scale - seen[i - 1].scale;
        if (step == 0.0f)
            continue;
        // One step between two looks: 10 while Shift is held, 1 from the first look after.
        EXPECT_EQ(step, seen[i].shift ? 10.0f : 1.0f) << i;
        (seen[i].shift ? tens : ones) += 1;
        // Every 0.01 s at the soonest.
        if (lastStep != 0) {
            EXPECT_GE(seen[i].ms - lastStep, 10u) << i;
        }
        lastStep = seen[i].ms;
    }
    EXPECT_GT(tens, 0);
    EXPECT_GT(ones, 0);
    EXPECT_EQ(Shown("noise value"), "0");
    EXPECT_EQ(Image("noise right arrow")->ImOpacity(), Image("noise left arrow")->ImOpacity());
}

TEST_F(DTE2PanelsTest, ThePhaseValueStaysWithinItsRangeByScrubberAndArrows)
{
    ASSERT_EQ(Send("phase comp4", "dte phase"), 26);
    STextureNoiseSettings& phase = editor->WorkingTexture().Data().turbulence;
    const int32_t travel = editor->PhaseTravel();
    ASSERT_GT(travel, 0);
    editor->SetPhaseFromScrubber(travel, true);
    EXPECT_EQ(phase.m_Amount, 1000.0f);
    EXPECT_EQ(Shown("phase value"), "1000");
    editor->SetPhaseFromScrubber(0, true);
    EXPECT_EQ(phase.m_Amount, 0.0f);
    editor->SetPhaseFromScrubber(-20, true);
    EXPECT_EQ(phase.m_Amount, 0.0f);
    editor->StepPhase(-50, true);
    EXPECT_EQ(phase.m_Amount, 0.0f);
    editor->StepPhase(990, true);
    editor->StepPhase(50, true);
    EXPECT_EQ(phase.m_Amount, 1000.0f);
    const CElement* pin = Find("phase scrubber pin");
    // The scale maps the travel to about 1001 units: 1000 lies just short of its end.
    EXPECT_EQ(
        Find("phase scrubber")->Location().left, pin->Location().left + int32_t(1000 * travel * 0.000999001));

    // The scrubber dragged past the right end of its travel gives 1000, past the left 0.
    const C2iVector at = Middle("phase scrubber");
    for (const int32_t dx : {-400, 400}) {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(2).Move(at.x + dx, at.y).Hold(2).Release().Begin();
        EXPECT_EQ(PressOn("phase scrubber", Middle("phase scrubber")), 26);
        EXPECT_EQ(phase.m_Amount, dx < 0 ? 0.0f : 1000.0f) << dx;
    }
}

TEST_F(DTE2PanelsTest, TheDataHoldsThePanelsAndTheMenusOfTheEnginesTypes)
{
    for (const char* name : {"filter background", "noise background", "phase background", "nedit background"})
        ASSERT_NE(Find(name), nullptr) << name;
    for (const char* name : {"filter list", "filter reset", "filter preview", "filter A value", "noise edit",
             "noise scrubber", "noise scrubber pin", "noise left arrow", "phase edit", "phase right arrow",
             "nedit preview", "nedit octaves", "nedit YZ right", "nedit ok", "nedit cancel", "nedit reset"})
        EXPECT_NE(Find(name), nullptr) << name;
    ASSERT_NE(editor->FractalMenu(), nullptr);
    ASSERT_NE(editor->FilterMenu(), nullptr);
    ASSERT_NE(editor->FunctionMenu(), nullptr);
    // As many as the engine has: 13 fractal types, filter types 0 to 13, function types 0 to 49.
    EXPECT_EQ(editor->FractalMenu()->Count(), 13u);
    EXPECT_EQ(editor->FilterMenu()->Count(), 14u);
    EXPECT_EQ(editor->FunctionMenu()->Count(), 50u);
    EXPECT_NE(TextureModeFunction(12), TextureModeFunction(13));
    EXPECT_EQ(TextureFunctionForType(49) != TextureFunctionForType(50), true);
    STextureFilter beyond {14, 0, 1.0f, 0.0f};
    EXPECT_EQ(ApplyTextureFilter(0.5, beyond), 0.0);
}
