// The material lab's writing back into groups and trees, its whole-material commands and its
// heartbeat, on the built "materialcomposer.dat".
#include "application/editors/EditLight.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/presets/ObjMatPresets.h"
#include "application/scene/objects/3dGroup.h"
#include "application/terrain/tree/3dTree.h"
#include "application/treelab/TreeLab.h"
#include "application/ui/Menu.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/RndSeed.h"
#include "tests/application/materiallab/MaterialComposerFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstring>

namespace {

// Textures whose copies fail from the copy numbered gCopyFailAt (from 1) on.
int32_t gCopies = 0;
int32_t gCopyFailAt = 0;

class CCopyFailingTexture : public C3dTexture {
public:
    int32_t Duplicate(CBaseTexture*& out) const override
    {
        if (gCopyFailAt != 0 && ++gCopies >= gCopyFailAt)
            return kErrMemory;
        return C3dTexture::Duplicate(out);
    }
};

class MaterialComposerCommandsTest : public MaterialComposerTest {
protected:
    void Register(C3dObject* object)
    {
        ASSERT_EQ(Doc().ObjectSystem()->Register(object), 0);
        object->SetDefaults();
    }
    int32_t Undo()
    {
        uint32_t undo = FourCharCode("undo");
        return manager->HandleMenuCommand(undo);
    }
    float Red(const C3dMaterial* material) const { return material->ColorComponent(0).a[0]; }
    // The lab opened on nothing with row 6 drawn by tray A: the tray's texture.
    CBaseTexture* OpenWithTrayA()
    {
        Select({});
        EXPECT_EQ(lab->Open(), 0);
        lab->EnterModality(0);
        lab->ShowRowCells(6, CMaterialComposer::kModeTrayA, true);
        lab->SetChannelMode(6, CMaterialComposer::kModeTrayA);
        EXPECT_NE(lab->TrayTexture(0), nullptr);
        return lab->TrayTexture(0);
    }
};

TEST_F(MaterialComposerCommandsTest, AGroupTakesTheMaterialInEveryMemberButItsLinkedOnes)
{
    auto* group = static_cast<C3dObject*>(C3dGroup::Create());
    Register(group);
    C3dObject* member = Sphere("member");
    C3dObject* linked = Sphere("linked");
    ASSERT_EQ(group->AddChild(member), kErrNone);
    ASSERT_EQ(group->AddChild(linked), kErrNone);
    linked->SetFlags2(C3dObject::kLinkedChild, true);
    Select({group});
    const float red = Red(linked->Material());
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    lab->SetChannelColor(0, 0x0000FF, true);
    ASSERT_EQ(Click("ok", "time controls"), kUITaken);
    EXPECT_FLOAT_EQ(Red(member->Material()), 0.0f);
    EXPECT_FLOAT_EQ(Red(linked->Material()), red);
    const auto* step = dynamic_cast<const CMaterialAction*>(Top());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Count(), 1u);
}

