// The family editor on its built "editfamily.dat" over a document window with spheres: its set-up,
// the built-in table, the chiclets drawn with their frames, the press-drag-release road that gives
// the selection a family (groups deep, linked children kept), renaming, recolouring, the name's
// limit, and no opening without a selection.
#include "application/editors/EditFamily.h"

#include "application/scene/document/FamilyTable.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/product/Telmo3dObjectUI.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/editors/DamagedInterfaceFile.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"
#include "tests/support/ScriptedInput.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using F = CEditFamily;

// Puts the dialog over a shown document window and adds the helpers that drive it: Press and
// OpenByClick open it, ClickChiclet and Pick act inside it, ChicletPixel and SwatchColour read
// back what was drawn or stored. The family table and the default object creator are shared by the
// whole program, so both are put back after a test.
class EditFamilyTest : public EditorOnDocumentTest<CEditFamily> {
protected:
    EditFamilyTest()
        : EditorOnDocumentTest("editfamily.dat")
    {
    }
    void SetUp() override
    {
        // Objects read their family colour through the program's companion, as in the program.
        savedCreator = C3dObjectUI::DefaultCreator();
        // Installed before the base set-up, so objects made from there on get this companion. The
        // line above has to come first: once the new creator is in place, the old one could no
        // longer be read for TearDown.
        C3dObjectUI::SetDefaultCreator(&CTelmo3dObjectUI::Create);
        EditorOnDocumentTest::SetUp();
        // A shown view: the document window's family chiclet exists.
        ASSERT_NO_FATAL_FAILURE(ShowView(C2iVector(200, 150), CiRect(0, 0, 150, 200)));
        // The table outlives a single test, so a family renamed or recoloured earlier would
        // otherwise show up in the names and colours expected here.
        CFamilyTable::ResetDefaults();
        dialog->SetDocWindow(window.get());
        // Cleared last, so that Changed() tells of the test's own steps and not of the set-up
        // before them.
        window->SetStateBits(CDocWindow::kFlagChanged, false);
    }
    // Runs in the reverse order of SetUp: the creator goes back last, when the base class has
    // finished with the document and its objects.
    void TearDown() override
    {
        CFamilyTable::ResetDefaults();
        EditorOnDocumentTest::TearDown();
        C3dObjectUI::SetDefaultCreator(savedCreator);
    }
    // The default group is the one that opens the dialog. The dialog's own group can be passed
    // instead to show that the same command is then no opening.
    static CUIMessage Press(const char* group = "doc image")
    {
        return CUIMessage(CUIMessage::kCommand, F::kOpenName, "", group, CUIMessage::kBroadcast);
    }
    // The document window's press on its family chiclet, the button let go at once: the popup stays
    // as a modal dialog.
    void OpenByClick()
    {
        // No press is scripted, so the dialog finds the button up and HandleUIMessage returns
        // kUITaken with the dialog still open. A button that is really held takes the other road,
        // where the call returns kErrNone after the release. The assertions leave just this helper
        // when they fail, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        sdltest::CScriptedInput script;
        script.Hold(1).Begin();
        ASSERT_EQ(dialog->HandleUIMessage(Press()), kUITaken);
        ASSERT_TRUE(dialog->Visible());
    }
    // The centre of a chiclet on the desktop.
    C2iVector CentreOf(uint32_t family) const
    {
        // The result depends on where the dialog stands now, so it has to be set up and moved to
        // its place before this is asked.
        CElement* chiclet = dialog->Chiclet(family);
        const CiRect r = chiclet->LocalToPelixDesktop(chiclet->LocalLocation());
        return C2iVector(r.left + r.Width() / 2, r.top + r.Height() / 2);
    }
    // A chiclet clicked: its button procedure, as the press reaches it.
    void ClickChiclet(uint32_t family)
    {
        // Calls the procedure directly, without going through the pointer or a hit test. The point
        // (2, 2) is local to the chiclet, and the procedure must name the chiclet itself as the
        // element hit.
        CElement* chiclet = dialog->Chiclet(family);
        CElement* hit = nullptr;
        CPlatformData data;
        ASSERT_EQ(chiclet->TButton()(chiclet, hit, C2iVector(2, 2), data), kUITaken);
        EXPECT_EQ(hit, chiclet);
    }
    // The colour well's pick as its procedure reports it.
    int32_t Pick(uint32_t colour)
    {
        // The message carries the dialog's own group and has the colour in its first data slot.
        // The dialog's answer is returned so that the caller can check that the pick was taken.
        CUIMessage picked(CUIMessage::kDragEnd, F::kWellName, "", F::kTree, CUIMessage::kBroadcast);
        picked.m_data[0] = intptr_t(colour);
        return dialog->HandleUIMessage(picked);
    }
    // The pixel of the dialog's window at a point of a chiclet (0xAARRGGBB).
    uint32_t ChicletPixel(uint32_t family, int32_t x, int32_t y) const
    {
        // Reads what was last painted, so Repaint has to come first.
        CArgbSurface* surface = px::WinSurface(dialog->DestWindow());
        EXPECT_NE(surface, nullptr);
        const CiRect r
            = dialog->Chiclet(family)->LocalToPelixDesktop(dialog->Chiclet(family)->LocalLocation());
        // The surface starts at the dialog's corner, not the desktop's. With the dialog at 215, a
        // chiclet at 230 and x = 2, the column read is 230 - 215 + 2 = 17. The top byte is masked
        // off so that the result compares with plain 0xRRGGBB values.
        const C2iVector origin = dialog->Destination().TopLeft();
        return surface ? surface->Pixel(r.left - origin.x + x, r.top - origin.y + y) & 0xFFFFFFu : 0;
    }
    bool Changed() const { return (window->Flags() & CDocWindow::kFlagChanged) != 0; }
    int32_t SwatchColour() const
    {
        // The document window keeps the colour of its chiclet as a number in the element's user
        // data. A missing chiclet gives -1, which no 24-bit colour can equal.
        CElement* chiclet = window->Chiclet(CDocWindow::kFamilyChiclet);
        EXPECT_NE(chiclet, nullptr);
        return chiclet ? int32_t(chiclet->UserData0()) : -1;
    }

