// The edit palette's convert command and the converters it runs, on a new document.
#include "application/editing/ObjectConverter.h"
#include "application/editing/undo/ConvertAction.h"
#include "application/editing/undo/CreateAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/palettes/EditPalette.h"
#include "application/scene/objects/3dGroup.h"
#include "application/shell/PrefsBlock.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/NewDocumentFixture.h"

#include <cmath>
#include <memory>
#include <vector>

// Gives each test a new document with an edit palette attached to its window. Conversions act on
// the selection, so the helpers create or convert through it and hand back the object selected
// afterwards.
class EditPaletteConvertTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        // The preferences block is shared beyond this fixture, so the value is kept here and put
        // back in TearDown.
        savedInView = PrefsBlock().objectsInView;
        PrefsBlock().objectsInView = 0;
        // Alt changes what "convert to plane" makes, so a key left down by an earlier test would
        // alter the result.
        px::HeadlessResetInput();
        palette = std::make_unique<CEditPalette>(&cf, interface);
        ASSERT_EQ(palette->SetDocWindow(window.get()), 0);
    }
    void TearDown() override
    {
        // The palette was given the window of the base fixture, so it goes first, in the reverse
        // order of SetUp.
        palette.reset();
        px::HeadlessResetInput();
        PrefsBlock().objectsInView = savedInView;
        NewDocumentTest::TearDown();
    }

    // The create palette's click on an icon: the one object it made, selected alone.
    C3dObject* Create(const char* name, intptr_t par0 = 0)
    {
        CUIMessage message(CUIMessage::kCommand, name, "", "create palette", 0);
        message.SetPar0(par0);
        int32_t result = 0;
        // The return value says whether the message was recognised as a create command. The
        // outcome of the creation itself goes into result.
        EXPECT_TRUE(window->HandleCreateMessage(message, result));
        const auto selected = Selected();
        EXPECT_EQ(selected.size(), 1u);
        // The expectation above reports a wrong count but does not stop, so an empty selection
        // must be caught here before its first entry is read.
        return selected.empty() ? nullptr : selected[0];
    }
    // Tests compare this pointer before and after a command: the same action on top means that no
    // undo step was pushed.
    CUndoableAction* TopUndo() { return Doc().UndoRing().TopAction(); }

    // Converts the selection and answers the one object selected afterwards.
    C3dObject* ConvertSelected(const char* name)
    {
        // The new object becomes the selection, so calls can be chained: the next conversion works
        // on what this one made.
        EXPECT_EQ(palette->ConvertObjects(name), 0);
        const auto selected = Selected();
        EXPECT_EQ(selected.size(), 1u);
        return selected.empty() ? nullptr : selected[0];
    }

    static C3dVector SizeOf(C3dObject* object)
    {
        C3dVector size;
        object->Size(size);
        return size;
    }

    uint8_t savedInView = 0;
    std::unique_ptr<CEditPalette> palette;
};

TEST_F(EditPaletteConvertTest, ASphereToASphereMakesNothingAndPushesNoUndoStep)
{
    C3dObject* sphere = Create("sphere");
    CUndoableAction* before = TopUndo();
    // Together with the unchanged undo step, the unchanged count rules out that a new sphere was
    // made and quietly left in the document.
    const uint32_t count = Doc().ObjectSystem()->Count();
    EXPECT_EQ(palette->ConvertObjects("convert to sphere"), 0);
    EXPECT_EQ(TopUndo(), before);
    EXPECT_EQ(Doc().ObjectSystem()->Count(), count);
    EXPECT_TRUE(InScene(sphere));
    // A name of no conversion changes nothing either.
    EXPECT_EQ(palette->ConvertObjects("convert to teapot"), 0);
    EXPECT_EQ(TopUndo(), before);
}