TEST_F(MaterialComposerCommandsTest, ATreeTakesTheMaterialInThePartEditedAndUndoGivesThatPartBack)
{
    struct SCase {
        int32_t part;
        bool leaf;
    };
    for (const SCase c : {SCase {0, false}, SCase {1, true}}) {
        auto* tree = new C3dTree;
        Register(tree);
        tree->SetMaterial(C3dMaterial::CreateDefault());
        tree->SetLeafMaterial(C3dMaterial::CreateDefault());
        tree->Material()->ColorComponent(0).a[0] = 0.25f;
        ASSERT_NE(tree->LeafMaterial(), nullptr);
        const float trunk = Red(tree->Material());
        const float leaf = Red(tree->LeafMaterial());
        tree->LeafMaterial()->SetName("leaf");
        Select({tree});
        // The tree lab's material buttons open the lab on their part.
        ASSERT_EQ(CTreeLab::EditMaterial(c.part), kErrNone);
        EXPECT_TRUE(lab->Visible());
        // The lab edits the part's material and offers the object itself only for the leaf.
        EXPECT_EQ(std::strcmp(lab->Material().Name(), "leaf") == 0, c.leaf) << c.part;
        EXPECT_EQ(lab->Preview().m_fLabObjectAvailable, c.leaf ? 1 : 0) << c.part;
        lab->SetChannelColor(0, 0xFF0000, true);
        ASSERT_EQ(Click("ok", "time controls"), kUITaken);
        C3dMaterial* edited = c.leaf ? tree->LeafMaterial() : tree->Material();
        C3dMaterial* other = c.leaf ? tree->Material() : tree->LeafMaterial();
        EXPECT_FLOAT_EQ(Red(edited), 1.0f) << c.part;
        EXPECT_FLOAT_EQ(Red(other), c.leaf ? trunk : leaf) << c.part;
        EXPECT_EQ(Undo(), kUITaken);
        EXPECT_FLOAT_EQ(Red(edited), c.leaf ? leaf : trunk) << c.part;
        EXPECT_FLOAT_EQ(Red(other), c.leaf ? trunk : leaf) << c.part;
    }
    lab->SetTreePart(0);
}

TEST_F(MaterialComposerCommandsTest, TheLightEditorsButtonEditsTheLightWithoutChangingTheCurrentMaterial)
{
    auto* light = dynamic_cast<C3dObject*>(C3dSphereLight::New());
    ASSERT_NE(light, nullptr);
    Register(light);
    if (light->Material() == nullptr)
        light->SetMaterial(C3dMaterial::CreateDefault());
    Select({light});
    const float current = Red(manager->DocWindow()->DefaultMaterial());
    ASSERT_EQ(CEditLight::EditMaterial(), kErrNone);
    EXPECT_TRUE(lab->Visible());
    EXPECT_TRUE(lab->ForLight());
    lab->SetChannelColor(0, current == 1.0f ? 0x0000FF : 0xFF0000, true);
    ASSERT_EQ(Click("ok", "time controls"), kUITaken);
    EXPECT_FLOAT_EQ(Red(light->Material()), current == 1.0f ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(Red(manager->DocWindow()->DefaultMaterial()), current);
}

TEST_F(MaterialComposerCommandsTest, AFailedWriteKeepsWhatWasWrittenAsOneUndoStep)
{
    C3dObject* a = Sphere("a");
    C3dObject* b = Sphere("b");
    Select({a, b});
    const float red = Red(a->Material());
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    lab->SetChannelColor(0, red == 1.0f ? 0x0000FF : 0xFF0000, true);
    auto* texture = new CCopyFailingTexture();
    texture->SetDefaults();
    C3dMaterial::SComponentSlots& slots = lab->Material().Component(6);
    C3dMaterial::SetTexture(slots, texture, 0);
    slots.mode = CMaterialComposer::kModeTrayA;
    // The first object takes its copy, the second one's copy fails.
    gCopies = 0;
    gCopyFailAt = 2;
    EXPECT_EQ(Click("ok", "time controls"), kErrMemory);
    gCopyFailAt = 0;
    EXPECT_FALSE(lab->Visible());
    // The second object's failed copy left its material emptied: the step gives both back.
    const auto* step = dynamic_cast<const CMaterialAction*>(Top());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Count(), 2u);
    EXPECT_NE(Red(a->Material()), red);
    b->Material()->ColorComponent(0).a[0] = 0.5f;
    EXPECT_EQ(Undo(), kUITaken);
    EXPECT_FLOAT_EQ(Red(a->Material()), red);
    EXPECT_FLOAT_EQ(Red(b->Material()), red);
}

