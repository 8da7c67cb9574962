// Helpers of the resource-tool tests: manifests, their files and the built resource files in the
// resource tests' scratch folder, with the application's spool environment set up while a test runs.
#pragma once

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tools/restool/Png.h"
#include "tools/restool/ResBuild.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class ResToolTest : public ResourceEnvTest {
protected:
    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
        ScratchFolder::Write(PathOf(name), bytes);
    }

    void WritePng(const std::string& name, const SPixels& pixels) const
    {
        std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
        std::string why;
        ASSERT_TRUE(PngWrite(PathOf(name), pixels, why)) << why;
    }

    // Writes the manifest as "m.manifest" and builds "out.dat"; false with the message in error.
    bool Build(const std::string& manifest, std::string& error, const std::string& output = "out.dat") const
    {
        WriteFile("m.manifest", manifest);
        return BuildFromManifest(PathOf("m.manifest"), PathOf(output), error);
    }

    std::unique_ptr<CResourceEnv> OpenRead(const std::string& name) const
    {
        return std::make_unique<CResourceEnv>(CFileSp(PathOf(name).c_str()), CFile::kPermRead,
            CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
    }

    // Names in the scratch folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names = folder.Names();
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Tests of "system.dat" as the build makes it in the data folder beside the programs.
class SystemDataFixture : public ResToolTest {
protected:
    void SetUp() override
    {
        ResToolTest::SetUp();
        ASSERT_EQ(CResourceEnv::CreateData(m_env, "system.dat", CFile::kPermRead), 0);
    }
    void TearDown() override
    {
        delete m_env;
        m_env = nullptr;
        ResToolTest::TearDown();
    }

    CResourceEnv* m_env = nullptr;
};
