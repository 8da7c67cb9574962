// Named procedures described by text lists: text 0 is a reference "fragment|symbol" to a procedure of
// class 'pdp ' in a code fragment, texts 1, 2 ... are parameters "name=value" read by the typed
// readers. Every reader first sets its output to the default; a missing parameter keeps it.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CCFEntryParms;
class CIxText;
class CResourceEnv;

// The texts of a procedure list as the readers see them; text pointers stay valid while the list is held.
class CPdTexts {
public:
    virtual ~CPdTexts() = default;
    virtual uint32_t Count() const = 0;
    virtual const char* Text(uint32_t index) const = 0;
};

class CPdProc : public CBaseObject {
public:
    // A procedure named by a list: it gets the list and the caller's parameter block.
    using Procedure = int32_t (*)(CIxText* list, CCFEntryParms* parms);

    // The symbol class of procedures: the characters "pdp ".
    static constexpr int32_t kClass = int32_t(uint32_t('p') << 24 | uint32_t('d') << 16 | 'p' << 8 | ' ');
    // Buffer size of string_ outputs: values of at most 255 characters and the terminator.
    static constexpr uint32_t kStringSize = 256;

    // Resolves text 0 through the application's default fragment system and calls it. An empty
    // reference or the symbol "NULL" calls nothing and gives 0; 20 for a list without texts, 110
    // without a default fragment system; else the procedure's result.
    [[nodiscard]] static int32_t call_(CIxText& list, CCFEntryParms* parms);
    // The same for the list opened by number or by name; the list is closed again afterwards.
    [[nodiscard]] static int32_t call_(CResourceEnv& env, int32_t identity, CCFEntryParms* parms);
    [[nodiscard]] static int32_t call_(CResourceEnv& env, const char* listName, CCFEntryParms* parms);

    // Typed readers. A missing parameter gives 0 (6 when required); an empty value keeps the default;
    // a number that does not convert keeps the default and gives 0. Integers read as "%i" does:
    // decimal, hexadecimal after "0x", octal after a leading "0", wrapped to the output's width.
    [[nodiscard]] static int32_t int16_(
        CIxText& list, const char* name, int16_t& out, int16_t def, bool required);
    [[nodiscard]] static int32_t uint16_(
        CIxText& list, const char* name, uint16_t& out, uint16_t def, bool required);
    [[nodiscard]] static int32_t int32_(
        CIxText& list, const char* name, int32_t& out, int32_t def, bool required);
    [[nodiscard]] static int32_t uint32_(
        CIxText& list, const char* name, uint32_t& out, uint32_t def, bool required);
    [[nodiscard]] static int32_t real_(CIxText& list, const char* name, float& out, float def, bool required);
    [[nodiscard]] static int32_t lreal_(
        CIxText& list, const char* name, double& out, double def, bool required);
    // Exactly "1", "yes", "on", "true" or "0", "no", "off", "false"; any other word gives 2.
    [[nodiscard]] static int32_t flag_(
        CIxText& list, const char* name, uint8_t& out, uint8_t def, bool required);
    // out holds kStringSize characters; a value over 255 characters gives 19 and keeps the default.
    [[nodiscard]] static int32_t string_(
        CIxText& list, const char* name, char* out, const char* def, bool required);

    // The same readers over texts already at hand (the list held by the caller).
    [[nodiscard]] static int32_t int16_(
        const CPdTexts& list, const char* name, int16_t& out, int16_t def, bool required);
    [[nodiscard]] static int32_t uint16_(
        const CPdTexts& list, const char* name, uint16_t& out, uint16_t def, bool required);
    [[nodiscard]] static int32_t int32_(
        const CPdTexts& list, const char* name, int32_t& out, int32_t def, bool required);
    [[nodiscard]] static int32_t uint32_(
        const CPdTexts& list, const char* name, uint32_t& out, uint32_t def, bool required);
    [[nodiscard]] static int32_t real_(
        const CPdTexts& list, const char* name, float& out, float def, bool required);
    [[nodiscard]] static int32_t lreal_(
        const CPdTexts& list, const char* name, double& out, double def, bool required);
    [[nodiscard]] static int32_t flag_(
        const CPdTexts& list, const char* name, uint8_t& out, uint8_t def, bool required);
    [[nodiscard]] static int32_t string_(
        const CPdTexts& list, const char* name, char* out, const char* def, bool required);

protected:
    // The value of the first text "name=..." after text 0: 16 for an empty name or no texts, 6 when
    // fewer than 2 texts or no text names the parameter, 2 for a text that is the bare name.
    [[nodiscard]] static int32_t param_(
        const CPdTexts& list, const char* name, const char*& value, uint32_t& length);
    // The procedure a reference names: null and 0 for an empty reference, 26 for "NULL", 110 without
    // a default fragment system.
    [[nodiscard]] static int32_t resolve_(Procedure& procedure, const char* reference);
};
