// The previews of the terrain editor on a clock the tests set: the panels' sizes and switches, the
// full-quality 3D redraw once the user rested and the auto-rotation's steps, the 3D view dragged with
// its modifiers, strokes on the 2D preview, the Space eyedropper, the crop square's drag, frame, crop
// and fit.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/shell/PrefsBlock.h"
#include "application/terrain/elevation/ElevationResampling.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/CropSquare.h"
#include "application/ui/Menu.h"
#include "application/views/3dRaytracePreview.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/terraineditor/ElevationGrids.h"
#include "tests/support/ScriptedInput.h"

#include <functional>
#include <tuple>

namespace {

uint32_t g_ms = 100000;
uint32_t PreviewClock()
{
    return g_ms;
}

// The next menu answered with a position, from the submenu or not.
int32_t g_position = 0;
bool g_previewFromSubmenu = false;
uint32_t g_command = 0;
bool ChooseItem(CMenu& menu, const C2iVector&, intptr_t, int32_t& position, bool& fromSubmenu)
{
    position = g_command != 0 ? menu.ItemPosition(g_command) : g_position;
    fromSubmenu = g_previewFromSubmenu;
    return position != 0;
}

} // namespace

class TerrainEditorPreviews : public TerrainEditorTest {
protected:
    void SetUp() override
    {
        TerrainEditorTest::SetUp();
        CTerrainEditor::SetMenuTracker(&ChooseItem);
        g_position = 0;
        g_previewFromSubmenu = false;
        g_command = 0;
    }
    void TearDown() override
    {
        CTimer::SetClock(&TerrainTestClock);
        for (const uint32_t key : {px::kKeyControl, px::kKeyShift, px::kKeyAlt, px::kKeySpace})
            px::HeadlessSetKeyDown(key, false);
        TerrainEditorTest::TearDown();
    }
    // A terrain of n cells, every elevation the same, opened in the editor.
    void EditTerrain(int32_t n, uint16_t level = 1000)
    {
        C3dHeightField* terrain = NewTerrain(level);
        ASSERT_EQ(terrain->Resample(n), 0);
        ASSERT_EQ(terrain->MakeElevationsPrivate(), 0);
        {
            const C3dHeightField::CMemHolder hold(*terrain, true);
            std::fill(terrain->Elevations(), terrain->Elevations() + size_t(n) * size_t(n), level);
        }
        Edit();
    }
    // Every elevation of the working terrain.
    void FillWork(uint16_t level)
    {
        C3dHeightField& work = *editor->WorkTerrain();
        ASSERT_EQ(work.MakeElevationsPrivate(), 0);
        const C3dHeightField::CMemHolder hold(work, true);
        ASSERT_TRUE(hold.IsHeld());
        std::fill(
            work.Elevations(), work.Elevations() + size_t(work.GridSize()) * size_t(work.GridSize()), level);
    }
    int32_t Choose3d(const char (&code)[5])
    {
        g_command = FourCharCode(code);
        const int32_t result = editor->Do3dPanelMenu(C2iVector(300, 300));
        g_command = 0;
        return result;
    }
    void Beat(uint32_t ms)
    {
        g_ms += ms;
        CTimer::SetClock(&PreviewClock);
        static_cast<void>(CAppl::Appl()->Heartbeat({}));
    }
    // The 2D preview's pixel (x, y) on the desktop.
    C2iVector OnPreview(int32_t x, int32_t y)
    {
        CElement* preview = Find("2d preview");
        return preview->LocalToPelixDesktop(preview->LocalLocation().TopLeft() + C2iVector(x, y));
    }
    // A press at the point, the moves the script lays out, and the release, handed to the tool.
    void Drag(const C2iVector& at, const std::function<void(sdltest::CScriptedInput&)>& moves,
        const std::function<void()>& tool)
    {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(2);
        moves(script);
        script.Hold(2).Release().Begin();
        tool();
    }
    int32_t Stroke(const C2iVector& at, const std::function<void(sdltest::CScriptedInput&)>& moves)
    {
        int32_t result = 0;
        CElement* preview = Find("2d preview");
        Drag(at, moves, [&] {
            const C2iVector local = preview->PelixDesktopToLocal(at);
            result = editor->PaintOn2dPreview(CUIMessage(CUIMessage::kCommand, preview, local, at, 0));
        });
        return result;
    }
    void SetSquare(const CiRect& square)
    {
        CiRect placed = square;
        const CiRect preview = Find("2d preview")->Location();
        placed.Offset(preview.left, preview.top);
        ASSERT_EQ(Find("crop item")->SetLocation(placed, 1), 0);
    }
};

