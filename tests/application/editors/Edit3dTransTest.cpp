// The 3D transformation dialog on its built "edit3dtrans.dat" over a document window with spheres: its
// set-up, the field each mode focuses, the ranges, the Command steps of the offsets, and "ok" moving,
// turning and scaling each selected object about its own placement as one undoable step.
#include "application/editors/Edit3dTrans.h"

#include "application/editing/BoundsManipObj.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/document/Selection.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/editors/DamagedInterfaceFile.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using T = CEdit3dTrans;

// An object's placement without its shear, which PlacementOf reads and drops.
struct SPlacement {
    C3dVector position;
    C3dVector angles;
    C3dVector size;
};

// A sphere that answers valid a given number of times more, then not (-1: always valid): recorded
// for undo while valid, found invalid when it is transformed.
class CFadingSphere : public C3dSphere {
public:
    // Counts down as it answers. With validAnswers at 1 the first call returns true and leaves 0,
    // and each later call returns false.
    bool IsValid() const override
    {
        if (validAnswers < 0)
            return C3dSphere::IsValid();
        // Tested before the decrement, so that the counter rests at 0. Were it to fall to -1, the
        // sphere would count as valid again.
        if (validAnswers == 0)
            return false;
        --validAnswers;
        return true;
    }
    // Mutable because IsValid is const and still has to count.
    mutable int32_t validAnswers = -1;
};

SPlacement PlacementOf(C3dObject* object)
{
    SPlacement p;
    C3dVector shear;
    object->GetPlacement(p.position, p.angles, p.size, shear);
    return p;
}

class Edit3dTransTest : public EditorOnDocumentTest<CEdit3dTrans> {
protected:
    Edit3dTransTest()
        : EditorOnDocumentTest("edit3dtrans.dat")
    {
    }
    void SetUp() override
    {
        EditorOnDocumentTest::SetUp();
        // The dialog needs its document window before a test opens it; the base set-up has made
        // both by now.
        dialog->SetDocWindow(window.get());
    }
    // The assertions here leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well. It can be called again after a cancel, because EnsureSetUp does its
    // work once.
    void OpenIn(int32_t mode)
    {
        ASSERT_EQ(dialog->EnsureSetUp(), 0);
        ASSERT_EQ(dialog->Open(mode), 0);
        ASSERT_TRUE(dialog->Visible());
    }
    // Offset x, rotate and scale typed in the dialog, field after field.
    void Fill(const char* const (&texts)[T::kFieldCount])
    {
        // Offset mode puts the focus in the first field, which is where the loop begins.
        ASSERT_NO_FATAL_FAILURE(OpenIn(T::kModeOffset));
        // Relies on Tab visiting the fields in index order; the focus check names the field at
        // which that order breaks.
        for (uint32_t i = 0; i < T::kFieldCount; ++i) {
            ASSERT_TRUE(dialog->Edit(i)->HasFocus()) << T::FieldName(i);
            Type(texts[i]);
            Key(SDLK_TAB);
        }
    }
    // The texts come in index order: three offsets, three rotations, three scales.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < T::kFieldCount; ++i)
            texts.push_back(TextOf(dialog->Edit(i)));
        return texts;
    }
};

} // namespace

