// The preferences dialog on the built "prefs.dat": its bindings, the choices shown from the block,
// edits that only "ok" writes back (five fields, nothing else), "cancel", the toggle read from what
// the element shows, and opening from another window.
#include "application/dialogs/Prefs.h"

#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/support/SdlEvents.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using PrefsBytes = std::array<uint8_t, CPrefsBlock::kSize>;

// The block in its written form, so that one comparison covers all the bytes Write produces and
// not just the fields a test names.
PrefsBytes BlockBytes()
{
    PrefsBytes bytes {};
    PrefsBlock().Write(bytes.data());
    return bytes;
}

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void PutLE32(PrefsBytes& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

class PrefsTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        sdltest::ResetLayer();
        // The block is shared by the whole program, so it is saved before the reset and put back
        // in TearDown; otherwise one test's choices would reach the next.
        m_saved = PrefsBlock();
        ResetPrefsBlock();
        ASSERT_EQ(CResourceEnv::CreateData(file, "prefs.dat", CFile::kPermRead), 0);
        prefs = std::make_unique<CPrefs>(&cf, file);
        ASSERT_EQ(prefs->EnsureSetUp(), 0);
    }
    void TearDown() override
    {
        // The dialog was built on the resource file, so it is destroyed before the file is
        // deleted.
        prefs.reset();
        delete file;
        file = nullptr;
        PrefsBlock() = m_saved;
        sdltest::ResetLayer();
        InterfaceFilesTest::TearDown();
    }
    void OpenModal()
    {
        prefs->Open();
        prefs->EnterModality(0);
        ASSERT_TRUE(prefs->Visible());
    }
    // A click on the toggle through the procedure its element is bound to.
    int32_t Click(uint32_t toggle)
    {
        CElement* element = prefs->Toggle(toggle);
        CElement* hit = nullptr;
        CPlatformData data;
        return element->TButton()(element, hit, C2iVector(4, 4), data);
    }
    // Sends the command as if the named button had been pressed, so the dialog's own message
    // handling runs without a mouse event.
    int32_t Button(const char* name)
    {
        return prefs->HandleUIMessage(
            CUIMessage(CUIMessage::kCommand, name, "", CPrefs::kTree, CUIMessage::kBroadcast));
    }
    // One entry per toggle in index order, 1 for any opacity but 0. Entries 0 and 1, 2 and 3, and
    // 5 and 6 are pairs of which one is lit; 4 (image with scene) and 7 (sky) switch on their own.
    std::vector<int> Lit() const
    {
        std::vector<int> lit;
        for (uint32_t i = 0; i < CPrefs::kToggleCount; ++i)
            lit.push_back(prefs->Toggle(i)->ImOpacity() != 0.0f ? 1 : 0);
        return lit;
    }

    CResourceEnv* file = nullptr;
    std::unique_ptr<CPrefs> prefs;

private:
    CPrefsBlock m_saved;
};

} // namespace

TEST_F(PrefsTest, TheButtonsAndTheEightChoicesAreBound)
{
    CElement* root = prefs->HoElement();
    EXPECT_EQ(FindChildElement(root, "ok button")->TButton(), &ImageButtonProc);
    EXPECT_EQ(FindChildElement(root, "ok button")->TKey(), &ImageButtonReturnKeyProc);
    EXPECT_EQ(FindChildElement(root, "cancel button")->TButton(), &ImageButtonProc);
    EXPECT_EQ(FindChildElement(root, "cancel button")->TKey(), &ImageButtonCancelKeyProc);
    // Set up centred on the desktop.
    const CiRect at = prefs->Destination();
    const CiRect desktop = CPlatform::Appl()->PelixDesktop();
    // The tolerance of 1 allows for the pixel lost when an odd size is halved.
    EXPECT_NEAR(at.left + at.Width() / 2, desktop.left + desktop.Width() / 2, 1);
    EXPECT_NEAR(at.top + at.Height() / 2, desktop.top + desktop.Height() / 2, 1);
    for (uint32_t i = 0; i < CPrefs::kToggleCount; ++i) {
        ASSERT_NE(prefs->Toggle(i), nullptr) << CPrefs::ToggleName(i);
        EXPECT_EQ(static_cast<CElement*>(prefs->Toggle(i))->TButton(), &ClickProc) << CPrefs::ToggleName(i);
        EXPECT_STREQ(prefs->Toggle(i)->Group(), CPrefs::kTree);
    }
}

TEST_F(PrefsTest, OpeningShowsTheBlocksChoices)
{
    // Reset values: previous state, world centre, image with the scene, no sky, default texture.
    prefs->Open();
    EXPECT_EQ(Lit(), (std::vector<int> {1, 0, 1, 0, 1, 1, 0, 0}));
    PrefsBlock().restoreState = 0;
    PrefsBlock().objectsInView = 1;
    PrefsBlock().imageWithScene = 0;
    PrefsBlock().defaultTexture = 0;
    PrefsBlock().copySky = 1;
    prefs->Open();
    // All five fields were turned round, so this list is the exact opposite of the first. It also
    // shows that a second Open reads the block again.
    EXPECT_EQ(Lit(), (std::vector<int> {0, 1, 0, 1, 0, 0, 1, 1}));
}

