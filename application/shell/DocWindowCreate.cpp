// The create road of the document window: the create palette's names to commands, MakeObject, the
// common finishing steps, the primitive, plane, slab, disc, square and light commands, and the
// preset materials and light gradients they pick.
#include "application/files/PersisFile.h"
#include "application/materiallab/PictTextures.h"
#include "application/materials/gradient/3dGradient.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/NewLight.h"
#include "application/objects/primitives/3dCircle.h"
#include "application/objects/primitives/3dCone.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dCylinder.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dPyramid.h"
#include "application/objects/primitives/3dSlab.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/objects/primitives/3dSquare.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Selection.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/3dObjectTable.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/terrain/blob/3dBlob.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/RndSeed.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

// Half of pi, so rotations here are in radians; kLaidDown and kOnItsSide are built from it.
constexpr double kQuarterTurn = 1.570796326795;
// The 15-bit generator's value scaled into [0, 1] and then to below a thousandth.
constexpr double kRandScale = 3.051850947599719e-05;
constexpr double kJitter = 0.001;

constexpr int32_t kLightFamily = 3;
constexpr double kLightGradientRange = 10;

constexpr uint32_t kNameSphereLight = 17;
constexpr uint32_t kNameConeLight = 18;
constexpr uint32_t kNamePyramidLight = 19;
constexpr uint32_t kNameCubeLight = 16;
constexpr uint32_t kNameCylinderLight = 20;

// Pairs of label and pattern, each ended by a zero byte. The literal's own terminator follows the
// last written one, and that double zero ends the list.
constexpr const char* kGradientFilter = "PS Gradients (*.grd)\0*.grd\0All Files\0*.*\0";

// Counts the terminator, so the longest name that can be handled is 511 bytes. Both the list entry
// and its converted form use buffers of this size.
constexpr uint32_t kMaterialNameSize = 512;

// A name of the material-file list stays inside the data folder: a bare file name.
bool IsBareFileName(const char* name)
{
    // Null, empty, "." and ".." are refused, as is a slash or backslash at any position; '|' is
    // looked for in the first position only. "water" passes, "sub/water" does not.
    return name != nullptr && name[0] != '\0' && name[0] != '|' && std::strpbrk(name, "/\\") == nullptr
        && std::strcmp(name, "..") != 0 && std::strcmp(name, ".") != 0;
}

} // namespace

// One row of the create table: factory, MakeObject mode, size, rotation, the fixed height and the
// view offset, the material list (-1 none), family, name index, the plane jitter, and a step run
// right after MakeObject.
struct CDocWindow::SCreateSpec {
    C3dNewProc factory = nullptr;
    // Decides whether MakeObject copies m_pDefaultMaterial into the new material: kTemplateAlways
    // does, kTemplateUnlessDefault does only while the defaultTexture preference is 0, and other
    // modes keep the plain default material.
    int32_t mode = kTemplateUnlessDefault;
    C3dVector size;
    // The rotation is applied only when this is set; otherwise SetRotation is not called at all.
    bool rotated = false;
    C3dVector rotation;
    // y0 and dy are never used together: dy shifts the point in front of the camera, y0 is the
    // height when there is no such point.
    double y0 = 0;
    double dy = 0;
    // An index into m_pMaterialFiles. It is signed so that -1 can stand for no preset, which
    // leaves the object with the material from MakeObject.
    int32_t materials = -1;
    int32_t family = 0;
    uint32_t name = 0;
    bool jitter = false;
    // Runs when the object is already registered and has its material, but before size, rotation,
    // preset material and position are set. May be empty.
    std::function<void(C3dObject& object)> prepare;
};

// The three key readers ask the application at the moment of the call, so two calls within one
// command can differ. Without an application object a key counts as not held.
bool CDocWindow::ShiftHeld_()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ShiftDown() != 0;
}

bool CDocWindow::ControlHeld_()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ControlDown() != 0;
}

bool CDocWindow::OptionHeld_()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->OptionDown() != 0;
}

// ---------------------------------------------------------------------------------------------
// The create palette's names.

namespace {

// "2d pict" asks the picture library for a picture; the square is made when it answers. 1 when
// the library cannot be set up, else 26.
int32_t OpenPictureLibrary()
{
    CPictTextures* library = CPictTextures::Instance();
    if (library == nullptr || library->EnsureSetUp() != kErrNone)
        return kErrGeneric;
    // HandleCreateMessage looks for this same text, "doc window", as the name of the library's
    // answer.
    static_cast<void>(library->SetTitle("doc window", 0));
    static_cast<void>(library->Prepare(nullptr));
    library->EnterModality(0);
    return kUITaken;
}

} // namespace

