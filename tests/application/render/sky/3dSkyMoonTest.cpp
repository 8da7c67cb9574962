#include "application/render/sky/3dSky.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageStorage.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/framework/imaging/ImageListSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The moon file's path restored after each test; scratch files in a private folder.
class MoonImages : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(C3dSky::InstanceCount(), 0) << "no sky outlives a test";
        folder = std::filesystem::temp_directory_path() / ("t55moon-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        C3dSky::SetMoonImagePath(C3dSky::kMoonImageFile);
        std::filesystem::remove_all(folder);
    }

    std::string Scratch(const char* name, const std::string& content)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // A moon file whose picture is a stored 2 x 2 image (an 84-byte data entry, or an empty one)
    // under a header that claims width pixels a row in rows of rowBytes, height of them.
    std::string OverclaimingMoonFile(
        const char* name, uint32_t width, uint32_t rowBytes, uint32_t height, bool emptyData)
    {
        const std::filesystem::path path = folder / name;
        CResourceEnv env(CFileSp(path.c_str()), CFile::kPermReadWrite);
        EXPECT_TRUE(env.IsValid());
        CImage picture(CImCreation(CApplCore::appl_->SpoolEnv(), 2, 2), CImParms());
        EXPECT_TRUE(picture.IsValid());
        const CImResRef ref(C3dSky::kMoonImageResource, false);
        EXPECT_EQ(CResourceEnv::AddResource(&env, &picture, CImParms(false, ref), false), 0);
        CResEntry entry;
        EXPECT_TRUE(env.GetResEntry(ref, entry));
        CCmFile* file = env.Storage();
        EXPECT_EQ(file->EntrySize(entry.DataR()), 84u);
        if (emptyData) {
            EXPECT_EQ(file->AllocateEntry(entry.DataR(), 0), 0);
        }
        SImageHeader h;
        h.unitsPerRow = width;
        h.bytesPerRow = rowBytes;
        h.totalRows = height;
        char header[kImageHeaderBytes];
        ImageHeaderEncode_(h, reinterpret_cast<uint8_t*>(header));
        EXPECT_EQ(file->WriteEntry(entry.PersR(), header), 0);
        return path.string();
    }

    std::filesystem::path folder;
    CSceneSpoolScope spool;
};

} // namespace

TEST_F(MoonImages, TheFirstSkyOfARunLoadsThePictureTheLastOneDeletesIt)
{
    {
        C3dSky first;
        ASSERT_NE(first.m_MoonImage, nullptr);
        EXPECT_EQ(first.m_MoonImage, C3dSky::SharedMoonImage());
        // The built picture: a square whose centre is the bright disc and whose corners the dark floor.
        CImage* picture = first.m_MoonImage;
        const uint32_t size = picture->UnitsPerRow();
        EXPECT_EQ(picture->TotalRows(), size);
        EXPECT_GE(size, 64u);
        CImNavigator nav(picture);
        ASSERT_TRUE(nav.IsValid());
        const CImVector centre = nav.Row(size / 2)[size / 2];
        const CImVector corner = nav.Row(0)[0];
        EXPECT_GT(centre.G_(), 60u);
        EXPECT_LE(centre.G_(), 222u);
        EXPECT_EQ(corner.G_(), 28u);

        C3dSky second;
        EXPECT_EQ(second.m_MoonImage, nullptr);
        second.SetDefaults();
        ASSERT_EQ(second.CopyFrom(first), 0);
        EXPECT_EQ(second.m_MoonImage, first.m_MoonImage);
    }
    EXPECT_EQ(C3dSky::SharedMoonImage(), nullptr);
    C3dSky again;
    EXPECT_NE(again.m_MoonImage, nullptr);
}

TEST_F(MoonImages, AMissingMoonFileLeavesAValidSkyWithoutPicture)
{
    C3dSky::SetMoonImagePath((folder / "none.dat").c_str());
    std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->m_MoonImage, nullptr);
    EXPECT_EQ(C3dSky::SharedMoonImage(), nullptr);
    EXPECT_NE(sky->LoadMoonImages(0), 0);
    EXPECT_EQ(sky->Flags(), C3dSky::kDefaultFlags);
}

