// The code fragments loaded so far, one 'frag' entry per fragment name, and the search path they are
// looked for in: the folders of a text list that the caller chooses. A fragment stays loaded, shared
// by every caller, until it is released or the system is destroyed. Main thread only.
#pragma once

#include "framework/spool/SymbolTable.h"

#include <cstdint>

class CFragment;
class CIxText;
class CResourceEnv;

class CFragmentSys : public CSymbolTable {
public:
    // The symbol class of the entries: the characters "frag".
    static constexpr int32_t kClass = int32_t(uint32_t('f') << 24 | uint32_t('r') << 16 | 'a' << 8 | 'g');
    // A reference "fragment|symbol" holds 3 to 63 characters.
    static constexpr uint32_t kMinRefLength = 3;
    static constexpr uint32_t kMaxRefLength = 63;
    // The symbol name that names no symbol.
    static constexpr const char* kNullSymbol = "NULL";

    // Empty, without a search path.
    CFragmentSys();
    CFragmentSys(const CFragmentSys&) = delete;
    CFragmentSys& operator=(const CFragmentSys&) = delete;
    // Releases every fragment, then the search path.
    ~CFragmentSys() override;

    // The table is valid, and so is the search path when there is one.
    bool IsValid() const;
    CIxText* SearchPathA() const { return m_searchPath; }
    // Takes the text list listName of env as the search path; on failure (9, or the list's result)
    // the old search path stays.
    [[nodiscard]] int32_t SetSearchPath(CResourceEnv& env, const char* listName);

    // The fragment of this name, loaded from folder (null: the search path) when it is not loaded
    // yet. 6 without a search path, whether or not a folder is given; else the codes of CFragment.
    [[nodiscard]] int32_t GetFragment(
        CFragment*& fragment, const char* name, const char* folder, bool report);
    // The same from the search path.
    [[nodiscard]] int32_t GetFragment(CFragment*& fragment, const char* name, bool report)
    {
        return GetFragment(fragment, name, nullptr, report);
    }
    // Unloads the fragment for every caller: 6 when it is not loaded, 14 for an entry of another class.
    [[nodiscard]] int32_t ReleaseFragment(const char* name);
    // Unloads the fragments from the last loaded back; an entry of another class stops it with 14.
    [[nodiscard]] int32_t ReleaseAllFragments();

    // A symbol of a fragment, loading the fragment first when needed; outputs first null and 0.
    [[nodiscard]] int32_t GetProcedure(char*& procedure, const char* fragment, const char* name);
    [[nodiscard]] int32_t GetData(char*& datum, const char* fragment, const char* name);
    [[nodiscard]] int32_t GetSymbol(
        char*& symbol, const char* fragment, const char* name, int32_t cls, bool report);
    [[nodiscard]] int32_t GetSymbol(char*& symbol, intptr_t& user0, intptr_t& user1, const char* fragment,
        const char* name, int32_t cls, bool report);

    // Splits "fragment|symbol" into buffers of 32 characters (both empty first, filled on success):
    // 2 for a length outside 3..63 or no "|", 6 for an empty part, 19 for a part over 31 characters.
    // Anything from a second "|" on is ignored.
    [[nodiscard]] static int32_t ParseRef(const char* reference, char* fragment, char* symbol);
    // The symbol of class cls a reference names, through system: 0 and null for an empty
    // reference, 26 for the symbol "NULL" (nothing is loaded), 110 without a system.
    [[nodiscard]] static int32_t ResolveFromSRT(
        char*& symbol, const char* reference, int32_t cls, CFragmentSys* system);

private:
    CIxText* m_searchPath = nullptr;
};
