// The time palette on the built "timepalette.dat" beside the palette manager's document window,
// shown, with a listener that keeps every broadcast of the interface command function and a record
// of the interface messages the palette itself is handed.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/palettes/TimePalette.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/PaletteManagerFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct STimeHeard {
    int32_t kind = 0;
    std::string name;
    std::string cls;
    std::string group;
    intptr_t value = 0;
};

// The palette that keeps the messages it is handed.
class CRecordingTimePalette : public CTimePalette {
public:
    using CTimePalette::CTimePalette;
    int32_t HandleUIMessage(const CUIMessage& message) override
    {
        received.push_back(
            {message.m_kind, message.m_name, message.m_class, message.m_group, message.m_data[0]});
        return CTimePalette::HandleUIMessage(message);
    }
    std::vector<STimeHeard> received;
};

class TimePaletteTest : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        ResetPrefsBlock();
        ASSERT_EQ(CResourceEnv::CreateData(env, "timepalette.dat", CFile::kPermRead), 0);
        CUICmFunction& targets = manager->CmdFunction();
        ASSERT_TRUE(targets.AddTarget(intptr_t(this), &Listen));
        palette = std::make_unique<CRecordingTimePalette>(&manager->CmdFunction(), env);
        ASSERT_TRUE(palette->IsValid());
        ASSERT_EQ(palette->EnsureSetUp(), 0);
        palette->Show(true);
        heard.clear();
        palette->received.clear();
    }
    void TearDown() override
    {
        palette.reset();
        manager->CmdFunction().RemoveTarget(intptr_t(this));
        delete env;
        env = nullptr;
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        PaletteManagerTest::TearDown();
    }

    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        reinterpret_cast<TimePaletteTest*>(self)->heard.push_back(
            {m.m_kind, m.m_name, m.m_class, m.m_group, m.m_data[0]});
        return 0;
    }

    z3dCAnimManager& Clock() { return Doc().Clock(); }
    CElement* Find(const char* name) const { return palette->Find(name); }
    // A message of one of the palette's elements.
    int32_t Send(int32_t kind, const char* name, int32_t dx = 0, const char* group = "time palette")
    {
        CUIMessage message(kind, name, nullptr, group, 0);
        message.m_point2 = C2iVector(dx, 0);
        return palette->HandleUIMessage(message);
    }
    void SetTime(double seconds) { static_cast<void>(Clock().SetCurrentTime(&seconds, false)); }
    void SetDuration(double seconds) { Clock().SetDuration(&seconds); }
    // The desktop point of a guide time, on the guide line's middle row.
    C2iVector GuidePoint(double seconds) const
    {
        CElement* line = palette->GuideLine();
        const int32_t x = int32_t((seconds - palette->ScrollTime()) / palette->SecondsPerPixel());
        return line->LocalToPelixDesktop(C2iVector(x, line->Location().Height() / 2));
    }
    C2iVector Centre(const CElement* element) const
    {
        const CiRect r = element->LocalLocation();
        return element->LocalToPelixDesktop(C2iVector(r.Width() / 2, r.Height() / 2));
    }
    std::vector<STimeHeard> Heard(int32_t kind) const
    {
        std::vector<STimeHeard> out;
        for (const STimeHeard& h : heard)
            if (h.kind == kind)
                out.push_back(h);
        return out;
    }

    CResourceEnv* env = nullptr;
    std::unique_ptr<CRecordingTimePalette> palette;
    std::vector<STimeHeard> heard;
};
