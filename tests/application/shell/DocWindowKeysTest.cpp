// The document window's keys: the drag constraint, the view camera's turns and moves, nudges,
// Boolean modes and deletion.
#include "application/editing/DragTranslation.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/objects/3dGroup.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/framework/spool/ResListSupport.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace {

// These letter codes are the numbers in the second field of the "key commands" rows below: 'X' is
// 88, 'Y' 89, 'C' 67 and 'Z' 90. Change one together with its row, or the held key no longer
// matches the command.
constexpr uint32_t kKeyX = 'X';
constexpr uint32_t kKeyY = 'Y';
constexpr uint32_t kKeyC = 'C';
constexpr uint32_t kKeyZ = 'Z';

// Gives each test a window of its own without a new document. The window is built from the base
// fixture's cf and interface, so it is created after the base set-up and destroyed before the base
// tear-down.
class DocWindowKeysTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        // The held keys are state shared by the whole process, so a key left down by an earlier
        // test would otherwise count here.
        px::HeadlessResetInput();
        window = std::make_unique<CDocWindow>(&cf, interface);
        ASSERT_TRUE(window->IsValid());
    }
    void TearDown() override
    {
        px::HeadlessResetInput();
        window.reset();
        InterfaceFilesTest::TearDown();
    }

    std::unique_ptr<CDocWindow> window;
};

// Commands 0-3 are the X, Y, second Y and Z keys with any modifiers; command 4 (the handle bypass)
// is no constraint.
TEST_F(DocWindowKeysTest, TheConstraintKeysComeFirstThenTheModifiers)
{
    CResFile file;
    // The second field of a row is its key code. Commands 1 and 2 are both Y constraints, on the
    // keys 89 and 67, and command 4 sits on 66, which is 'B'.
    ASSERT_EQ(file.Add("ixtx", 128,
                  IxTextList({"x,88,0,0,2,2,2,2", "y,89,0,0,2,2,2,2", "y2,67,0,0,2,2,2,2", "z,90,0,0,2,2,2,2",
                      "bypass,66,0,0,2,2,2,2"}),
                  "key commands"),
        0);
    ASSERT_EQ(window->KeyCommands().Load(file.Env(), "key commands"), 0);
    struct Row {
        std::initializer_list<uint32_t> held;
        int32_t constraint;
    };
    // The rows fix the order of precedence. Z and X together give X's 4, and X with Control and
    // Alt still gives 4 instead of the modifiers' 1. The modifiers count when no constraint key is
    // down: both give 1, Alt alone 2, Control alone 3, and Shift alone nothing.
    const Row rows[] = {
        {{kKeyX}, 4},
        {{kKeyY}, 5},
        {{kKeyC}, 5},
        {{kKeyZ}, 6},
        {{kKeyZ, kKeyX}, 4},
        {{kKeyX, px::kKeyControl, px::kKeyAlt}, 4},
        {{'B'}, 0},
        {{}, 0},
        {{px::kKeyControl, px::kKeyAlt}, 1},
        {{px::kKeyAlt}, 2},
        {{px::kKeyControl}, 3},
        {{px::kKeyShift}, 0},
    };
    for (uint32_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        // Without this the keys of earlier rows stay down: X from the first row would still give 4
        // in the second, where Y's 5 is expected.
        px::HeadlessResetInput();
        for (uint32_t key : row.held)
            px::HeadlessSetKeyDown(key, true);
        CDragTranslation drag;
        // No row expects -1, so the rows that expect 0 pass only if DragConstraint really writes
        // the 0.
        drag.m_nConstraint = -1;
        window->DragConstraint(drag);
        EXPECT_EQ(drag.m_nConstraint, row.constraint) << "row " << i;
    }
}

// A clock of one millisecond a reading that lets the held key go once gReleaseAt has passed.
uint32_t gNow = 0;
// The reading of gNow at which the held key goes up; it has no effect while gHeldKey is 0.
uint32_t gReleaseAt = 0;
uint32_t gHeldKey = 0;
// Time moves only when it is read, so a loop that polls the timer runs through a long hold without
// waiting. How much time a pass takes depends on how often it reads the clock, which is why the
// tests of held keys accept a range of steps.
uint32_t HoldingClock()
{
    ++gNow;
    // With gNow at 1000 and a hold of 1000 ms, gReleaseAt is 2000 and the thousandth reading lets
    // the key go.
    if (gHeldKey != 0 && gNow >= gReleaseAt) {
        px::HeadlessSetKeyDown(gHeldKey, false);
        // Clearing the key makes the release happen once; later readings leave the key state
        // alone.
        gHeldKey = 0;
    }
    return gNow;
}

