/*
 * Sets up a popup canvas from the "controls palette" resource, binds controls to its named
 * elements and logs the changes they report. Messages go down from HandleUIMessage to the main
 * group; changes come back through the static Changed_, which finds its palette by the control's
 * canvas. The fixture opens the data file, then makes, sets up, shows and paints the palette, and
 * its helpers turn element points into desktop presses and read colours back from the window.
 */
#include "tests/application/ui/controls/ControlsPalette.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"

#include <ostream>

// GoogleTest uses this in failure messages: code 0x1002 from control 4 reads {id 4, 0x1002}. The
// hex flag would otherwise stay on the stream, hence std::dec.
void PrintTo(const SFired& fired, std::ostream* os)
{
    *os << "{id " << fired.id << ", 0x" << std::hex << fired.code << std::dec << "}";
}

CControlsPalette::CControlsPalette(CUICmFunction* cf, CResourceEnv* env)
    : CUIHostCanvas(cf, env, kStylePopup)
{
}

int32_t CControlsPalette::SetupElements(CResourceEnv* env)
{
    if (env == nullptr)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*env, "controls palette"); r != kErrNone)
        return r;
    const auto attach = [&](auto& control, const char* name, int32_t id) {
        static_cast<void>(control.Attach(this, nullptr, name, &Changed_));
        control.SetId(id);
    };
    attach(slider, "test slider", kSlider);
    attach(range, "test double slider", kDouble);
    attach(scroll, "test scroll bar", kScroll);
    attach(combo, "test combo", kCombo);
    combo.SetMenuRes(env, kShapesMenu);
    attach(shapes, "shapecombo", kShapes);
    shapes.SetMenuRes(env, kShapesMenu);
    const char* radioNames[3] = {"radio 1", "radio 2", "radio 3"};
    for (int i = 0; i < 3; ++i) {
        // The three radio enumerators must stay consecutive: i = 2 gives 8, which is kRadio3.
        attach(radios[i], radioNames[i], kRadio1 + i);
        radioGroup.AddControl(&radios[i]);
    }
    attach(colour, "test colour", kColour);
    attach(dots[0], "memory 1", kDot1);
    attach(dots[1], "memory 2", kDot2);
    dotGroup.AddControl(&dots[0]);
    dotGroup.AddControl(&dots[1]);
    // Radio buttons and dots are reached through their groups. A control left out of both a group
    // and this list hears nothing from HandleUIMessage.
    for (CUIControl* c : std::initializer_list<CUIControl*> {
             &slider, &range, &scroll, &combo, &shapes, &radioGroup, &colour, &dotGroup})
        main.AddControl(c);
    return kErrNone;
}

int32_t CControlsPalette::HandleUIMessage(const CUIMessage& message)
{
    return main.OnMessage(message);
}

int32_t CControlsPalette::Changed_(CUIControl::SCallbackParms* parms)
{
    // The cast holds because attach passes this palette as the canvas of the controls that get
    // this callback.
    auto* palette = static_cast<CControlsPalette*>(parms->control->Canvas());
    // Both logs grow before onFire runs, so the hook finds its own change at the back. Clearing
    // only one log ends their match by index.
    palette->fired.push_back({parms->control->Id(), parms->code});
    palette->firedTicks.push_back(CTimer::Ticks());
    if (palette->onFire)
        palette->onFire(parms->control);
    return 0;
}

int32_t ShownImage(CImElement* element)
{
    CIxImage* list = element ? element->IxImage() : nullptr;
    for (uint32_t i = 0; list && i < 4; ++i) {
        uint8_t shared = 0;
        uint8_t local = 0;
        if (list->Image(i, shared, local) == element->Image())
            return int32_t(i);
    }
    return -1;
}

void ControlsTest::SetUp()
{
    sdltest::LayerTest::SetUp();
    const std::string path = std::string(T55_BINARY_DIR) + "/ui_data/controls.dat";
    env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(env->IsValid()) << env->ResResult();
    palette = std::make_unique<CControlsPalette>(&cf, env.get());
    ASSERT_TRUE(palette->IsValid());
    ASSERT_EQ(palette->EnsureSetUp(), kErrNone);
    palette->Show(true);
    Paint();
}

void ControlsTest::Paint()
{
    palette->HoElement()->SetMustRender(1);
    ASSERT_TRUE(palette->Repaint(nullptr));
}

void ControlsTest::TearDown()
{
    // The palette was built with a pointer to env, so it goes first.
    palette.reset();
    env.reset();
    px::HeadlessResetInput();
    sdltest::LayerTest::TearDown();
}

CElement* ControlsTest::Find(const char* name) const
{
    return FindChildElement(palette->HoElement(), name);
}

uint32_t ControlsTest::Pixel(int32_t x, int32_t y) const
{
    // The mask drops the alpha byte. 0xDEAD answers for a missing surface or a point past the
    // right or bottom edge; x and y must not be negative.
    const CArgbSurface* s = px::WinSurface(palette->DestWindow());
    return s && x < s->Width() && y < s->Height() ? s->Pixel(x, y) & 0xFFFFFFu : 0xDEADu;
}

C2iVector ControlsTest::Desktop(const CElement* element, const C2iVector& local) const
{
    return element->LocalToPelixDesktop(local);
}

CPlatformData ControlsTest::PressAt(const C2iVector& desktop)
{
    CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
    data.SetPointerLoc(desktop);
    return data;
}

int32_t ControlsTest::PressThrough(const CElement* element, const C2iVector& local)
{
    // A scripted drag runs to its release inside HandleButtonDown, so its changes are already
    // logged on return.
    CPlatformData data = PressAt(Desktop(element, local));
    return palette->HandleButtonDown(&data);
}
