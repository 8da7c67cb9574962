// The mesh editor on its built "editpoly.dat" over a document window with triangle meshes: its
// set-up and texts, loading from the selection, smoothing with its progress, the slider, the solid
// switch, "ok" as one undo step, the keys and the opening from the window's edit command.
#include "application/editors/EditPoly.h"

#include "application/materials/material/3dMaterial.h"
#include "application/plugins/HostMaterialCallbacks.h"
#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginProgress.h"
#include "application/plugins/abi/QVPluginABI.h"

#include "application/scene/document/Selection.h"
#include "application/scene/objects/3dGroup.h"
#include "application/shell/DocWindow.h"
#include "application/shell/TelmoApp.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/FormatCheck.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PlatformParms.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The object-export test plug-in's control block (OpsPlugin.c) and what it was handed at each write.
struct QVOpsControlBlock {
    // The tests write to these fields only by zeroing the whole block in
    // EditPolyExportTest::SetUp, so every export runs with the three values at 0.
    int32_t failAtWrite;
    int32_t importResult;
    int32_t report;
};

namespace {

// What one write record held, copied out so that a test can check it after the export has ended.
// Faces and vertices are deep copies, while the pointers inside counts are copied as they stand
// and must not be followed later.
struct SMeshPart {
    std::string name;
    int32_t position = 0;
    int32_t parts = 0;
    int32_t kind = 0;
    // Kept for its identity only: the tests compare it with a mesh's address and never read
    // through it.
    const void* object = nullptr;
    float matrix[12] = {};
    QVMaterialValues material {};
    QVMeshData counts {};
    std::vector<QVFace> faces;
    std::vector<float> vertices;
    // Only the presence of a normals array is kept, not its contents; the number of normals is in
    // counts.
    bool hasNormals = false;
};
// Both globals outlive a single test, so EditPolyExportTest::SetUp resets them.
QVOpsControlBlock s_meshControl {};
// One entry per write, in the order of the writes, which the tests match against the order of the
// meshes in the selection.
std::vector<SMeshPart> s_meshParts;

} // namespace

// C linkage keeps the name unmangled and default visibility lets it be exported, so that a library
// loaded at run time can look it up. Renaming it here alone would break that lookup.
extern "C" __attribute__((visibility("default"))) QVOpsControlBlock* QVOpsControl()
{
    return &s_meshControl;
}

// Records the write calls in s_meshParts. The record is only read during the call; nothing in it
// is changed or kept by reference except the pointers noted at SMeshPart.
extern "C" __attribute__((visibility("default"))) void QVOpsHook(const char*, int32_t selector, void* record)
{
    // Other selectors come with other kinds of record, so the cast below holds only for
    // QV_SEL_WRITE.
    if (selector != QV_SEL_WRITE || record == nullptr)
        return;
    const auto* object = static_cast<const QVObjectExportRecord*>(record);
    SMeshPart part;
    part.name = object->name;
    part.position = object->partPosition;
    part.parts = object->parts;
    part.kind = object->kind;
    part.object = object->object;
    // The length comes from the source array, so part.matrix must have at least as many elements
    // as the record's matrix.
    std::copy(std::begin(object->matrix), std::end(object->matrix), std::begin(part.matrix));
    part.material = object->material;
    // A record without geometry still makes a part: its counts stay zero and its arrays empty.
    if (const auto* mesh = static_cast<const QVMeshData*>(object->geometry)) {
        part.counts = *mesh;
        const auto* faces = static_cast<const QVFace*>(mesh->faces);
        part.faces.assign(faces, faces + mesh->faceCount);
        const auto* vertices = static_cast<const float*>(mesh->vertices);
        // Three floats to a vertex, so vertex n begins at index 3 * n. The export test relies on
        // this when it reads vertices[3] as the x of the second vertex.
        part.vertices.assign(vertices, vertices + 3 * mesh->vertexCount);
        part.hasNormals = mesh->normals != nullptr;
    }
    s_meshParts.push_back(part);
}

namespace {

// The mesh editor, with the progress counts at which it heard "update status".
class CHeardPoly : public CEditPoly {
public:
    using CEditPoly::CEditPoly;
    // Notes the count first and then hands the message on unchanged, so the editor behaves as it
    // does without the listener.
    int32_t HandleUIMessage(const CUIMessage& message) override
    {
        // The editor counts only while it is open, which lets a test prove that a closed editor
        // hears nothing. The 1 is taken off so that the recorded numbers are the steps themselves:
        // 40, 80, 120 and so on.
        if (Visible() && NameIs(message.m_name, kUpdateStatus))
            updates.push_back(ProgressCount() - 1);
        return CEditPoly::HandleUIMessage(message);
    }
    // Grows over the whole test; a test that measures a second run clears it first.
    std::vector<int32_t> updates;
};

// A clock that moves on by 10 at each reading, so code waiting for time to pass gets on without a
// real delay. It is not set back between tests and therefore never runs backwards from one test to
// the next.
uint32_t s_polyNow = 1000;
uint32_t PolyClock()
{
    return s_polyNow += 10;
}

// A drag for a tracking loop, laid out by the count of pointer and button readings (however many a
// round of the loop takes): the pointer goes to the target at the first reading and the button is
// released at the tenth.
C2iVector s_PolyTarget;
// Must be 0 when the hook is installed, or the move to the target at reading 1 is missed.
uint32_t s_PolyPolls = 0;
constexpr uint32_t kPolyReleaseAt = 10;
void PolyPoll()
{
    ++s_PolyPolls;
    if (s_PolyPolls == 1)
        px::HeadlessSetCursor(s_PolyTarget.x, s_PolyTarget.y);
    // Tested with >= and not ==, so the button also stays up for a loop that takes further
    // readings after the tenth.
    if (s_PolyPolls >= kPolyReleaseAt)
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
}

class EditPolyTest : public EditorOnDocumentTest<CHeardPoly> {
protected:
    EditPolyTest()
        : EditorOnDocumentTest("editpoly.dat")
    {
    }
    // The base class has to run first, since it provides the window and the dialog used here. A
    // failed ASSERT in SetUp makes GoogleTest skip the test body.
    void SetUp() override
    {
        EditorOnDocumentTest::SetUp();
        CTimer::SetClock(&PolyClock);
        dialog->SetDocWindow(window.get());
        ASSERT_EQ(dialog->EnsureSetUp(), kErrNone);
    }
    // Takes back the global state (poll hook, button, clock) and the window's pointer to the
    // editor before the base class tears down the objects they refer to.
    void TearDown() override
    {
        px::HeadlessSetPollHook(nullptr);
        // A tracking loop that ended before the tenth reading would leave the button down for the
        // next test.
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        window->SetObjectEditor(CDocWindow::kMeshEditor, nullptr);
        CTimer::SetClock(nullptr);
        EditorOnDocumentTest::TearDown();
    }

