// Proxy sets and the objects' display geometry: which node an object takes, the tessellations of
// the three sets, a failed rebuild, display lists per draw mode, mesh faces, tori and group boxes.
#include "application/objects/primitives/3dSphere.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/scene/objects/3dGroup.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/OptNode.h"
#include "tests/application/views/preview/PreviewFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using previewtest::PreviewFixture;

// These tests check how the preview stands in for scene objects with proxy nodes and display
// lists. Every case shows the screen on renderer kind 0 over a recording context, then rebuilds
// proxies, draws frames or calls an object's geometry methods directly. The recorder logs what
// reaches it, so the checks compare geometry codes, list numbers, triangles and line counts
// instead of pixels. Those logs grow over a whole case, so a check on one step first clears its
// log or remembers the count so far.
class PreviewProxies : public PreviewFixture { };

// ProxyNode takes the kind, then whether the object is selected, then whether the frame is a quick
// one. A selected sphere gets set 0 in a full frame and set 1 in a quick one; an unselected sphere
// gets set 2.
TEST_F(PreviewProxies, NodeChoiceBySelectionFrameAndPlayback)
{
    ShowOnRecording(0);
    CPreviewScreen* screen = Screen();
    const uint32_t sphere = FourCharCode("sphr"), plane = FourCharCode("plne");
    EXPECT_EQ(screen->ProxyNode(sphere, true, false), screen->Proxy(0, 1));
    EXPECT_EQ(screen->ProxyNode(sphere, false, false), screen->Proxy(2, 1));
    EXPECT_EQ(screen->ProxyNode(sphere, true, true), screen->Proxy(1, 1));
    // Playback overrides the selection, so the selected sphere drops to set 2. The flag is set on
    // the class rather than on this screen, so it is cleared again before the later checks, which
    // expect set 0.
    CPreviewScreen::SetPlayback(true);
    EXPECT_EQ(screen->ProxyNode(sphere, true, false), screen->Proxy(2, 1));
    CPreviewScreen::SetPlayback(false);
    // In draw mode 1 a plane takes set 1's node even when selected in a full frame.
    EXPECT_EQ(screen->ProxyNode(plane, true, false), screen->Proxy(0, 2));
    ASSERT_EQ(SetPreviewDrawMode(1), kErrNone);
    EXPECT_EQ(screen->ProxyNode(plane, true, false), screen->Proxy(1, 2));
    EXPECT_EQ(screen->ProxyNode(plane, false, false), screen->Proxy(1, 2));
    // Slot 9 has no node and no kind maps to it but unknown ones.
    for (int32_t set = 0; set < CPreviewScreen::kSets; ++set) {
        EXPECT_EQ(screen->Proxy(set, CPreviewScreen::kSlotNone), nullptr);
        for (int32_t slot = 0; slot < CPreviewScreen::kSlots; ++slot) {
            if (slot != CPreviewScreen::kSlotNone) {
                EXPECT_NE(screen->Proxy(set, slot), nullptr) << set << " " << slot;
            }
        }
    }
    // A kind without a slot of its own comes back as kSlotNone, just like the unknown code tested
    // below, so an inequality is enough to prove that the kind is mapped.
    for (uint32_t kind : {FourCharCode("cube"), FourCharCode("sphr"), FourCharCode("plne"),
             FourCharCode("slab"), FourCharCode("hfld"), FourCharCode("symh"), FourCharCode("cone"),
             FourCharCode("toru"), FourCharCode("grou"), FourCharCode("tmsh"), FourCharCode("pyra"),
             FourCharCode("cylr"), FourCharCode("circ"), FourCharCode("sqre"), FourCharCode("path"),
             FourCharCode("blob"), FourCharCode("tree")})
        EXPECT_NE(CPreviewScreen::SlotOf(kind), CPreviewScreen::kSlotNone) << kind;
    EXPECT_EQ(CPreviewScreen::SlotOf(FourCharCode("xxxx")), CPreviewScreen::kSlotNone);
    for (int32_t i = 0; i < CPreviewScreen::kLightShapes; ++i)
        EXPECT_NE(screen->LightShape(i), nullptr);
}

