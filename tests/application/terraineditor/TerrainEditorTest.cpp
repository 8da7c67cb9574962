// Opening and committing a terrain, showing the editor over the work area, "ok" and "cancel"
// against the undo ring and the clock, dragging the panels, the dispatch, the picture sources and the
// window background.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/ui/Menu.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/PnElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/PosixFiles.h"
#include "tests/application/terraineditor/NoSpoolScope.h"
#include "tests/support/ScriptedInput.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// ---- Data ----

TEST_F(TerrainEditorTest, TheBuiltFileHoldsWhatTheSetUpBinds)
{
    // The other tests look these elements up by name, so a name missing from the built file would
    // fail them in less obvious ways. EXPECT rather than ASSERT lets one run list each missing
    // name.
    for (const char* name :
        {"bk", "ok", "cancel", "Pnel Brush Controls", "brush size", "brush hard", "brush flow",
            "level control", "resolution popup", "Pnel 3d preview", "3d preview", "Pnel 2d preview",
            "panel popup menu", "panel state icon", "2d preview", "crop item", "Pnel 2d back panel",
            "brush behavior", "zoom area", "crop", "fit", "bracket area", "gradients panel", "gradients",
            "color map icon", "Pnel Elevation", "elevation container", "elevation panel", "elev background",
            "elev filtering tab", "elev pictures tab", "elev new options", "filtering panel",
            "filter elevation tab", "filter pictures tab", "filter src image", "filter dest image",
            "filter smooth", "filter plugins", "filter options", "pictures panel", "pictures elevation tab",
            "pictures filtering tab", "pictures load src0", "pictures load src1", "image src0", "image src1",
            "image dest", "pictures blend", "Pnel Timeline", "panel time controls", "time controls",
            "filter reset", "filter apply", "filter 0", "filter 8"})
        EXPECT_NE(Find(name), nullptr) << name;
    // The local reference hides the fixture's pointer of the same name, so the look-ups below can
    // pass it on as it is.
    CResourceEnv& env = *this->env;
    const CIxImage brackets(env, "brackets", CIxImage::kNoIndex);
    const CIxImage ramps(env, "ramps", CIxImage::kNoIndex);
    EXPECT_TRUE(brackets.IsValid());
    EXPECT_EQ(brackets.Entries(), 4u);
    ASSERT_TRUE(ramps.IsValid());
    EXPECT_EQ(ramps.Entries(), 9u);
    // The ramps are 128-pixel curves; the strips picture holds fifteen strips of 258 rows.
    for (uint32_t k = 0; k < ramps.Entries(); ++k)
        EXPECT_EQ(ramps.Image(k)->UnitsPerRow(), 128u) << k;
    const auto* gradients = CImElement::Cast(Find("gradients"));
    ASSERT_NE(gradients, nullptr);
    ASSERT_NE(gradients->Image(), nullptr);
    EXPECT_EQ(gradients->Image()->TotalRows(), 258u);
    // Fourteen steps of 18 pixels lead to the fifteenth strip, which needs 12 more: 252 + 12 = 264
    // pixels is the least width that holds them all.
    EXPECT_GE(gradients->Image()->UnitsPerRow(), 18u * 14u + 12u);
    // "ok" and "cancel" pulse towards their third picture.
    for (const char* name : {"ok", "cancel"})
        EXPECT_EQ(CImElement::Cast(Find(name))->IxImage()->Entries(), 3u) << name;
    // The tint and entry 0 of colour list 0 are the tinted and the plain background.
    // TheBackgroundIsTintedOrPlain reads the second one to know what the plain window must show.
    EXPECT_TRUE(CIxColor(env, "background tint", 0).IsValid());
    EXPECT_TRUE(CIxColor(env, 0, 0).IsValid());
    // NewTerrainName falls back to the same word "Terrain" when the list is absent, so the naming
    // test cannot tell whether the file holds it. This check can.
    const CIxText name(env, "time controls menu name", 0);
    ASSERT_TRUE(name.IsValid());
    EXPECT_STREQ(name.Text(0), "Terrain");
    const CIxText warnings(env, "errors and warning", 0);
    ASSERT_TRUE(warnings.IsValid());
    EXPECT_GE(warnings.Entries(), 3u);
    // The effect buttons, and the popup menus with the codes the editor reads at their positions.
    for (const char* name : {"elev new", "elev invert", "elev erode", "elev eroded", "elev fractal",
             "elev raise lower", "elev sharpening", "elev smoothing", "elev gaussian edges",
             "elev square edges", "elev round edges", "elev basic noise", "elev slope noise",
             "elev height noise", "elev picture", "elev undo", "elev 2 spikes", "elev 2 blob maker",
             "elev 2 mounds", "elev 2 relief noise", "elev 2 dampen", "elev 2 raise edges", "elev 2 equalize",
             "elev 2 subplateaus", "elev 2 posterize", "elev 2 cross ridge", "elev 2 cross ridge2",
             "elev 2 sawtooth", "elev 2 subcontours", "elev 2 bubble ridge"})
        EXPECT_NE(Find(name), nullptr) << name;
    // Positions count from 1, but the codes need not. In menu 408 position 1 is "cm00" and
    // position 27 is "cm26", so the code is one behind; in menu 401 position 1 is "fp01" and the
    // two agree. An item inserted in the middle of a menu shifts the ones after it and shows up
    // here.
    const struct {
        int32_t menu;
        int32_t position;
        uint32_t command;
    } items[] = {{400, 6, FourCharCode("rs06")}, {402, 2, FourCharCode("bb01")},
        {404, 5, FourCharCode("bm05")}, {405, 3, FourCharCode("ownc")}, {407, 1, FourCharCode("blek")},
        {407, 8, FourCharCode("whit")}, {408, 1, FourCharCode("cm00")}, {408, 27, FourCharCode("cm26")},
        {401, 1, FourCharCode("fp01")}, {401, 4, FourCharCode("fp04")}};
    for (const auto& item : items) {
        CMenu* menu = nullptr;
        ASSERT_EQ(CMenu::CreateMenuFromRes(&env, item.menu, menu, 0), 0) << item.menu;
        // Cleared for each item, so that a CommandAt that finds nothing is compared as 0 and not
        // as the code of the item before.
        uint32_t command = 0;
        EXPECT_TRUE(menu->CommandAt(command, item.position)) << item.menu;
        EXPECT_EQ(command, item.command) << item.menu << " " << item.position;
        // CreateMenuFromRes hands the menu over through its reference argument, and the loop
        // deletes it before making the next.
        delete menu;
    }
}

// ---- Open ----

TEST_F(TerrainEditorTest, OpenWithoutTerrainAnswersOneAndLeavesTheEditorAlone)
{
    // The three checks after this one see that the refusal comes without leftovers: no working
    // copy, no edited terrain and no window on the screen.
    EXPECT_EQ(editor->Open(nullptr), kErrGeneric);
    EXPECT_EQ(editor->WorkTerrain(), nullptr);
    EXPECT_EQ(editor->EditedTerrain(), nullptr);
    EXPECT_FALSE(editor->Visible());
}

