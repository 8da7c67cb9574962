// The shared value popup over an element of a palette, on the built "materialcomposer.dat": where it
// opens, what Return, Escape and Tab send the target's window, the arrow keys' steps, a long name,
// and a second opening while the first is still open.
#include "application/ui/TextEditPopup.h"

#include "application/ui/TextEdit.h"
#include "application/ui/TextField.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the popup through the free function OpenTextEditPopup, feeds it keys as SDL events and
// judges it by the messages that reach a palette window. SetUp builds the popup on the composer
// resources, then the palette with one slider element. Key queues a press and a release for the
// popup's window and dispatches them before it returns, so text, visibility and modality level can
// be checked straight after. The palette appends what it receives to its heard list, from which
// Commits picks the popup's messages. That list keeps growing across openings until a test clears
// it.
struct SHeard {
    int32_t kind;
    std::string name;
    std::string cls;
    std::string group;
    int32_t data0;
    C2iVector p1;
};

// A palette whose window logs the messages of its elements.
class CPalette : public CUIHostCanvas {
public:
    explicit CPalette(CUICmFunction* cf)
        : CUIHostCanvas(cf, nullptr, kStylePopup)
    {
    }
    // The palette loads no interface file of its own; its elements come from Add once the window
    // is set up.
    int32_t SetupElements(CResourceEnv*) override { return 0; }
    int32_t HandleUIMessage(const CUIMessage& m) override
    {
        // Messages with a flag set stay out of the log. The first data word is narrowed to 32
        // bits, which is enough for the shift state the Tab test reads.
        if (m.m_flags == 0)
            heard.push_back({m.m_kind, m.m_name, m.m_class, m.m_group, int32_t(m.m_data[0]), m.m_point1});
        return 0;
    }
    std::vector<SHeard> heard;
};

class TextEditPopupTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        sdltest::ResetLayer();
        ASSERT_EQ(CResourceEnv::CreateData(composer, "materialcomposer.dat", CFile::kPermRead), 0);
        popup = std::make_unique<CTextEditPopup>(&cf, composer);
        palette = std::make_unique<CPalette>(&cf);
        ASSERT_EQ(palette->EnsureSetUp(), 0);
        palette->Resize(C2iVector(300, 100), false);
        palette->MoveTo(C2iVector(100, 100));
        palette->Show(true);
        slider = Add("light power", CiRect(40, 20, 60, 120));
    }
    // Closes a popup that a failed check left open, passing false so that nothing is committed.
    // The popup and the palette go before the resource environment, because the popup was built on
    // it.
    void TearDown() override
    {
        if (popup->Visible())
            popup->Close(false);
        popup.reset();
        palette.reset();
        delete composer;
        composer = nullptr;
        px::HeadlessResetInput();
        sdltest::ResetLayer();
        InterfaceFilesTest::TearDown();
    }
    // The rectangle runs top, left, bottom, right: (40, 20, 60, 120) makes an element 100 wide and
    // 20 high. The name comes back in the commit message, which lets a test tell two targets
    // apart.
    CElement* Add(const char* name, const CiRect& where)
    {
        auto* element = new CElement(CElemCreate(where, 1, 1, 0, name, "slider", "light editor"));
        EXPECT_EQ(palette->HoElement()->AddDescendent(element, 20), 0);
        return element;
    }
    // Text is the character input that goes with the press and stays null for keys such as Return
    // and the arrows. A modifier must be set before the call, since the dispatch happens inside
    // it.
    void Key(SDL_Keycode key, const char* text = nullptr)
    {
        sdltest::PushKeyText(popup->DestWindow(), key, text);
        sdltest::PushKey(popup->DestWindow(), key, false);
        CPlatform::Appl()->Dispatch();
    }
    // Returns copies in order of arrival, so the indices show which message the popup sent first.
    std::vector<SHeard> Commits() const
    {
        std::vector<SHeard> commits;
        for (const SHeard& h : palette->heard)
            if (h.group == "text edit popup")
                commits.push_back(h);
        return commits;
    }

    // A raw pointer that CreateData fills and TearDown deletes.
    CResourceEnv* composer = nullptr;
    std::unique_ptr<CTextEditPopup> popup;
    std::unique_ptr<CPalette> palette;
    CElement* slider = nullptr;
};

} // namespace

