// The render-client list of the network render palette: one row per client of the palette's current
// job, in the order of the job's client table, in five columns: the enable check (its template's
// image 1 for a disabled client), the name, the availability (its template's image of that index),
// the step the client works on and its progress. Column 0's state is the client's (2 enabled, 0
// disabled) and a click there always toggles it; the other columns share one selection byte per row.
#pragma once

#include "application/netrender/ListContainer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CClient;
class CNarDispatcher;
class CNetRender;

class CNetListContainer : public CListContainer {
public:
    static constexpr int32_t kColumns = 5;

    explicit CNetListContainer(CNetRender* owner);
    ~CNetListContainer() override = default;

    // The palette's text fields lose the keyboard focus, then as the base.
    [[nodiscard]] int32_t HandleClick(const C2iVector& point) override;
    int32_t VisibleRowItem(int32_t row) override;
    uint8_t CellState(int32_t column, int32_t row) override;
    // 1 without a current job. Column 0 enables (2) or disables (0) the client and answers 0; the
    // other columns set the row byte and answer the state.
    [[nodiscard]] int32_t SetCellState(int32_t column, int32_t row, uint8_t state) override;
    uint8_t* CellData(int32_t column, int32_t row) override;
    int32_t SetCellData(int32_t column, int32_t row, const uint8_t* data) override;
    [[nodiscard]] int32_t AddRow(const uint8_t* data) override;
    [[nodiscard]] int32_t RemoveRow(int32_t column, int32_t row) override;
    int32_t Recount() override;
    // clear: every row byte to 0 (the clients stay as they are); else every disabled client enabled.
    void SelectAll(bool clear) override;
    [[nodiscard]] int32_t DrawCell(int32_t column, int32_t row, CImage* image) override;
    // Removes the selected clients from the job and their rows, last first.
    virtual void DisconnectSelected();

    // The row bytes to the count, new ones 0; none are removed below it unless shrink is set.
    void EnsureRows(uint32_t count, bool shrink);
    uint32_t RowBytes() const { return uint32_t(m_rowBytes.size()); }

protected:
    int32_t ClickCell(int32_t column, int32_t item, const C2iVector& point, const CiRect& cell) override;

private:
    CNarDispatcher* Job() const;
    // The text of a cell of columns 1, 3 and 4 for the client.
    void CellText(int32_t column, const CClient& client, CNarDispatcher& job, char* text, size_t size) const;

    std::vector<uint8_t> m_rowBytes;
    CNetRender* m_owner;
};