TEST_F(TerrainEditorTest, OpenFillsThePrivateTerrainsAndTheTerrainsSettings)
{
    // The first four fields are put on the terrain; choice, offset and the two band limits are
    // what the editor must report after Open.
    struct SCase {
        bool colours;
        int32_t shift;
        double low, high;
        int32_t choice, offset;
        double bandLow, bandHigh;
    };
    // With a colour table the shift 37 and the band 0.3 .. 0.9 come through unchanged. Without one
    // the same shift 37 must read as offset 0 and the map as the default, and a band reaching past
    // both ends, -0.2 .. 1.3, must read as 0 .. 1.
    const SCase cases[] = {
        {true, 37, 0.3, 0.9, CTerrainEditor::kOwnColorTable, 37, 0.3, 0.9},
        {false, 37, -0.2, 1.3, CTerrainEditor::kDefaultColorMap, 0, 0.0, 1.0},
    };
    for (const SCase& c : cases) {
        C3dHeightField* terrain = NewTerrain(2000);
        if (c.colours) {
            // The colours themselves are not looked at. What counts is that the terrain has a
            // table at all, since that decides between the own table and the default map.
            CImVector colours[C3dHeightField::kColorCount];
            ASSERT_EQ(terrain->SetColorTable(colours), 0);
        }
        // Open takes the shift and the band from the terrain, so they have to be on it before the
        // call.
        terrain->m_GradientShift = c.shift;
        terrain->m_ClipMin = c.low;
        terrain->m_ClipMax = c.high;
        ASSERT_EQ(editor->Open(terrain), 0);
        EXPECT_EQ(editor->EditedTerrain(), terrain);
        // The working copy and the state before the edit are separate terrains, and both must
        // start out with the document terrain's grid and elevations.
        for (C3dHeightField* made : {editor->WorkTerrain(), editor->BeforeTerrain()}) {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->GridSize(), kGrid);
            EXPECT_EQ(Level(*made), 2000);
        }
        ASSERT_NE(editor->ResultTerrain(), nullptr);
        ASSERT_NE(editor->PreviewTerrain(), nullptr);
        EXPECT_EQ(editor->PreviewTerrain()->GridSize(), 128);
        EXPECT_EQ(editor->ColorMapChoice(), c.choice);
        EXPECT_EQ(CTerrainEditor::ColorOffset(), c.offset);
        EXPECT_DOUBLE_EQ(editor->BandLow(), c.bandLow);
        EXPECT_DOUBLE_EQ(editor->BandHigh(), c.bandHigh);
        EXPECT_EQ(editor->TimeControls().AnimatedCount(), 1u);
        // Nothing of the document changed.
        EXPECT_EQ(Level(*terrain), 2000);
        // A hidden editor takes no messages, so it has to be shown before "cancel" can end this
        // edit and leave the way clear for the next case.
        Edit();
        ASSERT_EQ(Send("cancel"), kUITaken);
    }
}

TEST_F(TerrainEditorTest, AnUnnamedTerrainIsNamedFromTheInterfaceFile)
{
    C3dHeightField* terrain = NewTerrain();
    // The empty name goes on the document's terrain, while the check below reads the working copy,
    // which must have been given a name of its own.
    terrain->SetName("");
    ASSERT_EQ(editor->Open(terrain), 0);
    EXPECT_STREQ(editor->WorkTerrain()->Name(), "Terrain");
    Edit();
    ASSERT_EQ(Send("cancel"), kUITaken);
    // Without the list, or without a file, the name is "Terrain" all the same.
    CResourceEnv* other = nullptr;
    // Any valid interface file without the list would do here. The assertion after it makes sure
    // the list really is absent, because a file that had it would give "Terrain" too and the
    // fallback would go untested.
    ASSERT_EQ(CResourceEnv::CreateData(other, "editpalette.dat", CFile::kPermRead), 0);
    ASSERT_FALSE(CIxText(*other, "time controls menu name", 0).IsValid());
    EXPECT_EQ(CTerrainEditor::NewTerrainName(other), "Terrain");
    delete other;
    EXPECT_EQ(CTerrainEditor::NewTerrainName(nullptr), "Terrain");
}

// ---- Commit ----

TEST_F(TerrainEditorTest, CommitWritesTheBandAndTheColourOffset)
{
    // low and high are the band as the editor holds it; storedLow and storedHigh are what Commit
    // must leave in the document terrain's clip fields.
    struct SCase {
        double low, high;
        double storedLow, storedHigh;
    };
    // The full band 0 .. 1 is not stored as 0 and 1 but as the terrain's own outer limits,
    // kClipLow and kClipHigh. A narrower band such as 0.3 .. 0.9 is stored as it stands.
    const SCase cases[] = {
        {0.0, 1.0, C3dHeightField::kClipLow, C3dHeightField::kClipHigh},
        {0.3, 0.9, 0.3, 0.9},
    };
    for (const SCase& c : cases) {
        C3dHeightField* terrain = NewTerrain();
        ASSERT_EQ(editor->Open(terrain), 0);
        // These settings must follow Open, which fills the band and the colour offset from the
        // terrain and would replace values given earlier. The band is held both by the editor and
        // by the working terrain, so the test gives both the same limits.
        editor->SetBand(c.low, c.high);
        editor->WorkTerrain()->m_ClipMin = c.low;
        editor->WorkTerrain()->m_ClipMax = c.high;
        editor->SetHasColorTable(true);
        CTerrainEditor::SetColorOffset(300);
        ASSERT_EQ(editor->Commit(), 0);
        EXPECT_DOUBLE_EQ(terrain->m_ClipMin, c.storedLow);
        EXPECT_DOUBLE_EQ(terrain->m_ClipMax, c.storedHigh);
        EXPECT_EQ(terrain->m_GradientShift, -44);
        EXPECT_TRUE(terrain->HasColorTable());
        Edit();
        ASSERT_EQ(Send("cancel"), kUITaken);
    }
}

