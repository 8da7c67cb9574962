/*
 * Turns a stored "menu" resource into a live menu and then answers for its items.
 * CreateMenuFromRes loads the table through MenuStorageP, makes it a private copy, has Build
 * create the native pop-up from the items and then attaches it to the window's bar. TrackAt shows
 * the scrolling view and turns the choice into a command. The item table, the native handle
 * m_hMenu and m_scrollingMenu are shared by these steps, and an item's number, its table index
 * plus 1, links them. Methods that read items hold the table first, because its items can be
 * purged from memory.
 */
#include "application/ui/Menu.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolSys.h"
#include "platform/NativeMenu.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int32_t kMenuPriority = 0x3fffffff;
// The capacity, growth step and item count among the shape words at the header's start.
constexpr uint32_t kCapacityAt = 4;
constexpr uint32_t kGrowthAt = 8;
constexpr uint32_t kCountAt = 12;
// The title fills bytes 32 to 63, the size of m_title. The four words from 64 on end at byte 80,
// which is kHeaderBytes, so a further word needs a larger header.
constexpr uint32_t kTitleAt = 32;
constexpr uint32_t kWordsAt = 64;
// Past the end: native insertions append.
constexpr uint32_t kAtEnd = 0xFFFFFFFFu;

uint32_t GetWord(const char* p)
{
    // Copying the bytes lets p have any alignment, which a cast to uint32_t* would not.
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return PelixByteFlip_(v);
}

void PutWord(char* p, uint32_t v)
{
    // v is the function's own copy, so the caller's field keeps its native byte order.
    v = PelixByteFlip_(v);
    std::memcpy(p, &v, 4);
}

// The modifier names: items of the text list "modifiers" of the application's resource file.
void ModifierNames(char names[3][16])
{
    // The defaults go in first, so each early return below leaves three usable names. A list with
    // two entries changes none of them.
    static const char* const kDefaults[3] = {"Ctrl+", "Alt+", "Shift+"};
    for (int i = 0; i < 3; ++i)
        std::snprintf(names[i], 16, "%s", kDefaults[i]);
    CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
    if (!env || !env->IsValid())
        return;
    CIxText texts(*env, "modifiers", CIxText::kNoIndex);
    if (texts.Result() != kErrNone)
        return;
    // Declared after texts, so the hold ends before the list it refers to is destroyed.
    CIxTxHolder hold(&texts, true);
    if (hold.Result() != kErrNone || texts.Entries() < 3)
        return;
    // The list's order matters to DisplayText: entry 0 stands for Control, 1 for Alt and Option, 2
    // for Shift. A name is cut to 15 characters.
    for (uint32_t i = 0; i < 3; ++i)
        std::snprintf(names[i], 16, "%s", texts.Text(i));
}

// The system's checks on a spool system for menus: 15 when not valid, 14 when not a resource
// environment, 16 when it draws on another pool than the application's spool system.
int32_t CheckSystem(CSpoolSys* system)
{
    int32_t code = kErrNone;
    if (!ResourceEnvOf(system, kErrStatus, code))
        return code;
    // A missing application object or spool system counts as a wrong pool. Success therefore also
    // tells LoadMenuFromRes that both exist, and it uses them without a further test.
    CSpoolEnv* app = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (!app || app->Pool() != system->Pool())
        return kErrParam;
    return kErrNone;
}

// Falls back to kErrGeneric when the table has recorded no error, so a failed call is not passed
// on as a success code.
int32_t TableError(const CSpoolMem& table)
{
    return PelixError_(table.SmResult() != kErrNone ? table.SmResult() : kErrGeneric);
}

} // namespace

CMenu::CMenu(const CMenuCreation& creation)
    : CSpoolDynTable<CMenuItem>(creation, CMenuParms())
{
}

CMenu::CMenu(const CMenuCreation& creation, const CMenuParms& parms)
    : CSpoolDynTable<CMenuItem>(creation, parms)
{
}

CMenu::~CMenu()
{
    // Cleared along with the native menu, since an attachment means nothing without the handle.
    m_attached = false;
    DestroyNative_();
}

void CMenu::SetTitle(const char* title)
{
    // Clearing all 32 bytes first keeps the title terminated at 31 characters or fewer and leaves
    // no remains of a longer title in the stored header. A null title becomes an empty one.
    std::memset(m_title, 0, sizeof m_title);
    if (title)
        std::memcpy(m_title, title, strnlen(title, sizeof m_title - 1));
}

