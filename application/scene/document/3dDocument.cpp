/*
 * Holds one scene with its clipboard, undo list, selection, clock and render settings. The object
 * system has the elements; RebuildTables_ sorts them into camera, object and light tables, which
 * the ray tracer, the time evaluation and the object searches use. A change of the system's
 * contents therefore has to be followed by a rebuild, as ObjectsAdded and ObjectsRemoved do. Loops
 * over the object table run under a CTableHold. PublishCurrent passes cameras, image size and
 * readiness to C3dCurrentDocument, for the current document only.
 */
#include "application/scene/document/3dDocument.h"

#include "application/editing/undo/DeleteAction.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/BaseTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/RenderMode.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"

#include <cstring>

namespace {

CSpoolSys* ApplicationSpool()
{
    return CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
}

// A table held for one scope, released as changed when it is written; IsHeld tells whether the
// hold succeeded.
class CTableHold {
public:
    explicit CTableHold(CSpoolMem& table, bool changed = false)
        : m_holder(&table, changed)
    {
    }
    bool IsHeld() const { return m_holder.IsHeld(); }

private:
    CHolder m_holder;
};

bool UsableSystem(const C3dBaseSys* system)
{
    return system != nullptr && system->IsValid();
}

} // namespace

C3dDocument::C3dDocument()
{
    // The clipboard is always a plain object system: the document's own one, not a subclass's.
    m_pClipboard = C3dDocument::CreateObjectSystem(C3dBaseSysCreation(ApplicationSpool()));
    C3dTreeDataTable* table = nullptr;
    // A table that was made but is not valid is dropped for null, and a null tree table keeps
    // IsReady false.
    if (PoolCreate(table, CBaseSysCreation(CDynParms(0, kTreeDataGrowth)), CBaseSdtParms()) == kErrNone
        && !table->IsValid()) {
        delete table;
        table = nullptr;
    }
    m_pTreeData = table;
    m_pRenderImage = nullptr;
    // The ray tracer points at the member tables themselves, so a rebuild that refills them in
    // place needs no new pointers here.
    m_raytrace.m_pObjects = &m_objectTable;
    m_raytrace.m_pLights = &m_lightTable;
    m_bReady = 1;
}

C3dDocument::~C3dDocument()
{
    // The render parameters own their accelerator, never the document's optimisers.
    static_cast<void>(C3dDocument::EndRender());
    m_selectedList.RemoveAll();
    // Only the current document clears the shared state; otherwise closing a document in the
    // background would unpublish the one being edited.
    if (IsCurrent()) {
        C3dCurrentDocument::SetDocument(nullptr);
        C3dCurrentDocument::SetHandleManager(nullptr);
        C3dCurrentDocument::SetClock(nullptr);
        C3dCurrentDocument::SetTreeDataTable(nullptr);
        C3dCurrentDocument::SetLightTable(nullptr);
        C3dCurrentDocument::ClearCurrentCameras();
        C3dCurrentDocument::SetRenderImageSize(C2iVector(0, 0));
        C3dCurrentDocument::SetReady(false);
    }
    // The undo actions still reach the scene's objects: they go first.
    m_undo.Clear();
    // The elements are destroyed while the system that lists them still exists; the system itself
    // goes after them. The clipboard follows the same order.
    if (m_pSystem != nullptr)
        static_cast<void>(m_pSystem->RemoveAll({.destroy = true}));
    delete m_pRenderImage;
    m_pRenderImage = nullptr;
    delete m_pSystem;
    m_pSystem = nullptr;
    if (m_pClipboard != nullptr)
        static_cast<void>(m_pClipboard->RemoveAll({.destroy = true}));
    delete m_pClipboard;
    m_pClipboard = nullptr;
    delete m_pTreeData;
    m_pTreeData = nullptr;
}

C3dBaseSys* C3dDocument::CreateObjectSystem(const C3dBaseSysCreation& creation)
{
    C3dBaseSys* system = nullptr;
    // A system that was made but cannot be used is deleted here, so callers get either a valid
    // system or null.
    if (PoolCreate(system, creation) != kErrNone || !UsableSystem(system)) {
        delete system;
        return nullptr;
    }
    return system;
}

C3dBaseSys* C3dDocument::CreateObjectSystem(uint32_t growth)
{
    return CreateObjectSystem(C3dBaseSysCreation(ApplicationSpool(), CDynParms(0, growth)));
}