TEST_F(TerrainEditorTest, CommitReshapesTheSelectedTerrainsUpToTheFirstOtherObject)
{
    // Each terrain gets its own level, and the edit later writes 4000, a level none of them has.
    // The level alone then tells which terrains Commit reached.
    C3dHeightField* first = NewTerrain(100);
    C3dHeightField* second = NewTerrain(200);
    ASSERT_EQ(Window().CreateCube(), 0);
    C3dObject* cube = Doc().Selection().First();
    C3dHeightField* last = NewTerrain(300);
    // An entry of the second terrain's placement matrix is moved off its usual value to show that
    // Commit carries over the shape and leaves the terrain where it stands.
    second->Placement().OffsetMatrix().m[9] = 7.5;
    // The order matters: the selection has to run first, second, cube, last. The cube stands
    // between terrains so that the last one, though a terrain like the others, lies beyond the
    // point where Commit stops and keeps its 300.
    ASSERT_EQ(Doc().Selection().Add(first, true), 0);
    for (C3dObject* object : {static_cast<C3dObject*>(second), cube, static_cast<C3dObject*>(last)})
        ASSERT_EQ(Doc().Selection().Add(object, false), 0);
    ASSERT_EQ(editor->Open(first), 0);
    Fill(*editor->WorkTerrain(), 4000);
    ASSERT_EQ(editor->Commit(), 0);
    EXPECT_EQ(Level(*first), 4000);
    EXPECT_EQ(Level(*second), 4000);
    EXPECT_EQ(Level(*last), 300);
    EXPECT_DOUBLE_EQ(second->Placement().OffsetMatrix().m[9], 7.5);
    Edit();
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorTest, AColourTableGivenInTheEditorIsKeyedInAutoKeyMode)
{
    C3dHeightField* terrain = NewTerrain();
    // With a time scale of 2 the scaled and the plain time differ, and the assertion below makes
    // sure of it. If they were equal, a key set at the wrong one of the two would still pass.
    double duration = 10;
    Clock().SetDuration(&duration);
    ASSERT_EQ(Clock().SetTimeScale(2.0), 0);
    double at = 3;
    Clock().SetCurrentTime(&at, false);
    ASSERT_NE(Clock().CurrentScaledTime(), Clock().CurrentTime());
    Clock().SetAutoKey(true);
    ASSERT_EQ(editor->Open(terrain), 0);
    editor->SetHasColorTable(true);
    ASSERT_EQ(editor->Commit(), 0);
    EXPECT_TRUE(terrain->HasColorTable());
    // The table and its offset alone are keyed, at the time the strip shows (the scaled time).
    for (int32_t track = C3dHeightField::kTrackGradientShift; track <= C3dHeightField::kTrackClipMax;
         ++track) {
        // A track without a timeline counts as unkeyed, the same as an empty timeline, so the null
        // test has to come before KeyCount is asked.
        z3dCTimelineBase* timeline = terrain->Timelines().TimelineAt(track);
        const bool keyed = timeline != nullptr && timeline->KeyCount() > 0;
        const bool colour
            = track == C3dHeightField::kTrackGradient || track == C3dHeightField::kTrackGradientShift;
        // The comparison works both ways: the gradient and its shift must have a key, and the
        // other tracks in the range, the clip limits among them, must have none even though Commit
        // writes those fields too.
        EXPECT_EQ(keyed, colour) << track;
        if (keyed) {
            EXPECT_EQ(timeline->KeyCount(), 1u) << track;
            EXPECT_TRUE(timeline->HasKeyAt(Clock().CurrentScaledTime())) << track;
        }
    }
    // Auto-key and the time scale are put back before the editor is shown for the closing
    // "cancel", so that this last step runs with an ordinary clock.
    Clock().SetAutoKey(false);
    ASSERT_EQ(Clock().SetTimeScale(1.0), 0);
    Edit();
    ASSERT_EQ(Send("cancel"), kUITaken);
}

// ---- Ok and cancel ----

TEST_F(TerrainEditorTest, OkIsOneUndoStepThatSwapsTheTerrains)
{
    C3dHeightField* terrain = NewTerrain(1000);
    Edit();
    // The editor works on a duplicate of the document's terrain, and the pending action remembers
    // the original. "ok" can therefore swap two whole terrains instead of copying elevations back
    // and forth.
    C3dHeightField* duplicate = editor->EditedTerrain();
    ASSERT_NE(duplicate, terrain);
    ASSERT_NE(CTerrainEditor::PendingAction(), nullptr);
    EXPECT_EQ(CTerrainEditor::PendingAction()->OldTerrain(), terrain);
    // The document's terrain is left alone while the editor is open.
    Fill(*editor->WorkTerrain(), 5000);
    EXPECT_EQ(Level(*terrain), 1000);
    // The top of the ring is noted before "ok", since a different action on top afterwards is how
    // the tests recognise that a step was pushed.
    CUndoableAction* before = Doc().UndoRing().TopAction();
    ASSERT_EQ(Send("ok"), kUITaken);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(CTerrainEditor::PendingAction(), nullptr);
    EXPECT_EQ(editor->WorkTerrain(), nullptr);
    ASSERT_NE(Doc().UndoRing().TopAction(), before);
    EXPECT_NE(dynamic_cast<CTerrainAction*>(Doc().UndoRing().TopAction()), nullptr);
    EXPECT_NE(Window().Flags() & CDocWindow::kFlagChanged, 0u);
    EXPECT_FALSE(InScene(terrain));
    ASSERT_TRUE(InScene(duplicate));
    EXPECT_EQ(Level(*duplicate), 5000);

    // Undo puts the original back in the scene and takes the duplicate out. The original still has
    // level 1000 because neither the edit nor "ok" wrote to it; Redo swaps the two again.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_TRUE(InScene(terrain));
    EXPECT_FALSE(InScene(duplicate));
    EXPECT_EQ(Level(*terrain), 1000);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    EXPECT_FALSE(InScene(terrain));
    EXPECT_TRUE(InScene(duplicate));
}

TEST_F(TerrainEditorTest, OneUndoBringsBackEveryTerrainTheEditReshaped)
{
    C3dHeightField* first = NewTerrain(100);
    C3dHeightField* second = NewTerrain(200);
    ASSERT_EQ(Doc().Selection().Add(first, true), 0);
    ASSERT_EQ(Doc().Selection().Add(second, false), 0);
    Edit();
    Fill(*editor->WorkTerrain(), 6000);
    ASSERT_EQ(Send("ok"), kUITaken);
    // Both originals have left the scene, the second too although the editor was opened on the
    // selection as a whole. A single Undo must therefore bring back both, each with its own level.
    EXPECT_FALSE(InScene(first));
    EXPECT_FALSE(InScene(second));
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_TRUE(InScene(first));
    EXPECT_TRUE(InScene(second));
    EXPECT_EQ(Level(*first), 100);
    EXPECT_EQ(Level(*second), 200);
}

TEST_F(TerrainEditorTest, CancelLeavesTheRingTheSceneAndTheClockAsTheyWere)
{
    C3dHeightField* terrain = NewTerrain(1000);
    double duration = 10;
    Clock().SetDuration(&duration);
    Clock().SetRangeStartTime(1);
    Clock().SetRangeEndTime(4);
    Clock().SetRangeSet(true);
    // Counted before the editor opens. While it is open the duplicate is in the scene as well,
    // which makes one object more, and "cancel" has to bring the count back to this number.
    const uint32_t objects = SceneCount();
    CUndoableAction* top = Doc().UndoRing().TopAction();
    Edit();
    EXPECT_EQ(SceneCount(), objects + 1);
    // The strip lengthens the animation and moves the range.
    double longer = 20;
    // These changes reach the clock at once, not just the editor. "cancel" must undo them from
    // what was remembered at the opening: 20 back to 10, and the range end from 15 back to 4.
    Clock().ChangeDuration(&longer, false);
    Clock().SetRangeEndTime(15);
    Fill(*editor->WorkTerrain(), 5000);
    ASSERT_EQ(Send("cancel"), kUITaken);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    EXPECT_EQ(SceneCount(), objects);
    EXPECT_TRUE(InScene(terrain));
    EXPECT_EQ(Level(*terrain), 1000);
    EXPECT_DOUBLE_EQ(Clock().Duration(), 10);
    EXPECT_DOUBLE_EQ(Clock().RangeStartTime(), 1);
    EXPECT_DOUBLE_EQ(Clock().RangeEndTime(), 4);
}

