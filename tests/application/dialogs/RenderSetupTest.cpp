// The render options dialog on the built "rendersetup.dat" over a document window with a new
// document: what it loads, what "ok" writes (and leaves alone), "cancel", the rays menu and the
// tracking of its check boxes and radio buttons.
#include "application/dialogs/RenderSetup.h"

#include "application/dialogs/FieldNumbers.h"
#include "application/render/3dRaytraceParm.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/PressElement.h"
#include "tests/support/SdlEvents.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the test's menu tracker saw and answers.
uint32_t gAnswer = 0;
// Positions the last tracked menu showed as checked, counted from 1. They are collected before the
// answer takes effect, so they reflect the old choice.
std::vector<int32_t> gChecked;

// Takes the place of tracking a menu with the mouse: it notes the checked items and then answers
// with gAnswer as the chosen command. An answer of 0 returns false, which means nothing was
// chosen.
bool AnswerMenu(CMenu& menu, const C2iVector&, intptr_t, uintptr_t& command)
{
    gChecked.clear();
    // Menu positions run from 1 up to and including the count.
    for (int32_t position = 1; position <= int32_t(menu.Count()); ++position) {
        uint8_t mark = 0;
        if (menu.ScrollingMenu().AccessChecked(0, position, mark) && mark != 0)
            gChecked.push_back(position);
    }
    command = gAnswer;
    return gAnswer != 0;
}

// Holds one dialog bound to the fixture's window. A test usually prepares the document with
// SetOption or Parms, calls Load, works the elements with Press, sends "ok" or "cancel", and then
// reads the document back.
class RenderSetupTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        sdltest::ResetLayer();
        ASSERT_EQ(CResourceEnv::CreateData(file, "rendersetup.dat", CFile::kPermRead), 0);
        dialog = std::make_unique<CRenderSetup>(&cf, file);
        // The dialog reads from and writes to this window's document, so it is set before any test
        // loads.
        dialog->SetDocWindow(window.get());
        ASSERT_EQ(dialog->EnsureSetUp(), 0);
        // The tracker is static and so shared by every dialog of this class; TearDown has to take
        // it out again.
        CRenderSetup::SetMenuTracker(&AnswerMenu);
    }
    void TearDown() override
    {
        CRenderSetup::SetMenuTracker(nullptr);
        // The dialog goes before the file it was built on, and both go before the base fixture
        // takes down the window and the frame.
        dialog.reset();
        delete file;
        file = nullptr;
        px::HeadlessResetInput();
        sdltest::ResetLayer();
        NewDocumentTest::TearDown();
    }
    C3dRaytraceParm& Parms() { return *Doc().RaytraceParms(); }
    uint32_t Flags() { return Doc().EnvParms().m_nFlags; }
    // The array reference accepts only four characters and their terminator, so a code of another
    // length does not compile. The message is handed straight to the window and never passes
    // through the dialog.
    void SetOption(const char (&code)[5], bool on)
    {
        CUIMessage option(CUIMessage::kCommand, "render options menu", nullptr, "doc window", 1);
        option.m_data[0] = intptr_t(FourCharCode(code));
        option.SetPar0(on ? 1 : 0);
        static_cast<void>(window->SetRenderOption(option));
    }
    // Loading comes before opening, so the dialog appears with the document's values. The opening
    // test at the end leaves the loading out on purpose.
    void Load()
    {
        ASSERT_EQ(dialog->LoadFromDocument(), 0);
        dialog->Open();
        ASSERT_TRUE(dialog->Visible());
    }
    // The message carries the dialog's own group as its source, as if one of its buttons had sent
    // it. The result is kUITaken when the dialog acted and kErrNone when it ignored the message.
    int32_t Send(const char* name, int32_t flags = CUIMessage::kBroadcast)
    {
        return dialog->HandleUIMessage(
            CUIMessage(CUIMessage::kCommand, name, "", CRenderSetup::kTree, flags));
    }
    // Looks among the check boxes first and then asks the dialog for a radio button, so tests can
    // name either kind in the same way.
    CImElement* Element(const char* name)
    {
        // A box that is null is passed over, not compared.
        for (uint32_t i = 0; i < CRenderSetup::kBoxCount; ++i)
            if (dialog->Box(i) && std::string(dialog->Box(i)->Name()) == name)
                return dialog->Box(i);
        return dialog->Radio(name);
    }
    // A press on the element's centre, released there (or after moving outside).
    int32_t Press(const char* name, bool releaseOutside = false)
    {
        CImElement* element = Element(name);
        EXPECT_NE(element, nullptr) << name;
        return sdltest::PressElement(element, releaseOutside);
    }
    // A box or button shows that it is on by the opacity of its image: 0 is off, anything else is
    // on.
    bool Lit(const char* name) { return Element(name)->ImOpacity() != 0.0f; }
    // A visible cover marks a group that does not apply at the moment. It is only a sign: a button
    // beneath it can still be pressed, as the masking test shows.
    bool Covered(int32_t group) { return dialog->Cover(group)->Visible() != 0; }
    // Gives an empty string while the dialog has no host element to search.
    std::string RaysText() { return dialog->HoElement() ? RaysElement()->TxString() : ""; }
    // Searched by name at each call. The result is null when the child is not a text element.
    CTxElement* RaysElement()
    {
        return dynamic_cast<CTxElement*>(FindChildElement(dialog->HoElement(), "rays text"));
    }

    // Owned by the fixture through a plain pointer, so TearDown deletes it.
    CResourceEnv* file = nullptr;
    std::unique_ptr<CRenderSetup> dialog;
};

} // namespace

