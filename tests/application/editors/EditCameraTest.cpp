// The camera editor on its built "editcamera.dat" over a document window with a new document: its
// set-up, the fields a camera fills, typed values held to their ranges, the lock and the orbit of
// mode free, the director's modes, "ok" writing the camera as one undo step with the keys of what
// changed, and "cancel" and Escape writing nothing; the three pages, the parent, track and frame
// menus answered through the tracker seam, the place on a path parent, the animation settings, and
// the press-and-hold opening.
#include "application/editors/EditCamera.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/dialogs/DialogSupport.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dPath.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/editors/DamagedInterfaceFile.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"
#include "tests/framework/spool/SpoolTestSupport.h"
#include "tests/support/ScriptedInput.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using T = CEditCamera;

// What the menu tracker saw and answers: the texts of the last menu shown, and the position chosen.
struct SMenuAnswer {
    // In menu order, so texts[i] is the item at position i + 1.
    std::vector<std::string> texts;
    std::vector<bool> checked;
    // Positions count from 1, as in the menu; 0 chooses no item. Used when chooseText is empty or
    // matches nothing.
    int32_t choose = 0;
    // Choose the item of that text instead of a position.
    std::string chooseText;
};
// Global because the tracker is a plain function without an object of its own. SetUp resets it, so
// no answer passes from one test to the next.
SMenuAnswer gAnswer;

// Takes the place of tracking a menu with the mouse: it notes what the menu offers and returns the
// chosen position at once. The dialog calls it while handling the press, so gAnswer is filled by
// the time HandleUIMessage returns.
int32_t AnswerMenu(CMenu& menu, const C2iVector&, intptr_t)
{
    gAnswer.texts.clear();
    gAnswer.checked.clear();
    // The menu stays held while its entries are read below.
    CHolder hold(&menu);
    EXPECT_TRUE(hold.IsHeld());
    int32_t chosen = gAnswer.choose;
    for (uint32_t i = 0; i < menu.Count(); ++i) {
        gAnswer.texts.emplace_back(menu.Entries()[i].Text());
        // An empty chooseText never matches, which leaves the choice to the position. The loop
        // doesn't stop at a match, so the whole menu is recorded, and of two items with the same
        // text the later one is taken.
        if (!gAnswer.chooseText.empty() && gAnswer.texts.back() == gAnswer.chooseText)
            chosen = int32_t(i) + 1;
    }
    return chosen;
}

// A camera's values at one moment, read back by StateOf, so that a test can compare the camera
// before an edit, after it and after the undo.
struct SCameraState {
    // The link position, which the dialog shows as the origin; position below is the place in the
    // world.
    C3dVector origin;
    C3dVector position;
    double pitch = 0;
    double heading = 0;
    double bank = 0;
    double fieldOfView = 0;
    double panX = 0;
    double panY = 0;
    double zoomX = 0;
    double zoomY = 0;
    uint32_t flags = 0;
    bool shown = true;
};

class EditCameraTest : public EditorOnDocumentTest<CEditCamera> {
protected:
    EditCameraTest()
        : EditorOnDocumentTest("editcamera.dat")
    {
    }
    void SetUp() override
    {
        EditorOnDocumentTest::SetUp();
        dialog->SetDocWindow(window.get());
        // Has to happen before any menu opens, or a text left by an earlier test would pick an
        // item here.
        gAnswer = SMenuAnswer();
        T::SetMenuTracker(&AnswerMenu);
    }
    void TearDown() override
    {
        // The tracker belongs to the class and not to one dialog, so it is taken off again before
        // the base clears up.
        T::SetMenuTracker(nullptr);
        EditorOnDocumentTest::TearDown();
    }
    // The menu of a text or frame press, answered with the item of that text.
    void Choose(const char* pressed, const char* item)
    {
        gAnswer.chooseText = item;
        // If the menu lacks the item, 0 is returned and nothing is chosen; the caller's next check
        // then fails.
        gAnswer.choose = 0;
        ASSERT_EQ(dialog->HandleUIMessage(Own(pressed)), kUITaken);
    }
    void ChooseAt(const char* pressed, int32_t position)
    {
        // A text left over from Choose would win over the position.
        gAnswer.chooseText.clear();
        gAnswer.choose = position;
        ASSERT_EQ(dialog->HandleUIMessage(Own(pressed)), kUITaken);
    }
    void PutOnPath(C3dPath* path, float parameter)
    {
        // The parameter counts points along the path: on an open path of five points it runs from
        // 0 to 4.
        ASSERT_NO_FATAL_FAILURE(Follow(Scene(), path, parameter));
    }
    std::string PathShown() const { return TextOf(dialog->Edit(T::kPathField)); }
    // An element that isn't in the file counts as not shown, so a misspelled name passes a check
    // for hidden; the set-up test makes sure that these elements exist.
    bool ShownElement(const char* name) const
    {
        CElement* element = FindChildElement(dialog->HoElement(), name);
        return element && element->Visible() != 0;
    }
    // The perspective camera of the document is the one the dialog calls the scene camera.
    C3dCamera* Scene() { return Doc().StandardCamera(C3dDocument::kPerspective); }
    C3dCamera* Director() { return Doc().StandardCamera(C3dDocument::kDirector); }
    // The scene camera placed at a known origin and position, looking with a known lens.
    void PlaceScene()
    {
        C3dCamera* camera = Scene();
        // The values are picked for round field texts: origin x 4 and offset x 30 display units,
        // and zoom 2, which shows as a scale of 50. The orientation is set before the places, and
        // the world position is checked at once, since the later comparisons build on it.
        camera->SetOrientationAngles(0.1, 0.2);
        camera->UpdateOrientation();
        camera->SetLinkPosition(C3dVector(4 * T::kFromDisplay, 0, 0), false);
        camera->SetPosition(C3dVector(30 * T::kFromDisplay, 2, -1), true);
        ExpectNear(World(camera), C3dVector(30 * T::kFromDisplay, 2, -1));
        camera->SetFieldOfView(double(CMath::pi_) / 4);
        camera->SetPan(0.25, -0.5);
        camera->SetZoom(2, 2);
    }
    // The order matters: the controls have to be bound before a source is set, and the source
    // before the opening fills the fields from it. With false the dialog takes the document's
    // active camera, so a test sets that one first.
    void OpenOn(bool sceneCamera)
    {
        ASSERT_EQ(dialog->EnsureSetUp(), 0);
        ASSERT_EQ(dialog->SetSource(sceneCamera), 0);
        ASSERT_EQ(dialog->Open(), kUITaken);
        ASSERT_TRUE(dialog->Visible());
    }
    std::string Shown(uint32_t field) const { return TextOf(dialog->Edit(field)); }
    CImElement* Image(const char* name) const
    {
        // Null both for a missing element and for one that isn't an image.
        return dynamic_cast<CImElement*>(FindChildElement(dialog->HoElement(), name));
    }
    bool Lit(const char* name) const { return ToggleShowsOn(Image(name)); }
    // A veil is an element laid over a group of controls; while it is visible the group is closed
    // to the user.
    bool Veiled(const char* name) const
    {
        CElement* veil = FindChildElement(dialog->HoElement(), name);
        return veil && veil->Visible() != 0;
    }
    // Reads through the camera's own accessors and never through the dialog, so that a comparison
    // shows what was really written.
    static SCameraState StateOf(C3dCamera* camera)
    {
        SCameraState s;
        camera->LinkPosition(s.origin);
        camera->WorldPosition(s.position);
        s.pitch = camera->Pitch();
        s.heading = camera->Heading();
        s.bank = camera->Bank();
        s.fieldOfView = camera->FieldOfView();
        s.panX = camera->PanX();
        s.panY = camera->PanY();
        s.zoomX = camera->ZoomX();
        s.zoomY = camera->ZoomY();
        s.flags = camera->Flags();
        s.shown = camera->IsShown();
        return s;
    }
    // Lengths and angles may differ by rounding; the flags and the shown state must match exactly.
    static void ExpectSame(const SCameraState& a, const SCameraState& b)
    {
        ExpectNear(a.origin, b.origin);
        ExpectNear(a.position, b.position);
        EXPECT_NEAR(a.pitch, b.pitch, 1e-9);
        EXPECT_NEAR(a.heading, b.heading, 1e-9);
        EXPECT_NEAR(a.bank, b.bank, 1e-9);
        EXPECT_NEAR(a.fieldOfView, b.fieldOfView, 1e-9);
        EXPECT_NEAR(a.panX, b.panX, 1e-9);
        EXPECT_NEAR(a.panY, b.panY, 1e-9);
        EXPECT_NEAR(a.zoomX, b.zoomX, 1e-9);
        EXPECT_NEAR(a.zoomY, b.zoomY, 1e-9);
        EXPECT_EQ(a.flags, b.flags);
        EXPECT_EQ(a.shown, b.shown);
    }
    uint32_t KeysOn(C3dCamera* camera, int32_t track)
    {
        z3dCTimelineBase* timeline = camera->Timelines().TimelineAt(track);
        // A track without a timeline counts as having no keys, so callers needn't tell the two
        // apart.
        return timeline ? timeline->KeyCount() : 0;
    }
    // Tracks come in rising order and can be compared directly with a written list.
    std::vector<uint32_t> KeyedTracks(C3dCamera* camera)
    {
        std::vector<uint32_t> tracks;
        for (int32_t t = 0; t < C3dCamera::kCameraTrackCount; ++t)
            if (KeysOn(camera, t) != 0)
                tracks.push_back(uint32_t(t));
        return tracks;
    }
    // Counts since the last heard.clear(), so a test clears the list just before the step it
    // measures.
    size_t Heard(const char* name) const { return size_t(std::count(heard.begin(), heard.end(), name)); }
    // The pixel of the dialog's window at a point of an element (0xRRGGBB).
    uint32_t PixelOf(const char* name, int32_t x, int32_t y) const
    {
        CArgbSurface* surface = px::WinSurface(dialog->DestWindow());
        EXPECT_NE(surface, nullptr);
        CElement* element = FindChildElement(dialog->HoElement(), name);
        EXPECT_NE(element, nullptr) << name;
        // The expectations above don't end the function, and a fatal assertion can't be used where
        // a value is returned, so null is caught here.
        if (!surface || !element)
            return 0;
        // The element's place is known in desktop pixels; taking off the window's top left corner
        // gives the position on its own surface. The mask drops the alpha byte.
        const CiRect r = element->LocalToPelixDesktop(element->LocalLocation());
        const C2iVector origin = dialog->Destination().TopLeft();
        return surface->Pixel(r.left - origin.x + x, r.top - origin.y + y) & 0xFFFFFFu;
    }
};

} // namespace

