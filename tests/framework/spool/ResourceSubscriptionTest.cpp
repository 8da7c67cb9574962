/*
 * Checks how memory blocks are tied to resources and how they are let go again. LoadResource links
 * an empty block to a resource, which then refuses other blocks and changes until the block
 * unsubscribes; AddResource goes the other way and stores a block's contents. Contents are touched
 * only between Hold and Release, and Release(true) follows a change so that it is kept. The later
 * tests cover chained environments, blocks that outlive their environment, and the fallback to the
 * application's resource file.
 */
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SharedEntry.h"
#include "framework/spool/SpoolDynTable.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

TEST_F(ResourceEnvTest, ALinkedResourceIsBusyForASecondBlockAndForChanges)
{
    auto env = Open("busy.res");
    ASSERT_EQ(Store(env.get(), CResRef("Text", 1), "shared"), 0);
    auto first = EmptyBlock(env.get());
    CSuParms parms = ResParms(CResRef("Text", 1));
    ASSERT_EQ(CResourceEnv::LoadResource(env.get(), *first, parms, false), 0);
    EXPECT_EQ(first->SystemPhy(), env.get());
    EXPECT_STREQ(first->ResourceRef().Type(), "Text");

    auto second = EmptyBlock(env.get());
    // A second load is told kErrInUse, while removing, renaming or renumbering the linked resource
    // is told kErrBusy.
    EXPECT_EQ(CResourceEnv::LoadResource(env.get(), *second, parms, false), kErrInUse);
    EXPECT_FALSE(env->RemoveResEntry(CResRef("Text", 1)));
    EXPECT_EQ(env->ResResult(), kErrBusy);
    CResRef rename("Text", 1);
    ASSERT_EQ(rename.SetName("other"), 0);
    EXPECT_FALSE(env->SetResEntryName(rename));
    EXPECT_EQ(env->ResResult(), kErrBusy);
    EXPECT_FALSE(env->SetResEntryIdentity(CResRef("Text", 1), 2));
    EXPECT_EQ(env->ResResult(), kErrBusy);
    bool linked = false;
    ASSERT_TRUE(env->ResEntryIsLinked(CResRef("Text", 1), linked));
    EXPECT_TRUE(linked);

    // Changes made through the block reach the resource when it leaves.
    ASSERT_TRUE(first->Hold());
    first->Get()[0] = 'S';
    first->Release(true);
    ASSERT_TRUE(first->Unsubscribe());
    EXPECT_FALSE(first->IsLinked());
    // The same parameters that were refused now work, because nothing but the first block's link
    // stood in the way.
    ASSERT_EQ(CResourceEnv::LoadResource(env.get(), *second, parms, false), 0);
    EXPECT_EQ(Bytes(*second), "Shared");
    // The second block must let go too, or the removal would be refused as busy.
    ASSERT_TRUE(second->Unsubscribe());
    EXPECT_TRUE(env->RemoveResEntry(CResRef("Text", 1)));
}

// Ending a subscription needs no memory: with every unheld block purged and every request refused,
// the resource is let go and can be loaded again, not left marked as in use.
TEST_F(ResourceEnvTest, ASubscriptionEndsWithoutMemoryAndTheResourceLoadsAgain)
{
    auto env = Open("ending.res");
    ASSERT_EQ(Store(env.get(), CResRef("Text", 1), "kept"), 0);
    auto block = EmptyBlock(env.get());
    CSuParms parms = ResParms(CResRef("Text", 1));
    ASSERT_EQ(CResourceEnv::LoadResource(env.get(), *block, parms, false), 0);
    size_t freed = 0;
    // Both environments are emptied of unheld blocks, so anything the ending would need to load
    // again has to ask for memory and be counted.
    ASSERT_TRUE(CApplCore::appl_->SpoolEnv()->RecoverAllMem(freed));
    ASSERT_TRUE(env->RecoverAllMem(freed));
    CMemPool::Data()->FailRequests(0, 1);
    // The result is kept rather than asserted: leaving the test here would keep requests failing
    // for the tests that follow. The count is taken and the refusal lifted before anything is
    // checked.
    const bool ended = block->Unsubscribe();
    const uint64_t refused = CMemPool::Data()->RefusedRequests();
    CMemPool::Data()->FailRequests(0, 0);
    EXPECT_TRUE(ended);
    EXPECT_EQ(refused, 0u) << "ending the subscription asked for memory";
    EXPECT_FALSE(block->IsLinked());
    // Starts as true so that the call has to write false.
    bool linked = true;
    ASSERT_TRUE(env->ResEntryIsLinked(CResRef("Text", 1), linked));
    EXPECT_FALSE(linked);
    EXPECT_EQ(Load(env.get(), CResRef("Text", 1)), "kept");
}

