// The tree lab's leaf and tree-shape presets: the installed tables, menus and files of the data
// folder, choosing from the two combos and by Option-click (a scripted file dialog), applying the
// blocks, and the failures, told as the user hears them.
#include "application/materials/material/3dMaterial.h"
#include "application/presets/DataBlock.h"
#include "application/presets/MeshBlock.h"
#include "application/presets/PresetFile.h"
#include "application/presets/TreePreset.h"
#include "application/presets/TreePresetBlocks.h"
#include "application/presets/VectorListBlock.h"
#include "application/render/sky/SkySettings.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/treelab/InstalledTreePresets.h"
#include "application/ui/Menu.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "tests/application/treelab/TreeLabFixture.h"
#include "tests/framework/elements/dialogs/FileDialogSession.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using P = CInstalledTreePresets;
namespace fs = std::filesystem;

// Packs four characters into a number, the first in the highest byte, so "0001" becomes
// 0x30303031. The array type takes only four-character literals with their terminator. The casts
// to unsigned keep a high character from spreading its sign and the shift by 24 from overflowing a
// signed integer.
int32_t Code(const char (&text)[5])
{
    return int32_t(uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16
        | uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3])));
}

// The index of a species in the tables.
int32_t IndexOf(const char* name)
{
    // The leaf table serves for both kinds, because tree shapes have the same names at the same
    // indexes. It is one entry longer: "User Leaf" at index 60 has no tree shape.
    for (int32_t i = 0; i < P::Count(P::kLeaves); ++i)
        if (std::strcmp(P::EntryName(i), name) == 0)
            return i;
    // No species of that name; callers pass the result straight to P::Key, so names in the tests
    // must match the table exactly.
    return -1;
}

// A preset file written through the library.
void WritePreset(const std::string& path, const char* description, int32_t version, int32_t flags,
    const std::function<void(CPresetFile&)>& fill)
{
    // The header is set first, then fill adds the blocks in the order they are to stand in the
    // file. An older file at the path is removed so that Create starts from nothing.
    CPresetFile preset;
    preset.SetDescription(description);
    preset.SetVersion(version);
    preset.SetFlags(flags);
    fill(preset);
    fs::remove(path);
    const CFileSp spec(path.c_str());
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
    // failed but runs on.
    ASSERT_EQ(CFile(spec).Create(), 0);
    ASSERT_TRUE(WritePresetInto(preset, spec));
}

// A one-triangle leaf mesh block, its third vertex index given.
CMeshBlock* Triangle(int32_t third)
{
    // Builds the face in the block's order: begin, corner count, vertex indices, normal and
    // texture indices, end. All corners share the single normal and texture coordinate. There are
    // three vertices, so a third index of 2 makes a valid face and 3 points past the table. The
    // block comes from new: tests put it in a unique_ptr or hand it to AddBlock.
    auto* block = new CMeshBlock;
    block->AddVertex(0, 0, 0);
    block->AddVertex(0.2, 0.5, 0);
    block->AddVertex(0, 1, 0);
    block->AddNormal(0, 0, 1);
    block->AddTexCoord(0.5, 0);
    EXPECT_TRUE(block->BeginFace() && block->SetFaceVertexCount(3));
    for (const int32_t v : {0, 1, third})
        EXPECT_TRUE(block->AddVertexIndex(v));
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(block->AddNormalIndex(0) && block->AddTexCoordIndex(0));
    EXPECT_TRUE(block->EndFace());
    return block;
}

// Takes any number of points, so that tests can give fewer or more than the four a branch curve
// uses.
CVectorListBlock* Curve(std::initializer_list<C3dVector> points)
{
    auto* block = new CVectorListBlock;
    for (const C3dVector& p : points)
        EXPECT_TRUE(block->AddVector(p.x, p.y, p.z));
    return block;
}

// Colours a default material the way the lab colours one from a swatch, then stores it as a
// material block. The material is deleted on return, before the preset is written to its file.
void AddColour(CPresetFile& preset, uint32_t rgb)
{
    const std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
    CTreeLab::ApplySwatchColor(*material, rgb);
    ASSERT_EQ(AddMaterialDataBlock(&preset, material.get()), 0);
}