TEST_F(EditCameraTest, TheSetUpBindsTheControlsAndTheThirteenFieldsOnce)
{
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    CElement* root = dialog->HoElement();
    EXPECT_EQ(FindChildElement(root, "ok")->TKey(), &ImageButtonReturnKeyProc);
    EXPECT_EQ(FindChildElement(root, "cancel")->TKey(), &ImageButtonCancelKeyProc);
    // Two click procs are in use: modes, tabs, menu texts and the one-of-several rows have the
    // plain ClickProc, check boxes have the camera's own proc.
    for (int32_t mode = 0; mode < T::kModeCount; ++mode)
        EXPECT_EQ(FindChildElement(root, T::ModeName(mode))->TButton(), &ClickProc) << mode;
    for (uint32_t check = 0; check < T::kCheckCount; ++check)
        EXPECT_EQ(FindChildElement(root, T::CheckName(check))->TButton(), &T::CameraCheckProc) << check;
    EXPECT_EQ(FindChildElement(root, "constrain lock")->TButton(), &T::CameraCheckProc);
    // Containers, veils and backs are only shown or hidden, so it is enough that they exist.
    for (const char* name : {"object name", "disabled", "flags grayed 1", "tab 1 container",
             "tab 2 container", "tab 3 container", "link parent back", "link path back", "link pos back"})
        EXPECT_NE(FindChildElement(root, name), nullptr) << name;
    // The presses that open menus, choose a page, a row's value or drag the position.
    std::vector<const char*> clicked = {"tab 1", "tab 2", "tab 3", "hierarchy text", "link text parent",
        "link text track", "link item pos on path"};
    // Both lists are filled from the dialog's own name tables, so a name added there is checked
    // here without a change to the test.
    std::vector<const char*> checked = {"link check constrain"};
    for (int32_t i = 0; i < T::kTrajectoryCount; ++i)
        clicked.push_back(T::TrajectoryName(i));
    for (int32_t i = 0; i < T::kAlignmentCount; ++i)
        clicked.push_back(T::AlignmentName(i));
    for (int32_t i = 0; i < T::kCycleCount; ++i)
        clicked.push_back(T::CycleName(i));
    for (uint32_t i = 0; i < T::kPropCount; ++i)
        checked.push_back(T::PropName(i));
    for (uint32_t i = 0; i < T::kAnimCheckCount; ++i)
        checked.push_back(T::AnimCheckName(i));
    for (const char* name : clicked)
        EXPECT_EQ(FindChildElement(root, name)->TButton(), &ClickProc) << name;
    for (const char* name : checked)
        EXPECT_EQ(FindChildElement(root, name)->TButton(), &T::CameraCheckProc) << name;
    // Every check box is a tri-state: its image list holds the lit look and the mixed one.
    for (uint32_t check = 0; check < T::kCheckCount; ++check)
        checked.push_back(T::CheckName(check));
    checked.push_back("constrain lock");
    for (const char* name : checked) {
        const CImElement* check = Image(name);
        ASSERT_NE(check, nullptr) << name;
        ASSERT_NE(check->IxImage(), nullptr) << name;
        EXPECT_EQ(check->IxImage()->Entries(), 2u) << name;
        EXPECT_NE(check->IxImage()->Image(1), nullptr) << name;
    }
    // One more than the named fields: the path position has its own slot, kPathField, and is not
    // part of the FieldName table.
    ASSERT_EQ(dialog->Fields().Count(), T::kFieldCount + 1);
    EXPECT_STREQ(dialog->Fields().Field(T::kPathField)->Name(), "link text pos on path");
    // The three menus load from the file.
    for (const int32_t number : {T::kParentMenu, T::kTrackMenu, T::kFrameMenu}) {
        CMenu* menu = nullptr;
        EXPECT_EQ(CMenu::CreateMenuFromRes(file, number, menu, dialog->DestWindow()), 0) << number;
        ASSERT_NE(menu, nullptr) << number;
        // Each menu in the file has two fixed entries; the names of objects are added when it is
        // opened.
        EXPECT_EQ(menu->Count(), 2u) << number;
        // A menu created from the file belongs to the caller.
        delete menu;
    }
    std::vector<CTextEdit*> edits;
    for (uint32_t i = 0; i < T::kFieldCount; ++i) {
        SCOPED_TRACE(T::FieldName(i));
        CElement* field = dialog->Fields().Field(i);
        EXPECT_STREQ(field->Name(), T::FieldName(i));
        EXPECT_STREQ(field->Class(), "text edit");
        EXPECT_EQ(field->TKey(), &CEditorFrame::TextFieldKey);
        ASSERT_NE(dialog->Edit(i), nullptr);
        EXPECT_EQ(dialog->Edit(i)->m_flags, CTextEdit::kNumeric);
        edits.push_back(dialog->Edit(i));
    }
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    for (uint32_t i = 0; i < T::kFieldCount; ++i)
        EXPECT_EQ(dialog->Edit(i), edits[i]);

    // One renamed mode check is enough to make the whole set-up fail and leave the dialog not set
    // up.
    CDamagedInterfaceFile files;
    const std::unique_ptr<CResourceEnv> damaged
        = files.Build("editcamera", "\"tripod check\"", "\"tripod chek\"");
    ASSERT_NE(damaged, nullptr);
    CEditCamera broken(&cf, damaged.get());
    EXPECT_EQ(broken.EnsureSetUp(), kErrNotFound);
    EXPECT_FALSE(broken.IsSetUp());
}

TEST_F(EditCameraTest, TheSceneCameraFillsTheFieldsInDisplayUnitsDegreesPixelsAndPercent)
{
    PlaceScene();
    // The bank shows with its sign turned: -0.5 radians appear as 28.65 degrees.
    Scene()->SetBank(-0.5);
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    EXPECT_TRUE(dialog->IsSceneCamera());
    EXPECT_FALSE(dialog->IsDirector());
    EXPECT_EQ(dialog->Mode(), T::kFree);
    // Pan is stored as a fraction of the image, so the expected pixels depend on the window's
    // image size and can't be written as fixed numbers.
    const C2iVector image = window->ImageSize();
    const struct {
        // World lengths are multiplied by 10.24: y = 2 shows as 20.48 and z = -1 as -10.24. Angles
        // turn into degrees (0.1 radians is 5.73), and the scale is 100 divided by the zoom.
        uint32_t field;
        std::string shown;
    } rows[] = {
        {T::kOriginX, "4"},
        {T::kOffsetX, "30"},
        {T::kOffsetY, "20.48"},
        {T::kOffsetZ, "-10.24"},
        {T::kRotateX, "5.73"},
        {T::kRotateY, "11.46"},
        {T::kRotateZ, "28.65"},
        // A quarter turn of the double-precision pi still shows the whole degrees.
        {T::kFieldOfView, "45"},
        {T::kPanH, std::to_string(int32_t(0.25 * image.x))},
        {T::kPanV, std::to_string(int32_t(-0.5 * image.y))},
        {T::kScale, "50"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Shown(row.field), row.shown) << T::FieldName(row.field);
    EXPECT_TRUE(dialog->Edit(T::kOriginX)->HasFocus());
    EXPECT_TRUE(AllSelected(dialog->Edit(T::kOriginX)));
    // The scene camera has no modes, but its checks and its lock.
    EXPECT_TRUE(Veiled("flags grayed 1"));
    EXPECT_FALSE(Veiled("disabled"));
    EXPECT_TRUE(dialog->Lock());
    EXPECT_TRUE(Lit("constrain lock"));
}

TEST_F(EditCameraTest, TypedLensValuesAreHeldToTheirRangesWithABeep)
{
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    const struct {
        // The field of view stays within 1 and 180 degrees and the scale goes up to 1000. Pan
        // counts whole pixels: 12.7 stays in the field as typed, without a beep, while the value
        // becomes 12.
        uint32_t field;
        const char* typed;
        const char* shown;
        double value;
        uint32_t beeps;
    } rows[] = {
        {T::kFieldOfView, "0", "1", 1, 1},
        {T::kFieldOfView, "200", "180", 180, 1},
        {T::kFieldOfView, "35.5", "35.5", 35.5, 0},
        {T::kScale, "50", "50", 50, 0},
        {T::kScale, "2000", "1000", 1000, 1},
        {T::kPanH, "12.7", "12.7", 12, 0},
        {T::kPanV, "-123456", "-99999", -99999, 1},
        {T::kRotateY, "1000", "999", 999, 1},
        {T::kOriginZ, "100000", "99999", 99999, 1},
    };
    // All rows run in the same opening, so a field typed a second time also shows that an earlier
    // limit leaves nothing behind.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        const uint32_t beeps = px::BeepCount();
        ASSERT_NO_FATAL_FAILURE(TypeInto(row.field, row.typed));
        EXPECT_EQ(Shown(row.field), row.shown);
        EXPECT_EQ(dialog->Value(row.field), row.value);
        EXPECT_EQ(px::BeepCount(), beeps + row.beeps);
    }
    EXPECT_EQ(dialog->CommitTextField("ok"), 1);
}

