// The preview screen's services: renderer selection, activity, layout, show and hide, draw modes and
// the frustum.
#include "application/views/preview/PreviewScreen.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowSystem.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptCamera.h"
#include "platform/sable/OptNode.h"
#include "platform/sable/Render.h"
#include "tests/application/views/preview/PreviewFixture.h"

#include <gtest/gtest.h>

namespace {

using previewtest::PreviewFixture;

// These tests drive the preview screen through its free functions and read the result from the
// screen, its context, the render state and the counters of the fixture's host. The context and
// camera live longer than the proxy nodes: hiding drops the nodes alone, while changing the
// renderer kind replaces the context as well. Most cases show the screen first, because activity,
// key handling and frustum updates depend on it. The last case goes through creation and removal
// of the single screen object.
class PreviewScreen : public PreviewFixture { };

// Availability has to be settled before anything is torn down: a refused kind returns kErrNotFound
// and leaves the same context and kind in place. Selecting the current kind succeeds and keeps the
// context, the camera and the built nodes.
TEST_F(PreviewScreen, SelectingTheKindInUseChangesNothingAndAnUnavailableKindKeepsTheContext)
{
    ShowOnRecording(0);
    CContextBase* context = Screen()->Context();
    COptCamera* camera = Screen()->Camera();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(PreviewRendererKind(), 0);
    EXPECT_EQ(SelectPreviewRenderer(0), kErrNone);
    EXPECT_EQ(Screen()->Context(), context);
    EXPECT_EQ(Screen()->Camera(), camera);
    EXPECT_TRUE(Screen()->NodesBuilt());
    for (int32_t kind : {3, 5, -1}) {
        EXPECT_EQ(SelectPreviewRenderer(kind), kErrNotFound) << kind;
        EXPECT_EQ(Screen()->Context(), context);
        EXPECT_EQ(PreviewRendererKind(), 0);
    }
    // Another available kind tears the scene down and makes a new context.
    EXPECT_EQ(SelectPreviewRenderer(2), kErrNone);
    // The old pointer serves for comparison alone from here on, since the context it named has
    // been torn down.
    EXPECT_NE(Screen()->Context(), context);
    EXPECT_EQ(PreviewRendererKind(), 2);
    // The new context is ready at once, but the nodes are not rebuilt by the selection itself.
    EXPECT_FALSE(Screen()->NodesBuilt());
    EXPECT_TRUE(Screen()->Context()->IsReady());
    EXPECT_EQ(Screen()->Context()->OptionByte(), 0);
}

// Checks the state a freshly made context, camera and render state must start with on kind 0. The
// option byte is 1 here, while kind 2 gets 0 in the case above.
TEST_F(PreviewScreen, ContextIsMadeAsTheKernelWantsIt)
{
    ShowOnRecording(0);
    CContextBase* context = Screen()->Context();
    EXPECT_EQ(context->CreationOption(), 4.0f);
    EXPECT_EQ(context->OptionByte(), 1);
    EXPECT_EQ(context->SecondOption(), 1);
    COptCamera* camera = Screen()->Camera();
    EXPECT_EQ(camera->NearPlane(), 0.5f);
    EXPECT_EQ(camera->FarPlane(), 2000.0f);
    EXPECT_EQ(camera->Position().z, -5.0f);
    CRender* render = Screen()->RenderState();
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(context->Render(), render);
    EXPECT_TRUE(render->GetLight(0)->on);
    EXPECT_EQ(render->GetLight(0)->direction.z, -1.0f);
    // Lights 1 to 7 start switched off but already carry a full red part in their second colour,
    // so switching one on does not need that set first.
    for (int32_t i = 1; i < 8; ++i) {
        EXPECT_FALSE(render->GetLight(i)->on) << i;
        EXPECT_EQ(render->GetLight(i)->color2.r, 1.0f) << i;
    }
}

// Activating without a context still returns the screen, but the screen does not count as active.
// The request is therefore made again after the context exists.
TEST_F(PreviewScreen, ActiveNeedsAContext)
{
    EXPECT_EQ(PreviewRendererKind(), CPreviewScreen::kNoKind);
    EXPECT_EQ(SetPreviewScreenActive(true), Screen());
    EXPECT_FALSE(IsPreviewScreenActive());
    ShowOnRecording(0);
    SetPreviewScreenActive(true);
    EXPECT_TRUE(IsPreviewScreenActive());
}

// The host counts change notices. Laying out the same view adds none, a wider view adds exactly
// one, and an empty view is refused with kErrNotFound.
TEST_F(PreviewScreen, LayoutWithAnUnchangedViewMarksNoRedraw)
{
    ShowOnRecording(0);
    EXPECT_EQ(Screen()->LayoutRect(), host.view);
    EXPECT_EQ(Screen()->Destination().right - Screen()->Destination().left, kWidth);
    const int32_t changed = host.changed;
    EXPECT_EQ(LayoutPreviewScreen(), kErrNone);
    EXPECT_EQ(host.changed, changed);
    // CiRect takes top, left, bottom, right, so this widens the view by 16 and keeps its height.
    host.view = CiRect(0, 0, kHeight, kWidth + 16);
    EXPECT_EQ(LayoutPreviewScreen(), kErrNone);
    EXPECT_EQ(host.changed, changed + 1);
    EXPECT_EQ(Screen()->ViewRect(), host.view);
    host.view = CiRect();
    EXPECT_EQ(LayoutPreviewScreen(), kErrNotFound);
}

// Hiding releases the proxies, so Proxy returns null until the next show. Context and camera must
// stay the same objects, which lets callers keep their pointers across a hide and show.
TEST_F(PreviewScreen, HidingKeepsTheContextAndShowingRebuildsOnlyTheNodes)
{
    ShowOnRecording(0);
    EXPECT_TRUE(IsPreviewScreenVisible());
    CContextBase* context = Screen()->Context();
    COptCamera* camera = Screen()->Camera();
    EXPECT_EQ(HidePreviewScreen(), kErrNone);
    EXPECT_FALSE(IsPreviewScreenVisible());
    EXPECT_FALSE(Screen()->NodesBuilt());
    EXPECT_EQ(Screen()->Proxy(2, 1), nullptr);
    EXPECT_EQ(Screen()->Context(), context);
    EXPECT_EQ(Screen()->Camera(), camera);
    EXPECT_EQ(ShowPreviewScreen(), kErrNone);
    EXPECT_TRUE(Screen()->NodesBuilt());
    EXPECT_NE(Screen()->Proxy(2, 1), nullptr);
    EXPECT_EQ(Screen()->Context(), context);
    EXPECT_EQ(Screen()->Camera(), camera);
}

// Kind 2 supports fewer modes than kind 0. For modes 3 and 4 the context mode, the shading and the
// flat flag stay as the previous mode left them, so the order of the calls decides the result.
TEST_F(PreviewScreen, DrawModesByKind)
{
    ShowOnRecording(2);
    CContextBase* context = Screen()->Context();
    CRender* render = Screen()->RenderState();
    // Mode 4 on kind 2 only sets the fill and the stored mode.
    ASSERT_EQ(SetPreviewDrawMode(2), kErrNone);
    // Counted after mode 2 has been set, so the single extra redraw below comes from mode 4.
    const int32_t redraws = host.redraws;
    ASSERT_EQ(SetPreviewDrawMode(4), kErrNone);
    EXPECT_EQ(host.redraws, redraws + 1);
    EXPECT_EQ(context->DrawMode(), 2);
    EXPECT_EQ(render->PolyShading(), 1);
    EXPECT_EQ(render->PolyFill(), 4);
    EXPECT_EQ(Screen()->DrawMode(), 4);
    // Mode 3 after mode 1 leaves the flat flag on.
    ASSERT_EQ(SetPreviewDrawMode(1), kErrNone);
    EXPECT_TRUE(Screen()->Flat());
    EXPECT_EQ(render->PolyShading(), 0);
    ASSERT_EQ(SetPreviewDrawMode(3), kErrNone);
    EXPECT_TRUE(Screen()->Flat());
    EXPECT_EQ(context->DrawMode(), 1);
    EXPECT_EQ(render->PolyFill(), 3);
}

// On kind 0 the context takes over each of the modes listed here, and the fill always equals the
// mode. Shading is 0 for modes 1 and 3 and 1 for the rest.
TEST_F(PreviewScreen, DrawModesOnAFullKind)
{
    ShowOnRecording(0);
    CContextBase* context = Screen()->Context();
    CRender* render = Screen()->RenderState();
    struct SCase {
        int32_t mode, contextMode, shading;
        bool flat;
    };
    // State carries over between the cases: mode 1 turns the flat flag on and mode 2 turns it off
    // again. Reordering the list would change what is being tested.
    for (const SCase& c : {SCase {1, 1, 0, true}, SCase {2, 2, 1, false}, SCase {3, 3, 0, false},
             SCase {5, 5, 1, false}, SCase {7, 7, 1, false}}) {
        ASSERT_EQ(SetPreviewDrawMode(c.mode), kErrNone);
        EXPECT_EQ(context->DrawMode(), c.contextMode) << c.mode;
        EXPECT_EQ(render->PolyShading(), c.shading) << c.mode;
        EXPECT_EQ(render->PolyFill(), c.mode) << c.mode;
        EXPECT_EQ(Screen()->Flat(), c.flat) << c.mode;
    }
}

// An update must replace the top matrix instead of pushing another one. A push per update would
// leave the stack 1000 entries deeper after the loop.
TEST_F(PreviewScreen, FrustumUpdatesReplaceTheTopOfTheProjectionStack)
{
    ShowOnRecording(0);
    CContextBase* context = Screen()->Context();
    const int32_t depth = context->StackDepth(0);
    for (int32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(UpdatePreviewScreenFrustum(), kErrNone);
    EXPECT_EQ(context->StackDepth(0), depth);
    // The view angle follows the view camera's field of view and the view's aspect.
    camera->SetFieldOfView(1.0);
    // For a field of view of 1.0 the half angle across the width is 0.4. Its tangent is divided by
    // width over height to get the half angle over the height: at an aspect of 2, 0.4228 / 2 =
    // 0.2114, which gives 0.2083 and a view angle of about 0.417.
    ASSERT_EQ(UpdatePreviewScreenFrustum(), kErrNone);
    EXPECT_FLOAT_EQ(
        Screen()->Camera()->ViewAngle(), float(2.0 * std::atan(std::tan(0.4) / (double(kWidth) / kHeight))));
}

// The screen forwards input to the document window, and its handlers return 1 when they passed the
// event on and 0 when they did not.
TEST_F(PreviewScreen, KeysAndPressesGoToTheDocumentWindow)
{
    // The view starts at top 10, left 20. A press is given relative to the screen, so these
    // offsets are added: x = 5 + 20 and y = 7 + 10.
    host.view = CiRect(10, 20, 10 + kHeight, 20 + kWidth);
    ASSERT_EQ(LayoutPreviewScreen(), kErrNone);
    CPlatformData data;
    // Hidden, the screen passes no key.
    EXPECT_EQ(Screen()->HandleKeyDown(&data), 0);
    ShowOnRecording(0);
    EXPECT_EQ(Screen()->HandleKeyDown(&data), 1);
    // A press at (5, 7) of the screen is (25, 17) of the view's window.
    data.SetLParam(5 | 7 << 16);
    // The message parameter packs x into the low 16 bits and y into the high 16 bits.
    EXPECT_EQ(Screen()->HandleButtonDown(&data), 1);
    EXPECT_EQ(host.pressedAt, C2iVector(25, 17));
    // Below the current modality level the press only beeps.
    host.atModality = false;
    // The press count must stay at 1, from the press above, while the beep count grows by one.
    const uint32_t beeps = px::BeepCount();
    EXPECT_EQ(Screen()->HandleButtonDown(&data), 0);
    EXPECT_EQ(host.presses, 1);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    // A repaint asks the window for a redraw once there is a context.
    const int32_t changed = host.changed;
    EXPECT_TRUE(Screen()->Repaint(nullptr));
    EXPECT_EQ(host.changed, changed + 1);
}

// Creating while a screen exists keeps that screen. Forgetting drops the global pointer without
// deleting the object, which then belongs to whoever still holds it.
TEST_F(PreviewScreen, StartAndEndHooksMakeAndDeleteTheOneScreen)
{
    // Kept because ThePreviewScreen returns null after the forget, and the test must delete the
    // object itself.
    CPreviewScreen* screen = Screen();
    EXPECT_EQ(CreatePreviewScreen(), kErrNone);
    EXPECT_EQ(Screen(), screen);
    EXPECT_TRUE(screen->IsSubscribed());
    EXPECT_EQ(ForgetPreviewScreen(), kErrNone);
    EXPECT_EQ(ThePreviewScreen(), nullptr);
    delete screen;
    // With no screen left, deleting and rendering succeed and do nothing, while calls that would
    // have to change the screen report kErrMemory.
    EXPECT_EQ(DeletePreviewScreen(), kErrNone);
    EXPECT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_EQ(SetPreviewScreenPlayback(true), kErrMemory);
    EXPECT_EQ(SelectPreviewRenderer(0), kErrMemory);
}

} // namespace