TEST_F(EditPaletteConvertTest, EachConversionMakesItsKindInTheOldPlaceAndUndoRedoSwapThem)
{
    struct SRow {
        const char* command;
        // The class tag alone does not tell the kinds apart: 'cone' is both the cone and the spot
        // light, and 'cube' is both the cube and the parallel light. The family decides.
        uint32_t family;
        uint32_t classTag;
    };
    const SRow rows[] = {
        {"convert to plane", C3dBase::kFamObject, FourCharCode("plne")},
        {"convert to metaball", C3dBase::kFamObject, FourCharCode("blob")},
        {"convert to torus", C3dBase::kFamObject, FourCharCode("toru")},
        {"convert to cylinder", C3dBase::kFamObject, FourCharCode("cylr")},
        {"convert to cube", C3dBase::kFamObject, FourCharCode("cube")},
        {"convert to pyramid", C3dBase::kFamObject, FourCharCode("pyra")},
        {"convert to cone", C3dBase::kFamObject, FourCharCode("cone")},
        {"convert to disk", C3dBase::kFamObject, FourCharCode("circ")},
        {"convert to square", C3dBase::kFamObject, FourCharCode("sqre")},
        {"convert to stone", C3dBase::kFamObject, FourCharCode("tmsh")},
        {"convert to terrain", C3dBase::kFamObject, FourCharCode("hfld")},
        {"convert to sym lattice", C3dBase::kFamObject, FourCharCode("symh")},
        {"convert to tree", C3dBase::kFamObject, FourCharCode("tree")},
        {"convert to radial light", C3dBase::kFamLight, FourCharCode("sphr")},
        {"convert to spot light", C3dBase::kFamLight, FourCharCode("cone")},
        {"convert to square spot light", C3dBase::kFamLight, FourCharCode("pyrm")},
        {"convert to parallel light", C3dBase::kFamLight, FourCharCode("cube")},
        {"convert to round parallel light", C3dBase::kFamLight, FourCharCode("cyln")},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.command);
        C3dObject* sphere = Create("sphere");
        ASSERT_NE(sphere, nullptr);
        // The objects of the rows before keep no selected flag.
        for (uint32_t i = 0; i < Doc().ObjectSystem()->Count(); ++i) {
            C3dBase* element = nullptr;
            // ObjectAt answers 0 when it has filled in the element. The cast passes over elements
            // that are not scene objects and so have no selection to clear.
            if (Doc().ObjectSystem()->ObjectAt(i, element) == 0)
                if (auto* object = dynamic_cast<C3dObject*>(element); object != nullptr && object != sphere)
                    object->Deselect();
        }
        // Moved off the origin, so that a new object simply left at the origin would fail the
        // position check.
        sphere->SetLinkPosition(C3dVector(3, 1, -2), false);
        // Read before the conversion, while the sphere is still in the scene.
        const C3dVector at = World(sphere);
        C3dObject* made = ConvertSelected(row.command);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->FamilyTag(), row.family);
        EXPECT_EQ(made->ClassTag(), row.classTag);
        EXPECT_TRUE(InScene(made));
        EXPECT_FALSE(InScene(sphere));
        // A tree's origin lies at its foot: its box takes the old object's place instead.
        if (row.classTag != FourCharCode("tree"))
            ExpectNear(World(made), at);
        EXPECT_NE(palette->HoldingSystem(), nullptr);
        // The system exists after the command but is empty. The original is not kept there, yet
        // the undo step below can still bring it back.
        EXPECT_EQ(palette->HoldingSystem()->Count(), 0u);
        // One undo step puts the sphere back, redo the new object.
        ASSERT_EQ(Doc().UndoRing().Undo(), 0);
        EXPECT_TRUE(InScene(sphere));
        EXPECT_FALSE(InScene(made));
        ASSERT_EQ(Doc().UndoRing().Redo(), 0);
        EXPECT_TRUE(InScene(made));
        EXPECT_FALSE(InScene(sphere));
    }
}