TEST_F(TerrainEditorPreviews, TheSizeSubmenusSizeThePreviewsAndKeepTheSquare)
{
    EditTerrain(128);
    CElement* preview2d = Find("2d preview");
    const CiRect panel = Find("Pnel 2d preview")->Location();
    const int32_t side = preview2d->Location().Width();
    g_previewFromSubmenu = true;
    // The submenu's eighth position is the first size.
    g_position = 8;
    ASSERT_EQ(editor->Do2dPanelMenu(C2iVector(100, 100)), 0);
    EXPECT_EQ(editor->PreviewSize2dIndex(), 0);
    EXPECT_EQ(preview2d->Location().Width(), 384);
    EXPECT_EQ(preview2d->Location().Height(), 384);
    EXPECT_EQ(editor->Image2d()->TotalArea().Width(), 384);
    EXPECT_EQ(Find("Pnel 2d preview")->Location().right, panel.right + 384 - side);
    // The crop square shown at the whole preview stays square, snapped and inside at 512.
    static_cast<void>(Send("zoom area"));
    ASSERT_TRUE(Find("crop item")->Visible());
    SetSquare(CiRect(100, 100, 484, 484));
    g_position = 3;
    ASSERT_EQ(editor->Do2dPanelMenu(C2iVector(100, 100)), 0);
    EXPECT_EQ(preview2d->Location().Width(), 512);
    CiRect square = Find("crop item")->Location();
    square.Offset(-preview2d->Location().left, -preview2d->Location().top);
    EXPECT_EQ(square.Width(), square.Height());
    EXPECT_EQ(square.left % 4, 0);
    EXPECT_EQ(square.top % 4, 0);
    EXPECT_GE(square.left, 0);
    EXPECT_LE(square.right, 512);
    EXPECT_LE(square.bottom, 512);
    // The 3D submenu's fourth position; the whole terrain drawn again once the square is hidden.
    static_cast<void>(Send("zoom area"));
    ASSERT_FALSE(Find("crop item")->Visible());
    g_position = 4;
    ASSERT_EQ(editor->Do3dPanelMenu(C2iVector(100, 100)), 0);
    EXPECT_EQ(Find("3d preview")->Location().Width(), 384);
    EXPECT_EQ(Find("3d preview")->Location().Height(), 384);
    EXPECT_EQ(editor->Drawn3dCells(), 128);
}

TEST_F(TerrainEditorPreviews, TheTwoDPanelsSwitchesAndTheExport)
{
    EditTerrain(32);
    g_command = FourCharCode("vbsh");
    const CiRect r = Find("2d preview")->Location();
    const auto choose = [&](const char(&code)[5]) {
        g_command = FourCharCode(code);
        EXPECT_EQ(editor->Do2dPanelMenu(C2iVector(r.left + 10, r.top + 10)), 0) << code;
    };
    const bool closed = editor->WorkTerrain()->IsClosed();
    choose("sold");
    EXPECT_NE(editor->WorkTerrain()->IsClosed(), closed);
    const uint8_t smooth = editor->WorkTerrain()->m_Smooth;
    choose("smth");
    EXPECT_NE(editor->WorkTerrain()->m_Smooth, smooth);
    const bool own = editor->HasColorTable();
    choose("grad");
    EXPECT_NE(editor->HasColorTable(), own);
    CUICmFunction& commands = manager->CmdFunction();
    const uint32_t posted = commands.PostedCount();
    choose("expt");
    ASSERT_EQ(commands.PostedCount(), posted + 1);
    EXPECT_STREQ(commands.Posted(posted).name, "TerrainExport");
}

TEST_F(TerrainEditorPreviews, TheFullQualityRedrawWaitsForARestAndAutoRotationTurns)
{
    EditTerrain(1024);
    // Live update keeps every redraw quick.
    if (editor->LiveUpdate()) {
        ASSERT_EQ(Choose3d("link"), 0);
    }
    Beat(0);
    // A quick change draws from 128 cells; the full-quality redraw comes once, more than 10 ticks on.
    ASSERT_EQ(editor->RefreshPreviews(), 0);
    CTerrainEditor::MarkPreviewPending();
    EXPECT_EQ(editor->Drawn3dCells(), 128);
    Beat(100); // 6 ticks
    EXPECT_EQ(editor->Drawn3dCells(), 128);
    Beat(100); // 12 ticks since the change
    EXPECT_EQ(editor->Drawn3dCells(), 1024);
    ASSERT_EQ(editor->RefreshPreviews(), 0);
    Beat(1000);
    EXPECT_EQ(editor->Drawn3dCells(), 128);

    // Auto-rotating, the heading steps 0.15714 every 5 ticks and no full-quality redraw comes.
    ASSERT_EQ(Choose3d("auto"), 0);
    ASSERT_TRUE(editor->AutoRotate());
    CTerrainEditor::MarkPreviewPending();
    Beat(100);
    const double heading = editor->View3d().m_heading;
    Beat(50); // 3 ticks: too soon
    EXPECT_DOUBLE_EQ(editor->View3d().m_heading, heading);
    Beat(50);
    EXPECT_NEAR(editor->View3d().m_heading, heading + 0.15714, 1e-9);
    Beat(1000);
    EXPECT_NEAR(editor->View3d().m_heading, heading + 2 * 0.15714, 1e-9);
    EXPECT_EQ(editor->Drawn3dCells(), 128);
    ASSERT_EQ(Choose3d("auto"), 0);
    ASSERT_EQ(Choose3d("link"), 0);
    EXPECT_TRUE(editor->LiveUpdate());

    // The mode already in force changes nothing; the other one refreshes.
    ASSERT_EQ(Choose3d("link"), 0);
    ASSERT_EQ(Choose3d("flat"), 0);
    EXPECT_EQ(editor->Drawn3dCells(), 128);
    ASSERT_EQ(Choose3d("rend"), 0);
    EXPECT_TRUE(editor->Rendered3d());
    ASSERT_EQ(Choose3d("rend"), 0);
    EXPECT_TRUE(editor->Rendered3d());
    ASSERT_EQ(Choose3d("flat"), 0);
    EXPECT_FALSE(editor->Rendered3d());
    EXPECT_EQ(editor->Drawn3dCells(), 1024);
}

