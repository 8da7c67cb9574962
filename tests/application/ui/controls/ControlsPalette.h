// The controls fixture: a palette set up from "ui_data/controls.dat" whose controls are attached as
// a palette attaches its own, offered every message of its window through one main group, and a
// log of what their change function heard. The fixture test shows it on the layer, with its spool
// system, and presses its elements through the window.
#pragma once

#include "application/ui/UICmFunction.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/controls/ColorButton.h"
#include "application/ui/controls/DoubleSliderCtrl.h"
#include "application/ui/controls/RadioButton.h"
#include "application/ui/controls/SliderCtrl.h"
#include "application/ui/controls/UIComboBox.h"
#include "application/ui/controls/UIGroup.h"
#include "application/ui/controls/UIMemoryDot.h"
#include "application/ui/controls/UIRadioGroup.h"
#include "application/ui/controls/UIScrollBar.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/SdlEvents.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CImElement;
class CPlatformData;

// The entry of the element's image list that it shows, -1 for none of the first four.
int32_t ShownImage(CImElement* element);

struct SFired {
    int32_t id;
    int32_t code;
    bool operator==(const SFired& other) const { return id == other.id && code == other.code; }
};
void PrintTo(const SFired& fired, std::ostream* os);

class CControlsPalette : public CUIHostCanvas {
public:
    enum EId : int32_t {
        kSlider = 1,
        kDouble,
        kScroll,
        kCombo,
        kShapes,
        kRadio1,
        kRadio2,
        kRadio3,
        kColour,
        kDot1,
        kDot2,
    };
    static constexpr int32_t kShapesMenu = 300;

    CControlsPalette(CUICmFunction* cf, CResourceEnv* env);
    int32_t SetupElements(CResourceEnv* env) override;
    int32_t HandleUIMessage(const CUIMessage& message) override;

    CSliderCtrl slider;
    CDoubleSliderCtrl range;
    CUIScrollBar scroll;
    CUIComboBox combo;
    CUIComboBox shapes;
    CRadioButton radios[3];
    CUIRadioGroup radioGroup;
    CColorButton colour;
    CUIMemoryDot dots[2];
    CUIGroup dotGroup;
    CUIGroup main;

    std::vector<SFired> fired;
    // Ticks at each change, and the value the change function leaves (none when unset).
    std::vector<uint32_t> firedTicks;
    std::function<void(CUIControl*)> onFire;

private:
    static int32_t Changed_(CUIControl::SCallbackParms* parms);
};

class ControlsTest : public sdltest::LayerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The element of that name in the palette's tree.
    CElement* Find(const char* name) const;
    // The whole palette painted again.
    void Paint();
    // The palette's pixel at a point of its root's coordinates (0x00RRGGBB).
    uint32_t Pixel(int32_t x, int32_t y) const;
    // The element's local point on the desktop.
    C2iVector Desktop(const CElement* element, const C2iVector& local) const;
    // A press record at the desktop point, the cursor put there.
    static CPlatformData PressAt(const C2iVector& desktop);
    // The press offered to the palette's tree at the element's local point, with the scripted input
    // already begun by the caller; the window's answer.
    int32_t PressThrough(const CElement* element, const C2iVector& local);

    probes::CSpoolScope spool;
    CUICmFunction cf;
    std::unique_ptr<CResourceEnv> env;
    std::unique_ptr<CControlsPalette> palette;
};
