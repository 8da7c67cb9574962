// A counted wrapper of a native menu, so that toolkit code can build the menu bar of the application's
// menu-bar window and its pull-downs, and a chosen item comes back as a command message: an item's
// identifier is the handle the application's command-identifier manager gives for the command's
// class and identifier. Wrappers are made only by GetMenuBar and NewMenu (count 1) and go with their
// last ReleaseMenu; a wrapper never destroys its native menu (the bar belongs to its window, a
// submenu to the menu it was appended to). Every operation answers 0, or 1 on failure.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/PoolCreate.h"
#include "platform/NativeMenu.h"

#include <cstddef>
#include <cstdint>

class CXTCmdMsg;

class CXTMenu : public CBaseObject {
public:
    // The menu-bar window's menu, made and attached (raising the application's menu-bar height) when
    // the window has none; a new wrapper on each call. The out pointer is none on failure.
    [[nodiscard]] static int32_t GetMenuBar(CXTMenu*& menu);
    // A new native menu in a new wrapper. When the wrapper cannot be had, the native menu is
    // destroyed again.
    [[nodiscard]] static int32_t NewMenu(CXTMenu*& menu);
    // Drops one reference and sets the pointer to none; 16 for none.
    [[nodiscard]] static int32_t ReleaseMenu(CXTMenu*& menu);

    // A text item for the command.
    [[nodiscard]] int32_t Append(const char* text, const CXTCmdMsg& command);
    // The submenu as a pop-up item; the submenu then belongs to this menu.
    [[nodiscard]] int32_t Append(const char* text, CXTMenu& submenu);
    [[nodiscard]] int32_t AppendSeparator();
    // Enables or greys the item at the position, counted from 1; 1 for no item there.
    [[nodiscard]] int32_t EnableItem(const int32_t& position, uint8_t enable);

    px::Menu NativeMenu() const { return m_menu; }
    int32_t RefCount() const { return m_refCount; }

    // Every record's storage, except that it fails while s_failAllocations counts down.
    static void* operator new(size_t size) noexcept;

protected:
    friend int32_t PoolCreate<CXTMenu, px::Menu&>(CXTMenu*& made, px::Menu& menu);
    CXTMenu() = default;
    explicit CXTMenu(px::Menu menu)
        : m_menu(menu)
    {
    }
    CXTMenu(const CXTMenu&) = default;
    CXTMenu& operator=(const CXTMenu&) = default;
    // Forgets the native menu without destroying it.
    ~CXTMenu() override;

    [[nodiscard]] int32_t AddRef() { return ++m_refCount; }
    // Deletes the wrapper at 0 and answers 0.
    [[nodiscard]] int32_t Release();

    // Test builds make the next allocations of wrappers fail.
    static inline int32_t s_failAllocations = 0;

private:
    // A new wrapper of the menu with the count 1 into menu; false without memory.
    static bool Wrap_(px::Menu native, CXTMenu*& menu);

    int32_t m_refCount = 0;
    px::Menu m_menu = px::kNoMenu;
};
