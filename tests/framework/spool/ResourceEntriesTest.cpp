/*
 * Exercises the record operations of a resource environment: adding, naming, renumbering,
 * removing, drawing unused identities, and refusing changes to a read-only file. Each test opens a
 * scratch file through the fixture, and reads ResResult straight after a refused call, because it
 * reports on the latest operation. The two helpers look into the environment's own tables to show
 * which types and records are really there. Where the stored file matters, the environment is
 * destroyed first and the file is read afterwards.
 */
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/MasterTable.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolDynTable.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <string>
#include <vector>

namespace {

// The result of GetMasterTable is not checked, so the environment passed in must be valid.
uint32_t TypeCount(CResourceEnv& env)
{
    CMasterTable* master = nullptr;
    env.GetMasterTable(master);
    return master->Count();
}

// Gives the identities in table order. An empty list can also mean that the type has no table or
// that the table could not be held, so tests compare against a filled list. Entries is read only
// between Hold and Release.
std::vector<int32_t> Identities(CResourceEnv& env, const char* type)
{
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    std::vector<int32_t> ids;
    if (!env.GetResTypeTable(type, table, linkIds) || !table->Hold())
        return ids;
    for (uint32_t i = 0; i < table->Count(); ++i)
        ids.push_back(table->Entries()[i].Identity());
    table->Release();
    return ids;
}

} // namespace

TEST_F(ResourceEnvTest, AddingAnEntryRefusesTakenIdentitiesAndReservedTypes)
{
    auto env = Open("add.res");
    ASSERT_TRUE(env->AddResEntry(CResRef("Text", 4, false)));
    // The first reference passed false for the global flag and this one leaves it out, yet it is a
    // duplicate: type and number alone decide.
    EXPECT_FALSE(env->AddResEntry(CResRef("Text", 4)));
    EXPECT_EQ(env->ResResult(), kErrDuplicated);
    EXPECT_FALSE(env->AddResEntry(CResRef("ResRes:Mine", 1)));
    EXPECT_EQ(env->ResResult(), kErrParam);
    // A reference refuses an over-long type, so nothing of it reaches the file.
    EXPECT_FALSE(env->AddResEntry(CResRef("sixteen_chars___", 1)));
    EXPECT_EQ(env->ResResult(), kErrParam);
    EXPECT_EQ(TypeCount(*env), 1u);

    // Names need not be unique when entries are added, but renaming keeps them apart.
    CResRef first("Text", 10);
    ASSERT_EQ(first.SetName("same"), 0);
    CResRef second("Text", 11);
    ASSERT_EQ(second.SetName("same"), 0);
    EXPECT_TRUE(env->AddResEntry(first));
    EXPECT_TRUE(env->AddResEntry(second));
    // The number 4 finds the record and the name is what it should become; 10 and 11 already carry
    // "same".
    CResRef rename("Text", 4);
    ASSERT_EQ(rename.SetName("same"), 0);
    EXPECT_FALSE(env->SetResEntryName(rename));
    EXPECT_EQ(env->ResResult(), kErrDuplicated);
    ASSERT_EQ(rename.SetName(""), 0);
    EXPECT_TRUE(env->SetResEntryName(rename));
}

TEST_F(ResourceEnvTest, RenumberingAndNamesFollowTheirRules)
{
    auto env = Open("names.res");
    ASSERT_EQ(Store(env.get(), CResRef("Text", "alpha"), "a"), 0);
    ASSERT_TRUE(env->AddResEntry(CResRef("Text", 500)));

    CResRef alpha("Text", "alpha");
    // This fills in the number drawn by the store but keeps the name, so alpha goes on addressing
    // by name and still finds its record after a renumbering.
    ASSERT_TRUE(env->NameToIdentity(alpha));
    EXPECT_TRUE(alpha.ByName());
    // A record may be given the number it already has; only a number held by another record, such
    // as 500, counts as in use.
    EXPECT_TRUE(env->SetResEntryIdentity(alpha, alpha.Identity()));
    EXPECT_FALSE(env->SetResEntryIdentity(alpha, 500));
    EXPECT_EQ(env->ResResult(), kErrInUse);
    ASSERT_TRUE(env->SetResEntryIdentity(alpha, 600));
    CResRef byNumber("Text", 600);
    ASSERT_TRUE(env->GetResEntryName(byNumber));
    EXPECT_STREQ(byNumber.Name(), "alpha");
    EXPECT_EQ(Load(env.get(), CResRef("Text", 600)), "a");
    EXPECT_FALSE(env->SetResEntryIdentity(CResRef("Text", 42), 43));
    EXPECT_EQ(env->ResResult(), kErrNotFound);

    int32_t value = 0;
    ASSERT_TRUE(env->SetResEntryUser2(CResRef("Text", 500), -77));
    ASSERT_TRUE(env->GetResEntryUser2(CResRef("Text", 500), value));
    EXPECT_EQ(value, -77);
    ASSERT_TRUE(env->GetResEntryUser0(CResRef("Text", 500), value));
    EXPECT_EQ(value, 0);
}