// The factor is slightly smaller than pi / 180. Over five degrees the difference is about 1.8e-8,
// more than the 1e-9 the heading checks allow, so a more exact constant would make them fail.
constexpr double kFiveDegrees = 5 * 0.01745328888889;

// Sends key messages straight to the window's HandleKeyDown, with the modifiers and the time
// simulated, on a new document for each test.
class DocWindowKeyCommandsTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        px::HeadlessResetInput();
        gNow = 1000;
        gHeldKey = 0;
        CTimer::SetClock(&HoldingClock);
    }
    void TearDown() override
    {
        // The clock is a shared function pointer; left in place, it would go on supplying the time
        // to later tests.
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        NewDocumentTest::TearDown();
    }
    // The key-down of key with the modifiers held; with holdMs the key stays down that long.
    int32_t Press(uint32_t key, std::initializer_list<uint32_t> modifiers = {}, uint32_t holdMs = 0)
    {
        for (uint32_t modifier : modifiers)
            px::HeadlessSetKeyDown(modifier, true);
        // With holdMs 0 the message is sent while the key itself reads as up, so a command that
        // repeats while its key is down acts just once.
        if (holdMs > 0) {
            px::HeadlessSetKeyDown(key, true);
            gHeldKey = key;
            gReleaseAt = gNow + holdMs;
        }
        CPlatformData data(window->DestWindow(), CPlatformData::kKeyDown, key, 1);
        data.SetMessage0(key);
        data.SetMessage1(key);
        const int32_t result = window->HandleKeyDown(&data);
        // Lets the modifiers go as well, so the next Press or Type starts with no key down.
        px::HeadlessResetInput();
        return result;
    }
    // Sends a character instead of a key-down. It neither sets nor resets modifiers, so a caller
    // that wants Alt must hold it and let it go itself.
    int32_t Type(uint32_t character)
    {
        CPlatformData data(window->DestWindow(), CPlatformData::kChar, character, 1);
        data.SetMessage0(character);
        return window->HandleKeyDown(&data);
    }
    // Makes the perspective camera the active one, because the arrow keys act on the active
    // camera. Its turns and moves are recorded for undo, unlike the director's.
    C3dCamera* SceneCamera()
    {
        C3dCamera* camera = Doc().StandardCamera(C3dDocument::kPerspective);
        Doc().SetActiveCamera(camera);
        return camera;
    }
};

TEST_F(DocWindowKeyCommandsTest, ControlRightHeldASecondTurnsAtOnceThenEveryTenMilliseconds)
{
    C3dCamera* camera = SceneCamera();
    const double before = camera->Heading();
    EXPECT_EQ(Press(px::kKeyRight, {px::kKeyControl}, 1000), kUITaken);
    const double steps = (camera->Heading() - before) / kFiveDegrees;
    // The heading must have changed by whole five-degree steps, whatever their number.
    EXPECT_NEAR(steps, std::round(steps), 1e-6);
    EXPECT_GE(steps, 45);
    EXPECT_LE(steps, 51);
    // The fast-drawing switch must be off again once the key is up.
    EXPECT_FALSE(window->FastDrawing());
    // The whole turn is one undo step.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_NEAR(camera->Heading(), before, 1e-9);

    // A press that is let go at once turns once; Up and Down turn the pitch.
    const double pitch = camera->Pitch();
    EXPECT_EQ(Press(px::kKeyLeft, {px::kKeyControl}), kUITaken);
    EXPECT_NEAR(camera->Heading(), before - kFiveDegrees, 1e-9);
    EXPECT_EQ(Press(px::kKeyUp, {px::kKeyControl}), kUITaken);
    EXPECT_NEAR(camera->Pitch(), pitch + kFiveDegrees, 1e-9);
}

