/*
 * Manages what a tree owns and shares, and stores, copies and draws it. The body is
 * reference-counted and shared, while the leaf material and leaf mesh belong to the single tree.
 * Storage depends on the document's body table and on the globals TreeDataPending and
 * TreeSaveMode: the first record written while bodies are pending carries them, and each tree then
 * stores just an index into the list. Reading reverses this in two steps, as ReadRecord finds the
 * body and remembers the leaf material's tag and id, and ReadResource turns those into a material
 * and hands the materials out.
 */
#include "application/terrain/tree/3dTree.h"

#include "application/materials/material/3dMaterial.h"
#include "application/render/RenderMode.h"
#include "application/scene/document/EvaluationMode.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/terrain/blob/3dTinyObject.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/terrain/tree/TreeDataRecords.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/sable/ContextBase.h"

#include <memory>
#include <vector>

C3dTree::C3dTree()
    : m_StagedBranches(CDynParms(0, kGrowth))
    , m_StagedLeaves(CDynParms(0, kGrowth))
{
}

// The staging tables and the body hold references that must be given back.
// SetLeafMaterial(nullptr) drops the material but leaves the leaf mesh alone, so the mesh is
// deleted here.
C3dTree::~C3dTree()
{
    EmptyStaged_(m_StagedBranches);
    EmptyStaged_(m_StagedLeaves);
    SetTreeData(nullptr);
    SetLeafMaterial(nullptr);
    delete m_LeafMesh;
}

C3dBase* C3dTree::New()
{
    C3dTree* tree = nullptr;
    if (PoolCreate(tree) != kErrNone)
        return nullptr;
    if (!tree->IsValid()) {
        delete tree;
        return nullptr;
    }
    tree->SetDefaults();
    return tree;
}

void C3dTree::SetTreeData(C3dTreeData* data)
{
    // The new reference is taken before the old one is dropped, so setting the same body again
    // cannot bring its count to zero in between.
    if (data)
        data->AddRef();
    C3dTreeData* old = m_Data;
    m_Data = data;
    if (old)
        old->Release();
}

C3dTreeParms* C3dTree::TreeParms() const
{
    return m_Data ? &m_Data->Parms() : nullptr;
}

int32_t C3dTree::BuildCellGrid()
{
    return m_Data && m_Data->BuildCellGrid() ? kErrNone : kErrMemory;
}

void C3dTree::SetLeafMaterial(C3dMaterial* material)
{
    // Passing the current material skips the exchange but still goes on to the mesh, so a repeated
    // call can make a leaf mesh that could not be made before.
    if (material != m_LeafMaterial) {
        if (material)
            material->AddReference();
        C3dMaterial* old = m_LeafMaterial;
        m_LeafMaterial = material;
        if (old && old->DropReference() <= 0)
            delete old;
    }
    // A null material ends here and leaves an existing leaf mesh as it is.
    if (!material)
        return;
    if (!m_LeafMesh) {
        CLeafShapeList* shapes = m_Data ? m_Data->LeafShapes() : nullptr;
        C3dTriangleMesh* first = shapes ? shapes->Mesh(0) : nullptr;
        if (!first)
            return;
        C3dTriangleMesh* mesh = nullptr;
        if (PoolCreate(mesh) != kErrNone)
            return;
        // The copy becomes the leaf mesh only after both steps succeed. On failure the tree keeps
        // the new material without a mesh.
        if (first->CopyTo(*mesh) != kErrNone || mesh->PrepareFaceAxes() != kErrNone) {
            delete mesh;
            return;
        }
        m_LeafMesh = mesh;
    }
    m_LeafMesh->SetMaterial(material);
}

void C3dTree::SetPartMaterials(C3dMaterial* material)
{
    if (!m_Data)
        return;
    // Branch parts come first in the part table, so with 40 branches only entries 0 to 39 are
    // touched. The second bound holds when the table is shorter. The parts belong to the shared
    // body, so every tree showing it is affected.
    for (uint32_t i = 0; i < uint32_t(m_Data->m_BranchCount) && i < m_Data->Parts().Count(); ++i)
        m_Data->Parts()[i].m_Object->SetMaterial(material);
}

// The leaf material and leaf mesh stay; only the staged parts and the body go.
void C3dTree::ResetBuild()
{
    EmptyStaged_(m_StagedBranches);
    EmptyStaged_(m_StagedLeaves);
    SetTreeData(nullptr);
}

