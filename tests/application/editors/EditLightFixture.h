// The light editor made by the palette manager with the whole interface on the built
// "editlight.dat", opened through the document window's "edit light" on new lights of the document,
// on the tests' clock; presses and drags through scripted input, typed values as the popup commits
// them.
#pragma once

#include "application/editing/LightAction.h"
#include "application/editors/EditLight.h"
#include "application/objects/lights/3dLight.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/PaletteManagerInterfaceFixture.h"
#include "tests/support/ScriptedInput.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline uint32_t gLightNow = 900000;
inline uint32_t LightTestClock()
{
    return ++gLightNow;
}

class EditLightTest : public PaletteInterfaceTest {
protected:
    void SetUp() override
    {
        PaletteInterfaceTest::SetUp();
        ASSERT_EQ(Create(), 0);
        CTimer::SetClock(&LightTestClock);
        const tagRECT area {0, 0, 1024, 768};
        px::SetWorkArea(&area);
        editor = CEditLight::Instance();
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override
    {
        CLightAction::s_takeLimit = -1;
        if (editor != nullptr && editor->Visible())
            static_cast<void>(Send("cancel", "time controls"));
        px::SetWorkArea(nullptr);
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        PaletteInterfaceTest::TearDown();
    }

    CTelmo3dDocument& Doc() { return manager->DocWindow()->Document(); }
    // A new light of the kind, selected alone, as the create palette makes it.
    C3dLight* NewLight(int32_t (CDocWindow::*create)())
    {
        EXPECT_EQ((manager->DocWindow()->*create)(), 0);
        return dynamic_cast<C3dLight*>(Doc().Selection().First());
    }
    void Select(const std::vector<C3dObject*>& objects)
    {
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        for (C3dObject* object : objects)
            ASSERT_EQ(Doc().Selection().Add(object, false), 0);
    }
    // The document window's route: the first selected object is a light.
    void Open()
    {
        static_cast<void>(manager->DocWindow()->EditSelectedObject());
        ASSERT_TRUE(editor->Visible());
    }
    int32_t Send(const char* name, const char* group = CEditLight::kTree, int32_t kind = CUIMessage::kCommand,
        intptr_t par0 = 0)
    {
        CUIMessage message(kind, name, "", group, 0);
        message.SetValue(1);
        message.SetPar0(par0);
        message.m_data[0] = int32_t(par0);
        return editor->HandleUIMessage(message);
    }
    // A typed value for the control, as the popup commits it.
    int32_t Type(const char* control, double value)
    {
        SetTextEditPopupLastValue(value);
        CUIMessage message(CUIMessage::kCommand, control, control, "text edit popup", 0);
        return editor->HandleUIMessage(message);
    }
    int32_t Tab(const char* control, bool shift)
    {
        CUIMessage message(CUIMessage::kCommand, "activate next te", control, "text edit popup", 0);
        message.m_data[0] = shift ? 1 : 0;
        return editor->HandleUIMessage(message);
    }
    CElement* Find(const char* name) const { return editor->Find(name); }
    static std::string TextOf(CElement* element)
    {
        const auto* text = dynamic_cast<CTxElement*>(element);
        return text != nullptr && text->TxString() != nullptr ? text->TxString() : "-";
    }
    std::string SliderText(const char* slider) const
    {
        return TextOf(FindChildElement(Find(slider), "slider text"));
    }
    std::string Text(const char* name) const { return TextOf(Find(name)); }
    // A press at the element's local point, moves by dx, dy on the way, and the release at the end
    // (inside unless told otherwise).
    void Drag(CElement* element, const C2iVector& local, int32_t dx, int32_t dy)
    {
        const C2iVector at = element->LocalToPelixDesktop(local);
        m_clock += 1000;
        sdltest::CScriptedInput input(m_clock);
        input.Press(at.x, at.y).Hold(2).Move(at.x + dx, at.y + dy).Hold(4).Release().Begin();
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(at);
        static_cast<void>(editor->HandleButtonDown(&data));
    }
    // A press at the element's local point, the moves the script lays out (given the press on the
    // desktop), and the release.
    void Drag(CElement* element, const C2iVector& local,
        const std::function<void(sdltest::CScriptedInput&, const C2iVector&)>& moves)
    {
        const C2iVector at = element->LocalToPelixDesktop(local);
        m_clock += 1000;
        sdltest::CScriptedInput input(m_clock);
        input.Press(at.x, at.y).Hold(2);
        moves(input, at);
        input.Hold(4).Release().Begin();
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(at);
        static_cast<void>(editor->HandleButtonDown(&data));
    }
    void CommandZ()
    {
        px::HeadlessSetKeyDown(px::kKeyControl, true);
        CPlatformData key(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 0, 0);
        key.SetMessage0('z');
        static_cast<void>(editor->HandleKeyDown(&key));
        px::HeadlessSetKeyDown(px::kKeyControl, false);
    }
    static float Opacity(CElement* element)
    {
        const CImElement* image = CImElement::Cast(element);
        return image != nullptr ? image->ImOpacity() : -1;
    }

    CEditLight* editor = nullptr;
    uint32_t m_clock = 1000;
};