TEST_F(DocWindowKeyCommandsTest, TheDirectorTurnsWithoutAnUndoStep)
{
    C3dCamera* director = Doc().StandardCamera(C3dDocument::kDirector);
    Doc().SetActiveCamera(director);
    const double before = director->Heading();
    EXPECT_EQ(Press(px::kKeyRight, {px::kKeyControl}), kUITaken);
    EXPECT_NEAR(director->Heading(), before + kFiveDegrees, 1e-9);
    // The document is new and nothing else here pushes an action, so an empty ring proves that the
    // turn recorded none.
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
}

TEST_F(DocWindowKeyCommandsTest, ControlAltArrowsMoveThePivotByOnePointZeroTwoFour)
{
    C3dCamera* camera = SceneCamera();
    C3dVector before;
    camera->LinkPosition(before);
    EXPECT_EQ(Press(px::kKeyUp, {px::kKeyControl, px::kKeyAlt}), kUITaken);
    C3dVector after;
    camera->LinkPosition(after);
    const double moved = std::sqrt((after.x - before.x) * (after.x - before.x)
        + (after.y - before.y) * (after.y - before.y) + (after.z - before.z) * (after.z - before.z));
    EXPECT_NEAR(moved, 1.024, 1e-9);
    // Up moves against the camera's third axis.
    const C34Matrix& world = camera->Placement().WorldMatrix();
    // Elements 6 and 8 are the x and z of the third axis. Together with the length checked above
    // they settle y except for its sign.
    EXPECT_NEAR(after.x - before.x, -1.024 * world.m[6], 1e-9);
    EXPECT_NEAR(after.z - before.z, -1.024 * world.m[8], 1e-9);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    camera->LinkPosition(after);
    ExpectNear(after, before);
}

TEST_F(DocWindowKeyCommandsTest, NudgesMoveTheSelectionByTheirStepAsOneUndoStep)
{
    C3dObject* ball = AddSphere(C3dVector(0, 1, 0), 1);
    Select({ball});
    struct SCase {
        uint32_t key;
        std::initializer_list<uint32_t> modifiers;
        C3dVector move;
    };
    // The modifiers choose the step: 0.5 plain, 1.0 with Shift, 1/128 with Alt and 0.25 with both.
    // Left and Right move along x, 0x21 and 0x22 up and down y, Up and Down along z.
    const SCase cases[] = {
        {px::kKeyRight, {}, {0.5, 0, 0}},
        {px::kKeyLeft, {px::kKeyShift}, {-1.0, 0, 0}},
        {px::kKeyRight, {px::kKeyAlt}, {0.0078125, 0, 0}},
        {0x22, {px::kKeyAlt, px::kKeyShift}, {0, -0.25, 0}},
        {0x21, {}, {0, 0.5, 0}},
        {px::kKeyUp, {}, {0, 0, 0.5}},
        {px::kKeyDown, {px::kKeyShift}, {0, 0, -1.0}},
    };
    for (const SCase& c : cases) {
        const C3dVector before = World(ball);
        EXPECT_EQ(Press(c.key, c.modifiers), kUITaken) << c.key;
        const C3dVector after = World(ball);
        EXPECT_NEAR(after.x - before.x, c.move.x, 1e-6) << c.key;
        EXPECT_NEAR(after.y - before.y, c.move.y, 1e-6) << c.key;
        EXPECT_NEAR(after.z - before.z, c.move.z, 1e-6) << c.key;
        ASSERT_EQ(Doc().UndoRing().Undo(), 0);
        ExpectNear(World(ball), before);
        // Redo leaves the ball moved, so the next case starts from a new place; that is why before
        // is read again in each pass.
        ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    }
    // Held: at once, after 500 ms, then every 50 ms.
    const C3dVector before = World(ball);
    EXPECT_EQ(Press(px::kKeyRight, {}, 1000), kUITaken);
    const double steps = (World(ball).x - before.x) / 0.5;
    // A hold of 1000 ms gives one step at once and at most eleven more, at 500, 550 and so on to
    // 1000, hence the upper limit of 12.
    EXPECT_GE(steps, 9);
    EXPECT_LE(steps, 12);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ExpectNear(World(ball), before);
}

