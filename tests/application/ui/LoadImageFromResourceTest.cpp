/*
 * Calls LoadImageFromResource with three environments it must refuse: none, a plain spool
 * environment, and a resource environment over a pool of its own. Each call must answer its own
 * result code and leave the image pointer null. The last one must also leave the pool's use
 * unchanged.
 */
#include "application/ui/LoadImageFromResource.h"

#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemPool.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const CImParms kPicture(true, CImResRef(5, false));

} // namespace

using LoadImageFromResourceTest = ResourceEnvTest;

TEST_F(LoadImageFromResourceTest, TheFileIsCheckedBeforeAnyImageIsMade)
{
    // The pointer starts as its own address, which is not null, so a null afterwards must have
    // been written by the call.
    CImage* image = reinterpret_cast<CImage*>(&image);
    EXPECT_EQ(LoadImageFromResource(image, CImCreation(nullptr, 0, 0), kPicture), 15);
    EXPECT_EQ(image, nullptr);
    {
        CSpoolEnv spool;
        EXPECT_EQ(LoadImageFromResource(image, CImCreation(&spool, 0, 0), kPicture), 14);
        EXPECT_EQ(image, nullptr);
    }

    // A resource file of another memory pool: its pixels could not move with the image.
    CMemPool pool(size_t(1) << 24);
    const std::string path = PathOf("pool.res");
    CResourceEnv env(
        CFileSp(path.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, nullptr, nullptr, &pool);
    ASSERT_TRUE(env.IsValid()) << env.ResResult();
    // Read once the environment is open, so that only what the load itself takes would show.
    const size_t before = pool.Used();
    image = reinterpret_cast<CImage*>(&image);
    EXPECT_EQ(LoadImageFromResource(image, CImCreation(&env, 0, 0), kPicture), 16);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(pool.Used(), before);
}
