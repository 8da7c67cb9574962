/*
 * Drives the edit palette through scripted presses, menu choices and messages and checks what
 * happens to the document. The usual path is Sphere, then Select, then Drag, which scripts the
 * pointer and offers a press to the palette; the test then reads size, place or direction from the
 * object and looks at the undo ring. Menus are answered by the base fixture from gChoice, and
 * broadcasts are read back with Heard. Modifier keys stay down until teardown resets the input, so
 * tests set them just before the drags that need them.
 */
#include "application/palettes/EditPalette.h"
#include "application/editing/BoundsManipObj.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/palettes/IconPaletteFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>

namespace {

std::vector<uint32_t> gSeenTicks;

} // namespace

class EditPaletteTest : public IconPaletteTest<CEditPalette> {
protected:
    // Default hold after a move in Drag, in scripted steps. It has to outlast one full step of a
    // control, or a move would go unseen.
    static constexpr uint32_t kStepReadings = 24;

    void SetUp() override
    {
        SetUpPalette("editpalette.dat");
        ASSERT_EQ(palette->SetDocWindow(manager->DocWindow()), 0);
        ShowPalette();
        // gInspect is static and SetUpPalette does not reset it, so a hook left by an earlier test
        // would still be called when a menu opens here.
        gInspect = nullptr;
    }

    CDocWindow* Window() { return manager->DocWindow(); }
    // A sphere of size 2 at a point, selected alone.
    C3dObject* Sphere(const C3dVector& at)
    {
        auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
        // These are EXPECT checks because ASSERT returns without a value and so compiles only in
        // functions returning void.
        EXPECT_NE(sphere, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Register(sphere), 0);
        // The defaults go in before the size and place, so that they cannot overwrite the values
        // the tests rely on. Callers pass the result to Select themselves.
        sphere->SetDefaults();
        sphere->SetSize(C3dVector(2, 2, 2));
        sphere->SetLinkPosition(at, false);
        EXPECT_EQ(Window()->RebuildDocumentTables(true), 0);
        return sphere;
    }
    void Select(const std::vector<C3dObject*>& objects)
    {
        // Clearing first makes the given objects the whole selection, added in the order of the
        // list.
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        for (C3dObject* object : objects)
            ASSERT_EQ(Doc().Selection().Add(object, false), 0);
    }
    static C3dVector SizeOf(C3dObject* object)
    {
        C3dVector size;
        object->Size(size);
        return size;
    }
    static C3dVector At(C3dObject* object)
    {
        C3dVector at;
        object->WorldPosition(at);
        return at;
    }
    // Tests keep this pointer from before a drag and compare it afterwards: a different top action
    // shows that the drag recorded an undo step.
    CUndoableAction* TopUndo() { return Doc().UndoRing().TopAction(); }

    // A drag on a control from its image point: the moves (sideways offsets from the press, each
    // followed by a hold), then the release. One step of a control reads the keys and the pointer and
    // redraws, each reading taking a scripted step: a hold shorter than that would let the next move
    // and the release pass inside the step, so that the control never sees them.
    int32_t Drag(const char* name, const C2iVector& local, const std::vector<int32_t>& moves,
        uint32_t hold = kStepReadings)
    {
        CElement* control = Find(name);
        EXPECT_NE(control, nullptr);
        const C2iVector at = Desktop(control, local);
        // The whole gesture is scripted and begun before the press is offered, because the control
        // follows the pointer up to the release before PressAt returns. The script object must
        // therefore live until the end of this function.
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(2);
        // An offset counts from the press, not from the move before: {5, 10} puts the pointer at
        // +5 and then at +10.
        for (int32_t dx : moves)
            input.Move(at.x + dx, at.y).Hold(hold);
        input.Release().Begin();
        return PressAt(control, local);
    }
    int32_t Message(const char* name, const char* group)
    {
        // Hands the command straight to the palette rather than broadcasting it, so the return
        // value is the palette's own answer. The class stays empty and the group is what the tests
        // vary.
        CUIMessage message(CUIMessage::kCommand, name, "", group, 0);
        return palette->HandleUIMessage(message);
    }
};

