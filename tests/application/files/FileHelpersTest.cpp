/*
 * Exercises the imfiles helpers on real files in a scratch folder: finding a free name, taking
 * paths apart, and reading, writing and copying byte ranges. The ImageFileTest fixture turns
 * relative names into specifications with SpecOf and into paths with PathOf, and reads files back
 * with Read. In the range test the steps build on each other, so the bytes that one step leaves
 * are what the next one starts from.
 */
#include "application/files/FileHelpers.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Subscriber.h"
#include "tests/application/files/ImageFileFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using imfiletest::ImageFileTest;

TEST_F(ImageFileTest, UniqueNamesCountUpTheLastDigit)
{
    struct SCase {
        std::vector<std::string> existing;
        const char* name;
        const char* unique;
        int32_t code;
    };
    // The last digit counts up, and a 9 turns to 0 and carries into the character before it, so
    // pic9 becomes pi00. Taken names are passed over: p19 to p20 to p21. Without a digit the last
    // character before the dot becomes 0. The length stays the same throughout. A taken name with
    // neither digit nor dot fails and is left unchanged.
    const SCase cases[] = {
        {{}, "free.bmp", "free.bmp", kErrNone},
        {{"pic1.bmp"}, "pic1.bmp", "pic2.bmp", kErrNone},
        {{"pic9.bmp"}, "pic9.bmp", "pi00.bmp", kErrNone},
        {{"p19.bmp", "p20.bmp"}, "p19.bmp", "p21.bmp", kErrNone},
        {{"pic.bmp"}, "pic.bmp", "pi0.bmp", kErrNone},
        {{"pic.bmp", "pi0.bmp"}, "pic.bmp", "pi1.bmp", kErrNone},
        {{"a.b2"}, "a.b2", "a.b3", kErrNone},
        {{"nodot"}, "nodot", "nodot", kErrGeneric},
    };
    for (const SCase& c : cases) {
        // A fresh folder for each case keeps the files of one from blocking the names of another.
        ScratchFolder scratch;
        for (const std::string& name : c.existing)
            ScratchFolder::Write(scratch / name, "x");
        CFileSp spec((scratch / c.name).c_str());
        EXPECT_EQ(imfiles::MakeUnique(spec), c.code) << c.name;
        EXPECT_EQ(imfiles::NameOf(spec), c.unique) << c.name;
    }
}

TEST_F(ImageFileTest, NamesAndFoldersOfSpecifications)
{
    CFileSp spec = SpecOf("pictures/photo.psd");
    EXPECT_EQ(imfiles::NameOf(spec), "photo.psd");
    EXPECT_EQ(imfiles::ParentFolderName(spec), "pictures");
    ASSERT_EQ(imfiles::ReplaceExtension(spec, ".tif"), kErrNone);
    EXPECT_EQ(imfiles::NameOf(spec), "photo.tif");
    ASSERT_EQ(imfiles::TakeNameOf(spec, "/elsewhere/other.bmp"), kErrNone);
    EXPECT_EQ(std::string(spec.Name()), PathOf("pictures/other.bmp"));
    // A path that ends in a slash has no name to take.
    EXPECT_EQ(imfiles::TakeNameOf(spec, "/elsewhere/"), kErrParam);
    EXPECT_TRUE(imfiles::SameFolder(spec, SpecOf("pictures/x")));
    EXPECT_FALSE(imfiles::SameFolder(spec, SpecOf("x")));
    ScratchFolder::Write(PathOf("here.txt"), "1");
    EXPECT_TRUE(imfiles::ExistsInFolder(SpecOf("other"), "here.txt"));
    EXPECT_FALSE(imfiles::ExistsInFolder(SpecOf("other"), "../here.txt"));
    CFileSp missing = SpecOf("gone.txt");
    EXPECT_EQ(imfiles::Reresolve(missing), 213);
    CFileSp present = SpecOf("here.txt");
    EXPECT_EQ(imfiles::Reresolve(present), kErrNone);
    EXPECT_FALSE(imfiles::ApplicationFolder().empty());
    EXPECT_EQ(imfiles::RelativeToApplication(CFileSp((imfiles::ApplicationFolder() + "/data/x.dat").c_str())),
        "data/x.dat");
    EXPECT_EQ(imfiles::RelativeToApplication(spec), "");
    std::string entry;
    ScratchFolder::Write(PathOf("a.txt"), "1");
    // Entry 0 is a.txt although here.txt was written earlier, so the entries do not come in the
    // order of writing.
    ASSERT_EQ(imfiles::FolderEntry(CFileSp(folder.Path().c_str()), 0, entry), kErrNone);
    EXPECT_EQ(entry, "a.txt");
    EXPECT_EQ(imfiles::FolderEntry(CFileSp(folder.Path().c_str()), 9, entry), kErrDamagedMedia);
    uint32_t created = 0;
    uint32_t modified = 0;
    ASSERT_EQ(imfiles::DosTimes(SpecOf("a.txt"), created, modified), kErrNone);
    // DOS dates hold the years since 1980 in the top seven bits, so more than 40 means 2021 or
    // later.
    EXPECT_GT(modified >> 25, 40u) << "years since 1980";
}