TEST_F(TerrainEditorPreviews, TheThreeDViewIsDraggedWithItsModifiers)
{
    EditTerrain(1024);
    if (editor->LiveUpdate()) {
        ASSERT_EQ(Choose3d("link"), 0);
    }
    CTerrain3dPreview& view = editor->View3d();
    const C2iVector at
        = Find("3d preview")->LocalToPelixDesktop(Find("3d preview")->LocalLocation().TopLeft())
        + C2iVector(100, 100);
    const auto drag = [&](int32_t dx, int32_t dy, std::initializer_list<uint32_t> keys) {
        for (const uint32_t key : keys)
            px::HeadlessSetKeyDown(key, true);
        Drag(
            at, [&](sdltest::CScriptedInput& s) { s.Move(at.x + dx, at.y + dy).Hold(2); },
            [&] { EXPECT_EQ(editor->Drag3DPreview(nullptr, at), kUITaken); });
        for (const uint32_t key : keys)
            px::HeadlessSetKeyDown(key, false);
    };
    // Control and Alt: 1000 pixels down flattens to the least height scale.
    drag(0, 1000, {px::kKeyControl, px::kKeyAlt});
    EXPECT_DOUBLE_EQ(view.m_heightScale, 0.1);
    // Control: the vertical drag only zooms, the horizontal one still turns; from 128 cells.
    const double heading = view.m_heading;
    const double tilt = view.m_tilt;
    const double zoom = view.m_zoom;
    drag(10, 100, {px::kKeyControl});
    EXPECT_DOUBLE_EQ(view.m_zoom, zoom - 0.1);
    EXPECT_DOUBLE_EQ(view.m_tilt, tilt);
    EXPECT_DOUBLE_EQ(view.m_heading, heading + 10 * 0.001 + 10 * 0.01749555580317974);
    EXPECT_EQ(editor->Drawn3dCells(), 128);
    // Alt alone puts the height scale and the zoom back.
    drag(0, 0, {px::kKeyAlt});
    EXPECT_DOUBLE_EQ(view.m_heightScale, double(float(CTerrainEditor::Start3dHeightScale())));
    EXPECT_DOUBLE_EQ(view.m_zoom, double(float(CTerrainEditor::Start3dZoom())));
    // A detailed refresh draws the whole terrain.
    ASSERT_EQ(editor->Refresh3DPreview({.detail = true}), 0);
    EXPECT_EQ(editor->Drawn3dCells(), 1024);
}

TEST_F(TerrainEditorPreviews, ADragOverBeforeItsFirstLookStillTurnsTheView)
{
    EditTerrain(1024);
    const double heading = editor->View3d().m_heading;
    const C2iVector at
        = Find("3d preview")->LocalToPelixDesktop(Find("3d preview")->LocalLocation().TopLeft())
        + C2iVector(100, 100);
    // The press, the start's look at the pointer, then the move and the release both seen in the
    // loop's first round.
    sdltest::CScriptedInput script;
    script.Press(at.x, at.y).Hold(1).Move(at.x + 10, at.y).Release().Begin();
    EXPECT_EQ(editor->Drag3DPreview(nullptr, at), kUITaken);
    EXPECT_GT(editor->View3d().m_heading, heading);
    // A drag over before the press is handled at all: the pointer already at its end, the button up.
    const double turned = editor->View3d().m_heading;
    px::HeadlessSetCursor(at.x + 10, at.y);
    EXPECT_EQ(editor->Drag3DPreview(nullptr, at), kUITaken);
    EXPECT_GT(editor->View3d().m_heading, turned);
}

TEST_F(TerrainEditorPreviews, StrokesPaintTheCellsUnderThePointer)
{
    EditTerrain(64, 1000);
    ASSERT_EQ(editor->Set2dPreviewSize(2, true), 0);
    editor->Brush().SetLevelPosition(0.0);
    editor->Brush().SetSize(0.05f);
    const auto changedRows = [&] {
        std::vector<int32_t> rows;
        const Grid work = ElevationsOf(*editor->WorkTerrain());
        for (int32_t r = 0; r < 64; ++r)
            for (int32_t c = 0; c < 64; ++c)
                if (work[size_t(r) * 64 + size_t(c)] != 1000) {
                    rows.push_back(r);
                    break;
                }
        return rows;
    };
    struct SCase {
        int32_t y;
        int32_t row;
    };
    for (const SCase& c : {SCase {0, 63}, SCase {511, 0}}) {
        FillWork(1000);
        ASSERT_EQ(Stroke(OnPreview(256, c.y), [](sdltest::CScriptedInput&) {}), kUITaken);
        const std::vector<int32_t> rows = changedRows();
        ASSERT_FALSE(rows.empty()) << c.y;
        EXPECT_TRUE(std::find(rows.begin(), rows.end(), c.row) != rows.end()) << c.y;
        // A press that does not move stamps once: the brush's own segment of the cell onto itself.
        Grid once = ElevationsOf(*editor->BeforeTerrain());
        const bool wraps = false;
        editor->Brush().PaintSegment(once.data(), 64, false, 32, c.row, 32, c.row, &wraps);
        EXPECT_EQ(ElevationsOf(*editor->WorkTerrain()), once) << c.y;
    }
    // The stroke is one step: the undo brings back the terrain before it.
    ASSERT_EQ(editor->UndoLastStep(), 0);
    EXPECT_EQ(ElevationsOf(*editor->WorkTerrain()), FlatGrid(64, 1000));

    // Erosion keeps the cells outside the band.
    FillWork(0);
    editor->Brush().SetBehavior(CTerrainBrush::kErode);
    editor->SetBand(0.5, 1.0);
    ASSERT_EQ(Stroke(OnPreview(100, 100),
                  [&](sdltest::CScriptedInput& s) {
                      s.Move(OnPreview(200, 200).x, OnPreview(200, 200).y).Hold(2);
                  }),
        kUITaken);
    EXPECT_EQ(ElevationsOf(*editor->WorkTerrain()), FlatGrid(64, 0));
}

