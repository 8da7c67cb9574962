// The deep texture editor opened from the menu puts its texture into the selected objects'
// materials as one undo step, and into the document window's current material.
#include "tests/application/materiallab/DTE2Fixture.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/MaterialAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/primitives/3dCube.h"
#include "framework/foundation/ResultCodes.h"

namespace {

// The texture in slot 0 of a channel, when it is a procedural one.
C3dTexture* TextureIn(const C3dMaterial::SComponentSlots& channel)
{
    // Gives null both for an empty slot and for a texture of another class, so callers test the
    // result before using it.
    return dynamic_cast<C3dTexture*>(channel.textures[0]);
}

// Reads through the object's material without a test for null, as Bump does. SetUp therefore gives
// a material to every object the tests look at.
const C3dMaterial::SComponentSlots& Colour(const C3dObject* object)
{
    return object->Material()->Component(C3dMaterial::kDiffuseColor);
}

const C3dMaterial::CValueComponent& Bump(const C3dObject* object)
{
    return object->Material()->ValueComponent(C3dMaterial::kBump);
}

// Made textures: the maker fails for the call numbered gFailAt (from 1), and the texture made at
// call gKeyFailAt refuses keys.
int32_t gMade = 0;
// Zero means that no call fails, because the count is raised before it is compared and so starts
// at 1.
int32_t gFailAt = 0;
int32_t gKeyFailAt = 0;

// Can be made and put into a material like an ordinary texture, but fails once it is keyed. That
// places the error after the material has already been changed.
class CKeylessTexture : public C3dTexture {
public:
    int32_t AddKey(double, bool&, int32_t) override { return kErrMemory; }
};

C3dTexture* CountedMaker()
{
    // Counted before the failure tests, so a call that returns null is in the count too.
    ++gMade;
    if (gMade == gFailAt)
        return nullptr;
    if (gMade == gKeyFailAt) {
        // CreateDefault would give the plain class, so the subclass is constructed here and given
        // its defaults by hand.
        auto* texture = new CKeylessTexture();
        texture->SetDefaults();
        return texture;
    }
    return C3dTexture::CreateDefault();
}

} // namespace

// Scene for applying the editor's texture: two free spheres, a group of a sphere and a cube, and a
// cube linked to that group. Selecting the group should reach its members but not the linked cube.
class DTE2ApplyTest : public DTE2Test {
protected:
    void SetUp() override
    {
        DTE2Test::SetUp();
        // These are globals and keep their values from one test to the next in the same process.
        gMade = 0;
        gFailAt = 0;
        gKeyFailAt = 0;
        a = Make<C3dSphere>("a");
        b = Make<C3dSphere>("b");
        m1 = Make<C3dSphere>("m1");
        m2 = Make<C3dCube>("m2");
        linked = Make<C3dCube>("linked");
        group = GroupOf({m1, m2});
        ASSERT_EQ(linked->LinkTo(group, {.keepKeys = true}), 0);
        // Makes sure that the link really marked the cube, since this is what sets it apart from
        // the group's members.
        ASSERT_NE(linked->Flags2() & C3dObject::kLinkedChild, 0u);
        for (C3dObject* object : {a, b, m1, m2, linked})
            if (!object->Material())
                object->SetMaterial(C3dMaterial::CreateDefault());
        // Comes after the objects exist, because the walk over the selection follows the
        // document's tables.
        ASSERT_EQ(window->RebuildDocumentTables(true), 0);
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        Fill(editor->WorkingTexture(), 2);
    }
    void Select(std::initializer_list<C3dObject*> objects)
    {
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        for (C3dObject* object : objects)
            ASSERT_EQ(Doc().Selection().Add(object, false), 0);
    }
    bool Untouched(const C3dObject* object) const
    {
        // Looks at the colour channel only: slot 0 is empty and the mode is not the texture one.
        // Bump has to be checked separately.
        return Colour(object).textures[0] == nullptr && Colour(object).mode != CDTE2::kTextureMode;
    }

    C3dObject* a = nullptr;
    C3dObject* b = nullptr;
    C3dObject* m1 = nullptr;
    C3dObject* m2 = nullptr;
    C3dObject* linked = nullptr;
    C3dGroup* group = nullptr;
};

