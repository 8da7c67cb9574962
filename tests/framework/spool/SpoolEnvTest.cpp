/*
 * Checks where spool environments keep the data of their blocks and what remains when they are
 * destroyed. An environment without a file specification makes and removes a temporary file, while
 * one that is given a composite file uses and keeps it. Subscribers reserve entries in that file
 * for their lifetime. A discard environment has no such entries, so its blocks lose their data at
 * a purge and are announced as recreated. Inner scopes end the objects' lives so that the files
 * and entries can be examined afterwards.
 */
#include "framework/spool/SpoolEnv.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemRecover.h"
#include "framework/spool/DiscardEnv.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// An empty TMPDIR counts as unset and gives /tmp.
fs::path TempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp && *tmp ? tmp : "/tmp");
}

// Global because the callback receives nothing but the block. A test has to set it to 0 before
// counting.
int g_recreated = 0;
bool CountRecreated(CSpoolMem*)
{
    ++g_recreated;
    return true;
}

} // namespace

TEST(SpoolEnv, WithoutASpecificationItPagesIntoATemporaryFileItRemoves)
{
    std::string path;
    {
        CSpoolEnv env;
        ASSERT_TRUE(env.IsValid());
        EXPECT_EQ(env.Identify(), CSpoolSys::kSpoolEnv);
        EXPECT_TRUE(env.AutoDelete());
        path = env.Storage()->FileSpec().Name();
        EXPECT_TRUE(fs::exists(path));
        // equivalent compares the folders themselves, not their spelling, so a symbolic link or a
        // trailing slash in TMPDIR does no harm.
        EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), TempFolder()));
        char format[32] = {};
        ASSERT_EQ(env.Storage()->GetFormat(format), 0);
        EXPECT_STREQ(format, "Generic Composite File");
        EXPECT_TRUE(CApplCore::appl_->MemRecoverCF().IsMRCFSubscriber(reinterpret_cast<intptr_t>(&env)));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(SpoolEnv, AnExistingCompositeFileIsUsedAndKept)
{
    CFileSp spec;
    ASSERT_EQ(CFileSp::MakeTemporarySpec(spec), 0);
    {
        // The inner block ends the life of this file object before the environment opens the same
        // path.
        CCmFile made(spec);
        ASSERT_EQ(made.Create(CDynParms(4, 4), "Peli", ".tmp", nullptr), 0);
    }
    const std::string path = spec.Name();
    CSmRef entries;
    {
        CSpoolEnv env(&spec);
        ASSERT_TRUE(env.IsValid());
        EXPECT_FALSE(env.AutoDelete());
        CSubscriber sub(CSuCreation(&env, 3), CSuParms());
        ASSERT_TRUE(sub.IsValid());
        ASSERT_TRUE(sub.Set('e'));
        // Write stores the data at once, without waiting for a purge, so the data entry has its 3
        // bytes while the block is still in memory.
        ASSERT_TRUE(sub.Write());
        entries = sub.SpoolFRef();
        EXPECT_EQ(env.Storage()->EntrySize(entries.DataR()), 3u);
    }
    EXPECT_TRUE(fs::exists(path));
    // The environment leaves a file it was given, so the test has to remove it.
    fs::remove(path);
}

TEST(SpoolEnv, AFileThatIsNotCompositeLeavesTheEnvironmentInvalid)
{
    CFileSp spec;
    ASSERT_EQ(CFileSp::MakeTemporarySpec(spec), 0);
    const std::string path = spec.Name();
    {
        CFile plain(spec);
        ASSERT_EQ(plain.Create(), 0);
    }
    {
        CSpoolEnv env(&spec);
        EXPECT_FALSE(env.IsValid());
        // An environment that failed to open its file must not be registered for memory recovery
        // either.
        EXPECT_FALSE(CApplCore::appl_->MemRecoverCF().IsMRCFSubscriber(reinterpret_cast<intptr_t>(&env)));
    }
    EXPECT_TRUE(fs::exists(path));
    fs::remove(path);
}

TEST(SpoolEnv, SubscribersOwnTwoEntriesUntilTheyLeave)
{
    CSpoolEnv env;
    ASSERT_TRUE(env.IsValid());
    CSmRef entries;
    {
        CSubscriber sub(CSuCreation(&env, 8), CSuParms());
        ASSERT_TRUE(sub.IsValid());
        EXPECT_TRUE(sub.DoesSubscribe());
        EXPECT_TRUE(env.IsSSCFSubscriber(&sub));
        // Copied because the block is gone when the entries are checked for having been freed.
        entries = sub.SpoolFRef();
        EXPECT_TRUE(env.Storage()->EntryIsUsed(entries.DataR()));
        EXPECT_TRUE(env.Storage()->EntryIsUsed(entries.PersR()));
        // The entries are reserved but take no space yet: their size stays 0 until data is
        // written.
        EXPECT_EQ(env.Storage()->EntrySize(entries.DataR()), 0u);
        EXPECT_EQ(env.Storage()->EntrySize(entries.PersR()), 0u);
    }
    EXPECT_FALSE(env.Storage()->EntryIsUsed(entries.DataR()));
    EXPECT_FALSE(env.Storage()->EntryIsUsed(entries.PersR()));
}

TEST(DiscardEnv, SubscribersLoseTheirDataAtAPurgeAndAreRecreated)
{
    CDiscardEnv env;
    ASSERT_TRUE(env.IsValid());
    EXPECT_EQ(env.Identify(), CSpoolSys::kDiscardEnv);
    CSubscriber sub(CSuCreation(&env, 4), CSuParms());
    ASSERT_TRUE(sub.IsValid());
    EXPECT_FALSE(sub.IsLinked());
    EXPECT_TRUE(env.IsSSCFSubscriber(&sub));
    sub.SetRecreatedProc(CountRecreated);
    g_recreated = 0;
    ASSERT_TRUE(sub.Set('q'));
    // The procedure runs when the block gets new memory: first for Set, then again for the hold
    // after the purge, which makes 2.
    EXPECT_EQ(g_recreated, 1);
    // Purge returns false for a block without memory, so a block that recovery has already emptied
    // is accepted too.
    EXPECT_TRUE(sub.Purge() || !sub.IsAllocated());
    CHolder holder(&sub);
    ASSERT_TRUE(holder.IsHeld());
    EXPECT_EQ(std::string(sub.Get(), 4), std::string(4, '\0'));
    EXPECT_EQ(g_recreated, 2);
}
