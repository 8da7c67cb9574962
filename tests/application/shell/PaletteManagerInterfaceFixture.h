// The palette manager making the whole interface on the built data folder, as the program does with
// a display, in a per-user folder of its own; "system.dat" as the application's resource file.
#pragma once

#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/PrefsBlock.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"
#include "tests/support/RecoveryPause.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

class PaletteInterfaceTest : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        sdltest::ResetLayer();
        m_pictures.emplace();
        ASSERT_TRUE(PictureListGuard::Ready());
        ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
        appEnv = std::make_unique<CApplResEnv>(system);
        ResetPrefsBlock();
        Remake();
    }
    void TearDown() override
    {
        Destroy();
        ResetPrefsBlock();
        appEnv.reset();
        delete system;
        system = nullptr;
        m_pictures.reset();
        sdltest::ResetLayer();
        ResourceEnvTest::TearDown();
    }

    // A fresh manager that makes the whole interface.
    void Remake()
    {
        Destroy();
        manager = std::make_unique<CPaletteManager>();
        manager->SetFullInterface(true);
    }
    void Destroy()
    {
        if (!manager)
            return;
        static_cast<void>(manager->DestroyPalettes());
        manager.reset();
    }
    // The whole interface, made under a pool limit of 0 with recovery once in each process (see
    // CRecoveryPause).
    int32_t Create()
    {
        static bool built = false;
        const CRecoveryPause pause(built);
        return manager->CreatePalettes("data/");
    }
    // The block as the next run finds it: what this run stored, as the persistency store keeps it.
    void Restart()
    {
        static_cast<void>(manager->DestroyPalettes());
        const CPrefsBlock kept = PrefsBlock();
        Remake();
        ASSERT_EQ(Create(), 0);
        PrefsBlock() = kept;
        PrefsBlock().restoreState = 1;
    }

    const appltest::CUserFolder user;
    CResourceEnv* system = nullptr;
    std::unique_ptr<CApplResEnv> appEnv;
    std::unique_ptr<CPaletteManager> manager;

private:
    std::optional<PictureListGuard> m_pictures;
};
