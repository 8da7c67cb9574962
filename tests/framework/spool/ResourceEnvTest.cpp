/*
 * Checks the exact bytes of a resource file and how an environment answers missing, foreign or
 * damaged ones. Tests of the layout write through an environment, destroy it so that everything is
 * in the file, and then read single file entries directly. Tests of damage go the other way: they
 * overwrite one entry of a sound file and open it again. A table is a pair of entries, the records
 * and a 32-byte header: 16 and 17 for the master table, 18 and 19 for the first type. An
 * environment on a memory image must give the same bytes as one on disk.
 */
#include "framework/spool/ResourceEnv.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/FileImage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/MasterTable.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/TypeEntry.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds the expected header of a table: four big-endian words and then 16 zero bytes. Header(60,
// 32, 32, 1) starts with 00 00 00 3C, 00 00 00 20, 00 00 00 20, 00 00 00 01. The size is that of
// one record, 32 for a type and 60 for a resource.
std::string Header(uint32_t size, uint32_t capacity, uint32_t step, uint32_t count)
{
    std::string bytes(32, '\0');
    const uint32_t words[4] = {size, capacity, step, count};
    for (int i = 0; i < 4; ++i) {
        const uint32_t w = PelixByteFlip_(words[i]);
        std::memcpy(bytes.data() + 4 * i, &w, 4);
    }
    return bytes;
}

// Overwrites four bytes in place; offset + 4 must not pass the end of the string, as nothing
// checks it.
void PutBigEndian(std::string& bytes, size_t offset, uint32_t value)
{
    const uint32_t w = PelixByteFlip_(value);
    std::memcpy(bytes.data() + offset, &w, 4);
}

} // namespace

TEST_F(ResourceEnvTest, AFreshFileHasEighteenEntriesAndAnEmptyMasterHeader)
{
    {
        auto env = Open("fresh.res");
        ASSERT_TRUE(env->IsValid());
        EXPECT_EQ(env->ResResult(), 0);
        EXPECT_EQ(env->Identify(), CSpoolSys::kResourceEnv);
    }
    CCmFile file {CFileSp(PathOf("fresh.res").c_str())};
    ASSERT_EQ(file.Open(CFile::kPermRead, CResourceEnv::kDfFormat), 0);
    // Entries 0 to 16 are used but empty, and the master header at 17 makes eighteen.
    EXPECT_EQ(file.DirData().used, 18u);
    for (uint32_t n = 0; n <= 16; ++n) {
        EXPECT_TRUE(file.EntryIsUsed(n)) << n;
        EXPECT_EQ(file.EntrySize(n), 0u) << n;
    }
    static_cast<void>(file.Close());
    // The header already promises room for 16 records although entry 16 has no bytes yet; the
    // records entry gets its size with the first type.
    EXPECT_EQ(Entry("fresh.res", 17), Header(32, 16, 16, 0));
}

TEST_F(ResourceEnvTest, OneResourceOfANewTypeGivesTheDocumentedLayout)
{
    {
        auto env = Open("one.res");
        ASSERT_TRUE(env->IsValid());
        ASSERT_EQ(Store(env.get(), CResRef("Test", 7), "hello"), 0);
    }
    const std::string master = Entry("one.res", 16);
    // The whole capacity is written, not just the one record in use: 16 records of 32 bytes are
    // 512.
    ASSERT_EQ(master.size(), 512u);
    EXPECT_STREQ(master.c_str(), "Test");
    EXPECT_EQ(master.substr(4, 12), std::string(12, '\0'));
    // A type record is 16 bytes of zero-padded text followed by the entry numbers of the type's
    // records and header, here 18 and 19.
    EXPECT_EQ(BigEndianAt(master, 16), 18u);
    EXPECT_EQ(BigEndianAt(master, 20), 19u);
    EXPECT_EQ(master.substr(24), std::string(512 - 24, '\0'));
    EXPECT_EQ(Entry("one.res", 17), Header(32, 16, 16, 1));

    const std::string types = Entry("one.res", 18);
    // Again the full capacity, 32 records of 60 bytes.
    ASSERT_EQ(types.size(), 1920u);
    // A resource record starts with its identity, and the next word, 20, is the entry that holds
    // "hello". Entry 21 belongs to the record too and is empty here.
    EXPECT_EQ(BigEndianAt(types, 0), 7u);
    EXPECT_EQ(BigEndianAt(types, 4), 20u);
    EXPECT_EQ(BigEndianAt(types, 8), 21u);
    EXPECT_EQ(types.substr(12), std::string(1920 - 12, '\0'));
    EXPECT_EQ(Entry("one.res", 19), Header(60, 32, 32, 1));
    EXPECT_EQ(Entry("one.res", 20), "hello");
    EXPECT_EQ(Entry("one.res", 21), "");
}