TEST_F(EditCameraTest, TheLockMovesOriginAndPositionTogetherAndModeFreeOrbitsTheOrigin)
{
    // With no pitch and no heading at the start, the quarter turn further down is the only
    // rotation to account for.
    Scene()->SetOrientationAngles(0, 0);
    Scene()->UpdateOrientation();
    Scene()->SetLinkPosition(C3dVector(4 * T::kFromDisplay, 0, 0), false);
    Scene()->SetPosition(C3dVector(30 * T::kFromDisplay, 2, -1), true);
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    ASSERT_TRUE(dialog->Lock());
    // The origin goes from 4 to 10, and the lock takes the position along by the same 6, from 30
    // to 36.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginX, "10"));
    EXPECT_EQ(Shown(T::kOffsetX), "36");
    // Compared as a whole: moving by the lock must not report the angles or the lens as changed.
    EXPECT_EQ(dialog->ChangeBits(), T::kChangedLocation);

    // Unlocked, only the origin moves.
    Press("constrain lock");
    EXPECT_FALSE(dialog->Lock());
    EXPECT_FALSE(Lit("constrain lock"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginX, "16"));
    EXPECT_EQ(Shown(T::kOffsetX), "36");
    EXPECT_EQ(dialog->Value(T::kOriginX), 16);

    // A quarter turn of the heading carries the position round the origin at the same height: what
    // lay along x now lies along z and the other way.
    const double before[3] = {dialog->Value(T::kOffsetX) - 16, dialog->Value(T::kOffsetY),
        dialog->Value(T::kOffsetZ) - dialog->Value(T::kOriginZ)};
    // The position starts 20 beside the origin along x and 10.24 along z. After the turn these
    // lengths have changed places, and the distance, about 22.5, is the same.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kRotateY, "90"));
    const double after[3] = {dialog->Value(T::kOffsetX) - 16, dialog->Value(T::kOffsetY),
        dialog->Value(T::kOffsetZ) - dialog->Value(T::kOriginZ)};
    EXPECT_NEAR(std::hypot(after[0], after[2]), std::hypot(before[0], before[2]), 1e-6);
    EXPECT_NEAR(after[1], before[1], 1e-6);
    // Only the sizes are compared, so the test doesn't fix the direction in which the heading
    // turns.
    EXPECT_NEAR(std::fabs(after[0]), std::fabs(before[2]), 1e-6);
    EXPECT_NEAR(std::fabs(after[2]), std::fabs(before[0]), 1e-6);

    // Tripod on the director only turns the camera.
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    // Tripod is a mode of the director, so the dialog is opened anew on that camera.
    Doc().SetActiveCamera(Director());
    ASSERT_NO_FATAL_FAILURE(OpenOn(false));
    Press("tripod check");
    const std::string offsets[] = {Shown(T::kOffsetX), Shown(T::kOffsetY), Shown(T::kOffsetZ)};
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kRotateY, "90"));
    // The three offset fields follow each other, so kOffsetX + i reaches y and z.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Shown(T::kOffsetX + i), offsets[i]) << i;
    EXPECT_NE(dialog->ChangeBits() & T::kChangedAngles, 0u);
}

TEST_F(EditCameraTest, TheDirectorsModesChooseTheOriginAndOkWritesThemWithoutAnUndoStep)
{
    // Two spheres, so that the centre of the whole scene (trackball) and that of the selection
    // (center) are different points.
    C3dObject* ball = AddSphere(C3dVector(10, 0, 0), 1);
    AddSphere(C3dVector(-4, 0, 0), 1);
    Doc().SetActiveCamera(Director());
    C3dCamera* director = Director();
    director->SetPosition(C3dVector(0, 5, -20), false);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    // Remembered to show at the end that editing the director adds nothing to the undo ring.
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    ASSERT_NO_FATAL_FAILURE(OpenOn(false));
    EXPECT_TRUE(dialog->IsDirector());
    // The reverse of the scene camera: the modes are open and the checks lie under their veil.
    EXPECT_FALSE(Veiled("flags grayed 1"));
    EXPECT_TRUE(Veiled("disabled"));

    Press("tripod check");
    EXPECT_EQ(dialog->Mode(), T::kTripod);
    EXPECT_TRUE(Lit("tripod check"));
    EXPECT_TRUE(dialog->Lock());
    // In tripod the origin is the camera's own position, so turning can't move it.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Shown(T::kOriginX + i), Shown(T::kOffsetX + i)) << i;

    // Trackball: the centre of both spheres, the origin fields closed; tripod lit no longer.
    Press("trackball check");
    EXPECT_FALSE(Lit("tripod check"));
    EXPECT_TRUE(Lit("trackball check"));
    EXPECT_FALSE(dialog->Lock());
    // Worked out from the document and not written as a number, because whatever else isn't a
    // camera counts too. Two equal spheres at 10 and -4 alone would give x = 3.
    C3dBox scene;
    // The box has to start empty, or the union would include wherever a fresh box happens to lie.
    scene.SetEmpty();
    // The table stays held while the loop reads it by index.
    CHolder hold(&Doc().ObjectTable());
    ASSERT_TRUE(hold.IsHeld());
    for (uint32_t i = 0; i < Doc().ObjectTable().Count(); ++i)
        if (C3dObject* object = TableObjectAt(Doc().ObjectTable(), i); object && !object->IsCamera())
            ExtendBoxByBox(scene, object->WorldBounds());
    EXPECT_NEAR(dialog->Value(T::kOriginX), scene.Centre().x * T::kToDisplay, 1e-9);
    EXPECT_EQ(dialog->Edit(T::kOriginX)->m_enabled, 0);
    // Center: the selected sphere.
    Press("center check");
    // The selected sphere lies at x = 10, which is 102.4 in display units.
    EXPECT_NEAR(dialog->Value(T::kOriginX), 10 * T::kToDisplay, 1e-9);

    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    // The mode is kept in the camera's flags: center is the selection pivot together with the
    // orbit bit.
    EXPECT_EQ(
        director->Flags() & CDocWindow::kPivotBits, CDocWindow::kPivotSelection | CDocWindow::kPivotOrbit);
    C3dVector origin;
    director->LinkPosition(origin);
    ExpectNear(origin, C3dVector(10, 0, 0));
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);

    // Free: no orbit bit.
    ASSERT_NO_FATAL_FAILURE(OpenOn(false));
    // The dialog works out the mode from the flags just written, so it opens in center and not in
    // a default.
    EXPECT_EQ(dialog->Mode(), T::kCenter);
    Press("free check");
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_EQ(director->Flags() & CDocWindow::kPivotBits, CDocWindow::kPivotFree);
}

TEST_F(EditCameraTest, CenterWithNothingSelectedKeepsTheOrigin)
{
    Doc().SetActiveCamera(Director());
    // An origin away from zero, so that keeping it can be told from resetting it.
    Director()->SetLinkPosition(C3dVector(1, 2, 3), true);
    ASSERT_NO_FATAL_FAILURE(Select({}));
    ASSERT_NO_FATAL_FAILURE(OpenOn(false));
    Press("center check");
    // With nothing selected there is no box to take a centre from; the fields must keep real
    // numbers and not the result of an empty box.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(std::isnan(dialog->Value(T::kOriginX + i)));
    EXPECT_NEAR(dialog->Value(T::kOriginY), 2 * T::kToDisplay, 1e-9);
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    C3dVector origin;
    Director()->LinkPosition(origin);
    ExpectNear(origin, C3dVector(1, 2, 3));
}

TEST_F(EditCameraTest, AnotherViewCameraHasNeitherModesNorChecks)
{
    // A fixed view that is neither the scene camera nor the director.
    C3dCamera* top = Doc().StandardCamera(C3dDocument::kTop);
    Doc().SetActiveCamera(top);
    const uint32_t flags = top->Flags();
    ASSERT_NO_FATAL_FAILURE(OpenOn(false));
    EXPECT_FALSE(dialog->IsSceneCamera());
    EXPECT_FALSE(dialog->IsDirector());
    EXPECT_TRUE(Veiled("disabled"));
    EXPECT_TRUE(Veiled("flags grayed 1"));
    // Presses on veiled controls have to change nothing, neither the mode nor a check.
    Press("tripod check");
    Press("locked check");
    EXPECT_EQ(dialog->Mode(), T::kFree);
    EXPECT_FALSE(dialog->Check(T::kLockedCheck));
    const CUndoableAction* before = Doc().UndoRing().TopAction();
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kFieldOfView, "30"));
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_EQ(top->Flags(), flags);
    // 30 degrees are pi / 6 in the camera's radians.
    EXPECT_NEAR(top->FieldOfView(), double(CMath::pir_) * 30 / 180, 1e-9);
    // Its change is one undo step.
    EXPECT_NE(Doc().UndoRing().TopAction(), before);
}

