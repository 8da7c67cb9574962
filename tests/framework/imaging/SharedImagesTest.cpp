/*
 * Tests three ways to get an image out of a resource file. LoadSharedImage hands out one read-only
 * image and counts its users, CreateImage makes an image that the caller deletes, and
 * CreateImageResource makes a writable copy in the application's own spool environment. The
 * fixture stores images 5 and 6 in a resource file, and the tests compare pixels, user counts and
 * result codes. Shared images go back through ReleaseSharedResource, the others through delete.
 */
#include "framework/imaging/SharedImages.h"

#include "framework/foundation/MemPool.h"
#include "framework/spool/SharedResource.h"
#include "tests/framework/imaging/ImageListSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace imagelist;

CImParms Restoring(const CImResRef& ref)
{
    return CImParms(true, ref);
}

class SharedImagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // both images being stored.
        ASSERT_TRUE(file.IsValid());
        // Image 5 is 3 by 2, hence the six pixels compared below, and can also be found as "five".
        // Image 6 is 1 by 2 and has no name.
        ASSERT_EQ(AddImage(file, 5, 3, 2, "five"), 0);
        ASSERT_EQ(AddImage(file, 6, 1, 2), 0);
    }

    CImCreation Creation() const { return CImCreation(&file.Env(), 0, 0); }

    CResFile file;
};

} // namespace

