/*
 * Drives the creation commands of a document window and checks the object each run leaves in the
 * scene, along with its undo step, its name counter and the material it got. Click sends a palette
 * message to the window's handler, and Made then reads the new object back from the selection, so
 * most checks rest on a command selecting just what it made. The modifier keys, the queued file
 * answers and the preferences live outside the window, which is why the fixture sets them before
 * each test and puts them back after it. A large parameter table covers the primitives, planes and
 * lights; the single tests cover placement, presets, gradients, animation keys and failures. A
 * second fixture builds its own data file with a shortened name list.
 */
#include "application/editing/undo/CreateAction.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dPath.h"
#include "application/shell/PrefsBlock.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/PoolFailures.h"
#include "tools/restool/ResBuild.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A quarter turn in radians, within about 1e-13 of half pi, well inside the 1e-9 tolerance of the
// matrix checks.
constexpr double kQuarter = 1.570796326795;
// Distance from the director camera's eye, along the third row of its world matrix, at which the
// in-view test expects a sphere.
constexpr double kAhead = 11.31370849898;

// Packs the first four characters into one number, the first in the highest byte, so "cube" gives
// 0x63756265. The code must have at least four readable characters, as nothing checks its length.
uint32_t Tag(const char* code)
{
    // The inner cast to uint8_t comes before the widening, so a character above 127 does not
    // sign-extend into the bytes above it.
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16
        | uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

// The own constants of a material, for comparing copies.
std::vector<float> Constants(const C3dMaterial& material)
{
    // The order is fixed: three floats for each colour component, then one for each value
    // component. Two results can therefore be compared with ==. Textures and flags are left out,
    // so materials that differ only in those compare equal.
    std::vector<float> out;
    for (int32_t i = 0; i < C3dMaterial::kColorComponents; ++i)
        out.insert(out.end(), material.ColorComponent(i).a, material.ColorComponent(i).a + 3);
    // Value components go on counting where the colour components stop, so this loop starts at
    // kColorComponents and not at 0.
    for (int32_t i = C3dMaterial::kColorComponents; i < C3dMaterial::kComponents; ++i)
        out.push_back(material.ValueComponent(i).a);
    return out;
}

// The baseline for a plain material. A new default is built at each call and freed on return; the
// caller gets copied floats, which do not depend on it.
std::vector<float> DefaultConstants()
{
    std::unique_ptr<C3dMaterial> fresh(C3dMaterial::CreateDefault());
    return Constants(*fresh);
}

// A texture whose copies cannot be made, as when memory runs out.
class CUncopiableTexture : public C3dTexture {
public:
    // Always fails, so copying a material that carries this texture on a channel can be made to
    // fail without starving the memory pool.
    int32_t Duplicate(CBaseTexture*& out) const override
    {
        // The output is cleared before the error is returned, so a caller that looks at it finds
        // null and no stale pointer.
        out = nullptr;
        return kErrMemory;
    }
};

// An object that fails its validity check.
class CInvalidSphere : public C3dSphere {
public:
    // Construction succeeds and only this answer is negative, which separates the kErrCreation
    // path of MakeObject from the kErrMemory path of a factory that returns null.
    bool IsValid() const override { return false; }
};

} // namespace

// Fixture for the creation commands. It fixes the two preferences that decide where an object goes
// and which material it gets, so a test changes only the one it is about.
class DocWindowCreateTest : public NewDocumentTest {
protected:
    // The base class goes first because it sets up the document and window; the preferences are
    // saved before they are overwritten.
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        savedInView = PrefsBlock().objectsInView;
        savedDefault = PrefsBlock().defaultTexture;
        // With 0, new objects go to fixed places around the origin, which the heights in the table
        // depend on. The in-view test sets 1.
        PrefsBlock().objectsInView = 0;
        // With 1, a new primitive gets a fresh default material; with 0 it copies the window's
        // template material. Tests about the template switch this to 0 themselves.
        PrefsBlock().defaultTexture = 1;
        px::HeadlessResetInput();
    }
    void TearDown() override
    {
        // Keys and queued file answers are not owned by the window, so one left over would reach
        // the next test and change what its command does.
        px::HeadlessResetInput();
        CPlatform::ClearFileAnswers();
        // Restored before the base class tears down, in the reverse order of SetUp.
        PrefsBlock().objectsInView = savedInView;
        PrefsBlock().defaultTexture = savedDefault;
        NewDocumentTest::TearDown();
    }

    // Sets all three keys at each call, so a key that is not asked for is released: Hold(false,
    // true) after Hold(true, false) leaves Control alone down. The keys then stay as they are for
    // later clicks until the next Hold or reset.
    static void Hold(bool shift, bool control, bool option = false)
    {
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        px::HeadlessSetKeyDown(px::kKeyControl, control);
        px::HeadlessSetKeyDown(px::kKeyAlt, option);
    }

    // The create palette's click on name; the handler's answer (-1 when it did not take the name).
    int32_t Click(const char* name, intptr_t par0 = 0)
    {
        // The message carries the element name and par0 just as a palette click would, so the
        // handler picks the command by name.
        CUIMessage message(CUIMessage::kCommand, name, "", "create palette", 0);
        message.SetPar0(par0);
        int32_t result = 0;
        // Three outcomes can be told apart: kUITaken when something was made, 0 when the name was
        // taken but nothing came of it, and -1 when the handler did not take the name.
        return window->HandleCreateMessage(message, result) ? result : -1;
    }

    // Tests compare this count before and after a command, so objects already in the scene do not
    // matter.
    uint32_t SceneCount() { return Doc().ObjectSystem()->Count(); }

    // Tests keep this pointer and compare it later: the same pointer after a failed command means
    // no step was put on top. The ring owns the action.
    CUndoableAction* TopUndo() { return Doc().UndoRing().TopAction(); }

    // The one object a command just made: the selection.
    C3dObject* Made()
    {
        // An EXPECT is used because ASSERT macros need a function that returns void. An empty
        // selection gives null and a failed expectation, so callers check the pointer before using
        // it.
        const auto selected = Selected();
        EXPECT_EQ(selected.size(), 1u);
        return selected.empty() ? nullptr : selected[0];
    }

    // The object's size along its own axes and its rotation, from the folded own matrix.
    static void SizeAndTurn(C3dObject& object, C3dVector& size, C34Matrix& turn)
    {
        // Each row of the own matrix is a rotation axis multiplied by a scale. The row's length
        // gives the scale back; the scale times the shape box's extent is the size, and the row
        // divided by its length is the pure turn. A row (0, 0.5, 0) with an extent of 2 gives a
        // size of 1 and the axis (0, 1, 0).
        const C34Matrix& own = object.Placement().OwnMatrix();
        const C3dVector extent = object.ShapeBox().Extent();
        const double e[3] = {extent.x, extent.y, extent.z};
        double s[3] = {};
        // The loop writes only entries 0 to 8, so the identity fills whatever else the matrix
        // holds.
        turn.SetIdentity();
        for (int r = 0; r < 3; ++r) {
            const double length = std::sqrt(own.m[r * 3] * own.m[r * 3] + own.m[r * 3 + 1] * own.m[r * 3 + 1]
                + own.m[r * 3 + 2] * own.m[r * 3 + 2]);
            s[r] = length * e[r];
            // A row of length 0 has no direction; it becomes a zero row instead of a division by
            // zero.
            for (int c = 0; c < 3; ++c)
                turn.m[r * 3 + c] = length > 0 ? own.m[r * 3 + c] / length : 0;
        }
        size.Set(s[0], s[1], s[2]);
    }

    // Preference values from before the test, written back in TearDown.
    int32_t savedInView = 0;
    int32_t savedDefault = 1;
};