// The recorder logs a geometry as its type times 1000 plus its tessellation. The sphere of set 1
// is therefore entry 1 * 19 + 1 = 20 and must read 20 * 1000 + 4 = 20004.
TEST_F(PreviewProxies, RoundShapesTakeTheDetailOfTheirSet)
{
    ShowOnRecording(0);
    previewtest::CRecordingContext* context = Recording();
    // Showing the screen has already built the nodes once. The log is emptied so that the count
    // and the indexes below belong to this build alone.
    context->geometries.clear();
    ASSERT_EQ(Screen()->BuildProxies(8, 4, 16), kErrNone);
    // Nineteen slots per set, in slot order, then the five light shapes.
    ASSERT_EQ(context->geometries.size(), 19u * 3 + 5);
    const int32_t details[3] = {8, 4, 16};
    // Slots and types: 0 cube, 1 sphere, 2 plane, 3 slab, 4, 5, 6 cone, 7 torus, 8 group, 10 mesh,
    // 11 pyramid, 12 cylinder, 13 circle, 14 square, 15 path, 16 camera, 17 box, 18 blob, 19 tree.
    const int32_t types[19] = {18, 20, 17, 4, 4, 4, 22, 25, 4, 4, 19, 23, 15, 16, 3, 4, 4, 20, 4};
    // Round shapes carry the segment count of their set; the others carry the number from the
    // fixed table. The plane therefore logs 17008 in all three sets, while the cone logs 22008,
    // 22004 and 22016.
    const bool round[19] = {false, true, false, false, false, false, true, true, false, false, false, true,
        true, true, false, false, false, true, false};
    const int32_t fixed[19] = {0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0};
    // Slot 9 has no node and so no log entry. From there on the index runs one behind the slot:
    // entry 9 is slot 10, the mesh.
    for (int32_t set = 0; set < 3; ++set)
        for (int32_t i = 0; i < 19; ++i)
            EXPECT_EQ(context->geometries[size_t(set * 19 + i)],
                types[i] * 1000 + (round[i] ? details[set] : fixed[i]))
                << set << " " << i;
    for (int32_t set = 0; set < 3; ++set)
        EXPECT_EQ(Screen()->DetailLevel(set), details[set]);
    // The count must also reach the node's own geometry, not just the screen's record of its
    // detail levels.
    EXPECT_EQ(Screen()->Proxy(1, 1)->OptGeo()->Tessellation(), 4);
}

// The three counts in the draw settings feed the three sets: selected, drag and plain segments.
// When a rebuild fails they must go back to the counts from before the edit, or the settings would
// describe proxies that were never built.
TEST_F(PreviewProxies, AFailedRebuildPutsTheSegmentCountsBack)
{
    ShowOnRecording(0);
    ASSERT_EQ(RebuildPreviewProxies(), kErrNone);
    EXPECT_FALSE(Screen()->ProxiesPending());
    // These values differ from 32, 8 and 16, so the checks below can tell restored counts from
    // edited ones.
    draw->m_nSelectedSegments = 20;
    draw->m_nDragSegments = 6;
    draw->m_nSegments = 12;
    Recording()->refuseGeometry = true;
    EXPECT_EQ(RebuildPreviewProxies(), kErrMemory);
    EXPECT_EQ(draw->m_nSelectedSegments, 32);
    EXPECT_EQ(draw->m_nDragSegments, 8);
    EXPECT_EQ(draw->m_nSegments, 16);
    // A failure leaves the rebuild pending for the next frame. That frame clears the mark even
    // though its own attempt fails too, so a lasting failure is not retried and reported frame
    // after frame.
    EXPECT_TRUE(Screen()->ProxiesPending());
    // The next frame tries again, fails and reports it.
    EXPECT_EQ(RenderPreviewScreen(false), kErrMemory);
    EXPECT_FALSE(Screen()->ProxiesPending());
    Recording()->refuseGeometry = false;
    // An explicit rebuild works again once geometry is accepted. Set 2 gets 16 segments, not 12,
    // because the restored count is the one used.
    EXPECT_EQ(RebuildPreviewProxies(), kErrNone);
    EXPECT_EQ(Screen()->DetailLevel(2), 16);
}