TEST_F(ResourceEnvTest, StoringByNameDrawsAnIdentityAndReplacesOnlyWhenAsked)
{
    auto env = Open("byname.res");
    ASSERT_EQ(Store(env.get(), CResRef("Text", "greeting"), "hello"), 0);
    CResRef named("Text", "greeting");
    ASSERT_TRUE(env->NameToIdentity(named));
    // Without the replace flag a known name is a duplicate and the old contents stay, as the load
    // by number shows.
    EXPECT_EQ(Store(env.get(), CResRef("Text", "greeting"), "other"), kErrDuplicated);
    EXPECT_EQ(Load(env.get(), CResRef("Text", named.Identity())), "hello");
    ASSERT_EQ(Store(env.get(), CResRef("Text", "greeting"), "replaced!", true), 0);
    EXPECT_EQ(Load(env.get(), CResRef("Text", "greeting")), "replaced!");
    uint32_t size = 0;
    ASSERT_TRUE(env->ResEntryDataSize(named, size));
    // The text "replaced!" has 9 characters against 5 before, so the resource took the new length
    // as well.
    EXPECT_EQ(size, 9u);

    // The stored block goes back to its own environment, subscribed anew.
    auto block = Block("mine");
    CSpoolSys* home = block->SystemPhy();
    ASSERT_EQ(
        CResourceEnv::AddResource(env.get(), block.get(), ResParms(CResRef("Text", 77), false), false), 0);
    EXPECT_EQ(block->SystemPhy(), home);
    EXPECT_TRUE(block->DoesSubscribe());
    EXPECT_EQ(Bytes(*block), "mine");
}

TEST_F(ResourceEnvTest, AStoreThatFailsPartWayLeavesNoEmptyRecord)
{
    auto env = Open("partial.res");
    // A record of another type, to show that undoing the failed store removes only what that store
    // added.
    ASSERT_TRUE(env->AddResEntry(CResRef("Keep", 1)));
    auto block = Block("held");
    ASSERT_TRUE(block->Hold());
    // A held block cannot move into the environment.
    EXPECT_EQ(CResourceEnv::AddResource(env.get(), block.get(), ResParms(CResRef("Text", 5), false), false),
        kErrGeneric);
    // AddResource answers with a general code; the reason, that the block is held, is found on the
    // block.
    EXPECT_EQ(block->SmResult(), kErrBusy);
    // It stays where it was, subscribed and linked to the paging file.
    EXPECT_TRUE(block->DoesSubscribe());
    EXPECT_EQ(block->SystemPhy(), CApplCore::appl_->SpoolEnv());
    block->Get()[0] = 'H';
    block->Release(true);
    CResEntry entry;
    EXPECT_FALSE(env->GetResEntry(CResRef("Text", 5), entry));
    EXPECT_EQ(env->ResResult(), kErrNotFound);
    EXPECT_TRUE(env->GetResEntry(CResRef("Keep", 1), entry));
    // After the purge the contents must come back from the paging file, so "Held" proves that the
    // link there still works and that the change was saved.
    block->Purge();
    EXPECT_EQ(Bytes(*block), "Held");
    EXPECT_TRUE(block->Unsubscribe());
    EXPECT_FALSE(block->IsLinked());
}

TEST_F(ResourceEnvTest, AHeldBlockRefusesToLeaveItsSpoolEnvironment)
{
    // Declared before the block and so destroyed after it, since the block ends up living in this
    // environment.
    CSpoolEnv other;
    ASSERT_TRUE(other.IsValid());
    auto block = Block("held");
    ASSERT_TRUE(block->Hold());
    EXPECT_FALSE(block->MoveToSystem(&other, true));
    EXPECT_EQ(block->SmResult(), kErrBusy);
    // A held block cannot unsubscribe either, and both refusals leave its subscription and link as
    // they were.
    EXPECT_FALSE(block->Unsubscribe());
    EXPECT_TRUE(block->DoesSubscribe());
    EXPECT_TRUE(block->IsLinked());
    block->Release(true);
    ASSERT_TRUE(block->MoveToSystem(&other, true));
    EXPECT_EQ(block->SystemPhy(), &other);
    // The move carries the contents along but not the link to a place in the old environment.
    EXPECT_FALSE(block->IsLinked());
    EXPECT_EQ(Bytes(*block), "held");
}

