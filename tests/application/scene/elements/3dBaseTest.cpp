/*
 * Tests what the base class gives every scene element: a name, a counted identity, and a
 * fixed-size record stored in a block or a resource document. A record holds an order mark, a
 * version and the zero-padded name, and reading or writing one moves the caller's offset past it.
 * Attaching draws an identifier that no living element uses. WriteResource and ReadResource put
 * the record under that identifier through a subscriber block, and a global switch decides what
 * happens when the identifier is already taken in the document.
 */
#include "application/scene/elements/3dBase.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/application/scene/SceneFixtures.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Takes the length explicitly, so zero bytes are kept. The caller has to make sure that from + n
// stays inside the block.
std::string Bytes(const CMemBlock& block, size_t from, size_t n)
{
    return std::string(block.Get() + from, n);
}

// Puts the raw parts together and pads with zeros up to one record. Order and version must be
// passed as four bytes each, or the name lands at the wrong place.
std::string Record(const std::string& order, const std::string& version, const std::string& name)
{
    std::string bytes = order + version + name;
    bytes.resize(C3dBase::kRecordSize, '\0');
    return bytes;
}

CMemBlock BlockOf(const std::string& bytes)
{
    // Covers only the making of the block, so the reads and writes of the tests run outside it.
    const pool_failures::CSetUpScope setUp;
    CMemBlock block(bytes.size(), CMemPool::Objects());
    // An empty block may have no memory behind it, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!bytes.empty())
        std::memcpy(block.Get(), bytes.data(), bytes.size());
    return block;
}

// Restores the renumbering switch a test changes.
struct RenumberingSwitch {
    explicit RenumberingSwitch(uint8_t on)
        : saved(NewIdentityOnDuplicate)
    {
        NewIdentityOnDuplicate = on;
    }
    // Runs even when a fatal assertion returns from the test early, so the global switch does not
    // carry over into the next test.
    ~RenumberingSwitch() { NewIdentityOnDuplicate = saved; }
    uint8_t saved;
};

} // namespace

TEST(C3dBase, RecordStartsWithOrderAndVersionAndRoundTripsTheName)
{
    TestElement element("Red sphere");
    CMemBlock block(C3dBase::kRecordSize, CMemPool::Objects());
    uint32_t offset = 0;
    ASSERT_EQ(element.WriteRecord(block, offset), 0);
    EXPECT_EQ(offset, C3dBase::kRecordSize);
    // Order mark and version are both 1 with the low byte first. The lengths 8 and 11 are given
    // because a plain literal would end at its first zero byte.
    EXPECT_EQ(Bytes(block, 0, 8), std::string("\1\0\0\0\1\0\0\0", 8));
    EXPECT_EQ(Bytes(block, 8, 11), std::string("Red sphere\0", 11));

    TestElement read;
    offset = 0;
    ASSERT_EQ(read.ReadRecord(block, offset), 0);
    EXPECT_EQ(offset, C3dBase::kRecordSize);
    EXPECT_STREQ(read.Name(), "Red sphere");
    // Write, read, write again: the same bytes.
    const std::string first = Bytes(block, 0, C3dBase::kRecordSize);
    CMemBlock again(C3dBase::kRecordSize, CMemPool::Objects());
    offset = 0;
    ASSERT_EQ(read.WriteRecord(again, offset), 0);
    // The whole record is compared, so the padding behind the name must come out the same each
    // time as well.
    EXPECT_EQ(Bytes(again, 0, C3dBase::kRecordSize), first);
}

TEST(C3dBase, RecordOfTheOtherByteOrderHasItsVersionSwapped)
{
    CMemBlock block = BlockOf(Record(std::string("\0\0\0\1", 4), std::string("\0\0\0\2", 4), "Far"));
    EXPECT_TRUE(C3dBase::IsSwappedRecord(block));
    TestElement element;
    uint32_t offset = 0;
    ASSERT_EQ(element.ReadRecord(block, offset), 0);
    // The version 0 0 0 2 becomes 2 0 0 0 inside the block itself. Reading a swapped record thus
    // changes the caller's bytes, not only the element.
    EXPECT_EQ(Bytes(block, 4, 4), std::string("\2\0\0\0", 4));
    EXPECT_STREQ(element.Name(), "Far");
    EXPECT_EQ(offset, C3dBase::kRecordSize);
}

