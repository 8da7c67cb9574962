/*
 * Loads scenes from resource files that were either saved by the test system or put together from
 * hand-made list records, which reach states a normal save does not give. Objects are stored as
 * single entries, the root list names the top ones, child lists name those below them, and a
 * separate list holds the tracking links. The tests pin down which damage ends a load with a
 * result code and which is only reported while the rest loads. The last two tests cover object
 * lists kept under their own number and the factories that make elements.
 */
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/3dBaseSysLists.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "tests/application/scene/StoreTestObjects.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// List records built by hand, in either byte order.
std::string ListRecord(
    const std::vector<uint32_t>& entryWords, uint32_t n, bool swap = false, uint32_t version = 1)
{
    // A record is a header of three words, the last of them the entry count, followed by the
    // entries. An object entry has four words: family, class, identity and child list number, or 0
    // for no children. The count is taken as given and not derived from the entries, so a test can
    // store one that does not fit. A single object entry makes 12 + 16 = 28 bytes.
    std::vector<uint32_t> words {version, 1, n};
    words.insert(words.end(), entryWords.begin(), entryWords.end());
    std::string bytes(words.size() * 4, '\0');
    for (size_t i = 0; i < words.size(); ++i) {
        // Swapping works word by word, so the header changes byte order together with the entries.
        uint32_t w = swap ? ByteFlip_(words[i]) : words[i];
        std::memcpy(bytes.data() + 4 * i, &w, 4);
    }
    return bytes;
}

// The bend of the curve tests, as a stored point's time and value.
constexpr float kBend[2] = {0.3125f, 0.6875f};

uint32_t WordAt(const std::string& bytes, size_t at)
{
    // Reads in the machine's own byte order and checks no bounds; the callers assert the record's
    // length first.
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

class StoredScene : public ResourceEnvTest {
protected:
    // Stores an object's own entry alone, under its identity.
    void StoreAlone(CResourceEnv* env, C3dObject& object)
    {
        // Writes no list, so the tests that use this must store the list records that lead to the
        // object.
        auto block = EmptyBlock(env);
        ASSERT_EQ(object.WriteResource(env, *block), 0);
    }
};

} // namespace

TEST_F(StoredScene, AThousandObjectsInAThreeDeepHierarchyWithTrackingReload)
{
    {
        CStoreTestSys system;
        std::vector<C3dObject*> objects;
        for (int i = 0; i < 1000; ++i) {
            auto* object = MakeNamed<CStoreTestObject>(system, ("object " + std::to_string(i)).c_str());
            objects.push_back(object);
            // 10 roots, 90 children under them, 900 grandchildren.
            if (i >= 100) {
                // Objects 100 to 109 go under object 10, and object 999 goes under 10 + 899 / 10 =
                // 99. Parents always come earlier in the vector, so they exist by now.
                ASSERT_EQ(objects[size_t(10 + (i - 100) / 10)]->AddChild(object), 0);
            } else if (i >= 10) {
                // Objects 10 to 19 go under root 0 and objects 90 to 99 under root 8, which leaves
                // root 9 without children.
                ASSERT_EQ(objects[size_t(i / 10 - 1)]->AddChild(object), 0);
            }
        }
        // Every seventh object aims at the one 13 places before it.
        for (int i = 13; i < 1000; i += 7)
            ASSERT_EQ(objects[size_t(i)]->SetTrackObject(objects[size_t(i - 13)]), 0);
        auto env = Open("many.res");
        ASSERT_EQ(system.Save(env.get()), 0);
    }
    auto env = Open("many.res", CFile::kPermRead, true);
    ASSERT_TRUE(env->IsValid());
    CStoreTestSys loaded;
    ASSERT_EQ(loaded.Load(env.get(), 0), 0);
    // Names are the link between the two systems, since the loaded objects are new ones. The size
    // check also proves that no name was lost or doubled.
    const auto objects = ObjectsByName(loaded);
    ASSERT_EQ(objects.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        const C3dObject* object = objects.at("object " + std::to_string(i));
        std::string parent;
        if (i >= 100)
            parent = "object " + std::to_string(10 + (i - 100) / 10);
        else if (i >= 10)
            parent = "object " + std::to_string(i / 10 - 1);
        EXPECT_EQ(object->Parent() ? std::string(object->Parent()->Name()) : std::string(), parent) << i;
        // The same rule as when saving: 13 aims at 0, 20 at 7, and so on up to 993, which aims at
        // 980. Objects between them must have no target.
        const bool tracks = i >= 13 && (i - 13) % 7 == 0;
        ASSERT_EQ(object->TrackObject() != nullptr, tracks) << i;
        if (tracks) {
            EXPECT_STREQ(object->TrackObject()->Name(), ("object " + std::to_string(i - 13)).c_str());
        }
    }
    // These are objects 60 to 69, since 60 / 10 - 1 = 5.
    EXPECT_EQ(objects.at("object 5")->ChildCount(), 10u);
}