// ---------------------------------------------------------------------------------------------
// The table of commands.

struct SCreateRow {
    // The name that Click sends. It is also the text by which a failing row is recognised.
    const char* element;
    // Sent along with the message. In the table it matters for the planes, where 0 gives the flat
    // "plne" and 1 the thick "slab".
    intptr_t par0;
    bool shift;
    bool control;
    // Family and class as four-character codes, turned into numbers by Tag when they are compared.
    const char* family;
    const char* cls;
    // Size along the object's own axes, before the turn, so a turned object may stand on an axis
    // other than y.
    C3dVector size;
    // Euler angles in radians, passed to SetFromEulerAngles to build the matrix the object's turn
    // is compared with.
    C3dVector rotation;
    // World height of the object's position. For "plne" and "slab" it is the lower end of a band
    // 0.001 high; for the others it must match exactly.
    double y0;
    // The number Family() must return, separate from the four-character family code above.
    int32_t objectFamily;
    // Index of the name counter that the command must raise by one. Commands that make the same
    // kind share it, as "sphere" and "ellipsoid" share 1.
    uint32_t name;
    // 1 when the object copies the template material while defaultTexture is 0, and 0 when it does
    // not, as with the lights.
    int32_t mode;
};

// GoogleTest finds this overload by the argument's type and prints the row with it, instead of a
// dump of the struct's bytes.
void PrintTo(const SCreateRow& row, std::ostream* os)
{
    *os << row.element << " par0 " << row.par0 << (row.shift ? " shift" : "")
        << (row.control ? " control" : "");
}

// Joins the fixture's helpers with the row parameter, so SetUp and TearDown run around each row.
class DocWindowCreateTable : public DocWindowCreateTest, public testing::WithParamInterface<SCreateRow> { };

// Runs one command from the table and checks all its results: tags, size, turn, place, name
// counter, material and undo step.
TEST_P(DocWindowCreateTable, MakesTheObjectOfTheRow)
{
    const SCreateRow& row = GetParam();
    // A marker in the template material shows whether MakeObject copied it.
    PrefsBlock().defaultTexture = 0;
    // The marker must be in place before the click, since the copy is taken while the object is
    // made. 0.125 is exact in a float, so the later == is reliable.
    window->DefaultMaterial()->ColorComponent(C3dMaterial::kAmbientColor).a[0] = 0.125f;
    // Read before the click; the check below is on the difference.
    const int32_t counter = window->NameCounter(row.name);
    const uint32_t before = SceneCount();
    // The keys must be down before the click, because the handler reads them while it handles the
    // message.
    Hold(row.shift, row.control);
    ASSERT_EQ(Click(row.element, row.par0), kUITaken);
    EXPECT_EQ(SceneCount(), before + 1);
    C3dObject* object = Made();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->FamilyTag(), Tag(row.family));
    EXPECT_EQ(object->ClassTag(), Tag(row.cls));
    C3dVector size;
    C34Matrix turn;
    SizeAndTurn(*object, size, turn);
    EXPECT_NEAR(size.x, row.size.x, 1e-9);
    EXPECT_NEAR(size.y, row.size.y, 1e-9);
    EXPECT_NEAR(size.z, row.size.z, 1e-9);
    C34Matrix expected;
    // The turn is compared as a matrix and not as angles, since different sets of Euler angles can
    // describe the same turn.
    expected.SetFromEulerAngles(row.rotation);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(turn.m[i], expected.m[i], 1e-9) << "matrix entry " << i;
    // The link frame is the position alone.
    const C34Matrix& offset = object->Placement().OffsetMatrix();
    // Entries 0, 4 and 8 are the diagonal, so this asks for an exact identity: size and turn must
    // sit in the own matrix and leave the link frame alone.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(offset.m[i], i % 4 == 0 ? 1.0 : 0.0);
    const C3dVector at = World(object);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.z, 0);
    // Planes and slabs are shifted slightly in height, so they get a range; other objects have an
    // exact height.
    const bool plane = Tag(row.cls) == Tag("plne") || Tag(row.cls) == Tag("slab");
    if (plane) {
        EXPECT_GE(at.y, row.y0);
        EXPECT_LT(at.y, row.y0 + 0.001);
    } else {
        EXPECT_EQ(at.y, row.y0);
    }
    EXPECT_EQ(object->Family(), row.objectFamily);
    EXPECT_EQ(window->NameCounter(row.name), counter + 1);
    // Planes are left out because a plain click on one brings its own preset material, so the
    // marker would say nothing about copying.
    if (!plane) {
        const float marker = object->Material()->ColorComponent(C3dMaterial::kAmbientColor).a[0];
        EXPECT_EQ(marker == 0.125f, row.mode == 1) << "material copied from the template";
    }
    // One create action holds the new object.
    auto* action = dynamic_cast<CCreateAction*>(TopUndo());
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->ObjectCount(), 1u);
    EXPECT_EQ(action->ObjectAt(0), object);
}

// No turn; the object's own y axis stays upright.
const C3dVector kNone(0, 0, 0);
// A quarter turn about x, which brings the object's own z axis upright. The z size then becomes
// the height.
const C3dVector kDown(-kQuarter, 0, 0);