TEST(C3dBase, SubclassPartsFollowAtTheAdvancedOffset)
{
    TestElement element("second");
    CMemBlock block(C3dBase::kRecordSize * 2 + 4, CMemPool::Objects());
    // Starts after a first record and a gap of four bytes. Writing one record from there ends
    // exactly at the end of the block, so neither start nor length may be off by a byte.
    uint32_t offset = C3dBase::kRecordSize + 4;
    ASSERT_EQ(element.WriteRecord(block, offset), 0);
    EXPECT_EQ(offset, 2 * C3dBase::kRecordSize + 4);
    TestElement read;
    offset = C3dBase::kRecordSize + 4;
    ASSERT_EQ(read.ReadRecord(block, offset), 0);
    EXPECT_STREQ(read.Name(), "second");
}

TEST(C3dBase, MalformedRecordsAreRefusedAndChangeNothing)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t offset;
        int32_t code;
    };
    // The third case holds a full record but reads from byte 8, which leaves 8 bytes too few. In
    // the last one 300 - 400 would wrap to a huge number in unsigned arithmetic, so a check made
    // by subtraction needs the offset tested first.
    const Case cases[] = {
        {"no data", "", 0, 6},
        {"short part", std::string(100, '\1'), 0, 2},
        {"part past the end", Record(std::string("\1\0\0\0", 4), std::string("\1\0\0\0", 4), "x"), 8, 2},
        {"offset past the end", std::string(300, '\0'), 400, 2},
    };
    for (const Case& c : cases) {
        TestElement element("kept");
        CMemBlock block = BlockOf(c.bytes);
        uint32_t offset = c.offset;
        EXPECT_EQ(element.ReadRecord(block, offset), c.code) << c.what;
        // A refused record moves neither offset nor name, so the caller can report the position or
        // try something else from the same state.
        EXPECT_EQ(offset, c.offset) << c.what;
        EXPECT_STREQ(element.Name(), "kept") << c.what;
    }
    TestElement element("kept");
    // One byte less than a record is already too small, and the offset must not move on a refused
    // write either.
    CMemBlock small(C3dBase::kRecordSize - 1, CMemPool::Objects());
    uint32_t offset = 0;
    EXPECT_EQ(element.WriteRecord(small, offset), kErrBufferSize);
    EXPECT_EQ(offset, 0u);
}

TEST(C3dBase, NamesAreBoundedTo255Characters)
{
    const std::string longName(300, 'n');
    TestElement element(longName.c_str());
    EXPECT_EQ(std::string(element.Name()), longName.substr(0, 255));
    element.SetName(nullptr);
    EXPECT_STREQ(element.Name(), "");

    // A stored name without terminator is cut the same way.
    CMemBlock block = BlockOf(std::string("\1\0\0\0\1\0\0\0", 8) + std::string(256, 'z'));
    uint32_t offset = 0;
    ASSERT_EQ(element.ReadRecord(block, offset), 0);
    EXPECT_EQ(std::string(element.Name()), std::string(255, 'z'));
}

TEST(C3dBase, CopyToCopiesTheName)
{
    TestElement from("origin");
    TestElement to("other");
    EXPECT_EQ(from.CopyTo(to), 0);
    EXPECT_STREQ(to.Name(), "origin");
}

