#include "tests/application/materiallab/PictTexturesFixture.h"

#include "application/files/PersisFile.h"
#include "application/files/imio/ImIO.h"
#include "application/presets/DeletePreset.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/TxElement.h"
#include "framework/imaging/ImCreation.h"
#include "framework/spool/SpoolEnv.h"

#include <filesystem>
#include <fstream>

namespace {

uint32_t LE32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A png of the image written to the path.
void WritePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    CImage image(CImCreation(CApplCore::appl_->SpoolEnv(), width, height));
    {
        CImNavigator at(&image, {.changed = true, .write = true});
        ASSERT_TRUE(at.IsValid());
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                at.Row(y)[x].Set(pixels[y * width + x]);
    }
    ASSERT_EQ(imIO::SaveImage(CFileSp(path.c_str()), &image, ".png", 1, nullptr), kErrNone);
}

} // namespace

TEST_F(PictTexturesTest, CopiesBuildBottomUpBitmapsOfTheAlphaAndTheWholePicture)
{
    C3dCImage* picture = AddPicture(3, 2, 0);
    {
        CImNavigator at(picture, {.changed = true, .write = true});
        // Top row alphas 10, 20, 30; bottom row 40, 50, 60; colours by column.
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 3; ++x)
                at.Row(y)[x].Set((10 * (3 * y + x + 1)) << 24 | 0x102030u * (x + 1));
    }
    OpenLibrary();
    std::vector<uint8_t> dib;
    ASSERT_EQ(Send("alpha copy"), kUITaken);
    ASSERT_TRUE(px::ClipboardTakeDib(dib));
    ASSERT_EQ(dib.size(), 40u + 2 * 12);
    EXPECT_EQ(LE32(dib, 0), 40u);
    EXPECT_EQ(LE32(dib, 4), 3u);
    EXPECT_EQ(LE32(dib, 8), 2u);
    EXPECT_EQ(dib[14], 24);
    // The first row of the bitmap is the picture's bottom row; blue = green = red = alpha, padded.
    const uint8_t bottom[12] = {40, 40, 40, 50, 50, 50, 60, 60, 60, 0, 0, 0};
    const uint8_t top[12] = {10, 10, 10, 20, 20, 20, 30, 30, 30, 0, 0, 0};
    EXPECT_TRUE(std::equal(bottom, bottom + 12, dib.begin() + 40));
    EXPECT_TRUE(std::equal(top, top + 12, dib.begin() + 52));
    ASSERT_EQ(Send("total copy"), kUITaken);
    ASSERT_TRUE(px::ClipboardTakeDib(dib));
    ASSERT_EQ(dib.size(), 40u + 2 * 12);
    EXPECT_EQ(dib[14], 32);
    // Blue, green, red, alpha of the bottom row's first pixel.
    EXPECT_EQ(LE32(dib, 40), Pixel(picture, 0, 1));
    EXPECT_EQ(dib[43], 40);
    EXPECT_EQ(LE32(dib, 52 + 8), Pixel(picture, 2, 0));
}

TEST_F(PictTexturesTest, PastingAddsAPictureAndAOneRowImageGetsASecondRow)
{
    OpenLibrary();
    // Nothing on the clipboard: "total paste" does nothing, and "pict paste" without a picture
    // is performed at once and reports that there is no image.
    EXPECT_EQ(Send("total paste"), kUITaken);
    EXPECT_EQ(Send("pict paste"), kErrMemory);
    EXPECT_EQ(List().Count(), 0u);
    // A one-row 24-bit bitmap pasted as a new picture.
    std::vector<uint8_t> dib(40 + 8, 0);
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 24;
    const uint8_t row[6] = {0x30, 0x20, 0x10, 0x60, 0x50, 0x40};
    std::copy(row, row + 6, dib.begin() + 40);
    ASSERT_TRUE(px::ClipboardPutDib(dib.data(), dib.size()));
    EXPECT_EQ(Send("total paste"), kUITaken);
    ASSERT_EQ(List().Count(), 1u);
    C3dCImage* pasted = List()[0].picture;
    EXPECT_EQ(CPictTextures::CurrentPicture(), pasted);
    ASSERT_EQ(pasted->TotalRows(), 2u);
    EXPECT_EQ(Pixel(pasted, 1, 0) & 0xFFFFFFu, 0x405060u);
    EXPECT_EQ(Pixel(pasted, 1, 1), Pixel(pasted, 1, 0));
    EXPECT_STREQ(pasted->PictureName(), "Image0");
    EXPECT_TRUE(library->Cell(0)->Visible());
}