void CMenu::DestroyNative_()
{
    if (m_hMenu != px::kNoMenu) {
        // A menu on a window's bar is the bar's pop-up item: taking it off keeps the bar's others.
        px::DestroyMenu(m_hMenu);
        // Resetting the handle makes a second call do nothing; Build and the destructor can both
        // call this.
        m_hMenu = px::kNoMenu;
    }
}

void CMenu::SwapItems_()
{
    CMenuItem* items = Entries();
    // The walk stops at the units the table really has, even if the count is larger.
    const uint32_t n = std::min(Count(), TotalUnits());
    for (uint32_t i = 0; items && i < n; ++i) {
        // Flipping is its own inverse, so the same loop serves reading and writing. Text and key
        // bytes have no byte order and stay as they are.
        items[i].m_flags = PelixByteFlip_(items[i].m_flags);
        items[i].m_command = PelixByteFlip_(items[i].m_command);
    }
}

// What arg points to depends on the message: a uint32_t for the size, a CMemBlock for applying and
// building the header. Messages without a case here go to the table's own procedure.
bool CMenu::MenuStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    auto* menu = static_cast<CMenu*>(block);
    switch (message) {
    case CSpoolMem::kStPersistencySize:
        *static_cast<uint32_t*>(arg) = kHeaderBytes;
        return true;
    case CSpoolMem::kStApplyPersistency: {
        const auto* record = static_cast<const CMemBlock*>(arg);
        // This test must precede the GetWord calls, which read as far as byte 79 of the record.
        if (!record || record->Size() < kHeaderBytes) {
            menu->setError(kErrInvalidFormat);
            return false;
        }
        // The header's capacity (and so its item count) must be backed by stored items, checked
        // before the table takes its shape: a menu is always stored whole, and a damaged count or
        // capacity of millions would otherwise make gigabytes of items and walk them.
        const char* p = record->Get();
        CCmFile* file = menu->SpoolF();
        // Without a file the stored size counts as 0, so a header that claims any unit is refused.
        const uint64_t stored = file ? file->EntrySize(menu->SpoolFRef().DataR()) : 0;
        // So is a growth step beyond any menu's items, which would make every insertion do the same.
        const uint64_t units = std::max(GetWord(p + kCapacityAt), GetWord(p + kCountAt));
        // units has 64 bits, so the product cannot wrap: 0xFFFFFFFF units ask for about 171 GB
        // instead of a small 32-bit remainder. A count of 10 needs at least 400 stored bytes.
        if (units * sizeof(CMenuItem) > stored || GetWord(p + kGrowthAt) > CMenu::kMaxStoredGrowthStep) {
            menu->setError(kErrInvalidFormat);
            return false;
        }
        // The menu's own fields are set after the table has accepted its shape, so a refused
        // header leaves them unchanged.
        if (!menu->ApplyHeader_(record))
            return false;
        // The buffer starts zeroed and takes 31 of the 32 stored bytes, so a title stored without
        // a terminator still ends.
        char title[sizeof menu->m_title] = {};
        std::memcpy(title, p + kTitleAt, sizeof title - 1);
        menu->SetTitle(title);
        menu->m_tag = int32_t(GetWord(p + kWordsAt));
        menu->m_menuFlags = GetWord(p + kWordsAt + 4);
        menu->m_extra1 = int32_t(GetWord(p + kWordsAt + 8));
        menu->m_extra2 = int32_t(GetWord(p + kWordsAt + 12));
        return true;
    }
    case CSpoolMem::kStBuildPersistency: {
        auto* record = static_cast<CMemBlock*>(arg);
        // The table writes its shape words first and the menu adds the title and its four words
        // behind them. The offsets must match those read under kStApplyPersistency.
        if (!menu->BuildHeader_(record))
            return false;
        char* p = record->Get();
        std::memcpy(p + kTitleAt, menu->m_title, sizeof menu->m_title);
        PutWord(p + kWordsAt, uint32_t(menu->m_tag));
        PutWord(p + kWordsAt + 4, menu->m_menuFlags);
        PutWord(p + kWordsAt + 8, uint32_t(menu->m_extra1));
        PutWord(p + kWordsAt + 12, uint32_t(menu->m_extra2));
        return true;
    }
    case CSpoolMem::kStReadPost:
        // Items arrive in stored byte order; the rest of the class expects native order, so this
        // has to happen before any flag or command is read.
        menu->SwapItems_();
        // A stored text may lack its terminator.
        for (uint32_t i = 0; i < std::min(menu->Count(), menu->TotalUnits()); ++i)
            menu->Entries()[i].m_text[CMenuItem::kTextBytes - 1] = 0;
        return true;
    // The items are flipped to stored order before the write and back after it, so each
    // kStWritePre needs its kStWritePost or the items in memory stay flipped.
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost:
        menu->SwapItems_();
        return true;
    default:
        return CSpoolDynTable<CMenuItem>::StorageP(block, message, arg);
    }
}

