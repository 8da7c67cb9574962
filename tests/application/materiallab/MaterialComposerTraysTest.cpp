// The material lab's texture trays: which slot a tray feeds, textures shared by the tray and its
// channels, the mapping menu and a picture drawn at random, and the menus and text lists of the built
// "materialcomposer.dat".
#include "tests/application/materiallab/MaterialComposerFixture.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/materiallab/DTE2.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/ObjMatPresets.h"
#include "application/presets/PresetKind.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "framework/elements/ElSystem.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/RndSeed.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/SdlEvents.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The preset library's texture menu answered with a preset of its first submenu (position 0:
// nothing chosen).
int32_t gPresetPosition = 0;
bool ChoosePreset(CMenu&, CMenu* const* submenus, uint32_t count, const C2iVector&, intptr_t, CMenu*& chosen,
    int32_t& position)
{
    if (gPresetPosition <= 0 || count == 0)
        return false;
    chosen = submenus[0];
    position = gPresetPosition;
    return true;
}

C3dTexture* NoTexture()
{
    return nullptr;
}

class MaterialComposerTraysTest : public MaterialComposerTest {
protected:
    void TearDown() override
    {
        CObjMatPresets::SetMenuTracker(nullptr);
        CDTE2::SetTextureMaker(nullptr);
        MaterialComposerTest::TearDown();
    }
    // Texture presets of those names added to the user's collection "Lab" of the scratch folder,
    // which becomes the texture folder of the program's preset library.
    void TexturePresets(const ScratchFolder& scratch, std::initializer_list<const char*> names)
    {
        CObjMatPresets* presets = PresetLibrary(scratch / "data", scratch / "user");
        ASSERT_NE(presets, nullptr);
        presets->SetKind(kTexturePresets);
        const std::string folder = scratch / "user/Presets/Textures/Lab";
        std::filesystem::create_directories(folder);
        ASSERT_EQ(presets->ScanPresetFolders(), 0);
        for (uint32_t i = 0; i < presets->Folders().Count(); ++i)
            if (folder + "/" == presets->Folders()[i].name)
                presets->FolderIndex(kTexturePresets) = int32_t(i);
        ASSERT_EQ(presets->FillCategories(false), 0);
        ASSERT_EQ(presets->OpenCollection(true, CFile::kPermReadWrite), 0);
        for (const char* name : names) {
            C3dTexture texture;
            texture.SetName(name);
            ASSERT_EQ(presets->WriteTexture(texture, presets->Collection()), 0);
            ASSERT_EQ(presets->WriteNamedDescription(texture.ResourceId(), presets->Collection(), name), 0);
        }
        ASSERT_EQ(presets->CloseCollection(), 0);
        presets->m_textureMenuStale = true;
    }
    void OpenOnNothing()
    {
        Select({});
        ASSERT_EQ(lab->Open(), 0);
        lab->EnterModality(0);
    }
    // The row set to mode through its cells, as a press on the grid sets it.
    void SetRow(int32_t row, uint32_t mode)
    {
        lab->ShowRowCells(row, mode, true);
        lab->SetChannelMode(row, mode);
    }
    uint32_t Keys(int32_t channel) const
    {
        const z3dCTimelineBase* timeline = lab->Material().Timelines().TimelineAt(channel);
        return timeline != nullptr ? timeline->KeyCount() : 0;
    }
};

TEST_F(MaterialComposerTraysTest, ATrayFeedsTheSlotItsChannelsModeGivesIt)
{
    struct SCase {
        uint32_t mode;
        int32_t slots[CMaterialComposer::kTrays]; // the slot each tray feeds, -1 none
    };
    const SCase cases[] = {
        {0, {-1, -1, -1, -1}}, {CMaterialComposer::kModeBlendAB, {0, 1, -1, -1}},
        {CMaterialComposer::kModeBlendABC, {0, 1, 2, -1}}, {0x10000000, {0, -1, -1, -1}},
        {0x40000000, {-1, -1, 0, -1}}, {0x80000000, {-1, -1, -1, 0}},
        {7, {0, 0, 0, 0}}, // a mode the lab does not know: slot 0 from every tray
    };
    for (const SCase& c : cases)
        for (int32_t tray = 0; tray < CMaterialComposer::kTrays; ++tray)
            EXPECT_EQ(CMaterialComposer::TraySlot(c.mode, tray), c.slots[tray]) << c.mode << " " << tray;
}

TEST_F(MaterialComposerTraysTest, ControlOnACellBlendsTheTraysAndOnCellCAllThree)
{
    OpenOnNothing();
    // Row 3's plain cell is its colour well: with Ctrl it blends like any other cell but C.
    const struct {
        int32_t row;
        int32_t cell; // 0 plain, 1-4 trays A-D
        uint32_t mode;
        int32_t slots; // filled from trays A on
    } cases[] = {{3, 0, CMaterialComposer::kModeBlendAB, 2}, {3, 1, CMaterialComposer::kModeBlendAB, 2},
        {3, 2, CMaterialComposer::kModeBlendAB, 2}, {3, 3, CMaterialComposer::kModeBlendABC, 3},
        {3, 4, CMaterialComposer::kModeBlendAB, 2}, {5, 0, CMaterialComposer::kModeBlendAB, 2},
        {7, 3, CMaterialComposer::kModeBlendABC, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " cell " << c.cell);
        SetRow(c.row, 0);
        const CElement* cell = lab->Cell(c.row, c.cell);
        const CiRect r = cell->LocalToPelixDesktop(cell->LocalLocation());
        const C2iVector at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        {
            CLabScript input;
            input->Key(px::kKeyControl, true).Press(at.x, at.y).Hold(2).Release().Key(px::kKeyControl, false);
            input->Begin();
            EXPECT_EQ(PressAt(at), kUITaken);
        }
        const auto& channel = lab->Material().Component(CMaterialComposer::RowToChannel(c.row));
        EXPECT_EQ(channel.mode, c.mode);
        for (int32_t slot = 0; slot < c.slots; ++slot) {
            EXPECT_NE(channel.textures[slot], nullptr) << slot;
            EXPECT_EQ(channel.textures[slot], lab->TrayTexture(slot)) << slot;
        }
    }
}

