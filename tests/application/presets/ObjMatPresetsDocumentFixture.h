// The preset library beside a document window with a new document, the delete dialog, and helpers
// that make scene objects and material presets.
#pragma once

#include "application/materials/material/3dMaterial.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/presets/DeletePreset.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "tests/application/presets/ObjMatPresetsFixture.h"
#include "tests/support/PoolFailures.h"

#include <memory>
#include <string>

class ObjMatPresetsDocumentTest : public ObjMatPresetsTest {
protected:
    void SetUp() override
    {
        const pool_failures::CSetUpScope setUp;
        ObjMatPresetsTest::SetUp();
        ASSERT_EQ(CResourceEnv::CreateData(m_deleteFile, "deletepreset.dat", CFile::kPermRead), 0);
        remove = std::make_unique<CDeletePreset>(&cf, m_deleteFile);
        palette->SetDialogs(add.get(), remove.get());
        window = std::make_unique<CDocWindow>(&cf, interface);
        ASSERT_TRUE(window->IsValid());
        const C2iVector size(64, 48);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
        palette->SetDocWindow(window.get());
        m_objectsInView = PrefsBlock().objectsInView;
    }
    void TearDown() override
    {
        PrefsBlock().objectsInView = m_objectsInView;
        palette->SetTarget(nullptr);
        palette->SetDocWindow(nullptr);
        static_cast<void>(palette->CloseCollection());
        if (m_paletteData) {
            // A palette on a file of the test's own goes before that file.
            palette.reset();
            m_paletteData.reset();
        }
        window.reset();
        remove.reset();
        delete m_deleteFile;
        m_deleteFile = nullptr;
        ObjMatPresetsTest::TearDown();
    }

    CTelmo3dDocument& Doc() { return window->Document(); }

    // A scene object of the document, made by its class's factory.
    template<typename Kind> C3dObject* Make(const char* name, C3dBase* (*factory)() = &Kind::New)
    {
        auto* object = dynamic_cast<C3dObject*>(factory());
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        EXPECT_EQ(Doc().ObjectSystem()->Register(object), 0);
        object->SetDefaults();
        object->SetName(name);
        return object;
    }
    C3dGroup* GroupOf(std::initializer_list<C3dObject*> members)
    {
        auto* group = dynamic_cast<C3dGroup*>(Make<C3dGroup>("group", &C3dGroup::Create));
        for (C3dObject* member : members) {
            EXPECT_EQ(member->LinkTo(group, {.keepKeys = true}), 0);
            member->SetFlags2(C3dObject::kLinkedChild, false);
        }
        return group;
    }

    // A palette file of a test's own, closed after the palette on it however the test ends.
    std::unique_ptr<CResourceEnv> m_paletteData;
    CResourceEnv* m_deleteFile = nullptr;
    std::unique_ptr<CDeletePreset> remove;
    std::unique_ptr<CDocWindow> window;
    int32_t m_objectsInView = 0;
};