TEST_F(EditCameraTest, OkWritesTheSceneCameraAsOneUndoStepAndUndoBringsItBack)
{
    PlaceScene();
    const SCameraState before = StateOf(Scene());
    // The camera may already have keys; what counts is that "ok" adds none.
    const std::vector<uint32_t> keyed = KeyedTracks(Scene());
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    // Takes the lock off, so that typing the offset leaves the origin where it is, as compared
    // below.
    Press("constrain lock");
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOffsetX, "1024"));
    // The pitch comes after the offset and carries the position just typed round the origin, so
    // the final place isn't simply x = 100.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kRotateX, "-10"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kRotateZ, "15"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kFieldOfView, "30"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kScale, "50"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kPanH, "12.7"));
    // A check is changed together with the numbers, to show that flags and values are written by
    // the same "ok".
    Press("show origin check");
    heard.clear();
    // Return is "ok".
    Key(SDLK_RETURN);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    const SCameraState after = StateOf(Scene());
    ExpectNear(after.origin, before.origin);
    // Pitch turned the position about the origin (mode free): the camera lies where the fields say.
    ExpectNear(after.position,
        C3dVector(dialog->Value(T::kOffsetX) * T::kFromDisplay, dialog->Value(T::kOffsetY) * T::kFromDisplay,
            dialog->Value(T::kOffsetZ) * T::kFromDisplay));
    // No y offset was typed, so a changed height proves that the pitch really moved the camera.
    EXPECT_NE(after.position.y, before.position.y);
    EXPECT_NEAR(after.pitch, -10 * T::kFromDegrees, 1e-12);
    EXPECT_NEAR(after.heading, before.heading, 1e-9);
    // Typed 15 and stored as -15 degrees: writing turns the sign of the bank just as showing it
    // does.
    EXPECT_NEAR(after.bank, -15 * T::kFromDegrees, 1e-12);
    // The long factor is 1 / 180, so the value is 30 degrees in radians.
    EXPECT_NEAR(after.fieldOfView, double(CMath::pir_) * 30 * 0.005555555555555556, 1e-12);
    // A scale of 50 percent is 100 / 50 = 2, the zoom the camera already had.
    EXPECT_EQ(after.zoomX, 2);
    EXPECT_EQ(after.zoomY, 2);
    // The 12.7 typed counts as 12 pixels, stored as a fraction of the image width.
    EXPECT_NEAR(after.panX, 12.0 / window->ImageSize().x, 1e-12);
    EXPECT_NE(after.flags & T::kShowOriginFlag, 0u);
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
    // One message for the whole edit, however many values changed.
    EXPECT_EQ(Heard("objinfochanged"), 1u);
    // Keys only under auto-key.
    EXPECT_EQ(Heard("added key"), 0u);
    EXPECT_EQ(KeyedTracks(Scene()), keyed);

    ASSERT_NE(Doc().UndoRing().TopAction(), top);
    // A single undo has to take back position, angles, lens and pan together.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    const SCameraState undone = StateOf(Scene());
    ExpectNear(undone.position, before.position);
    EXPECT_NEAR(undone.pitch, before.pitch, 1e-9);
    EXPECT_NEAR(undone.fieldOfView, before.fieldOfView, 1e-9);
    EXPECT_NEAR(undone.panX, before.panX, 1e-9);
}

TEST_F(EditCameraTest, UnderAutoKeyOkKeysOnlyWhatChanged)
{
    z3dCAnimManager& clock = Doc().Clock();
    // A time other than 0, so that the keys also make the animation longer.
    const double time = 2;
    clock.SetAutoKey(true);
    clock.SetCurrentScaledTime(&time, false);
    const struct {
        uint32_t field;
        const char* typed;
        // Scale has one field and two tracks, since it sets the zoom along x and along y; the
        // other rows change one track each.
        std::vector<uint32_t> tracks;
    } rows[] = {
        {T::kFieldOfView, "30", {uint32_t(C3dCamera::kTrackFieldOfView)}},
        {T::kScale, "200", {uint32_t(C3dCamera::kTrackZoomX), uint32_t(C3dCamera::kTrackZoomY)}},
        {T::kPanV, "8", {uint32_t(C3dCamera::kTrackPanY)}},
        {T::kRotateZ, "20", {uint32_t(C3dCamera::kTrackBank)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // Each row starts without timelines, as the keys of the row before would otherwise be
        // counted again.
        static_cast<void>(Scene()->Timelines().DeleteAllTimelines());
        ASSERT_NO_FATAL_FAILURE(OpenOn(true));
        ASSERT_NO_FATAL_FAILURE(TypeInto(row.field, row.typed));
        heard.clear();
        EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
        EXPECT_EQ(KeyedTracks(Scene()), row.tracks);
        for (const uint32_t track : row.tracks)
            EXPECT_EQ(KeysOn(Scene(), int32_t(track)), 1u) << track;
        // One message for each "ok", even for the scale, which adds two keys.
        EXPECT_EQ(Heard("added key"), 1u);
    }
    // The animation has grown at least as far as the time at which the keys were set.
    EXPECT_GE(clock.ScaledDuration(), time);

    // Auto-key off: no key and the animation keeps its length.
    clock.SetAutoKey(false);
    static_cast<void>(Scene()->Timelines().DeleteAllTimelines());
    // Five beyond the present end: an "ok" that stretched the animation to the current time would
    // show here.
    const double later = clock.ScaledDuration() + 5;
    clock.SetCurrentScaledTime(&later, false);
    // Read after the time was moved, so that only what "ok" does can make a difference.
    const double duration = clock.ScaledDuration();
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kFieldOfView, "20"));
    heard.clear();
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_TRUE(KeyedTracks(Scene()).empty());
    EXPECT_EQ(Heard("added key"), 0u);
    EXPECT_EQ(clock.ScaledDuration(), duration);
}

TEST_F(EditCameraTest, CancelAndEscapeLeaveTheCameraTheRingAndTheClockAlone)
{
    PlaceScene();
    z3dCAnimManager& clock = Doc().Clock();
    // With auto-key on, a value written by mistake would also leave a key, so the key comparison
    // below has something to catch.
    clock.SetAutoKey(true);
    const double time = 3;
    clock.SetCurrentScaledTime(&time, false);
    window->SetStateBits(CDocWindow::kFlagChanged, false);
    // Taken once for both rounds: if the first way of leaving wrote anything, the second would
    // show it too.
    const SCameraState before = StateOf(Scene());
    const std::vector<uint32_t> keyed = KeyedTracks(Scene());
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    const double duration = clock.ScaledDuration();
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        ASSERT_NO_FATAL_FAILURE(OpenOn(true));
        // Typed values and pressed checks are both left pending, because they reach the camera by
        // different members: numbers and flags.
        ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginX, "500"));
        ASSERT_NO_FATAL_FAILURE(TypeInto(T::kFieldOfView, "90"));
        Press("hidden check");
        Press("locked check");
        heard.clear();
        if (escape)
            Key(SDLK_ESCAPE);
        else
            EXPECT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
        EXPECT_FALSE(dialog->Visible());
        EXPECT_EQ(cf.ModalityLevel(), 0);
        ExpectSame(StateOf(Scene()), before);
        EXPECT_EQ(Doc().UndoRing().TopAction(), top);
        EXPECT_EQ(KeyedTracks(Scene()), keyed);
        EXPECT_EQ(clock.ScaledDuration(), duration);
        EXPECT_EQ(clock.CurrentScaledTime(), time);
        EXPECT_EQ(window->Flags() & CDocWindow::kFlagChanged, 0u);
        EXPECT_EQ(Heard("objinfochanged"), 0u);
    }
}

TEST_F(EditCameraTest, TheChecksAndTheLockShowTheirStateOnTheDialogsSurface)
{
    // Set on the camera before the opening, so one check is lit and its neighbour plain from the
    // start.
    Scene()->SetFlags(C3dObject::kLocked, true);
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    // The pixels are read from the window's surface, which shows the present state only after a
    // repaint.
    ASSERT_TRUE(dialog->Repaint(nullptr));
    // The lit look's fill, the plain look's fill; a veil's blend over the plain mode toggles.
    constexpr uint32_t kLit = 0x7FA7D8;
    constexpr uint32_t kPlain = 0xB9C2CF;
    // Each check is sampled at the same inner point, so its colour can be compared directly with
    // the two fills.
    EXPECT_EQ(PixelOf("locked check", 6, 11), kLit);
    EXPECT_EQ(PixelOf("hidden check", 6, 11), kPlain);
    EXPECT_EQ(PixelOf("constrain lock", 6, 11), kLit);
    // A veiled toggle must have neither colour: the veil is blended over it and doesn't replace
    // it.
    const uint32_t veiled = PixelOf("free check", 6, 11);
    EXPECT_NE(veiled, kPlain);
    EXPECT_NE(veiled, kLit);

    Press("hidden check");
    Press("locked check");
    // A press changes the state; the repaint makes sure that the surface has caught up before it
    // is read again.
    ASSERT_TRUE(dialog->Repaint(nullptr));
    EXPECT_EQ(PixelOf("locked check", 6, 11), kPlain);
    EXPECT_EQ(PixelOf("hidden check", 6, 11), kLit);
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_EQ(Scene()->Flags() & C3dObject::kLocked, 0u);
    // The hidden check is the opposite of IsShown: lit in the dialog means not shown in the scene.
    EXPECT_FALSE(Scene()->IsShown());
}