TEST_F(TerrainEditorTest, CancelAfterTheStripMovedTheClockShowsTheSceneAtTheNewTime)
{
    double duration = 10;
    Clock().SetDuration(&duration);
    ASSERT_EQ(Window().CreateCube(), 0);
    C3dObject* cube = Doc().Selection().First();
    bool changed = false;
    // Each key records the position the cube has at that moment, so the position is set before
    // AddKey: x = 0 at time 0 and x = 8 at time 4.
    cube->SetLinkPosition(C3dVector(0, 0, 0), false);
    ASSERT_EQ(cube->AddKey(0, changed, C3dObject::kTrackLocation), 0);
    cube->SetLinkPosition(C3dVector(8, 0, 0), false);
    ASSERT_EQ(cube->AddKey(4, changed, C3dObject::kTrackLocation), 0);
    // The second key leaves the cube at x = 8, the very value expected at the end. Put back to 0,
    // it can only reach 8 by being evaluated again at time 4.
    cube->SetLinkPosition(C3dVector(0, 0, 0), false);
    NewTerrain();
    Edit();
    // The strip moves the clock; the scene outside the editor is left at the old time meanwhile.
    double later = 4;
    Clock().SetCurrentTime(&later, false);
    C3dVector at;
    cube->LinkPosition(at);
    ASSERT_NEAR(at.x, 0.0, 1e-6);
    ASSERT_EQ(Send("cancel"), kUITaken);
    cube->LinkPosition(at);
    EXPECT_NEAR(at.x, 8.0, 1e-6);
    // Unlike the duration and the range, the current time is not taken back by "cancel"; the scene
    // is brought to it instead.
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 4);
}

TEST_F(TerrainEditorTest, ReturnOkaysEscapeAndControlNCancel)
{
    // 13 is the key code of Return and 27 that of Escape. For N the Control key decides, which is
    // why the case without it is tried separately after the loop.
    const struct {
        uint32_t key;
        bool control;
        bool accepted;
    } keys[] = {{13, false, true}, {27, false, false}, {'N', true, false}};
    for (const auto& k : keys) {
        NewTerrain();
        Edit();
        CUndoableAction* top = Doc().UndoRing().TopAction();
        // Control is held down on the headless keyboard, not carried in the message. It has to be
        // released straight after the key, or the following cases would run with Control down as
        // well.
        px::HeadlessSetKeyDown(px::kKeyControl, k.control);
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 0, 0);
        data.SetMessage0(k.key);
        data.SetMessage1(k.key);
        static_cast<void>(editor->HandleKeyDown(&data));
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        EXPECT_FALSE(editor->Visible()) << k.key;
        // Return and the other two keys all hide the editor, so visibility cannot tell them apart.
        // A new top action in the undo ring does: it appears after "ok" and not after "cancel".
        EXPECT_EQ(Doc().UndoRing().TopAction() != top, k.accepted) << k.key;
    }
    // N alone is no key of the editor's.
    NewTerrain();
    Edit();
    CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 0, 0);
    data.SetMessage0('N');
    static_cast<void>(editor->HandleKeyDown(&data));
    EXPECT_TRUE(editor->Visible());
}

TEST_F(TerrainEditorTest, OkKeepsADurationTheStripLengthened)
{
    NewTerrain();
    double duration = 10;
    Clock().SetDuration(&duration);
    Edit();
    double longer = 20;
    Clock().ChangeDuration(&longer, false);
    ASSERT_EQ(Send("ok"), kUITaken);
    // The counterpart of the cancel test: the same change from 10 to 20 that "cancel" takes back
    // is kept when the edit is accepted.
    EXPECT_DOUBLE_EQ(Clock().Duration(), 20);
}

TEST_F(TerrainEditorTest, EditingSomethingElseOpensNothing)
{
    ASSERT_EQ(Window().CreateCube(), 0);
    C3dObject* cube = Doc().Selection().First();
    // Take answers false for an object that is no terrain, and it must do so before it shows the
    // window or prepares an undo step.
    EXPECT_FALSE(editor->Take(*cube, Doc()));
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(CTerrainEditor::PendingAction(), nullptr);
}

// ---- Storage that cannot be had ----

TEST_F(TerrainEditorTest, WithoutStorageNothingOpensAndAFailedWriteBackKeepsTheEdit)
{
    std::vector<std::string> told;
    // The answerer collects the texts that would otherwise be put before the user, so the test can
    // count them and goes on without anyone answering.
    px::SetMessageAnswerer([&told](const std::string&, const std::string& text) { told.push_back(text); });
    C3dHeightField* terrain = NewTerrain(1000);
    const uint32_t objects = SceneCount();
    CUndoableAction* top = Doc().UndoRing().TopAction();
    {
        // Storage is refused for as long as this object lives; the inner block ends that, so what
        // follows the brace has storage again.
        const CNoSpoolScope noSpool;
        // The private terrains cannot be made.
        EXPECT_EQ(editor->Open(terrain), kErrMemory);
        EXPECT_FALSE(editor->Take(*terrain, Doc()));
    }
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(CTerrainEditor::PendingAction(), nullptr);
    EXPECT_EQ(SceneCount(), objects);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    EXPECT_EQ(Level(*terrain), 1000);

    // "ok" whose write-back fails (the colour table the working copy is to be given cannot be made)
    // tells the user and keeps the editor open on the working copy; nothing is pushed.
    Edit();
    Fill(*editor->WorkTerrain(), 5000);
    editor->SetHasColorTable(true);
    // Read after Edit and just before "ok", so that anything the opening does to the window's
    // flags is not mistaken for an effect of the failed write-back.
    const uint32_t flags = Window().Flags();
    {
        const CNoSpoolScope noSpool;
        // The message counts as taken even though the write-back fails. The failure shows in the
        // text told to the user and in the editor staying open, not in the answer.
        EXPECT_EQ(Send("ok"), kUITaken);
    }
    // The texts are counted from the start of the test, so the failed Open and Take above must
    // have passed without a message to the user.
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(editor->Visible());
    EXPECT_NE(CTerrainEditor::PendingAction(), nullptr);
    EXPECT_EQ(Level(*editor->WorkTerrain()), 5000);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    // Masked on both sides so that just the changed mark is compared; the other window flags are
    // free to differ.
    EXPECT_EQ(Window().Flags() & CDocWindow::kFlagChanged, flags & CDocWindow::kFlagChanged);
    EXPECT_TRUE(InScene(terrain));
    // With storage back the same "ok" writes the edit back as one step.
    ASSERT_EQ(Send("ok"), kUITaken);
    EXPECT_FALSE(editor->Visible());
    EXPECT_NE(Doc().UndoRing().TopAction(), top);
    EXPECT_FALSE(InScene(terrain));
    // The answerer holds a reference to the local vector "told", so it must be taken off before
    // the test returns and the vector is gone.
    px::SetMessageAnswerer({});
}

TEST_F(TerrainEditorTest, AShowThatCannotMakeItsUndoStepShowsNothing)
{
    C3dHeightField* terrain = NewTerrain(1000);
    // Open runs while there is still storage, so the failure below falls on making the undo step
    // and not on the private terrains.
    ASSERT_EQ(editor->Open(terrain), 0);
    const uint32_t objects = SceneCount();
    CUndoableAction* top = Doc().UndoRing().TopAction();
    // Showing the editor changes the command function's modality. A show that fails half way has
    // to bring the level back, or the manager would go on as if an editor were open.
    const int32_t level = manager->CmdFunction().ModalityLevel();
    {
        const CNoSpoolScope noSpool;
        EXPECT_EQ(editor->ShowEditor(false), kErrMemory);
    }
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(manager->CmdFunction().ModalityLevel(), level);
    EXPECT_EQ(CTerrainEditor::PendingAction(), nullptr);
    // The failed show also drops the working copy that the successful Open had made, leaving the
    // editor as if nothing had been opened.
    EXPECT_EQ(editor->WorkTerrain(), nullptr);
    EXPECT_EQ(SceneCount(), objects);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    EXPECT_TRUE(InScene(terrain));
}

