// The controls only the tabbed vegetation pages use: the push button's press, the dialog page's
// container found in an element system and shown or hidden, and the texture preview's washed-out
// cover and its sliced drawing passes.
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UIMessage.h"
#include "application/ui/controls/DlgPage.h"
#include "application/ui/controls/PushButton.h"
#include "application/ui/controls/TexturePreview.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

CUIMessage Command(const char* name)
{
    return CUIMessage(CUIMessage::kCommand, name, "", "page", 0);
}

// Holds copies of the records, so a test can read them after the callback has returned. It
// outlives each test, which is why SetUp empties it.
std::vector<CUIControl::SCallbackParms> gHeard;

int32_t Hear(CUIControl::SCallbackParms* parms)
{
    gHeard.push_back(*parms);
    // Differs from the 0 that the push button test expects of OnMessage, so a control passing on
    // its callback's answer would be noticed.
    return 5;
}

uint32_t gNow = 0;
uint32_t gStep = 0;

uint32_t Clock()
{
    // Each reading returns the present time and only then adds the step: from 1000 with a step of
    // 17 the readings are 1000, 1017 and 1034. A step of 0 makes time stand still.
    const uint32_t now = gNow;
    gNow += gStep;
    return now;
}

uint32_t Pixel(CImage* image, int32_t x, int32_t y)
{
    const CiRect total = image->TotalArea();
    CImNavigator nav(image, &total);
    // An image that can't be navigated reads as 0, the same as a blank pixel. The point itself
    // isn't checked, so it must lie inside the image.
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0;
}

class PageControlsTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        gHeard.clear();
        gNow = 1000;
        gStep = 0;
        CTimer::SetClock(&Clock);
    }
    void TearDown() override
    {
        // The clock is global to the process, so it is taken out here; otherwise later tests would
        // go on reading gNow.
        CTimer::SetClock(nullptr);
        sdltest::LayerTest::TearDown();
    }
    template<class T> T* Add(CElement& parent, const CiRect& at, const char* name)
    {
        auto* element = new T(CElemCreate(at, 1, 1, 0, name));
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. The element is handed to the parent's tree and not deleted by the test.
        EXPECT_EQ(parent.AddDescendent(element, 20), 0);
        return element;
    }
    std::unique_ptr<CImage> Image(uint32_t width, uint32_t height, uint32_t fill) const
    {
        auto image
            = std::make_unique<CImage>(CImCreation(CApplCore::appl_->SpoolEnv(), width, height), CImParms());
        image->SetIVs(fill);
        return image;
    }

    // A preview element "cloud preview" filled with 0xFF102030, at the start of its coarse pass.
    CImElement* Preview(CElement& parent, const CiRect& at)
    {
        // The release() below gives the image up to the element. A refused image yields nullptr,
        // which callers must check before using the element.
        CImElement* element = Add<CImElement>(parent, at, "cloud preview");
        if (element->SetImage(
                Image(uint32_t(at.Width()), uint32_t(at.Height()), 0xFF102030u).release(), 0, 1, 0, 0, 0)
            != 0)
            return nullptr;
        // kUser0 holds the pass still to be drawn: 4 for the coarse one, 1 for the fine one and 0
        // when both are done. kUser1 holds the row where the next slice goes on.
        static_cast<void>(element->SetUserData(CExObject::kUser0, 4));
        return element;
    }

    // Declared before root so that it is constructed first and destroyed last, keeping the spool
    // system alive for as long as the elements.
    probes::CSpoolScope spool;
    CElement root {CElemCreate(CiRect(0, 0, 200, 200), 1, 1, 0, "root")};
};

// A page that counts its set-ups and answers a chosen result.
class CCountingPage : public CDlgPage {
public:
    // Attach runs this once and returns its answer, whether or not the container was found.
    int32_t InitPage() override
    {
        ++inits;
        return answer;
    }
    int inits = 0;
    int32_t answer = 0;
};

} // namespace