TEST_F(ResourceEnvTest, RemovingEntriesKeepsOrderAndDropsEmptyTypes)
{
    uint32_t typeData = 0;
    {
        auto env = Open("remove.res");
        // Each text is as long as its number, so "ttt" under 3 at the end proves that the record
        // which moved up still leads to its own data.
        for (int32_t id : {1, 2, 3})
            ASSERT_EQ(Store(env.get(), CResRef("Text", id), std::string(size_t(id), 't')), 0);
        ASSERT_TRUE(env->AddResEntry(CResRef("Other", 9)));
        ASSERT_TRUE(env->RemoveResEntry(CResRef("Text", 2)));
        EXPECT_EQ(Identities(*env, "Text"), (std::vector<int32_t> {1, 3}));
        EXPECT_FALSE(env->RemoveResEntry(CResRef("Text", 2)));
        EXPECT_EQ(env->ResResult(), kErrNotFound);

        CMasterTable* master = nullptr;
        env->GetMasterTable(master);
        ASSERT_TRUE(master->Hold());
        ASSERT_EQ(master->Count(), 2u);
        // "Other" was added second, hence index 1. The entry number must be copied before the
        // removal, since the record that holds it goes away with the type.
        typeData = master->Entries()[1].DataR();
        master->Release();
        ASSERT_TRUE(env->RemoveResEntry(CResRef("Other", 9)));
        EXPECT_EQ(TypeCount(*env), 1u);
        CResRef gone("Other", 0);
        EXPECT_FALSE(env->NameToIdentity(gone));
        EXPECT_EQ(env->ResResult(), kErrNotFound);
    }
    // A type table takes two neighbouring file entries, its records and its header, and both must
    // be gone.
    EXPECT_EQ(Entry("remove.res", typeData), "<missing>");
    EXPECT_EQ(Entry("remove.res", typeData + 1), "<missing>");
    auto env = Open("remove.res", CFile::kPermRead);
    EXPECT_EQ(Load(env.get(), CResRef("Text", 3)), "ttt");
}

TEST_F(ResourceEnvTest, UniqueIdentitiesAndIdentityTests)
{
    auto env = Open("ids.res");
    CResRef ref("Fresh", 55);
    ASSERT_TRUE(env->UniqueIdentity(ref));
    // For a type without a table the answer is 0, which replaces the 55 passed in.
    EXPECT_EQ(ref.Identity(), 0);
    // Asking about a new type of a writable file makes an empty table for it.
    EXPECT_FALSE(env->IsInEntry(CResRef("Fresh", 1)));
    EXPECT_EQ(TypeCount(*env), 1u);
    ASSERT_TRUE(env->UniqueIdentity(ref));
    EXPECT_GE(ref.Identity(), 0);
    EXPECT_LE(ref.Identity(), 126);
    // The first range, 0 to 126, has 127 numbers, so 200 draws without a repeat must go beyond it.
    // Each number is added before the next draw, because drawing alone reserves nothing.
    for (int i = 0; i < 200; ++i) {
        CResRef next("Fresh", 0);
        ASSERT_TRUE(env->UniqueIdentity(next));
        ASSERT_FALSE(env->IsInEntry(next));
        ASSERT_TRUE(env->AddResEntry(next));
    }
    EXPECT_TRUE(env->IsInEntry(CResRef("ResRes:Master", 0)));

    int32_t value = 5;
    EXPECT_FALSE(env->SetResEntryUser2(CResRef("Fresh", -1), 1));
    EXPECT_EQ(env->ResResult(), kErrNotFound);
    CResourceEnv* holder = nullptr;
    EXPECT_FALSE(env->GetResEntryUser0ReC(CResRef("Fresh", -1), value, holder));
    EXPECT_EQ(holder, nullptr);
}

TEST_F(ResourceEnvTest, AReadOnlyFileRefusesEveryChange)
{
    {
        auto env = Open("ro.res");
        ASSERT_EQ(Store(env.get(), CResRef("Text", 1), "keep"), 0);
    }
    const std::string before = ScratchFolder::Read(PathOf("ro.res"));
    {
        auto env = Open("ro.res", CFile::kPermRead);
        ASSERT_TRUE(env->IsValid());
        // No record can be added here, so even an unknown type reports its number as taken; a
        // writable file answers false for the same question.
        EXPECT_TRUE(env->IsInEntry(CResRef("New", 1)));
        EXPECT_FALSE(env->AddResEntry(CResRef("Text", 2)));
        EXPECT_EQ(env->ResResult(), kErrPermission);
        EXPECT_FALSE(env->SetResEntryUser1(CResRef("Text", 1), 3));
        EXPECT_EQ(env->ResResult(), kErrPermission);
        EXPECT_FALSE(env->RemoveResEntry(CResRef("Text", 1)));
        EXPECT_EQ(env->ResResult(), kErrPermission);
        CResRef named("Text", 1);
        ASSERT_EQ(named.SetName("new"), 0);
        EXPECT_FALSE(env->SetResEntryName(named));
        EXPECT_EQ(env->ResResult(), kErrPermission);
        EXPECT_NE(Store(env.get(), CResRef("Text", 3), "x"), 0);
        EXPECT_EQ(Load(env.get(), CResRef("Text", 1)), "keep");
    }
    // Compared after the environment is gone, so that a write made on closing would show as well.
    EXPECT_EQ(ScratchFolder::Read(PathOf("ro.res")), before);
}
