// The draggable panel: front order among siblings, dragging by scripted input, the shadow, and
// set-up from 'Pnel' records.
#include "framework/elements/PnElement.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/framework/elements/KindSupport.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using kinds::At;
using kinds::RenderAll;
using kinds::Target;
using probes::CSpoolScope;

namespace {

// Puts panels under a recording root and checks their order, their answers to a scripted mouse and
// the pixels they render; a second fixture loads a panel from a resource built out of manifest
// text. In the descendant table the last entry is the front one, and BringToFront reports whether
// it moved anything. Listed panels are also kept in the static CPnElement::spanels, which all
// tests in the process share, so its count is read beforehand instead of being taken as zero.
// Rectangles are written top, left, bottom, right, but vectors x, y.
constexpr uint32_t kBack = 0xFF306090u;

// The spool scope is declared before the root, so it is installed when the root is built and is
// still there when the root and its panels are destroyed.
class PnElement : public sdltest::LayerTest {
protected:
    // Every panel gets the same priority, 20, so order among them depends on insertion and
    // BringToFront alone. The returned pointer is only borrowed: tests remove panels through the
    // root.
    CPnElement* Panel(const char* name, const CiRect& location)
    {
        auto* p = new CPnElement(CElemCreate(location, 1, 1, 0, name));
        EXPECT_EQ(root.AddDescendent(p, 20), 0);
        return p;
    }
    // Lists the root's descendants from back to front; a root without a table gives an empty list.
    std::vector<CElement*> Order()
    {
        std::vector<CElement*> out;
        CElSystem* table = root.Descendency();
        for (uint32_t i = 0; table && i < table->Count(); ++i) {
            CElement* e = nullptr;
            static_cast<void>(table->Element(i, e));
            out.push_back(e);
        }
        return out;
    }

    CSpoolScope spool;
    kinds::CRecordingRoot root {CElemCreate(CiRect(0, 0, 300, 300), 1, 1, 0, "root")};
};

} // namespace

TEST_F(PnElement, ALonePanelIsNotFront)
{
    CPnElement* a = Panel("a", CiRect(0, 0, 50, 50));
    EXPECT_FALSE(a->IsFront());
    EXPECT_EQ(a->BringToFront(), 0);
}

TEST_F(PnElement, BringingToFrontMovesTheEntryLast)
{
    CPnElement* a = Panel("a", CiRect(0, 0, 50, 50));
    CPnElement* b = Panel("b", CiRect(10, 10, 60, 60));
    CPnElement* c = Panel("c", CiRect(200, 200, 250, 250));
    // Only the first call moves the entry. The second finds the panel in front already and returns
    // 0.
    EXPECT_EQ(a->BringToFront(), CPnElement::kMovedFront);
    EXPECT_EQ(Order(), (std::vector<CElement*> {b, c, a}));
    EXPECT_EQ(a->BringToFront(), 0);
    EXPECT_TRUE(a->IsFront());
    // The rectangle of a shares the area from (10, 10) to (50, 50) with b, while c starts at 200
    // and touches neither.
    EXPECT_EQ(a->OverlapsSiblings(), CPnElement::kOverlapFound);
    EXPECT_EQ(c->OverlapsSiblings(), 0);
}

TEST_F(PnElement, TheAlwaysFrontPanelKeepsTheTopSlot)
{
    CPnElement* a = Panel("a", CiRect(0, 0, 50, 50));
    CPnElement* b = Panel("b", CiRect(10, 10, 60, 60));
    CPnElement* c = Panel("c", CiRect(20, 20, 70, 70));
    c->MakeAlwaysFront(1);
    // The entry of a goes just below c, not last, and a still counts as front there. The
    // always-front panel itself has nothing to move.
    EXPECT_EQ(a->BringToFront(), CPnElement::kMovedFront);
    EXPECT_EQ(Order(), (std::vector<CElement*> {b, a, c}));
    EXPECT_TRUE(a->IsFront());
    EXPECT_EQ(c->BringToFront(), 0);
    // Destroying it clears the entry, so the next panel gets the top slot again.
    static_cast<void>(root.DestroyDescendent(c));
    EXPECT_EQ(CPnElement::spanels.alwaysFront, nullptr);
    EXPECT_EQ(b->BringToFront(), CPnElement::kMovedFront);
    EXPECT_EQ(Order(), (std::vector<CElement*> {a, b}));
}