// The recorder counts one creation per object and draw mode. Two objects make 2 in the first
// frame, none in the second, and 2 more after the mode changes, for a total of 4.
TEST_F(PreviewProxies, ListsAreBuiltOncePerDrawModeAndThenOnlyCalled)
{
    C3dObject* sphere = Add(&C3dSphere::New, 0, 0, 0);
    C3dObject* torus = Add(&C3dTorus::New, 3, 0, 0);
    ShowOnRecording(0);
    previewtest::CRecordingContext* context = Recording();
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    const int32_t made = context->listsMade;
    EXPECT_EQ(made, 2);
    EXPECT_NE(sphere->DisplayLists(), 0u);
    // The object remembers the draw mode its lists were built for. A mismatch with the screen's
    // mode is what calls for new lists.
    EXPECT_EQ(sphere->DisplayMode(), 2);
    // An unchanged scene must still be drawn, so the calls have to grow while the number of lists
    // made stands still.
    const size_t calls = context->listsCalled.size();
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_EQ(context->listsMade, made);
    EXPECT_GT(context->listsCalled.size(), calls);
    // Unselected objects call list 2.
    EXPECT_EQ(context->listsCalled.back(), torus->DisplayLists() + 2);
    ASSERT_EQ(SetPreviewDrawMode(4), kErrNone);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_EQ(context->listsMade, made + 2);
    EXPECT_EQ(sphere->DisplayMode(), 4);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_EQ(context->listsMade, made + 2);
}

// An object's lists start at DisplayLists(): offset 0 is for a selected object in a full frame, 1
// for a quick frame and 2 for an unselected object.
TEST_F(PreviewProxies, AQuickFrameCallsListOneEvenForASelectedObject)
{
    C3dObject* sphere = Add(&C3dSphere::New, 0, 0, 0);
    sphere->Select();
    ShowOnRecording(0);
    previewtest::CRecordingContext* context = Recording();
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_EQ(context->listsCalled.back(), sphere->DisplayLists() + 0);
    ASSERT_EQ(RenderPreviewScreen(true), kErrNone);
    EXPECT_EQ(context->listsCalled.back(), sphere->DisplayLists() + 1);
    // The quick frame still notes the selected object and its bounds, although it draws with the
    // coarser list.
    EXPECT_EQ(Screen()->LastSelected(), sphere);
    EXPECT_EQ(Screen()->BoundsCount(), 1);
}

// A torus keeps two marks: the general one for its display lists and its own for the proxy
// vertices shaped by its radii. A release has to set both, or the next build would reuse old
// vertices.
TEST_F(PreviewProxies, ReleasingATorusMarksItsProxyVerticesStale)
{
    auto* torus = static_cast<C3dTorus*>(Add(&C3dTorus::New, 0, 0, 0));
    C3dObject* sphere = Add(&C3dSphere::New, 3, 0, 0);
    torus->SetRadii(0.5, 2);
    ShowOnRecording(0);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    // The frame built the proxy vertices from the radii.
    EXPECT_FALSE(torus->DisplayStale());
    // The release is per object: the sphere loses its lists and turns stale while the torus keeps
    // its state.
    EXPECT_EQ(sphere->ReleaseDisplayGeometry(), kErrNone);
    EXPECT_EQ(sphere->DisplayLists(), 0u);
    EXPECT_TRUE(sphere->IsDisplayStale());
    EXPECT_FALSE(torus->DisplayStale());
    EXPECT_EQ(torus->ReleaseDisplayGeometry(), kErrNone);
    EXPECT_TRUE(torus->DisplayStale());
    EXPECT_TRUE(torus->IsDisplayStale());
    // Without lists a release marks nothing new.
    torus->SetTorusStale(false);
    // The lists are already gone, so this second release succeeds without setting the mark that
    // was just cleared by hand.
    EXPECT_EQ(torus->ReleaseDisplayGeometry(), kErrNone);
    EXPECT_FALSE(torus->DisplayStale());
}