TEST_F(PictTexturesTest, LoadingKeepsAnAlphaOfItsOwnAndCompletesAnEmptyOne)
{
    const std::string folder = m_scratch / "pictures";
    std::filesystem::create_directories(folder);
    // One pixel of sixteen with alpha: kept as it is.
    std::vector<uint32_t> sparse(16, 0x00FF0000u);
    sparse[9] = 0x80FF0000u;
    WritePng(folder + "/sparse.png", 4, 4, sparse);
    WritePng(folder + "/clear.png", 4, 4, std::vector<uint32_t>(16, 0x000000FFu));
    OpenLibrary();
    answers = {folder + "/sparse.png", folder + "/clear.png"};
    EXPECT_EQ(Send("total load"), kErrNone);
    EXPECT_EQ(Send("total load"), kErrNone);
    ASSERT_EQ(List().Count(), 2u);
    C3dCImage* first = List()[0].picture;
    C3dCImage* second = List()[1].picture;
    EXPECT_STREQ(first->PictureName(), "sparse");
    EXPECT_STREQ(second->PictureName(), "clear");
    EXPECT_EQ(Pixel(first, 1, 2) >> 24, 0x80u);
    EXPECT_EQ(Pixel(first, 0, 0) >> 24, 0u);
    EXPECT_EQ(Pixel(second, 2, 2), 0xFF0000FFu);
    EXPECT_EQ(CPictTextures::CurrentPicture(), second);
    // The picture folder is remembered.
    EXPECT_EQ(std::string(CPersisFile::RememberedFolder(CPersisFile::kSlotPictureLibraryImage).Name()),
        folder + "/");
    // Into the colour plane of the current picture: its size and colour, its alpha kept.
    WritePng(folder + "/colour.png", 8, 2, std::vector<uint32_t>(16, 0xFF00FF00u));
    answers = {folder + "/colour.png"};
    EXPECT_EQ(Send("pict load"), kErrNone);
    EXPECT_EQ(second->UnitsPerRow(), 8u);
    EXPECT_EQ(second->TotalRows(), 2u);
    EXPECT_EQ(Pixel(second, 3, 1), 0xFF00FF00u);
}

TEST_F(PictTexturesTest, AnUnwritablePreferencesFileIsToldOnceAndTheLoadedPictureKept)
{
    const std::string folder = m_scratch / "pictures";
    std::filesystem::create_directories(folder);
    WritePng(folder + "/first.png", 2, 2, std::vector<uint32_t>(4, 0xFF0000FFu));
    WritePng(folder + "/grey.png", 2, 2, std::vector<uint32_t>(4, 0xFF404040u));
    // The per-user store below a plain file: the preferences cannot be written.
    {
        std::ofstream blocker(m_scratch / "blocked");
    }
    setenv("XDG_DATA_HOME", (m_scratch / "blocked").c_str(), 1);
    OpenLibrary();
    answers = {folder + "/first.png", folder + "/first.png"};
    EXPECT_EQ(Send("total load"), kErrNone);
    EXPECT_EQ(Send("total load"), kErrNone);
    ASSERT_EQ(List().Count(), 2u);
    EXPECT_STREQ(List()[1].picture->PictureName(), "first");
    EXPECT_EQ(Pixel(List()[1].picture, 1, 1), 0xFF0000FFu);
    EXPECT_EQ(std::count(told.begin(), told.end(), kErrGeneric), 1);
    // Into the alpha plane: the file's grey becomes the alpha, the colour stays.
    answers = {folder + "/grey.png"};
    EXPECT_EQ(Send("alpha load"), kErrNone);
    EXPECT_EQ(Pixel(List()[1].picture, 0, 0), 0x400000FFu);
}