TEST(C3dBase, AttachDrawsACountedIdentityThatStaysUniqueWhileAlive)
{
    std::set<int32_t> seen;
    // The elements stay alive for the whole loop, because an identifier is kept unique only among
    // living ones.
    std::vector<std::unique_ptr<TestElement>> elements;
    for (int i = 0; i < 64; ++i) {
        pool_failures::CSetUpScope setUp;
        elements.push_back(std::make_unique<TestElement>());
        // Ends before Attach, so drawing the identifier is tested without the help given to the
        // allocation.
        setUp.End();
        EXPECT_EQ(elements.back()->Attach(nullptr), 0);
        const int32_t id = elements.back()->ResourceId();
        EXPECT_NE(id, 0);
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
    // Attaching again keeps the identifier and counts the attachment.
    TestElement& first = *elements.front();
    const int32_t id = first.ResourceId();
    EXPECT_EQ(first.Attach(nullptr), 0);
    EXPECT_EQ(first.ResourceId(), id);
    EXPECT_EQ(first.RefCount(), 2);
    EXPECT_EQ(first.Detach(), 0);
    EXPECT_EQ(first.RefCount(), 1);
    // Attaching to a null system counts the reference but leaves the element without an owner.
    EXPECT_EQ(first.System(), nullptr);
    // An identifier given back draws a new one, never one still in use.
    first.SetResourceId(0);
    EXPECT_EQ(first.Attach(nullptr), 0);
    EXPECT_NE(first.ResourceId(), 0);
    // The set still contains the element's own former identifier, so the new one differs from that
    // as well as from those of the other 63.
    EXPECT_FALSE(seen.contains(first.ResourceId()));
    // A given identifier is kept.
    TestElement given;
    given.SetResourceId(77);
    EXPECT_EQ(given.Attach(nullptr), 0);
    EXPECT_EQ(given.ResourceId(), 77);
}

TEST(C3dBase, TheCounterStartsAgainForTheNextInputAndStillSkipsLiveIdentifiers)
{
    // Two runs of the same steps draw the same identifiers once the counter starts again, as long
    // as nothing of the first run lives.
    const auto run = [] {
        std::vector<int32_t> ids;
        for (int i = 0; i < 3; ++i) {
            // Each element dies at the end of its turn and frees its identifier, so nothing from
            // one run can influence the next.
            TestElement element;
            EXPECT_EQ(element.Attach(nullptr), 0);
            ids.push_back(element.ResourceId());
        }
        return ids;
    };
    C3dBase::RestartCounterForTests();
    const std::vector<int32_t> first = run();
    C3dBase::RestartCounterForTests();
    EXPECT_EQ(run(), first);
    // An element that lives on keeps its identifier to itself.
    C3dBase::RestartCounterForTests();
    TestElement kept;
    ASSERT_EQ(kept.Attach(nullptr), 0);
    C3dBase::RestartCounterForTests();
    TestElement next;
    ASSERT_EQ(next.Attach(nullptr), 0);
    // After the restart the counter comes first to the identifier that kept still holds and has to
    // step over it.
    EXPECT_NE(next.ResourceId(), kept.ResourceId());
}

TEST(C3dBase, DisposeSceneObjectDeletesThroughTheSystemOrDirectly)
{
    CountingSys system;
    auto* registered = new TestElement("in");
    ASSERT_EQ(system.Register(registered), 0);
    const int before = TestElement::destroyed;
    // A registered element leaves through its system, which detaches it once and closes its entry.
    // Deleting it directly would leave the system with a dangling pointer.
    DisposeSceneObject(registered);
    EXPECT_EQ(system.Count(), 0u);
    EXPECT_EQ(system.detaches, 1);
    EXPECT_EQ(TestElement::destroyed, before + 1);
    DisposeSceneObject(new TestElement("out"));
    EXPECT_EQ(TestElement::destroyed, before + 2);
    DisposeSceneObject(nullptr);
}

namespace {

class C3dBaseResource : public ResourceEnvTest {
protected:
    // A block of the application's spool environment to store elements through.
    std::unique_ptr<CSubscriber> NewBlock() const { return Block(""); }

    static bool HasEntry(CResourceEnv& env, int32_t id) { return env.IsInEntry(CResRef("C3dTestElem", id)); }

    // Two elements asking for identity 5, a document and a block to store them through.
    struct STakenIdentity {
        std::unique_ptr<CResourceEnv> env;
        TestElement first {"first"};
        TestElement second {"second"};
        std::unique_ptr<CSubscriber> block;
    };
    // Opens the document and stores the first element in it.
    void StoreFirst(STakenIdentity& taken)
    {
        taken.env = Open("scene.res");
        ASSERT_TRUE(taken.env->IsValid());
        taken.first.SetResourceId(5);
        taken.second.SetResourceId(5);
        taken.block = NewBlock();
        ASSERT_EQ(taken.first.WriteResource(taken.env.get(), *taken.block), 0);
    }
};

} // namespace

TEST_F(C3dBaseResource, WrittenElementReadsBackAfterReopening)
{
    {
        auto env = Open("scene.res");
        ASSERT_TRUE(env->IsValid());
        TestElement element("Stored");
        element.SetResourceId(41);
        auto block = NewBlock();
        ASSERT_EQ(element.WriteResource(env.get(), *block), 0);
        // The block has let go of the entry by the time the write returns, so it can be used for
        // the next element.
        EXPECT_FALSE(block->DoesSubscribe());
    }
    // The first document was closed at the end of the inner block, so this read shows what reached
    // the file and not what was still in memory.
    auto env = Open("scene.res", CFile::kPermRead, true);
    ASSERT_TRUE(env->IsValid());
    uint32_t size = 0;
    ASSERT_TRUE(env->ResEntryDataSize(CResRef("C3dTestElem", 41), size));
    EXPECT_EQ(size, C3dBase::kRecordSize);
    TestElement read;
    auto block = NewBlock();
    ASSERT_EQ(read.ReadResource(env.get(), *block, 41), 0);
    EXPECT_STREQ(read.Name(), "Stored");
    EXPECT_EQ(read.ResourceId(), 41);
    EXPECT_FALSE(block->DoesSubscribe());
    // A missing entry is an error; the element takes the identifier it was asked for.
    EXPECT_NE(read.ReadResource(env.get(), *block, 42), 0);
    EXPECT_STREQ(read.Name(), "Stored");
}

TEST_F(C3dBaseResource, RenumberingStoresBothElementsOfOneIdentity)
{
    const RenumberingSwitch on(1);
    STakenIdentity taken;
    ASSERT_NO_FATAL_FAILURE(StoreFirst(taken));
    auto& [env, first, second, block] = taken;
    // Identifier 5 is taken by the first element, so the second draws a new one and is stored
    // under that. The caller must read the identifier back afterwards.
    ASSERT_EQ(second.WriteResource(env.get(), *block), 0);
    EXPECT_EQ(first.ResourceId(), 5);
    EXPECT_NE(second.ResourceId(), 5);
    EXPECT_NE(second.ResourceId(), 0);
    TestElement a;
    TestElement b;
    // Entry 5 still holds "first", which shows that the second write went beside it and not over
    // it.
    ASSERT_EQ(a.ReadResource(env.get(), *block, 5), 0);
    ASSERT_EQ(b.ReadResource(env.get(), *block, second.ResourceId()), 0);
    EXPECT_STREQ(a.Name(), "first");
    EXPECT_STREQ(b.Name(), "second");
}

TEST_F(C3dBaseResource, WithoutRenumberingATakenIdentityAnswers7AndWritesNothing)
{
    const RenumberingSwitch off(0);
    STakenIdentity taken;
    ASSERT_NO_FATAL_FAILURE(StoreFirst(taken));
    auto& [env, first, second, block] = taken;
    EXPECT_EQ(second.WriteResource(env.get(), *block), kErrDuplicated);
    // The refused element keeps the identifier it asked for, so the caller can choose another and
    // write again.
    EXPECT_EQ(second.ResourceId(), 5);
    TestElement read;
    ASSERT_EQ(read.ReadResource(env.get(), *block, 5), 0);
    EXPECT_STREQ(read.Name(), "first");
}

TEST_F(C3dBaseResource, AFailedWriteLeavesNoEntryAndRemoveResourceDeletesOne)
{
    {
        auto env = Open("scene.res");
        TestElement element("kept");
        element.SetResourceId(9);
        auto block = NewBlock();
        ASSERT_EQ(element.WriteResource(env.get(), *block), 0);
    }
    auto env = Open("scene.res", CFile::kPermRead, true);
    ASSERT_TRUE(env->IsValid());
    TestElement other("refused");
    other.SetResourceId(10);
    auto block = NewBlock();
    // The document is open for reading only, so the write has to fail, and no empty entry may stay
    // behind under identifier 10.
    EXPECT_NE(other.WriteResource(env.get(), *block), 0);
    EXPECT_FALSE(HasEntry(*env, 10));
    EXPECT_EQ(other.WriteResource(nullptr, *block), kErrNotFound);
    // The block goes before the document, and both before the file is opened again for changes.
    block.reset();
    env.reset();

    env = Open("scene.res");
    block = NewBlock();
    TestElement read;
    ASSERT_EQ(read.ReadResource(env.get(), *block, 9), 0);
    EXPECT_STREQ(read.Name(), "kept");
    // The block stays in the environment it read from, so the entry can be removed through it.
    EXPECT_EQ(read.RemoveResource(*block, 9), 0);
    EXPECT_FALSE(HasEntry(*env, 9));
    // The entry is gone after the first removal, so a second one reports not found instead of
    // success.
    EXPECT_EQ(read.RemoveResource(*block, 9), kErrNotFound);
    block.reset();
}
