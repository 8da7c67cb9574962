// The program's object companions and the motion-path drawing: which objects get key handles, the
// registration that follows the selection, family colours, the camera's shown switch, the factory's
// paths, and the pixels of paths, tangents, ribbons, key and origin handles in a wireframe view.
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/editing/TrajectoryHandle.h"
#include "application/editing/handles/GrabHandleManager.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/accel/AbstractOptimizer.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/objects/MotionPathPainter.h"
#include "application/scene/product/Telmo3dBaseSys.h"
#include "application/scene/product/Telmo3dPath.h"
#include "application/scene/product/Telmo3dPathUI.h"
#include "application/scene/storage/SceneFactories.h"
#include "platform/sable/ContextBase.h"
#include "tests/application/scene/document/HandleFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A box with only the first two tracks.
class TwoTrackBox : public TestBox {
public:
    // Overrides the reported count alone; the tracks themselves stay as TestBox has them. Code
    // that asks for a track by its index has to respect this count.
    int32_t TimelineCount() const override { return 2; }
};

// Adds to the handle fixture what these tests share: access to the location track, a check of a
// table's registration, and two ways to read the image, by exact colour and by whether a line runs
// through a point.
class CompanionTest : public HandleTest {
protected:
    z3dCTimelineBase* Track(C3dObject& object)
    {
        return object.Timelines().TimelineAt(C3dObject::kTrackLocation);
    }
    // The old mode bits are cleared first, since or-ing alone would mix two modes. The other key
    // flags survive. The mode is not masked, so it must lie within kModeBits.
    void SetKeyMode(C3dObject& object, uint32_t mode)
    {
        z3dCTimelineBase* track = Track(object);
        for (uint32_t i = 0; i < track->KeyCount(); ++i) {
            z3dCKeyframeBase& key = track->Key(i);
            key.flags = (key.flags & ~z3dCKeyframeBase::kModeBits) | mode;
        }
    }
    // Compares the table's back pointer with this document's manager, so a table that belongs to
    // no manager or to another one counts as not registered.
    bool Registered(CGrabHandleTable& table) { return table.m_pManager == &doc->HandleManager(); }
    // Pixels of a colour in the image.
    int32_t Count(uint32_t colour) const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                n += Pixel(x, y) == colour ? 1 : 0;
        return n;
    }
    // Whether a line passes the point halfway between a and b: a pixel of its 3 x 3 neighbourhood
    // is drawn.
    bool Passes(const C3dVector& a, const C3dVector& b) const
    {
        const C2iVector m = Project({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (Pixel(m.x + dx, m.y + dy) != kBackground)
                    return true;
        return false;
    }
};

} // namespace

TEST_F(CompanionTest, ObjectsWithoutAPathOfTwoKeysGetNoKeyHandlesAndDrawNoPath)
{
    TwoTrackBox* twoTracks = doc->Make<TwoTrackBox>();
    TestBox* unkeyed = doc->Make<TestBox>();
    TestBox* oneKey = Animated({{0, 2, 5}});
    // The casts give the list one common type; with three different pointer types it could not be
    // deduced. Each round selects with replace, so one object is selected at a time.
    for (C3dObject* object : {static_cast<C3dObject*>(twoTracks), static_cast<C3dObject*>(unkeyed),
             static_cast<C3dObject*>(oneKey)}) {
        ASSERT_EQ(doc->Selection().Add(object, true), 0);
        EXPECT_EQ(UI(*object).KeyHandles().Count(), 0u);
        // Having no path to draw is a success and not a failure: the result is true while every
        // pixel stays background.
        EXPECT_TRUE(object->DrawTrajectory(*draw, true));
        EXPECT_EQ(Count(kBackground), kWidth * kHeight);
    }
}