// Channel 0 of the material as 0xRRGGBB.
uint32_t ColourOf(const C3dMaterial* material)
{
    // A missing material gives a value with the top byte set, which no expected 0xRRGGBB colour
    // equals, so the comparison fails instead of the test crashing.
    if (material == nullptr)
        return 0xFFFFFFFF;
    const float* c = material->ColorComponent(0).a;
    // Rounds to the nearest byte, since a channel stored as byte times a single-precision 1/255
    // can come back slightly below the whole number and truncation would lose one.
    const auto byte = [](float v) { return uint32_t(std::lround(v * 255)); };
    return byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

// Compares values and order exactly. Each count is asserted before its loop, because the loops run
// to the first mesh's count and would read past a shorter second table.
void ExpectSameMesh(const C3dTriangleMesh& a, const C3dTriangleMesh& b)
{
    ASSERT_EQ(a.Vertices().count, b.Vertices().count);
    for (uint32_t i = 0; i < a.Vertices().count; ++i)
        EXPECT_TRUE(a.Vertices().entries[i] == b.Vertices().entries[i]) << i;
    ASSERT_EQ(a.Normals().count, b.Normals().count);
    for (uint32_t i = 0; i < a.Normals().count; ++i)
        EXPECT_TRUE(a.Normals().entries[i] == b.Normals().entries[i]) << i;
    ASSERT_EQ(a.TexCoords().count, b.TexCoords().count);
    for (uint32_t i = 0; i < a.TexCoords().count; ++i) {
        EXPECT_EQ(a.TexCoords().entries[i].u, b.TexCoords().entries[i].u);
        EXPECT_EQ(a.TexCoords().entries[i].v, b.TexCoords().entries[i].v);
    }
    ASSERT_EQ(a.Faces().count, b.Faces().count);
    for (uint32_t i = 0; i < a.Faces().count; ++i)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(a.Faces().entries[i].vertices[c], b.Faces().entries[i].vertices[c]);
            EXPECT_EQ(a.Faces().entries[i].normals[c], b.Faces().entries[i].normals[c]);
            EXPECT_EQ(a.Faces().entries[i].texCoords[c], b.Faces().entries[i].texCoords[c]);
        }
}

// Opens the lab on a new tree before each test, so that lab->Working() and the combos already show
// that tree's set. Choices go through the two combos, and failures are read from the told list of
// the base fixture.
class TreeLabPresetsTest : public TreeLabTest {
protected:
    void SetUp() override
    {
        TreeLabTest::SetUp();
        tree = NewTree();
        // OpenOn dereferences the tree, so a failed creation has to stop here.
        ASSERT_NE(tree, nullptr);
        OpenOn(tree);
    }
    void TearDown() override
    {
        // A leaf left in the per-user store would be taken in place of the installed "User Leaf"
        // by a later test. Removing a file that isn't there is no error. It runs before the base
        // TearDown because the path is resolved through the application object.
        fs::remove(OwnUserLeaf());
        TreeLabTest::TearDown();
    }
    // The text the combo shows.
    std::string Shown(CUIComboBox& combo) const
    {
        // A missing text part and a null string both read as an empty text.
        auto* text
            = dynamic_cast<CTxElement*>(FindChildElement(combo.BoxElement(), CUIComboBox::kTextPartName));
        return text != nullptr && text->TxString() != nullptr ? text->TxString() : "";
    }
    // The entry of the species chosen from the combo's list.
    void ChooseLeaf(const char* name)
    {
        // The combo must stand on the entry before the choice is reported, as a click in its list
        // would leave it. The result is 0 even when the preset can't be read, so tests look for
        // failure in told and in the working set, not here.
        ASSERT_TRUE(lab->LeafShapeCombo().SelectCommand(P::Key(IndexOf(name))));
        EXPECT_EQ(lab->ChooseLeafShape(CUIControl::kChosen), 0);
    }
    void ChooseTreeShape(const char* name)
    {
        ASSERT_TRUE(lab->TreeShapeCombo().SelectCommand(P::Key(IndexOf(name))));
        EXPECT_EQ(lab->ChooseTreeShape(CUIControl::kChosen), 0);
    }
    // The per-user store's own "User Leaf.lps".
    static std::string OwnUserLeaf()
    {
        // Also creates the folder, so that a test can write the file at once. The path is returned
        // as a string of its own, because spec ends with this call.
        CFileSp spec;
        EXPECT_EQ(CApplCore::appl_->ResolvePersRelative("Presets/Leaves/User Leaf.lps", spec), 0);
        fs::create_directories(fs::path(spec.Name()).parent_path());
        return spec.Name();
    }
    // Nothing of a material transfer is left in the per-user store or the current folder.
    static void ExpectNoTransferFile()
    {
        // Resolving any name in the store and taking its parent gives the store's folder. Both
        // folders must have no "Temp" directly inside, and no "Preset.pmat" at any depth.
        CFileSp store;
        ASSERT_EQ(CApplCore::appl_->ResolvePersRelative("probe", store), 0);
        for (const fs::path& folder : {fs::path(store.Name()).parent_path(), fs::current_path()}) {
            EXPECT_FALSE(fs::exists(folder / "Temp")) << folder;
            std::error_code error;
            // The error code keeps an unreadable folder from throwing; the walk then just ends.
            for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
                 it.increment(error))
                EXPECT_NE(it->path().filename(), "Preset.pmat") << it->path();
        }
    }

    C3dTree* tree = nullptr;
    ScratchFolder scratch;
};

} // namespace