void C3dTree::EmptyStaged_(CDynTable<SOptimizerTinyObject>& table)
{
    // Each staged entry holds a reference to its object, which has to be released before RemoveAll
    // forgets the pointer.
    for (uint32_t i = 0; i < table.Count(); ++i)
        table[i].m_Object->Release();
    table.RemoveAll();
}

bool C3dTree::EscapePressed() const
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->EscapeDown() != 0;
}

bool C3dTree::UpdateCancelled()
{
    // The flag is set anew on each call, so a later call without Escape down clears it again.
    m_Cancelled = EscapePressed() && m_CancelAllowed != 0 ? 1 : 0;
    return m_Cancelled != 0;
}

int32_t C3dTree::TriangleCount()
{
    return m_Data ? m_Data->m_PartsAdded : 0;
}

// Storage.

int32_t C3dTree::CollectTreeData(C3dTreeDataTable& table, C3dObject* object)
{
    if (!object)
        return kErrNone;
    // The tag test leaves out classes derived from the tree that report another tag; trees without
    // a body add nothing.
    if (auto* tree = dynamic_cast<C3dTree*>(object); tree && tree->ClassTag() == kClassTag && tree->m_Data) {
        int32_t index = -1;
        if (const int32_t code = table.IndexOf(tree->m_Data, index); code != kErrNone)
            return code;
        // Each new body goes to the front, so bodies met in the order A, B, A leave the table as
        // B, A.
        if (index < 0)
            if (const int32_t code = table.InsertData(0, tree->m_Data); code != kErrNone)
                return code;
    }
    for (uint32_t i = 0; i < object->ChildCount(); ++i)
        if (const int32_t code = CollectTreeData(table, object->ChildAt(i)); code != kErrNone)
            return code;
    return kErrNone;
}

// The list may come back null when there is no document table. In modes 1 and 2 it points at the
// caller's subset, which must therefore live as long as the list is used.
int32_t C3dTree::StoredData_(C3dTreeDataTable& subset, C3dTreeDataTable*& list) const
{
    list = C3dCurrentDocument::TreeDataTable();
    if (TreeSaveMode != 1 && TreeSaveMode != 2)
        return kErrNone;
    // The subtree being stored: up to the first selected object or the top of the hierarchy.
    auto* top = const_cast<C3dTree*>(this);
    C3dObject* root = top;
    // Stops at the tree itself when that is selected. For an unselected tree in a selected group
    // the group becomes the root, and objects outside it contribute no bodies.
    while (!root->IsSelected() && root->Parent())
        root = root->Parent();
    list = &subset;
    return CollectTreeData(subset, root);
}

// Has to count what WriteRecord will write: the 12 bytes of the tree's own part and, while bodies
// are pending, 4 bytes for their number plus the bodies. WriteRecord clears the pending flag, so
// the size must be asked for first.
uint32_t C3dTree::RecordSize() const
{
    uint32_t size = C3dObject::RecordSize() + kOwnPartSize;
    if (TreeDataPending == 0)
        return size;
    C3dTreeDataTable subset;
    C3dTreeDataTable* list = nullptr;
    if (StoredData_(subset, list) != kErrNone)
        return size;
    size += 4;
    for (uint32_t i = 0; list && i < list->Count(); ++i) {
        C3dBase* data = nullptr;
        if (list->EntryAt(i, data) == kErrNone && data)
            size += data->RecordSize();
    }
    return size;
}

int32_t C3dTree::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dObject::WriteRecord(block, offset); code != kErrNone)
        return code;
    // The list is needed even when no bodies are written, because the index stored at the end
    // refers to it.
    C3dTreeDataTable subset;
    C3dTreeDataTable* list = nullptr;
    if (const int32_t code = StoredData_(subset, list); code != kErrNone)
        return code;
    const uint32_t count = list ? list->Count() : 0;
    if (TreeDataPending != 0) {
        if (offset > block.Size() || block.Size() - offset < 4)
            return kErrBufferSize;
        Put32(block.Get() + offset, count);
        offset += 4;
        for (uint32_t i = 0; i < count; ++i) {
            C3dBase* data = nullptr;
            if (const int32_t code = list->EntryAt(i, data); code != kErrNone)
                return code;
            if (const int32_t code = static_cast<C3dTreeData*>(data)->Write(block, offset); code != kErrNone)
                return code;
        }
        // StoredData_ treats modes 1 and 2 alike, so the trees written later still index the
        // collected subtree.
        if (TreeSaveMode == 1)
            TreeSaveMode = 2;
        // Cleared only after the last body is written; a failure in the loop leaves the bodies
        // pending.
        TreeDataPending = 0;
    }
    if (offset > block.Size() || block.Size() - offset < kOwnPartSize)
        return kErrBufferSize;
    char* at = block.Get() + offset;
    Put32(at, m_LeafMaterial ? m_LeafMaterial->ClassTag() : 0);
    Put32(at + 4, uint32_t(m_LeafMaterial ? m_LeafMaterial->ResourceId() : 0));
    // Stays -1 for a tree without a body; it is stored as 4294967295 and turns back into -1 on
    // reading.
    int32_t index = -1;
    if (m_Data && list)
        if (const int32_t code = list->IndexOf(m_Data, index); code != kErrNone)
            return code;
    Put32(at + 8, uint32_t(index));
    offset += kOwnPartSize;
    return kErrNone;
}

