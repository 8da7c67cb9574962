// The replicate dialog on the built "replicate.dat" over a document window with spheres: the step
// loaded from the selection and shown, typed values and their limits, the arrow steps with their
// modifiers, the check box, and "ok" storing the step into every selected object and making copies.
#include "application/dialogs/Replicate.h"

#include "application/scene/document/Selection.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/dialogs/DialogOnDocumentFixture.h"
#include "tests/support/SdlEvents.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One typed entry and its outcome. The stored value and the shown text are separate because they
// can differ: a scale of 0 is stored as 0.001 but shown as "0.00".
struct SValidated {
    uint32_t field;
    const char* typed;
    double stored;
    const char* shown;
    bool beeps;
};

// GoogleTest finds this by argument lookup in the struct's own namespace. Without it a failing row
// would be printed as raw bytes.
void PrintTo(const SValidated& s, std::ostream* os)
{
    *os << "\"" << s.typed << "\" in " << CReplicate::FieldName(s.field);
}

// The base fixture loads the dialog from the named file; this class adds the selected sphere that
// the dialog needs before it will open.
class ReplicateTest : public DialogOnDocumentTest<CReplicate> {
protected:
    ReplicateTest()
        : DialogOnDocumentTest("replicate.dat")
    {
    }
    void OpenOnSphere()
    {
        sphere = AddSphere(C3dVector(0, 0, 0), 1.0);
        // A fatal failure inside Select returns only from Select, so it is checked here before the
        // dialog is opened.
        ASSERT_NO_FATAL_FAILURE(Select({sphere}));
        ASSERT_EQ(dialog->Open(window.get()), 0);
        ASSERT_TRUE(dialog->Visible());
    }
    // Turns a field number into the value the dialog holds for it. It relies on the enumeration
    // keeping each x, y, z triple together, in the order offset, scale, rotation.
    double StoredValue(uint32_t field) const
    {
        // Handled first, because the range tests below check only the upper end of each group.
        if (field == CReplicate::kQuantity)
            return dialog->CopyCount();
        if (field <= CReplicate::kOffsetZ)
            return dialog->Offset(field - CReplicate::kOffsetX);
        if (field <= CReplicate::kScaleZ)
            return dialog->Scale(field - CReplicate::kScaleX);
        return dialog->Rotation(field - CReplicate::kRotateX);
    }

    // Set by OpenOnSphere and null in tests that do not call it.
    C3dObject* sphere = nullptr;
};

} // namespace

TEST_F(ReplicateTest, EachFieldShowsItsStartValueUntilTheFirstOpening)
{
    // Checked for all fields first, since the texts compared next are read from these edits.
    for (uint32_t i = 0; i < CReplicate::kFieldCount; ++i)
        ASSERT_NE(dialog->Edit(i), nullptr) << CReplicate::FieldName(i);
    EXPECT_EQ(Texts(), std::vector<std::string>(CReplicate::kFieldCount, "20.48"));
    EXPECT_NE(dialog->ScaleTranslationCheck(), nullptr);
    // The count is 1 although its field shows 20.48, so the start texts are not read into the
    // values.
    EXPECT_EQ(dialog->CopyCount(), 1);
    // Nothing selected: the dialog stays closed, the command answers 0 and the message 26.
    EXPECT_EQ(dialog->Open(window.get()), kErrNone);
    EXPECT_FALSE(dialog->Visible());
    // A missing window is treated like a missing selection: no error and no dialog.
    EXPECT_EQ(dialog->Open(nullptr), kErrNone);
    EXPECT_FALSE(dialog->Visible());
    // The command counts as handled even though nothing opens, so it is not passed on.
    EXPECT_EQ(dialog->HandleUIMessage(CUIMessage(CUIMessage::kCommand, CReplicate::kTree, "", "menus", 0)),
        kUITaken);
    EXPECT_FALSE(dialog->Visible());
    // The openings that were turned down must not have touched the fields.
    EXPECT_EQ(Texts(), std::vector<std::string>(CReplicate::kFieldCount, "20.48"));
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kErrNone);
}