TEST_F(TextEditPopupTest, ReturnCommitsTheTypedValueToTheTargetsWindow)
{
    ASSERT_EQ(OpenTextEditPopup(slider, 2.5, "power", palette.get()), 0);
    ASSERT_TRUE(popup->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 1);
    EXPECT_EQ(popup->Level(), 1);
    CTextEdit* edit = popup->Edit();
    ASSERT_NE(edit, nullptr);
    // A value with a fraction is shown with two decimals. All four characters are selected, so the
    // first key typed replaces them instead of adding to them.
    EXPECT_STREQ(edit->Text(), "2.50");
    EXPECT_TRUE(edit->HasFocus());
    EXPECT_EQ(edit->Field()->SelStart(), 0);
    EXPECT_EQ(edit->Field()->SelEnd(), 4);
    // The popup lies centred over the slider.
    const C2iVector centre = slider->LocalToPelixDesktop(C2iVector(50, 10));
    const CiRect place = popup->Destination();
    EXPECT_EQ(place.left + place.Width() / 2, centre.x);
    EXPECT_EQ(place.top + place.Height() / 2, centre.y);

    Key(SDLK_7, "7");
    // The letter is refused, so the keys 7, x, point, 2 and 5 leave 7.25.
    Key(SDLK_x, "x");
    Key(SDLK_PERIOD, ".");
    Key(SDLK_2, "2");
    Key(SDLK_5, "5");
    EXPECT_STREQ(edit->Text(), "7.25");
    EXPECT_FLOAT_EQ(popup->Value(), 7.25f);
    Key(SDLK_RETURN);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    const std::vector<SHeard> commits = Commits();
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].kind, CUIMessage::kCommand);
    EXPECT_EQ(commits[0].name, "light power");
    EXPECT_EQ(commits[0].cls, "power");
    // Both coordinates carry the value without its fraction, so 7.25 arrives as (7, 7). The full
    // value is read from TextEditPopupLastValue.
    EXPECT_EQ(commits[0].p1, C2iVector(7, 7));
    EXPECT_DOUBLE_EQ(TextEditPopupLastValue(), 7.25);
}

TEST_F(TextEditPopupTest, EscapeClosesWithoutAMessageAndTheArrowsStep)
{
    ASSERT_EQ(OpenTextEditPopup(slider, 2.5, "power", palette.get()), 0);
    // Shift makes the arrow step 10 instead of 1: 2.50 goes up to 12.50, and the plain Down key
    // then takes it to 11.50.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    Key(SDLK_UP);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_STREQ(popup->Edit()->Text(), "12.50");
    Key(SDLK_DOWN);
    EXPECT_STREQ(popup->Edit()->Text(), "11.50");
    // The last value follows the steps while the popup is open, before any commit.
    EXPECT_DOUBLE_EQ(TextEditPopupLastValue(), 11.5);
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_TRUE(Commits().empty());

    // Return now commits the value the arrows left.
    ASSERT_EQ(OpenTextEditPopup(slider, 1.0, "power", palette.get()), 0);
    EXPECT_STREQ(popup->Edit()->Text(), "1");
    Key(SDLK_DOWN);
    EXPECT_STREQ(popup->Edit()->Text(), "0");
    Key(SDLK_RETURN);
    ASSERT_EQ(Commits().size(), 1u);
    EXPECT_EQ(Commits()[0].p1, C2iVector(0, 0));
}