// For solids on the ground, y0 is half the upright size. A shifted sphere of {2, 4, 2} is 4 high
// and sits at 2; a squashed one of {2, 2, 1} is turned by kDown, stands 1 high and sits at 0.5;
// the tuboid is turned about z, so its x size of 0.5 gives 0.25. A slab is 2 thick: the ground
// slab at -0.9990234375 has its top at 0.0009765625, the height of the flat ground plane. Lights
// hang at 3.
INSTANTIATE_TEST_SUITE_P(EveryCommand, DocWindowCreateTable,
    testing::Values(SCreateRow {"water plane", 0, false, false, "3dob", "plne", {8, 0, 8}, kNone, 1, 2, 2, 1},
        SCreateRow {"water plane", 1, false, false, "3dob", "slab", {8, 2, 8}, kNone, 0, 2, 3, 1},
        SCreateRow {"cloud plane", 0, false, false, "3dob", "plne", {8, 0, 8}, kNone, 4, 8, 2, 1},
        SCreateRow {"cloud plane", 1, false, false, "3dob", "slab", {8, 2, 8}, kNone, 5, 8, 3, 1},
        SCreateRow {
            "ground plane", 0, false, false, "3dob", "plne", {16, 0, 16}, kNone, 0.0009765625, 0, 2, 1},
        SCreateRow {
            "ground plane", 1, false, false, "3dob", "slab", {16, 2, 16}, kNone, -0.9990234375, 0, 3, 1},
        SCreateRow {
            "ground plane", 1, true, true, "3dob", "slab", {16, 2, 16}, kNone, -0.9990234375, 0, 3, 1},
        SCreateRow {"metaball", 0, false, false, "3dob", "blob", {2, 2, 2}, kNone, 1, 0, 21, 1},
        SCreateRow {"sphere", 0, false, false, "3dob", "sphr", {2, 2, 2}, kNone, 1, 0, 1, 1},
        SCreateRow {"sphere", 0, true, false, "3dob", "sphr", {2, 4, 2}, kNone, 2, 0, 1, 1},
        SCreateRow {"sphere", 0, false, true, "3dob", "sphr", {2, 2, 1}, kDown, 0.5, 0, 1, 1},
        SCreateRow {"ellipsoid", 0, false, false, "3dob", "sphr", {2, 4, 2}, kNone, 2, 0, 1, 1},
        SCreateRow {"squashed sphere", 0, false, false, "3dob", "sphr", {2, 2, 1}, kDown, 0.5, 0, 1, 1},
        SCreateRow {"torus", 0, false, false, "3dob", "toru", {2, 0.5, 2}, kDown, 1, 0, 8, 1},
        SCreateRow {
            "tuboid", 0, false, false, "3dob", "cylr", {0.5, 4, 0.5}, {0, 0, kQuarter}, 0.25, 0, 12, 1},
        SCreateRow {"cylinder", 0, false, false, "3dob", "cylr", {2, 2, 2}, kNone, 1, 0, 12, 1},
        SCreateRow {"cylinder", 0, true, false, "3dob", "cylr", {2, 4, 1}, kNone, 2, 0, 12, 1},
        SCreateRow {"cylinder", 0, false, true, "3dob", "cylr", {2, 0.5, 2}, kNone, 0.25, 0, 12, 1},
        SCreateRow {
            "cylinder", 0, true, true, "3dob", "cylr", {0.5, 4, 0.5}, {0, 0, kQuarter}, 0.25, 0, 12, 1},
        SCreateRow {"squashed cylinder", 0, false, false, "3dob", "cylr", {2, 0.5, 2}, kNone, 0.25, 0, 12, 1},
        SCreateRow {"stretched cylinder", 0, false, false, "3dob", "cylr", {2, 4, 1}, kNone, 2, 0, 12, 1},
        SCreateRow {"cube", 0, false, false, "3dob", "cube", {2, 2, 2}, kNone, 1, 0, 0, 1},
        SCreateRow {"cube", 0, true, false, "3dob", "cube", {1, 4, 2}, kNone, 2, 0, 0, 1},
        SCreateRow {"cube", 0, false, true, "3dob", "cube", {0.5, 0.5, 2}, kNone, 0.25, 0, 0, 1},
        SCreateRow {"brickoid", 0, false, false, "3dob", "cube", {0.5, 0.5, 2}, kNone, 0.25, 0, 0, 1},
        SCreateRow {"stretched cube", 0, false, false, "3dob", "cube", {1, 4, 2}, kNone, 2, 0, 0, 1},
        SCreateRow {"pyramid", 0, false, false, "3dob", "pyra", {2, 2, 2}, kNone, 1, 0, 11, 1},
        SCreateRow {"pyramid", 0, true, false, "3dob", "pyra", {1, 4, 2}, kNone, 2, 0, 11, 1},
        SCreateRow {"pyramid", 0, false, true, "3dob", "pyra", {2, 0.5, 2}, kNone, 0.25, 0, 11, 1},
        SCreateRow {"squashed pyramid", 0, false, false, "3dob", "pyra", {2, 0.5, 2}, kNone, 0.25, 0, 11, 1},
        SCreateRow {"stretched pyramid", 0, false, false, "3dob", "pyra", {1, 4, 2}, kNone, 2, 0, 11, 1},
        SCreateRow {"stretched pyramid", 0, true, true, "3dob", "pyra", {1, 4, 2}, kNone, 2, 0, 11, 1},
        SCreateRow {"cone", 0, false, false, "3dob", "cone", {2, 2, 2}, kNone, 1, 0, 7, 1},
        SCreateRow {"cone", 0, true, false, "3dob", "cone", {1, 4, 2}, kNone, 2, 0, 7, 1},
        SCreateRow {"cone", 0, false, true, "3dob", "cone", {1, 4, 1}, kDown, 0.5, 0, 7, 1},
        SCreateRow {"squashed cone", 0, false, false, "3dob", "cone", {1, 4, 1}, kDown, 0.5, 0, 7, 1},
        SCreateRow {"stretched cone", 0, false, false, "3dob", "cone", {1, 4, 2}, kNone, 2, 0, 7, 1},
        SCreateRow {"2d Hdisk", 0, false, false, "3dob", "circ", {2, 0, 2}, kNone, 0.25, 0, 13, 1},
        SCreateRow {"2d Vdisk", 0, false, false, "3dob", "circ", {2, 0, 2}, kDown, 1, 0, 13, 1},
        SCreateRow {"2d Vdisk", 0, true, false, "3dob", "circ", {2, 0, 2}, kDown, 1, 0, 13, 1},
        SCreateRow {"2d Vdisk", 0, false, true, "3dob", "circ", {2, 0, 2}, kNone, 0.25, 0, 13, 1},
        SCreateRow {"2d Hface", 0, false, false, "3dob", "sqre", {2, 0, 2}, kNone, 0.25, 0, 14, 1},
        SCreateRow {"2d Vface", 0, false, false, "3dob", "sqre", {2, 0, 2}, kDown, 1, 0, 14, 1},
        SCreateRow {"2d Vface", 0, false, true, "3dob", "sqre", {2, 0, 2}, kNone, 0.25, 0, 14, 1},
        SCreateRow {"radial light", 0, false, false, "lght", "sphr", {2, 2, 2}, kNone, 3, 3, 17, 0},
        SCreateRow {"spotlight", 0, false, false, "lght", "cone", {2, 2, 2}, kNone, 3, 3, 18, 0},
        SCreateRow {"square spotlight", 0, false, false, "lght", "pyrm", {2, 2, 2}, kNone, 3, 3, 19, 0},
        SCreateRow {"parallel light", 0, false, false, "lght", "cube", {2, 2, 2}, kNone, 3, 3, 16, 0},
        SCreateRow {"round parallel light", 0, false, false, "lght", "cyln", {2, 2, 2}, kNone, 3, 3, 20, 0}));

// ---------------------------------------------------------------------------------------------
// Names and modifiers.

TEST_F(DocWindowCreateTest, BothModifiersMakeNothingForTheSixNamesWithoutAVariant)
{
    const uint32_t before = SceneCount();
    CUndoableAction* top = TopUndo();
    Hold(true, true);
    for (const char* name : {"sphere", "cube", "pyramid", "cone", "2d Vdisk", "2d Vface"}) {
        // The answer is 0 and not -1: the handler knows the name but makes nothing for this pair
        // of keys. Count and undo top are checked after each name, so one failure does not hide
        // behind another.
        EXPECT_EQ(Click(name), 0) << name;
        EXPECT_EQ(SceneCount(), before) << name;
        EXPECT_EQ(TopUndo(), top) << name;
    }
    // The contrast case, a name the handler does not take at all.
    EXPECT_EQ(Click("not a create name"), -1);
}

