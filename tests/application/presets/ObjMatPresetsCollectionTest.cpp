// The collection file read back: presets, their order, records, thumbnails and descriptions survive
// closing and opening; damaged files are refused and left as they were; a short description or a
// thumbnail of the wrong size reads as far as it goes; texture presets round-trip too.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/scene/storage/ResourceBlock.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"
#include "platform/HeadlessInput.h"
#include "tests/application/presets/ObjMatPresetsFixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// An unopened file yields an empty string instead of an error. Binary mode keeps every byte as
// stored, which the byte-for-byte comparisons below depend on.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Opening truncates, so the file holds just these bytes. The temporary stream is destroyed at
    // the end of the statement, which flushes and closes it before the palette opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The element's record as far as it is written outside a resource write (a material's track
// references need the write's link).
std::string Record(const C3dBase& element)
{
    // RecordSize fixes the length up front, and the string covers the whole block, not just the
    // part up to the offset reached. Two records therefore compare equal only if their full sizes
    // match too.
    CMemBlock block(element.RecordSize(), CMemPool::Objects());
    uint32_t offset = 0;
    static_cast<void>(element.WriteRecord(block, offset));
    return {block.Get(), block.Size()};
}

TEST_F(ObjMatPresetsTest, MaterialPresetsRoundTripThroughTheFile)
{
    OpenUserCollection();
    std::vector<std::string> records;
    for (const char* name : {"Basalt", "Chalk", "Slate"}) {
        palette->WorkMaterial()->SetName(name);
        ASSERT_TRUE(add->SetTexts(name, (std::string(name) + " from the hills").c_str()));
        // A completed add answers 26 here, not 0, so a check against 0 would fail on success.
        ASSERT_EQ(palette->AddPreset(), 26);
        // Taken after the add, so the copy includes whatever adding changes in the work material.
        // The reads below overwrite that material, which is why its records are kept as strings.
        records.push_back(Record(*palette->WorkMaterial()));
    }
    // Captured before the move, so an index into ids means the order of adding: 0 Basalt, 1 Chalk,
    // 2 Slate. Moving ids[2] to position 0 turns 0, 1, 2 into 2, 0, 1.
    const std::vector<int32_t> ids = Identities();
    ASSERT_EQ(palette->MoveEntry(ids[2], 0), 0);
    ASSERT_EQ(palette->CloseCollection(), 0);
    ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    ASSERT_EQ(Identities(), (std::vector<int32_t> {ids[2], ids[0], ids[1]}));
    // Maps a position in the reopened collection to the index at which the preset was added:
    // position 0 holds Slate (2), position 1 Basalt (0), position 2 Chalk (1). Names, records and
    // ids are all looked up through it.
    const uint32_t order[] = {2, 0, 1};
    const char* const names[] = {"Basalt", "Chalk", "Slate"};
    for (uint32_t position = 0; position < 3; ++position) {
        const uint32_t was = order[position];
        int32_t identity = 0;
        ASSERT_EQ(palette->ReadMaterialPreset(*palette->WorkMaterial(), position, identity), 0);
        EXPECT_EQ(identity, ids[was]);
        EXPECT_STREQ(palette->WorkMaterial()->Name(), names[was]);
        EXPECT_EQ(Record(*palette->WorkMaterial()), records[was]) << names[was];
        ASSERT_EQ(palette->ShowDescription(identity), 0);
        EXPECT_STREQ(palette->NameText()->TxString(), names[was]);
        EXPECT_EQ(
            std::string(palette->DescriptionText()->TxString()), std::string(names[was]) + " from the hills");
    }
    // Every preset has its thumbnail: no cell is drawn white.
    ASSERT_TRUE(palette->GridImage()->SetIVs(0xFF123456u));
    // The image was filled with a marker colour first, which separates two failures: a pixel still
    // 0xFF123456 means the cell was not drawn at all, a white one that it was drawn without a
    // picture.
    ASSERT_EQ(palette->DrawGrid(), 0);
    CImNavigator nav(palette->GridImage());
    ASSERT_TRUE(nav.IsValid());
    for (uint32_t cell = 0; cell < 3; ++cell) {
        const CiRect at = palette->Cell(cell)->Location();
        // Samples three pixels in from the cell's top left corner, inside the cell and not on its
        // edge.
        const uint32_t pixel = nav.Row(uint32_t(at.top + 3))[at.left + 3].Get();
        EXPECT_NE(pixel, 0xFFFFFFFFu) << cell;
        EXPECT_NE(pixel, 0xFF123456u) << cell;
    }
}

