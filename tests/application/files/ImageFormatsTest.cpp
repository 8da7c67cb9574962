/*
 * Checks the image format table and the code built on it: lookups by type and extension, format
 * texts, reading files through the table, and the open and save dialogs. File dialogs are answered
 * through one global: a test puts a code and a path into it, the answering function hands them to
 * the program and writes down what the dialog was asked for. The dialog fixture resets that global
 * and puts the preferences file aside before each test, then brings the file back afterwards.
 * Tests that depend on the table's entries make a CImageIO first.
 */
#include "application/files/ImageFormats.h"
#include "framework/foundation/FourCharCode.h"

#include "application/files/FileBytes.h"
#include "application/files/FileDialog.h"
#include "application/files/ImImageFile.h"
#include "application/files/ImageIO.h"
#include "application/files/PersisFile.h"
#include "application/files/PhShopExchange.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "platform/PosixFiles.h"
#include "tests/application/files/ImageFileFixture.h"
#include "tests/support/PoolFailures.h"

#include "framework/windowing/application/Platform.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using imfiletest::ImageFileTest;

namespace {

// Sums the flags rather than counting entries, so the result is a number of entries only while
// each flag is 0 or 1.
int32_t FilledEntries()
{
    int32_t n = 0;
    for (int32_t i = 0; i < kImageFormatCount; ++i)
        n += ImageFormats()[i].flag;
    return n;
}

// The answer the test gives in place of a person, and what the dialog was asked.
struct SAnswer {
    // A test that sets nothing gets a cancelled dialog.
    int32_t code = kErrCancelled;
    std::string path;
    int32_t asked = 0;
    std::string startFolder;
    std::string initialName;
};
// Global because the answering function gets only the request and the chosen file, with no place
// for a test's own data.
SAnswer gAnswer;

// Both pointers of the request may be null and are then recorded as an empty text, so "" cannot
// tell a missing folder from one with an empty name. The texts are copied, so a test can look at
// them after the dialog has returned.
int32_t Answer(const SFileDialogRequest& request, CFileSp& chosen)
{
    ++gAnswer.asked;
    gAnswer.startFolder = request.startFolder ? request.startFolder->Name() : "";
    gAnswer.initialName = request.initialName ? request.initialName : "";
    // With any other code the chosen file is left as the caller passed it.
    if (gAnswer.code == kErrNone)
        static_cast<void>(chosen.Set(gAnswer.path.c_str()));
    return gAnswer.code;
}

// Answers the program's file dialogs for one test and keeps the preferences file of the
// per-user store as it was.
class DialogTest : public ImageFileTest {
protected:
    void SetUp() override
    {
        ImageFileTest::SetUp();
        // The global outlives each test, so the previous test's answer and its count have to go.
        gAnswer = SAnswer();
        SetFileDialogAnswerer(Answer);
        CFileSp prefs;
        ASSERT_EQ(CPersisFile::Locate(CPersisFile::kName, prefs), kErrNone);
        m_prefs = prefs.Name();
        // Remembered apart from the contents, because an empty preferences file and no file at all
        // would both give an empty text.
        m_hadPrefs = std::filesystem::exists(m_prefs);
        if (m_hadPrefs)
            m_savedPrefs = ScratchFolder::Read(m_prefs);
        // Each test starts without preferences. Removing a file that does not exist is no error,
        // so no check is needed.
        std::filesystem::remove(m_prefs);
    }
    void TearDown() override
    {
        SetFileDialogAnswerer(nullptr);
        // What the test wrote goes first; the old contents come back only if there was a file, so
        // a store without preferences ends without them too.
        std::filesystem::remove(m_prefs);
        if (m_hadPrefs)
            ScratchFolder::Write(m_prefs, m_savedPrefs);
        ImageFileTest::TearDown();
    }

    std::string m_prefs;
    bool m_hadPrefs = false;
    std::string m_savedPrefs;
};

} // namespace

// Three rounds show that a new CImageIO sets the table up again instead of adding to it: appending
// would give 4 entries in the second round and 6 in the third.
TEST(ImageFormats, EveryImageIOLeavesExactlyTwoEntries)
{
    for (int i = 0; i < 3; ++i) {
        const CImageIO io;
        EXPECT_TRUE(io.IsValid());
        EXPECT_EQ(FilledEntries(), 2);
    }
    EXPECT_EQ(ImageFormats()[1].types[0], FourCharCode("TIFF"));
    EXPECT_EQ(ImageFormats()[1].kind, 5);
    EXPECT_EQ(ImageFormats()[2].kind, 3);
    EXPECT_EQ(ImageFormats()[2].extensions[0], FourCharCode(".PSD"));
}