TEST_F(CompanionTest, SelectingRegistersTheTablesAndDeselectingWithdrawsThem)
{
    TestBox* box = Animated({{-4, 2, 5}, {4, 2, 5}});
    // Set before the object is selected, so that the origin handle is there when the tables are
    // registered.
    box->SetFlags(CTelmo3dObjectUI::kShowsOrigin, true);
    CTelmo3dObjectUI& ui = UI(*box);
    EXPECT_FALSE(Registered(ui.KeyHandles()));
    ASSERT_EQ(doc->Selection().Add(box, true), 0);
    EXPECT_TRUE(Registered(ui.KeyHandles()));
    EXPECT_TRUE(Registered(ui.OriginHandles()));
    EXPECT_TRUE(Registered(ui.VertexHandles()));
    EXPECT_EQ(ui.KeyHandles().Count(), 2u);
    EXPECT_EQ(ui.OriginHandles().Count(), 1u);
    // The origin table holds the object's own vertex handle and not a second handle made for the
    // purpose.
    EXPECT_EQ(ui.OriginHandles()[0], ui.VertexHandle());
    ASSERT_EQ(doc->Selection().Clear(), 0);
    EXPECT_FALSE(Registered(ui.KeyHandles()));
    EXPECT_FALSE(Registered(ui.OriginHandles()));
    EXPECT_FALSE(Registered(ui.VertexHandles()));
    EXPECT_EQ(ui.KeyHandles().Count(), 0u);
    // Only the manager's own table is left.
    EXPECT_EQ(doc->HandleManager().TableCount(), 1u);
}

TEST_F(CompanionTest, AClosedLoopOfKKeysGetsKMinusOneHandles)
{
    TestBox* box = Animated({{-4, 2, 5}, {0, 6, 5}, {4, 2, 5}});
    // Closing the loop appends a key: three keys become four. The fourth ends the cycle where the
    // first begins it, so it gets no handle and three are left.
    ASSERT_EQ(Track(*box)->SetCycleMode(z3dCTimelineBase::kCycleLoop, 0, 1), 0);
    ASSERT_EQ(Track(*box)->KeyCount(), 4u);
    ASSERT_EQ(doc->Selection().Add(box, true), 0);
    EXPECT_EQ(UI(*box).KeyHandles().Count(), 3u);
}

TEST_F(CompanionTest, FamiliesOfTwentyFiveOrMoreDrawInTheColourOfFamilyZero)
{
    TestBox* box = doc->Make<TestBox>();
    // The family table is shared by the whole process. Two colours set here tell a family's own
    // colour from the fallback to family 0.
    CFamilyTable::Current().SetColour(0, 0x112233);
    CFamilyTable::Current().SetColour(7, 0x445566);
    // Family 24 is the last with a colour of its own, so its row reads the table. 25 is the first
    // past the end, and 1000 shows that the rule holds far beyond it.
    const struct {
        int32_t family;
        uint32_t colour;
    } rows[] = {{0, 0x112233}, {7, 0x445566}, {24, CFamilyTable::Current().Colour(24)}, {25, 0x112233},
        {1000, 0x112233}};
    for (const auto& row : rows) {
        box->SetFamily(row.family);
        // EXPECT rather than ASSERT: a failing row does not leave the test, so the reset of the
        // shared table below is still reached.
        EXPECT_EQ(box->FamilyColor(), row.colour) << row.family;
    }
    CFamilyTable::ResetDefaults();
}

TEST_F(CompanionTest, ACameraWhoseShownSwitchIsOffIsNeitherDrawnNorPicked)
{
    auto* other = static_cast<C3dCamera*>(C3dCamera::New());
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(doc->ObjectSystem()->Register(other), 0);
    C34Matrix at;
    at.SetTranslation(0, 2, 5);
    other->SetLinkMatrix(at);
    // The camera was registered straight with the object system, so the document's tables are
    // rebuilt to take it in.
    ASSERT_EQ(doc->RebuildObjectTables(false), 0);
    // A pick ray through the camera's body.
    CRenderWorker worker;
    const C3dColor white {1, 1, 1};
    // The ray starts at z -10 and runs along +z at height 2, straight through (0, 2, 5), where the
    // camera stands.
    C3dRay ray(worker, C3dVector(0, 2, -10), C3dVector(0, 0, 1), white, white, 0.01, 1e30, -1);
    ray.m_bPickRay = 1;
    // Off, on and off again: the last round shows that the switch also takes back what the second
    // one turned on.
    for (const bool shown : {false, true, false}) {
        other->SetShown(shown);
        EXPECT_EQ(other->IsVisible(), shown);
        // Without this the pixels of the round that draws the camera would still be there in the
        // round after it.
        Clear();
        ASSERT_EQ(draw->DrawObject(*other), 0);
        // Compares two truth values: some pixel differs from the background exactly when the
        // camera is shown.
        EXPECT_EQ(Count(kBackground) < kWidth * kHeight, shown);
        EXPECT_EQ(RayAcceptsObject(ray, *other), shown);
    }
}