// A key is the index plus one, written as four hexadecimal digits: index 9 gives "000A" and index
// 60 gives "003D". Key 0 is left free to mean no entry.
TEST(InstalledTreePresets, KeysNameTheInstalledFilesOfTheDataFolder)
{
    EXPECT_EQ(P::Count(P::kLeaves), 61);
    EXPECT_EQ(P::Count(P::kTreeShapes), 60);
    EXPECT_EQ(P::Key(0), Code("0001"));
    EXPECT_EQ(P::Key(9), Code("000A"));
    EXPECT_EQ(P::Key(60), Code("003D"));
    // The last two rows have no entry: the tree shapes end at 60, one before "003D", and "0000"
    // lies before the first. Both give an empty file name, and an empty name gives key 0 in
    // return.
    const struct {
        P::EKind kind;
        const char (&key)[5];
        const char* file;
    } kCases[] = {{P::kLeaves, "0001", "Acacia.lps"}, {P::kTreeShapes, "0001", "Acacia.tps"},
        {P::kLeaves, "003C", "Yew.lps"}, {P::kLeaves, "003D", "User Leaf.lps"}, {P::kTreeShapes, "003D", ""},
        {P::kTreeShapes, "0000", ""}};
    for (const auto& c : kCases) {
        EXPECT_EQ(P::FileName(c.kind, Code(c.key)), c.file) << c.key;
        EXPECT_EQ(P::KeyOf(c.kind, c.file), *c.file ? Code(c.key) : 0) << c.file;
    }
    // The extension belongs to the name: a tree shape's file isn't found among the leaves. A null
    // name is allowed and gives 0.
    EXPECT_EQ(P::KeyOf(P::kLeaves, "Acacia.tps"), 0);
    EXPECT_EQ(P::KeyOf(P::kLeaves, nullptr), 0);
    CFileSp leaf;
    CFileSp shape;
    ASSERT_EQ(P::Locate(P::kLeaves, "Acacia.lps", leaf), 0);
    ASSERT_EQ(P::Locate(P::kTreeShapes, "Acacia.tps", shape), 0);
    EXPECT_EQ(std::string(leaf.Name()),
        std::string(T55_BINARY_DIR) + "/bin/data/Presets/Leaves/Installed/Acacia.lps");
    EXPECT_EQ(std::string(shape.Name()),
        std::string(T55_BINARY_DIR) + "/bin/data/Presets/Treeshapes/Installed/Acacia.tps");
}

// Goes through both tables from key to file name to path, so an entry without a readable file
// fails under its own name. The version 500 and the lowest flag bit checked here are what the lab
// later copies into the leaf list's spare words.
TEST(InstalledTreePresets, EveryGeneratedPresetReadsAndItsCurvePassesTheUnitSquareTest)
{
    for (const P::EKind kind : {P::kLeaves, P::kTreeShapes})
        for (int32_t i = 0; i < P::Count(kind); ++i) {
            const std::string name = P::FileName(kind, P::Key(i));
            SCOPED_TRACE(name);
            CFileSp spec;
            ASSERT_EQ(P::Locate(kind, name, spec), 0);
            CFile file(spec);
            ASSERT_EQ(file.Open(CFile::kPermRead), 0);
            CPresetFile preset;
            ASSERT_EQ(ReadPresetFrom(preset, file), 0);
            static_cast<void>(file.Close());
            EXPECT_EQ(preset.Version(), 500);
            EXPECT_EQ(preset.Flags() & 1, 1);
            char description[CPresetHeader::kDescriptionSize];
            ASSERT_TRUE(preset.GetDescription(description));
            EXPECT_STREQ(description, P::EntryName(i));
            std::vector<int32_t> types;
            CPresetBlock* block = nullptr;
            while (preset.GetFirstBlock(block)) {
                // GetFirstBlock leaves the block in the preset. It has to be taken out before the
                // unique_ptr owns it, otherwise the loop would meet the same block again after it
                // was deleted.
                preset.RemoveFirstBlock();
                const std::unique_ptr<CPresetBlock> owned(block);
                types.push_back(block->GetType());
                if (auto* curve = dynamic_cast<CVectorListBlock*>(block)) {
                    ASSERT_EQ(curve->VectorCount(), 4u);
                    C3dVector p[4];
                    for (C3dVector& v : p)
                        ASSERT_TRUE(curve->GetFirstVector(v.x, v.y, v.z) && curve->RemoveFirstVector());
                    C3dTreeParms parms;
                    EXPECT_TRUE(parms.SetBranchCurve(p[0], p[1], p[2], p[3]));
                }
            }
            // The order counts as well as the content. Both kinds hold types 2 and 3, and a leaf
            // file has type 1 in front of them. This also makes sure that the curve check above
            // ran, as a file without its blocks would pass the loop unnoticed.
            EXPECT_EQ(
                types, kind == P::kLeaves ? std::vector<int32_t>({1, 2, 3}) : std::vector<int32_t>({2, 3}));
        }
}