TEST_F(Edit3dTransTest, TheSetUpBindsTheButtonsAndTheNineFieldsOnce)
{
    EXPECT_FALSE(dialog->IsSetUp());
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    CElement* root = dialog->HoElement();
    CElement* ok = FindChildElement(root, "ok");
    CElement* cancel = FindChildElement(root, "cancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->TButton(), &ImageButtonProc);
    EXPECT_EQ(ok->TKey(), &ImageButtonReturnKeyProc);
    EXPECT_EQ(cancel->TButton(), &ImageButtonProc);
    EXPECT_EQ(cancel->TKey(), &ImageButtonCancelKeyProc);
    ASSERT_EQ(dialog->Fields().Count(), T::kFieldCount);
    // Kept to prove by address that a second set-up makes no new text edits.
    std::vector<CTextEdit*> edits;
    for (uint32_t i = 0; i < T::kFieldCount; ++i) {
        SCOPED_TRACE(T::FieldName(i));
        CElement* field = dialog->Fields().Field(i);
        EXPECT_STREQ(field->Name(), T::FieldName(i));
        EXPECT_STREQ(field->Class(), "text edit");
        EXPECT_EQ(field->TButton(), &CEditorFrame::TextFieldButton);
        EXPECT_EQ(field->THeartbeat(), &CEditorFrame::TextFieldHeartbeat);
        EXPECT_EQ(field->TKey(), &CEditorFrame::TextFieldKey);
        CTextEdit* edit = dialog->Edit(i);
        ASSERT_NE(edit, nullptr);
        // The field element carries the address of its text edit in this user slot, and it must be
        // the same object that the dialog hands out.
        EXPECT_EQ(field->UserData(CExObject::kUser3), intptr_t(edit));
        // Compared as a whole and not masked, so numeric has to be the only flag set.
        EXPECT_EQ(edit->m_flags, CTextEdit::kNumeric);
        EXPECT_EQ(edit->m_maxLength, 10);
        EXPECT_EQ(edit->m_word2, 8);
        edits.push_back(edit);
    }
    EXPECT_EQ(dialog->ActiveField(), dialog->Fields().Field(T::kOffsetX));
    // A second opening sets nothing up again.
    ASSERT_EQ(dialog->EnsureSetUp(), 0);
    ASSERT_EQ(dialog->Fields().Count(), T::kFieldCount);
    for (uint32_t i = 0; i < T::kFieldCount; ++i)
        EXPECT_EQ(dialog->Edit(i), edits[i]);
}

TEST_F(Edit3dTransTest, AFieldMissingFromTheFileFailsTheSetUpEachTime)
{
    CDamagedInterfaceFile files;
    // The quotes belong to the searched text, so just the complete name is replaced and not a
    // longer one that contains it.
    const std::unique_ptr<CResourceEnv> damaged = files.Build("edit3dtrans", "\"rotate y\"", "\"rotate q\"");
    ASSERT_NE(damaged, nullptr);
    CEdit3dTrans broken(&cf, damaged.get());
    EXPECT_EQ(broken.EnsureSetUp(), kErrNotFound);
    EXPECT_FALSE(broken.IsSetUp());
    // A failed attempt must not count as done: the second call looks for the field again and
    // reports the same error.
    EXPECT_EQ(broken.EnsureSetUp(), kErrNotFound);
    EXPECT_FALSE(broken.IsSetUp());
}

TEST_F(Edit3dTransTest, EachModeFocusesItsFieldWithTheTextSelected)
{
    // Mode 7 is none of the named modes and ends up on the rotate field, as kModeRotate does.
    const struct {
        int32_t mode;
        uint32_t field;
        const char* shown;
    } rows[] = {{T::kModeScale, T::kScaleX, "100"}, {T::kModeOffset, T::kOffsetX, "0"},
        {T::kModeRotate, T::kRotateX, "0"}, {7, T::kRotateX, "0"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        ASSERT_NO_FATAL_FAILURE(OpenIn(row.mode));
        EXPECT_EQ(cf.ModalityLevel(), 1);
        EXPECT_EQ(dialog->Level(), 1);
        EXPECT_TRUE(dialog->Edit(row.field)->HasFocus());
        EXPECT_EQ(TextOf(dialog->Edit(row.field)), row.shown);
        EXPECT_TRUE(AllSelected(dialog->Edit(row.field)));
        EXPECT_EQ(Texts(), (std::vector<std::string> {"0", "0", "0", "0", "0", "0", "100", "100", "100"}));
        // Closes the dialog, so that the next row's opening again raises the modality level from 0
        // to 1.
        static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
        EXPECT_FALSE(dialog->Visible());
    }
}

TEST_F(Edit3dTransTest, ATypedValueOutsideItsRangeIsHeldToItWithABeep)
{
    // Rotations are held to 999 either way and offsets to 99999. Each text that is too large
    // passes its limit only with its last character (120 is fine, 1200 is not), which is why one
    // beep is expected and not several.
    const struct {
        uint32_t field;
        const char* typed;
        const char* shown;
        double value;
        uint32_t beeps;
    } rows[] = {
        {T::kRotateY, "1200", "999", 999, 1},
        {T::kRotateZ, "-999.5", "-999", -999, 1},
        {T::kRotateX, "998.5", "998.5", 998.5, 0},
        {T::kOffsetZ, "-100000", "-99999", -99999, 1},
        {T::kScaleY, "250", "250", 250, 0},
        {T::kScaleX, "123456", "99999", 99999, 1},
    };
    ASSERT_NO_FATAL_FAILURE(OpenIn(T::kModeOffset));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        ASSERT_NO_FATAL_FAILURE(Click(row.field));
        // The beep counter runs on across rows, so each row compares with the count taken just
        // before it types.
        const uint32_t beeps = px::BeepCount();
        Type(row.typed);
        EXPECT_EQ(TextOf(dialog->Edit(row.field)), row.shown);
        // The stored value is already the limited one right after typing, with no Tab or Return in
        // between.
        EXPECT_EQ(dialog->Value(row.field), row.value);
        EXPECT_EQ(px::BeepCount(), beeps + row.beeps);
    }
    EXPECT_EQ(dialog->CommitTextField("ok"), 1);
}

TEST_F(Edit3dTransTest, CommandStepsTheOffsetsInScreenUnits)
{
    // Command 2, Shift 1, Option 4.
    const struct {
        // The shown text is the size of one step up from 0. Command alone gives an offset 5.12,
        // with Shift 10.24, with Option 0.08 and with both 2.56. Rotation and scale don't take
        // these steps: with Command held they move by 1, and by 10 with Shift.
        uint32_t field;
        uint32_t held;
        const char* shown;
    } rows[] = {{T::kOffsetX, 2, "5.12"}, {T::kOffsetX, 2 | 1, "10.24"}, {T::kOffsetY, 2 | 4, "0.08"},
        {T::kOffsetZ, 2 | 4 | 1, "2.56"}, {T::kOffsetX, 0, "1"}, {T::kRotateX, 2, "1"},
        {T::kScaleZ, 2 | 1, "10"}};
    ASSERT_NO_FATAL_FAILURE(OpenIn(T::kModeOffset));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        ASSERT_NO_FATAL_FAILURE(Click(row.field));
        // Back to 0 first, since offset x comes up in three rows and its steps would add up.
        Type("0");
        Key(SDLK_UP, nullptr, row.held);
        EXPECT_EQ(TextOf(dialog->Edit(row.field)), row.shown);
    }
    // The last row for offset x was the plain step, so 1 is left; offset y still holds its 0.08.
    EXPECT_NEAR(dialog->Value(T::kOffsetX), 1, 1e-6);
    EXPECT_NEAR(dialog->Value(T::kOffsetY), 0.08, 1e-6);
}