    C3dObjectUICreator savedCreator = nullptr;
};

} // namespace

TEST_F(EditFamilyTest, TheSetUpBindsTheWellTheNameFieldAndTheChicletsOnce)
{
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    CElement* root = dialog->HoElement();
    EXPECT_EQ(FindChildElement(root, "ok")->TKey(), &ImageButtonReturnKeyProc);
    EXPECT_EQ(FindChildElement(root, "cancel")->TKey(), &ImageButtonCancelKeyProc);
    ASSERT_NE(dialog->ColourWell(), nullptr);
    EXPECT_EQ(static_cast<CElement*>(dialog->ColourWell())->TButton(), &ColourPickProc);
    CTextEdit* name = dialog->NameEdit();
    ASSERT_NE(name, nullptr);
    // Names are free text; a numeric field would be wrong here.
    EXPECT_EQ(name->m_flags & CTextEdit::kNumeric, 0u);
    EXPECT_EQ(dialog->ActiveField(), FindChildElement(root, F::kNameField));
    for (uint32_t i = 0; i < F::kFamilies; ++i) {
        CElement* chiclet = dialog->Chiclet(i);
        ASSERT_NE(chiclet, nullptr) << i;
        EXPECT_EQ(chiclet->Name(), "family " + std::to_string(i));
        EXPECT_EQ(chiclet->TButton(), &CEditFamily::ChicletButton);
        EXPECT_EQ(chiclet->UserData(F::kFamilyDatum), intptr_t(i));
        // Holds because SetUp has just reset the current table, and the set-up copies its colours
        // into the chiclets.
        EXPECT_EQ(chiclet->UserData(F::kColourDatum), intptr_t(CFamilyTable::Current().Colour(int32_t(i))));
    }
    EXPECT_EQ(dialog->SelectedChiclet(), dialog->Chiclet(0));
    // A second call succeeds without building anything anew: the name field is still the same
    // object.
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    EXPECT_EQ(dialog->NameEdit(), name);

    // A chiclet missing from the file fails the set-up each time.
    CDamagedInterfaceFile files;
    // The lookup goes by exact name, so one renamed chiclet is enough to make the set-up fail.
    const std::unique_ptr<CResourceEnv> damaged = files.Build("editfamily", "\"family 17\"", "\"family x\"");
    ASSERT_NE(damaged, nullptr);
    CEditFamily broken(&cf, damaged.get());
    EXPECT_EQ(broken.EnsureSetUp(), kErrNotFound);
    EXPECT_FALSE(broken.IsSetUp());
    // Asked twice, because a failed set-up must not count as done and let the second call report
    // success.
    EXPECT_EQ(broken.EnsureSetUp(), kErrNotFound);
    EXPECT_FALSE(broken.IsSetUp());
}

