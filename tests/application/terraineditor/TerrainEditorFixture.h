// The terrain editor on the built "terraineditor.dat", made and set up by the palette manager with the
// whole interface, over a 1024 x 768 work area on the tests' clock; helpers that make terrains,
// send the editor its messages and read the pixels of its window's surface.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/TerrainAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/labs/TimeControls.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terraineditor/TerrainEditor.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxColor.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/PaletteManagerInterfaceFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

inline uint32_t gTerrainNow = 500000;
inline uint32_t TerrainTestClock()
{
    return ++gTerrainNow;
}

inline constexpr int32_t kGrid = 32;

class TerrainEditorTest : public PaletteInterfaceTest {
protected:
    void SetUp() override
    {
        PaletteInterfaceTest::SetUp();
        ASSERT_EQ(Create(), 0);
        CTimer::SetClock(&TerrainTestClock);
        // No menu waits for a user: each is answered with no choice unless a test chooses.
        CTerrainEditor::SetMenuTracker(
            [](CMenu&, const C2iVector&, intptr_t, int32_t&, bool&) { return false; });
        const tagRECT area {0, 0, 1024, 768};
        px::SetWorkArea(&area);
        editor = manager->TerrainEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->SetUp(), 0);
        ASSERT_EQ(CResourceEnv::CreateData(env, "terraineditor.dat", CFile::kPermRead), 0);
    }
    void TearDown() override
    {
        if (editor->Visible())
            static_cast<void>(Send("cancel"));
        delete env;
        env = nullptr;
        px::SetWorkArea(nullptr);
        CTerrainEditor::SetMenuTracker(nullptr);
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        PaletteInterfaceTest::TearDown();
    }

    CDocWindow& Window() { return *manager->DocWindow(); }
    CTelmo3dDocument& Doc() { return Window().Document(); }
    // A new selected terrain of kGrid x kGrid cells, every elevation the same.
    C3dHeightField* NewTerrain(uint16_t level = 1000)
    {
        EXPECT_EQ(Window().CreateTerrain(), 0);
        auto* terrain = dynamic_cast<C3dHeightField*>(Doc().Selection().First());
        EXPECT_NE(terrain, nullptr);
        EXPECT_EQ(terrain->Resample(kGrid), 0);
        Fill(*terrain, level);
        return terrain;
    }
    static void Fill(C3dHeightField& terrain, uint16_t level)
    {
        ASSERT_EQ(terrain.MakeElevationsPrivate(), 0);
        const C3dHeightField::CMemHolder hold(terrain, true);
        ASSERT_TRUE(hold.IsHeld());
        std::fill(terrain.Elevations(), terrain.Elevations() + kGrid * kGrid, level);
    }
    static uint16_t Level(const C3dHeightField& terrain)
    {
        uint16_t value = 0;
        EXPECT_EQ(terrain.GetElevation(1, 1, value), 0);
        return value;
    }
    bool InScene(const C3dObject* object)
    {
        C3dBaseSys* system = Doc().ObjectSystem();
        CHolder hold(system);
        for (uint32_t i = 0; i < system->Count(); ++i)
            if (system->Entries()[i].object == object)
                return true;
        return false;
    }
    uint32_t SceneCount()
    {
        C3dBaseSys* system = Doc().ObjectSystem();
        return system->Count();
    }
    int32_t Send(const char* name, const char* group = "terrain editor")
    {
        const CUIMessage message(CUIMessage::kCommand, name, "", group, 0);
        return editor->HandleUIMessage(message);
    }
    // Opens the editor on the selection as the document window does.
    void Edit()
    {
        ASSERT_EQ(Window().EditSelectedObject(), kUITaken);
        ASSERT_TRUE(editor->Visible());
    }
    CElement* Find(const char* name) const { return FindChildElement(editor->HoElement(), name); }
    uint32_t Shown(int32_t x, int32_t y)
    {
        editor->UpdateNow();
        CArgbSurface* surface = px::WinSurface(editor->DestWindow());
        EXPECT_NE(surface, nullptr);
        return surface != nullptr ? surface->Pixel(x, y) & 0xFFFFFFu : 0;
    }
    z3dCAnimManager& Clock() { return Doc().Clock(); }
    // The button pressed, the pointer moved dx sideways (dy down) and released, as the window hears it.
    int32_t Press(const char* name, int32_t dx = 0, int32_t dy = 0)
    {
        CElement* button = Find(name);
        EXPECT_NE(button, nullptr) << name;
        if (button == nullptr)
            return kErrNotFound;
        const CiRect r = button->LocalLocation();
        const C2iVector at
            = button->LocalToPelixDesktop(C2iVector((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(6).Move(at.x + dx, at.y + dy).Hold(6).Release().Begin();
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(at);
        return editor->HandleButtonDown(&data);
    }

    CTerrainEditor* editor = nullptr;
    // The editor's interface file, opened once more for the tests to read.
    CResourceEnv* env = nullptr;
};