TEST(ImageFormats, LookupsFindTheTwoFormats)
{
    const CImageIO io;
    EXPECT_EQ(FindFormatByType(FourCharCode("8BIM")), 2);
    EXPECT_EQ(FindFormatByType(FourCharCode("8BPS")), 2);
    EXPECT_EQ(FindFormatByType(FourCharCode("TIFF")), 1);
    // Zero has to end in the same -1 as a type that is not listed, such as JPEG below.
    EXPECT_EQ(FindFormatByType(0), -1);
    EXPECT_EQ(FindFormatByType(FourCharCode("JPEG")), -1);
    EXPECT_EQ(FindFormatByExtension(FourCharCode(".TIF")), 1);
    EXPECT_EQ(FindFormatByExtension(0), -1);
    for (const char* text : {".tif", ".TIF", ".Tif", ".tIf"})
        EXPECT_EQ(TypeOfExtensionText(text), FourCharCode("TIFF")) << text;
    EXPECT_EQ(TypeOfExtensionText(".psd"), FourCharCode("8BPS"));
    // The whole text has to match, dot included: ".tiff" is a letter too long and "tif" lacks the
    // dot.
    for (const char* text : {".tiff", ".bmp", "", "tif"})
        EXPECT_EQ(TypeOfExtensionText(text), kUnknownImageType) << text;
    EXPECT_EQ(FormatKind(FourCharCode("8BIM")), 0);
    EXPECT_EQ(TypeOfKind(5), FourCharCode("TIFF"));
    EXPECT_EQ(ExtensionOfType(FourCharCode("8BIM")), FourCharCode(".PSD"));
    EXPECT_EQ(TypeOfExtension(FourCharCode(".TIF")), FourCharCode("TIFF"));
    // Four characters and the closing zero.
    char text[5];
    ExtensionTextOfType(FourCharCode("TIFF"), text);
    EXPECT_STREQ(text, ".TIF");
    // The buffer still holds ".TIF" from the call before, so this also shows that an unknown type
    // clears it.
    ExtensionTextOfType(FourCharCode("JPEG"), text);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(IsKnownType(FourCharCode("8BPS")));
    EXPECT_FALSE(IsKnownExtension(FourCharCode(".BMP")));
    EXPECT_EQ(TypeOfEntry(EntryNameOfType(FourCharCode("TIFF"))), FourCharCode("TIFF"));
    EXPECT_EQ(EntryOfKey(0), -1);
    EXPECT_EQ(ConvertWithFormat(FourCharCode("TIFF"), 1, 2), 0);
    EXPECT_TRUE(EqualIgnoringCase("Photo.PSD", "photo.psd"));
    // One text is the beginning of the other here; a comparison stopping at the shorter end would
    // call them equal.
    EXPECT_FALSE(EqualIgnoringCase("photo.psd", "photo.ps"));
}

TEST(ImageFormats, FormatCodesOfExtensions)
{
    EXPECT_EQ(FormatFromExtensionCode(FourCharCode(".BPS")), 1);
    EXPECT_EQ(FormatFromExtensionCode(FourCharCode(".BMP")), 3);
    EXPECT_EQ(FormatFromExtensionCode(FourCharCode(".PSD")), 0);
    EXPECT_EQ(ExtensionCodeFromFormat(5), FourCharCode(".TIF"));
    // The two directions are not inverses: ".BMP" gives 3, but 3 gives back no extension.
    EXPECT_EQ(ExtensionCodeFromFormat(3), 0u);
    EXPECT_EQ(CImageIO::FormatOfExtension(".TIF"), 5);
}

TEST_F(ImageFileTest, FormatTextsComeFromTheImageTypeFile)
{
    char text[64];
    ASSERT_EQ(FormatText(text, sizeof text, 152, 0), kErrNone);
    EXPECT_STREQ(text, "Unknown");
    ASSERT_EQ(FormatText(text, sizeof text, 152, 3), kErrNone);
    EXPECT_STREQ(text, "Windows Bitmap");
    // An unknown last number still returns kErrNone and only the text tells, while an unknown
    // third number returns an error with that same text. Callers need to look at both.
    EXPECT_EQ(FormatText(text, sizeof text, 152, 999), kErrNone);
    EXPECT_STREQ(text, "The error string could not be read.");
    EXPECT_NE(FormatText(text, sizeof text, 9999, 0), kErrNone);
    EXPECT_STREQ(text, "The error string could not be read.");
    // Room for three letters and the closing zero: the text is cut to "Unk" and the call still
    // succeeds.
    char small[4];
    ASSERT_EQ(FormatText(small, sizeof small, 152, 0), kErrNone);
    EXPECT_STREQ(small, "Unk");
    const CImageIO io;
    FormatDescription(FourCharCode("JPEG"), text, sizeof text);
    EXPECT_STREQ(text, "Unknown RGB");
    FormatDescription(FourCharCode("TIFF"), text, sizeof text);
    EXPECT_STREQ(text, " RGB");
}