TEST_F(ResourceEnvTest, ResourcesReadBackIdenticalAfterReopening)
{
    std::string big(100000, '\0');
    // The term i / 251 keeps the pattern from repeating every 256 bytes, as i * 7 alone would, so
    // a swapped or shifted piece of the data is noticed.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 251);
    // The cases cover an empty resource, the number 1 used in two types, data of 100000 bytes and
    // the longest type text that fits.
    const struct {
        CResRef ref;
        std::string bytes;
    } resources[] = {
        {CResRef("Text", 1), "first"},
        {CResRef("Text", 2), ""},
        {CResRef("Image", 1), big},
        {CResRef("fifteen_chars__", 99), std::string(3000, 'x')},
    };
    {
        auto env = Open("round.res");
        ASSERT_TRUE(env->IsValid());
        for (const auto& r : resources)
            ASSERT_EQ(Store(env.get(), r.ref, r.bytes), 0) << r.ref.Type();
        ASSERT_EQ(Store(env.get(), CResRef("Text", "named"), "by name"), 0);
    }
    const std::string first = ScratchFolder::Read(PathOf("round.res"));
    {
        auto env = Open("round.res", CFile::kPermRead);
        ASSERT_TRUE(env->IsValid());
        for (const auto& r : resources)
            EXPECT_EQ(Load(env.get(), r.ref), r.bytes) << r.ref.Type() << " " << r.ref.Identity();
        EXPECT_EQ(Load(env.get(), CResRef("Text", "named")), "by name");
    }
    // Reading changes nothing.
    EXPECT_EQ(ScratchFolder::Read(PathOf("round.res")), first);
}

// An environment on an image writes the bytes the same environment writes to a file, reads them back
// and leaves them as they were when only reading; without a folder it makes no file beside itself.
TEST_F(ResourceEnvTest, AnImageHoldsTheBytesOfTheSameResourceFile)
{
    // A failing ASSERT leaves only this lambda, not the test that calls it.
    const auto fill = [this](CResourceEnv& env) {
        ASSERT_TRUE(env.IsValid());
        ASSERT_EQ(Store(&env, CResRef("Text", 1), "first"), 0);
        ASSERT_EQ(Store(&env, CResRef("Text", 2), "second"), 0);
        ASSERT_EQ(Store(&env, CResRef("Image", 4), std::string(5000, 'i')), 0);
        ASSERT_EQ(Store(&env, CResRef("Text", 1), "replaced", true), 0);
        ASSERT_TRUE(env.RemoveResEntry(CResRef("Image", 4)));
    };
    {
        auto disk = Open("same.res");
        fill(*disk);
    }
    CFileImage image;
    {
        CResourceEnv env(image, CFile::kPermReadWrite);
        fill(env);
    }
    // Identities are given, not drawn, so that both files are alike.
    const std::string onDisk = ScratchFolder::Read(PathOf("same.res"));
    // Keeps the comparison below from passing on two empty reads.
    ASSERT_GT(onDisk.size(), 5000u);
    EXPECT_TRUE(std::string(image.Bytes().begin(), image.Bytes().end()) == onDisk);
    {
        CResourceEnv env(image, CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr,
            CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority,
            true);
        ASSERT_TRUE(env.IsValid());
        EXPECT_EQ(Load(&env, CResRef("Text", 1)), "replaced");
        EXPECT_EQ(Load(&env, CResRef("Text", 2)), "second");
        EXPECT_EQ(Load(&env, CResRef("Image", 4)), "<load 6>");
        CResourceEnv* similar = nullptr;
        EXPECT_EQ(env.ConstructSimilar(similar, "beside.res", CFile::kPermReadWrite, CResourceEnv::kDfFormat,
                      nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
                      CSpoolSys::kDefaultRecoveryPriority, false),
            kErrParam);
        EXPECT_EQ(similar, nullptr);
    }
    EXPECT_TRUE(std::string(image.Bytes().begin(), image.Bytes().end()) == onDisk);
    // Only the disk file is there: neither the environments on the image nor the refused sister
    // file left anything in the folder.
    EXPECT_EQ(folder.Names(), std::vector<std::string> {"same.res"});

    // A missing image is not made for reading, nor when it must exist.
    for (const bool mustExist : {false, true}) {
        CFileImage missing;
        CResourceEnv env(missing, mustExist ? CFile::kPermReadWrite : CFile::kPermRead,
            CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, mustExist);
        EXPECT_FALSE(env.IsValid());
        EXPECT_EQ(env.ResResult(), kErrFileNotFound);
        EXPECT_FALSE(missing.Exists());
    }
}

