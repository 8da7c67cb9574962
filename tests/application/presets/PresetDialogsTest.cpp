// The add and delete dialogs on their built interface files: Return and Escape in the fields press
// "ok" and "cancel", Tab and Shift+Tab move between the fields, "ok" and "cancel" reach the palette
// (which adds on "ok"), the preview that may not turn, the one-line name and several-line
// description, the texts cut to the record, and the delete dialog's opening and buttons.
#include "application/files/PresetDescription.h"
#include "application/presets/DeletePreset.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "tests/application/presets/ObjMatPresetsFixture.h"

#include <string>

namespace {

// The keys go through the dialog's window and its key procs, while Command messages are handed
// straight to HandleUIMessage, so a test can check either path on its own.
class PresetDialogsTest : public ObjMatPresetsTest {
protected:
    void TearDown() override
    {
        // A test that stops early can leave the dialog open. Cancelling it here ends its modal
        // level, and the reset lifts simulated keys, before the base fixture takes its objects
        // down.
        if (add->Visible())
            static_cast<void>(add->HandleUIMessage(Command("cancel")));
        px::HeadlessResetInput();
        ObjMatPresetsTest::TearDown();
    }
    // The group names the element tree that the command comes from. It is the add dialog's unless
    // a test passes another, as the delete tests do with CDeletePreset::kTree.
    static CUIMessage Command(const char* name, const char* group = CAddPreset::kTree)
    {
        return CUIMessage(CUIMessage::kCommand, name, "", group, CUIMessage::kBroadcast);
    }
    // Queues the press with its text, then the release, and dispatches, so the effect can be
    // checked as soon as this returns. Keys that type nothing, such as Return, leave text null.
    void Key(SDL_Keycode key, const char* text = nullptr)
    {
        sdltest::PushKeyText(add->DestWindow(), key, text);
        sdltest::PushKey(add->DestWindow(), key, false);
        CPlatform::Appl()->Dispatch();
    }
    // The palette shown with an open collection, the dialog opened over it.
    void OpenOverPalette()
    {
        // The name is set before Open, so the dialog appears with "Basalt" in the focused field.
        // Open gets the palette, and the modal level rises from 0 to 1.
        OpenUserCollection();
        palette->Show(false);
        ASSERT_TRUE(add->SetName("Basalt"));
        add->Open(palette.get());
        ASSERT_TRUE(add->Visible());
        ASSERT_EQ(cf.ModalityLevel(), 1);
        ASSERT_TRUE(add->NameEdit()->HasFocus());
    }
};

TEST_F(PresetDialogsTest, TheButtonsAnswerTheirKeys)
{
    const CElement* root = add->HoElement();
    // Comparing the installed key procs shows which button answers which key without sending one.
    EXPECT_EQ(FindChildElement(const_cast<CElement*>(root), "ok")->TKey(), &OpacityButtonReturnKeyProc);
    EXPECT_EQ(FindChildElement(const_cast<CElement*>(root), "cancel")->TKey(), &OpacityButtonCancelKeyProc);
    EXPECT_FALSE(FindChildElement(const_cast<CElement*>(root), CAddPreset::kWidePreviewElement)->Visible());
    CResourceEnv* file = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(file, "deletepreset.dat", CFile::kPermRead), 0);
    {
        // The dialog works on the resource file, so the inner scope ends it before the file is
        // deleted.
        CDeletePreset dialog(&cf, file);
        ASSERT_EQ(dialog.EnsureSetUp(), 0);
        EXPECT_EQ(FindChildElement(dialog.HoElement(), "delete")->TKey(), &OpacityButtonReturnKeyProc);
        EXPECT_EQ(FindChildElement(dialog.HoElement(), "cancel")->TKey(), &OpacityButtonCancelKeyProc);
    }
    delete file;
}

