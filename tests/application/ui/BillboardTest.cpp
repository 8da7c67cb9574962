// The billboard on its fixture resource: set-up and bindings, the hover and press highlights, its
// keys, closing, the address opened through the shell (cut at 511 characters) and opening centred.
#include "application/ui/Billboard.h"

#include "application/shell/ShellOpen.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Collects the addresses handed to the launcher, in order. It sits at file scope because the
// launcher is a plain function with no object to write into, so SetUp has to empty it before each
// test.
std::vector<std::string> gOpened;

int32_t Observe(const char* target)
{
    gOpened.emplace_back(target);
    return 0;
}

std::unique_ptr<CResourceEnv> OpenFixture()
{
    const std::string path = std::string(T55_BINARY_DIR) + "/ui_data/procs.dat";
    return std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
}

class BillboardTest : public sdltest::LayerTest {
protected:
    // The launcher is replaced before the billboard exists, so an address opened by a test is only
    // recorded in gOpened. The launcher it replaces is kept for TearDown.
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        gOpened.clear();
        previous = SetShellLauncher(&Observe);
        env = OpenFixture();
        ASSERT_TRUE(env->IsValid()) << env->ResResult();
        board = std::make_unique<CBillboard>(&cf, env.get());
        ASSERT_TRUE(board->IsValid());
        ASSERT_EQ(board->EnsureSetUp(), 0);
        root = board->HoElement();
        image = FindChildElement(root, "billboard image");
        // The cast gives null for a missing child and also for one of another class, so the
        // assertions below catch both.
        ok = dynamic_cast<CCoElement*>(FindChildElement(root, "ok selected"));
        url = dynamic_cast<CCoElement*>(FindChildElement(root, "url selected"));
        ASSERT_NE(image, nullptr);
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(url, nullptr);
    }
    // Runs against the order of SetUp: the billboard was built on env, so it goes first, and the
    // old launcher returns once no billboard is left to call one.
    void TearDown() override
    {
        board.reset();
        env.reset();
        SetShellLauncher(previous);
        sdltest::LayerTest::TearDown();
    }
    // The command a child of the window would send: the child's name, with "billboard" as the
    // group.
    CUIMessage From(const char* name)
    {
        return CUIMessage(CUIMessage::kCommand, name, nullptr, "billboard", 0);
    }

    // Declared first and so destroyed last, after the resource file, the command function and the
    // billboard.
    probes::CSpoolScope spool;
    ShellLauncher previous = nullptr;
    std::unique_ptr<CResourceEnv> env;
    CUICmFunction cf;
    std::unique_ptr<CBillboard> board;
    // This pointer and the three after it are borrowed from the billboard's element tree and
    // dangle once board is reset.
    CHoElement* root = nullptr;
    CElement* image = nullptr;
    CCoElement* ok = nullptr;
    CCoElement* url = nullptr;
};

TEST_F(BillboardTest, SetUpFromItsResourceWithItsPartsBound)
{
    EXPECT_EQ(CBillboard::Billboard(), board.get());
    EXPECT_EQ(board->m_mainElement, image);
    EXPECT_EQ(image->TButton(), &ClickProc);
    EXPECT_EQ(image->TKey(), &BillboardKeyProc);
    for (CElement* e : {static_cast<CElement*>(ok), static_cast<CElement*>(url)}) {
        EXPECT_EQ(e->TButton(), &BillboardPressProc) << e->Name();
        EXPECT_EQ(e->THeartbeat(), &BillboardHoverProc) << e->Name();
    }
    // The order is top, left, bottom, right: 240 wide and 120 high, whose halves are the 120 and
    // 60 of the centring test.
    EXPECT_EQ(board->Destination(), CiRect(200, 200, 320, 440));
    board.reset();
    EXPECT_EQ(CBillboard::Billboard(), nullptr);
}

