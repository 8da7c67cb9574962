// The job list of the network job manager: row i is the job at position i of the render server's job
// list, in three columns (name, state text from "jobstate", progress from "jobprogress"), with one
// state byte per row shared by every column. Selecting a row makes its job the server's current job.
// The list scrolls by the manager's scroll bar: up to a page and one partly visible row are drawn.
#pragma once

#include "application/netrender/ListContainer.h"
#include "framework/foundation/DynTable.h"

#include <cstddef>
#include <cstdint>

class CNetRenderManager;
class CNarServer;

class CCustomList : public CListContainer {
public:
    struct SData {
        uint8_t state;
    };
    static constexpr int32_t kColumns = 3;
    static constexpr const char* kStateList = "jobstate";
    static constexpr const char* kProgressList = "jobprogress";
    // The progress format when the list's own does not take exactly one integer.
    static constexpr const char* kProgressFallback = "%ld%%";

    explicit CCustomList(CNetRenderManager* owner);
    ~CCustomList() override = default;

    [[nodiscard]] int32_t Draw(CImage* grid) override;
    int32_t VisibleRowItem(int32_t row) override;
    uint8_t CellState(int32_t column, int32_t row) override;
    // State 2 first makes the row's job the server's current job; 1 for a row without a job (the
    // byte stays). Otherwise the state.
    [[nodiscard]] int32_t SetCellState(int32_t column, int32_t row, uint8_t state) override;
    uint8_t* CellData(int32_t column, int32_t row) override;
    int32_t SetCellData(int32_t column, int32_t row, const uint8_t* data) override;
    [[nodiscard]] int32_t AddRow(const uint8_t* data) override;
    [[nodiscard]] int32_t RemoveRow(int32_t column, int32_t row) override;
    int32_t Recount() override;
    [[nodiscard]] virtual int32_t DrawJobCell(
        int32_t column, int32_t jobRow, int32_t visibleRow, CImage* grid);

    // The state table to n bytes, new ones 0.
    void SetRowCount(uint32_t rows);
    uint32_t TableCount() const { return m_states.Count(); }
    // The progress text of a job: "-" without pixels, else the percentage (at most 100) through the
    // format when it takes exactly one integer, else through the fallback.
    static void ProgressText(const char* format, uint32_t done, uint32_t pixels, char* out, size_t size);

private:
    CNarServer* Server() const;

    CDynTable<SData> m_states;
    CNetRenderManager* m_owner;
};