    // A mesh of faces triangles in a strip, with an angle and a solid switch, in the scene.
    C3dTriangleMesh* AddMesh(uint32_t faces, double angle = 85, bool solid = false, const char* name = "mesh")
    {
        C3dTriangleMesh* mesh = nullptr;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns a pointer. The null check below takes its place.
        EXPECT_EQ(C3dTriangleMesh::CreateTriangleMesh(mesh, Doc().ObjectSystem()), 0);
        if (!mesh)
            return nullptr;
        mesh->SetName(name);
        for (uint32_t f = 0; f < faces; ++f) {
            // Face f stands on the x axis from f to f + 1. Its third corner is raised by 0, 0.1 or
            // 0.2 in turn, so neighbouring faces are not in one plane and their face normals
            // differ.
            const double x = f;
            EXPECT_EQ(
                mesh->AddTriangle(C3dVector(x, 0, 0), C3dVector(x + 1, 0, 0), C3dVector(x, 1, (f % 3) * 0.1)),
                0);
        }
        mesh->SetSmoothingAngle(angle);
        // The solid switch of the editor is the kClosed bit of the mesh's second flag word.
        mesh->SetFlags2(C3dTriangleMesh::kClosed, solid);
        EXPECT_EQ(window->RebuildDocumentTables(true), 0);
        return mesh;
    }
    // The group is registered with the object system before it gets its children, and the
    // document's tables are rebuilt once its contents are complete. The members keep the order of
    // the list.
    C3dGroup* AddGroup(const std::vector<C3dObject*>& members)
    {
        auto* group = static_cast<C3dGroup*>(C3dGroup::Create());
        EXPECT_NE(group, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Register(group), 0);
        for (C3dObject* member : members)
            EXPECT_EQ(group->AddChild(member), 0);
        EXPECT_EQ(window->RebuildDocumentTables(true), 0);
        return group;
    }
    // Makes the selection exactly the given objects, in their order; an empty list leaves nothing
    // selected. A failed ASSERT returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE where they have to stop as well.
    void Select(const std::vector<C3dObject*>& objects)
    {
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        for (C3dObject* object : objects)
            ASSERT_EQ(Doc().Selection().Add(object, false), 0);
    }
    // Opened on the selection as the window's edit command opens it.
    void OpenOn(const std::vector<C3dObject*>& objects)
    {
        ASSERT_NO_FATAL_FAILURE(Select(objects));
        ASSERT_EQ(dialog->SetSelection(Doc().Selection()), kErrNone);
        dialog->Open();
        ASSERT_TRUE(dialog->Visible());
    }
    // Passes back the handler's own result, which differs by command: the tests expect kErrNone
    // from "smooth" and "unsmooth" but kUITaken from "ok", the solid switch and the export.
    int32_t Send(const char* name) { return dialog->HandleUIMessage(Own(name)); }
    // Reads the value stored on the slider element, not the editor's Angle(), so that a test can
    // check that the two agree.
    int32_t SliderValue() const
    {
        return int32_t(
            FindChildElement(dialog->HoElement(), CEditPoly::kSlider)->UserData(CExObject::kUser0));
    }
    CImElement* Check() const
    {
        return dynamic_cast<CImElement*>(FindChildElement(dialog->HoElement(), CEditPoly::kCheckSolid));
    }
    // A drag of the slider from its middle by dy pixels (negative: up), released there.
    void DragSlider(int32_t dy)
    {
        CElement* slider = FindChildElement(dialog->HoElement(), CEditPoly::kSlider);
        // The same point is needed twice: in local coordinates for the button handler and in
        // desktop coordinates for the cursor.
        const CiRect place = slider->LocalLocation();
        const C2iVector local((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        const C2iVector desktop = slider->LocalToPelixDesktop(local);
        s_PolyTarget = C2iVector(desktop.x, desktop.y + dy);
        // The counter, the cursor and the button are set before the hook goes in, so that the
        // first reading of the loop finds the button down at the starting point.
        s_PolyPolls = 0;
        px::HeadlessSetCursor(desktop.x, desktop.y);
        px::HeadlessSetKeyDown(px::kKeyLButton, true);
        px::HeadlessSetPollHook(&PolyPoll);
        CElement* hit = nullptr;
        CPlatformData data;
        // Calls the slider's button handler directly. The drag takes place inside this call, with
        // PolyPoll moving the pointer and letting go of the button, so the result can be checked
        // as soon as it returns.
        static_cast<void>(slider->TButton()(slider, hit, local, data));
        // Later readings outside a drag must not move the pointer or release the button.
        px::HeadlessSetPollHook(nullptr);
    }
};

TEST_F(EditPolyTest, SetUpBindsTheTreeAndTheStatusTextsTakeTheirNumbers)
{
    for (const char* name :
        {"ok", CEditPoly::kSmooth, CEditPoly::kUnsmooth, CEditPoly::kSlider, CEditPoly::kCheckSolid}) {
        CElement* element = FindChildElement(dialog->HoElement(), name);
        ASSERT_NE(element, nullptr) << name;
        // An element that was found but not bound would have no button handler, and a click on it
        // would do nothing.
        EXPECT_NE(element->TButton(), nullptr) << name;
    }
    CElement* slider = FindChildElement(dialog->HoElement(), CEditPoly::kSlider);
    EXPECT_EQ(slider->TRender(), &CEditPoly::AngleSliderFill);
    auto* status = dynamic_cast<CTxElement*>(FindChildElement(dialog->HoElement(), CEditPoly::kStatusText));
    ASSERT_NE(status, nullptr);
    const CIxText* texts = status->TxText();
    ASSERT_NE(texts, nullptr);
    for (uint32_t i = 0; i < CEditPoly::kStatusTextCount; ++i) {
        const char* text = texts->Text(i);
        ASSERT_NE(text, nullptr) << i;
        // Checks each text from the data file against the arguments its index is used with, since
        // a wrong conversion in a printf-style format would misread them.
        EXPECT_TRUE(FormatTakes(text, CEditPoly::StatusTextKinds(i))) << i << ": " << text;
    }
    // The progress line takes the mesh number only with several meshes.
    dialog->SetStatusFormat(1);
    // One mesh takes two numbers, several take three; a count of 3 below stands for "several".
    EXPECT_TRUE(FormatTakes(dialog->ProgressFormat(), "ll")) << dialog->ProgressFormat();
    dialog->SetStatusFormat(3);
    EXPECT_TRUE(FormatTakes(dialog->ProgressFormat(), "lll")) << dialog->ProgressFormat();
    EXPECT_EQ(CEditPoly::s_pMeshEditor, dialog.get());
}

TEST_F(EditPolyTest, LoadingShowsTheAngleTheCountsAndTheSolidState)
{
    // Angles that differ keep the slider's last value.
    C3dTriangleMesh* a = AddMesh(2, 30);
    // 45 against the 30 of the first mesh, so there is no common angle to show.
    C3dTriangleMesh* b = AddMesh(3, 45);
    ASSERT_NO_FATAL_FAILURE(OpenOn({a, b}));
    // Nothing has been loaded before, so the last value is still the default.
    EXPECT_EQ(dialog->Angle(), CEditPoly::kDefaultAngle);
    EXPECT_EQ(SliderValue(), CEditPoly::kDefaultAngle);
    EXPECT_EQ(std::string(dialog->StatusLine()), "2 meshes, 5 triangles, not smoothed");
    EXPECT_EQ(dialog->SolidState(), CEditPoly::kNoneSolid);
    // No tick is shown by making the image fully transparent, not by changing the picture.
    EXPECT_EQ(Check()->ImOpacity(), 0.0f);
    // One mesh: rounded, clamped, and the triangle text alone.
    const struct {
        double angle;
        int32_t shown;
    } cases[] = {{30.6, 31}, {200, 180}, {-5, 0}, {30.4, 30}};
    // The cases cover both directions of rounding (30.6 to 31, 30.4 to 30) and both ends of the
    // range (200 to 180, -5 to 0).
    for (const auto& c : cases) {
        a->SetSmoothingAngle(c.angle);
        ASSERT_NO_FATAL_FAILURE(OpenOn({a}));
        EXPECT_EQ(dialog->Angle(), c.shown) << c.angle;
        EXPECT_EQ(SliderValue(), c.shown) << c.angle;
        EXPECT_EQ(std::string(dialog->StatusLine()), "2 triangles, not smoothed");
    }
    // A group of three meshes, one of them selected too: each once, in order, solid states mixed.
    C3dTriangleMesh* c = AddMesh(4, 30, true);
    // The three meshes get one common angle, so the group shows 30 and not the value left on the
    // slider.
    b->SetSmoothingAngle(30);
    a->SetSmoothingAngle(30);
    C3dGroup* group = AddGroup({a, b, c});
    ASSERT_NO_FATAL_FAILURE(OpenOn({a, group}));
    // Four for this selection: the three members of the group and the mesh that is also selected
    // by itself.
    EXPECT_EQ(dialog->MeshCount(), 4);
    ASSERT_NO_FATAL_FAILURE(OpenOn({group}));
    ASSERT_EQ(dialog->Meshes().Count(), 3u);
    EXPECT_EQ(dialog->Meshes()[0], a);
    EXPECT_EQ(dialog->Meshes()[2], c);
    // 2 + 3 + 4 faces.
    EXPECT_EQ(std::string(dialog->StatusLine()), "3 meshes, 9 triangles, not smoothed");
    EXPECT_EQ(dialog->Angle(), 30);
    // Only the third mesh was made solid.
    EXPECT_EQ(dialog->SolidState(), CEditPoly::kMixedSolid);
    EXPECT_EQ(Check()->ImOpacity(), 1.0f);
    // Image 1 stands for the mixed state and image 0, checked below, for all solid; both are shown
    // at full opacity.
    EXPECT_EQ(Check()->Image(), Check()->IxImage()->Image(1));
    // All solid: the tick.
    a->SetFlags2(C3dTriangleMesh::kClosed, true);
    b->SetFlags2(C3dTriangleMesh::kClosed, true);
    ASSERT_NO_FATAL_FAILURE(OpenOn({group}));
    EXPECT_EQ(dialog->SolidState(), CEditPoly::kAllSolid);
    EXPECT_EQ(Check()->Image(), Check()->IxImage()->Image(0));
    // Nothing to edit: refused.
    Select({});
    EXPECT_EQ(dialog->SetSelection(Doc().Selection()), kErrNotFound);
}

TEST_F(EditPolyTest, SmoothingReportsItsProgressAndSetsTheNormals)
{
    C3dTriangleMesh* big = AddMesh(4000);
    ASSERT_NO_FATAL_FAILURE(OpenOn({big}));
    // Unsmoothing only computes face normals (one phase of 4,000 steps): a report every 40th.
    big->SetSmooth(1);
    ASSERT_EQ(Send(CEditPoly::kUnsmooth), kErrNone);
    // 4,000 steps with a report every 40th would make 100, but the last one recorded is 3,960: the
    // end of the phase brings no report of its own.
    ASSERT_EQ(dialog->updates.size(), 99u);
    for (size_t i = 0; i < dialog->updates.size(); ++i)
        ASSERT_EQ(dialog->updates[i], int32_t(40 * (i + 1))) << i;
    EXPECT_EQ(big->Smooth(), 0);
    EXPECT_FALSE(dialog->SmoothMode());
    // "unsmooth" changes the mesh at once and marks the editor as changed; the undo step is only
    // made on "ok".
    EXPECT_TRUE(dialog->Changed());
    EXPECT_EQ(std::string(dialog->StatusLine()), "Smoothing done");
    // The heartbeat brings the summary back, saying what the smoothing did.
    const CCFEntryParms beat;
    // Called directly with the editor as its first argument, so the test needs no running message
    // loop to get the summary back.
    EXPECT_EQ(CEditPoly::MeshEditorHeartbeat(intptr_t(dialog.get()), &beat, nullptr), 0);
    EXPECT_EQ(std::string(dialog->StatusLine()), "4000 triangles, not smoothed");
    ASSERT_EQ(Send(CEditPoly::kSmooth), kErrNone);
    EXPECT_EQ(CEditPoly::MeshEditorHeartbeat(intptr_t(dialog.get()), &beat, nullptr), 0);
    EXPECT_EQ(std::string(dialog->StatusLine()),
        "4000 triangles, smoothed at " + std::to_string(dialog->Angle()) + " degrees");
    // Dropped here so that the count for the small mesh starts from nothing.
    dialog->updates.clear();
    ASSERT_EQ(Send("ok"), kUITaken);

    // Fewer than 50 faces report every step; "smooth" runs both phases.
    C3dTriangleMesh* small = AddMesh(30);
    ASSERT_NO_FATAL_FAILURE(OpenOn({small}));
    ASSERT_EQ(Send(CEditPoly::kSmooth), kErrNone);
    // 30 faces in two phases, each step reported: 2 * 30 = 60.
    EXPECT_EQ(dialog->updates.size(), 60u);
    EXPECT_EQ(small->Smooth(), 1);
    EXPECT_EQ(small->SmoothingAngle(), double(CEditPoly::kDefaultAngle));
    EXPECT_GT(small->Normals().count, 0u);
    // At angle 0 "smooth" only computes face normals and switches smoothing off.
    dialog->updates.clear();
    // Sends the drag step that a slider would send, with the angle in m_data[0]. The lambda is
    // there because that field can only be filled in after the message has been constructed.
    ASSERT_EQ(dialog->HandleUIMessage([] {
        CUIMessage angle(CUIMessage::kDragStep, CEditPoly::kSlider, "", CEditPoly::kTree, 0);
        angle.m_data[0] = 0;
        return angle;
    }()),
        kUITaken);
    EXPECT_EQ(std::string(dialog->StatusLine()), "Smoothing angle 0");
    ASSERT_EQ(Send(CEditPoly::kSmooth), kErrNone);
    // Half of the 60 above, as only the face normal phase runs.
    EXPECT_EQ(dialog->updates.size(), 30u);
    EXPECT_EQ(small->Smooth(), 0);
    // The mesh keeps the angle of the earlier smoothing; the 0 on the slider is not written to it.
    EXPECT_EQ(small->SmoothingAngle(), double(CEditPoly::kDefaultAngle));
    // With the editor closed the meshes report to the framework's display.
    ASSERT_EQ(Send("ok"), kUITaken);
    dialog->updates.clear();
    // The same computation that reported every step with the editor open adds nothing to its list
    // now.
    EXPECT_EQ(small->ComputeFaceNormals(), 0);
    EXPECT_TRUE(dialog->updates.empty());
}

TEST_F(EditPolyTest, TheSliderFollowsTheDragAndFillsUpToTheAngle)
{
    C3dTriangleMesh* mesh = AddMesh(2, 90);
    ASSERT_NO_FATAL_FAILURE(OpenOn({mesh}));
    CElement* slider = FindChildElement(dialog->HoElement(), CEditPoly::kSlider);
    // 120 pixels for 180 degrees make 1.5 degrees a pixel, on which the numbers below rest.
    ASSERT_EQ(slider->LocalLocation().Height(), 120);
    // The drag counts from the angle it starts with, not from where the pointer is: 90 + 40 * 1.5
    // = 150.
    ASSERT_NO_FATAL_FAILURE(DragSlider(-40));
    EXPECT_EQ(dialog->Angle(), 150);
    EXPECT_EQ(SliderValue(), 150);
    EXPECT_EQ(std::string(dialog->StatusLine()), "Smoothing angle 150");
    // 150 + 100 * 1.5 = 300, held at 180.
    ASSERT_NO_FATAL_FAILURE(DragSlider(-100));
    EXPECT_EQ(dialog->Angle(), 180);
    // 180 - 200 * 1.5 = -120, held at 0.
    ASSERT_NO_FATAL_FAILURE(DragSlider(200));
    EXPECT_EQ(dialog->Angle(), 0);
    // 0 + 60 * 1.5 = 90. The pointer ends at the top edge of the slider, which would be 180 if its
    // position set the angle.
    ASSERT_NO_FATAL_FAILURE(DragSlider(-60));
    EXPECT_EQ(dialog->Angle(), 90);

    // On the window: the lower half in the fill colour, the upper half in the slider's own.
    ASSERT_TRUE(dialog->Repaint(nullptr));
    CArgbSurface* surface = px::WinSurface(dialog->DestWindow());
    ASSERT_NE(surface, nullptr);
    // The slider's place is in desktop coordinates while the surface starts at the window's
    // corner, so pixel() takes the window's origin off.
    const CiRect r = slider->LocalToPelixDesktop(slider->LocalLocation());
    const C2iVector origin = dialog->Destination().TopLeft();
    const auto pixel = [&](int32_t x, int32_t y) {
        // The mask drops the alpha byte, leaving only the colour to compare.
        return surface->Pixel(r.left - origin.x + x, r.top - origin.y + y) & 0xFFFFFFu;
    };
    const uint32_t own = dynamic_cast<CCoElement*>(slider)->FillColor().Get() & 0xFFFFFFu;
    // At 90 of 180 degrees the fill covers 60 of the 120 rows, counted from the bottom: rows 60 to
    // 119. Row 59 is the first in the slider's own colour.
    EXPECT_EQ(pixel(5, 119), CEditPoly::kSliderFill);
    EXPECT_EQ(pixel(5, 60), CEditPoly::kSliderFill);
    EXPECT_EQ(pixel(5, 59), own);
    EXPECT_EQ(pixel(5, 0), own);
}

TEST_F(EditPolyTest, OkRecordsTheSolidSwitchAndTheSmoothingAsOneUndoStep)
{
    // One solid and one open mesh, for the mixed state that the first part starts from.
    C3dTriangleMesh* a = AddMesh(3, 40, true);
    C3dTriangleMesh* b = AddMesh(3, 40, false);
    a->SetSmooth(1);
    ASSERT_NO_FATAL_FAILURE(OpenOn({a, b}));
    ASSERT_EQ(dialog->SolidState(), CEditPoly::kMixedSolid);
    // "check solid" on a mixed selection: all solid on "ok".
    ASSERT_EQ(Send(CEditPoly::kCheckSolid), kUITaken);
    EXPECT_EQ(Check()->Image(), Check()->IxImage()->Image(0));
    ASSERT_EQ(Send("ok"), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    // The switch reaches the meshes by way of "ok"; until then only the editor's image has
    // changed.
    EXPECT_NE(a->Flags2() & C3dTriangleMesh::kClosed, 0u);
    EXPECT_NE(b->Flags2() & C3dTriangleMesh::kClosed, 0u);
    // Pressed twice: none solid.
    ASSERT_NO_FATAL_FAILURE(OpenOn({a, b}));
    // Both meshes are solid by now, so the presses go to none, to all and to none again, and "ok"
    // writes that last state.
    ASSERT_EQ(Send(CEditPoly::kCheckSolid), kUITaken);
    EXPECT_EQ(Check()->ImOpacity(), 0.0f);
    ASSERT_EQ(Send(CEditPoly::kCheckSolid), kUITaken);
    ASSERT_EQ(Send(CEditPoly::kCheckSolid), kUITaken);
    ASSERT_EQ(Send("ok"), kUITaken);
    EXPECT_EQ(a->Flags2() & C3dTriangleMesh::kClosed, 0u);
    EXPECT_EQ(b->Flags2() & C3dTriangleMesh::kClosed, 0u);

    // Mixed switches left mixed, then a smoothing: both meshes recorded, their switches kept; the
    // undo gives back their normals, angles and smooth switches.
    a->SetFlags2(C3dTriangleMesh::kClosed, true);
    a->SetSmoothingAngle(40);
    b->SetSmoothingAngle(40);
    ASSERT_EQ(a->SetSmooth(0), 0);
    ASSERT_EQ(b->SetSmooth(0), 0);
    ASSERT_NO_FATAL_FAILURE(OpenOn({a, b}));
    ASSERT_NO_FATAL_FAILURE(DragSlider(-40));
    // Both meshes load 40, and 40 pixels up add 60 degrees.
    ASSERT_EQ(dialog->Angle(), 100);
    ASSERT_EQ(Send(CEditPoly::kSmooth), kErrNone);
    EXPECT_EQ(a->Smooth(), 1);
    EXPECT_EQ(a->SmoothingAngle(), 100.0);
    ASSERT_EQ(Send("ok"), kUITaken);
    // An untouched mixed state is not evened out: each mesh keeps the switch it had.
    EXPECT_NE(a->Flags2() & C3dTriangleMesh::kClosed, 0u);
    EXPECT_EQ(b->Flags2() & C3dTriangleMesh::kClosed, 0u);
    // The cast also proves that the top of the undo ring is the editor's own kind of action.
    auto* action = dynamic_cast<CMeshAction*>(Doc().UndoRing().TopAction());
    ASSERT_NE(action, nullptr);
    // One action holds both meshes, so a single undo below brings both back.
    EXPECT_EQ(action->Count(), 2u);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    for (C3dTriangleMesh* mesh : {a, b}) {
        EXPECT_EQ(mesh->Smooth(), 0);
        EXPECT_EQ(mesh->SmoothingAngle(), 40.0);
    }
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    // Redo restores the smoothed state without the editor being open.
    EXPECT_EQ(b->Smooth(), 1);
    EXPECT_EQ(b->SmoothingAngle(), 100.0);

    // Nothing changed: nothing pushed.
    ASSERT_NO_FATAL_FAILURE(OpenOn({a}));
    ASSERT_EQ(Send("ok"), kUITaken);
    // Comparing the pointer is enough: a new action would have taken the place at the top.
    EXPECT_EQ(Doc().UndoRing().TopAction(), action);
}

TEST_F(EditPolyTest, EscapeGivesEveryMeshItsSmoothingBackAndRecordsNothing)
{
    // The two meshes differ in angle, smoothing and solid switch, so values given back to the
    // wrong mesh, or one value given to both, would show.
    C3dTriangleMesh* a = AddMesh(3, 40, true);
    C3dTriangleMesh* b = AddMesh(3, 60, false);
    a->SetSmooth(1);
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    // Each way the editor can change the meshes before Escape.
    for (const char* change : {CEditPoly::kSmooth, CEditPoly::kUnsmooth, CEditPoly::kCheckSolid}) {
        SCOPED_TRACE(change);
        // Each round opens the editor on the state the previous Escape left, so the expected
        // values below are the same in each round.
        ASSERT_NO_FATAL_FAILURE(OpenOn({a, b}));
        // The result is ignored because it differs between the smoothing commands and the solid
        // switch.
        static_cast<void>(Send(change));
        CPlatformData escape(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 0, 0);
        // 27 is the ASCII code of Escape.
        escape.SetMessage0(27);
        escape.SetMessage1(27);
        // Escape closes the editor and is still reported as not handled.
        EXPECT_EQ(dialog->HandleKeyDown(&escape), kErrNotHandled);
        EXPECT_FALSE(dialog->Visible());
        EXPECT_EQ(a->Smooth(), 1);
        EXPECT_EQ(b->Smooth(), 0);
        EXPECT_EQ(a->SmoothingAngle(), 40);
        EXPECT_EQ(b->SmoothingAngle(), 60);
        EXPECT_NE(a->Flags2() & C3dTriangleMesh::kClosed, 0u);
        EXPECT_EQ(b->Flags2() & C3dTriangleMesh::kClosed, 0u);
        EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    }
}

TEST_F(EditPolyTest, CommandDPostsTheExportAndOtherDsAreTakenForNothing)
{
    C3dTriangleMesh* mesh = AddMesh(2);
    ASSERT_NO_FATAL_FAILURE(OpenOn({mesh}));
    // Counts the export messages waiting in the framework's queue. The queue may already hold
    // some, so the checks use differences and not the bare count.
    const auto posted = [this] {
        uint32_t count = 0;
        for (uint32_t i = 0; i < cf.PostedCount(); ++i)
            count += std::string(cf.Posted(i).name) == CEditPoly::kMeshExport;
        return count;
    };
    const uint32_t before = posted();
    // Bit 1 of held is Shift and bit 2 is Control. Only Control alone posts the export; Control
    // with Shift does not.
    const struct {
        uint32_t held;
        uint32_t exports;
    } cases[] = {{0, 0}, {1, 0}, {2 | 1, 0}, {2, 1}};
    for (const auto& c : cases) {
        const uint32_t start = posted();
        px::HeadlessSetKeyDown(px::kKeyShift, (c.held & 1) != 0);
        px::HeadlessSetKeyDown(px::kKeyControl, (c.held & 2) != 0);
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 0, 0);
        data.SetMessage0('D');
        data.SetMessage1('D');
        // The key counts as taken even when it posts nothing.
        EXPECT_EQ(dialog->HandleKeyDown(&data), kUITaken) << c.held;
        EXPECT_EQ(posted() - start, c.exports) << c.held;
        // The key state is global, so both keys are let go before the next case and the next test.
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
    }
    EXPECT_EQ(posted() - before, 1u);
}

TEST_F(EditPolyTest, TheWindowsEditCommandOpensItOnAGroupOfMeshes)
{
    C3dTriangleMesh* a = AddMesh(2);
    C3dTriangleMesh* b = AddMesh(2);
    C3dGroup* group = AddGroup({a, b});
    // Only this test gives the window its editor; TearDown takes it out again.
    window->SetObjectEditor(CDocWindow::kMeshEditor, dialog.get());
    ASSERT_NO_FATAL_FAILURE(Select({group}));
    EXPECT_EQ(window->EditSelectedObject(), kUITaken);
    ASSERT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->MeshCount(), 2);
    // The editor sits at the framework's current modality level, so it is the modal dialog of the
    // moment.
    EXPECT_EQ(dialog->Level(), cf.ModalityLevel());
    ASSERT_EQ(Send("ok"), kUITaken);
    EXPECT_FALSE(dialog->Visible());

    // The open message collects the meshes afresh, and refuses without one.
    const CUIMessage open(CUIMessage::kCommand, CEditPoly::kTree, "", "doc window", 0);
    ASSERT_NO_FATAL_FAILURE(Select({a}));
    // The message is answered with kUITaken whether the editor opens or refuses, so a refusal can
    // only be seen from Visible() and the mesh count, as below.
    EXPECT_EQ(dialog->HandleUIMessage(open), kUITaken);
    ASSERT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->MeshCount(), 1);
    ASSERT_EQ(Send("ok"), kUITaken);
    ASSERT_NO_FATAL_FAILURE(Select({}));
    EXPECT_EQ(dialog->HandleUIMessage(open), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(dialog->MeshCount(), 0);
}

// The export on a running program (the file dialog remembers its format in the program's settings):
// "system.dat"'s texts and the progress display, the object-export test plug-in in a folder of the
// test's own, the file dialog answered.
class EditPolyExportTest : public EditPolyTest {
protected:
    class CRunningTelmo : public CTelmoApp {
    public:
        explicit CRunningTelmo(const CPlatformParms& parms)
            : CTelmoApp(parms)
        {
        }
        // Makes the inherited SetRunning_ reachable, so the program counts as running without
        // entering its main loop.
        void StartRunning() { SetRunning_(true); }
    };

