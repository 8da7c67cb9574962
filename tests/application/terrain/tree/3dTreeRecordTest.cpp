/*
 * Checks how trees are stored and read back, as plain records and through resource files. Grown
 * bodies live in the current document's tree-data table, and trees store an index into it. While
 * TreeDataPending is set, the next record written carries the bodies and clears the flag, so a
 * test sets it just before the write that should hold them. Reads go to a second table where a
 * test needs the stored bodies alone, and that table is made current first. The remaining tests
 * follow the leaf material through duplication, animation, saving and removal.
 */
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/render/RenderMode.h"
#include "application/terrain/blob/3dTinyObject.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeData.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/Random.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/SpoolDynTable.h"
#include "tests/application/scene/StoreTestObjects.h"
#include "tests/application/terrain/tree/TreeFixture.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

std::vector<char> RecordOf(const C3dTree& tree)
{
    // The size depends on TreeDataPending, which WriteRecord clears, so the block has to be sized
    // before the write.
    CMemBlock block(tree.RecordSize(), CMemPool::Objects());
    uint32_t offset = 0;
    EXPECT_EQ(tree.WriteRecord(block, offset), 0);
    EXPECT_EQ(offset, block.Size());
    return std::vector<char>(block.Get(), block.Get() + block.Size());
}

int32_t ReadInto(C3dTree& tree, const std::vector<char>& bytes)
{
    CMemBlock block(bytes.size(), CMemPool::Objects());
    std::memcpy(block.Get(), bytes.data(), bytes.size());
    uint32_t offset = 0;
    const int32_t code = tree.ReadRecord(block, offset);
    // Runs after a failed read too; the code is kept beforehand and returned unchanged.
    tree.DeleteLink();
    return code;
}

int32_t Word(const std::vector<char>& bytes, size_t at)
{
    int32_t v = 0;
    // Copied because a word's place in the record need not be aligned.
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// The tree's own three words end the record.
int32_t DataIndex(const std::vector<char>& bytes)
{
    // The three words are the leaf material's class tag and id, then the index of the body in the
    // table.
    return Word(bytes, bytes.size() - 4);
}

} // namespace

TEST_F(TreeTest, TwoTreesSharingABodyStoreItOnceAndShareItWhenRead)
{
    CRandom::gs.SetSeed(3);
    C3dTree first;
    ASSERT_EQ(first.Generate(nullptr), 0);
    C3dTree second;
    second.SetTreeData(first.TreeData());
    ASSERT_EQ(m_table.Count(), 1u);
    C3dTree empty;
    // The size of a tree record that carries no bodies, against which the two records below are
    // measured.
    const uint32_t plain = empty.RecordSize();

    TreeDataPending = 1;
    const std::vector<char> a = RecordOf(first);
    EXPECT_EQ(TreeDataPending, 0);
    const std::vector<char> b = RecordOf(second);
    // The first record holds a count word and the one shared body on top of the plain size; the
    // second finds the flag cleared and stores just its index.
    EXPECT_EQ(a.size(), plain + 4 + first.TreeData()->RecordSize());
    EXPECT_EQ(b.size(), plain);
    // The bodies stand between the base object's part and the tree's own part, led by their count.
    EXPECT_EQ(Word(a, plain - C3dTree::kOwnPartSize), 1);
    EXPECT_EQ(DataIndex(a), 0);
    EXPECT_EQ(DataIndex(b), 0);
    // Without leaf material: class tag and id 0.
    EXPECT_EQ(Word(b, b.size() - 12), 0);
    EXPECT_EQ(Word(b, b.size() - 8), 0);

    // An empty table, so that index 0 can refer to nothing but the body read from the first
    // record. That record must be read before the second, which has no body of its own.
    C3dTreeDataTable other;
    C3dCurrentDocument::SetTreeDataTable(&other);
    {
        C3dTree readFirst;
        C3dTree readSecond;
        ASSERT_EQ(ReadInto(readFirst, a), 0);
        ASSERT_EQ(ReadInto(readSecond, b), 0);
        ASSERT_EQ(other.Count(), 1u);
        EXPECT_EQ(readFirst.TreeData(), readSecond.TreeData());
        EXPECT_EQ(readFirst.TreeData()->RefCount(), 2);
        EXPECT_EQ(readFirst.TreeData()->m_KeptPartCount, first.TreeData()->m_KeptPartCount);
        EXPECT_EQ(readFirst.TreeData()->Parts().Count(), first.TreeData()->Parts().Count());
        EXPECT_EQ(readFirst.LeafMaterial(), nullptr);
        EXPECT_TRUE(other.IsLoaded());
        // Written again, the body is byte for byte what was stored.
        TreeDataPending = 1;
        const std::vector<char> again = RecordOf(readFirst);
        ASSERT_EQ(again.size(), a.size());
        // The comparison starts at the body count and runs to the end, leaving out the base
        // object's part.
        const size_t body = plain - C3dTree::kOwnPartSize;
        EXPECT_EQ(std::vector<char>(again.begin() + long(body), again.end()),
            std::vector<char>(a.begin() + long(body), a.end()));
    }
    EXPECT_EQ(other.Count(), 0u); // the last tree took the body with it
    // The fixture's table is made current again before other goes out of scope.
    C3dCurrentDocument::SetTreeDataTable(&m_table);
}

