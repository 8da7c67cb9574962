// A window's keyboard shortcuts, read from a text list of its interface resource file ("key
// commands"). Each entry names up to three keys and, for Shift, Option, Control and Command, whether
// the modifier must be up (0), down (1) or does not matter (any other value). Entries are numbered
// from 0 in load order; an index at or beyond the count matches nothing.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CPlatformData;
class CResourceEnv;

class CKeyCommands : public CBaseObject {
public:
    struct SKeyValues {
        int32_t m_firstKey = 0; // a virtual-key code: key-down events and keys held now
        int32_t m_secondKey = 0; // a key or character code: character events and IsCommandKey
        int32_t m_thirdKey = 0; // an alternative to the second key
        uint8_t m_shift = 0;
        uint8_t m_option = 0;
        uint8_t m_control = 0;
        uint8_t m_command = 0;
    };

    CKeyCommands();
    CKeyCommands(const CKeyCommands&) = delete;
    CKeyCommands& operator=(const CKeyCommands&) = delete;
    ~CKeyCommands() override = default;

    // Replaces the entries by those of the text list: each text is a label, a comma and up to seven
    // numbers (first, second and third key, Shift, Option, Control, Command; missing ones are 0). A
    // text without a comma gives no entry. 0; the list's error; 9 when the table cannot grow; 1 when
    // the old entries cannot be removed. A failure leaves the table empty.
    [[nodiscard]] int32_t Load(CResourceEnv& env, const char* listName);

    uint32_t Count() const { return m_table.Count(); }
    // The modifiers of the event, or of the keyboard now without one.
    bool ModifiersMatch(uint32_t index, const CPlatformData* event) const;
    bool IsCommandKey(uint32_t index, int32_t key) const;
    bool IsEitherCommandKey(uint32_t index, int32_t key) const;
    bool IsCommandVirtualKey(uint32_t index, int32_t key) const;
    bool IsCommandAltKey(uint32_t index, int32_t key) const;
    // The first key is held down now.
    bool IsCommandKeyDown(uint32_t index) const;
    // A key-down event with the first key, or a character event with the second or third key.
    bool MatchesEvent(uint32_t index, const CPlatformData* event) const;

    // The first accepting entry, -1 when none.
    int32_t FindByVirtualKey(int32_t key) const;
    int32_t FindByKey(int32_t key) const;
    int32_t FindByAltKey(int32_t key) const;
    int32_t FindByEitherKey(int32_t key) const;
    int32_t FindByEvent(const CPlatformData* event) const;

private:
    const SKeyValues* Entry_(uint32_t index) const;
    bool KeyMatches_(uint32_t index, int32_t SKeyValues::*field, int32_t key) const;
    template<typename F> int32_t Find_(F accepts) const;

    CDynTable<SKeyValues> m_table;
};
