// The stars and comets of the night sky: entries on the unit sphere (y up), sorted into a grid of
// sky cells so that a ray tests only the entries listed in its own cell. An entry whose glow
// reaches into several cells is listed in each of them. Invariant: after BuildCellGrid every entry
// index is listed in every cell its glow touches; the grid must be rebuilt whenever the entries
// change. The cells' lists lie one after the other in one table of the field, each cell's found by
// a second table of where each list starts.
#pragma once

#include "application/math/3dColor.h"
#include "application/math/3dVector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

// One entry of the field.
struct C3dStar {
    // Kind bits: a comet, and a star whose light gets a haze glow. 0 in an empty entry.
    static constexpr int32_t kComet = 0x2;
    static constexpr int32_t kStar = 0x4;

    int32_t kind = 0;
    // Unit vector toward the entry.
    C3dVector direction;
    C3dColor color;
    // Scale of the entry's light.
    double brightness = 0;
    // Cosine of the angular radius of the glow; the cell grid takes it as the entry's extent.
    double glowCosine = 0;
    // Cosine of the angular radius of the disc.
    double discCosine = 0;
};

class C3dStarField : public CDynTable<C3dStar> {
public:
    // The entry indices one cell lists, in entry order; valid until the grid is built again.
    class CCellList {
    public:
        CCellList(const uint32_t* entries, uint32_t count)
            : m_entries(entries)
            , m_count(count)
        {
        }
        const uint32_t* Entries() const { return m_entries; }
        uint32_t Count() const { return m_count; }
        uint32_t operator[](uint32_t i) const { return m_entries[i]; }

    private:
        const uint32_t* m_entries;
        uint32_t m_count;
    };

    static constexpr uint32_t kEntryGrowth = 32;
    static constexpr uint32_t kCellTableGrowth = 32;
    // The cell size every field of the sky uses, degrees.
    static constexpr int32_t kCellDegrees = 4;

    // Columns and rows of the cells a direction with an angular extent touches. The first column
    // may be negative (lowered by the cells across) when the range crosses the seam at u = 0;
    // columns and rows wrap by the grid's size.
    struct SCellRange {
        int32_t firstColumn = 0;
        int32_t lastColumn = 0;
        int32_t firstRow = 0;
        int32_t lastRow = 0;

        bool operator==(const SCellRange&) const = default;
    };

    // Empty tables, no cells.
    C3dStarField();
    C3dStarField(const C3dStarField&) = delete;
    C3dStarField& operator=(const C3dStarField&) = delete;
    ~C3dStarField() override;

    // The entry table and the cell table got their storage.
    bool IsValid() const;

    // Cells of cellWidth by cellHeight whole degrees (360 / width across, 180 / height down), each
    // listing the entries whose glow touches it. 9 when memory runs out (the grid is then empty),
    // 16 for a size that gives no cells.
    [[nodiscard]] int32_t BuildCellGrid(int32_t cellWidth, int32_t cellHeight);
    // This field becomes a copy of from: its entries, its size scale and a grid of cellWidth by
    // cellHeight, copied when from holds one of that size (current, by its invariant) and otherwise
    // built. 9 when memory runs out; the grid is then empty.
    [[nodiscard]] int32_t CopyFrom(const C3dStarField& from, int32_t cellWidth, int32_t cellHeight);

    // The cells touched by direction d with the extent cosine k (0: a point, a single cell).
    SCellRange CellRange(const C3dVector& d, double k) const;
    int32_t CellIndex(int32_t column, int32_t row) const { return column + row * m_cellsAcross; }

    int32_t CellsAcross() const { return m_cellsAcross; }
    int32_t CellsDown() const { return m_cellsDown; }
    uint32_t CellCount() const { return m_cellStarts.Count() != 0 ? m_cellStarts.Count() - 1 : 0; }
    // The entries listed in cell index (below CellCount()).
    CCellList Cell(uint32_t index) const
    {
        const uint32_t start = m_cellStarts[index];
        return {m_cellEntries.Entries() + start, m_cellStarts[index + 1] - start};
    }

    // Both cosines of every entry are multiplied by it when the sky is drawn; 1.0 after every build.
    double SizeScale() const { return m_sizeScale; }
    void SetSizeScale(double scale) { m_sizeScale = scale; }

private:
    void DeleteCells_();

    int32_t m_cellsAcross = 0;
    int32_t m_cellsDown = 0;
    // Cell c lists m_cellEntries from m_cellStarts[c] up to m_cellStarts[c + 1]; empty without a grid.
    CDynTable<uint32_t> m_cellStarts;
    CDynTable<uint32_t> m_cellEntries;
    double m_sizeScale = 1.0;
};