// Entry i of the menu must be entry i of the table, in text and in command. The lab looks presets
// up by the command, so a menu out of step would open another species' file.
TEST_F(TreeLabPresetsTest, TheComboMenusHoldTheInstalledTablesTextsAndKeys)
{
    for (const P::EKind kind : {P::kLeaves, P::kTreeShapes}) {
        CMenu* menu = nullptr;
        ASSERT_EQ(CMenu::CreateMenuFromRes(env,
                      kind == P::kLeaves ? CTreeLab::kLeafShapeMenu : CTreeLab::kTreeShapeMenu, menu,
                      lab->DestWindow()),
            0);
        const std::unique_ptr<CMenu> owned(menu);
        ASSERT_EQ(int32_t(menu->Count()), P::Count(kind));
        for (int32_t i = 0; i < P::Count(kind); ++i) {
            // An item's text may fill all its bytes without a terminator; the extra zeroed byte
            // ends the string.
            char text[CMenuItem::kTextBytes + 1] = {};
            std::memcpy(text, menu->Entries()[i].m_text, CMenuItem::kTextBytes);
            EXPECT_STREQ(text, P::EntryName(i));
            EXPECT_EQ(int32_t(menu->ItemCommand(uint32_t(i))), P::Key(i)) << text;
        }
    }
}

TEST_F(TreeLabPresetsTest, AnInstalledLeafGivesTheWorkingSetACopyWithItsMeshMaterialAndCurve)
{
    CLeafShapeList* old = lab->Working().LeafShapeList();
    ASSERT_NE(old, nullptr);
    ASSERT_NE(old->Mesh(0), nullptr);
    // Noted before the choice, to show afterwards that the shared list wasn't changed in place.
    const uint32_t oldVertices = old->Mesh(0)->Vertices().count;
    ChooseLeaf("Weeping Willow");
    EXPECT_TRUE(told.empty());
    CLeafShapeList* now = lab->Working().LeafShapeList();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    // The tree and whatever shares the old list keep their leaf.
    EXPECT_EQ(tree->TreeParms()->LeafShapeList(), old);
    EXPECT_EQ(old->Mesh(0)->Vertices().count, oldVertices);
    // The willow's outline: the stem, three mirrored pairs and the tip.
    ASSERT_EQ(now->Count(), 1u);
    // One stem, three pairs and one tip make 8 outline points, and an outline of 8 points divides
    // into 6 triangles.
    EXPECT_EQ(now->Mesh(0)->Vertices().count, 8u);
    EXPECT_EQ(now->Mesh(0)->Faces().count, 6u);
    // An installed leaf leaves the name empty and is known by its key in m_Spare3. m_Spare1 holds
    // the file's flags and m_Spare2 its version.
    EXPECT_STREQ(now->Name(), "");
    EXPECT_EQ(now->m_Spare1, 1u);
    EXPECT_EQ(now->m_Spare2, 500u);
    EXPECT_EQ(int32_t(now->m_Spare3), P::Key(IndexOf("Weeping Willow")));
    EXPECT_STREQ(lab->Working().m_LeafName, "Weeping Willow.lps");
    EXPECT_EQ(ColourOf(tree->LeafMaterial()), 0x8AAA4Au);
    CImVector swatch;
    lab->Swatch(CTreeLabMapping::kLeafSwatch).Color(swatch);
    // The mask drops the top byte, so that only red, green and blue are compared with the
    // material.
    EXPECT_EQ(swatch.Get() & 0xFFFFFF,
        ColorToRGB32(tree->LeafMaterial()->ColorComponent(0).a[0],
            tree->LeafMaterial()->ColorComponent(0).a[1], tree->LeafMaterial()->ColorComponent(0).a[2]));
    C3dVector p[4];
    lab->Working().BranchCurve(p[0], p[1], p[2], p[3]);
    EXPECT_TRUE(p[1] == C3dVector(0.98, 0.3, 0));
    EXPECT_EQ(lab->LeafShapeCombo().SelectedCommand(), P::Key(IndexOf("Weeping Willow")));
    EXPECT_EQ(Shown(lab->LeafShapeCombo()), "Weeping Willow");
    // The regrown tree takes the new leaf; showing the set again keeps the entry.
    EXPECT_TRUE(lab->ChangePending());
    // A choice only marks a change as pending. The heartbeat does the regrowth, once, and only
    // then does the tree hold the working set's list.
    const uint32_t generations = lab->Generations();
    Beat();
    EXPECT_EQ(lab->Generations(), generations + 1);
    EXPECT_EQ(tree->TreeParms()->LeafShapeList(), now);
    lab->ShowLeafShapeName();
    EXPECT_EQ(lab->LeafShapeCombo().SelectedCommand(), P::Key(IndexOf("Weeping Willow")));
    ExpectNoTransferFile();
    // Cancel gives the tree its leaf back.
    EXPECT_EQ(lab->Cancel(), kUITaken);
    // The same pointer as at the start, so the old list has to outlive the choice for Cancel to
    // hand it back.
    EXPECT_EQ(tree->TreeParms()->LeafShapeList(), old);
}