TEST_F(StoredScene, AListWrittenBigEndianLoadsAfterSwapping)
{
    auto env = Open("swapped.res");
    CStoreTestSys source;
    auto* parent = MakeNamed<CStoreTestObject>(source, "parent");
    auto* child = MakeNamed<CStoreTestObject>(source, "child");
    StoreAlone(env.get(), *parent);
    StoreAlone(env.get(), *child);
    const uint32_t test = kTestClass, object = C3dBase::kFamObject;
    const auto parentId = uint32_t(parent->ResourceId()), childId = uint32_t(child->ResourceId());
    // The root entry names child list 4242, and the record stored next under that number holds the
    // child. Only the lists are swapped; the objects' own entries are written normally.
    ASSERT_EQ(
        Store(env.get(), CResRef("C3dRootObjList", 1), ListRecord({object, test, parentId, 4242}, 1, true)),
        0);
    ASSERT_EQ(
        Store(env.get(), CResRef("C3dObjList", 4242), ListRecord({object, test, childId, 0}, 1, true)), 0);
    // Bytes 4 to 7 are the second header word, 1. Seeing its low byte last proves that the stored
    // record really is big-endian. The explicit length keeps the zero bytes in the string.
    EXPECT_EQ(Load(env.get(), CResRef("C3dRootObjList", 1)).substr(4, 4), std::string("\0\0\0\1", 4));

    CStoreTestSys loaded;
    ASSERT_EQ(loaded.Load(env.get(), 0), 0);
    const auto objects = ObjectsByName(loaded);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects.at("child")->Parent(), objects.at("parent"));
}

TEST_F(StoredScene, AnEmptyGroupIsNeitherWrittenNorRead)
{
    CStoreTestSys system;
    MakeNamed<CStoreTestGroup>(system, "empty group");
    auto* full = MakeNamed<CStoreTestGroup>(system, "full group");
    auto* member = MakeNamed<CStoreTestObject>(system, "member");
    ASSERT_EQ(full->AddChild(member), 0);
    auto env = Open("groups.res");
    ASSERT_EQ(system.Save(env.get()), 0);
    const std::string root = Load(env.get(), CResRef("C3dRootObjList", 1));
    // One entry after the header: the empty group left none. Offset 20 is 12 + 8, the identity in
    // that entry.
    ASSERT_EQ(root.size(), 12u + 16);
    EXPECT_EQ(WordAt(root, 20), uint32_t(full->ResourceId()));

    // A stored group without a child list is not read either.
    ASSERT_TRUE(env->RemoveResEntry(CResRef("C3dRootObjList", 1)));
    // The full group's own entry is still in the file, but this record gives it child list 0. The
    // load therefore succeeds and brings in nothing.
    const uint32_t group = FourCharCode("grou");
    ASSERT_EQ(Store(env.get(), CResRef("C3dRootObjList", 1),
                  ListRecord({C3dBase::kFamObject, group, uint32_t(full->ResourceId()), 0}, 1)),
        0);
    CStoreTestSys loaded;
    ASSERT_EQ(loaded.Load(env.get(), 0), 0);
    EXPECT_EQ(loaded.Count(), 0u);
}