// Returns false, with result untouched, only for a name it does not know. For a known name it
// returns true, and result then tells the outcome: 0 when nothing was made, kUITaken when the
// command succeeded. Special names and planes are tried before the table.
bool CDocWindow::HandleCreateMessage(const CUIMessage& message, int32_t& result)
{
    using Command = int32_t (CDocWindow::*)();
    // A name and its command; a name whose modifiers choose other commands has them for Shift,
    // Control and both (null: nothing is made).
    struct SRow {
        const char* name;
        Command plain;
        bool modifiers = false;
        Command shift = nullptr;
        Command control = nullptr;
        Command both = nullptr;
    };
    // Names are compared exactly, including case. "cylinder" with Shift and Control gives
    // CreateTuboid, while "sphere" with both gives null and makes nothing. "tree" ignores
    // modifiers here, though Control is looked at again after the row is found.
    static const SRow kRows[] = {
        {"terrain", &CDocWindow::CreateTerrain},
        {"tree", &CDocWindow::CreateTree},
        {"stone", &CDocWindow::CreateStone},
        {"sym lattice", &CDocWindow::CreateSymLattice},
        {"metaball", &CDocWindow::CreateMetaball},
        {"sphere", &CDocWindow::CreateSphere, true, &CDocWindow::CreateEllipsoid,
            &CDocWindow::CreateSquashedSphere, nullptr},
        {"ellipsoid", &CDocWindow::CreateEllipsoid},
        {"squashed sphere", &CDocWindow::CreateSquashedSphere},
        {"torus", &CDocWindow::CreateTorus},
        {"tuboid", &CDocWindow::CreateTuboid},
        {"cylinder", &CDocWindow::CreateCylinder, true, &CDocWindow::CreateStretchedCylinder,
            &CDocWindow::CreateSquashedCylinder, &CDocWindow::CreateTuboid},
        {"squashed cylinder", &CDocWindow::CreateSquashedCylinder},
        {"stretched cylinder", &CDocWindow::CreateStretchedCylinder},
        {"cube", &CDocWindow::CreateCube, true, &CDocWindow::CreateStretchedCube, &CDocWindow::CreateBrickoid,
            nullptr},
        {"brickoid", &CDocWindow::CreateBrickoid},
        {"stretched cube", &CDocWindow::CreateStretchedCube},
        {"pyramid", &CDocWindow::CreatePyramid, true, &CDocWindow::CreateStretchedPyramid,
            &CDocWindow::CreateSquashedPyramid, nullptr},
        {"squashed pyramid", &CDocWindow::CreateSquashedPyramid},
        {"stretched pyramid", &CDocWindow::CreateStretchedPyramid},
        {"cone", &CDocWindow::CreateCone, true, &CDocWindow::CreateStretchedCone,
            &CDocWindow::CreateSquashedCone, nullptr},
        {"squashed cone", &CDocWindow::CreateSquashedCone},
        {"stretched cone", &CDocWindow::CreateStretchedCone},
        {"2d Hdisk", &CDocWindow::CreateHorizontalDisc},
        {"2d Vdisk", &CDocWindow::CreateVerticalDisc, true, &CDocWindow::CreateVerticalDisc,
            &CDocWindow::CreateHorizontalDisc, nullptr},
        {"2d Hface", &CDocWindow::CreateHorizontalSquare},
        {"2d Vface", &CDocWindow::CreateStandingSquare_, true, &CDocWindow::CreateStandingSquare_,
            &CDocWindow::CreateHorizontalSquare, nullptr},
        {"radial light", &CDocWindow::CreateRadialLight},
        {"spotlight", &CDocWindow::CreateSpotlight},
        {"square spotlight", &CDocWindow::CreateSquareSpotlight},
        {"parallel light", &CDocWindow::CreateParallelLight},
        {"round parallel light", &CDocWindow::CreateRoundParallelLight},
    };

    const char* name = message.m_name;
    // Answered before creation recording is switched on; the message counts as taken whatever the
    // import returns.
    if (std::strcmp(name, "vok object") == 0) {
        static_cast<void>(ImportFromSceneLibrary());
        result = kUITaken;
        return true;
    }
    // Read once, so that the choice of command and the tests made after it has run agree even if a
    // key is let go meanwhile. Code inside the commands reads the keys afresh.
    const bool shift = ShiftHeld_();
    const bool control = ControlHeld_();
    const bool option = OptionHeld_();
    bool isTerrain = false;
    // A tree with Control saves a preset: nothing is made, so nothing is recorded.
    bool presetSave = false;
    int32_t code = kErrNone;
    bool found = false;
    // The object a command adds is recorded for undo as the last step of its joining the scene. A
    // create message handled inside another (from a modal loop the first one runs) gives the outer
    // command its recording back when it ends.
    struct SRecordingEnds {
        // A reference to the member and a copy of its earlier value; the destructor puts the value
        // back on every way out of the method, including the early returns.
        bool& recording;
        const bool before;
        ~SRecordingEnds() { recording = before; }
    } recordingEnds {m_bRecordCreation, m_bRecordCreation};
    // Must follow recordingEnds: set before it, the flag's earlier value would be lost and true
    // would be restored instead.
    m_bRecordCreation = true;
    // A nonzero Par0 selects the slab, zero the plane. Works on found and code of the enclosing
    // method by reference, so after one match the remaining calls do nothing.
    auto planeOrSlab = [&](const char* element, Command plane, Command slab) {
        if (found || std::strcmp(name, element) != 0)
            return;
        found = true;
        code = (this->*(message.Par0() != 0 ? slab : plane))();
    };
    planeOrSlab("water plane", &CDocWindow::CreateWaterPlane, &CDocWindow::CreateWaterSlab);
    planeOrSlab("cloud plane", &CDocWindow::CreateCloudPlane, &CDocWindow::CreateCloudSlab);
    planeOrSlab("ground plane", &CDocWindow::CreateGroundPlane, &CDocWindow::CreateGroundSlab);
    if (!found && std::strcmp(name, "2d pict") == 0) {
        result = OpenPictureLibrary();
        return true;
    }
    // The library's answer to "2d pict": a standing square of the chosen picture's aspect.
    if (!found && message.m_group != nullptr && std::strcmp(message.m_group, CPictTextures::kGroup) == 0
        && std::strcmp(name, "doc window") == 0) {
        // The answer carries the picture's width and height in m_point1. Both must be positive, as
        // their quotient becomes the aspect and y is the divisor.
        const C3dCImage* picture = CPictTextures::CurrentPicture();
        if (picture == nullptr || !picture->IsValid() || message.m_point1.x <= 0 || message.m_point1.y <= 0) {
            result = 0;
            return true;
        }
        found = true;
        // Divided as doubles: 640 by 480 gives 1.333, where integers would give 1. The true makes
        // the square take the default material whatever the preference says.
        code = CreateVerticalSquare(double(message.m_point1.x) / double(message.m_point1.y), true);
    }
    for (const SRow& row : kRows) {
        if (found)
            break;
        if (std::strcmp(name, row.name) != 0)
            continue;
        found = true;
        Command command = row.plain;
        // Both keys together have to be tested first, because either single test would hold as
        // well.
        if (row.modifiers && shift && control)
            command = row.both;
        else if (row.modifiers && shift)
            command = row.shift;
        else if (row.modifiers && control)
            command = row.control;
        // An empty modifier column is a known combination that makes nothing, so the message is
        // still answered with true.
        if (command == nullptr) {
            result = 0;
            return true;
        }
        isTerrain = command == &CDocWindow::CreateTerrain;
        // Compares the chosen command, not the name. CreateTree then has saved a preset and added
        // no object.
        presetSave = command == &CDocWindow::CreateTree && control;
        code = (this->*command)();
    }
    if (!found)
        return false;

    // The name was recognised, so true is returned even though the command failed; result 0 and
    // Tell carry the failure.
    if (code != kErrNone) {
        if (CApplCore::appl_ != nullptr)
            CApplCore::appl_->Tell(code);
        result = 0;
        return true;
    }
    if (presetSave) {
        result = kUITaken;
        return true;
    }
    // Posted only once the terrain has been created without error, with Option as it was when the
    // message arrived.
    if (isTerrain && option && CmdFunction() != nullptr)
        static_cast<void>(CmdFunction()->Post(CUIMessage(
            CUIMessage::kCommand, "edit chiclet", "CDocWindow", "doc image", CUIMessage::kBroadcast)));
    result = kUITaken;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The road.

int32_t CDocWindow::MakeObject(C3dObject** out, C3dNewProc factory, int32_t mode)
{
    *out = nullptr;
    // Kept local until every step has succeeded, so *out stays null on each failing path and the
    // caller has nothing to release.
    C3dObject* object = nullptr;
    if (const int32_t code = NewSceneObject(factory, object); code != kErrNone)
        return code;
    object->SetDefaults();
    C3dMaterial* material = C3dMaterial::CreateDefault();
    if (material == nullptr) {
        DisposeSceneObject(object);
        return kErrMemory;
    }
    // From here on the failing paths release the object alone and leave the material to it.
    object->SetMaterial(material);
    // The template is copied into the object's own material rather than shared by pointer, so the
    // object never holds m_pDefaultMaterial itself.
    const bool copy
        = mode == kTemplateAlways || (mode == kTemplateUnlessDefault && PrefsBlock().defaultTexture == 0);
    if (copy && m_pDefaultMaterial != nullptr)
        if (const int32_t code = material->CopyFrom(*m_pDefaultMaterial); code != kErrNone) {
            DisposeSceneObject(object);
            return code;
        }
    if (const int32_t code = m_document.ObjectSystem()->Register(object, C3dBaseSys::kOrderKey, 0, 0);
        code != kErrNone) {
        // After an attempt to register, the object may have an entry in the table, so
        // DropNewObject_ is used here instead of the plain disposal above.
        DropNewObject_(object);
        return code;
    }
    *out = object;
    return kErrNone;
}

// Removal with destroy also frees the object. kErrNotFound means the table has no entry for it,
// and then it is deleted here directly. The pointer must not be used afterwards.
void CDocWindow::DropNewObject_(C3dObject* object)
{
    // A failed attach leaves the entry in the table.
    if (m_document.ObjectSystem()->Remove(object, {.destroy = true}) == kErrNotFound)
        delete object;
}

// Takes a registered object into the scene: tables, selection, animation keys, undo record, then
// notifications. It takes over the object: on any error the object has been withdrawn, so the
// caller must not touch or release it again.
int32_t CDocWindow::AddCreatedObject(C3dObject* object)
{
    // The selection before, given back when the object cannot stay.
    CSelection& selection = m_document.Selection();
    // A copy of the pointers only, taken before anything changes. If it cannot be completed the
    // selection is still as it was, which is why the withdrawal then gets null instead of a table.
    C3dObjectTable before(CDynParms(0, C3dObjectTable::kGrowth));
    uint32_t index = 0;
    while (C3dObject* selected = selection.Next(index))
        if (!before.Append(&selected)) {
            WithdrawCreatedObject_(object, nullptr);
            return kErrMemory;
        }
    if (const int32_t code = RebuildDocumentTables(true); code != kErrNone) {
        WithdrawCreatedObject_(object, nullptr);
        return code;
    }
    // A list that could not grow leaves the object unselected.
    static_cast<void>(selection.Add(object, true));
    // Judged by the object's state rather than by what Add returned: an object that cannot be
    // selected at all is accepted, while a selectable one left unselected means the list had no
    // room.
    if (object->IsSelectable() && !object->IsSelected()) {
        WithdrawCreatedObject_(object, &before);
        return kErrMemory;
    }
    z3dCAnimManager& clock = m_document.Clock();
    // Done before the undo record, so that the creation is recorded with the object already
    // carrying its keys for the current time.
    if (clock.AutoKey()) {
        bool changed = false;
        if (const int32_t keyed = object->AddKeysDeep(clock.CurrentScaledTime(), changed, true);
            keyed != kErrNone) {
            WithdrawCreatedObject_(object, &before);
            return keyed;
        }
    }
    // Records the selection, so the object has to be selected by now. It is also the last step
    // that can fail, which means a pushed undo record never has to be taken back.
    if (m_bRecordCreation)
        if (const int32_t pushed = PushCreationOfSelection(false); pushed != kErrNone) {
            WithdrawCreatedObject_(object, &before);
            return pushed;
        }
    // Nothing below can refuse the object any more, so changes are announced only for an object
    // that stays.
    SetChanged(kRedoViewAndScene);
    PostObjInfoChanged(kInfoObjects, true);
    // The duration grows only here, after the last failing step, because WithdrawCreatedObject_
    // does not shorten it again.
    if (clock.AutoKey()) {
        clock.ExtendDurationToCurrentTime();
        PostAddedKey();
    }
    return kErrNone;
}

// Undoes a partly finished AddCreatedObject. The former selection comes back first, so the object
// is no longer selected when it is destroyed, and the tables are rebuilt last, without it. A null
// before means the selection had not been touched yet.
void CDocWindow::WithdrawCreatedObject_(C3dObject* object, const C3dObjectTable* before)
{
    if (before != nullptr) {
        CSelection& selection = m_document.Selection();
        // The list keeps its room when cleared, so the former members fit again.
        selection.Clear();
        for (uint32_t i = 0; i < before->Count(); ++i)
            static_cast<void>(selection.Add((*before)[i], false));
    }
    DropNewObject_(object);
    static_cast<void>(RebuildDocumentTables(true));
}

// Moves the offset matrix into the own matrix, either combined with what is there or replacing it,
// and leaves the offset as identity. With multiply false the former own matrix is lost, which
// suits a newly made object.
void CDocWindow::FoldPlacement_(C3dObject& object, bool multiply)
{
    CTransformation& placement = object.Placement();
    if (multiply)
        placement.OwnMatrix().MultiplyBy(placement.OffsetMatrix());
    else
        placement.OwnMatrix() = placement.OffsetMatrix();
    // Only after the own matrix has taken the offset over; cleared earlier, the placement would be
    // lost, and left as it was, it would be counted twice.
    placement.OffsetMatrix().SetIdentity();
    // The components follow from the matrices, so they are updated when both matrices have their
    // final values.
    placement.UpdateOwnComps();
    placement.UpdateOffsetComps();
    placement.Invalidate();
    object.SetFlags(C3dObject::kFrameBoxStale, true);
}

// For the water plane, y0 is 1 and dy is -1: with the point ahead at (3, 2, 5) it goes to (3, 1,
// 5), and with no such point to (0, 1, 0).
C3dVector CDocWindow::NewObjectPosition_(double y0, double dy)
{
    C3dVector ahead;
    if (PointInFrontOfCamera(ahead) == kErrNone)
        return C3dVector(ahead.x, ahead.y + dy, ahead.z);
    return C3dVector(0, y0, 0);
}

int32_t CDocWindow::FamilyAndName_(C3dObject& object, int32_t family, uint32_t name)
{
    object.SetFamily(family);
    object.SetFamilyColor(CFamilyTable::Current().Colour(family));
    // Only the naming can fail; family and colour are already set by then.
    return NameObjectByIndex(&object, name);
}

void CDocWindow::TakePresetMaterial_(C3dObject& object, uint32_t listIndex)
{
    // Has to start as null, because PickPresetMaterial leaves it unwritten on its early failures.
    C3dMaterial* material = nullptr;
    static_cast<void>(PickPresetMaterial(listIndex, &material));
    // The pointer is tested, not the result: a material can be delivered together with an error
    // from removing its animation. With null, the object keeps the material from MakeObject.
    if (material != nullptr)
        object.SetMaterial(material);
}

// The common path of the spec-based commands: the spec becomes a registered object with a
// material, is adjusted by prepare, sized, turned, given a preset, placed and named, and then
// passes to AddCreatedObject. Whatever fails, no object is left for the caller to clean up.
int32_t CDocWindow::CreateFromSpec_(const SCreateSpec& spec)
{
    CPointerBusy busy;
    C3dObject* object = nullptr;
    if (const int32_t code = MakeObject(&object, spec.factory, spec.mode); code != kErrNone)
        return code;
    // Calling an empty std::function would throw, and most specs have none.
    if (spec.prepare != nullptr)
        spec.prepare(*object);
    object->SetSize(spec.size);
    if (spec.rotated)
        object->SetRotation(spec.rotation);
    // Holding Control keeps the material from MakeObject. The key is read now, after prepare,
    // which may have run a dialog.
    if (spec.materials >= 0 && !ControlHeld_())
        TakePresetMaterial_(*object, uint32_t(spec.materials));
    // Comes after size and rotation, so the matrix moved over holds what those calls left in the
    // offset; the position is given afterwards.
    FoldPlacement_(*object, false);
    C3dVector at = NewObjectPosition_(spec.y0, spec.dy);
    // The largest 15-bit value, 32767, scales to 1 and so adds 0.001. Planes made at the same spot
    // thus rarely share exactly the same height and do not coincide.
    if (spec.jitter)
        at.y += CRand15::gs.Next() * kRandScale * kJitter;
    object->SetLinkPosition(at, false);
    // An object that cannot be named leaves the scene as it was.
    if (const int32_t code = FamilyAndName_(*object, spec.family, spec.name); code == kErrMemory) {
        // Only kErrMemory ends the command; with any other naming result the object still goes on
        // into the scene.
        DropNewObject_(object);
        return code;
    }
    return AddCreatedObject(object);
}

// ---------------------------------------------------------------------------------------------
// Planes and slabs.

namespace {

// A slab is 2 high, a plane 0. Heights count from the middle, so a slab's y0 and dy lie 1 below
// the plane's for water and ground and 1 above for clouds: the face towards the open space is then
// level with the plane.
CDocWindow::SCreateSpec PlaneSpec(bool slab, double side, double y0, double dy, uint32_t list, int32_t family)
{
    CDocWindow::SCreateSpec spec;
    spec.factory = slab ? &C3dSlab::New : &C3dPlane::New;
    spec.size = C3dVector(side, slab ? 2 : 0, side);
    spec.y0 = y0;
    spec.dy = dy;
    spec.materials = int32_t(list);
    spec.family = family;
    spec.name = slab ? 3 : 2;
    spec.jitter = true;
    return spec;
}

} // namespace

int32_t CDocWindow::CreateWaterPlane()
{
    SCreateSpec spec = PlaneSpec(false, 8, 1, -1, kMaterialsWater, 2);
    // Shift and Control together set the flag. Since Control is also what CreateFromSpec_ looks
    // at, such a plane normally gets no preset water material either.
    spec.prepare = [](C3dObject& object) {
        if (ShiftHeld_() && ControlHeld_())
            object.SetFlags3(kWaterPlaneBit, true);
    };
    return CreateFromSpec_(spec);
}

int32_t CDocWindow::CreateCloudPlane()
{
    return CreateFromSpec_(PlaneSpec(false, 8, 4, 1, kMaterialsCloud, 8));
}

int32_t CDocWindow::CreateGroundPlane()
{
    // 0.0009765625 is 1/1024, just above height 0.
    return CreateFromSpec_(PlaneSpec(false, 16, 0.0009765625, -1.5, kMaterialsGround, 0));
}

int32_t CDocWindow::CreateWaterSlab()
{
    // The top is at 0 + 1 = 1, the height of the water plane; ahead of the camera it is at -2 + 1
    // = -1, again as for the plane.
    return CreateFromSpec_(PlaneSpec(true, 8, 0, -2, kMaterialsWater, 2));
}

int32_t CDocWindow::CreateCloudSlab()
{
    // The underside is at 5 - 1 = 4, the height of the cloud plane.
    return CreateFromSpec_(PlaneSpec(true, 8, 5, 2, kMaterialsCloud, 8));
}

int32_t CDocWindow::CreateGroundSlab()
{
    // The height is 1/1024 - 1, so the top lies at 1/1024 like the ground plane.
    return CreateFromSpec_(PlaneSpec(true, 16, -0.9990234375, -2.5, kMaterialsGround, 0));
}

// ---------------------------------------------------------------------------------------------
// Primitives, discs and squares.

namespace {

// Leaves family 0, no preset material and no view offset. For solid shapes y0 is half the standing
// height, which rests them on height 0: an ellipsoid 4 high gets 2, a squashed cylinder 0.5 high
// gets 0.25.
CDocWindow::SCreateSpec Primitive(C3dNewProc factory, const C3dVector& size, double y0, uint32_t name)
{
    CDocWindow::SCreateSpec spec;
    spec.factory = factory;
    spec.size = size;
    spec.y0 = y0;
    spec.name = name;
    return spec;
}

// Works on its own copy and returns it, so calls can be nested. For a turned shape y0 has to fit
// the height after the turn, not the y size.
CDocWindow::SCreateSpec Turned(CDocWindow::SCreateSpec spec, const C3dVector& rotation)
{
    spec.rotated = true;
    spec.rotation = rotation;
    return spec;
}

// A quarter turn about x makes the z size the height; the turn about z below makes the x size the
// height.
const C3dVector kLaidDown(-kQuarterTurn, 0, 0);
const C3dVector kOnItsSide(0, 0, kQuarterTurn);

} // namespace

int32_t CDocWindow::CreateMetaball()
{
    return CreateFromSpec_(Primitive(&C3dBlob::New, C3dVector(2, 2, 2), 1, 21));
}

int32_t CDocWindow::CreateSphere()
{
    return CreateFromSpec_(Primitive(&C3dSphere::New, C3dVector(2, 2, 2), 1, 1));
}

int32_t CDocWindow::CreateEllipsoid()
{
    return CreateFromSpec_(Primitive(&C3dSphere::New, C3dVector(2, 4, 2), 2, 1));
}

int32_t CDocWindow::CreateSquashedSphere()
{
    // Laid down, the z size of 1 is the height, hence y0 of 0.5.
    return CreateFromSpec_(Turned(Primitive(&C3dSphere::New, C3dVector(2, 2, 1), 0.5, 1), kLaidDown));
}

int32_t CDocWindow::CreateTorus()
{
    SCreateSpec spec = Turned(Primitive(&C3dTorus::New, C3dVector(2, 0.5, 2), 1, 8), kLaidDown);
    spec.prepare = [](C3dObject& object) {
        // The cast holds because the factory above is C3dTorus::New; factory and prepare step have
        // to be changed together.
        auto& torus = static_cast<C3dTorus&>(object);
        torus.SetDisplayStale(true);
        torus.SetTorusStale(true);
        torus.SetRadii(1, torus.MajorRadius());
        torus.SetRadii(1, 3);
    };
    return CreateFromSpec_(spec);
}

int32_t CDocWindow::CreateTuboid()
{
    // The 4 units of length come to lie along x, and the x size of 0.5 becomes the height, so y0
    // is 0.25.
    return CreateFromSpec_(
        Turned(Primitive(&C3dCylinder::New, C3dVector(0.5, 4, 0.5), 0.25, 12), kOnItsSide));
}

int32_t CDocWindow::CreateCylinder()
{
    return CreateFromSpec_(Primitive(&C3dCylinder::New, C3dVector(2, 2, 2), 1, 12));
}

int32_t CDocWindow::CreateSquashedCylinder()
{
    return CreateFromSpec_(Primitive(&C3dCylinder::New, C3dVector(2, 0.5, 2), 0.25, 12));
}

int32_t CDocWindow::CreateStretchedCylinder()
{
    return CreateFromSpec_(Primitive(&C3dCylinder::New, C3dVector(2, 4, 1), 2, 12));
}

int32_t CDocWindow::CreateCube()
{
    return CreateFromSpec_(Primitive(&C3dCube::New, C3dVector(2, 2, 2), 1, 0));
}

int32_t CDocWindow::CreateBrickoid()
{
    return CreateFromSpec_(Primitive(&C3dCube::New, C3dVector(0.5, 0.5, 2), 0.25, 0));
}

int32_t CDocWindow::CreateStretchedCube()
{
    return CreateFromSpec_(Primitive(&C3dCube::New, C3dVector(1, 4, 2), 2, 0));
}

int32_t CDocWindow::CreatePyramid()
{
    return CreateFromSpec_(Primitive(&C3dPyramid::New, C3dVector(2, 2, 2), 1, 11));
}

int32_t CDocWindow::CreateSquashedPyramid()
{
    return CreateFromSpec_(Primitive(&C3dPyramid::New, C3dVector(2, 0.5, 2), 0.25, 11));
}

int32_t CDocWindow::CreateStretchedPyramid()
{
    return CreateFromSpec_(Primitive(&C3dPyramid::New, C3dVector(1, 4, 2), 2, 11));
}

int32_t CDocWindow::CreateCone()
{
    return CreateFromSpec_(Primitive(&C3dCone::New, C3dVector(2, 2, 2), 1, 7));
}

int32_t CDocWindow::CreateStretchedCone()
{
    return CreateFromSpec_(Primitive(&C3dCone::New, C3dVector(1, 4, 2), 2, 7));
}

int32_t CDocWindow::CreateSquashedCone()
{
    // The cone's axis of length 4 lies flat; the height is the z size of 1, which gives y0 of 0.5.
    return CreateFromSpec_(Turned(Primitive(&C3dCone::New, C3dVector(1, 4, 1), 0.5, 7), kLaidDown));
}

int32_t CDocWindow::CreateHorizontalDisc()
{
    return CreateFromSpec_(Primitive(&C3dCircle::New, C3dVector(2, 0, 2), 0.25, 13));
}

int32_t CDocWindow::CreateVerticalDisc()
{
    return CreateFromSpec_(Turned(Primitive(&C3dCircle::New, C3dVector(2, 0, 2), 1, 13), kLaidDown));
}

int32_t CDocWindow::CreateHorizontalSquare()
{
    SCreateSpec spec = Primitive(&C3dSquare::New, C3dVector(2, 0, 2), 0.25, 14);
    // Ahead of the camera the square goes one unit below the point found, unlike the horizontal
    // disc, which goes to the point itself.
    spec.dy = -1;
    return CreateFromSpec_(spec);
}

int32_t CDocWindow::CreateStandingSquare_()
{
    return CreateVerticalSquare(1.0, false);
}

int32_t CDocWindow::CreateVerticalSquare(double aspect, bool fromPicture)
{
    // Written as a negation so that NaN is refused along with zero and negative values; infinity
    // needs the second test.
    if (!(aspect > 0) || !std::isfinite(aspect))
        return kErrParam;
    // The shorter side is always 2: aspect 1.5 gives 3 wide by 2 high, aspect 0.5 gives 2 wide by
    // 4 high. The height is in z, as kLaidDown turns it upright.
    const C3dVector size = aspect >= 1 ? C3dVector(2 * aspect, 0, 2) : C3dVector(2, 0, 2 / aspect);
    SCreateSpec spec = Turned(Primitive(&C3dSquare::New, size, 1, 14), kLaidDown);
    spec.mode = fromPicture ? kTemplateAlways : kTemplateUnlessDefault;
    return CreateFromSpec_(spec);
}

// ---------------------------------------------------------------------------------------------
// Lights.

int32_t CDocWindow::CreateLight_(C3dNewProc factory, uint32_t name, const SLightKind& kind)
{
    const bool spot = kind.spot;
    const bool gradient = kind.gradient;
    SCreateSpec spec = Primitive(factory, C3dVector(2, 2, 2), 3, name);
    // Lights keep the plain default material whatever the preference says, and with no list in the
    // spec they get no preset either.
    spec.mode = kTemplateNever;
    spec.family = kLightFamily;
    // The cast to C3dLight relies on each caller passing a light factory. The gradient file is
    // asked for only with Shift held, and a cancelled or failed import does not stop the light
    // from being created.
    spec.prepare = [this, spot, gradient](C3dObject& object) {
        auto& light = static_cast<C3dLight&>(object);
        CNewLight::Prepare(light, spot);
        if (gradient && ShiftHeld_())
            static_cast<void>(LoadLightGradient(&light));
    };
    return CreateFromSpec_(spec);
}

int32_t CDocWindow::CreateRadialLight()
{
    return CreateLight_(&C3dSphereLight::New, kNameSphereLight, {.gradient = true});
}

int32_t CDocWindow::CreateSpotlight()
{
    // The one light command without gradient, so Shift has no effect on it.
    return CreateLight_(&C3dConeLight::New, kNameConeLight, {.spot = true});
}

int32_t CDocWindow::CreateSquareSpotlight()
{
    return CreateLight_(&C3dPyramidLight::New, kNamePyramidLight, {.spot = true, .gradient = true});
}

int32_t CDocWindow::CreateParallelLight()
{
    return CreateLight_(&C3dCubeLight::New, kNameCubeLight, {.spot = true, .gradient = true});
}

int32_t CDocWindow::CreateRoundParallelLight()
{
    return CreateLight_(&C3dCylinderLight::New, kNameCylinderLight, {.spot = true, .gradient = true});
}

// Asks for a gradient file and gives the light a copy of its first gradient. The light is
// unchanged when the dialog is cancelled; once the new gradient is attached, a failed import
// leaves the light with none.
int32_t CDocWindow::LoadLightGradient(C3dLight* light)
{
    if (light == nullptr)
        return kErrParam;
    CUICmFunction* fn = CmdFunction();
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrCancelled;
    CFileSp chosen;
    int32_t answer = kErrCancelled;
    {
        // Raised for the time of the dialog and lowered again right after it, whatever the answer.
        // fn is fetched once, so both steps act on the same object or are both skipped.
        if (fn != nullptr)
            fn->SetModalityLevel(fn->ModalityLevel() + 1);
        // CreateFromSpec_ holds a CPointerBusy while this runs; this guard covers the dialog and
        // ends with the block.
        CPointerReady ready;
        appl->PointerHeart(false);
        CFileSp folder = CPersisFile::RememberedFolder(CPersisFile::kSlotGradientFiles);
        answer = appl->GetFile(chosen, folder, kGradientFilter, nullptr, nullptr);
        if (fn != nullptr)
            fn->SetModalityLevel(fn->ModalityLevel() - 1);
    }
    if (answer != kErrNone)
        return answer;
    // A folder that cannot be kept does not stop the import.
    static_cast<void>(CPersisFile::RememberFolder(CPersisFile::kSlotGradientFiles, chosen));
    C3dGradient* gradient = nullptr;
    // Creation can succeed and still give an invalid object, so both are tested; deleting a null
    // pointer does nothing.
    if (PoolCreate(gradient) != kErrNone || !gradient->IsValid()) {
        delete gradient;
        return kErrMemory;
    }
    // Released only now that the replacement exists, and before the pointer to it is overwritten.
    if (light->m_Gradient != nullptr)
        DisposeSceneObject(light->m_Gradient);
    light->m_Gradient = gradient;
    light->m_GradientRange = kLightGradientRange;
    light->m_GradientOffset = 0;
    auto dropGradient = [light] {
        DisposeSceneObject(light->m_Gradient);
        light->m_Gradient = nullptr;
    };
    CDynTable<C3dGradient*> table {CDynParms(0, 32)};
    if (const int32_t code = C3dGradient::ImportGradientFile(table, chosen); code != kErrNone) {
        // The import may have filled part of the table before failing, so the table's gradients
        // are deleted here too.
        DeleteGradientTable(table);
        dropGradient();
        return code;
    }
    // Only the first entry is used. An empty file gives kErrNotFound; the cast gives both branches
    // the same type.
    int32_t code
        = table.Count() > 0 && table[0] != nullptr ? gradient->CopyFrom(*table[0]) : int32_t(kErrNotFound);
    // The light has its own copy, so all gradients read from the file can go, the first included.
    DeleteGradientTable(table);
    if (code != kErrNone) {
        dropGradient();
        return code;
    }
    // Set last, so the flag is switched on only when the gradient has been filled.
    light->SetFlags2(C3dLight::kLightGradient, true);
    return kErrNone;
}

// ---------------------------------------------------------------------------------------------
// Preset materials.

int32_t CDocWindow::OpenMaterialFile(const char* name, CResTypeTable*& table, CResourceEnv*& env)
{
    // Both parameters are read as well as written: what they hold from an earlier call is given up
    // first, the table before the environment it came from. They must therefore be null or valid
    // on entry, and they are null after any failure.
    if (table != nullptr)
        table->Release();
    table = nullptr;
    delete env;
    env = nullptr;
    // 511 characters and the terminator just fill the buffer; a name of 512 is refused.
    if (name == nullptr || std::strlen(name) >= kMaterialNameSize)
        return kErrInvalidPath;
    char converted[kMaterialNameSize] = {};
    CIntlSupport::CharMacToWin(converted, name);
    // Checked after the conversion, since it is the converted name that is resolved against the
    // data folder.
    if (!IsBareFileName(converted))
        return kErrInvalidPath;
    if (CApplCore::appl_ == nullptr)
        return kErrNotFound;
    CFileSp spec;
    if (const int32_t code = CApplCore::appl_->ResolveDataRelative(converted, spec); code != kErrNone)
        return code;
    CResourceEnv* opened = nullptr;
    if (const int32_t code = PoolCreate(opened, spec, CFile::kPermRead); code != kErrNone)
        return code;
    if (!opened->IsValid()) {
        const int32_t code = PelixError_(opened->ResResult());
        delete opened;
        // An environment can be invalid without carrying an error code; kErrNotFound then keeps
        // the failure from looking like success.
        return code != kErrNone ? code : int32_t(kErrNotFound);
    }
    CResTypeTable* found = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!opened->GetResTypeTable(C3dMaterial::kResTypeName, found, linkIds)) {
        delete opened;
        return kErrNotFound;
    }
    // On success the caller owes a Release for this hold and a delete for the environment.
    if (!found->Hold()) {
        // The code is read before the environment is deleted, because the table came from it.
        const int32_t code = PelixError_(found->SmResult());
        delete opened;
        return code;
    }
    table = found;
    env = opened;
    return kErrNone;
}

