/*
 * Clicks the create palette's tree command with modifier keys held and dialog answers queued in
 * advance, then checks what was written, grown, selected and reported. Keys and answers live
 * outside the window and outlast a click, so the tests set them before clicking and TearDown
 * clears them. Errors arrive through the application's notification and are collected in a list,
 * where empty means that nothing was reported. Saving must leave the objects, the undo ring and
 * the modality level as they were, while each loading case must end with one new tree selected.
 */
#include "application/presets/TreePreset.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/shell/PrefsBlock.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "framework/foundation/Notification.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The create palette's "tree" with Control (save the selected tree as a preset) and with Option
// (grow the new tree from a preset), answered through queued file-dialog answers, with a scratch
// per-user store.
class DocWindowTreePresetTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        ASSERT_FALSE(scratch.Path().empty());
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            savedStore = old;
        setenv("XDG_DATA_HOME", (scratch / "store").c_str(), 1);
        // The preference is shared by the whole program, so its value is kept and put back in
        // TearDown.
        savedInView = PrefsBlock().objectsInView;
        PrefsBlock().objectsInView = 0;
        // Keys left down by an earlier test would change what a click on "tree" does.
        px::HeadlessResetInput();
        ASSERT_TRUE(CApplCore::appl_->Notification().SubscribeTo(intptr_t(this), Heard, INT32_MIN));
    }
    void TearDown() override
    {
        // Removed first, since Heard writes into this fixture.
        CApplCore::appl_->Notification().RemoveFrom(intptr_t(this));
        px::HeadlessResetInput();
        // An answer left in the queue would otherwise reach the next dialog that some other test
        // opens.
        CPlatform::ClearFileAnswers();
        PrefsBlock().objectsInView = savedInView;
        if (savedStore.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", savedStore.c_str(), 1);
        NewDocumentTest::TearDown();
    }

    static int32_t Heard(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto* told = static_cast<const CNotificationParms*>(parms);
        // Keeps only notifications with the selector "errors_"; a missing selector is ruled out
        // before strcmp sees it. The local told is the message, while the member of the same name
        // is the list.
        if (told->Selector() && std::strcmp(told->Selector(), "errors_") == 0)
            reinterpret_cast<DocWindowTreePresetTest*>(self)->told.push_back(int32_t(told->Value()));
        return 0;
    }

    // Sets both keys on every call, so passing false releases a key that an earlier step held
    // down. Option is the Alt key here.
    static void Hold(bool control, bool option)
    {
        px::HeadlessSetKeyDown(px::kKeyControl, control);
        px::HeadlessSetKeyDown(px::kKeyAlt, option);
    }

    // A message that was not handled gives -1, so comparing with kUITaken checks the handling and
    // the result in one go.
    int32_t Click(const char* name)
    {
        CUIMessage message(CUIMessage::kCommand, name, "", "create palette", 0);
        int32_t result = 0;
        return window->HandleCreateMessage(message, result) ? result : -1;
    }

    // A new tree, made without modifiers and left selected alone.
    C3dTree* NewTree()
    {
        // With Control still down the click would save a preset, and with Option it would ask for
        // one.
        Hold(false, false);
        EXPECT_EQ(Click("tree"), kUITaken);
        const auto selected = Selected();
        EXPECT_EQ(selected.size(), 1u);
        // ASSERT cannot be used in a function that returns a value, so a failure comes back as
        // null and the callers check for it.
        return selected.empty() ? nullptr : dynamic_cast<C3dTree*>(selected[0]);
    }

    ScratchFolder scratch;
    std::vector<int32_t> told;
    std::string savedStore;
    int32_t savedInView = 0;
};