TEST_F(RenderSetupTest, LoadingShowsTheDocumentsQualityRaysAndGroups)
{
    SetOption("preq", true);
    // The document stores the side of a square grid, not the number of rays: 16 gives the 16 x 16
    // = 256 rays expected below.
    Parms().m_nBestSamples = 16;
    Load();
    EXPECT_TRUE(Lit("quality 3"));
    EXPECT_FALSE(Lit("quality 0"));
    // The group has to report the same button that is lit, so the drawn state and the remembered
    // one agree.
    EXPECT_EQ(dialog->GroupLit(CRenderSetup::kQuality), dialog->Radio("quality 3"));
    EXPECT_FALSE(Covered(CRenderSetup::kGroupRays));
    EXPECT_FALSE(Covered(CRenderSetup::kGroupPremium));
    EXPECT_EQ(dialog->RaysCount(), 256);
    EXPECT_EQ(RaysText(), "256");
    // The new document's focal distance of 15 shows times 10.24; the depth of field is off.
    EXPECT_STREQ(dialog->Field(CRenderSetup::kFocalField)->Text(), "153.60");
    EXPECT_STREQ(dialog->Field(CRenderSetup::kLensField)->Text(), "0.10");
    EXPECT_TRUE(Covered(CRenderSetup::kGroupDof));
    EXPECT_FALSE(Covered(CRenderSetup::kGroupMask));

    // The document is changed while the dialog is hidden, and the second load has to replace
    // everything the first one showed.
    dialog->Hide();
    SetOption("defq", true);
    SetOption("360p", true);
    Load();
    EXPECT_TRUE(Lit("quality 0"));
    // The lowest quality shows a single ray although the premium side of 16 is still stored.
    EXPECT_EQ(dialog->RaysCount(), 1);
    EXPECT_EQ(RaysText(), "1");
    EXPECT_TRUE(Covered(CRenderSetup::kGroupRays));
    EXPECT_TRUE(Covered(CRenderSetup::kGroupPremium));
    EXPECT_TRUE(Lit("project 1"));
    // The all-round projection covers the masking group.
    EXPECT_TRUE(Covered(CRenderSetup::kGroupMask));
}

TEST_F(RenderSetupTest, LowQualityAtOkWritesEveryPremiumSwitchOff)
{
    // Each pass switches everything on again, because the "ok" of the pass before has cleared it.
    for (const char* quality : {"quality 0", "quality 1"}) {
        SetOption("preq", true);
        SetOption("sosh", true);
        SetOption("blre", true);
        SetOption("bltr", true);
        SetOption("tram", true);
        SetOption("defi", true);
        Load();
        // Proves that all five switches were loaded as on, so that the cleared flags further down
        // can only come from the low quality.
        for (const char* box : {"premium ss", "premium br", "premium bt", "premium ta", "premium dof"})
            EXPECT_TRUE(Lit(box)) << box;
        EXPECT_EQ(Press(quality), kUITaken) << quality;
        EXPECT_TRUE(Lit(quality));
        EXPECT_TRUE(Covered(CRenderSetup::kGroupPremium));
        // The count drops as soon as the quality is pressed, before "ok" writes anything.
        EXPECT_EQ(dialog->RaysCount(), 1);
        EXPECT_EQ(Send("ok"), kUITaken);
        EXPECT_FALSE(dialog->Visible());
        // One bit for each of the five switches. All must be off, although none of their boxes was
        // pressed.
        EXPECT_EQ(Flags() & (0x40u | 0x800000u | 0x1000000u | 0x2000000u | 0x4000000u), 0u) << quality;
        // Index 8 is the digit after "quality ", so '0' expects "defq" and '1' expects "regq".
        EXPECT_EQ(window->RenderOption(0), FourCharCode(quality[8] == '0' ? "defq" : "regq"));
    }
}

