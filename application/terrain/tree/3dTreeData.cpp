/*
 * Fills a tree's body from a stored record, writes it back, adds parts and lines to it and frees
 * it. Read takes the header, leaf shapes and parameters in that order, ReadParts_ then adds
 * branches, leaves and twigs, and the cell grid comes last because it is built from the finished
 * parts and box. Write puts out the same sequence after checking the block against RecordSize. An
 * entry in the part table holds one reference to its object, which Clear gives back. Branches must
 * stay ahead of leaves, since Write casts an object by its position.
 */
#include "application/terrain/tree/3dTreeData.h"

#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/terrain/blob/3dTinyObject.h"
#include "application/terrain/leaf/3dLeaf.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/tree/TreeBranchBlob.h"
#include "application/terrain/tree/TreeDataRecords.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

// A new body has no references, so until someone takes one it is deleted directly and not
// released.
C3dTreeData::C3dTreeData()
    : m_Parts(CDynParms(0, kGrowth))
    , m_Twigs(CDynParms(0, kGrowth))
{
}

C3dTreeData::~C3dTreeData()
{
    Clear();
}

bool C3dTreeData::IsValid() const
{
    return m_Parts.IsValid() && m_Twigs.IsValid() && C3dBase::IsValid();
}

uint32_t C3dTreeData::RecordSize() const
{
    // A missing list counts as an empty one, because Write stores an empty list in its place.
    const uint32_t shapes = m_LeafShapes ? m_LeafShapes->ShapesSize() : CLeafShapeList().ShapesSize();
    return treerecords::kHeaderSize + shapes + m_Parms.RecordSize()
        + treerecords::kPartSize * uint32_t(m_BranchCount + m_LeafCount)
        + treerecords::kTwigSize * uint32_t(m_TwigCount);
}

int32_t C3dTreeData::Release()
{
    // Zero or below ends the body, so a Release on a body without references deletes it too. It
    // leaves its table while the pointer is still good, and the destructor empties the rest
    // through Clear.
    if (--m_RefCount > 0)
        return m_RefCount;
    if (m_pTable)
        static_cast<void>(m_pTable->RemoveData(this));
    delete this;
    return 0;
}

void C3dTreeData::Clear()
{
    m_Grid.Free();
    for (uint32_t i = 0; i < m_Parts.Count(); ++i)
        if (m_Parts[i].m_Object)
            m_Parts[i].m_Object->Release();
    m_Parts.RemoveAll();
    m_Twigs.RemoveAll();
    m_BranchCount = m_LeafCount = m_TwigCount = m_KeptPartCount = 0;
    m_FirstBranch = nullptr;
    m_BoundsMin.Clear();
    m_BoundsMax.Clear();
    delete m_Geometry;
    m_Geometry = nullptr;
    SetLeafShapes(nullptr);
    m_PartsAdded = 0;
}

void C3dTreeData::SetLeafShapes(CLeafShapeList* list)
{
    // The new list is referenced before the old one is released, so setting the list already held
    // cannot drop its last reference in between.
    if (list)
        list->AddRef();
    if (m_LeafShapes)
        m_LeafShapes->Release();
    m_LeafShapes = list;
}

bool C3dTreeData::AddPart(C3dTinyObject* object, uint32_t index)
{
    SOptimizerTinyObject part;
    part.m_Object = object;
    part.SetPaddedBox(object->Box());
    // The insert comes before the reference and the box, so on failure the object still belongs to
    // the caller, which may delete it.
    if (!m_Parts.InsertAt(index, &part))
        return false;
    object->AddRef();
    // A count of 1 after the insert marks the first part, for which the box starts afresh instead
    // of growing.
    GrowTreeBounds(m_BoundsMin, m_BoundsMax, part, m_Parts.Count() == 1);
    ++m_PartsAdded;
    return true;
}

bool C3dTreeData::BuildCellGrid()
{
    return m_Grid.Build(m_Parts.Entries(), m_Parts.Count(), m_BoundsMin, m_BoundsMax);
}