TEST_F(PageControlsTest, APushButtonFiresPushedForItsNameOnly)
{
    CElement* panel = Add<CElement>(root, CiRect(0, 0, 100, 100), "panel");
    CElement* element = Add<CImElement>(*panel, CiRect(10, 10, 26, 28), "cloud plus");
    CPushButton button;
    ASSERT_EQ(button.Attach(nullptr, panel, "cloud plus", &Hear), 0);
    button.SetId(4);
    EXPECT_EQ(element->TButton(), &OpacityButtonProc);
    // Element() is the parent given to Attach, not the button's own element.
    EXPECT_EQ(button.Element(), panel);
    EXPECT_STREQ(button.Name(), "cloud plus");

    // OnMessage answers 1 for a message it leaves alone and 0 for one it has taken.
    EXPECT_EQ(button.OnMessage(Command("cloud minus")), 1);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(button.OnMessage(Command("cloud plus")), 0);
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].control, &button);
    EXPECT_EQ(gHeard[0].code, CUIControl::kPushed);
    // The literal pins the code's value, so renumbering the enumerator fails here even though the
    // line above still passes.
    EXPECT_EQ(gHeard[0].code, 0x1002);
    EXPECT_EQ(gHeard[0].control->Id(), 4);

    // Without a parent nothing is bound, and the name still answers.
    CElement* other = Add<CImElement>(root, CiRect(40, 10, 56, 28), "loose");
    CPushButton loose;
    ASSERT_EQ(loose.Attach(nullptr, nullptr, "loose", &Hear), 0);
    EXPECT_EQ(other->TButton(), nullptr);
    EXPECT_EQ(loose.OnMessage(Command("loose")), 0);
    EXPECT_EQ(gHeard.size(), 2u);
}

TEST_F(PageControlsTest, ADialogPageFindsItsContainerAmongTheSystemsEntriesAndShowsIt)
{
    CElement* first = Add<CElement>(root, CiRect(0, 0, 100, 100), "tab 1 container");
    CElement* second = Add<CElement>(root, CiRect(0, 0, 100, 100), "tab 2 container");
    Add<CElement>(*second, CiRect(0, 0, 10, 10), "nested");
    // This system lists root's direct entries. "nested" was added to the second container, so it
    // isn't among them.
    CElSystem* system = root.Descendency();
    ASSERT_NE(system, nullptr);

    CCountingPage page;
    page.answer = 7;
    // The 7 is InitPage's answer passed through, not an error from the search.
    EXPECT_EQ(page.Attach(nullptr, system, "tab 2 container"), 7);
    EXPECT_EQ(page.inits, 1);
    EXPECT_EQ(page.PageElement(), second);
    EXPECT_EQ(page.Element(), nullptr);
    EXPECT_EQ(page.Callback(), nullptr);
    page.Hide();
    EXPECT_EQ(second->Visible(), 0);
    EXPECT_EQ(first->Visible(), 1);
    page.Show();
    EXPECT_EQ(second->Visible(), 1);

    // Only the system's own entries are searched; a missing container leaves the page without one,
    // and showing or hiding it does nothing.
    CCountingPage missing;
    EXPECT_EQ(missing.Attach(nullptr, system, "nested"), 0);
    EXPECT_EQ(missing.inits, 1);
    EXPECT_EQ(missing.PageElement(), nullptr);
    missing.Hide();
    missing.Show();
    CDlgPage plain;
    EXPECT_EQ(plain.Attach(nullptr, nullptr, "tab 1 container"), 0);
    EXPECT_EQ(plain.PageElement(), nullptr);
}

TEST_F(PageControlsTest, TheCoverWashesThePreviewOutOnlyWhileInactive)
{
    CElement cover {CElemCreate(CiRect(0, 0, 1, 4), 1, 1, 0, "cover")};
    struct SCase {
        uint32_t pixel;
        uint32_t washed;
    };
    // Each byte, alpha included, becomes half its value plus 0x7F: 0x80 gives 0x40 + 0x7F = 0xBF,
    // and 0xFF gives 0x7F + 0x7F = 0xFE, so no channel can overflow.
    const SCase cases[] = {{0x00FFFFFFu, 0x7FFEFEFEu}, {0x80402010u, 0xBF9F8F87u}, {0u, 0x7F7F7F7Fu},
        {0xFFFFFFFFu, 0xFEFEFEFEu}};
    auto image = Image(4, 1, 0);
    {
        // The inner block ends the writing navigator before the cover procedure and Pixel open the
        // same image.
        CImNavigator nav(image.get(), {.changed = true, .write = true});
        ASSERT_TRUE(nav.IsValid());
        for (int i = 0; i < 4; ++i)
            nav.Row(0)[i] = cases[i].pixel;
    }
    // Active: nothing changes.
    EXPECT_EQ(CTexturePreview::CoverRenderProc(&cover, 0, image.get()), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(image.get(), i, 0), cases[i].pixel) << i;
    // The procedure works on the image in place. The active call left the pixels as they were, so
    // this one washes the original values exactly once.
    ASSERT_EQ(cover.Deactivate(0), 0);
    EXPECT_EQ(CTexturePreview::CoverRenderProc(&cover, 0, image.get()), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(image.get(), i, 0), cases[i].washed) << std::hex << cases[i].pixel;
}

