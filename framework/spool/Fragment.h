// One code fragment: the library "<name>.dll" loaded from a folder of a search path, with the table
// of the procedures and data it registers from its "fentry_" procedure. Symbols taken from it stay
// valid only while it is linked. A library is loaded only by its canonical path inside the folder
// it was found in; names with a path separator or ".." are refused.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/spool/SymbolTable.h"
#include "platform/DynLibrary.h"

#include <cstdint>
#include <string>

class CFileSp;
class CFragmentData;
class CIxText;

class CFragment : public CBaseObject {
public:
    // Symbol classes: procedures and data.
    static constexpr int32_t kClassProc = int32_t(uint32_t('p') << 24 | uint32_t('r') << 16 | 'o' << 8 | 'c');
    static constexpr int32_t kClassData = int32_t(uint32_t('d') << 24 | uint32_t('a') << 16 | 't' << 8 | 'a');
    // What the library's "fentry_", "fexit_" and descriptive exports are.
    using EntryProc = int32_t (*)(CFragmentData* data);
    using TextProc = const char* (*)(CFragmentData* data);

    // Fragment names hold at most 31 characters.
    static constexpr uint32_t kNameSize = 32;
    // File name of a fragment: the name and this extension.
    static constexpr const char* kExtension = ".dll";
    // Answer of the descriptive texts a library does not export.
    static constexpr const char* kNotAvailable = "[not available]";

    // Links the library found in the folders of searchPath, in their order, or in folder. result: 0
    // when linked and entered; 13 when the symbol table could not be made; 16 for a name with a path
    // separator or "..", or a library whose canonical path leaves its folder; 19 for a name over 31
    // characters; -43 when no folder holds it; else the loader's or "fentry_"'s code. report: tell
    // the user when the library is not found (load failures are always told).
    CFragment(int32_t& result, const char* name, CIxText& searchPath, bool report);
    CFragment(int32_t& result, const char* name, const char* folder, bool report);
    CFragment(const CFragment&) = delete;
    CFragment& operator=(const CFragment&) = delete;
    // Calls "fexit_" and unloads the library.
    ~CFragment() override;

    bool IsValid() const;

    const char* Name() const { return m_name; }
    intptr_t* Data() { return m_data; }
    CSymbolTable& Symbols() { return m_symbols; }

    // The library's texts, or kNotAvailable.
    const char* Information();
    const char* Author();
    const char* Copyright();
    const char* Version();

    // 6 for an absent name, 14 for a symbol of another class; the output is null then.
    [[nodiscard]] int32_t GetProcedure(char*& procedure, const char* name);
    [[nodiscard]] int32_t GetData(char*& datum, const char* name);
    [[nodiscard]] int32_t GetSymbol(char*& symbol, const char* name, int32_t cls);
    [[nodiscard]] int32_t GetSymbol(
        char*& symbol, intptr_t& user0, intptr_t& user1, const char* name, int32_t cls);

    // 0 for a name the loader may use: 1 to 31 characters (19 when longer), no "/", "\" or ".." (16).
    [[nodiscard]] static int32_t CheckName(const char* name);
    // Tells the user a linking message: text textIndex of the list "strings_" of the application's
    // resource environment when it has one with the same conversions as fallback ("%s" for the
    // name, then "%d" for the code when fallback has one), else fallback.
    static void Notify(uint32_t textIndex, const char* fallback, const char* name, int32_t code = 0);

protected:
    // folder, a "/" unless folder is empty or ends in one, the name and kExtension, resolved against
    // the program's folder (a "|" folder is a universal relative path).
    [[nodiscard]] int32_t BuildPathName(CFileSp& spec, const char* folder, const char* name);
    [[nodiscard]] int32_t LinkLibrary(const char* name, CIxText& searchPath, bool report);
    [[nodiscard]] int32_t LinkLibrary(const char* name, const char* folder, bool report);
    [[nodiscard]] int32_t UnlinkLibrary();
    // The library's export by name; 6 when it has none.
    [[nodiscard]] int32_t GetInterfaceProc(const char* name, char*& procedure);

    [[nodiscard]] int32_t fentry_();
    void fexit_();
    const char* information_();
    const char* author_();
    const char* copyright_();
    const char* version_();

private:
    // Looks for the library in one folder: 0 with its canonical path, -43 (or -120) to try the next
    // folder, any other code to stop.
    [[nodiscard]] int32_t FindIn_(const char* folder, const char* name, std::string& canonical);
    [[nodiscard]] int32_t Load_(const char* name, const std::string& canonical);
    const char* Text_(const char* exportName);

    px::LibraryHandle m_module = nullptr;
    char m_name[kNameSize] = {};
    intptr_t m_data[4] = {};
    CSymbolTable m_symbols;
    bool m_linked = false;
    bool m_ready = false;
};