TEST_F(Edit3dTransTest, OkMovesTurnsAndScalesEachObjectAboutItsOwnPlacement)
{
    C3dObject* small = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* large = AddSphere(C3dVector(5, 1, -2), 3.0);
    // The second sphere starts out turned, to show that the typed angle is added to the angles it
    // has and doesn't replace them.
    large->SetRotation(C3dVector(0, 0.5, 0.25));
    ASSERT_NO_FATAL_FAILURE(Select({small, large}));
    const SPlacement before[] = {PlacementOf(small), PlacementOf(large)};
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    // 1024 display units are 100 world units (10.24 to one), 90 degrees are half of pi, and 50
    // percent halves each size.
    Fill({"1024", "0", "0", "0", "0", "90", "50", "50", "50"});
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    const C3dObject* objects[] = {small, large};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const SPlacement after = PlacementOf(const_cast<C3dObject*>(objects[i]));
        // Both spheres move by 100 along the world's x axis, the turned one too: the offset
        // doesn't follow an object's own axes.
        ExpectNear(after.position,
            C3dVector(before[i].position.x + 100, before[i].position.y, before[i].position.z));
        EXPECT_NEAR(after.angles.x, before[i].angles.x, 1e-9);
        EXPECT_NEAR(after.angles.y, before[i].angles.y, 1e-9);
        EXPECT_NEAR(after.angles.z, before[i].angles.z + double(CMath::pir_) / 2, 1e-9);
        ExpectNear(after.size, before[i].size.MulScalar(0.5));
    }
    // One step for both.
    ASSERT_NE(Doc().UndoRing().TopAction(), top);
    // The manipulator no longer holds the change once it has gone to the undo ring.
    EXPECT_EQ(window->BoundsManipulator()->Action(), nullptr);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ExpectNear(PlacementOf(small).position, before[0].position);
    ExpectNear(PlacementOf(large).size, before[1].size);
    EXPECT_NEAR(PlacementOf(large).angles.z, before[1].angles.z, 1e-9);
}