TEST_F(DocWindowKeyCommandsTest, ShiftNSetsTheNegativeBitDeepAndShiftOClearsIt)
{
    C3dObject* a = AddSphere(C3dVector(0, 1, 0), 1);
    C3dObject* b = AddSphere(C3dVector(3, 1, 0), 1);
    Select({a, b});
    C3dObject* group = nullptr;
    ASSERT_EQ(window->GroupSelection({.outGroup = &group, .name = "pair"}), 0);
    ASSERT_NE(group, nullptr);
    // Only the group is selected, so a change in a and b shows that the key reached the members.
    Select({group});
    constexpr uint32_t kNegative = 0x10;
    // The mask covers three bits, 0x8, 0x10 and 0x20. Comparing the masked value for equality also
    // checks that setting one bit leaves the other two clear.
    constexpr uint32_t kBits = 0x38;
    EXPECT_EQ(Press('N', {px::kKeyShift}), kUITaken);
    for (C3dObject* object : {group, a, b})
        EXPECT_EQ(object->Flags2() & kBits, kNegative);
    EXPECT_EQ(Press('O', {px::kKeyShift}), kUITaken);
    for (C3dObject* object : {group, a, b})
        EXPECT_EQ(object->Flags2() & kBits, 0u);
    // Undo gives the members their bits back too.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    for (C3dObject* object : {group, a, b})
        EXPECT_EQ(object->Flags2() & kBits, kNegative);
    // Without Shift only the selected object changes.
    EXPECT_EQ(Press('P'), kUITaken);
    // The group goes from 0x10 to 0x8, so P replaces the negative bit instead of adding to it.
    EXPECT_EQ(group->Flags2() & kBits, 0x8u);
    EXPECT_EQ(a->Flags2() & kBits, kNegative);
}

TEST_F(DocWindowKeyCommandsTest, DeleteIsTheKeyDownNotTheCharacterOfThePeriod)
{
    C3dObject* ball = AddSphere(C3dVector(0, 1, 0), 1);
    Select({ball});
    // The period's character code is 0x2E, the same number as the key-down sent below. Only the
    // kind of message tells them apart, and a typed period must not delete the ball.
    EXPECT_NE(Type('.'), kUITaken);
    EXPECT_TRUE(InScene(ball));
    EXPECT_EQ(Press(0x2E), kUITaken);
    EXPECT_FALSE(InScene(ball));
    // Undo brings it back.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_TRUE(InScene(ball));
}

TEST_F(DocWindowKeyCommandsTest, StarAndSlashScaleEqualsResetsAndAltEqualsSnaps)
{
    // The centre starts off the 2-unit grid on all three axes, so the snap at the end has to move
    // it.
    C3dObject* ball = AddSphere(C3dVector(0.7, 1.3, -0.4), 1);
    Select({ball});
    // Reads the bounds again at each call, so it gives the width after the latest key.
    const auto size = [&] {
        const C3dBox& box = ball->WorldBounds();
        return box.max.x - box.min.x;
    };
    // '=' gives unit size.
    EXPECT_EQ(Type('='), kUITaken);
    const double unit = size();
    EXPECT_EQ(Type('*'), kUITaken);
    EXPECT_NEAR(size(), 2 * unit, 1e-6);
    EXPECT_EQ(Type('/'), kUITaken);
    EXPECT_EQ(Type('/'), kUITaken);
    EXPECT_NEAR(size(), unit / 2, 1e-6);
    // Each is one undo step.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_NEAR(size(), unit, 1e-6);

    // Doubles the ball first, so that '=' has a size to reset.
    EXPECT_EQ(Type('*'), kUITaken);
    EXPECT_EQ(Type('='), kUITaken);
    EXPECT_NEAR(size(), unit, 1e-6);

    // Alt: the box's centre onto the 2-unit grid.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    EXPECT_EQ(Type('='), kUITaken);
    px::HeadlessResetInput();
    const C3dVector c = ball->WorldBounds().Centre();
    // std::remainder measures from the nearest multiple of 2, so a coordinate a hair below 2 gives
    // almost 0; std::fmod would give almost 2.
    for (const double v : {c.x, c.y, c.z})
        EXPECT_NEAR(std::remainder(v, 2.0), 0, 1e-6) << v;
    // Nothing selected: taken, nothing done.
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    EXPECT_EQ(Type('*'), kUITaken);
}

