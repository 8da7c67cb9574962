// The document window as the grab handles' host: the hover frame on its surface, the drag
// constraint from its key commands, the help line, and its registration while it lives.
#include "application/editing/FramedHandle.h"
#include "application/editing/GrabHandleHost.h"
#include "application/editing/OriginHandle.h"
#include "application/scene/product/Telmo3dObjectUI.h"
#include "application/shell/DocWindow.h"
#include "application/ui/UIMessage.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/application/shell/PaletteManagerFixture.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Where the view lies in the window.
const CiRect kView(10, 20, 210, 320);

class CHoverHandle : public CFramedHandle {
public:
    int32_t ButtonDown(C3dDraw&, const C2iVector&) override { return 0; }
    int32_t Drag(C3dDraw&, const C2iVector&) override { return 0; }
    int32_t ButtonUp(intptr_t, intptr_t) override { return 0; }
    bool Query(intptr_t, intptr_t) override { return false; }
};

class DocWindowHandleHostTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        C3dObjectUI::SetDefaultCreator(&CTelmo3dObjectUI::Create);
        NewDocumentTest::SetUp();
        px::HeadlessResetInput();
        CFramedHandle::ForgetFrame();
        ASSERT_EQ(window->EnsureSetUp(), 0);
        ASSERT_EQ(window->NewDocument(&viewSize, &viewSize, false), 0);
        window->SetImageRect(kView);
        ASSERT_EQ(window->LayoutImageElement(false), 0);
        window->Show(false);
        window->SetViewState(CDocWindow::kViewShown);
        window->SetRedrawFlags(CDocWindow::kRedrawAll);
        ASSERT_EQ(window->RedrawView(false), 0);
        ASSERT_EQ(CDocWindow::InWindow(*window->DocImage()), kView);
        CGrabHandleHost::SetCurrent(window.get());
    }
    void TearDown() override
    {
        CFramedHandle::ForgetFrame();
        px::HeadlessResetInput();
        NewDocumentTest::TearDown();
        EXPECT_EQ(CGrabHandleHost::Current(), nullptr);
        C3dObjectUI::SetDefaultCreator(nullptr);
    }

    uint32_t Screen(int32_t x, int32_t y) const
    {
        return px::WinSurface(window->DestWindow())->Pixel(x, y) & 0xFFFFFFu;
    }
    uint32_t View(int32_t x, int32_t y) const
    {
        CImage* view = window->ViewImage();
        CHolder hold(view);
        return view->At(uint32_t(x), uint32_t(y))->Get() & 0xFFFFFFu;
    }

    C2iVector viewSize {300, 200};
};

} // namespace

// Hovering outlines the handle in black on the window's surface, 2 pixels outside it in the view's
// place; leaving puts the view image's pixels back. With the rendered image shown nothing is drawn.
TEST_F(DocWindowHandleHostTest, TheHoverFrameIsDrawnOnTheWindowAndErasedFromTheViewImage)
{
    // A view image whose every pixel tells its place, so that an erase from elsewhere shows.
    {
        CImage* view = window->ViewImage();
        CHolder hold(view, true);
        const CiRect all = view->TotalArea();
        for (int32_t y = 0; y < all.Height(); ++y)
            for (int32_t x = 0; x < all.Width(); ++x)
                *view->At(uint32_t(x), uint32_t(y))
                    = CImVector(0xFF000000u | uint32_t(x) << 12 | uint32_t(y));
    }
    window->SetRedrawFlags(CDocWindow::kRedrawCopy);
    ASSERT_EQ(window->RedrawView(false), 0);
    ASSERT_EQ(Screen(kView.left + 48, kView.top + 38), View(48, 38));
    CHoverHandle handle;
    handle.Place(50, 40);
    ASSERT_EQ(handle.OnEnter(window->Draw(), {51, 41}), 0);
    const CiRect frame(kView.top + 38, kView.left + 48, kView.top + 45, kView.left + 55);
    EXPECT_EQ(CFramedHandle::RememberedFrame(), frame);
    for (int32_t x = frame.left; x < frame.right; ++x) {
        EXPECT_EQ(Screen(x, frame.top), 0u) << x;
        EXPECT_EQ(Screen(x, frame.bottom - 1), 0u) << x;
    }
    for (int32_t y = frame.top; y < frame.bottom; ++y) {
        EXPECT_EQ(Screen(frame.left, y), 0u) << y;
        EXPECT_EQ(Screen(frame.right - 1, y), 0u) << y;
    }
    EXPECT_EQ(Screen(kView.left + 51, kView.top + 41), View(51, 41)) << "inside the outline";

    ASSERT_EQ(handle.OnExit(window->Draw(), {0, 0}), 0);
    EXPECT_EQ(CFramedHandle::RememberedFrame(), CiRect());
    for (int32_t y = frame.top - 1; y <= frame.bottom; ++y)
        for (int32_t x = frame.left - 1; x <= frame.right; ++x)
            ASSERT_EQ(Screen(x, y), View(x - kView.left, y - kView.top)) << x << ", " << y;

    window->SetViewState(CDocWindow::kViewImage);
    const uint32_t before = Screen(frame.left, frame.top);
    ASSERT_EQ(handle.OnEnter(window->Draw(), {51, 41}), 0);
    EXPECT_EQ(Screen(frame.left, frame.top), before);
    C2iVector origin;
    EXPECT_EQ(window->OffscreenImage(origin), nullptr);
}

