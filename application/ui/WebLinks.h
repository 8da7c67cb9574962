// The web links one menu offers: a default link (the maker's home page) and up to 100 links read
// from a links text file, each a title and an address. Addresses are opened only through ShellOpen,
// which takes http and https addresses (and files of the help folder) and refuses everything else.
// The links file holds one pair a line: "title", "address" and a line break, a pair whose title and
// address are both "-" standing for a separator. Main thread only.
#pragma once

#include "framework/foundation/DynTable.h"

#include <cstdint>

class CFileSp;
class CMenu;

class CWebLinks {
public:
    struct LinkInfo {
        char title[32] = {};
        char address[256] = {};
    };
    static_assert(sizeof(LinkInfo) == 32 + 256, "a link is two fixed text fields");
    static constexpr uint32_t kMaxLinks = 100;
    static constexpr uint32_t kGrowStep = 32;
    // Items of the links menu before the links, which filling keeps.
    static constexpr uint32_t kFixedItems = 4;

    CWebLinks();
    CWebLinks(const CWebLinks&) = delete;
    CWebLinks& operator=(const CWebLinks&) = delete;
    virtual ~CWebLinks();

    // A link from two texts, each cut to its field and terminated.
    static LinkInfo MakeLink(const char* title, const char* address);

    void SetDefault(const LinkInfo& link);
    void GetDefault(LinkInfo& link) const;
    // At the end; 19 when 100 are held, 9 when the table cannot grow.
    [[nodiscard]] int32_t Append(const LinkInfo& link);
    [[nodiscard]] int32_t AppendLink(const char* title, const char* address);
    // Nothing past the end; 0.
    int32_t RemoveAt(uint32_t index);
    // The first link of that title; 6 for none.
    [[nodiscard]] int32_t RemoveByTitle(const char* title);
    // Removes every link and frees the table's memory; 0.
    int32_t Clear();

    // 6 when the address is refused or cannot be opened.
    [[nodiscard]] int32_t OpenDefault();
    // 6 also for an index not below the number of links.
    [[nodiscard]] int32_t OpenLink(int32_t index);
    // The first link whose title matches bytewise; 6 for none.
    [[nodiscard]] int32_t OpenByTitle(const char* title);

    // Adds the links of the file to those held: the file's error (and none added) when it cannot
    // be read, 9 without memory, 8 for a pair that is not well formed, 19 past 100 links; the links
    // read before a stop stay. A pair with an empty title or address is skipped.
    [[nodiscard]] int32_t ReadFile(const CFileSp& file);
    // The same on text in memory.
    [[nodiscard]] int32_t ReadText(const char* text, uint32_t size);
    // Keeps the menu's first four items and appends one item a link after them: its title with the
    // command 'lk00' to 'lk99', or a separator for "-", "-". 9 when the menu cannot be held or an
    // item cannot be added (those added before stay).
    [[nodiscard]] int32_t FillMenu(CMenu& menu);

    uint32_t Count() const { return m_links.Count(); }
    const LinkInfo& Link(uint32_t index) const { return m_links[index]; }
    static bool IsSeparator(const LinkInfo& link);
    // 'lk' followed by the index in two decimal digits.
    static uint32_t LinkCommand(uint32_t index);

private:
    LinkInfo m_default;
    CDynTable<LinkInfo> m_links {CDynParms(0, kGrowStep)};
};