TEST_F(Edit3dTransTest, AHiddenMarkerStaysWhileTheOthersMoveAndOneUndoBringsThemBack)
{
    C3dObject* a = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* marker = AddSphere(C3dVector(2, 0, 0), 1.0);
    C3dObject* b = AddSphere(C3dVector(4, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({a, marker, b}));
    // Hidden only after it was selected, so it is part of the selection when "ok" runs and has to
    // be passed over there.
    marker->SetFlags(C3dObject::kHidden, true);
    // -512 display units are -50 world units, which takes the sphere at 4 to -46.
    Fill({"-512", "0", "0", "0", "0", "0", "100", "100", "100"});
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    ExpectNear(World(a), C3dVector(-50, 0, 0));
    ExpectNear(World(marker), C3dVector(2, 0, 0));
    ExpectNear(World(b), C3dVector(-46, 0, 0));
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ExpectNear(World(a), C3dVector(0, 0, 0));
    ExpectNear(World(marker), C3dVector(2, 0, 0));
    ExpectNear(World(b), C3dVector(4, 0, 0));
    marker->SetFlags(C3dObject::kHidden, false);
}

TEST_F(Edit3dTransTest, OkWithNothingSelectedPushesNoStepButMarksTheWindowChanged)
{
    // Cleared first, so that a set flag at the end can only come from what follows.
    window->SetStateBits(CDocWindow::kFlagChanged, false);
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    ASSERT_NO_FATAL_FAILURE(OpenIn(T::kModeOffset));
    Type("1024");
    // Forgets the messages of the opening and the typing; what is found below was sent by "ok".
    heard.clear();
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "objinfochanged"), heard.end());
}

TEST_F(Edit3dTransTest, CancelLeavesTheDocumentAndTheRingAlone)
{
    C3dObject* ball = AddSphere(C3dVector(1, 2, 3), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    window->SetStateBits(CDocWindow::kFlagChanged, false);
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    // Offsets, an angle and a scale are all filled in, so that a cancel that wrote even one kind
    // of value would show.
    Fill({"1024", "1024", "0", "45", "0", "0", "10", "100", "100"});
    heard.clear();
    EXPECT_EQ(dialog->HandleUIMessage(Own("cancel")), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    ExpectNear(World(ball), C3dVector(1, 2, 3));
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    EXPECT_EQ(window->Flags() & CDocWindow::kFlagChanged, 0u);
    EXPECT_EQ(std::find(heard.begin(), heard.end(), "objinfochanged"), heard.end());
    // The next opening starts from the defaults again.
    ASSERT_NO_FATAL_FAILURE(OpenIn(T::kModeOffset));
    EXPECT_EQ(Texts(), (std::vector<std::string> {"0", "0", "0", "0", "0", "0", "100", "100", "100"}));
}

TEST_F(Edit3dTransTest, AnInvalidObjectStopsOkButWhatMovedBeforeItIsOneUndoStep)
{
    C3dObject* first = AddSphere(C3dVector(0, 0, 0), 1.0);
    auto* invalid = new CFadingSphere;
    ASSERT_EQ(Doc().ObjectSystem()->Register(invalid), 0);
    invalid->SetDefaults();
    invalid->SetLinkPosition(C3dVector(2, 0, 0), false);
    // The sphere was registered by hand, so the window's tables are rebuilt before it is selected.
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    C3dObject* last = AddSphere(C3dVector(4, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({first, invalid, last}));
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    Fill({"1024", "0", "0", "0", "0", "0", "100", "100", "100"});
    // Valid while the change records it, not when its turn comes.
    invalid->validAnswers = 1;
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kErrNotFound);
    // Valid again for good, so that the undo and the clean-up don't meet an invalid object.
    invalid->validAnswers = -1;
    EXPECT_FALSE(dialog->Visible());
    ExpectNear(World(first), C3dVector(100, 0, 0));
    // The transformation ended at the invalid sphere, and this one behind it was not touched.
    ExpectNear(World(last), C3dVector(4, 0, 0));
    // The change was ended: pushed, nothing left held.
    EXPECT_EQ(window->BoundsManipulator()->Action(), nullptr);
    ASSERT_NE(Doc().UndoRing().TopAction(), top);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ExpectNear(World(first), C3dVector(0, 0, 0));
    // The previous action is on top again, so the interrupted change had added exactly one step.
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
}
