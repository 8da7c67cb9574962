/*
 * Checks CSymbolTable through its result codes and the order of its entries. Additions are
 * appended unsorted; the first lookup by name sorts the table, and later lookups give positions in
 * that order. The fixture keeps the table in a spool environment, so its entries must be held
 * before they are read directly, which Names does.
 */
#include "framework/spool/SymbolTable.h"

#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Four-character class codes, first character in the high byte.
constexpr int32_t Code(const char (&c)[5])
{
    // "proc" becomes 0x70726F63. Each character goes through uint8_t first, since a negative char
    // would otherwise spread its sign bits over the higher bytes. The char[5] parameter accepts
    // just four characters and their terminator.
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16
        | uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]));
}
constexpr int32_t kProc = Code("proc");
constexpr int32_t kData = Code("data");

class SymbolTable : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.IsValid());
        ASSERT_TRUE(table.IsValid());
    }

    // The names in table order.
    std::vector<std::string> Names()
    {
        // The entries are read only while this holder lives. Their names are copied into strings,
        // so the result outlasts the hold; a failed hold gives an empty list.
        CHolder holder(&table);
        std::vector<std::string> names;
        if (holder.IsHeld())
            for (uint32_t i = 0; i < table.Count(); ++i)
                names.emplace_back(table.Entries()[i].Name());
        return names;
    }

    CSpoolEnv env;
    // Declared after env, so it is destroyed first, while its environment still exists.
    CSymbolTable table {CSymTabCreation(&env, CDynParms(0, 32))};
    char x = 0, y = 0, z = 0;
};

} // namespace

TEST_F(SymbolTable, TheFirstLookupAfterAdditionsSortsOnce)
{
    ASSERT_EQ(table.AddSymbol(&x, "b", kProc), 0);
    ASSERT_EQ(table.AddSymbol(&y, "a", kProc), 0);
    ASSERT_EQ(table.AddSymbol(&z, "c", kProc), 0);
    EXPECT_TRUE(table.NeedsSorting());
    EXPECT_EQ(Names(), (std::vector<std::string> {"b", "a", "c"}));
    // Starts at 9 so that the 0 expected below can only have been written by Index. A miss writes
    // too: it answers 6 and sets the index to 0xFFFFFFFF.
    uint32_t index = 9;
    ASSERT_EQ(table.Index("a", index), 0);
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(table.NeedsSorting());
    EXPECT_EQ(Names(), (std::vector<std::string> {"a", "b", "c"}));
    ASSERT_EQ(table.Index("c", index), 0);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(table.Index("d", index), 6);
    EXPECT_EQ(index, 0xFFFFFFFFu);
    EXPECT_EQ(table.Contains("b"), 0);
}

TEST_F(SymbolTable, NamesCompareAsUnsignedBytes)
{
    // The accented name begins with byte 0xC3. Compared as a signed char it would be negative and
    // sort before "A"; as an unsigned byte it follows "ab" and lands at index 5.
    for (const char* name : {"a", "\xC3\xA9t\xC3\xA9", "B", "ab", "A", "Z"})
        ASSERT_EQ(table.AddSymbol(&x, name, kData), 0);
    ASSERT_EQ(table.SortByName(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string> {"A", "B", "Z", "a", "ab", "\xC3\xA9t\xC3\xA9"}));
    uint32_t index = 0;
    ASSERT_EQ(table.Index("\xC3\xA9t\xC3\xA9", index), 0);
    EXPECT_EQ(index, 5u);
}

TEST_F(SymbolTable, GetSymbolChecksTheClass)
{
    ASSERT_EQ(table.AddSymbol(&x, "run", kProc, 3, 4), 0);
    // The outputs start non-zero to show that a failed lookup clears them. The name exists here
    // but with the other class, which answers 14; an unknown name answers 6.
    char* symbol = &y;
    intptr_t user0 = 1, user1 = 1;
    EXPECT_EQ(table.GetSymbol(symbol, user0, user1, "run", kData), 14);
    EXPECT_EQ(symbol, nullptr);
    EXPECT_EQ(user0, 0);
    EXPECT_EQ(user1, 0);
    ASSERT_EQ(table.GetSymbol(symbol, user0, user1, "run", kProc), 0);
    EXPECT_EQ(symbol, &x);
    EXPECT_EQ(user0, 3);
    EXPECT_EQ(user1, 4);
    symbol = &y;
    EXPECT_EQ(table.GetSymbol(symbol, "walk", kProc), 6);
    EXPECT_EQ(symbol, nullptr);
}

TEST_F(SymbolTable, RemovingKeepsTheOrderAndShrinkingFreesTheCapacity)
{
    for (const char* name : {"d", "b", "b", "a"})
        ASSERT_EQ(table.AddSymbol(&x, name, kProc), 0);
    // One call removes one of the two equal names: a, b, b, d becomes a, b, d. Passing true also
    // cuts the capacity to the 3 entries left.
    ASSERT_EQ(table.RemoveSymbol("b", true), 0);
    EXPECT_EQ(Names(), (std::vector<std::string> {"a", "b", "d"}));
    EXPECT_EQ(table.TotalUnits(), 3u);
    EXPECT_EQ(table.RemoveSymbol("c", false), 6);
    ASSERT_EQ(table.AddSymbol(&x, "e", kProc), 0);
    ASSERT_EQ(table.RemoveAllSymbols(true), 0);
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.TotalUnits(), 0u);
    EXPECT_FALSE(table.NeedsSorting());
    ASSERT_EQ(table.AddSymbol(&x, "f", kProc), 0);
    EXPECT_EQ(table.TotalUnits(), 32u);
}

TEST_F(SymbolTable, AnOverLongNameIsRefusedAndA31CharacterNameIsKept)
{
    const std::string name31(31, 's');
    const std::string name32(32, 's');
    EXPECT_EQ(table.AddSymbol(&x, name32.c_str(), kProc), 19);
    EXPECT_EQ(table.Count(), 0u);
    ASSERT_EQ(table.AddSymbol(&x, name31.c_str(), kProc), 0);
    EXPECT_EQ(table.Contains(name31.c_str()), 0);
    EXPECT_EQ(table.Contains(name32.c_str()), 6);
    // An entry built directly has no result code to return, so a name of 32 characters leaves it
    // with an empty name, not with a shortened one.
    const CSymbolTableEntry entry(&x, name32.c_str(), kProc);
    EXPECT_STREQ(entry.Name(), "");
}

TEST_F(SymbolTable, EntriesSurviveAPurge)
{
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(table.AddSymbol(&x + 0, ("sym" + std::to_string(i)).c_str(), kProc, i), 0);
    ASSERT_EQ(table.SortByName(), 0);
    // The block may already be out of memory, in which case there is nothing to purge. Names sort
    // as text, "sym10" before "sym2", so the entry is recognised by its user value 27 and not by
    // its position.
    ASSERT_TRUE(!table.IsAllocated() || table.Purge());
    char* symbol = nullptr;
    intptr_t user0 = 0, user1 = 0;
    ASSERT_EQ(table.GetSymbol(symbol, user0, user1, "sym27", kProc), 0);
    EXPECT_EQ(user0, 27);
}
