// The procedural button: its parameter text, its body, border and shadow, its opaque part and the
// tracking of a held mouse button, driven by scripted input.
#include "framework/elements/BuElement.h"
#include "framework/elements/ElRegistry.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/framework/elements/KindSupport.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using kinds::At;
using kinds::RenderAll;
using kinds::Target;
using probes::CSpoolScope;

namespace {

// Buttons are configured through parameter text or resources, rendered into small pixel targets
// over a known backdrop colour, and checked by exact pixels, by relative colour distance or
// against stored pictures. Mouse tracking is exercised by queuing a script of presses and moves
// and then calling the button, which consumes the script before it returns. The pressed state that
// tracking leaves behind feeds the next render, so the order of these calls matters.
constexpr uint32_t kBack = 0xFF4080C0u;

// The spool scope is declared before the root element, so it is in place when the root is built
// and still there when the root is destroyed.
class BuElement : public sdltest::LayerTest {
protected:
    CSpoolScope spool;
    kinds::CRecordingRoot root {CElemCreate(CiRect(0, 0, 200, 200), 1, 1, 0, "root")};

    // The button is added to the root, which destroys it; callers must not delete the pointer. The
    // checks are the non-fatal kind, since GoogleTest's fatal ones cannot be used in a function
    // that returns a value.
    CBuElement* Button(const CiRect& location, const char* parms)
    {
        auto* b = new CBuElement(CElemCreate(location, 1, 1, 0, "button"));
        EXPECT_EQ(root.AddDescendent(b, 20), 0);
        EXPECT_EQ(b->LoadParms(parms), 0);
        return b;
    }
};

// The button takes a plain function, which has no object to keep a count in, so the count is
// global. A test has to reset it before relying on it.
int gCalls = 0;
int32_t Count(CElement*, CElement*&, const C2iVector&, CPlatformData&)
{
    ++gCalls;
    return 0;
}

} // namespace

TEST_F(BuElement, ParameterLinesEndAtCarriageReturns)
{
    CBuElement b(CElemCreate(CiRect(0, 0, 20, 40), 1, 1, 0));
    // A carriage return after the last line is accepted and does not count as an empty line.
    EXPECT_EQ(b.LoadParms("layer=2\rbevelwidth=6\rborderwidth=1\r"), 0);
    EXPECT_EQ(b.PanelLayer(), 2u);
    EXPECT_EQ(b.BevelWidth(), 6.0f);
    EXPECT_EQ(b.BorderWidth(), 1u);

    // After CR LF the keys begin with a line feed and match nothing; the final line feed alone has
    // no "=".
    CBuElement c(CElemCreate(CiRect(0, 0, 20, 40), 1, 1, 0));
    EXPECT_EQ(c.LoadParms("layer=2\r\nbevelwidth=6\r\nborderwidth=1\r\n"), kErrParam);
    // The error does not undo what was read before it: the first line was well formed, so its
    // layer remains.
    EXPECT_EQ(c.PanelLayer(), 2u);
    EXPECT_EQ(c.BevelWidth(), 0.0f);
    EXPECT_EQ(c.BorderWidth(), 0u);

    // Refused are an empty text, a line without an equals sign, and an empty line between two
    // carriage returns.
    for (const char* bad : {"", "layer=1\rnothing here", "layer=1\r\rborderwidth=2"})
        EXPECT_EQ(c.LoadParms(bad), kErrParam) << bad;
    // Numbers stop at the first foreign character; no number is 0.
    EXPECT_EQ(c.LoadParms("shadowoffsetX= -12px\rshadowradius=x\rshadowopacity=0.25.5"), 0);
    // The blank before the number is skipped and reading stops at "p", giving -12. "x" has no
    // digits and gives 0, and "0.25.5" ends at its second point, giving 0.25.
    EXPECT_EQ(c.ShadowOffset().x, -12);
    EXPECT_EQ(c.ShadowRadius(), 0);
    EXPECT_EQ(c.ShadowOpacity(), 0.25f);
}