TEST_F(MoonImages, AFailedLoadKeepsTheSharedPicture)
{
    C3dSky first;
    C3dSky second;
    ASSERT_EQ(second.CopyFrom(first), 0);
    CImage* picture = C3dSky::SharedMoonImage();
    ASSERT_NE(picture, nullptr);
    // A picture the file does not hold, a file that is no resource file, one cut short.
    EXPECT_EQ(first.LoadMoonImages(9), 6);
    const std::string garbage(3000, 'q');
    C3dSky::SetMoonImagePath(Scratch("garbage.dat", garbage).c_str());
    EXPECT_NE(first.LoadMoonImages(0), 0);
    C3dSky::SetMoonImagePath(Scratch("empty.dat", "").c_str());
    EXPECT_NE(first.LoadMoonImages(0), 0);
    CFileSp spec;
    ASSERT_EQ(CApplCore::appl_->ResolveDataRelative(C3dSky::kMoonImageFile, spec), 0);
    std::ifstream in(spec.Name(), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 1000u);
    C3dSky::SetMoonImagePath(Scratch("half.dat", whole.substr(0, whole.size() / 2)).c_str());
    EXPECT_NE(first.LoadMoonImages(0), 0);
    EXPECT_EQ(C3dSky::SharedMoonImage(), picture);
    EXPECT_EQ(first.m_MoonImage, picture);

    // A new picture replaces the shared one in every sky that showed it.
    C3dSky::SetMoonImagePath(C3dSky::kMoonImageFile);
    ASSERT_EQ(first.LoadMoonImages(0), 0);
    EXPECT_NE(C3dSky::SharedMoonImage(), nullptr);
    EXPECT_EQ(first.m_MoonImage, C3dSky::SharedMoonImage());
    EXPECT_EQ(second.m_MoonImage, C3dSky::SharedMoonImage());
}

TEST_F(MoonImages, APictureItsDataCannotFillIsRefusedAndTheSkiesKeepWhatTheyShowed)
{
    // Four gigabytes of padded rows over 84 bytes; 4096 x 4096 pixels over an empty entry.
    const std::string files[] = {OverclaimingMoonFile("padded.dat", 8, 196640, 21093, false),
        OverclaimingMoonFile("empty.dat", 4096, 0, 4096, true)};
    for (const std::string& overclaim : files) {
        SCOPED_TRACE(overclaim);
        // No picture before, none after.
        C3dSky::SetMoonImagePath(overclaim.c_str());
        {
            C3dSky none;
            EXPECT_EQ(none.m_MoonImage, nullptr);
            EXPECT_EQ(none.LoadMoonImages(0), kErrInvalidFormat);
            EXPECT_EQ(none.m_MoonImage, nullptr);
            EXPECT_EQ(C3dSky::SharedMoonImage(), nullptr);
        }
        // The built picture stays in both skies, its pixels as they were.
        C3dSky::SetMoonImagePath(C3dSky::kMoonImageFile);
        C3dSky first;
        C3dSky second;
        ASSERT_EQ(second.CopyFrom(first), 0);
        CImage* picture = C3dSky::SharedMoonImage();
        ASSERT_NE(picture, nullptr);
        const uint32_t width = picture->UnitsPerRow();
        const uint32_t height = picture->TotalRows();
        const std::vector<uint32_t> pixels = imagelist::PixelsOf(picture);
        ASSERT_EQ(pixels.size(), size_t(width) * height);
        C3dSky::SetMoonImagePath(overclaim.c_str());
        EXPECT_EQ(first.LoadMoonImages(0), kErrInvalidFormat);
        EXPECT_EQ(C3dSky::SharedMoonImage(), picture);
        EXPECT_EQ(first.m_MoonImage, picture);
        EXPECT_EQ(second.m_MoonImage, picture);
        EXPECT_EQ(picture->UnitsPerRow(), width);
        EXPECT_EQ(picture->TotalRows(), height);
        EXPECT_EQ(imagelist::PixelsOf(picture), pixels);
    }
}

TEST_F(MoonImages, AGivenPictureIsSharedOutlivesTheSkiesAndStaysItsGiversOwn)
{
    CImage given(CImCreation(CApplCore::appl_->SpoolEnv(), 4, 4), CImParms());
    ASSERT_TRUE(given.IsValid());
    {
        C3dSky first;
        C3dSky second;
        ASSERT_EQ(second.CopyFrom(first), 0);
        ASSERT_NE(first.m_MoonImage, nullptr);
        // The loaded picture is deleted; both skies show the given one.
        C3dSky::ShareMoonImage(&given);
        EXPECT_EQ(C3dSky::SharedMoonImage(), &given);
        EXPECT_EQ(first.m_MoonImage, &given);
        EXPECT_EQ(second.m_MoonImage, &given);
    }
    // The last sky leaves the given picture, and the next first sky shows it without loading.
    EXPECT_EQ(C3dSky::SharedMoonImage(), &given);
    {
        C3dSky again;
        EXPECT_EQ(again.m_MoonImage, &given);
        // A load of the skies' own replaces it without deleting it.
        ASSERT_EQ(again.LoadMoonImages(0), 0);
        EXPECT_NE(again.m_MoonImage, &given);
        EXPECT_EQ(given.UnitsPerRow(), 4u);
        C3dSky::ShareMoonImage(&given);
        C3dSky::ShareMoonImage(nullptr);
        EXPECT_EQ(again.m_MoonImage, nullptr);
        EXPECT_EQ(C3dSky::SharedMoonImage(), nullptr);
    }
    EXPECT_EQ(C3dSky::SharedMoonImage(), nullptr);
}