// ---- Showing ----

TEST_F(TerrainEditorTest, TheWindowFillsTheWorkAreaBelowAnAlwaysShownMenuBar)
{
    CAppl* appl = CAppl::Appl();
    ASSERT_NE(appl, nullptr);
    const uint32_t height = appl->MenuBarHeight();
    // With an automatic menu bar the window takes the whole 1024 x 768 area from row 0. With a bar
    // that is always shown it begins below the bar and is shorter by the same height, so its
    // bottom edge stays at 768.
    for (const bool autoBar : {true, false}) {
        appl->SetAutoMenuBar(autoBar);
        NewTerrain();
        Edit();
        const CiRect r = editor->Destination();
        const int32_t top = autoBar ? 0 : int32_t(height);
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.Width(), 1024);
        EXPECT_EQ(r.Height(), 768 - top);
        ASSERT_EQ(Send("cancel"), kUITaken);
    }
    // The setting belongs to the application object and outlasts the loop, whose last case turned
    // it off.
    appl->SetAutoMenuBar(true);
}

TEST_F(TerrainEditorTest, TheBrushSizeShowsItsPictureAndTheCropSquareComesBack)
{
    const struct {
        float size;
        uint32_t picture;
    } cases[] = {{0.5f, 4}, {0.15f, 0}};
    auto* brushSize = dynamic_cast<CImElement*>(Find("brush size"));
    ASSERT_NE(brushSize, nullptr);
    for (const auto& c : cases) {
        // The size is set before the editor is opened, because the picture on the button is chosen
        // from it when the window is shown: 0.5 gives picture 4 and 0.15 gives picture 0.
        editor->Brush().SetSize(c.size);
        NewTerrain();
        Edit();
        EXPECT_EQ(brushSize->IxImage()->Index(), c.picture) << c.size;
        EXPECT_EQ(editor->Source0Kind(), CTerrainEditor::kSourceEditedTerrain);
        ASSERT_EQ(Send("cancel"), kUITaken);
    }
    // The zoom button shows the crop square; it is shown again at the next opening.
    NewTerrain();
    Edit();
    // "zoom area" answers kErrNone even though it does its work, so the answer says nothing about
    // success and the crop square's visibility is checked instead.
    ASSERT_EQ(Send("zoom area"), kErrNone);
    EXPECT_TRUE(Find("crop item")->Visible());
    ASSERT_EQ(Send("cancel"), kUITaken);
    Edit();
    EXPECT_TRUE(Find("crop item")->Visible());
    ASSERT_EQ(Send("zoom area"), kErrNone);
    EXPECT_FALSE(Find("crop item")->Visible());
}

// ---- Panels ----

namespace {

// A press at a desktop point moved by delta and released, as the window hears it.
int32_t PressAndDrag(CTerrainEditor& editor, const C2iVector& from, const C2iVector& delta)
{
    // The move and the release are queued before the press is handed over, because
    // HandleButtonDown follows the drag through to its end. Queued after the call, they would come
    // too late to move anything.
    sdltest::CScriptedInput script;
    script.Press(from.x, from.y).Move(from.x + delta.x, from.y + delta.y).Hold(2).Release().Begin();
    CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
    data.SetPointerLoc(from);
    return editor.HandleButtonDown(&data);
}

} // namespace

TEST_F(TerrainEditorTest, ThePanelsAreDraggedWholeOrByTheirFrames)
{
    NewTerrain();
    Edit();
    // The press is in the panel's own coordinates and is converted to the desktop just before the
    // drag, so a row stays valid after an earlier one has moved its panel.
    const struct {
        const char* panel;
        C2iVector press;
        C2iVector delta;
        bool moves;
    } cases[] = {
        {"Pnel 3d preview", {2, 200}, {30, 20}, true},
        {"Pnel Brush Controls", {2, 40}, {30, 20}, true},
        {"Pnel Elevation", {2, 60}, {30, 20}, true},
        // Inside its frame the elevation box does not move: its contents take the press.
        {"Pnel Elevation", {200, 100}, {30, 20}, false},
        {"Pnel Timeline", {500, 1}, {30, -20}, true},
    };
    for (const auto& c : cases) {
        CElement* panel = Find(c.panel);
        ASSERT_NE(panel, nullptr) << c.panel;
        const C2iVector before = panel->Location().TopLeft();
        // Read anew for each row, so that the comparison below measures this one drag and not the
        // sum of those before it.
        const CiRect preview3d = CTerrainEditor::Preview3dRect();
        PressAndDrag(*editor, panel->LocalToPelixDesktop(c.press), c.delta);
        const C2iVector expected = c.moves ? before + c.delta : before;
        EXPECT_EQ(panel->Location().TopLeft(), expected) << c.panel << " " << c.press.x;
        // The 3D preview's window rectangle goes with its panel.
        if (std::string(c.panel) == "Pnel 3d preview") {
            const CiRect moved = CTerrainEditor::Preview3dRect();
            EXPECT_EQ(moved.TopLeft(), preview3d.TopLeft() + c.delta);
            EXPECT_EQ(moved.Width(), preview3d.Width());
        }
    }
    // Dragged down past the window's edge, the time strip's panel stays inside it.
    CElement* timeline = Find("Pnel Timeline");

    // 300 pixels down is far more than the 20 the strip was raised in the loop, so a free move
    // would take it out of the window. Its bottom edge must stop exactly at the window's bottom.
    PressAndDrag(*editor, timeline->LocalToPelixDesktop(C2iVector(500, 1)), C2iVector(0, 300));
    EXPECT_EQ(timeline->Location().bottom, editor->HoElement()->LocalLocation().bottom);
    // A click on another panel brings that one forward, yet the 2D preview stays in front.
    auto* preview2d = dynamic_cast<CPnElement*>(Find("Pnel 2d preview"));
    ASSERT_NE(preview2d, nullptr);

    // An empty delta makes this a click without a move. It brings the clicked panel forward, after
    // which the 2D preview must still be the front one.
    PressAndDrag(*editor, Find("Pnel 3d preview")->LocalToPelixDesktop(C2iVector(2, 100)), {});
    EXPECT_TRUE(preview2d->IsFront());
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorTest, APanelOffTheWindowGoesBackToItsDefaultPlace)
{
    NewTerrain();
    CElement* panel3d = Find("Pnel 3d preview");
    CElement* brush = Find("Pnel Brush Controls");
    const CiRect size = panel3d->Location();
    const CiRect brushAt = brush->Location();
    // With its left edge at 900 in a window 1024 wide, a panel wider than 124 pixels sticks out on
    // the right. It is put there before Edit, as the places are checked when the window is shown.
    ASSERT_EQ(panel3d->SetLocation(C2iVector(900, 100), 0), 0);
    Edit();
    // Its default place: on the window's top and right edges.
    const CiRect placed = panel3d->Location();
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right, editor->HoElement()->LocalLocation().right);
    EXPECT_EQ(placed.Width(), size.Width());
    EXPECT_EQ(placed.Height(), size.Height());
    // The panel that was inside the window stays where it was: one misplaced panel does not send
    // the others back to their defaults.
    EXPECT_EQ(brush->Location(), brushAt);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorTest, TheTabButtonsAnswerPresses)
{
    NewTerrain();
    Edit();
    // Pictures, filtering, then elevation again: each press in the middle of the tab's button.
    const std::pair<const char*, uint8_t> presses[]
        = {{"elev pictures tab", 2}, {"pictures filtering tab", 1}, {"filter elevation tab", 0}};
    for (const auto& [name, tab] : presses) {
        CElement* button = Find(name);
        ASSERT_NE(button, nullptr) << name;
        const CiRect r = button->LocalLocation();
        PressAndDrag(
            *editor, button->LocalToPelixDesktop(C2iVector(r.Width() / 2, r.Height() / 2)), C2iVector());
        EXPECT_EQ(editor->Tab(), tab) << name;
    }
    ASSERT_EQ(Send("cancel"), kUITaken);
}

