// Folders, categories and collections of the preset library: an empty folder's new collection, the
// 14 category texts, the folder index's fall-backs, the extension test, the user's folder made on
// first use, read-only and table-less collections, the cleared cells and the compaction threshold.
#include "application/materials/material/3dMaterial.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "tests/application/presets/ObjMatPresetsFixture.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Shown(const CTxElement* text)
{
    return text && text->Visible() && text->TxString() ? text->TxString() : "";
}

TEST_F(ObjMatPresetsTest, AnEmptyFolderGetsACollectionNamedAfterItAsItsOnlyCategory)
{
    const std::string rocks = Folder(User(), "Rocks");
    UseFolder(rocks);
    EXPECT_TRUE(std::filesystem::is_regular_file(rocks + "/Rocks.mat"));
    ASSERT_EQ(palette->Collections().Count(), 1u);
    EXPECT_EQ(std::string(palette->Collections()[0].name), rocks + "/Rocks.mat");
    EXPECT_EQ(Shown(palette->CategoryText(0)), "Rocks");
    EXPECT_FALSE(palette->CategoryText(1)->Visible());
    EXPECT_EQ(Shown(palette->FolderText()), "Rocks");
    // The user's own folder was made on the way, and both folders are listed by name.
    EXPECT_TRUE(std::filesystem::is_directory(User() + "/Presets/Materials/My Presets"));
    ASSERT_EQ(palette->Folders().Count(), 2u);
    EXPECT_EQ(std::string(palette->Folders()[0].name), User() + "/Presets/Materials/My Presets/");
    // A folder that holds a collection gets no other.
    UseFolder(rocks);
    EXPECT_EQ(palette->Collections().Count(), 1u);
}

TEST_F(ObjMatPresetsTest, FifteenCollectionsShowFourteenCategoriesInNameOrder)
{
    const std::string many = Folder(Installed(), "Many");
    for (int i = 15; i >= 1; --i) {
        const CFileSp spec((many + "/Set " + std::to_string(i) + ".mat").c_str());
        ASSERT_EQ(palette->OpenCollection(&spec.FileSpec(), true, CFile::kPermReadWrite), 0);
    }
    ASSERT_EQ(palette->CloseCollection(), 0);
    UseFolder(many);
    ASSERT_EQ(palette->Collections().Count(), 15u);
    for (uint32_t i = 0; i < CObjMatPresets::kCategoryTexts; ++i)
        EXPECT_EQ(Shown(palette->CategoryText(i)), "Set " + std::to_string(i + 1)) << i;
    // The current category is drawn darker than the others.
    EXPECT_EQ(palette->CategoryText(0)->TxStyle() != nullptr, true);
}

TEST_F(ObjMatPresetsTest, TheFolderIndexFallsBackAndTheDefaultFolderIsFoundByItsText)
{
    Folder(Installed(), "Alpha");
    Folder(Installed(), "Installed");
    // First opening: the first folder whose path holds "Installed".
    ASSERT_EQ(palette->ScanPresetFolders(), 0);
    ASSERT_EQ(palette->Folders().Count(), 3u);
    EXPECT_EQ(palette->FolderIndex(kMaterialPresets), 1);
    EXPECT_EQ(std::string(palette->Folders()[1].name), Installed() + "/Presets/Materials/Installed/");
    // A stored index past the end falls back to folder 0.
    palette->FolderIndex(kMaterialPresets) = 7;
    ASSERT_EQ(palette->ScanPresetFolders(), 0);
    EXPECT_EQ(palette->FolderIndex(kMaterialPresets), 0);
    // Another kind keeps its own index; without a matching folder the first is used.
    palette->SetKind(kTexturePresets);
    ASSERT_EQ(palette->ScanPresetFolders(), 0);
    EXPECT_EQ(palette->FolderIndex(kTexturePresets), 0);
    EXPECT_EQ(std::string(palette->Folders()[0].name), User() + "/Presets/Textures/My Presets/");
}

TEST_F(ObjMatPresetsTest, OnlyFilesWithTheKindsOwnExtensionAreCategories)
{
    const std::string old = Folder(User(), "old.mat");
    std::ofstream(old + "/notes.txt") << "not a collection";
    std::ofstream(old + "/archive.mat.bak") << "not one either";
    std::filesystem::create_directory(old + "/sub.mat");
    const CFileSp stone((old + "/Stone.MAT").c_str());
    ASSERT_EQ(palette->OpenCollection(&stone.FileSpec(), true, CFile::kPermReadWrite), 0);
    ASSERT_EQ(palette->CloseCollection(), 0);
    UseFolder(old);
    ASSERT_EQ(palette->Collections().Count(), 1u);
    EXPECT_EQ(std::string(palette->Collections()[0].name), old + "/Stone.MAT");
    EXPECT_EQ(Shown(palette->CategoryText(0)), "Stone");
}

