// The palette manager's document window with a control palette (its nano preview drawing wireframes)
// and a time palette of the built interface files, over an animation of a few frames, on a clock
// that moves a tenth of a second at every reading, so that plays and flips never wait. A listener
// keeps the broadcasts of the interface command function.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/palettes/ControlPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Timer.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/PaletteManagerFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct SMovieHeard {
    int32_t kind = 0;
    std::string name;
    std::string cls;
    std::string group;
};

class MoviePreviewFixture : public PaletteManagerTest {
protected:
    static constexpr double kRate = 15;

    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        ResetPrefsBlock();
        px::HeadlessResetInput();
        CTimer::SetClock(&Clock100);
        ASSERT_EQ(CResourceEnv::CreateData(controlEnv, "controlpalette.dat", CFile::kPermRead), 0);
        ASSERT_EQ(CResourceEnv::CreateData(timeEnv, "timepalette.dat", CFile::kPermRead), 0);
        control = std::make_unique<CControlPalette>(&manager->CmdFunction(), controlEnv);
        ASSERT_EQ(control->EnsureSetUp(), 0);
        control->Show(false);
        control->EditSettings().nanoMode = FourCharCode("wire");
        time = std::make_unique<CTimePalette>(&manager->CmdFunction(), timeEnv);
        ASSERT_EQ(time->EnsureSetUp(), 0);
        time->Show(false);
        ASSERT_TRUE(manager->CmdFunction().AddTarget(intptr_t(this), &Listen));
        window = manager->DocWindow();
        // The view fills the window, as the palette manager lays it out.
        const C2iVector view = window->ImageSize();
        window->SetImageRect(CiRect(0, 0, view.y, view.x));
        ASSERT_EQ(window->LayoutImageElement(false), 0);
        window->Show(false);
        ASSERT_EQ(Clock().SetFrameRate(kRate), 0);
        SetFrames(5);
        heard.clear();
    }
    void TearDown() override
    {
        px::HeadlessSetPollHook(nullptr);
        px::HeadlessResetInput();
        manager->CmdFunction().RemoveTarget(intptr_t(this));
        if (window != nullptr)
            static_cast<void>(window->EndMoviePreview());
        time.reset();
        control.reset();
        delete timeEnv;
        delete controlEnv;
        CTimer::SetClock(nullptr);
        PaletteManagerTest::TearDown();
    }

    static uint32_t Clock100()
    {
        static uint32_t now = 1000000;
        return now += 100;
    }
    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        reinterpret_cast<MoviePreviewFixture*>(self)->heard.push_back(
            {m.m_kind, m.m_name ? m.m_name : "", m.m_class ? m.m_class : "", m.m_group ? m.m_group : ""});
        return 0;
    }

    z3dCAnimManager& Clock() { return Doc().Clock(); }
    // An animation whose working range is the frames 0 to count - 1.
    void SetFrames(uint32_t count)
    {
        const double seconds = double(count - 1) / kRate;
        Clock().SetDuration(&seconds);
        Clock().SetRangeSet(false);
        Clock().SetRangeStartTime(0);
        Clock().SetRangeEndTime(seconds);
    }
    uint32_t RangeFrames() { return Clock().RangeEndFrame() - Clock().RangeStartFrame() + 1; }
    // The help lines the window sent last (kind 5).
    std::vector<SMovieHeard> Help() const
    {
        std::vector<SMovieHeard> out;
        for (const SMovieHeard& h : heard)
            if (h.kind == CUIMessage::kStatusText)
                out.push_back(h);
        return out;
    }
    // The centre of a cell of the grid in "doc image" coordinates.
    C2iVector CellCentre(uint32_t cell) const
    {
        CiRect outer;
        CiRect inner;
        window->NanoMovie().CellRects(cell, outer, inner);
        return C2iVector((inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2);
    }
    // That point in the window's coordinates.
    C2iVector InWindow(const C2iVector& local) const
    {
        const C2iVector origin = CDocWindow::InWindow(*window->DocImage()).TopLeft();
        return C2iVector(origin.x + local.x, origin.y + local.y);
    }

    CResourceEnv* controlEnv = nullptr;
    CResourceEnv* timeEnv = nullptr;
    std::unique_ptr<CControlPalette> control;
    std::unique_ptr<CTimePalette> time;
    CDocWindow* window = nullptr;
    std::vector<SMovieHeard> heard;
};