TEST_F(TerrainEditorPreviews, AStrokeHandledLateStartsWhereTheButtonWentDown)
{
    EditTerrain(64, 1000);
    ASSERT_EQ(editor->Set2dPreviewSize(2, true), 0);
    editor->Brush().SetLevelPosition(0.0);
    editor->Brush().SetSize(0.05f);
    // The whole stroke is over before its press is handled: pressed at the top, released at the
    // bottom, the pointer there and the button up.
    const C2iVector top = OnPreview(256, 0);
    const C2iVector bottom = OnPreview(256, 511);
    px::HeadlessSetCursor(bottom.x, bottom.y);
    CElement* preview = Find("2d preview");
    ASSERT_EQ(editor->PaintOn2dPreview(
                  CUIMessage(CUIMessage::kCommand, preview, preview->PelixDesktopToLocal(top), top, 0)),
        kUITaken);
    const Grid work = ElevationsOf(*editor->WorkTerrain());
    // The top row of the preview is the terrain's last; the segment runs down column 32.
    for (const int32_t row : {63, 32, 8})
        EXPECT_NE(work[size_t(row) * 64 + 32], 1000) << row;
}

TEST_F(TerrainEditorPreviews, ShiftLocksTheStrokeByItsFirstMove)
{
    struct SCase {
        C2iVector move;
        C2iVector later;
        C2iVector locked;
    };
    const SCase cases[] = {
        {C2iVector(1, 0), C2iVector(5, 1), C2iVector(5, 5)},
        {C2iVector(6, 2), C2iVector(8, 7), C2iVector(8, 0)},
        {C2iVector(3, 3), C2iVector(4, -2), C2iVector(4, 4)},
        {C2iVector(3, -3), C2iVector(4, 9), C2iVector(4, -4)},
        {C2iVector(1, 5), C2iVector(7, 3), C2iVector(0, 3)},
    };
    for (const SCase& c : cases) {
        const C2iVector from(10, 10);
        bool decide = true;
        C2iVector to = from + c.move;
        CTerrainEditor::ConstrainStroke(from, to, decide);
        EXPECT_FALSE(decide);
        to = from + c.later;
        CTerrainEditor::ConstrainStroke(from, to, decide);
        EXPECT_EQ(to, from + c.locked) << c.move.x << ", " << c.move.y;
    }
    // The preview's top row is the terrain's last; row 511 of 512 pixels is row 0.
    EXPECT_EQ(CTerrainEditor::CellOf(C2iVector(0, 0), 64, 512, true), C2iVector(0, 63));
    EXPECT_EQ(CTerrainEditor::CellOf(C2iVector(511, 511), 64, 512, true), C2iVector(63, 0));
    EXPECT_EQ(CTerrainEditor::CellOf(C2iVector(0, 0), 64, 512, false), C2iVector(0, 0));
}

TEST_F(TerrainEditorPreviews, TheEyedropperTakesTheLevelUnderThePointer)
{
    EditTerrain(64, 40000);
    ASSERT_EQ(editor->Set2dPreviewSize(2, true), 0);
    CElement* preview = Find("2d preview");
    const C2iVector top = preview->LocalLocation().TopLeft();
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    EXPECT_EQ(CTerrainEditor::Hover2dPreview(preview, top + C2iVector(10, 0)), kUITaken);
    EXPECT_NEAR(editor->Brush().Level(), 40000, 1);
    // With Option over an elevation of 0 the target is the highest.
    FillWork(0);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    EXPECT_EQ(CTerrainEditor::Hover2dPreview(preview, top + C2iVector(10, 0)), kUITaken);
    EXPECT_EQ(editor->Brush().Level(), 65535);
}

TEST_F(TerrainEditorPreviews, OptionOverThePreviewShowsItsBehaviourAfterThePointerLeftAndCameBack)
{
    EditTerrain(64);
    ASSERT_EQ(editor->Set2dPreviewSize(2, true), 0);
    CElement* preview = Find("2d preview");
    const C2iVector top = preview->LocalLocation().TopLeft();
    editor->Brush().SetLevelPosition(0.25);
    editor->Brush().SetBehavior(CTerrainBrush::kLevel);
    // Each pass: over the preview without Option, out of it, back in with Option held; Option shows
    // the level mirrored every time, whatever was shown when the pointer left.
    for (int pass = 0; pass < 2; ++pass) {
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        EXPECT_EQ(CTerrainEditor::Hover2dPreview(preview, top + C2iVector(10, 10)), kUITaken);
        EXPECT_DOUBLE_EQ(editor->Brush().ShownLevel(), 0.25);
        EXPECT_EQ(CTerrainEditor::Hover2dPreview(preview, top - C2iVector(1, 1)), kErrNone);
        px::HeadlessSetKeyDown(px::kKeyAlt, true);
        EXPECT_EQ(CTerrainEditor::Hover2dPreview(preview, top + C2iVector(12, 10)), kUITaken);
        EXPECT_DOUBLE_EQ(editor->Brush().ShownLevel(), 0.75) << pass;
        EXPECT_EQ(CTerrainEditor::Hover2dPreview(preview, top - C2iVector(1, 1)), kErrNone);
    }
}

