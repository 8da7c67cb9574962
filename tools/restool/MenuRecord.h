// The "menu" kind: a menu's 80-byte header (unit size 40, capacity, grow step, count, 16 reserved
// bytes, a 32-byte title, tag, flags and two extra words, all big-endian) kept as the resource's
// header entry, and its 40-byte items (text, alternative key, key, flags and command big-endian) as
// its data. The flag names of menus and items, shared by the manifest reader and the dump.
#pragma once

#include "framework/spool/Subscriber.h"

#include <cstdint>
#include <string>

class CResourceEnv;
class CSpoolEnv;
class CResRef;

struct SMenuFlagName {
    const char* name;
    uint32_t bit;
};

namespace menures {

inline constexpr uint32_t kHeaderBytes = 80;
inline constexpr uint32_t kItemBytes = 40;
inline constexpr uint32_t kTitleAt = 32;
inline constexpr uint32_t kTextBytes = 32;

extern const SMenuFlagName kMenuFlags[2];
extern const SMenuFlagName kItemFlags[8];

// Flag names joined by '|' ("-" for none) and back; false for an unknown name.
bool ParseFlags(const std::string& text, const SMenuFlagName* names, size_t count, uint32_t& flags);
std::string FlagText(uint32_t flags, const SMenuFlagName* names, size_t count);

// Stores the header and the items under ref.
int32_t StoreMenu(CResourceEnv& env, CSpoolEnv& spool, const std::string& header, const std::string& items,
    const CResRef& ref);
// Reads the header and the data of a menu resource as stored; false with the result in code.
bool ReadMenu(CResourceEnv& env, const CResRef& ref, std::string& header, std::string& items, int32_t& code);

} // namespace menures