TEST_F(ImageFileTest, ImageFilesOpenTheirReaderThroughTheTable)
{
    const CImageIO io;
    {
        CImImageFile file(32);
        EXPECT_EQ(file.FormatOf(nullptr), FourCharCode("TWAN"));
        EXPECT_EQ(file.Open(SpecOf("missing.tif"), 0, false), kErrFileNotFound);
        EXPECT_EQ(file.File(), nullptr);
        EXPECT_EQ(file.Open(SpecOf("scan"), CImImageFile::kModeTwain, false), kErrInvalidFormat);
        // The format code is settled before Open fails, so it can be asked for after a refusal.
        EXPECT_EQ(file.FormatCode(), FourCharCode("TWAN"));
    }
    {
        // A file that cannot be opened leaves the image file without a reader.
        CImImageFile file(32);
        EXPECT_EQ(file.Open(SpecOf("missing.tif"), 0, false), kErrFileNotFound);
        EXPECT_EQ(file.FormatCode(), FourCharCode("TIFF"));
        // For the same missing file Open gives kErrFileNotFound, but this call reports being left
        // without a reader as kErrMemory.
        EXPECT_EQ(OpenFormatFile(SpecOf("missing.tif"), file), kErrMemory);
        EXPECT_EQ(file.File(), nullptr);
    }
    // A Photoshop file by its extension, read whole into a new image.
    const imfiletest::Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2,
        0, 8, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    Write("two.PSD", psd);
    CImage* image = nullptr;
    ASSERT_EQ(ReadImageByType(SpecOf("two.PSD"), 1, image), kErrNone);
    // The caller owns the image it is handed.
    std::unique_ptr<CImage> owned(image);
    // The last six bytes of the file are three planes of two samples: 1 2, 3 4 and 5 6. The first
    // pixel takes the first of each, 1, 3 and 5, which makes 0x00010305.
    EXPECT_EQ(imagetest::Pixels(*owned), (std::vector<uint32_t> {0x00010305u, 0x00020406u}));
    CImage* none = nullptr;
    // The number decides, not the file: 1 read this very file, 2 is refused.
    EXPECT_EQ(ReadImageByType(SpecOf("two.PSD"), 2, none), kErrInvalidFormat);
    EXPECT_EQ(ReadImageByType(SpecOf("missing.tif"), 5, none), kErrFileNotFound);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ImageFileTest, AnImageReadWithItsRequestsRefusedInTurnGivesAnErrorAndNoImage)
{
    if (!pool_failures::CountsOnlyTheCallersRequests())
        GTEST_SKIP()
            << "each request refused in turn counts only the reader's requests without a pool limit of 0";
    // Made before any request is refused, so the table is complete during the reads.
    const CImageIO io;
    const imfiletest::Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2,
        0, 8, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    Write("refused.psd", psd);
    bool read = false;
    // Counts up until a read succeeds, which means that n lies past its last request. With six
    // requests the rounds 1 to 6 fail, round 7 succeeds and the loop's last step leaves 8, just
    // above the limit checked below. The bound of 400 ends the loop if no read ever succeeds.
    uint32_t n = 1;
    for (; n < 400 && !read; ++n) {
        SCOPED_TRACE(n);
        CImage* image = nullptr;
        CMemPool::Data()->FailRequests(n, 0);
        const int32_t code = ReadImageByType(SpecOf("refused.psd"), 1, image);
        // Switched off at once, so that the checks and the freeing of the image run without
        // refusals.
        CMemPool::Data()->FailRequests(0, 0);
        // Taken over before the result is known: an image handed out along with an error is then
        // reported and still freed.
        std::unique_ptr<CImage> owned(image);
        read = code == kErrNone;
        if (read) {
            EXPECT_EQ(imagetest::Pixels(*owned), (std::vector<uint32_t> {0x00010305u, 0x00020406u}));
        } else {
            EXPECT_EQ(image, nullptr) << "a refused read handed out an image";
        }
    }
    EXPECT_TRUE(read);
    // The reader's file, its image and its four band buffers were each refused in turn.
    EXPECT_GT(n, 7u);
    EXPECT_EQ(Read("refused.psd"), std::string(psd.begin(), psd.end())) << "a refused read changed the file";
}