    void SetUp() override
    {
        // The scope and the running program must exist before the base SetUp creates the window
        // and the editor.
        m_scope = std::make_unique<appltest::CApplScope>();
        const CApplParms sizes = CApplParms::Default(CTelmoApp::kName);
        const CPlatformParms parms(
            CTelmoApp::kName, sizes.ObjPoolSize(), sizes.SpObjPoolSize(), sizes.DataPoolSize());
        m_app = std::make_unique<CRunningTelmo>(parms);
        ASSERT_TRUE(m_app->IsValid());
        m_app->StartRunning();
        EditPolyTest::SetUp();
        ASSERT_EQ(CreateIOProgress(&cf, system), kErrNone);
        // mkdtemp replaces the six X in place, so it needs a writable string; afterwards pattern
        // holds the name of the new folder.
        std::string pattern = px::TempFolder() + "/t55polyXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern + "/";
        m_folder = m_root + "plugins/";
        std::filesystem::create_directory(m_folder);
        // The folder holds a copy of this one plug-in and nothing else, so a search of it can find
        // no other.
        std::filesystem::copy_file(
            std::string(T55_MESH_PLUGIN_DIR) + "/objects.qvb", m_folder + "objects.qvb");
        CDocWindow::SetPluginFolder(m_folder.c_str());
        CPlatform::ClearFileAnswers();
        s_meshParts.clear();
        s_meshControl = {};
    }
    void TearDown() override
    {
        // The plug-ins are unloaded while their folder still exists, and the editor and window go
        // before the program they ran in. The scope is released last, as it was created first.
        EXPECT_EQ(UnloadPlugins(), kErrNone);
        CPlatform::ClearFileAnswers();
        CDocWindow::SetPluginFolder(nullptr);
        EXPECT_EQ(DeleteIOProgress(), kErrNone);
        std::filesystem::remove_all(m_root);
        EditPolyTest::TearDown();
        m_app.reset();
        m_scope.reset();
    }
    std::unique_ptr<appltest::CApplScope> m_scope;
    std::unique_ptr<CRunningTelmo> m_app;
    std::string m_root;
    std::string m_folder;
};

// A mesh whose channel maps cannot be had.
class CNoMapsMesh : public C3dTriangleMesh {
public:
    // Takes the place of the mesh's own mapping, so this mesh looks normal up to the moment the
    // export asks for its channels.
    int32_t MapChannels(SChannelMap*) override { return kErrGeneric; }
};

TEST_F(EditPolyExportTest, EveryMeshIsOnePartWithItsNameMatrixMaterialAndArrays)
{
    C3dTriangleMesh* a = AddMesh(1, 85, false, "first");
    C3dTriangleMesh* b = AddMesh(2, 85, false, "second");
    C3dTriangleMesh* c = AddMesh(3, 85, false, "third");
    // Moves one mesh off the origin, so a matrix taken from the wrong mesh would be noticed.
    b->SetLinkPosition(C3dVector(5, 6, 7), false);
    C3dMaterial* material = C3dMaterial::CreateDefault();
    ASSERT_NE(material, nullptr);
    // One colour value away from the default, so that sending a default material instead would
    // fail the comparison below.
    material->ColorComponent(0).a[0] = 0.25f;
    c->SetMaterial(material);
    // The first mesh: a face with texture coordinates and normals but a second corner without one,
    // and a face with neither.
    ASSERT_TRUE(a->AddNormal(nullptr));
    STexCoord uv {0.5f, 0.25f};
    ASSERT_TRUE(a->AddTexCoord(&uv));
    // A copy of the existing face is edited, written back as face 0 and then reused, with other
    // flags, for the second face.
    C3dTriangleMesh::STriangle face = a->Faces().entries[0];
    face.flags = C3dTriangleMesh::kFaceSmooth | C3dTriangleMesh::kFaceTextured;
    for (int32_t k = 0; k < 3; ++k) {
        face.normals[k] = 0;
        face.texCoords[k] = 0;
    }
    face.cornerFlags[0] = 0;
    face.cornerFlags[1] = C3dTriangleMesh::kCornerNoNormal;
    face.cornerFlags[2] = 0;
    a->FaceEntries()[0] = face;
    // With the flags off, the indices in the face are still 0. The -1 values expected below must
    // therefore come from the flags and not from the stored indices.
    face.flags = 0;
    face.cornerFlags[1] = 0;
    ASSERT_TRUE(a->AddFace(&face));
    ASSERT_NO_FATAL_FAILURE(OpenOn({a, b, c}));
    // Answers the file dialog in advance, so the export does not wait for a user.
    CPlatform::QueueFileAnswer((m_root + "meshes.msh").c_str());
    ASSERT_EQ(Send(CEditPoly::kMeshExport), kUITaken);
    ASSERT_EQ(s_meshParts.size(), 3u);
    const std::vector<std::pair<std::string, C3dTriangleMesh*>> order
        = {{"first", a}, {"second", b}, {"third", c}};
    // The first part is marked 1, the last 2 and those between 0.
    const int32_t positions[] = {1, 0, 2};
    for (size_t i = 0; i < 3; ++i) {
        const SMeshPart& part = s_meshParts[i];
        EXPECT_EQ(part.name, order[i].first);
        EXPECT_EQ(part.object, order[i].second);
        EXPECT_EQ(part.kind, int32_t(C3dTriangleMesh::kClassTag));
        EXPECT_EQ(part.position, positions[i]);
        EXPECT_EQ(part.parts, 3);
        const C34Matrix& world = order[i].second->Placement().WorldMatrix();
        for (int32_t k = 0; k < 12; ++k)
            EXPECT_EQ(part.matrix[k], float(world.m[k])) << i << " " << k;
        EXPECT_EQ(part.counts.faceCount, int32_t(order[i].second->Faces().count));
        EXPECT_EQ(part.counts.vertexCount, int32_t(order[i].second->Vertices().count));
    }
    // The matrix ends with the translation: 5, 6 and 7 at elements 9, 10 and 11.
    EXPECT_EQ(s_meshParts[1].matrix[9], 5.0f);
    EXPECT_EQ(s_meshParts[1].matrix[11], 7.0f);
    // Starts out zeroed, because memcmp also compares bytes that MaterialToValues may not set.
    QVMaterialValues expected {};
    MaterialToValues(*c->Material(), expected);
    EXPECT_EQ(std::memcmp(&s_meshParts[2].material, &expected, sizeof expected), 0);
    // Corner indices: -1 for what a face or a corner lacks.
    const SMeshPart& first = s_meshParts[0];
    ASSERT_EQ(first.faces.size(), 2u);
    EXPECT_EQ(first.counts.normalCount, 1);
    EXPECT_EQ(first.counts.textureCoordinateCount, 1);
    EXPECT_TRUE(first.hasNormals);
    const QVFace& lit = first.faces[0];
    EXPECT_EQ(std::vector<int32_t>(lit.textureCoordinate, lit.textureCoordinate + 3),
        (std::vector<int32_t> {0, 0, 0}));
    // The corner flagged kCornerNoNormal loses its index, while its neighbours keep normal 0.
    EXPECT_EQ(std::vector<int32_t>(lit.normal, lit.normal + 3), (std::vector<int32_t> {0, -1, 0}));
    const QVFace& bare = first.faces[1];
    EXPECT_EQ(std::vector<int32_t>(bare.textureCoordinate, bare.textureCoordinate + 3),
        (std::vector<int32_t> {-1, -1, -1}));
    EXPECT_EQ(std::vector<int32_t>(bare.normal, bare.normal + 3), (std::vector<int32_t> {-1, -1, -1}));
    for (int32_t unused : bare.unused)
        EXPECT_EQ(unused, -1);
    // The second vertex of the first face is (1, 0, 0), and its x is the fourth float.
    EXPECT_EQ(first.vertices[3], 1.0f);
    // A mesh without normals: no array, count 0.
    EXPECT_FALSE(s_meshParts[1].hasNormals);
    EXPECT_EQ(s_meshParts[1].counts.normalCount, 0);
    EXPECT_TRUE(std::filesystem::exists(m_root + "meshes.msh"));
    // The export leaves no plug-in table behind.
    EXPECT_EQ(PluginTable(), nullptr);
}

TEST_F(EditPolyExportTest, AMeshWithoutChannelMapsOrNoMeshEndsTheExportWithSix)
{
    auto* broken = new CNoMapsMesh;
    ASSERT_EQ(Doc().ObjectSystem()->Register(broken), 0);
    ASSERT_EQ(broken->AddTriangle(C3dVector(0, 0, 0), C3dVector(1, 0, 0), C3dVector(0, 1, 0)), 0);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    C3dTriangleMesh* fine = AddMesh(2);
    // The good mesh comes first, so the export is already under way when it fails.
    ASSERT_NO_FATAL_FAILURE(OpenOn({fine, broken}));
    CPlatform::QueueFileAnswer((m_root + "meshes.msh").c_str());
    EXPECT_EQ(dialog->ExportMeshes(), kErrNotFound);
    // Only the good mesh was written; the other one failed before its write call.
    EXPECT_EQ(s_meshParts.size(), 1u);
    // No half-written file is left behind.
    EXPECT_FALSE(std::filesystem::exists(m_root + "meshes.msh"));
    EXPECT_EQ(PluginTable(), nullptr);
    // Opened on nothing to edit, the export loads nothing.
    ASSERT_NO_FATAL_FAILURE(Select({}));
    EXPECT_EQ(dialog->SetSelection(Doc().Selection()), kErrNotFound);
    EXPECT_EQ(dialog->ExportMeshes(), kErrNotFound);
    EXPECT_EQ(PluginTable(), nullptr);
}

} // namespace