void C3dDocument::ObjectsRemoved()
{
    static_cast<void>(RebuildObjectTables(true));
}

int32_t C3dDocument::ObjectsAdded()
{
    return RebuildObjectTables(true);
}

// The selector is reset only after the tables were rebuilt; when that fails, its state stays as it
// was.
int32_t C3dDocument::RebuildObjectTables(bool updateRender)
{
    if (const int32_t code = RebuildTables_(updateRender); code != 0)
        return code;
    return m_selection.Selector().Reset();
}

// Empties the three tables and fills them again from the object system. Lights go into two tables,
// and other cameras than the perspective one stay out of the object table: 2 objects, 1 light and
// 1 camera, with a perspective camera set, give 4 object entries (2 + 1 + the perspective camera),
// 1 light and 1 camera. Other methods cast object table entries to C3dObject without a check, so
// nothing else may be appended there.
int32_t C3dDocument::RebuildTables_(bool updateRender)
{
    {
        // The holds end with this inner block, so the tables are released as changed before the
        // accelerator is rebuilt from them.
        CTableHold cameras(m_cameraTable, true);
        CTableHold objects(m_objectTable, true);
        CTableHold lights(m_lightTable, true);
        if (!cameras.IsHeld() || !objects.IsHeld() || !lights.IsHeld())
            return kErrMemory;
        m_cameraTable.DeleteAll();
        m_objectTable.DeleteAll();
        m_lightTable.DeleteAll();
        if (m_pSystem != nullptr) {
            CTableHold system(*m_pSystem);
            if (!system.IsHeld())
                return kErrMemory;
            for (uint32_t i = 0; i < m_pSystem->Count(); ++i) {
                C3dBase* element = m_pSystem->Entries()[i].object;
                switch (element->FamilyTag()) {
                case C3dBase::kFamObject:
                    if (!m_objectTable.Append(&element))
                        return kErrMemory;
                    break;
                case C3dBase::kFamCamera:
                    if (!m_cameraTable.Append(&element))
                        return kErrMemory;
                    break;
                case C3dBase::kFamLight:
                    if (!m_lightTable.Append(&element) || !m_objectTable.Append(&element))
                        return kErrMemory;
                    break;
                default:
                    break;
                }
            }
        }
        if (C3dBase* perspective = m_standardCameras[kPerspective]; perspective != nullptr)
            if (!m_objectTable.Append(&perspective))
                return kErrMemory;
    }
    if (updateRender && !m_raytrace.RebuildAccelerator())
        return kErrMemory;
    return 0;
}

// Moves the clock in any case; with evaluate false the objects keep their present state until
// something evaluates them.
int32_t C3dDocument::SetTime(const double* time, bool evaluate)
{
    m_clock.SetCurrentScaledTime(time, false);
    CTableHold objects(m_objectTable);
    if (!objects.IsHeld())
        return kErrMemory;
    if (!evaluate)
        return 0;
    bool changed = false;
    return EvaluateAt(changed);
}

// Brings the scene to the clock's time: sky and sun first, then the parentless objects and the
// perspective camera, then tracking. The first error ends it, with the objects before it already
// evaluated.
int32_t C3dDocument::EvaluateAt(bool& changed)
{
    const double time = m_clock.CurrentScaledTime();
    // While a movie renders, sky and sun keep the state they have.
    if ((RenderModeWord & kRenderModeMovie) == 0) {
        if (m_pSky != nullptr)
            if (const int32_t code = m_pSky->EvaluateAt(time, changed, -1); code != 0)
                return code;
        if (m_pSun != nullptr)
            if (const int32_t code = m_pSun->EvaluateAt(time, changed, -1); code != 0)
                return code;
    }
    CTableHold objects(m_objectTable);
    if (!objects.IsHeld())
        return kErrMemory;
    bool tracking = false;
    C3dBase* const perspective = m_standardCameras[kPerspective];
    for (uint32_t i = 0; i < m_objectTable.Count(); ++i) {
        auto* object = static_cast<C3dObject*>(m_objectTable.Entries()[i]);
        // Asked before the skip below, so that a tracking object deep in a tree also starts the
        // second pass.
        if (object->TrackObject() != nullptr)
            tracking = true;
        // The sun is a light of the object table, evaluated above (or held still for a movie).
        if ((object != perspective && object->Parent() != nullptr) || object == m_pSun)
            continue;
        object->SetDisplayStale(true);
        if (const int32_t code = object->EvaluateAt(time, changed, -1); code != 0)
            return code;
    }
    // Tracking waits until the whole table is evaluated, because a target may come later than its
    // tracker: an object at index 0 that follows one at index 5 would otherwise aim at the
    // target's earlier place.
    if (tracking)
        for (uint32_t i = 0; i < m_objectTable.Count(); ++i) {
            auto* object = static_cast<C3dObject*>(m_objectTable.Entries()[i]);
            if (object->Parent() == nullptr)
                object->RefreshTrackingInTree();
        }
    return 0;
}

