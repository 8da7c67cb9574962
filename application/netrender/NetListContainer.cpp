/*
 * Shows the current job's clients as rows and passes enabling, disabling and disconnecting on to
 * that job. Two sources stand behind a row: the job's client table, asked again on each use, and
 * m_rowBytes, which holds the selection by the same index. EnsureRows changes only the bytes, so
 * Recount must follow before m_rows agrees with them. VisibleRowItem turns a row on screen into a
 * client number counted from 1, which DrawCell lowers by one to index both sources. The palette
 * supplies the job, the scroll position and the refresh flag, so without an owner there is no job
 * and no client text.
 */
#include "application/netrender/NetListContainer.h"

#include "application/netrender/Client.h"
#include "application/netrender/NarDispatcher.h"
#include "application/netrender/NarStepData.h"
#include "application/netrender/NetRender.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"

#include <algorithm>
#include <cstdio>
#include <exception>

CNetListContainer::CNetListContainer(CNetRender* owner)
    : m_owner(owner)
{
}

CNarDispatcher* CNetListContainer::Job() const
{
    return m_owner != nullptr ? m_owner->CurrentJob() : nullptr;
}

// The fields let go of the focus before the base acts, so later keys such as Delete and the arrows
// reach the list.
int32_t CNetListContainer::HandleClick(const C2iVector& point)
{
    if (m_owner != nullptr)
        m_owner->LoseTextFocus();
    return CListContainer::HandleClick(point);
}

// Answers the client number from 1, or 0 for a row with nothing to show.
int32_t CNetListContainer::VisibleRowItem(int32_t row)
{
    const int32_t visible = VisibleCells().y;
    if (row < 0 || row >= visible)
        return 0;
    CNarDispatcher* job = Job();
    const int32_t clients = job != nullptr ? int32_t(job->ClientCount()) : 0;
    int32_t first = m_owner != nullptr ? int32_t(m_owner->ScrollValue()) : 1;
    // A scroll value too near the end is pulled back so the last page stays full. With 10 clients,
    // 4 visible rows and a value of 9, only 2 would show, so first becomes 7 and the rows show 7
    // to 10. With fewer clients than rows it becomes 1.
    if (clients - first + 1 < visible)
        first = clients > visible ? clients - visible + 1 : 1;
    return first + row <= clients ? first + row : 0;
}

uint8_t CNetListContainer::CellState(int32_t column, int32_t row)
{
    if (column == 0) {
        CNarDispatcher* job = Job();
        if (job == nullptr)
            return kPlain;
        CClient client;
        job->GetClient(uint32_t(row), client, false);
        return client.State() != CClient::kDisabled ? kSelected : kPlain;
    }
    return row >= 0 && size_t(row) < m_rowBytes.size() ? m_rowBytes[size_t(row)] : kPlain;
}

int32_t CNetListContainer::SetCellState(int32_t column, int32_t row, uint8_t state)
{
    CNarDispatcher* job = Job();
    if (job == nullptr)
        return 1;
    if (column == 0) {
        // The row bytes can outnumber the clients, so a row without a client is passed over
        // without an error.
        if (row < 0 || uint32_t(row) >= job->ClientCount())
            return kErrNone;
        CClient client;
        job->GetClient(uint32_t(row), client, false);
        // Only a real change reaches the job: selecting a client that is already enabled does
        // nothing, which lets SelectAll run over every row.
        const bool disabled = client.State() == CClient::kDisabled;
        if (disabled && state == kSelected)
            job->EnableClient(client.Address(), true);
        else if (!disabled && state == kPlain)
            job->DisableClient(client.Address(), true);
        return kErrNone;
    }
    if (row >= 0 && size_t(row) < m_rowBytes.size())
        m_rowBytes[size_t(row)] = state;
    return state;
}

// Points into the vector, so the pointer holds only until rows are added or removed. The column is
// ignored, as a row has one byte.
uint8_t* CNetListContainer::CellData(int32_t, int32_t row)
{
    return row >= 0 && size_t(row) < m_rowBytes.size() ? &m_rowBytes[size_t(row)] : nullptr;
}

int32_t CNetListContainer::SetCellData(int32_t, int32_t row, const uint8_t* data)
{
    if (row < 0 || size_t(row) >= m_rowBytes.size() || data == nullptr)
        return 1;
    m_rowBytes[size_t(row)] = data[0];
    return kErrNone;
}

int32_t CNetListContainer::AddRow(const uint8_t* data)
{
    m_rowBytes.push_back(data != nullptr ? data[0] : kPlain);
    ++m_rows;
    return kErrNone;
}

int32_t CNetListContainer::RemoveRow(int32_t, int32_t row)
{
    if (row < 0 || size_t(row) >= m_rowBytes.size())
        return 1;
    m_rowBytes.erase(m_rowBytes.begin() + row);
    // m_rows may lag behind the bytes after EnsureRows, so it is kept from going below zero.
    if (m_rows > 0)
        --m_rows;
    return kErrNone;
}