// Subscribes twice: first with parms to read the resource, then with a second set of parameters in
// the application's spool system. The caller owns the menu it gets; after any failure the
// half-made one is deleted and menu stays null.
int32_t CMenu::LoadMenuFromRes(CMenu*& menu, const CMenuCreation& creation, CMenuParms parms)
{
    menu = nullptr;
    if (const int32_t code = CheckSystem(creation.System()); code != kErrNone)
        return code;
    CMenu* made = nullptr;
    if (PoolCreate(made, creation) != kErrNone)
        return kErrMemory;
    if (!made->IsValid() || !made->m_scrollingMenu.IsReady()) {
        delete made;
        return kErrCreation;
    }
    int32_t result = kErrNone;
    // The table may end up in another spool system than the one asked for, and that one must then
    // pass the same checks.
    if (!made->Subscribe(parms))
        result = TableError(*made);
    else if (made->SystemPhy() != creation.System())
        result = CheckSystem(made->SystemPhy());
    if (result == kErrNone) {
        // Read it, then make it a private copy in the application's spool system: changes are
        // never written back to the interface file.
        CSpoolEnv* app = CApplCore::appl_->SpoolEnv();
        const CMenuParms copy(false, CResRef(kResType, 0, true), CSmRef(0xFFFFFFFFu, 0xFFFFFFFFu),
            &CMenu::MenuStorageP, CSpoolSys::SSCFProc, kMenuPriority);
        if (!made->Hold())
            result = TableError(*made);
        else {
            made->Release();
            // Between Unsubscribe and the second Subscribe the items have no resource to be read
            // from again, so purging is disabled until the copy is in place.
            made->SetPurgeDisabled(true);
            if (!made->Unsubscribe() || !made->MoveToSystem(app, true))
                result = TableError(*made);
            else {
                made->SetReadOnly(false);
                if (!made->Subscribe(copy) || !made->Hold())
                    result = TableError(*made);
                else
                    made->Release(true);
            }
            // Reached after success and after failure alike, so purging is not left disabled.
            made->SetPurgeDisabled(false);
        }
    }
    if (result != kErrNone) {
        delete made;
        return result;
    }
    menu = made;
    return kErrNone;
}

int32_t CMenu::CreateMenuFromRes(CResourceEnv* env, int32_t number, CMenu*& menu, intptr_t window)
{
    menu = nullptr;
    const CMenuCreation creation(env, CDynParms(0, 1));
    const CMenuParms parms(true, CResRef(kResType, number, false), CSmRef(0xFFFFFFFFu, 0xFFFFFFFFu),
        &CMenu::MenuStorageP, CSpoolSys::SSCFProc, kMenuPriority);
    CMenu* made = nullptr;
    // The order is load, build, attach: Build needs the items, and attaching needs the native
    // handle that Build creates.
    if (const int32_t code = LoadMenuFromRes(made, creation, parms); code != kErrNone)
        return code;
    if (const int32_t code = made->Build(); code != kErrNone) {
        delete made;
        return code;
    }
    // A failed insertion is ignored: the menu still works as a pop-up.
    static_cast<void>(made->AttachToMenuBar(window));
    menu = made;
    return kErrNone;
}

int32_t CMenu::AttachToMenuBar(intptr_t window)
{
    // A scrolling-only menu gets no entry on the bar, and a window without a bar is accepted
    // silently. m_attached is set in both cases.
    if (!ScrollingOnly_()) {
        char text[sizeof m_title];
        CIntlSupport::CharMacToWin(text, m_title);
        const px::Menu bar = px::GetMenu(window);
        // With kMfPopup the identifier argument carries the handle of the pop-up instead of an
        // item number.
        if (bar != px::kNoMenu)
            px::InsertMenu(bar, kAtEnd, px::kMfByPosition | px::kMfPopup, uintptr_t(m_hMenu), text);
    }
    m_attached = true;
    return kErrNone;
}