TEST_F(BuElement, TitleKeepsSixtyThreeCharactersAndColourListZeroKeepsColours)
{
    CBuElement b(CElemCreate(CiRect(0, 0, 20, 40), 1, 1, 0));
    const std::string title(80, 'x');
    // The result 1 means that the key was recognised. An overlong title is no error: of 80
    // characters the first 63 are kept.
    EXPECT_EQ(b.SetParms("buttontitle", title.c_str()), 1);
    EXPECT_EQ(std::string(b.Title()), title.substr(0, 63));
    EXPECT_EQ(b.SetParms("coloresid", "0"), 1);
    EXPECT_EQ(b.Colour(CBuElement::kBodyNormal).Get(), 0xFF141414u);
    EXPECT_EQ(b.Colour(CBuElement::kTitlePressed).Get(), 0xFF808080u);
    // Keys are case-sensitive, so "Layer" is not "layer": the result is 0 and the panel layer
    // keeps its default.
    EXPECT_EQ(b.SetParms("Layer", "3"), 0);
    EXPECT_EQ(b.PanelLayer(), 0u);
}

TEST_F(BuElement, BodyHasAntiAliasedCornersABorderAndTheFill)
{
    CBuElement* b = Button(CiRect(0, 0, 20, 40), "bevelwidth=6\rborderwidth=1");
    auto target = Target(40, 20, 0, kBack);
    ASSERT_EQ(RenderAll(*b, *target, 0), 0);
    const uint32_t k = b->Colour(CBuElement::kBorderNormal).Get();
    const uint32_t f = b->Colour(CBuElement::kBodyNormal).Get();
    // The body is stored exactly; the corner outside the outline keeps its colour without alpha.
    EXPECT_EQ(At(*target, 20, 10), f);
    EXPECT_EQ(At(*target, 0, 0), kBack & 0x00FFFFFFu);
    // The straight border row is nearly K, the outer row a faint trace of it.
    const auto dist = [](uint32_t a, uint32_t c) {
        // Adds up the differences of the three colour channels and leaves alpha out. The
        // conversion to int keeps a negative difference from wrapping. From the backdrop 4080C0 to
        // the body's 141414 it is 44 + 108 + 172 = 324.
        int s = 0;
        for (int shift : {16, 8, 0})
            s += std::abs(int((a >> shift) & 0xFF) - int((c >> shift) & 0xFF));
        return s;
    };
    // Smoothing blends these rows with their neighbours, so the test asks which colour each is
    // closer to instead of demanding an exact value.
    EXPECT_LT(dist(At(*target, 20, 1), k), dist(At(*target, 20, 1), f));
    EXPECT_LT(dist(At(*target, 20, 0), kBack), dist(At(*target, 20, 0), k));
    // Along the corner's diagonal the outline fades in over about a pixel.
    const uint32_t edge = At(*target, 2, 2);
    EXPECT_NE(edge & 0xFFFFFF, kBack & 0xFFFFFF);
    EXPECT_NE(edge & 0xFFFFFF, k & 0xFFFFFF);
    // The four corners alike.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            // Mirroring in both axes covers all four corners: (0, 0) is compared with (39, 0) and
            // (0, 19).
            ASSERT_EQ(At(*target, x, y), At(*target, 39 - x, y)) << x << "," << y;
            ASSERT_EQ(At(*target, x, y), At(*target, x, 19 - y)) << x << "," << y;
        }
}

