/*
 * Replaces scene objects by objects of another kind that take over their place, links, animation
 * and look. ForName turns a command name into a member function; each of these describes its
 * target in an SKind and calls Convert_, which creates and registers the new object, and Finish_
 * then carries everything over and swaps the two. ConvertSelection runs one such function over a
 * group's members. A failure before the old object leaves the scene is rolled back; from then on
 * the new object stays, even if an error is returned.
 */
#include "application/editing/ObjectConverter.h"

#include "application/editing/undo/ConvertAction.h"
#include "application/editing/undo/CreateAction.h"
#include "application/editing/undo/HoldingSystem.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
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
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/blob/3dBlob.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTree.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Numbers for SetFamily and the family table's colours. They are separate from the C3dBase family
// tags that IsLight compares.
constexpr int32_t kObjectFamily = 0;
constexpr int32_t kLightFamily = 3;
constexpr int32_t kGeneratedFamily = 20;
// Second flag word: what a light made from an object gets, and the stone's marks.
constexpr uint32_t kLightBits2 = 0x100 | 0x1000;
// Set early by ConvertToMesh so that ConvertCopyAttributes can recognise the mesh. That step then
// rewrites the flag word, which is why kStoneBits2 contains the same bit and is set at the end.
constexpr uint32_t kStoneMark = 0x40000;
constexpr uint32_t kStoneBits2 = 0x40000 | 0x2000000;
// First flag word of the spot kinds: cleared, then set.
constexpr uint32_t kSpotClear = 0x2000000 | 0x8000000;
constexpr uint32_t kSpotSet = 0x4000000 | 0x10000000;
constexpr double kLightTransparency = 0.5;
// A size component this small would make the placement singular.
constexpr double kTinySize = 1e-10;
// Takes the place of a component below kTinySize: a flat object of size (8, 0, 8) is placed as (8,
// 0.01, 8).
constexpr double kFlatSize = 0.01;
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kTorusMinor = 1.0;
constexpr double kTorusMajor = 3.0;
// Between different kinds only the tracks from 0 to this one are copied; the tracks beyond it are
// not carried over.
constexpr int32_t kLastPlacementTrack = 6;

// Decides by family tag, and the casts to C3dLight in Finish_ rely on it.
bool IsLight(const C3dObject& object)
{
    return object.FamilyTag() == C3dBase::kFamLight;
}

} // namespace

// Describes one target kind to Convert_ and Finish_. The defaults suit a plain primitive, so most
// callers set only the factory, the class tag and matchFamily.
struct CObjectConverter::SKind {
    C3dNewProc factory = nullptr;
    uint32_t family = C3dBase::kFamObject;
    uint32_t classTag = 0;
    // The family is compared besides the class when telling whether the old object is of the kind.
    bool matchFamily = false;
    // Convert_ works on a copy of this, which prepare may replace with a measured size.
    C3dVector size {2, 2, 2};
    // Height fields multiply their own matrix by the offset matrix.
    bool multiply = false;
    // The kind's own settings before sizing: an error ends the conversion; size may be changed.
    std::function<int32_t(C3dObject& made, C3dVector& size)> prepare;
    // After the placement copy, before the replacement.
    std::function<void(C3dObject& made)> finish;
};

// The action may be null; the conversion then takes place without being recorded for undo.
CObjectConverter::CObjectConverter(
    CDocWindow& window, C3dBaseSys* scratch, CConvertAction* action, const SSettings& settings)
    : m_window(window)
    , m_scratch(scratch)
    , m_action(action)
    , m_settings(settings)
{
}

