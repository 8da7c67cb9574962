// The test lab: a lab window on the fixture "labs_data/testlab.dat" that embeds a time strip as a
// lab does (set up in its element set-up, connected when it opens, messages and keys handed to the
// strip first), answers the strip's queries from a script and records every query and time change.
// The fixture opens it beside the palette manager's document window, whose clock the strip shows,
// with a listener that keeps every broadcast of the interface command function.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/labs/TimeControls.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SHeard {
    int32_t kind = 0;
    std::string name;
    std::string group;
    intptr_t value = 0;
};

class CTestLab : public CUIHostCanvas {
public:
    struct STimeCall {
        double scaledTime = 0;
        uint8_t redraw = 0;
        double seconds = 0; // the clock's current time when told
    };

    CTestLab(CUICmFunction* cmdFunction, CResourceEnv* env, uint8_t wideScale = 0)
        : CUIHostCanvas(cmdFunction, env, kStylePopup)
        , m_wideScale(wideScale)
    {
        s_current = this;
    }
    ~CTestLab() override
    {
        if (s_current == this)
            s_current = nullptr;
    }

    int32_t SetupElements(CResourceEnv* env) override
    {
        if (const int32_t code = SetupFromRes(*env, "test lab"); code != kErrNone)
            return code;
        CElement* group = FindChildElement(HoElement(), "time controls");
        if (group == nullptr)
            return kErrNotFound;
        static_cast<void>(group->SetLocation(C2iVector(10, 44), 0));
        return strip.SetupFromResource(this, group, env, m_wideScale);
    }
    // What a lab does each time it opens.
    void Open(bool withCallbacks = true)
    {
        if (withCallbacks)
            strip.SetCallbacks(&Query, &TimeChanged);
        g_pStripHost = this;
        static_cast<void>(strip.UpdateTimeDisplay(0, 0));
        static_cast<void>(strip.UpdateIndicator(0));
        static_cast<void>(strip.UpdateRange());
        static_cast<void>(Show(true));
    }
    int32_t HandleUIMessage(const CUIMessage& message) override
    {
        received.push_back({message.m_kind, message.m_name, message.m_group, message.m_data[0]});
        if (const int32_t code = strip.HandleMessage(message); code != kErrNone)
            return code;
        return CUIHostCanvas::HandleUIMessage(message);
    }
    int32_t HandleKeyDown(CPlatformData* data) override
    {
        if (const int32_t code = CUIHostCanvas::HandleKeyDown(data); code != kErrNone)
            return code;
        return strip.HandleKey(data);
    }

    // The script: each query's answer (0 when none is given), or a function run in its place.
    static int32_t Query(int32_t code)
    {
        CTestLab* lab = s_current;
        if (lab == nullptr)
            return kErrNone;
        lab->queries.push_back(code);
        if (const auto run = lab->actions.find(code); run != lab->actions.end())
            return run->second();
        const auto answer = lab->answers.find(code);
        return answer != lab->answers.end() ? answer->second : kErrNone;
    }
    static int32_t TimeChanged(const double* scaledTime, uint8_t redraw)
    {
        CTestLab* lab = s_current;
        if (lab == nullptr)
            return kErrNone;
        CDocWindow* window = CurrentDocWindow();
        lab->times.push_back(
            {*scaledTime, redraw, window != nullptr ? window->Document().Clock().CurrentTime() : 0});
        if (lab->onTimeChanged)
            lab->onTimeChanged();
        return lab->timeChangedAnswer;
    }

    int32_t Count(int32_t code) const
    {
        int32_t n = 0;
        for (const int32_t q : queries)
            n += q == code ? 1 : 0;
        return n;
    }
    void Forget()
    {
        queries.clear();
        times.clear();
        received.clear();
    }
    CElement* Find(const char* name) const { return FindChildElement(HoElement(), name); }
    CImElement* Image(const char* name) const { return dynamic_cast<CImElement*>(Find(name)); }

    CTimeControls strip;
    std::map<int32_t, int32_t> answers;
    std::map<int32_t, std::function<int32_t()>> actions;
    int32_t timeChangedAnswer = kErrNone;
    std::function<void()> onTimeChanged;
    std::vector<int32_t> queries;
    std::vector<STimeCall> times;
    std::vector<SHeard> received;

private:
    static inline CTestLab* s_current = nullptr;
    uint8_t m_wideScale = 0;
};