TEST_F(BuElement, RendersAsItsReferencePicture)
{
    CBuElement* b = Button(CiRect(0, 0, 20, 40),
        "bevelwidth=6\rborderwidth=1\rshadowradius=4\rshadowopacity=0.6\rshadowoffsetX=2\rshadowoffsetY=3");
    // The drawn area is let out beyond the button's location to give the shadow room, with more to
    // the right and below, where its offset of 2 and 3 moves it.
    static_cast<void>(b->SetPhDelta(C2iVector(-4, -4), C2iVector(8, 8), 0));
    // A margin of 8 on each side of the 40 by 20 button makes the target 56 by 36.
    auto normal = Target(56, 36, 8, kBack);
    ASSERT_EQ(RenderAll(*b, *normal, 0), 0);
    kinds::ExpectGolden(*normal, "button");
    // The pressed look changes only the colours.
    CPlatformData data;
    b->SetButton(&Count);
    {
        sdltest::CScriptedInput script;
        const C2iVector at = b->LocalToPelixDesktop(C2iVector(20, 10));
        // The script must be running before Button is called, because Button follows the mouse
        // until the release. The script works in desktop coordinates and Button in local ones, so
        // the same point is given in both forms.
        script.Press(at.x, at.y).Hold(2).Release().Begin();
        CElement* hit = nullptr;
        ASSERT_EQ(b->Button(hit, C2iVector(20, 10), data), 0);
    }
    // The release came inside and the procedure did not clear the state, so the button still
    // counts as pressed when it is rendered again.
    ASSERT_EQ(b->Pressed(), 1);
    auto pressed = Target(56, 36, 8, kBack);
    ASSERT_EQ(RenderAll(*b, *pressed, 0), 0);
    kinds::ExpectGolden(*pressed, "button-pressed");
}

TEST_F(BuElement, ShadowNeedsOpacityAndRadius)
{
    // Each text sets one of the two values to zero and leaves the other usable. Layer 1 draws no
    // body, so the whole target must keep its backdrop.
    for (const char* parms : {"bevelwidth=6\rshadowradius=4\rshadowopacity=0\rlayer=1",
             "bevelwidth=6\rshadowradius=0\rshadowopacity=0.8\rlayer=1"}) {
        CBuElement* b = Button(CiRect(0, 0, 20, 40), parms);
        static_cast<void>(b->SetPhDelta(C2iVector(-8, -8), C2iVector(8, 8), 0));
        auto target = Target(60, 40, 10, kBack);
        ASSERT_EQ(RenderAll(*b, *target, 0), 0);
        for (const uint32_t pixel : kinds::Pixels(*target))
            ASSERT_EQ(pixel, kBack) << parms;
        // Removes this round's button from the root before the next one is added.
        static_cast<void>(root.DestroyDescendent(b));
    }
    CBuElement* b = Button(CiRect(0, 0, 20, 40), "bevelwidth=6\rshadowradius=4\rshadowopacity=0.8\rlayer=1");
    static_cast<void>(b->SetPhDelta(C2iVector(-8, -8), C2iVector(8, 8), 0));
    auto target = Target(60, 40, 10, kBack);
    ASSERT_EQ(RenderAll(*b, *target, 0), 0);
    // The button is 40 wide, so x 42 lies just past its right edge, where the shadow shows. The
    // centre keeps the backdrop because the body is not drawn on this layer.
    EXPECT_NE(At(*target, 42, 10), kBack);
    EXPECT_EQ(At(*target, 20, 10), kBack);
}

TEST_F(BuElement, OpaquePartIsTheLocationInsetByTheCorners)
{
    CBuElement* b = Button(CiRect(0, 0, 30, 50), "bevelwidth=10");
    CiRect opaque;
    EXPECT_TRUE(b->Transparent(opaque));
    // A bevel width of 10 takes 5 off each side: the bottom goes from 30 to 25 and the right from
    // 50 to 45.
    EXPECT_EQ(opaque, CiRect(5, 5, 25, 45));
}

TEST_F(BuElement, DraggingOutShowsTheNormalLookAndReleasingOutsideCallsNothing)
{
    CBuElement* b = Button(CiRect(10, 10, 30, 50), "bevelwidth=6\rborderwidth=1");
    b->SetButton(&Count);
    gCalls = 0;
    const C2iVector in = b->LocalToPelixDesktop(C2iVector(20, 10));
    // The button is 40 wide, so x 60 lies beyond its right edge.
    const C2iVector out = b->LocalToPelixDesktop(C2iVector(60, 10));
    int32_t pressedWhileInside = -1;
    {
        sdltest::CScriptedInput script;
        script.Press(in.x, in.y).Hold(2).Move(out.x, out.y).Hold(2).Release().Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        EXPECT_EQ(b->Button(hit, C2iVector(20, 10), data), 0);
        EXPECT_EQ(hit, b);
        // What this records is that no scripted step is left, meaning that Button went on tracking
        // up to the release and did not return when the mouse moved out.
        pressedWhileInside = script.Remaining() == 0 ? 1 : 0;
    }
    EXPECT_EQ(pressedWhileInside, 1);
    EXPECT_EQ(gCalls, 0);
    EXPECT_EQ(b->Pressed(), 0);

    // Released inside: the procedure runs, the pressed look stays for it to clear.
    {
        sdltest::CScriptedInput script;
        script.Press(in.x, in.y).Hold(3).Release().Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        EXPECT_EQ(b->Button(hit, C2iVector(20, 10), data), 0);
    }
    // The drag before added nothing to the count, so a single call brings it to 1.
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(b->Pressed(), 1);
}

