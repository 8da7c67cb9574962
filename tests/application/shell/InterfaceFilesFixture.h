// The built "system.dat" as the application's resource file and "docwindow.dat" as the document
// window's interface file, with an interface command function for the window. Fixtures that make
// a window delete it before this TearDown.
#pragma once

#include "application/ui/UICmFunction.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

class InterfaceFilesTest : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
        appEnv = std::make_unique<CApplResEnv>(system);
        ASSERT_EQ(CResourceEnv::CreateData(interface, "docwindow.dat", CFile::kPermRead), 0);
    }
    void TearDown() override
    {
        delete interface;
        interface = nullptr;
        appEnv.reset();
        delete system;
        system = nullptr;
        ResourceEnvTest::TearDown();
    }

    CResourceEnv* system = nullptr;
    CResourceEnv* interface = nullptr;
    std::unique_ptr<CApplResEnv> appEnv;
    CUICmFunction cf;
};