TEST_F(StoredScene, PlainElementsAloneAndAFileWithoutListsReload)
{
    CStoreTestSys system;
    MakeNamed<CStoreTestSun>(system, "sun");
    auto env = Open("sun.res");
    ASSERT_EQ(system.Save(env.get()), 0);
    const std::string root = Load(env.get(), CResRef("C3dRootObjList", 1));
    // A header with count 0 and no entries: the sun is not named in the root list, yet it comes
    // back below, so plain elements are found without the lists.
    ASSERT_EQ(root.size(), 12u);
    EXPECT_EQ(WordAt(root, 8), 0u);
    CResEntry entry;
    // Without tracking links no track list is written.
    EXPECT_FALSE(env->GetResEntry(CResRef("C3dObjTrackList", 1), entry));
    CStoreTestSys loaded;
    ASSERT_EQ(loaded.Load(env.get(), 0), 0);
    ASSERT_EQ(ObjectsByName(loaded).count("sun"), 1u);
    EXPECT_EQ(ObjectsByName(loaded).at("sun")->ClassTag(), FourCharCode("sunl"));

    // Without a root list the scene is empty; the sun is still read.
    ASSERT_TRUE(env->RemoveResEntry(CResRef("C3dRootObjList", 1)));
    CStoreTestSys again;
    ASSERT_EQ(again.Load(env.get(), 0), 0);
    EXPECT_EQ(again.Count(), 1u);
    // Modes other than 0 and 1 read only the plain elements.
    CStoreTestSys plain;
    ASSERT_EQ(plain.Load(env.get(), 2), 0);
    EXPECT_EQ(plain.Count(), 1u);
}

TEST_F(StoredScene, MissingObjectsAreReportedAndTheRestLoads)
{
    auto env = Open("missing.res");
    CStoreTestSys source;
    auto* kept = MakeNamed<CStoreTestObject>(source, "kept");
    StoreAlone(env.get(), *kept);
    const uint32_t object = C3dBase::kFamObject;
    // The good entry stands between two that cannot be loaded: a class this system does not make,
    // and an identity with no stored entry. That shows the load goes on after a failure and not
    // only up to it.
    ASSERT_EQ(Store(env.get(), CResRef("C3dRootObjList", 1),
                  ListRecord({object, FourCharCode("sphr"), 7, 0, object, kTestClass,
                                 uint32_t(kept->ResourceId()), 0, object, kTestClass, 999999, 0},
                      3)),
        0);
    testing::internal::CaptureStderr();
    CStoreTestSys loaded;
    const int32_t code = loaded.Load(env.get(), 0);
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0);
    EXPECT_EQ(loaded.Count(), 1u);
    const std::string message = "There is an object missing, loading will continue without this object...\n";
    // The two bad entries give one message each, and the exact comparison allows no other output.
    EXPECT_EQ(messages, message + message);
}

TEST_F(StoredScene, ACurveThatIsNoNumberOrFarOutsideIsToldAndTheObjectKeepsItsKeys)
{
    // A position track of two keys whose curve bends at (0.3125, 0.6875): that point's time or value
    // is damaged in the stored file.
    const auto bits = [](float v) {
        // Copies the bit pattern, so a value that is not a number arrives in the file unchanged.
        uint32_t w = 0;
        std::memcpy(&w, &v, 4);
        return w;
    };
    struct SCase {
        const char* what;
        float time, value;
        const char* told;
    };
    // A NaN is neither below 0 nor above 1 in a comparison, so it gets a message of its own. The
    // other two are finite floats, large but valid, and fall under the range message.
    const SCase cases[] = {
        {"a time that is no number", std::nanf(""), 0.6875f, "point 2 is not a number"},
        {"a value of 1e38", 0.3125f, 1e38f, "point 2 lies outside 0 to 1"},
        {"a time of 2.4e38", 2.4e38f, 0.6875f, "point 2 lies outside 0 to 1"},
    };
    for (const SCase& c : cases) {
        // The distance from the start of the array is the case's index, which gives each case its
        // own file, such as "curve 0.res".
        const std::string name = std::string("curve ") + std::to_string(&c - cases) + ".res";
        {
            // The scene written is set-up; the read below is what meets refused requests.
            const pool_failures::CSetUpScope setUp;
            CStoreTestSys source;
            auto* ball = MakeNamed<CStoreTestObject>(source, "ball");
            bool changed = false;
            ASSERT_EQ(ball->AddKey(0.0, changed, C3dObject::kTrackLocation), 0);
            ASSERT_EQ(ball->AddKey(2.0, changed, C3dObject::kTrackLocation), 0);
            auto* curve = new z3dCAccelEngine;
            ASSERT_EQ(curve->Reset(), 0);
            // Both numbers are exact binary fractions, 5/16 and 11/16. They pass from double to
            // float without rounding, so the byte search for kBend below can find them.
            ASSERT_EQ(curve->InsertPoint(0.3125, 0.6875), 0);
            ball->Timelines().TimelineAt(C3dObject::kTrackLocation)->SetCurve(curve, true);
            auto env = Open(name);
            ASSERT_EQ(source.Save(env.get()), 0);
        }
        std::string bytes = ScratchFolder::Read(folder / name);
        const std::string point = std::string(reinterpret_cast<const char*>(&kBend[0]), 8);
        // Finds the point by its eight bytes, time directly followed by value. Overwriting them in
        // place keeps the file's length and the positions of everything else.
        const size_t at = bytes.find(point);
        ASSERT_NE(at, std::string::npos) << c.what;
        const uint32_t time = bits(c.time), value = bits(c.value);
        std::memcpy(bytes.data() + at, &time, 4);
        std::memcpy(bytes.data() + at + 4, &value, 4);
        ScratchFolder::Write(folder / name, bytes);

        auto env = Open(name, CFile::kPermRead, true);
        ASSERT_TRUE(env->IsValid()) << c.what;
        testing::internal::CaptureStderr();
        CStoreTestSys loaded;
        const int32_t code = loaded.Load(env.get(), 0);
        // Ends the capture before the first ASSERT, so a failing check cannot leave it running for
        // later tests.
        const std::string told = testing::internal::GetCapturedStderr();
        ASSERT_EQ(code, 0) << c.what;
        const auto objects = ObjectsByName(loaded);
        ASSERT_EQ(objects.count("ball"), 1u) << c.what;
        const z3dCTimelineBase* track = objects.at("ball")->Timelines().TimelineAt(C3dObject::kTrackLocation);
        ASSERT_NE(track, nullptr) << c.what;
        // Only the curve is given up: both keys remain, and the track has no curve instead of a
        // partly repaired one.
        EXPECT_EQ(track->KeyCount(), 2u) << c.what;
        EXPECT_EQ(track->Curve(), nullptr) << c.what;
        EXPECT_EQ(told,
            "A velocity curve is damaged (" + std::string(c.told)
                + "): its track is kept without it and plays at an even pace. The scene: \"" + (folder / name)
                + "\"\n")
            << c.what;
    }
}