TEST_F(PresetDialogsTest, ReturnInAFieldPressesOkAndThePaletteAddsThePreset)
{
    OpenOverPalette();
    Key(SDLK_g, "G");
    Key(SDLK_o, "o");
    // The field held "Basalt" when the dialog opened, and the first typed letter replaced it all:
    // the text is "Go", not "BasaltGo".
    EXPECT_STREQ(add->NameEdit()->Text(), "Go");
    Key(SDLK_RETURN);
    EXPECT_FALSE(add->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    ASSERT_EQ(palette->PresetCount(), 1u);
    EXPECT_STREQ(palette->NameText()->TxString(), "Go");
}

TEST_F(PresetDialogsTest, EscapeInAFieldPressesCancelAndNothingIsAdded)
{
    OpenOverPalette();
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(add->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_EQ(palette->PresetCount(), 0u);
}

TEST_F(PresetDialogsTest, TabAndShiftTabMoveBetweenTheTwoFields)
{
    OpenOverPalette();
    // With two fields, both directions lead to the other one: Tab goes from name to description,
    // Shift+Tab back to name, and the last Tab to description, where the "x" below must land.
    for (const bool shift : {false, true, false}) {
        CTextEdit* from = add->NameEdit()->HasFocus() ? add->NameEdit() : add->DescriptionEdit();
        CTextEdit* to = from == add->NameEdit() ? add->DescriptionEdit() : add->NameEdit();
        // Shift is set as key state, not queued as an event, so it must stay down until Key has
        // dispatched the Tab and be lifted before the next round.
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        Key(SDLK_TAB);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        EXPECT_TRUE(to->HasFocus()) << shift;
        EXPECT_FALSE(from->HasFocus()) << shift;
    }
    EXPECT_TRUE(add->DescriptionEdit()->HasFocus());
    Key(SDLK_x, "x");
    EXPECT_STREQ(add->DescriptionEdit()->Text(), "x");
    EXPECT_STREQ(add->NameEdit()->Text(), "Basalt");
}

TEST_F(PresetDialogsTest, TheFocusedFieldShowsTheIBeamWhileThePointerIsOverIt)
{
    OpenOverPalette();
    CElement* name = FindChildElement(add->HoElement(), CAddPreset::kNameElement);
    CElement* description = FindChildElement(add->HoElement(), CAddPreset::kDescriptionElement);
    const CiRect inside = name->LocalLocation();
    const C2iVector over(inside.left + 3, inside.top + 3);
    // The heartbeat proc is called directly with a chosen point. Three pixels inside the corner it
    // answers 26 and sets pointer kind 2; five pixels beyond the right edge it answers 0 and sets
    // the kind back to 0.
    EXPECT_EQ(name->THeartbeat()(name, over), 26);
    EXPECT_EQ(RememberedPointerKind(), 2);
    EXPECT_EQ(name->THeartbeat()(name, C2iVector(inside.right + 5, inside.top)), 0);
    EXPECT_EQ(RememberedPointerKind(), 0);
    // A field without the focus keeps the arrow.
    const CiRect other = description->LocalLocation();
    EXPECT_EQ(description->THeartbeat()(description, C2iVector(other.left + 3, other.top + 3)), 0);
    EXPECT_EQ(RememberedPointerKind(), 0);
}

TEST_F(PresetDialogsTest, OkAndCancelAnswerZeroSoThatThePaletteHearsThem)
{
    OpenOverPalette();
    // An answer of 0 lets a command go on to the next listener and 26 means it was taken. The test
    // plays the dispatcher: it gives each command to the dialog first, then to the palette.
    EXPECT_EQ(add->HandleUIMessage(Command("cancel")), 0);
    EXPECT_FALSE(add->Visible());
    EXPECT_EQ(palette->HandleUIMessage(Command("cancel")), 26);
    add->Open(palette.get());
    EXPECT_EQ(add->HandleUIMessage(Command("ok")), 0);
    EXPECT_EQ(add->Preview(), nullptr);
    EXPECT_EQ(palette->HandleUIMessage(Command("ok")), 26);
    // Of the two commands only "ok" adds, so the count is 1 after a cancel and an ok.
    EXPECT_EQ(palette->PresetCount(), 1u);
    // Hidden, the palette takes nothing.
    palette->Hide();
    EXPECT_EQ(palette->HandleUIMessage(Command("ok")), 0);
    EXPECT_EQ(palette->PresetCount(), 1u);
}

TEST_F(PresetDialogsTest, APreviewThatMayNotTurnAnswersTheDragWithoutTurning)
{
    OpenOverPalette();
    ASSERT_EQ(add->SetPreview(palette->Preview()), 0);
    // The preview element carries the preview object's address as an integer in its user data.
    EXPECT_EQ(add->PreviewElement()->UserData(CExObject::kUser1), intptr_t(palette->Preview()));
    add->m_allowDrag = 0;
    // The drag message is still taken (26), but the heading must stay exactly as it was, so
    // comparing the doubles for equality is right here.
    const double heading = palette->Preview()->m_eDragHeading;
    EXPECT_EQ(add->HandleUIMessage(Command(CAddPreset::kPreviewElement)), 26);
    EXPECT_EQ(palette->Preview()->m_eDragHeading, heading);
}

TEST_F(PresetDialogsTest, TheNameTakesOneLineAndTheRecordCutsBothTexts)
{
    EXPECT_EQ(add->NameEdit()->m_multiLine, 0);
    EXPECT_EQ(add->DescriptionEdit()->m_multiLine, 1);
    EXPECT_EQ(add->NameEdit()->m_maxLength, 63);
    EXPECT_EQ(add->DescriptionEdit()->m_maxLength, 256);
    // Both texts exceed their limits: 80 characters against 63, and 300 against 256.
    const std::string name(80, 'n');
    const std::string description(300, 'd');
    ASSERT_TRUE(add->SetTexts(name.c_str(), description.c_str()));
    CPresetDescription record {CSuCreation(CApplCore::appl_->SpoolEnv(), 0)};
    ASSERT_TRUE(add->GetDescription(record));
    EXPECT_EQ(record.Name(), name.substr(0, 63));
    // The description's exact length is left open; it may hold at most 256 characters, all of them
    // from the text given.
    EXPECT_LE(record.Description().size(), 256u);
    EXPECT_EQ(record.Description(), std::string(record.Description().size(), 'd'));
    // A new name empties the description.
    ASSERT_TRUE(add->SetName("Slate"));
    EXPECT_STREQ(add->NameEdit()->Text(), "Slate");
    EXPECT_STREQ(add->DescriptionEdit()->Text(), "");
}

TEST_F(PresetDialogsTest, TheDeleteDialogOpensAModalLevelAndOnlyDeleteGoesOn)
{
    CResourceEnv* file = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(file, "deletepreset.dat", CFile::kPermRead), 0);
    {
        CDeletePreset dialog(&cf, file);
        // While hidden, the dialog leaves even its own "cancel" alone and answers 0.
        EXPECT_EQ(dialog.HandleUIMessage(Command("cancel", CDeletePreset::kTree)), 0);
        // The command that opens the dialog bears the dialog's tree name and comes from the
        // palette's group.
        EXPECT_EQ(dialog.HandleUIMessage(Command(CDeletePreset::kTree, "objmatpresets")), 26);
        EXPECT_TRUE(dialog.Visible());
        EXPECT_EQ(cf.ModalityLevel(), 1);
        EXPECT_EQ(dialog.HandleUIMessage(Command("cancel", CDeletePreset::kTree)), 26);
        EXPECT_FALSE(dialog.Visible());
        EXPECT_EQ(cf.ModalityLevel(), 0);
        EXPECT_EQ(dialog.HandleUIMessage(Command(CDeletePreset::kTree, "objmatpresets")), 26);
        // Unlike "cancel", which the dialog takes with 26, "delete" closes it and answers 0, so
        // that the palette can still hear it.
        EXPECT_EQ(dialog.HandleUIMessage(Command("delete", CDeletePreset::kTree)), 0);
        EXPECT_FALSE(dialog.Visible());
        EXPECT_EQ(cf.ModalityLevel(), 0);
    }
    delete file;
    // The palette deletes the marked presets when it hears "delete".
    OpenUserCollection();
    AddMaterials(2);
    // Only the first of the two materials is marked, so one must remain.
    ASSERT_TRUE(palette->SetMark(0, 1));
    palette->Show(false);
    EXPECT_EQ(palette->HandleUIMessage(Command("delete", CDeletePreset::kTree)), 0);
    EXPECT_EQ(palette->PresetCount(), 1u);
}

} // namespace