TEST_F(MaterialComposerTraysTest, ChannelsOfOneTrayShareItsTextureAndTakeItsReplacementKeyedOnce)
{
    Doc().Clock().SetAutoKey(false);
    OpenOnNothing();
    constexpr uint32_t kTrayB = CMaterialComposer::kModeTrayA << 1;
    // Rows 2 and 6 draw channels 2 and 6.
    SetRow(2, kTrayB);
    SetRow(6, kTrayB);
    CBaseTexture* texture = lab->TrayOwnTexture(1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(lab->TrayTexture(1), texture);
    EXPECT_EQ(lab->Material().Component(2).textures[0], texture);
    EXPECT_EQ(lab->Material().Component(6).textures[0], texture);
    EXPECT_EQ(texture->RefCount(), 3); // the tray and two slots
    EXPECT_TRUE(lab->TrayOpen(1));
    EXPECT_FALSE(lab->TrayOpen(0));

    // A replacement, as the name popup gives one, reaches both slots with a key each.
    Doc().Clock().SetAutoKey(true);
    const uint32_t keys2 = Keys(2);
    const uint32_t keys6 = Keys(6);
    C3dTexture* replacement = C3dTexture::CreateDefault();
    ASSERT_NE(replacement, nullptr);
    replacement->AddReference();
    ASSERT_EQ(lab->SetTrayTexture(replacement, 1, true), kErrNone);
    EXPECT_EQ(lab->Material().Component(2).textures[0], replacement);
    EXPECT_EQ(lab->Material().Component(6).textures[0], replacement);
    EXPECT_EQ(lab->TrayOwnTexture(1), replacement);
    EXPECT_EQ(Keys(2), keys2 + 1);
    EXPECT_EQ(Keys(6), keys6 + 1);
    Doc().Clock().SetAutoKey(false);
    // Held by the test, the tray, the two slots and the two keys.
    EXPECT_EQ(replacement->RefCount(), 6);

    // No channel draws tray B any longer: it keeps its texture until the lab closes.
    SetRow(2, 0);
    SetRow(6, 0);
    EXPECT_EQ(lab->TrayTexture(1), nullptr);
    EXPECT_EQ(lab->TrayOwnTexture(1), replacement);
    lab->RefreshTrays();
    EXPECT_EQ(lab->TrayOwnTexture(1), replacement);
    EXPECT_EQ(replacement->RefCount(), 4);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    EXPECT_EQ(lab->TrayOwnTexture(1), nullptr);
    EXPECT_EQ(replacement->RefCount(), 1);
    if (replacement->DropReference() <= 0)
        delete replacement;
}

TEST_F(MaterialComposerTraysTest, TheMappingMenuMarksAndChangesTheTraysTexture)
{
    OpenOnNothing();
    SetRow(0, CMaterialComposer::kModeTrayA);
    CBaseTexture* texture = lab->TrayTexture(0);
    ASSERT_NE(texture, nullptr);
    const auto menu = [this](const CBaseTexture& shown) {
        CMenu* made = nullptr;
        EXPECT_EQ(CMenu::CreateMenuFromRes(File(), CMaterialComposer::kMappingMenu, made, lab->DestWindow()),
            kErrNone);
        std::unique_ptr<CMenu> owned(made);
        if (owned != nullptr)
            CMaterialComposer::CheckMappingMenu(*owned, shown);
        return owned;
    };
    const auto marked = [](CMenu& m, int32_t position) {
        uint8_t value = 0;
        EXPECT_TRUE(m.ScrollingMenu().AccessChecked(0, position, value));
        return value != 0;
    };
    const auto enabled = [](CMenu& m, uint32_t code) {
        const int32_t position = m.ItemPosition(code);
        uint8_t disabled = 0;
        EXPECT_TRUE(m.ScrollingMenu().AccessDisabled(0, position, disabled)) << code;
        return disabled == 0;
    };
    // The mode's position: mode + 1, mode 13 at 5 and mode 4 at 14.
    struct SMode {
        uint32_t mode;
        int32_t position;
        bool centred; // 'cntt' offered
    };
    for (const SMode c : {SMode {2, 3, true}, SMode {3, 4, true}, SMode {13, 5, false}, SMode {4, 14, false},
             SMode {0, 1, false}}) {
        texture->SetMapping({c.mode, 0});
        const std::unique_ptr<CMenu> m = menu(*texture);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(marked(*m, c.position)) << c.mode;
        EXPECT_EQ(enabled(*m, FourCharCode("cntt")), c.centred) << c.mode;
        // A procedural texture is offered neither the picture's size nor smooth pixels.
        EXPECT_FALSE(enabled(*m, FourCharCode("sclp"))) << c.mode;
        EXPECT_FALSE(enabled(*m, FourCharCode("pint"))) << c.mode;
    }
    // Choices: position 14 is mode 4; repeat and mirrored repeat exclude each other when set.
    struct SChoice {
        uint32_t flagsBefore;
        uint32_t command; // 0: a mode by its position
        int32_t position;
        uint32_t flagsAfter;
        uint32_t modeAfter;
    };
    const SChoice choices[] = {
        {0, 0, 14, 0, 4},
        {0, 0, 5, 0, 13},
        {CBaseTexture::kMirrorRepeat, FourCharCode("repT"), 0, CBaseTexture::kWrapRepeat, 0},
        {CBaseTexture::kMirrorRepeat | CBaseTexture::kWrapRepeat, FourCharCode("repT"), 0,
            CBaseTexture::kMirrorRepeat, 0},
        {CBaseTexture::kWrapRepeat, FourCharCode("symT"), 0, CBaseTexture::kMirrorRepeat, 0},
        {0, FourCharCode("alps"), 0, CBaseTexture::kMultiplyValue, 0},
        {CBaseTexture::kAlphaOver, FourCharCode("decc"), 0, 0, 0},
    };
    for (const SChoice& c : choices) {
        texture->SetMapping({0, c.flagsBefore});
        lab->ApplyMappingChoice(0, *texture, c.command, c.position);
        EXPECT_EQ(texture->Mapping().flags, c.flagsAfter) << c.command << " " << c.position;
        EXPECT_EQ(texture->Mapping().kind, c.modeAfter) << c.command << " " << c.position;
    }
    // A picture is offered its size and smooth pixels.
    {
        COwnPictureList pictures;
        C3dCImage* image = nullptr;
        ASSERT_EQ(pictures.List().AddImage(image, 4, 4), kErrNone);
        CPictTexture* picture = nullptr;
        ASSERT_EQ(CPictTexture::CreateForImage(picture, image), kErrNone);
        picture->AddReference();
        const std::unique_ptr<CMenu> m = menu(*picture);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(enabled(*m, FourCharCode("sclp")));
        EXPECT_TRUE(enabled(*m, FourCharCode("pint")));
        if (picture->DropReference() <= 0)
            delete picture;
    }
    // The menu closed without a choice changes nothing and keys nothing.
    Doc().Clock().SetAutoKey(true);
    texture->SetMapping({2, CBaseTexture::kWrapRepeat});
    const double later = 2.5;
    Doc().Clock().SetCurrentTime(&later, false);
    ASSERT_FALSE(texture->Timelines().HasKeyAt(2.5));
    // Escape held closes the menu at its first turn.
    px::HeadlessSetKeyDown(px::kKeyEscape, true);
    EXPECT_EQ(lab->TrayMappingMenu(C2iVector(300, 300), 0), kErrNone);
    px::HeadlessSetKeyDown(px::kKeyEscape, false);
    EXPECT_EQ(texture->Mapping().kind, 2u);
    EXPECT_EQ(texture->Mapping().flags, CBaseTexture::kWrapRepeat);
    EXPECT_FALSE(texture->Timelines().HasKeyAt(2.5));
    Doc().Clock().SetAutoKey(false);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTraysTest, DraggingATraysAreaDownLowersItsScaleAndTheAreaSlidesBack)
{
    Doc().Clock().SetAutoKey(false);
    OpenOnNothing();
    SetRow(6, CMaterialComposer::kModeTrayA);
    CBaseTexture* texture = lab->TrayTexture(0);
    ASSERT_NE(texture, nullptr);
    CImElement* area = lab->TrayArea(0);
    ASSERT_FLOAT_EQ(area->ImOpacity(), 1.0f);
    const int32_t openY = area->ImLogicalOrigin().y;
    const CiRect r = area->LocalToPelixDesktop(area->LocalLocation());
    const C2iVector at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const auto drag = [&](int32_t dy, bool control) {
        CLabScript input;
        if (control)
            input->Key(px::kKeyControl, true);
        // Each reading polls twice: the move is given for both polls.
        input->Press(at.x, at.y).Hold(1).Move(at.x, at.y + dy).Move(at.x, at.y + dy).Hold(2).Release();
        if (control)
            input->Key(px::kKeyControl, false);
        input->Begin();
        return PressAt(at);
    };
    struct SCase {
        bool control;
        double lowered; // by each component for 10 pixels down
    };
    Doc().Clock().SetAutoKey(true);
    for (const SCase& c : {SCase {false, 0.01}, SCase {true, 0.1}}) {
        SCOPED_TRACE(c.control ? "Ctrl" : "plain");
        texture->SetScale({0.5, 0.6, 0.7});
        EXPECT_EQ(drag(10, c.control), kUITaken);
        EXPECT_NEAR(texture->Scale().x, 0.5 - c.lowered, 1e-9);
        EXPECT_NEAR(texture->Scale().y, 0.6 - c.lowered, 1e-9);
        EXPECT_NEAR(texture->Scale().z, 0.7 - c.lowered, 1e-9);
        EXPECT_EQ(area->ImLogicalOrigin().y, openY);
        // Keyed, and the transform panel shows the tray's new scale.
        EXPECT_TRUE(texture->Timelines().HasKeyAt(Doc().Clock().CurrentTime()));
        EXPECT_EQ(lab->CurrentTray(), 0);
        EXPECT_EQ(lab->TransformFieldText(0)->TxString(),
            CMaterialComposer::FormatLabNumber((0.5 - c.lowered) * 100));
    }
    Doc().Clock().SetAutoKey(false);
    // An area still sliding open starts no drag.
    static_cast<void>(area->SetImOpacity(0.5f, 0));
    texture->SetScale({0.5, 0.5, 0.5});
    drag(10, false);
    EXPECT_DOUBLE_EQ(texture->Scale().x, 0.5);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTraysTest, ARandomPictureIsTheMenusEntryAtTheDrawnFraction)
{
    COwnPictureList pictures;
    OpenOnNothing();
    // An empty picture menu has nothing to draw and leaves the tray alone.
    CRndSeed seed;
    seed.SetSeed(11);
    EXPECT_EQ(lab->SetTrayPicture(2, -1, seed), kErrNotEnough);
    EXPECT_EQ(lab->TrayOwnTexture(2), nullptr);
    C3dCImage* made[4] = {};
    for (C3dCImage*& picture : made)
        ASSERT_EQ(pictures.List().AddImage(picture, 4, 4), kErrNone);
    ASSERT_EQ(lab->FillPictureMenu(), kErrNone);
    SetRow(5, CMaterialComposer::kModeTrayA << 2);
    for (int32_t round = 0; round < 4; ++round) {
        CRndSeed replay = seed;
        const uint32_t r = CRandom::uint32_(replay);
        const C3dCImage* expected = made[(uint64_t(r) * 4) >> 32];
        ASSERT_EQ(lab->SetTrayPicture(2, -1, seed), kErrNone) << round;
        const CBaseTexture* texture = lab->TrayOwnTexture(2);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->ClassTag(), CPictTexture::kClassTag);
        EXPECT_EQ(static_cast<const CPictTexture*>(texture)->Picture(), expected) << round;
        // The channel drawing tray C takes the picture too.
        EXPECT_EQ(lab->Material().Component(CMaterialComposer::RowToChannel(5)).textures[0], texture)
            << round;
    }
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTraysTest, TexturePresetsComeFromTheLibrarysMenuAndAFailedTextureLeavesTheTray)
{
    ScratchFolder scratch;
    TexturePresets(scratch, {"Marble"});
    CObjMatPresets::SetMenuTracker(&ChoosePreset);
    Doc().Clock().SetAutoKey(false);
    OpenOnNothing();
    // With one preset in the collection every new channel texture reads it.
    SetRow(2, CMaterialComposer::kModeTrayA << 1);
    SetRow(3, CMaterialComposer::kModeTrayA);
    for (const int32_t tray : {0, 1}) {
        ASSERT_NE(lab->TrayOwnTexture(tray), nullptr);
        EXPECT_STREQ(lab->TrayOwnTexture(tray)->Name(), "Marble") << tray;
    }
    // A preset added marks the menu stale: it is built again before it is shown, and the chosen
    // preset becomes the tray's texture and its channel's.
    // Row 6 draws tray B too; in automatic key mode each of the two channels gets one key.
    SetRow(6, CMaterialComposer::kModeTrayA << 1);
    TexturePresets(scratch, {"Slate"});
    CObjMatPresets* presets = lab->PresetLibrary();
    ASSERT_TRUE(presets->m_textureMenuStale);
    gPresetPosition = 2;
    const int32_t channel = CMaterialComposer::RowToChannel(2);
    const int32_t sharing = CMaterialComposer::RowToChannel(6);
    Doc().Clock().SetAutoKey(true);
    const uint32_t keys = Keys(channel);
    const uint32_t sharingKeys = Keys(sharing);
    EXPECT_EQ(lab->TrayNamePopup(C2iVector(40, 40), 1), kUITaken);
    Doc().Clock().SetAutoKey(false);
    EXPECT_FALSE(presets->m_textureMenuStale);
    const CBaseTexture* slate = lab->TrayOwnTexture(1);
    ASSERT_NE(slate, nullptr);
    EXPECT_STREQ(slate->Name(), "Slate");
    EXPECT_EQ(lab->Material().Component(channel).textures[0], slate);
    EXPECT_EQ(lab->Material().Component(sharing).textures[0], slate);
    EXPECT_EQ(Keys(channel), keys + 1);
    EXPECT_EQ(Keys(sharing), sharingKeys + 1);
    // Nothing chosen: the tray keeps its texture.
    gPresetPosition = 0;
    EXPECT_EQ(lab->TrayNamePopup(C2iVector(40, 40), 1), kUITaken);
    EXPECT_EQ(lab->TrayOwnTexture(1), slate);

    // No texture can be made: 9, and the trays and channels stay as they were.
    CDTE2::SetTextureMaker(&NoTexture);
    gPresetPosition = 1;
    EXPECT_EQ(lab->TrayNamePopup(C2iVector(40, 40), 1), kErrMemory);
    EXPECT_EQ(lab->TrayOwnTexture(1), slate);
    EXPECT_EQ(lab->Material().Component(channel).textures[0], slate);
    EXPECT_EQ(lab->SelectTrayTexture(3), kErrMemory);
    EXPECT_EQ(lab->TrayOwnTexture(3), nullptr);
    const int32_t other = CMaterialComposer::RowToChannel(3);
    const CBaseTexture* marble = lab->Material().Component(other).textures[0];
    EXPECT_EQ(lab->NewChannelTexture(other, 0), kErrMemory);
    EXPECT_EQ(lab->Material().Component(other).textures[0], marble);
    CDTE2::SetTextureMaker(nullptr);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTraysTest, PictSelLoadsTheDocumentsPicturesFirstAndWithoutAnyAnswers20)
{
    COwnPictureList pictures;
    OpenOnNothing();
    // Neither the list nor the document has a picture: 20, the tray stays empty.
    EXPECT_EQ(Click("tray pict sel", "mat comp"), kErrNotEnough);
    EXPECT_EQ(lab->TrayOwnTexture(0), nullptr);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    // A picture only a ball's material shows.
    CPictTexture::CImageList* outside = nullptr;
    ASSERT_EQ(CPictTexture::CImageList::CreateFor(outside), kErrNone);
    C3dCImage* picture = nullptr;
    ASSERT_EQ(outside->AddImage(picture, 4, 4), kErrNone);
    CPictTexture* shown = nullptr;
    ASSERT_EQ(CPictTexture::CreateForImage(shown, picture), kErrNone);
    C3dObject* ball = Sphere("ball");
    ball->Material()->SetChannelTexture(shown, 0, 0);
    OpenOnNothing();
    ASSERT_EQ(pictures.List().Count(), 0u);
    EXPECT_EQ(Click("tray pict sel", "mat comp"), kErrNone);
    ASSERT_EQ(pictures.List().Count(), 1u);
    EXPECT_EQ(pictures.List().Entries()[0].picture, picture);
    EXPECT_EQ(picture->Number(), picture->Identity());
    const CBaseTexture* texture = lab->TrayOwnTexture(0);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->ClassTag(), CPictTexture::kClassTag);
    EXPECT_EQ(static_cast<const CPictTexture*>(texture)->Picture(), picture);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    ball->Material()->SetChannelTexture(nullptr, 0, 0);
    ASSERT_EQ(pictures.List().Remove(picture), kErrNone);
    delete outside;
}

} // namespace