int32_t C3dTree::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    const uint32_t start = offset;
    if (const int32_t code = C3dObject::ReadRecord(block, offset); code != kErrNone)
        return code;
    if (offset > block.Size() || block.Size() - offset < kOwnPartSize)
        return kErrDamaged;
    const bool swap
        = IsSwappedRecord(block) || (start != 0 && Get32(block.Get() + start, false) != kOrderMark);
    C3dTreeDataTable* table = C3dCurrentDocument::TreeDataTable();
    uint32_t at = offset;
    // Bodies follow when the record holds more than the tree's own part.
    std::vector<std::unique_ptr<C3dTreeData>> read;
    // With exactly 12 bytes left there is only the tree's own part. Bodies add at least the 4-byte
    // count, and the check above keeps this subtraction from wrapping.
    const bool bodies = block.Size() - at > kOwnPartSize;
    if (bodies) {
        const uint32_t n = Get32(block.Get() + at, swap);
        at += 4;
        // Each body needs at least a header, so the remaining bytes limit the count before
        // anything is created. Bodies also need a document table to go into.
        if (!table || n > (block.Size() - at) / treerecords::kHeaderSize)
            return kErrDamaged;
        for (uint32_t i = 0; i < n; ++i) {
            std::unique_ptr<C3dTreeData> data;
            if (PoolCreateOwned(data) != kErrNone || !data->IsValid())
                return kErrMemory;
            if (const int32_t code = data->Read(block, at, swap); code != kErrNone)
                return code;
            read.push_back(std::move(data));
        }
        // The bodies must end exactly where the tree's own part begins, or a count or length in
        // them was wrong.
        if (block.Size() - at != kOwnPartSize)
            return kErrDamaged;
    }
    const char* part = block.Get() + at;
    const uint32_t leafTag = Get32(part, swap);
    const int32_t leafId = int32_t(Get32(part + 4, swap));
    const int32_t index = int32_t(Get32(part + 8, swap));
    // The index counts the table as it will be after the new bodies are put in front. With 3
    // listed and 2 read, 0 and 1 are the new ones, 2 to 4 the old ones, and 5 is damaged.
    const uint32_t listed = (table ? table->Count() : 0) + uint32_t(read.size());
    if (index >= 0 && uint32_t(index) >= listed)
        return kErrDamaged;
    // Inserting at place i keeps the stored order at the front, which the index relies on.
    for (uint32_t i = 0; i < read.size(); ++i)
        if (const int32_t code = table->InsertData(i, read[i].get()); code != kErrNone) {
            // Takes out the bodies already inserted, so the table has no entries for objects that
            // read deletes on return.
            for (uint32_t k = 0; k < i; ++k)
                static_cast<void>(table->RemoveData(read[k].get()));
            return code;
        }
    if (bodies) {
        // Ownership leaves the local pointers only now that every insertion has succeeded.
        for (auto& data : read)
            data.release()->SetTable(table);
        // The next record written carries the bodies again, and mode 0 makes StoredData_ use the
        // whole document table.
        TreeDataPending = 1;
        table->SetLoaded(true);
        TreeSaveMode = 0;
    }
    // Stays null for a negative index, so SetTreeData below drops whatever body the tree had.
    C3dBase* data = nullptr;
    if (index >= 0)
        if (const int32_t code = table->EntryAt(uint32_t(index), data); code != kErrNone)
            return code;
    m_LeafMaterialTag = leafTag;
    m_LeafMaterialId = leafId;
    SetTreeData(static_cast<C3dTreeData*>(data));
    offset = at + kOwnPartSize;
    return kErrNone;
}

bool C3dTree::StoresLeafMaterial_() const
{
    // A material of an object system is written by that system, the object's material by the object.
    return m_LeafMaterial != nullptr && m_LeafMaterial->System() == nullptr && m_LeafMaterial != Material();
}