TEST_F(PictTexturesTest, ACancelledOrFailedLoadChangesNothing)
{
    const std::string folder = m_scratch / "pictures";
    std::filesystem::create_directories(folder);
    {
        std::ofstream damaged(folder + "/damaged.png", std::ios::binary);
        damaged << "\x89PNG\r\n\x1a\n but not really";
    }
    C3dCImage* kept = AddPicture(4, 4, 0xFF123456u, "kept");
    OpenLibrary();
    answers = {""};
    EXPECT_EQ(Send("total load"), kErrCancelled);
    answers = {folder + "/damaged.png"};
    EXPECT_EQ(Send("total load"), kErrInvalidFormat);
    answers = {folder + "/damaged.png"};
    EXPECT_EQ(Send("pict load"), kErrInvalidFormat);
    ASSERT_EQ(List().Count(), 1u);
    EXPECT_EQ(List()[0].picture, kept);
    EXPECT_EQ(Pixel(kept, 1, 1), 0xFF123456u);
    EXPECT_EQ(kept->UnitsPerRow(), 4u);
    EXPECT_EQ(CPictTextures::CurrentPicture(), kept);
    // The damaged file was told to the user once.
    EXPECT_EQ(std::count(told.begin(), told.end(), kErrInvalidFormat), 2);
    EXPECT_FALSE(Find("grid 1")->Visible());
}

TEST_F(PictTexturesTest, DeletingAsksFirstAndCancelKeepsThePicture)
{
    AddPictures(3);
    OpenLibrary();
    ASSERT_EQ(Click(library->Cell(1)), kUITaken);
    C3dCImage* chosen = List()[1].picture;
    EXPECT_EQ(Send("delete pict"), kUITaken);
    EXPECT_TRUE(remove->Visible());
    EXPECT_STREQ(library->PendingCommand(), "delete pict");
    EXPECT_EQ(List().Count(), 3u);
    // "cancel" in the dialog: it closes, the broadcast reaches the library, nothing is deleted.
    CUIMessage cancel(CUIMessage::kCommand, "cancel", "", CDeletePreset::kTree, 0);
    EXPECT_EQ(remove->HandleUIMessage(cancel), kUITaken);
    EXPECT_EQ(library->HandleUIMessage(cancel), kErrNone);
    EXPECT_FALSE(remove->Visible());
    EXPECT_STREQ(library->PendingCommand(), "");
    EXPECT_EQ(List().Count(), 3u);
    // A "delete" without a pending command (another palette's) does nothing here.
    CUIMessage confirm(CUIMessage::kCommand, "delete", "", CDeletePreset::kTree, 0);
    EXPECT_EQ(library->HandleUIMessage(confirm), kErrNone);
    EXPECT_EQ(List().Count(), 3u);
    // Asked again and confirmed: the chosen picture goes, the grid is refilled.
    EXPECT_EQ(Send("delete pict"), kUITaken);
    EXPECT_EQ(remove->HandleUIMessage(confirm), kErrNone);
    EXPECT_EQ(library->HandleUIMessage(confirm), kErrNone);
    ASSERT_EQ(List().Count(), 2u);
    EXPECT_NE(List()[0].picture, chosen);
    EXPECT_NE(List()[1].picture, chosen);
    EXPECT_EQ(Shown()[0], "p0");
    EXPECT_EQ(Shown()[1], "p2");
    EXPECT_EQ(Shown()[2], "");
    EXPECT_EQ(CPictTextures::CurrentPicture(), List()[0].picture);
    // "delete all pict" confirmed empties the list.
    EXPECT_EQ(Send("delete all pict"), kUITaken);
    EXPECT_EQ(library->HandleUIMessage(confirm), kErrNone);
    EXPECT_EQ(List().Count(), 0u);
    EXPECT_EQ(CPictTextures::CurrentPicture(), nullptr);
    // Without a picture the command only beeps.
    EXPECT_EQ(Send("delete pict"), kUITaken);
    EXPECT_STREQ(library->PendingCommand(), "");
}