TEST_F(TreeTest, AnObjectListCarriesOnlyItsSubtreesBodiesAndMergesAtTheFront)
{
    C3dTree kept;
    C3dTree stored;
    ASSERT_EQ(kept.Generate(nullptr), 0);
    ASSERT_EQ(stored.Generate(nullptr), 0);
    ASSERT_EQ(m_table.Count(), 2u);
    // Mode 1 asks for the bodies of the stored subtree alone. The first record collects them and
    // moves the mode to 2, in which later records of the pass use the same subset.
    TreeSaveMode = 1;
    TreeDataPending = 1;
    const std::vector<char> record = RecordOf(stored);
    EXPECT_EQ(TreeSaveMode, 2);
    C3dTree empty;
    EXPECT_EQ(record.size(), empty.RecordSize() + 4 + stored.TreeData()->RecordSize());
    // The body is second in the document's table but first in the subset, and it is the subset
    // index that is stored.
    EXPECT_EQ(DataIndex(record), 0);
    // A second record of the same pass indexes into the subset too, and carries no body.
    const std::vector<char> again = RecordOf(stored);
    EXPECT_EQ(again.size(), empty.RecordSize());
    EXPECT_EQ(DataIndex(again), 0);
    TreeSaveMode = 0;

    // Read into a document that has a body already: the stored one goes in front of it.
    C3dTree merged;
    ASSERT_EQ(ReadInto(merged, record), 0);
    // Putting read bodies in front lets stored indices be used as they are: index 0 means the new
    // body although the document already had two.
    ASSERT_EQ(m_table.Count(), 3u);
    C3dBase* front = nullptr;
    ASSERT_EQ(m_table.EntryAt(0, front), 0);
    EXPECT_EQ(front, merged.TreeData());
    EXPECT_EQ(merged.TreeData()->Parts().Count(), stored.TreeData()->Parts().Count());
    C3dTree follower;
    ASSERT_EQ(ReadInto(follower, again), 0);
    EXPECT_EQ(follower.TreeData(), merged.TreeData());
}

