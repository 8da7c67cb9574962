#include "framework/spool/ExSystem.h"

#include "framework/foundation/CFEntryParms.h"
#include "framework/spool/ExObjCreate.h"
#include "framework/spool/ExObject.h"
#include "framework/spool/SpoolEnv.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Names of the objects whose procedure was offered a message, in order.
std::vector<std::string> g_offered;

// Takes the message when Value names the object.
int32_t Offer(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data)
{
    const auto* object = reinterpret_cast<CExObject*>(identity);
    g_offered.emplace_back(object->Name());
    data->SetData0(data->Data0() + 1);
    return parms->Value() == intptr_t(object->Marker()) ? 1 : 0;
}

// Counts its own destructions.
class CCountedObject : public CExObject {
public:
    CCountedObject(const char* name, const char* cls, const char* group, int* deaths)
        : CExObject(std::make_unique<CExObjCreate>(name, cls, group).get())
        , m_deaths(deaths)
    {
    }
    ~CCountedObject() override { ++*m_deaths; }

private:
    int* m_deaths;
};

// Refuses to join.
class CRefusingObject : public CExObject {
public:
    using CExObject::CExObject;
    int32_t Registering(CExSystem*) override { return 24; }
};

// Refuses to leave.
class CStubbornObject : public CExObject {
public:
    using CExObject::CExObject;
    int32_t Unregistering(CExSystem*) override { return 24; }
};

class ExSystem : public testing::Test {
protected:
    void SetUp() override
    {
        g_offered.clear();
        ASSERT_TRUE(env.IsValid());
        ASSERT_TRUE(sys.IsValid());
    }

    CExObject* Add(const char* name, int32_t priority, const char* group = "g", const char* cls = "c")
    {
        auto* object = new CCountedObject(name, cls, group, &deaths);
        EXPECT_EQ(sys.Register(object, priority, 0, Offer), 0);
        return object;
    }

    int deaths = 0;
    CSpoolEnv env;
    CExSystem sys {CExSysCreation(&env, CDynParms(0, 32))};
};

} // namespace

TEST(ExObject, TextsAreBoundedAndMarkersCount)
{
    const std::string name31(31, 'n');
    const std::string name32(32, 'n');
    CExObjCreate creation(name31.c_str(), name32.c_str(), nullptr);
    EXPECT_EQ(std::string(creation.Name()), name31);
    EXPECT_EQ(std::string(creation.Class()), "");
    EXPECT_EQ(creation.SetClass(name32.c_str()), 19);

    CExObject object(&creation);
    EXPECT_EQ(std::string(object.Name()), name31);
    EXPECT_EQ(object.SetGroup("grp"), 0);
    EXPECT_EQ(object.SetName(name32.c_str()), 19);
    EXPECT_EQ(std::string(object.Name()), name31);
    EXPECT_EQ(object.SetUserData2(5), 0);
    EXPECT_EQ(object.SetUserData2(6), 5);

    const CExObject copy(object);
    EXPECT_EQ(copy.Marker(), object.Marker() + 1);
    EXPECT_EQ(CExObject::gmarkers, copy.Marker());
    EXPECT_EQ(std::string(copy.Group()), "grp");
    EXPECT_EQ(copy.UserData2(), 6);
    EXPECT_EQ(copy.Host(), nullptr);
}

TEST(ExSystemEntry, IsACallbackEntry)
{
    CExObject object;
    const CExSystemEntry entry(&object, -3, 77, Offer);
    EXPECT_EQ(entry.Identity(), reinterpret_cast<intptr_t>(&object));
    EXPECT_EQ(entry.ExObject(), &object);
    EXPECT_EQ(entry.Priority(), -3);
    EXPECT_EQ(entry.UserData(), 77);
    EXPECT_EQ(entry.Procedure(), &Offer);
    EXPECT_EQ(entry.Data().Data0(), 0);
}

