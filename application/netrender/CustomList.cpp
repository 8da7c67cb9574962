/*
 * Shows the render server's jobs as rows and keeps a state byte for each row in a table of its
 * own. Draw walks the page given by the owner's scroll bar, narrows the image to one cell at a
 * time and lets DrawJobCell fetch the job and write its text. Selecting a row through SetCellState
 * also changes the server's current job. Scroll positions and the results of VisibleRowItem count
 * jobs from 1, while table rows and GetJobInfo count from 0, so the code converts between them.
 */
#include "application/netrender/CustomList.h"

#include "application/netrender/NarDispatcher.h"
#include "application/netrender/NarServer.h"
#include "application/netrender/NetRenderManager.h"
#include "application/ui/FormatCheck.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "framework/spool/SgStSaver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

constexpr uint32_t kStateTableGrowth = 32;
constexpr uint32_t kOtherState = 4;

} // namespace

CCustomList::CCustomList(CNetRenderManager* owner)
    : m_states(CDynParms(0, kStateTableGrowth))
    , m_owner(owner)
{
}

CNarServer* CCustomList::Server() const
{
    return m_owner != nullptr ? m_owner->Server() : nullptr;
}

// Rows that remain keep their state. m_rows is not touched here; Recount brings it in line with
// the table.
void CCustomList::SetRowCount(uint32_t rows)
{
    if (m_states.Count() > rows) {
        m_states.RemoveAt(rows, m_states.Count() - rows);
    } else if (m_states.Count() < rows) {
        const SData plain {kPlain};
        m_states.Append(&plain, rows - m_states.Count());
    }
}

int32_t CCustomList::VisibleRowItem(int32_t row)
{
    const int32_t visible = VisibleCells().y;
    CNarServer* server = Server();
    // A row equal to the visible count is accepted too: it is the partly visible one below the
    // last whole row.
    if (row < 0 || row > visible || server == nullptr || m_owner == nullptr)
        return 0;
    const int32_t jobs = int32_t(server->JobCount());
    if (jobs == 0)
        return 0;
    int32_t first = int32_t(m_owner->ScrollBar().Position());
    // Near the end the start moves back so that the page stays filled. With 10 jobs, 4 visible
    // rows and position 9, 10 - 9 + 1 = 2 is below 4, so first becomes 6 and rows 0 to 4 give jobs
    // 6 to 10.
    if (jobs - first + 1 < visible)
        first = jobs >= visible ? jobs - visible : 1;
    return first + row <= jobs ? first + row : 0;
}

uint8_t CCustomList::CellState(int32_t, int32_t row)
{
    return row >= 0 && uint32_t(row) < m_states.Count() ? m_states[uint32_t(row)].state : kPlain;
}

int32_t CCustomList::SetCellState(int32_t, int32_t row, uint8_t state)
{
    // The server is asked before the byte changes, so a row whose job cannot be fetched is not
    // marked as selected. Setting another state leaves the current job alone.
    if (state == kSelected) {
        CNarServer* server = Server();
        if (server == nullptr || row < 0 || uint32_t(row) >= server->JobCount())
            return 1;
        try {
            server->SetCurrentJob(server->GetJobInfo(uint32_t(row)).job);
        } catch (const std::exception&) {
            return 1;
        }
    }
    if (row >= 0 && uint32_t(row) < m_states.Count())
        m_states[uint32_t(row)].state = state;
    return state;
}

uint8_t* CCustomList::CellData(int32_t, int32_t row)
{
    // This byte is a state and not text, so the base class's DrawCell, which prints CellData as a
    // string, does not suit this list; DrawJobCell takes its place.
    return row >= 0 && uint32_t(row) < m_states.Count() ? &m_states[uint32_t(row)].state : nullptr;
}

int32_t CCustomList::SetCellData(int32_t, int32_t, const uint8_t*)
{
    return kErrNone;
}

int32_t CCustomList::AddRow(const uint8_t* data)
{
    const SData entry {data != nullptr ? data[0] : kPlain};
    if (!m_states.Append(&entry))
        return kErrMemory;
    m_rows = int32_t(m_states.Count());
    return kErrNone;
}

int32_t CCustomList::RemoveRow(int32_t, int32_t row)
{
    if (row >= 0 && m_states.RemoveAt(uint32_t(row)))
        m_rows = int32_t(m_states.Count());
    return kErrNone;
}

int32_t CCustomList::Recount()
{
    m_rows = int32_t(m_states.Count());
    return kErrNone;
}