// Draws a random material from the file at listIndex and falls back to a default material when the
// file or the read fails. The caller gets the material in *out to keep, and should look at the
// pointer as well as the result.
int32_t CDocWindow::PickPresetMaterial(uint32_t listIndex, C3dMaterial** out)
{
    if (m_pMaterialFiles == nullptr)
        return kErrMemory;
    char name[kMaterialNameSize] = {};
    {
        // The list text is held only while the name is copied out, and let go before the file is
        // opened.
        CIxTxHolder hold(m_pMaterialFiles, true);
        if (hold.Result() != kErrNone)
            return kErrMemory;
        // An index past the end leaves the name empty, which OpenMaterialFile refuses, so the
        // default material is used. Copying one byte less than the buffer keeps the final zero.
        if (listIndex < m_pMaterialFiles->Entries())
            std::strncpy(name, m_pMaterialFiles->Text(listIndex), sizeof name - 1);
    }
    CResTypeTable* table = nullptr;
    CResourceEnv* env = nullptr;
    C3dMaterial* picked = nullptr;
    if (OpenMaterialFile(name, table, env) == kErrNone && table->Count() > 0) {
        CRndSeed seed(uint32_t(std::time(nullptr)));
        const uint64_t draw = CRandom::uint32_(seed);
        // Scales the 32-bit draw to an index from 0 to Count - 1: with 5 entries, a draw of
        // 2147483648 gives 2.5, cut to 2. The product needs the 64-bit draw, and Count above 0 was
        // tested before.
        const int32_t identity = table->Entries()[uint32_t((draw * table->Count()) >> 32)].Identity();
        C3dBase* read = nullptr;
        if (C3dBaseSys::ReadNewObject(env, identity, read, &C3dMaterial::Create) == kErrNone) {
            picked = static_cast<C3dMaterial*>(read);
            // The picked material also becomes the template, so later objects that copy
            // m_pDefaultMaterial in MakeObject start from it.
            if (m_pDefaultMaterial != nullptr)
                static_cast<void>(m_pDefaultMaterial->CopyFrom(*picked));
        }
    }
    // Pairs with the hold taken in OpenMaterialFile and comes before the environment is deleted.
    // Both pointers are null when the open failed.
    if (table != nullptr)
        table->Release();
    delete env;
    if (picked == nullptr)
        picked = C3dMaterial::CreateDefault();
    if (picked == nullptr)
        return kErrMemory;
    *out = picked;
    // *out is already set here, so the caller has the material even if removing its animation
    // fails.
    return picked->DeleteAnimation(true);
}
