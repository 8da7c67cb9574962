// Pictures in and out of the rendered image through the image library: a picture file shown in
// place of the render, the picture dialog's folder remembered, a preferences file that cannot be
// written (the picture is shown all the same), a file that cannot be read (the render kept), and
// the image saved where the save dialog says.
#include "application/files/PersisFile.h"
#include "application/files/imio/ImIO.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/docoutput/DocOutputFixture.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The tests drive the document window's picture commands with real PNG files and judge the outcome
// mostly by reading single pixels of the render. File dialogs are answered by a provider installed
// in SetUp, which returns the path held in s_answer, so a test chooses a file by assigning the
// string and cancels by leaving it empty. Every test starts from a white render and a small blue
// picture on disk, so a pixel's colour tells which of the two it came from.
std::string s_answer;
int32_t Answer(const CPlatform::SFileAsk&, CFileSp& result, CFileSp& folder, uint32_t&)
{
    if (s_answer.empty())
        return kErrCancelled;
    if (const int32_t r = result.Set(s_answer.c_str()); r != kErrNone)
        return r;
    // The folder is everything up to and including the last slash: "a/b/blue.png" gives "a/b/".
    // Without a slash rfind returns npos, npos + 1 wraps to 0, and the folder is the empty string.
    return folder.Set(s_answer.substr(0, s_answer.rfind('/') + 1).c_str());
}

class PictureFilesTest : public DocOutputTest {
protected:
    void SetUp() override
    {
        DocOutputTest::SetUp();
        s_answer.clear();
        // The provider is shared by the whole program, so the one found here is kept for TearDown
        // to put back.
        m_previous = CPlatform::FileDialogProviderInstalled();
        CPlatform::SetFileDialogProvider(&Answer);
        // At 8 by 6 the picture is smaller than the 64 by 48 render, so a load covers one corner
        // and leaves pixels to check outside it.
        std::unique_ptr<CImage> picture(CDocWindow::NewSpoolImage(C2iVector(8, 6)));
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->SetIVs(0xFF2040C0u));
        ASSERT_EQ(imIO::SaveImage(CFileSp((out + "blue.png").c_str()), picture.get(), ".png", 0, nullptr), 0);
        ASSERT_TRUE(Doc().RenderImage()->SetIVs(0xFFFFFFFFu));
        // Starting without kViewImage means that finding the bit later proves the load set it.
        window->SetViewState(CDocWindow::kViewShown);
    }
    void TearDown() override
    {
        CPlatform::SetFileDialogProvider(m_previous);
        DocOutputTest::TearDown();
    }
    // Drops the top byte, so 0xFF2040C0 reads as 0x2040C0. An invalid navigator gives 0, which
    // matches neither the white nor the blue the tests look for.
    uint32_t RenderPixel(uint32_t x, uint32_t y)
    {
        const CImNavigator nav(Doc().RenderImage(), {.write = true});
        return nav.IsValid() ? *reinterpret_cast<const uint32_t*>(nav.AtAbs(x, y)) & 0xFFFFFFu : 0;
    }

private:
    CPlatform::FileDialogProvider m_previous = nullptr;
};

} // namespace