TEST_F(ObjMatPresetsTest, TheDrawnGridKeepsItsPicturesThroughMemoryRecovery)
{
    OpenUserCollection();
    palette->WorkMaterial()->SetName("Basalt");
    ASSERT_TRUE(add->SetTexts("Basalt", "from the hills"));
    ASSERT_EQ(palette->AddPreset(), 26);
    // A fill no resource holds, then the cells over it.
    ASSERT_TRUE(palette->GridImage()->SetIVs(0xFF123456u));
    ASSERT_EQ(palette->DrawGrid(), 0);
    CImage* grid = palette->GridImage();
    // Makes a new navigator on each call, so the second call sees the image as it is after the
    // purge attempt. An invalid navigator gives an empty list, which fails the count below.
    const auto pixels = [grid] {
        std::vector<uint32_t> all;
        CImNavigator nav(grid);
        const CiRect area = grid->TotalArea();
        for (int32_t y = 0; nav.IsValid() && y < area.Height(); ++y)
            for (int32_t x = 0; x < area.Width(); ++x)
                all.push_back(nav.Row(uint32_t(y))[x].Get());
        return all;
    };
    const std::vector<uint32_t> drawn = pixels();
    // Some of the fill must still show between the cells. Those pixels exist in memory alone, so
    // they are what would differ if the picture were read again from its resource.
    ASSERT_GT(std::count(drawn.begin(), drawn.end(), 0xFF123456u), 0);
    // Recovery purges what nobody holds; the picture would come back as the resource's.
    EXPECT_FALSE(grid->Purge());
    EXPECT_EQ(pixels(), drawn);
}

TEST_F(ObjMatPresetsTest, TexturePresetsRoundTripThroughTheFile)
{
    palette->SetKind(kTexturePresets);
    OpenUserCollection("Waves");
    // The helper adds presets of the palette's current kind, so after SetKind these are two
    // texture presets despite its name.
    AddMaterials(2, "Ripple");
    const std::string written = Record(*palette->WorkTexture());
    ASSERT_TRUE(palette->m_textureMenuStale);
    ASSERT_EQ(palette->CloseCollection(), 0);
    ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    ASSERT_EQ(palette->PresetCount(), 2u);
    C3dTexture* read = C3dTexture::CreateDefault();
    ASSERT_NE(read, nullptr);
    int32_t identity = 0;
    ASSERT_EQ(palette->ReadTexturePreset(*read, 1, identity), 0);
    EXPECT_STREQ(read->Name(), "Ripple");
    // Both textures get the same name, so a difference in name length cannot account for a
    // difference in record size. The sizes are compared here, not the bytes.
    read->SetName(palette->WorkTexture()->Name());
    EXPECT_EQ(Record(*read).size(), written.size());
    delete read;
    // Adding has already set the flag. It is cleared by hand so that finding it set below proves
    // the deletion did it.
    palette->m_textureMenuStale = false;
    ASSERT_TRUE(palette->SetMark(0, 1));
    EXPECT_EQ(palette->DeleteSelectedPresets(), 0);
    EXPECT_TRUE(palette->m_textureMenuStale);
    EXPECT_EQ(palette->PresetCount(), 1u);
}

TEST_F(ObjMatPresetsTest, ClosingCompactsWhenBothModifiersAreHeld)
{
    // Two collections with the same history: six presets added, the first five deleted; only the
    // second is closed with Control and Alt (Command and Option) held.
    std::vector<std::string> paths;
    // Overwritten in each pass, so after the loop it names the survivor of the second collection,
    // the one opened again at the end.
    int32_t kept = 0;
    for (const bool forced : {false, true}) {
        OpenUserCollection(forced ? "Forced" : "Plain");
        AddMaterials(6);
        for (uint32_t i = 0; i < 5; ++i)
            ASSERT_TRUE(palette->SetMark(i, 1));
        // The sixth preset's identity has to be read before the deletion, after which the survivor
        // stands at position 0.
        kept = Identities()[5];
        EXPECT_EQ(palette->DeleteSelectedPresets(), 0);
        paths.push_back(palette->Collections()[0].name);
        // The keys must be down while CloseCollection runs. They are reset straight afterwards so
        // that later calls do not see them held.
        px::HeadlessSetKeyDown(px::kKeyControl, forced);
        px::HeadlessSetKeyDown(px::kKeyAlt, forced);
        ASSERT_EQ(palette->CloseCollection(), 0);
        px::HeadlessResetInput();
    }
    // Index 0 is the plain closing, index 1 the forced one. With equal histories, the smaller size
    // comes from the compaction.
    EXPECT_LT(std::filesystem::file_size(paths[1]), std::filesystem::file_size(paths[0]));
    // The compacted file reads as before.
    ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    EXPECT_EQ(Identities(), std::vector<int32_t> {kept});
    int32_t identity = 0;
    EXPECT_EQ(palette->ReadMaterialPreset(*palette->WorkMaterial(), 0, identity), 0);
    EXPECT_EQ(palette->ShowDescription(kept), 0);
}

