// The generated body of a procedural tree: its parts (branch pieces first, then leaves, each with a
// padded box), the twig positions on its branches, its box, the 20 x 20 x 20 cell grid over that
// box, the display lines of its branches and the shape parameters it was grown from. Shared by
// every tree object that shows it (reference counted) and listed in its document's tree-data
// table. Filled once, by generation or by reading a tree record, then read-only: BuildCellGrid ends
// the filling, after which any number of render workers may walk it.
#pragma once

#include "application/scene/elements/3dBase.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "application/terrain/tree/3dTwigPosition.h"
#include "application/terrain/tree/OptimizerTinyObject.h"
#include "application/terrain/tree/TreeCellGrid.h"
#include "application/terrain/tree/TreeDataRecords.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dTinyBlob;
class C3dTinyObject;
class C3dTreeDataTable;
class CGeometryTables;
class CLeafShapeList;

class C3dTreeData : public C3dBase {
public:
    static constexpr uint32_t kGrowth = 32;

    C3dTreeData();
    C3dTreeData(const C3dTreeData&) = delete;
    C3dTreeData& operator=(const C3dTreeData&) = delete;
    ~C3dTreeData() override;

    // C3dBase. The body is stored inside tree records (Read, Write), never as an element of its own.
    bool IsValid() const override;
    uint32_t FamilyTag() const override { return 0; }
    uint32_t ClassTag() const override { return 0; }
    const char* ResTypeName() const override { return "C3dTree"; }
    // Bytes of the stored body.
    uint32_t RecordSize() const override;

    void AddRef() { ++m_RefCount; }
    // The remaining count; at 0 or below the body leaves its table and is deleted.
    int32_t Release();
    int32_t RefCount() const { return m_RefCount; }
    // The table that lists the body (not owned, null for none); Release removes it from there.
    C3dTreeDataTable* Table() const { return m_pTable; }
    void SetTable(C3dTreeDataTable* table) { m_pTable = table; }

    // Empties the body: cells, parts (one reference each released), twigs, counts, box, display
    // lines and leaf shapes.
    void Clear();
    // Adds the object with its padded box at index (appended at or past the end), taking one
    // reference and growing the box; false when the table cannot grow (nothing changes then).
    bool AddPart(C3dTinyObject* object, uint32_t index);
    // The cell grid over the box; false when memory runs out (no cell lists remain).
    [[nodiscard]] bool BuildCellGrid();

    // The stored body at cursor, which moves past it; swap for the other byte order. Fills an empty
    // body. 8 for a damaged body (counts beyond the block, a parent that is not an earlier branch, a
    // leaf shape not in the list, a twig on no branch), 9 without memory, or the leaf shapes' code.
    [[nodiscard]] int32_t Read(CMemBlock& block, uint32_t& cursor, bool swap);
    // 21 when the block is too small, or the leaf shapes' code.
    [[nodiscard]] int32_t Write(CMemBlock& block, uint32_t& cursor) const;

    // Parts and counts.
    CDynTable<SOptimizerTinyObject>& Parts() { return m_Parts; }
    const CDynTable<SOptimizerTinyObject>& Parts() const { return m_Parts; }
    CDynTable<C3dTwigPosition>& Twigs() { return m_Twigs; }
    const CDynTable<C3dTwigPosition>& Twigs() const { return m_Twigs; }
    int32_t m_BranchCount = 0;
    int32_t m_LeafCount = 0;
    int32_t m_TwigCount = 0;
    int32_t m_KeptPartCount = 0;
    C3dTinyBlob* m_FirstBranch = nullptr;
    CLeafShapeList* LeafShapes() const { return m_LeafShapes; }
    // Takes one reference to list (may be null) and drops the old one.
    void SetLeafShapes(CLeafShapeList* list);

    const CTreeCellGrid& Grid() const { return m_Grid; }
    const C3dVector& CellSize() const { return m_Grid.CellSize(); }
    C3dVector m_BoundsMin;
    C3dVector m_BoundsMax;
    C3dBox Bounds() const { return {m_BoundsMin, m_BoundsMax}; }

    // One line per branch piece: two vertices and an edge each. Null until made.
    CGeometryTables* Geometry() const { return m_Geometry; }
    // Makes the display tables when missing; 9 when they cannot be made.
    [[nodiscard]] int32_t CreateGeometry();
    // Appends the line from a to b; 9 when the tables cannot be held or grow.
    [[nodiscard]] int32_t AddLine(const C3dVector& a, const C3dVector& b);

    C3dTreeParms& Parms() { return m_Parms; }
    const C3dTreeParms& Parms() const { return m_Parms; }
    // Parts added since the body was last cleared: the tree's triangle count.
    int32_t m_PartsAdded = 0;

private:
    [[nodiscard]] int32_t ReadParts_(
        CMemBlock& block, uint32_t& at, bool swap, const STreeDataHeader& header);

    int32_t m_RefCount = 0;
    CDynTable<SOptimizerTinyObject> m_Parts;
    CDynTable<C3dTwigPosition> m_Twigs;
    CLeafShapeList* m_LeafShapes = nullptr;
    CTreeCellGrid m_Grid;
    CGeometryTables* m_Geometry = nullptr;
    C3dTreeParms m_Parms;
    C3dTreeDataTable* m_pTable = nullptr;
};