TEST_F(RenderSetupTest, TheChosenRaysSetTheGridSideOfTheQuality)
{
    SetOption("preq", true);
    // A side of 2 means 4 rays, which is the first item of the menu.
    Parms().m_nBestSamples = 2;
    Load();
    gAnswer = FourCharCode("0256");
    EXPECT_EQ(dialog->ChooseRays(C2iVector(10, 10)), 0);
    // The item checked is the one for the old 4 rays, since the menu is inspected before 256 is
    // chosen.
    EXPECT_EQ(gChecked, std::vector<int32_t> {1});
    EXPECT_EQ(RaysText(), "256");
    EXPECT_EQ(Send("ok"), kUITaken);
    // "ok" stores the square root of the chosen count: 256 rays become a side of 16.
    EXPECT_EQ(Parms().m_nBestSamples, 16);
    Load();
    EXPECT_EQ(dialog->RaysCount(), 256);

    // Superior: 9 rays, a side of 3; the premium side stays.
    EXPECT_EQ(Press("quality 2"), kUITaken);
    gAnswer = FourCharCode("0009");
    EXPECT_EQ(dialog->ChooseRays(C2iVector(10, 10)), 0);
    EXPECT_EQ(Send("ok"), kUITaken);
    EXPECT_EQ(Parms().m_nQuality, 2);
    EXPECT_EQ(Parms().m_nGoodSamples, 3);
    EXPECT_EQ(Parms().m_nBestSamples, 16);

    // A count the menu has no item of checks nothing; nothing chosen changes nothing.
    Load();
    // Puts 5 into the text directly, because the menu could not deliver such a count.
    dialog->SetRaysText(RaysElement(), 5, false);
    gAnswer = 0;
    EXPECT_EQ(dialog->ChooseRays(C2iVector(10, 10)), 0);
    EXPECT_TRUE(gChecked.empty());
    EXPECT_EQ(dialog->RaysCount(), 5);
}

// "ok" compares the choices with what was loaded and sends only those that differ. The state here
// is inconsistent, and any option sent needlessly would alter it and show up in the comparison.
TEST_F(RenderSetupTest, OkWithoutChangesSendsNoOption)
{
    // A state a sent option would mend: regular quality without its flag.
    Doc().EnvParms().SetFlagBits(0x400, true);
    // Written straight into the parameters, because going through SetOption would keep the quality
    // and its flag in step.
    Parms().m_nQuality = 1;
    Doc().EnvParms().SetFlagBits(0x2000, false);
    Doc().EnvParms().SetFlagBits(0x200 | 0x1 | 0x4, true);
    Doc().EnvParms().SetFlagBits(0x2, false);
    // This side does not match the single ray that regular quality shows, so it survives only if
    // "ok" leaves it alone.
    Parms().m_nGoodSamples = 5;
    // Taken before loading, so that a write made by the loading itself would be noticed too.
    const uint32_t before = Flags();
    Load();
    EXPECT_TRUE(Lit("masking 1"));
    EXPECT_EQ(Send("ok"), kUITaken);
    EXPECT_EQ(Flags(), before);
    EXPECT_EQ(Parms().m_nQuality, 1);
    EXPECT_EQ(Parms().m_nGoodSamples, 5);
    // The window counts as changed even when no option was sent.
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
    // Cleared first, so that the message found afterwards must come from the queue that "ok"
    // posted to.
    heard.clear();
    static_cast<void>(cf.DispatchPosted());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "update from document"), heard.end());
}

