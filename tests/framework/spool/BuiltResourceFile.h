// A resource file a test has just built, opened for reading.
#pragma once

#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class CBuiltResourceFile {
public:
    CBuiltResourceFile() = delete;
    // The file at path opened read-only; a file that does not open as resources is reported.
    static std::unique_ptr<CResourceEnv> Open(const std::string& path)
    {
        auto env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead,
            CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
        EXPECT_TRUE(env->IsValid());
        return env;
    }
};
