// The texture preset menu, the random texture and the answer to an editor that opened the palette.
#include "tests/application/presets/ObjMatPresetsDocumentFixture.h"

#include "application/materials/texture/3dTexture.h"
#include "application/ui/Menu.h"
#include "application/ui/UIMessage.h"
#include "framework/spool/ResTypeTable.h"

#include <string>
#include <vector>

namespace {

// What the scripted menu choice picks: the submenu of that index and the position in it.
struct SMenuChoice {
    // A negative index stands for a menu closed without a choice, and it is the default.
    int32_t submenu = -1;
    int32_t position = 0;
};
// The tracker is a plain function that gets nothing from the test object, so the scripted choice
// reaches it through this variable. SetUp resets it, so no choice carries over from one test to
// the next.
SMenuChoice gChoice;

bool Choose(CMenu& menu, CMenu* const* submenus, uint32_t count, const C2iVector&, intptr_t, CMenu*& chosen,
    int32_t& position)
{
    // An index past the last submenu counts as no choice too: with two submenus, 2 is refused. On
    // false, chosen and position stay untouched.
    if (gChoice.submenu < 0 || uint32_t(gChoice.submenu) >= count)
        return false;
    static_cast<void>(menu);
    chosen = submenus[gChoice.submenu];
    position = gChoice.position;
    return true;
}

std::vector<std::string> Texts(CMenu& menu)
{
    std::vector<std::string> out;
    // Entries are read only while the menu is held. A menu that cannot be held gives an empty
    // list.
    const CHolder hold(&menu);
    for (uint32_t i = 0; hold.IsHeld() && i < menu.Count(); ++i)
        out.emplace_back(menu.Entries()[i].Text());
    return out;
}

} // namespace

// Adds two hooks to the document fixture: a listener that records the UI messages sent through cf,
// and a menu tracker that answers from gChoice instead of a user. The palette starts with texture
// presets, so a material test has to switch the kind itself.
class ObjMatPresetsEditorsTest : public ObjMatPresetsDocumentTest {
protected:
    void SetUp() override
    {
        ObjMatPresetsDocumentTest::SetUp();
        // The test's own address serves as the key. Listen casts it back to reach heard, and
        // TearDown removes the target by the same value, so the entry must not outlive the test
        // object.
        ASSERT_TRUE(cf.AddTarget(intptr_t(this), &Listen));
        CObjMatPresets::SetMenuTracker(&Choose);
        gChoice = SMenuChoice();
        palette->SetKind(kTexturePresets);
    }
    void TearDown() override
    {
        // Both hooks go before the base fixture tears down the palette and the window, so nothing
        // sent during that work reaches this object.
        CObjMatPresets::SetMenuTracker(nullptr);
        cf.RemoveTarget(intptr_t(this));
        ObjMatPresetsDocumentTest::TearDown();
    }
    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        // Other kinds of entry parameters fail the cast and are ignored. A UI message is kept as
        // group/name, for example "edit light/record undo".
        if (const auto* message = dynamic_cast<const CUIMessage*>(parms))
            reinterpret_cast<ObjMatPresetsEditorsTest*>(self)->heard.push_back(
                std::string(message->m_group) + "/" + message->m_name);
        return 0;
    }
    // Texture presets named by names in the collection of that user folder (nullptr: no description).
    void TextureCollection(const std::string& folder, const std::vector<const char*>& names)
    {
        OpenUserCollection(folder);
        for (uint32_t i = 0; i < names.size(); ++i) {
            // Cleared so that the name left by the previous add cannot pass for the one set in the
            // dialog for this preset.
            palette->WorkTexture()->SetName("");
            ASSERT_TRUE(add->SetName(names[i] ? names[i] : "x"));
            ASSERT_EQ(palette->AddPreset(), 26);
            if (!names[i]) {
                int32_t identity = 0;
                int32_t mark = 0;
                ASSERT_TRUE(palette->PresetAt(palette->PresetCount() - 1, identity, mark));
                ASSERT_TRUE(palette->Collection()->RemoveResEntry(CResRef("txtpresetdesc", identity)));
            }
        }
        ASSERT_EQ(palette->CloseCollection(), 0);
    }

    std::vector<std::string> heard;
};