TEST_F(DocWindowKeyCommandsTest, TabStepsTheSelectionEnterKeepsTheManipulatorsEscapeSwitchesTheDisplay)
{
    C3dObject* a = AddSphere(C3dVector(0, 1, 0), 1);
    C3dObject* b = AddSphere(C3dVector(3, 1, 0), 1);
    Select({a});
    EXPECT_EQ(Press(0x09), kUITaken);
    ASSERT_EQ(Selected().size(), 1u);
    // The test asks for some object other than a and does not fix which, so b is never compared.
    EXPECT_NE(Selected()[0], a);
    const C3dObject* stepped = Selected()[0];
    // Shift adds the next object instead.
    EXPECT_EQ(Press(0x09, {px::kKeyShift}), kUITaken);
    EXPECT_EQ(Selected().size(), 2u);
    EXPECT_EQ(Selected()[0], stepped);
    static_cast<void>(b);

    EXPECT_EQ(Press(0x0D), kUITaken);
    EXPECT_NE(window->BoundsManipulator(), nullptr);

    const uint32_t shown = window->ViewState() & CDocWindow::kViewLowBits;
    EXPECT_EQ(Press(px::kKeyEscape), kUITaken);
    EXPECT_NE(window->ViewState() & CDocWindow::kViewLowBits, shown);
    // Shift with Escape is no display switch.
    const uint32_t switched = window->ViewState();
    EXPECT_NE(Press(px::kKeyEscape, {px::kKeyShift}), kUITaken);
    EXPECT_EQ(window->ViewState(), switched);
}

TEST_F(DocWindowKeyCommandsTest, ControlDigitsBringThePalettesForward)
{
    const char* const names[] = {"create text", "edit text", "sky&fog text", "control palette",
        "time palette show", "display palette"};
    for (uint32_t i = 0; i < 6; ++i) {
        heard.clear();
        // Control with '1' sends the first name and with '6' the last. Clearing the record before
        // each press makes the size check mean exactly one message per key.
        Press('1' + i, {px::kKeyControl});
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], names[i]);
    }
    // Another Control key is taken and does nothing.
    heard.clear();
    EXPECT_EQ(Press('K', {px::kKeyControl}), kUITaken);
    EXPECT_TRUE(heard.empty());
}

} // namespace

TEST_F(DocWindowKeyCommandsTest, ControlAltPMakesAPathAndControlAltOPathsFromTheMotion)
{
    // Counts the table's objects tagged "path", passing over empty entries. The table is held
    // while it is walked; if the hold fails the count is 0.
    const auto paths = [&] {
        uint32_t count = 0;
        C3dObjectSpoolTable& table = Doc().ObjectTable();
        const CHolder hold(&table);
        for (uint32_t i = 0; hold.IsHeld() && i < table.Count(); ++i)
            if (C3dObject* object = TableObjectAt(table, i);
                object != nullptr && object->ClassTag() == FourCharCode("path"))
                ++count;
        return count;
    };
    EXPECT_EQ(Press('P', {px::kKeyControl, px::kKeyAlt}), kUITaken);
    EXPECT_EQ(paths(), 1u);
    // A ball that moves from one key to the next gives its path.
    C3dObject* ball = AddSphere(C3dVector(0, 1, 0), 1);
    bool changed = false;
    ASSERT_EQ(ball->AddKey(0, changed, C3dObject::kTrackLocation), 0);
    // The move must come between the two AddKey calls, since each records where the ball is at
    // that moment. The keys then hold (0, 1, 0) at 0 and (4, 1, 2) at 2.
    ball->SetLinkPosition(C3dVector(4, 1, 2), false);
    ASSERT_EQ(ball->AddKey(2, changed, C3dObject::kTrackLocation), 0);
    Select({ball});
    EXPECT_EQ(Press('O', {px::kKeyControl, px::kKeyAlt}), kUITaken);
    // The path made with P is still in the table, so the one from the motion is the second.
    EXPECT_EQ(paths(), 2u);
}