TEST_F(PictureFilesTest, APictureFileIsCopiedIntoTheRenderAndShown)
{
    // An empty file spec counts as success but touches neither the render nor the view state.
    EXPECT_EQ(window->LoadPictureFile(CFileSp(), false), kErrNone);
    EXPECT_EQ(RenderPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(window->ViewState() & CDocWindow::kViewImage, 0u);
    ASSERT_EQ(window->LoadPictureFile(CFileSp((out + "blue.png").c_str()), false), kErrNone);
    // The picture's pixels over the render's; the rest of the render as it was.
    EXPECT_EQ(RenderPixel(0, 0), 0x2040C0u);
    // The picture spans x 0 to 7 and y 0 to 5, so (7, 5) is its last pixel, (8, 5) the first one
    // past its edge and (63, 47) the render's far corner.
    EXPECT_EQ(RenderPixel(7, 5), 0x2040C0u);
    EXPECT_EQ(RenderPixel(8, 5), 0xFFFFFFu);
    EXPECT_EQ(RenderPixel(63, 47), 0xFFFFFFu);
    EXPECT_NE(window->ViewState() & CDocWindow::kViewImage, 0u);
    EXPECT_EQ(window->DocumentImageSize(), C2iVector(64, 48));
    for (uint32_t i = 0; i < CDocWindow::kChiclets; ++i) {
        // An index may have no chiclet, so null is skipped rather than failed.
        if (CElement* chiclet = window->Chiclet(i)) {
            EXPECT_EQ(chiclet->Visible(), 0) << i;
        }
    }
    // Shown already: the next picture is copied to the screen.
    ASSERT_EQ(window->LoadPictureFile(CFileSp((out + "blue.png").c_str()), false), kErrNone);
    EXPECT_NE(window->RenderFlags() & CDocWindow::kRenderPatchPending, 0u);
}

TEST_F(PictureFilesTest, AFileThatCannotBeReadLeavesTheRender)
{
    EXPECT_EQ(window->LoadPictureFile(CFileSp((out + "missing.png").c_str()), false), kErrFileNotFound);
    {
        std::FILE* file = std::fopen((out + "junk.png").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("no picture", file);
        std::fclose(file);
    }
    // This file opens but holds no image, so it gets a different error from the missing one above.
    EXPECT_EQ(window->LoadPictureFile(CFileSp((out + "junk.png").c_str()), false), kErrInvalidFormat);
    EXPECT_EQ(RenderPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(window->ViewState() & CDocWindow::kViewImage, 0u);
}

TEST_F(PictureFilesTest, ThePictureDialogRemembersItsFolderAndAPrefsFileThatCannotBeWrittenStillShowsIt)
{
    s_answer = out + "blue.png";
    ASSERT_EQ(window->LoadPicture(), kErrNone);
    EXPECT_EQ(RenderPixel(0, 0), 0x2040C0u);
    EXPECT_EQ(std::string(CPersisFile::RememberedFolder(CPersisFile::kSlotOpenImage).Name()), out);
    // The preferences file's place taken by a folder: it cannot be written.
    CFileSp prefs;
    ASSERT_EQ(CPersisFile::Locate(CPersisFile::kName, prefs), kErrNone);
    // The file has to go first, because create_directories cannot make a folder where a regular
    // file stands. The inner folder keeps the new one from being empty, so a plain remove cannot
    // clear it away either.
    std::filesystem::remove(prefs.Name());
    std::filesystem::create_directories(std::string(prefs.Name()) + "/blocked");
    // White again and without kViewImage, so the blue pixel and the bit checked below can only
    // come from the second load.
    ASSERT_TRUE(Doc().RenderImage()->SetIVs(0xFFFFFFFFu));
    window->SetViewState(CDocWindow::kViewShown);
    EXPECT_EQ(window->LoadPicture(), kErrNone);
    EXPECT_EQ(RenderPixel(0, 0), 0x2040C0u);
    EXPECT_NE(window->ViewState() & CDocWindow::kViewImage, 0u);
    // Removed with its contents so that later tests can write their preferences again.
    std::filesystem::remove_all(prefs.Name());
    // A cancelled dialog changes nothing.
    s_answer.clear();
    ASSERT_TRUE(Doc().RenderImage()->SetIVs(0xFFFFFFFFu));
    EXPECT_EQ(window->LoadPicture(), kErrCancelled);
    EXPECT_EQ(RenderPixel(0, 0), 0xFFFFFFu);
}

TEST_F(PictureFilesTest, TheImageIsSavedWhereTheDialogSays)
{
    // The three colour bytes differ, so a save or load that swapped channels would show in the
    // pixel read back.
    ASSERT_TRUE(Doc().RenderImage()->SetIVs(0xFF804020u));
    s_answer = out + "saved.png";
    ASSERT_EQ(window->SaveImageAs(), kErrNone);
    CImage* read = nullptr;
    ASSERT_EQ(imIO::LoadImage(CFileSp((out + "saved.png").c_str()), read), kErrNone);
    // LoadImage hands the image over through a raw pointer; from here the unique_ptr frees it,
    // also when a later assertion leaves the test.
    const std::unique_ptr<CImage> back(read);
    const CImNavigator nav(back.get(), {.write = true});
    ASSERT_TRUE(nav.IsValid());
    EXPECT_EQ(nav.TotalX(), 64u);
    EXPECT_EQ(nav.TotalRows(), 48u);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(nav.AtAbs(5, 5)) & 0xFFFFFFu, 0x804020u);
    // Saving remembers its folder in its own slot, apart from the one used for opening.
    EXPECT_EQ(std::string(CPersisFile::RememberedFolder(CPersisFile::kSlotSaveImage).Name()), out);
    s_answer.clear();
    EXPECT_EQ(window->SaveImageAs(), kErrCancelled);
}
