// The torus editor on its built "edittori.dat" over a document window with a torus (R = 3, r = 1):
// its set-up and preview, the field in tube and major units with Space, the typed limits, the drags,
// the spinning preview, "ok" as one undo step and the opening from the window's edit command.
#include "application/editors/EditTori.h"

#include "application/editing/TorusAction.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/scene/document/Selection.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

uint32_t s_toriNow = 1000;
uint32_t ToriClock()
{
    return s_toriNow += 10;
}

// A drag for a tracking loop, laid out by the count of pointer and button readings (however many a
// round of the loop takes): the pointer goes to the target at the first reading and the button is
// released at the tenth.
C2iVector s_ToriTarget;
uint32_t s_ToriPolls = 0;
constexpr uint32_t kToriReleaseAt = 10;
void ToriPoll()
{
    ++s_ToriPolls;
    if (s_ToriPolls == 1)
        px::HeadlessSetCursor(s_ToriTarget.x, s_ToriTarget.y);
    if (s_ToriPolls >= kToriReleaseAt)
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
}

class EditToriTest : public EditorOnDocumentTest<CEditTori> {
protected:
    EditToriTest()
        : EditorOnDocumentTest("edittori.dat")
    {
    }
    void SetUp() override
    {
        EditorOnDocumentTest::SetUp();
        // The program's shared wireframes, which the preview torus is drawn with.
        ASSERT_EQ(CreateObjectGeometry(), kErrNone);
        CTimer::SetClock(&ToriClock);
        dialog->SetDocWindow(window.get());
        ASSERT_EQ(dialog->EnsureSetUp(), kErrNone);
        torus = static_cast<C3dTorus*>(C3dTorus::New());
        ASSERT_NE(torus, nullptr);
        ASSERT_EQ(Doc().ObjectSystem()->Register(torus), 0);
        torus->SetDefaults();
        torus->SetRadii(1, 3);
        torus->SetName("ring");
        ASSERT_EQ(window->RebuildDocumentTables(true), 0);
        ASSERT_EQ(Doc().Selection().Add(torus, true), 0);
    }
    void TearDown() override
    {
        px::HeadlessSetPollHook(nullptr);
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        window->SetObjectEditor(CDocWindow::kTorusEditor, nullptr);
        CTimer::SetClock(nullptr);
        static_cast<void>(FreeObjectGeometry());
        EditorOnDocumentTest::TearDown();
    }
    void OpenEditor()
    {
        dialog->Open();
        ASSERT_TRUE(dialog->Visible());
    }
    void Beat()
    {
        const CCFEntryParms beat;
        EXPECT_EQ(CEditTori::TorusEditorHeartbeat(intptr_t(dialog.get()), &beat, nullptr), 0);
    }
    void HoldSpace(bool down)
    {
        px::HeadlessSetKeyDown(px::kKeySpace, down);
        Beat();
    }
    std::string Field() const { return TextOf(dialog->Edit(0)); }
    // The field's text made head (uncommitted), then last typed after it.
    void TypeEnding(const char* head, const char* last)
    {
        CTextEdit* edit = dialog->Edit(0);
        ASSERT_NE(edit, nullptr);
        edit->SetText(head);
        edit->SetSelection(32000, 32000);
        Type(last);
    }
    // A press on the element at its centre, the pointer moved by (dx, dy) and released there, with
    // the modifiers of the mask held (2 Control, 4 Alt).
    C2iVector Drag(CElement* element, int32_t dx, int32_t dy, uint32_t held = 0)
    {
        const CiRect place = element->LocalLocation();
        const C2iVector local((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        const C2iVector press = element->LocalToPelixDesktop(local);
        s_ToriTarget = C2iVector(press.x + dx, press.y + dy);
        s_ToriPolls = 0;
        px::HeadlessSetCursor(press.x, press.y);
        px::HeadlessSetKeyDown(px::kKeyLButton, true);
        px::HeadlessSetKeyDown(px::kKeyControl, (held & 2) != 0);
        px::HeadlessSetKeyDown(px::kKeyAlt, (held & 4) != 0);
        px::HeadlessSetPollHook(&ToriPoll);
        CElement* hit = nullptr;
        CPlatformData data;
        static_cast<void>(element->TButton()(element, hit, local, data));
        px::HeadlessSetPollHook(nullptr);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        return press;
    }
    CElement* Named(const char* name) const { return FindChildElement(dialog->HoElement(), name); }

    C3dTorus* torus = nullptr;
};

TEST_F(EditToriTest, SetUpBindsTheElementsAndMakesThePreview)
{
    for (const char* name :
        {"ok", "cancel", CEditTori::kTextRadius, CEditTori::kTorus, CEditTori::kSliderRadius}) {
        CElement* element = Named(name);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_NE(element->TButton(), nullptr) << name;
    }
    EXPECT_EQ(Named(CEditTori::kTorus)->TButton(), &CEditTori::TorusPickerProc);
    auto* background = dynamic_cast<CImElement*>(Named(CEditTori::kTorusBackground));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->ImUseAlpha(), 1);
    EXPECT_NE(background->UserData(CExObject::kUser2), 0);
    ASSERT_NE(dialog->PreviewTorus(), nullptr);
    ASSERT_NE(dialog->PreviewCamera(), nullptr);
    EXPECT_EQ(dialog->PreviewCamera()->FieldOfView(), CEditTori::kPreviewFieldOfView);
    EXPECT_EQ(dialog->PreviewTorus()->MinorRadius(), 1.0);
    EXPECT_EQ(dialog->PreviewTorus()->MajorRadius(), 3.0);
    EXPECT_TRUE(dialog->FirstPreview());
    EXPECT_EQ(CEditTori::s_pTorusEditor, dialog.get());
}

TEST_F(EditToriTest, TheFieldShowsTheTubeAndWithSpaceTheMajorRadiusInUnits)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    EXPECT_EQ(Field(), "256");
    EXPECT_EQ(dialog->Radii().outerUnits, 1024);
    ASSERT_NO_FATAL_FAILURE(HoldSpace(true));
    EXPECT_TRUE(CEditTori::MajorMode());
    EXPECT_EQ(Field(), "768");
    ASSERT_NO_FATAL_FAILURE(HoldSpace(false));
    EXPECT_EQ(Field(), "256");
    // After a tube change Space shows the major radius that change left.
    ASSERT_NO_FATAL_FAILURE(TypeEnding("51", "2"));
    EXPECT_EQ(dialog->Radii().tube, 2.0);
    EXPECT_EQ(dialog->Radii().major, 2.0);
    ASSERT_NO_FATAL_FAILURE(HoldSpace(true));
    EXPECT_EQ(Field(), "512");
    ASSERT_NO_FATAL_FAILURE(HoldSpace(false));
}