TEST_F(PageControlsTest, ThePreviewGetsAHiddenCoverAndDrawsItsPassesASliceAtATime)
{
    CElement* panel = Add<CElement>(root, CiRect(0, 0, 100, 100), "panel");
    CImElement* element = Preview(*panel, CiRect(10, 20, 42, 52));
    ASSERT_NE(element, nullptr);

    // With the clock standing still a slice draws the whole pass: the coarse pass ends at Attach.
    CTexturePreview preview;
    // The texture must be ready before Attach, because Attach already draws the coarse pass from
    // it.
    preview.Texture().Randomize();
    preview.Texture().UpdateComponents(false);
    ASSERT_EQ(preview.Attach(nullptr, panel, "cloud preview", &Hear), 0);
    EXPECT_EQ(preview.PreviewElement(), element);
    const CElement::FButton click = &ClickProc;
    EXPECT_EQ(static_cast<CElement*>(element)->TButton(), click);
    CElement* cover = FindChildElement(element, CTexturePreview::kCoverName);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->Visible(), 0);
    EXPECT_EQ(cover->Active(), 0);
    // The cover's place is in the preview's own coordinates: 10 to 42 and 20 to 52 in the panel
    // make 32 by 32 from the origin.
    EXPECT_EQ(cover->Location(), CiRect(0, 0, 32, 32));
    EXPECT_EQ(element->UserData(CExObject::kUser0), 1);
    EXPECT_EQ(element->UserData(CExObject::kUser1), 0);
    // The first and last pixels no longer hold the fill, so the pass reached both corners.
    EXPECT_NE(Pixel(element->Image(), 0, 0), 0xFF102030u);
    EXPECT_NE(Pixel(element->Image(), 31, 31), 0xFF102030u);
    EXPECT_EQ(preview.OnMessage(Command("cloud preview")), 1);
    EXPECT_TRUE(gHeard.empty());

    // The fine pass in slices of three ticks each.
    gStep = 17;
    std::vector<intptr_t> rows;
    int32_t result = 0;
    // Only unfinished slices are recorded. Ten slices of three rows leave kUser1 at 3 to 30; the
    // eleventh draws rows 30 and 31, answers kPassDone and sets kUser1 back to 0, so it adds no
    // entry.
    while ((result = preview.RenderSlice()) == 0)
        rows.push_back(element->UserData(CExObject::kUser1));
    EXPECT_EQ(result, CTexturePreview::kPassDone);
    // 17 ms a reading: rows at ticks 1, 2 and 3 of the slice, the fourth reading ends it.
    const std::vector<intptr_t> expected = {3, 6, 9, 12, 15, 18, 21, 24, 27, 30};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(element->UserData(CExObject::kUser0), 0);
    EXPECT_EQ(element->UserData(CExObject::kUser1), 0);
    // Done: nothing more to draw.
    EXPECT_EQ(preview.RenderSlice(), CTexturePreview::kPassDone);

    // Hidden, or without an element.
    static_cast<void>(element->SetUserData(CExObject::kUser0, 4));
    ASSERT_EQ(element->Hide(0), 0);
    EXPECT_EQ(preview.RenderSlice(), CTexturePreview::kPassDone);
    // The pass is still 4: a hidden preview answers kPassDone without drawing, so that answer
    // alone doesn't prove the image is complete.
    EXPECT_EQ(element->UserData(CExObject::kUser0), 4);
    CTexturePreview lone;
    EXPECT_EQ(lone.RenderSlice(), 1);
}

TEST_F(PageControlsTest, TheCoarsePassOfATextureWithoutOutputsBlanksEveryRow)
{
    CElement* panel = Add<CElement>(root, CiRect(0, 0, 100, 100), "panel");
    CImElement* element = Preview(*panel, CiRect(0, 0, 10, 10));
    ASSERT_NE(element, nullptr);
    CTexturePreview preview;
    // The texture is neither randomized nor updated here, so it has no outputs. The clock stands
    // still, which lets Attach finish the whole coarse pass in one slice.
    ASSERT_EQ(preview.Attach(nullptr, panel, "cloud preview", &Hear), 0);
    // The fine pass is still to come, so the pixels below are the coarse pass's work alone.
    ASSERT_EQ(element->UserData(CExObject::kUser0), 1);
    // The fill was 0xFF102030, so a row the pass had skipped would show up as non-zero.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(Pixel(element->Image(), x, y), 0u) << x << " " << y;
}
