// The editor dialog frame, through the 3D transformation dialog on its built "edit3dtrans.dat" over a
// document window: Return and Escape close it as "ok" and "cancel", Tab walks the fields in the
// tree's order, the arrow keys step a field by the modifiers, a value is written as a whole number
// unless its fraction shows, and while it is open another window refuses presses.
#include "application/editors/Edit3dTrans.h"

#include "application/scene/document/Selection.h"
#include "application/shell/DocWindow.h"
#include "application/ui/TextEdit.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/editors/EditorOnDocumentFixture.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// The frame's own focus routine, which a test calls to leave no field focused.
class CFrameProbe : public CEdit3dTrans {
public:
    using CEdit3dTrans::CEdit3dTrans;
    using CEdit3dTrans::DeactivateTextFields;
};

class EditorFrameTest : public EditorOnDocumentTest<CFrameProbe> {
protected:
    EditorFrameTest()
        : EditorOnDocumentTest("edit3dtrans.dat")
    {
    }
    void SetUp() override
    {
        EditorOnDocumentTest::SetUp();
        ASSERT_EQ(dialog->EnsureSetUp(), 0);
        dialog->SetDocWindow(window.get());
        ball = AddSphere(C3dVector(0, 0, 0), 1.0);
        ASSERT_NO_FATAL_FAILURE(Select({ball}));
    }
    void OpenIn(int32_t mode)
    {
        ASSERT_EQ(dialog->Open(mode), 0);
        ASSERT_TRUE(dialog->Visible());
    }
    CTextEdit* Edit(uint32_t field) const { return dialog->Edit(field); }
    // The field whose edit has the focus, -1 for none.
    int32_t Focused() const
    {
        for (uint32_t i = 0; i < CEdit3dTrans::kFieldCount; ++i)
            if (Edit(i)->HasFocus())
                return int32_t(i);
        return -1;
    }

    C3dObject* ball = nullptr;
};

} // namespace

TEST_F(EditorFrameTest, ReturnClosesAsOkWithTheValueTypedAndEscapeAsCancel)
{
    ASSERT_NO_FATAL_FAILURE(OpenIn(CEdit3dTrans::kModeOffset));
    Type("1024");
    EXPECT_EQ(dialog->Value(CEdit3dTrans::kOffsetX), 1024.0);
    Key(SDLK_RETURN);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    ExpectNear(World(ball), C3dVector(100, 0, 0));
    CUndoableAction* step = Doc().UndoRing().TopAction();
    ASSERT_NE(step, nullptr);

    ASSERT_NO_FATAL_FAILURE(OpenIn(CEdit3dTrans::kModeOffset));
    EXPECT_EQ(TextOf(Edit(CEdit3dTrans::kOffsetX)), "0");
    Type("1024");
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    ExpectNear(World(ball), C3dVector(100, 0, 0));
    EXPECT_EQ(Doc().UndoRing().TopAction(), step);
}

TEST_F(EditorFrameTest, TabWalksTheFieldsInTheTreesOrderAndWrapsAround)
{
    using T = CEdit3dTrans;
    ASSERT_NO_FATAL_FAILURE(OpenIn(T::kModeScale));
    EXPECT_EQ(Focused(), int32_t(T::kScaleX));
    Key(SDLK_TAB);
    EXPECT_EQ(Focused(), int32_t(T::kScaleY));
    EXPECT_TRUE(AllSelected(Edit(T::kScaleY)));
    EXPECT_EQ(dialog->ActiveField(), dialog->Fields().Field(T::kScaleY));
    Key(SDLK_TAB);
    // Past the last field the first one.
    Key(SDLK_TAB);
    EXPECT_EQ(Focused(), int32_t(T::kOffsetX));
    // Shift+Tab on the first field goes to the last.
    Key(SDLK_TAB, nullptr, 1);
    EXPECT_EQ(Focused(), int32_t(T::kScaleZ));
    Key(SDLK_TAB, nullptr, 1);
    EXPECT_EQ(Focused(), int32_t(T::kScaleY));

    // With no field focused Tab goes to the first, Shift+Tab to the last.
    dialog->DeactivateTextFields();
    ASSERT_EQ(Focused(), -1);
    Key(SDLK_TAB);
    EXPECT_EQ(Focused(), int32_t(T::kOffsetX));
    dialog->DeactivateTextFields();
    Key(SDLK_TAB, nullptr, 1);
    EXPECT_EQ(Focused(), int32_t(T::kScaleZ));
}

TEST_F(EditorFrameTest, TheArrowKeysStepTheFieldByTheModifiers)
{
    // Rotate x takes the frame's steps: Shift 10 (over Option), else Option 0.1, else 1.
    const struct {
        SDL_Keycode key;
        uint32_t held;
        const char* shown;
        double value;
    } rows[] = {
        {SDLK_UP, 0, "6", 6},
        {SDLK_DOWN, 0, "4", 4},
        {SDLK_UP, 1, "15", 15},
        {SDLK_DOWN, 4, "4.90", double(5.0f - 0.1f)},
        {SDLK_UP, 1 | 4, "15", 15},
    };
    ASSERT_NO_FATAL_FAILURE(OpenIn(CEdit3dTrans::kModeRotate));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        Type("5");
        ASSERT_EQ(TextOf(Edit(CEdit3dTrans::kRotateX)), "5");
        Key(row.key, nullptr, row.held);
        EXPECT_EQ(TextOf(Edit(CEdit3dTrans::kRotateX)), row.shown);
        EXPECT_TRUE(AllSelected(Edit(CEdit3dTrans::kRotateX)));
        EXPECT_NEAR(dialog->Value(CEdit3dTrans::kRotateX), row.value, 1e-6);
    }
}

TEST_F(EditorFrameTest, AValueIsWrittenAsAWholeNumberUnlessItsFractionShows)
{
    const struct {
        double value;
        const char* shown;
    } rows[] = {{2.0004, "2"}, {2.0015, "2.00"}, {2.5, "2.50"}, {-3.25, "-3.25"}, {100, "100"},
        {-0.0004, "0"}, {-99999, "-99999"}};
    ASSERT_NO_FATAL_FAILURE(OpenIn(CEdit3dTrans::kModeOffset));
    for (const auto& row : rows) {
        CEditorFrame::WriteFieldValue(Edit(CEdit3dTrans::kOffsetY), row.value);
        EXPECT_EQ(TextOf(Edit(CEdit3dTrans::kOffsetY)), row.shown) << row.value;
    }
}

TEST_F(EditorFrameTest, WhileOpenAPressOnAnotherWindowBeepsAndChangesNothing)
{
    // A new document in the shown view: the sphere of the set-up goes with the old one.
    ASSERT_NO_FATAL_FAILURE(ShowView(C2iVector(200, 150), CiRect(0, 0, 150, 200)));
    ball = AddSphere(C3dVector(0, 0, 0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Select({ball}));
    ASSERT_NO_FATAL_FAILURE(OpenIn(CEdit3dTrans::kModeOffset));
    const uint32_t beeps = px::BeepCount();
    sdltest::PushButton(window->DestWindow(), 1, true, 100, 75);
    sdltest::PushButton(window->DestWindow(), 1, false, 100, 75);
    CPlatform::Appl()->Dispatch();
    CPlatform::Appl()->Dispatch();
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(Selected(), std::vector<C3dObject*> {ball});
    ExpectNear(World(ball), C3dVector(0, 0, 0));
    // The dialog itself still takes its keys.
    Type("7");
    EXPECT_EQ(TextOf(Edit(CEdit3dTrans::kOffsetX)), "7");
}