int32_t CMenu::Build()
{
    // Held for the whole walk, because the loop passes references into the table's memory.
    const CHolder hold(this);
    if (!hold.IsHeld())
        return TableError(*this);
    // The new pop-up is on no bar yet, so AttachToMenuBar has to be called again after a rebuild.
    m_attached = false;
    DestroyNative_();
    m_hMenu = px::CreatePopupMenu();
    if (m_hMenu == px::kNoMenu)
        return kErrMemory;
    int32_t result = kErrNone;
    CIterator it;
    // An empty table skips the walk and gives an empty pop-up with kErrNone.
    if (First(it)) {
        do
            result = AddItemToMenu(Entries()[it.Index()], uint32_t(it.Index()));
        while (result == kErrNone && Next(it));
        EndWalk();
    }
    return result;
}

void CMenu::DisplayText(const CMenuItem& item, char* out, size_t size)
{
    // The modifier flags count for the display only when kItemHasKey is set.
    if (!(item.m_flags & CMenuItem::kItemHasKey)) {
        std::snprintf(out, size, "%s", item.Text());
        return;
    }
    char names[3][16];
    ModifierNames(names);
    // Four names of at most 15 characters take 60 bytes and a terminator, so 64 are enough.
    char modifiers[64] = {};
    if (item.m_flags & CMenuItem::kItemControl)
        std::strncat(modifiers, names[0], sizeof modifiers - std::strlen(modifiers) - 1);
    if (item.m_flags & CMenuItem::kItemAlt)
        std::strncat(modifiers, names[1], sizeof modifiers - std::strlen(modifiers) - 1);
    if (item.m_flags & CMenuItem::kItemOption)
        std::strncat(modifiers, names[1], sizeof modifiers - std::strlen(modifiers) - 1);
    if (item.m_flags & CMenuItem::kItemShift)
        std::strncat(modifiers, names[2], sizeof modifiers - std::strlen(modifiers) - 1);
    // An item "Save" with key 's' and kItemControl becomes "Save", a blank, a tab and "Ctrl+S"
    // with the default names.
    std::snprintf(out, size, "%s %c%s%c", item.Text(), '\t', modifiers, std::toupper(item.m_key));
}

int32_t CMenu::AddItemToMenu(const CMenuItem& item, uint32_t position0)
{
    // In a scrolling-only menu a separator goes on to InsertItem, which gives it to the scrolling
    // view as an entry without text.
    if ((item.m_flags & CMenuItem::kItemSeparator) && !ScrollingOnly_()) {
        px::InsertMenu(m_hMenu, kAtEnd, px::kMfSeparator | px::kMfByPosition, position0 + 1, "");
        return kErrNone;
    }
    uint32_t flags = px::kMfByPosition;
    if (item.m_flags & CMenuItem::kItemDisabled)
        flags |= px::kMfGrayed;
    // The longest text before conversion is 31 characters, a blank, a tab, 60 of modifiers and the
    // key: 94 characters, well within the buffer.
    char text[128];
    DisplayText(item, text, sizeof text);
    CIntlSupport::CharMacToWin(text, text);
    InsertItem(item, flags, position0, text);
    return kErrNone;
}

bool CMenu::InsertItem(const CMenuItem& item, uint32_t nativeFlags, uint32_t position0, const char* text)
{
    // The item is appended, so position0 does not place it but gives its identifier. Callers must
    // therefore add items in table order. Counting from 1 leaves 0 free, which TrackAt takes as no
    // choice.
    px::InsertMenu(m_hMenu, kAtEnd, nativeFlags, position0 + 1, text);
    if (ScrollingOnly_()) {
        const bool separator = (item.m_flags & CMenuItem::kItemSeparator) != 0;
        m_scrollingMenu.AddEntry(int32_t(position0 + 1), separator ? nullptr : text,
            {.disabled = (item.m_flags & CMenuItem::kItemDisabled) != 0});
    }
    return true;
}

