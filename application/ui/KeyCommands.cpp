/*
 * Reads a shortcut list into a table and answers whether an entry fits a key. Matching goes one of
 * two ways: the calls that are given a key code compare it and take the modifiers from the
 * keyboard as it is now, while MatchesEvent takes both the key and the modifiers from one event.
 * The Find functions run these tests over the table from its start, so until Load has filled it
 * they return -1.
 */
#include "application/ui/KeyCommands.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kGrowth = 32;

// State 0 needs the modifier up, 1 down; any other value does not look at it.
bool StateMatches(uint8_t state, bool down)
{
    // The second half compares two booleans: state 1 with the key down gives true == true, state 0
    // with it up gives false == false. A state such as 2 passes by the first half.
    return (state != 0 && state != 1) || (state == 1) == down;
}

} // namespace

CKeyCommands::CKeyCommands()
    : m_table(CDynParms(0, kGrowth))
{
}

int32_t CKeyCommands::Load(CResourceEnv& env, const char* listName)
{
    if (m_table.Count() > 0 && !m_table.RemoveAt(0, m_table.Count()))
        return kErrGeneric;
    CIxText texts(env, listName, CIxText::kNoIndex);
    if (texts.Result() != kErrNone)
        return texts.Result();
    CIxTxHolder hold(&texts, true);
    if (hold.Result() != kErrNone)
        return hold.Result();
    for (uint32_t i = 0; i < texts.Entries(); ++i) {
        const char* comma = std::strchr(texts.Text(i), ',');
        if (comma == nullptr)
            continue;
        // Numbers that sscanf does not reach keep their 0, and 0 as a modifier state means up: the
        // text "Save,65" gives first key 65 and matches only with all four modifiers up.
        long n[7] = {};
        std::sscanf(
            comma + 1, "%ld,%ld,%ld,%ld,%ld,%ld,%ld", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6]);
        SKeyValues entry;
        entry.m_firstKey = int32_t(uint32_t(n[0]));
        entry.m_secondKey = int32_t(uint32_t(n[1]));
        entry.m_thirdKey = int32_t(uint32_t(n[2]));
        entry.m_shift = uint8_t(n[3]);
        entry.m_option = uint8_t(n[4]);
        entry.m_control = uint8_t(n[5]);
        entry.m_command = uint8_t(n[6]);
        if (!m_table.Append(&entry)) {
            // The entries read so far go too, so that a failed load does not leave half a list.
            m_table.RemoveAt(0, m_table.Count());
            return kErrMemory;
        }
    }
    return kErrNone;
}

const CKeyCommands::SKeyValues* CKeyCommands::Entry_(uint32_t index) const
{
    return index < m_table.Count() ? &m_table[index] : nullptr;
}

bool CKeyCommands::ModifiersMatch(uint32_t index, const CPlatformData* event) const
{
    const SKeyValues* entry = Entry_(index);
    if (entry == nullptr)
        return false;
    CAppl* appl = CAppl::Appl();
    // Each modifier pairs a getter of the event with one of the application. Without either source
    // it counts as up, so entries asking for 0 still match.
    auto down = [&](bool (CPlatformData::*was)() const, uint8_t (CAppl::*now)()) {
        if (event)
            return (event->*was)();
        return appl != nullptr && (appl->*now)() != 0;
    };
    return StateMatches(entry->m_shift, down(&CPlatformData::ShiftWasDown, &CAppl::ShiftDown))
        && StateMatches(entry->m_option, down(&CPlatformData::OptionWasDown, &CAppl::OptionDown))
        && StateMatches(entry->m_control, down(&CPlatformData::ControlWasDown, &CAppl::ControlDown))
        && StateMatches(entry->m_command, down(&CPlatformData::CommandWasDown, &CAppl::CommandDown));
}

bool CKeyCommands::KeyMatches_(uint32_t index, int32_t SKeyValues::*field, int32_t key) const
{
    const SKeyValues* entry = Entry_(index);
    // A stored 0 stands for no key, so asking for key 0 finds nothing. The null event makes the
    // modifier test read the keyboard now.
    return entry != nullptr && entry->*field != 0 && entry->*field == key && ModifiersMatch(index, nullptr);
}

bool CKeyCommands::IsCommandKey(uint32_t index, int32_t key) const
{
    return KeyMatches_(index, &SKeyValues::m_secondKey, key);
}

bool CKeyCommands::IsEitherCommandKey(uint32_t index, int32_t key) const
{
    return IsCommandKey(index, key) || IsCommandAltKey(index, key);
}

bool CKeyCommands::IsCommandVirtualKey(uint32_t index, int32_t key) const
{
    return KeyMatches_(index, &SKeyValues::m_firstKey, key);
}

bool CKeyCommands::IsCommandAltKey(uint32_t index, int32_t key) const
{
    return KeyMatches_(index, &SKeyValues::m_thirdKey, key);
}

bool CKeyCommands::IsCommandKeyDown(uint32_t index) const
{
    const SKeyValues* entry = Entry_(index);
    CAppl* appl = CAppl::Appl();
    return entry != nullptr && appl != nullptr && ModifiersMatch(index, nullptr) && entry->m_firstKey != 0
        && appl->IsKeyDown(uint32_t(entry->m_firstKey)) != 0;
}

bool CKeyCommands::MatchesEvent(uint32_t index, const CPlatformData* event) const
{
    const SKeyValues* entry = Entry_(index);
    // A null event has to be refused here, because ModifiersMatch would take it as a request for
    // the keyboard's present state.
    if (entry == nullptr || event == nullptr || !ModifiersMatch(index, event))
        return false;
    if (event->IsKeyMsg())
        return entry->m_firstKey != 0 && uint32_t(entry->m_firstKey) == event->KeyCode();
    if (event->IsCharMsg()) {
        const uint32_t c = event->CharCode();
        return (entry->m_secondKey != 0 && uint32_t(entry->m_secondKey) == c)
            || (entry->m_thirdKey != 0 && uint32_t(entry->m_thirdKey) == c);
    }
    return false;
}

template<typename F> int32_t CKeyCommands::Find_(F accepts) const
{
    // The scan stops at the first hit, so of two entries with the same keys the lower index,
    // loaded earlier, wins.
    for (uint32_t i = 0; i < m_table.Count(); ++i)
        if (accepts(i))
            return int32_t(i);
    return -1;
}

int32_t CKeyCommands::FindByVirtualKey(int32_t key) const
{
    return Find_([&](uint32_t i) { return IsCommandVirtualKey(i, key); });
}

int32_t CKeyCommands::FindByKey(int32_t key) const
{
    return Find_([&](uint32_t i) { return IsCommandKey(i, key); });
}

int32_t CKeyCommands::FindByAltKey(int32_t key) const
{
    return Find_([&](uint32_t i) { return IsCommandAltKey(i, key); });
}

int32_t CKeyCommands::FindByEitherKey(int32_t key) const
{
    return Find_([&](uint32_t i) { return IsEitherCommandKey(i, key); });
}

int32_t CKeyCommands::FindByEvent(const CPlatformData* event) const
{
    return Find_([&](uint32_t i) { return MatchesEvent(i, event); });
}
