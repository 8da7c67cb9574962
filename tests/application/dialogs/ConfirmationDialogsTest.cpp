// The confirmation dialogs on the built "saverevert.dat" and "savereplacetxt.dat": the unsaved-changes
// question with its key command, the revert question closing before it tells "revert done", and the
// picture name field that keeps 31 characters.
#include "application/dialogs/ReplaceTexture.h"
#include "application/dialogs/RevertChanges.h"
#include "application/dialogs/SaveChanges.h"
#include "application/dialogs/SaveNewTexture.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/support/SdlEvents.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the other windows were told, and whether the revert dialog was still shown then.
struct SHeard {
    // Names are kept in the order they arrive. A message without a name adds nothing.
    std::vector<std::string> names;
    // Sampled while "revert done" is being delivered, because once the call returns the dialog is
    // hidden whichever step came first.
    bool revertShown = false;
};
SHeard s_heard;
// Not owned. It stays null except in the revert test, and TearDown clears it before the dialog is
// deleted, so the listener is never left with a dangling pointer.
const CUIHostCanvas* s_revert = nullptr;

// Records and answers kErrNone rather than kUITaken, so it only listens. The first parameter, the
// id given to AddTarget, goes unused because the record is shared by the whole file.
int32_t Listener(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    // The cast is unchecked and relies on this target receiving only CUIMessage objects.
    const auto& message = static_cast<const CUIMessage&>(*parms);
    if (message.m_name != nullptr)
        s_heard.names.emplace_back(message.m_name);
    // The null test has to come first, since building a std::string from a null pointer is
    // undefined.
    if (message.m_name != nullptr && std::string(message.m_name) == "revert done")
        s_heard.revertShown = s_revert != nullptr && s_revert->Visible();
    return kErrNone;
}

// Matches the whole name exactly and says only whether it came at least once, not how often.
bool Heard(const char* name)
{
    for (const std::string& heard : s_heard.names)
        if (heard == name)
            return true;
    return false;
}

class ConfirmationTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        sdltest::ResetLayer();
        // The record is static and outlives each test, so a name heard in an earlier test would
        // otherwise satisfy a later one.
        s_heard = {};
        // CreateData fills in a raw pointer that the fixture then owns. Both files are loaded
        // before any dialog exists, since each dialog is constructed on one of them.
        ASSERT_EQ(CResourceEnv::CreateData(saveRevert, "saverevert.dat", CFile::kPermRead), 0);
        ASSERT_EQ(CResourceEnv::CreateData(textures, "savereplacetxt.dat", CFile::kPermRead), 0);
        ASSERT_TRUE(cf.AddTarget(intptr_t(this), &Listener));
    }
    void TearDown() override
    {
        // The listener goes first, so nothing sent while the dialogs are destroyed reaches the
        // record.
        cf.RemoveTarget(intptr_t(this));
        s_revert = nullptr;
        save.reset();
        revert.reset();
        name.reset();
        replace.reset();
        // Deleted only after the dialogs constructed on them are gone.
        delete saveRevert;
        saveRevert = nullptr;
        delete textures;
        textures = nullptr;
        sdltest::ResetLayer();
        InterfaceFilesTest::TearDown();
    }
    // Calls the dialog's key handler directly, without the event queue, and returns the handler's
    // own answer: 0 means the key was not taken.
    static int32_t Key(CUIHostCanvas& dialog, uint32_t key)
    {
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, key, 0);
        data.SetMessage0(key);
        data.SetMessage1(key);
        return dialog.HandleKeyDown(&data);
    }
    // Builds a command as a button would send it. The group decides whose command it is: the tests
    // pass a dialog's kTree for its own buttons and "doc window" for a request from outside.
    static CUIMessage Own(const char* name, const char* group)
    {
        return CUIMessage(CUIMessage::kCommand, name, nullptr, group, CUIMessage::kBroadcast);
    }

    CResourceEnv* saveRevert = nullptr;
    CResourceEnv* textures = nullptr;
    // Each test creates just the dialogs it needs. The others stay null, and resetting a null
    // unique_ptr does nothing.
    std::unique_ptr<CSaveChanges> save;
    std::unique_ptr<CRevertChanges> revert;
    std::unique_ptr<CSaveNewTexture> name;
    std::unique_ptr<CReplaceTexture> replace;
};

} // namespace

