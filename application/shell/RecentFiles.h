// The recent files of the File menu: up to a capacity of file specifications, newest first, kept in
// the preferences block between runs. Opening one goes through the palette manager's open command;
// one that cannot be opened any more leaves the list. Main thread only.
#pragma once

#include "framework/foundation/DynTable.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>

class CMenu;
class CPaletteManager;

class CRecentFiles {
public:
    static constexpr uint32_t kDefaultCapacity = 4;
    static constexpr uint32_t kMinCapacity = 2;
    static constexpr uint32_t kMaxCapacity = 256;
    // Item n of the menu answers the code kFirstCode + n; the last code taken is 'mruD'.
    static constexpr uint32_t kFirstCode = FourCharCode("mru0");
    static constexpr uint32_t kLastCode = FourCharCode("mruD");

    // The list of owner (whose open command OpenItem runs), loaded from the preferences block and
    // shown in the menu. The capacity is clamped to kMinCapacity..kMaxCapacity.
    CRecentFiles(
        CPaletteManager* owner, uint32_t capacity = kDefaultCapacity, uint32_t firstCode = kFirstCode);
    CRecentFiles(const CRecentFiles&) = delete;
    CRecentFiles& operator=(const CRecentFiles&) = delete;
    ~CRecentFiles() = default;

    // The file to the front: moved there when the list holds it (volume, folder and path compared
    // exactly), else added, the oldest dropped when the list is full. An empty name changes nothing.
    // The list is stored into the preferences block and the menu refreshed.
    void Add(const CFileSp& file);
    // The entry at index leaves the list (nothing for an index outside it); the list is stored and
    // the menu refreshed.
    void Remove(uint32_t index);
    // The menu item of code: its file opened through the owner's open command. A file that cannot
    // be opened leaves the list (and the menu). Always 0.
    [[nodiscard]] int32_t OpenItem(uint32_t code);
    // load: the entries from the preferences block's records, their order kept, empty records
    // skipped. Otherwise the entries into the records, empty places zero. Not re-entered.
    void SyncWithPreferences(bool load);
    // The items of the first menu of the owner's menu bar: item n shows the name of entry n and is
    // enabled; the items past the entries, up to the capacity, show the "Recent File" placeholder and
    // are disabled. Nothing without a menu bar.
    void RefreshMenu();

    uint32_t Capacity() const { return m_capacity; }
    uint32_t FirstCode() const { return m_firstCode; }
    uint32_t Count() const { return m_entries.Count(); }
    // The entry at index (0 the newest), valid below Count.
    const FSSpec& Entry(uint32_t index) const { return m_entries[index]; }

private:
    // Puts spec at the front without storing.
    void AddFront_(const FSSpec& spec);
    // The first menu of the owner's document window's menu bar; null when there is none.
    CMenu* Menu_() const;

    CPaletteManager* m_pOwner;
    uint32_t m_capacity;
    uint32_t m_firstCode;
    CDynTable<FSSpec> m_entries;
    bool m_bSyncing = false;
};
