// The list container on the settings palette's list area: selections by click, Shift-click and
// Control-click, a click beside every cell, a list without columns; and the client list of the
// settings palette: the enable column's toggle, the rows a scroll value shows and the empty rows, and
// where an idle client's dash is drawn, seen in the palette window's pixels.
#include "application/netrender/ListContainer.h"

#include "application/netrender/Client.h"
#include "framework/elements/Element.h"
#include "framework/imaging/IxColor.h"
#include "framework/imaging/text/FoStyle.h"
#include "tests/application/netrender/NetPalettesFixture.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A list of plain cells: rows visible as they are, one state per cell.
class CTestList : public CListContainer {
public:
    CTestList(int32_t columns, int32_t rows)
        : m_columns0(columns)
        , m_states(size_t(std::max(columns, 1) * rows), kPlain)
    {
        m_rowCount = rows;
    }
    int32_t VisibleRowItem(int32_t row) override { return row < m_rowCount ? row + 1 : 0; }
    uint8_t CellState(int32_t column, int32_t row) override { return m_states[Index(column, row)]; }
    int32_t SetCellState(int32_t column, int32_t row, uint8_t state) override
    {
        m_states[Index(column, row)] = state;
        return state;
    }
    uint8_t* CellData(int32_t column, int32_t row) override
    {
        m_text = "r" + std::to_string(row) + "c" + std::to_string(column);
        return reinterpret_cast<uint8_t*>(m_text.data());
    }
    int32_t SetCellData(int32_t, int32_t, const uint8_t*) override { return 0; }
    int32_t AddRow(const uint8_t*) override { return 0; }
    int32_t RemoveRow(int32_t, int32_t) override { return 0; }
    int32_t Recount() override
    {
        m_columns = m_columns0;
        m_rows = m_rowCount;
        return 0;
    }
    // The selected rows of a column.
    std::vector<int32_t> Selected(int32_t column)
    {
        std::vector<int32_t> rows;
        for (int32_t r = 0; r < m_rowCount; ++r)
            if (CellState(column, r) == kSelected)
                rows.push_back(r);
        return rows;
    }

private:
    size_t Index(int32_t column, int32_t row) const
    {
        return size_t(row * std::max(m_columns0, 1) + std::max(column, 0));
    }
    int32_t m_columns0;
    int32_t m_rowCount = 0;
    std::vector<uint8_t> m_states;
    std::string m_text;
};