TEST_F(EditCameraTest, TheOpenMessageFromAnotherWindowOpensTheSceneCameraNearThePointer)
{
    // The director is active, yet a request from the document's image must open the scene camera.
    Doc().SetActiveCamera(Director());
    px::HeadlessSetCursor(200, 100);
    const CUIMessage open(CUIMessage::kCommand, T::kTree, "", "doc image", CUIMessage::kBroadcast);
    EXPECT_EQ(dialog->HandleUIMessage(open), kUITaken);
    ASSERT_TRUE(dialog->Visible());
    EXPECT_TRUE(dialog->IsSceneCamera());
    // The dialog opens 15 to the right of the pointer and 5 below it.
    EXPECT_EQ(dialog->Destination().TopLeft(), C2iVector(215, 105));
    EXPECT_EQ(cf.ModalityLevel(), 1);
    // A second request only brings it to the front.
    EXPECT_EQ(dialog->HandleUIMessage(open), kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), 1);
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    EXPECT_EQ(cf.ModalityLevel(), 0);

    // The same command from the control palette takes the active camera, here the director: the
    // sender's name decides the source.
    const CUIMessage fromPalette(
        CUIMessage::kCommand, T::kTree, "", "control palette", CUIMessage::kBroadcast);
    EXPECT_EQ(dialog->HandleUIMessage(fromPalette), kUITaken);
    EXPECT_TRUE(dialog->IsDirector());
}

TEST_F(EditCameraTest, TheTabsShowTheirPagesAndOnlyTheSceneCameraHasPagesTwoAndThree)
{
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    EXPECT_EQ(dialog->Tab(), 1);
    const char* containers[] = {"tab 1 container", "tab 2 container", "tab 3 container"};
    // Ends on page 1, where the dialog started, so each page is reached by a real change.
    for (int32_t tab : {2, 3, 1}) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(dialog->HandleUIMessage(Own(T::TabName(tab))), kUITaken);
        EXPECT_EQ(dialog->Tab(), tab);
        // Exactly one container may be visible, so hiding the old page is tested along with
        // showing the new one.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(ShownElement(containers[i]), i + 1 == tab) << i;
        // The text edits keep a shown state of their own, which has to follow the page.
        EXPECT_EQ(dialog->Edit(T::kOriginX)->m_shown != 0, tab == 1);
        // Without a path parent the path field never shows.
        EXPECT_EQ(dialog->Edit(T::kPathField)->m_shown, 0);
    }
    // The page last shown comes back with the next opening.
    static_cast<void>(dialog->HandleUIMessage(Own("tab 3")));
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    EXPECT_EQ(dialog->Tab(), 3);
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));

    // The director: page 1 alone, the other tabs hidden.
    Doc().SetActiveCamera(Director());
    ASSERT_NO_FATAL_FAILURE(OpenOn(false));
    // Page 3 was shown last, but the director falls back to page 1 because it has no other.
    EXPECT_EQ(dialog->Tab(), 1);
    EXPECT_FALSE(ShownElement("tab 2"));
    EXPECT_FALSE(ShownElement("tab 3"));
    // The request counts as handled although the page stays the same.
    EXPECT_EQ(dialog->ShowTab(2), kUITaken);
    EXPECT_EQ(dialog->Tab(), 1);
}

