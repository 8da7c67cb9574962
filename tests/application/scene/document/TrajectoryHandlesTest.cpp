// Trajectory key handles: the modes chosen by the keys held at a press, parameter drags applied to
// every selected key, Shift-clicks on the program's trajectory selection and handles that leave it
// when their companion rebuilds them, Control-clicks on path vertices, the undo step of every press,
// and the texts shown in the control palette.
#include "application/editing/TrajectoryHandle.h"
#include "application/editing/TrajectorySelection.h"
#include "application/editing/undo/UndoManager.h"
#include "application/scene/product/Telmo3dPath.h"
#include "framework/spool/IntlSupport.h"
#include "tests/application/scene/document/HandleFixture.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Every test starts with one selected box and three key handles in a row at x -4, 0 and 4, none of
// them selected. The drags go through the handles' own press, drag and release, without a search
// for the handle under the pointer.
class TrajectoryHandlesTest : public HandleTest {
protected:
    // The base class comes first because it provides the document that Animated and the selection
    // use. A fatal failure in here keeps the test body from running.
    void SetUp() override
    {
        HandleTest::SetUp();
        box = Animated({{-4, 2, 5}, {0, 2, 5}, {4, 2, 5}});
        ASSERT_EQ(doc->Selection().Add(box, true), 0);
        ASSERT_EQ(UI(*box).KeyHandles().Count(), 3u);
    }
    // Looks the handle up on each call. A reference kept over UpdateHandles would point to a
    // handle that has been replaced.
    CTrajectoryHandle& Key(uint32_t i) { return *static_cast<CTrajectoryHandle*>(UI(*box).KeyHandles()[i]); }
    // Projects the key's present position, so the point follows a key that was dragged before.
    C2iVector At(uint32_t i) { return Project(box->LocationKeyValue(i)->position); }
    // A press at key i, a drag by (dx, dy) and the release.
    void DragKey(uint32_t i, int32_t dx, int32_t dy) { DragKeyFrom(i, At(i), dx, dy); }
    // Takes the press point from the caller, for a key whose position gives no useful point in the
    // image. Drag expects the pointer's position and not its offset, hence the sums.
    void DragKeyFrom(uint32_t i, const C2iVector& p, int32_t dx, int32_t dy)
    {
        ASSERT_EQ(Key(i).ButtonDown(*draw, p), 0);
        ASSERT_EQ(Key(i).Drag(*draw, {p.x + dx, p.y + dy}), 0);
        ASSERT_EQ(Key(i).ButtonUp(0, 0), 0);
    }
    C3dLocation& Value(uint32_t i) { return *box->LocationKeyValue(i); }

    TestBox* box = nullptr;
};

} // namespace

TEST_F(TrajectoryHandlesTest, WithBHeldEveryPressEditsBias)
{
    Hold({'B'});
    DragKey(1, 10, 0);
    EXPECT_EQ(Key(1).m_nMode, CTrajectoryHandle::kModeBias);
    DragKey(1, 10, 0);
    EXPECT_EQ(Key(1).m_nMode, CTrajectoryHandle::kModeBias);
    // A pixel is a hundredth: two drags of 10 pixels add 0.1 each, so the second goes on from the
    // value the first left.
    EXPECT_FLOAT_EQ(Value(1).bias, 0.2f);
    EXPECT_EQ(Value(1).tension, 0);
    EXPECT_EQ(Value(1).position, C3dVector(0, 2, 5));
}

TEST_F(TrajectoryHandlesTest, ATensionDragMovesEverySelectedKeyAndAVerticalOneNothing)
{
    // Key 0 is selected but not pressed, key 1 is pressed, and key 2 is neither. The first two
    // must change together.
    ASSERT_EQ(Key(0).Select(), 0);
    Hold({'T'});
    const C2iVector p = At(1);
    ASSERT_EQ(Key(1).ButtonDown(*draw, p), 0);
    // The parameter follows the horizontal motion alone. A drag straight down changes no value and
    // shows no text either.
    ASSERT_EQ(Key(1).Drag(*draw, {p.x, p.y + 25}), 0);
    EXPECT_EQ(Value(1).tension, 0);
    EXPECT_TRUE(host.help.empty());
    // The offset counts from the press: 37 pixels to the left give -0.37.
    ASSERT_EQ(Key(1).Drag(*draw, {p.x - 37, p.y + 25}), 0);
    ASSERT_EQ(Key(1).ButtonUp(0, 0), 0);
    EXPECT_EQ(Value(1).tension, float(-0.37));
    EXPECT_EQ(Value(0).tension, float(-0.37));
    EXPECT_EQ(Value(2).tension, 0);
    // One entry after two drags confirms that the vertical one sent nothing.
    ASSERT_EQ(host.help.size(), 1u);
    EXPECT_EQ(host.help[0].first, "16Tension");
    EXPECT_EQ(host.help[0].second, "10-0.37");
    // The press recorded both keys: one undo puts them back.
    ASSERT_EQ(doc->UndoRing().Undo(), 0);
    EXPECT_EQ(Value(1).tension, float(-0.37));
}