TEST_F(PictTexturesTest, FillsAndInvertChangeOnlyTheirPlane)
{
    C3dCImage* picture = AddPicture(4, 4, 0x40102030u);
    OpenLibrary();
    CUIMessage confirm(CUIMessage::kCommand, "delete", "", CDeletePreset::kTree, 0);
    struct SStep {
        const char* command;
        uint32_t after;
        // What the confirmation asks, and its confirming button's title.
        const char* question;
        const char* action;
    };
    const SStep steps[] = {
        {"pict white", 0x40FFFFFFu, "Fill the colour of the picture with white?", "Fill"},
        {"alpha black", 0x00FFFFFFu, "Make the picture transparent everywhere?", "Fill"},
        {"pict black", 0x00000000u, "Fill the colour of the picture with black?", "Fill"},
        {"alpha white", 0xFF000000u, "Make the picture opaque everywhere?", "Fill"},
    };
    const auto text = [this](const char* element) {
        const auto* shown = dynamic_cast<CTxElement*>(FindChildElement(remove->HoElement(), element));
        return std::string(shown && shown->TxString() ? shown->TxString() : "");
    };
    ASSERT_EQ(remove->EnsureSetUp(), kErrNone);
    const std::string presetsQuestion = text("delete question");
    const std::string presetsAction = text("delete label");
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.command);
        EXPECT_EQ(Send(step.command), kUITaken);
        EXPECT_TRUE(remove->Visible());
        EXPECT_EQ(text("delete question"), step.question);
        EXPECT_EQ(text("delete label"), step.action);
        static_cast<void>(remove->HandleUIMessage(confirm));
        EXPECT_EQ(library->HandleUIMessage(confirm), kErrNone);
        EXPECT_EQ(Pixel(picture, 2, 2), step.after);
        // Closed, the dialog asks the presets' question again.
        EXPECT_EQ(text("delete question"), presetsQuestion);
        EXPECT_EQ(text("delete label"), presetsAction);
    }
    EXPECT_EQ(presetsQuestion, "Delete the selected presets?");
    ASSERT_EQ(picture->SetIVsA(0x30), true);
    ASSERT_EQ(library->ShowPicture(picture), 0);
    EXPECT_EQ(Send("alpha invert"), kUITaken);
    EXPECT_EQ(Pixel(picture, 1, 3), 0xCF000000u);
    EXPECT_EQ(Pixel(library->Preview(1), 100, 100) & 0xFFFFFFu, 0xCFCFCFu);
}

TEST_F(PictTexturesTest, TwoUndosAfterAFilterLeaveTheFiltersResult)
{
    C3dCImage* picture = AddPicture(4, 4, 0xFF102030u);
    OpenLibrary();
    // Without a filter the host runs none: nothing changes and there is nothing to undo.
    EXPECT_EQ(Send("pict plugin"), kUITaken);
    EXPECT_EQ(Send("undo"), kErrNone);
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFF102030u);
    CPictTextures::SetFilter([](CImage* source, CImage* result) {
        // Colours inverted, as a filter would.
        return result->CopyIVs(source) && result->NegateIVsRGB() ? kErrNone : kErrMemory;
    });
    EXPECT_EQ(Send("pict plugin"), kErrNone);
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFFEFDFCFu);
    EXPECT_EQ(Send("undo"), kErrNone);
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFF102030u);
    EXPECT_EQ(Send("undo"), kErrNone);
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFFEFDFCFu);
    // The alpha filter writes its grey back as alpha.
    EXPECT_EQ(Send("alpha plugin"), kErrNone);
    EXPECT_EQ(Pixel(picture, 0, 0), 0x00EFDFCFu);
}

TEST_F(PictTexturesTest, RenamingGoesThroughTheNameDialog)
{
    AddPicture(4, 4, 0xFF000000u, "old");
    OpenLibrary();
    EXPECT_EQ(Send("rename pict"), kUITaken);
    ASSERT_TRUE(names->Visible());
    EXPECT_STREQ(names->NameEdit()->Text(), "old");
    names->NameEdit()->SetText("");
    // An empty name is refused with a beep; the dialog stays.
    EXPECT_EQ(Send("save ok", CSaveNewTexture::kTree), kErrNone);
    EXPECT_TRUE(names->Visible());
    names->NameEdit()->SetText("Brick wall");
    EXPECT_EQ(Send("save ok", CSaveNewTexture::kTree), kUITaken);
    EXPECT_FALSE(names->Visible());
    EXPECT_STREQ(List()[0].picture->PictureName(), "Brick wall");
    EXPECT_EQ(Send("rename pict"), kUITaken);
    names->NameEdit()->SetText("Not this");
    EXPECT_EQ(Send("save cancel", CSaveNewTexture::kTree), kUITaken);
    EXPECT_STREQ(List()[0].picture->PictureName(), "Brick wall");
}
