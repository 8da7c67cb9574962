// A tree shaped in the tree lab and kept with "ok" is the tree a saved scene gives back: every
// control of the lab changed, the scene written, opened again in the document window, and the tree
// read from it compared with the one that was saved.
#include "application/materials/material/3dMaterial.h"
#include "application/scene/document/TableObjects.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/blob/3dTinyObject.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/treelab/InstalledTreePresets.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/treelab/TreeLabFixture.h"

#include <string>

namespace {

using M = CTreeLabMapping;
using P = CInstalledTreePresets;

int32_t KeyOf(const char* species)
{
    for (int32_t i = 0; i < P::Count(P::kLeaves); ++i)
        if (std::strcmp(P::EntryName(i), species) == 0)
            return P::Key(i);
    return -1;
}

// What a body holds that a reader can get wrong: its counts, its box and every part's matrix.
struct SBody {
    int32_t triangles = 0;
    int32_t branches = 0;
    int32_t leaves = 0;
    int32_t twigs = 0;
    std::vector<double> words;
};

SBody BodyOf(C3dTree& tree)
{
    SBody body;
    body.triangles = tree.TriangleCount();
    C3dTreeData* data = tree.TreeData();
    if (data == nullptr)
        return body;
    body.branches = data->m_BranchCount;
    body.leaves = data->m_LeafCount;
    body.twigs = data->m_TwigCount;
    for (const C3dVector* v : {&data->m_BoundsMin, &data->m_BoundsMax})
        body.words.insert(body.words.end(), {v->x, v->y, v->z});
    for (uint32_t i = 0; i < data->Parts().Count(); ++i) {
        const C34Matrix& m = data->Parts()[i].m_Object->Matrix();
        body.words.insert(body.words.end(), m.m, m.m + 12);
    }
    return body;
}

std::vector<float> Colours(const C3dMaterial* material)
{
    if (material == nullptr)
        return {};
    const float* a = material->ColorComponent(0).a;
    const float* b = material->ColorComponent(1).a;
    return {a[0], a[1], a[2], b[0], b[1], b[2]};
}

class TreeLabStoreTest : public TreeLabTest {
protected:
    // A slider of the lab moved to value (a double slider's lower thumb to second), as a drag that
    // ends there reports it.
    void Move(int32_t id, float value, float second = -1)
    {
        CSliderCtrl& slider = lab->Slider(id);
        slider.SetSliderValue(value);
        if (second >= 0)
            lab->DoubleSlider(id).SetSecondValue(second);
        ASSERT_EQ(lab->OnControl(slider, CUIControl::kValueChanged), 0) << id;
    }
    void Press(int32_t id)
    {
        CRadioButton& radio = lab->Radio(id);
        radio.AddStyle(CUIControl::kStyleSelected);
        ASSERT_EQ(lab->OnControl(radio, CUIControl::kToggled), 0) << id;
    }
    // The scene written to a file and opened again in the document window; the one tree it holds.
    C3dTree* SaveAndReopen(const std::string& name)
    {
        {
            auto file = Open(name);
            EXPECT_TRUE(file->IsValid());
            EXPECT_EQ(Doc().WriteScene(file.get()), 0);
        }
        const CFileSp spec(PathOf(name).c_str());
        EXPECT_EQ(manager->DocWindow()->OpenDocument(spec), 0);
        C3dTree* found = nullptr;
        C3dObjectSpoolTable& table = Doc().ObjectTable();
        const CHolder hold(&table);
        for (uint32_t i = 0; i < table.Count(); ++i)
            if (auto* tree = dynamic_cast<C3dTree*>(TableObjectAt(table, i)); tree != nullptr) {
                EXPECT_EQ(found, nullptr) << "one tree in the scene";
                found = tree;
            }
        return found;
    }
};

TEST_F(TreeLabStoreTest, EveryControlKeptWithOkSurvivesASaveAndReopen)
{
    C3dTree* tree = NewTree();
    ASSERT_NE(tree, nullptr);
    const SBody grown = BodyOf(*tree);
    OpenOn(tree);
    // Every parameter control away from where the new tree has it, with each formation tried on
    // the way and the spiral kept.
    Move(M::kBranchesPerSegment, 3, 2);
    Move(M::kSegments, 9, 6);
    Move(M::kTrunkThickness, 55, 3);
    Move(M::kBranchThickness, 82, 61);
    Move(M::kDistribution, 14);
    Move(M::kGravity, 37);
    Move(M::kLeafSize, 6);
    Move(M::kLeafCount, 7);
    Move(M::kRandomness, 43);
    Move(M::kStartAngle, 35);
    Move(M::kEndAngle, 95);
    for (const int32_t formation : {0, 4, 1, 3, 2})
        Press(M::kStacked + formation);
    ASSERT_TRUE(lab->LeafShapeCombo().SelectCommand(KeyOf("Weeping Willow")));
    ASSERT_EQ(lab->ChooseLeafShape(CUIControl::kChosen), 0);
    ASSERT_TRUE(lab->TreeShapeCombo().SelectCommand(KeyOf("Birch")));
    ASSERT_EQ(lab->ChooseTreeShape(CUIControl::kChosen), 0);
    for (const auto& [swatch, colour] :
        {std::pair {M::kTrunkSwatch, 0xFF604020u}, {M::kLeafSwatch, 0xFF20A040u}}) {
        lab->Swatch(swatch).SetColor(CImVector(colour));
        ASSERT_EQ(lab->OnControl(lab->Swatch(swatch), CUIControl::kColourTaken), 0);
    }
    Beat();
    ASSERT_EQ(Click("ok"), kErrNotHandled);
    EXPECT_TRUE(told.empty());

    ASSERT_NE(tree->TreeParms(), nullptr);
    const C3dTreeParms kept(*tree->TreeParms());
    const SBody shaped = BodyOf(*tree);
    const std::vector<float> trunk = Colours(tree->Material());
    const std::vector<float> leaves = Colours(tree->LeafMaterial());
    ASSERT_NE(shaped.words, grown.words) << "the lab regrew the tree";
    EXPECT_EQ(shaped.triangles, shaped.branches + shaped.leaves);
    EXPECT_EQ(kept.m_LeafFormation, M::kFirstFormation + 2);
    EXPECT_STREQ(kept.m_LeafName, "Weeping Willow.lps");
    EXPECT_STREQ(kept.m_ShapeName, "Birch.tps");

    C3dTree* read = SaveAndReopen("shaped.qv5");
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read, tree);
    ASSERT_NE(read->TreeParms(), nullptr);
    EXPECT_EQ(read->TreeParms()->IsEqual(kept), 1);
    const SBody back = BodyOf(*read);
    EXPECT_EQ(back.triangles, shaped.triangles);
    EXPECT_EQ(back.branches, shaped.branches);
    EXPECT_EQ(back.leaves, shaped.leaves);
    EXPECT_EQ(back.twigs, shaped.twigs);
    EXPECT_EQ(back.words, shaped.words);
    EXPECT_EQ(Colours(read->Material()), trunk);
    EXPECT_EQ(Colours(read->LeafMaterial()), leaves);
    // The leaf the lab chose is the leaf the reopened tree carries.
    ASSERT_NE(read->TreeData()->LeafShapes(), nullptr);
    ASSERT_NE(read->TreeData()->LeafShapes()->Mesh(0), nullptr);
    EXPECT_EQ(read->TreeData()->LeafShapes()->Mesh(0)->Faces().count, 6u);

    // Opened in the lab again, the reopened tree shows the settings it was saved with, and an "ok"
    // without a change keeps its body.
    OpenOn(read);
    EXPECT_EQ(lab->Working().IsEqual(kept), 1);
    ASSERT_EQ(Click("ok"), kErrNotHandled);
    EXPECT_EQ(BodyOf(*read).words, shaped.words);
}

} // namespace