TEST_F(EditCameraTest, TheParentAndTrackMenusOfferTheEligibleObjectsInNameOrder)
{
    C3dObject* ball10 = AddSphere(C3dVector(1, 0, 0), 1);
    // The numbers in the names are compared as numbers: 2 comes before 10, where a plain text
    // order would put "ball 10" first.
    ball10->SetName("ball 10");
    C3dObject* ball2 = AddSphere(C3dVector(2, 0, 0), 1);
    ball2->SetName("ball 2");
    // Linked below the edited camera: no parent for it.
    C3dObject* rider = AddSphere(C3dVector(3, 0, 0), 1);
    rider->SetName("rider");
    // Offering this sphere would let the camera be linked below its own child and close a loop.
    ASSERT_EQ(rider->LinkTo(Scene()), 0);
    // Edited through another view camera: the exclusion still starts from the edited camera.
    Doc().SetActiveCamera(Director());
    const uint32_t flags = Scene()->Flags();
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    // The inert item changes nothing, so the press serves only to record what the menu offers.
    ASSERT_NO_FATAL_FAILURE(ChooseAt("link text parent", T::kInertItem));
    // Gives the position in the last menu shown, or the number of its texts when the name is
    // missing. It reads gAnswer anew at each call, so it also serves the track menu.
    const auto listed = [](const char* text) {
        return std::find(gAnswer.texts.begin(), gAnswer.texts.end(), text) - gAnswer.texts.begin();
    };
    // The value listed returns for a missing name, taken while the parent menu is still the last
    // one shown.
    const auto absent = std::ptrdiff_t(gAnswer.texts.size());
    EXPECT_EQ(gAnswer.texts[0], "No Parent");
    EXPECT_LT(listed("ball 2"), listed("ball 10"));
    EXPECT_LT(listed("ball 10"), absent);
    EXPECT_EQ(listed("rider"), absent);
    EXPECT_EQ(dialog->ParentChoice(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseAt("link text track", T::kInertItem));
    EXPECT_EQ(gAnswer.texts[0], "No Track Object");
    EXPECT_LT(listed("ball 2"), listed("ball 10"));
    // Cameras are not offered as track objects.
    for (const std::string& text : gAnswer.texts)
        EXPECT_EQ(text.find("Camera"), std::string::npos) << text;

    // A new parent: its proposal shows at once, the camera keeps its switches.
    ASSERT_NO_FATAL_FAILURE(Choose("link text parent", "ball 2"));
    EXPECT_EQ(dialog->ParentChoice(), ball2);
    EXPECT_TRUE(dialog->Prop(T::kPropOffset));
    EXPECT_TRUE(Lit("link check prop offset"));
    EXPECT_TRUE(ShownElement("link parent back"));
    EXPECT_FALSE(ShownElement("link path back"));
    // The proposal may touch only the no-scale switch on the camera itself; all other flags wait
    // for "ok".
    EXPECT_EQ(Scene()->Flags() & ~C3dObject::kLinkNoScale, flags & ~C3dObject::kLinkNoScale);
    // The choice lives in the dialog so far, and the camera is still without a parent.
    EXPECT_EQ(Scene()->Parent(), nullptr);
    // Item 1 clears it again.
    ASSERT_NO_FATAL_FAILURE(ChooseAt("link text parent", T::kNoneItem));
    EXPECT_EQ(dialog->ParentChoice(), nullptr);
    EXPECT_FALSE(ShownElement("link parent back"));
    ASSERT_NO_FATAL_FAILURE(Choose("link text track", "ball 10"));
    EXPECT_EQ(dialog->TrackChoice(), ball10);
    // A camera that tracks an object gets its angles from aiming at it, so they can't be typed.
    EXPECT_EQ(dialog->Edit(T::kRotateX)->m_enabled, 0);

    // "ok" links the camera under its new parent, where it was, and aims it.
    ASSERT_NO_FATAL_FAILURE(Choose("link text parent", "ball 2"));
    const C3dVector before = World(Scene());
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_EQ(Scene()->Parent(), ball2);
    EXPECT_EQ(Scene()->TrackObject(), ball10);
    // Linking must not make the camera jump: its local placement is worked out anew under the new
    // parent.
    ExpectNear(World(Scene()), before);
}

namespace {

// From a placed parent to another object, to no parent, and from no parent onto a path it follows.
struct SRelinkCase {
    const char* name;
    // True puts the camera under "old parent" before the dialog opens.
    bool startLinked;
    // The name picked in the parent menu; null picks the entry for no parent.
    const char* chosen;
    bool followPath;
};

// GoogleTest finds this by its name and argument type. Without it the parameter would be printed
// as raw bytes when a case fails.
void PrintTo(const SRelinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class EditCameraRelinkTest : public EditCameraTest, public testing::WithParamInterface<SRelinkCase> {
protected:
    // The link and the matrices that follow from it; unlike SCameraState it is meant for an exact
    // comparison.
    struct SLinkState {
        C3dObject* parent;
        uint32_t flags;
        uint32_t flags2;
        float pathParameter;
        C34Matrix own;
        C34Matrix offset;
        C34Matrix world;
    };
    // Hides the fixture's StateOf, so within these tests the name means the link state.
    static SLinkState StateOf(C3dCamera* camera)
    {
        // Drops cached matrices first, so that those read next are computed from the camera's
        // present link.
        camera->Placement().Invalidate();
        // The values are listed in the order of the struct's members, which decides where each one
        // goes.
        return {camera->Parent(), camera->Flags(), camera->Flags2(), camera->PathParameter(),
            camera->Placement().OwnMatrix(), camera->Placement().OffsetMatrix(),
            camera->Placement().WorldMatrix()};
    }
    // Undo puts the bytes back. Redo goes back to the time of the change, where a path follower is
    // placed anew from its path: there only the link is compared.
    static void ExpectLinkState(const SLinkState& a, const SLinkState& b, bool placement)
    {
        // These two bits only say that a box has to be worked out again, which can differ while
        // the link is the same.
        constexpr uint32_t kStale = C3dObject::kWorldBoxStale | C3dObject::kFrameBoxStale;
        EXPECT_EQ(a.parent, b.parent);
        EXPECT_EQ(a.flags & ~kStale, b.flags & ~kStale);
        EXPECT_EQ(a.flags2, b.flags2);
        EXPECT_EQ(a.pathParameter, b.pathParameter);
        if (!placement)
            return;
        // Bytes and not tolerances: undo has to put back the stored matrix itself, not one
        // computed again with a little rounding.
        EXPECT_EQ(std::memcmp(a.own.m, b.own.m, sizeof a.own.m), 0);
        EXPECT_EQ(std::memcmp(a.offset.m, b.offset.m, sizeof a.offset.m), 0);
        EXPECT_EQ(std::memcmp(a.world.m, b.world.m, sizeof a.world.m), 0);
    }
    // A null parent counts as having no children, so the cases without a parent need no branch.
    static uint32_t ChildCount(const C3dObject* parent) { return parent ? parent->ChildCount() : 0; }
};

} // namespace

TEST_P(EditCameraRelinkTest, UndoPutsTheCameraBackUnderItsFormerParentAndRedoRelinksIt)
{
    const SRelinkCase& c = GetParam();
    // Unkeyed, so that the time the redo goes back to does not move the camera onto its keys.
    for (int32_t track = 0; track < C3dCamera::kCameraTrackCount; ++track) {
        // Tracks without a timeline are passed over, since only an existing one can be deleted.
        if (Scene()->Timelines().TimelineAt(track)) {
            ASSERT_EQ(Scene()->Timelines().DeleteTimeline(track), 0);
        }
    }
    PlaceScene();
    // All three objects exist in every case, so the cases differ only in the link and not in the
    // scene.
    C3dObject* former = AddSphere(C3dVector(5, 1, -2), 1);
    former->SetName("old parent");
    AddSphere(C3dVector(-3, 2, 7), 1)->SetName("new parent");
    AddPath(5, false, "rail");
    if (c.startLinked) {
        // The keys are kept as they are, so this preparation changes no more than the link.
        ASSERT_EQ(Scene()->LinkTo(former, {.keepKeys = true}), 0);
    }
    // Taken after the preparing link: this is the state that the undo must reach.
    const SLinkState before = StateOf(Scene());
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    if (c.chosen) {
        ASSERT_NO_FATAL_FAILURE(Choose("link text parent", c.chosen));
    } else {
        ASSERT_NO_FATAL_FAILURE(ChooseAt("link text parent", T::kNoneItem));
    }
    if (c.followPath)
        Press("link check constrain");
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    const SLinkState after = StateOf(Scene());
    // Without a change of parent the undo and redo below would prove nothing.
    ASSERT_NE(after.parent, before.parent);
    EXPECT_EQ((after.flags & C3dObject::kFollowPath) != 0, c.followPath);

    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ExpectLinkState(StateOf(Scene()), before, true);
    // The child lists have to follow too: the former parent has its one child back and the new one
    // has none.
    EXPECT_EQ(ChildCount(before.parent), before.parent ? 1u : 0u);
    EXPECT_EQ(ChildCount(after.parent), 0u);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    // On the path only the link is compared, as the placement is made anew from the path.
    ExpectLinkState(StateOf(Scene()), after, !c.followPath);
    EXPECT_EQ(ChildCount(before.parent), 0u);
    EXPECT_EQ(ChildCount(after.parent), after.parent ? 1u : 0u);
}

// The lambda turns the name into the end of the test's name, so a case name may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Relinks, EditCameraRelinkTest,
    testing::Values(SRelinkCase {"ToAnotherObject", true, "new parent", false},
        SRelinkCase {"ToNoParent", true, nullptr, false}, SRelinkCase {"OntoAPath", false, "rail", true}),
    [](const testing::TestParamInfo<SRelinkCase>& info) { return std::string(info.param.name); });

namespace {

// A parent whose child table cannot grow.
class CRefusingSphere : public C3dSphere {
public:
    // Fails each time without taking the child, which breaks off the relink at the step where the
    // new parent should accept the camera.
    int32_t AddChild(C3dObject*) override { return kErrMemory; }
};

} // namespace

TEST_F(EditCameraTest, ARelinkTheNewParentRefusesLeavesTheCameraWithItsFormerParentAndTellsTheUser)
{
    static_cast<void>(Scene()->Timelines().DeleteAllTimelines());
    PlaceScene();
    C3dObject* former = AddSphere(C3dVector(5, 1, -2), 1);
    former->SetName("old parent");
    auto* refusing = new CRefusingSphere;
    ASSERT_EQ(Doc().ObjectSystem()->Register(refusing), 0);
    refusing->SetDefaults();
    refusing->SetName("refusing");
    // The sphere was registered by hand; the tables must know it before the parent menu can offer
    // it.
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    ASSERT_EQ(Scene()->LinkTo(former, {.keepKeys = true}), 0);
    const C3dVector world = World(Scene());
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    ASSERT_NO_FATAL_FAILURE(Choose("link text parent", "refusing"));
    // A second edit is pending beside the relink, so the failure happens in the middle of an "ok"
    // with more to write.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kFieldOfView, "30"));
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    // Counts the messages shown to the user for this error: exactly one is expected.
    CTellCounter told(kErrMemory);
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kErrMemory);
    EXPECT_EQ(told.count, 1);
    // The dialog closes even though "ok" reports an error.
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(Scene()->Parent(), former);
    // The former parent has the camera once and the refusing one not at all, so the failed link
    // left no half entry behind.
    EXPECT_EQ(former->ChildCount(), 1u);
    EXPECT_EQ(refusing->ChildCount(), 0u);
    ExpectNear(World(Scene()), world);
    // The flags written before the relink are kept as one undo step.
    ASSERT_NE(Doc().UndoRing().TopAction(), top);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    // Undoing that step must not disturb the link, which had never changed.
    EXPECT_EQ(Scene()->Parent(), former);
    ExpectNear(World(Scene()), world);
}

TEST_F(EditCameraTest, ARelinkedKeyedCameraKeepsItsKeysWhereTheyWereInTheWorld)
{
    z3dCAnimManager& clock = Doc().Clock();
    static_cast<void>(Scene()->Timelines().DeleteAllTimelines());
    clock.SetAutoKey(true);
    const double times[] = {0.0, 2.0};
    std::vector<C3dVector> places;
    for (const double time : times) {
        clock.SetCurrentScaledTime(&time, false);
        // The place depends on the time (x = 1 at 0 and x = 3 at 2), so that keys mixed up or
        // merged would be noticed.
        Scene()->SetLinkPosition(C3dVector(time + 1, 0.5, -3), false);
        bool changed = false;
        ASSERT_EQ(Scene()->AddKey(time, changed, C3dObject::kTrackLocation), 0);
        // Makes the animation reach the key just set, before the next time is chosen.
        clock.ExtendDurationToCurrentTime();
        // World places, because the local ones are bound to change with the new parent.
        places.push_back(World(Scene()));
    }
    // Off again before the edit, so that "ok" adds no key and the count of two stays meaningful.
    clock.SetAutoKey(false);
    AddSphere(C3dVector(5, 1, -2), 1)->SetName("new parent");
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    // The table holds the keys' world transforms from the filling on.
    EXPECT_EQ(dialog->KeyTransformCount(), 2u);
    ASSERT_NO_FATAL_FAILURE(Choose("link text parent", "new parent"));
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    ASSERT_NE(Scene()->Parent(), nullptr);
    EXPECT_STREQ(Scene()->Parent()->Name(), "new parent");
    // The table is needed only while the dialog is open and is emptied once "ok" has used it.
    EXPECT_EQ(dialog->KeyTransformCount(), 0u);
    EXPECT_EQ(KeysOn(Scene(), C3dObject::kTrackLocation), 2u);
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(times[i]);
        // Evaluates the scene at the key's time. The world place must be the old one although the
        // parent is new, so the keys have been converted to its frame.
        ASSERT_EQ(Doc().SetTime(&times[i], true), 0);
        const C3dVector at = World(Scene());
        EXPECT_NEAR(at.x, places[i].x, 1e-6);
        EXPECT_NEAR(at.y, places[i].y, 1e-6);
        EXPECT_NEAR(at.z, places[i].z, 1e-6);
    }
}