namespace {

class MaterialComposerTransformTest : public MaterialComposerTraysTest {
protected:
    // The panel shown on tray A, which draws row 0.
    CBaseTexture* ShowPanel()
    {
        OpenOnNothing();
        SetRow(0, CMaterialComposer::kModeTrayA);
        // An empty class names tray A.
        EXPECT_EQ(Click("tray edit button", "mat comp"), kUITaken);
        EXPECT_NE(lab->TransformPanel(), nullptr);
        EXPECT_TRUE(lab->TransformPanel() != nullptr && lab->TransformPanel()->Visible() != 0);
        return lab->TransformTexture();
    }
    std::string FieldText(int32_t field) const
    {
        const CTxElement* text = lab->TransformFieldText(field);
        return text != nullptr && text->TxString() != nullptr ? text->TxString() : "";
    }
};

TEST_F(MaterialComposerTransformTest, TypedValuesAreStoredAndShownInTheLabsNumbers)
{
    CTextEditPopup popup(&manager->CmdFunction(), File());
    CBaseTexture* texture = ShowPanel();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(lab->CurrentTray(), 0);
    // The panel is drawn over the lab.
    ASSERT_TRUE(lab->Repaint(nullptr));
    EXPECT_EQ(Pixel(lab->TransformPanel(), 100, 150), 0x6C7684u);
    struct SCase {
        const char* field;
        double typed;
        double stored; // scale or offset component, or the angle in degrees
        const char* shown;
    };
    const SCase cases[] = {
        {"rotate y", 45, 45, "45"},
        {"offset x", 250, 2.5, "250"}, // not clamped
        {"scale y", 30, 0.3, "30"},
        {"rotate x", -90.25, -90.25, "-90.2"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(lab->TypedTransformValue(c.field, c.typed), kUITaken) << c.field;
        const int32_t field = CMaterialComposer::TransformField(c.field);
        if (field >= 3 && field < 6)
            EXPECT_NEAR(lab->TransformValue(field), c.stored, 1e-9) << c.field;
        else if (field < 3)
            EXPECT_NEAR(texture->Scale().y, c.stored, 1e-12) << c.field;
        else
            EXPECT_NEAR(texture->Offset().x, c.stored, 1e-12) << c.field;
        EXPECT_EQ(FieldText(field), c.shown) << c.field;
    }
    // Tab from the last field goes to value slider 0.
    ASSERT_EQ(lab->OpenNextTransformPopup("offset z"), kUITaken);
    ASSERT_TRUE(popup.Visible());
    EXPECT_STREQ(TextEditPopupTargetName(), "slider 0");
    ASSERT_EQ(popup.Close(false), 0);
    // From "offset y" to "offset z".
    EXPECT_EQ(lab->OpenNextTransformPopup("offset y"), kUITaken);
    EXPECT_STREQ(TextEditPopupTargetName(), "offset z");
    ASSERT_EQ(popup.Close(false), 0);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
    EXPECT_FALSE(lab->TransformPanel()->Visible() != 0);
}

TEST_F(MaterialComposerTransformTest, TabWalksTheShownSlidersThenThePanelThenSliderZero)
{
    CTextEditPopup popup(&manager->CmdFunction(), File());
    OpenOnNothing();
    const auto tabFrom = [&](const char* field) {
        CUIMessage message(CUIMessage::kCommand, "activate next te", field, "text edit popup", 0);
        EXPECT_EQ(lab->HandleUIMessage(message), kUITaken) << field;
        const std::string target = popup.Visible() ? TextEditPopupTargetName() : "";
        EXPECT_EQ(popup.Close(false), 0);
        return target;
    };
    struct SCase {
        const char* from;
        const char* to;
    };
    // The ordinary layout shows sliders 0-7; the standard one hides 3-7 and shows 8-11.
    for (const SCase& c : {SCase {"slider 2", "slider 3"}, SCase {"slider 7", "slider 0"}})
        EXPECT_EQ(tabFrom(c.from), c.to) << c.from;
    ASSERT_EQ(lab->ToggleStandardMode(), kUITaken);
    for (const SCase& c : {SCase {"slider 2", "slider 8"}, SCase {"slider 11", "slider 0"}})
        EXPECT_EQ(tabFrom(c.from), c.to) << c.from;
    ASSERT_EQ(lab->ToggleStandardMode(), kUITaken);
    // With the transform panel shown, past the last slider come its nine fields, then slider 0.
    SetRow(0, CMaterialComposer::kModeTrayA);
    ASSERT_EQ(Click("tray edit button", "mat comp"), kUITaken);
    for (const SCase& c : {SCase {"slider 7", "scale x"}, SCase {"scale z", "rotate x"},
             SCase {"rotate z", "offset x"}, SCase {"offset z", "slider 0"}, SCase {"slider 0", "slider 1"}})
        EXPECT_EQ(tabFrom(c.from), c.to) << c.from;
    // The Tab key with no popup showing starts at slider 0.
    CPlatformData tab = KeyDown(9);
    EXPECT_EQ(lab->HandleKeyDown(&tab), kUITaken);
    ASSERT_TRUE(popup.Visible());
    EXPECT_STREQ(TextEditPopupTargetName(), "slider 0");
    ASSERT_EQ(popup.Close(false), 0);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTransformTest, TheStripsCallbacksListEvaluateAndRestartTheLab)
{
    Doc().Clock().SetAutoKey(false);
    CBaseTexture* texture = ShowPanel();
    ASSERT_NE(texture, nullptr);
    // Keys at 0 and 2 of the diffuse value and of tray A's scale.
    Doc().Clock().SetAutoKey(true);
    const auto at = [&](double t) { Doc().Clock().SetCurrentTime(&t, false); };
    for (const auto& [time, typed] : {std::pair {0.0, 20.0}, std::pair {2.0, 80.0}}) {
        at(time);
        ASSERT_EQ(lab->TypedSliderValue("slider 0", typed), kUITaken);
        ASSERT_EQ(lab->TypedTransformValue("scale x", typed), kUITaken);
    }
    Doc().Clock().SetAutoKey(false);
    // The strip moved the clock to 0: the sliders and the panel show the material there, and the
    // preview starts again unless the movie is still good.
    const double zero = 0;
    for (const bool movieValid : {true, false}) {
        lab->Preview().m_preview.m_fPending = 0;
        lab->TimeControls().SetMovieValid(movieValid);
        ASSERT_EQ(CMaterialComposer::TimeChangedCallback(&zero, 1), kErrNone);
        EXPECT_EQ(Text(0), "20");
        EXPECT_EQ(FieldText(0), "20");
        EXPECT_NEAR(texture->Scale().x, 0.2, 1e-6);
        EXPECT_EQ(lab->Preview().m_preview.m_fPending != 0, !movieValid) << movieValid;
        EXPECT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryRestartPreview), kErrNone);
        EXPECT_EQ(lab->Preview().m_preview.m_fPending != 0, !movieValid) << movieValid;
    }
    // A movie frame is evaluated at the clock's time and rendered at once.
    at(2);
    ASSERT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryMovieFrame), kErrNone);
    EXPECT_EQ(Text(0), "80");
    EXPECT_EQ(FieldText(0), "80");
    EXPECT_EQ(lab->Preview().m_preview.m_fPending, 0);
    // The key menus list the material, then the textures of the trays drawn.
    for (const int32_t query : {CTimeControls::kQueryAddKeyMenu, CTimeControls::kQueryDeleteKeyMenu}) {
        ASSERT_EQ(lab->AnswerTimeQuery(query), kErrNone);
        ASSERT_EQ(lab->TimeControls().AnimatedCount(), 2u) << query;
        EXPECT_EQ(lab->TimeControls().Animated(0)->m_pEntryObject, &lab->Material());
        EXPECT_EQ(lab->TimeControls().Animated(1)->m_pEntryObject, texture);
    }
    // Deleting the keys at the current time shows the material as the keys left it.
    ASSERT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryDeleteKeys), kErrNone);
    EXPECT_FALSE(lab->Material().Timelines().HasKeyAt(2));
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTransformTest, ThePanelIsDraggedByItsFrameAndStaysInsideTheWindow)
{
    ASSERT_NE(ShowPanel(), nullptr);
    CElement* panel = lab->TransformPanel();
    const C2iVector start = lab->TransformPanelPlace();
    ASSERT_EQ(panel->Location().TopLeft(), start);
    // It opened inside the window, over none of the lab's controls: the time strip, its buttons and
    // the help line among them.
    const CiRect opened = panel->LocalToPelixDesktop(panel->LocalLocation());
    EXPECT_TRUE(lab->HoElement()->LocalToPelixDesktop(lab->HoElement()->LocalLocation()).Encloses(opened));
    for (const char* control :
        {"time controls", "statustext", "preview", "grid top", "value sliders", "copy"}) {
        const CElement* e = FindChildElement(lab->HoElement(), control);
        ASSERT_NE(e, nullptr) << control;
        const CiRect r = e->LocalToPelixDesktop(e->LocalLocation());
        const bool apart = r.right <= opened.left || opened.right <= r.left || r.bottom <= opened.top
            || opened.bottom <= r.top;
        EXPECT_TRUE(apart) << control;
    }
    const auto drag = [&](int32_t dx, int32_t dy) {
        // A point of the frame between the controls and "ok".
        const C2iVector at = panel->LocalToPelixDesktop(C2iVector(20, 150));
        CLabScript input;
        input->Press(at.x, at.y)
            .Hold(1)
            .Move(at.x + dx, at.y + dy)
            .Move(at.x + dx, at.y + dy)
            .Hold(2)
            .Release();
        input->Begin();
        return PressAt(at);
    };
    EXPECT_EQ(drag(-30, -20), kUITaken);
    const C2iVector moved(start.x - 30, start.y - 20);
    EXPECT_EQ(lab->TransformPanelPlace(), moved);
    EXPECT_EQ(panel->Location().TopLeft(), moved);
    // Far past the window's corner it stops at the edge.
    EXPECT_EQ(drag(-5000, -5000), kUITaken);
    EXPECT_EQ(lab->TransformPanelPlace(), C2iVector(0, 0));
    // Hidden and shown again, it comes back where it was left.
    ASSERT_EQ(Click("ok", "proc edit"), kUITaken);
    ASSERT_EQ(lab->ShowTransformPanel(1, C2iVector(400, 400)), kUITaken);
    EXPECT_EQ(panel->Location().TopLeft(), C2iVector(0, 0));
    EXPECT_EQ(lab->CurrentTray(), 1);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTransformTest, TabsAndTheStandardSwitchLightUnderThePointer)
{
    ASSERT_NE(ShowPanel(), nullptr);
    ASSERT_EQ(lab->CurrentTray(), 0);
    const auto tab = [&](int32_t tray) {
        CElement* element = nullptr;
        static_cast<void>(lab->TransformPanel()->Descendency()->Element(14 + uint32_t(tray), element));
        return CImElement::Cast(element);
    };
    const auto over = [&](const CElement* element) {
        PointInto(element);
        lab->Beat();
    };
    // Another tray's tab lights; the selected tray's does not.
    over(tab(1));
    EXPECT_EQ(ImageEntry(tab(1)), 1u);
    over(tab(0));
    EXPECT_EQ(ImageEntry(tab(0)), 0u);
    EXPECT_EQ(ImageEntry(tab(1)), 0u);
    // The standard switch: entry 2 over the ordinary set, 1 over the standard set, 0 away.
    CImElement* standard = CImElement::Cast(FindChildElement(lab->HoElement(), "standard mat"));
    ASSERT_NE(standard, nullptr);
    over(standard);
    EXPECT_EQ(ImageEntry(standard), 2u);
    ASSERT_EQ(lab->ToggleStandardMode(), kUITaken);
    lab->Beat();
    EXPECT_EQ(ImageEntry(standard), 1u);
    over(lab->Slider(0));
    EXPECT_EQ(ImageEntry(standard), 0u);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTransformTest, StepsMoveByHundredthsOrThousandthsAndStopShortOfHalfATurn)
{
    CBaseTexture* texture = ShowPanel();
    ASSERT_NE(texture, nullptr);
    const double scale = texture->Scale().x;
    ASSERT_EQ(lab->StepTransformField(0, 3, false), kErrNone);
    EXPECT_NEAR(texture->Scale().x, scale + 0.03, 1e-12);
    ASSERT_EQ(lab->StepTransformField(0, -2, true), kErrNone);
    EXPECT_NEAR(texture->Scale().x, scale + 0.028, 1e-12);
    ASSERT_EQ(lab->TypedTransformValue("rotate z", 179.5), kUITaken);
    ASSERT_EQ(lab->StepTransformField(5, 1, false), kErrNone);
    EXPECT_NEAR(lab->TransformValue(5), 179.9, 1e-9);
    EXPECT_EQ(FieldText(5), "179.9");
    ASSERT_EQ(lab->StepTransformField(5, -400, false), kErrNone);
    EXPECT_NEAR(lab->TransformValue(5), -179.9, 1e-9);
    EXPECT_EQ(lab->StepTransformField(-1, 1, false), kErrNotFound);
    ASSERT_EQ(Click("ok", "proc edit"), kUITaken);
    EXPECT_FALSE(lab->TransformPanel()->Visible() != 0);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

// The first pixel of a control's picture 0 whose alpha byte is the zone, in the control's own
// coordinates; (-1, -1) when there is none.
C2iVector ZonePoint(CImElement* control, uint32_t zone)
{
    const CImage* image = control->IxImage()->Image(0);
    for (int32_t y = 0; y < image->ActiveArea().Height(); ++y)
        for (int32_t x = 0; x < image->ActiveArea().Width(); ++x) {
            uint32_t argb = 0;
            if (ImageEntryPixel(control, 0, C2iVector(x, y), argb) && argb >> 24 == zone)
                return C2iVector(x, y);
        }
    return C2iVector(-1, -1);
}

TEST_F(MaterialComposerTransformTest, AControlsZonesStepTheirFieldsAndLightUnderThePointer)
{
    CBaseTexture* texture = ShowPanel();
    ASSERT_NE(texture, nullptr);
    Doc().Clock().SetAutoKey(false);
    // A press through the lab's window on the control at a point of its picture, moved sideways by
    // dx, released.
    const auto drag = [&](int32_t control, const C2iVector& local, int32_t dx, bool shift) {
        CImElement* element = lab->TransformControl(control);
        const CiRect place = element->LocalLocation();
        const C2iVector pressed(place.left + local.x, place.top + local.y);
        const C2iVector at = element->LocalToPelixDesktop(pressed);
        CLabScript input;
        if (shift)
            input->Key(px::kKeyShift, true);
        // The press is read once more on its way to the control.
        input->Press(at.x, at.y).Hold(2).Move(at.x + dx, at.y).Move(at.x + dx, at.y).Hold(2).Release();
        if (shift)
            input->Key(px::kKeyShift, false);
        input->Begin();
        return PressAt(at);
    };
    const auto reset = [&] {
        texture->SetScale({0.5, 0.5, 0.5});
        texture->SetOffset({0, 0, 0});
        z3dCQuatL identity = texture->Rotation();
        identity.x = identity.y = identity.z = 0;
        identity.w = 1;
        texture->SetRotation(identity);
    };
    struct SCase {
        int32_t control;
        uint32_t zone;
        std::vector<int32_t> fields;
    };
    const double rest[CMaterialComposer::kTransformFields] = {50, 50, 50, 0, 0, 0, 0, 0, 0};
    for (const SCase& c : {SCase {0, 1, {0, 1, 2}}, SCase {0, 2, {0}}, SCase {0, 3, {2}}, SCase {0, 4, {1}},
             SCase {1, 1, {3}}, SCase {1, 2, {4}}, SCase {1, 3, {5}}, SCase {2, 1, {7}}, SCase {2, 2, {7}},
             SCase {2, 3, {6}}, SCase {2, 4, {6}}, SCase {2, 5, {8}}, SCase {2, 6, {8}}}) {
        SCOPED_TRACE("control " + std::to_string(c.control) + " zone " + std::to_string(c.zone));
        reset();
        CImElement* control = lab->TransformControl(c.control);
        ASSERT_NE(control, nullptr);
        const C2iVector point = ZonePoint(control, c.zone);
        ASSERT_GE(point.x, 0);
        // Under the pointer the zone lights.
        const CiRect r = control->LocalToPelixDesktop(control->LocalLocation());
        px::HeadlessSetCursor(r.left + point.x, r.top + point.y);
        lab->Beat();
        EXPECT_EQ(ImageEntry(control), c.zone);
        EXPECT_EQ(drag(c.control, point, 5, false), kUITaken);
        // Five pixels: a twentieth of scale or offset (shown x 100), five degrees of rotation.
        for (int32_t field = 0; field < CMaterialComposer::kTransformFields; ++field) {
            const bool stepped = std::find(c.fields.begin(), c.fields.end(), field) != c.fields.end();
            EXPECT_NEAR(lab->TransformValue(field), rest[field] + (stepped ? 5 : 0), 1e-6) << field;
        }
        EXPECT_EQ(ImageEntry(control), 0u);
    }
    // Shift steps finely; away from the controls they show their rest pictures.
    reset();
    EXPECT_EQ(drag(0, ZonePoint(lab->TransformControl(0), 2), 5, true), kUITaken);
    EXPECT_NEAR(texture->Scale().x, 0.505, 1e-12);
    PointInto(lab->Slider(0));
    lab->Beat();
    EXPECT_EQ(ImageEntry(lab->TransformControl(0)), 0u);
    // A pixel of no zone (alpha 255, or alpha 0) starts no drag.
    reset();
    CImElement* scale = lab->TransformControl(0);
    const C2iVector border = ZonePoint(scale, 0xFF);
    ASSERT_GE(border.x, 0);
    drag(0, border, 5, false);
    EXPECT_DOUBLE_EQ(texture->Scale().x, 0.5);
    CImNavigator pixels(scale->IxImage()->Image(0), {.changed = true});
    ASSERT_TRUE(pixels.IsValid());
    const C2iVector inZone = ZonePoint(scale, 2);
    CImVector& pixel = pixels.Row(uint32_t(inZone.y))[inZone.x];
    const CImVector kept = pixel;
    pixel = CImVector(uint32_t(kept) & 0x00FFFFFFu);
    drag(0, inZone, 5, false);
    pixel = kept;
    EXPECT_DOUBLE_EQ(texture->Scale().x, 0.5);
    // In automatic key mode a drag keys the control's track.
    Doc().Clock().SetAutoKey(true);
    EXPECT_EQ(drag(2, ZonePoint(lab->TransformControl(2), 5), 3, false), kUITaken);
    EXPECT_TRUE(texture->Timelines().HasKeyAt(Doc().Clock().CurrentTime()));
    Doc().Clock().SetAutoKey(false);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTraysTest, TheBuiltControlsCarryTheirZonesInTheAlphaByte)
{
    ASSERT_NE(lab->TransformPanel(), nullptr);
    struct SCase {
        int32_t control;
        std::vector<uint32_t> alphas; // every alpha of picture 0, in order
    };
    for (const SCase& c :
        {SCase {0, {1, 2, 3, 4, 0xFF}}, SCase {1, {1, 2, 3, 0xFF}}, SCase {2, {1, 2, 3, 4, 5, 6, 0xFF}}}) {
        SCOPED_TRACE(c.control);
        CImElement* control = lab->TransformControl(c.control);
        ASSERT_NE(control, nullptr);
        const CIxImage* list = control->IxImage();
        ASSERT_NE(list, nullptr);
        // The rest picture, a lit and a pressed picture for each zone.
        EXPECT_EQ(list->Entries(), 2 * (c.alphas.size() - 1) + 1);
        std::vector<uint32_t> seen;
        const CImage* image = list->Image(0);
        for (int32_t y = 0; y < image->ActiveArea().Height(); ++y)
            for (int32_t x = 0; x < image->ActiveArea().Width(); ++x) {
                uint32_t argb = 0;
                ASSERT_TRUE(ImageEntryPixel(control, 0, C2iVector(x, y), argb));
                seen.push_back(argb >> 24);
            }
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(seen, c.alphas);
        // The frame is no zone.
        uint32_t corner = 0;
        ASSERT_TRUE(ImageEntryPixel(control, 0, C2iVector(0, 0), corner));
        EXPECT_EQ(corner >> 24, 0xFFu);
    }
}

} // namespace