// An origin dragged up and to the right while a key of the window's "key commands" is held moves
// along that axis only; with no key held it moves freely.
TEST_F(DocWindowHandleHostTest, AHeldConstraintKeyKeepsADragToItsAxis)
{
    struct Row {
        std::initializer_list<uint32_t> held;
        bool x, y, z;
    };
    const Row rows[] = {
        {{'X'}, true, false, false},
        {{'Y'}, false, true, false},
        {{'C'}, false, true, false},
        {{}, true, true, false},
    };
    for (uint32_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        C3dObject* ball = AddSphere({0, 0, 0}, 1);
        ball->SetFlags(COriginHandle::kShowsOrigin, true);
        Select({ball});
        COriginHandle* origin = static_cast<CTelmo3dObjectUI*>(ball->ObjectUI())->VertexHandle();
        ASSERT_NE(origin, nullptr);
        C2iVector at;
        window->Draw().ProjectPoint(C3dVector(0, 0, 0), at);
        px::HeadlessResetInput();
        for (uint32_t key : row.held)
            px::HeadlessSetKeyDown(key, true);
        ASSERT_EQ(origin->ButtonDown(window->Draw(), at), 0) << "row " << i;
        ASSERT_EQ(origin->Drag(window->Draw(), {at.x + 20, at.y - 20}), 0) << "row " << i;
        ASSERT_EQ(origin->ButtonUp(0, 0), 0) << "row " << i;
        C3dVector pivot;
        ball->LinkPosition(pivot);
        EXPECT_EQ(std::fabs(pivot.x) > 1e-6, row.x) << "row " << i << " x " << pivot.x;
        EXPECT_EQ(std::fabs(pivot.y) > 1e-6, row.y) << "row " << i << " y " << pivot.y;
        if (row.held.size() != 0) {
            EXPECT_NEAR(pivot.z, 0, 1e-6) << "row " << i;
        }
    }
}

// The help texts are the control palette's kind-5 message: title as name, value as class, value 1.
TEST_F(DocWindowHandleHostTest, HelpGoesToTheControlPalette)
{
    struct Heard {
        int32_t kind = 0;
        std::string name, cls, group;
        int32_t value = 0;
    } heard;
    const auto listen = [](intptr_t self, const CCFEntryParms* parms, CCFEntryData*) -> int32_t {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        *reinterpret_cast<Heard*>(self) = {m.m_kind, m.m_name, m.m_class, m.m_group, int32_t(m.Data())};
        return 0;
    };
    ASSERT_TRUE(cf.AddTarget(intptr_t(&heard), listen));
    EXPECT_EQ(CGrabHandleHost::Current()->ShowHelp("Position", "x: 1.00"), 0);
    cf.RemoveTarget(intptr_t(&heard));
    EXPECT_EQ(heard.kind, CUIMessage::kStatusText);
    EXPECT_EQ(heard.name, "Position");
    EXPECT_EQ(heard.cls, "x: 1.00");
    EXPECT_EQ(heard.group, "control palette");
    EXPECT_EQ(heard.value, 1);
}

// A deleted window leaves no host behind, so a handle hovered afterwards draws nothing; deleting
// another window leaves the current one registered.
TEST_F(DocWindowHandleHostTest, DeletingTheWindowClearsTheHost)
{
    auto other = std::make_unique<CDocWindow>(&cf, interface);
    ASSERT_TRUE(other->IsValid());
    other.reset();
    EXPECT_EQ(CGrabHandleHost::Current(), window.get());
    other = std::make_unique<CDocWindow>(&cf, interface);
    window.reset();
    EXPECT_EQ(CGrabHandleHost::Current(), nullptr);
    CHoverHandle handle;
    handle.Place(50, 40);
    EXPECT_EQ(handle.OnEnter(other->Draw(), {51, 41}), 0);
    EXPECT_EQ(CFramedHandle::RememberedFrame(), CiRect());
}

// The palette manager's document window is the host from its set-up until the palettes go.
TEST_F(PaletteManagerTest, TheDocumentWindowIsTheHandlesHostUntilThePalettesGo)
{
    EXPECT_EQ(CGrabHandleHost::Current(), manager->DocWindow());
    ASSERT_EQ(manager->DestroyPalettes(), 0);
    EXPECT_EQ(CGrabHandleHost::Current(), nullptr);
}