inline std::unique_ptr<CResourceEnv> OpenTestLabData()
{
    const std::string path = std::string(T55_BINARY_DIR) + "/labs_data/testlab.dat";
    return std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
}

// A key event of the message kind (key-down or character) for the key, as the palettes' tests make them.
inline CPlatformData KeyEvent(uint32_t message, uint32_t key)
{
    CPlatformData data(CPlatformData::kNoWindow, message, 0, 0);
    data.SetMessage0(key);
    data.SetMessage1(key);
    return data;
}

// The tests' clock: a millisecond at every reading, so that every wait ends at once.
inline uint32_t gLabNow = 100000;
inline uint32_t LabClock()
{
    return ++gLabNow;
}

// A scripted input (sdltest::CScriptedInput) whose end gives the tests' clock back.
class CLabScript {
public:
    explicit CLabScript(uint32_t start = 1000) { m_input.emplace(start); }
    CLabScript(const CLabScript&) = delete;
    CLabScript& operator=(const CLabScript&) = delete;
    ~CLabScript()
    {
        m_input.reset();
        CTimer::SetClock(&LabClock);
    }
    sdltest::CScriptedInput* operator->() { return &*m_input; }

private:
    std::optional<sdltest::CScriptedInput> m_input;
};

class TestLabTest : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        sdltest::ResetLayer();
        env = OpenTestLabData();
        ASSERT_TRUE(env->IsValid()) << env->ResResult();
        ASSERT_TRUE(manager->CmdFunction().AddTarget(intptr_t(this), &Listen));
        lab = std::make_unique<CTestLab>(&manager->CmdFunction(), env.get());
        ASSERT_TRUE(lab->IsValid());
        gLabNow = 100000;
        CTimer::SetClock(&LabClock);
        SetDuration(10);
        ASSERT_EQ(lab->EnsureSetUp(), 0);
        lab->Open();
        lab->Forget();
        heard.clear();
    }
    void TearDown() override
    {
        lab.reset();
        manager->CmdFunction().RemoveTarget(intptr_t(this));
        env.reset();
        px::HeadlessSetPollHook(nullptr);
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        sdltest::ResetLayer();
        PaletteManagerTest::TearDown();
    }

    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        reinterpret_cast<TestLabTest*>(self)->heard.push_back({m.m_kind, m.m_name, m.m_group, m.m_data[0]});
        return 0;
    }

    z3dCAnimManager& Clock() { return Doc().Clock(); }
    CDocWindow* Window() { return manager->DocWindow(); }
    CTimeControls& Strip() { return lab->strip; }
    void SetTime(double seconds) { Clock().SetCurrentTime(&seconds, false); }
    void SetDuration(double seconds) { Clock().SetDuration(&seconds); }
    // A message of one of the strip's elements, with the drag's dx in the second point.
    int32_t Send(int32_t kind, const char* name, int32_t dx = 0, const char* group = "time controls")
    {
        CUIMessage message(kind, name, nullptr, group, 0);
        message.m_point2 = C2iVector(dx, 0);
        return lab->HandleUIMessage(message);
    }
    C2iVector Centre(const CElement* element) const
    {
        const CiRect r = element->LocalLocation();
        return element->LocalToPelixDesktop(C2iVector(r.Width() / 2, r.Height() / 2));
    }
    // The desktop point of a time on the line's middle row.
    C2iVector LinePoint(double seconds)
    {
        CElement* line = lab->Find("guideline");
        const int32_t x = int32_t((seconds - Strip().ViewStart()) / double(Strip().SecondsPerPixel()));
        return line->LocalToPelixDesktop(C2iVector(x, line->Location().Height() / 2));
    }
    // A press through the lab's window at a desktop point, as the event loop hands it on.
    int32_t PressAt(const C2iVector& at)
    {
        CPlatformData press(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        press.SetPointerLoc(at);
        return lab->HandleButtonDown(&press);
    }
    // The element shows entry n of its image list.
    static bool Shows(const CImElement* element, uint32_t n)
    {
        return element != nullptr && element->IxImage() != nullptr
            && element->Image() == element->IxImage()->Image(n);
    }
    std::vector<SHeard> Heard(const char* name) const
    {
        std::vector<SHeard> out;
        for (const SHeard& h : heard)
            if (h.name == name)
                out.push_back(h);
        return out;
    }

    std::unique_ptr<CResourceEnv> env;
    std::unique_ptr<CTestLab> lab;
    std::vector<SHeard> heard;
};