TEST_F(TreeLabPresetsTest, ATreeShapeTakesMaterialAndCurveButNeverTheLeafMesh)
{
    CLeafShapeList* leaves = lab->Working().LeafShapeList();
    const uint32_t vertices = leaves->Mesh(0)->Vertices().count;
    ChooseTreeShape("Birch");
    EXPECT_TRUE(told.empty());
    // Despite its name, m_ShapeIndex holds the key and not the table index.
    EXPECT_EQ(lab->Working().m_ShapeIndex, P::Key(IndexOf("Birch")));
    EXPECT_EQ(lab->Working().m_ShapeVersion, 500);
    EXPECT_STREQ(lab->Working().m_ShapeName, "Birch.tps");
    // A tree shape colours the trunk's material; a leaf preset colours LeafMaterial instead.
    EXPECT_EQ(ColourOf(tree->Material()), 0xE6E2D8u);
    CImVector swatch;
    lab->Swatch(CTreeLabMapping::kTrunkSwatch).Color(swatch);
    EXPECT_EQ(swatch.Get() & 0xFFFFFF,
        ColorToRGB32(tree->Material()->ColorComponent(0).a[0], tree->Material()->ColorComponent(0).a[1],
            tree->Material()->ColorComponent(0).a[2]));
    EXPECT_EQ(Shown(lab->TreeShapeCombo()), "Birch");
    // A file of its own with a mesh block: the mesh is dropped, the header names the shape.
    const std::string path = scratch / "Windswept.tps";
    // A complete preset with the mesh placed first, so the reader has to pass over it and still
    // take the colour and the curve behind it.
    WritePreset(path, "Windswept", 7, 0, [](CPresetFile& preset) {
        ASSERT_TRUE(preset.AddBlock(Triangle(2)));
        AddColour(preset, 0x403020);
        ASSERT_TRUE(preset.AddBlock(Curve({{0, 0.1, 0}, {0.9, 0.1, 0}, {0.9, 0.2, 0}, {0, 1, 0}})));
    });
    CFile file {CFileSp(path.c_str())};
    ASSERT_EQ(file.Open(CFile::kPermRead), 0);
    EXPECT_TRUE(lab->ReadTreeShapePreset(file));
    static_cast<void>(file.Close());
    // Same list, same count and same vertices: the mesh block neither replaced the list nor was
    // written into it.
    EXPECT_EQ(lab->Working().LeafShapeList(), leaves);
    EXPECT_EQ(leaves->Count(), 1u);
    EXPECT_EQ(leaves->Mesh(0)->Vertices().count, vertices);
    // Read straight from a file, the shape takes the description as its name and 0 as its key,
    // where an installed one takes its file name and its table key.
    EXPECT_STREQ(lab->Working().m_ShapeName, "Windswept");
    EXPECT_EQ(lab->Working().m_ShapeVersion, 7);
    EXPECT_EQ(lab->Working().m_ShapeIndex, 0);
    EXPECT_EQ(ColourOf(tree->Material()), 0x403020u);
    EXPECT_EQ(Shown(lab->TreeShapeCombo()), "Windswept");
    C3dVector p[4];
    lab->Working().BranchCurve(p[0], p[1], p[2], p[3]);
    EXPECT_TRUE(p[2] == C3dVector(0.9, 0.2, 0));
    ExpectNoTransferFile();
}