TEST_F(EditPaletteTest, TheTreeHasItsControlsAndEveryConversion)
{
    for (const char* name : {"resize", "rotate", "reposition", "randomize", "randomize control", "align",
             "align x left", "align all", "convert object", "convert to plane",
             "convert to round parallel light", "materials options", "randomize options", "talk text"})
        EXPECT_NE(Find(name), nullptr) << name;
    EXPECT_EQ(CIconPalette::ImageCount(palette->ResizeElement()), 21u);
    EXPECT_EQ(CIconPalette::ImageCount(palette->RandomizeElement()), 8u);
    // The global pointer must lead to the palette that the fixture built.
    EXPECT_EQ(EditPalettePointer(), palette.get());
    // The resize control's regions: the centre, a side, a corner.
    EXPECT_EQ(CEditPalette::RegionAt(Find("resize"), C2iVector(24, 24)), 1);
    EXPECT_EQ(CEditPalette::RegionAt(Find("resize"), C2iVector(4, 24)), 2);
    EXPECT_EQ(CEditPalette::RegionAt(Find("resize"), C2iVector(40, 40)), 7);
}

// Point (24, 24) is in region 1, the centre, which scales evenly: 2 * 1.05 = 2.1 in x and in y. A
// single Undo must bring back 2, which shows that the whole drag was recorded as one action.
TEST_F(EditPaletteTest, FourPixelsRightOnResizeScaleByExactlyOnePointZeroFiveAsOneUndoStep)
{
    C3dObject* sphere = Sphere(C3dVector(0, 0, 0));
    Select({sphere});
    CUndoableAction* before = TopUndo();
    EXPECT_EQ(Drag("resize", C2iVector(24, 24), {4}), kUITaken);
    EXPECT_NEAR(SizeOf(sphere).x, 2.1, 1e-9);
    EXPECT_NEAR(SizeOf(sphere).y, 2.1, 1e-9);
    EXPECT_NE(TopUndo(), before);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_NEAR(SizeOf(sphere).x, 2, 1e-9);
    // Picture 0 is the resting one, so the control has let go of its pressed look.
    EXPECT_EQ(CIconPalette::ImageIndex(palette->ResizeElement()), 0u);
}

TEST_F(EditPaletteTest, ShiftResizesInStepsOfOneAndAHalfOrTwoThirdsAndSmallMotionDoesNothing)
{
    C3dObject* sphere = Sphere(C3dVector(0, 0, 0));
    Select({sphere});
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    // 20 right and 20 back: the accumulated motion never passes 32.
    static_cast<void>(Drag("resize", C2iVector(24, 24), {20, -20, 10}));
    // The offsets 20, -20 and 10, and their running sum 20, 0, 10, all stay below 32, so no step
    // is taken.
    EXPECT_NEAR(SizeOf(sphere).x, 2, 1e-9);
    // The drags build on each other: 33 pixels right pass the threshold and give 2 * 1.5 = 3, then
    // 33 left give 3 * 2/3 = 2 again.
    static_cast<void>(Drag("resize", C2iVector(24, 24), {33}));
    EXPECT_NEAR(SizeOf(sphere).x, 3, 1e-9);
    static_cast<void>(Drag("resize", C2iVector(24, 24), {-33}));
    EXPECT_NEAR(SizeOf(sphere).x, 2, 1e-9);
}