TEST_F(TreeTest, DamagedTreeRecordsAreRefusedAndTheTableKeepsItsBodies)
{
    C3dTree tree;
    ASSERT_EQ(tree.Generate(nullptr), 0);
    TreeDataPending = 1;
    const std::vector<char> record = RecordOf(tree);
    C3dTree empty;
    // Where the body count stands. The first body starts four bytes later with its branch count,
    // which the second row makes negative.
    const size_t own = empty.RecordSize() - C3dTree::kOwnPartSize;
    struct SCase {
        const char* what;
        size_t at;
        int32_t value;
    };
    const SCase cases[] = {
        {"more bodies than bytes", own, 1000},
        {"a damaged body", own + 4, -5},
        {"data index past the table", record.size() - 4, 9},
    };
    for (const SCase& c : cases) {
        std::vector<char> bad = record;
        std::memcpy(bad.data() + c.at, &c.value, 4);
        C3dTree read;
        EXPECT_EQ(ReadInto(read, bad), 8) << c.what;
        // In the last row the body itself is sound and the bad index comes after it, so what was
        // already read has to be taken out of the table again.
        EXPECT_EQ(m_table.Count(), 1u) << c.what;
        EXPECT_EQ(read.TreeData(), nullptr) << c.what;
    }
    // A tree whose body is missing is stored with index -1 and reads back without one.
    C3dTree bare;
    const std::vector<char> none = RecordOf(bare);
    EXPECT_EQ(DataIndex(none), -1);
    C3dTree read;
    EXPECT_EQ(ReadInto(read, none), 0);
    EXPECT_EQ(read.TreeData(), nullptr);
}

TEST_F(TreeTest, ADuplicateSharesTheBodyAndCopiesTheLeafMaterial)
{
    C3dTree tree;
    ASSERT_EQ(tree.Generate(nullptr), 0);
    C3dMaterial* leaves = C3dMaterial::CreateDefault();
    ASSERT_NE(leaves, nullptr);
    tree.SetLeafMaterial(leaves);
    // Setting the leaf material has to reach the mesh the leaves are drawn with.
    ASSERT_NE(tree.LeafMesh(), nullptr);
    EXPECT_EQ(tree.LeafMesh()->Material(), leaves);
    C3dObject* made = tree.Duplicate(nullptr, {});
    auto* copy = dynamic_cast<C3dTree*>(made);
    ASSERT_NE(copy, nullptr);
    // The copy takes a reference to the grown body, so the table gains no entry; disposing of the
    // copy gives that reference back.
    EXPECT_EQ(copy->TreeData(), tree.TreeData());
    EXPECT_EQ(tree.TreeData()->RefCount(), 2);
    ASSERT_NE(copy->LeafMaterial(), nullptr);
    EXPECT_NE(copy->LeafMaterial(), leaves);
    EXPECT_EQ(m_table.Count(), 1u);
    DisposeSceneObject(copy);
    EXPECT_EQ(tree.TreeData()->RefCount(), 1);
}

TEST_F(TreeTest, TheLeafMaterialFollowsItsKeysExceptWhileAMovieRenders)
{
    C3dTree tree;
    bool changed = false;
    // Without a leaf material there is only the object to evaluate.
    EXPECT_EQ(tree.EvaluateAt(5, changed, -1), 0);
    C3dMaterial* leaves = C3dMaterial::CreateDefault();
    ASSERT_NE(leaves, nullptr);
    tree.SetLeafMaterial(leaves);
    const int32_t c = C3dMaterial::kDiffuse;
    // AddKey records the component's current value, so it is set before each key: 0 at time 0 and
    // 1 at time 10.
    leaves->ValueComponent(c).a = 0;
    ASSERT_EQ(leaves->AddKey(0, changed, c), 0);
    leaves->ValueComponent(c).a = 1;
    ASSERT_EQ(leaves->AddKey(10, changed, c), 0);
    struct Case {
        uint32_t renderState;
        double time;
        float value;
    };
    // The rows build on each other. With the movie bit set the value stays what it was: 1 from the
    // last key, later 0.25 from the second row. Without it the keys are followed, so 2.5 gives
    // 0.25 and 7.5 gives 0.75; 0x2 is another bit and does not hold them back.
    for (const Case row : {Case {kRenderModeMovie, 2.5, 1.0f}, Case {0, 2.5, 0.25f},
             Case {kRenderModeMovie, 7.5, 0.25f}, Case {0x2, 7.5, 0.75f}}) {
        SCOPED_TRACE(testing::Message() << row.renderState << " at " << row.time);
        RenderModeWord = row.renderState;
        changed = false;
        EXPECT_EQ(tree.EvaluateAt(row.time, changed, -1), 0);
        EXPECT_FLOAT_EQ(leaves->ValueComponent(c).a, row.value);
        EXPECT_EQ(changed, (row.renderState & kRenderModeMovie) == 0);
    }
    // The mode word is global and would otherwise carry over into later tests.
    RenderModeWord = 0;
}

