// The sky and fog palette on its built interface file beside the palette manager's document window,
// with the sky session made, shown and read from the document's sky; drags by scripted input.
#pragma once

#include "application/skylab/SkyFogPalette.h"

#include "application/skyeditor/SkySession.h"
#include "tests/application/palettes/IconPaletteFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedInput.h"

class SkyFogPaletteFixture : public IconPaletteTest<CSkyFogPalette> {
protected:
    void SetUp() override
    {
        if (m_onScreen && !shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        m_setUp = true;
        SetUpPalette("skyfogpalette.dat");
        manager->CreateSkySession();
        ShowPalette();
        palette->ToFront();
        static_cast<void>(palette->Update(true));
    }
    void TearDown() override
    {
        if (m_setUp)
            IconPaletteTest<CSkyFogPalette>::TearDown();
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
        // Each drag a second after the last, so that none completes a double click.
        m_clock += 1000;
        sdltest::CScriptedInput input(m_clock);
        input.Press(at.x, at.y).Hold(2).Move(at.x + dx, at.y + dy).Hold(4).Release().Begin();
        return PressAt(element, local);
    }
    // Two presses and releases at the element's middle, quickly enough for a double click.
    void DoubleClick(const char* name)
    {
        CElement* element = Find(name);
        ASSERT_NE(element, nullptr) << name;
        const CiRect bounds = element->LocalLocation();
        const C2iVector local((bounds.right - bounds.left) / 2, (bounds.bottom - bounds.top) / 2);
        const C2iVector at = Desktop(element, local);
        m_clock += 1000;
        sdltest::CScriptedInput input(m_clock);
        input.Press(at.x, at.y).Hold(2).Release().Press(at.x, at.y).Hold(2).Release().Begin();
        PressAt(element, local);
        PressAt(element, local);
    }
    CUndoableAction* TopUndo() { return Doc().UndoRing().TopAction(); }

    uint32_t m_clock = 1000;
    // Set by the screenshot tests: without a display they skip before anything is made.
    bool m_onScreen = false;
    bool m_setUp = false;
};