TEST_F(TreeLabPresetsTest, ALongEntryShowsCutTo15CharactersAndThreeDots)
{
    // "Norfolk Island pine" has 19 characters and keeps its first 15, the last of them a space,
    // before the dots. "Cedar of Lebanon" has 16 and stays whole, so being longer than 15 isn't
    // enough to be cut.
    const struct {
        const char* name;
        const char* shown;
    } kCases[] = {{"Norfolk Island pine", "Norfolk Island ..."}, {"Cedar of Lebanon", "Cedar of Lebanon"}};
    for (const auto& c : kCases) {
        ChooseTreeShape(c.name);
        EXPECT_EQ(Shown(lab->TreeShapeCombo()), c.shown);
        ChooseLeaf(c.name);
        EXPECT_EQ(Shown(lab->LeafShapeCombo()), c.shown);
    }
}

TEST_F(TreeLabPresetsTest, AnOptionClickReadsTheChosenFileKeepingOnlyItsNameAndShowsItsDescription)
{
    CLeafShapeList* before = lab->Working().LeafShapeList();
    // Kept as a copy, since the lab's own name buffer is what the next choices may overwrite.
    const std::string name = lab->Working().m_LeafName;
    {
        // Cancelled: nothing changes.
        dialogtest::CSession session;
        // The steps are queued before the choice, because ChooseLeafShape comes back only once the
        // dialog has been answered.
        session.ClickButton(CFileDialog::kButtonCancel);
        EXPECT_EQ(lab->ChooseLeafShape(CUIControl::kOptionClicked), 0);
    }
    EXPECT_EQ(lab->Working().LeafShapeList(), before);
    EXPECT_EQ(lab->Working().m_LeafName, name);
    EXPECT_FALSE(lab->ChangePending());
    // A read-only file of the user's.
    const std::string path = scratch / "Broad Leaf.lps";
    WritePreset(path, "My own broad leaf", 3, 0, [](CPresetFile& preset) {
        ASSERT_TRUE(preset.AddBlock(Triangle(2)));
        AddColour(preset, 0x206020);
    });
    // Without write permission the read succeeds only if the lab opens the file for reading alone.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        dialogtest::CSession session;
        session
            .Then([](CFileDialog& d) {
                // The dialog starts in the installed leaves' folder; the full path typed next
                // leads out of it.
                EXPECT_EQ(d.Folder(), std::string(T55_BINARY_DIR) + "/bin/data/Presets/Leaves/Installed");
            })
            .Type(path)
            .Key(SDLK_RETURN);
        EXPECT_EQ(lab->ChooseLeafShape(CUIControl::kOptionClicked), 0);
    }
    EXPECT_TRUE(told.empty());
    // Two names are kept apart: the working set keeps the file's name without its folder, and the
    // leaf list keeps the description from the header, which is also what the combo shows.
    EXPECT_STREQ(lab->Working().m_LeafName, "Broad Leaf.lps");
    CLeafShapeList* now = lab->Working().LeafShapeList();
    ASSERT_NE(now, before);
    EXPECT_STREQ(now->Name(), "My own broad leaf");
    // Flags 0 and version 3 come from the file, and key 0 says that the leaf isn't an installed
    // entry. For that reason the combo shows it through OtherText instead of a selected command.
    EXPECT_EQ(now->m_Spare1, 0u);
    EXPECT_EQ(now->m_Spare2, 3u);
    EXPECT_EQ(now->m_Spare3, 0u);
    EXPECT_EQ(now->Mesh(0)->Vertices().count, 3u);
    EXPECT_EQ(ColourOf(tree->LeafMaterial()), 0x206020u);
    EXPECT_STREQ(lab->LeafShapeCombo().OtherText(), "My own broad leaf");
    EXPECT_EQ(Shown(lab->LeafShapeCombo()), "My own broad leaf");
    EXPECT_TRUE(lab->ChangePending());
    // Showing the set again shows its name.
    lab->ShowLeafShapeName();
    EXPECT_EQ(Shown(lab->LeafShapeCombo()), "My own broad leaf");
    // A text file named as a preset: told, nothing taken.
    const std::string text = scratch / "Notes.lps";
    ScratchFolder::Write(text, "not a preset at all\n");
    {
        dialogtest::CSession session;
        session.Type(text).Key(SDLK_RETURN);
        EXPECT_EQ(lab->ChooseLeafShape(CUIControl::kOptionClicked), 0);
    }
    // The extension is right but the content isn't, so the reader has to judge by the content. One
    // error is told, and the leaf read before stays with its name.
    EXPECT_EQ(told, std::vector<int32_t>({kErrDamagedMedia}));
    EXPECT_EQ(lab->Working().LeafShapeList(), now);
    EXPECT_STREQ(lab->Working().m_LeafName, "Broad Leaf.lps");
}