TEST_F(DocWindowTreePresetTest, ControlSavesTheOneSelectedTreeAndNothingElse)
{
    const std::string target = scratch / "oak.qto";
    auto notSaved = [&](const char* what) {
        const uint32_t count = Doc().ObjectSystem()->Count();
        // The address of the top action serves as a marker: if it is the same afterwards, nothing
        // was put on the undo ring.
        CUndoableAction* top = Doc().UndoRing().TopAction();
        Hold(true, false);
        // A usable answer is queued although no dialog should ask for it. A dialog opened by
        // mistake would then write the file and be caught; the unused answer is cleared at the end
        // so it cannot feed a later step.
        CPlatform::QueueFileAnswer(target.c_str());
        EXPECT_EQ(Click("tree"), kUITaken) << what;
        EXPECT_EQ(Doc().ObjectSystem()->Count(), count) << what;
        EXPECT_EQ(Doc().UndoRing().TopAction(), top) << what;
        EXPECT_FALSE(std::filesystem::exists(target)) << what;
        EXPECT_EQ(cf.ModalityLevel(), 0) << what;
        CPlatform::ClearFileAnswers();
    };
    Hold(false, false);
    ASSERT_EQ(Click("sphere"), kUITaken);
    notSaved("a sphere selected");
    C3dTree* first = NewTree();
    C3dTree* second = NewTree();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // With false the first tree joins the second, which NewTree left selected. With true further
    // down the second tree is selected alone again.
    ASSERT_EQ(Doc().Selection().Add(first, false), 0);
    ASSERT_EQ(Selected().size(), 2u);
    notSaved("two trees selected");
    ASSERT_EQ(Doc().Selection().Add(second, true), 0);

    // A cancelled dialog writes nothing.
    const uint32_t count = Doc().ObjectSystem()->Count();
    CUndoableAction* top = Doc().UndoRing().TopAction();
    Hold(true, false);
    // A null answer plays the person who cancels.
    CPlatform::QueueFileAnswer(nullptr);
    EXPECT_EQ(Click("tree"), kUITaken);
    EXPECT_FALSE(std::filesystem::exists(target));
    // Confirmed: the preset is written, nothing is made and nothing recorded.
    CPlatform::QueueFileAnswer(target.c_str());
    // Control is still held from the cancelled attempt.
    EXPECT_EQ(Click("tree"), kUITaken);
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(Doc().ObjectSystem()->Count(), count);
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_TRUE(told.empty());
    // The dialog opened in the preset folder, which now exists.
    CFileSp folder;
    ASSERT_EQ(FindTreePresetFolder(folder), 0);
    EXPECT_EQ(std::string(folder.Name()).rfind(scratch / "store/", 0), 0u);

    // A target that cannot be written is told.
    CPlatform::QueueFileAnswer((scratch / "no such folder/oak.qto").c_str());
    EXPECT_EQ(Click("tree"), kUITaken);
    // The list was empty up to here, so the exact comparison also shows that the failure is
    // reported once and not twice.
    EXPECT_EQ(told, std::vector<int32_t> {kErrGeneric});
}

TEST_F(DocWindowTreePresetTest, OptionGrowsTheNewTreeFromAPresetOrLeavesTheDefaultTree)
{
    // A preset whose shape differs from the default's.
    C3dTree* model = NewTree();
    ASSERT_NE(model, nullptr);
    C3dTreeParms* shape = model->TreeParms();
    shape->m_MinSegments = 2;
    shape->m_MaxSegments = 2;
    shape->SetBranchesPerSegment(1, 1);
    // 0.125 is a power of two and exact in binary, so it can be compared with == after it has gone
    // through the file.
    shape->m_LeafSize = 0.125;
    const std::string preset = scratch / "small.qto";
    ASSERT_EQ(WriteTreePreset(CFileSp(preset.c_str()), model), 0);
    const std::string text = scratch / "notes.qto";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the dialog answer names it.
    std::ofstream(text) << "not a preset";

    struct Case {
        const char* what;
        const char* answer;
        bool grownFromPreset;
        std::vector<int32_t> told;
    };
    // Cancelling and choosing an unreadable file both end in the default tree, but only the file
    // is reported as an error.
    const Case cases[] = {
        {"cancelled", nullptr, false, {}},
        {"a text file", text.c_str(), false, {kErrDamagedMedia}},
        {"a preset", preset.c_str(), true, {}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, as the list is compared as a whole at the end of the loop.
        told.clear();
        Hold(false, true);
        CPlatform::QueueFileAnswer(c.answer);
        ASSERT_EQ(Click("tree"), kUITaken) << c.what;
        const auto selected = Selected();
        ASSERT_EQ(selected.size(), 1u) << c.what;
        auto* tree = dynamic_cast<C3dTree*>(selected[0]);
        ASSERT_NE(tree, nullptr) << c.what;
        ASSERT_NE(tree->TreeData(), nullptr) << c.what;
        const C3dTreeParms& parms = *tree->TreeParms();
        // Comparing two truth values tests both directions: the preset's values must appear after
        // a preset and must be absent after a cancel or a bad file.
        EXPECT_EQ(parms.m_LeafSize == 0.125, c.grownFromPreset) << c.what;
        EXPECT_EQ(parms.m_MaxSegments == 2, c.grownFromPreset) << c.what;
        // The two preset materials are there either way, and the tree can be traced.
        EXPECT_NE(tree->Material(), nullptr) << c.what;
        EXPECT_NE(tree->LeafMaterial(), nullptr) << c.what;
        EXPECT_GT(tree->TreeData()->Parts().Count(), 0u) << c.what;
        EXPECT_EQ(told, c.told) << c.what;
        EXPECT_EQ(cf.ModalityLevel(), 0) << c.what;
    }
}
