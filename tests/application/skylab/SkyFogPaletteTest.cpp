#include "application/skylab/SkyFogPalette.h"

#include "application/editing/SkyAction.h"
#include "application/editing/UndoManager.h"
#include "application/render/sky/3dSky.h"
#include "application/skyeditor/SkySession.h"
#include "framework/elements/ElSystem.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/IxImage.h"
#include "platform/HeadlessInput.h"
#include "tests/application/palettes/IconPaletteFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kTaken = kErrNotHandled;

uint32_t PixelAt(CImage* image, int32_t x, int32_t y)
{
    const CImNavigator nav(image);
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0;
}

} // namespace

class SkyFogPaletteTest : public IconPaletteTest<CSkyFogPalette> {
protected:
    void SetUp() override
    {
        SetUpPalette("skyfogpalette.dat");
        manager->CreateSkySession();
        ShowPalette();
        static_cast<void>(palette->Update(true));
    }
    CSkySettings& S() { return manager->SkySession()->CurrentSkySettings(); }
    // A kind-1 message of the palette's group.
    int32_t Command(const char* name, intptr_t value, intptr_t data = 0)
    {
        CUIMessage message(CUIMessage::kCommand, name, nullptr, CSkyFogPalette::kTree, 0);
        message.SetValue(value);
        message.m_data[0] = data;
        return palette->HandleUIMessage(message);
    }
    // A drag from the element's local point by (dx, dy) in one step.
    int32_t Drag(const char* name, const C2iVector& local, int32_t dx, int32_t dy)
    {
        CElement* element = Find(name);
        EXPECT_NE(element, nullptr) << name;
        const C2iVector at = Desktop(element, local);
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(2).Move(at.x + dx, at.y + dy).Hold(4).Release().Begin();
        return PressAt(element, local);
    }
    CUndoableAction* TopUndo() { return Doc().UndoRing().TopAction(); }
};

TEST_F(SkyFogPaletteTest, SetUpBindsEveryElementAndTheMenusLoad)
{
    for (const char* name : {"create text", "edit text", "talk text", "create plopup", "edit plopup",
             "sky&fog plopup", "sky&fog text", "sky mode", "shadow intensity", "haze intensity",
             "cloud height", "cloud cover", "fog height & intensity", "sky mode picker",
             "shadow intensity picker", "fog height & intensity picker", "haze intensity picker",
             "cloud height picker", "cloud cover picker", "sun picker", "cloud freq & amp",
             "sun light control", "sky lab button", "randomize button", "sun / moon", "sky mode menu",
             "sky&fog menu", "sky 0 dot", "sky 1 dot", "sky 2 dot", "sky 3 dot", "sky 4 dot", "sky 5 dot"})
        EXPECT_NE(Find(name), nullptr) << name;
    EXPECT_NE(Find("sky mode")->TButton(), nullptr);
    EXPECT_NE(Find("sky 3 dot")->TButton(), nullptr);
    EXPECT_EQ(Find("sky 3 dot")->UserData(CExObject::kUser0), 3);
    EXPECT_EQ(Find("cloud cover")->UserData(CExObject::kUser1), CSkyFogPalette::kScrubCursor);
    EXPECT_EQ(Find("fog height & intensity")->UserData(CExObject::kUser1), CSkyFogPalette::kTwoWayCursor);
    // Menus 200 and 201: the sky modes and the options.
    gChoice = 0;
    const CUIMessage at(CUIMessage::kCommand, "sky mode menu", nullptr, CSkyFogPalette::kTree, 0);
    EXPECT_EQ(palette->ShowSkyModeMenu(at), kTaken);
    ASSERT_EQ(gMenus, 1);
    EXPECT_EQ(palette->ShowSkyFogMenu(at), kTaken);
    EXPECT_EQ(gMenus, 2);
}

TEST_F(SkyFogPaletteTest, PictureIndexRules)
{
    EXPECT_EQ(CSkyFogPalette::SinglePicture(50, 11), 5u);
    EXPECT_EQ(CSkyFogPalette::SinglePicture(0.9f, 11), 0u);
    EXPECT_EQ(CSkyFogPalette::SinglePicture(100, 11), 10u);
    EXPECT_EQ(CSkyFogPalette::SinglePicture(1, 11), 1u);
    EXPECT_EQ(CSkyFogPalette::FogPicture(50, 0, 72), 3u);
    EXPECT_EQ(CSkyFogPalette::FogPicture(0, 100, 72), 66u);
    EXPECT_EQ(CSkyFogPalette::FogPicture(100, 100, 72), 71u);
    EXPECT_EQ(CSkyFogPalette::FogPicture(100, 100, 40), 39u);
}