TEST_F(TreeLabPresetsTest, AFailedChoiceIsToldAndTheComboGoesBack)
{
    // No installed entry before: the combo goes back to the text it showed.
    const std::string shown = Shown(lab->LeafShapeCombo());
    EXPECT_EQ(shown, "Default Tree");
    // The per-user file is tried before the installed one. A damaged one is told as an error and
    // ends the choice, without falling back to the installed leaf.
    ScratchFolder::Write(OwnUserLeaf(), "a text renamed as a leaf\n");
    CLeafShapeList* before = lab->Working().LeafShapeList();
    ChooseLeaf("User Leaf");
    EXPECT_EQ(told, std::vector<int32_t>({kErrDamagedMedia}));
    // Command 0 means that no entry is selected, as before the choice. The text therefore has to
    // be put back separately.
    EXPECT_EQ(lab->LeafShapeCombo().SelectedCommand(), 0);
    EXPECT_EQ(Shown(lab->LeafShapeCombo()), shown);
    EXPECT_EQ(lab->Working().LeafShapeList(), before);
    EXPECT_FALSE(lab->ChangePending());
    // After an installed leaf: back to its entry, its name kept.
    ChooseLeaf("Acacia");
    // Emptied so that the comparison below counts only the errors of the second failure.
    told.clear();
    CLeafShapeList* acacia = lab->Working().LeafShapeList();
    ChooseLeaf("User Leaf");
    EXPECT_EQ(told, std::vector<int32_t>({kErrDamagedMedia}));
    // Acacia is the first entry of the table, so its key is that of index 0.
    EXPECT_EQ(lab->LeafShapeCombo().SelectedCommand(), P::Key(0));
    EXPECT_EQ(Shown(lab->LeafShapeCombo()), "Acacia");
    EXPECT_STREQ(lab->Working().m_LeafName, "Acacia.lps");
    EXPECT_EQ(lab->Working().LeafShapeList(), acacia);
    // Missing files and paths that cannot be formed.
    told.clear();
    EXPECT_FALSE(lab->OpenInstalledLeafPreset("Nothing.lps"));
    EXPECT_FALSE(lab->OpenInstalledTreeShape("Nothing.tps"));
    // A name of 304 characters is too long to form a path, so this is told as an invalid path and
    // not as a missing file. The three errors must arrive in the order of the calls.
    EXPECT_FALSE(lab->OpenInstalledLeafPreset(std::string(300, 'a') + ".lps"));
    EXPECT_EQ(told, std::vector<int32_t>({kErrFileNotFound, kErrFileNotFound, kErrInvalidPath}));
    EXPECT_EQ(lab->Working().LeafShapeList(), acacia);
    ExpectNoTransferFile();
}

TEST_F(TreeLabPresetsTest, TheUserLeafOfThePerUserStoreComesBeforeTheInstalledOne)
{
    // Only a mesh block, without material or curve: a leaf preset needn't hold them all to be
    // taken without an error.
    WritePreset(OwnUserLeaf(), "Fern frond", 2, 0,
        [](CPresetFile& preset) { ASSERT_TRUE(preset.AddBlock(Triangle(2))); });
    ChooseLeaf("User Leaf");
    EXPECT_TRUE(told.empty());
    EXPECT_STREQ(lab->Working().LeafShapeList()->Name(), "Fern frond");
    EXPECT_EQ(lab->Working().LeafShapeList()->Mesh(0)->Vertices().count, 3u);
    EXPECT_STREQ(lab->Working().m_LeafName, "User Leaf.lps");
    fs::remove(OwnUserLeaf());
    // Another leaf in between makes the second "User Leaf" a real change of entry and replaces the
    // list read from the per-user file.
    ChooseLeaf("Acacia");
    ChooseLeaf("User Leaf");
    EXPECT_TRUE(told.empty());
    // The empty name and version 500 mark the installed file; the per-user one had "Fern frond"
    // and version 2.
    EXPECT_STREQ(lab->Working().LeafShapeList()->Name(), "");
    EXPECT_EQ(lab->Working().LeafShapeList()->m_Spare2, 500u);
}