TEST_F(ObjMatPresetsEditorsTest, TheMenuListsEachCollectionWithItsDescribedPresetsInNaturalOrder)
{
    TextureCollection("Rocks", {"granite", "Stone 10", "Stone 2"});
    // A second collection of the same folder whose preset has no description.
    {
        const std::string path = Folder(User(), "Rocks") + "/Bare.qvt";
        // WriteTexture stores the texture alone, without the description that AddPreset would add.
        // The scope ends here so that the environment is gone before the menus are built from the
        // folder.
        CResourceEnv env(
            CFileSp(path.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, "Tel6", "Tqvt");
        ASSERT_TRUE(env.IsValid());
        ASSERT_EQ(palette->WriteTexture(*palette->WorkTexture(), &env), 0);
    }
    UseFolder(Folder(User(), "Rocks"));
    ASSERT_TRUE(palette->m_textureMenuStale);
    ASSERT_EQ(palette->BuildTextureMenus(), 0);
    EXPECT_FALSE(palette->m_textureMenuStale);
    ASSERT_NE(palette->TextureMenu(), nullptr);
    EXPECT_EQ(Texts(*palette->TextureMenu()), (std::vector<std::string> {"Bare", "Rocks"}));
    ASSERT_EQ(palette->TextureSubmenus().size(), 2u);
    // The preset in Bare has no description, so it gets no entry, yet its collection still gets a
    // submenu.
    EXPECT_TRUE(Texts(*palette->TextureSubmenus()[0].menu).empty());
    // Digits compare as numbers, so 2 comes before 10, where plain text order would put "Stone 10"
    // first. The entry shows "Granite" while the stored name stays "granite", as the pick below
    // proves.
    EXPECT_EQ(Texts(*palette->TextureSubmenus()[1].menu),
        (std::vector<std::string> {"Granite", "Stone 2", "Stone 10"}));

    // Picking "Granite": the work texture reads it under its stored name.
    palette->WorkTexture()->SetName("");
    // The submenu index counts from 0, the position from 1: {1, 1} is the second submenu, Rocks,
    // and its first entry. A pick answers 26, no choice answers 0.
    gChoice = {1, 1};
    EXPECT_EQ(palette->PickTextureFromMenu(C2iVector(5, 5), 0), 26);
    EXPECT_STREQ(palette->WorkTexture()->Name(), "granite");
    gChoice = {};
    EXPECT_EQ(palette->PickTextureFromMenu(C2iVector(5, 5), 0), 0);

    // Adding a texture preset makes the next request rebuild the menu.
    palette->SetKind(kTexturePresets);
    UseFolder(Folder(User(), "Rocks"));
    palette->SetCategory(1);
    ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    ASSERT_TRUE(add->SetName("Stone 3"));
    ASSERT_EQ(palette->AddPreset(), 26);
    EXPECT_TRUE(palette->m_textureMenuStale);
    ASSERT_EQ(palette->CloseCollection(), 0);
    ASSERT_EQ(palette->BuildTextureMenus(), 0);
    EXPECT_EQ(Texts(*palette->TextureSubmenus()[1].menu),
        (std::vector<std::string> {"Granite", "Stone 2", "Stone 3", "Stone 10"}));
}

TEST_F(ObjMatPresetsEditorsTest, ARandomTextureFromOnePresetAlwaysReadsItAndFromNoneReadsNothing)
{
    TextureCollection("Single", {"Only"});
    UseFolder(Folder(User(), "Single"));
    std::unique_ptr<C3dTexture> texture(C3dTexture::CreateDefault());
    for (int i = 0; i < 4; ++i) {
        // Cleared in every pass, so each of the four matches proves a new read and not a name left
        // from the pass before.
        texture->SetName("");
        ASSERT_EQ(palette->LoadRandomTexture(*texture), 0);
        EXPECT_STREQ(texture->Name(), "Only");
    }
    EXPECT_EQ(palette->Collection(), nullptr);
    // An empty collection: nothing read, 0.
    UseFolder(Folder(User(), "Empty"));
    // A marker name: it would be lost if an empty collection still wrote to the texture.
    texture->SetName("kept");
    EXPECT_EQ(palette->LoadRandomTexture(*texture), 0);
    EXPECT_STREQ(texture->Name(), "kept");
}

TEST_F(ObjMatPresetsEditorsTest, AnEditorWithoutResultByteGetsTheMaterialAndBothMessages)
{
    palette->SetKind(kMaterialPresets);
    std::unique_ptr<C3dMaterial> light(C3dMaterial::CreateDefault());
    // With a null result byte the answer reaches the editor through messages. The palette keeps
    // the material's address from here until ApplyToEditor, so light must live that long.
    ASSERT_EQ(palette->OpenForMaterials("edit light", light.get(), nullptr), 0);
    palette->WorkMaterial()->SetName("Glow");
    // Drops whatever opening the palette sent, so the list below holds only what applying causes.
    heard.clear();
    EXPECT_TRUE(palette->ApplyToEditor(false));
    // The editor's two messages, in order (the time palette may hear of added keys between them).
    std::vector<std::string> editor;
    // The search covers the joined text because "edit light" is the group of the first message and
    // the name of the second.
    for (const std::string& message : heard)
        if (message.find("edit light") != std::string::npos)
            editor.push_back(message);
    EXPECT_EQ(editor, (std::vector<std::string> {"edit light/record undo", "objmatpresets/edit light"}));
    EXPECT_STREQ(light->Name(), "Glow");
    // Answered once: nothing waits any more.
    EXPECT_FALSE(palette->ApplyToEditor(false));

    // Starts at 0, so the 1 found below was written by ApplyToEditor through the address given on
    // opening. The byte must stay alive until then.
    uint8_t result = 0;
    ASSERT_EQ(palette->OpenForMaterials("mat comp", light.get(), &result), 0);
    EXPECT_TRUE(palette->ApplyToEditor(false));
    EXPECT_EQ(result, 1);
}