TEST_F(DTE2ApplyTest, OkFromTheMenuGivesEveryUnlinkedObjectItsOwnTextureAsOneUndoStep)
{
    for (C3dObject* object : {a, b, m1, m2, linked})
        ASSERT_TRUE(Untouched(object)) << object->Name();
    // The group stands for m1 and m2, which are not selected themselves. "linked" depends on the
    // group but must be left out.
    Select({a, b, group});
    const CUndoableAction* before = Doc().UndoRing().TopAction();
    ASSERT_EQ(editor->Open(nullptr, 0), 0);
    ASSERT_EQ(Send("ok", "dte"), 26);
    EXPECT_FALSE(editor->Visible());

    std::vector<C3dTexture*> given;
    for (C3dObject* object : {a, b, m1, m2}) {
        SCOPED_TRACE(object->Name());
        C3dTexture* texture = TextureIn(Colour(object));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(Colour(object).mode, CDTE2::kTextureMode);
        // Equal settings but a different pointer: each material owns a copy, so later work in the
        // editor does not change it.
        EXPECT_TRUE(C3dTexture::SameSettings(texture->Data(), editor->WorkingTexture().Data()));
        EXPECT_NE(texture, &editor->WorkingTexture());
        for (C3dTexture* other : given)
            EXPECT_NE(texture, other);
        given.push_back(texture);
        // No component gives bump: the bump channel is left alone.
        EXPECT_EQ(Bump(object).textures[0], nullptr);
    }
    EXPECT_TRUE(Untouched(linked));
    // The current material got one too.
    ASSERT_NE(window->DefaultMaterial(), nullptr);
    C3dTexture* current = TextureIn(window->DefaultMaterial()->Component(C3dMaterial::kDiffuseColor));
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(C3dTexture::SameSettings(current->Data(), editor->WorkingTexture().Data()));
    EXPECT_FALSE(Heard("objinfochanged").empty());
    EXPECT_EQ(editor->PendingAction(), nullptr);

    // One step, undone at once.
    ASSERT_NE(Doc().UndoRing().TopAction(), before);
    ASSERT_NE(dynamic_cast<const CMaterialAction*>(Doc().UndoRing().TopAction()), nullptr);
    // a, b, m1 and m2. Neither the linked cube nor the document window's current material is part
    // of the step.
    EXPECT_EQ(static_cast<const CMaterialAction*>(Doc().UndoRing().TopAction())->Count(), 4u);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    for (C3dObject* object : {a, b, m1, m2, linked})
        EXPECT_TRUE(Untouched(object)) << object->Name();
}