TEST_F(StoredScene, DamagedListsAreRefused)
{
    const uint32_t object = C3dBase::kFamObject;
    // An empty child text means that no child list is stored. For the lengths, one entry needs 28
    // bytes: the first case has 32, and a count of 5 would need 12 + 80 = 92. In the wrapping case
    // 16 times 0x10000001 leaves 16 in 32 bits, and adding 12 gives 28 again, so the count has to
    // be checked without overflow.
    struct Case {
        const char* name;
        std::string root;
        std::string child;
        int32_t code;
    } cases[] = {
        {"four bytes too long", ListRecord({object, kTestClass, 1, 0, 0}, 1), "", kErrInvalidFormat},
        {"count past the length", ListRecord({object, kTestClass, 1, 0}, 5), "", kErrInvalidFormat},
        // 12 + 16 n wraps to the length of one entry in 32 bits.
        {"count wrapping 32 bits", ListRecord({object, kTestClass, 1, 0}, 0x10000001), "", kErrInvalidFormat},
        {"version 2", ListRecord({object, kTestClass, 1, 0}, 1, false, 2), "", kErrInvalidFormat},
        {"shorter than a header", std::string(8, '\1'), "", kErrInvalidFormat},
        // A child list that names the list it hangs under.
        {"child list refers to itself", ListRecord({object, kTestClass, 2, 55}, 1),
            ListRecord({object, kTestClass, 3, 55}, 1), kErrInvalidFormat},
        {"missing child list", ListRecord({object, kTestClass, 2, 56}, 1), "", kErrNotFound},
    };
    int index = 0;
    for (const Case& c : cases) {
        auto env = Open("damaged" + std::to_string(index++) + ".res");
        CStoreTestSys source;
        // The objects that the last two cases name do exist, so their codes come from the lists.
        // Object 1 of the earlier cases is not stored; a missing object would only be reported, so
        // a refusal there means that the record itself was rejected.
        for (int32_t id : {2, 3}) {
            CStoreTestObject element;
            element.SetResourceId(id);
            StoreAlone(env.get(), element);
        }
        ASSERT_EQ(Store(env.get(), CResRef("C3dRootObjList", 1), c.root), 0) << c.name;
        if (!c.child.empty()) {
            ASSERT_EQ(Store(env.get(), CResRef("C3dObjList", 55), c.child), 0) << c.name;
        }
        CStoreTestSys loaded;
        EXPECT_EQ(loaded.Load(env.get(), 0), c.code) << c.name;
    }
    // Child lists nested deeper than the limit are refused.
    {
        auto env = Open("deep.res");
        // Builds a chain with one object per list: the root list holds object 10 and points to
        // list 5001, which holds object 11 and points to 5002. The last entry has child list 0, so
        // the chain is well formed and its depth is the only reason to refuse it.
        const uint32_t levels = C3dBaseSys::kMaxListDepth + 2;
        for (uint32_t level = 0; level < levels; ++level) {
            CStoreTestObject element;
            element.SetResourceId(int32_t(10 + level));
            StoreAlone(env.get(), element);
            const std::string list
                = ListRecord({object, kTestClass, 10 + level, level + 1 < levels ? 5000 + level + 1 : 0}, 1);
            ASSERT_EQ(
                Store(env.get(),
                    level == 0 ? CResRef("C3dRootObjList", 1) : CResRef("C3dObjList", int32_t(5000 + level)),
                    list),
                0);
        }
        CStoreTestSys loaded;
        EXPECT_EQ(loaded.Load(env.get(), 0), kErrInvalidFormat);
    }
    // An entry of a child list naming an object above it is a stored cycle and skipped; an object
    // whose identifier equals the root list's number is an object like any other.
    auto env = Open("cycle.res");
    for (int32_t id : {1, 2}) {
        CStoreTestObject element;
        element.SetResourceId(id);
        StoreAlone(env.get(), element);
    }
    ASSERT_EQ(Store(env.get(), CResRef("C3dRootObjList", 1), ListRecord({object, kTestClass, 1, 2}, 1)), 0);
    // Child lists are numbered after their parent's identity, so object 2 inside list 2 counts as
    // lying below itself and is skipped. Object 1 shares its number only with the root list and
    // loads, which leaves a count of 1.
    ASSERT_EQ(Store(env.get(), CResRef("C3dObjList", 2), ListRecord({object, kTestClass, 2, 0}, 1)), 0);
    CStoreTestSys loaded;
    EXPECT_EQ(loaded.Load(env.get(), 0), 0);
    EXPECT_EQ(loaded.Count(), 1u);
}