namespace {

// Needs no window or input, so it builds on the plain test class instead of the SDL layer.
class BuElementResources : public testing::Test {
protected:
    CSpoolScope spool;
    kinds::CManifestFiles files;
};

} // namespace

TEST_F(BuElementResources, SetUpReadsTheParameterTextAndItsColourList)
{
    // An elem record gives the location, and the Bnel record of the same number gives the button's
    // parameters. Number 2 has no Bnel record, and number 3 combines a colour list that is too
    // short with a font that does not exist.
    auto env = files.Build(R"(
ixco 5 looks
    0 FF010101
    1 FF020202
    2 FF030303
    3 FF040404
    4 FF050505
    5 FF060606
end
ixco 6 short
    0 FF010101
end
elem 1 ok
    location 0 0 24 80
end
Bnel 1 ok
    layer 1
    bevelwidth 4.5
    buttontitle "Open"
    coloresid 5
end
elem 2 plain
    location 0 0 24 80
end
elem 3 bad
    location 0 0 24 80
end
Bnel 3 bad
    layer 3
    coloresid 6
    fontname "no such font"
end
eset 1 kids
    child Bnel id 1 priority 20
end
)");
    CBuElement* b = nullptr;
    ASSERT_EQ(CBuElement::CreateFromRes(b, env.get(), 1), 0);
    std::unique_ptr<CBuElement> owner(b);
    EXPECT_EQ(b->PanelLayer(), 1u);
    EXPECT_EQ(b->BevelWidth(), 4.5f);
    EXPECT_STREQ(b->Title(), "Open");
    // The list's entries fill the button's colours by index: entry 0 is the normal border and
    // entry 5 the pressed title.
    EXPECT_EQ(b->Colour(CBuElement::kBorderNormal).Get(), 0xFF010101u);
    EXPECT_EQ(b->Colour(CBuElement::kTitlePressed).Get(), 0xFF060606u);

    // No parameter text: the defaults.
    CBuElement* plain = nullptr;
    ASSERT_EQ(CBuElement::CreateFromRes(plain, env.get(), "plain"), 0);
    std::unique_ptr<CBuElement> plainOwner(plain);
    EXPECT_EQ(plain->Colour(CBuElement::kBodyNormal).Get(), 0xFF141414u);

    // A list of fewer than six colours is passed over; a font that is not there fails set-up.
    CBuElement same(CElemCreate(CiRect(), 1, 1, 0));
    // Set-up fails on the font, yet the layer from the same text has already been stored, so an
    // element whose set-up failed may be partly configured.
    EXPECT_NE(same.SetupFromRes(env.get(), 3, nullptr), 0);
    EXPECT_EQ(same.PanelLayer(), 3u);
    EXPECT_EQ(same.Colour(CBuElement::kBodyNormal).Get(), 0xFF141414u);

    CElement parent(CElemCreate(CiRect(0, 0, 100, 100), 1, 1, 0));
    // The element set names its child by the code Bnel, and the registry turns that code into the
    // class to build. The parent owns the new child, so the test does not delete it.
    ASSERT_EQ(CElRegistry::ConstructFromRes(&parent, env.get(), 1, nullptr), 0);
    CElement* child = nullptr;
    ASSERT_EQ(parent.Descendency()->Element(0, child), 0);
    EXPECT_EQ(child->Identity(), CBuElement::kBnelCode);
}