TEST_F(ExSystem, RegisteringTwiceOrInASecondSystemIsRefused)
{
    CExObject* object = Add("a", 1);
    EXPECT_EQ(object->Host(), &sys);
    EXPECT_EQ(sys.Register(object, 2), 7);
    CExSystem other(CExSysCreation(&env, CDynParms(0, 32)));
    EXPECT_EQ(other.Register(object, 2), 15);
    EXPECT_EQ(sys.Register(nullptr, 2), 16);
    EXPECT_EQ(sys.Count(), 1u);
}

TEST_F(ExSystem, AnObjectThatRefusesToJoinLeavesNoEntry)
{
    Add("a", 1);
    CRefusingObject refusing(std::make_unique<CExObjCreate>("r", "c", "g").get());
    EXPECT_EQ(sys.Register(&refusing, 2), 24);
    EXPECT_EQ(sys.Count(), 1u);
    bool found = true;
    ASSERT_EQ(sys.Contains(&refusing, found), 0);
    EXPECT_FALSE(found);
}

TEST_F(ExSystem, MessagesGoInPriorityOrderUntilOneIsTaken)
{
    CExObject* five = Add("five", 5);
    Add("one", 1);
    const CCFEntryParms nobody(0, 0);
    EXPECT_EQ(sys.MessageToAll(&nobody), 0);
    EXPECT_EQ(g_offered, (std::vector<std::string> {"one", "five"}));
    g_offered.clear();
    EXPECT_EQ(sys.MessageToAll(&nobody, true), 0);
    EXPECT_EQ(g_offered, (std::vector<std::string> {"five", "one"}));

    g_offered.clear();
    const CCFEntryParms toFive(0, intptr_t(five->Marker()));
    EXPECT_EQ(sys.MessageToAll(&toFive, true), 1);
    EXPECT_EQ(g_offered, (std::vector<std::string> {"five"}));

    g_offered.clear();
    EXPECT_EQ(sys.MessageToName("nobody", &nobody), 0);
    EXPECT_TRUE(g_offered.empty());
    EXPECT_EQ(sys.MessageToName("five", &toFive), 1);

    // The entries' data words count the offers.
    uint32_t index = 0;
    ASSERT_EQ(sys.Index(five, index), 0);
    ASSERT_TRUE(sys.Hold());
    EXPECT_EQ(sys.Entries()[index].Data().Data0(), 4);
    sys.Release();
}