CObjectConverter::FConvert CObjectConverter::ForName(const char* name)
{
    struct SRow {
        const char* name;
        FConvert convert;
    };
    // The names are compared exactly, including case. Some differ from the class made: "stone"
    // gives a triangle mesh, "metaball" a blob, "disk" a circle and "radial light" a sphere light.
    static const SRow kRows[] = {
        {"convert to plane", &CObjectConverter::ConvertToPlane},
        {"convert to terrain", &CObjectConverter::ConvertToHeightField},
        {"convert to tree", &CObjectConverter::ConvertToTree},
        {"convert to stone", &CObjectConverter::ConvertToMesh},
        {"convert to sym lattice", &CObjectConverter::ConvertToLattice},
        {"convert to metaball", &CObjectConverter::ConvertToBlob},
        {"convert to sphere", &CObjectConverter::ConvertToSphere},
        {"convert to torus", &CObjectConverter::ConvertToTorus},
        {"convert to cylinder", &CObjectConverter::ConvertToCylinder},
        {"convert to cube", &CObjectConverter::ConvertToCube},
        {"convert to pyramid", &CObjectConverter::ConvertToPyramid},
        {"convert to cone", &CObjectConverter::ConvertToCone},
        {"convert to disk", &CObjectConverter::ConvertToCircle},
        {"convert to square", &CObjectConverter::ConvertToSquare},
        {"convert to radial light", &CObjectConverter::ConvertToSphereLight},
        {"convert to spot light", &CObjectConverter::ConvertToConeLight},
        {"convert to square spot light", &CObjectConverter::ConvertToPyramidLight},
        {"convert to parallel light", &CObjectConverter::ConvertToCubeLight},
        {"convert to round parallel light", &CObjectConverter::ConvertToCylinderLight},
    };
    if (name == nullptr)
        return nullptr;
    for (const SRow& row : kRows)
        if (std::strcmp(name, row.name) == 0)
            return row.convert;
    // An unknown name gives null, which ConvertSelection accepts as nothing to do.
    return nullptr;
}

C3dBaseSys* CObjectConverter::Target_(bool light) const
{
    // Only objects that are not lights may go to the scratch system; without a usable one they too
    // are made in the document's system.
    if (!light && IsUsableSystem(m_scratch))
        return m_scratch;
    return m_window.Document().ObjectSystem();
}

void CObjectConverter::Discard_(C3dObject& made)
{
    // Taken off its parent first, so that the parent's child list does not keep a pointer to a
    // deleted object.
    if (made.Parent() != nullptr)
        static_cast<void>(made.LinkTo(nullptr, {.keepKeys = true}));
    C3dBaseSys* system = made.System();
    // Remove destroys the object itself when the system knows it. One that has no system, or was
    // never entered because Register failed, is deleted directly.
    if (system == nullptr || system->Remove(&made, {.destroy = true}) == kErrNotFound)
        delete &made;
}

// ---------------------------------------------------------------------------------------------
// The common start.

int32_t CObjectConverter::Convert_(C3dObject& old, C3dObject*& made, const SKind& kind, bool spot)
{
    // Groups and objects already of the kind give 0 and leave made untouched, so a caller must
    // look at made to learn whether anything happened. With matchFamily an object with the same
    // class tag but another family is still converted.
    if (old.IsGroup()
        || (old.ClassTag() == kind.classTag && (!kind.matchFamily || old.FamilyTag() == kind.family)))
        return kErrNone;
    const bool light = kind.family == C3dBase::kFamLight;
    C3dObject* object = nullptr;
    if (const int32_t code = NewSceneObject(kind.factory, object); code != kErrNone)
        return code;
    // Registered before prepare runs, so from here on a failure must go through Discard_ and not a
    // plain delete.
    if (const int32_t code = Target_(light)->Register(object, C3dBaseSys::kOrderKey, 0, 0);
        code != kErrNone) {
        Discard_(*object);
        return code;
    }
    C3dVector size = kind.size;
    if (kind.prepare != nullptr)
        if (const int32_t code = kind.prepare(*object, size); code != kErrNone) {
            Discard_(*object);
            return code;
        }
    // No Discard_ follows an error here: Finish_ has either removed the object already or left it
    // standing in the scene. In both cases made is not set.
    const int32_t code = Finish_(old, *object, size, kind, spot);
    if (code == kErrNone)
        made = object;
    return code;
}