TEST_F(EditFamilyTest, AFreshProgramHasTheBuiltInNamesAndColours)
{
    // The number in a name is one more than the family's index: index 1 is "Family 2" and index 24
    // is "Family 25". Index 0 has a name of its own.
    const struct {
        int32_t family;
        const char* name;
        uint32_t colour;
    } rows[] = {{0, "Default family", 0x555555}, {1, "Family 2", 0x1FFDF4}, {5, "Family 6", 0xDCA2D0},
        {24, "Family 25", 0x361500}};
    for (const auto& row : rows) {
        EXPECT_STREQ(CFamilyTable::Current().Name(row.family), row.name);
        EXPECT_EQ(CFamilyTable::Current().Colour(row.family), row.colour) << row.family;
        EXPECT_STREQ(CFamilyTable::BuiltIn().Name(row.family), row.name);
    }
}

TEST_F(EditFamilyTest, WithoutASelectionTheChicletOpensNothing)
{
    // Declining is not an error: the answer is kErrNone, and no modality level is raised that
    // would have to be taken down again.
    EXPECT_EQ(dialog->HandleUIMessage(Press()), kErrNone);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    // Its own group's message is not an opening either.
    Select({AddSphere(C3dVector(0, 0, 0), 1)});
    // A selection exists by now, so the group is what keeps this message from opening the dialog.
    EXPECT_EQ(dialog->HandleUIMessage(Press(F::kTree)), kErrNone);
    EXPECT_FALSE(dialog->Visible());
}

TEST_F(EditFamilyTest, OpenedAtThePointerTheSelectionsFamilyIsFramedRed)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1);
    // A family other than 0, so that a dialog which simply started on its first chiclet would fail
    // below.
    ball->SetFamily(5);
    Select({ball});
    px::HeadlessSetCursor(200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenByClick());
    EXPECT_EQ(cf.ModalityLevel(), 1);
    // The dialog stands 15 to the right of the pointer and 5 below it: (200, 100) gives (215,
    // 105).
    EXPECT_EQ(dialog->Destination().TopLeft(), C2iVector(215, 105));
    EXPECT_EQ(dialog->SelectedChiclet(), dialog->Chiclet(5));
    EXPECT_EQ(TextOf(dialog->NameEdit()), "Family 6");
    EXPECT_TRUE(dialog->NameEdit()->HasFocus());
    EXPECT_TRUE(AllSelected(dialog->NameEdit()));
    ASSERT_TRUE(dialog->Repaint(nullptr));
    const CiRect r = dialog->Chiclet(5)->LocalLocation();
    const int32_t w = r.Width();
    const int32_t h = r.Height();
    // Three corners and the middle of the right edge, so a frame that misses the last column or
    // row is noticed.
    for (const C2iVector at :
        {C2iVector(0, 0), C2iVector(w - 1, 0), C2iVector(0, h - 1), C2iVector(w - 1, h / 2)})
        EXPECT_EQ(ChicletPixel(5, at.x, at.y), F::kSelectedFrame) << at.x << "," << at.y;
    EXPECT_EQ(ChicletPixel(5, w / 2, h / 2), 0xDCA2D0u);
    EXPECT_EQ(ChicletPixel(0, 0, 0), F::kPlainFrame);
    EXPECT_EQ(ChicletPixel(0, w / 2, h / 2), 0x555555u);
    EXPECT_EQ(ChicletPixel(24, w - 1, h - 1), F::kPlainFrame);
    // Two pixels in from the corner the family's colour already shows, so the frame is at most two
    // pixels thick there.
    EXPECT_EQ(ChicletPixel(24, 2, 2), 0x361500u);
    // Asked again while it is open, it raises no second level.
    EXPECT_EQ(dialog->HandleUIMessage(Press()), kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), 1);

    // Near the desktop's bottom right corner it is pushed back inside.
    EXPECT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    const CiRect desktop = CPlatform::Appl()->PelixDesktop();
    // From this close to the corner the usual offset of 15 and 5 would put even the dialog's top
    // left corner outside the desktop.
    px::HeadlessSetCursor(desktop.right - 3, desktop.bottom - 3);
    ASSERT_NO_FATAL_FAILURE(OpenByClick());
    EXPECT_EQ(dialog->Destination().BottomRight(), desktop.BottomRight());
}