TEST_F(SharedImagesTest, TwoLoadsShareOneImage)
{
    CImage* first = nullptr;
    CImage* second = nullptr;
    ASSERT_EQ(LoadSharedImage(first, Creation(), Restoring(CImResRef(5, false))), 0);
    ASSERT_EQ(LoadSharedImage(second, Creation(), Restoring(CImResRef(5, false))), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(SharedUsers(file.Env(), first), 2u);
    EXPECT_TRUE(first->IsReadOnly());
    EXPECT_EQ(first->UnitsPerRow(), 3u);
    EXPECT_EQ(PixelsOf(first), StoredPixels(5, 6));

    // The shared image is linked to the resource, so no own image can be.
    CImage* own = reinterpret_cast<CImage*>(this);
    // The pointer starts as a meaningless non-null address that is only compared, so the null
    // afterwards proves that the failing call cleared it.
    EXPECT_EQ(CreateImage(own, Creation(), Restoring(CImResRef(5, false))), 17);
    EXPECT_EQ(own, nullptr);

    // The release function takes a reference to a CSubscriber pointer, which a CImage pointer
    // cannot bind to, and sets it to null on success. The separate variables leave first usable as
    // a lookup key for the user count.
    CSubscriber* a = first;
    CSubscriber* b = second;
    EXPECT_EQ(ReleaseSharedResource(a), 0);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(SharedUsers(file.Env(), first), 1u);
    EXPECT_EQ(ReleaseSharedResource(b), 0);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(SharedCount(file.Env()), 0u);
}

// A resource links one block at a time: each own image is a separate image of its own, and a
// second one waits until the first has let go of the resource.
TEST_F(SharedImagesTest, TwoCreatesMakeTwoImages)
{
    CImage* own = nullptr;
    ASSERT_EQ(CreateImage(own, Creation(), Restoring(CImResRef(5, false))), 0);
    EXPECT_FALSE(own->IsReadOnly());
    EXPECT_EQ(PixelsOf(own), StoredPixels(5, 6));
    // An image made by CreateImage is not entered in the table of shared images.
    EXPECT_EQ(SharedCount(file.Env()), 0u);
    CImage* other = reinterpret_cast<CImage*>(this);
    EXPECT_EQ(CreateImage(other, Creation(), Restoring(CImResRef(5, false))), 17);
    EXPECT_EQ(other, nullptr);

    // The link is held per resource, so image 6 can be created while image 5 is still taken.
    ASSERT_EQ(CreateImage(other, Creation(), Restoring(CImResRef(6, false))), 0);
    EXPECT_NE(own, other);
    EXPECT_EQ(PixelsOf(other), StoredPixels(6, 2));
    // Deleting the image frees the link to resource 5, which is why the same call that gave 17
    // above now succeeds.
    delete own;
    ASSERT_EQ(CreateImage(own, Creation(), Restoring(CImResRef(5, false))), 0);
    EXPECT_EQ(PixelsOf(own), StoredPixels(5, 6));
    delete own;
    delete other;
}

TEST_F(SharedImagesTest, ByNameAndByTheNumberItResolvesToGiveOneImage)
{
    CImage* byName = nullptr;
    CImage* byNumber = nullptr;
    ASSERT_EQ(LoadSharedImage(byName, Creation(), Restoring(CImResRef("five", false))), 0);
    ASSERT_EQ(LoadSharedImage(byNumber, Creation(), Restoring(CImResRef(5, false))), 0);
    // Sharing goes by the resource that a reference resolves to, not by how it was written, so the
    // name and the number count as two users of one image.
    EXPECT_EQ(byName, byNumber);
    EXPECT_EQ(SharedUsers(file.Env(), byName), 2u);
    EXPECT_EQ(PixelsOf(byNumber), StoredPixels(5, 6));
    CSubscriber* a = byName;
    CSubscriber* b = byNumber;
    EXPECT_EQ(ReleaseSharedResource(a), 0);
    EXPECT_EQ(ReleaseSharedResource(b), 0);
}

TEST_F(SharedImagesTest, AMissingImageThatMayBeGlobalComesFromTheApplicationsFile)
{
    CResFile application;
    ASSERT_TRUE(application.IsValid());
    ASSERT_EQ(AddImage(application, 9, 2, 2), 0);
    // The scope is declared after the application file and so ends before it, which means the
    // registered environment does not outlive its file.
    const CApplResEnv scope(&application.Env());

    CImage* image = nullptr;
    // With the flag false the search stops at the given file, although the application's file does
    // hold image 9.
    EXPECT_EQ(LoadSharedImage(image, Creation(), Restoring(CImResRef(9, false))), 6);
    EXPECT_EQ(image, nullptr);
    ASSERT_EQ(LoadSharedImage(image, Creation(), Restoring(CImResRef(9, true))), 0);
    // The physical environment is the one where the image was found, the logical one is the one
    // that was asked. The users are counted in the physical one, so the given file's table stays
    // empty.
    EXPECT_EQ(image->SystemPhy(), &application.Env());
    EXPECT_EQ(image->SystemLog(), &file.Env());
    EXPECT_EQ(SharedCount(file.Env()), 0u);
    EXPECT_EQ(SharedUsers(application.Env(), image), 1u);
    EXPECT_EQ(PixelsOf(image), StoredPixels(9, 4));

    CImage* again = nullptr;
    ASSERT_EQ(LoadSharedImage(again, Creation(), Restoring(CImResRef(9, true))), 0);
    EXPECT_EQ(again, image);
    EXPECT_EQ(SharedUsers(application.Env(), image), 2u);
    CSubscriber* a = image;
    CSubscriber* b = again;
    EXPECT_EQ(ReleaseSharedResource(a), 0);
    EXPECT_EQ(SharedUsers(application.Env(), b), 1u);
    EXPECT_EQ(ReleaseSharedResource(b), 0);
    EXPECT_EQ(SharedCount(application.Env()), 0u);
}

TEST_F(SharedImagesTest, AReleaseThroughAClearedPointerCannotTakeAnotherUsersUse)
{
    CImage* mine = nullptr;
    CImage* yours = nullptr;
    ASSERT_EQ(LoadSharedImage(mine, Creation(), Restoring(CImResRef(6, false))), 0);
    ASSERT_EQ(LoadSharedImage(yours, Creation(), Restoring(CImResRef(6, false))), 0);
    CSubscriber* object = mine;
    EXPECT_EQ(ReleaseSharedResource(object), 0);
    // The first release cleared the pointer, so the repeat passes null and is refused. The count
    // of 1 below is the other user's and must not drop.
    EXPECT_EQ(ReleaseSharedResource(object), 16);
    EXPECT_EQ(SharedUsers(file.Env(), yours), 1u);
    EXPECT_EQ(PixelsOf(yours), StoredPixels(6, 2));
    object = yours;
    EXPECT_EQ(ReleaseSharedResource(object), 0);
    EXPECT_EQ(SharedCount(file.Env()), 0u);
}

// An image resource shared as plain bytes is not an image to hand out.
TEST_F(SharedImagesTest, AResourceSharedAsSomethingElseIsRefused)
{
    CSubscriber* bytes = nullptr;
    const CSuParms parms(false, CImResRef(5, false), CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc,
        CSuParms::kDefaultPriority);
    ASSERT_EQ(SetupSharedResource(bytes, CSuCreation(&file.Env(), 0), parms), 0);
    CImage* image = nullptr;
    EXPECT_EQ(LoadSharedImage(image, Creation(), Restoring(CImResRef(5, false))), 14);
    EXPECT_EQ(image, nullptr);
    // The refused load must not leave an extra user behind on the shared bytes.
    EXPECT_EQ(SharedUsers(file.Env(), bytes), 1u);
    DropSharedResource(bytes);
    EXPECT_EQ(SharedCount(file.Env()), 0u);
}

TEST_F(SharedImagesTest, EachFunctionRefusesWhatIsNotAValidResourceEnvironment)
{
    // A plain spool environment, valid in itself but not a resource environment; it gives 14 from
    // the three functions, unlike a null one.
    CSpoolEnv spool;
    const CImParms parms = Restoring(CImResRef(5, false));
    CImage* image = reinterpret_cast<CImage*>(this);
    EXPECT_EQ(LoadSharedImage(image, CImCreation(nullptr, 0, 0), parms), 16);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(LoadSharedImage(image, CImCreation(&spool, 0, 0), parms), 14);
    EXPECT_EQ(CreateImage(image, CImCreation(nullptr, 0, 0), parms), 16);
    EXPECT_EQ(CreateImage(image, CImCreation(&spool, 0, 0), parms), 14);
    EXPECT_EQ(CreateImageResource(image, CImCreation(nullptr, 0, 0), parms), 15);
    EXPECT_EQ(CreateImageResource(image, CImCreation(&spool, 0, 0), parms), 14);
    EXPECT_EQ(image, nullptr);
    // Neither image stored in the file has number 77, so here the environment is accepted and the
    // lookup is what fails.
    EXPECT_EQ(CreateImage(image, Creation(), Restoring(CImResRef(77, false))), 6);
    EXPECT_EQ(CreateImageResource(image, Creation(), Restoring(CImResRef(77, false))), 6);
    EXPECT_EQ(image, nullptr);
}

TEST_F(SharedImagesTest, AResourceCopyInAnotherPoolIsRefusedAndNothingIsMade)
{
    CMemPool pool(size_t(1) << 24);
    const std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("t55sharedimages-" + std::to_string(getpid()) + "-pool.res");
    // Clears a leftover from an earlier process with the same id. The process id in the name keeps
    // test processes that run at the same time apart.
    std::filesystem::remove(path);
    {
        CResourceEnv env(
            CFileSp(path.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, nullptr, nullptr, &pool);
        ASSERT_TRUE(env.IsValid());
        const size_t before = pool.Used();
        CImage* image = reinterpret_cast<CImage*>(this);
        // The new file holds no image 5 either, yet the result is 16 and not the 6 of a missing
        // resource: the foreign pool is what gets reported. The pool's use before and after shows
        // that nothing was left allocated.
        EXPECT_EQ(CreateImageResource(image, CImCreation(&env, 0, 0), Restoring(CImResRef(5, false))), 16);
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(pool.Used(), before);
    }
    // Done after the inner block, so the environment using the file has already been destroyed.
    std::filesystem::remove(path);
}

TEST_F(SharedImagesTest, AResourceCopyIsWritableAndSurvivesAPurge)
{
    CImage* copy = nullptr;
    ASSERT_EQ(CreateImageResource(copy, Creation(), Restoring(CImResRef(5, false))), 0);
    // The copy belongs to the caller, and the ASSERTs below can leave the test early, so ownership
    // is taken at once.
    std::unique_ptr<CImage> owned(copy);
    EXPECT_EQ(copy->SystemPhy(), CApplCore::appl_->SpoolEnv());
    EXPECT_EQ(copy->SystemLog(), CApplCore::appl_->SpoolEnv());
    EXPECT_FALSE(copy->IsReadOnly());
    EXPECT_FALSE(copy->PurgeDisabled());
    EXPECT_EQ(SharedCount(file.Env()), 0u);
    EXPECT_EQ(PixelsOf(copy), StoredPixels(5, 6));
    ASSERT_TRUE(copy->Purge());
    EXPECT_EQ(PixelsOf(copy), StoredPixels(5, 6));
    {
        // The navigator is confined to this block so that its access has ended before the next
        // purge. Row 1, column 2 of the three-wide image is entry 5 of the expected pixels.
        CImNavigator nav(copy, {.changed = true});
        ASSERT_TRUE(nav.IsValid());
        nav.Row(1)[2] = CImVector(0x01020304u);
    }
    // This purge follows a write, so the changed pixel has to survive in the spool and come back
    // when the pixels are read again.
    ASSERT_TRUE(copy->Purge());
    EXPECT_FALSE(copy->IsAllocated());
    std::vector<uint32_t> changed = StoredPixels(5, 6);
    changed[5] = 0x01020304u;
    EXPECT_EQ(PixelsOf(copy), changed);

    // The resource itself is untouched.
    CImage* fresh = nullptr;
    ASSERT_EQ(CreateImage(fresh, Creation(), Restoring(CImResRef(5, false))), 0);
    EXPECT_EQ(PixelsOf(fresh), StoredPixels(5, 6));
    delete fresh;
}

TEST_F(SharedImagesTest, ReleasingWhatNoTableListsGivesSixAndKeepsThePointer)
{
    CImage* own = nullptr;
    ASSERT_EQ(CreateImage(own, Creation(), Restoring(CImResRef(6, false))), 0);
    CSubscriber* object = own;
    // A refused release leaves the pointer alone, unlike a successful one, so the caller still has
    // it and must delete the image.
    EXPECT_EQ(ReleaseSharedResource(object), 6);
    EXPECT_EQ(object, own);

    CImage* copy = nullptr;
    ASSERT_EQ(CreateImageResource(copy, Creation(), Restoring(CImResRef(5, false))), 0);
    object = copy;
    // The copy lives in the application's spool environment, which is not a resource environment,
    // hence a different code from the own image above.
    EXPECT_EQ(ReleaseSharedResource(object), 14);
    EXPECT_EQ(object, copy);
    object = nullptr;
    EXPECT_EQ(ReleaseSharedResource(object), 16);
    delete own;
    delete copy;
}