TEST_F(EditPaletteTest, ShiftRotatesByAnEighthTurnPer64Pixels)
{
    C3dObject* sphere = Sphere(C3dVector(0, 0, 0));
    Select({sphere});
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    CUndoableAction* before = TopUndo();
    // Less than 64 pixels is no step.
    static_cast<void>(Drag("rotate", C2iVector(24, 8), {40}));
    C3dVector x;
    sphere->LinkDirectionX(x);
    EXPECT_NEAR(x.x, 1, 1e-9);
    static_cast<void>(Drag("rotate", C2iVector(24, 8), {64}));
    sphere->LinkDirectionX(x);
    // An eighth turn is 45 degrees, whose sine and cosine are both sqrt(0.5). The x axis moves
    // into the xz plane with y at 0, so the turn is about the vertical axis; fabs leaves its
    // direction open.
    EXPECT_NEAR(std::fabs(x.x), std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(std::fabs(x.z), std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(x.y, 0, 1e-9);
    EXPECT_NE(TopUndo(), before);
    // 40 and then 24 pixels: the second step completes the 64.
    C3dObject* twice = Sphere(C3dVector(5, 0, 0));
    Select({twice});
    // The script puts the pointer at +40 and then at +24 from the press, and the two offsets are
    // expected to add up: 40 + 24 = 64, one eighth turn. A control that took just the last offset
    // would not turn the sphere.
    static_cast<void>(Drag("rotate", C2iVector(24, 8), {40, 24}));
    twice->LinkDirectionX(x);
    EXPECT_NEAR(std::fabs(x.x), std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(std::fabs(x.z), std::sqrt(0.5), 1e-5);
}

TEST_F(EditPaletteTest, InSpinModeTheSelectionKeepsTurningWhileThePointerRests)
{
    C3dObject* still = Sphere(C3dVector(0, 0, 0));
    Select({still});
    // Both drags use the same move and the same hold of 40, so the Control key is the one
    // difference between the two angles.
    static_cast<void>(Drag("rotate", C2iVector(24, 8), {10}, 40));
    C3dVector once;
    still->LinkDirectionX(once);
    C3dObject* spun = Sphere(C3dVector(5, 0, 0));
    Select({spun});
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    static_cast<void>(Drag("rotate", C2iVector(24, 8), {10}, 40));
    C3dVector more;
    spun->LinkDirectionX(more);
    // The plain drag turned 10 half degrees; the spin went on turning over the hold.
    EXPECT_GT(std::fabs(std::atan2(more.z, more.x)), 3 * std::fabs(std::atan2(once.z, once.x)));
}

TEST_F(EditPaletteTest, RepositionByTwentyPixelsMovesOneUnitOrWithAltAFortieth)
{
    C3dObject* sphere = Sphere(C3dVector(0, 0, 0));
    Select({sphere});
    // Twenty pixels make one unit, or 0.05 a pixel. With Alt the same drag adds 1/40 = 0.025,
    // which takes x from 1 to 1.025.
    static_cast<void>(Drag("reposition", C2iVector(12, 8), {20}));
    EXPECT_NEAR(At(sphere).x, 1, 1e-6);
    EXPECT_NEAR(At(sphere).y, 0, 1e-9);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    static_cast<void>(Drag("reposition", C2iVector(12, 8), {20}));
    EXPECT_NEAR(At(sphere).x, 1.025, 1e-6);
    // Each drag is one undo step.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    // One Undo takes back the Alt drag alone: x returns to 1 and not to 0.
    EXPECT_NEAR(At(sphere).x, 1, 1e-6);
}

TEST_F(EditPaletteTest, ARandomizeClickAdvancesTheModeAndEachFivePixelsRightOneMore)
{
    EXPECT_EQ(palette->RandomizeMode(), 0u);
    // With no moves the drag is a plain click, which takes the mode from 0 to 1.
    static_cast<void>(Drag("randomize", C2iVector(12, 12), {}));
    EXPECT_EQ(palette->RandomizeMode(), 1u);
    // Steps at +5 and +10 give 1 + 2 = 3; the release does not add a click's advance on top.
    static_cast<void>(Drag("randomize", C2iVector(12, 12), {5, 10}));
    EXPECT_EQ(palette->RandomizeMode(), 3u);
    // From the last mode a click wraps to the first.
    CIconPalette::ShowImage(palette->RandomizeElement(), 7);
    static_cast<void>(Drag("randomize", C2iVector(12, 12), {}));
    EXPECT_EQ(palette->RandomizeMode(), 0u);
}

TEST_F(EditPaletteTest, RandomizeModeZeroMovesOnlySidewaysAndModeSevenDoesEverything)
{
    C3dObject* sphere = Sphere(C3dVector(0, 0, 0));
    Select({sphere});
    CUndoableAction* before = TopUndo();
    static_cast<void>(Drag("randomize control", C2iVector(12, 12), {6, 12, 18}));
    // In mode 0 height, size and direction must stay as they were. The amounts are random, so the
    // check on x and z asks just for some movement.
    EXPECT_NEAR(At(sphere).y, 0, 1e-9);
    EXPECT_NEAR(SizeOf(sphere).x, 2, 1e-9);
    C3dVector x;
    sphere->LinkDirectionX(x);
    EXPECT_NEAR(x.x, 1, 1e-9);
    EXPECT_GT(std::fabs(At(sphere).x) + std::fabs(At(sphere).z), 1e-6);
    EXPECT_NE(TopUndo(), before);

    CIconPalette::ShowImage(palette->RandomizeElement(), 7);
    C3dObject* other = Sphere(C3dVector(0, 0, 0));
    Select({other});
    static_cast<void>(Drag("randomize control", C2iVector(12, 12), {6, 12, 18}));
    other->LinkDirectionX(x);
    // Mode 0 leaves each of these three terms at zero, so a sum above the tolerance shows that
    // mode 7 reaches further than sideways moves.
    EXPECT_GT(std::fabs(SizeOf(other).x - 2) + std::fabs(x.x - 1) + std::fabs(At(other).y), 1e-6);
}

TEST_F(EditPaletteTest, ChoosingTheTickedTransformItemDoesNothing)
{
    // The first choice below is the ticked item because the window starts in world space; the test
    // depends on that starting point.
    ASSERT_EQ(Window()->EditSpace(), CDocWindow::kEditSpaceWorld);
    gChoice = FourCharCode("wrsp");
    EXPECT_EQ(palette->ShowTransformMenu(C2iVector(10, 10), "resize options"), kUITaken);
    EXPECT_EQ(gMenus, 1);
    EXPECT_TRUE(Heard("edit space").empty());
    gChoice = FourCharCode("obsp");
    EXPECT_EQ(palette->ShowTransformMenu(C2iVector(10, 10), "rotate options"), kUITaken);
    auto got = Heard("edit space");
    // Heard returns everything since the palette was shown, so a count of one also proves that the
    // earlier choice of the ticked item sent nothing.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data0, 1);
    EXPECT_EQ(palette->SpaceCode(), int32_t(FourCharCode("obsp")));
    // After 'cams': the transformation dialog's page of the menu.
    gChoice = FourCharCode("3dtr");
    EXPECT_EQ(palette->ShowTransformMenu(C2iVector(10, 10), "reposition options"), kUITaken);
    got = Heard("3d transformation");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data0, 2);
    EXPECT_EQ(got[0].group, "edit palette");
}

TEST_F(EditPaletteTest, AnchorTwiceLeavesTheAlignToFirstSwitchAsItWas)
{
    gChoice = FourCharCode("anch");
    // The switch is compared with its starting value instead of a fixed one: choosing the item
    // flips it, and choosing it again flips it back.
    const uint8_t before = palette->AlignToFirst();
    EXPECT_EQ(palette->ShowOptionsMenu(C2iVector(10, 10), "align options"), kUITaken);
    EXPECT_NE(palette->AlignToFirst(), before);
    EXPECT_EQ(palette->ShowOptionsMenu(C2iVector(10, 10), "align options"), kUITaken);
    EXPECT_EQ(palette->AlignToFirst(), before);
    // A dismissed menu changes nothing.
    gChoice = 0;
    // With gChoice at 0 Answer reports a dismissed menu, yet the call still counts as taken.
    EXPECT_EQ(palette->ShowOptionsMenu(C2iVector(10, 10), "align options"), kUITaken);
    EXPECT_EQ(palette->AlignToFirst(), before);
    gChoice = FourCharCode("e2dp");
    EXPECT_EQ(palette->ShowOptionsMenu(C2iVector(10, 10), "materials options"), kUITaken);
    EXPECT_EQ(Heard("edit 2d picture").size(), 1u);
}

TEST_F(EditPaletteTest, AlignActsWhateverTheGroupTheOptionMenusOnlyForTheEditPalette)
{
    C3dObject* a = Sphere(C3dVector(-3, 0, 0));
    C3dObject* b = Sphere(C3dVector(4, 1, 0));
    Select({a, b});
    // The spheres start at x = -3 and x = 4. Only equal x values are checked afterwards, not which
    // of the two moved.
    EXPECT_EQ(Message("align x left", "somewhere else"), kUITaken);
    EXPECT_NEAR(At(a).x, At(b).x, 1e-9);
    gChoice = FourCharCode("rnd3");
    Message("randomize options", "somewhere else");
    // gChoice is already set, so an unchanged gMenus shows that no menu was opened for the foreign
    // group, rather than one opened and dismissed.
    EXPECT_EQ(gMenus, 0);
    EXPECT_EQ(Message("randomize options", "edit palette"), kUITaken);
    EXPECT_EQ(gMenus, 1);
    EXPECT_EQ(palette->RandomizeMode(), 3u);
}

TEST_F(EditPaletteTest, TheConvertPopupConvertsTheSelectionToTheChildReleasedOver)
{
    C3dObject* sphere = Sphere(C3dVector(0, 0, 0));
    Select({sphere});
    CElement* popup = Find("convert object");
    CElement* cube = Find("convert to cube");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(cube, nullptr);
    const CiRect rest = popup->Location();
    const C2iVector at = Desktop(popup, C2iVector(12, 12));
    // The cube child lies in the open popup: 265 left of its right edge plus its own place.
    const CiRect place = cube->Location();
    // at.x - 12 is the left edge of the resting popup, + 24 its right edge and - 264 the left edge
    // once open; the child's own place follows, with 10 and 5 to land inside it. In sum x is at.x
    // - 242 + place.left.
    const C2iVector over(at.x - 12 + 24 - 264 + place.left + 10, at.y - 12 + place.top + 5);
    {
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(2).Move(over.x, over.y).Hold(2).Release().Begin();
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(at);
        CElement* hit = nullptr;
        // Called directly with the popup as the pressed element; the script begun above carries
        // the pointer to the child and releases it there.
        static_cast<void>(CEditPalette::ConvertPress(popup, hit, C2iVector(12, 12), data));
    }
    // After the release the popup must be back at its resting size with its children hidden.
    EXPECT_EQ(popup->Location().left, rest.left);
    EXPECT_EQ(popup->Location().right, rest.right);
    EXPECT_EQ(cube->Visible(), 0);
    const auto got = Heard("convert to cube");
    ASSERT_EQ(got.size(), 1u);
    // The message carries the child's name, with the popup's name as its class.
    EXPECT_EQ(got[0].cls, "convert object");
    // Starts as true so that a Contains that left it unwritten would fail the test. The conversion
    // takes the original sphere out of the object system.
    bool inScene = true;
    ASSERT_EQ(Doc().ObjectSystem()->Contains(sphere, inScene), 0);
    EXPECT_FALSE(inScene);
}

TEST_F(EditPaletteTest, ThePulseStartsAtTheFullLevel)
{
    // SetClock takes a plain function, so the lambda cannot capture; a static variable can be read
    // without capturing.
    static uint32_t now = 100000;
    CTimer::SetClock([] { return now; });
    RestAt(Find("randomize control"), C2iVector(12, 12));
    EXPECT_EQ(palette->PulseLevel(), 256);
}

TEST_F(EditPaletteTest, TheAlignToFirstSwitchLivesInThePreferencesBlock)
{
    CPrefsBlock& prefs = PrefsBlock();
    const CPrefsBlock saved = prefs;
    palette->SetAlignToFirst(1);
    // The old palette writes its switch into the block when it is destroyed. The explicit reset is
    // needed because make_unique would otherwise build the new palette first, before the old one
    // had stored anything.
    palette.reset();
    EXPECT_EQ(prefs.editMode, 1);
    prefs.restoreState = 1;
    palette = std::make_unique<CEditPalette>(&manager->CmdFunction(), env);
    ASSERT_EQ(palette->EnsureSetUp(), 0);
    EXPECT_EQ(palette->AlignToFirst(), 1);
    // Without the restore switch the palette starts with the switch off.
    palette.reset();
    // The block still holds the switch as on from the palette just destroyed, so the 0 below comes
    // from restoreState alone.
    prefs.restoreState = 0;
    palette = std::make_unique<CEditPalette>(&manager->CmdFunction(), env);
    ASSERT_EQ(palette->EnsureSetUp(), 0);
    EXPECT_EQ(palette->AlignToFirst(), 0);
    prefs = saved;
}

TEST_F(EditPaletteTest, EachRegionOfTheResizeControlHasItsOwnHelp)
{
    static uint32_t now = 100000;
    CTimer::SetClock([] { return now; });
    CElement* resize = Find("resize");
    RestAt(resize, C2iVector(24, 24));
    auto help = Heard(CUIMessage::kStatusText);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].name, "14Resize");
    EXPECT_EQ(help[0].cls, "11Drag to resize evenly");
    // Emptied so that the count of one below belongs to the second region. The element is the
    // same; only the point inside it differs.
    heard.clear();
    now += 100;
    RestAt(resize, C2iVector(4, 24));
    help = Heard(CUIMessage::kStatusText);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].cls, "11Drag to resize along X");
}