TEST_F(ResourceEnvTest, ABlockOfTheEnvironmentItselfIsNotLeftSubscribedToWhatItStored)
{
    auto env = Open("own.res");
    // This block is created in the resource environment, unlike those from Block(), which live in
    // the application's spool environment. It therefore has no other home to return to after the
    // store.
    auto block = std::make_unique<CSubscriber>(CSuCreation(env.get(), 4));
    ASSERT_TRUE(block->Hold());
    std::memcpy(block->Get(), "mine", 4);
    block->Release(true);
    ASSERT_EQ(
        CResourceEnv::AddResource(env.get(), block.get(), ResParms(CResRef("Text", 5), false), false), 0);
    EXPECT_FALSE(block->DoesSubscribe());
    EXPECT_EQ(block->SystemPhy(), env.get());
    bool linked = true;
    ASSERT_TRUE(env->ResEntryIsLinked(CResRef("Text", 5), linked));
    EXPECT_FALSE(linked);
    EXPECT_EQ(Load(env.get(), CResRef("Text", 5)), "mine");
    CResRef renamed("Text", 5);
    ASSERT_EQ(renamed.SetName("renamed"), 0);
    // Renaming and removing would be refused as busy if the block were still linked to the
    // resource it stored.
    EXPECT_TRUE(env->SetResEntryName(renamed));
    EXPECT_TRUE(env->RemoveResEntry(CResRef("Text", 5)));
}

// A name of 40 characters exceeds the limit of 31. The reference remembers that it did not fit,
// and the calls by that reference answer kErrTooMany instead of falling back to its number.
TEST_F(ResourceEnvTest, ANameTooLongForItsFieldReachesNoResource)
{
    auto env = Open("longname.res");
    ASSERT_EQ(Store(env.get(), CResRef("Text", 1), "numbered"), 0);
    const std::string name(40, 'n');
    const CResRef tooLong("Text", name.c_str());
    EXPECT_FALSE(tooLong.NameFits());

    // Replacing is allowed here, so a wrong match would destroy "numbered".
    EXPECT_EQ(Store(env.get(), tooLong, "overwrite", true), kErrTooMany);
    EXPECT_EQ(Load(env.get(), tooLong), "<load 19>");
    EXPECT_FALSE(env->RemoveResEntry(tooLong));
    EXPECT_EQ(env->ResResult(), kErrTooMany);
    CResourceEnv* holder = nullptr;
    EXPECT_FALSE(env->RemoveResEntryReC(tooLong, holder));
    EXPECT_EQ(env->ResResult(), kErrTooMany);
    // The copy is refused like its source, so the mark for a name that did not fit is copied too.
    CResRef resolved = tooLong;
    EXPECT_FALSE(env->NameToIdentity(resolved));
    EXPECT_EQ(env->ResResult(), kErrTooMany);
    CResEntry entry;
    EXPECT_FALSE(env->GetResEntry(tooLong, entry));
    EXPECT_EQ(env->ResResult(), kErrTooMany);
    EXPECT_FALSE(env->AddResEntry(CResRef("Other", name.c_str())));
    EXPECT_EQ(env->ResResult(), kErrTooMany);
    EXPECT_EQ(Load(env.get(), CResRef("Text", 1)), "numbered");
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    // The refused record did not leave an empty table for its new type.
    EXPECT_FALSE(env->GetResTypeTable("Other", table, linkIds));

    // A name that fits makes the reference usable again.
    ASSERT_EQ(resolved.SetName("short"), 0);
    EXPECT_TRUE(resolved.NameFits());
    EXPECT_EQ(Store(env.get(), resolved, "named"), 0);
    EXPECT_EQ(Load(env.get(), CResRef("Text", "short")), "named");
    EXPECT_EQ(Load(env.get(), CResRef("Text", 1)), "numbered");
}