TEST_F(ConfirmationTest, EachDialogSetsUpWithItsButtonsBound)
{
    save = std::make_unique<CSaveChanges>(&cf, saveRevert);
    revert = std::make_unique<CRevertChanges>(&cf, saveRevert);
    name = std::make_unique<CSaveNewTexture>(&cf, textures);
    replace = std::make_unique<CReplaceTexture>(&cf, textures);
    for (CUIHostCanvas* dialog :
        std::vector<CUIHostCanvas*> {save.get(), revert.get(), name.get(), replace.get()})
        ASSERT_EQ(dialog->EnsureSetUp(), 0);
    // The confirming buttons carry the Return key procedure and the cancelling ones the Cancel key
    // procedure. "dont save" has neither, as its key is handled by the dialog itself. "save
    // cancel" occurs twice because names are looked up within one dialog's tree.
    const struct {
        CUIHostCanvas* dialog;
        const char* button;
        CElement::FKey key;
    } buttons[] = {{save.get(), "save", &ImageButtonReturnKeyProc},
        {save.get(), "save cancel", &ImageButtonCancelKeyProc}, {save.get(), "dont save", nullptr},
        {revert.get(), "revert", &ImageButtonReturnKeyProc},
        {revert.get(), "revert cancel", &ImageButtonCancelKeyProc},
        {name.get(), "save ok", &ImageButtonReturnKeyProc},
        {name.get(), "save cancel", &ImageButtonCancelKeyProc},
        {replace.get(), "replace ok", &ImageButtonReturnKeyProc},
        {replace.get(), "replace cancel", &ImageButtonCancelKeyProc}};
    for (const auto& b : buttons) {
        CElement* element = FindChildElement(b.dialog->HoElement(), b.button);
        // Fatal, because the next lines dereference the element.
        ASSERT_NE(element, nullptr) << b.button;
        EXPECT_EQ(element->TButton(), &ImageButtonProc) << b.button;
        EXPECT_EQ(element->TKey(), b.key) << b.button;
    }
    EXPECT_EQ(CSaveNewTexture::Instance(), name.get());
    EXPECT_EQ(CReplaceTexture::Instance(), replace.get());
    EXPECT_NE(name->NameEdit(), nullptr);
}

TEST_F(ConfirmationTest, KeyCommandZeroPressesDontSaveOnlyWhileTheDialogIsTheTopLevel)
{
    save = std::make_unique<CSaveChanges>(&cf, saveRevert);
    ASSERT_EQ(save->Open(), 0);
    ASSERT_TRUE(save->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 1);
    // Another modal window above it: the key does nothing.
    cf.SetModalityLevel(2);
    // An answer of 0 leaves the key untaken, and the question must still be open and unanswered.
    EXPECT_EQ(Key(*save, 'D'), 0);
    EXPECT_TRUE(save->Visible());
    EXPECT_FALSE(Heard("dont save"));
    cf.SetModalityLevel(1);
    // The same key at the dialog's own level now acts. Closing takes the level from 1 back to 0.
    static_cast<void>(Key(*save, 'D'));
    EXPECT_FALSE(save->Visible());
    EXPECT_EQ(save->Answer(), CSaveChanges::kDontSave);
    EXPECT_TRUE(Heard("dont save"));
    EXPECT_EQ(cf.ModalityLevel(), 0);
}

