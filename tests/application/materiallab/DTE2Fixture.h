// The deep texture editor on the built "DTEditors.dat", set up, beside the preset library and a
// document window with a new document; a listener that hears every broadcast of the interface
// command function first, a menu tracker that answers the editor's menus with a chosen position,
// and helpers that press, type and build textures and texture presets.
#pragma once

#include "application/materiallab/DTE2.h"
#include "application/materials/texture/3dTexture.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/presets/ObjMatPresetsDocumentFixture.h"
#include "tests/support/ListenFirst.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct SDteHeard {
    int32_t kind = 0;
    std::string name;
    std::string group;
    intptr_t data[2] = {};
};

class DTE2Test : public ObjMatPresetsDocumentTest {
protected:
    void SetUp() override
    {
        ObjMatPresetsDocumentTest::SetUp();
        gPosition = 0;
        gMenuItems = 0;
        ASSERT_EQ(CResourceEnv::CreateData(m_file, "DTEditors.dat", CFile::kPermRead), 0);
        editor = std::make_unique<CDTE2>(&cf, m_file);
        ASSERT_TRUE(editor->IsValid());
        ASSERT_EQ(CDTE2::Instance(), editor.get());
        editor->SetDocWindow(window.get());
        editor->SetPresetLibrary(palette.get());
        CDTE2::SetMenuTracker(&Answer);
        // The listener goes first, so it hears what the windows take.
        ASSERT_TRUE(sdltest::ListenFirst(cf, intptr_t(this), &Listen));
        ASSERT_EQ(editor->EnsureSetUp(), 0);
    }
    void TearDown() override
    {
        if (palette && palette->Visible()) {
            static_cast<void>(palette->LeaveModality());
            palette->Hide();
        }
        editor.reset();
        cf.RemoveTarget(intptr_t(this));
        CDTE2::SetMenuTracker(nullptr);
        CDTE2::SetTextureMaker(nullptr);
        CObjMatPresets::SetMenuTracker(nullptr);
        delete m_file;
        m_file = nullptr;
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        ObjMatPresetsDocumentTest::TearDown();
    }

    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto* message = dynamic_cast<const CUIMessage*>(parms);
        if (message == nullptr)
            return 0;
        auto* test = reinterpret_cast<DTE2Test*>(self);
        SDteHeard h;
        h.kind = message->m_kind;
        h.name = message->m_name;
        h.group = message->m_group;
        h.data[0] = message->m_data[0];
        h.data[1] = message->m_data[1];
        test->heard.push_back(h);
        if (test->onHeard)
            test->onHeard(h);
        return 0;
    }
    // The broadcasts of that name.
    std::vector<SDteHeard> Heard(const char* name) const
    {
        std::vector<SDteHeard> out;
        for (const SDteHeard& h : heard)
            if (h.name == name)
                out.push_back(h);
        return out;
    }

    // Answers the editor's menus with the item at gPosition (none for 0); notes the item count.
    static bool Answer(
        CMenu& menu, CMenu* const*, uint32_t, const C2iVector&, intptr_t, CMenu*& chosen, int32_t& position)
    {
        gMenuItems = menu.Count();
        if (gPosition <= 0)
            return false;
        chosen = &menu;
        position = gPosition;
        return true;
    }

    // The text of a menu's item (counted from 0), the menu held meanwhile.
    static std::string ItemText(CMenu* menu, int32_t index)
    {
        const CHolder hold(menu);
        return menu->Entries()[index].Text();
    }
    CElement* Find(const char* name) const { return FindChildElement(editor->HoElement(), name); }
    CImElement* Image(const char* name) const { return dynamic_cast<CImElement*>(Find(name)); }
    CTxElement* Text(const char* name) const { return dynamic_cast<CTxElement*>(Find(name)); }
    bool Lit(const char* name) const { return Image(name) != nullptr && Image(name)->ImOpacity() != 0.0f; }
    // A message of one of the editor's elements, as its press sends it.
    int32_t Send(const char* name, const char* group, const C2iVector& at = C2iVector(0, 0))
    {
        CUIMessage message(CUIMessage::kCommand, name, "", group, 0);
        message.m_point1 = at;
        return editor->HandleUIMessage(message);
    }
    // The desktop point at an element's local point.
    C2iVector Desktop(const char* name, const C2iVector& local) const
    {
        return Find(name)->LocalToPelixDesktop(local);
    }
    C2iVector Middle(const char* name) const
    {
        const CiRect r = Find(name)->LocalLocation();
        return Desktop(name, C2iVector((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // A press handed to the editor at a desktop point; the scripted input begun before.
    int32_t PressAt(const C2iVector& at)
    {
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(at);
        return editor->HandleButtonDown(&data);
    }
    // The press procedure of an element run for a press at a desktop point; the scripted input
    // begun before.
    int32_t PressOn(const char* name, const C2iVector& at)
    {
        CElement* element = Find(name);
        CElement* hit = nullptr;
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(at);
        return element->TButton()(element, hit, element->PelixDesktopToLocal(at), data);
    }
    // A click (press, a few readings, release) at the middle of an element.
    int32_t Click(const char* name)
    {
        const C2iVector at = Middle(name);
        sdltest::CScriptedInput input;
        input.Press(at.x, at.y).Hold(4).Release().Begin();
        return PressAt(at);
    }
    // A key typed into the editor's window as SDL delivers it, with Control (the command key) held
    // when asked, dispatched by the application.
    void Type(SDL_Keycode key, bool command)
    {
        const px::Window w = editor->DestWindow();
        if (command)
            sdltest::PushKey(w, SDLK_LCTRL, true);
        sdltest::PushKey(w, key, true);
        // Control is asked while the key is handled: it is still held then.
        for (int i = 0; i < 4; ++i)
            CPlatform::Appl()->Dispatch();
        sdltest::PushKey(w, key, false);
        if (command)
            sdltest::PushKey(w, SDLK_LCTRL, false);
        for (int i = 0; i < 4; ++i)
            CPlatform::Appl()->Dispatch();
    }
    // A key-down as the window layer hands it to the canvas, Message0 the key; Control held when asked.
    int32_t KeyDown(uint32_t key, bool command)
    {
        px::HeadlessSetKeyDown(px::kKeyControl, command);
        CPlatformData data;
        data.SetWindow(editor->DestWindow());
        data.SetMessage(CPlatformData::kKeyDown);
        data.SetWParam(key);
        data.SetMessage0(key);
        data.SetMessage1(key);
        const int32_t r = editor->HandleKeyDown(&data);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        return r;
    }

    // A texture of count components whose component k has noise code 2565 + 4k, output mask 2 (the
    // second also bump when asked), colour mode 6 and three colours of its own.
    static void Fill(C3dTexture& texture, int32_t count, bool secondBumps = false, const char* name = "Made")
    {
        texture.SetDefaults();
        C3dTexture::SData& d = texture.Data();
        d.count = count;
        d.blendMode2 = 3;
        d.blendMode3 = 6;
        d.colorMap.mode = 4;
        for (int32_t k = 0; k < 3; ++k) {
            CTextureComponent& c = d.components[k];
            c.outputMask = CTextureComponent::kOutputColor | CTextureComponent::kOutputValue;
            if (k == 1 && secondBumps)
                c.outputMask |= CTextureComponent::kOutputVector;
            c.noiseCode = 2565 + 4 * k;
            c.scale[0] = c.scale[1] = c.scale[2] = float(200 + 50 * k);
            c.colorMap.mode = 6;
            for (int32_t j = 0; j < 3; ++j)
                c.colorMap.colors[j] = CImVector(0xFF000000u | uint32_t(0x203040 * (k + 1) + 0x40 * j));
        }
        for (int32_t j = 0; j < 3; ++j)
            d.colorMap.colors[j] = CImVector(0xFF102030u + uint32_t(0x101010 * j));
        texture.SetName(name);
        texture.UpdateComponents(true);
    }
    // Texture presets, one per name, in the user's collection "Presets" of the folder "Editor",
    // which becomes the library's texture folder.
    void TexturePresets(const std::vector<std::pair<std::string, int32_t>>& presets)
    {
        palette->SetKind(kTexturePresets);
        OpenUserCollection("Editor");
        for (const auto& [name, count] : presets) {
            C3dTexture texture;
            Fill(texture, count, false, name.c_str());
            ASSERT_EQ(texture.CopyTo(*palette->WorkTexture()), 0);
            ASSERT_TRUE(add->SetName(name.c_str()));
            ASSERT_EQ(palette->AddPreset(), 26);
        }
        ASSERT_EQ(palette->CloseCollection(), 0);
        UseFolder(Folder(User(), "Editor"));
    }
    static bool SameComponent(const CTextureComponent& a, const CTextureComponent& b)
    {
        C3dTexture x;
        C3dTexture y;
        x.Data().components[0] = a;
        y.Data().components[0] = b;
        return C3dTexture::SameSettings(x.Data(), y.Data());
    }

    static inline int32_t gPosition = 0;
    static inline uint32_t gMenuItems = 0;
    CResourceEnv* m_file = nullptr;
    std::unique_ptr<CDTE2> editor;
    std::vector<SDteHeard> heard;
    std::function<void(const SDteHeard&)> onHeard;
};