TEST_F(ReplicateTest, OpeningShowsTheSelectedObjectsStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnSphere());
    // The order is the count, three offsets, three scales in percent and three rotations. This is
    // the step of an object that has none yet: no shift, full size, no turn.
    EXPECT_EQ(Texts(), (std::vector<std::string> {"1", "0", "0", "0", "100", "100", "100", "0", "0", "0"}));
    EXPECT_TRUE(dialog->Edit(CReplicate::kQuantity)->HasFocus());
    // Closed before the object is changed, because the step is read only when the dialog opens.
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));

    // One world unit of offset is 10.24 display units; a turn about y shows in degrees.
    sphere->Placement().BaseTranslation() = C3dVector(1, -0.5, 0);
    // Scales show as percentages, so 0.5, 2 and 1 become 50, 200 and 100.
    sphere->Placement().BaseScale() = C3dVector(0.5, 2, 1);
    ASSERT_EQ(dialog->Open(window.get()), 0);
    EXPECT_EQ(
        Texts(), (std::vector<std::string> {"1", "10.24", "-5.12", "0", "50", "200", "100", "0", "0", "0"}));
}

TEST_F(ReplicateTest, TypedValuesOutOfRangeAreLimitedWithABeep)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnSphere());
    using R = CReplicate;
    // The count, typed key by key.
    uint32_t beeps = px::BeepCount();
    // The first three keys give 1, 10 and 100, all within range. Only the fourth passes 999, which
    // is why exactly one beep is expected.
    Type(R::kQuantity, "1000");
    EXPECT_EQ(dialog->CopyCount(), 999);
    EXPECT_EQ(std::string(dialog->Edit(R::kQuantity)->Text()), "999");
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    Key(SDLK_BACKSPACE);
    Type(R::kQuantity, "2.7");
    // The count drops the fraction, 2.7 becoming 2, while the field keeps what was typed.
    EXPECT_EQ(dialog->CopyCount(), 2);
    EXPECT_EQ(std::string(dialog->Edit(R::kQuantity)->Text()), "2.7");

    // Each field's range, on the value its edit holds.
    const SValidated rows[] = {
        {R::kQuantity, "-5", 0, "0", true},
        {R::kQuantity, "999", 999, "999", false},
        {R::kScaleX, "0.001", double(0.001f), "0.001", false},
        {R::kScaleY, "0", double(0.001f), "0.00", true},
        {R::kScaleZ, "0.0005", double(0.001f), "0.00", true},
        {R::kScaleX, "20000", 9999, "9999", true},
        {R::kRotateZ, "-1000", -999, "-999", true},
        {R::kRotateX, "-998.5", -998.5, "-998.5", false},
        {R::kOffsetX, "100000", 99999, "99999", true},
        {R::kOffsetZ, "-100000", -99999, "-99999", true},
        {R::kOffsetY, "12.5", 12.5, "12.5", false},
    };
    for (const SValidated& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row));
        // The text is set separately, because ValidateField gets the number as an argument and
        // rewrites the edit only when it limits the value.
        dialog->Edit(row.field)->SetText(row.typed);
        // Taken after the text is set, so that only beeps from the validation are counted.
        beeps = px::BeepCount();
        dialog->ValidateField(R::FieldName(row.field), std::strtof(row.typed, nullptr));
        // Values pass through a float on their way, which is why the rows expect double(0.001f)
        // and not 0.001.
        EXPECT_DOUBLE_EQ(StoredValue(row.field), row.stored);
        EXPECT_EQ(std::string(dialog->Edit(row.field)->Text()), row.shown);
        EXPECT_EQ(px::BeepCount() > beeps, row.beeps);
    }
    // Another name changes nothing.
    dialog->ValidateField("ok", 5.0f);
    // 999 comes from the second row, the last one to set the count.
    EXPECT_EQ(dialog->CopyCount(), 999);
}