// Takes an object and its children out of the scene, children first. Without an action the objects
// are disposed of; with one they are handed to it, so that they can come back. detach also unlinks
// the object from its parent and tidies the group it leaves; the recursion passes false, since the
// children go along with their parent.
void C3dDocument::RemoveObject(CDeleteAction* action, C3dObject* object, bool detach, uint32_t depth)
{
    // The document points at its cameras and its sun; they stay.
    if (object == nullptr || object->IsCamera() || object == m_pSun)
        return;
    C3dObject* parent = object->Parent();
    // Read before the unlinking below, after which the object no longer has this parent; the
    // action needs the answer.
    const bool onPath = (object->Flags() & C3dObject::kFollowPath) != 0 && parent != nullptr
        && parent->ClassTag() == C3dObject::kClassPath;
    // The unlinking happens inside this condition. If it fails, or the parent is no group, the
    // parent is left as it is.
    if (detach && parent != nullptr && object->LinkTo(nullptr, {.keepKeys = true}) == 0
        && parent->IsGroup()) {
        // Counted after the object has left: taking A out of a group of A and B gives 1, so B
        // moves up and the group is disposed of.
        if (static_cast<C3dGroup*>(parent)->MemberCount() == 1) {
            // A group of one member is no group: the member takes its place, as member or linked
            // child of the group's parent as the group was, and linked children of the group follow.
            C3dObject* above = parent->Parent();
            // Without a parent above, the member becomes a root and gets no linked mark.
            const bool linked = above != nullptr && (parent->Flags2() & C3dObject::kLinkedChild) != 0;
            C3dObject* member = static_cast<C3dGroup*>(parent)->MemberAt(0);
            bool moved = true;
            // Each successful link shortens the child list, so index 0 is the next child until
            // none is left. A failed link has to end the loop, as the same child would come up
            // again; the group then stays.
            while (moved && parent->ChildCount() > 0) {
                C3dObject* child = parent->ChildAt(0);
                const bool isMember = child == member;
                moved = child->LinkTo(above, {.keepKeys = true}) == 0;
                if (moved && isMember)
                    child->SetFlags2(C3dObject::kLinkedChild, linked);
            }
            if (moved) {
                DisposeSceneObject(parent);
                // The group is gone; the action below must receive null instead of a pointer to
                // it.
                parent = nullptr;
            }
        } else {
            parent->Notify(C3dObject::kNoticePlacement);
            const C3dBox& box = parent->WorldBounds();
            // The group's pivot goes to the middle of what is left: bounds from 2 to 6 along x put
            // it at 4.
            const C3dVector centre(
                (box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2);
            // Moving the pivot keeps the members where they are.
            parent->SetLinkPosition(centre, true);
        }
    }
    // Cameras below stay in the scene under the object's own parent; every other child goes along.
    C3dObject* const above = object->Parent();
    // The index moves only past children that stay in the list; when one leaves, the next slides
    // into its place.
    uint32_t index = 0;
    while (index < object->ChildCount()) {
        C3dObject* child = object->ChildAt(index);
        if (child->IsCamera()) {
            // After a successful detach the parent above is null, so the camera becomes a root. A
            // camera that cannot be linked there is stepped over, or the loop would not end.
            if (child->LinkTo(
                    above, {.keepKeys = true, .followPath = (child->Flags() & C3dObject::kFollowPath) != 0})
                != 0)
                ++index;
            continue;
        }
        const uint32_t before = object->ChildCount();
        RemoveObject(action, child, false, depth + 1);
        // With an action the child is not unlinked here, so the index has to move on. Without one,
        // an unchanged count also moves it on, as for the sun, which the call leaves in place.
        if (action != nullptr || object->ChildCount() == before)
            ++index;
    }
    if (action != nullptr && action->Holding() != nullptr) {
        // The object is prepared for removal only once the action has accepted it.
        if (action->AddObject(object, parent, onPath))
            object->PrepareForRemoval();
    } else if (action == nullptr) {
        object->PrepareForRemoval();
        DisposeSceneObject(object);
    }
    // The recursive calls leave the tables alone; the outermost one rebuilds them once, after the
    // whole tree is dealt with.
    if (depth == 0)
        static_cast<void>(RebuildObjectTables(true));
}

// The index is a cursor that ends one past the object returned. With 5 objects and the one at 2
// hidden, a start at 2 returns the object at 3 and leaves 4. At the end it stays at the count, and
// further calls answer null.
C3dObject* C3dDocument::NextObject(uint32_t* index)
{
    if (*index >= m_objectTable.Count())
        return nullptr;
    CTableHold objects(m_objectTable);
    if (!objects.IsHeld())
        return nullptr;
    for (uint32_t i = *index; i < m_objectTable.Count(); ++i) {
        auto* object = static_cast<C3dObject*>(m_objectTable.Entries()[i]);
        if ((object->Flags() & C3dObject::kHidden) == 0) {
            *index = i + 1;
            return object;
        }
    }
    *index = m_objectTable.Count();
    return nullptr;
}

// Walks down from the index and leaves it one below the object returned, so a full walk starts at
// the count less 1.
C3dObject* C3dDocument::PreviousObject(int32_t* index)
{
    // The cast covers both ends: -1, left by a finished walk, becomes 4294967295 and fails the
    // test like an index past the end.
    if (uint32_t(*index) >= m_objectTable.Count())
        return nullptr;
    CTableHold objects(m_objectTable);
    if (!objects.IsHeld())
        return nullptr;
    for (int32_t i = *index; i >= 0; --i) {
        auto* object = static_cast<C3dObject*>(m_objectTable.Entries()[i]);
        if ((object->Flags() & C3dObject::kHidden) == 0) {
            *index = i - 1;
            return object;
        }
    }
    *index = -1;
    return nullptr;
}

// Copies the first three matrix elements; without an active camera the caller's values stay
// untouched.
double* C3dDocument::ActiveCameraRowX(double* out)
{
    if (m_pActiveCamera != nullptr) {
        const C34Matrix& world = m_pActiveCamera->Placement().WorldMatrix();
        out[0] = world.m[0];
        out[1] = world.m[1];
        out[2] = world.m[2];
    }
    return out;
}

// Adds the pictures used by the materials of the object table to the global image list. Entries
// already there count as listed, and an error leaves the pictures added so far.
int32_t C3dDocument::CollectPictures()
{
    CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    CTableHold objects(m_objectTable);
    if (!objects.IsHeld())
        return kErrMemory;
    if (list == nullptr)
        return kErrMemory;
    for (uint32_t i = 0; i < m_objectTable.Count(); ++i) {
        const C3dMaterial* material = static_cast<C3dObject*>(m_objectTable.Entries()[i])->Material();
        if (material == nullptr)
            continue;
        for (int32_t channel = 0; channel < C3dMaterial::kComponents; ++channel)
            for (int32_t slot = 0; slot < C3dMaterial::kSlots; ++slot) {
                auto* texture = dynamic_cast<CPictTexture*>(material->ChannelTexture(channel, slot));
                if (texture == nullptr || texture->Picture() == nullptr)
                    continue;
                const char* name = texture->Picture()->PictureName();
                bool listed = false;
                for (uint32_t p = 0; p < list->Count() && !listed; ++p) {
                    const C3dCImage* picture = (*list)[p].picture;
                    // The same picture object or an equal name counts as listed, so two separate
                    // pictures of one name give one entry.
                    listed = picture == texture->Picture()
                        || (picture != nullptr && std::strcmp(picture->PictureName(), name) == 0);
                }
                if (!listed)
                    if (const int32_t code = list->Add(texture->Picture()); code != 0)
                        return code;
            }
    }
    return 0;
}

void C3dDocument::SetTitle(const char* text)
{
    // Clearing the whole buffer first supplies the end zero that strncpy leaves out when the text
    // fills its limit; longer text is cut to kTitleSize - 1 characters.
    std::memset(m_title, 0, sizeof m_title);
    if (text != nullptr)
        std::strncpy(m_title, text, kTitleSize - 1);
}

void C3dDocument::SetActiveCamera(C3dCamera* camera)
{
    m_pActiveCamera = camera;
    PublishCurrent();
}

void C3dDocument::SetRenderImage(CImage* image)
{
    // The document owns the image, and setting the same one again must not delete it.
    if (image == m_pRenderImage)
        return;
    delete m_pRenderImage;
    m_pRenderImage = image;
    PublishCurrent();
}

void C3dDocument::MakeCurrent()
{
    // Has to come before PublishCurrent, which does nothing until this document is the current
    // one.
    C3dCurrentDocument::SetDocument(this);
    C3dCurrentDocument::SetHandleManager(&m_handles);
    C3dCurrentDocument::SetClock(&m_clock);
    C3dCurrentDocument::SetTreeDataTable(m_pTreeData);
    C3dCurrentDocument::SetLightTable(&m_lightTable);
    PublishCurrent();
}

bool C3dDocument::IsCurrent() const
{
    return C3dCurrentDocument::Document() == this;
}

void C3dDocument::PublishCurrent()
{
    if (!IsCurrent())
        return;
    C3dCurrentDocument::SetCurrentCameras(m_pActiveCamera, m_standardCameras[kPerspective]);
    C3dCurrentDocument::SetRenderImageSize(m_pRenderImage != nullptr
            ? C2iVector(int32_t(m_pRenderImage->UnitsPerRow()), int32_t(m_pRenderImage->TotalRows()))
            : C2iVector(0, 0));
    C3dCurrentDocument::SetReady(IsReady());
}

bool C3dDocument::IsReady() const
{
    return m_bReady != 0 && m_objectTable.IsValid() && m_cameraTable.IsValid() && m_lightTable.IsValid()
        && m_pTreeData != nullptr && m_selectedList.IsValid();
}

// Null stands for a missing system as well as for a failed search.
C3dBase* C3dDocument::FindElement(const char* name, uint32_t family, uint32_t classTag) const
{
    C3dBase* element = nullptr;
    if (m_pSystem == nullptr || m_pSystem->FindByName(name, family, classTag, element) != 0)
        return nullptr;
    return element;
}

void C3dDocument::EmptyScene()
{
    // Undo actions and the selection refer to scene objects, so both are emptied while the objects
    // still exist.
    m_undo.Clear();
    m_selectedList.RemoveAll();
    ClearScene();
}

// Destroys the elements and then drops the document's pointers and table entries for them. The
// undo list and the selection are not touched here; EmptyScene clears those first.
void C3dDocument::ClearScene()
{
    if (m_pSystem != nullptr)
        static_cast<void>(m_pSystem->RemoveAll({.destroy = true}));
    for (C3dCamera*& camera : m_standardCameras)
        camera = nullptr;
    for (C3dCamera*& camera : m_dotCameras)
        camera = nullptr;
    m_pActiveCamera = nullptr;
    m_pSky = nullptr;
    m_pSun = nullptr;
    m_objectTable.DeleteAll();
    m_lightTable.DeleteAll();
    m_cameraTable.DeleteAll();
    if (m_pTreeData != nullptr)
        m_pTreeData->DeleteAll();
    // Replaces the published cameras, which would otherwise still point at destroyed objects.
    PublishCurrent();
}

// Writes the scene, then the document settings, then the family settings, and stops at the first
// error, so a failed scene save writes no settings.
int32_t C3dDocument::WriteScene(CResourceEnv* env)
{
    if (m_pSystem == nullptr)
        return kErrMemory;
    // Every tree body of the document travels with the first tree record written.
    const uint8_t mode = TreeSaveMode;
    const uint8_t pending = TreeDataPending;
    TreeSaveMode = 0;
    TreeDataPending = 1;
    const int32_t code = m_pSystem->Save(env);
    // Both globals are put back before the code is looked at, so a failed save does not leave them
    // changed for later writers.
    TreeSaveMode = mode;
    TreeDataPending = pending;
    if (code != kErrNone)
        return code;
    // The settings are refreshed from the clock, the render setup and the sky window just before
    // writing, so that the entry holds the present state.
    m_docSettings.TakeFromClock(m_clock);
    m_docSettings.TakeFromRenderSetup({&m_raytrace, &m_envParm, &m_optimizerCode});
    m_docSettings.Data().skyWindow = m_bSkyWindow;
    if (const int32_t written = m_docSettings.WriteTo(env); written != kErrNone)
        return written;
    return m_famSettings.WriteTo(env);
}