// Covers the kinds whose shape is generated. The table cannot hold them, as it expects fixed sizes
// and heights.
TEST_F(DocWindowCreateTest, TheGeneratedObjectsAreTheKindsTheirNamesSay)
{
    // Each name makes one object of its kind, whatever the modifiers (Control on a tree saves a
    // preset instead, below).
    struct SCase {
        const char* element;
        bool shift;
        const char* cls;
        int32_t family;
    };
    for (const SCase& c : {SCase {"terrain", false, "hfld", 0}, SCase {"terrain", true, "hfld", 0},
             SCase {"sym lattice", false, "symh", 0}, SCase {"tree", false, "tree", 20},
             SCase {"tree", true, "tree", 20}, SCase {"stone", false, "tmsh", 20}}) {
        SCOPED_TRACE(c.element);
        const uint32_t before = SceneCount();
        // Set again for each case, so Shift from the case before does not carry over.
        Hold(c.shift, false);
        ASSERT_EQ(Click(c.element), kUITaken);
        EXPECT_EQ(SceneCount(), before + 1);
        C3dObject* made = Made();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ClassTag(), Tag(c.cls));
        EXPECT_EQ(made->Family(), c.family);
        EXPECT_NE(made->Material(), nullptr);
        auto* action = dynamic_cast<CCreateAction*>(TopUndo());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->ObjectAt(0), made);
    }
}

TEST_F(DocWindowCreateTest, TheFirstSphereOfANewDocumentIsNumberedZero)
{
    // The format prints counter 0 ("Sphere 0"), which the scene's unique naming counts on from.
    for (int pass = 0; pass < 2; ++pass) {
        // Index 1 is the sphere's counter. It goes from 0 to 1 with the first click, while the
        // names seen in the scene start at "Sphere 1".
        EXPECT_EQ(window->NameCounter(1), 0);
        ASSERT_EQ(Click("sphere"), kUITaken);
        EXPECT_EQ(window->NameCounter(1), 1);
        EXPECT_STREQ(Made()->Name(), "Sphere 1");
        ASSERT_EQ(Click("sphere"), kUITaken);
        EXPECT_STREQ(Made()->Name(), "Sphere 2");
        const C2iVector size(64, 48);
        // A new document starts the counters and names over. Without that, the second pass would
        // find the counter at 2 and fail on its first line.
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
    }
}

// The aspect is width over height. The shorter side stays 2 and the longer one grows: aspect 2
// gives 4 by 2, and 0.5 gives 2 by 4.
TEST_F(DocWindowCreateTest, AStandingSquareKeepsItsShorterSideTwoLong)
{
    struct SCase {
        double aspect;
        C3dVector size;
    };
    for (const SCase& c : {SCase {2, {4, 0, 2}}, SCase {0.5, {2, 0, 4}}, SCase {1, {2, 0, 2}}}) {
        ASSERT_EQ(window->CreateVerticalSquare(c.aspect, false), 0) << c.aspect;
        C3dVector size;
        C34Matrix turn;
        SizeAndTurn(*Made(), size, turn);
        ExpectNear(size, c.size);
    }
    const uint32_t before = SceneCount();
    // NaN has its own case because each ordered comparison with it is false, so a test for "aspect
    // <= 0" alone would let it through.
    for (const double aspect : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(window->CreateVerticalSquare(aspect, false), kErrParam) << aspect;
    EXPECT_EQ(SceneCount(), before);
    // The picture form copies the template even with the default-material preference.
    window->DefaultMaterial()->ColorComponent(C3dMaterial::kDiffuseColor).a[1] = 0.25f;
    ASSERT_EQ(window->CreateVerticalSquare(1.5, true), 0);
    // SetUp left defaultTexture at 1, so the 0.25 can only have come through the second argument
    // being true.
    EXPECT_EQ(Made()->Material()->ColorComponent(C3dMaterial::kDiffuseColor).a[1], 0.25f);
}

// ---------------------------------------------------------------------------------------------
// Placement.

TEST_F(DocWindowCreateTest, InViewObjectsAppearInFrontOfTheDirectorWhileAFlatViewIsCurrent)
{
    PrefsBlock().objectsInView = 1;
    C3dCamera* director = Doc().StandardCamera(C3dDocument::kDirector);
    ASSERT_NE(director, nullptr);
    // The flat top view becomes the active camera, yet the expected places below are still
    // reckoned from the director.
    Doc().SetActiveCamera(Doc().StandardCamera(C3dDocument::kTop));
    const C34Matrix& world = director->Placement().WorldMatrix();
    C3dVector eye;
    director->WorldPosition(eye);
    // Entries 6 to 8 are the third row of the camera's world matrix, the direction it looks along.
    // The point is worked out before the first click.
    const C3dVector ahead(
        eye.x + kAhead * world.m[6], eye.y + kAhead * world.m[7], eye.z + kAhead * world.m[8]);
    ASSERT_EQ(Click("sphere"), kUITaken);
    ExpectNear(World(Made()), ahead);
    ASSERT_EQ(Click("2d Hface"), kUITaken);
    // A flat square lies 1 lower than a sphere would, and the ground plane below lies 1.5 lower,
    // with the same small shift of less than 0.001 that planes get at the origin.
    ExpectNear(World(Made()), C3dVector(ahead.x, ahead.y - 1, ahead.z));
    ASSERT_EQ(Click("ground plane"), kUITaken);
    const C3dVector plane = World(Made());
    EXPECT_NEAR(plane.x, ahead.x, 1e-9);
    EXPECT_GE(plane.y, ahead.y - 1.5);
    EXPECT_LT(plane.y, ahead.y - 1.5 + 0.001);
}

// Two planes at exactly the same height would coincide. Each is moved off the bare 0.0009765625 by
// its own small amount, and the two stay less than 0.001 apart.
TEST_F(DocWindowCreateTest, GroundPlanesInARowAreKeptApart)
{
    ASSERT_EQ(Click("ground plane"), kUITaken);
    const double first = World(Made()).y;
    ASSERT_EQ(Click("ground plane"), kUITaken);
    const double second = World(Made()).y;
    EXPECT_NE(first, 0.0009765625);
    EXPECT_NE(second, 0.0009765625);
    EXPECT_NE(first, second);
    EXPECT_LT(std::fabs(first - second), 0.001);
}

TEST_F(DocWindowCreateTest, AStoneStandsOnTheGround)
{
    ASSERT_EQ(Click("stone"), kUITaken);
    C3dObject* stone = Made();
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->ClassTag(), Tag("tmsh"));
    EXPECT_NE(stone->Flags2() & CDocWindow::kStoneMesh, 0u);
    EXPECT_EQ(stone->Family(), 20);
    EXPECT_EQ(window->NameCounter(4), 1);
    // The bounds are checked and not the position, since a stone's shape is generated: its lowest
    // point must touch height 0 wherever its centre ends up.
    EXPECT_NEAR(stone->WorldBounds().min.y, 0, 1e-9);
    EXPECT_GT(stone->WorldBounds().max.y, 0);
}

