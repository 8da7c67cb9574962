// The network job manager, a modal palette on the tree "netrender manager" of "netrendermgr.dat": the
// render server's jobs with their name, state and progress in a scrolling list, run, paused and
// cancelled by selection, the network render palette opened on a job ("netrender properties"), and
// finished jobs removed when it closes. Opened by "show" (a network job starts) and the menu command
// 'narm'; refreshed by "updateui", which the server delivers on the main thread.
#pragma once

#include "application/netrender/CustomList.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/controls/UIScrollBar.h"

#include <cstdint>
#include <functional>

class CNarServer;
struct CNetJobInfo;

class CNetRenderManager : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "netrender manager";
    static constexpr const char* kListArea = "list area";
    // Where the palette places its list: top, left, bottom, right.
    static constexpr int32_t kListTop = 54;
    static constexpr int32_t kListLeft = 10;
    static constexpr int32_t kListBottom = 275;
    static constexpr int32_t kListRight = 421;

    CNetRenderManager(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CNetRenderManager() override;

    // The tree, "hide", the list and its buttons and scroll bar; the first error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    [[nodiscard]] int32_t HandleElementMessage(const CUIMessage& message);
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // The base repaint, one at a time in the process.
    bool Repaint(const CiRect* rect) override;

    void Open(uint8_t erase);
    // The list follows the server's jobs; a job added since the last refresh becomes the only
    // selected row. 0, 1 when reading the jobs fails; nothing while hidden.
    [[nodiscard]] int32_t RefreshList();
    [[nodiscard]] int32_t OnRun();
    [[nodiscard]] int32_t OnPause();
    [[nodiscard]] int32_t OnCancel();
    [[nodiscard]] int32_t OnHide();
    [[nodiscard]] int32_t OnSettings();
    void MoveSelectionUp(bool shift);
    void MoveSelectionDown(bool shift);

    // The application's render server unless one was given.
    CNarServer* Server() const;
    void SetServer(CNarServer* server) { m_server = server; }
    CCustomList& List() { return m_list; }
    CUIScrollBar& ScrollBar() { return m_scrollBar; }
    CResourceEnv* Resources() const { return ResEnv(); }

protected:
    // Whether the command key is still held, read while Command+Enter waits for its release.
    virtual bool CommandKeyHeld() const;

private:
    static int32_t OnScroll_(CUIControl::SCallbackParms* parms);
    int32_t SetupList_(CResourceEnv* resEnv);
    bool Selected_(int32_t row) { return m_list.CellState(0, row) == CListContainer::kSelected; }
    // Each row of the list with the server's job at its place, in order. A job that left the server's
    // list in act (also when act then failed) is not passed over; a failing act goes on with the next row.
    void EachRow_(const std::function<void(int32_t row, const CNetJobInfo& info)>& act);
    // The rows of the list, the anchor kept among them.
    int32_t ClampedAnchor_();
    // Waits for the command key's release, then opens the settings.
    void SettingsAfterCommandKey_();

    CNarServer* m_server = nullptr;
    CCustomList m_list {this};
    CUIScrollBar m_scrollBar;
};