TEST_F(CompanionTest, APathFromTheFactoryIsTheProgramsPathWithOneHandlePerVertex)
{
    const CTelmo3dBaseSys system(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
    const C3dNewProc make = system.FactoryFor(C3dBase::kFamObject, kClassPathTag);
    // Compares function pointers, so the choice of the factory is checked before any object is
    // made.
    ASSERT_EQ(make, &CTelmo3dPath::Create);
    C3dBase* made = make();
    auto* path = dynamic_cast<CTelmo3dPath*>(made);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(doc->ObjectSystem()->Register(path), 0);
    EXPECT_NE(dynamic_cast<CTelmo3dPathUI*>(path->ObjectUI()), nullptr);
    EXPECT_EQ(UI(*path).OriginHandles().m_bOwnerDraws, 1);
    ASSERT_EQ(path->CreateDefault(6, false), 0);
    ASSERT_EQ(doc->Selection().Add(path, true), 0);
    EXPECT_EQ(UI(*path).VertexHandles().Count(), path->VertexCount());
    // Keeps the loop below from passing on an empty table.
    EXPECT_GE(path->VertexCount(), 3u);
    for (uint32_t i = 0; i < UI(*path).VertexHandles().Count(); ++i) {
        auto* handle = static_cast<CTrajectoryHandle*>(UI(*path).VertexHandles()[i]);
        // Handle i must stand for vertex i, because an edit finds its vertex through this id and
        // not through the handle's place in the table.
        EXPECT_EQ(handle->m_vertex, C3dVertexID(C3dVertexID::kPathVertex, int32_t(i)));
        EXPECT_EQ(handle->m_pObject, path);
    }
    // Drawn selected, the path places and draws its vertex handles.
    draw->Top() = path->Placement().WorldMatrix();
    // Draw is called directly on the path, so the test itself has put the path's world matrix on
    // top of the stack.
    EXPECT_TRUE(path->Draw(*draw, 16, false, true));
    const CGrabHandle* first = UI(*path).VertexHandles()[0];
    // A rectangle that differs from an empty one shows that drawing has placed the handle.
    EXPECT_NE(first->m_rect, CiRect());
    EXPECT_GT(Count(kLine), 40);
    ASSERT_EQ(doc->Selection().Clear(), 0);
    EXPECT_EQ(UI(*path).VertexHandles().Count(), 0u);
}

TEST_F(CompanionTest, AClosedLoopOfFourKeysDrawsThreeSpansAndGivesKeyThreeNoHandle)
{
    const C3dVector keys[] = {{-6, 2, 5}, {0, 8, 5}, {6, 2, 5}};
    TestBox* box = Animated({keys[0], keys[1], keys[2]});
    ASSERT_EQ(Track(*box)->SetCycleMode(z3dCTimelineBase::kCycleLoop, 0, 1), 0);
    // The closing key stands apart, so that a span to it would show.
    box->LocationKeyValue(3)->position = C3dVector(0, -2, 5);
    // Must follow SetCycleMode so that the closing key gets the mode as well. The spans have to be
    // straight, since Passes looks at the point halfway between two keys.
    SetKeyMode(*box, z3dCKeyframeBase::kMode1);
    ASSERT_EQ(doc->Selection().Add(box, true), 0);
    ASSERT_TRUE(box->DrawTrajectory(*draw, true));
    EXPECT_TRUE(Passes(keys[0], keys[1]));
    EXPECT_TRUE(Passes(keys[1], keys[2]));
    // The third span returns to key 0 itself. The next two checks show that no line goes to or
    // from the closing key, although it was moved away from key 0.
    EXPECT_TRUE(Passes(keys[2], keys[0]));
    EXPECT_FALSE(Passes(keys[2], C3dVector(0, -2, 5)));
    EXPECT_FALSE(Passes(C3dVector(0, -2, 5), keys[0]));
    // Handles at keys 0 to 2 (blue, the far corner clear of the lines), none for key 3.
    ASSERT_EQ(UI(*box).KeyHandles().Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const C2iVector p = Project(keys[i]);
        // The rectangle takes y before x: top, left, bottom, right. Its ends are 2 apart and both
        // belong to the handle, which makes a square of 3 x 3 pixels.
        EXPECT_EQ(UI(*box).KeyHandles()[i]->m_rect, CiRect(p.y, p.x, p.y + 2, p.x + 2)) << i;
    }
    const C2iVector three = Project({0, -2, 5});
    EXPECT_EQ(Pixel(three.x + 2, three.y + 2), kBackground);
}

TEST_F(CompanionTest, KeyHandlesAreBlueOrCyanSquaresAtTheKeysAndTheOriginHandleGreen)
{
    const C3dVector keys[] = {{-6, 8, 5}, {6, 8, 5}};
    TestBox* box = Animated({keys[0], keys[1]});
    SetKeyMode(*box, z3dCKeyframeBase::kMode1);
    box->SetFlags(CTelmo3dObjectUI::kShowsOrigin, true);
    box->SetLinkPosition({0, 2, 5}, false);
    ASSERT_EQ(doc->Selection().Add(box, true), 0);
    // Selecting one of the two key handles gives both colours in one image.
    ASSERT_EQ(static_cast<CTrajectoryHandle*>(UI(*box).KeyHandles()[1])->Select(), 0);
    // The handles alone: the path drawn into another image would cover their first row.
    CGrabHandle* handles[] = {UI(*box).KeyHandles()[0], UI(*box).KeyHandles()[1]};
    // This call is needed for the placement it does; its lines are wiped right after, and each
    // handle then draws itself from the rectangle it has kept.
    ASSERT_TRUE(box->DrawTrajectory(*draw, true));
    Clear();
    for (CGrabHandle* handle : handles)
        ASSERT_EQ(handle->Draw(*draw), 0);
    const C2iVector a = Project(keys[0]);
    const C2iVector b = Project(keys[1]);
    EXPECT_TRUE(Square(a.x, a.y, CTrajectoryHandle::kColor));
    EXPECT_TRUE(Square(b.x, b.y, CTrajectoryHandle::kSelectedColor));
    // The origin handle is placed while the object is drawn and drawn by the manager.
    Clear();
    ASSERT_EQ(draw->DrawObject(*box), 0);
    // Wipes the object but not the handle's position, so that what appears next comes from the
    // manager alone.
    Clear();
    ASSERT_EQ(doc->HandleManager().DrawHandles(*draw), 0);
    const C2iVector o = Project({0, 2, 5});
    EXPECT_TRUE(Square(o.x, o.y, COriginHandle::kColor));
    // Nine pixels are one square of 3 x 3: the handle is drawn once and nothing else has its
    // colour.
    EXPECT_EQ(Count(COriginHandle::kColor), 9);
}

TEST_F(CompanionTest, AKeyBehindTheCameraGetsNoPlacement)
{
    TestBox* box = Animated({{0, 2, 5}, {0, 2, -40}});
    ASSERT_EQ(doc->Selection().Add(box, true), 0);
    CGrabHandle* behind = UI(*box).KeyHandles()[1];
    // A mark to recognise: the rectangle from (7, 7) to (9, 9) stays if nobody places the handle,
    // whereas an empty one could not be told from a handle never touched.
    behind->Place(7, 7);
    ASSERT_TRUE(box->DrawTrajectory(*draw, true));
    EXPECT_EQ(behind->m_rect, CiRect(7, 7, 9, 9));
    EXPECT_NE(UI(*box).KeyHandles()[0]->m_rect, CiRect());
    // With the view's no-handles switch nothing is placed.
    draw->m_bNoHandles = true;
    // The first drawing has placed this handle already, so it is moved to a spot of its own to
    // show that the second one leaves it alone.
    UI(*box).KeyHandles()[0]->Place(1, 1);
    ASSERT_TRUE(box->DrawTrajectory(*draw, true));
    EXPECT_EQ(UI(*box).KeyHandles()[0]->m_rect, CiRect(1, 1, 3, 3));
}

TEST_F(CompanionTest, TangentsAreDrawnBeforeTheSamples)
{
    TestBox* box = Animated({{-6, 2, 5}, {0, 8, 5}, {6, 2, 5}});
    SetKeyMode(*box, z3dCKeyframeBase::kMode2);
    box->SetFlags(CMotionPathPainter::kTangents | CMotionPathPainter::kRibbon, true);
    // The qualified name calls the base class's version and skips any override, so no handle
    // square is drawn over the pixels checked here.
    ASSERT_TRUE(box->C3dObject::DrawTrajectory(*draw, false));
    // The curve starts where the tangent does, and covers it there.
    const C2iVector start = Project({-6, 2, 5});
    // Tangent and curve share this pixel, so its colour tells which was drawn last.
    EXPECT_EQ(Pixel(start.x, start.y), kLine);
    EXPECT_GT(Count(C3dObjectUI::kTangentColor), 5);
}

TEST_F(CompanionTest, TheLastSpanOfAnOpenRibbonHasARungAtEverySample)
{
    // Lines of a curved span: two rails a sample, a rung every second sample; the last span of an
    // open path one more rung a sample.
    struct Row {
        std::vector<C3dVector> keys;
        uint32_t lines;
    };
    // A span has 20 samples. With two keys: 40 rails, 10 rungs and 20 more for the last span, 70
    // lines. With three keys the first span has 50 and the last 70, 120 in all.
    const Row rows[] = {
        {{{-6, 2, 5}, {6, 4, 5}}, 20 * 2 + 10 + 20},
        {{{-6, 2, 5}, {0, 8, 5}, {6, 2, 5}}, (20 * 2 + 10) + (20 * 2 + 10 + 20)},
    };
    for (const Row& row : rows) {
        TestBox* box = Animated(row.keys);
        SetKeyMode(*box, z3dCKeyframeBase::kMode2);
        box->SetFlags(CMotionPathPainter::kRibbon, true);
        // The counter adds up over drawings, so it is set back before each one that is measured.
        draw->m_nLineCount = 0;
        ASSERT_TRUE(box->C3dObject::DrawTrajectory(*draw, false));
        EXPECT_EQ(draw->m_nLineCount, row.lines) << row.keys.size();
        box->SetFlags(CMotionPathPainter::kRibbon, false);
        draw->m_nLineCount = 0;
        ASSERT_TRUE(box->C3dObject::DrawTrajectory(*draw, false));
        // Without the ribbon a span is one line a sample: 20 lines for two keys, 40 for three.
        EXPECT_EQ(draw->m_nLineCount, 20 * (row.keys.size() - 1)) << row.keys.size();
    }
}

TEST_F(CompanionTest, ThePreviewPlacesTheKeysInFrontOfTheCameraAndMarksThemBlue)
{
    std::unique_ptr<CArgbSurface> window(CArgbSurface::Create(kWidth, kHeight));
    ASSERT_NE(window, nullptr);
    // Declared after the window it draws into, so it is destroyed before it.
    std::unique_ptr<CContextBase> context(CContextBase::Create(2, window.get()));
    if (context == nullptr)
        GTEST_SKIP() << "no display kernel context";
    // The middle key lies behind the camera, between two that are in view, so the one left out
    // cannot be mistaken for the end of the loop.
    TestBox* box = Animated({{-4, 2, 5}, {0, 2, -40}, {4, 2, 5}});
    ASSERT_EQ(doc->Selection().Add(box, true), 0);
    ASSERT_EQ(box->SetDisplayContext(context.get()), 0);
    // The handles are drawn between BeginFrame and EndFrame of the context given to the box.
    ASSERT_TRUE(context->BeginFrame(nullptr));
    EXPECT_TRUE(box->DrawHandles(*draw, true));
    context->EndFrame();
    CVertexHandleTable& keys = UI(*box).KeyHandles();
    ASSERT_EQ(keys.Count(), 3u);
    const auto shown
        = [&keys](uint32_t i) { return static_cast<CVertexHandle*>(keys[i])->m_bShownInPreview; };
    EXPECT_EQ(shown(0), 1);
    EXPECT_EQ(shown(1), 0);
    EXPECT_EQ(shown(2), 1);
    const C2iVector a = Project({-4, 2, 5});
    EXPECT_EQ(keys[0]->m_rect, CiRect(a.y, a.x, a.y + 2, a.x + 2));
    std::unique_ptr<CArgbSurface> marks(CArgbSurface::Create(kWidth, kHeight));
    ASSERT_TRUE(box->DrawKeyMarks(*marks));
    int32_t blue = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            blue += marks->Pixel(x, y) == CTelmo3dObjectUI::kMarkColor ? 1 : 0;
    // Two keys in view, 9 pixels each. A mark for the key behind the camera would raise the count.
    EXPECT_EQ(blue, 18);
    EXPECT_EQ(marks->Pixel(a.x + 1, a.y + 1), CTelmo3dObjectUI::kMarkColor);
    // The context ends with this test while the box is left to the document, so the box gives up
    // its display data first.
    static_cast<void>(box->ReleaseDisplayData());
}