TEST_F(EditCameraTest, UndoAndRedoTakeTheTrackObjectBackAndAgain)
{
    C3dObject* target = AddSphere(C3dVector(5, 1, -2), 1);
    target->SetName("target");
    C3dObject* const before = Scene()->TrackObject();
    // Makes sure that the choice below is a real change; before may be null.
    ASSERT_NE(before, target);
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    ASSERT_NO_FATAL_FAILURE(Choose("link text track", "target"));
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_EQ(Scene()->TrackObject(), target);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(Scene()->TrackObject(), before);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    EXPECT_EQ(Scene()->TrackObject(), target);
}

TEST_F(EditCameraTest, RedoOfAnEditOnAKeyedCameraWithoutAutoKeyPutsTheEditBack)
{
    z3dCAnimManager& clock = Doc().Clock();
    static_cast<void>(Scene()->Timelines().DeleteAllTimelines());
    clock.SetAutoKey(true);
    for (const double time : {0.0, 2.0}) {
        clock.SetCurrentScaledTime(&time, false);
        Scene()->SetLinkPosition(C3dVector(time + 1, 0.5, -3), false);
        bool changed = false;
        ASSERT_EQ(Scene()->AddKey(time, changed, C3dObject::kTrackLocation), 0);
        clock.ExtendDurationToCurrentTime();
    }
    clock.SetAutoKey(false);
    // Halfway between the two keys, where the camera's place comes from the curve and not from a
    // key.
    const double time = 1;
    ASSERT_EQ(Doc().SetTime(&time, true), 0);
    // What the curve gives at this time, which is what the undo should return to.
    const C3dVector keyed = World(Scene());
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOffsetX, "100"));
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    const C3dVector edited = World(Scene());
    // 100 display units are 9.765625 world units.
    EXPECT_NEAR(edited.x, 100 * T::kFromDisplay, 1e-9);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ExpectNear(World(Scene()), keyed);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    // The edit has no key, so evaluating the timeline would bring back the keyed place; the redo
    // has to put the edited one over it.
    ExpectNear(World(Scene()), edited);
    EXPECT_EQ(clock.CurrentScaledTime(), time);
    // Neither the edit nor undo and redo may add or remove a key.
    EXPECT_EQ(KeysOn(Scene(), C3dObject::kTrackLocation), 2u);
}

TEST_F(EditCameraTest, AMemberOfASmallGroupStaysInItWithABeep)
{
    C3dObject* ball = AddSphere(C3dVector(1, 0, 0), 1);
    C3dObject* other = AddSphere(C3dVector(2, 0, 0), 1);
    other->SetName("other");
    auto* group = static_cast<C3dObject*>(C3dGroup::Create());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(Doc().ObjectSystem()->Register(group), 0);
    group->SetDefaults();
    // The sphere and the camera are the group's only members, which is what makes the group too
    // small to lose one.
    ASSERT_EQ(ball->LinkTo(group), 0);
    ASSERT_EQ(Scene()->LinkTo(group), 0);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    // Read before the dialog proposes switches for the new parent, to show that none of them are
    // written when the move is refused.
    const uint32_t flags = Scene()->Flags();
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    ASSERT_NO_FATAL_FAILURE(Choose("link text parent", "other"));
    const uint32_t beeps = px::BeepCount();
    // The refusal is no error for the caller: the message counts as handled and the beep is the
    // only sign.
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_EQ(Scene()->Parent(), group);
    EXPECT_EQ(Scene()->Flags() & C3dObject::kLinkSwitches, flags & C3dObject::kLinkSwitches);
}

TEST_F(EditCameraTest, ThePositionOnAPathShowsInPercentAndTypingAndDraggingMoveIt)
{
    C3dPath* open = AddPath(5, false, "open");
    // Point 2 on a path that runs from 0 to 4 is its middle, shown as 50.0.
    ASSERT_NO_FATAL_FAILURE(PutOnPath(open, 2));
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    EXPECT_TRUE(dialog->Constrained());
    EXPECT_EQ(dialog->PathLength(), 4);
    ASSERT_EQ(dialog->HandleUIMessage(Own("tab 2")), kUITaken);
    // The page's drawing done, as before a user's first key.
    CPlatform::Appl()->Dispatch();
    EXPECT_EQ(PathShown(), "50.0");
    EXPECT_NE(dialog->Edit(T::kPathField)->m_shown, 0);
    EXPECT_TRUE(ShownElement("link pos back"));
    EXPECT_TRUE(dialog->Edit(T::kPathField)->HasFocus());
    // The origin comes from the path now, so its field is closed.
    EXPECT_EQ(dialog->Edit(T::kOriginX)->m_enabled, 0);

    // 150 on an open path: 100 with a beep, the origin on the end point.
    const uint32_t beeps = px::BeepCount();
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kPathField, "150"));
    EXPECT_EQ(PathShown(), "100.0");
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    // 100 percent is the parameter 4, the path's last point.
    EXPECT_FLOAT_EQ(dialog->PathPosition(), 4);
    C3dLocation end;
    float parameter = 4;
    // Asks the path itself for its end point in the world, as an independent value to compare with
    // the origin field.
    ASSERT_EQ(open->PositionAt(parameter, end, &open->Placement().WorldMatrix()), 0);
    EXPECT_NEAR(dialog->Value(T::kOriginX), end.position.x * T::kToDisplay, 1e-4);
    EXPECT_NE(dialog->ChangeBits() & T::kChangedPathPosition, 0u);

    // A 100-pixel drag to the left takes 0.4 off; the pointer stays at the press point.
    CElement* scrubber = FindChildElement(dialog->HoElement(), "link item pos on path");
    ASSERT_NE(scrubber, nullptr);
    const C2iVector press = scrubber->LocalToPelixDesktop(C2iVector(10, 10));
    {
        sdltest::CScriptedInput script;
        // The moves are written in advance, because the drag runs its own loop and returns only at
        // the release.
        script.Press(press.x, press.y).Move(press.x - 100, press.y).Hold(1).Release().Begin();
        EXPECT_EQ(dialog->DragPathPosition(press), 0);
    }
    // 0.004 for each pixel: 4 - 100 * 0.004 = 3.6, which is 90 percent of 4.
    EXPECT_NEAR(dialog->PathPosition(), 3.6, 1e-5);
    EXPECT_EQ(PathShown(), "90.0");
    int32_t x = 0;
    int32_t y = 0;
    px::HeadlessCursor(x, y);
    // The pointer is back at the press point, so a drag isn't limited by the edge of the screen.
    EXPECT_EQ(C2iVector(x, y), press);
    static_cast<void>(dialog->HandleUIMessage(Own("ok")));
    EXPECT_NEAR(Scene()->PathParameter(), 3.6, 1e-5);

    // A closed path of five points is five long: position 2 is 40 percent, and 150 stays.
    static_cast<void>(Scene()->LinkTo(nullptr));
    C3dPath* closed = AddPath(5, true, "closed");
    ASSERT_NO_FATAL_FAILURE(PutOnPath(closed, 2));
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    CPlatform::Appl()->Dispatch();
    // A closed path also counts the stretch from the last point back to the first, so 2 of 5 is 40
    // percent.
    EXPECT_EQ(PathShown(), "40.0");
    const uint32_t quiet = px::BeepCount();
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kPathField, "150"));
    // A position beyond 100 is allowed on a closed path, and the text stays as typed, without the
    // added decimal.
    EXPECT_EQ(PathShown(), "150");
    EXPECT_EQ(px::BeepCount(), quiet);

    // Without the constraint the scrubber only beeps.
    Press("link check constrain");
    EXPECT_FALSE(dialog->Constrained());
    EXPECT_FALSE(ShownElement("link pos back"));
    // Still returns 0: a drag that isn't possible is answered with a beep and not with an error.
    EXPECT_EQ(dialog->DragPathPosition(press), 0);
    EXPECT_EQ(px::BeepCount(), quiet + 1);
}

TEST_F(EditCameraTest, ThePagesSettingsReachTheCameraOnOkWhereTheyChanged)
{
    // The alignment is read from the camera's flags; this bit is what opens the dialog on align to
    // path.
    Scene()->SetFlags(C3dObject::kTurnWithPath, true);
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    EXPECT_EQ(dialog->Alignment(), T::kAlignToPath);
    static_cast<void>(dialog->HandleUIMessage(Own("tab 3")));
    const uint32_t flags = Scene()->Flags();
    Press("anim check align with twist");
    EXPECT_EQ(dialog->Alignment(), T::kAlignWithTwist);
    // The alignment row allows one choice at a time, so lighting one entry has to put out the
    // other.
    EXPECT_TRUE(Lit("anim check align with twist"));
    EXPECT_FALSE(Lit("anim check align to traj"));
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    // The box bits follow any change.
    constexpr uint32_t kStale = C3dObject::kWorldBoxStale | C3dObject::kFrameBoxStale;
    // Just the turn-with-path bit may be gone; everything else is as before.
    EXPECT_EQ(Scene()->Flags() & ~kStale, flags & ~C3dObject::kTurnWithPath & ~kStale);

    // The motion path, the handles, tangents and ribbon, and the box; camera up stays in the dialog.
    const struct {
        // One press for each row, with the bits it must set and those it must clear. Showing the
        // motion path always replaces showing it when selected, so that row does both.
        const char* pressed;
        uint32_t set;
        uint32_t cleared;
    } rows[] = {
        {"anim check traj show always", C3dObject::kShowPathAlways, C3dObject::kShowPathSelected},
        {"anim check show handles", 0x40000000, 0},
        {"anim check show tangents", 0x200, 0},
        {"anim check show as ribbon", 0x100, 0},
        {"show as box check", C3dObject::kHideWireframe, 0},
        {"anim check camera up", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pressed);
        // Read again in each row, as the changes of the earlier rows stay on the camera.
        const uint32_t before = Scene()->Flags();
        ASSERT_NO_FATAL_FAILURE(OpenOn(true));
        Press(row.pressed);
        EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
        // The expected flags are the earlier ones with the row's bits applied, so an unrelated bit
        // changed by "ok" fails the row too.
        EXPECT_EQ(Scene()->Flags() & ~kStale, ((before | row.set) & ~row.cleared) & ~kStale);
    }
}

