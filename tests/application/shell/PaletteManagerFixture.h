// The palette manager on the built data folder with its document window, the program-wide
// picture list made when there is none, and "system.dat" as the application's resource file.
#pragma once

#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

class PaletteManagerTest : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        m_pictures.emplace();
        ASSERT_TRUE(PictureListGuard::Ready());
        ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
        appEnv = std::make_unique<CApplResEnv>(system);
        manager = std::make_unique<CPaletteManager>();
        ASSERT_EQ(manager->OpenInterfaceFiles(InterfaceFolder().c_str()), 0);
        ASSERT_EQ(manager->NewDocumentWindow(), 0);
    }
    void TearDown() override
    {
        static_cast<void>(manager->DestroyPalettes());
        manager.reset();
        appEnv.reset();
        delete system;
        system = nullptr;
        m_pictures.reset();
        ResourceEnvTest::TearDown();
    }

    CTelmo3dDocument& Doc() { return manager->DocWindow()->Document(); }
    // The folder of the interface files, below the program or absolute; the spool environment is
    // made when it is asked for.
    virtual std::string InterfaceFolder() { return "data/"; }

    CResourceEnv* system = nullptr;
    std::unique_ptr<CApplResEnv> appEnv;
    std::unique_ptr<CPaletteManager> manager;

private:
    std::optional<PictureListGuard> m_pictures;
};