TEST_F(PnElement, PanelsPastThirtyTwoAreNotListedButStillOrdered)
{
    const uint32_t before = CPnElement::spanels.count;
    std::vector<CPnElement*> panels;
    // The bound is inclusive, so one panel more than the list can hold is made: with none listed
    // before and a limit of 32, that is 33.
    for (uint32_t i = before; i <= CPnElement::kMaxPanels; ++i)
        panels.push_back(Panel("p", CiRect(0, 0, 10, 10)));
    EXPECT_EQ(CPnElement::spanels.count, CPnElement::kMaxPanels);
    CPnElement* last = panels.back();
    // Searching the whole array and ending at its end shows that the last panel was not stored. It
    // still takes part in ordering, which goes by the root's table.
    EXPECT_TRUE(
        std::find(CPnElement::spanels.panels, CPnElement::spanels.panels + CPnElement::kMaxPanels, last)
        == CPnElement::spanels.panels + CPnElement::kMaxPanels);
    EXPECT_TRUE(last->IsFront());
    EXPECT_EQ(panels.front()->BringToFront(), CPnElement::kMovedFront);
    static_cast<void>(root.DestroyDescendents());
    EXPECT_EQ(CPnElement::spanels.count, before);
}

TEST_F(PnElement, AScriptedDragMovesThePanelWithThePointer)
{
    CPnElement* p = Panel("p", CiRect(20, 30, 80, 130));
    const C2iVector from = p->LocalToPelixDesktop(C2iVector(10, 5));
    {
        // The script has to be running before Button is called, because the drag is carried
        // through to the release inside that call. Its scope closes before the location is
        // checked.
        sdltest::CScriptedInput script;
        script.Press(from.x, from.y)
            .Move(from.x + 7, from.y + 3)
            .Hold(2)
            .Move(from.x + 25, from.y - 4)
            .Hold(2)
            .Release()
            .Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        data.SetPointerLoc(from);
        EXPECT_EQ(p->Button(hit, C2iVector(10, 5), data), 0);
        EXPECT_EQ(hit, p);
    }
    // Movement counts from the press, not step by step: the last position is 25 right and 4 up, so
    // top goes from 20 to 16 and left from 30 to 55, with the size unchanged. The stop at (+7, +3)
    // leaves no trace.
    EXPECT_EQ(p->Location(), CiRect(16, 55, 76, 155));
}

TEST_F(PnElement, DragBoundsDragsFromTheBandNotFromInsideTheBorder)
{
    CPnElement* p = Panel("p", CiRect(20, 30, 80, 130));
    p->SetBorderWidth(3);
    p->SetBandHeight(12);
    p->UseDragBoundsButton();
    // Converts the local point at each call, so later drags start from where the panel then lies.
    // A null result means the press was not claimed.
    const auto drag = [p](const C2iVector& local) {
        const C2iVector from = p->LocalToPelixDesktop(local);
        sdltest::CScriptedInput script;
        script.Press(from.x, from.y).Move(from.x + 10, from.y + 10).Hold(2).Release().Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        data.SetPointerLoc(from);
        static_cast<void>(CPnElement::DragBoundsButton(p, hit, local, data));
        return hit;
    };
    // Inside the border, below the band: not claimed, not moved.
    EXPECT_EQ(drag(C2iVector(50, 30)), nullptr);
    EXPECT_EQ(p->Location(), CiRect(20, 30, 80, 130));
    // With a border of 3 and a band of 12, y = 6 is inside the band, whereas y = 30 above was
    // below it. The next press at x = 1 is within the border.
    EXPECT_EQ(drag(C2iVector(50, 6)), p);
    EXPECT_EQ(p->Location(), CiRect(30, 40, 90, 140));
    // The border itself drags too.
    EXPECT_EQ(drag(C2iVector(1, 40)), p);
    EXPECT_EQ(p->Location(), CiRect(40, 50, 100, 150));
}

TEST_F(PnElement, ShadowOpacityZeroDrawsNoShadow)
{
    CPnElement* p = Panel("p", CiRect(0, 0, 30, 40));
    static_cast<void>(p->SetPhDelta(C2iVector(-6, -6), C2iVector(10, 10), 0));
    // Puts the panel's own drawing on layer 1, which this pass does not paint, so a changed pixel
    // can only come from the shadow.
    p->SetPanelLayer(1);
    p->SetShadow(C2iVector(3, 3), 5, 0.0f);
    auto target = Target(60, 50, 8, kBack);
    ASSERT_EQ(RenderAll(*p, *target, 0), 0);
    for (const uint32_t pixel : kinds::Pixels(*target))
        ASSERT_EQ(pixel, kBack);
    // A spread of 0 divides nothing: no shadow either.
    p->SetShadow(C2iVector(3, 3), 0, 0.7f);
    ASSERT_EQ(RenderAll(*p, *target, 0), 0);
    for (const uint32_t pixel : kinds::Pixels(*target))
        ASSERT_EQ(pixel, kBack);
    p->SetShadow(C2iVector(3, 3), 5, 0.7f);
    ASSERT_EQ(RenderAll(*p, *target, 0), 0);
    // The positive case shows that the two checks before it did not pass merely because this pass
    // never draws a shadow.
    EXPECT_NE(At(*target, 42, 20), kBack);
}