// ---------------------------------------------------------------------------------------------
// Materials.

TEST_F(DocWindowCreateTest, ANewSphereCarriesTheLastPickedPreset)
{
    // Objects must copy the template here, otherwise the sphere could not show which preset was
    // picked last.
    PrefsBlock().defaultTexture = 0;
    for (const char* plane : {"ground plane", "water plane", "cloud plane"}) {
        ASSERT_EQ(Click(plane), kUITaken);
        const auto picked = Constants(*Made()->Material());
        EXPECT_NE(picked, DefaultConstants()) << plane;
        // Picking a preset also writes it to the template, and this is how the next sphere comes
        // by it. Each plane in the loop must replace what the one before left there.
        EXPECT_EQ(Constants(*window->DefaultMaterial()), picked) << plane;
        ASSERT_EQ(Click("sphere"), kUITaken);
        EXPECT_EQ(Constants(*Made()->Material()), picked) << plane;
    }
    // With the default-material preference the sphere is plain.
    PrefsBlock().defaultTexture = 1;
    ASSERT_EQ(Click("sphere"), kUITaken);
    EXPECT_EQ(Constants(*Made()->Material()), DefaultConstants());
}

TEST_F(DocWindowCreateTest, ControlOnAPlaneKeepsItsMaterialAndTheTemplate)
{
    PrefsBlock().defaultTexture = 0;
    // A value that differs from the default, so a kept template can be told from a fresh material.
    window->DefaultMaterial()->ColorComponent(C3dMaterial::kDiffuseColor).a[1] = 0.25f;
    const auto template_ = Constants(*window->DefaultMaterial());
    // Control stops the plane from picking a preset: it copies the template, and the template is
    // left as it was.
    Hold(false, true);
    ASSERT_EQ(Click("ground plane"), kUITaken);
    EXPECT_EQ(Constants(*Made()->Material()), template_);
    EXPECT_EQ(Constants(*window->DefaultMaterial()), template_);
    // Shift and Control on the water plane set its bit and keep the material too.
    Hold(true, true);
    ASSERT_EQ(Click("water plane"), kUITaken);
    EXPECT_NE(Made()->Flags3() & CDocWindow::kWaterPlaneBit, 0u);
    EXPECT_EQ(Constants(*Made()->Material()), template_);
    Hold(false, false);
    ASSERT_EQ(Click("water plane"), kUITaken);
    // Without modifiers the bit stays clear, which shows that the keys set it and not the command
    // itself.
    EXPECT_EQ(Made()->Flags3() & CDocWindow::kWaterPlaneBit, 0u);
}

TEST_F(DocWindowCreateTest, AMissingPresetFileGivesAFreshDefaultMaterial)
{
    window->DefaultMaterial()->ColorComponent(C3dMaterial::kDiffuseColor).a[1] = 0.25f;
    const auto template_ = Constants(*window->DefaultMaterial());
    // Entry 5 names a file the data folder does not hold; entry 40 is past the list.
    for (const uint32_t entry : {5u, 40u}) {
        C3dMaterial* material = nullptr;
        // The call reports success although no preset could be read; the fallback is a new default
        // material, and the template is not overwritten with it.
        ASSERT_EQ(window->PickPresetMaterial(entry, &material), 0);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(Constants(*material), DefaultConstants());
        EXPECT_EQ(Constants(*window->DefaultMaterial()), template_);
        // The material from PickPresetMaterial belongs to the caller.
        delete material;
    }
}

TEST_F(DocWindowCreateTest, PresetFileNamesStayInTheDataFolder)
{
    // Declared outside the loop, so the null checks also cover what earlier calls may have left in
    // them.
    CResTypeTable* table = nullptr;
    CResourceEnv* env = nullptr;
    for (const char* name : {"../bin/data/GroundMaterials.dat", "/etc/passwd", "sub/GroundMaterials.dat",
             "|GroundMaterials.dat", "..", "", "a\\b"}) {
        // Names that climb out of the folder, start at the root or contain a separator are turned
        // down with kErrInvalidPath. The first would lead to a real kind of preset file, so it is
        // the form of the name that counts.
        EXPECT_EQ(window->OpenMaterialFile(name, table, env), kErrInvalidPath) << name;
        EXPECT_EQ(table, nullptr);
        EXPECT_EQ(env, nullptr);
    }
    // A file of the data folder without materials.
    EXPECT_EQ(window->OpenMaterialFile("docwindow.dat", table, env), kErrNotFound);
    EXPECT_EQ(env, nullptr);
    // Only the fact of an error is checked here, not which one.
    EXPECT_NE(window->OpenMaterialFile("NoSuchFile.dat", table, env), kErrNone);
    EXPECT_EQ(env, nullptr);
}

TEST_F(DocWindowCreateTest, EveryPresetFileReadsBack)
{
    for (const char* name : {"GroundMaterials.dat", "StoneMaterials.dat", "WaterMaterials.dat",
             "CloudMaterials.dat", "LeafMaterials.dat", "TrunkMaterials.dat"}) {
        CResTypeTable* table = nullptr;
        CResourceEnv* env = nullptr;
        ASSERT_EQ(window->OpenMaterialFile(name, table, env), kErrNone) << name;
        EXPECT_GE(table->Count(), 2u) << name;
        EXPECT_LE(table->Count(), 4u) << name;
        for (uint32_t i = 0; i < table->Count(); ++i) {
            C3dBase* read = nullptr;
            // ReadNewObject makes the object through the factory given as its last argument. As
            // that is C3dMaterial::Create, the static_cast below is valid.
            EXPECT_EQ(
                C3dBaseSys::ReadNewObject(env, table->Entries()[i].Identity(), read, &C3dMaterial::Create), 0)
                << name << " entry " << i;
            ASSERT_NE(read, nullptr);
            EXPECT_NE(Constants(*static_cast<C3dMaterial*>(read)), DefaultConstants());
            // Each object read belongs to the test and is freed before the next one is read.
            delete read;
        }
        // The table goes first, while the environment it was read from still exists. On success
        // the test has to let go of both.
        static_cast<void>(table->Release());
        delete env;
    }
}