int32_t C3dTreeData::CreateGeometry()
{
    return CGeometryTables::Create(m_Geometry);
}

int32_t C3dTreeData::AddLine(const C3dVector& a, const C3dVector& b)
{
    if (!m_Geometry)
        return kErrMemory;
    CSpoolDynTable<SVertex>& vertices = m_Geometry->Vertices();
    CSpoolDynTable<SEdge>& edges = m_Geometry->Edges();
    // Both tables are held while they grow. Each successful Hold needs its Release on every path,
    // including the one where only the vertices could be held.
    if (!vertices.Hold())
        return kErrMemory;
    if (!edges.Hold()) {
        vertices.Release(false);
        return kErrMemory;
    }
    // With 6 vertices present the ends become numbers 6 and 7 and the edge is {6, 7}. The edge is
    // appended last, so it is not stored unless both ends were.
    const uint32_t first = vertices.Count();
    const SVertex ends[2] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}};
    const SEdge edge {first, first + 1};
    const bool added = vertices.Append(&ends[0]) && vertices.Append(&ends[1]) && edges.Append(&edge);
    if (!added)
        vertices.RemoveAt(first, 2);
    edges.Release(added);
    vertices.Release(true);
    return added ? kErrNone : kErrMemory;
}

int32_t C3dTreeData::Read(CMemBlock& block, uint32_t& cursor, bool swap)
{
    if (const int32_t code = CreateGeometry(); code != kErrNone)
        return code;
    // Reading moves a copy, so the caller's cursor stays put when a record fails. It is moved
    // before the grid is built, so a grid failure leaves it past the body.
    uint32_t at = cursor;
    STreeDataHeader header;
    if (const int32_t code = treerecords::ReadHeader(block, at, swap, header); code != kErrNone)
        return code;
    CLeafShapeList* shapes = nullptr;
    if (PoolCreate(shapes) != kErrNone)
        return kErrMemory;
    SetLeafShapes(shapes);
    if (const int32_t code = shapes->ReadShapes(block, at, swap); code != kErrNone)
        return code;
    if (const int32_t code = m_Parms.ReadRecord(block, at, swap); code != kErrNone)
        return code;
    // The parameters and the body refer to the same list.
    m_Parms.SetLeafShapeList(shapes);
    // The counts are checked against the block before any loop relies on them.
    if (const int32_t code = treerecords::CheckRecordsFit(block, at, header); code != kErrNone)
        return code;
    m_KeptPartCount = header.m_KeptPartCount;
    // The stored box stands until the first part replaces it.
    m_BoundsMin = header.m_BoundsMin;
    m_BoundsMax = header.m_BoundsMax;
    if (const int32_t code = ReadParts_(block, at, swap, header); code != kErrNone)
        return code;
    cursor = at;
    return BuildCellGrid() ? kErrNone : kErrMemory;
}