TEST_F(ResourceEnvTest, AChainAnswersFromItsEndFirst)
{
    auto a = Open("a.res");
    auto b = Open("b.res");
    ASSERT_EQ(Store(a.get(), CResRef("Text", 1), "from A"), 0);
    ASSERT_EQ(Store(b.get(), CResRef("Text", 1), "from B"), 0);
    ASSERT_EQ(Store(a.get(), CResRef("Text", 2), "only A"), 0);
    // The smart pointer lets go, so that b is not deleted while a still links to it.
    CResourceEnv* bp = b.release();
    ASSERT_TRUE(a->ReCSetLink(bp));
    // A link back from b to a would close a loop and is refused.
    EXPECT_FALSE(bp->ReCSetLink(a.get()));

    CResEntry entry;
    CResourceEnv* holder = nullptr;
    ASSERT_TRUE(a->GetResEntryReC(CResRef("Text", 1), entry, holder));
    // Both files have number 1 and the linked one wins; number 2 is found in a only after b lacks
    // it. The holder tells which environment answered.
    EXPECT_EQ(holder, bp);
    ASSERT_TRUE(a->GetResEntryReC(CResRef("Text", 2), entry, holder));
    EXPECT_EQ(holder, a.get());
    EXPECT_FALSE(a->GetResEntryReC(CResRef("Text", 3), entry, holder));
    // The code is read from the environment that was asked, and the holder is reset to null when
    // nobody in the chain has the resource.
    EXPECT_EQ(a->ResResult(), kErrNotFound);
    EXPECT_EQ(holder, nullptr);

    auto block = EmptyBlock(a.get());
    CSuParms parms = ResParms(CResRef("Text", 1));
    ASSERT_EQ(CResourceEnv::LoadResource(a.get(), *block, parms, false), 0);
    // The block was loaded through a but belongs to b, where the resource is stored.
    EXPECT_EQ(block->SystemPhy(), bp);
    EXPECT_EQ(Bytes(*block), "from B");

    // B answers 17 for its linked resource, so A's own is not tried.
    auto other = EmptyBlock(a.get());
    EXPECT_EQ(CResourceEnv::LoadResource(a.get(), *other, parms, false), kErrInUse);
    bool linked = false;
    ASSERT_TRUE(a->ResEntryIsLinkedReC(CResRef("Text", 1), linked, holder));
    EXPECT_TRUE(linked);
    EXPECT_EQ(holder, bp);
    ASSERT_TRUE(block->Unsubscribe());
}

TEST_F(ResourceEnvTest, ADetachedLoadKeepsItsContentsAfterTheFileCloses)
{
    auto env = Open("detach.res");
    ASSERT_EQ(Store(env.get(), CResRef("Text", 1), "lasting"), 0);
    auto block = EmptyBlock(env.get());
    CSuParms parms = ResParms(CResRef("Text", 1));
    // The last argument detaches the block: it gets the contents but lives in the application's
    // spool environment, so closing the resource file does not affect it.
    ASSERT_EQ(CResourceEnv::LoadResource(env.get(), *block, parms, true), 0);
    EXPECT_FALSE(parms.Restore());
    EXPECT_EQ(block->SystemPhy(), CApplCore::appl_->SpoolEnv());
    env.reset();
    // Under a pool limit of 0 the block is purged already.
    block->Purge();
    EXPECT_FALSE(block->IsAllocated());
    // With the file closed and the block out of memory, the contents can only come from the paging
    // file.
    EXPECT_EQ(Bytes(*block), "lasting");
}