TEST_F(DocWindowCreateTest, LightsTakeTheirDefaultsFlagsAndMaterialChannels)
{
    // The template is marked and copying is switched on, yet the diffuse colour below must be 1,
    // 1, 1: lights do not take the template's colour.
    window->DefaultMaterial()->ColorComponent(C3dMaterial::kDiffuseColor).a[1] = 0.25f;
    PrefsBlock().defaultTexture = 0;
    for (const char* name :
        {"radial light", "spotlight", "square spotlight", "parallel light", "round parallel light"}) {
        ASSERT_EQ(Click(name), kUITaken) << name;
        auto* light = dynamic_cast<C3dLight*>(Made());
        ASSERT_NE(light, nullptr) << name;
        EXPECT_EQ(light->m_Intensity, 5) << name;
        EXPECT_NE(light->Flags2() & 0x100, 0u) << name;
        EXPECT_EQ(light->Flags2() & C3dLight::kLightGel, 0u) << name;
        const bool spot = std::string(name) != "radial light";
        // The mask selects bits 25 to 28. They must read 1010 from the top for the four lights
        // that shine in a direction, and something else for the radial light.
        EXPECT_EQ((light->Flags() & 0x1E000000) == 0x14000000, spot) << name;
        const C3dMaterial* material = light->Material();
        EXPECT_NE(material->Flags() & C3dMaterial::kFlagTracerEvaluated, 0u) << name;
        EXPECT_EQ(material->ValueComponent(C3dMaterial::kTrans).a, 0.5f) << name;
        const float* colour = material->ColorComponent(C3dMaterial::kDiffuseColor).a;
        EXPECT_EQ(colour[0], 1.0f);
        EXPECT_EQ(colour[1], 1.0f);
        EXPECT_EQ(colour[2], 1.0f);
    }
}

TEST_F(DocWindowCreateTest, ShiftOnALightAsksForAGradientAndACancelLeavesItPlain)
{
    // Shift stays down for the whole test, so each light below is made with it.
    Hold(true, false);
    CPlatform::QueueFileAnswer(nullptr); // the person cancels
    ASSERT_EQ(Click("radial light"), kUITaken);
    auto* light = dynamic_cast<C3dLight*>(Made());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->m_Gradient, nullptr);
    EXPECT_EQ(light->Flags2() & C3dLight::kLightGradient, 0u);
    // No modal state may remain after the file question, whether the person cancels or the file
    // turns out bad.
    EXPECT_EQ(cf.ModalityLevel(), 0);
    // A file that is no gradient file: the light stays, without gradient.
    ScratchFolder folder;
    const std::string bad = folder.Path() + "/bad.grd";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the command opens the file.
    std::ofstream(bad) << "not a gradient";
    CPlatform::QueueFileAnswer(bad.c_str());
    ASSERT_EQ(Click("parallel light"), kUITaken);
    light = dynamic_cast<C3dLight*>(Made());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->m_Gradient, nullptr);
    EXPECT_EQ(light->Flags2() & C3dLight::kLightGradient, 0u);
    EXPECT_EQ(cf.ModalityLevel(), 0);
    // A gradient file: its first gradient lights the square spotlight.
    const std::string good = std::string(T55_TEST_SOURCE_DIR) + "/fuzz/corpus/GradientFile/two_gradients";
    CPlatform::QueueFileAnswer(good.c_str());
    ASSERT_EQ(Click("square spotlight"), kUITaken);
    light = dynamic_cast<C3dLight*>(Made());
    ASSERT_NE(light, nullptr);
    EXPECT_NE(light->m_Gradient, nullptr);
    EXPECT_NE(light->Flags2() & C3dLight::kLightGradient, 0u);
    // The range and offset a light starts with once a gradient has been attached.
    EXPECT_EQ(light->m_GradientRange, 10);
    EXPECT_EQ(light->m_GradientOffset, 0);
    // The spotlight never asks: the answer waits for the next light that does.
    CPlatform::QueueFileAnswer(good.c_str());
    ASSERT_EQ(Click("spotlight"), kUITaken);
    EXPECT_EQ(dynamic_cast<C3dLight*>(Made())->m_Gradient, nullptr);
    // This light takes the answer that the spotlight left in the queue, which proves the spotlight
    // did not ask.
    ASSERT_EQ(Click("round parallel light"), kUITaken);
    EXPECT_NE(dynamic_cast<C3dLight*>(Made())->m_Gradient, nullptr);
}

TEST_F(DocWindowCreateTest, AStoneWhoseTemplateCannotBeCopiedKeepsAPlainMaterial)
{
    // With 1 the template would not be copied, and the failing texture would never be reached.
    PrefsBlock().defaultTexture = 0;
    auto* texture = new CUncopiableTexture;
    window->DefaultMaterial()->SetChannelTexture(texture, C3dMaterial::kDiffuseColor, 0);
    // Confirms that the template holds this very texture. Had another one ended up there, the copy
    // would not fail and the test would prove nothing.
    ASSERT_EQ(window->DefaultMaterial()->ChannelTexture(C3dMaterial::kDiffuseColor, 0), texture);
    ASSERT_EQ(Click("stone"), kUITaken);
    C3dObject* stone = Made();
    ASSERT_NE(stone, nullptr);
    ASSERT_NE(stone->Material(), nullptr);
    // The half-made copy must leave no trace: neither the texture nor any of the template's
    // constants.
    EXPECT_EQ(stone->Material()->ChannelTexture(C3dMaterial::kDiffuseColor, 0), nullptr);
    EXPECT_EQ(Constants(*stone->Material()), DefaultConstants());
    // A primitive's copy failure makes nothing.
    const uint32_t before = SceneCount();
    CUndoableAction* top = TopUndo();
    // Unlike the stone, a sphere has no fallback, so the command answers 0 and the scene and undo
    // ring stay unchanged.
    EXPECT_EQ(Click("sphere"), 0);
    EXPECT_EQ(SceneCount(), before);
    EXPECT_EQ(TopUndo(), top);
}

// ---------------------------------------------------------------------------------------------
// Generated kinds.

TEST_F(DocWindowCreateTest, AutoKeyedTerrainsCarryKeysOnTheirOwnTracks)
{
    z3dCAnimManager& clock = Doc().Clock();
    clock.SetAutoKey(true);
    // The current time of 30 is set beyond the duration of 12, so that keys written at the current
    // time lie past the end of the animation.
    const double duration = 12;
    clock.SetScaledDuration(&duration);
    const double now = 30;
    clock.SetCurrentScaledTime(&now, false);
    // Read back from the clock, so the checks use the time the clock settled on and not the 30
    // that was asked for.
    const double time = clock.CurrentScaledTime();
    ASSERT_EQ(Click("terrain"), kUITaken);
    auto* terrain = dynamic_cast<C3dHeightField*>(Made());
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->ClassTag(), Tag("hfld"));
    EXPECT_EQ(terrain->GridSize(), 512);
    // If the clock had held the time back to the duration, the checks below would pass without
    // testing anything.
    ASSERT_GT(time, duration);
    // Each of the tracks 7 to 11 must have its own key, ending at the current time.
    for (int32_t track = 7; track <= 11; ++track) {
        EXPECT_GE(terrain->TimelineKeyCount(track), 1u) << "track " << track;
        EXPECT_DOUBLE_EQ(terrain->AnimationEnd(track), time) << "track " << track;
    }
    // Making the terrain must lengthen the animation at least to its new keys.
    EXPECT_GE(clock.ScaledDuration(), time);
    // The lattice is symmetric with its low limit.
    ASSERT_EQ(Click("sym lattice"), kUITaken);
    auto* lattice = dynamic_cast<C3dHeightField*>(Made());
    ASSERT_NE(lattice, nullptr);
    EXPECT_EQ(lattice->ClassTag(), Tag("symh"));
    EXPECT_DOUBLE_EQ(lattice->m_ClipMin, 0.03);
    EXPECT_EQ(window->NameCounter(6), 1);
}