// A flat corner takes the face normal. A smooth corner takes its stored normal, negated when the
// winding's cross product points the same way as the face normal.
TEST_F(PreviewProxies, MeshCornersFlatTakeTheFaceNormalWhicheverWayTheFaceWinds)
{
    auto* mesh = static_cast<C3dTriangleMesh*>(Add(&C3dTriangleMesh::New, 0, 0, 0));
    ASSERT_NE(mesh, nullptr);
    for (const C3dVector& p : {C3dVector(0, 0, 0), C3dVector(1, 0, 0), C3dVector(0, 1, 0)})
        ASSERT_TRUE(mesh->AddVertex(&p));
    const C3dVector up(0, 0, 1);
    ASSERT_TRUE(mesh->AddNormal(&up));
    C3dTriangleMesh::STriangle added;
    ASSERT_TRUE(mesh->AddFace(&added));
    ShowOnRecording(0);
    previewtest::CRecordingContext* context = Recording();
    // The vertex order, the flags given to all three corners, and the z expected in each emitted
    // normal.
    struct SCase {
        int32_t a, b, c;
        uint32_t flags;
        float z;
    };
    // (B - A) x (C - A) of 0, 1, 2 is +z, against the face normal: stored normals as they are;
    // reversed it agrees, and they are negated. Flat corners take -z either way.
    for (const SCase& k : {SCase {0, 1, 2, 1, -1.0f}, SCase {0, 2, 1, 1, -1.0f}, SCase {0, 1, 2, 0, 1.0f},
             SCase {0, 2, 1, 0, -1.0f}}) {
        // The face normal is -z, the corners' stored normal +z.
        C3dTriangleMesh::STriangle& face = mesh->FaceEntries()[0];
        // The face is edited in place, so its normal does not follow the new vertex order and is
        // set by hand. That lets the winding agree with it in one case and oppose it in the next.
        face.vertices[0] = k.a;
        face.vertices[1] = k.b;
        face.vertices[2] = k.c;
        face.normal = C3dVector(0, 0, -1);
        for (uint32_t& flags : face.cornerFlags)
            flags = k.flags;
        // One face emits three vertices, so emptying the log keeps the size check and the normals
        // to the current case.
        context->triangles.clear();
        ASSERT_TRUE(context->BeginFrame(nullptr));
        mesh->EmitDisplayFaces(context);
        context->EndFrame();
        ASSERT_EQ(context->triangles.size(), 3u);
        for (const CSVertex& v : context->triangles)
            EXPECT_EQ(v.normal.z, k.z) << k.a << k.b << k.c << " flags " << k.flags;
    }
}

// A plain box is 12 edges. With a boolean member, 3 lines are added at each of the 8 corners,
// giving 12 + 24 = 36.
TEST_F(PreviewProxies, AGroupBoxHasItsCornersCutOnlyWithABooleanMember)
{
    auto* group = static_cast<C3dGroup*>(Add(&C3dGroup::Create, 0, 0, 0));
    C3dObject* sphere = Add(&C3dSphere::New, 0, 0, 0);
    ASSERT_EQ(group->AddChild(sphere), kErrNone);
    ShowOnRecording(0);
    previewtest::CRecordingContext* context = Recording();
    ASSERT_TRUE(context->BeginFrame(nullptr));
    context->lines = 0;
    EXPECT_TRUE(group->BuildDisplayBox(context, draw.get(), 8, false));
    EXPECT_EQ(context->lines, 12);
    // The flag is set on the child, and the group finds it by looking at its members. The line
    // count is reset afterwards so the two boxes do not add up.
    sphere->SetFlags2(C3dGroup::kModeAdd, true);
    ASSERT_TRUE(group->HasBooleanMember());
    context->lines = 0;
    EXPECT_TRUE(group->BuildDisplayBox(context, draw.get(), 8, false));
    EXPECT_EQ(context->lines, 12 + 8 * 3);
    context->EndFrame();
}

} // namespace
