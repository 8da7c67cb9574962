// The deep texture editor's noise editor: opening on a noise or a phase, the code's dimension,
// function, fractal type and octaves, the values and their limits, equalising, cancel and reset,
// and the exact and fast cubes.
#include "tests/application/materiallab/DTE2Fixture.h"

#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <cmath>
#include <cstring>

// These tests drive the noise editor through the same messages, drags and direct calls the panel
// uses, then read the result back from the working texture, the derived record, the panel's text
// or the preview's pixels. Each starts with a three-component texture already open, picks a noise
// or phase slot, and opens the editor on it. A noise code packs its dimension in bits 0-1, its
// function in bits 2-7, and fractal type times 10 plus octaves from bit 8 up. Where a test writes
// fields before opening, UpdateComponents must follow the writes.
class DTE2NoiseEditorTest : public DTE2Test {
protected:
    // The texture is filled before Open, so the opening already sees three components with
    // distinct codes and scales.
    void SetUp() override
    {
        DTE2Test::SetUp();
        Fill(editor->WorkingTexture(), 3);
        ASSERT_EQ(editor->Open(nullptr, 0), 0);
    }
    // A failed ASSERT can leave a test with Shift or Option still down, so both are released here,
    // before the base class destroys the editor.
    void TearDown() override
    {
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        DTE2Test::TearDown();
    }
    // The reference points into the working texture itself: a write through it bypasses the
    // editor, so it takes no undo copy and refreshes no text.
    CTextureComponent& Component(int32_t k) { return editor->WorkingTexture().Data().components[k]; }
    // The noise editor opened on component k's noise.
    void OpenOnNoise(int32_t k)
    {
        // Selecting and opening are two messages: the first picks the slot that "noise edit" then
        // acts on. Slots are named from 1, so k = 0 sends "noise comp1".
        ASSERT_EQ(Send(("noise comp" + std::to_string(k + 1)).c_str(), "dte noise"), 26);
        ASSERT_EQ(Send("noise edit", "dte noise"), 26);
        ASSERT_TRUE(editor->NoiseEditorOpen());
    }
    // Takes the row first, then the column, and reads the preview's image anew on each call, so a
    // pixel fetched after a redraw is current. The value is 0xAARRGGBB.
    uint32_t CubePixel(int32_t row, int32_t column) const
    {
        const CImNavigator pixels(Image("nedit preview")->Image());
        return pixels.Row(uint32_t(row))[column].Get();
    }
};

TEST_F(DTE2NoiseEditorTest, TheCodeIsBuiltFromDimensionFunctionOctavesAndFractalType)
{
    // 1 + 2 * 4 + (3 * 10 + 4) * 256 = 1 + 8 + 8704 = 8713. The arguments run dimension, function,
    // octaves, fractal type.
    EXPECT_EQ(CDTE2::NoiseCode(1, 2, 4, 3), 8713);
    Component(0).noiseCode = CDTE2::NoiseCode(0, 2, 4, 3);
    editor->WorkingTexture().UpdateComponents(true);
    OpenOnNoise(0);
    EXPECT_TRUE(Lit("1D noise"));
    ASSERT_EQ(Send("2D noise", "dte nedit"), 26);
    EXPECT_EQ(Component(0).noiseCode, 8713);
    EXPECT_TRUE(Lit("2D noise"));
    EXPECT_FALSE(Lit("1D noise"));
    EXPECT_EQ(editor->EditedDerived()->m_Dimension, 1);

    // The fractal menu: item 10 stores type 10, item 11 type 9; the name shown is the chosen item's.
    struct SCase {
        int32_t item;
        int32_t type;
    };
    // Menu order and stored type part ways near the end: item 3 gives type 2 as item minus one
    // would, but items 10 and 11 give 10 and 9.
    for (const SCase& c : {SCase {10, 10}, SCase {11, 9}, SCase {3, 2}}) {
        gPosition = c.item;
        ASSERT_EQ(Send("nedit noise mode", "dte nedit"), 26);
        // With 4 octaves and type 10, the upper part is 104: dividing by 10 gives the type, and
        // the remainder is the octaves.
        EXPECT_EQ((Component(0).noiseCode >> 8) / 10, c.type) << c.item;
        EXPECT_STREQ(
            Text("nedit noise mode")->TxString(), ItemText(editor->FractalMenu(), c.item - 1).c_str());
    }
    EXPECT_EQ(gMenuItems, 13u);
    // Shift on the last function type wraps to 0, without a menu.
    Component(0).noiseCode = CDTE2::NoiseCode(1, 49, 4, 3);
    // The menu tracker writes this count whenever a menu is tracked, so a zero that survives the
    // message proves none was.
    gMenuItems = 0;
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    ASSERT_EQ(Send("nedit noise type", "dte nedit"), 26);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(gMenuItems, 0u);
    EXPECT_EQ((Component(0).noiseCode >> 2) & 63, 0);
    EXPECT_EQ(Component(0).noiseCode & 3, 1);
    EXPECT_EQ((Component(0).noiseCode >> 8) % 10, 4);
    // Function items map straight: item 7 stores function 6.
    gPosition = 7;
    ASSERT_EQ(Send("nedit noise type", "dte nedit"), 26);
    EXPECT_EQ((Component(0).noiseCode >> 2) & 63, 6);
    EXPECT_STREQ(Text("nedit noise type")->TxString(), ItemText(editor->FunctionMenu(), 6).c_str());
}