TEST_F(DocWindowCreateTest, ControlGivesATerrainAGroundMaterial)
{
    ASSERT_EQ(Click("terrain"), kUITaken);
    // Without Control the terrain is plain, which gives the second click something to differ from.
    EXPECT_EQ(Constants(*Made()->Material()), DefaultConstants());
    EXPECT_EQ(window->NameCounter(5), 1);
    Hold(false, true);
    ASSERT_EQ(Click("terrain"), kUITaken);
    EXPECT_NE(Constants(*Made()->Material()), DefaultConstants());
    // Control picks a ground preset, and that preset becomes the template too, as it does for the
    // planes.
    EXPECT_EQ(Constants(*window->DefaultMaterial()), Constants(*Made()->Material()));
}

TEST_F(DocWindowCreateTest, ATerrainMadeWithOptionOpensItsEditor)
{
    const uint32_t posted = cf.PostedCount();
    ASSERT_EQ(Click("terrain"), kUITaken);
    EXPECT_EQ(cf.PostedCount(), posted);
    Hold(false, false, true);
    ASSERT_EQ(Click("terrain"), kUITaken);
    // An ASSERT, because the index used next is valid only if exactly one message was added. The
    // old count is the index of the new message.
    ASSERT_EQ(cf.PostedCount(), posted + 1);
    EXPECT_STREQ(cf.Posted(posted).name, "edit chiclet");
    EXPECT_STREQ(cf.Posted(posted).group, "doc image");
}

TEST_F(DocWindowCreateTest, PathsFromMotionFollowTheMovingSelection)
{
    z3dCAnimManager& clock = Doc().Clock();
    std::vector<C3dObject*> moving;
    for (int i = 0; i < 3; ++i) {
        // Three balls get two location keys each, at 0 and 2. The ball is moved between the two
        // calls, so the keys hold different places; with both calls first there would be no
        // motion.
        C3dObject* ball = AddSphere(C3dVector(i, 0, 0), 1);
        bool changed = false;
        ASSERT_EQ(ball->AddKey(0, changed, C3dObject::kTrackLocation), 0);
        ball->SetLinkPosition(C3dVector(i, 5, 3), false);
        ASSERT_EQ(ball->AddKey(2, changed, C3dObject::kTrackLocation), 0);
        moving.push_back(ball);
    }
    C3dObject* still = AddSphere(C3dVector(9, 0, 0), 1);
    C3dObject* once = AddSphere(C3dVector(7, 0, 0), 1);
    bool changed = false;
    // A single key is not a motion, so this ball must be passed over just like the one without
    // keys.
    ASSERT_EQ(once->AddKey(0, changed, C3dObject::kTrackLocation), 0);
    std::vector<C3dObject*> selection = moving;
    selection.push_back(still);
    selection.push_back(once);
    Select(selection);
    clock.SetAutoKey(true);
    const uint32_t before = SceneCount();
    ASSERT_EQ(window->CreatePathsFromMotion(), 0);
    // Five objects are selected and three paths come out, one for each ball with two keys.
    EXPECT_EQ(SceneCount(), before + 3);
    // Made expects a single selected object, so this also checks that the last path alone is
    // selected.
    C3dObject* last = Made();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->ClassTag(), Tag("path"));
    EXPECT_NE(last->Flags2() & CDocWindow::kPathMade, 0u);
    // One vertex for each of the ball's two keys.
    EXPECT_EQ(static_cast<C3dPath*>(last)->VertexCount(), 2u);
    EXPECT_EQ(window->NameCounter(15), 3);
    EXPECT_GE(last->TimelineKeyCount(C3dPath::kTrackVertices), 1u);
    // Nothing selected moves: nothing is made.
    Select({still});
    // Having nothing to follow is not an error: the answer is still 0.
    EXPECT_EQ(window->CreatePathsFromMotion(), 0);
    EXPECT_EQ(SceneCount(), before + 3);
}

// ---------------------------------------------------------------------------------------------
// Undo and failures.

TEST_F(DocWindowCreateTest, OneUndoRemovesExactlyTheNewObject)
{
    ASSERT_EQ(Click("cube"), kUITaken);
    C3dObject* cube = Made();
    const uint32_t after = SceneCount();
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    // The pointer is compared with the scene's objects, and Redo must bring back the same object
    // and not a new one.
    EXPECT_FALSE(InScene(cube));
    EXPECT_EQ(SceneCount(), after - 1);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    EXPECT_TRUE(InScene(cube));
}

TEST_F(DocWindowCreateTest, AFailedMakeLeavesTheSceneAsItWas)
{
    const uint32_t before = SceneCount();
    CUndoableAction* top = TopUndo();
    // A pointer that is not null and is never followed. It lets the checks for null prove that
    // MakeObject clears its output on failure.
    C3dObject* out = reinterpret_cast<C3dObject*>(this);
    // A factory that returns null is taken as a lack of memory.
    EXPECT_EQ(window->MakeObject(
                  &out, [] { return static_cast<C3dBase*>(nullptr); }, 1),
        kErrMemory);
    EXPECT_EQ(out, nullptr);
    // Here the object exists but fails its validity check, so the error differs and the object
    // must not reach the scene.
    EXPECT_EQ(window->MakeObject(
                  &out, [] { return static_cast<C3dBase*>(new CInvalidSphere); }, 1),
        kErrCreation);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(SceneCount(), before);
    EXPECT_EQ(TopUndo(), top);
}

TEST_F(DocWindowCreateTest, ANewPathStandsAboveTheCentreAndIsKeyedWithAutoKey)
{
    Doc().Clock().SetAutoKey(true);
    // CreatePath is called directly and not through Click, so the answer is 0 on success instead
    // of kUITaken.
    ASSERT_EQ(window->CreatePath(), 0);
    C3dObject* path = Made();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->ClassTag(), Tag("path"));
    // Count 2 makes two zigzag pairs.
    EXPECT_EQ(static_cast<C3dPath*>(path)->VertexCount(), 4u);
    EXPECT_NE(path->Flags2() & CDocWindow::kPathMade, 0u);
    // The link frame stands there; the vertices keep their centre in the own matrix.
    C3dVector link;
    path->LinkPosition(link);
    ExpectNear(link, C3dVector(0, 2, 0));
    EXPECT_STREQ(path->Name(), "Path 1");
    // Auto-key is on, so the path already has a key for its vertices when it is made.
    EXPECT_GE(path->TimelineKeyCount(C3dPath::kTrackVertices), 1u);
}