TEST_F(MaterialComposerCommandsTest, APictureMissingFromTheDocumentsListIsAddedOnce)
{
    using CImageList = CPictTexture::CImageList;
    if (CImageList::Global() == nullptr) {
        ASSERT_EQ(CImageList::Create(), kErrNone);
    }
    CImageList* own = nullptr;
    ASSERT_EQ(CImageList::CreateFor(own), kErrNone);
    C3dCImage* picture = nullptr;
    ASSERT_EQ(own->AddImage(picture, 4, 4), kErrNone);
    ASSERT_EQ(picture->SetPictureName("outside"), kErrNone);
    const auto count = [] {
        uint32_t n = 0;
        for (uint32_t i = 0; i < CImageList::Global()->Count(); ++i)
            if (const C3dCImage* p = CImageList::Global()->Entries()[i].picture;
                p != nullptr && std::strcmp(p->PictureName(), "outside") == 0)
                ++n;
        return n;
    };
    const uint32_t before = CImageList::Global()->Count();
    C3dObject* ball = Sphere("ball");
    Select({ball});
    for (int32_t round = 0; round < 2; ++round) {
        ASSERT_EQ(lab->Open(), 0);
        lab->EnterModality(0);
        CPictTexture* texture = nullptr;
        ASSERT_EQ(CPictTexture::CreateForImage(texture, picture), kErrNone);
        lab->Material().SetChannelTexture(texture, 0, 0);
        lab->Material().Component(0).mode = CMaterialComposer::kModeTrayA;
        ASSERT_EQ(Click("ok", "time controls"), kUITaken);
        EXPECT_EQ(count(), 1u) << round;
    }
    EXPECT_EQ(CImageList::Global()->Count(), before + 1);
    // The ball's material shows the picture still, so the document's list keeps it.
    ASSERT_EQ(CImageList::Global()->Remove(picture), kErrNone);
    delete own;
}

TEST_F(MaterialComposerCommandsTest, ThePictureMenuListsTheDocumentsPicturesAtEveryOpening)
{
    ASSERT_NE(lab->PictureMenu(), nullptr);
    EXPECT_EQ(lab->PictureMenu()->m_tag, CMaterialComposer::kPictureMenu);
    COwnPictureList pictures;
    C3dCImage* made[2] = {};
    for (C3dCImage*& picture : made) {
        ASSERT_EQ(pictures.List().AddImage(picture, 4, 4), kErrNone);
        ASSERT_EQ(picture->SetPictureName(picture == made[0] ? "first" : "second"), kErrNone);
    }
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    CMenu& menu = *lab->PictureMenu();
    ASSERT_EQ(menu.Count(), 2u);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(menu.ItemCommand(i), uint32_t(made[i]->Identity())) << i;
    EXPECT_TRUE(menu.CheckItemNamed("second"));
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    // A picture gone from the list is gone from the menu at the next opening.
    const uint32_t second = uint32_t(made[1]->Identity());
    ASSERT_EQ(pictures.List().Remove(made[0]), kErrNone);
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    ASSERT_EQ(menu.Count(), 1u);
    EXPECT_EQ(menu.ItemCommand(0), second);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerCommandsTest, CopyClosePasteOnAnotherObjectAndTheWindowsPasteToo)
{
    C3dObject* a = Sphere("a");
    C3dObject* b = Sphere("b");
    C3dObject* c = Sphere("c");
    a->Material()->ColorComponent(0).a[0] = 0.0f;
    Select({a});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    ASSERT_EQ(Click("copy", "mat comp"), kUITaken);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    ASSERT_NE(manager->DocWindow()->MaterialClipboard(), nullptr);
    Select({b});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    ASSERT_EQ(lab->TypedSliderValue("slider 0", 30), kUITaken);
    const float typed = lab->Material().ValueComponent(C3dMaterial::kDiffuse).a;
    // The paste button keeps no undo state: the undo material is still the opening's.
    ASSERT_EQ(Click("paste", "mat comp"), kUITaken);
    EXPECT_FLOAT_EQ(Red(&lab->Material()), 0.0f);
    EXPECT_NE(lab->UndoMaterial().ValueComponent(C3dMaterial::kDiffuse).a, typed);
    ASSERT_EQ(Click("ok", "time controls"), kUITaken);
    EXPECT_FLOAT_EQ(Red(b->Material()), 0.0f);
    Select({c});
    EXPECT_EQ(manager->DocWindow()->EditCommand(FourCharCode("pamt")), kUITaken);
    EXPECT_FLOAT_EQ(Red(c->Material()), 0.0f);
}