TEST_F(TerrainEditorPreviews, CropAndFitThroughTheSquare)
{
    EditTerrain(128);
    ASSERT_EQ(editor->Set2dPreviewSize(2, true), 0);
    static_cast<void>(Send("zoom area"));
    ASSERT_TRUE(Find("crop item")->Visible());
    const Grid terrain = RandomGrid(128, 7);
    struct SCase {
        CiRect square;
        bool fit;
        CiRect cells;
    };
    const SCase cases[] = {
        {CiRect(0, 0, 256, 256), false, CiRect(0, 0, 64, 64)},
        {CiRect(0, 0, 256, 256), true, CiRect(0, 0, 64, 64)},
        // Past the right edge: cut back, then one cell less on the taller side.
        {CiRect(0, 262, 256, 518), false, CiRect(0, 65, 63, 128)},
    };
    for (const SCase& c : cases) {
        {
            ASSERT_EQ(editor->WorkTerrain()->MakeElevationsPrivate(), 0);
            const C3dHeightField::CMemHolder hold(*editor->WorkTerrain(), true);
            std::copy(terrain.begin(), terrain.end(), editor->WorkTerrain()->Elevations());
        }
        SetSquare(c.square);
        ASSERT_EQ(Send(c.fit ? "fit" : "crop"), kUITaken);
        Grid expected(terrain.size());
        ASSERT_EQ(c.fit ? CropElevationsPlace(terrain.data(), expected.data(), 128, c.cells)
                        : CropElevationsStretch(terrain.data(), expected.data(), 128, c.cells),
            0);
        EXPECT_EQ(ElevationsOf(*editor->WorkTerrain()), expected) << c.fit;
        EXPECT_EQ(ElevationsOf(*editor->BeforeTerrain()), terrain);
        // The 3D preview shows the square's cells alone, rows counted up from the preview's bottom.
        CiRect shown = c.square;
        ScaleRect(shown, 128, 512, 512, true);
        ASSERT_EQ(editor->Refresh3DPreview({.detail = true}), 0);
        EXPECT_EQ(editor->Drawn3dCells(), shown.Width());
    }
    // A square over the whole preview keeps the elevations and is still a step the undo takes back.
    SetSquare(CiRect(0, 0, 512, 512));
    FillWork(3000);
    ASSERT_EQ(editor->ApplyCrop(false), 0);
    EXPECT_EQ(ElevationsOf(*editor->WorkTerrain()), FlatGrid(128, 3000));
    ASSERT_EQ(editor->UndoLastStep(), 0);
    EXPECT_EQ(ElevationsOf(*editor->WorkTerrain()), FlatGrid(128, 3000));
    // A square wholly off the preview is refused before anything moves.
    SetSquare(CiRect(0, 600, 100, 700));
    EXPECT_EQ(editor->ApplyCrop(true), 1);
    EXPECT_EQ(ElevationsOf(*editor->WorkTerrain()), FlatGrid(128, 3000));
}

TEST_F(TerrainEditorPreviews, TheSquaresFrameAndItsDrag)
{
    EditTerrain(128, 0);
    ASSERT_EQ(editor->Set2dPreviewSize(2, true), 0);
    static_cast<void>(Send("zoom area"));
    ASSERT_TRUE(Find("crop item")->Visible());
    SetSquare(CiRect(40, 40, 47, 47));
    const CiRect preview = Find("2d preview")->Location();
    const C2iVector origin = editor->Destination().TopLeft();
    const C2iVector corner
        = Find("2d preview")->LocalToPelixDesktop(Find("2d preview")->LocalLocation().TopLeft())
        + C2iVector(40, 40) - origin;
    static_cast<void>(preview);
    const uint32_t ground = Shown(corner.x + 3, corner.y + 3);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            const bool edgeRow = y == 0 || y == 6;
            const bool dotted = edgeRow ? x % 2 == 0 : (x == 0 || x == 6) && y % 2 == 1;
            EXPECT_EQ(Shown(corner.x + x, corner.y + y), dotted ? (ground ^ 0xFFFFFFu) : ground)
                << x << ", " << y;
        }
    // Without a handle the press paints; a square the rule throws on is put back.
    CUIMessage press(CUIMessage::kCommand, Find("2d preview"), C2iVector(0, 0), C2iVector(0, 0), 0);
    bool handled = true;
    ASSERT_EQ(Find("2d preview")->SetUserData(CExObject::kUser3, crop::kNone), 0);
    EXPECT_EQ(editor->DragCrop(press, 512, handled), 0);
    EXPECT_FALSE(handled);
    SetSquare(CiRect(40, 40, 100, 120));
    ASSERT_EQ(Find("2d preview")->SetUserData(CExObject::kUser3, crop::kMove), 0);
    const C2iVector at = OnPreview(50, 50);
    Drag(
        at, [&](sdltest::CScriptedInput& s) { s.Move(at.x + 40, at.y + 40).Hold(2); },
        [&] { EXPECT_EQ(editor->DragCrop(press, 512, handled), 0); });
    EXPECT_TRUE(handled);
    CiRect square = Find("crop item")->Location();
    square.Offset(-Find("2d preview")->Location().left, -Find("2d preview")->Location().top);
    EXPECT_EQ(square, CiRect(40, 40, 100, 120));
}

