/*
 * Builds native menus through counted wrappers and ties each text item to a command handle.
 * GetMenuBar and NewMenu obtain a native menu and pass it to Wrap_, which hands out a wrapper
 * holding one reference; the append methods then fill the menu, and ReleaseMenu drops the
 * reference. Failures inside a method are thrown as CXPRunTimeError and caught in the same method,
 * so callers see only result codes.
 */
#include "framework/windowing/toolkit/XTMenu.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/XPException.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/toolkit/XTCmdIDMgr.h"
#include "platform/WindowSystem.h"

namespace {

// The menu-bar height that a menu bar needs: the menu and the caption, and a pixel above and below.
constexpr uint32_t kBarHeight = uint32_t(px::kMenuHeight + px::kCaptionHeight + 2);

} // namespace

void* CXTMenu::operator new(size_t size) noexcept
{
    // With the counter at 2, two allocations fail and the third goes through. Because this
    // operator is noexcept, a null answer makes the new-expression yield null without running the
    // constructor.
    if (s_failAllocations > 0) {
        --s_failAllocations;
        return nullptr;
    }
    return CBaseRecord::operator new(size);
}

CXTMenu::~CXTMenu()
{
    m_menu = px::kNoMenu;
}

int32_t CXTMenu::Release()
{
    if (--m_refCount > 0)
        return m_refCount;
    // No member may be touched after this, hence the literal 0 below.
    delete this;
    return 0;
}

bool CXTMenu::Wrap_(px::Menu native, CXTMenu*& menu)
{
    menu = nullptr;
    if (PoolCreate(menu, native) != kErrNone)
        return false;
    // The constructor leaves the count at 0; this raises it to 1, the reference that the caller's
    // ReleaseMenu gives back.
    static_cast<void>(menu->AddRef());
    return true;
}

int32_t CXTMenu::GetMenuBar(CXTMenu*& menu)
{
    menu = nullptr;
    try {
        CPlatform* appl = CPlatform::Appl();
        const px::Window bar = appl ? appl->AppMenuBar() : px::kNoWindow;
        if (!px::IsWin(bar))
            throw CXPRunTimeError("no menubar window");
        px::Menu native = px::GetMenu(bar);
        if (native == px::kNoMenu) {
            native = px::CreateMenu();
            // The window owns the menu only once SetMenu succeeds; until then the failure path has
            // to destroy it.
            if (native == px::kNoMenu || !px::SetMenu(bar, native)) {
                px::DestroyMenu(native);
                throw CXPRunTimeError("unable to create menu");
            }
            // The height is only raised: a bar that is already tall enough keeps its value.
            if (appl->MenuBarHeight() < kBarHeight)
                appl->SetMenuBarHeight(kBarHeight);
        }
        // If wrapping fails, the native menu stays attached to the window, and a later call finds
        // it through GetMenu instead of making another.
        if (!Wrap_(native, menu))
            throw CXPRunTimeError("memory error");
    } catch (const CXPRunTimeError&) {
        return 1;
    }
    return kErrNone;
}

int32_t CXTMenu::NewMenu(CXTMenu*& menu)
{
    menu = nullptr;
    const px::Menu native = px::CreateMenu();
    try {
        if (native == px::kNoMenu)
            throw CXPRunTimeError("unable to get the root menu");
        if (!Wrap_(native, menu))
            throw CXPRunTimeError("memory error");
    } catch (const CXPRunTimeError&) {
        // A menu nobody wraps would never be destroyed.
        px::DestroyMenu(native);
        return 1;
    }
    return kErrNone;
}

int32_t CXTMenu::ReleaseMenu(CXTMenu*& menu)
{
    if (!menu)
        return kErrParam;
    static_cast<void>(menu->Release());
    menu = nullptr;
    return kErrNone;
}

int32_t CXTMenu::Append(const char* text, const CXTCmdMsg& command)
{
    if (m_menu == px::kNoMenu)
        return 1;
    try {
        CAppl* appl = CAppl::Appl();
        uint32_t handle = 0;
        // The handle serves as the item's identifier, so it has to be had before the item is
        // appended.
        if (!appl
            || appl->GetCmdIDMgr().AddCommandID(command.MsgClass(), command.CommandID(), nullptr, handle)
                != 0)
            throw CXPRunTimeError("unable to get a command ID handle");
        if (!px::AppendMenu(m_menu, px::kMfString, handle, text ? text : "")) {
            // No item carries the handle after this failure, so it is given back to the manager.
            static_cast<void>(appl->GetCmdIDMgr().RemoveCommandID(handle));
            throw CXPRunTimeError("unable to add item");
        }
    } catch (const CXPRunTimeError&) {
        return 1;
    }
    return kErrNone;
}

int32_t CXTMenu::Append(const char* text, CXTMenu& submenu)
{
    if (m_menu == px::kNoMenu || submenu.m_menu == px::kNoMenu)
        return 1;
    try {
        // For a pop-up the identifier argument carries the submenu's native handle, so no command
        // handle is taken.
        if (!px::AppendMenu(m_menu, px::kMfPopup, uintptr_t(submenu.m_menu), text ? text : ""))
            throw CXPRunTimeError("unable to add item");
    } catch (const CXPRunTimeError&) {
        return 1;
    }
    return kErrNone;
}

int32_t CXTMenu::AppendSeparator()
{
    if (m_menu == px::kNoMenu)
        return 1;
    try {
        if (!px::AppendMenu(m_menu, px::kMfSeparator, 0, ""))
            throw CXPRunTimeError("unable to add separator");
    } catch (const CXPRunTimeError&) {
        return 1;
    }
    return kErrNone;
}

int32_t CXTMenu::EnableItem(const int32_t& position, uint8_t enable)
{
    if (m_menu == px::kNoMenu || position < 1)
        return 1;
    const uint32_t state = enable ? px::kMfEnabled : px::kMfGrayed | px::kMfDisabled;
    // Position 1 is native index 0, which is why positions below 1 were turned away above. A
    // negative answer means failure; any other counts as success.
    return px::EnableMenuItem(m_menu, uint32_t(position - 1), px::kMfByPosition | state) < 0 ? 1 : kErrNone;
}
