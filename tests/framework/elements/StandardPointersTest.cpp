// The standard pointer tree every interface file includes, in the image-and-text fixture palette:
// its 'hoca' sets the pointer root up from "pointers" and names "arrow" and "busy"; the arrow is
// drawn with its tip at the pointer and the busy sign centred on it while the application is busy.
#include "framework/elements/HoCanvas.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/PoElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>

using probes::CSpoolScope;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class StandardPointers : public sdltest::LayerTest {
protected:
    void TearDown() override { CAppl::Appl()->SetPointerReady(); }

    CSpoolScope spool;
};

} // namespace

TEST_F(StandardPointers, TheArrowFollowsThePointerAndTheBusySignShowsWhileBusy)
{
    const std::string path = std::string(T55_BINARY_DIR) + "/elements_data/imagetext.dat";
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(env.IsValid()) << env.ResResult();
    CHoCanvas* made = nullptr;
    ASSERT_EQ(CHoCanvas::CreateFromRes(made, env, 1), 0);
    std::unique_ptr<CHoCanvas> canvas(made);
    CElement* arrow = canvas->PelixPointerReady();
    CElement* busy = canvas->PelixPointerBusy();
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(busy, nullptr);
    EXPECT_STREQ(arrow->Name(), "arrow");
    EXPECT_STREQ(busy->Name(), "busy");
    ASSERT_EQ(arrow->Identity(), CImElement::kImelCode);
    ASSERT_NE(static_cast<CImElement*>(arrow)->Image(), nullptr);
    ASSERT_TRUE(canvas->Visible());
    canvas->HoElement()->SetMustRender(1);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    CArgbSurface* window = px::WinSurface(px::Window(canvas->DestWindow()));
    ASSERT_NE(window, nullptr);

    const CiRect at = canvas->Destination();
    const auto moveTo = [&](int32_t x, int32_t y) {
        const C2iVector where(at.left + x, at.top + y);
        CAppl::Appl()->SetPointerLoc(where);
        CPlatformData move(CPlatformData::kNoWindow, CPlatformData::kMouseMove, 0, 0);
        move.SetPointerLoc(where);
        EXPECT_EQ(canvas->HandlePointer(&move), 0);
    };
    // The arrow's tip is its top-left pixel, black, with white inside below it.
    for (const C2iVector p : {C2iVector(200, 40), C2iVector(60, 120)}) {
        moveTo(p.x, p.y);
        ASSERT_EQ(canvas->PelixPointer(), arrow);
        EXPECT_EQ(window->Pixel(p.x, p.y), kBlack) << p.x;
        EXPECT_EQ(window->Pixel(p.x + 1, p.y + 2), kWhite) << p.x;
        EXPECT_EQ(window->Pixel(p.x + 1, p.y + 4), kWhite) << p.x;
    }
    EXPECT_NE(window->Pixel(200, 40), kBlack);

    // Busy: the hourglass centred on the pointer, its neck under it and its white glass above.
    CAppl::Appl()->SetPointerBusy();
    moveTo(150, 100);
    ASSERT_EQ(canvas->PelixPointer(), busy);
    EXPECT_EQ(window->Pixel(150, 100), kBlack);
    EXPECT_EQ(window->Pixel(150, 93), kWhite);
    EXPECT_EQ(window->Pixel(144, 92), kBlack);
    CAppl::Appl()->SetPointerReady();
    moveTo(150, 100);
    EXPECT_EQ(canvas->PelixPointer(), arrow);
}