TEST_F(ResourceEnvTest, MissingFilesForReadingFailWithoutLeavingAFile)
{
    for (const bool mustExist : {false, true}) {
        // The two cases are a plain open for reading and a writable open that demands an existing
        // file; neither may create one.
        const CFile::EPermission perm = mustExist ? CFile::kPermReadWrite : CFile::kPermRead;
        auto env = Open("missing.res", perm, mustExist);
        EXPECT_FALSE(env->IsValid());
        EXPECT_EQ(env->ResResult(), kErrFileNotFound);
        EXPECT_FALSE(std::filesystem::exists(PathOf("missing.res")));
    }
}

TEST_F(ResourceEnvTest, WrongFilesAreRefusedWithTheirCodes)
{
    ScratchFolder::Write(PathOf("plain.res"), std::string(2000, 'p'));
    {
        CCmFile other {CFileSp(PathOf("other.res").c_str())};
        // Both are proper composite files. The first carries another format text; the second has
        // the right one but none of the entries a resource file needs, so it fails later and with
        // a different code.
        ASSERT_EQ(other.Create(CDynParms(128, 128), "Peli", ".res", "Other Format"), 0);
        CCmFile bare {CFileSp(PathOf("bare.res").c_str())};
        ASSERT_EQ(bare.Create(CDynParms(128, 128), "Peli", ".res", CResourceEnv::kDfFormat), 0);
    }
    for (const char* name : {"short.res", "wrongsize.res", "overfull.res"}) {
        // Opening a missing file for writing creates it, which gives three sound files to damage.
        auto env = Open(name);
        ASSERT_TRUE(env->IsValid());
    }
    // One byte short of the 32 a header needs.
    Patch("short.res", 17, Header(32, 16, 16, 0).substr(0, 31));
    // The record size is 33 where a type record has 32.
    Patch("wrongsize.res", 17, Header(33, 16, 16, 0));
    // Five records are claimed with room for only four.
    Patch("overfull.res", 17, Header(32, 4, 16, 5));

    const struct {
        const char* name;
        int32_t code;
    } cases[] = {
        {"plain.res", kErrCompositeExpected},
        {"other.res", kErrInvalidFormat},
        {"bare.res", kErrCreation},
        {"short.res", kErrCreation},
        {"wrongsize.res", kErrCreation},
        {"overfull.res", kErrCreation},
    };
    for (const auto& c : cases) {
        const std::string before = ScratchFolder::Read(PathOf(c.name));
        auto env = Open(c.name);
        EXPECT_FALSE(env->IsValid()) << c.name;
        EXPECT_EQ(env->ResResult(), c.code) << c.name;
        // The environment must be gone before the bytes are compared, or a write on closing would
        // be missed.
        env.reset();
        EXPECT_EQ(ScratchFolder::Read(PathOf(c.name)), before) << c.name;
    }
}