TEST_F(EditToriTest, TypedRadiiAreHeldToTheirLimitsWithABeep)
{
    const struct {
        bool major;
        const char* head;
        const char* last;
        const char* shown;
        int32_t tubeUnits;
        int32_t majorUnits;
        uint32_t beeps;
    } rows[] = {
        {false, "200", "0", "1024", 1024, 0, 1},
        {false, "", "0", "1", 1, 1023, 1},
        {false, "12", "8", "128", 128, 896, 0},
        {true, "500", "0", "4000", 256, 4000, 1},
        {true, "1", "0", "256", 256, 256, 1},
        {true, "50", "0", "500", 256, 500, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.head) + row.last);
        ASSERT_NO_FATAL_FAILURE(OpenEditor());
        ASSERT_NO_FATAL_FAILURE(HoldSpace(row.major));
        const uint32_t beeps = px::BeepCount();
        ASSERT_NO_FATAL_FAILURE(TypeEnding(row.head, row.last));
        EXPECT_EQ(Field(), row.shown);
        EXPECT_EQ(dialog->Radii().tubeUnits, row.tubeUnits);
        EXPECT_EQ(dialog->Radii().majorUnits, row.majorUnits);
        EXPECT_EQ(px::BeepCount(), beeps + row.beeps);
        ASSERT_NO_FATAL_FAILURE(HoldSpace(false));
        ASSERT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
        EXPECT_EQ(torus->MinorRadius(), 1.0);
        EXPECT_EQ(torus->MajorRadius(), 3.0);
    }
}

