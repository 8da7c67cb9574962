// The sky lab made and set up by the palette manager with the whole interface on the built
// "editskyfog.dat", opened through its command on the document's sky, sun and cloud textures, on
// the tests' clock; presses and drags through scripted input.
#pragma once

#include "application/skyeditor/SkySession.h"
#include "application/skylab/EditSkyFog.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/PaletteManagerInterfaceFixture.h"
#include "tests/support/ScriptedInput.h"

#include <gtest/gtest.h>
#include <string>

inline uint32_t gSkyLabNow = 700000;
inline uint32_t SkyLabTestClock()
{
    return ++gSkyLabNow;
}

class EditSkyFogTest : public PaletteInterfaceTest {
protected:
    // A text element's string, "" for another element or none.
    static std::string Text(CElement* element)
    {
        const auto* text = dynamic_cast<CTxElement*>(element);
        return text != nullptr && text->TxString() != nullptr ? text->TxString() : "";
    }

    void SetUp() override
    {
        PaletteInterfaceTest::SetUp();
        ASSERT_EQ(Create(), 0);
        CTimer::SetClock(&SkyLabTestClock);
        const tagRECT area {0, 0, 1024, 768};
        px::SetWorkArea(&area);
        lab = CEditSkyFog::SkyLab();
        ASSERT_NE(lab, nullptr);
    }
    void TearDown() override
    {
        if (lab != nullptr && lab->Visible())
            static_cast<void>(Send("cancel", "time controls"));
        px::SetWorkArea(nullptr);
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        PaletteInterfaceTest::TearDown();
    }

    CSkySettings& Current() { return manager->SkySession()->CurrentSkySettings(); }
    CSkySettings& S() { return lab->Settings(); }
    CTelmo3dDocument& Doc() { return manager->DocWindow()->Document(); }
    // 'skyl', as the menu and its key send it.
    int32_t OpenLab()
    {
        uint32_t code = FourCharCode("skyl");
        return manager->HandleMenuCommand(code);
    }
    int32_t Send(const char* name, const char* group = CEditSkyFog::kTree,
        int32_t kind = CUIMessage::kCommand, intptr_t data = 0)
    {
        CUIMessage message(kind, name, "", group, 0);
        message.m_data[0] = data;
        return lab->HandleUIMessage(message);
    }
    // A typed value for the field, as the text edit popup commits it.
    int32_t Type(const char* field, double value)
    {
        SetTextEditPopupLastValue(value);
        CUIMessage message(CUIMessage::kCommand, field, field, "text edit popup", 0);
        return lab->HandleUIMessage(message);
    }
    CElement* Find(const char* name) const { return FindChildElement(lab->HoElement(), name); }
    C2iVector Desktop(const CElement* element, const C2iVector& local) const
    {
        return element->LocalToPelixDesktop(local);
    }
    // A press offered to the lab at the element's local point; the scripted input begun before.
    int32_t PressAt(CElement* element, const C2iVector& local)
    {
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(element->LocalToPelixDesktop(local));
        return lab->HandleButtonDown(&data);
    }
    // A press at the element's local point, a move by (dx, dy) and the release.
    int32_t Drag(CElement* element, const C2iVector& local, int32_t dx, int32_t dy)
    {
        const C2iVector at = Desktop(element, local);
        m_clock += 1000;
        sdltest::CScriptedInput input(m_clock);
        input.Press(at.x, at.y).Hold(2).Move(at.x + dx, at.y + dy).Hold(4).Release().Begin();
        return PressAt(element, local);
    }

    CEditSkyFog* lab = nullptr;
    uint32_t m_clock = 1000;
};