TEST_F(DTE2ApplyTest, TheBumpChannelTakesTheTextureOnlyFromAnActiveComponent)
{
    struct SCase {
        int32_t count;
        bool bump;
    };
    // Every case asks Fill for bump, but with one component no active one carries it. From two on,
    // bump is given.
    for (const SCase& c : {SCase {1, false}, SCase {2, true}, SCase {3, true}}) {
        SCOPED_TRACE(c.count);
        C3dMaterial material;
        material.SetDefaults();
        // Read before the texture goes in, as the value that has to survive when no component
        // gives bump.
        const float strength = material.ValueComponent(C3dMaterial::kBump).a;
        Fill(editor->WorkingTexture(), c.count, true);
        C3dTexture* made = nullptr;
        // Works on a material outside the document, so neither selection nor undo plays a part.
        // The texture made comes back through the second argument.
        ASSERT_EQ(editor->PutIntoMaterial(material, &made), 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(material.Component(C3dMaterial::kDiffuseColor).textures[0], made);
        const C3dMaterial::CValueComponent& bump = material.ValueComponent(C3dMaterial::kBump);
        if (c.bump) {
            // Colour and bump share one texture; no second one is made for the bump channel.
            EXPECT_EQ(bump.textures[0], made);
            EXPECT_EQ(bump.mode, CDTE2::kTextureMode);
            EXPECT_FLOAT_EQ(bump.a, 0.3f);
        } else {
            EXPECT_EQ(bump.textures[0], nullptr);
            EXPECT_NE(bump.mode, CDTE2::kTextureMode);
            EXPECT_FLOAT_EQ(bump.a, strength);
        }
    }
}

TEST_F(DTE2ApplyTest, WithAutomaticKeysEveryMaterialAndItsTextureAreKeyedAndTheTimePaletteToldPerObject)
{
    z3dCAnimManager& clock = Doc().Clock();
    clock.SetAutoKey(true);
    const double at = 1.5;
    clock.SetCurrentTime(&at, false);
    Select({a, group});
    ASSERT_EQ(editor->ApplyToSelection(), 0);
    // Switched off before the checks, so that nothing after the call under test is keyed.
    clock.SetAutoKey(false);
    for (C3dObject* object : {a, m1, m2}) {
        SCOPED_TRACE(object->Name());
        // The material and its texture have separate timelines, and both have to receive a key.
        EXPECT_GT(object->Material()->TimelineKeyCount(0), 0u);
        ASSERT_NE(TextureIn(Colour(object)), nullptr);
        EXPECT_GT(TextureIn(Colour(object))->TimelineKeyCount(0), 0u);
    }
    // One message for each of a, m1 and m2, not one for each key: the texture's key is not
    // announced separately.
    EXPECT_EQ(Heard("added key").size(), 3u);
}

TEST_F(DTE2ApplyTest, NothingSelectedPushesNoStepButFillsTheCurrentMaterial)
{
    C3dMaterial defaults;
    defaults.SetDefaults();
    // A value unlike the default, so that the reset can be seen. Putting in the texture alone
    // would leave it at 0.77.
    window->DefaultMaterial()->ValueComponent(C3dMaterial::kBump).a = 0.77f;
    const CUndoableAction* before = Doc().UndoRing().TopAction();
    ASSERT_EQ(editor->ApplyToSelection(), 0);
    // With no object changed there is no empty step on the undo ring.
    EXPECT_EQ(Doc().UndoRing().TopAction(), before);
    C3dMaterial* current = window->DefaultMaterial();
    // Reset to its defaults, then given the texture.
    EXPECT_FLOAT_EQ(
        current->ValueComponent(C3dMaterial::kBump).a, defaults.ValueComponent(C3dMaterial::kBump).a);
    ASSERT_NE(TextureIn(current->Component(C3dMaterial::kDiffuseColor)), nullptr);
    EXPECT_EQ(current->Component(C3dMaterial::kDiffuseColor).mode, CDTE2::kTextureMode);
    ASSERT_EQ(Heard("objinfochanged").size(), 1u);
    for (C3dObject* object : {a, b, m1, m2})
        EXPECT_TRUE(Untouched(object));
}

TEST_F(DTE2ApplyTest, AnObjectWhoseTextureCannotBeMadeKeepsItsMaterialAndTheWalkGoesOn)
{
    CDTE2::SetTextureMaker(&CountedMaker);
    // The second call fails, which hits whichever object comes second in the document's tables.
    // The test therefore counts the objects left out and does not name one.
    gFailAt = 2;
    Select({a, b, group});
    ASSERT_EQ(editor->ApplyToSelection(), 0);
    // The second object in table order got none; the others did.
    int32_t without = 0;
    for (C3dObject* object : {a, b, m1, m2})
        without += Untouched(object) ? 1 : 0;
    EXPECT_EQ(without, 1);
    // Four calls for the objects, the failed one included, and one for the current material. The
    // failure does not end the walk or change its answer of 0.
    EXPECT_EQ(gMade, 5);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    for (C3dObject* object : {a, b, m1, m2})
        EXPECT_TRUE(Untouched(object)) << object->Name();
}

TEST_F(DTE2ApplyTest, AKeyErrorStopsTheWalkButWhatChangedIsStillOneUndoStep)
{
    CDTE2::SetTextureMaker(&CountedMaker);
    gKeyFailAt = 2;
    z3dCAnimManager& clock = Doc().Clock();
    // The made texture refuses only keys, so the error comes up only while automatic keys are on.
    clock.SetAutoKey(true);
    Select({a, b, group});
    const CUndoableAction* before = Doc().UndoRing().TopAction();
    ASSERT_EQ(editor->Open(nullptr, 0), 0);
    EXPECT_EQ(Send("ok", "dte"), kErrMemory);
    clock.SetAutoKey(false);
    // The editor is hidden and not closed; two objects were changed, the others not.
    EXPECT_FALSE(editor->Visible());
    int32_t changed = 0;
    for (C3dObject* object : {a, b, m1, m2})
        changed += Untouched(object) ? 0 : 1;
    // The second object counts as changed: its texture was already in the material when the key
    // was refused.
    EXPECT_EQ(changed, 2);
    // No call for the remaining objects or for the current material, as the error ends the work
    // before them.
    EXPECT_EQ(gMade, 2);
    EXPECT_TRUE(Heard("objinfochanged").empty());
    // The action was put on the ring in spite of the error, so one undo takes back both objects,
    // the half-finished one included.
    EXPECT_EQ(editor->PendingAction(), nullptr);
    ASSERT_NE(Doc().UndoRing().TopAction(), before);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    for (C3dObject* object : {a, b, m1, m2})
        EXPECT_TRUE(Untouched(object)) << object->Name();
}