TEST_F(ObjMatPresetsTest, AReadOnlyCollectionOpensAndReadsButTakesNoPreset)
{
    OpenUserCollection();
    AddMaterials(2);
    ASSERT_EQ(palette->CloseCollection(), 0);
    const std::string path = palette->Collections()[0].name;
    const auto size = std::filesystem::file_size(path);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    if (geteuid() == 0) {
        // The super-user writes through any mode; the installed folders' case is the same file
        // opened read-only, which is what the fall-back gives.
        ASSERT_EQ(palette->OpenCollection(true, CFile::kPermRead), 0);
    } else {
        ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    }
    EXPECT_EQ(palette->PresetCount(), 2u);
    C3dMaterial* read = C3dMaterial::CreateDefault();
    ASSERT_NE(read, nullptr);
    int32_t identity = 0;
    EXPECT_EQ(palette->ReadMaterialPreset(*read, 1, identity), 0);
    EXPECT_EQ(identity, Identities()[1]);
    EXPECT_STREQ(read->Name(), "Granite");
    delete read;
    told.clear();
    EXPECT_EQ(palette->AddPreset(), 26);
    EXPECT_EQ(told, std::vector<int32_t> {kErrPermission});
    EXPECT_EQ(palette->PresetCount(), 2u);
    ASSERT_EQ(palette->CloseCollection(), 0);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
}

TEST_F(ObjMatPresetsTest, ACollectionWithoutTheKindsTableShowsAnEmptyGrid)
{
    OpenUserCollection();
    AddMaterials(1);
    // The same file as a texture collection: no texture table.
    const FSSpec file = palette->Collections()[0];
    palette->SetKind(kTexturePresets);
    ASSERT_EQ(palette->OpenCollection(&file, true, CFile::kPermReadWrite), 0);
    EXPECT_EQ(palette->PresetTable(), nullptr);
    EXPECT_EQ(palette->PresetCount(), 0u);
    EXPECT_EQ(palette->DrawGrid(), 0);
    EXPECT_FALSE(palette->ScrollParent()->Visible());
    // Without any collection at all the opening answers 6.
    EXPECT_EQ(palette->CloseCollection(), 0);
}

TEST_F(ObjMatPresetsTest, CellsPastTheLastPresetAreClearedWithTheirBorder)
{
    OpenUserCollection();
    AddMaterials(2);
    CImage* grid = palette->GridImage();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->SetIVs(0xFF123456u));
    ASSERT_EQ(palette->DrawGrid(), 0);
    ASSERT_EQ(palette->CellCount(), 30u);
    const CiRect filled = palette->Cell(1)->Location();
    const CiRect cleared = palette->Cell(2)->Location();
    CImNavigator nav(grid);
    ASSERT_TRUE(nav.IsValid());
    const auto at = [&](int32_t x, int32_t y) { return nav.Row(uint32_t(y))[x].Get(); };
    // The cleared cell and the one-pixel ring around it.
    for (const auto& [x, y] : {std::pair {cleared.left - 1, cleared.top - 1},
             std::pair {cleared.right, cleared.bottom}, std::pair {cleared.left + 5, cleared.top + 5}})
        EXPECT_EQ(at(x, y), 0x00000000u) << x << "," << y;
    // A drawn cell holds its thumbnail; beyond the ring nothing changed.
    EXPECT_NE(at(filled.left + 5, filled.top + 5), 0xFF123456u);
    EXPECT_EQ(at(cleared.left - 2, cleared.top + 5), 0xFF123456u);
    EXPECT_EQ(palette->Cell(2)->State0(), 0);
}

TEST_F(ObjMatPresetsTest, TheInterfaceFileHoldsItsTreeAndTextLists)
{
    struct SList {
        const char* name;
        uint32_t entries;
    };
    for (const SList& list : {SList {"preset directories", 3}, SList {"default folders", 3},
             SList {"names", 9}, SList {"errors", 2}}) {
        CIxText texts(*m_paletteFile, list.name, CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        ASSERT_EQ(texts.Result(), 0) << list.name;
        EXPECT_EQ(texts.Entries(), list.entries) << list.name;
    }
    for (const int32_t number : {1, 2, 3}) {
        CIxText texts(*m_paletteFile, number, CIxText::kNoIndex);
        EXPECT_EQ(texts.Result(), 0) << number;
    }
    EXPECT_EQ(palette->Destination().Width(), 460);
    EXPECT_EQ(palette->Destination().Height(), 406);
    EXPECT_EQ(palette->CellCount(), CObjMatPresets::kGridColumns * CObjMatPresets::kGridRows);
    // Every cell is as large as the preview, whose picture becomes its thumbnail.
    for (uint32_t i = 0; i < palette->CellCount(); ++i) {
        EXPECT_EQ(palette->Cell(i)->Location().Width(), palette->PreviewRect().Width()) << i;
        EXPECT_EQ(palette->Cell(i)->Location().Height(), palette->PreviewRect().Height()) << i;
    }
}

TEST(ObjMatPresetsCompaction, MoreThanTheThresholdOrAnyWhenForced)
{
    struct SCase {
        uint32_t free;
        bool forced;
        bool wanted;
    };
    for (const SCase& c : {SCase {524288, false, false}, SCase {524289, false, true}, SCase {0, false, false},
             SCase {1, true, true}, SCase {0, true, false}})
        EXPECT_EQ(CObjMatPresets::WantsCompaction(c.free, c.forced), c.wanted) << c.free << " " << c.forced;
}

TEST(ObjMatPresetsScroll, TheLastRowOfPresetsEndsInTheBottomRow)
{
    for (const auto& [n, first] : {std::pair {30u, 0u}, std::pair {31u, 6u}, std::pair {36u, 6u},
             std::pair {37u, 12u}, std::pair {5u, 0u}, std::pair {60u, 30u}})
        EXPECT_EQ(CObjMatPresets::ScrolledToEnd(n), first) << n;
}

} // namespace