TEST_F(ReplicateTest, ArrowsStepByTheModifiersTable)
{
    using R = CReplicate;
    // Each row gives the modifiers, the step of an offset field and the step of the other fields.
    // Command matters only for offsets, where the steps follow the world unit of 10.24: 5.12 is a
    // half, 2.56 a quarter and 0.08 a 128th.
    const struct {
        bool shift;
        bool option;
        bool command;
        float offset;
        float other;
    } table[] = {{false, false, false, 1, 1}, {true, false, false, 10, 10}, {true, true, false, 10, 10},
        {false, true, false, 0.1f, 0.1f}, {false, false, true, 5.12f, 1}, {true, false, true, 10.24f, 10},
        {false, true, true, 0.08f, 0.1f}, {true, true, true, 2.56f, 10}};
    for (const auto& row : table) {
        EXPECT_EQ(R::KeyStep(R::kOffsetY, row.shift, row.option, row.command), row.offset);
        EXPECT_EQ(R::KeyStep(R::kRotateY, row.shift, row.option, row.command), row.other);
        EXPECT_EQ(R::KeyStep(R::kQuantity, row.shift, row.option, row.command), row.other);
    }

    ASSERT_NO_FATAL_FAILURE(OpenOnSphere());
    // The Up key as the focused field reports it, with Command held.
    const auto up = [&](uint32_t field, bool shift, bool option) {
        // Emptying the field makes it count from 0, so the value after one key press is the step
        // itself.
        Type(field, "");
        // The Control key plays the part of Command and Alt that of Option.
        px::HeadlessSetKeyDown(px::kKeyControl, true);
        px::HeadlessSetKeyDown(px::kKeyAlt, option);
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        static_cast<void>(dialog->Edit(field)->Notify(px::kWmKeyDown, 0x26, 0));
        // Releases the modifiers again, so that they do not carry over into the typing of the next
        // call.
        px::HeadlessResetInput();
    };
    up(R::kOffsetY, false, true);
    // Command with Option gives the fine offset step of 0.08. The rotation below ignores Command
    // and moves by Option's 0.1.
    EXPECT_NEAR(dialog->Offset(1), 0.08, 1e-6);
    up(R::kRotateY, false, true);
    EXPECT_NEAR(dialog->Rotation(1), 0.1, 1e-6);
    up(R::kOffsetX, true, false);
    EXPECT_NEAR(dialog->Offset(0), 10.24, 1e-6);
    EXPECT_EQ(std::string(dialog->Edit(R::kOffsetX)->Text()), "10.24");
}