TEST_F(TerrainEditorPreviews, TheBackPanelTakesPressesWhileItShows)
{
    EditTerrain(128);
    CElement* back = Find("Pnel 2d back panel");
    CElement* square = Find("crop item");
    // The back panel hangs below the 2D panel; while it shows, a press on its "zoom area" gets there.
    if (!back->Visible()) {
        ASSERT_EQ(Press("panel state icon"), kUITaken);
    }
    ASSERT_TRUE(back->Visible());
    ASSERT_GT(back->Location().bottom, Find("Pnel 2d preview")->LocalLocation().bottom);
    ASSERT_FALSE(square->Visible());
    static_cast<void>(Press("zoom area"));
    EXPECT_TRUE(square->Visible());
    static_cast<void>(Press("zoom area"));
    EXPECT_FALSE(square->Visible());
    // A larger preview pushes it down with the panel's bottom; it still answers there.
    const int32_t gap = back->Location().top - Find("2d preview")->Location().bottom;
    ASSERT_EQ(editor->Set2dPreviewSize(2, true), 0);
    EXPECT_EQ(back->Location().top - Find("2d preview")->Location().bottom, gap);
    static_cast<void>(Press("zoom area"));
    EXPECT_TRUE(square->Visible());
    // Hidden, the place it had takes nothing.
    ASSERT_EQ(Press("panel state icon"), kUITaken);
    ASSERT_FALSE(back->Visible());
    static_cast<void>(Press("zoom area"));
    EXPECT_TRUE(square->Visible());
}

TEST_F(TerrainEditorPreviews, TheSettingsAreKeptBetweenRuns)
{
    EditTerrain(32);
    CPrefsBlock& prefs = PrefsBlock();
    // The block's defaults: live update and the back panel on, the brush at 0.2, 1 and 0.6.
    EXPECT_TRUE(editor->LiveUpdate());
    EXPECT_FALSE(editor->AutoRotate());
    EXPECT_TRUE(Find("Pnel 2d back panel")->Visible());
    EXPECT_FLOAT_EQ(editor->Brush().Size(), 0.2f);
    EXPECT_DOUBLE_EQ(editor->Brush().Flow(), double(0.6f));
    // Stored: the brush, the tab, the switches and the sizes.
    editor->Brush().SetSize(0.4f);
    editor->Brush().SetFlow(0.25);
    editor->Brush().SetLevelPosition(0.75);
    ASSERT_EQ(Choose3d("auto"), 0);
    ASSERT_EQ(Choose3d("link"), 0);
    ASSERT_EQ(Choose3d("rend"), 0);
    ASSERT_EQ(editor->Set3dPreviewSize(4, true), 0);
    static_cast<void>(editor->ShowPicturesTab());
    editor->KeepSettings(0);
    EXPECT_EQ(prefs.terrainInts[0], 1);
    EXPECT_EQ(prefs.terrainInts[2], 4);
    EXPECT_FLOAT_EQ(prefs.terrainFloats[0], 0.4f);
    EXPECT_FLOAT_EQ(prefs.terrainFloats[2], 0.25f);
    EXPECT_EQ(prefs.terrainWords[1], 2);
    // Auto-rotation, the back panel, and a 3D size chosen.
    EXPECT_EQ(prefs.terrainFlags, 0x25u);
    // The next run: the editor destroyed, which stores the block (with the size changed since), and
    // made again, which reads it.
    editor->Brush().SetSize(0.45f);
    static_cast<void>(Send("cancel"));
    Restart();
    editor = manager->TerrainEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->SetUp(), 0);
    EditTerrain(32);
    EXPECT_FLOAT_EQ(editor->Brush().Size(), 0.45f);
    EXPECT_DOUBLE_EQ(editor->Brush().Flow(), double(0.25f));
    EXPECT_DOUBLE_EQ(editor->Brush().LevelPosition(), 0.75);
    EXPECT_TRUE(editor->AutoRotate());
    EXPECT_FALSE(editor->LiveUpdate());
    EXPECT_TRUE(editor->Rendered3d());
    EXPECT_EQ(editor->Tab(), 2);
    // A block that asks for no restoring changes nothing.
    prefs.restoreState = 0;
    prefs.terrainFloats[0] = 0.1f;
    editor->KeepSettings(1);
    EXPECT_FLOAT_EQ(editor->Brush().Size(), 0.45f);
}

