// The brush panel's controls dragged as the window hears them: the size by the pixel, hardness and flow
// in steps of more than 5 pixels between two polls, the level strip set at the release with the
// pointer held at its ends, and the strip's marker on the window's surface.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/terraineditor/Image8.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/support/ScriptedInput.h"

#include <functional>

class TerrainEditorBrushControls : public TerrainEditorTest {
protected:
    void SetUp() override
    {
        TerrainEditorTest::SetUp();
        NewTerrain();
        Edit();
    }
    // The control's centre on the desktop.
    C2iVector Centre(const char* name)
    {
        CElement* control = Find(name);
        EXPECT_NE(control, nullptr) << name;
        if (control == nullptr)
            return C2iVector(0, 0);
        const CiRect r = control->LocalLocation();
        return control->LocalToPelixDesktop(C2iVector((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // A press at the point, the moves the script lays out, and the release, as the window hears them.
    int32_t Drag(const C2iVector& at, const std::function<void(sdltest::CScriptedInput&)>& moves)
    {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(2);
        moves(script);
        script.Hold(2).Release().Begin();
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(at);
        return editor->HandleButtonDown(&data);
    }
    uint32_t Picture(const char* name) { return dynamic_cast<CImElement*>(Find(name))->IxImage()->Index(); }
};

TEST_F(TerrainEditorBrushControls, TheSizeFollowsThePixelsOfTheDrag)
{
    const C2iVector at = Centre("brush size");
    struct SCase {
        float from;
        int32_t dx;
        float size;
        uint32_t picture;
    };
    const SCase cases[] = {
        {0.2f, 15, 0.7f, 6},
        {0.5f, 100, 1.0f, 9},
        {0.5f, -100, 0.01f, 0},
    };
    for (const SCase& c : cases) {
        editor->Brush().SetSize(c.from);
        ASSERT_EQ(Drag(at, [&](sdltest::CScriptedInput& s) { s.Move(at.x + c.dx, at.y).Hold(2); }), kUITaken);
        EXPECT_NEAR(editor->Brush().Size(), c.size, 1e-6) << c.dx;
        EXPECT_EQ(Picture("brush size"), c.picture) << c.dx;
        EXPECT_EQ(editor->Brush().Radius(), 0);
        // The brush's radius in preview pixels follows the size.
        EXPECT_EQ(editor->BrushRadius(),
            int32_t(double(editor->Image2d()->TotalArea().Width()) * 0.5 * double(editor->Brush().Size())));
        // The pointer is back at the press and shown.
        EXPECT_EQ(CAppl::Appl()->PointerLoc(), at);
        EXPECT_FALSE(CAppl::Appl()->PointerHidden());
    }
    // A drag over before the press is handled: the pointer already at its end, the button up.
    editor->Brush().SetSize(0.2f);
    px::HeadlessSetCursor(at.x + 15, at.y);
    CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
    data.SetPointerLoc(at);
    ASSERT_EQ(editor->HandleButtonDown(&data), kUITaken);
    EXPECT_NEAR(editor->Brush().Size(), 0.7f, 1e-6);
}

TEST_F(TerrainEditorBrushControls, HardnessAndFlowStepAfterMoreThanFivePixels)
{
    const C2iVector hard = Centre("brush hard");
    const uint32_t start = Picture("brush hard");
    // Two moves of 4 pixels, each put back on the press, never step.
    ASSERT_EQ(Drag(hard,
                  [&](sdltest::CScriptedInput& s) {
                      s.Move(hard.x + 4, hard.y).Hold(2).Move(hard.x + 4, hard.y).Hold(2);
                  }),
        kUITaken);
    EXPECT_EQ(Picture("brush hard"), start);
    EXPECT_EQ(editor->Brush().Hardness(), 10.0 - double(start));
    const uint32_t onward = start > 0 ? start - 1 : start + 1;
    const int32_t dx = start > 0 ? -6 : 6;
    ASSERT_EQ(Drag(hard, [&](sdltest::CScriptedInput& s) { s.Move(hard.x + dx, hard.y).Hold(2); }), kUITaken);
    EXPECT_EQ(Picture("brush hard"), onward);
    EXPECT_EQ(editor->Brush().Hardness(), 10.0 - double(onward));

    // The flow released on picture 4 is 0.5.
    const C2iVector flow = Centre("brush flow");
    const int32_t steps = 4 - int32_t(Picture("brush flow"));
    ASSERT_EQ(Drag(flow,
                  [&](sdltest::CScriptedInput& s) {
                      for (int32_t i = 0; i < std::abs(steps); ++i)
                          s.Move(flow.x + (steps > 0 ? 6 : -6), flow.y).Hold(2);
                  }),
        kUITaken);
    EXPECT_EQ(Picture("brush flow"), 4u);
    EXPECT_DOUBLE_EQ(editor->Brush().Flow(), 0.5);
    EXPECT_EQ(editor->Brush().Radius(), 0);
}

TEST_F(TerrainEditorBrushControls, TheLevelIsSetAtTheReleaseAndThePointerHeldAtTheEnds)
{
    CElement* strip = Find("level control");
    const CiRect r = strip->LocalLocation();
    const int32_t h = r.Height();
    const C2iVector top = strip->LocalToPelixDesktop(C2iVector((r.left + r.right) / 2, r.top));
    editor->Brush().SetLevelPosition(0.5);
    // A quarter of the way down: trunc(0.75 x 65535), and nothing before the release.
    int32_t during = -1;
    ASSERT_EQ(Drag(top + C2iVector(0, h / 2),
                  [&](sdltest::CScriptedInput& s) {
                      s.Move(top.x, top.y + h / 4).Hold(2).Run([&] { during = editor->Brush().Level(); });
                  }),
        kUITaken);
    EXPECT_DOUBLE_EQ(editor->Brush().LevelPosition(), double(h / 4) / double(h));
    EXPECT_EQ(editor->Brush().Level(), int32_t((1.0 - double(h / 4) / double(h)) * 65535.0));
    ASSERT_EQ(h % 4, 0);
    EXPECT_EQ(editor->Brush().Level(), 49151);
    EXPECT_EQ(during, 32767);
    EXPECT_EQ(CAppl::Appl()->PointerLoc(), C2iVector(top.x, top.y + h / 4));
    // Past the top: the highest level, the pointer held on the top edge.
    ASSERT_EQ(Drag(top + C2iVector(0, h / 2),
                  [&](sdltest::CScriptedInput& s) {
                      s.Move(top.x, top.y - 40).Hold(2).Run([&] {
                          EXPECT_EQ(CAppl::Appl()->PointerLoc().y, top.y);
                      });
                  }),
        kUITaken);
    EXPECT_EQ(editor->Brush().LevelPosition(), 0.0);
    EXPECT_EQ(editor->Brush().Level(), 65535);
    EXPECT_EQ(CAppl::Appl()->PointerLoc(), top);
    EXPECT_FALSE(CAppl::Appl()->PointerHidden());
}

TEST_F(TerrainEditorBrushControls, TheMarkerMovesDownTheStripAsTheLevelGrows)
{
    CElement* strip = Find("level control");
    CiRect r = strip->LocalToPelixDesktop(strip->LocalLocation());
    r.Offset(-editor->Destination().left, -editor->Destination().top);
    for (const double position : {0.0, 0.5, 1.0}) {
        editor->Brush().SetLevelPosition(position);
        editor->Brush().ShowBehavior(false);
        const int32_t row = r.top + int32_t(double(r.Height() - 4) * position) + 1;
        const int32_t column = r.left + r.Width() / 2 - 1;
        for (int32_t dy = 0; dy < 3; ++dy)
            for (int32_t dx = 0; dx < 3; ++dx)
                EXPECT_EQ(Shown(column + dx, row + dy), 0xFF0000u) << position << " " << dx << ", " << dy;
        EXPECT_NE(Shown(column + 1, row + 3), 0xFF0000u) << position;
    }
}