// ---- Dispatch ----

TEST_F(TerrainEditorTest, TheDispatchTable)
{
    NewTerrain();
    // Hidden, the editor takes nothing.
    EXPECT_EQ(Send("crop"), kErrNone);
    Edit();
    // Noted so that the check after the loop can show that "crop" and "fit", though taken, leave
    // the elevations alone while no crop square is shown.
    const uint16_t level = Level(*editor->WorkTerrain());
    for (const char* name : {"crop", "fit"})
        EXPECT_EQ(Send(name), kUITaken) << name;
    EXPECT_EQ(Level(*editor->WorkTerrain()), level);
    // A deep texture editor's message for another opener goes to the base handler, which leaves it.
    EXPECT_EQ(Send("material lab", "dte"), kErrNone);
    // The tabs.
    EXPECT_EQ(Send("elev pictures tab", "elevation panel"), kUITaken);
    EXPECT_EQ(editor->Tab(), 2);
    EXPECT_TRUE(Find("pictures panel")->Visible());
    EXPECT_FALSE(Find("elevation panel")->Visible());
    EXPECT_EQ(
        Find("Pnel Elevation")->Location().Height(), Find("pictures panel")->UserData(CExObject::kUser0));
    EXPECT_EQ(Send("pictures filtering tab", "pictures panel"), kUITaken);
    EXPECT_EQ(editor->Tab(), 1);
    EXPECT_EQ(Send("filter elevation tab", "filtering panel"), kUITaken);
    EXPECT_EQ(editor->Tab(), 0);
    EXPECT_TRUE(Find("elevation panel")->Visible());
    // The tools' rows take their messages; the buttons they light show their own picture after.
    const struct {
        const char* name;
        const char* group;
    } taken[] = {{"color map icon", "terrain editor"}, {"panel popup menu", "Pnel 2d preview"},
        {"panel state icon", "Pnel 2d preview"}, {"elsewhere", "Pnel 2d preview"},
        {"panel popup menu", "Pnel 3d preview"}, {"elev new options", "elevation panel"},
        {"elev undo", "elevation panel"}, {"filter smooth", "filtering panel"},
        {"filter plugins", "filtering panel"}, {"pictures apply", "pictures panel"},
        {"resolution popup", "Pnel Brush Controls"}, {"brush behavior", "Pnel 2d back panel"},
        {"hf options", "terrain editor"}, {"2d preview", "terrain editor"}};
    // The loop checks that the messages are taken, not what they do. "elsewhere" is in the list to
    // show that a name without a handler of its own is taken too when it comes from the 2D
    // preview's panel.
    for (const auto& t : taken)
        EXPECT_EQ(Send(t.name, t.group), kUITaken) << t.group << " / " << t.name;
    for (const char* name : {"color map icon", "elev new options"})
        EXPECT_EQ(dynamic_cast<CImElement*>(Find(name))->IxImage()->Index(), 0u) << name;
    EXPECT_EQ(dynamic_cast<CImElement*>(Find("filter plugins"))->ImOpacity(), 1.0f);
    // "zoom area" shows the crop square and hides it again.
    EXPECT_EQ(Send("zoom area"), kErrNone);
    EXPECT_TRUE(Find("crop item")->Visible());
    // Sent once more with the square showing: "crop" is taken then as well, and the "zoom area"
    // after it must still find the square there to hide.
    EXPECT_EQ(Send("crop"), kUITaken);
    EXPECT_EQ(Send("zoom area"), kErrNone);
    EXPECT_FALSE(Find("crop item")->Visible());
}

TEST_F(TerrainEditorTest, TheExportRunsWhenItsPostedMessageComesBack)
{
    NewTerrain();
    Edit();
    ASSERT_NE(editor->WorkTerrain()->Material(), nullptr);
    // A new, empty folder makes sure no export plug-in is found, so the export ends with the
    // host's error whatever is installed on the machine.
    const std::string folder = px::TempFolder() + "/t55-terrain-export-none/";
    std::filesystem::create_directories(folder);
    CDocWindow::SetPluginFolder(folder.c_str());
    CUICmFunction& commands = manager->CmdFunction();
    // Commands may already be waiting in the queue. The count before the message is therefore also
    // the index of the entry that "export" adds.
    const uint32_t posted = commands.PostedCount();
    EXPECT_EQ(Send("export"), kErrNone);
    ASSERT_EQ(commands.PostedCount(), posted + 1);
    EXPECT_STREQ(commands.Posted(posted).name, "TerrainExport");
    // Nothing is exported yet: the working terrain still holds the material it was opened with.
    EXPECT_NE(editor->WorkTerrain()->Material(), nullptr);
    // Back from the queue it runs: a folder without export plug-ins is the host's error, and the
    // material the export lent the working terrain is gone again.
    EXPECT_NE(commands.DispatchPosted(), kErrNone);
    EXPECT_EQ(commands.PostedCount(), 0u);
    EXPECT_EQ(editor->WorkTerrain()->Material(), nullptr);
    EXPECT_TRUE(editor->Visible());
    // The plug-in folder is taken back before the directory is removed, so that nothing later in
    // the run looks for plug-ins in a path that no longer exists.
    CDocWindow::SetPluginFolder(nullptr);
    std::filesystem::remove_all(folder);
}

// ---- The deep texture editor's return ----