TEST_F(StoredScene, TrackListsThatDoNotMatchAreRefused)
{
    auto env = Open("tracks.res");
    // An empty root list brings in no objects, so the results below depend on the track list
    // alone.
    ASSERT_EQ(Store(env.get(), CResRef("C3dRootObjList", 1), ListRecord({}, 0)), 0);
    // A link takes six words, so one link makes 12 + 24 = 36 bytes. The seventh word makes the
    // record 40 bytes long, which does not fit its count.
    ASSERT_EQ(Store(env.get(), CResRef("C3dObjTrackList", 1), ListRecord({1, 2, 3, 4, 5, 6, 7}, 1)), 0);
    CStoreTestSys loaded;
    EXPECT_EQ(loaded.Load(env.get(), 0), kErrInvalidFormat);
    ASSERT_TRUE(env->RemoveResEntry(CResRef("C3dObjTrackList", 1)));
    // A link to objects that are not there ends the restoring, which the load accepts.
    ASSERT_EQ(Store(env.get(), CResRef("C3dObjTrackList", 1), ListRecord({1, 2, 3, 4, 5, 6}, 1)), 0);
    CStoreTestSys again;
    EXPECT_EQ(again.Load(env.get(), 0), 0);
}

TEST_F(StoredScene, AnObjectListStoresReadsAndRemovesOneObjectWithItsChildren)
{
    auto env = Open("preset.res");
    int32_t number = 0;
    ASSERT_EQ(C3dBaseSys::NewObjectListId(env.get(), number), 0);
    EXPECT_NE(number, 0);
    CStoreTestSys source;
    auto* top = MakeNamed<CStoreTestObject>(source, "top");
    auto* below = MakeNamed<CStoreTestObject>(source, "below");
    ASSERT_EQ(top->AddChild(below), 0);
    // A taken identity is renumbered when lists are written.
    CStoreTestObject clash;
    clash.SetResourceId(top->ResourceId());
    // Occupies the identity of the top object with a different object, so the write has to choose
    // a new one or overwrite this entry.
    StoreAlone(env.get(), clash);
    const int32_t before = top->ResourceId();
    // This global outlives the call, so the write must leave it at 0 as it found it.
    EXPECT_EQ(ObjectListTransfer, 0);
    ASSERT_EQ(C3dBaseSys::WriteObjectList(env.get(), top, number), 0);
    EXPECT_EQ(ObjectListTransfer, 0);
    EXPECT_NE(top->ResourceId(), before);
    int32_t second = 0;
    // The first number now belongs to a stored list, so a new request must give another.
    ASSERT_EQ(C3dBaseSys::NewObjectListId(env.get(), second), 0);
    EXPECT_NE(second, number);

    CStoreTestSys target;
    // Reading without removal leaves the entries in place, which the second read of the same
    // number depends on.
    ASSERT_EQ(target.ReadObjectList(env.get(), number, false), 0);
    auto objects = ObjectsByName(target);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects.at("below")->Parent(), objects.at("top"));

    // Reading with removal deletes the objects' entries and the root list; child lists stay.
    CStoreTestSys taker;
    ASSERT_EQ(taker.ReadObjectList(env.get(), number, true), 0);
    EXPECT_EQ(taker.Count(), 2u);
    CResEntry entry;
    EXPECT_FALSE(env->GetResEntry(CResRef("C3dRootObjList", number), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("CTestObject", top->ResourceId()), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("CTestObject", below->ResourceId()), entry));
    EXPECT_TRUE(env->GetResEntry(CResRef("CTestObject", before), entry)) << "the other object stays";
    // The child list carries the identity the top object got during the write, not the one it had
    // before.
    EXPECT_TRUE(env->GetResEntry(CResRef("C3dObjList", top->ResourceId()), entry));

    // Removing a list through a temporary system: objects it cannot make are reported and stay.
    ASSERT_EQ(C3dBaseSys::WriteObjectList(env.get(), top, number), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(C3dBaseSys::RemoveObjectList(env.get(), number), 0);
    // The temporary system has no factory for the test class. It cannot make the object and so
    // leaves its entry alone, while the root list goes all the same.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("object missing"), std::string::npos);
    EXPECT_FALSE(env->GetResEntry(CResRef("C3dRootObjList", number), entry));
    EXPECT_TRUE(env->GetResEntry(CResRef("CTestObject", top->ResourceId()), entry));
    CStoreTestSys none;
    // Asking for a missing list by its number is an error, unlike loading a whole scene that has
    // no root list.
    EXPECT_EQ(none.ReadObjectList(env.get(), number, false), kErrNotFound);
}