TEST_F(TerrainEditorPreviews, ChosenPreviewSizesComeBackInTheNextRun)
{
    CPrefsBlock& prefs = PrefsBlock();
    // The interface file's sizes: the 2D preview 256 pixels square, the 3D preview 384 x 360.
    const auto sizes = [&] {
        const CiRect r2 = Find("2d preview")->Location();
        const CiRect r3 = Find("3d preview")->Location();
        return std::make_tuple(r2.Width(), r2.Height(), r3.Width(), r3.Height());
    };
    const auto interfaceSizes = std::make_tuple(256, 256, 384, 360);
    const auto next = [&] {
        Restart();
        editor = manager->TerrainEditor();
        ASSERT_NE(editor, nullptr);
    };
    // A first start (the block's defaults, which ask for restoring) keeps them.
    EXPECT_EQ(sizes(), interfaceSizes);
    EXPECT_FALSE(editor->PreviewSize2dChosen());
    EXPECT_FALSE(editor->PreviewSize3dChosen());
    // Sizes chosen, the first of the 3D table among them, come back in the next run with their images
    // and panels.
    EditTerrain(32);
    const CiRect panel2d = Find("Pnel 2d preview")->Location();
    ASSERT_EQ(editor->Set2dPreviewSize(3, true), 0);
    ASSERT_EQ(editor->Set3dPreviewSize(0, true), 0);
    editor->Brush().SetSize(0.3f);
    static_cast<void>(Send("cancel"));
    next();
    ASSERT_EQ(editor->SetUp(), 0);
    EXPECT_EQ(sizes(), std::make_tuple(640, 640, 256, 192));
    EXPECT_EQ(editor->PreviewSize2dIndex(), 3);
    EXPECT_EQ(editor->PreviewSize3dIndex(), 0);
    EXPECT_EQ(editor->Image2d()->TotalArea().Width(), 640);
    EXPECT_EQ(Find("Pnel 2d preview")->Location().Width(), panel2d.Width() + 640 - 256);
    EditTerrain(32);
    EXPECT_EQ(editor->BrushRadius(), int32_t(640 * 0.5 * double(0.3f)));
    EXPECT_EQ(editor->LabPreview().m_pImage->TotalArea().Width(), 256);
    static_cast<void>(Send("cancel"));
    // A run that never opens the editor keeps what the user chose before.
    next();
    next();
    ASSERT_EQ(editor->SetUp(), 0);
    EXPECT_EQ(sizes(), std::make_tuple(640, 640, 256, 192));
    EXPECT_FLOAT_EQ(editor->Brush().Size(), 0.3f);
    // A block that asks for no restoring starts as a first start, and so does one whose sizes were
    // never chosen (an earlier version's).
    next();
    prefs.restoreState = 0;
    ASSERT_EQ(editor->SetUp(), 0);
    EXPECT_EQ(sizes(), interfaceSizes);
    next();
    prefs.terrainFlags &= 0xFu;
    prefs.terrainInts[1] = 4;
    prefs.terrainInts[2] = 5;
    ASSERT_EQ(editor->SetUp(), 0);
    EXPECT_EQ(sizes(), interfaceSizes);
}

