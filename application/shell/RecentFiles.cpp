/*
 * Keeps the recent files list in step with the preferences block and the first menu. m_entries is
 * the working list, newest first; the constructor fills it from the block, and later changes go
 * the other way, from the list to the block and then to the menu. OpenItem maps a menu code to an
 * entry, runs the owner's open command and drops the entry if that fails. Storing here changes
 * only the in-memory preferences block.
 */
#include "application/shell/RecentFiles.h"

#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuBar.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/DynParms.h"
#include "framework/spool/IxText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool SameFile(const FSSpec& a, const FSSpec& b)
{
    // strncmp stops at the terminator, so leftover bytes behind a name do not matter; letter case
    // does.
    return a.vRefNum == b.vRefNum && a.parID == b.parID && std::strncmp(a.name, b.name, sizeof a.name) == 0;
}

} // namespace

CRecentFiles::CRecentFiles(CPaletteManager* owner, uint32_t capacity, uint32_t firstCode)
    : m_pOwner(owner)
    , m_capacity(std::clamp(capacity, kMinCapacity, kMaxCapacity))
    , m_firstCode(firstCode)
    , m_entries(CDynParms(std::clamp(capacity, kMinCapacity, kMaxCapacity), 0))
{
    SyncWithPreferences(true);
    RefreshMenu();
}

void CRecentFiles::AddFront_(const FSSpec& spec)
{
    for (uint32_t i = 0; i < m_entries.Count(); ++i)
        if (SameFile(m_entries[i], spec)) {
            // Copied out first, because removing the entry invalidates its place in the table.
            // With A, B, C in the list, adding C gives C, A, B.
            const FSSpec kept = m_entries[i];
            m_entries.RemoveAt(i);
            m_entries.InsertAt(0, &kept);
            return;
        }
    // The capacity is at least 2, so the count is above 0 here and the subtraction cannot wrap. A
    // full list A, B, C, D that takes E becomes E, A, B, C.
    if (m_entries.Count() >= m_capacity)
        m_entries.RemoveAt(m_entries.Count() - 1);
    m_entries.InsertAt(0, &spec);
}

void CRecentFiles::Add(const CFileSp& file)
{
    if (file.IsEmpty())
        return;
    AddFront_(file.FileSpec());
    SyncWithPreferences(false);
    RefreshMenu();
}

void CRecentFiles::Remove(uint32_t index)
{
    if (index >= m_entries.Count())
        return;
    m_entries.RemoveAt(index);
    SyncWithPreferences(false);
    RefreshMenu();
}

int32_t CRecentFiles::OpenItem(uint32_t code)
{
    if (code < m_firstCode || code > m_firstCode + (kLastCode - kFirstCode))
        return 0;
    // The range check above rules out a code below m_firstCode, which would wrap to a huge index.
    const uint32_t index = code - m_firstCode;
    if (index >= m_entries.Count() || !m_pOwner)
        return 0;
    const CFileSp file(m_entries[index]);
    if (m_pOwner->OpenOrMergeCommand({.file = &file}) != 0) {
        // The file is gone or unreadable; the open may have changed the list, so look it up again.
        for (uint32_t i = 0; i < m_entries.Count(); ++i)
            if (SameFile(m_entries[i], file.FileSpec())) {
                // The old index could hit another file: if the open moved entry 2 to the front, it
                // is now at 0. One removal is enough, since AddFront_ lets no duplicates in.
                m_entries.RemoveAt(i);
                break;
            }
        SyncWithPreferences(false);
        RefreshMenu();
    }
    return 0;
}

void CRecentFiles::SyncWithPreferences(bool load)
{
    if (m_bSyncing)
        return;
    m_bSyncing = true;
    // A reference to the block's own array, so the assignments below change the preferences
    // directly.
    FSSpec(&records)[CPrefsBlock::kRecentFiles] = PrefsBlock().recentFiles;
    if (load) {
        m_entries.RemoveAll();
        // Counts 3, 2, 1, 0, because each AddFront_ pushes the earlier ones back and record 0 must
        // end up first. With a capacity of 2, records 3 and 2 are dropped again and the two newest
        // remain.
        for (uint32_t i = CPrefsBlock::kRecentFiles; i-- > 0;)
            if (records[i].name[0] != '\0')
                AddFront_(records[i]);
    } else {
        // The block has four places, so a list with a larger capacity keeps only its four newest
        // entries between runs.
        for (uint32_t i = 0; i < CPrefsBlock::kRecentFiles; ++i)
            records[i] = i < m_entries.Count() ? m_entries[i] : FSSpec();
    }
    m_bSyncing = false;
}

CMenu* CRecentFiles::Menu_() const
{
    // Looked up afresh on each call, with null passed along at each step, so a window or menu bar
    // that does not exist yet just means no menu.
    CDocWindow* window = m_pOwner != nullptr ? m_pOwner->DocWindow() : nullptr;
    CMenuBar* bar = window != nullptr ? window->MenuBar() : nullptr;
    return bar != nullptr && bar->Count() > 0 ? (*bar)[0] : nullptr;
}

void CRecentFiles::RefreshMenu()
{
    CMenu* menu = Menu_();
    if (menu == nullptr)
        return;
    // The built-in text stays when there is no resource environment or the text list cannot be
    // read.
    char placeholder[CMenuItem::kTextBytes] = "Recent File";
    if (CResourceEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr) {
        CIxText texts(*env, "Recent File", CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && texts.Entries() > 0)
            if (const char* text = texts.Text(0); text != nullptr && text != CIxText::kInvalidText)
                std::snprintf(placeholder, sizeof placeholder, "%s", text);
    }
    // Runs to the capacity and not to the entry count, so items freed by a removal return to the
    // placeholder. With capacity 4 and two entries, items 0 and 1 show names and items 2 and 3 are
    // disabled.
    for (uint32_t i = 0; i < m_capacity; ++i) {
        const uint32_t code = m_firstCode + i;
        if (i < m_entries.Count()) {
            char name[CMenuItem::kTextBytes];
            static_cast<void>(CFileSp(m_entries[i]).FileName(name));
            menu->SetItemText(code, name);
            // The native view follows the enabled state only when it changes.
            menu->EnableItem(code, false);
            menu->EnableItem(code, true);
        } else {
            menu->SetItemText(code, placeholder);
            menu->EnableItem(code, false);
        }
    }
}
