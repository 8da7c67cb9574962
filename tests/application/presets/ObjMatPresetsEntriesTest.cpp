// Single presets of the preset library: moving entries with their marks, a material written under a
// taken identity, the scroll position after adding, the one mark a new preset leaves (objects,
// materials, textures), the object kind without target, deleting every preset, and a preset without
// description.
#include "application/files/PresetDescription.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/product/Telmo3dBaseSys.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"
#include "platform/WindowSystem.h"
#include "tests/application/presets/ObjMatPresetsFixture.h"

#include <algorithm>

namespace {

// Whether the collection holds a resource of the type and identity.
bool Holds(CResourceEnv* env, const char* type, int32_t identity)
{
    return env->IsInEntry(CResRef(type, identity));
}

TEST_F(ObjMatPresetsTest, MoveEntryChecksItsArgumentsAndCarriesTheUserWords)
{
    OpenUserCollection();
    AddMaterials(3);
    const std::vector<int32_t> ids = Identities();
    ASSERT_EQ(ids.size(), 3u);
    // With three presets the valid positions are 0 to 2, so a position equal to the count is
    // already refused with 16.
    EXPECT_EQ(palette->MoveEntry(ids[0], 3), 16);
    EXPECT_EQ(palette->MoveEntry(ids[0] ^ 0x5A5A5A5A, 0), 6);
    // Both arguments are wrong and the answer is 16, not 6, so the position is checked before the
    // identity is looked up.
    EXPECT_EQ(palette->MoveEntry(ids[0] ^ 0x5A5A5A5A, 3), 16);
    // A value other than 1 shows that the whole word travels with its entry, not just whether it
    // is set.
    ASSERT_TRUE(palette->SetMark(2, 7));
    ASSERT_EQ(palette->MoveEntry(ids[2], 0), 0);
    EXPECT_EQ(Identities(), (std::vector<int32_t> {ids[2], ids[0], ids[1]}));
    EXPECT_EQ(MarkAt(0), 7);
    EXPECT_EQ(MarkAt(2), 0);
    // The order reaches the file.
    ASSERT_EQ(palette->CloseCollection(), 0);
    // Reopening reads the table from the file, so the order seen here cannot be the one left in
    // memory.
    ASSERT_EQ(palette->OpenCollection(false, CFile::kPermReadWrite), 0);
    EXPECT_EQ(Identities(), (std::vector<int32_t> {ids[2], ids[0], ids[1]}));
}

TEST_F(ObjMatPresetsTest, AMaterialUnderATakenIdentityTakesAFreshOneWithItsCompanions)
{
    OpenUserCollection();
    // The identities the next elements would draw are all taken in the collection.
    const int32_t next = C3dBase::CountedIdentity() + 1;
    // Occupies next to next + 15. Empty blocks are enough, because a type and an identity are all
    // it takes to make a place taken.
    for (int32_t id = next; id < next + 16; ++id) {
        CSubscriber block(CSuCreation(CApplCore::appl_->SpoolEnv(), 0));
        ASSERT_EQ(WriteResourceBlock(palette->Collection(), &block, CResRef("C3dBaseMaterial", id)), 0);
    }
    // The blocks were written past the palette, so its table must be read again before it counts
    // them: 16 here, 17 after the add.
    ASSERT_EQ(palette->ReloadPresetTable(), 0);
    AddMaterials(1, "Fresh");
    const std::vector<int32_t> ids = Identities();
    ASSERT_EQ(ids.size(), 17u);
    const int32_t added = ids.back();
    EXPECT_TRUE(added < next || added >= next + 16) << added;
    // The material itself takes the new number, and its thumbnail and description are stored under
    // the same one. The three resources are tied together by nothing but this shared identity.
    EXPECT_EQ(palette->WorkMaterial()->ResourceId(), added);
    EXPECT_TRUE(Holds(palette->Collection(), "matprevcimage", added));
    EXPECT_TRUE(Holds(palette->Collection(), "CPresetDescr", added));
    EXPECT_EQ(palette->ShowDescription(added), 0);
    EXPECT_STREQ(palette->NameText()->TxString(), "Fresh");
}

TEST_F(ObjMatPresetsTest, AddingScrollsTheGridToItsEnd)
{
    OpenUserCollection();
    AddMaterials(10);
    // Fewer presets than cells leave the scroll position.
    palette->m_firstVisible = 3;
    AddMaterials(1);
    EXPECT_EQ(palette->m_firstVisible, 3u);
    // 10 + 1 + 18 makes 29, one short of the 30 cells, so the first case below is the add that
    // fills the grid.
    AddMaterials(18);
    struct SCase {
        uint32_t count;
        uint32_t first;
        bool scroller;
    };
    // The grid moves in rows of six with five rows in view. 31 presets need six rows, so the first
    // visible is 6; 36 still fit in those six; 37 need a seventh, giving 12. At exactly 30 the
    // position returns from 3 to 0 and no scroller is shown.
    for (const SCase& c :
        {SCase {30, 0, false}, SCase {31, 6, true}, SCase {36, 6, true}, SCase {37, 12, true}}) {
        AddMaterials(c.count - palette->PresetCount());
        ASSERT_EQ(palette->PresetCount(), c.count);
        EXPECT_EQ(palette->m_firstVisible, c.first) << c.count;
        EXPECT_EQ(palette->ScrollParent()->Visible() != 0, c.scroller) << c.count;
    }
}

TEST_F(ObjMatPresetsTest, ANewMaterialOrTextureTakesTheFirstMarkedPlaceAndTheOnlyMark)
{
    for (const int32_t kind : {kMaterialPresets, kTexturePresets}) {
        palette->SetKind(kind);
        OpenUserCollection(kind == kMaterialPresets ? "Rocks" : "Waves");
        AddMaterials(4);
        const std::vector<int32_t> before = Identities();
        ASSERT_TRUE(palette->SetMark(1, 1));
        ASSERT_TRUE(palette->SetMark(3, 1));
        // A nonzero value put in by hand, so that the 0 expected at the end shows that adding
        // clears it.
        palette->m_chosen = before[0];
        AddMaterials(1);
        const std::vector<int32_t> after = Identities();
        ASSERT_EQ(after.size(), 5u);
        // An identity unknown before the add stands at position 1, so the new preset was inserted
        // at the first mark. The old entries from there on moved down one: the marked ones are now
        // at 2 and 4, and both have lost their marks.
        EXPECT_EQ(std::count(before.begin(), before.end(), after[1]), 0) << kind;
        EXPECT_EQ(after[0], before[0]);
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(MarkAt(i) != 0, i == 1) << kind << " " << i;
        EXPECT_EQ(palette->m_chosen, 0);
    }
}

TEST_F(ObjMatPresetsTest, AnObjectPresetTakesTheFirstMarkedPlaceAndWithoutTargetNothingIsWritten)
{
    palette->SetKind(kObjectPresets);
    OpenUserCollection();
    CTelmo3dBaseSys system(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
    C3dBase* made = C3dSphere::New();
    auto* sphere = dynamic_cast<C3dObject*>(made);
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(system.Register(sphere), 0);
    // Without a target the system beeps and nothing is written.
    const uint32_t beeps = px::BeepCount();
    // The answer is 26 just as for a completed add, so the return value cannot tell the two apart.
    // The extra beep and the unchanged count do.
    EXPECT_EQ(palette->AddPreset(), 26);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_EQ(palette->PresetCount(), 0u);
    palette->SetTarget(sphere, true);
    AddMaterials(3, "Ball");
    ASSERT_EQ(palette->PresetCount(), 3u);
    // The object's flag is cleared again after each write.
    EXPECT_EQ(sphere->Flags() & 0x40u, 0u);
    const std::vector<int32_t> before = Identities();
    ASSERT_TRUE(palette->SetMark(0, 1));
    ASSERT_TRUE(palette->SetMark(2, 1));
    AddMaterials(1, "Ball");
    const std::vector<int32_t> after = Identities();
    ASSERT_EQ(after.size(), 4u);
    // The first mark is at 0 this time, so the new preset goes in front of all the others, and the
    // old marks at 0 and 2 are gone.
    EXPECT_EQ(std::count(before.begin(), before.end(), after[0]), 0);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(MarkAt(i) != 0, i == 0) << i;
    EXPECT_TRUE(Holds(palette->Collection(), "objprevcimage", after[0]));
    EXPECT_TRUE(Holds(palette->Collection(), "objpresetdesc", after[0]));
    // The sphere and its system are local to this test, so the palette must let go of its target
    // before they leave scope.
    palette->SetTarget(nullptr);
}

TEST_F(ObjMatPresetsTest, DeletingEveryPresetLeavesAnEmptyCollection)
{
    OpenUserCollection();
    // One more than the 30 cells, so the scroller is visible first and its disappearance below
    // means something.
    AddMaterials(31);
    ASSERT_TRUE(palette->ScrollParent()->Visible());
    for (uint32_t i = 0; i < palette->PresetCount(); ++i)
        ASSERT_TRUE(palette->SetMark(i, 1));
    // Saved before the deletion empties the table, since the loop below needs the identities to
    // look for leftover thumbnails and descriptions.
    const std::vector<int32_t> ids = Identities();
    EXPECT_EQ(palette->DeleteSelectedPresets(), 0);
    EXPECT_EQ(palette->PresetCount(), 0u);
    EXPECT_EQ(palette->m_firstVisible, 0u);
    EXPECT_FALSE(palette->ScrollParent()->Visible());
    EXPECT_FALSE(palette->NameText()->Visible());
    for (const int32_t id : ids) {
        EXPECT_FALSE(Holds(palette->Collection(), "matprevcimage", id));
        EXPECT_FALSE(Holds(palette->Collection(), "CPresetDescr", id));
    }
    ASSERT_EQ(palette->CloseCollection(), 0);
    const std::string path = palette->Collections()[0].name;
    // Deleting the last preset does not remove the collection's file, which must open again with a
    // count of 0.
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    EXPECT_EQ(palette->PresetCount(), 0u);
}

TEST_F(ObjMatPresetsTest, OnlyTheMarkedPresetsAreDeleted)
{
    OpenUserCollection();
    AddMaterials(4);
    const std::vector<int32_t> ids = Identities();
    ASSERT_TRUE(palette->SetMark(1, 1));
    ASSERT_TRUE(palette->SetMark(2, 1));
    EXPECT_EQ(palette->DeleteSelectedPresets(), 0);
    // Deleting position 1 moves the later entries up, yet the preset marked at position 2 goes as
    // well and ids[3] stays, so both marks are honoured as they were set.
    EXPECT_EQ(Identities(), (std::vector<int32_t> {ids[0], ids[3]}));
    EXPECT_TRUE(Holds(palette->Collection(), "CPresetDescr", ids[3]));
    EXPECT_FALSE(Holds(palette->Collection(), "C3dBaseMaterial", ids[1]));
}

TEST_F(ObjMatPresetsTest, APresetWithoutDescriptionLoadsUnderItsRecordsName)
{
    OpenUserCollection();
    C3dMaterial* material = C3dMaterial::CreateDefault();
    ASSERT_NE(material, nullptr);
    material->SetName("Record name");
    // WriteMaterial stores the record alone and bypasses the palette's table, which is why the
    // table is reloaded before the preset is counted.
    ASSERT_EQ(palette->WriteMaterial(*material, palette->Collection()), 0);
    delete material;
    ASSERT_EQ(palette->ReloadPresetTable(), 0);
    ASSERT_EQ(palette->PresetCount(), 1u);
    // A marker text: reading a preset that has no description must succeed and leave the displayed
    // name alone, while asking for the description itself answers 6.
    ASSERT_EQ(SetElementLocalText(palette->NameText(), "Left as it was", 0, -1), 0);
    C3dMaterial* read = C3dMaterial::CreateDefault();
    ASSERT_NE(read, nullptr);
    int32_t identity = 0;
    EXPECT_EQ(palette->ReadMaterialPreset(*read, 0, identity), 0);
    EXPECT_STREQ(read->Name(), "Record name");
    EXPECT_STREQ(palette->NameText()->TxString(), "Left as it was");
    EXPECT_EQ(palette->ShowDescription(identity), 6);
    delete read;
    // Reading needs an open collection.
    ASSERT_EQ(palette->CloseCollection(), 0);
    // Without an open collection, reading answers 6 and adding -43, so a caller cannot test both
    // for one code.
    EXPECT_EQ(palette->ReadMaterialPreset(*palette->WorkMaterial(), 0, identity), 6);
    EXPECT_EQ(palette->AddPreset(), -43);
}

} // namespace