TEST_F(BillboardTest, HighlightsFollowThePointer)
{
    // "ok selected" lies at (170, 90) .. (230, 110) of the window.
    EXPECT_EQ(BillboardHoverProc(ok, C2iVector(200, 100)), 0);
    EXPECT_EQ(ok->Opacity(), 1.0f);
    // x = 170 is the element's own left edge. It already counts as outside, so the highlight goes
    // out.
    EXPECT_EQ(BillboardHoverProc(ok, C2iVector(170, 100)), 0);
    EXPECT_EQ(ok->Opacity(), 0.0f);

    board->Show(true);
    CElement* hit = nullptr;
    CPlatformData data;
    const CiRect at = board->Destination();
    {
        sdltest::CScriptedInput script;
        // Pressed at (200, 100) of the window and dragged off to (100, 50) before the release.
        // Measured from the element's corner at (170, 90) the press is at (30, 10), the local
        // point passed to the proc.
        script.Press(at.left + 200, at.top + 100).Hold(2).Move(at.left + 100, at.top + 50).Release().Begin();
        EXPECT_EQ(BillboardPressProc(ok, hit, C2iVector(30, 10), data), kUITaken);
    }
    EXPECT_EQ(hit, ok);
    EXPECT_EQ(ok->Opacity(), 0.0f);
    EXPECT_TRUE(board->Visible());
    {
        // Released inside: the window hears "ok selected" and closes.
        sdltest::CScriptedInput script;
        script.Press(at.left + 200, at.top + 100).Hold(2).Release().Begin();
        EXPECT_EQ(BillboardPressProc(ok, hit, C2iVector(30, 10), data), kUITaken);
    }
    EXPECT_FALSE(board->Visible());
}

TEST_F(BillboardTest, ReturnAndEscapeCloseOtherKeysBeep)
{
    for (const uint32_t key : {13u, 27u}) {
        board->Show(true);
        // Cleared first, so the full opacity expected below can only come from the key proc
        // lighting "ok selected".
        static_cast<void>(ok->SetOpacity(0.0f, 0));
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, key, 0);
        data.SetMessage0(int32_t(key));
        CElement* hit = nullptr;
        EXPECT_EQ(BillboardKeyProc(image, hit, data), kUITaken) << key;
        EXPECT_EQ(ok->Opacity(), 1.0f);
        EXPECT_FALSE(board->Visible()) << key;
    }
    board->Show(true);
    // The beep counter runs on across tests, so only the difference counts.
    const uint32_t beeps = px::BeepCount();
    CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 65, 0);
    data.SetMessage0(65);
    CElement* hit = nullptr;
    EXPECT_EQ(BillboardKeyProc(image, hit, data), kUITaken);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_TRUE(board->Visible());
}

TEST_F(BillboardTest, TheAddressIsCutTo511CharactersAndOpenedThroughTheShell)
{
    // Not visible: the message is not the billboard's.
    board->Hide();
    // 0 means the message was not taken. The same message is taken once the window shows, so
    // visibility alone decides here.
    EXPECT_EQ(board->HandleUIMessage(From("url selected")), 0);
    EXPECT_TRUE(gOpened.empty());
    board->Show(true);
    EXPECT_EQ(board->HandleUIMessage(From("url selected")), kUITaken);
    ASSERT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(gOpened[0].size(), CBillboard::kUrlMax);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(gOpened[0].rfind("https://example.org/notice?aaa", 0), 0u);
    EXPECT_TRUE(board->Visible());
}

TEST_F(BillboardTest, OpeningCentresItOnThePointAndEntersModality)
{
    // Opening needs the name "billboard", the flag in m_data[0] and the point to centre on in
    // m_point1.
    CUIMessage open(CUIMessage::kCommand, "billboard", 1);
    open.m_data[0] = 1;
    open.m_point1 = C2iVector(400, 300);
    EXPECT_EQ(board->HandleUIMessage(open), kUITaken);
    EXPECT_TRUE(board->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 1);
    // The picture's centre on the point (the window grew by its shadow to the right and below).
    const CiRect at = board->Destination();
    EXPECT_EQ(at.left, 400 - 120);
    EXPECT_EQ(at.top, 300 - 60);

    // Its picture closes it and leaves modality.
    EXPECT_EQ(board->HandleUIMessage(From("billboard image")), kUITaken);
    EXPECT_FALSE(board->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    // Other names of its group go to the base.
    board->Show(true);
    // The window is shown again first, so the 0 is due to the unknown name and not to a hidden
    // window.
    EXPECT_EQ(board->HandleUIMessage(From("something else")), 0);
}

} // namespace