// Each case damages one place in a copy of the same good file. The environment still opens,
// because type tables and records are checked only when they are asked for.
TEST_F(ResourceEnvTest, DamagedTypeTablesAndEntryNumbersAreRefused)
{
    {
        auto env = Open("good.res");
        ASSERT_EQ(Store(env.get(), CResRef("Test", 1), "data"), 0);
    }
    const std::string good = ScratchFolder::Read(PathOf("good.res"));
    const std::string master = Entry("good.res", 16);
    const std::string types = Entry("good.res", 18);

    const auto reset = [&](const char* name) { ScratchFolder::Write(PathOf(name), good); };
    reset("header.res");
    // A count of 5 exceeds the capacity of 4.
    Patch("header.res", 19, Header(60, 4, 32, 5));
    reset("pastdata.res");
    // The count fits its capacity, but 40 records of 60 bytes need 2400 bytes and the records
    // entry has 1920.
    Patch("pastdata.res", 19, Header(60, 64, 32, 40));
    reset("hugecap.res");
    Patch("hugecap.res", 19, Header(60, 50000000, 32, 1));
    reset("masterref.res");
    {
        std::string m = master;
        // The type's records are said to be in an entry that does not exist.
        PutBigEndian(m, 16, 100000);
        Patch("masterref.res", 16, m);
    }
    reset("masterself.res");
    {
        std::string m = master;
        // The type points at entries 16 and 17, which are the master table itself.
        PutBigEndian(m, 16, 16);
        PutBigEndian(m, 20, 17);
        Patch("masterself.res", 16, m);
    }
    reset("resref.res");
    {
        std::string t = types;
        // Offset 4 is the data entry number of the first record, so the table stays readable and
        // the damage shows only at the resource.
        PutBigEndian(t, 4, 0xFFFFFFF0u);
        Patch("resref.res", 18, t);
    }

    const struct {
        const char* name;
        int32_t typeCode;
        int32_t entryCode;
    } cases[] = {
        {"header.res", kErrCreation, kErrCreation},
        {"pastdata.res", kErrCreation, kErrCreation},
        {"masterref.res", kErrDamaged, kErrDamaged},
        {"masterself.res", kErrDamaged, kErrDamaged},
        {"resref.res", 0, kErrDamaged},
    };
    for (const auto& c : cases) {
        auto env = Open(c.name, CFile::kPermRead);
        ASSERT_TRUE(env->IsValid()) << c.name;
        CResTypeTable* table = nullptr;
        CSpoolDynTable<int32_t>* linkIds = nullptr;
        EXPECT_EQ(env->GetResTypeTable("Test", table, linkIds), c.typeCode == 0) << c.name;
        EXPECT_EQ(env->ResResult(), c.typeCode) << c.name;
        CResEntry entry;
        EXPECT_FALSE(env->GetResEntry(CResRef("Test", 1), entry)) << c.name;
        EXPECT_EQ(env->ResResult(), c.entryCode) << c.name;
        // Starts at 1 so that the 0 below must have been written by the failing call.
        uint32_t size = 1;
        EXPECT_FALSE(env->ResEntryDataSize(CResRef("Test", 1), size));
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(Load(env.get(), CResRef("Test", 1)), "<load " + std::to_string(c.entryCode) + ">")
            << c.name;
    }
    // A capacity far beyond the records is only room to grow: the table reads with what it holds,
    // without taking memory for fifty million records.
    auto env = Open("hugecap.res", CFile::kPermRead);
    ASSERT_TRUE(env->IsValid());
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    ASSERT_TRUE(env->GetResTypeTable("Test", table, linkIds));
    EXPECT_EQ(table->Count(), 1u);
    EXPECT_EQ(Load(env.get(), CResRef("Test", 1)), "data");
}

