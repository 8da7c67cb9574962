// The fly-around: its orbit step, the view it keeps or gives back, its place round the scene, and
// its camera, which never stays in the document.
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/scene/document/EvaluationMode.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/SdlEvents.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint32_t kKeyEnter = 0x0D;
constexpr uint32_t kKeyEscape = 0x1B;
constexpr double kTurn = 6.283185307179586;

// The frames of the fly-around run this script: frame n calls gScript(n).
std::function<void(int)> gScript;
int gFrame = 0;
void RunScript()
{
    if (gScript)
        gScript(gFrame);
    ++gFrame;
}

// The difference of two angles within half a turn.
double AngleStep(double from, double to)
{
    return std::remainder(to - from, kTurn);
}

class DocWindowFlyAroundTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        sdltest::ResetLayer();
        gFrame = 0;
        gScript = nullptr;
        CDocWindow::SetFlyFrameHook(&RunScript);
        objectsBefore = Objects();
    }
    void TearDown() override
    {
        // Nothing of the fly camera is left behind.
        EXPECT_EQ(Objects(), objectsBefore);
        CDocWindow::SetFlyFrameHook(nullptr);
        gScript = nullptr;
        sdltest::ResetLayer();
        NewDocumentTest::TearDown();
    }
    std::vector<C3dBase*> Objects()
    {
        std::vector<C3dBase*> out;
        C3dBaseSys& system = *Doc().ObjectSystem();
        for (uint32_t i = 0; i < system.Count(); ++i) {
            C3dBase* element = nullptr;
            EXPECT_EQ(system.ObjectAt(i, element), 0);
            if (element != nullptr) {
                EXPECT_STRNE(element->Name(), "flyaround camera");
            }
            out.push_back(element);
        }
        return out;
    }
    void Key(uint32_t key) { px::PostMsg(window->DestWindow(), px::kWmKeyDown, key, 1); }
    C3dCamera* Fly() { return Doc().ActiveCamera(); }

    std::vector<C3dBase*> objectsBefore;
};

TEST_F(DocWindowFlyAroundTest, DownPressedAHundredAndFiftyTimesStopsTheOrbitAndMoreReverseIt)
{
    std::vector<double> headings;
    gScript = [&](int frame) {
        headings.push_back(Fly()->Heading());
        if (frame == 0)
            for (int i = 0; i < 150; ++i)
                Key(px::kKeyDown);
        if (frame == 2)
            for (int i = 0; i < 10; ++i)
                Key(px::kKeyDown);
        if (frame == 4) {
            for (int i = 0; i < 20; ++i)
                Key(px::kKeyUp);
        }
        if (frame == 6)
            Key(kKeyEscape);
    };
    EXPECT_EQ(window->FlyAround(), 0);
    ASSERT_EQ(headings.size(), 7u);
    // Frame 0 turns by the starting step; frames 1 and 2 stand still; frame 3 on turns the other way.
    EXPECT_NEAR(AngleStep(headings[0], headings[1]), -0.075, 1e-9);
    EXPECT_NEAR(AngleStep(headings[1], headings[2]), 0, 1e-9);
    EXPECT_NEAR(AngleStep(headings[2], headings[3]), 0, 1e-9);
    EXPECT_NEAR(AngleStep(headings[3], headings[4]), 0.005, 1e-9);
    EXPECT_NEAR(AngleStep(headings[5], headings[6]), -0.005, 1e-9);
    EXPECT_FALSE(window->FastDrawing());
}

TEST_F(DocWindowFlyAroundTest, EscapeGivesTheViewBackUnchanged)
{
    C3dCamera* scene = Doc().StandardCamera(C3dDocument::kPerspective);
    Doc().SetActiveCamera(scene);
    const C3dVector at = World(scene);
    C3dVector angles;
    scene->OrientationAngles(angles);
    C3dCamera* flown = nullptr;
    gScript = [&](int frame) {
        flown = Fly();
        if (frame == 3)
            Key(kKeyEscape);
    };
    EXPECT_EQ(window->FlyAround(), 0);
    EXPECT_NE(flown, scene);
    EXPECT_EQ(Doc().ActiveCamera(), scene);
    ExpectNear(World(scene), at);
    C3dVector after;
    scene->OrientationAngles(after);
    ExpectNear(after, angles);
    EXPECT_EQ(gFrame, 4);
}

TEST_F(DocWindowFlyAroundTest, EnterGivesTheFlownViewToTheSceneCameraOrTheDirector)
{
    for (const uint32_t view : {C3dDocument::kPerspective, C3dDocument::kDirector}) {
        C3dCamera* current = Doc().StandardCamera(view);
        Doc().SetActiveCamera(current);
        C3dVector flownAt;
        C3dVector flownAngles;
        gFrame = 0;
        // Paused at frame 1 and still, the view of frame 2 is the one kept.
        gScript = [&](int frame) {
            if (frame == 0)
                Key(' ');
            if (frame == 2) {
                flownAt = World(Fly());
                Fly()->OrientationAngles(flownAngles);
                Key(kKeyEnter);
            }
        };
        EXPECT_EQ(window->FlyAround(), 0) << view;
        EXPECT_EQ(Doc().ActiveCamera(), current) << view;
        ExpectNear(World(current), flownAt);
        C3dVector angles;
        current->OrientationAngles(angles);
        EXPECT_NEAR(AngleStep(angles.x, flownAngles.x), 0, 1e-9) << view;
        EXPECT_NEAR(AngleStep(angles.y, flownAngles.y), 0, 1e-9) << view;
    }
}