TEST_F(EditFamilyTest, PressDragAndReleaseGivesTheSelectionTheFamilyGroupsDeep)
{
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1);
    C3dObject* b = AddSphere(C3dVector(3, 0, 0), 1);
    C3dObject* linked = AddSphere(C3dVector(6, 0, 0), 1);
    C3dObject* lone = AddSphere(C3dVector(9, 0, 0), 1);
    C3dObject* other = AddSphere(C3dVector(12, 0, 0), 1);
    // Neither the default 0 nor the 5 given below, so a family that was wrongly overwritten would
    // show.
    linked->SetFamily(2);
    Select({a, b});
    C3dObject* group = nullptr;
    // Makes a and b members of a new group, while linked is attached by hand afterwards and
    // flagged as a linked child. That flag is the difference between a member, which follows the
    // group's family, and a child that keeps its own.
    ASSERT_EQ(window->GroupSelection({.outGroup = &group, .centre = true}), 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(linked->LinkTo(group), 0);
    linked->SetFlags2(C3dObject::kLinkedChild, true);
    // The link was made behind the window's back, so its tables are rebuilt before anything is
    // selected.
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    // The fifth sphere stays out of the selection as a control.
    Select({group, lone});

    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    // The pointer is put where the script will press, and the dialog is placed from there ahead of
    // time. That way the centre of chiclet 5 is known before the press opens the dialog at the
    // same spot.
    px::HeadlessSetCursor(300, 200);
    dialog->MoveNearPointer();
    const C2iVector over = CentreOf(5);
    bool shownWhileHeld = false;
    {
        sdltest::CScriptedInput script;
        script.Press(300, 200)
            .Hold(4)
            .Move(over.x, over.y)
            .Hold(2)
            .Run([&] {
                // Sampled in the middle of the drag, because the dialog is closed again by the
                // time HandleUIMessage returns.
                shownWhileHeld = dialog->Visible() && dialog->SelectedChiclet() == dialog->Chiclet(5);
            })
            .Hold(2)
            .Release()
            .Hold(2)
            .Begin();
        // This one call runs the whole gesture: it opens the dialog, follows the pointer and
        // applies the family on release. The script therefore has to have begun before it.
        EXPECT_EQ(dialog->HandleUIMessage(Press()), kErrNone);
    }
    EXPECT_TRUE(shownWhileHeld);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    for (C3dObject* object : {group, a, b, lone}) {
        EXPECT_EQ(object->Family(), 5);
        EXPECT_EQ(object->FamilyColor() & 0xFFFFFFu, 0xDCA2D0u);
    }
    // The group's new family stops at the linked child, and the unselected sphere keeps the
    // default.
    EXPECT_EQ(linked->Family(), 2);
    EXPECT_EQ(other->Family(), 0);
    // The document window's chiclet shows the family's colour; the change is to be saved.
    EXPECT_EQ(SwatchColour(), 0xDCA2D0);
    EXPECT_TRUE(Changed());
}

TEST_F(EditFamilyTest, ARenameIsDroppedByCancelAndKeptByOk)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, 0), 1);
    Select({ball});
    ASSERT_NO_FATAL_FAILURE(OpenByClick());
    ASSERT_NO_FATAL_FAILURE(ClickChiclet(3));
    EXPECT_EQ(TextOf(dialog->NameEdit()), "Family 4");
    EXPECT_TRUE(dialog->NameEdit()->HasFocus());
    EXPECT_TRUE(AllSelected(dialog->NameEdit()));
    // The click left the whole name selected, so typing replaces it instead of adding to it.
    Type("rocks");
    // Typing goes into the dialog's working table at once; the document's table gets it on "ok",
    // which is why "cancel" can drop it.
    EXPECT_STREQ(dialog->Working().Name(3), "rocks");
    EXPECT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    EXPECT_STREQ(CFamilyTable::Current().Name(3), "Family 4");
    EXPECT_EQ(ball->Family(), 0);
    EXPECT_FALSE(Changed());

    ASSERT_NO_FATAL_FAILURE(OpenByClick());
    // The cancelled click on chiclet 3 left no trace: the ball is still in family 0, and the
    // dialog starts from there.
    EXPECT_EQ(TextOf(dialog->NameEdit()), "Default family");
    ASSERT_NO_FATAL_FAILURE(ClickChiclet(3));
    Type("rocks");
    Key(SDLK_RETURN);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_STREQ(CFamilyTable::Current().Name(3), "rocks");
    // "ok" does two things at once: it keeps the new name and gives the selection the family whose
    // chiclet was chosen last.
    EXPECT_EQ(ball->Family(), 3);
    // A renamed family is saved with the document: closing asks.
    EXPECT_TRUE(Changed());
}

