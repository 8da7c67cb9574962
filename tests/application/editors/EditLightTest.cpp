// The light editor made by the palette manager on the built "editlight.dat", opened through the
// document window's "edit light" on lights of the document: its set-up, the mapping between its
// values and the lights, typed, dragged and switched values, the Tab walk, three lights edited at
// once, "cancel" and "ok" with one undo step, the command+Z swap, auto-key and a refused copy.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/editors/EditLightFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST_F(EditLightTest, SetUpBindsEveryControlAndOnlyTheSunOpensNothing)
{
    // Only the sun selected (the sun is not selectable: nothing is): the route's message finds no
    // light to edit, beeps and opens no window.
    C3dLight* spot = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(spot, nullptr);
    C3dObject* sun = Doc().Sun();
    ASSERT_NE(sun, nullptr);
    ASSERT_NO_FATAL_FAILURE(Select({sun}));
    const uint32_t beeps = px::BeepCount();
    EXPECT_EQ(Send(CEditLight::kTree, "doc window"), kUITaken);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_EQ(editor->RestoreTable().Count(), 0u);

    // The sun among the selection is passed over.
    ASSERT_NO_FATAL_FAILURE(Select({sun, spot}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(editor->RestoreTable().Count(), 1u);
    EXPECT_EQ(editor->RestoreTable()[0].light, spot);
    for (const char* name : {"light intensity", "light softness", "shadows button", "shadows item",
             "visible button", "surface button", "volume button", "hider visibility", "infinite button",
             "uniform button", "gradient button", "edit gradient button", "import gradient button",
             "hider gradient", "offset button", "offset text", "range text", "use gel button", "texture gels",
             "picttextures", "hider gel", "falloff none", "falloff linear", "falloff squared",
             "falloff ranged", "light color", "ambient color", "light options"}) {
        CElement* element = Find(name);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_NE(element->TButton(), nullptr) << name;
    }
    for (const char* name : {"shadows item color", "gradient bar", "time controls", "light preview"})
        EXPECT_NE(Find(name), nullptr) << name;
    for (int32_t i = 0; i < CEditLight::kControls; ++i) {
        CElement* control = editor->Control(i);
        ASSERT_NE(control, nullptr) << i;
        EXPECT_EQ(control->UserData0(), i);
        EXPECT_EQ(control->UserData2(), intptr_t(editor));
        if (i == CEditLight::kGradientRange || i == CEditLight::kGradientOffset)
            continue;
        for (const char* part : {"slider bar", "slider text", "slider bar back"})
            EXPECT_NE(FindChildElement(control, part), nullptr) << control->Name() << " " << part;
    }
    for (const char* name : {"light softness", "shadows item"})
        EXPECT_NE(FindChildElement(Find(name), "cover"), nullptr) << name;
    // The strip's "ok" closes at one modal level.
    EXPECT_EQ(Send("ok", "time controls"), kErrNone);
    EXPECT_FALSE(editor->Visible());
}

TEST_F(EditLightTest, ValuesMapToTheLightAndBackByTheTable)
{
    C3dLight* light = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(light, nullptr);
    light->m_Intensity = 7.3;
    light->SetFlags2(C3dLight::kFalloffRanged | C3dLight::kFalloffSquared, true);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(editor->Values().intensity, 36);
    EXPECT_EQ(SliderText("light intensity slider"), "36");
    EXPECT_EQ(editor->Values().falloff, CEditLight::kFalloffRanged);
    EXPECT_EQ(Opacity(Find("falloff ranged")), 1.0f);

    const struct {
        const char* control;
        double typed;
        double light;
        const char* shown;
    } cases[] = {
        {"light intensity slider", 150, 30, "150"},
        {"light intensity slider", 1500, 999 * 0.2, "999"},
        {"light intensity slider", -1500, -999 * 0.2, "-999"},
        {"range text", 12.345, 12.35 * 100 / 1024, "12.35"},
        {"falloff slider", 40, 4, "40"},
        {"falloff slider", 40.6, 4.06, "40"},
        {"shadow ambience slider", 250, 1, "100"},
        {"offset text", 30, 0.3, "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.typed));
        EXPECT_EQ(Type(c.control, c.typed), kUITaken);
        const std::string control = c.control;
        const double got = control == "light intensity slider" ? light->m_Intensity
            : control == "range text"                          ? light->m_GradientRange
            : control == "falloff slider"                      ? light->m_Range
            : control == "offset text"                         ? light->m_GradientOffset
                                                               : light->m_ShadowAmbience;
        EXPECT_NEAR(got, c.light, 1e-5);
        EXPECT_EQ(
            control.find("text") != std::string::npos ? Text(c.control) : SliderText(c.control), c.shown);
    }
    EXPECT_NEAR(editor->Values().falloffRange, 40.6f, 1e-5);
    EXPECT_NEAR(editor->Values().gradientRange, 12.35f, 1e-5);
}

TEST_F(EditLightTest, SlidersSwitchesAndTheTabWalk)
{
    C3dLight* light = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(light, nullptr);
    light->m_Intensity = -4; // intensity -20
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(editor->Values().intensity, -20);
    CElement* slider = editor->Control(CEditLight::kIntensity);
    ASSERT_EQ(FindChildElement(slider, "slider bar")->PhLocation().Width(), 200);
    // A press at x = 0 and a drag of 30 pixels: the value under the pointer, 999 x 30.5 / 200
    // truncated, with the sign kept.
    Drag(slider, C2iVector(0, 8), 30, 0);
    EXPECT_EQ(editor->Values().intensity, -152);
    EXPECT_NEAR(light->m_Intensity, -30.4, 1e-9);

    // A switch released outside keeps its state and sends nothing (the light would be written).
    CElement* shadows = Find("shadows button");
    const float before = Opacity(shadows);
    light->m_Intensity = 1;
    Drag(shadows, C2iVector(5, 5), 0, 200);
    EXPECT_EQ(Opacity(shadows), before);
    EXPECT_EQ(light->m_Intensity, 1);
    // The chosen falloff button: nothing.
    CElement* linear = Find("falloff linear");
    ASSERT_EQ(editor->Values().falloff, CEditLight::kFalloffLinear);
    Drag(linear, C2iVector(5, 5), 0, 0);
    EXPECT_EQ(light->m_Intensity, 1);
    // Released inside, the switch turns shadows off.
    Drag(shadows, C2iVector(5, 5), 0, 0);
    EXPECT_EQ(editor->Values().shadowsOff, 1);
    EXPECT_NE(light->Flags2() & C3dLight::kLightNoShadows, 0u);
    EXPECT_EQ(editor->Control(CEditLight::kShadowAmbience)->Active(), 0);
    // With shadows off the shadows item is veiled and a drag on it changes nothing.
    const int32_t ambience = editor->Values().shadowAmbience;
    const int32_t soft = editor->Values().softShadow;
    CElement* item = Find("shadows item");
    EXPECT_EQ(item->Active(), 0);
    EXPECT_NE(FindChildElement(item, "cover")->Visible(), 0);
    Drag(item, C2iVector(20, 20), 15, -15);
    EXPECT_EQ(editor->Values().shadowAmbience, ambience);
    EXPECT_EQ(editor->Values().softShadow, soft);

    // Tab in the popup: from softness, shadows off and the gradient on, past the two shadow sliders
    // to "range text"; from the falloff slider round to the intensity.
    Drag(Find("gradient button"), C2iVector(5, 5), 0, 0);
    ASSERT_EQ(editor->Values().gradientOn, 1);
    EXPECT_EQ(Tab("light softness slider", false), kUITaken);
    EXPECT_EQ(editor->CurrentControl(), CEditLight::kGradientRange);
    EXPECT_EQ(Tab("falloff slider", false), kUITaken);
    EXPECT_EQ(editor->CurrentControl(), CEditLight::kIntensity);
    EXPECT_EQ(Tab("light intensity slider", true), kUITaken);
    // Backwards from the intensity: the falloff slider is off (linear), the offset comes first.
    EXPECT_EQ(editor->CurrentControl(), CEditLight::kGradientOffset);
}

TEST_F(EditLightTest, TheIntensityBarStaysUnderThePointerAndItsPadCountsEachPixelOnce)
{
    C3dLight* light = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(light, nullptr);
    light->m_Intensity = 20; // intensity 100
    ASSERT_NO_FATAL_FAILURE(Open());
    CElement* slider = editor->Control(CEditLight::kIntensity);
    CElement* bar = FindChildElement(slider, "slider bar");
    ASSERT_EQ(bar->PhLocation().Width(), 200);
    struct SCase {
        int32_t press; // along the track
        std::vector<C2iVector> places; // (x from the press, Shift down)
        int32_t intensity;
    };
    const SCase cases[] = {
        // 999 x (80 + 0.5) / 200 after a drag of 80 pixels in places 10 apart.
        {0, {{10, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}}, 402},
        // Back and forth ends where the pointer is; past either end stops there.
        {100, {{-60, 0}, {30, 0}, {-20, 0}}, 402},
        {100, {{150, 0}}, 999},
        {100, {{-150, 0}}, 0},
        // Under Shift one unit a pixel; let go, the track's rate again from there: 999 x 100.5 / 200,
        // then 10 units, then 10 pixels at 4.995, truncated.
        {100, {{0, 1}, {10, 1}, {10, 0}, {20, 0}}, 561},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.press);
        int32_t pointer = 0;
        Drag(slider, C2iVector(c.press, 8), [&](sdltest::CScriptedInput& s, const C2iVector& at) {
            bool shift = false;
            for (const C2iVector& place : c.places) {
                if ((place.y != 0) != shift)
                    s.Key(px::kKeyShift, shift = place.y != 0);
                s.Move(at.x + place.x, at.y).Hold(2);
                pointer = at.x + place.x;
            }
            if (shift)
                s.Key(px::kKeyShift, false);
        });
        EXPECT_EQ(editor->Values().intensity, c.intensity);
        if (c.intensity > 0 && c.intensity < 999 && c.places.back().y == 0 && c.places.front().y == 0) {
            // The bar ends under the pointer.
            const CiRect shown = bar->LocalToPelixDesktop(bar->LocalLocation());
            EXPECT_LE(std::abs(shown.right - pointer), 1);
        }
    }

    // The intensity pad: one unit a pixel, however many places the pointer was put on the way.
    CElement* pad = Find("light intensity");
    const int32_t before = editor->Values().intensity;
    Drag(pad, C2iVector(10, 10), [](sdltest::CScriptedInput& s, const C2iVector& at) {
        for (int32_t x = 5; x <= 40; x += 5)
            s.Move(at.x + x, at.y).Hold(2);
    });
    EXPECT_EQ(editor->Values().intensity, before + 40);
}

TEST_F(EditLightTest, ThreeLightsCancelRestoresOkRecordsOneUndoStep)
{
    C3dLight* a = NewLight(&CDocWindow::CreateSpotlight);
    C3dLight* b = NewLight(&CDocWindow::CreateParallelLight);
    C3dLight* c = NewLight(&CDocWindow::CreateRadialLight);
    ASSERT_TRUE(a && b && c);
    a->m_Intensity = 1;
    b->m_Intensity = 2;
    c->m_Intensity = 3;
    z3dCAnimManager& clock = Doc().Clock();
    const double duration = clock.Duration();
    const double rangeEnd = clock.RangeEndTime();
    ASSERT_NO_FATAL_FAILURE(Select({a, b, c}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(editor->RestoreTable().Count(), 3u);
    EXPECT_FALSE(editor->AllRadial());
    // Every change reaches all three.
    EXPECT_EQ(Type("light intensity slider", 50), kUITaken);
    EXPECT_EQ(Type("light softness slider", 40), kUITaken);
    for (C3dLight* light : {a, b, c})
        EXPECT_NEAR(light->m_Intensity, 10, 1e-9);
    EXPECT_NEAR(static_cast<C3dConeLight*>(a)->m_EdgeFalloff, 2, 1e-9);
    EXPECT_NEAR(static_cast<C3dCubeLight*>(b)->m_FalloffY, 2, 1e-6);
    // Cancel: each its own value back, and its timelines (a key made meanwhile goes), duration and
    // range as they were.
    bool changed = false;
    ASSERT_EQ(b->AddKey(0, changed, C3dLight::kChannelIntensity), 0);
    const double longer = duration + 5;
    clock.ChangeDuration(&longer, false);
    EXPECT_EQ(Send("cancel", "time controls"), kErrNone);
    EXPECT_EQ(a->m_Intensity, 1);
    EXPECT_EQ(b->m_Intensity, 2);
    EXPECT_EQ(c->m_Intensity, 3);
    EXPECT_EQ(b->TimelineKeyCount(C3dLight::kChannelIntensity), 0u);
    EXPECT_EQ(clock.Duration(), duration);
    EXPECT_EQ(clock.RangeEndTime(), rangeEnd);

    // Ok: one undo step of three lights, undone at once.
    ASSERT_NO_FATAL_FAILURE(Select({a, b, c}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Type("light intensity slider", 100), kUITaken);
    const CUndoableAction* before = Doc().UndoRing().TopAction();
    EXPECT_EQ(Send("ok", "time controls"), kErrNone);
    const CUndoableAction* action = Doc().UndoRing().TopAction();
    EXPECT_NE(action, before);
    EXPECT_NE(dynamic_cast<const CLightAction*>(action), nullptr);
    for (C3dLight* light : {a, b, c})
        EXPECT_NEAR(light->m_Intensity, 20, 1e-9);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(a->m_Intensity, 1);
    EXPECT_EQ(b->m_Intensity, 2);
    EXPECT_EQ(c->m_Intensity, 3);
}

TEST_F(EditLightTest, CommandZSwapsTheLastChangeAndTwiceKeepsTheValues)
{
    C3dLight* light = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(light, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(editor->HasSwapValues());
    const int32_t first = editor->Values().intensity;
    EXPECT_EQ(Type("light intensity slider", first + 40), kUITaken);
    CommandZ();
    EXPECT_EQ(editor->Values().intensity, first);
    EXPECT_NEAR(light->m_Intensity, first * 0.2, 1e-9);
    EXPECT_EQ(SliderText("light intensity slider"), std::to_string(first));
    CommandZ();
    EXPECT_EQ(editor->Values().intensity, first + 40);
    CommandZ();
    CommandZ();
    EXPECT_EQ(editor->Values().intensity, first + 40);
    EXPECT_NEAR(light->m_Intensity, (first + 40) * 0.2, 1e-9);
}

TEST_F(EditLightTest, AutoKeyKeysOnlyTheChangedChannelOfEachLight)
{
    C3dLight* a = NewLight(&CDocWindow::CreateSpotlight);
    C3dLight* b = NewLight(&CDocWindow::CreateSquareSpotlight);
    ASSERT_TRUE(a && b);
    ASSERT_NO_FATAL_FAILURE(Select({a, b}));
    z3dCAnimManager& clock = Doc().Clock();
    clock.SetAutoKey(true);
    const double later = 1;
    clock.SetCurrentTime(&later, false);
    ASSERT_NO_FATAL_FAILURE(Open());
    // The opening keys every channel at the clock's time; those keys are the baseline.
    std::vector<uint32_t> keys[2];
    for (int32_t n = 0; n < 2; ++n)
        for (int32_t track = 0; track < (n == 0 ? a : b)->TimelineCount(); ++track)
            keys[n].push_back((n == 0 ? a : b)->TimelineKeyCount(track));
    const double earlier = 0.5;
    clock.SetCurrentTime(&earlier, false);
    EXPECT_EQ(Type("falloff slider", 55), kUITaken);
    for (int32_t n = 0; n < 2; ++n) {
        C3dLight* light = n == 0 ? a : b;
        for (int32_t track = 0; track < light->TimelineCount(); ++track)
            EXPECT_EQ(light->TimelineKeyCount(track),
                keys[n][size_t(track)] + (track == C3dLight::kChannelRange ? 1 : 0))
                << n << " " << track;
    }
    clock.SetAutoKey(false);
}

TEST_F(EditLightTest, ARefusedCopyIsFreedOnceAndTheRestWithTheAction)
{
    C3dLight* a = NewLight(&CDocWindow::CreateSpotlight);
    C3dLight* b = NewLight(&CDocWindow::CreateParallelLight);
    C3dLight* c = NewLight(&CDocWindow::CreateRoundParallelLight);
    ASSERT_TRUE(a && b && c);
    ASSERT_NO_FATAL_FAILURE(Select({a, b, c}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Type("light intensity slider", 80), kUITaken);
    // The action takes two copies and refuses (and deletes) the third.
    CLightAction::s_takeLimit = 2;
    EXPECT_EQ(Send("ok", "time controls"), kErrNone);
    EXPECT_EQ(editor->RestoreTable().Count(), 0u);
    // Clearing the ring deletes the action and the two copies it holds; AddressSanitizer sees a
    // double free or a leak otherwise.
    EXPECT_EQ(Doc().UndoRing().Clear(), 0);
    for (C3dLight* light : {a, b, c})
        EXPECT_NEAR(light->m_Intensity, 16, 1e-9);
}