namespace {

// A scratch resource file and a document tree-data table made current.
class TreeStore : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        // The table is made current after the base set-up and taken away before the base
        // tear-down, so the document does not keep a pointer to a member of a finished fixture.
        C3dCurrentDocument::SetTreeDataTable(&m_table);
        TreeSaveMode = 0;
        TreeDataPending = 0;
    }
    void TearDown() override
    {
        C3dCurrentDocument::SetTreeDataTable(nullptr);
        TreeDataPending = 0;
        ResourceEnvTest::TearDown();
    }

    C3dTreeDataTable m_table;
};

bool Stored(CResourceEnv* env, const char* type, int32_t id)
{
    // Just the presence of the entry counts; what is filled in is dropped.
    CResEntry entry;
    return env->GetResEntry(CResRef(type, id), entry);
}

} // namespace

TEST_F(TreeStore, TheLeafMaterialRoundTripsThroughASavedSceneAndIsRemovedWithTheTree)
{
    int32_t leafId = 0, textureId = 0, objectMaterialId = 0;
    {
        CStoreTestSys system;
        auto* tree = MakeNamed<C3dTree>(system, "oak");
        ASSERT_EQ(tree->Generate(nullptr), 0);
        C3dMaterial* bark = C3dMaterial::CreateDefault();
        // Bark and leaves change different colour components to different values, so a mix-up of
        // the two materials would show after loading.
        bark->ColorComponent(C3dMaterial::kDiffuseColor).a[0] = 0.25f;
        tree->SetMaterial(bark);
        C3dMaterial* leaves = C3dMaterial::CreateDefault();
        leaves->ColorComponent(C3dMaterial::kDiffuseColor).a[1] = 0.875f;
        C3dTexture* texture = C3dTexture::CreateDefault();
        leaves->Component(C3dMaterial::kDiffuseColor).mode = C3dMaterial::kModeTexture;
        leaves->SetChannelTexture(texture, C3dMaterial::kDiffuseColor, 0);
        tree->SetLeafMaterial(leaves);
        auto env = Open("tree.res");
        TreeDataPending = 1;
        ASSERT_EQ(system.Save(env.get()), 0);
        // The ids are copied out here because the objects end with this scope, while the checks on
        // the file come later.
        leafId = leaves->ResourceId();
        textureId = texture->ResourceId();
        objectMaterialId = bark->ResourceId();
        EXPECT_NE(leafId, objectMaterialId);
        EXPECT_TRUE(Stored(env.get(), C3dMaterial::kResTypeName, leafId));
    }

    C3dTreeDataTable other;
    C3dCurrentDocument::SetTreeDataTable(&other);
    // Opened for writing as well, since the test removes resources from it.
    auto env = Open("tree.res", CFile::kPermReadWrite, true);
    ASSERT_TRUE(env->IsValid());
    {
        CStoreTestSys loaded;
        ASSERT_EQ(loaded.Load(env.get(), 0), 0);
        auto* tree = dynamic_cast<C3dTree*>(ObjectsByName(loaded).at("oak"));
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(tree->TreeData(), nullptr);
        C3dMaterial* leaves = tree->LeafMaterial();
        ASSERT_NE(leaves, nullptr);
        ASSERT_NE(tree->Material(), nullptr);
        EXPECT_NE(leaves, tree->Material());
        EXPECT_FLOAT_EQ(leaves->ColorComponent(C3dMaterial::kDiffuseColor).a[1], 0.875f);
        EXPECT_FLOAT_EQ(tree->Material()->ColorComponent(C3dMaterial::kDiffuseColor).a[0], 0.25f);
        ASSERT_NE(leaves->ChannelTexture(C3dMaterial::kDiffuseColor, 0), nullptr);
        EXPECT_EQ(leaves->ChannelTexture(C3dMaterial::kDiffuseColor, 0)->ClassTag(), C3dTexture::kClassTag);
        ASSERT_NE(tree->LeafMesh(), nullptr);
        EXPECT_EQ(tree->LeafMesh()->Material(), leaves);
        ASSERT_GT(tree->TreeData()->m_BranchCount, 0);
        // The branch parts use the object's own material, not that of the leaves.
        EXPECT_EQ(tree->TreeData()->Parts()[0].m_Object->Material(), tree->Material());

        auto block = EmptyBlock(env.get());
        // Removing the tree takes both materials with it, and the texture that just the leaf
        // material uses.
        ASSERT_EQ(tree->RemoveResource(*block, tree->ResourceId()), 0);
        EXPECT_FALSE(Stored(env.get(), C3dMaterial::kResTypeName, leafId));
        EXPECT_FALSE(Stored(env.get(), C3dTexture::kResTypeName, textureId));
        EXPECT_FALSE(Stored(env.get(), C3dMaterial::kResTypeName, objectMaterialId));
        EXPECT_FALSE(Stored(env.get(), "C3dTree", tree->ResourceId()));
    }
    C3dCurrentDocument::SetTreeDataTable(&m_table);
}