TEST_F(DTE2NoiseEditorTest, AnOctaveDragStaysWithinItsRangeAndAClickStepsOnlyTheDerivedCount)
{
    Component(1).noiseCode = CDTE2::NoiseCode(2, 5, 4, 1);
    editor->WorkingTexture().UpdateComponents(true);
    OpenOnNoise(1);
    const C2iVector at = Middle("nedit octaves");
    {
        sdltest::CScriptedInput input;
        // Held past 10 ticks (about 167 ms of the scripted clock), then 100 pixels to the right.
        input.Press(at.x, at.y).Hold(400).Move(at.x + 100, at.y).Hold(4).Release().Begin();
        EXPECT_EQ(editor->DragOctaves(at), 26);
    }
    // Starting from 4, the long drag right stops at 8, and the one left below stops at 0.
    EXPECT_EQ((Component(1).noiseCode >> 8) % 10, 8);
    EXPECT_STREQ(Text("nedit octaves")->TxString(), "8");
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(400).Move(at.x - 300, at.y).Hold(4).Release().Begin();
        EXPECT_EQ(editor->DragOctaves(at), 26);
    }
    EXPECT_EQ((Component(1).noiseCode >> 8) % 10, 0);
    // A click steps the derived count and leaves the code.
    const int32_t code = Component(1).noiseCode;
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(2).Release().Begin();
        EXPECT_EQ(editor->DragOctaves(at), 26);
    }
    EXPECT_EQ(Component(1).noiseCode, code);
    EXPECT_EQ(editor->EditedDerived()->m_Octaves, 1);
}

TEST_F(DTE2NoiseEditorTest, AnglesStayWithinAFullTurnAndOptionEqualisesWithoutAnUndoCopy)
{
    OpenOnNoise(0);
    editor->ChangeNoiseValue(3, 500);
    EXPECT_EQ(Component(0).angle[0], 360.0f);
    editor->ChangeNoiseValue(4, -900);
    EXPECT_EQ(Component(0).angle[1], -360.0f);
    // From 360 and -360 the sums would be -640 and 1640; each is held at the nearer limit.
    editor->ChangeDirection(-1000, 2000, true);
    EXPECT_EQ(Component(0).angle[0], -360.0f);
    EXPECT_EQ(Component(0).angle[1], 360.0f);
    // The scales are not limited.
    editor->ChangeFrequency(5000, true);
    // Component 0 starts with a scale of 200, so 200 + 5000 is kept whole.
    EXPECT_EQ(Component(0).scale[2], 5200.0f);
    EXPECT_STREQ(Text("nedit Z value")->TxString(), "5200");

    // Option on "nedit X value" sets Y and Z to X, and makes no undo copy.
    Component(0).scale[0] = 77.0f;
    Component(0).scale[1] = 1.0f;
    // Y was just set to 1 directly, so an undo copy taken by the press would hold 1 here and not
    // the earlier value.
    const float undoneY = editor->UndoTexture().Data().components[0].scale[1];
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    const C2iVector at = Middle("nedit X value");
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Release().Begin();
        EXPECT_EQ(PressOn("nedit X value", at), 26);
    }
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_EQ(Component(0).scale[1], 77.0f);
    EXPECT_EQ(Component(0).scale[2], 77.0f);
    EXPECT_EQ(editor->UndoTexture().Data().components[0].scale[1], undoneY);
    // The angles stand at -360 and 360 before this call, so their equality afterwards comes from
    // it.
    editor->EqualizeNoiseValues(4);
    EXPECT_EQ(Component(0).angle[0], Component(0).angle[1]);
}