TEST_F(ConfirmationTest, ARequestForTheHiddenSaveDialogShowsNothing)
{
    save = std::make_unique<CSaveChanges>(&cf, saveRevert);
    ASSERT_EQ(save->EnsureSetUp(), 0);
    // The dialog is set up but not open, so the request is answered 0 and must not raise the
    // modality level.
    EXPECT_EQ(save->HandleUIMessage(Own("save changes", "doc window")), 0);
    EXPECT_FALSE(save->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    ASSERT_EQ(save->Open(), 0);
    // Here even the dialog's own cancel command is answered 0, unlike "revert cancel", which
    // answers kUITaken. The effect shows in Answer() and Visible().
    EXPECT_EQ(save->HandleUIMessage(Own("save cancel", CSaveChanges::kTree)), 0);
    EXPECT_EQ(save->Answer(), CSaveChanges::kCancel);
    EXPECT_FALSE(save->Visible());
}

TEST_F(ConfirmationTest, RevertClosesTheDialogBeforeRevertDoneGoesOutAndCancelSendsNothing)
{
    revert = std::make_unique<CRevertChanges>(&cf, saveRevert);
    // Must be set before the command is sent. With a null pointer the listener records false
    // whatever the dialog does, and the order check would pass without testing anything.
    s_revert = revert.get();
    ASSERT_EQ(revert->Open(), 0);
    static_cast<void>(revert->HandleUIMessage(Own("revert", CRevertChanges::kTree)));
    EXPECT_TRUE(Heard("revert done"));
    // Means something only together with the check above, as false is also the value before any
    // message arrives.
    EXPECT_FALSE(s_heard.revertShown);
    EXPECT_FALSE(revert->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    // Forgets the first "revert done", so that the checks below see only what cancel sends.
    s_heard = {};
    ASSERT_EQ(revert->Open(), 0);
    EXPECT_EQ(revert->HandleUIMessage(Own("revert cancel", CRevertChanges::kTree)), kUITaken);
    EXPECT_FALSE(revert->Visible());
    EXPECT_FALSE(Heard("revert done"));
    // Hidden, every message is answered 0.
    EXPECT_EQ(revert->HandleUIMessage(Own("revert", CRevertChanges::kTree)), 0);
    EXPECT_FALSE(Heard("revert done"));
}

TEST_F(ConfirmationTest, AThirtySecondCharacterInTheNameIsCutWithABeep)
{
    name = std::make_unique<CSaveNewTexture>(&cf, textures);
    ASSERT_EQ(name->Open("a picture"), 0);
    ASSERT_NE(name->NameEdit(), nullptr);
    EXPECT_STREQ(name->NameEdit()->Text(), "a picture");
    const std::string longName(32, 'n');
    name->NameEdit()->SetText(longName.c_str());
    // Read after SetText, so the difference counts only beeps caused by the edit message.
    const uint32_t beeps = px::BeepCount();
    // The cut happens when the dialog handles this message: 32 characters go in, the first 31
    // remain, and one beep is added.
    EXPECT_EQ(name->HandleUIMessage(Own("save text edit", CSaveNewTexture::kTree)), kUITaken);
    EXPECT_EQ(std::string(name->NameEdit()->Text()), longName.substr(0, 31));
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    // 31 characters and an empty name stay as they are, without a beep.
    EXPECT_EQ(name->HandleUIMessage(Own("save text edit", CSaveNewTexture::kTree)), kUITaken);
    name->NameEdit()->SetText("");
    EXPECT_EQ(name->HandleUIMessage(Own("save text edit", CSaveNewTexture::kTree)), kUITaken);
    EXPECT_STREQ(name->NameEdit()->Text(), "");
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    // The last name stays for the next opening.
    name->NameEdit()->SetText("kept");
    static_cast<void>(name->LeaveModality());
    name->Hide();
    // A null name leaves the field's text alone, whereas "a picture" above replaced it.
    ASSERT_EQ(name->Open(nullptr), 0);
    EXPECT_STREQ(name->NameEdit()->Text(), "kept");
}

TEST_F(ConfirmationTest, ThePictureNameDialogShowsTheTitleLineItIsGiven)
{
    name = std::make_unique<CSaveNewTexture>(&cf, textures);
    ASSERT_EQ(name->Open("a picture"), 0);
    auto* title = dynamic_cast<CTxElement*>(FindChildElement(name->HoElement(), "save info text"));
    ASSERT_NE(title, nullptr);
    // The title's text pixels: the dark of the dialog's text style on its grey.
    const auto inked = [&] {
        // Draws first, otherwise the pixels would still show the previous line.
        name->UpdateNow();
        const CArgbSurface* surface = px::WinSurface(name->DestWindow());
        const CiRect r = title->LocalToPelixDesktop(title->LocalLocation());
        // The element's rectangle is in desktop coordinates but the surface starts at the window's
        // corner. With the window at (100, 80), desktop point (130, 95) is read at (30, 15).
        const C2iVector origin = name->Destination().TopLeft();
        int32_t count = 0;
        // Without a surface the loop never runs and the count stays 0, so the test fails instead
        // of crashing. A pixel counts as ink when its blue byte is below 0x80.
        for (int32_t y = r.top; surface && y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                count += (surface->Pixel(x - origin.x, y - origin.y) & 0xFF) < 0x80;
        return count;
    };
    const struct {
        uint32_t index;
        const char* text;
    } lines[] = {{0, "Name of the new picture:"}, {1, "New name of the picture:"}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.text);
        EXPECT_EQ(name->SetInfoText(line.index), 0);
        ASSERT_NE(title->TxText(), nullptr);
        EXPECT_STREQ(title->TxText()->Text(), line.text);
        // Shows only that something is drawn. Which line it is comes from the text comparison
        // above.
        EXPECT_GT(inked(), 50);
    }
}
