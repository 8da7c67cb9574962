// The brush panel's controls dragged as the window hears them: the size by the pixel, hardness and flow
// a step for every 6 pixels from the press, the level strip set at the release with the
// pointer held at its ends, and the strip's marker on the window's surface.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/terrain/image8/Image8.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/support/ScriptedInput.h"

#include <functional>
#include <string>
#include <vector>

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
        // The pointer goes there in places 5 pixels apart, as a hand or a tablet puts it: each pixel
        // counts once, however many readings the drag takes.
        ASSERT_EQ(Drag(at,
                      [&](sdltest::CScriptedInput& s) {
                          for (int32_t x = 5; x < std::abs(c.dx); x += 5)
                              s.Move(at.x + (c.dx > 0 ? x : -x), at.y).Hold(2);
                          s.Move(at.x + c.dx, at.y).Hold(2);
                      }),
            kUITaken);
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

TEST_F(TerrainEditorBrushControls, HardnessAndFlowStepEverySixPixelsAndGrowToTheRight)
{
    struct SCase {
        const char* control;
        uint32_t from;
        std::vector<int32_t> places; // where the pointer is put, from the press
        uint32_t picture;
    };
    // Picture 0 is the hardest brush and the least flow: both grow to the right.
    const SCase cases[] = {
        {"brush hard", 5, {4, -4, 5}, 5},
        {"brush hard", 5, {3, 6, 9, 12}, 3},
        {"brush hard", 5, {-6, -13}, 7},
        {"brush hard", 2, {20, 40, 60}, 0},
        {"brush flow", 0, {3, 6, 9, 12, 15, 18, 21, 24}, 4},
        {"brush flow", 4, {-6}, 3},
        {"brush flow", 4, {-100}, 0},
        {"brush flow", 4, {100}, 9},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " from " + std::to_string(c.from));
        auto* control = dynamic_cast<CImElement*>(Find(c.control));
        ASSERT_NE(control, nullptr);
        static_cast<void>(control->IxImage()->SetIndex(c.from));
        const C2iVector at = Centre(c.control);
        ASSERT_EQ(Drag(at,
                      [&](sdltest::CScriptedInput& s) {
                          for (const int32_t x : c.places)
                              s.Move(at.x + x, at.y).Hold(2);
                      }),
            kUITaken);
        EXPECT_EQ(Picture(c.control), c.picture);
        if (std::string(c.control) == "brush hard")
            EXPECT_EQ(editor->Brush().Hardness(), 10.0 - double(c.picture));
        else
            EXPECT_DOUBLE_EQ(editor->Brush().Flow(), double(c.picture + 1) * 0.1);
        EXPECT_EQ(editor->Brush().Radius(), 0);
        // The pointer is back at the press.
        EXPECT_EQ(CAppl::Appl()->PointerLoc(), at);
    }
}

TEST_F(TerrainEditorBrushControls, TheNextRunShowsTheHardnessAndFlowLeft)
{
    // Each picture of the hardness and the flow, left by a drag, kept in the block's single precision
    // and read by the next run: a flow of 0.7 or 0.9 comes back a little below its tenth and still
    // shows its own picture.
    for (uint32_t picture = 0; picture < 10; ++picture) {
        SCOPED_TRACE("picture " + std::to_string(picture));
        for (const char* name : {"brush hard", "brush flow"}) {
            static_cast<void>(dynamic_cast<CImElement*>(Find(name))->IxImage()->SetIndex(picture));
            const C2iVector at = Centre(name);
            ASSERT_EQ(
                Drag(at, [&](sdltest::CScriptedInput& s) { s.Move(at.x + 1, at.y).Hold(2); }), kUITaken);
        }
        static_cast<void>(Send("ok"));
        Restart();
        editor = manager->TerrainEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->SetUp(), 0);
        EXPECT_EQ(Picture("brush hard"), picture);
        EXPECT_EQ(Picture("brush flow"), picture);
        EXPECT_NEAR(editor->Brush().Flow(), double(picture + 1) * 0.1, 1e-6);
        NewTerrain();
        Edit();
    }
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