int32_t C3dTree::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (!env || !env->IsValid())
        return kErrNotFound;
    if (StoresLeafMaterial_()) {
        CResEntry entry;
        m_LeafMaterial->RenewResourceId();
        // Draws new ids until env has no entry of this type and id. WriteRecord stores the id, so
        // it must be final before the tree's record is written.
        while (env->GetResEntry(CResRef(m_LeafMaterial->ResTypeName(), m_LeafMaterial->ResourceId()), entry))
            m_LeafMaterial->RenewResourceId();
        if (const int32_t code = m_LeafMaterial->WriteResource(env, block); code != kErrNone)
            return code;
    }
    return C3dObject::WriteResource(env, block);
}

// The object comes first, since the choice below needs its material. A tag of 0 means no leaf
// material was stored, and the tree then ends up without one.
int32_t C3dTree::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    if (const int32_t code = C3dObject::ReadResource(system, block, identifier); code != kErrNone)
        return code;
    C3dMaterial* leaves = nullptr;
    // Leaves stored as the object's material share it again.
    if (m_LeafMaterialTag != 0 && Material() && Material()->ResourceId() == m_LeafMaterialId)
        leaves = Material();
    else if (m_LeafMaterialTag != 0) {
        leaves = C3dMaterial::CreateDefault();
        if (!leaves)
            return kErrMemory;
        if (const int32_t code = leaves->ReadResource(system, block, m_LeafMaterialId); code != kErrNone) {
            // The tree has not taken a reference yet, so the material is deleted directly.
            delete leaves;
            return code;
        }
    }
    SetPartMaterials(Material());
    SetLeafMaterial(leaves);
    return kErrNone;
}

int32_t C3dTree::RemoveResource(CSubscriber& block, int32_t identifier)
{
    // The leaf material was read, or last written, under its own identity.
    if (StoresLeafMaterial_())
        if (const int32_t code = m_LeafMaterial->RemoveResource(block, m_LeafMaterial->ResourceId());
            code != kErrNone)
            return code;
    return C3dObject::RemoveResource(block, identifier);
}

int32_t C3dTree::EvaluateAt(double time, bool& changed, int32_t track)
{
    if (const int32_t code = C3dObject::EvaluateAt(time, changed, track); code != kErrNone)
        return code;
    if ((RenderModeWord & kRenderModeMovie) != 0 || FastEvaluation() || m_LeafMaterial == nullptr
        || m_LeafMaterial->Timelines().Length() == 0)
        return kErrNone;
    // The caller's track applies to the object alone; the leaf material is evaluated with -1.
    return m_LeafMaterial->EvaluateAt(time, changed, -1);
}

C3dObject* C3dTree::Duplicate(C3dBaseSys* system, const SDuplication& parts)
{
    auto* copy = dynamic_cast<C3dTree*>(C3dObject::Duplicate(system, parts));
    if (!copy)
        return nullptr;
    // The body must be set before the leaf material, because SetLeafMaterial copies the leaf mesh
    // from the body's first shape.
    copy->SetTreeData(m_Data);
    bool ok = !m_Data || copy->BuildCellGrid() == kErrNone;
    if (ok && m_Data)
        if (C3dTreeDataTable* table = C3dCurrentDocument::TreeDataTable()) {
            int32_t index = -1;
            // WriteRecord finds a body by its place in this table, so a missing one is added.
            // Appending leaves the existing indexes unchanged, and SetTable runs only if that
            // worked.
            ok = table->IndexOf(m_Data, index) == kErrNone
                && (index >= 0 || (table->AppendData(m_Data) == kErrNone && (m_Data->SetTable(table), true)));
        }
    if (ok && m_LeafMaterial) {
        C3dMaterial* material = C3dMaterial::CreateDefault();
        ok = material && material->CopyFrom(*m_LeafMaterial) == kErrNone;
        // Done even when copying failed: the copy then holds the material, and disposing of the
        // copy below drops it too.
        if (material)
            copy->SetLeafMaterial(material);
    }
    if (!ok) {
        DisposeSceneObject(copy);
        return nullptr;
    }
    copy->SetPartMaterials(copy->Material());
    return copy;
}

bool C3dTree::Draw(C3dDraw& view, int32_t, bool, bool)
{
    // Calls the inherited overload that takes geometry and a view; the using declaration in the
    // class keeps it visible beside the tree's own DrawWireframe.
    return m_Data != nullptr && DrawWireframe(m_Data->Geometry(), view);
}

bool C3dTree::DrawWireframe(CContextBase* context, int32_t)
{
    return m_Data != nullptr && DrawWireLines(*this, m_Data->Geometry(), context);
}