TEST_F(DTE2NoiseEditorTest, CancelAfterSeveralEditsRestoresTheRecordAndItsDerivedBlock)
{
    OpenOnNoise(2);
    const CTextureComponent before = Component(2);
    gPosition = 5;
    ASSERT_EQ(Send("3D noise", "dte nedit"), 26);
    ASSERT_EQ(Send("nedit noise mode", "dte nedit"), 26);
    editor->ChangeNoiseValue(0, 40);
    editor->ChangeDirection(12, -7, true);
    editor->ChangeFrequency(9, true);
    EXPECT_NE(Component(2).noiseCode, before.noiseCode);
    ASSERT_EQ(Send("nedit cancel", "dte nedit"), 26);
    EXPECT_FALSE(editor->NoiseEditorOpen());
    EXPECT_TRUE(SameComponent(Component(2), before));
    // The derived matrix is compared byte for byte, so even a rounding difference after cancel
    // would fail.
    EXPECT_EQ(std::memcmp(&Component(2).noiseRecord.m_Matrix, &before.noiseRecord.m_Matrix,
                  sizeof before.noiseRecord.m_Matrix),
        0);
    EXPECT_EQ(Component(2).noiseRecord.m_Octaves, before.noiseRecord.m_Octaves);
    EXPECT_EQ(Component(2).noiseRecord.m_Dimension, before.noiseRecord.m_Dimension);

    // Reset restores too and keeps the editor open; ok keeps the edits.
    OpenOnNoise(2);
    editor->ChangeNoiseValue(1, 3);
    ASSERT_EQ(Send("nedit reset", "dte nedit"), 26);
    EXPECT_TRUE(editor->NoiseEditorOpen());
    EXPECT_EQ(Component(2).scale[1], before.scale[1]);
    editor->ChangeNoiseValue(1, 3);
    ASSERT_EQ(Send("nedit ok", "dte nedit"), 26);
    EXPECT_FALSE(editor->NoiseEditorOpen());
    // Only the edit made after the reset counts: 300 + 3 = 303, where a reset that restored
    // nothing would give 306.
    EXPECT_EQ(Component(2).scale[1], before.scale[1] + 3.0f);
}

TEST_F(DTE2NoiseEditorTest, TheTexturesNoiseDoesNotOpenButItsPhaseDoes)
{
    ASSERT_EQ(Send("noise comp4", "dte noise"), 26);
    ASSERT_EQ(Send("noise edit", "dte noise"), 26);
    // Both messages return 26 although nothing opens, so the open state has to be checked
    // separately.
    EXPECT_FALSE(editor->NoiseEditorOpen());
    editor->WorkingTexture().Data().turbulence.m_Code = CDTE2::NoiseCode(2, 6, 2, 0);
    editor->WorkingTexture().Data().turbulence.m_Scale[0] = 33.0f;
    editor->WorkingTexture().UpdateComponents(true);
    ASSERT_EQ(Send("phase comp4", "dte phase"), 26);
    ASSERT_EQ(Send("phase edit", "dte phase"), 26);
    EXPECT_TRUE(editor->NoiseEditorOpen());
    EXPECT_EQ(editor->EditedCode(), CDTE2::NoiseCode(2, 6, 2, 0));
    EXPECT_STREQ(Text("nedit X value")->TxString(), "33");
    // While it is open, a press outside the floating panels is refused.
    EXPECT_EQ(PressAt(Middle("c1 random")), 26);
    // The refused press also returns 26; the unlit button is what shows it went no further.
    EXPECT_FALSE(Lit("c1 random"));
    ASSERT_EQ(Send("nedit ok", "dte nedit"), 26);
}