TEST_F(TerrainEditorTest, APaintedPictureBecomesTheElevationsAsOneStep)
{
    NewTerrain(1000);
    double duration = 10;
    Clock().SetDuration(&duration);
    // The time 12 lies beyond the animation's 10 seconds. A key set there forces the duration up
    // to at least 12, which is how the end of the loop sees that the edit was keyed.
    double now = 12;
    Clock().SetCurrentTime(&now, false);
    Clock().SetAutoKey(true);
    Edit();
    // The refused return comes first, while the terrain is still untouched, so its checks can
    // compare against the original level of 1000.
    for (const bool accepted : {false, true}) {
        auto* picture = new CImage(CImCreation(CAppl::Appl()->SpoolEnv(), 64, 64), CImParms());
        ASSERT_TRUE(picture->IsValid());
        ASSERT_TRUE(picture->SetIVsRGB(0x808080));
        CTerrainEditor::SetPaintedPicture(picture);
        const uint32_t edits = CTerrainEditor::EditCounter();
        CUIMessage message(CUIMessage::kCommand, "terrain editor", "", "dte", 0);
        // The third data word carries the outcome of the texture editor: 0 stands for accepted, 1
        // for cancelled.
        message.m_data[2] = accepted ? 0 : 1;
        const int32_t answer = editor->HandleUIMessage(message);
        if (!accepted) {
            // A cancelled return is the base handler's: nothing changes and the picture waits.
            EXPECT_EQ(answer, kErrNone);
            EXPECT_EQ(CTerrainEditor::PaintedPicture(), picture);
            EXPECT_EQ(Level(*editor->WorkTerrain()), 1000);
            continue;
        }
        EXPECT_EQ(answer, kUITaken);
        EXPECT_EQ(CTerrainEditor::PaintedPicture(), nullptr);
        EXPECT_EQ(CTerrainEditor::EditCounter(), edits + 1);
        EXPECT_EQ(editor->WorkTerrain()->GridSize(), 64);
        // The grey 0x80 becomes the high byte of the elevation and the low byte stays 0, so the
        // level is 0x8000 and not 0x8080. The grid takes the picture's side, 64.
        EXPECT_EQ(Level(*editor->WorkTerrain()), 0x8000);
        // The terrain kept from before the edit still has the old grid and the old level, although
        // the working copy has changed its size.
        EXPECT_EQ(editor->BeforeTerrain()->GridSize(), kGrid);
        EXPECT_EQ(Level(*editor->BeforeTerrain()), 1000);
        // Keyed at the current time: the animation now reaches it.
        EXPECT_GE(Clock().Duration(), 12);
    }
    // A picture whose side is no power of two keeps that side as the grid.
    auto* odd = new CImage(CImCreation(CAppl::Appl()->SpoolEnv(), 129, 129), CImParms());
    ASSERT_TRUE(odd->SetIVsRGB(0x808080));
    CTerrainEditor::SetPaintedPicture(odd);
    CUIMessage back(CUIMessage::kCommand, "terrain editor", "", "dte", 0);
    EXPECT_EQ(editor->HandleUIMessage(back), kUITaken);
    EXPECT_EQ(editor->WorkTerrain()->GridSize(), 129);
    EXPECT_EQ(Level(*editor->WorkTerrain()), 0x8000);
    Clock().SetAutoKey(false);
}

TEST_F(TerrainEditorTest, AfterATextureEditTheEditorCommitsAndOpensAgain)
{
    C3dHeightField* terrain = NewTerrain(1000);
    Edit();
    C3dHeightField* edited = editor->EditedTerrain();
    Fill(*editor->WorkTerrain(), 3000);
    // No painted picture is waiting this time and the data words are left alone. The return then
    // counts as accepted and makes the editor write the working copy to the duplicate and open it
    // again.
    CUIMessage message(CUIMessage::kCommand, "terrain editor", "", "dte", 0);
    EXPECT_EQ(editor->HandleUIMessage(message), kUITaken);
    EXPECT_EQ(editor->EditedTerrain(), edited);
    EXPECT_EQ(Level(*edited), 3000);
    ASSERT_NE(editor->WorkTerrain(), nullptr);
    EXPECT_EQ(Level(*editor->WorkTerrain()), 3000);
    // The write-back stops at the duplicate. The document's own terrain is replaced by "ok" and
    // not by coming back from the texture editor.
    EXPECT_EQ(Level(*terrain), 1000);
}

// ---- Picture sources ----

TEST_F(TerrainEditorTest, AKeptTerrainSourceWithoutTerrainFallsBack)
{
    NewTerrain(0xFFFF);
    Edit();
    // Both sources ask for a kept terrain while none has been kept. They fall back differently,
    // source 0 to the edited terrain and source 1 to white, and the kinds themselves are changed,
    // not just the pictures shown.
    editor->SetSourceKinds(CTerrainEditor::kSourceKeptTerrain, CTerrainEditor::kSourceKeptTerrain);
    ASSERT_EQ(editor->UpdatePictureSources(2, 1), 0);
    EXPECT_EQ(editor->Source0Kind(), CTerrainEditor::kSourceEditedTerrain);
    EXPECT_EQ(editor->Source1Kind(), CTerrainEditor::kSourceWhite);
    ASSERT_EQ(Send("elev pictures tab", "elevation panel"), kUITaken);
    // The top elevation shows as grey 254 (the terrain's own grey conversion), white as 255, the
    // even blend of the two as 254.
    const struct {
        const char* name;
        uint32_t colour;
    } shown[] = {{"image src0", 0xFEFEFE}, {"image src1", 0xFFFFFF}, {"image dest", 0xFEFEFE}};
    // Shown reads in the window's own coordinates, whereas the elements' rectangles come out in
    // desktop coordinates, so the window's corner is subtracted.
    const C2iVector origin = editor->Destination().TopLeft();
    for (const auto& s : shown) {
        CElement* well = Find(s.name);
        const CiRect r = well->LocalToPelixDesktop(well->LocalLocation());
        EXPECT_EQ(Shown(r.left - origin.x + 10, r.top - origin.y + 10), s.colour) << s.name;
    }
    // A new document puts the sources and the tab back.
    ASSERT_EQ(Send("cancel"), kUITaken);
    editor->SetSourceKinds(128, 64);
    editor->ResetPictureSources();
    EXPECT_EQ(editor->Tab(), 0);
    EXPECT_EQ(editor->Source0Kind(), CTerrainEditor::kSourceEditedTerrain);
    EXPECT_EQ(editor->Source1Kind(), CTerrainEditor::kSourceWhite);
}

// ---- Previews and the filtering tab ----