TEST_F(PrefsTest, CancelAfterEveryChoiceLeavesTheBlockAsItWas)
{
    const PrefsBytes before = BlockBytes();
    OpenModal();
    for (uint32_t i = 0; i < CPrefs::kToggleCount; ++i)
        EXPECT_EQ(Click(i), 0) << CPrefs::ToggleName(i);
    // Proves that the clicks did reach the dialog's copy; without this, an unchanged block would
    // say nothing about "cancel".
    EXPECT_EQ(prefs->Copy().copySky, 1);
    EXPECT_EQ(Button("cancel button"), 0);
    EXPECT_FALSE(prefs->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_EQ(BlockBytes(), before);
}

TEST_F(PrefsTest, OkWritesTheChosenFieldsAndNothingElse)
{
    // Starts with objects in view so that choosing the world centre is a real change. stepObjects
    // is no choice of this dialog and must come through "ok" with its 7.
    PrefsBlock().objectsInView = 1;
    PrefsBlock().stepObjects = 7;
    PrefsBytes expected = BlockBytes();
    OpenModal();
    for (const uint32_t toggle : {CPrefs::kDefState, CPrefs::kObjsInWorldCenter, CPrefs::kPrevTexture})
        EXPECT_EQ(Click(toggle), 0);
    EXPECT_EQ(Lit(), (std::vector<int> {0, 1, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(Button("ok button"), 0);
    EXPECT_FALSE(prefs->Visible());
    // The three choices each turn a field from 1 to 0; these are the places of those fields in the
    // written block. All other bytes must stay as they were before the dialog opened.
    for (const size_t offset : {0u, 4u, 1264u})
        PutLE32(expected, offset, 0);
    EXPECT_EQ(BlockBytes(), expected);

    // Sky and image: both switch, and "ok" writes them too.
    OpenModal();
    EXPECT_EQ(Click(CPrefs::kCopySky), 0);
    EXPECT_EQ(Click(CPrefs::kImageWithScene), 0);
    EXPECT_EQ(Button("ok button"), 0);
    EXPECT_EQ(PrefsBlock().copySky, 1);
    EXPECT_EQ(PrefsBlock().imageWithScene, 0);
}

TEST_F(PrefsTest, ImageWithSceneFollowsWhatTheElementShows)
{
    OpenModal();
    ASSERT_EQ(prefs->Copy().imageWithScene, 1);
    EXPECT_EQ(Click(CPrefs::kImageWithScene), 0);
    EXPECT_EQ(prefs->Copy().imageWithScene, 0);
    EXPECT_EQ(prefs->Toggle(CPrefs::kImageWithScene)->ImOpacity(), 0.0f);
    // Lit on the screen while the copy says 0: a click turns it off.
    ASSERT_EQ(prefs->Toggle(CPrefs::kImageWithScene)->SetImOpacity(1.0f, 0), 0);
    EXPECT_EQ(Click(CPrefs::kImageWithScene), 0);
    EXPECT_EQ(prefs->Copy().imageWithScene, 0);
    EXPECT_EQ(prefs->Toggle(CPrefs::kImageWithScene)->ImOpacity(), 0.0f);
    EXPECT_EQ(Click(CPrefs::kImageWithScene), 0);
    EXPECT_EQ(prefs->Copy().imageWithScene, 1);
    EXPECT_EQ(prefs->Toggle(CPrefs::kImageWithScene)->ImOpacity(), 1.0f);
}

TEST_F(PrefsTest, AnotherWindowOpensItAsItStandsAndHiddenItTakesNothing)
{
    prefs->Open();
    // A command sent from another window and naming this dialog, which it answers by showing
    // itself and going modal.
    const CUIMessage fromMenu(CUIMessage::kCommand, CPrefs::kTree, "", "menu commands", 0);
    EXPECT_EQ(prefs->HandleUIMessage(fromMenu), kUITaken);
    EXPECT_TRUE(prefs->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 1);
    EXPECT_EQ(Click(CPrefs::kDefState), 0);
    // Hiding alone does not leave the modal level, which is why the second opening below reaches
    // level 2.
    prefs->Hide();
    // The block now says 1 and the dialog's copy 0, so the checks below can tell which of the two
    // was used.
    PrefsBlock().restoreState = 1;

    // Hidden: its own messages change nothing.
    EXPECT_EQ(Click(CPrefs::kPrevState), 0);
    EXPECT_EQ(Button("ok button"), 0);
    EXPECT_EQ(PrefsBlock().restoreState, 1);
    EXPECT_EQ(prefs->Copy().restoreState, 0);

    // Opened again from elsewhere: the copy is the one it had.
    EXPECT_EQ(prefs->HandleUIMessage(fromMenu), kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), 2);
    // Opening by message does not reload the copy as Open() does: had it read the block's 1, this
    // toggle would be dark.
    EXPECT_EQ(Lit()[CPrefs::kDefState], 1);
    EXPECT_EQ(Button("ok button"), 0);
    EXPECT_EQ(PrefsBlock().restoreState, 0);
    // "ok" leaves one level only, from 2 to 1; the level entered before Hide remains.
    EXPECT_EQ(cf.ModalityLevel(), 1);
}