TEST_F(MaterialComposerCommandsTest, ResetKeepsTimelinesAndTrayTexturesAndSwapUndoGoesToTheLastKeptState)
{
    Doc().Clock().SetAutoKey(false);
    CBaseTexture* tray = OpenWithTrayA();
    ASSERT_NE(tray, nullptr);
    ASSERT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryAddKeys), 0);
    const double now = Doc().Clock().CurrentTime();
    const uint32_t timelines = lab->Material().Timelines().Length();
    ASSERT_TRUE(lab->Material().Timelines().HasKeyAt(now));
    lab->SetChannelColor(0, 0x123456, true);
    ASSERT_EQ(Click("reset", "mat comp"), kUITaken);
    EXPECT_EQ(lab->Material().Timelines().Length(), timelines);
    EXPECT_TRUE(lab->Material().Timelines().HasKeyAt(now));
    EXPECT_EQ(lab->TrayOwnTexture(0), tray);
    EXPECT_EQ(lab->Material().Component(6).mode, 0u);
    EXPECT_NE(Red(&lab->Material()), float(0x12) / 255.0f);
    // Neither the grid, the colour set in code, the key nor reset kept an undo state: the swap goes
    // back to the opening, and a second one returns.
    EXPECT_EQ(lab->SwapUndo(), kUITaken);
    EXPECT_FALSE(lab->Material().Timelines().HasKeyAt(now));
    EXPECT_EQ(lab->SwapUndo(), kUITaken);
    EXPECT_TRUE(lab->Material().Timelines().HasKeyAt(now));
}

TEST_F(MaterialComposerCommandsTest, RandomizeEmptiesTheTraysAndChannelsOfOneTrayShareItsNewTexture)
{
    CBaseTexture* old = OpenWithTrayA();
    ASSERT_NE(old, nullptr);
    old->AddReference();
    CRndSeed seed;
    seed.SetSeed(7);
    CRndSeed replay = seed;
    ASSERT_EQ(lab->Randomize(seed), kUITaken);
    // The same draws, row by row: an odd first draw sets the row plain or to a tray by the second;
    // the rows so set to one tray share its one new texture.
    const CBaseTexture* shared[CMaterialComposer::kTrays] = {};
    for (int32_t row = 0; row < CMaterialComposer::kRows; ++row) {
        if ((CRandom::uint32_(replay) & 1) == 0)
            continue;
        const auto pick = uint32_t((uint64_t(CRandom::uint32_(replay)) * 5) >> 32);
        const uint32_t mode = pick == 0 ? 0 : CMaterialComposer::kModeTrayA << (pick - 1);
        const auto& slots = lab->Material().Component(CMaterialComposer::RowToChannel(row));
        EXPECT_EQ(slots.mode, mode) << row;
        if (pick != 0) {
            const CBaseTexture*& first = shared[pick - 1];
            if (first == nullptr)
                first = slots.textures[0];
            EXPECT_NE(first, nullptr) << row;
            EXPECT_EQ(slots.textures[0], first) << row;
            EXPECT_NE(slots.textures[0], old) << row;
        }
    }
    if (old->DropReference() <= 0)
        delete old;
}

TEST_F(MaterialComposerCommandsTest, QueryOneWithShiftRemovesAllAnimation)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    for (const double at : {2.0, 4.0}) {
        double time = at;
        Doc().Clock().SetCurrentTime(&time, false);
        ASSERT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryAddKeys), 0);
    }
    CLabScript input;
    input->Key(px::kKeyShift, true).Begin();
    EXPECT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryDeleteKeys), 0);
    input->Key(px::kKeyShift, false);
    for (const double at : {2.0, 4.0}) {
        double time = at;
        Doc().Clock().SetCurrentTime(&time, false);
        EXPECT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryKeyAtTime), kErrNone) << at;
    }
}