TEST_F(EditPaletteConvertTest, ARadialLightBecomesASphereAndLightAndBackKeepTheLightMaterial)
{
    C3dObject* light = Create("radial light");
    ASSERT_NE(light, nullptr);
    C3dObject* sphere = ConvertSelected("convert to sphere");
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->FamilyTag(), C3dBase::kFamObject);
    EXPECT_EQ(sphere->ClassTag(), FourCharCode("sphr"));
    // The family number follows the conversion: 0 for the ordinary object here and 3 for the light
    // further down.
    EXPECT_EQ(sphere->Family(), 0);
    ASSERT_NE(sphere->Material(), nullptr);
    EXPECT_EQ(sphere->Material()->Flags() & C3dMaterial::kFlagTracerEvaluated, 0u);
    EXPECT_EQ(sphere->Material()->ValueComponent(C3dMaterial::kTrans).a, 0.0f);

    // The sphere is still selected from the conversion before, so this turns that very sphere back
    // into a light.
    C3dObject* back = ConvertSelected("convert to radial light");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FamilyTag(), C3dBase::kFamLight);
    EXPECT_EQ(back->Family(), 3);
    ASSERT_NE(back->Material(), nullptr);
    // An own copy, not the sphere's material.
    EXPECT_NE(back->Material(), sphere->Material());
    EXPECT_NE(back->Material()->Flags() & C3dMaterial::kFlagTracerEvaluated, 0u);
    EXPECT_EQ(back->Material()->ValueComponent(C3dMaterial::kTrans).a, 0.5f);
    // Both bits are required. Comparing with the full mask fails when one is missing, which a test
    // for non-zero would let through.
    EXPECT_EQ(back->Flags2() & 0x1100u, 0x1100u);
}

// A cube cannot keep a height of zero, so that side becomes 0.01, while the two other sides are
// taken over unchanged.
TEST_F(EditPaletteConvertTest, AFlatObjectMadeACubeGetsAHundredthForItsZeroSize)
{
    for (const char* flat : {"2d Hface", "2d Hdisk"}) {
        SCOPED_TRACE(flat);
        C3dObject* object = Create(flat);
        ASSERT_NE(object, nullptr);
        // Makes sure that the starting object really is flat in y. Otherwise the 0.01 found later
        // would say nothing about the special case.
        EXPECT_NEAR(SizeOf(object).y, 0, 1e-12);
        C3dObject* cube = ConvertSelected("convert to cube");
        ASSERT_NE(cube, nullptr);
        const C3dVector size = SizeOf(cube);
        EXPECT_NEAR(size.x, SizeOf(object).x, 1e-9);
        EXPECT_NEAR(size.y, 0.01, 1e-9);
        EXPECT_NEAR(size.z, SizeOf(object).z, 1e-9);
    }
}