TEST_F(TerrainEditorPreviews, ASquareDragOverBeforeItsPressIsHandledStillTakesItsEnd)
{
    EditTerrain(128, 0);
    // 512 pixels for 128 cells: the square snaps to 4 pixels.
    ASSERT_EQ(editor->Set2dPreviewSize(2, true), 0);
    static_cast<void>(Send("zoom area"));
    ASSERT_TRUE(Find("crop item")->Visible());
    CElement* preview = Find("2d preview");
    struct SCase {
        int32_t handle;
        C2iVector from, to;
        CiRect square;
    };
    const SCase cases[] = {
        // By the top edge: moved by the whole drag.
        {crop::kMove, {70, 42}, {110, 82}, CiRect(80, 80, 144, 144)},
        // By the bottom-right corner: squared to the shorter side, then up to the next 4 pixels.
        {crop::kBottomRight, {102, 102}, {122, 132}, CiRect(40, 40, 124, 124)},
    };
    for (const SCase& c : cases) {
        SetSquare(CiRect(40, 40, 104, 104));
        ASSERT_EQ(preview->SetUserData(CExObject::kUser3, c.handle), 0);
        // The press is handled only once the pointer is at the drag's end and the button is up.
        const C2iVector pressed = OnPreview(c.from.x, c.from.y);
        const C2iVector released = OnPreview(c.to.x, c.to.y);
        px::HeadlessSetCursor(released.x, released.y);
        const CUIMessage press(
            CUIMessage::kCommand, preview, preview->PelixDesktopToLocal(pressed), pressed, 0);
        bool handled = false;
        ASSERT_EQ(editor->DragCrop(press, 512, handled), 0) << c.handle;
        EXPECT_TRUE(handled) << c.handle;
        CiRect square = Find("crop item")->Location();
        square.Offset(-preview->Location().left, -preview->Location().top);
        EXPECT_EQ(square, c.square) << c.handle;
    }
    // The press takes the hover's handle; resting at the same point then gives it again.
    SetSquare(CiRect(40, 40, 104, 104));
    const C2iVector edge = preview->LocalLocation().TopLeft() + C2iVector(102, 70);
    const C2iVector desktop = preview->LocalToPelixDesktop(edge);
    px::HeadlessSetCursor(desktop.x, desktop.y);
    ASSERT_EQ(CTerrainEditor::Hover2dPreview(preview, edge), kUITaken);
    ASSERT_EQ(preview->UserData(CExObject::kUser3), crop::kMove);
    bool handled = false;
    ASSERT_EQ(editor->DragCrop(CUIMessage(CUIMessage::kCommand, preview, edge, desktop, 0), 512, handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_EQ(preview->UserData(CExObject::kUser3), crop::kNone);
    ASSERT_EQ(CTerrainEditor::Hover2dPreview(preview, edge), kUITaken);
    EXPECT_EQ(preview->UserData(CExObject::kUser3), crop::kMove);
}

TEST_F(TerrainEditorPreviews, ARestingStrokeRendersTheRayTracedPreviewNowAndThen)
{
    EditTerrain(32);
    ASSERT_EQ(editor->Set2dPreviewSize(2, true), 0);
    if (!editor->LiveUpdate()) {
        ASSERT_EQ(Choose3d("link"), 0);
    }
    ASSERT_EQ(Choose3d("rend"), 0);
    ASSERT_TRUE(editor->Rendered3d());
    const C3dRaytracePreview& traced = editor->LabPreview().m_preview;
    const auto progress = [&] { return std::make_tuple(traced.m_nStep, traced.m_nRow, traced.m_nColumn); };
    std::tuple<uint32_t, uint32_t, uint32_t> moved {};
    std::tuple<uint32_t, uint32_t, uint32_t> soon {};
    std::tuple<uint32_t, uint32_t, uint32_t> later {};
    const C2iVector at = OnPreview(100, 100);
    // The move restarts the render; resting under 1.25 s renders nothing, past it a pass.
    ASSERT_EQ(Stroke(at,
                  [&](sdltest::CScriptedInput& s) {
                      s.Move(at.x + 20, at.y).Hold(2).Run([&] { moved = progress(); });
                      s.Hold(300).Run([&] { soon = progress(); });
                      s.Hold(3000).Run([&] { later = progress(); });
                  }),
        kUITaken);
    EXPECT_EQ(soon, moved);
    EXPECT_NE(later, moved);
}

TEST_F(TerrainEditorPreviews, ARefreshErrorEndsTheSquaresDrag)
{
    EditTerrain(128);
    ASSERT_EQ(editor->Set2dPreviewSize(2, true), 0);
    if (!editor->LiveUpdate()) {
        ASSERT_EQ(Choose3d("link"), 0);
    }
    static_cast<void>(Send("zoom area"));
    ASSERT_TRUE(Find("crop item")->Visible());
    SetSquare(CiRect(40, 40, 104, 104));
    ASSERT_EQ(Find("2d preview")->SetUserData(CExObject::kUser3, crop::kMove), 0);
    CUIMessage press(CUIMessage::kCommand, Find("2d preview"), C2iVector(0, 0), C2iVector(0, 0), 0);
    bool handled = true;
    int32_t code = 0;
    size_t left = 0;
    const C2iVector at = OnPreview(50, 50);
    {
        sdltest::CScriptedInput script;
        // Mid-drag the working terrain loses its elevations: the next refresh cannot draw it.
        script.Press(at.x, at.y).Hold(2).Run([&] { editor->WorkTerrain()->ElevationMem().Release(); });
        script.Move(at.x + 8, at.y + 8).Hold(2).Move(at.x + 16, at.y + 16).Hold(50).Release().Begin();
        code = editor->DragCrop(press, 512, handled);
        left = script.Remaining();
    }
    // The drag ended with the error, long before the release, and counts as not handled.
    EXPECT_EQ(code, kErrMemory);
    EXPECT_FALSE(handled);
    EXPECT_GT(left, 10u);
}

TEST_F(TerrainEditorPreviews, TheRayTracedPreviewShowsTheWholeTerrainLitAndTurnsWithADrag)
{
    EditTerrain(64);
    {
        // A slope with a step, so that a turn shows.
        C3dHeightField& work = *editor->WorkTerrain();
        ASSERT_EQ(work.MakeElevationsPrivate(), 0);
        const C3dHeightField::CMemHolder hold(work, true);
        const int32_t n = work.GridSize();
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x)
                work.Elevations()[size_t(y) * size_t(n) + size_t(x)]
                    = uint16_t(x * 400 + (y > n / 2 ? 20000 : 0));
    }
    ASSERT_EQ(Choose3d("rend"), 0);
    ASSERT_TRUE(editor->Rendered3d());
    // The picture once every pass is done, and the part of it that is lit ground: grey, not the
    // sky's blue nor the dark of a terrain seen from below.
    const auto rendered = [&] {
        for (int32_t i = 0; i < 400 && editor->LabPreview().m_preview.m_fPending != 0; ++i)
            Beat(100);
        EXPECT_EQ(editor->LabPreview().m_preview.m_fPending, 0);
        std::vector<uint32_t> out;
        CImage* image = editor->LabPreview().m_pImage;
        const CiRect all = image->TotalArea();
        const CImNavigator nav(image, &all);
        EXPECT_TRUE(nav.IsValid());
        for (int32_t y = 0; nav.IsValid() && y < all.Height(); ++y)
            for (int32_t x = 0; x < all.Width(); ++x)
                out.push_back(nav.AtAbs(uint32_t(x), uint32_t(y))->Get() & 0xFFFFFFu);
        return out;
    };
    const auto litGround = [](const std::vector<uint32_t>& pixels) {
        size_t lit = 0;
        for (const uint32_t p : pixels) {
            const int32_t r = int32_t(p >> 16), g = int32_t((p >> 8) & 0xFF), b = int32_t(p & 0xFF);
            lit += std::abs(r - b) < 24 && std::abs(g - b) < 24 && r > 60 ? 1 : 0;
        }
        return double(lit) / double(std::max<size_t>(1, pixels.size()));
    };
    const std::vector<uint32_t> first = rendered();
    EXPECT_GT(litGround(first), 0.2);
    // A drag across the preview turns the view, and the terrain is traced again.
    const C2iVector at
        = Find("3d preview")->LocalToPelixDesktop(Find("3d preview")->LocalLocation().TopLeft())
        + C2iVector(100, 100);
    Drag(
        at, [&](sdltest::CScriptedInput& s) { s.Move(at.x + 60, at.y).Hold(2); },
        [&] { EXPECT_EQ(editor->Drag3DPreview(nullptr, at), kErrNotHandled); });
    const std::vector<uint32_t> turned = rendered();
    EXPECT_NE(turned, first);
    EXPECT_GT(litGround(turned), 0.2);
}