TEST_F(MaterialComposerCommandsTest, TheHeartbeatWaitsWhileAWindowAboveBlocksInput)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    PointInto(lab->Slider(0));
    const auto beat = [this] {
        WaitForHoverTicks();
        const CCFEntryParms parms;
        static_cast<void>(CMaterialComposer::Heartbeat(intptr_t(lab), &parms, nullptr));
    };
    CTextEditPopup popup(&manager->CmdFunction(), File());
    ASSERT_EQ(lab->OpenSliderPopup(1), kUITaken);
    beat();
    EXPECT_EQ(lab->Hovered(), nullptr);
    ASSERT_EQ(popup.Close(false), 0);
    beat();
    EXPECT_EQ(lab->Hovered(), lab->Slider(0));
}

} // namespace

namespace {

TEST_F(MaterialComposerCommandsTest, TheStandardSetSwitchedOffAndOnGivesTheModelBack)
{
    struct SCase {
        uint32_t model; // 0: the material never had the standard set
        uint32_t back;
    };
    for (const SCase c :
        {SCase {0x100, 0x100}, SCase {0x200, 0x200}, SCase {0x400, 0x400}, SCase {0, 0x100}}) {
        Select({});
        ASSERT_EQ(lab->Open(), 0);
        lab->EnterModality(0);
        lab->Material().SetFlags(C3dMaterial::kFlagVolumeKinds | 0x1E0000, false);
        lab->Material().SetFlags(c.model, true);
        lab->RefreshAll();
        if (c.model != 0) {
            ASSERT_TRUE(lab->StandardMode()) << c.model;
            ASSERT_EQ(Click("standard mat", "mat comp"), kUITaken);
            EXPECT_FALSE(lab->StandardMode()) << c.model;
            EXPECT_EQ(lab->Material().Flags() & C3dMaterial::kFlagVolumeKinds, 0u) << c.model;
            EXPECT_EQ(lab->UndoMaterial().Flags() & C3dMaterial::kFlagVolumeKinds, c.model) << c.model;
        }
        ASSERT_EQ(Click("standard mat", "mat comp"), kUITaken);
        EXPECT_TRUE(lab->StandardMode()) << c.model;
        EXPECT_EQ(lab->Material().Flags() & C3dMaterial::kFlagVolumeKinds, c.back) << c.model;
        EXPECT_EQ(lab->Material().Flags() & C3dMaterial::kFlagValueBAndMix,
            lab->UndoMaterial().Flags() & C3dMaterial::kFlagValueBAndMix)
            << c.model;
        ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    }
}

} // namespace