TEST_F(TrajectoryHandlesTest, ATwistDragChangesTwistOnly)
{
    // Key 2 is selected and key 1 pressed, so 50 pixels give both a twist of 0.5 and leave key 0
    // as it was.
    ASSERT_EQ(Key(2).Select(), 0);
    Hold({px::kKeyAlt});
    DragKey(1, 50, 0);
    EXPECT_EQ(Key(1).m_nMode, CTrajectoryHandle::kModeTwist);
    for (uint32_t i : {1u, 2u}) {
        EXPECT_FLOAT_EQ(Value(i).twist, 0.5f) << i;
        EXPECT_EQ(Value(i).bias, 0) << i;
        EXPECT_EQ(Value(i).tension, 0) << i;
    }
    EXPECT_EQ(Value(0).twist, 0);
}

TEST_F(TrajectoryHandlesTest, ShiftClickDeselectsAndLaterSelectionsKeepWorking)
{
    ASSERT_EQ(Key(0).Select(), 0);
    ASSERT_EQ(Key(1).Select(), 0);
    Hold({px::kKeyShift});
    // No motion: the press with Shift held is what takes key 0 out.
    DragKey(0, 0, 0);
    EXPECT_EQ(Key(0).m_bSelected, 0);
    CTrajectorySelection* selection = CTrajectorySelection::Current();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->IndexOf(&Key(0)), CTrajectorySelection::kNone);
    // Key 1 moves up to the place that key 0 left, so an index is not a lasting name for a handle.
    EXPECT_EQ(selection->IndexOf(&Key(1)), 0u);
    ASSERT_EQ(Key(2).Select(), 0);
    Hold({'C'});
    DragKey(2, 20, 0);
    // The drag of 20 pixels reaches the key selected before the Shift-click and the one selected
    // after it, but not the one taken out.
    EXPECT_FLOAT_EQ(Value(2).continuity, 0.2f);
    EXPECT_FLOAT_EQ(Value(1).continuity, 0.2f);
    EXPECT_EQ(Value(0).continuity, 0);
}

TEST_F(TrajectoryHandlesTest, RebuiltHandlesLeaveTheSelection)
{
    ASSERT_EQ(Key(0).Select(), 0);
    ASSERT_EQ(Key(2).Select(), 0);
    ASSERT_EQ(CTrajectorySelection::Current()->Count(), 2u);
    // Replaces the handles. Entries left in the selection would point to handles that are gone, so
    // the old ones have to withdraw.
    ASSERT_EQ(UI(*box).UpdateHandles(), 0);
    EXPECT_EQ(CTrajectorySelection::Current()->Count(), 0u);
    // The new handles select and drag as before.
    ASSERT_EQ(Key(1).Select(), 0);
    Hold({'T'});
    DragKey(0, 10, 0);
    // Key 0 was pressed, yet key 1 is checked: the selection holds the new handle and passes the
    // 0.1 on to it.
    EXPECT_FLOAT_EQ(Value(1).tension, 0.1f);
}

TEST_F(TrajectoryHandlesTest, AReleaseAfterAPressWithoutMotionStillPushesItsAction)
{
    CUndoManager& ring = doc->UndoRing();
    ASSERT_EQ(ring.TopAction(), nullptr);
    const C2iVector p = At(0);
    ASSERT_EQ(Key(0).ButtonDown(*draw, p), 0);
    ASSERT_EQ(Key(0).ButtonUp(0, 0), 0);
    EXPECT_NE(ring.TopAction(), nullptr);
    // The handle lets go of the action once it is pushed, so the next press starts with a fresh
    // one.
    EXPECT_EQ(Key(0).m_pAction, nullptr);
    EXPECT_EQ(Key(0).m_bDragging, 0);
}