TEST_F(TreeStore, LeavesThatAreTheObjectsMaterialAreStoredOnceAndShareItAgain)
{
    C3dTree tree;
    ASSERT_EQ(tree.Generate(nullptr), 0);
    C3dMaterial* material = C3dMaterial::CreateDefault();
    tree.SetMaterial(material);
    tree.SetLeafMaterial(material);
    // The tree is written directly and not through a scene, so the test gives it an id to be read
    // back by.
    tree.SetResourceId(31);
    auto env = Open("shared.res");
    auto block = EmptyBlock(env.get());
    TreeDataPending = 1;
    ASSERT_EQ(tree.WriteResource(env.get(), *block), 0);
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* links = nullptr;
    ASSERT_TRUE(env->GetResTypeTable(C3dMaterial::kResTypeName, table, links));
    // One entry for two uses of the material: it is written a single time.
    EXPECT_EQ(table->Count(), 1u);

    C3dTreeDataTable other;
    C3dCurrentDocument::SetTreeDataTable(&other);
    {
        C3dTree back;
        ASSERT_EQ(back.ReadResource(env.get(), *block, 31), 0);
        ASSERT_NE(back.Material(), nullptr);
        // The same object again, not two equal ones. Removal must also cope with the shared entry
        // and still return 0.
        EXPECT_EQ(back.LeafMaterial(), back.Material());
        ASSERT_EQ(back.RemoveResource(*block, 31), 0);
        EXPECT_FALSE(Stored(env.get(), C3dMaterial::kResTypeName, material->ResourceId()));
    }
    C3dCurrentDocument::SetTreeDataTable(&m_table);
}

TEST_F(TreeStore, AMissingLeafMaterialFailsTheRead)
{
    C3dTree tree;
    ASSERT_EQ(tree.Generate(nullptr), 0);
    C3dMaterial* leaves = C3dMaterial::CreateDefault();
    tree.SetLeafMaterial(leaves);
    tree.SetResourceId(32);
    auto env = Open("missing.res");
    auto block = EmptyBlock(env.get());
    TreeDataPending = 1;
    ASSERT_EQ(tree.WriteResource(env.get(), *block), 0);
    // The tree's record still names the leaf material, but the entry it refers to is gone.
    ASSERT_TRUE(env->RemoveResEntry(CResRef(C3dMaterial::kResTypeName, leaves->ResourceId())));

    C3dTreeDataTable other;
    C3dCurrentDocument::SetTreeDataTable(&other);
    {
        C3dTree back;
        EXPECT_NE(back.ReadResource(env.get(), *block, 32), 0);
        EXPECT_EQ(back.LeafMaterial(), nullptr);
    }
    C3dCurrentDocument::SetTreeDataTable(&m_table);
    // The failed read leaves the stored tree in the file.
    EXPECT_TRUE(Stored(env.get(), "C3dTree", 32));
}