TEST_F(TextEditPopupTest, TabCommitsThenAsksForTheNextFieldWithTheShiftState)
{
    for (const bool shift : {false, true}) {
        // Without this the second pass would also count the two messages of the first.
        palette->heard.clear();
        ASSERT_EQ(OpenTextEditPopup(slider, 3.0, "power", palette.get()), 0);
        Key(SDLK_9, "9");
        // Shift goes down after the 9 is typed and up again right after the Tab, so it bears on
        // the Tab alone.
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        Key(SDLK_TAB);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        EXPECT_FALSE(popup->Visible());
        const std::vector<SHeard> commits = Commits();
        ASSERT_EQ(commits.size(), 2u);
        EXPECT_EQ(commits[0].name, "light power");
        EXPECT_EQ(commits[0].p1, C2iVector(9, 9));
        EXPECT_EQ(commits[1].name, "activate next te");
        EXPECT_EQ(commits[1].cls, "power");
        EXPECT_EQ(commits[1].data0, shift ? 1 : 0);
        // The element's address travels in the point, low half in x and high half in y. Each half
        // passes through uint32_t first, because a negative int32_t would otherwise be
        // sign-extended and spoil the upper bits.
        const uintptr_t address
            = uintptr_t(uint32_t(commits[1].p1.x)) | uintptr_t(uint32_t(commits[1].p1.y)) << 32;
        EXPECT_EQ(reinterpret_cast<CElement*>(address), slider);
    }
}

TEST_F(TextEditPopupTest, PlacementNamesAndASecondOpening)
{
    // Near the desktop's right edge the popup stays wholly on the desktop.
    const CiRect desktop = CPlatform::Appl()->PelixDesktop();
    // The slider starts 20 from the palette's left and is 100 wide, so its middle lies 10 beyond
    // the desktop's right edge. A popup 96 wide centred there would overhang and has to be moved
    // back.
    palette->MoveTo(C2iVector(desktop.right - 60, desktop.bottom - 50));
    ASSERT_EQ(OpenTextEditPopup(slider, 0.0, "power", palette.get()), 0);
    const CiRect place = popup->Destination();
    EXPECT_LE(place.right, desktop.right);
    EXPECT_LE(place.bottom, desktop.bottom);
    EXPECT_GE(place.left, desktop.left);
    EXPECT_EQ(place.Width(), 96);
    popup->Close(false);

    // A name of more than 127 characters arrives cut to 127.
    const std::string longName(200, 'n');
    ASSERT_EQ(OpenTextEditPopup(slider, 4.0, longName.c_str(), palette.get()), 0);
    Key(SDLK_RETURN);
    ASSERT_EQ(Commits().size(), 1u);
    EXPECT_EQ(Commits()[0].cls, std::string(127, 'n'));
    EXPECT_EQ(Commits()[0].p1, C2iVector(4, 4));

    // Opening over another element while open commits the first target first.
    palette->heard.clear();
    CElement* other = Add("fog density", CiRect(70, 20, 90, 120));
    ASSERT_EQ(OpenTextEditPopup(slider, 5.0, "power", palette.get()), 0);
    Key(SDLK_6, "6");
    ASSERT_EQ(OpenTextEditPopup(other, 8.0, "density", palette.get()), 0);
    // The second opening does not stack another modality level on the first.
    EXPECT_EQ(cf.ModalityLevel(), 1);
    Key(SDLK_RETURN);
    const std::vector<SHeard> commits = Commits();
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[0].name, "light power");
    EXPECT_EQ(commits[0].cls, "power");
    EXPECT_EQ(commits[0].p1, C2iVector(6, 6));
    EXPECT_EQ(commits[1].name, "fog density");
    EXPECT_EQ(commits[1].p1, C2iVector(8, 8));
}

TEST_F(TextEditPopupTest, WithoutItsInterfaceFileNothingOpens)
{
    // The fixture's popup is still alive with its resources, and the call names no popup. The
    // error therefore shows that the popup constructed last is the one being opened.
    auto bare = std::make_unique<CTextEditPopup>(&cf, nullptr);
    EXPECT_EQ(OpenTextEditPopup(slider, 1.0, "power", palette.get()), kErrParam);
    EXPECT_FALSE(bare->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    EXPECT_TRUE(palette->heard.empty());
}