int32_t CObjectConverter::Finish_(
    C3dObject& old, C3dObject& made, const C3dVector& size, const SKind& kind, bool spot)
{
    const bool multiply = kind.multiply;
    const bool light = kind.family == C3dBase::kFamLight;
    made.SetSize(size);
    CTransformation& placement = made.Placement();
    // The offset matrix is folded into the own matrix and then reset, which frees it for the old
    // object's placement in ConvertCopyPlacement. Resetting it first would lose what it held.
    if (multiply)
        placement.OwnMatrix().MultiplyBy(placement.OffsetMatrix());
    else
        placement.OwnMatrix() = placement.OffsetMatrix();
    placement.OffsetMatrix().SetIdentity();
    // Both sets of components are brought back in line with the matrices that were just written
    // directly.
    placement.UpdateOwnComps();
    placement.UpdateOffsetComps();
    placement.Invalidate();
    if (multiply)
        made.SetFlags(C3dObject::kFrameBoxStale, true);

    // Until the old object has left the scene a failure takes the new one away again, and with it
    // everything it took over: the trackers and the parent go back to the old object.
    C3dObject* const parent = old.Parent();
    // Read while the old object is still linked, so that the rollback can restore its path
    // following and its linked-child mark.
    const uint32_t oldFlags = old.Flags();
    const uint32_t oldFlags2 = old.Flags2();
    auto undo = [&](int32_t code) {
        // Copied to a list first, because each retargeting below shortens the new object's own
        // tracker list.
        std::vector<C3dObject*> trackers;
        for (uint32_t i = 0; i < made.TrackerCount(); ++i)
            trackers.push_back(made.TrackerAt(i));
        for (C3dObject* tracker : trackers)
            static_cast<void>(tracker->SetTrackObject(&old));
        if (made.ChildCount() > 0)
            static_cast<void>(old.TakeChildren(made));
        // True only if ConvertCopyPlacement had already unlinked the old object; otherwise it
        // never left its parent. The new object gives up the place before the old one returns to
        // it.
        if (parent != nullptr && old.Parent() == nullptr && parent->IsValid()) {
            static_cast<void>(made.LinkTo(nullptr, {.keepKeys = true}));
            if (old.LinkTo(parent, {.keepKeys = true, .followPath = (oldFlags & C3dObject::kFollowPath) != 0})
                == kErrNone)
                old.SetFlags2(C3dObject::kLinkedChild, (oldFlags2 & C3dObject::kLinkedChild) != 0);
        }
        Discard_(made);
        return code;
    };
    // Comes first because it replaces both flag words and the family. The light, material and
    // finish steps below would be undone if they ran before it.
    if (const int32_t code = ConvertCopyAttributes(old, made); code != kErrNone)
        return undo(code);
    if (light) {
        auto& target = static_cast<C3dLight&>(made);
        if (spot) {
            made.SetFlags(kSpotClear, false);
            made.SetFlags(kSpotSet, true);
        }
        // A light made from a light inherits its parameters; any other object has none to give, so
        // the defaults are set.
        const int32_t code
            = IsLight(old) ? static_cast<C3dLight&>(old).CopyLightParms(target) : target.SetLightDefaults();
        if (code != kErrNone)
            return undo(code);
        // Follows the parameter step so that a fall-off set there does not survive. The casts find
        // which of the four spot classes was made, as each stores the value in its own members.
        if (spot) {
            // The spot kinds' edge fall-off.
            if (auto* cone = dynamic_cast<C3dConeLight*>(&made); cone != nullptr)
                cone->m_EdgeFalloff = 0;
            else if (auto* cylinder = dynamic_cast<C3dCylinderLight*>(&made); cylinder != nullptr)
                cylinder->m_EdgeFalloff = 0;
            else if (auto* pyramid = dynamic_cast<C3dPyramidLight*>(&made); pyramid != nullptr)
                pyramid->m_FalloffX = pyramid->m_FalloffY = 0;
            else if (auto* cube = dynamic_cast<C3dCubeLight*>(&made); cube != nullptr)
                cube->m_FalloffX = cube->m_FalloffY = 0;
        }
    }
    ConvertAdjustMaterial(old, made);
    if (const int32_t code = ConvertCopyPlacement(old, made); code != kErrNone)
        return undo(code);
    // As late as possible, so that a kind's own flags and family win over those copied from the
    // old object.
    if (kind.finish != nullptr)
        kind.finish(made);
    // Once the old object has left the scene the new one stands in its place and stays.
    const size_t replaced = m_made.size();
    const int32_t code = ConvertReplaceObject(&old, made);
    // The length of m_made tells whether the swap happened. If it was 2 and is still 2, the old
    // object remains and everything is rolled back; if it is 3, the old one is gone and only the
    // error is passed on.
    return code != kErrNone && m_made.size() == replaced ? undo(code) : code;
}

// ---------------------------------------------------------------------------------------------
// The common steps.

