/*
 * Checks that users of one resource share a single object, which goes away with its last user.
 * SetupSharedResource finds or makes the object and DropSharedResource gives one use back and
 * nulls the caller's pointer. SharedUsers and SharedCount show the effect on the environment's
 * records after these steps. The fixture's resource file supplies the data, and one test adds a
 * second file in the role of the application's environment.
 */
#include "framework/spool/SharedResource.h"

#include "framework/foundation/MemPool.h"
#include "tests/framework/spool/ResListSupport.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

CSuParms ParmsFor(const CResRef& ref)
{
    return CSuParms(
        true, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
}

// The three resources overlap on purpose: two numbers under "blob", and number 5 under both types,
// so a lookup that ignored either the type or the number would return the wrong object.
class SharedResourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(file.IsValid());
        ASSERT_EQ(file.Add("blob", 5, "five", "fifth"), 0);
        ASSERT_EQ(file.Add("blob", 6, "six"), 0);
        ASSERT_EQ(file.Add("other", 5, "other five"), 0);
    }

    CResFile file;
};

} // namespace

TEST_F(SharedResourceTest, TwoSetupsOfOneTypeAndNumberGiveOneObjectFreedAfterItsLastUser)
{
    CSubscriber* first = nullptr;
    CSubscriber* second = nullptr;
    const CSuCreation creation(&file.Env(), 0);
    ASSERT_EQ(SetupSharedResource(first, creation, ParmsFor(CResRef("blob", 5))), 0);
    // The second request uses the name "fifth" instead of number 5. Sharing must follow the
    // resource that was found, not the way the reference was written.
    ASSERT_EQ(SetupSharedResource(second, creation, ParmsFor(CResRef("blob", "fifth"))), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(SharedUsers(file.Env(), first), 2u);
    EXPECT_TRUE(first->IsReadOnly());
    EXPECT_EQ(first->SystemLog(), &file.Env());
    {
        // The inner block ends this hold before the first drop, so the object is not held when its
        // last user goes.
        CHolder hold(first);
        ASSERT_TRUE(hold.IsHeld());
        EXPECT_EQ(std::string(first->Get(), first->Size()), "five");
    }

    DropSharedResource(second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(SharedUsers(file.Env(), first), 1u);
    // DropSharedResource nulls the pointer it is given, so a copy of the address is needed to ask
    // for the user count afterwards.
    CSubscriber* keep = first;
    DropSharedResource(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(SharedUsers(file.Env(), keep), 0u);
    EXPECT_EQ(SharedCount(file.Env()), 0u);
}

// Giving a shared object back needs no memory: with every unheld block purged and every request
// refused, its users go one by one and the last one deletes it.
TEST_F(SharedResourceTest, TheLastUserGivesTheObjectBackWithoutMemory)
{
    CSubscriber* first = nullptr;
    CSubscriber* second = nullptr;
    const CSuCreation creation(&file.Env(), 0);
    ASSERT_EQ(SetupSharedResource(first, creation, ParmsFor(CResRef("blob", 5))), 0);
    ASSERT_EQ(SetupSharedResource(second, creation, ParmsFor(CResRef("blob", 5))), 0);
    CSubscriber* const shared = first;
    size_t freed = 0;
    ASSERT_TRUE(CApplCore::appl_->SpoolEnv()->RecoverAllMem(freed));
    ASSERT_TRUE(file.Env().RecoverAllMem(freed));
    // From here until FailRequests(0, 0) the test just stores what it sees in locals. The EXPECT
    // lines come later, so that memory requested by the checks is neither refused nor counted.
    CMemPool::Data()->FailRequests(0, 1);
    DropSharedResource(second);
    const uint32_t users = SharedUsers(file.Env(), shared);
    DropSharedResource(first);
    const uint64_t refused = CMemPool::Data()->RefusedRequests();
    CMemPool::Data()->FailRequests(0, 0);
    EXPECT_EQ(refused, 0u) << "giving back asked for memory";
    EXPECT_EQ(users, 1u);
    EXPECT_EQ(SharedCount(file.Env()), 0u);
}

TEST_F(SharedResourceTest, OneNumberUnderTwoTypesGivesTwoObjects)
{
    CSubscriber* blob = nullptr;
    CSubscriber* other = nullptr;
    const CSuCreation creation(&file.Env(), 0);
    ASSERT_EQ(SetupSharedResource(blob, creation, ParmsFor(CResRef("blob", 5))), 0);
    ASSERT_EQ(SetupSharedResource(other, creation, ParmsFor(CResRef("other", 5))), 0);
    EXPECT_NE(blob, other);
    EXPECT_EQ(SharedCount(file.Env()), 2u);
    DropSharedResource(blob);
    DropSharedResource(other);
    EXPECT_EQ(SharedCount(file.Env()), 0u);
}

TEST_F(SharedResourceTest, RefusesWhatIsNotAValidResourceEnvironmentAndLeavesTheObjectNull)
{
    CSpoolEnv spool;
    // A pointer that is not null and is not dereferenced here. Had it started as null, the check
    // after the first call could not show that a failing setup clears it.
    CSubscriber* object = reinterpret_cast<CSubscriber*>(this);
    // Two refusals with separate codes: 16 when there is no environment, 14 when the environment
    // is a plain spool environment without resources.
    EXPECT_EQ(SetupSharedResource(object, CSuCreation(nullptr, 0), ParmsFor(CResRef("blob", 5))), 16);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(SetupSharedResource(object, CSuCreation(&spool, 0), ParmsFor(CResRef("blob", 5))), 14);
    EXPECT_EQ(object, nullptr);
}

TEST_F(SharedResourceTest, AMissingResourceGivesSixUnlessTheApplicationsEnvironmentHasIt)
{
    CResFile application;
    ASSERT_TRUE(application.IsValid());
    ASSERT_EQ(application.Add("blob", 7, "global seven"), 0);
    // Declared after application, so it is destroyed first and the application does not keep
    // pointing at a destroyed environment.
    const CApplResEnv scope(&application.Env());
    const CSuCreation creation(&file.Env(), 0);

    CSubscriber* object = nullptr;
    // The last argument of the reference decides whether the application's environment is searched
    // too. Number 7 exists just there, so false gives 6; number 8 exists in neither file, so true
    // gives 6 as well.
    EXPECT_EQ(SetupSharedResource(object, creation, ParmsFor(CResRef("blob", 7, false))), 6);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(SetupSharedResource(object, creation, ParmsFor(CResRef("blob", 8, true))), 6);
    EXPECT_EQ(SharedCount(file.Env()) + SharedCount(application.Env()), 0u);

    ASSERT_EQ(SetupSharedResource(object, creation, ParmsFor(CResRef("blob", 7, true))), 0);
    // SystemPhy is the environment that has the resource, SystemLog the one the request named. The
    // users are counted in the former, so file.Env() still has no shared object.
    EXPECT_EQ(object->SystemPhy(), &application.Env());
    EXPECT_EQ(object->SystemLog(), &file.Env());
    EXPECT_EQ(SharedCount(file.Env()), 0u);
    EXPECT_EQ(SharedUsers(application.Env(), object), 1u);
    DropSharedResource(object);
    EXPECT_EQ(SharedCount(application.Env()), 0u);
}