// A document window whose "object names" stop at entry 13.
class DocWindowShortNamesTest : public DocWindowCreateTest {
protected:
    // Builds a data file from a manifest with the later names removed, then opens a window on it.
    // Only the outer base SetUp is called, since the window must be built here on the changed
    // file.
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        const std::string gen = std::string(T55_BINARY_DIR) + "/data/docwindow";
        std::ifstream in(gen + "/docwindow.manifest");
        ASSERT_TRUE(in.good());
        std::ostringstream out;
        std::string line;
        bool names = false;
        while (std::getline(in, line)) {
            // rfind with position 0 is a test for how the line begins. The flag is true only
            // between that heading and the next "end", so numbered lines in other sections are
            // copied unchanged.
            if (line.rfind("ixtx 4 ", 0) == 0)
                names = true;
            else if (line == "end")
                names = false;
            // Entries 14 and up are dropped, 13 is kept. The digit test must come before stoi,
            // which throws when the text does not start with a number.
            if (names && !line.empty() && std::isdigit(uint8_t(line[0])) && std::stoi(line) >= 14)
                continue;
            out << line << "\n";
        }
        // The stream is a temporary and closes here, so the manifest is complete when the build
        // reads it.
        std::ofstream(folder.Path() + "/docwindow.manifest") << out.str();
        // The pictures the build draws beside the manifest.
        for (const auto& entry : std::filesystem::directory_iterator(gen))
            if (entry.path().extension() == ".png")
                std::filesystem::copy_file(
                    entry.path(), folder.Path() + "/" + entry.path().filename().string());
        std::string error;
        const std::string file = folder.Path() + "/docwindow.dat";
        // The shared pointer tree and its pictures come from the data sources and the drawn artwork.
        const std::vector<std::string> searchDirs
            = {std::string(T55_TEST_SOURCE_DIR) + "/../data/src", std::string(T55_BINARY_DIR) + "/data/art"};
        ASSERT_TRUE(
            BuildFromManifest(folder.Path() + "/docwindow.manifest", file, error, std::string(), searchDirs))
            << error;
        ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
        appEnv = std::make_unique<CApplResEnv>(system);
        // The window's interface resources come from the file just built, while the system file
        // above is opened as usual.
        interface = new CResourceEnv(CFileSp(file.c_str()), CFile::kPermRead);
        ASSERT_TRUE(interface->IsValid());
        window = std::make_unique<CDocWindow>(&cf, interface);
        ASSERT_TRUE(window->IsValid());
        const C2iVector size(64, 48);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
        // Only this preference is changed and saved. TearDown below restores no other, so a test
        // that changes defaultTexture here would have to put it back.
        savedInView = PrefsBlock().objectsInView;
        PrefsBlock().objectsInView = 0;
    }
    void TearDown() override
    {
        PrefsBlock().objectsInView = savedInView;
        // The window was built on the interface environment, so it goes before the base class
        // cleans up. The in-between TearDown is skipped, because it would write back values this
        // SetUp did not save.
        window.reset();
        InterfaceFilesTest::TearDown();
    }

    // A member of the fixture, so the built file's folder lasts until after TearDown.
    ScratchFolder folder;
};

TEST_F(DocWindowShortNamesTest, APathPastTheListStaysUnnamedAndIsStillMade)
{
    C3dObject* made = nullptr;
    const uint32_t before = SceneCount();
    ASSERT_EQ(window->CreatePath(), 0);
    made = Made();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SceneCount(), before + 1);
    EXPECT_EQ(made->ClassTag(), Tag("path"));
    // The path's name is entry 15, beyond the shortened list. The counter does not move when no
    // name was found, yet the path is still made.
    EXPECT_EQ(window->NameCounter(15), 0);
    EXPECT_EQ(std::string(made->Name()).rfind("Path", 0), std::string::npos);
}

TEST_F(DocWindowCreateTest, ASphereWhoseRequestsAreRefusedInTurnIsMadeWholeOrLeavesTheDocumentAsItWas)
{
    // The test relies on request n belonging to the command under test, so it is skipped where
    // that counting does not hold.
    if (!pool_failures::CountsOnlyTheCallersRequests())
        GTEST_SKIP()
            << "each request refused in turn counts only the command's requests without a pool limit of 0";
    // A refused request anywhere on the road (the making, the naming, the table rebuild, the
    // selection, the keys, the undo step) either leaves the scene, the selection and the undo ring as
    // they were, or is one the command does without and the sphere comes whole: in the scene, the
    // selection alone and its creation the top undo step. Run without and with auto-key, a cube
    // selected first so that a selection given back is seen.
    for (const bool autoKey : {false, true}) {
        SCOPED_TRACE(autoKey ? "auto-key" : "no auto-key");
        Doc().Clock().SetAutoKey(autoKey);
        ASSERT_EQ(Click("cube"), kUITaken);
        C3dObject* const cube = Made();
        ASSERT_NE(cube, nullptr);
        bool madeUnrefused = false;
        // Round n refuses the command's nth request. The loop ends with the first round in which
        // nothing was refused, as the command then made fewer than n requests; 600 is only a stop
        // in case that never happens.
        for (uint32_t n = 1; n < 600 && !madeUnrefused; ++n) {
            SCOPED_TRACE(n);
            // Taken anew in each round, because rounds that succeed leave their sphere and undo
            // step behind.
            const uint32_t before = SceneCount();
            const std::vector<C3dObject*> selected = Selected();
            CUndoableAction* const top = TopUndo();
            // Compared along with the top action, so a step number used up by a failed command
            // shows even when the top pointer is the same.
            const uint32_t next = Doc().UndoRing().NextIndex();
            CMemPool::Data()->FailRequests(n, 0);
            const int32_t answer = Click("sphere");
            madeUnrefused = pool_failures::RefusedToTheCaller() == 0;
            // Refusals are switched off before any check, so the checks' own requests are not hit.
            CMemPool::Data()->FailRequests(0, 0);
            if (SceneCount() == before) {
                // A missing sphere is acceptable only as the result of a refusal.
                EXPECT_FALSE(madeUnrefused) << "nothing was refused, yet no sphere was made";
                EXPECT_NE(answer, kUITaken);
                EXPECT_EQ(Selected(), selected);
                EXPECT_TRUE(cube->IsSelected());
                EXPECT_EQ(TopUndo(), top);
                EXPECT_EQ(Doc().UndoRing().NextIndex(), next);
                // The selection was just checked to be unchanged, so the next round can start
                // without selecting the cube again.
                continue;
            }
            ASSERT_EQ(SceneCount(), before + 1);
            EXPECT_EQ(answer, kUITaken);
            C3dObject* const sphere = Made();
            ASSERT_NE(sphere, nullptr);
            EXPECT_NE(sphere, cube);
            EXPECT_TRUE(sphere->IsSelected());
            EXPECT_FALSE(cube->IsSelected());
            // A refusal may cost the whole sphere, but it may not leave one in the scene without a
            // name or an undo step.
            EXPECT_STRNE(sphere->Name(), "") << "the sphere joined the scene without its name";
            EXPECT_NE(TopUndo(), top) << "the sphere joined the scene without its undo step";
            // The next round starts from the cube selected again.
            ASSERT_EQ(Doc().Selection().Add(cube, true), kErrNone);
        }
        // Fails when the limit was reached without a clean round, as the later requests would then
        // be untested.
        EXPECT_TRUE(madeUnrefused) << "the sphere still met a refusal at the last request tried";
    }
}