TEST_F(DTE2NoiseEditorTest, TheFastCubeBandsNegativeCoordinatesInsideTheTable)
{
    // Floor bands: -1 lies in band -1, which is entry 7 of the table.
    EXPECT_EQ(CDTE2::StripeOf(0), 0);
    EXPECT_EQ(CDTE2::StripeOf(4096), 2);
    EXPECT_EQ(CDTE2::StripeOf(4 * 4096), 8);
    EXPECT_EQ(CDTE2::StripeOf(-1), 1);
    EXPECT_EQ(CDTE2::StripeOf(-4096), 1);
    // The band is floor(v / 4096), wrapped to 8 entries: -4097 falls in band -2, entry 6.
    // INT32_MIN is band -524288, a multiple of 8, hence entry 0.
    EXPECT_EQ(CDTE2::StripeOf(-4097), 3);
    EXPECT_EQ(CDTE2::StripeOf(-8 * 4096), 0);
    EXPECT_EQ(CDTE2::StripeOf(INT32_MIN), 0);

    // A one-dimensional code with scales 1000 and no angles: x = trunc(1000 x 11) j on the front
    // face, so the front face's column c shows band (11000 (c - 34)) / 4096, 16 grey levels each.
    Component(0).noiseCode = CDTE2::NoiseCode(0, 6, 2, 0);
    for (float& s : Component(0).scale)
        s = 1000.0f;
    Component(0).angle[0] = Component(0).angle[1] = 0.0f;
    editor->WorkingTexture().UpdateComponents(true);
    OpenOnNoise(0);
    editor->DrawNoiseCubeFast(true);
    for (int32_t column = 0; column < 34; ++column) {
        // Every column here gives a negative v. Column 0 gives -374000, band -92, entry 4, whose
        // stripe 8 makes grey 128 and the pixel 0xFF808080.
        const int32_t v = 11000 * (column - 34);
        const uint32_t grey = uint32_t(CDTE2::StripeOf(v) * 16);
        EXPECT_EQ(CubePixel(40, column), 0xFF000000u | grey * 0x010101u) << column;
    }
}

TEST_F(DTE2NoiseEditorTest, TheExactCubesFrontFaceIsTheSampleTimes160)
{
    Component(0).noiseCode = CDTE2::NoiseCode(2, 6, 2, 1);
    // Three different scales make a mix-up of the axes visible in the samples.
    Component(0).scale[0] = 300.0f;
    Component(0).scale[1] = 200.0f;
    Component(0).scale[2] = 100.0f;
    Component(0).angle[0] = 30.0f;
    Component(0).angle[1] = 45.0f;
    editor->WorkingTexture().UpdateComponents(true);
    OpenOnNoise(0);
    editor->DrawNoiseCubeExact(true);
    STextureNoise bound;
    CTextureComponent::BindFunctions(Component(0).noiseCode, bound);
    const double a = 30.0 * 3.141592653589793 / 180.0;
    const double b = 45.0 * 3.141592653589793 / 180.0;
    for (const auto& [row, column] : {std::pair {40, 10}, std::pair {30, 0}, std::pair {53, 33}}) {
        // Offsets are measured from the corner at row 26, column 34: pixel (40, 10) has p = -24
        // and q = -14, so its first coordinate is about -48.25.
        const double p = column - 34;
        const double q = 26 - row;
        double at[3] = {300.0 * (p * std::cos(a) + q * std::sin(a) * std::cos(b)) * 0.00625,
            200.0 * (-p * std::sin(a) + q * std::cos(a) * std::cos(b)) * 0.00625,
            100.0 * (q * std::sin(b)) * 0.00625};
        const double sample = bound.m_Mode(bound.m_Basis, at, bound.m_Dimension, bound.m_Octaves);
        // The product is truncated before clamping, so negative samples give black and those of
        // 1.6 or more give white.
        const uint32_t grey = uint32_t(std::clamp(int32_t(sample * 160.0), 0, 255));
        EXPECT_EQ(CubePixel(row, column), 0xFF000000u | grey * 0x010101u) << row << "," << column;
    }
}