TEST_F(StoredScene, FactoriesAnswerTheirPairsAndCreateMakesReadyElements)
{
    EXPECT_EQ(SceneFactoryFor(C3dBase::kFamCamera, kClassSphere), nullptr);
    CStoreTestSys system;
    EXPECT_EQ(system.FactoryFor(C3dBase::kFamCamera, kClassSphere), nullptr);
    ASSERT_NE(SceneFactoryRow(C3dBase::kFamLight, kClassCube), nullptr);
    // One class tag leads to two resource types, so a lookup by class alone would confuse the
    // light with the plain object.
    EXPECT_STREQ(SceneFactoryRow(C3dBase::kFamLight, kClassCube)->resTypeName, "C3dCubeLight");
    EXPECT_STREQ(SceneFactoryRow(C3dBase::kFamObject, kClassCube)->resTypeName, "C3dCube");
    EXPECT_EQ(SceneFactoryRow(C3dBase::kFamCamera, kClassSphere), nullptr);

    C3dBase* element = nullptr;
    // Without a system the element belongs to nobody, so the test has to dispose of it itself.
    ASSERT_EQ(CreateSceneElement<CStoreTestObject>(element, nullptr), 0);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->IsValid());
    EXPECT_EQ(element->System(), nullptr);
    // The mark shows that the defaults were applied; construction and validity alone would not
    // prove that.
    EXPECT_EQ(static_cast<CStoreTestObject*>(element)->Attributes(), CStoreTestObject::kDefaultsMark);
    DisposeSceneObject(element);

    ASSERT_EQ(CreateSceneElement<CStoreTestObject>(element, &system), 0);
    // An element made with a system is attached to it, and the test does not dispose of this one.
    EXPECT_EQ(element->System(), &system);
    // The New style: a ready element owned by the caller.
    C3dBase* made = NewSceneElement<CStoreTestObject>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<CStoreTestObject*>(made)->Attributes(), CStoreTestObject::kDefaultsMark);
    delete made;
}
