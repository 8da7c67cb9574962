// A menu: a spool table of 40-byte items read from a "menu" resource, with two views of them, a
// native pop-up menu (for a window's menu bar) and a scrolling menu window (through which every
// pop-up is shown). Items carry a four-character command code; positions are 1-based where the
// native menu is concerned (an item's native identifier is its position at insertion) and 0-based
// for the table. Result codes: 0 success, 9 no memory or native menu, 13 a table that is not valid,
// 14, 15 and 16 an unsuitable spool system, 16 a resource whose unit size is not 40 or whose
// capacity is below its count. Main thread only.
#pragma once

#include "application/ui/MenuItemTable.h"
#include "application/ui/ScrollingMenu.h"
#include "framework/spool/SdtParms.h"

#include <cstdint>

class CResourceEnv;

using CMenuParms = CSdtParms<CMenuItem>;

class CMenu : public CSpoolDynTable<CMenuItem> {
public:
    static constexpr uint32_t kHeaderBytes = 80;
    static constexpr const char* kResType = "menu";
    // Menu flags.
    static constexpr uint32_t kMenuScrollingOnly = 1;
    static constexpr uint32_t kMenuMultiCheck = 4;
    static constexpr int32_t kTrackWidth = 240;

    explicit CMenu(const CMenuCreation& creation);
    CMenu(const CMenuCreation& creation, const CMenuParms& parms);
    ~CMenu() override;

    // A menu made from creation and read from its resource as a private copy; on failure none.
    [[nodiscard]] static int32_t LoadMenuFromRes(
        CMenu*& menu, const CMenuCreation& creation, CMenuParms parms);
    // The menu of that number in env, built and (unless scrolling-only) put at the end of the window's
    // menu bar; marked attached either way.
    [[nodiscard]] static int32_t CreateMenuFromRes(
        CResourceEnv* env, int32_t number, CMenu*& menu, intptr_t window);
    // The resource's storage procedure: the 80-byte header, the items' flags and commands swapped.
    static bool MenuStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

    // A new native pop-up with every item.
    [[nodiscard]] int32_t Build();
    [[nodiscard]] int32_t AttachToMenuBar(intptr_t window);
    [[nodiscard]] int32_t AddItemToMenu(const CMenuItem& item, uint32_t position0);
    // Puts one display text into the views.
    virtual bool InsertItem(
        const CMenuItem& item, uint32_t nativeFlags, uint32_t position0, const char* text);

    // Shows the scrolling menu at a desktop point; false when nothing was chosen or it cannot open.
    bool TrackAt(tagPOINT screen, intptr_t window, uintptr_t& command, int32_t& position1, bool& fromSubmenu);
    // Where a check mark goes: the native menu only, or the scrolling copy the program draws as well.
    enum class EMarks { kNative, kNativeAndScrolling };
    // The item at position1 (from 1) checked or cleared (check clears the others of a single-check
    // menu); its command into command when one is given.
    bool CheckItem(int32_t position1, bool check, EMarks marks, uint32_t* command = nullptr);
    bool CheckItemNamed(const char* text);
    bool EnableItem(uint32_t command, bool enable);
    bool EnableAllItems(bool enable);
    bool SetItemText(uint32_t command, const char* text);
    bool FindKeyEquivalent(
        uint8_t key, uint32_t& command, int32_t unused, bool alt, bool shift, bool control);
    int32_t ItemPosition(uint32_t command);
    // 0 for a position outside the table.
    uint32_t ItemCommand(uint32_t position0);
    // False for a position outside the table.
    bool CommandAt(uint32_t& command, int32_t position1);
    bool AppendItem(const CMenuItem& item);
    bool RemoveItems(uint32_t position0, uint32_t n);
    bool RemoveAllItems();

    // The display text of an item: its text, and with a key equivalent a blank, a tab, the modifier
    // names and the upper-cased key.
    static void DisplayText(const CMenuItem& item, char* out, size_t size);

    int32_t NativeMenu() const { return m_hMenu; }
    CScrollingMenu& ScrollingMenu() { return m_scrollingMenu; }
    const char* Title() const { return m_title; }
    void SetTitle(const char* title);
    int32_t m_tag = 0;
    uint32_t m_menuFlags = 0;
    int32_t m_extra1 = 0;
    int32_t m_extra2 = -1;
    bool m_attached = false;
    int32_t m_lastChosen = 0;
    bool m_cascades = false;

private:
    bool ScrollingOnly_() const { return (m_menuFlags & kMenuScrollingOnly) != 0; }
    void SwapItems_();
    void DestroyNative_();

    int32_t m_hMenu = 0;
    CScrollingMenu m_scrollingMenu;
    char m_title[32] = {};
};