TEST_F(ResourceEnvTest, DestroyingTheEnvironmentCutsItsBlocksLoose)
{
    auto env = Open("loose.res");
    ASSERT_EQ(Store(env.get(), CResRef("Text", 1), "one"), 0);
    ASSERT_EQ(Store(env.get(), CResRef("Text", 2), "two"), 0);
    auto plain = EmptyBlock(env.get());
    CSuParms parms = ResParms(CResRef("Text", 1));
    ASSERT_EQ(CResourceEnv::LoadResource(env.get(), *plain, parms, false), 0);
    ASSERT_TRUE(plain->Hold());
    plain->Get()[0] = 'O';
    plain->Release(true);
    // The changed text is now out of memory, so it has to be brought back before the environment
    // goes, or "One" could not be read afterwards.
    plain->Purge();
    ASSERT_FALSE(plain->IsAllocated());

    auto shared = EmptyBlock(env.get());
    parms = ResParms(CResRef("Text", 2));
    ASSERT_EQ(CResourceEnv::LoadResource(env.get(), *shared, parms, false), 0);
    {
        // The second block is also listed in the environment's table of shared resources, so that
        // blocks entered there are covered by the cutting loose too.
        auto* table = env->SharedResTable();
        ASSERT_TRUE(table->Hold());
        const CSharedEntry entry(shared.get(), 1);
        ASSERT_TRUE(table->Append(&entry));
        table->Release(true);
    }
    env.reset();
    for (CSubscriber* block : {plain.get(), shared.get()}) {
        EXPECT_FALSE(block->DoesSubscribe());
        EXPECT_FALSE(block->IsLinked());
        EXPECT_EQ(block->SystemPhy(), nullptr);
    }
    EXPECT_EQ(Bytes(*plain), "One");
    EXPECT_EQ(Bytes(*shared), "two");
    plain.reset();
    shared.reset();

    // A block held while its environment goes is cut loose too; its later writes reach no file.
    env = Open("loose.res");
    auto held = EmptyBlock(env.get());
    parms = ResParms(CResRef("Text", 2));
    ASSERT_EQ(CResourceEnv::LoadResource(env.get(), *held, parms, false), 0);
    ASSERT_TRUE(held->Hold());
    env.reset();
    EXPECT_FALSE(held->IsLinked());
    EXPECT_FALSE(held->DoesSubscribe());
    held->Get()[0] = 'T';
    held->Release(true);
    // Writing a block that has no environment succeeds without doing anything to a file.
    EXPECT_TRUE(held->Write());
    EXPECT_EQ(Bytes(*held), "Two");
    held.reset();

    env = Open("loose.res", CFile::kPermRead);
    // The change to number 1 was made while its block was still linked, so it did reach the file.
    EXPECT_EQ(Load(env.get(), CResRef("Text", 1)), "One");
}

TEST_F(ResourceEnvTest, AGlobalReferenceMissingFromAReadOnlyFileComesFromTheApplicationFile)
{
    {
        auto global = Open("global.dat");
        ASSERT_EQ(Store(global.get(), CResRef("Tglb", 5), "hello"), 0);
        auto document = Open("document.dat");
        ASSERT_TRUE(document->IsValid());
    }
    auto global = Open("global.dat", CFile::kPermRead);
    ASSERT_TRUE(global->IsValid());
    // The application's resource environment is shared by the whole program, so the earlier one is
    // put back at the end.
    CResourceEnv* previous = CApplCore::appl_->ResEnv();
    CApplCore::appl_->SetResEnv(global.get());
    struct SCase {
        bool canBeGlobal;
        CFile::EPermission permission;
        bool fromGlobal;
    };
    // Only a reference marked global, asked of a read-only file, is served from the application
    // file. Without the mark, or when the file is writable, the missing resource is simply not
    // found.
    for (const SCase c : {SCase {true, CFile::kPermRead, true}, SCase {false, CFile::kPermRead, false},
             SCase {true, CFile::kPermReadWrite, false}}) {
        SCOPED_TRACE(testing::Message() << "global " << c.canBeGlobal << ", permission " << c.permission);
        auto document = Open("document.dat", c.permission, true);
        ASSERT_TRUE(document->IsValid());
        auto block = EmptyBlock(document.get());
        EXPECT_EQ(block->Subscribe(ResParms(CResRef("Tglb", 5, c.canBeGlobal))), c.fromGlobal);
        EXPECT_EQ(block->SystemPhy(), c.fromGlobal ? static_cast<CSpoolSys*>(global.get()) : document.get());
        // The block physically lives in the application file, but its logical environment stays
        // the document that was asked.
        EXPECT_EQ(block->SystemLog(), document.get());
        if (c.fromGlobal) {
            EXPECT_EQ(Bytes(*block), "hello");
            EXPECT_TRUE(block->Unsubscribe());
        } else {
            EXPECT_EQ(document->ResResult(), kErrNotFound);
        }
    }
    CApplCore::appl_->SetResEnv(previous);
}