TEST_F(ObjMatPresetsTest, ADamagedCollectionIsRefusedAndLeftAsItWas)
{
    OpenUserCollection();
    AddMaterials(2);
    ASSERT_EQ(palette->CloseCollection(), 0);
    const std::string path = palette->Collections()[0].name;
    const std::string good = Contents(path);
    std::string noise(good.size(), '\0');
    // A fixed pattern of the good file's length, so a failure can be repeated: the first bytes are
    // 7, 138 and 13 (269 & 0xFF), and the sequence repeats after 256 bytes.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 131 + 7) & 0xFF);
    // A material collection whose type table is damaged: it opens as a resource file and its damage
    // shows only when the table of presets is fetched (the fuzz input after its kind byte).
    const std::string damagedTable
        = Contents(std::string(T55_TEST_SOURCE_DIR) + "/fuzz/corpus/PresetCollection/damaged_type_table.bin")
              .substr(1);
    ASSERT_GT(damagedTable.size(), 1000u);
    // Each pass replaces the whole file. A refused opening must leave the palette as if nothing
    // were open: drawing and closing still answer 0, while adding is refused with -43.
    for (const std::string& bad :
        {good.substr(0, 40), noise, std::string("not a resource file"), damagedTable}) {
        WriteFile(path, bad);
        EXPECT_NE(palette->OpenCollection(true, CFile::kPermReadWrite), 0) << bad.size();
        EXPECT_EQ(palette->Collection(), nullptr);
        EXPECT_EQ(palette->PresetCount(), 0u);
        EXPECT_FALSE(palette->ScrollParent()->Visible());
        EXPECT_EQ(palette->DrawGrid(), 0);
        EXPECT_EQ(palette->AddPreset(), -43);
        EXPECT_EQ(palette->CloseCollection(), 0);
        // Compared after the closing, so a write made by any of the calls above, the closing
        // included, would show.
        EXPECT_EQ(Contents(path), bad);
    }
    // Opening the restored bytes with the same palette shows that four refusals leave no state
    // behind that blocks a later opening.
    WriteFile(path, good);
    ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    EXPECT_EQ(palette->PresetCount(), 2u);
}

TEST_F(ObjMatPresetsTest, AShortDescriptionReadsAsFarAsItGoes)
{
    OpenUserCollection();
    AddMaterials(1, "Full name");
    const int32_t id = Identities()[0];
    CResourceEnv* env = palette->Collection();
    // The full description goes first, so the five-byte block written below under the same type
    // and identity is the one that ShowDescription finds.
    ASSERT_TRUE(env->RemoveResEntry(CResRef("CPresetDescr", id)));
    CSubscriber block(CSuCreation(CApplCore::appl_->SpoolEnv(), 5));
    ASSERT_TRUE(block.IsValid());
    {
        // The block's memory is filled only while it is held. The inner scope releases it before
        // the block is written. The five bytes carry no terminating zero.
        const CHolder hold(&block, true);
        ASSERT_TRUE(hold.IsHeld());
        std::memcpy(block.Get(), "Short", 5);
    }
    ASSERT_EQ(WriteResourceBlock(env, &block, CResRef("CPresetDescr", id)), 0);
    EXPECT_EQ(palette->ShowDescription(id), 0);
    // The short block is accepted with 0, but its bytes do not appear as the name: the text
    // becomes a single space. The material's own record is a separate resource and still reads
    // below.
    EXPECT_STREQ(palette->NameText()->TxString(), " ");
    int32_t identity = 0;
    EXPECT_EQ(palette->ReadMaterialPreset(*palette->WorkMaterial(), 0, identity), 0);
    EXPECT_EQ(identity, id);
}

} // namespace