namespace {

TEST_F(MaterialComposerCommandsTest, TheShadingMenusMarkAndChangeTheirFlags)
{
    // The mark of a position in the menu the lab marked.
    const auto marked = [this](int32_t number, int32_t position) {
        CMenu* made = nullptr;
        EXPECT_EQ(CMenu::CreateMenuFromRes(File(), number, made, lab->DestWindow()), kErrNone);
        const std::unique_ptr<CMenu> menu(made);
        if (menu == nullptr)
            return false;
        lab->CheckShadingMenu(*menu);
        uint8_t value = 0;
        EXPECT_TRUE(menu->ScrollingMenu().AccessChecked(0, position, value));
        return value != 0;
    };
    struct SCase {
        uint32_t model; // the standard set when not 0
        int32_t position;
        uint32_t before;
        uint32_t after;
        bool markedBefore;
    };
    const SCase cases[] = {
        {0, 7, 0, 0x80, true}, // ordinary: casts shadows, marked while 0x80 is clear
        {0, 7, 0x80, 0, false},
        {0, 3, 0x8, 0x2, false}, // thick replaces thin
        {0, 1, 0x4, 0, false},
        {0x200, 2, 0x200, 0x400100, false}, // standard: the second form of model 0x100
        {0x100, 2, 0x100, 0x400100, false},
        {0x100, 1, 0x400100, 0x100, false},
        {0x400, 6, 0x400, 0x1000400, false},
    };
    for (const SCase& c : cases) {
        Select({});
        ASSERT_EQ(lab->Open(), 0);
        lab->EnterModality(0);
        constexpr uint32_t kMenuFlags = 0x400700 | 0xE | 0x80 | 0x1000000;
        lab->Material().SetFlags(kMenuFlags, false);
        lab->Material().SetFlags(c.before, true);
        lab->RefreshAll();
        ASSERT_EQ(lab->StandardMode(), c.model != 0);
        const int32_t menu
            = c.model != 0 ? CMaterialComposer::kStandardShadingMenu : CMaterialComposer::kShadingMenu;
        EXPECT_EQ(marked(menu, c.position), c.markedBefore) << c.position << " " << c.before;
        lab->ApplyShadingChoice(c.position);
        EXPECT_EQ(lab->Material().Flags() & kMenuFlags, c.after) << c.position << " " << c.before;
        EXPECT_EQ(marked(menu, c.position), !c.markedBefore) << c.position << " " << c.before;
        ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    }
}

TEST_F(MaterialComposerCommandsTest, TheMaterialPresetsLookThroughTheLabsCamerasAndGiveTheirsBack)
{
    Select({});
    ASSERT_EQ(lab->Open(), 0);
    lab->EnterModality(0);
    CPreviewObject& ours = lab->Preview();
    ours.m_nShape = CPreviewObject::kCube;
    ASSERT_EQ(ours.SetupForObject(CPreviewObject::kCube), 0);
    ASSERT_NE(ours.m_pObjectCamera, nullptr);
    ours.m_pObjectCamera->SetOrientationAngles(0.25, 1.5);
    ScratchFolder scratch;
    CObjMatPresets* presets = PresetLibrary(scratch / "data", scratch / "user");
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(Click("right arrow", "mat comp"), kUITaken);
    CPreviewObject* theirs = presets->Preview();
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(theirs->m_pObjectCamera, nullptr);
    EXPECT_EQ(theirs->m_nShape, CPreviewObject::kCube);
    EXPECT_DOUBLE_EQ(theirs->m_pObjectCamera->Pitch(), 0.25);
    EXPECT_DOUBLE_EQ(theirs->m_pObjectCamera->Heading(), 1.5);
    // The user turns the library's preview to a cone and picks a preset; closing by accepting
    // gives the lab the library's view.
    theirs->m_nShape = CPreviewObject::kCone;
    ASSERT_EQ(theirs->SetupForObject(CPreviewObject::kCone), 0);
    theirs->m_pObjectCamera->SetOrientationAngles(-0.5, 0.75);
    ASSERT_NE(presets->m_editorResult, nullptr);
    *presets->m_editorResult = 1;
    static_cast<void>(presets->LeaveModality());
    presets->Hide();
    CUIMessage closed(CUIMessage::kCommand, "mat comp", "", "objmatpresets", 0);
    EXPECT_EQ(lab->HandleUIMessage(closed), kErrNone);
    EXPECT_EQ(ours.m_nShape, CPreviewObject::kCone);
    EXPECT_DOUBLE_EQ(ours.m_pObjectCamera->Pitch(), -0.5);
    EXPECT_DOUBLE_EQ(ours.m_pObjectCamera->Heading(), 0.75);
    // Closed without a preset picked, the lab keeps its view.
    ASSERT_EQ(Click("right arrow", "mat comp"), kUITaken);
    theirs->m_pObjectCamera->SetOrientationAngles(0.1, 0.2);
    static_cast<void>(presets->LeaveModality());
    presets->Hide();
    EXPECT_EQ(lab->HandleUIMessage(closed), kErrNone);
    EXPECT_DOUBLE_EQ(ours.m_pObjectCamera->Heading(), 0.75);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

} // namespace