TEST_F(EditPaletteConvertTest, AltMakesSlabsAndCopiesTheOffsetMatrixUnchanged)
{
    C3dObject* sphere = Create("sphere");
    ASSERT_NE(sphere, nullptr);
    sphere->SetLinkPosition(C3dVector(1, 2, 3), false);
    // Three different sides and three different coordinates, so that swapped axes or a uniform
    // scale would show up in the matrix comparison.
    sphere->SetSize(C3dVector(3, 1, 2));
    // A copy taken before the conversion, so that whatever happens to the sphere afterwards cannot
    // change the values compared.
    const C34Matrix offset = sphere->Placement().OffsetMatrix();
    // Alt is looked up while the command runs, so it is pressed just before the call and released
    // right after it.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    C3dObject* slab = ConvertSelected("convert to plane");
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(slab->ClassTag(), FourCharCode("slab"));
    // The switch records the last choice: 0 after a slab and 1 after a plane, as the end of this
    // test shows.
    EXPECT_EQ(palette->ConvertToPlaneSwitch(), 0);
    // The twelve entries are compared exactly and without tolerance, because the matrix is to be
    // copied and not computed anew from size and position.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(slab->Placement().OffsetMatrix().m[i], offset.m[i]) << i;
    // A slab stays a slab with Alt; without Alt it becomes a plane.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    CUndoableAction* before = TopUndo();
    // With Alt the target is a slab, which the selected object already is, so nothing is made and
    // the slab stays selected for the conversion that follows.
    EXPECT_EQ(palette->ConvertObjects("convert to plane"), 0);
    EXPECT_EQ(TopUndo(), before);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    C3dObject* plane = ConvertSelected("convert to plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->ClassTag(), FourCharCode("plne"));
    EXPECT_EQ(palette->ConvertToPlaneSwitch(), 1);
}

TEST_F(EditPaletteConvertTest, AGroupConvertsItsMembersButNotCamerasPathsOrLinkedChildren)
{
    C3dObject* a = AddSphere(C3dVector(-4, 0, 0), 2);
    C3dObject* b = AddSphere(C3dVector(4, 0, 0), 2);
    Select({a, b});
    C3dObject* group = nullptr;
    ASSERT_EQ(window->GroupSelection({.outGroup = &group, .centre = true, .recordUndo = true}), 0);
    ASSERT_NE(group, nullptr);
    // A linked child of the group stays what it is.
    C3dObject* linked = AddSphere(C3dVector(0, 5, 0), 1);
    ASSERT_EQ(linked->LinkTo(group, {.keepKeys = true}), 0);
    // This flag separates a linked child from a member of the group. Both are children of the
    // group, and without the flag the sphere would be converted with the other two.
    linked->SetFlags2(C3dObject::kLinkedChild, true);
    // The group alone is selected, so its members can be reached only by going down through it.
    Select({group});

    CUndoableAction* before = TopUndo();
    EXPECT_EQ(palette->ConvertObjects("convert to cube"), 0);
    EXPECT_NE(TopUndo(), before);
    EXPECT_TRUE(InScene(group));
    EXPECT_TRUE(group->IsGroup());
    EXPECT_FALSE(InScene(a));
    EXPECT_FALSE(InScene(b));
    EXPECT_TRUE(InScene(linked));
    EXPECT_EQ(linked->Parent(), group);
    uint32_t cubes = 0;
    for (uint32_t i = 0; i < group->ChildCount(); ++i) {
        C3dObject* child = group->ChildAt(i);
        if (child == linked)
            continue;
        EXPECT_EQ(child->ClassTag(), FourCharCode("cube"));
        // The new members must not carry the flag, or a later conversion of the group would pass
        // them over.
        EXPECT_EQ(child->Flags2() & C3dObject::kLinkedChild, 0u);
        ++cubes;
    }
    EXPECT_EQ(cubes, 2u);
    // Two cubes and the linked sphere: the originals have left the group and are not merely joined
    // by their replacements.
    EXPECT_EQ(group->ChildCount(), 3u);

    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_TRUE(InScene(a));
    EXPECT_TRUE(InScene(b));
    // Undo has to restore the place in the group as well as the presence in the scene. The count
    // of 3 below shows that the cubes have left again.
    EXPECT_EQ(a->Parent(), group);
    EXPECT_EQ(b->Parent(), group);
    EXPECT_EQ(group->ChildCount(), 3u);
}

TEST_F(EditPaletteConvertTest, CamerasAndPathsInTheSelectionAreSkipped)
{
    C3dObject* sphere = AddSphere(C3dVector(0, 0, 0), 2);
    C3dObject* camera = Doc().ActiveCamera();
    ASSERT_NE(camera, nullptr);
    C3dObject* path = nullptr;
    // CreatePath answers 0 on success and leaves the new path selected, which is how the test gets
    // hold of it. On failure the pointer stays null and the assertion below ends the test.
    if (window->CreatePath() == 0)
        path = Selected().empty() ? nullptr : Selected()[0];
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->ClassTag(), C3dObject::kClassPath);
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    ASSERT_EQ(Doc().Selection().Add(sphere, false), 0);
    ASSERT_EQ(Doc().Selection().Add(path, false), 0);
    // The two objects to be skipped come after the sphere, so the command has to pass over them
    // and carry on instead of stopping.
    ASSERT_EQ(Doc().Selection().Add(camera, false), 0);
    EXPECT_EQ(palette->ConvertObjects("convert to cone"), 0);
    EXPECT_TRUE(InScene(path));
    EXPECT_TRUE(InScene(camera));
    EXPECT_EQ(path->ClassTag(), C3dObject::kClassPath);
    EXPECT_FALSE(InScene(sphere));
    // The cones are counted within the selection, because the path and the camera may still be
    // selected beside the new object.
    uint32_t cones = 0;
    for (C3dObject* object : Selected())
        cones += object->ClassTag() == FourCharCode("cone") ? 1 : 0;
    EXPECT_EQ(cones, 1u);
}