TEST_F(RenderSetupTest, EveryChangedChoiceIsWritten)
{
    // Sets start values that differ from the choices pressed below, so that each press is a real
    // change.
    SetOption("supq", true);
    SetOption("miol", true);
    SetOption("bspo", true);
    SetOption("gamc", false);
    SetOption("dith", false);
    Load();
    // One press and the result expected from the window: an option index, with either a
    // four-character code or 1 for a switch that is on.
    struct SChoice {
        const char* press;
        int32_t option;
        uint32_t expected;
    };
    const SChoice choices[] = {
        {"opt type 1", 2, FourCharCode("grio")},
        {"opt level 2", 1, FourCharCode("agol")},
        {"post gamma", 8, 1},
        {"post dither", 9, 1},
        {"project 1", 4, FourCharCode("360p")},
        {"quality 3", 0, FourCharCode("preq")},
    };
    // The answers are ignored because they differ between groups: a quality button returns
    // kUITaken, a masking button kErrNone.
    for (const SChoice& c : choices)
        static_cast<void>(Press(c.press));
    // Has no row in the table; its effect is read from flag 0x4000 at the end.
    EXPECT_EQ(Press("general render 1"), kErrNone);
    EXPECT_EQ(Send("ok"), kUITaken);
    for (const SChoice& c : choices)
        EXPECT_EQ(window->RenderOption(c.option), c.expected) << c.press;
    EXPECT_NE(Flags() & 0x4000u, 0u);
}

TEST_F(RenderSetupTest, AFileWithoutTheTreeLeavesTheDialogClosed)
{
    CResourceEnv* other = nullptr;
    // A valid file that lacks this dialog's tree, so opening the file succeeds and only the set-up
    // of the dialog can fail.
    ASSERT_EQ(CResourceEnv::CreateData(other, "prefs.dat", CFile::kPermRead), 0);
    {
        CRenderSetup wrong(&cf, other);
        wrong.SetDocWindow(window.get());
        const int32_t r = wrong.HandleUIMessage(CUIMessage(
            CUIMessage::kCommand, CRenderSetup::kTree, "", CRenderSetup::kTree, CUIMessage::kBroadcast));
        // The failure has to come back as an error, distinct from both "ignored" and "taken".
        EXPECT_NE(r, kErrNone);
        EXPECT_NE(r, kUITaken);
        EXPECT_FALSE(wrong.Visible());
        EXPECT_EQ(wrong.LoadFromDocument(), kErrParam);
        // A failed opening must not raise the modality level, or the rest of the program would
        // stay blocked behind a dialog that nobody can see.
        EXPECT_EQ(cf.ModalityLevel(), 0);
    }
    delete other;
}

TEST_F(RenderSetupTest, DepthOfFieldValuesCountOnlyWithTheSwitchOn)
{
    SetOption("preq", true);
    Load();
    ASSERT_FALSE(Lit("premium dof"));
    // Typed while the switch is off. The fields accept the text, and it is "ok" that has to
    // disregard it.
    dialog->Field(CRenderSetup::kLensField)->SetText("0.5");
    dialog->Field(CRenderSetup::kFocalField)->SetText("512");
    EXPECT_EQ(Send("ok"), kUITaken);
    // Both comparisons are exact, because values that were never written cannot have been rounded.
    EXPECT_EQ(Parms().m_eAperture, 0.1);
    EXPECT_EQ(Parms().m_eFocalDistance, 15.0);

    Load();
    EXPECT_EQ(Press("premium dof"), kUITaken);
    EXPECT_FALSE(Covered(CRenderSetup::kGroupDof));
    dialog->Field(CRenderSetup::kLensField)->SetText("0.5");
    dialog->Field(CRenderSetup::kFocalField)->SetText("512");
    EXPECT_EQ(Send("ok"), kUITaken);
    EXPECT_EQ(Parms().m_eAperture, 0.5);
    // The field shows the distance times 10.24, so 512 is stored as 512 / 10.24 = 50. The lens
    // value is stored as typed.
    EXPECT_DOUBLE_EQ(Parms().m_eFocalDistance, 50.0);
    EXPECT_NE(Flags() & 0x2000000u, 0u);
}

TEST_F(RenderSetupTest, MaskingUnderTheAllRoundProjectionIsStillApplied)
{
    SetOption("360p", true);
    // Clears the shadow switch, so that its box starts unlit and the press below turns it on.
    Doc().EnvParms().SetFlagBits(0x8, false);
    Load();
    ASSERT_TRUE(Covered(CRenderSetup::kGroupMask));
    EXPECT_EQ(Press("masking 2"), kErrNone);
    EXPECT_TRUE(Lit("masking 2"));
    // The shadow limit goes with its switch.
    ASSERT_FALSE(Lit("optics shadows"));
    EXPECT_EQ(Press("optics shadows"), kUITaken);
    EXPECT_FALSE(Covered(CRenderSetup::kGroupShadows));
    dialog->Field(CRenderSetup::kShadowField)->SetText("9");
    EXPECT_EQ(Send("ok"), kUITaken);
    // The masking choice occupies the three bits of 0x1c00, and exactly one may be set: 0x400 for
    // "masking 1", 0x800 for "masking 2".
    EXPECT_EQ(Flags() & 0x1c00u, 0x800u);
    EXPECT_EQ(window->RenderOption(4), FourCharCode("360p"));
    EXPECT_NE(Flags() & 0x8u, 0u);
    // The typed limit is written because its switch was on when "ok" came.
    EXPECT_EQ(Parms().m_nMaxDepth, 9);
}