TEST_F(EditToriTest, DragsMoveTheRadiusTurnThePreviewAndMoveItsCamera)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    // Ten pixels to the right: ten units more, the pointer back where the drag began.
    const C2iVector press = Drag(dialog->TorusElement(), 10, 0);
    EXPECT_EQ(dialog->Radii().tubeUnits, 266);
    EXPECT_EQ(Field(), "266");
    int32_t x = 0;
    int32_t y = 0;
    px::HeadlessCursor(x, y);
    EXPECT_EQ(C2iVector(x, y), press);
    // With Space the major radius, held to 4000.
    ASSERT_NO_FATAL_FAILURE(HoldSpace(true));
    static_cast<void>(Drag(dialog->TorusElement(), 5000, 0));
    EXPECT_EQ(dialog->Radii().majorUnits, CEditTori::kMaxMajorUnits);
    EXPECT_EQ(Field(), "4000");
    ASSERT_NO_FATAL_FAILURE(HoldSpace(false));
    // The strip drags as the preview does, shown only meanwhile.
    auto* strip = dynamic_cast<CImElement*>(Named(CEditTori::kSliderRadius));
    ASSERT_NE(strip, nullptr);
    const int32_t before = dialog->Radii().tubeUnits;
    static_cast<void>(Drag(strip, -6, 0));
    EXPECT_EQ(dialog->Radii().tubeUnits, before - 6);
    EXPECT_EQ(strip->ImOpacity(), 0.0f);
    // Control turns the preview torus and leaves the radii; Control+Alt moves the camera.
    const C34Matrix own = dialog->PreviewTorus()->Placement().OwnMatrix();
    static_cast<void>(Drag(dialog->TorusElement(), 20, 0, 2));
    EXPECT_EQ(dialog->Radii().tubeUnits, before - 6);
    EXPECT_NE(dialog->PreviewTorus()->Placement().OwnMatrix().m[0], own.m[0]);
    C3dVector eye;
    dialog->PreviewCamera()->WorldPosition(eye);
    static_cast<void>(Drag(dialog->TorusElement(), 0, 10, 2 | 4));
    C3dVector moved;
    dialog->PreviewCamera()->WorldPosition(moved);
    // Along the line of sight: 0.2 nearer the torus, still looking at it.
    const C3dVector centre(0, 1.2, 0);
    const auto across = [&centre](const C3dVector& p) { return std::hypot(p.x - centre.x, p.z - centre.z); };
    EXPECT_NEAR(across(moved), across(eye) - 0.2, 1e-9);
    EXPECT_NEAR(moved.x / moved.z, eye.x / eye.z, 1e-9);
}

TEST_F(EditToriTest, ThePreviewIsDrawnOverItsBackgroundAndSpinsWithCapsLock)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    CImage* picture = dialog->TorusElement()->Image();
    ASSERT_NE(picture, nullptr);
    const auto pixels = [picture] {
        CHolder hold(picture, false);
        std::vector<uint32_t> out;
        const CiRect all = picture->TotalArea();
        CImNavigator navigator(picture, &all);
        EXPECT_TRUE(navigator.IsValid());
        for (int32_t y = 0; navigator.IsValid() && y < all.Height(); ++y)
            for (int32_t x = 0; x < all.Width(); ++x)
                out.push_back(navigator.AtAbs(uint32_t(x), uint32_t(y))->Get() & 0xFFFFFFu);
        return out;
    };
    const std::vector<uint32_t> background = pixels();
    Beat();
    EXPECT_FALSE(dialog->FirstPreview());
    const std::vector<uint32_t> drawn = pixels();
    size_t changed = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
        changed += drawn[i] != background[i];
    EXPECT_GT(changed, 200u);
    // The ring lies across the middle of the preview, wider than half of it.
    const int32_t width = picture->TotalArea().Width();
    int32_t left = width;
    int32_t right = -1;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] != background[i]) {
            left = std::min(left, int32_t(i) % width);
            right = std::max(right, int32_t(i) % width);
        }
    EXPECT_LT(left, width / 4);
    EXPECT_GT(right, width * 3 / 4);
    // Seen along its axis: the tube's lines cross the middle row, the hole stays background.
    const int32_t height = picture->TotalArea().Height();
    const size_t middle = size_t(height / 2) * size_t(width);
    size_t tube = 0;
    for (int32_t x = width / 10; x < width * 3 / 10; ++x)
        tube += drawn[middle + size_t(x)] != background[middle + size_t(x)];
    EXPECT_GT(tube, 3u);
    EXPECT_EQ(drawn[middle + size_t(width / 2)], background[middle + size_t(width / 2)]);
    // The corners stay background.
    EXPECT_EQ(drawn.front(), background.front());
    EXPECT_EQ(drawn.back(), background.back());
    // Without Caps Lock nothing turns; with it a step of 0.087 per heartbeat.
    C3dVector angles;
    dialog->PreviewTorus()->LinkRotation(angles);
    Beat();
    C3dVector still;
    dialog->PreviewTorus()->LinkRotation(still);
    EXPECT_NEAR(still.z, angles.z, 1e-12);
    px::HeadlessSetCapsLock(true);
    Beat();
    C3dVector turned;
    dialog->PreviewTorus()->LinkRotation(turned);
    EXPECT_NEAR(turned.z, angles.z + CEditTori::kSpinStep, 1e-9);
    Beat();
    dialog->PreviewTorus()->LinkRotation(turned);
    EXPECT_NEAR(turned.z, angles.z + 2 * CEditTori::kSpinStep, 1e-9);
    px::HeadlessSetCapsLock(false);
    EXPECT_NE(pixels(), drawn);
}

