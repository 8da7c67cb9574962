/*
 * Round-trip tests for saving the program-wide picture list to a file and reading it back.
 * Pictures go into the list through AddPictures, WriteFile saves what the list holds at that
 * moment, ReadFile appends the stored pictures to the list, and ListedPictures turns the result
 * into plain data for ExpectSame. Because reading appends, a test that wants just the file's
 * pictures empties the list first. The fixture swaps in a list of its own, and one test starts a
 * second process to read a file this one wrote.
 */
#include "application/materials/picture/PictureListFile.h"

#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImageStorage.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using CImageList = CPictTexture::CImageList;

// Plain copy of a picture, free of spool memory, so it can be compared after the list has changed.
// The pixels run row by row: the one at x, y is at y * w + x.
struct SPictureData {
    std::string name;
    uint32_t w, h;
    std::vector<uint32_t> pixels;
};

std::vector<SPictureData> Samples()
{
    std::vector<SPictureData> samples
        = {{"sky", 3, 2, {}}, {"rock face", 5, 4, {}}, {"", 1, 1, {0xFF102030}}};
    // Pixels already given are kept and the rest are filled in. The name's length shifts the
    // colours, so pictures differ: "sky" starts at 0xFF333333 and goes on with 0xFF343536. The
    // nameless 1 by 1 picture has its single pixel and skips the inner loop.
    for (SPictureData& s : samples)
        for (uint32_t i = s.pixels.size(); i < s.w * s.h; ++i)
            s.pixels.push_back(0xFF000000u | (i * 0x010203u + uint32_t(s.name.size()) * 0x111111u));
    return samples;
}

// The application's spool memory and a program-wide picture list of the test's own.
class PictureListFile : public ResourceEnvTest {
protected:
    // Dereferences the global pointer, so a list must be in place. The guard drops the result of
    // creating one, which is why tests assert Ready() before they add pictures.
    static CImageList& List() { return *CImageList::Global(); }

    // Appends to the current list. A failed ASSERT leaves just this helper, not the calling test,
    // which then goes on with fewer pictures.
    static void AddPictures(const std::vector<SPictureData>& pictures)
    {
        for (const SPictureData& p : pictures) {
            C3dCImage* picture = nullptr;
            ASSERT_EQ(List().AddImage(picture, p.w, p.h), kErrNone);
            ASSERT_EQ(picture->SetPictureName(p.name.c_str()), kErrNone);
            CImNavigator* nav = List().NavigatorFor(picture);
            for (uint32_t y = 0; y < p.h; ++y)
                for (uint32_t x = 0; x < p.w; ++x)
                    nav->Row(y)[x] = p.pixels[y * p.w + x];
        }
    }

    static std::vector<SPictureData> ListedPictures()
    {
        std::vector<SPictureData> out;
        for (uint32_t i = 0; i < List().Count(); ++i) {
            C3dCImage* picture = List()[i].picture;
            SPictureData p {picture->PictureName(), picture->UnitsPerRow(), picture->TotalRows(), {}};
            CImNavigator* nav = List().NavigatorFor(picture);
            // Without a navigator the pixels stay empty, so the comparison in ExpectSame fails
            // instead of the loop crashing.
            for (uint32_t y = 0; nav && y < p.h; ++y)
                for (uint32_t x = 0; x < p.w; ++x)
                    p.pixels.push_back(nav->Row(y)[x].Get());
            out.push_back(p);
        }
        return out;
    }

    void WriteFile(const std::string& name)
    {
        auto env = Open(name);
        ASSERT_TRUE(env->IsValid());
        ASSERT_EQ(WriteList(*env), kErrNone);
    }

    // Gives the environment's own error when the file can't be opened, and otherwise the result of
    // reading the list. A caller sees one code for both stages.
    int32_t ReadFile(const std::string& name)
    {
        auto env = Open(name, CFile::kPermRead, true);
        if (!env->IsValid())
            return env->ResResult();
        return ReadList(*env);
    }

    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        m_guard = std::make_unique<PictureListGuard>();
    }
    // The list's pictures live in the test's spool memory: they go before it.
    void TearDown() override
    {
        m_guard.reset();
        ResourceEnvTest::TearDown();
    }

private:
    std::unique_ptr<PictureListGuard> m_guard;
};

void ExpectSame(const std::vector<SPictureData>& got, const std::vector<SPictureData>& want)
{
    // Must stop here on a mismatch, since the loop indexes both vectors by the size of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << i;
        EXPECT_EQ(got[i].w, want[i].w) << i;
        EXPECT_EQ(got[i].h, want[i].h) << i;
        EXPECT_EQ(got[i].pixels, want[i].pixels) << i;
    }
}

} // namespace

TEST_F(PictureListFile, PicturesComeBackInOrderWithNamesAndPixelsAfterTheListAlready)
{
    ASSERT_TRUE(PictureListGuard::Ready());
    AddPictures(Samples());
    WriteFile("three.lst");
    // Into a list that holds a picture already: the list's pictures come after it, twice when
    // the file is opened twice.
    List().DropAll();
    AddPictures({{"kept", 2, 2, {1, 2, 3, 4}}});
    ASSERT_EQ(ReadFile("three.lst"), kErrNone);
    ASSERT_EQ(ReadFile("three.lst"), kErrNone);
    // Seven pictures in all: the one kept, then the three samples once for each reading. Equal
    // names neither replace nor merge pictures.
    std::vector<SPictureData> want = {{"kept", 2, 2, {1, 2, 3, 4}}};
    for (int pass = 0; pass < 2; ++pass)
        for (const SPictureData& s : Samples())
            want.push_back(s);
    ExpectSame(ListedPictures(), want);
}