TEST_F(ExSystem, FindWalksFromTheIndexAndReportsWhereItStopped)
{
    CExObject* found = nullptr;
    uint32_t index = 5;
    EXPECT_EQ(sys.FindByName(index, "a", found), 6);
    EXPECT_EQ(index, 0u);

    CExObject* a = Add("a", 1);
    CExObject* b = Add("b", 2);
    CExObject* a2 = Add("a", 3);
    index = 3;
    EXPECT_EQ(sys.FindByName(index, "a", found), 16);
    index = 0;
    ASSERT_EQ(sys.FindByName(index, "a", found), 0);
    EXPECT_EQ(found, a);
    ++index;
    ASSERT_EQ(sys.FindByName(index, "a", found), 0);
    EXPECT_EQ(found, a2);
    EXPECT_EQ(index, 2u);
    index = 1;
    EXPECT_EQ(sys.FindByName(index, "A", found), 6);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(sys.FindByName("a", true), a2);
    EXPECT_EQ(sys.FindByPriority(2), b);
    EXPECT_EQ(sys.FindByClass("C"), nullptr);

    uint32_t count = 0;
    EXPECT_EQ(sys.CountByName("a", count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(sys.CountByProc(Offer, count), 0);
    EXPECT_EQ(count, 3u);
}

TEST_F(ExSystem, UnregisterByGroupDeletesThatGroupAndKeepsTheOthersInOrder)
{
    Add("a", 1, "x");
    Add("b", 2, "y");
    Add("c", 3, "x");
    Add("d", 4, "y");
    Add("e", 5, "x");
    EXPECT_EQ(sys.UnregisterByGroup("x", {.del = true, .compact = true}), 0);
    EXPECT_EQ(deaths, 3);
    ASSERT_EQ(sys.Count(), 2u);
    EXPECT_EQ(sys.TotalUnits(), 2u);
    CExObject* object = nullptr;
    ASSERT_EQ(sys.ExObject(0, object), 0);
    EXPECT_EQ(std::string(object->Name()), "b");
    ASSERT_EQ(sys.ExObject(1, object), 0);
    EXPECT_EQ(std::string(object->Name()), "d");
    EXPECT_EQ(sys.ExObject(2, object), 16);
    EXPECT_EQ(object, nullptr);
}

TEST_F(ExSystem, UnregisterReturnsTheObjectsRefusal)
{
    CExObject* keep = Add("keep", 1);
    auto* stubborn = new CStubbornObject(nullptr);
    ASSERT_EQ(sys.Register(stubborn, 2), 0);
    EXPECT_EQ(sys.Unregister(stubborn, {.del = true}), 24);
    EXPECT_EQ(sys.Count(), 1u);
    delete stubborn;
    EXPECT_EQ(sys.Unregister(stubborn), 6);
    EXPECT_EQ(sys.Unregister(keep), 0);
    EXPECT_EQ(keep->Host(), nullptr);
    EXPECT_EQ(deaths, 0);
    delete keep;
}

TEST_F(ExSystem, PrioritiesAndObjectsChangeInPlace)
{
    CExObject* a = Add("a", 1);
    Add("b", 2);
    ASSERT_EQ(sys.SortByPriority(), 0);
    EXPECT_FALSE(sys.NeedsSorting());
    EXPECT_EQ(sys.SetPriority(0, 1), 0);
    EXPECT_FALSE(sys.NeedsSorting());
    EXPECT_EQ(sys.SetPriority(0, 9), 0);
    EXPECT_TRUE(sys.NeedsSorting());
    EXPECT_EQ(sys.SetPriority(2, 9), 16);
    EXPECT_EQ(sys.FindByName("b"), sys.FindByPriority(2));
    int32_t priority = 0;
    ASSERT_EQ(sys.Priority(1, priority), 0);
    EXPECT_EQ(priority, 9);

    auto* c = new CCountedObject("c", "c", "g", &deaths);
    EXPECT_EQ(sys.SetExObject(1, a, false), 7);
    ASSERT_EQ(sys.SetExObject(1, c, true), 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(c->Host(), &sys);
    EXPECT_EQ(sys.FindByPriority(9), c);
}

TEST_F(ExSystem, DestroyingTheSystemDeletesItsObjects)
{
    {
        CExSystem local(CExSysCreation(&env, CDynParms(0, 2)));
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(local.Register(new CCountedObject("o", "c", "g", &deaths), i), 0);
    }
    EXPECT_EQ(deaths, 5);
}

TEST_F(ExSystem, AProcedureMayRegisterIntoTheSystemItRunsIn)
{
    // The offer registers a new object, moving the table's storage in the middle of the walk.
    CExSystem grown(CExSysCreation(&env, CDynParms(1, 1)));
    static CExSystem* s_sys;
    static int s_added;
    s_sys = &grown;
    s_added = 0;
    const auto grow = [](intptr_t, const CCFEntryParms*, CCFEntryData* data) -> int32_t {
        data->SetData1(7);
        if (s_added < 40) {
            ++s_added;
            EXPECT_EQ(s_sys->Register(new CExObject(nullptr), 100 + s_added), 0);
        }
        return 0;
    };
    ASSERT_EQ(grown.Register(new CExObject(nullptr), 0, 0, grow), 0);
    const CCFEntryParms parms;
    EXPECT_EQ(grown.MessageToAll(&parms), 0);
    EXPECT_EQ(s_added, 1);
    EXPECT_EQ(grown.Count(), 2u);
    EXPECT_EQ(grown.TotalUnits(), 2u);
    ASSERT_TRUE(grown.Hold());
    EXPECT_EQ(grown.Entries()[0].Data().Data1(), 7);
    grown.Release();
}