class ListContainer : public NetPalettesTest {
protected:
    void Attach(CTestList& list)
    {
        ASSERT_EQ(list.Attach(settings->List().Container()), 0);
        ASSERT_EQ(list.Recount(), 0);
        ASSERT_EQ(list.SetSize(list.ColumnCount(), list.RowCount()), 0);
    }
    static C2iVector Middle(const CListContainer& list, int32_t column, int32_t row)
    {
        const CiRect cell = list.CellRect(column, row);
        return C2iVector((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    }
    // The cell shows a dash: everything off its background is one flat mark in the middle of the
    // cell's height, with a run of at least four pixels of the text colour.
    static void ExpectDash(CUIHostCanvas& canvas, CListContainer& list, int32_t column, int32_t row)
    {
        const CiRect area = list.Container()->Location();
        const CiRect cell = list.CellRect(column, row);
        const uint8_t state = list.CellState(column, row);
        const uint32_t text = list.Color(state);
        const uint32_t background = list.Color(state + 3u);
        ASSERT_NE(text, background);
        int32_t top = cell.bottom;
        int32_t bottom = cell.top;
        int32_t longest = 0;
        for (int32_t y = cell.top; y < cell.bottom; ++y) {
            int32_t run = 0;
            for (int32_t x = cell.left; x < cell.right; ++x) {
                const uint32_t shown = Shown(canvas, C2iVector(area.left + x, area.top + y)) | 0xFF000000u;
                run = shown == text ? run + 1 : 0;
                longest = std::max(longest, run);
                if (shown != background) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        EXPECT_GE(longest, 4);
        ASSERT_LT(top, bottom);
        EXPECT_LE(bottom - top, 3);
        EXPECT_LE(std::abs((top + bottom) - (cell.top + cell.bottom)), 2);
    }
};

} // namespace

TEST_F(ListContainer, ClicksSelectExtendAndToggleFromTheAnchor)
{
    CTestList list(5, 8);
    ASSERT_NO_FATAL_FAILURE(Attach(list));
    // The templates give the columns and the row height; they stay hidden.
    EXPECT_EQ(list.CellSize(1), C2iVector(150, 16));
    EXPECT_EQ(list.CellOrigin(3, 2), C2iVector(190, 32));
    EXPECT_EQ(list.VisibleCells(), C2iVector(5, 10));
    EXPECT_FALSE(list.ColumnElement(0)->Visible());
    EXPECT_EQ(list.ColumnElement(5), nullptr);

    ASSERT_EQ(list.HandleClick(Middle(list, 1, 5)), 0);
    EXPECT_EQ(list.Selected(1), std::vector<int32_t> {5});
    EXPECT_EQ(list.Anchor(), C2iVector(0, 5));
    // Shift from the anchor on 5 to row 2: rows 2 to 5, the anchor stays.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    ASSERT_EQ(list.HandleClick(Middle(list, 1, 2)), 0);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(list.Selected(1), (std::vector<int32_t> {2, 3, 4, 5}));
    EXPECT_EQ(list.Anchor(), C2iVector(0, 5));
    // Control toggles one cell and moves the anchor there, on a selected and on a plain cell.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    ASSERT_EQ(list.HandleClick(Middle(list, 1, 3)), 0);
    EXPECT_EQ(list.Selected(1), (std::vector<int32_t> {2, 4, 5}));
    EXPECT_EQ(list.Anchor(), C2iVector(0, 3));
    ASSERT_EQ(list.HandleClick(Middle(list, 1, 7)), 0);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_EQ(list.Selected(1), (std::vector<int32_t> {2, 4, 5, 7}));
    EXPECT_EQ(list.Anchor(), C2iVector(0, 7));
    // Beside every cell (below the last row): everything cleared, the anchor at (0, 0).
    ASSERT_EQ(list.HandleClick(C2iVector(30, 16 * 8 + 5)), 0);
    for (int32_t c = 0; c < 5; ++c)
        EXPECT_TRUE(list.Selected(c).empty()) << c;
    EXPECT_EQ(list.Anchor(), C2iVector(0, 0));
    list.SelectAll(false);
    EXPECT_EQ(list.Selected(4).size(), 8u);
}

TEST_F(ListContainer, AListWithoutColumnsDrawsAndHitsOneColumn)
{
    CTestList list(0, 3);
    ASSERT_NO_FATAL_FAILURE(Attach(list));
    CFoStyle* style = nullptr;
    ASSERT_EQ(CFoStyle::CreateFromRes(style, *settingsFile, "list area"), 0);
    list.SetTextStyle(style, 0, 0);
    list.SetColors(new CIxColor(*settingsFile, "list area", CIxColor::kNoIndex));
    EXPECT_EQ(list.ColumnCount(), 0);
    ASSERT_EQ(list.HandleClick(Middle(list, 0, 1)), 0);
    EXPECT_EQ(list.Selected(0), std::vector<int32_t> {1});
    // The selected cell of the one column shows the selection's background in the window.
    settings->MoveTo(C2iVector(20, 20));
    settings->Show(true);
    ASSERT_TRUE(settings->Repaint(nullptr));
    EXPECT_EQ(Shown(*settings, CellCorner(list, 0, 1)), 0xFF3C6EB4u);
    EXPECT_EQ(Shown(*settings, CellCorner(list, 0, 0)) | 0xFF000000u, 0xFFFFFFFFu);
    // The second column is not drawn: the list area's own white.
    EXPECT_EQ(Shown(*settings, CellCorner(list, 1, 1)) | 0xFF000000u, 0xFFFFFFFFu);
}

TEST_F(ListContainer, TheClientListsFirstColumnAlwaysTogglesTheClient)
{
    CNarDispatcher* job = StartJob();
    ASSERT_NE(job, nullptr);
    AddClients(job, 3);
    settings->Open();
    queue.Deliver();
    CNetListContainer& list = settings->List();
    ASSERT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.CellState(0, 1), CListContainer::kSelected);
    // A click on row 1's check with Shift held disables the client; the next click enables it.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    Click(*settings, CellPoint(list, 0, 1));
    CClient client;
    job->GetClient(1, client, false);
    EXPECT_EQ(client.State(), CClient::kDisabled);
    EXPECT_EQ(list.CellState(0, 1), CListContainer::kPlain);
    // The name column of that row is not selected by it: the row bytes are apart.
    EXPECT_EQ(list.CellState(1, 1), CListContainer::kPlain);
    Click(*settings, CellPoint(list, 0, 1));
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    job->GetClient(1, client, false);
    EXPECT_NE(client.State(), CClient::kDisabled);
    // Without a current job a state cannot be set.
    server->SetCurrentJob(nullptr);
    EXPECT_EQ(list.SetCellState(0, 1, CListContainer::kPlain), 1);
    settings->OnCancel();
}

TEST_F(ListContainer, AScrollValueShowsThePageThatEndsWithTheLastClient)
{
    CNarDispatcher* job = StartJob();
    AddClients(job, 20);
    settings->Open();
    CNetListContainer& list = settings->List();
    ASSERT_EQ(list.VisibleCells().y, 10);
    // A list area of eight rows.
    CElement* area = list.Container();
    const CiRect at = area->Location();
    ASSERT_EQ(area->SetLocation(CiRect(at.top, at.left, at.top + 8 * 16, at.right), 0), 0);
    ASSERT_EQ(list.VisibleCells().y, 8);
    settings->ScrollBar().SetPageSize(8.0f);
    settings->RefreshList();
    settings->ScrollBar().SetPosition(18.0f);
    EXPECT_EQ(list.VisibleRowItem(0), 13);
    EXPECT_EQ(list.VisibleRowItem(7), 20);
    EXPECT_EQ(list.VisibleRowItem(8), 0);
    settings->ScrollBar().SetPosition(4.0f);
    EXPECT_EQ(list.VisibleRowItem(0), 4);
    settings->OnCancel();

    // Five clients: the rows after the fifth show nothing, in the window too.
    server->ReleaseJob();
    job = StartJob();
    AddClients(job, 5, 60);
    settings->MoveTo(C2iVector(20, 20));
    settings->Open();
    EXPECT_EQ(list.VisibleRowItem(4), 5);
    EXPECT_EQ(list.VisibleRowItem(5), 0);
    list.SelectAll(false);
    static_cast<void>(list.SelectOnly(1, 4, C2iVector(0, 0), list.CellRect(1, 0)));
    ASSERT_TRUE(settings->Repaint(nullptr));
    EXPECT_EQ(Shown(*settings, CellCorner(list, 3, 4)), 0xFF3C6EB4u);
    EXPECT_EQ(Shown(*settings, CellCorner(list, 3, 5)) | 0xFF000000u, 0xFFFFFFFFu);
    settings->OnCancel();
}

// A client without a step shows a dash in its step and progress cells, and so does a job without
// pixels in its progress cell: a bar of the text colour at least four pixels long, flat, across the
// middle of the cell's height where a text's middle is, not at the top of the line.
TEST_F(ListContainer, TheDashOfAnIdleClientIsInTheMiddleOfItsCell)
{
    CNarDispatcher* job = StartJob();
    AddClients(job, 1);
    settings->MoveTo(C2iVector(20, 20));
    settings->Open();
    ASSERT_TRUE(settings->Repaint(nullptr));
    for (const int32_t column : {3, 4}) {
        SCOPED_TRACE(column);
        ExpectDash(*settings, settings->List(), column, 0);
    }
    settings->OnCancel();

    AddJob("bare", CNetJobDispatcher::kJobStopped);
    manager->MoveTo(C2iVector(20, 20));
    manager->Open(0);
    ASSERT_TRUE(manager->Repaint(nullptr));
    SCOPED_TRACE("job manager");
    ExpectDash(*manager, manager->List(), 2, 0);
    static_cast<void>(manager->OnHide());
}