TEST_F(ResourceEnvTest, TablesGrowByTheirSteps)
{
    {
        auto env = Open("grow.res");
        // Seventeen types are one more than the 16 the master table starts with, so it grows by
        // its step to 32. The type "type0" gets the numbers 1 to 33, one more than its 32, and
        // grows to 64.
        for (int t = 0; t < 17; ++t)
            ASSERT_TRUE(env->AddResEntry(CResRef(("type" + std::to_string(t)).c_str(), 1)));
        for (int32_t id = 2; id <= 33; ++id)
            ASSERT_TRUE(env->AddResEntry(CResRef("type0", id)));
    }
    // Both capacities rise by one whole step, while the counts stay exact at 17 and 33.
    EXPECT_EQ(Entry("grow.res", 17), Header(32, 32, 16, 17));
    EXPECT_EQ(Entry("grow.res", 16).size(), 32u * 32u);
    EXPECT_EQ(Entry("grow.res", 19), Header(60, 64, 32, 33));

    auto env = Open("grow.res", CFile::kPermRead);
    CMasterTable* master = nullptr;
    ASSERT_TRUE(env->GetMasterTable(master));
    ASSERT_TRUE(master->Hold());
    ASSERT_EQ(master->Count(), 17u);
    // Index 16 is the first record beyond the old capacity, so it shows that growing kept the
    // order and lost nothing.
    EXPECT_STREQ(master->Entries()[16].Type(), "type16");
    master->Release();
}

TEST_F(ResourceEnvTest, ACreatorThatFailsLeavesNothing)
{
    CResourceEnv* env = nullptr;
    EXPECT_EQ(CResourceEnv::ConstructRel(env, PathOf("absent.res").c_str(), CFile::kPermRead,
                  CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
                  CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, false),
        kErrFileNotFound);
    EXPECT_EQ(env, nullptr);
    EXPECT_FALSE(std::filesystem::exists(PathOf("absent.res")));

    ASSERT_EQ(CResourceEnv::ConstructRel(env, PathOf("made.res").c_str(), CFile::kPermReadWrite,
                  CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
                  CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, false),
        0);
    ASSERT_NE(env, nullptr);
    CResourceEnv* similar = nullptr;
    // Only the last part of the path is used: the new file lands beside made.res and not in
    // "../elsewhere".
    EXPECT_EQ(env->ConstructSimilar(similar, "../elsewhere/sister.res", CFile::kPermReadWrite,
                  CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
                  CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, false),
        0);
    EXPECT_TRUE(std::filesystem::exists(PathOf("sister.res")));
    // ConstructSimilar and ConstructRel both hand over objects that the caller deletes.
    delete similar;
    delete env;
}

// The record types keep the same limits as a reference: 15 characters for a type and 31 for a
// name. A longer text is refused whole and the old one stays; in a constructor it leaves the field
// empty.
TEST(ResourceRecords, TextsAreBoundedToTheirFields)
{
    CTypeEntry type("fifteen_chars__", CSmRef(18, 19));
    EXPECT_STREQ(type.Type(), "fifteen_chars__");
    EXPECT_EQ(type.SetType("sixteen_chars___"), kErrTooMany);
    EXPECT_STREQ(type.Type(), "fifteen_chars__");
    EXPECT_STREQ(CTypeEntry("sixteen_chars___").Type(), "");

    CResEntry entry(5, std::string(31, 'n').c_str());
    EXPECT_EQ(std::strlen(entry.Name()), 31u);
    EXPECT_EQ(entry.SetName(std::string(32, 'n').c_str()), kErrTooMany);
    EXPECT_EQ(std::strlen(entry.Name()), 31u);
    // These sizes are the record sizes in the file headers, so a new field that changes one would
    // change the file layout.
    static_assert(sizeof(CTypeEntry) == 32);
    static_assert(sizeof(CResEntry) == 60);
}