TEST_F(EditPaletteTest, TheEditorButtonsAskForTheMaterialAndTheObjectEditor)
{
    static uint32_t now = 100000;
    CTimer::SetClock([] { return now; });
    struct SCase {
        const char* name;
        const char* title;
    };
    for (const SCase& row :
        {SCase {"edit material", "14Edit material"}, SCase {"edit object", "14Edit object"}}) {
        SCOPED_TRACE(row.name);
        CElement* button = Find(row.name);
        ASSERT_NE(button, nullptr);
        now += 100;
        RestAt(button, C2iVector(12, 12));
        const auto help = Heard(CUIMessage::kStatusText);
        ASSERT_FALSE(help.empty());
        // The newest status text is compared, as others may have been heard before it.
        EXPECT_EQ(help.back().name, row.title);
        // Drops the help texts and, on the second row, what the first button sent, so that the
        // single message expected below comes from this press.
        heard.clear();
        const C2iVector at = Desktop(button, C2iVector(12, 12));
        {
            sdltest::CScriptedInput input;
            input.Press(at.x, at.y).Hold(3).Release().Begin();
            EXPECT_EQ(PressAt(button, C2iVector(12, 12)), kUITaken);
        }
        // The message goes out to whoever opens the editor, with the palette's group.
        const auto sent = Heard(row.name);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].kind, CUIMessage::kCommand);
        EXPECT_EQ(sent[0].group, "edit palette");
        EXPECT_EQ(CIconPalette::ImageIndex(Image(row.name)), 0u);
    }
}