TEST_F(PnElement, RendersAsItsReferencePicture)
{
    CPnElement* p = Panel("p", CiRect(0, 0, 40, 60));
    p->SetRadius(8.0f);
    p->SetBorderWidth(2);
    p->SetBandHeight(10);
    p->SetFrameColor(CImVector(0xFF303848u));
    p->SetFillColor(CImVector(0xFFE8ECF0u));
    p->SetShadow(C2iVector(3, 4), 4, 0.5f);
    // Room for the shadow: the spread of 4 on the upper sides, offset plus spread on the lower
    // ones, 3 + 4 = 7 and 4 + 4 = 8. The panel is 60 wide and 40 high, and 8 pixels on each side
    // make the 76 x 56 target.
    static_cast<void>(p->SetPhDelta(C2iVector(-4, -4), C2iVector(7, 8), 0));
    auto target = Target(76, 56, 8, kBack);
    ASSERT_EQ(RenderAll(*p, *target, 0), 0);
    kinds::ExpectGolden(*target, "panel");
}

TEST_F(PnElement, CornerPixelIsLeftAndTheOpaquePartIsInset)
{
    CPnElement* p = Panel("p", CiRect(0, 0, 30, 40));
    p->SetRadius(8.0f);
    p->SetBorderWidth(2);
    p->SetFrameColor(CImVector(0xFF000000u));
    auto target = Target(40, 30, 0, kBack);
    ASSERT_EQ(RenderAll(*p, *target, 0), 0);
    EXPECT_EQ(At(*target, 0, 0), kBack);
    EXPECT_EQ(At(*target, 20, 15), 0xFFFFFFFFu);
    CiRect opaque;
    // True means that the panel does not cover its whole location, here because of the round
    // corners; the rectangle handed back is the part it does cover, 4 pixels in from each side.
    EXPECT_TRUE(p->Transparent(opaque));
    EXPECT_EQ(opaque, CiRect(4, 4, 26, 36));
}

namespace {

class PnElementResources : public testing::Test {
protected:
    CSpoolScope spool;
    kinds::CManifestFiles files;
};

} // namespace

TEST_F(PnElementResources, ColoursFromTheRecordAreGammaCorrected)
{
    auto env = files.Build(R"(
elem 1 panel
    location 0 0 40 60
end
Pnel 1 panel
    layer 2
    framecolour FF808080
    fillcolour 80404040
    radius 4
    border 2
    spread 3
    shadowoffset 2 5
    shadowopacity 0.5
    band 10
    title "Tools"
    shadowroom 1
    unlisted 1
end
elem 2 short
    location 0 0 10 10
end
record Pnel 2 short
    zero 140
end
)");
    CPnElement* p = nullptr;
    ASSERT_EQ(CPnElement::CreateFromRes(p, env.get(), 1), 0);
    // This panel has no parent to destroy it, so the test owns it; declared after env, it goes
    // first.
    std::unique_ptr<CPnElement> owner(p);
    CImVector frame(0xFF808080u);
    CImVector fill(0x80404040u);
    CImage::GammaCorrect(1.4f, frame);
    CImage::GammaCorrect(1.4f, fill);
    // Guards the two comparisons below: if the correction changed nothing, they would pass without
    // it.
    EXPECT_NE(frame.Get(), 0xFF808080u);
    EXPECT_EQ(p->FrameColor().Get(), frame.Get());
    EXPECT_EQ(p->FillColor().Get(), fill.Get());
    EXPECT_EQ(p->PanelLayer(), 2u);
    EXPECT_EQ(p->Radius(), 4.0f);
    EXPECT_EQ(p->BandHeight(), 10u);
    EXPECT_STREQ(p->Title(), "Tools");
    // The record asks for shadow room, which gives minus the spread of 3 above, and below the
    // offset plus the spread: 2 + 3 = 5 and 5 + 3 = 8.
    EXPECT_EQ(p->PhDeltaUpper(), C2iVector(-3, -3));
    EXPECT_EQ(p->PhDeltaLower(), C2iVector(5, 8));
    EXPECT_FALSE(p->Listed());
    EXPECT_TRUE(p->IsFront());
    // Set later, a colour is taken as it is.
    p->SetFrameColor(CImVector(0xFF808080u));
    EXPECT_EQ(p->FrameColor().Get(), 0xFF808080u);

    // Starts as a non-null value that is never dereferenced, so the null afterwards must have been
    // written by the failed call.
    CPnElement* wrong = reinterpret_cast<CPnElement*>(1);
    EXPECT_EQ(CPnElement::CreateFromRes(wrong, env.get(), 2), kErrInvalidFormat);
    EXPECT_EQ(wrong, nullptr);
}