int32_t CObjectConverter::ConvertCopyAttributes(C3dObject& old, C3dObject& made)
{
    // Hands over what the old object tracks; the block after it deals with the reverse case, the
    // objects that track the old one.
    if (const int32_t code = old.PassTrackObject(made); code != kErrNone)
        return code;
    if (old.HasTrackers()) {
        // Retargeting a tracker takes it off the old object's list.
        std::vector<C3dObject*> trackers;
        for (uint32_t i = 0; i < old.TrackerCount(); ++i)
            trackers.push_back(old.TrackerAt(i));
        for (C3dObject* tracker : trackers)
            if (const int32_t code = tracker->SetTrackObject(&made); code != kErrNone)
                return code;
    }
    const bool sameKind = old.FamilyTag() == made.FamilyTag() && old.ClassTag() == made.ClassTag();
    if (const int32_t code
        = sameKind ? old.CopyTimelinesTo(made) : old.CopyTimelineRangeTo(made, 0, kLastPlacementTrack);
        code != kErrNone)
        return code;
    static_cast<void>(m_window.NameNewObject(&made));
    // Trees are left out, so they keep the trunk material chosen while they were prepared.
    if (made.ClassTag() != C3dObject::kClassTree && old.Material() != nullptr) {
        // The mark is still readable here because the second flag word is rewritten only further
        // down.
        const bool meshMark
            = made.ClassTag() == C3dTriangleMesh::kClassTag && (made.Flags2() & kStoneMark) != 0;
        // A change between light and object gets its own copy, since ConvertAdjustMaterial then
        // alters flags, transparency and keys. On a shared material this would change the old
        // object too, and anything else using it.
        if (!meshMark && IsLight(old) != IsLight(made)) {
            C3dMaterial* copy = C3dMaterial::CreateDefault();
            if (copy == nullptr)
                return kErrMemory;
            if (const int32_t code = copy->CopyFrom(*old.Material()); code != kErrNone) {
                delete copy;
                return code;
            }
            made.SetMaterial(copy);
        } else {
            made.SetMaterial(old.Material());
        }
    }
    // SetFlags with true only adds bits, so the word is emptied first. Otherwise a new object with
    // 0x3 and an old one with 0x4 would end at 0x7 instead of 0x4.
    made.ClearFlags();
    made.SetFlags(old.Flags(), true);
    made.ClearFlags2();
    made.SetFlags2(old.Flags2(), true);
    made.SetFamily(old.Family());
    made.SetFamilyColor(old.FamilyColor());
    return kErrNone;
}

void CObjectConverter::ConvertAdjustMaterial(C3dObject& old, C3dObject& made)
{
    const bool toLight = IsLight(made);
    // Only a change between light and object needs this; sphere to cube or one light to another
    // keeps the family and material as copied.
    if (IsLight(old) == toLight)
        return;
    const int32_t family = toLight ? kLightFamily : kObjectFamily;
    made.SetFamily(family);
    made.SetFamilyColor(CFamilyTable::Current().Colour(family));
    if (toLight)
        made.SetFlags2(kLightBits2, true);
    if (C3dMaterial* material = made.Material(); material != nullptr) {
        material->SetFlags(C3dMaterial::kFlagTracerEvaluated, toLight);
        material->ValueComponent(C3dMaterial::kTrans).a = toLight ? float(kLightTransparency) : 0.0f;
        // The transparency keys are removed as well, so that only the fixed value set above
        // remains: 0.5 for a light, 0 for an object.
        material->Timelines().DeleteTimeline(C3dMaterial::kTrans);
    }
}