int32_t C3dTreeData::ReadParts_(CMemBlock& block, uint32_t& at, bool swap, const STreeDataHeader& header)
{
    STreePartRecord record;
    for (int32_t i = 0; i < header.m_BranchCount; ++i) {
        if (const int32_t code = treerecords::ReadPart(block, at, swap, record); code != kErrNone)
            return code;
        if (!treerecords::IsValidParent(record.m_Index, i))
            return kErrDamaged;
        CTreeBranchBlob* blob = nullptr;
        if (PoolCreate(blob, record.m_Matrix, i) != kErrNone)
            return kErrMemory;
        blob->AddNeighbour(blob);
        // A negative index means a branch without a parent. Otherwise the link is made on both
        // sides, and the cast holds because only branches are in the table at this stage.
        if (record.m_Index >= 0) {
            auto* parent = static_cast<CTreeBranchBlob*>(m_Parts[uint32_t(record.m_Index)].m_Object);
            blob->AddNeighbour(parent);
            parent->AddNeighbour(blob);
        }
        if (!AddPart(blob, uint32_t(i))) {
            delete blob;
            return kErrMemory;
        }
        ++m_BranchCount;
        if (i == 0)
            m_FirstBranch = blob;
        C3dVector a;
        C3dVector b;
        // A piece runs from y = -0.5 to y = 0.5 in its own space, so these two points become the
        // ends of its display line.
        record.m_Matrix.TransformPoint({0, 0.5, 0}, a);
        record.m_Matrix.TransformPoint({0, -0.5, 0}, b);
        if (AddLine(a, b) != kErrNone)
            return kErrMemory;
    }
    for (int32_t i = 0; i < header.m_LeafCount; ++i) {
        if (const int32_t code = treerecords::ReadPart(block, at, swap, record); code != kErrNone)
            return code;
        if (!treerecords::IsValidShape(record.m_Index, m_LeafShapes->Count()))
            return kErrDamaged;
        C3dLeaf* leaf = nullptr;
        if (PoolCreate(leaf, record.m_Matrix, m_LeafShapes, record.m_Index) != kErrNone)
            return kErrMemory;
        // Appending at the end keeps the leaves behind all branches.
        if (!AddPart(leaf, m_Parts.Count())) {
            delete leaf;
            return kErrMemory;
        }
        ++m_LeafCount;
    }
    for (int32_t i = 0; i < header.m_TwigCount; ++i) {
        C3dTwigPosition twig;
        if (const int32_t code = treerecords::ReadTwig(block, at, swap, twig); code != kErrNone)
            return code;
        // A twig must sit on a branch, so its index is checked against the branch count and not
        // the number of parts.
        if (!treerecords::IsValidTwigPart(twig.m_PartIndex, header.m_BranchCount))
            return kErrDamaged;
        if (!m_Twigs.Append(&twig))
            return kErrMemory;
        m_TwigCount = int32_t(m_Twigs.Count());
    }
    return kErrNone;
}

int32_t C3dTreeData::Write(CMemBlock& block, uint32_t& cursor) const
{
    // The sum is made in 64 bits, as a cursor near the top of the 32-bit range would wrap and pass
    // the check.
    if (uint64_t(cursor) + RecordSize() > block.Size())
        return kErrBufferSize;
    uint32_t at = cursor;
    STreeDataHeader header;
    header.m_BranchCount = m_BranchCount;
    header.m_LeafCount = m_LeafCount;
    header.m_TwigCount = m_TwigCount;
    header.m_KeptPartCount = m_KeptPartCount;
    header.m_BoundsMin = m_BoundsMin;
    header.m_BoundsMax = m_BoundsMax;
    if (const int32_t code = treerecords::WriteHeader(block, at, header); code != kErrNone)
        return code;
    const CLeafShapeList none;
    if (const int32_t code = (m_LeafShapes ? *m_LeafShapes : none).WriteShapes(block, at); code != kErrNone)
        return code;
    if (const int32_t code = m_Parms.WriteRecord(block, at); code != kErrNone)
        return code;
    const uint32_t parts = uint32_t(m_BranchCount + m_LeafCount);
    for (uint32_t i = 0; i < parts && i < m_Parts.Count(); ++i) {
        STreePartRecord record;
        C3dTinyObject* object = m_Parts[i].m_Object;
        record.m_Matrix = object->Matrix();
        // With 3 branches and 2 leaves, positions 0 to 2 store a parent index and positions 3 and
        // 4 a shape index.
        record.m_Index = i < uint32_t(m_BranchCount) ? static_cast<CTreeBranchBlob*>(object)->ParentIndex()
                                                     : static_cast<C3dLeaf*>(object)->ShapeIndex();
        if (const int32_t code = treerecords::WritePart(block, at, record); code != kErrNone)
            return code;
    }
    for (uint32_t i = 0; i < uint32_t(m_TwigCount) && i < m_Twigs.Count(); ++i)
        if (const int32_t code = treerecords::WriteTwig(block, at, m_Twigs[i]); code != kErrNone)
            return code;
    // Reached only when every record was written, so a failed write leaves the cursor where it
    // was.
    cursor = at;
    return kErrNone;
}