TEST_F(TreeLabPresetsTest, ALeafMeshBlockReplacesEveryShapeByOneOrLeavesTheListAsItWas)
{
    CLeafShapeList* list = nullptr;
    // Works on a copy, so that the meshes shared with the tree aren't touched. The copy comes with
    // one reference, given back by Release at the end.
    ASSERT_TRUE(CTreeLab::CopyLeafShapeList(lab->Working().LeafShapeList(), &list));
    C3dBase* second = C3dTriangleMesh::New();
    ASSERT_TRUE(list->AddShape(static_cast<C3dTriangleMesh*>(second)));
    ASSERT_EQ(list->Count(), 2u);
    C3dTriangleMesh* first = list->Mesh(0);
    const uint32_t vertices = first->Vertices().count;
    // A face index beyond the vertex table: refused, the list as it was.
    {
        // The vertices are numbered 0 to 2, so index 3 is just past the end. The block must be
        // refused before anything in the list is changed: both shapes, the first mesh's pointer
        // and its vertices are checked.
        const std::unique_ptr<CMeshBlock> bad(Triangle(3));
        EXPECT_FALSE(CTreeLab::ReadLeafMeshBlock(*bad, *list));
    }
    EXPECT_EQ(list->Count(), 2u);
    EXPECT_EQ(list->Mesh(0), first);
    EXPECT_EQ(first->Vertices().count, vertices);
    {
        const std::unique_ptr<CMeshBlock> good(Triangle(2));
        EXPECT_TRUE(CTreeLab::ReadLeafMeshBlock(*good, *list));
    }
    // Both old shapes are gone and only the triangle is left, so the block replaces the whole list
    // instead of adding to it.
    ASSERT_EQ(list->Count(), 1u);
    EXPECT_EQ(list->Mesh(0)->Vertices().count, 3u);
    EXPECT_EQ(list->Mesh(0)->Faces().count, 1u);
    static_cast<void>(list->Release());
}

// Points are taken from the front: two given points leave the last two at zero, an empty block
// gives four zeros and is still taken, and a fifth point is ignored.
TEST_F(TreeLabPresetsTest, ABranchCurveBlockFillsMissingPointsWithZeroAndARefusedCurveKeepsTheOld)
{
    // The rows run in order on one working set. The last is refused because its second point has x
    // = 3, and it expects the curve of the row before it, so rows can't be reordered or added
    // between these two.
    const struct {
        std::initializer_list<C3dVector> given;
        bool taken;
        C3dVector expected[4];
    } kCases[] = {
        {{{0, 0.2, 0}, {0.5, 0.5, 0}}, true, {{0, 0.2, 0}, {0.5, 0.5, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{}, true, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{{0, 0.1, 0}, {0.6, 0.2, 0}, {0.6, 0.8, 0}, {0, 1, 0}, {5, 5, 5}}, true,
            {{0, 0.1, 0}, {0.6, 0.2, 0}, {0.6, 0.8, 0}, {0, 1, 0}}},
        // Leaves the square: the curve before stays.
        {{{0, 0.1, 0}, {3, 0.2, 0}, {0.6, 0.8, 0}, {0, 1, 0}}, false,
            {{0, 0.1, 0}, {0.6, 0.2, 0}, {0.6, 0.8, 0}, {0, 1, 0}}},
    };
    for (const auto& c : kCases) {
        const std::unique_ptr<CVectorListBlock> block(Curve(c.given));
        EXPECT_EQ(lab->ReadBranchCurveBlock(*block), c.taken);
        C3dVector p[4];
        lab->Working().BranchCurve(p[0], p[1], p[2], p[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(p[i] == c.expected[i]) << i << ": " << p[i].x << " " << p[i].y;
    }
}

TEST_F(TreeLabPresetsTest, ACopyOfALeafShapeListEqualsItsSourceAndNullIsRefused)
{
    CLeafShapeList* source = lab->Working().LeafShapeList();
    // Name and spare words get distinct values first, so that a field the copy left out would
    // show.
    source->SetName("Oak leaves");
    source->m_Spare1 = 1;
    source->m_Spare2 = 500;
    source->m_Spare3 = uint32_t(P::Key(35));
    CLeafShapeList* copy = nullptr;
    // Each null argument is refused on its own, and the refused call leaves the output pointer as
    // it was.
    EXPECT_FALSE(CTreeLab::CopyLeafShapeList(nullptr, &copy));
    EXPECT_FALSE(CTreeLab::CopyLeafShapeList(source, nullptr));
    EXPECT_EQ(copy, nullptr);
    ASSERT_TRUE(CTreeLab::CopyLeafShapeList(source, &copy));
    // The caller holds the only reference, whatever the source's count is, and gives it back at
    // the end.
    EXPECT_EQ(copy->RefCount(), 1);
    EXPECT_STREQ(copy->Name(), "Oak leaves");
    EXPECT_EQ(copy->m_Spare1, 1u);
    EXPECT_EQ(copy->m_Spare2, 500u);
    EXPECT_EQ(copy->m_Spare3, uint32_t(P::Key(35)));
    ASSERT_EQ(copy->Count(), source->Count());
    for (uint32_t i = 0; i < copy->Count(); ++i) {
        // The meshes must be separate objects with equal contents. Were they shared, a change to
        // one list's mesh would show in the other.
        EXPECT_NE(copy->Mesh(i), source->Mesh(i));
        EXPECT_EQ(copy->Shape(i).m_SpareWord, source->Shape(i).m_SpareWord);
        ExpectSameMesh(*copy->Mesh(i), *source->Mesh(i));
    }
    static_cast<void>(copy->Release());
}