TEST_F(ImageFileTest, RangesOfFilesAreReadWrittenAndCopied)
{
    const CFileSp spec = SpecOf("made/in/folders.bin");
    ASSERT_EQ(imfiles::WriteRange(spec, 0, "0123456789", 10), kErrNone);
    ASSERT_EQ(imfiles::WriteRange(spec, imfiles::kAtEnd, "ab", 2), kErrNone);
    ASSERT_EQ(imfiles::WriteRange(spec, 2, "XY", 2), kErrNone);
    EXPECT_EQ(Read("made/in/folders.bin"), "01XY456789ab");
    char four[5] = {};
    ASSERT_EQ(imfiles::ReadRange(spec, 8, four, 4), kErrNone);
    EXPECT_STREQ(four, "89ab");
    EXPECT_EQ(imfiles::ReadRange(spec, 10, four, 4), kErrDamagedMedia) << "a short read fails";
    uint32_t size = 0;
    ASSERT_EQ(imfiles::SizeOf(spec, size), kErrNone);
    EXPECT_EQ(size, 12u);
    {
        CFile file(spec);
        ASSERT_EQ(imfiles::OpenForReadWrite(file), kErrNone);
        // Six bytes go from 0 to 4, so source and target share offsets 4 and 5. The copy must keep
        // 01XY45 whole; a plain byte by byte copy from the front would read its own output and
        // give 01XY01.
        ASSERT_EQ(imfiles::CopyRange(file, 0, 4, 6), kErrNone) << "overlapping forwards";
        ASSERT_EQ(imfiles::CloseFile(file), kErrNone);
    }
    EXPECT_EQ(Read("made/in/folders.bin"), "01XY01XY45ab");
    {
        CFile file(spec);
        ASSERT_EQ(imfiles::OpenForReadWrite(file), kErrNone);
        ASSERT_EQ(imfiles::CopyRange(file, 4, 0, 6), kErrNone) << "overlapping backwards";
        // The source would end at 10 + 6 = 16, past the 12 bytes of the file.
        EXPECT_EQ(imfiles::CopyRange(file, 10, 0, 6), 220);
        ASSERT_EQ(imfiles::SetFileSize(file, 3), kErrNone);
    }
    EXPECT_EQ(Read("made/in/folders.bin"), "01X");
    CSubscriber* block = nullptr;
    ASSERT_EQ(imfiles::ReadWholeFile(spec, block), kErrNone);
    // The caller owns the block that ReadWholeFile hands out, and reads it between Hold and
    // Release.
    std::unique_ptr<CSubscriber> owned(block);
    ASSERT_TRUE(owned->Hold());
    EXPECT_EQ(std::memcmp(owned->Get(), "01X", 3), 0);
    owned->Release(false);
    EXPECT_EQ(imfiles::DeleteFile(spec), kErrNone);
    EXPECT_FALSE(imfiles::Exists(spec));
    EXPECT_EQ(imfiles::DeleteFile(spec), kErrDamagedMedia);
    EXPECT_EQ(imfiles::ReadWholeFile(spec, block), kErrDamagedMedia);
}