TEST_F(EditToriTest, ThePreviewFitsTheWholeRingWhateverItsRadii)
{
    CImage* picture = dialog->TorusElement()->Image();
    ASSERT_NE(picture, nullptr);
    const CiRect all = picture->TotalArea();
    const auto pixels = [picture, &all] {
        CHolder hold(picture, false);
        std::vector<uint32_t> out;
        CImNavigator navigator(picture, &all);
        EXPECT_TRUE(navigator.IsValid());
        for (int32_t y = 0; navigator.IsValid() && y < all.Height(); ++y)
            for (int32_t x = 0; x < all.Width(); ++x)
                out.push_back(navigator.AtAbs(uint32_t(x), uint32_t(y))->Get() & 0xFFFFFFu);
        return out;
    };
    // (tube, major): the editor's own, a thin wide ring, a fat one, a tiny one.
    const double cases[][2] = {{1, 3}, {0.2, 5}, {0.5, 1.5}, {0.05, 0.15}, {0.25, 0.75}};
    std::vector<uint32_t> background;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c[0]) + " " + std::to_string(c[1]));
        torus->SetRadii(c[0], c[1]);
        ASSERT_NO_FATAL_FAILURE(OpenEditor());
        if (background.empty())
            background = pixels();
        Beat();
        const std::vector<uint32_t> drawn = pixels();
        CiRect ring(all.Height(), all.Width(), -1, -1);
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i] != background[i]) {
                const auto x = int32_t(i % size_t(all.Width()));
                const auto y = int32_t(i / size_t(all.Width()));
                ring = CiRect(std::min(ring.top, y), std::min(ring.left, x), std::max(ring.bottom, y + 1),
                    std::max(ring.right, x + 1));
            }
        // Inside the picture with a margin on every side, and no speck either.
        EXPECT_GE(ring.top, 3);
        EXPECT_GE(ring.left, 3);
        EXPECT_LE(ring.bottom, all.Height() - 3);
        EXPECT_LE(ring.right, all.Width() - 3);
        EXPECT_GT(ring.Height(), all.Height() / 2);
        ASSERT_EQ(dialog->HandleUIMessage(Own("cancel")), kErrNotHandled);
        ASSERT_FALSE(dialog->Visible());
    }
}

TEST_F(EditToriTest, OkRecordsTheToriAndGivesThemTheChangedRadii)
{
    // Unchanged radii: an action of the present radii, no key.
    Doc().Clock().SetAutoKey(true);
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_NE(dynamic_cast<CTorusAction*>(Doc().UndoRing().TopAction()), nullptr);
    EXPECT_EQ(torus->Timelines().TimelineAt(C3dTorus::kTrackMinorRadius), nullptr);
    EXPECT_EQ(torus->Timelines().TimelineAt(C3dTorus::kTrackMajorRadius), nullptr);
    EXPECT_EQ(torus->MinorRadius(), 1.0);
    EXPECT_EQ(torus->MajorRadius(), 3.0);
    Doc().Clock().SetAutoKey(false);

    // A new tube keeps the outer size: r = 0.5, R = 3.5, the frame box around both.
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_NO_FATAL_FAILURE(TypeEnding("12", "8"));
    ASSERT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_EQ(torus->MinorRadius(), 0.5);
    EXPECT_EQ(torus->MajorRadius(), 3.5);
    const C3dBox& box = torus->ShapeBox();
    EXPECT_EQ(box.min, C3dVector(-4, -0.5, -4));
    EXPECT_EQ(box.max, C3dVector(4, 0.5, 4));
    EXPECT_NE(torus->Flags() & C3dObject::kFrameBoxStale, 0u);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(torus->MinorRadius(), 1.0);
    EXPECT_EQ(torus->MajorRadius(), 3.0);

    // "cancel" leaves the torus.
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    ASSERT_NO_FATAL_FAILURE(TypeEnding("6", "4"));
    ASSERT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    EXPECT_EQ(torus->MinorRadius(), 1.0);
}

TEST_F(EditToriTest, TheWindowsEditCommandOpensItOnATorus)
{
    window->SetObjectEditor(CDocWindow::kTorusEditor, dialog.get());
    torus->SetRadii(0.5, 2);
    EXPECT_EQ(window->EditSelectedObject(), kUITaken);
    ASSERT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->Level(), cf.ModalityLevel());
    EXPECT_EQ(Field(), "128");
    EXPECT_EQ(dialog->LoadedRadii().majorUnits, 512);
    ASSERT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    EXPECT_FALSE(dialog->Visible());
}

} // namespace