TEST_F(PictureListFile, AnEmptyListMakesAValidFileThatAddsNothing)
{
    ASSERT_TRUE(PictureListGuard::Ready());
    WriteFile("empty.lst");
    auto env = Open("empty.lst", CFile::kPermRead, true);
    ASSERT_TRUE(env->IsValid());
    // An empty list is a success and not an error: the file opens as valid and the count stays at
    // 0.
    ASSERT_EQ(ReadList(*env), kErrNone);
    EXPECT_EQ(List().Count(), 0u);
}

// Run by the next test in a process of its own: reads the list the variable names and compares.
TEST_F(PictureListFile, ChildReadsTheListNamedByItsEnvironment)
{
    // In an ordinary run the variable is unset and the test skips itself. The parent passes a full
    // path, so the file is opened by that path and not by a name given to the fixture's Open.
    const char* path = std::getenv("T55_PICTURE_LIST");
    if (path == nullptr)
        GTEST_SKIP() << "run by ReadsAListWrittenByAnotherProcess";
    auto env = std::make_unique<CResourceEnv>(CFileSp(path), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(env && env->IsValid());
    ASSERT_EQ(ReadList(*env), kErrNone);
    ExpectSame(ListedPictures(), Samples());
}

// The command names the parent's executable through /proc and its process id, because /proc/self
// would mean whichever process looks it up, not the parent. The child's output goes to a log that
// is checked afterwards.
TEST_F(PictureListFile, ReadsAListWrittenByAnotherProcess)
{
    ASSERT_TRUE(PictureListGuard::Ready());
    AddPictures(Samples());
    WriteFile("shared.lst");
    const std::string log = PathOf("child.log");
    // The child runs its one test whole: a shard of the parent's run would leave it out.
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX T55_PICTURE_LIST='"
        + PathOf("shared.lst") + "' /proc/" + std::to_string(getpid())
        + "/exe --gtest_filter=PictureListFile.ChildReadsTheListNamedByItsEnvironment > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string output = ScratchFolder::Read(log);
    // Exit code 0 isn't proof enough: GoogleTest also returns it when the filter matches no test
    // or the test skips itself. The log must show one test passed and none skipped.
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

TEST_F(PictureListFile, ADamagedEntryStopsTheReadingAndKeepsWhatCameBefore)
{
    ASSERT_TRUE(PictureListGuard::Ready());
    AddPictures(Samples());
    // The second of the three entries is the one damaged, so "sky" alone should survive. The third
    // is intact but comes after the stop.
    const std::vector<SPictureData> first = {Samples()[0]};
    struct SCase {
        const char* what;
        SImageHeader header; // unitsPerRow 0: keep the stored header
        int32_t dataBytes; // -1: keep the stored pixels
    };
    SImageHeader wide;
    // One past the limit on this side with 1 on the other, so a single dimension is out of range
    // in each header case.
    wide.unitsPerRow = kListPictureSide + 1;
    wide.totalRows = 1;
    SImageHeader tall;
    tall.unitsPerRow = 1;
    tall.totalRows = kListPictureSide + 1;
    for (const SCase& c : {SCase {"too wide", wide, -1}, SCase {"too tall", tall, -1},
             SCase {"pixels cut short", SImageHeader {}, 10},
             SCase {"more than any packing", SImageHeader {}, 4096}}) {
        // Each case starts from a fresh, undamaged file, so damage from the case before can't
        // carry over.
        std::filesystem::remove(PathOf("damaged.lst"));
        WriteFile("damaged.lst");
        {
            auto env = Open("damaged.lst");
            ASSERT_TRUE(env->IsValid());
            CResTypeTable* table = nullptr;
            CSpoolDynTable<int32_t>* linkIds = nullptr;
            ASSERT_TRUE(env->GetResTypeTable(C3dImResRef::kResType, table, linkIds));
            ASSERT_TRUE(table->Hold());
            ASSERT_EQ(table->Count(), 3u);
            // Copied while the table is held, so the references to the header and the pixels can
            // still be used after Release.
            const CResEntry second = table->Entries()[1];
            table->Release();
            CCmFile& file = *env->Storage();
            if (c.header.unitsPerRow != 0) {
                uint8_t raw[kImageHeaderBytes];
                ImageHeaderEncode_(c.header, raw);
                ASSERT_EQ(file.WriteEntry(second.PersR(), reinterpret_cast<const char*>(raw)), kErrNone);
            }
            if (c.dataBytes >= 0) {
                const std::vector<char> bytes(size_t(c.dataBytes), 'x');
                // The entry is resized before it is written. The second picture has 5 * 4 = 20
                // pixels, or 80 bytes at four each: 10 bytes are too few and 4096 far too many.
                ASSERT_EQ(file.AllocateEntry(second.DataR(), uint32_t(c.dataBytes)), kErrNone);
                ASSERT_EQ(file.WriteEntry(second.DataR(), bytes.data()), kErrNone);
            }
        }
        List().DropAll();
        EXPECT_EQ(ReadFile("damaged.lst"), kErrInvalidFormat) << c.what;
        ExpectSame(ListedPictures(), first);
        List().DropAll();
        // Refills the list, because the next pass writes its file from it.
        AddPictures(Samples());
    }
}