TEST_F(EditPaletteConvertTest, TwoObjectsAreOneUndoStepAndBothReturn)
{
    C3dObject* a = AddSphere(C3dVector(-2, 0, 0), 1);
    C3dObject* b = AddSphere(C3dVector(2, 0, 0), 1);
    Select({a, b});
    EXPECT_EQ(palette->ConvertObjects("convert to pyramid"), 0);
    // The new objects are noted now, since their pointers are needed after undo has taken them out
    // of the scene.
    const auto made = Selected();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FALSE(InScene(a));
    EXPECT_FALSE(InScene(b));
    // A single undo must bring both spheres back. With one step per object, one of them would
    // still be missing here.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_TRUE(InScene(a));
    EXPECT_TRUE(InScene(b));
    for (C3dObject* object : made)
        EXPECT_FALSE(InScene(object));
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    for (C3dObject* object : made)
        EXPECT_TRUE(InScene(object));
}

// A sphere whose animation cannot be copied, so that converting it to another kind fails after the
// new object was made.
class CUncopiableSphere : public C3dSphere {
public:
    // The override reports failure and touches neither object. The rest is inherited, so the
    // object still counts as a sphere when a conversion looks at its kind.
    int32_t CopyTimelineRangeTo(C3dAnimBase&, int32_t, int32_t) const override { return kErrMemory; }
};

TEST_F(EditPaletteConvertTest, AFailedConversionLeavesNoHalfBuiltObjectAndFinishesWhatWasConverted)
{
    auto* broken = new CUncopiableSphere;
    ASSERT_TRUE(broken->IsValid());
    ASSERT_EQ(Doc().ObjectSystem()->Register(broken), 0);
    broken->SetDefaults();
    broken->SetSize(C3dVector(2, 2, 2));
    C3dObject* good = AddSphere(C3dVector(5, 0, 0), 2);

    // The converter alone: the new object is taken away again, the old one stays as it was.
    {
        // The action stands by itself and is not pushed on the undo ring, so what the converter
        // enters in it can be examined directly.
        CConvertAction action(Doc().ObjectSystem());
        ASSERT_TRUE(action.IsValid());
        CObjectConverter converter(*window, nullptr, &action, {});
        const uint32_t count = Doc().ObjectSystem()->Count();
        C3dObject* made = nullptr;
        // Goes past the creation of the cube and fails when the animation is copied, so there is a
        // finished object to take away again.
        EXPECT_EQ(converter.ConvertToCube(*broken, made), kErrMemory);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Count(), count);
        EXPECT_TRUE(converter.Made().empty());
        // The object must leave the action too. An entry left behind would let undo or redo reach
        // an object that is no longer there.
        EXPECT_EQ(action.CreateAction()->ObjectCount(), 0u);
        EXPECT_TRUE(InScene(broken));
    }

    // The command walks from the last selected to the first: the good sphere is converted, then the
    // broken one fails. The conversion done is one undo step and the selection.
    Select({broken, good});
    CUndoableAction* before = TopUndo();
    // The error is returned although a conversion took place, so a caller cannot conclude from it
    // that the document is unchanged.
    EXPECT_EQ(palette->ConvertObjects("convert to cube"), kErrMemory);
    EXPECT_NE(TopUndo(), before);
    EXPECT_FALSE(InScene(good));
    EXPECT_TRUE(InScene(broken));
    // The broken sphere keeps its selected flag; the cube joins it.
    const auto selected = Selected();
    ASSERT_EQ(selected.size(), 2u);
    // The order of the two in the selection is not taken for granted: the one that is not the
    // broken sphere must be the cube.
    C3dObject* cube = selected[0] == broken ? selected[1] : selected[0];
    EXPECT_EQ(cube->ClassTag(), FourCharCode("cube"));
    EXPECT_TRUE(InScene(cube));
    EXPECT_EQ(palette->HoldingSystem()->Count(), 0u);
    // The next command leaves the first one's originals alone.
    Select({broken});
    // The broken object is a sphere already, so this makes nothing, copies nothing and succeeds.
    // No step is pushed either, so the undo that follows reverses the earlier cube conversion.
    EXPECT_EQ(palette->ConvertObjects("convert to sphere"), 0);
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_TRUE(InScene(good));
    EXPECT_FALSE(InScene(cube));
}