TEST_F(EditFamilyTest, ARecolouredFamilyRecoloursEveryObjectOfItAndTheSwatch)
{
    C3dObject* chosen = AddSphere(C3dVector(0, 0, 0), 1);
    C3dObject* sameFamily = AddSphere(C3dVector(3, 0, 0), 1);
    C3dObject* elsewhere = AddSphere(C3dVector(6, 0, 0), 1);
    // In family 7 but not selected, so its new colour can come from the table alone and not from
    // being given a family.
    sameFamily->SetFamily(7);
    Select({chosen});
    ASSERT_NO_FATAL_FAILURE(OpenByClick());
    ASSERT_NO_FATAL_FAILURE(ClickChiclet(7));
    EXPECT_EQ(Pick(0x123456), kUITaken);
    // The pick changes the chiclet's own datum and sets a flag, while the table is left for "ok".
    EXPECT_EQ(dialog->Chiclet(7)->UserData(F::kColourDatum), 0x123456);
    EXPECT_TRUE(dialog->ColourChanged());
    // Not yet in the document.
    EXPECT_EQ(CFamilyTable::Current().Colour(7), 0x9CDACFu);
    Key(SDLK_RETURN);
    EXPECT_EQ(CFamilyTable::Current().Colour(7), 0x123456u);
    EXPECT_EQ(chosen->Family(), 7);
    EXPECT_EQ(chosen->FamilyColor() & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(sameFamily->FamilyColor() & 0xFFFFFFu, 0x123456u);
    // Still in family 0, whose colour was not touched.
    EXPECT_EQ(elsewhere->FamilyColor() & 0xFFFFFFu, 0x555555u);
    EXPECT_EQ(SwatchColour(), 0x123456);
    EXPECT_TRUE(Changed());
}

TEST_F(EditFamilyTest, ANameLongerThan31CharactersIsCutWithABeep)
{
    Select({AddSphere(C3dVector(0, 0, 0), 1)});
    ASSERT_NO_FATAL_FAILURE(OpenByClick());
    // Typed, the field stops at 32 characters: the 32nd is cut, the 31 left selected.
    const uint32_t beeps = px::BeepCount();
    // The old name is selected on opening, so the first b replaces it and the field holds nothing
    // but what is typed here.
    Type(std::string(32, 'b').c_str());
    EXPECT_EQ(TextOf(dialog->NameEdit()), std::string(31, 'b'));
    EXPECT_TRUE(AllSelected(dialog->NameEdit()));
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    // Forty put in at once (as a paste would) are cut at the next key.
    dialog->NameEdit()->SetText(std::string(40, 'a').c_str());
    // End puts in no character of its own; it is there to make the dialog look at the text again.
    Key(SDLK_END);
    EXPECT_EQ(TextOf(dialog->NameEdit()), std::string(31, 'a'));
    // The cut name, not the longer text, is what reaches the working table.
    EXPECT_STREQ(dialog->Working().Name(0), std::string(31, 'a').c_str());
    EXPECT_EQ(px::BeepCount(), beeps + 2);
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_STREQ(CFamilyTable::Current().Name(0), std::string(31, 'a').c_str());
}

TEST_F(EditFamilyTest, TheBuiltInNamesComeFromTheFilesListOrThePrograms)
{
    // The first two rows change an entry of the names list in the file, the third hides the list
    // itself. The %ld takes the index plus one, so index 24 under "Group %ld of 25" becomes "Group
    // 25 of 25".
    const struct {
        const char* from;
        const char* to;
        const char* first;
        const char* last;
    } rows[] = {{"\"Family %ld\"", "\"Group %ld of 25\"", "Default family", "Group 25 of 25"},
        {"\"Default family\"", "\"Ungrouped\"", "Ungrouped", "Family 25"},
        // Without the list the program's own names.
        {"\"family names\"", "\"family nomen\"", "Default family", "Family 25"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.to);
        CDamagedInterfaceFile files;
        const std::unique_ptr<CResourceEnv> changed = files.Build("editfamily", row.from, row.to);
        ASSERT_NE(changed, nullptr);
        CEditFamily::BuildDefaults(changed.get());
        EXPECT_STREQ(CFamilyTable::BuiltIn().Name(0), row.first);
        EXPECT_STREQ(CFamilyTable::BuiltIn().Name(24), row.last);
        // The colours do not come from the names list, so this one is the same in each row.
        EXPECT_EQ(CFamilyTable::BuiltIn().Colour(24), 0x361500u);
    }
    // BuildDefaults replaced the built-in table for the whole program, and TearDown's reset would
    // merely copy from it. It is therefore rebuilt from the fixture's own file first, and the
    // current table reset from it after that.
    CEditFamily::BuildDefaults(file);
    CFamilyTable::ResetDefaults();
    EXPECT_STREQ(CFamilyTable::Current().Name(24), "Family 25");
}
