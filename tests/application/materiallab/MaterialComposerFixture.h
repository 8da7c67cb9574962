// The material lab on the built "materialcomposer.dat" beside the palette manager's document
// window, whose clock, selection and undo ring it uses; helpers that make and select spheres, click
// the lab's buttons and read its sliders and its window's pixels.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/MaterialAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/editing/undo/UndoableAction.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/presets/ObjMatPresets.h"
#include "application/shell/DocWindow.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/labs/TestLabFixture.h"
#include "tests/application/shell/PaletteManagerFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// A list of the test's own as the document's picture list while it lives.
class COwnPictureList {
public:
    COwnPictureList()
    {
        EXPECT_EQ(CPictTexture::CImageList::CreateFor(m_list), kErrNone);
        m_saved = CPictTexture::CImageList::ExchangeGlobal(m_list);
    }
    ~COwnPictureList()
    {
        CPictTexture::CImageList::ExchangeGlobal(m_saved);
        delete m_list;
    }
    COwnPictureList(const COwnPictureList&) = delete;
    COwnPictureList& operator=(const COwnPictureList&) = delete;
    CPictTexture::CImageList& List() { return *m_list; }

private:
    CPictTexture::CImageList* m_list = nullptr;
    CPictTexture::CImageList* m_saved = nullptr;
};

class MaterialComposerTest : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        gLabNow = 100000;
        CTimer::SetClock(&LabClock);
        ASSERT_EQ(CResourceEnv::CreateData(m_file, "materialcomposer.dat", CFile::kPermRead), 0);
        m_lab = std::make_unique<CMaterialComposer>(&manager->CmdFunction(), m_file);
        lab = m_lab.get();
        ASSERT_EQ(CMaterialComposer::Instance(), lab);
        ASSERT_EQ(lab->EnsureSetUp(), 0);
        double ten = 10;
        Doc().Clock().SetDuration(&ten);
    }
    void TearDown() override
    {
        if (lab != nullptr && lab->Visible())
            static_cast<void>(lab->Close(false));
        m_lab.reset();
        m_presets.reset();
        delete m_presetsFile;
        m_presetsFile = nullptr;
        delete m_file;
        m_file = nullptr;
        CIntlSupport::SetRadix('.');
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        PaletteManagerTest::TearDown();
    }
    C3dObject* Sphere(const char* name)
    {
        auto* object = dynamic_cast<C3dObject*>(C3dSphere::New());
        EXPECT_NE(object, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Register(object), 0);
        object->SetDefaults();
        object->SetName(name);
        if (object->Material() == nullptr)
            object->SetMaterial(C3dMaterial::CreateDefault());
        return object;
    }
    void Select(std::initializer_list<C3dObject*> objects)
    {
        ASSERT_EQ(manager->DocWindow()->RebuildDocumentTables(true), 0);
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        for (C3dObject* object : objects)
            ASSERT_EQ(Doc().Selection().Add(object, false), 0);
    }
    // The lab opened on the objects selected, as the modal level.
    void OpenOn(std::initializer_list<C3dObject*> objects)
    {
        Select(objects);
        ASSERT_EQ(lab->Open(), 0);
        lab->EnterModality(0);
    }
    int32_t Click(const char* name, const char* group)
    {
        CUIMessage message(CUIMessage::kCommand, name, "", group, 0);
        return lab->HandleUIMessage(message);
    }
    // A press through the lab's window at a desktop point, as the event loop hands it on.
    int32_t PressAt(const C2iVector& at)
    {
        CPlatformData press(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        press.SetPointerLoc(at);
        return lab->HandleButtonDown(&press);
    }
    std::string Text(int32_t slider) const
    {
        CTxElement* text = lab->SliderText(slider);
        return text != nullptr && text->TxString() != nullptr ? text->TxString() : "";
    }
    // The lab window's pixel at a point of an element (0x00RRGGBB).
    uint32_t Pixel(const CElement* element, int32_t x, int32_t y) const
    {
        CArgbSurface* surface = px::WinSurface(lab->DestWindow());
        EXPECT_NE(surface, nullptr);
        const CiRect r = element->LocalToPelixDesktop(element->LocalLocation());
        const C2iVector origin = lab->Destination().TopLeft();
        return surface ? surface->Pixel(r.left - origin.x + x, r.top - origin.y + y) & 0xFFFFFFu : 0;
    }
    // The entry of its image list an image element shows.
    static uint32_t ImageEntry(const CImElement* element)
    {
        for (uint32_t n = 0; element != nullptr && n < element->IxImage()->Entries(); ++n)
            if (element->Image() == element->IxImage()->Image(n))
                return n;
        return UINT32_MAX;
    }
    uint32_t BarImage(int32_t slider) const { return ImageEntry(lab->SliderBar(slider)); }
    // A key as the program hands it to its windows (a key-down or a character): the key in the
    // first message word.
    static CPlatformData KeyDown(uint32_t key, uint32_t message = px::kWmKeyDown)
    {
        CPlatformData data(CPlatformData::kNoWindow, message, 0, 0);
        data.SetMessage0(key);
        return data;
    }
    const CUndoableAction* Top() { return Doc().UndoRing().TopAction(); }
    // The pointer a few pixels inside an element.
    static void PointInto(const CElement* element)
    {
        const CiRect r = element->LocalToPelixDesktop(element->LocalLocation());
        px::HeadlessSetCursor(r.left + 5, r.top + 5);
    }
    // The application clock moved on until the hover help may be looked up again.
    static void WaitForHoverTicks()
    {
        const uint32_t start = CTimer::Ticks();
        while (CTimer::Ticks() - start < CMaterialComposer::kHoverTicks)
            CTimer::Ticks();
    }

    // A preset library of the test's own on the built "objmatpresets.dat", its folders below
    // roots, made on first use and given to the lab.
    CObjMatPresets* PresetLibrary(const std::string& installed, const std::string& user)
    {
        if (m_presets == nullptr) {
            EXPECT_EQ(CResourceEnv::CreateData(m_presetsFile, "objmatpresets.dat", CFile::kPermRead), 0);
            m_presets = std::make_unique<CObjMatPresets>(&manager->CmdFunction(), m_presetsFile);
            EXPECT_EQ(m_presets->EnsureSetUp(), 0);
            lab->SetPresetLibrary(m_presets.get());
        }
        m_presets->SetRoots(installed, user);
        return m_presets.get();
    }

    CMaterialComposer* lab = nullptr;

    CResourceEnv* File() const { return m_file; }

private:
    CResourceEnv* m_file = nullptr;
    CResourceEnv* m_presetsFile = nullptr;
    std::unique_ptr<CObjMatPresets> m_presets;
    std::unique_ptr<CMaterialComposer> m_lab;
};