TEST_F(DialogTest, WithoutAnAnswerTheDialogsAreCancelled)
{
    SetFileDialogAnswerer(nullptr);
    // Without an answerer the platform's dialog answers: a person cancelling each of the three.
    for (int i = 0; i < 3; ++i)
        CPlatform::QueueFileAnswer(nullptr);
    CImageIO io;
    CFileSp spec;
    int32_t format = -1;
    bool cancelled = false;
    EXPECT_EQ(io.AskOpenImage(spec, format, cancelled), kErrCancelled);
    EXPECT_TRUE(cancelled);
    auto image = imagetest::MakeImage(1, 1);
    EXPECT_EQ(SaveImageAsBmpAsk(io, image.get()), 1);
    CPhShopExchange exchange;
    EXPECT_EQ(exchange.SaveImage(image.get()), 1);
    // A cancelled dialog must not create the preferences file.
    EXPECT_FALSE(std::filesystem::exists(m_prefs));
}

TEST_F(DialogTest, OpenDialogGivesTheFormatOfTheExtension)
{
    CImageIO io;
    for (const auto& [name, expected] : {std::pair {"a.jpeg", 0}, std::pair {"b.Psd", 1},
             std::pair {"c.bmp", 3}, std::pair {"d.TIF", 5}, std::pair {"e", 0}}) {
        gAnswer.code = kErrNone;
        gAnswer.path = PathOf(name);
        CFileSp spec;
        int32_t format = -1;
        // Both results start with values the call has to overwrite, so an untouched one shows.
        bool cancelled = true;
        ASSERT_EQ(io.AskOpenImage(spec, format, cancelled), kErrNone) << name;
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(format, expected) << name;
        EXPECT_STREQ(spec.Name(), PathOf(name).c_str());
        EXPECT_EQ(io.DialogBlock().structSize, 76u);
        EXPECT_STREQ(io.DialogBlock().defaultExtension, "bmp");
    }
    gAnswer.code = -54;
    CFileSp spec;
    int32_t format = -1;
    bool cancelled = true;
    // Only a cancel sets the flag; another error is passed on by its code alone.
    EXPECT_EQ(io.AskOpenImage(spec, format, cancelled), -54);
    EXPECT_FALSE(cancelled);
}

TEST_F(DialogTest, SavingAsBmpRemembersTheFolderAndWritesOnlyWhenChosen)
{
    auto image = imagetest::MakeImage(2, 2);
    CImageIO io(SpecOf("before.bmp"));
    // A dialog that fails writes nothing and remembers nothing.
    gAnswer.code = kErrPermission;
    gAnswer.path = PathOf("failed.bmp");
    // The result is a single byte, so the expected code is narrowed the same way; a code of -54
    // would come back as 202.
    EXPECT_EQ(SaveImageAsBmpAsk(io, image.get()), uint8_t(kErrPermission));
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_FALSE(std::filesystem::exists(m_prefs));
    EXPECT_STREQ(io.FileSpec().Name(), PathOf("before.bmp").c_str());

    gAnswer.code = kErrNone;
    gAnswer.path = PathOf("saved.bmp");
    EXPECT_EQ(SaveImageAsBmpAsk(io, image.get()), 0);
    // A row of two pixels takes 6 bytes and is padded to 8, twice, behind 54 bytes of headers.
    EXPECT_EQ(Read("saved.bmp").size(), 54u + 2 * 8);
    EXPECT_EQ(gAnswer.startFolder, "") << "no preferences yet";
    // A fresh object, so the folder is seen as the save left it in the store; it is kept with a
    // closing slash.
    CPersisFile prefs;
    ASSERT_TRUE(prefs.IsValid());
    EXPECT_STREQ(prefs.Slot(CPersisFile::kSlotBmpExport).Name(), (folder.Path() + "/").c_str());
    // The next dialog starts there, and an existing file is replaced.
    EXPECT_EQ(SaveImageAsBmpAsk(io, image.get()), 0);
    EXPECT_EQ(gAnswer.startFolder, folder.Path() + "/");
    EXPECT_EQ(folder.Names(), std::vector<std::string> {"saved.bmp"});

    CPhShopExchange exchange;
    gAnswer.path = PathOf("saved.psd");
    EXPECT_EQ(exchange.SaveImage(image.get()), 0);
    EXPECT_EQ(gAnswer.initialName, "untitled.psd");
    // Three planes of 2 x 2 samples behind 40 bytes, 52 in all.
    EXPECT_EQ(Read("saved.psd").size(), 40u + 2 * 2 * 3);
}