bool CMenu::TrackAt(
    tagPOINT screen, intptr_t window, uintptr_t& command, int32_t& position1, bool& fromSubmenu)
{
    // Refused while a scrolling menu is already open. On false, command and position1 are left as
    // they were.
    if (m_hMenu == px::kNoMenu || CScrollingMenu::OpenMenuDepth() > 0)
        return false;
    fromSubmenu = false;
    px::ScreenToClient(window, screen);
    int32_t key = 0;
    bool inSubmenu = false;
    CScrollingMenu* chosen = m_scrollingMenu.Track(
        window, screen.x, screen.y, &key, kTrackWidth, 0, CScrollingMenu::kOpenRight, 0, &inSubmenu);
    if (!chosen || key <= 0)
        return false;
    position1 = key;
    m_lastChosen = key;
    // Here command carries the address of the chosen submenu object, not a command code, so
    // callers must look at fromSubmenu before using it.
    if (m_cascades && inSubmenu) {
        command = reinterpret_cast<uintptr_t>(chosen);
        fromSubmenu = true;
        return true;
    }
    uint32_t code = 0;
    // One call both updates the native check marks and fetches the command. code stays 0 if the
    // table cannot be held.
    CheckItem(key, true, EMarks::kNative, &code);
    command = code;
    return true;
}

// Marks live in the views alone: the items' flags do not change, so the hold needs no write-back
// and Build starts without marks. In a single-check menu of three, checking item 2 clears 1 and 3,
// while clearing item 2 touches no other.
bool CMenu::CheckItem(int32_t position1, bool check, EMarks marks, uint32_t* command)
{
    const CHolder hold(this);
    if (!hold.IsHeld())
        return false;
    const bool multi = (m_menuFlags & kMenuMultiCheck) != 0;
    for (uint32_t i = 0; i < Count(); ++i) {
        const int32_t position = int32_t(i) + 1;
        const CMenuItem& item = Entries()[i];
        uint8_t mark = 0;
        if (position == position1) {
            // Set before the checkable test, so an item that cannot be checked still reports its
            // command.
            if (command)
                *command = item.m_command;
            if (!(item.m_flags & CMenuItem::kItemCheckable))
                continue;
            mark = check ? 1 : 0;
        } else if (!check || multi) {
            continue;
        }
        // Without kMfByPosition the number is the identifier the item got at insertion.
        px::CheckMenuItem(m_hMenu, uint32_t(position), mark ? px::kMfChecked : px::kMfUnchecked);
        if (marks == EMarks::kNativeAndScrolling)
            m_scrollingMenu.AccessChecked(1, position, mark);
    }
    return true;
}

bool CMenu::CheckItemNamed(const char* text)
{
    int32_t found = 0;
    {
        // The inner block ends this hold before CheckItem takes its own. The text must equal the
        // stored one exactly, without modifier names, and the first match wins.
        const CHolder hold(this);
        if (!hold.IsHeld() || !text)
            return false;
        for (uint32_t i = 0; i < Count() && found == 0; ++i)
            if (std::strcmp(Entries()[i].Text(), text) == 0)
                found = int32_t(i) + 1;
    }
    return found != 0 && CheckItem(found, true, EMarks::kNativeAndScrolling);
}

bool CMenu::EnableItem(uint32_t command, bool enable)
{
    // The items change: the table is written back before it can be purged.
    const CHolder hold(this, true);
    if (!hold.IsHeld())
        return false;
    for (uint32_t i = 0; i < Count(); ++i) {
        CMenuItem& item = Entries()[i];
        const bool disabled = (item.m_flags & CMenuItem::kItemDisabled) != 0;
        // Items already in the wanted state are skipped, so the flip below can only go the right
        // way. The loop then goes on, since several items may share a command.
        if (item.m_command != command || disabled == !enable)
            continue;
        item.m_flags ^= CMenuItem::kItemDisabled;
        uint8_t greyed = enable ? 0 : 1;
        // The scrolling view counts entries from 1, the native menu by position from 0.
        if (ScrollingOnly_())
            m_scrollingMenu.AccessDisabled(1, int32_t(i) + 1, greyed);
        else
            px::EnableMenuItem(m_hMenu, i, px::kMfByPosition | (enable ? 0u : uint32_t(px::kMfGrayed)));
    }
    return false;
}

bool CMenu::EnableAllItems(bool enable)
{
    // The items change: the table is written back before it can be purged.
    const CHolder hold(this, true);
    if (!hold.IsHeld())
        return false;
    for (uint32_t i = 0; i < Count(); ++i) {
        CMenuItem& item = Entries()[i];
        if (enable)
            item.m_flags &= uint16_t(~CMenuItem::kItemDisabled);
        else
            item.m_flags |= CMenuItem::kItemDisabled;
        px::EnableMenuItem(m_hMenu, i, px::kMfByPosition | (enable ? 0u : uint32_t(px::kMfGrayed)));
    }
    return false;
}

