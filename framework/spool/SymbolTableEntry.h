// One entry of a symbol table: an address, its name (at most 31 characters), a four-character class
// that says what the address is, and two free words. Plain bytes.
#pragma once

#include "framework/foundation/BaseRecord.h"
#include "framework/spool/NameField.h"

#include <cstdint>

class CSymbolTableEntry : public CBaseRecord {
public:
    CSymbolTableEntry() = default;
    // A name longer than 31 characters is refused: the entry's name stays empty.
    CSymbolTableEntry(char* symbol, const char* name, int32_t cls)
        : m_symbol(symbol)
        , m_class(cls)
    {
        static_cast<void>(SetName(name));
    }

    char* Symbol() const { return m_symbol; }
    void SetSymbol(char* symbol) { m_symbol = symbol; }
    const char* Name() const { return m_name; }
    // 0, or 19 when the name is longer than 31 characters (the name stays).
    [[nodiscard]] int32_t SetName(const char* name) { return SetNameField_(m_name, name); }
    int32_t Class() const { return m_class; }
    void SetClass(int32_t cls) { m_class = cls; }
    intptr_t User0() const { return m_user0; }
    void SetUser0(intptr_t v) { m_user0 = v; }
    intptr_t User1() const { return m_user1; }
    void SetUser1(intptr_t v) { m_user1 = v; }

private:
    char* m_symbol = nullptr;
    char m_name[kNameFieldSize] = {};
    int32_t m_class = 0;
    intptr_t m_user0 = 0;
    intptr_t m_user1 = 0;
};