TEST_F(EditCameraTest, TheCycleRowSetsTheLocationTracksModeAndOptionChoosesNothing)
{
    z3dCAnimManager& clock = Doc().Clock();
    clock.SetAutoKey(true);
    // The location track needs keys, because the cycle mode is a property of its timeline.
    for (const double time : {0.0, 1.0, 2.0, 3.0}) {
        clock.SetCurrentScaledTime(&time, false);
        bool changed = false;
        ASSERT_EQ(Scene()->AddKey(time, changed, C3dObject::kTrackLocation), 0);
    }
    clock.SetAutoKey(false);
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    EXPECT_EQ(dialog->Cycle(), T::kCycleOnce);
    EXPECT_GT(dialog->KeyTransformCount(), 0u);
    Press("anim check pendulum");
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    // Emptied by "ok" here as well, even though nothing was relinked.
    EXPECT_EQ(dialog->KeyTransformCount(), 0u);
    z3dCTimelineBase* location = Scene()->Timelines().TimelineAt(C3dObject::kTrackLocation);
    ASSERT_NE(location, nullptr);
    // What the dialog calls pendulum is ping-pong on the timeline.
    EXPECT_EQ(location->CycleMode(), z3dCTimelineBase::kCyclePingPong);

    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    EXPECT_EQ(dialog->Cycle(), T::kCyclePendulum);
    // The key is held only for this one press and let go at once, so the later steps see a plain
    // click.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    Press("anim check repeat");
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    // -1 stands for no choice: none of the row's entries is lit, not even the one that was set
    // before.
    EXPECT_EQ(dialog->Cycle(), -1);
    for (int32_t i = 0; i < T::kCycleCount; ++i)
        EXPECT_FALSE(Lit(T::CycleName(i))) << i;
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    // Without a choice "ok" leaves the track's mode alone, so ping-pong from the first round
    // remains.
    EXPECT_EQ(location->CycleMode(), z3dCTimelineBase::kCyclePingPong);
}

TEST_F(EditCameraTest, WhileAnotherFrameIsShownThePlacementFieldsTakeNothing)
{
    PlaceScene();
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    ASSERT_NO_FATAL_FAILURE(ChooseAt("hierarchy text", T::kOwnFrame));
    EXPECT_EQ(dialog->FrameChoice(), T::kOwnFrame);
    // A camera without a parent has no ancestors to offer, so the two fixed entries are the whole
    // menu.
    EXPECT_EQ(gAnswer.texts, (std::vector<std::string> {"Link frame", "Own frame"}));
    const double origin = dialog->Value(T::kOriginX);
    const double offset = dialog->Value(T::kOffsetX);
    // Typing is possible but doesn't reach the record: both values and the change bits stay as
    // they were.
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOriginX, "77"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(T::kOffsetX, "77"));
    EXPECT_EQ(dialog->Value(T::kOriginX), origin);
    EXPECT_EQ(dialog->Value(T::kOffsetX), offset);
    EXPECT_EQ(dialog->ChangeBits(), 0u);
    ASSERT_NO_FATAL_FAILURE(ChooseAt("hierarchy text", T::kLinkFrame));
    EXPECT_EQ(dialog->FrameChoice(), T::kLinkFrame);
    // The link frame is the origin's.
    EXPECT_EQ(Shown(T::kOffsetX), "4");
    // "ok" writes the world values the record kept.
    const C3dVector before = World(Scene());
    ASSERT_NO_FATAL_FAILURE(ChooseAt("hierarchy text", T::kOwnFrame));
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    ExpectNear(World(Scene()), before);
    // The choice of frame isn't kept: after "ok" the dialog is back on the link frame.
    EXPECT_EQ(dialog->FrameChoice(), T::kLinkFrame);
}

TEST_F(EditCameraTest, TheLinkFrameShowsTheDecomposedLinkMatrixAndAnAncestorsFrameZeros)
{
    PlaceScene();
    // A parent turned a quarter about z: the link frame turns with it and lies where the parent takes
    // the camera's offset.
    C3dObject* parent = AddSphere(C3dVector(5, 1, -2), 1);
    parent->SetName("turned parent");
    parent->SetRotation(C3dVector(0, 0, double(CMath::pi_) / 2));
    // Added directly as a child and not through LinkTo, so the camera keeps its local values and
    // is carried along by the parent's turn.
    ASSERT_EQ(parent->AddChild(Scene()), 0);
    // The cached world matrix still belongs to the camera without a parent and has to be dropped.
    Scene()->Placement().Invalidate();
    C3dVector link;
    Scene()->LinkPosition(link);
    ASSERT_NO_FATAL_FAILURE(OpenOn(true));
    const double world = dialog->Value(T::kOffsetX);
    // The opening shows world values, so going to the own frame and back is what fills the fields
    // for the link frame.
    ASSERT_NO_FATAL_FAILURE(ChooseAt("hierarchy text", T::kOwnFrame));
    ASSERT_NO_FATAL_FAILURE(ChooseAt("hierarchy text", T::kLinkFrame));
    // The fields show few decimals, which is why the comparisons below allow 0.01.
    const auto shown = [&](uint32_t field) { return std::stod(Shown(field)); };
    EXPECT_NEAR(shown(T::kOffsetX), link.x * T::kToDisplay, 0.01);
    EXPECT_NEAR(shown(T::kOffsetY), link.y * T::kToDisplay, 0.01);
    EXPECT_NEAR(shown(T::kOffsetZ), link.z * T::kToDisplay, 0.01);
    // The camera's own pitch and heading, turned with the parent.
    EXPECT_NEAR(shown(T::kRotateX), 0.1 * T::kToDegrees, 0.01);
    EXPECT_NEAR(shown(T::kRotateY), 0.2 * T::kToDegrees, 0.01);
    // Either sign is accepted, since only the size of the quarter turn matters here.
    EXPECT_NEAR(std::abs(shown(T::kRotateZ)), 90, 0.01);
    // The record keeps the world values.
    EXPECT_EQ(dialog->Value(T::kOffsetX), world);

    // An ancestor's frame shows zeros.
    ASSERT_NO_FATAL_FAILURE(Choose("hierarchy text", "turned parent"));
    EXPECT_EQ(dialog->FrameChoice(), T::kAncestorFrame);
    // Works because the offset and rotate fields follow each other in the field numbering.
    for (uint32_t field = T::kOffsetX; field <= T::kRotateZ; ++field)
        EXPECT_EQ(shown(field), 0) << field;
}

TEST_F(EditCameraTest, AnOpeningWhileTheButtonIsHeldWorksAsAPopup)
{
    Doc().SetActiveCamera(Director());
    px::HeadlessSetCursor(40, 40);
    const CUIMessage open(CUIMessage::kCommand, T::kTree, "", "doc image", CUIMessage::kBroadcast);
    // Opened near the pointer with the button up: where its locked check and its title lie.
    ASSERT_EQ(dialog->HandleUIMessage(open), kUITaken);
    CElement* locked = FindChildElement(dialog->HoElement(), "locked check");
    CElement* title = FindChildElement(dialog->HoElement(), "title");
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(title, nullptr);
    const C2iVector over = locked->LocalToPelixDesktop(C2iVector(10, 10));
    // The title is a point inside the dialog that toggles nothing, so going there counts as
    // leaving the check.
    const C2iVector away = title->LocalToPelixDesktop(C2iVector(10, 10));
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    // Each entry toggles once: one entry locks the camera, a second takes it back; the release
    // applies and closes.
    for (const int32_t entries : {1, 2}) {
        SCOPED_TRACE(entries);
        // Read in each round, because the first one leaves the flag changed.
        const bool before = (Scene()->Flags() & C3dObject::kLocked) != 0;
        {
            sdltest::CScriptedInput script;
            // Long enough for the opening's wait to end before the pointer moves.
            script.Press(40, 40).Hold(400);
            for (int32_t i = 0; i < entries; ++i)
                script.Move(over.x, over.y).Hold(2).Move(away.x, away.y).Hold(2);
            script.Release().Begin();
            // Back to the pointer position of the first opening, so that the dialog appears in the
            // same place.
            px::HeadlessSetCursor(40, 40);
            // Returns only after the scripted release, so the whole press, the toggles and the
            // closing have happened by the next line.
            EXPECT_EQ(dialog->HandleUIMessage(open), kUITaken);
        }
        EXPECT_FALSE(dialog->Visible());
        EXPECT_EQ(cf.ModalityLevel(), 0);
        // One entry turns the flag round; two entries turn it twice and leave it as it was.
        EXPECT_EQ((Scene()->Flags() & C3dObject::kLocked) != 0, entries == 1 ? !before : before);
    }
}