TEST_F(RenderSetupTest, CancelAfterAFocusOnTheSelectionPutsTheFocalDistanceBack)
{
    C3dObject* ball = AddSphere(C3dVector(0, 0, -40), 1);
    Select({ball});
    Load();
    // Focusing on the selection changes the document at once, without waiting for "ok". That is
    // why "cancel" has something to put back.
    EXPECT_EQ(Send("premium sel button"), kUITaken);
    EXPECT_NE(Parms().m_eFocalDistance, 15.0);
    // The field follows the new distance through the usual factor 1024 * 0.01 = 10.24.
    EXPECT_EQ(std::string(dialog->Field(CRenderSetup::kFocalField)->Text()),
        FormatFieldNumber(float(Parms().m_eFocalDistance * 1024 * 0.01)));
    EXPECT_EQ(Send("cancel"), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    // The old distance is restored from its displayed value. 15 * 10.24 = 153.6 has no exact float
    // form, so the expected value repeats the same rounding instead of naming 15.
    EXPECT_EQ(Parms().m_eFocalDistance, double(float(15.0 * 1024 * 0.01)) / 10.24);
}

TEST_F(RenderSetupTest, TogglesReleasedOutsideSendNothing)
{
    SetOption("defq", true);
    Load();
    ASSERT_FALSE(Lit("optics tir"));
    ASSERT_TRUE(Covered(CRenderSetup::kGroupTirText));
    // Releasing outside calls the press off: the box stays unlit, and the cover that depends on it
    // stays as well.
    EXPECT_EQ(Press("optics tir", true), kErrNone);
    EXPECT_FALSE(Lit("optics tir"));
    EXPECT_TRUE(Covered(CRenderSetup::kGroupTirText));
    // The same box released inside shows that the first press failed only because of where it
    // ended.
    EXPECT_EQ(Press("optics tir"), kUITaken);
    EXPECT_TRUE(Lit("optics tir"));
    EXPECT_FALSE(Covered(CRenderSetup::kGroupTirText));

    // A radio button released outside keeps the current one lit; the current one pressed does nothing.
    ASSERT_TRUE(Lit("quality 0"));
    EXPECT_EQ(Press("quality 3", true), kErrNone);
    EXPECT_TRUE(Lit("quality 0"));
    EXPECT_FALSE(Lit("quality 3"));
    EXPECT_TRUE(Covered(CRenderSetup::kGroupPremium));
    // A radio button cannot be switched off by pressing it again, so there is nothing to send.
    EXPECT_EQ(Press("quality 0"), kErrNone);
    EXPECT_TRUE(Lit("quality 0"));
}

TEST_F(RenderSetupTest, OpeningFromItsOwnGroupAndHiddenMessages)
{
    // A hidden dialog ignores its own "ok", so nothing is written.
    EXPECT_EQ(Send("ok"), kErrNone);
    // A message named after the dialog's tree opens it, here without a LoadFromDocument before it.
    EXPECT_EQ(dialog->HandleUIMessage(CUIMessage(CUIMessage::kCommand, CRenderSetup::kTree, "",
                  CRenderSetup::kTree, CUIMessage::kBroadcast)),
        kUITaken);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 1);
    // The lens field takes the input after opening.
    EXPECT_EQ(dialog->CurrentField(), dialog->Field(CRenderSetup::kLensField));
    // Opened without loading, "ok" leaves the grid side a side.
    SetOption("supq", true);
    EXPECT_EQ(Send("ok"), kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_GE(Parms().m_nGoodSamples, 1);
    // The digits of the command are the count. "0005" yields 0 because 5 is not a count the dialog
    // offers.
    EXPECT_EQ(CRenderSetup::RaysOfCommand(FourCharCode("0144")), 144);
    EXPECT_EQ(CRenderSetup::RaysOfCommand(FourCharCode("0005")), 0);
    // The reverse direction pads the count with zeros to four digits.
    EXPECT_EQ(CRenderSetup::CommandOfRays(36), FourCharCode("0036"));
}