namespace {

TEST_F(MaterialComposerTraysTest, TrayPreviewsPaintCoarseRowsThenEveryRowAndPicturesAtOnce)
{
    COwnPictureList pictures;
    C3dCImage* picture = nullptr;
    ASSERT_EQ(pictures.List().AddImage(picture, 8, 8), kErrNone);
    OpenOnNothing();
    SetRow(0, CMaterialComposer::kModeTrayA);
    ASSERT_TRUE(lab->TrayPreviewPending(0));
    EXPECT_EQ(lab->TrayPreviewStep(0), CMaterialComposer::kTrayCoarseStep);
    // The coarse pass goes first; then the fine pass; then nothing is left.
    bool fine = false;
    int32_t slices = 0;
    while (lab->RenderTrayPreviews() && slices < 10000) {
        ++slices;
        if (lab->TrayPreviewStep(0) == 1)
            fine = true;
        if (lab->TrayPreviewStep(0) == CMaterialComposer::kTrayCoarseStep) {
            EXPECT_EQ(lab->TrayPreviewRow(0) % CMaterialComposer::kTrayCoarseStep, 0) << slices;
        }
    }
    EXPECT_TRUE(fine);
    EXPECT_FALSE(lab->TrayPreviewPending(0));
    for (int32_t i = 0; i < CMaterialComposer::kTrayPreviews; ++i)
        EXPECT_NE(lab->TrayPreview(0, i), nullptr) << i;

    // A picture tray: its three previews in one slice, the second the picture's alpha in grey.
    ASSERT_EQ(lab->FillPictureMenu(), kErrNone);
    ASSERT_EQ(lab->SetTrayPicture(0, picture->Identity(), CRandom::gs), kErrNone);
    ASSERT_TRUE(lab->TrayPreviewPending(0));
    EXPECT_TRUE(lab->RenderTrayPreviews());
    EXPECT_FALSE(lab->TrayPreviewPending(0));
    EXPECT_FALSE(lab->RenderTrayPreviews());
    CImNavigator grey(lab->TrayPreview(0, 1), {.changed = true});
    ASSERT_TRUE(grey.IsValid());
    const uint32_t alpha = CImNavigator(lab->TrayPreview(0, 0), {.changed = true}).Row(0)[0].A_();
    EXPECT_EQ(grey.Row(0)[0].Get(), 0xFF000000u | alpha * 0x010101u);
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTraysTest, AWaitingKeyStopsTheHeartbeatsTraySlicesAndStaysQueued)
{
    OpenOnNothing();
    SetRow(0, CMaterialComposer::kModeTrayA);
    ASSERT_EQ(lab->TrayPreviewStep(0), CMaterialComposer::kTrayCoarseStep);
    sdltest::PushKey(lab->DestWindow(), SDLK_ESCAPE, true);
    ASSERT_TRUE(CAppl::Appl()->InterruptionInQueue());
    lab->Beat();
    // One slice at most, the rest left for later, the key still there for the program.
    EXPECT_TRUE(lab->TrayPreviewPending(0));
    px::Msg msg;
    EXPECT_TRUE(px::PeekMsg(msg, px::kNoWindow, px::kWmKeyDown, px::kWmKeyDown, false));
    CAppl::Appl()->FlushQueue();
    // With nothing waiting one heartbeat finishes the tray's previews.
    lab->Beat();
    EXPECT_FALSE(lab->TrayPreviewPending(0));
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTraysTest, AKeyOnlyInATraysTextureIsAKeyAtTheCurrentTime)
{
    Doc().Clock().SetAutoKey(false);
    OpenOnNothing();
    SetRow(0, CMaterialComposer::kModeTrayA);
    double three = 3;
    Doc().Clock().SetCurrentTime(&three, false);
    Doc().Clock().SetAutoKey(true);
    ASSERT_EQ(lab->KeyNewTexture(lab->TrayTexture(0)), kErrNone);
    Doc().Clock().SetAutoKey(false);
    ASSERT_FALSE(lab->Material().Timelines().HasKeyAt(three));
    for (const auto& [at, found] :
        {std::pair {3.0, true}, std::pair {3.00005, true}, std::pair {3.01, false}}) {
        double now = at;
        Doc().Clock().SetCurrentTime(&now, false);
        EXPECT_EQ(lab->AnswerTimeQuery(CTimeControls::kQueryKeyAtTime), found ? kUITaken : kErrNone) << at;
    }
    ASSERT_EQ(Click("cancel", "time controls"), kUITaken);
}

TEST_F(MaterialComposerTraysTest, TheBuiltFileHoldsTheLabsMenusAndTextLists)
{
    // Each menu: its item count and the separators between its groups.
    struct SMenu {
        int32_t number;
        uint32_t items;
        std::vector<uint32_t> separators; // positions from 1
    };
    const SMenu menus[] = {
        {CMaterialComposer::kPictureMenu, 0, {}}, // the document's pictures, filled at every opening
        {CMaterialComposer::kMappingMenu, 25, {15, 17}},
        {CMaterialComposer::kShadingMenu, 12, {5}},
        {CMaterialComposer::kStandardShadingMenu, 15, {5, 8}},
        {CMaterialComposer::kPreviewMenu, 19, {12, 17}},
    };
    std::unique_ptr<CMenu> mapping;
    for (const SMenu& m : menus) {
        SCOPED_TRACE(m.number);
        CMenu* made = nullptr;
        ASSERT_EQ(CMenu::CreateMenuFromRes(File(), m.number, made, lab->DestWindow()), kErrNone);
        std::unique_ptr<CMenu> menu(made);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->Count(), m.items);
        const CHolder hold(menu.get());
        for (uint32_t i = 0; i < m.items; ++i) {
            const CMenuItem& item = menu->Entries()[i];
            const bool separator
                = std::find(m.separators.begin(), m.separators.end(), i + 1) != m.separators.end();
            EXPECT_EQ((item.m_flags & CMenuItem::kItemSeparator) != 0, separator) << i + 1;
            EXPECT_GT(std::strlen(item.Text()), 0u) << i + 1;
        }
        if (m.number == CMaterialComposer::kMappingMenu)
            mapping = std::move(menu);
    }
    // The mapping flags by position, as the menu marks and toggles them.
    const std::pair<uint32_t, int32_t> flags[] = {{FourCharCode("symT"), 19}, {FourCharCode("repT"), 20},
        {FourCharCode("sclp"), 21}, {FourCharCode("cntt"), 22}, {FourCharCode("decc"), 23},
        {FourCharCode("alps"), 24}, {FourCharCode("pint"), 25}};
    for (const auto& [code, position] : flags)
        EXPECT_EQ(mapping->ItemPosition(code), position) << position;