int32_t CObjectConverter::ConvertCopyPlacement(C3dObject& old, C3dObject& made)
{
    C3dVector position;
    C3dVector angles;
    C3dVector size;
    C3dVector shear;
    // Two ways to carry the placement: taken apart into position, angles, size and shear, or by
    // copying the offset matrix as it is. The parts are read now, while the old object still hangs
    // on its parent.
    if (!m_settings.byMatrix)
        old.GetPlacement(position, angles, size, shear);
    else {
        old.Placement().Invalidate();
        made.Placement().Invalidate();
        made.Placement().OffsetMatrix() = old.Placement().OffsetMatrix();
        made.Placement().UpdateOffsetComps();
    }
    C3dObject* parent = old.Parent();
    if (parent != nullptr && parent->IsValid()) {
        if (!m_settings.byMatrix)
            made.SetPathParameter(old.PathParameter());
        // Saved before unlinking, for the mark that the new object gets after AddChild.
        const bool linked = (old.Flags2() & C3dObject::kLinkedChild) != 0;
        // The old object leaves the parent before the new one enters. An error from here on
        // reaches the rollback in Finish_, which relinks the old object if it has lost its parent.
        if (const int32_t code = old.LinkTo(nullptr, {.keepKeys = true}); code != kErrNone)
            return code;
        if (const int32_t code = parent->AddChild(&made); code != kErrNone)
            return code;
        made.SetFlags2(C3dObject::kLinkedChild, linked);
        parent->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticeTracking);
    }
    if (!m_settings.byMatrix) {
        made.SetFlags(C3dObject::kFrameBoxStale, true);
        // Applies to either sign: -1e-12 also becomes 0.01, while -0.5 is kept. The matrix path
        // does no such correction.
        for (double* component : {&size.x, &size.y, &size.z})
            if (*component > -kTinySize && *component < kTinySize)
                *component = kFlatSize;
        made.SetPlacement(position, angles, size, shear);
    }
    made.SetFlags(C3dObject::kFrameBoxStale, true);
    return kErrNone;
}

int32_t CObjectConverter::ConvertReplaceObject(C3dObject* old, C3dObject& made)
{
    // Fails before anything has moved, so the caller can still roll back completely.
    if (old == nullptr || !old->IsValid())
        return kErrGeneric;
    // The children change parent while the old object still exists, before it is removed from the
    // document.
    if (old->ChildCount() > 0)
        if (const int32_t code = made.TakeChildren(*old); code != kErrNone)
            return code;
    const bool recorded = m_action != nullptr && m_action->IsValid();
    // With a null delete action the object is removed without being recorded.
    m_window.Document().RemoveObject(recorded ? m_action->DeleteAction() : nullptr, old, true, 0);
    // The new object now stands in the old one's place.
    m_made.push_back(&made);
    if (recorded && !m_action->CreateAction()->AddObject(&made, false))
        return kErrGeneric;
    made.SetFlags(C3dObject::kWorldBoxStale, true);
    // The old object's flags were copied whole, so a selected original would otherwise leave its
    // replacement selected.
    made.SetFlags(C3dObject::kSelected, false);
    return kErrNone;
}

int32_t CObjectConverter::ConvertSelection(FConvert convert, C3dObject* group, C3dObject*& made)
{
    if (convert == nullptr || group == nullptr)
        return kErrNone;
    // Converting takes members out of the group and adds new ones, so the candidates are listed
    // before the first change.
    std::vector<C3dObject*> members;
    for (uint32_t i = 0; i < group->ChildCount(); ++i) {
        C3dObject* child = group->ChildAt(i);
        // Cameras, paths and linked children are not converted.
        if (child->IsCamera() || child->ClassTag() == C3dObject::kClassPath
            || (child->Flags2() & C3dObject::kLinkedChild) != 0)
            continue;
        members.push_back(child);
    }
    for (C3dObject* member : members) {
        // A nested group has its members converted, then passes to convert itself, where Convert_
        // leaves it as it is.
        if (member->IsGroup())
            if (const int32_t code = ConvertSelection(convert, member, made); code != kErrNone)
                return code;
        const bool linked = (member->Flags2() & C3dObject::kLinkedChild) != 0;
        C3dObject* replacement = nullptr;
        // The first error ends the run; members converted before it stay converted.
        if (const int32_t code = (this->*convert)(*member, replacement); code != kErrNone)
            return code;
        if (replacement != nullptr && replacement->IsValid()) {
            replacement->SetFlags2(C3dObject::kLinkedChild, linked);
            // Overwritten by each success, so the caller ends up with the last object converted,
            // including those from nested groups.
            made = replacement;
        }
    }
    return kErrNone;
}

// ---------------------------------------------------------------------------------------------
// The scene-object kinds.