int32_t CNetListContainer::Recount()
{
    m_columns = kColumns;
    m_rows = int32_t(m_rowBytes.size());
    return kErrNone;
}

void CNetListContainer::EnsureRows(uint32_t count, bool shrink)
{
    if (m_rowBytes.size() < count || shrink)
        m_rowBytes.resize(count, kPlain);
}

void CNetListContainer::SelectAll(bool clear)
{
    for (int32_t r = 0; r < int32_t(m_rowBytes.size()); ++r) {
        // Clearing touches the selection bytes, while the other branch works on column 0, the
        // clients' own state; the two are not opposites.
        if (clear)
            m_rowBytes[size_t(r)] = kPlain;
        else
            static_cast<void>(SetCellState(0, r, kSelected));
    }
    Invalidate();
}

void CNetListContainer::DisconnectSelected()
{
    CNarDispatcher* job = Job();
    if (job == nullptr)
        return;
    // Going from the last row down keeps the indexes still to be visited valid, because erasing a
    // byte shifts only those after it. With rows 1 and 3 selected, 3 goes first and 1 is still row
    // 1.
    for (int32_t r = int32_t(m_rowBytes.size()) - 1; r >= 0; --r) {
        if (m_rowBytes[size_t(r)] != kSelected)
            continue;
        CClient client;
        job->GetClient(uint32_t(r), client, false);
        // A row past the end of the client table has no client to remove and loses just its byte.
        if (uint32_t(r) < job->ClientCount())
            job->RemoveClient(client.Address(), true);
        static_cast<void>(RemoveRow(1, r));
    }
    Invalidate();
}

int32_t CNetListContainer::ClickCell(int32_t column, int32_t item, const C2iVector& point, const CiRect& cell)
{
    if (column == 0)
        return ToggleCell(column, item, point, cell, true);
    return CListContainer::ClickCell(column, item, point, cell);
}

void CNetListContainer::CellText(
    int32_t column, const CClient& client, CNarDispatcher& job, char* text, size_t size) const
{
    if (column == 1) {
        std::snprintf(text, size, "%s", client.Name());
        return;
    }
    // The placeholder is written first, so each early return below leaves a finished string in the
    // buffer.
    std::snprintf(text, size, "%s", kNothing);
    CNetStep step;
    if (client.State() != CClient::kWorking || !job.CopyStep(client.StepId(), step))
        return;
    if (column == 4) {
        std::snprintf(text, size, "%d%%", int32_t(step.Progress()));
        return;
    }
    // The size is checked before LoadHost reads the step's data as a CNarStepData.
    if (step.Size() < CNarStepData::kBytes)
        return;
    const CNarStepData data = CNarStepData::LoadHost(step.Data());
    try {
        CalcStepString(text, uint32_t(size), &data);
    } catch (const std::exception&) {
        // CalcStepString may have written part of its text before it threw, so the placeholder
        // replaces it.
        std::snprintf(text, size, "%s", kNothing);
    }
}

int32_t CNetListContainer::DrawCell(int32_t column, int32_t row, CImage* image)
{
    const int32_t shown = VisibleRowItem(row);
    if (shown == 0 || image == nullptr)
        return kErrNone;
    const int32_t item = shown - 1;
    if (size_t(item) >= m_rowBytes.size())
        return 1;
    CNarDispatcher* job = Job();
    if (TextStyle() == nullptr || job == nullptr)
        return kErrNone;
    try {
        CClient client;
        // Just column 2 asks for a refresh, so one pass over a row requests it once and not for
        // each of the five columns.
        const bool refresh = column == 2 && m_owner != nullptr && m_owner->RefreshFlag();
        job->GetClient(uint32_t(item), client, refresh);
        const uint8_t state = m_rowBytes[size_t(item)];
        // The fill comes before the picture or the text, which are drawn over it. A selected row,
        // state 2, takes colour 5; a plain one is not filled.
        if (Colors() != nullptr && state != kPlain)
            FillCell(image, Color(state + 3u));
        const C2iVector cell = CellSize(column);
        CElement* element = ColumnElement(column);
        if (column == 0 || column == 2) {
            auto* picture = dynamic_cast<CImElement*>(element);
            const uint32_t index = column == 0 ? (client.State() == CClient::kDisabled ? 1u : 0u)
                                               : uint32_t(client.Availability());
            if (picture != nullptr) {
                static_cast<void>(SetElementImageIndex(picture, index, 0));
                return RenderTemplate(picture, image);
            }
            return kErrNone;
        }
        char text[300];
        CellText(column, client, *job, text, sizeof text);
        int32_t x = 0;
        // The text starts where the column's template stands within its cell, never left of it: a
        // template at 210 in a cell starting at 200 gives 10, one at 195 gives 0.
        if (column >= 3 && element != nullptr)
            x = std::max(0, element->Location().left - CellOrigin(column, 0).x);
        return DrawCellText(image, text, x, cell, state);
    } catch (const std::exception&) {
        return 1;
    }
}