TEST_F(DocWindowFlyAroundTest, TheCameraStartsAboveTheSceneLookingAtItsCentreOrFromTheDirector)
{
    C3dVector start;
    C3dVector ahead;
    gScript = [&](int frame) {
        if (frame == 0) {
            start = World(Fly());
            const C34Matrix& m = Fly()->Placement().WorldMatrix();
            ahead = C3dVector(m.m[6], m.m[7], m.m[8]);
            Key(kKeyEscape);
        }
    };
    // A scene of one sphere: the place follows from its box, aimed at its centre.
    std::vector<C3dObject*> others;
    {
        C3dObjectSpoolTable& table = Doc().ObjectTable();
        const CHolder hold(&table);
        ASSERT_TRUE(hold.IsHeld());
        for (uint32_t i = 0; i < table.Count(); ++i)
            if (C3dObject* object = TableObjectAt(table, i);
                object != nullptr && !object->IsCamera() && object != Doc().Sun())
                others.push_back(object);
    }
    for (C3dObject* object : others)
        ASSERT_EQ(Doc().ObjectSystem()->Remove(object, {.destroy = true}), 0);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    objectsBefore = Objects();

    C3dCamera* director = Doc().StandardCamera(C3dDocument::kDirector);
    EXPECT_EQ(window->FlyAround(), 0);
    ExpectNear(start, World(director));

    C3dObject* ball = AddSphere(C3dVector(1, 2, 3), 1);
    objectsBefore = Objects();
    const C3dBox box = ball->WorldBounds();
    const C3dVector c = box.Centre();
    gFrame = 0;
    EXPECT_EQ(window->FlyAround(), 0);
    const C3dVector expected(c.x + 1.25 * (box.max.x - box.min.x), c.y + 2 * (box.max.y - box.min.y) + 1.5,
        c.z + 1.25 * (box.max.z - box.min.z));
    // The first frame has turned it round the centre once: same height and distance.
    EXPECT_NEAR(start.y, expected.y, 1e-6);
    EXPECT_NEAR(
        std::hypot(start.x - c.x, start.z - c.z), std::hypot(expected.x - c.x, expected.z - c.z), 1e-6);
    // It looks at the centre: its view axis is along the line to it.
    const C3dVector to(c.x - start.x, c.y - start.y, c.z - start.z);
    const double length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    const double along = (to.x * ahead.x + to.y * ahead.y + to.z * ahead.z) / length;
    EXPECT_NEAR(std::fabs(along), 1, 1e-6);
}

TEST_F(DocWindowFlyAroundTest, AClickEndsItWithTheViewGivenBack)
{
    C3dCamera* before = Doc().ActiveCamera();
    gScript = [&](int frame) {
        if (frame == 1)
            px::PostMsg(window->DestWindow(), px::kWmLButtonDown, 1, 0);
    };
    EXPECT_EQ(window->FlyAround(), 0);
    EXPECT_EQ(gFrame, 2);
    EXPECT_EQ(Doc().ActiveCamera(), before);
}

} // namespace

// While the animation plays the scene is evaluated fast; S asks for the full evaluation, which
// comes only with the live wireframe; the switch is as before once the fly-around ends.
TEST_F(DocWindowFlyAroundTest, ThePlaybackEvaluatesFastUnlessSAsksForTheLiveWireframesFullEvaluation)
{
    const double duration = 2;
    Doc().Clock().SetDuration(&duration);
    std::vector<bool> fast;
    gScript = [&](int frame) {
        fast.push_back(FastEvaluation());
        if (frame == 1)
            px::PostMsg(window->DestWindow(), px::kWmKeyDown, 'S', 1);
        if (frame == 2)
            window->SetStateBits(CDocWindow::kFlagLiveNotices, true);
        if (frame == 3)
            px::PostMsg(window->DestWindow(), px::kWmKeyDown, 'A', 1);
        if (frame == 4)
            Key(kKeyEscape);
    };
    ASSERT_FALSE(FastEvaluation());
    EXPECT_EQ(window->FlyAround(), 0);
    window->SetStateBits(CDocWindow::kFlagLiveNotices, false);
    // Frame 0 is seen before its evaluation; the S of frame 1 waits for the live wireframe, set
    // in frame 2; A in frame 3 stops the playback, which leaves the switch alone.
    EXPECT_EQ(fast, (std::vector<bool> {false, true, true, false, false}));
    EXPECT_FALSE(FastEvaluation());
    EvaluationMode = kEvaluateFast;
    gFrame = 0;
    gScript = [&](int frame) {
        if (frame == 1)
            Key(kKeyEscape);
    };
    EXPECT_EQ(window->FlyAround(), 0);
    EXPECT_TRUE(FastEvaluation());
    EvaluationMode = 0;
}