    // The tray's mapping text names every mode as the mapping menu does: mode + 1, with positions 5
    // and 14 exchanged.
    {
        CIxText texts(*File(), "tray mapping", CIxText::kNoIndex);
        const CIxTxHolder hold(&texts, true);
        ASSERT_EQ(texts.Result(), 0);
        ASSERT_EQ(texts.Entries(), 14u);
        const CHolder menuHold(mapping.get());
        for (uint32_t mode = 0; mode < 14; ++mode) {
            const uint32_t position = mode == 4 ? 14 : mode == 13 ? 5 : mode + 1;
            EXPECT_STREQ(texts.Text(mode), mapping->Entries()[position - 1].Text()) << mode;
        }
    }
    // The help list, the material's default name and the five refraction names.
    const struct {
        const char* name;
        uint32_t entries; // at least
        const char* first;
    } lists[]
        = {{"help", 20, nullptr}, {"time controls menu name", 1, "Material"}, {"refraction names", 5, "Air"}};
    for (const auto& l : lists) {
        CIxText texts(*File(), l.name, CIxText::kNoIndex);
        const CIxTxHolder hold(&texts, true);
        ASSERT_EQ(texts.Result(), 0) << l.name;
        EXPECT_GE(texts.Entries(), l.entries) << l.name;
        if (l.first != nullptr) {
            EXPECT_STREQ(texts.Text(0), l.first) << l.name;
        }
    }
}

} // namespace