TEST_F(ReplicateTest, OkGivesEverySelectedObjectTheStepAndMakesTheCopies)
{
    C3dObject* first = AddSphere(C3dVector(0, 0, 0), 1.0);
    C3dObject* second = AddSphere(C3dVector(5, 0, 0), 1.0);
    // Only the second object gets a step of its own. Two units show as 20.48, which tells whose
    // step was loaded.
    second->Placement().BaseTranslation() = C3dVector(2, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Select({first, second}));
    ASSERT_EQ(dialog->Open(window.get()), 0);
    ASSERT_TRUE(dialog->Visible());
    // The second object's step shows.
    EXPECT_EQ(std::string(dialog->Edit(CReplicate::kOffsetX)->Text()), "20.48");

    // The check box's procedure with the button up counts as a click released inside.
    CElement* box = dialog->ScaleTranslationCheck();
    CElement* hit = nullptr;
    CPlatformData data;
    EXPECT_EQ(box->TButton()(box, hit, C2iVector(4, 4), data), kErrNone);
    // The image index is the visible state of the box, 1 meaning checked; the value behind it must
    // follow.
    EXPECT_EQ(dialog->ScaleTranslationCheck()->IxImage()->Index(), 1u);
    EXPECT_EQ(dialog->ScaleTranslation(), 1);

    // Type replaces the content of a field and the dialog takes the value over as it is typed, so
    // "ok" has only to store it.
    Type(CReplicate::kQuantity, "2");
    Type(CReplicate::kRotateZ, "90");
    Type(CReplicate::kScaleX, "50");
    const uint32_t objects = Doc().Selection().Count();
    // Counted before "ok", which adds the copies to the same document.
    const uint32_t before = Doc().ObjectCount();
    EXPECT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    for (C3dObject* object : {first, second}) {
        CTransformation& placement = object->Placement();
        // The first object started without a step, so a translation of 2 shows that it received
        // the one from the dialog.
        EXPECT_NEAR(placement.BaseTranslation().x, 2.0, 1e-9);
        // 50 percent is stored as 0.5. The y scale was not typed and stays at the loaded 100
        // percent.
        EXPECT_NEAR(placement.BaseScale().x, 0.5, 1e-9);
        EXPECT_NEAR(placement.BaseScale().y, 1.0, 1e-9);
        // A quarter turn about z (shown negated): the quaternion's z is -sin 45°.
        EXPECT_NEAR(std::fabs(placement.BaseRotation().z), std::sqrt(0.5), 1e-6);
    }
    EXPECT_EQ(objects, 2u);
    // Two copies of each.
    EXPECT_EQ(Doc().ObjectCount(), before + 4);

    // The next opening loads the stored step again; count and switch stay.
    ASSERT_EQ(dialog->Open(window.get()), 0);
    // Count and switch belong to the dialog and not to an object, so they outlast closing, whereas
    // scale and rotation are read back from the selection.
    EXPECT_EQ(dialog->CopyCount(), 2);
    EXPECT_EQ(dialog->ScaleTranslation(), 1);
    EXPECT_EQ(std::string(dialog->Edit(CReplicate::kScaleX)->Text()), "50");
    EXPECT_EQ(std::string(dialog->Edit(CReplicate::kRotateZ)->Text()), "90");
}

TEST_F(ReplicateTest, AClickFocusesAFieldAndThePointerMakesItCurrent)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnSphere());
    CElement* offsetY = dialog->Fields().Field(CReplicate::kOffsetY);
    ASSERT_NE(offsetY, nullptr);
    CElement* hit = nullptr;
    CPlatformData data;
    // The button procedure reports the element that was hit through its second argument.
    EXPECT_EQ(offsetY->TButton()(offsetY, hit, C2iVector(3, 3), data), kErrNone);
    EXPECT_EQ(hit, offsetY);
    EXPECT_TRUE(dialog->Edit(CReplicate::kOffsetY)->HasFocus());
    EXPECT_FALSE(dialog->Edit(CReplicate::kQuantity)->HasFocus());

    // Over the focused field the I-beam, and the field is current; leaving it the arrow and none.
    EXPECT_EQ(offsetY->THeartbeat()(offsetY, C2iVector(3, 3)), kUITaken);
    EXPECT_EQ(RememberedPointerKind(), 2);
    EXPECT_EQ(dialog->Fields().Current(), offsetY);
    EXPECT_EQ(offsetY->THeartbeat()(offsetY, C2iVector(-4, 3)), kErrNone);
    EXPECT_EQ(RememberedPointerKind(), 0);
    EXPECT_EQ(dialog->Fields().Current(), nullptr);
    // A field without the focus leaves the pointer alone.
    CElement* count = dialog->Fields().Field(CReplicate::kQuantity);
    // A field without the focus does not become current either, so moving the pointer over it
    // cannot redirect the input.
    EXPECT_EQ(count->THeartbeat()(count, C2iVector(3, 3)), kErrNone);
    EXPECT_EQ(dialog->Fields().Current(), nullptr);

    // Reopened without a current field, the count field takes the focus.
    static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
    // The pointer left no current field behind, so this opening has to choose one itself.
    ASSERT_EQ(dialog->Open(window.get()), 0);
    EXPECT_EQ(dialog->Fields().Current(), count);
    EXPECT_TRUE(dialog->Edit(CReplicate::kQuantity)->HasFocus());
}