int32_t CObjectConverter::ConvertToPlane(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    // The setting chooses between a plane of no thickness and a slab 2 high, both 8 by 8. Each has
    // its own class tag, so a slab can still be turned into a plane.
    if (m_settings.planes) {
        kind.factory = &C3dPlane::New;
        kind.classTag = kClassPlane;
        kind.size = C3dVector(8, 0, 8);
    } else {
        kind.factory = &C3dSlab::New;
        kind.classTag = kClassSlab;
        kind.size = C3dVector(8, 2, 8);
    }
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToHeightField(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = &CTelmo3dHeightField::New;
    kind.classTag = C3dHeightField::kClassPlain;
    kind.size = C3dVector(8, 2, 8);
    // The field's own matrix already matters, so Finish_ multiplies it by the offset matrix
    // instead of overwriting it.
    kind.multiply = true;
    // Capturing by reference is sound because prepare is called within Convert_, while old and
    // this function's locals still exist.
    kind.prepare = [&](C3dObject& object, C3dVector&) {
        auto& field = static_cast<C3dHeightField&>(object);
        field.m_Symmetric = 0;
        // A symmetric lattice passes its height map on unless a new one is asked for. Any other
        // source gives null to InitHeightMap.
        const C3dHeightField* source
            = !m_settings.newHeightMap && old.ClassTag() == C3dHeightField::kClassSymmetric
            ? static_cast<const C3dHeightField*>(&old)
            : nullptr;
        return field.InitHeightMap(source);
    };
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToLattice(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = &CTelmo3dHeightField::NewSymmetric;
    kind.classTag = C3dHeightField::kClassSymmetric;
    kind.multiply = true;
    kind.prepare = [&](C3dObject& object, C3dVector&) {
        auto& field = static_cast<C3dHeightField&>(object);
        // The mirror image of ConvertToHeightField: symmetric is on, and only a plain height field
        // can be the source of the map.
        field.m_Symmetric = 1;
        const C3dHeightField* source
            = !m_settings.newHeightMap && old.ClassTag() == C3dHeightField::kClassPlain
            ? static_cast<const C3dHeightField*>(&old)
            : nullptr;
        return field.InitHeightMap(source);
    };
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToTree(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = &C3dTree::New;
    kind.classTag = C3dTree::kClassTag;
    kind.matchFamily = true;
    kind.prepare = [this](C3dObject& object, C3dVector& size) {
        auto& tree = static_cast<C3dTree&>(object);
        C3dMaterial* trunk = nullptr;
        // A failed choice is not an error: trunk stays null and the tree keeps the material it
        // has.
        static_cast<void>(m_window.PickPresetMaterial(CDocWindow::kMaterialsTrunk, &trunk));
        if (trunk != nullptr)
            tree.SetMaterial(trunk);
        // Whatever error Generate returns is reported as lack of memory.
        if (tree.Generate(nullptr) != kErrNone)
            return kErrMemory;
        C3dMaterial* leaves = nullptr;
        static_cast<void>(m_window.PickPresetMaterial(CDocWindow::kMaterialsLeaf, &leaves));
        if (leaves != nullptr)
            tree.SetLeafMaterial(leaves);
        if (const int32_t code = tree.BuildCellGrid(); code != kErrNone)
            return code;
        const C3dBox box = tree.ShapeBox();
        const C3dVector extent = box.Extent();
        // The size comes from the generated shape and replaces the default: an extent of (1, 3, 1)
        // gives (2, 6, 2).
        size = C3dVector(2 * extent.x, 2 * extent.y, 2 * extent.z);
        // Uses the same factor of 2 as the size: with the lowest point at y = -0.5 the link
        // position is 1 on the y axis.
        tree.SetLinkPosition(C3dVector(0, -2 * box.min.y, 0), false);
        tree.SetRotation(C3dVector(0, 0, 0));
        return kErrNone;
    };
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToMesh(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = &C3dTriangleMesh::New;
    kind.classTag = C3dTriangleMesh::kClassTag;
    kind.prepare = [](C3dObject& object, C3dVector& size) {
        auto& mesh = static_cast<C3dTriangleMesh&>(object);
        // Any failure to make the shape is reported as lack of memory, and Convert_ then discards
        // the mesh.
        if (mesh.GenerateRandomShape() != kErrNone)
            return kErrMemory;
        static_cast<void>(mesh.GrowTables());
        // Has to be set in prepare, because ConvertCopyAttributes looks for it when it decides how
        // the material is taken over.
        mesh.SetFlags2(kStoneMark, true);
        // As with the tree, the size is twice the extent of the shape just generated, not a fixed
        // default.
        const C3dVector extent = mesh.ShapeBox().Extent();
        size = C3dVector(2 * extent.x, 2 * extent.y, 2 * extent.z);
        return kErrNone;
    };
    // Set after the attributes were copied, which had replaced the flags, the family and its
    // colour with those of the old object.
    kind.finish = [](C3dObject& object) {
        object.SetFlags2(kStoneBits2, true);
        object.SetFamily(kGeneratedFamily);
        object.SetFamilyColor(CFamilyTable::Current().Colour(kGeneratedFamily));
    };
    return Convert_(old, made, kind);
}

namespace {

// A primitive compared by family and class, of default size (2, 2, 2).
template<typename T> C3dNewProc FactoryOf()
{
    return &T::New;
}

} // namespace

int32_t CObjectConverter::ConvertToBlob(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dBlob>();
    kind.classTag = kClassBlob;
    kind.matchFamily = true;
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToSphere(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dSphere>();
    kind.classTag = kClassSphere;
    kind.matchFamily = true;
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToTorus(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dTorus>();
    kind.classTag = kClassTorus;
    // With radii 1 and 3 a ring is 2 * (3 + 1) = 8 across and 2 thick, the same 4 to 1 ratio as 2
    // to 0.5.
    kind.size = C3dVector(2, 0.5, 2);
    kind.prepare = [](C3dObject& object, C3dVector&) {
        auto& torus = static_cast<C3dTorus&>(object);
        torus.SetTorusStale(true);
        torus.SetRadii(kTorusMinor, kTorusMajor);
        // A quarter turn about the x axis, made before Finish_ folds the matrices, so it becomes
        // part of the torus's own matrix.
        torus.SetRotation(C3dVector(-kQuarterTurn, 0, 0));
        return kErrNone;
    };
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToCylinder(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dCylinder>();
    kind.classTag = kClassCylinder;
    kind.matchFamily = true;
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToCube(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dCube>();
    kind.classTag = kClassCube;
    kind.matchFamily = true;
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToPyramid(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dPyramid>();
    kind.classTag = kClassPyramid;
    kind.matchFamily = true;
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToCone(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dCone>();
    kind.classTag = kClassCone;
    kind.matchFamily = true;
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToCircle(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dCircle>();
    kind.classTag = kClassCircle;
    // Flat along y. This size goes into the own matrix and is separate from the size read from the
    // old object, whose zero components become 0.01.
    kind.size = C3dVector(2, 0, 2);
    return Convert_(old, made, kind);
}

int32_t CObjectConverter::ConvertToSquare(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dSquare>();
    kind.classTag = kClassSquare;
    kind.size = C3dVector(2, 0, 2);
    return Convert_(old, made, kind);
}

// ---------------------------------------------------------------------------------------------
// Lights, always made in the document's object system.

int32_t CObjectConverter::ConvertToSphereLight(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dSphereLight>();
    // The light family sends the object to the document's system, runs the light steps of Finish_
    // and, with matchFamily, keeps a primitive from being taken for a light of the same class tag.
    kind.family = C3dBase::kFamLight;
    kind.classTag = C3dSphereLight::kClassTag;
    kind.matchFamily = true;
    // False keeps the spot flags and the fall-off reset away from this light; the four light kinds
    // below pass true.
    return Convert_(old, made, kind, false);
}

int32_t CObjectConverter::ConvertToConeLight(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dConeLight>();
    kind.family = C3dBase::kFamLight;
    kind.classTag = C3dConeLight::kClassTag;
    kind.matchFamily = true;
    return Convert_(old, made, kind, true);
}

int32_t CObjectConverter::ConvertToPyramidLight(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dPyramidLight>();
    kind.family = C3dBase::kFamLight;
    kind.classTag = C3dPyramidLight::kClassTag;
    kind.matchFamily = true;
    return Convert_(old, made, kind, true);
}

int32_t CObjectConverter::ConvertToCubeLight(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dCubeLight>();
    kind.family = C3dBase::kFamLight;
    kind.classTag = C3dCubeLight::kClassTag;
    kind.matchFamily = true;
    // The parallel lights count as spot kinds too: they get the same flags, and for this class
    // both fall-off values are set to 0.
    return Convert_(old, made, kind, true);
}

int32_t CObjectConverter::ConvertToCylinderLight(C3dObject& old, C3dObject*& made)
{
    SKind kind;
    kind.factory = FactoryOf<C3dCylinderLight>();
    kind.family = C3dBase::kFamLight;
    kind.classTag = C3dCylinderLight::kClassTag;
    kind.matchFamily = true;
    return Convert_(old, made, kind, true);
}