bool CMenu::SetItemText(uint32_t command, const char* text)
{
    // The items change: the table is written back before it can be purged.
    const CHolder hold(this, true);
    if (!hold.IsHeld())
        return false;
    for (uint32_t i = 0; i < Count(); ++i) {
        CMenuItem& item = Entries()[i];
        if (item.m_command != command)
            continue;
        item.SetText(text);
        // Setting a text also enables the item: the native call below passes no kMfGrayed, and the
        // stored flag is cleared to agree with it.
        item.m_flags &= uint16_t(~CMenuItem::kItemDisabled);
        px::ModifyMenu(m_hMenu, i, px::kMfByPosition, i + 1, item.Text());
    }
    return false;
}

bool CMenu::FindKeyEquivalent(uint8_t key, uint32_t& command, int32_t, bool alt, bool shift, bool control)
{
    uint16_t wanted = 0;
    if (alt)
        wanted |= CMenuItem::kItemAlt;
    if (shift)
        wanted |= CMenuItem::kItemShift;
    if (control)
        wanted |= CMenuItem::kItemControl;
    // A key without modifiers is ordinary typing and matches nothing. Excluding key 0 also keeps
    // it from matching items whose m_altKey is 0.
    if (key == 0 || wanted == 0)
        return false;
    const CHolder hold(this);
    if (!hold.IsHeld())
        return false;
    for (uint32_t i = 0; i < Count(); ++i) {
        const CMenuItem& item = Entries()[i];
        if ((item.m_flags & CMenuItem::kItemDisabled) || !(item.m_flags & CMenuItem::kItemHasKey))
            continue;
        // A stored 's' answers to 's' and 'S', but a stored 'S' does not answer to 's' unless
        // m_altKey holds it.
        const bool keyMatches
            = item.m_key == key || uint8_t(std::toupper(item.m_key)) == key || item.m_altKey == key;
        // All four modifier bits must agree, so Ctrl+S does not trigger an item stored as
        // Ctrl+Shift+S.
        if (keyMatches && (item.m_flags & CMenuItem::kModifierFlags) == wanted) {
            command = item.m_command;
            return true;
        }
    }
    return false;
}

int32_t CMenu::ItemPosition(uint32_t command)
{
    const CHolder hold(this);
    if (!hold.IsHeld())
        return 0;
    for (uint32_t i = 0; i < Count(); ++i)
        if (Entries()[i].m_command == command)
            return int32_t(i) + 1;
    // 0 can mean "not found" because positions start at 1.
    return 0;
}

uint32_t CMenu::ItemCommand(uint32_t position0)
{
    const CHolder hold(this);
    // A failed hold also gives 0, which an item's own command may be too; CommandAt tells these
    // cases apart.
    if (!hold.IsHeld() || position0 >= Count())
        return 0;
    return Entries()[position0].m_command;
}

bool CMenu::CommandAt(uint32_t& command, int32_t position1)
{
    const CHolder hold(this);
    // The test for less than 1 is needed: 0 would pass the unsigned comparison and index the entry
    // before the first.
    if (!hold.IsHeld() || position1 < 1 || uint32_t(position1) > Count())
        return false;
    command = Entries()[position1 - 1].m_command;
    return true;
}

bool CMenu::AppendItem(const CMenuItem& item)
{
    const CHolder hold(this);
    if (!hold.IsHeld())
        return false;
    // The copy stays good if item refers into this very table and Append moves its memory.
    const CMenuItem copy = item;
    if (!Append(&copy))
        return false;
    return AddItemToMenu(copy, Count() - 1) == kErrNone;
}

bool CMenu::RemoveItems(uint32_t position0, uint32_t n)
{
    px::RemoveMenu(m_hMenu, position0, px::kMfByPosition);
    const CHolder hold(this);
    if (!hold.IsHeld())
        return false;
    return RemoveAt(position0, n);
}

bool CMenu::RemoveAllItems()
{
    // Goes from last to first, because removing an item shifts those behind it. The pop-up itself
    // survives, so its handle on the bar remains usable.
    for (int32_t i = px::GetMenuItemCount(m_hMenu) - 1; i >= 0; --i)
        px::RemoveMenu(m_hMenu, uint32_t(i), px::kMfByPosition);
    if (m_scrollingMenu.IsReady())
        m_scrollingMenu.ClearEntries();
    DeleteAll();
    return true;
}