void CCustomList::ProgressText(const char* format, uint32_t done, uint32_t pixels, char* out, size_t size)
{
    if (pixels == 0) {
        std::snprintf(out, size, "%s", kNothing);
        return;
    }
    // The product is formed in 64 bits because done * 100 exceeds 32 bits from 42949673 pixels on.
    // 50 of 200 gives 25; 250 of 200 gives 125, cut to 100.
    const long percent = long(std::min<uint64_t>(uint64_t(done) * 100u / pixels, 100u));
    // The argument's type has to match the conversion in the format: int for "d", long for "l" and
    // for the fallback.
    if (format != nullptr && FormatTakes(format, "d"))
        FormatChecked(out, size, format, int(percent));
    else
        FormatChecked(
            out, size, format != nullptr && FormatTakes(format, "l") ? format : kProgressFallback, percent);
}

int32_t CCustomList::Draw(CImage* grid)
{
    const CiRect area = DrawArea(grid);
    if (area.Empty() || m_owner == nullptr || m_owner->ScrollBar().Range() <= 0.0f)
        return kErrNone;
    const CSgStSaver saved(grid, grid->LogicalOrigin(), false);
    const C2iVector origin = grid->LogicalOrigin();
    const CiRect active = grid->ActiveArea();
    const CUIScrollBar& bar = m_owner->ScrollBar();
    const int32_t first = int32_t(bar.Position()) - 1;
    // The last row lies one past the page. Position 3 and page size 5 give rows 2 to 7, six in
    // all; a range of 6 cuts that to rows 2 to 5.
    const int32_t last = std::min(int32_t(bar.Position() + bar.PageSize()) - 1, int32_t(bar.Range()) - 1);
    for (int32_t i = 0; first + i <= last; ++i)
        for (int32_t c = 0; c < DrawnColumns(); ++c) {
            if (!EnterCell(grid, CellRect(c, i), area))
                continue;
            static_cast<void>(DrawJobCell(c, first + i, i, grid));
            // EnterCell works from the current origin, so without this reset the next cell would
            // be shifted by this one's offset.
            grid->SetLogicalOrigin(origin);
            grid->SetActiveArea(active);
        }
    return kErrNone;
}

int32_t CCustomList::DrawJobCell(int32_t column, int32_t jobRow, int32_t visibleRow, CImage* grid)
{
    const uint8_t* data = CellData(column, jobRow);
    const uint8_t state = data != nullptr ? *data : kPlain;
    CNarServer* server = Server();
    if (TextStyle() == nullptr || server == nullptr || grid == nullptr)
        return kErrNone;
    try {
        const int32_t shown = VisibleRowItem(visibleRow);
        if (shown == 0)
            return kErrNone;
        const CNetJobInfo listed = server->GetJobInfo(uint32_t(shown - 1));
        // For a job that is not a CNarDispatcher just the CNetJobInfo part is filled, and what
        // CNarJobInfo adds keeps its initial values.
        CNarJobInfo info;
        static_cast<CNetJobInfo&>(info) = listed;
        if (auto* render = dynamic_cast<CNarDispatcher*>(listed.job); render != nullptr)
            info = render->GetRenderInfo();
        if (Colors() != nullptr)
            FillCell(grid, Color(state + 3u));
        char text[300] = "";
        CResourceEnv* env = m_owner != nullptr ? m_owner->Resources() : nullptr;
        if (column == 0) {
            std::snprintf(text, sizeof text, "%s", info.name != nullptr ? info.name : "");
        } else if ((column == 1 || column == 2) && env != nullptr) {
            CIxText texts(*env, column == 1 ? kStateList : kProgressList, CIxText::kNoIndex);
            CIxTxHolder hold(&texts, true);
            if (texts.Result() != kErrNone || hold.Result() != kErrNone)
                return kErrNone;
            if (column == 1) {
                // States 0 to 3 pick the entry of the same number; a state of 7 or -1 picks entry
                // 4. A list too short for the entry leaves the cell blank.
                const uint32_t item = info.state >= 0 && info.state <= 3 ? uint32_t(info.state) : kOtherState;
                if (item < texts.Entries())
                    std::snprintf(text, sizeof text, "%s", texts.Text(item));
            } else {
                const char* format = texts.Entries() > 0 ? texts.Text(0) : nullptr;
                ProgressText(format, info.stats != nullptr ? info.stats->m_nPixels : 0, info.pixels, text,
                    sizeof text);
            }
        } else {
            return kErrNone;
        }
        static_cast<void>(DrawCellText(grid, text, 0, CellSize(column), state));
        return kErrNone;
    } catch (const std::exception&) {
        return kErrNone;
    }
}