TEST_F(TrajectoryHandlesTest, APositionDragMovesTheKeyAndCutsItsTextToFiftyCharacters)
{
    // No key is held, so the press falls to the position mode.
    DragKey(1, 10, 0);
    EXPECT_GT(Value(1).position.x, 0.1);
    EXPECT_NEAR(Value(1).position.y, 2, 0.1);
    ASSERT_EQ(host.help.size(), 1u);
    EXPECT_EQ(host.help[0].first, "16Position");
    // A search backwards from position 0 can match at the very start alone, so this asks whether
    // the text begins with the prefix.
    EXPECT_EQ(host.help[0].second.rfind("10x: ", 0), 0u);
    // Taken before the key is sent to 1e20, where its projection would be of no use as a press
    // point.
    const C2iVector p = At(1);
    Value(1).position = C3dVector(1e20, 1e20, 1e20);
    DragKeyFrom(1, p, 10, 0);
    // 1e20 with two decimals takes 24 characters, and three of them 72, more than the buffer
    // holds. The text must end one short of its size to leave room for the terminating zero.
    EXPECT_EQ(std::strlen(Key(1).m_szValue), CTrajectoryHandle::kTextSize - 1);
}

TEST_F(TrajectoryHandlesTest, TheValueTextUsesTheUsersDecimalSeparator)
{
    CIntlSupport::SetRadix(',');
    Hold({'T'});
    DragKey(1, 25, 0);
    // The separator is a global setting. It is put back before the first check in this body, so a
    // failure cannot carry the comma into other tests.
    CIntlSupport::SetRadix('.');
    ASSERT_EQ(host.help.size(), 1u);
    // The text is the 10 that the format begins with, followed by 0,25 for the 25 pixels.
    EXPECT_EQ(host.help[0].second, "100,25");
}

TEST_F(TrajectoryHandlesTest, OnlyFormatsOfExactlyThePassedFloatsAreTakenFromTheDataFile)
{
    struct Row {
        const char* format;
        int32_t floats;
        bool taken;
    };
    // A format is taken when its float conversions match the number of values passed. %% takes no
    // value and is not counted, and an l before f changes nothing. A * is refused because it would
    // read an int argument for the width, as are %s, %d and %n, which expect other types, and a %
    // with nothing after it.
    const Row rows[] = {
        {"10%2.2f", 1, true},
        {"10x: %2.2f  y: %2.2f  z: %2.2f", 3, true},
        {"%-+8.3e %%", 1, true},
        {"%.2lf", 1, true},
        {"%s", 1, false},
        {"%2.2f %n", 1, false},
        {"%2.2f", 3, false},
        {"%f %f", 1, false},
        {"%*f", 1, false},
        {"%d", 1, false},
        {"%", 1, false},
        {"plain", 0, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CTrajectoryHandle::FormatTakesFloats(row.format, row.floats), row.taken) << row.format;
}

TEST_F(TrajectoryHandlesTest, ControlClickOnAPathVertexRecomputesItsTangentsAndStartsNoDrag)
{
    auto* path = static_cast<C3dPath*>(CTelmo3dPath::Create());
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(doc->ObjectSystem()->Register(path), 0);
    ASSERT_EQ(path->CreateDefault(4, false), 0);
    ASSERT_EQ(doc->Selection().Add(path, true), 0);
    CVertexHandleTable& vertices = UI(*path).VertexHandles();
    ASSERT_EQ(vertices.Count(), path->VertexCount());
    auto& handle = *static_cast<CTrajectoryHandle*>(vertices[1]);
    EXPECT_EQ(handle.m_bPathVertex, 1);
    Hold({px::kKeyControl});
    // The position does not matter, as the press goes straight to the handle. What counts is that
    // it starts no drag.
    ASSERT_EQ(handle.ButtonDown(*draw, {10, 10}), 0);
    EXPECT_EQ(handle.m_bDragging, 0);
    CPathVertex vertex;
    ASSERT_EQ(path->GetVertex(1, vertex), 0);
    // The request to recompute must not stay in the stored vertex. What remains are the two flags
    // that mark both tangents as explicit.
    EXPECT_EQ(vertex.flags & CTrajectoryHandle::kRecomputeTangents, 0u);
    EXPECT_EQ(vertex.flags & (CPathVertex::kExplicitIn | CPathVertex::kExplicitOut),
        CPathVertex::kExplicitIn | CPathVertex::kExplicitOut);
    // A release without a drag before it must be accepted as well.
    ASSERT_EQ(handle.ButtonUp(0, 0), 0);
}