TEST_F(TerrainEditorTest, TheThreeDPreviewShowsTheWorkingTerrain)
{
    // Resetting the view goes back to the zoom and height scale the set-up found.
    EXPECT_DOUBLE_EQ(CTerrainEditor::Start3dZoom(), 0.55);
    EXPECT_DOUBLE_EQ(CTerrainEditor::Start3dHeightScale(), 1.5);
    NewTerrain(0);
    Edit();
    CElement* preview = Find("3d preview");
    const C2iVector origin = editor->Destination().TopLeft();
    const CiRect r = preview->LocalToPelixDesktop(preview->LocalLocation());
    // Counts the samples, six pixels apart each way, that differ from the preview's ground colour.
    // That is a rough measure of the area the terrain covers, enough to compare two states without
    // depending on exact shading.
    const auto lit = [&] {
        uint32_t count = 0;
        for (int32_t y = r.top + 4; y < r.bottom; y += 6)
            for (int32_t x = r.left + 4; x < r.right; x += 6)
                count += Shown(x - origin.x, y - origin.y) != CTerrainEditor::kPreview3dGround ? 1 : 0;
        return count;
    };
    const uint32_t low = lit();
    // The ground square is drawn over the preview's dark ground.
    EXPECT_GT(low, 20u);
    // Raised, the terrain stands out of its square and covers more of the preview.
    Fill(*editor->WorkTerrain(), 0xFFFF);
    // Writing elevations does not redraw anything by itself; without this call the second count
    // would be taken from the old picture.
    ASSERT_EQ(editor->RefreshPreviews(), 0);
    EXPECT_GT(lit(), low);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorTest, TheFilteringTabShowsTheCurveAndTheTerrainThroughIt)
{
    // Grey 0x80 in the 2D image: the identity curve shows it through the grey map as itself,
    // within the rounding of two greys to a curve entry.
    NewTerrain(0x8000);
    Edit();
    ASSERT_EQ(Send("elev filtering tab", "elevation panel"), kUITaken);
    EXPECT_EQ(editor->Tab(), 1);
    EXPECT_TRUE(Find("filtering panel")->Visible());
    EXPECT_FALSE(Find("elevation panel")->Visible());
    const C2iVector origin = editor->Destination().TopLeft();
    CElement* dest = Find("filter dest image");
    const CiRect d = dest->LocalToPelixDesktop(dest->LocalLocation());
    const uint32_t grey = Shown(d.left - origin.x + 20, d.top - origin.y + 20);
    // The shift binds tighter than the mask, so this compares the red byte with the blue one:
    // equal bytes are expected of a grey.
    EXPECT_EQ(grey >> 16 & 0xFF, grey & 0xFF);
    EXPECT_NEAR(double(grey & 0xFF), 128.0, 2.0);
    // The curve: mid grey above it (top left, where it starts at 0), the black map below it.
    CElement* curve = Find("filter src image");
    // The identity curve rises from the bottom left to the top right. The top left corner
    // therefore lies above it and the bottom right corner below, and one sample in each is enough
    // to see both sides.
    const CiRect c = curve->LocalToPelixDesktop(curve->LocalLocation());
    EXPECT_EQ(Shown(c.left - origin.x + 1, c.top - origin.y + 1), CTerrainLUT::kAboveCurve);
    EXPECT_EQ(Shown(c.right - origin.x - 2, c.bottom - origin.y - 2), 0u);
    ASSERT_EQ(Send("filter elevation tab", "filtering panel"), kUITaken);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

// ---- Background ----

TEST_F(TerrainEditorTest, TheTintRamp)
{
    // The brightest channel of the tint reaches 255 at the top of the ramp and the others keep
    // their proportion. For 0x718074 that is green, 128: red becomes 113 * 255 / 128 = 225 (0xE1)
    // and blue 116 * 255 / 128 = 231 (0xE7). At index 64 the same tint gives 56, 64 and 58. A
    // black tint has no brightest channel to scale by and must stay black.
    const struct {
        uint32_t tint;
        uint8_t index;
        uint32_t expected;
    } cases[] = {
        {0xFF718074, 255, 0xFFE1FFE7},
        {0xFF718074, 64, 0xFF38403A},
        {0xFF000000, 255, 0xFF000000},
        {0xFF000000, 0, 0xFF000000},
    };
    for (const auto& c : cases) {
        // The ramp is shared by the whole class, so it has to be built for this tint before an
        // entry is read.
        CTerrainEditor::BuildTintRamp(CImVector(c.tint));
        EXPECT_EQ(CTerrainEditor::TintRampEntry(c.index).Get(), c.expected) << std::hex << c.tint;
    }
}

TEST_F(TerrainEditorTest, TheDitherGeneratorIsRepeatableFromItsSeed)
{
    // The generator's state is shared as well: InitR250 fills it from the seed source and NextR250
    // draws from it. Of the 300 draws the first 250 have no predecessor far enough back, which
    // leaves 50, numbers 250 to 299, for the recurrence.
    CRand15 a(7);
    CTerrainEditor::InitR250(a);
    std::vector<uint32_t> first;
    for (int i = 0; i < 300; ++i)
        first.push_back(CTerrainEditor::NextR250());
    // A new source with the same seed is needed, since the first one has moved on while filling
    // the table.
    CRand15 b(7);
    CTerrainEditor::InitR250(b);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(CTerrainEditor::NextR250(), first[size_t(i)]);
    // x(n) = x(n - 250) xor x(n - 147).
    for (size_t n = 250; n < first.size(); ++n)
        EXPECT_EQ(first[n], first[n - 250] ^ first[n - 147]) << n;
}

TEST_F(TerrainEditorTest, TheBackgroundIsTintedOrPlain)
{
    NewTerrain();
    Edit();
    // Beside the panels: between the brush controls and the 2D preview's panel.
    const int32_t x = 200;
    const int32_t y = 100;
    const CiRect brush = Find("Pnel Brush Controls")->Location();
    const CiRect preview = Find("Pnel 2d preview")->Location();
    ASSERT_TRUE(y >= brush.bottom && y < preview.top);
    const uint32_t tinted = Shown(x, y);
    // The dither makes it impossible to say which entry a given pixel shows, so the pixel is
    // accepted if it matches one of the 256.
    bool onRamp = false;
    // Built here from the expected tint, replacing whatever ramp the editor left, so that the
    // pixel is compared with this tint and not merely with the editor's own table.
    CTerrainEditor::BuildTintRamp(CImVector(0xFF718074u));
    for (uint32_t i = 0; i < 256; ++i)
        onRamp = onRamp || (CTerrainEditor::TintRampEntry(uint8_t(i)).Get() & 0xFFFFFFu) == tinted;
    EXPECT_TRUE(onRamp) << std::hex << tinted;
    // Black could stand at the dark end of the ramp, so a background that was never drawn might
    // pass the search above. This check rules that out.
    EXPECT_NE(tinted, 0u);

    // The switch just records the choice; SetupBackground carries it out. The two calls therefore
    // go together, here and on the way back.
    editor->SetPlainBackground(true);
    editor->SetupBackground();
    const CIxColor plain(*env, 0, 0);
    ASSERT_TRUE(plain.IsValid());
    EXPECT_EQ(Shown(x, y), plain.Color(0).Get() & 0xFFFFFFu);
    editor->SetPlainBackground(false);
    editor->SetupBackground();
    EXPECT_EQ(Shown(x, y) != (plain.Color(0).Get() & 0xFFFFFFu), true);
}

TEST_F(TerrainEditorTest, WithoutItsPictureTheBackgroundDrawsNothing)
{
    CElement* background = Find("bk");
    ASSERT_NE(background, nullptr);
    CTerrainEditor::ReleaseBackground();
    CImage target(CImCreation(CAppl::Appl()->SpoolEnv(), 64, 64), CImParms());
    ASSERT_TRUE(target.IsValid());
    ASSERT_TRUE(target.SetIVsRGB(0x123456));
    // The drawing is given the element's own fill layer where it has one. On some other layer it
    // might have nothing to draw anyway, and an untouched target would then prove nothing.
    const auto* coloured = dynamic_cast<const CCoElement*>(background);
    const uint32_t layer = coloured != nullptr ? coloured->FillLayer() : 1;
    EXPECT_EQ(CTerrainEditor::DrawTintedBackground(background, layer, &target), 0);
    CImNavigator pixels(&target, {.changed = true});
    uint32_t others = 0;
    for (int32_t y = 0; y < 64; ++y) {
        const CImVector* row = pixels.Row(uint32_t(y));
        ASSERT_NE(row, nullptr);
        for (int32_t x = 0; x < 64; ++x)
            others += (row[x].Get() & 0xFFFFFFu) != 0x123456u ? 1 : 0;
    }
    EXPECT_EQ(others, 0u);
    // The next set-up of the background loads it again.
    editor->SetupBackground();
}

// ---- New documents ----

TEST_F(TerrainEditorTest, ResetTimeScaleChangesOnlyTheScale)
{
    // The scale is first dragged away from its start, and the assertion confirms it. Otherwise a
    // reset that did nothing would pass.
    editor->TimeControls().DragTimeScale(1);
    ASSERT_NE(editor->SecondsPerPixel(), CTimeControls::kStartSecondsPerPixel);
    EXPECT_EQ(editor->ResetTimeScale(), 0);
    EXPECT_EQ(editor->SecondsPerPixel(), CTimeControls::kStartSecondsPerPixel);
    // The reset must work on an editor that has not been opened, and it must not show the window
    // while doing so.
    EXPECT_FALSE(editor->Visible());
}
