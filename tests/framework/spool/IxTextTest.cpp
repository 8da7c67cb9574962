/*
 * Stores hand-built "ixtx" lists in a fresh resource file and reads them back through CIxText, by
 * number, by name and through the application's resource environment. A list is a 24-byte header
 * followed by entries, each a big-endian length word, the text and its terminator. Texts are read
 * under a hold, because the pointers lead into the list's block. Results are plain codes, with 0
 * for success, and a text that can't be given is replaced by a fixed literal.
 */
#include "framework/spool/IxText.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/spool/IxString.h"
#include "framework/spool/IxTextLocal.h"
#include "tests/framework/spool/ResListSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Compared character by character with what Text() returns, so it has to change together with the
// library's message.
constexpr const char* kInvalid = "CIxText::Text(): invalid indexed text specification.";

std::string Header(uint8_t encoding = 0, uint8_t platforms = 0)
{
    return ListHeader("ixtx", encoding, platforms);
}

// Every text of the list's block, read under one hold.
std::vector<std::string> Texts(CIxText& list)
{
    // Each text is copied into a string while the hold lasts, so the result stays usable after the
    // release. If the hold fails, the result is empty.
    std::vector<std::string> out;
    CIxTxHolder hold(&list, true);
    for (uint32_t i = 0; hold.Result() == 0 && i < list.Entries(); ++i)
        out.emplace_back(list.Text(i));
    return out;
}

class IxTextTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the file without
    // checking it.
    void SetUp() override { ASSERT_TRUE(file.IsValid()); }

    CResFile file;
};

} // namespace

TEST_F(IxTextTest, EntriesOccupyTheirLengthWordAndTheirTerminatedTextRoundedToEven)
{
    // L = 3 takes 6 bytes, L = 4 takes 8 and an empty text 4.
    ASSERT_EQ(file.Add("ixtx", 1, Header() + "\0\3abc\0"s + "\0\4defg\0\0"s + "\0\0\0\0"s), 0);
    CIxText list(file.Env(), 1, 1);
    ASSERT_EQ(list.Result(), 0);
    EXPECT_EQ(list.Entries(), 3u);
    EXPECT_EQ(list.Platforms(), 0);
    EXPECT_EQ(list.Encoding(), CIntlSupport::kSystem8Bit);
    EXPECT_EQ(list.Index(), 1u);
    EXPECT_EQ(Texts(list), (std::vector<std::string> {"abc", "defg", ""}));
    CIxTxHolder hold(&list, true);
    // Without an argument, Text() uses the index given to the constructor, here 1.
    EXPECT_STREQ(list.Text(), "defg");
}

TEST_F(IxTextTest, SixteenBitEntriesReadInTheMachinesOrder)
{
    // The length word counts bytes, not characters: 4 stands for the two characters 0x0041 and
    // 0x0142. The second entry is empty but still has its two-byte terminator.
    ASSERT_EQ(file.Add("ixtx", 1, Header(1) + "\0\4\0A\1\x42\0\0"s + "\0\0\0\0"s), 0);
    CIxText list(file.Env(), 1, CIxText::kNoIndex);
    ASSERT_EQ(list.Result(), 0);
    EXPECT_EQ(list.Encoding(), CIntlSupport::kWide16Bit);
    EXPECT_EQ(list.Entries(), 2u);
    CIxTxHolder hold(&list, true);
    const auto* text = reinterpret_cast<const uint8_t*>(list.Text(0));
    uint16_t chars[3];
    std::memcpy(chars, text, sizeof chars);
    EXPECT_EQ(chars[0], u'A');
    EXPECT_EQ(chars[1], 0x142);
    EXPECT_EQ(chars[2], 0);
}

TEST_F(IxTextTest, WithPlatformsTheSecondBlockIsRead)
{
    ASSERT_EQ(file.Add("ixtx", 1, IxTextList({"w0", "w1", "w2", "x0", "x1", "x2"}, 1)), 0);
    // One extra platform means two blocks of equal size. Six texts split into three and three, but
    // five can't be split evenly, so this list is refused with 20.
    ASSERT_EQ(file.Add("ixtx", 2, IxTextList({"a", "b", "c", "d", "e"}, 1)), 0);
    CIxText list(file.Env(), 1, 0);
    ASSERT_EQ(list.Result(), 0);
    EXPECT_EQ(list.Platforms(), 1);
    EXPECT_EQ(list.Entries(), 3u);
    EXPECT_EQ(Texts(list), (std::vector<std::string> {"x0", "x1", "x2"}));
    // Indexes are checked against one block, so 3 is refused although the list stores six texts,
    // and the old index stays in force.
    EXPECT_EQ(list.SetIndex(3), 6);
    EXPECT_EQ(list.Index(), 0u);
    EXPECT_EQ(CIxText(file.Env(), 2, CIxText::kNoIndex).Result(), 20);
}

TEST_F(IxTextTest, AnInvalidIndexGivesTheLiteral)
{
    ASSERT_EQ(file.Add("ixtx", 1, IxTextList({"one", "two"})), 0);
    CIxText list(file.Env(), 1, CIxText::kNoIndex);
    ASSERT_EQ(list.Result(), 0);
    CIxTxHolder hold(&list, true);
    EXPECT_STREQ(list.Text(), kInvalid);
    EXPECT_STREQ(list.Text(5), kInvalid);
    EXPECT_EQ(list.SetIndex(5), 6);
    EXPECT_EQ(list.SetIndex(1), 0);
    EXPECT_STREQ(list.Text(), "two");
    // kNoIndex is accepted as a way to clear the index, unlike 5 above. Only a later Text()
    // without an argument shows the literal.
    EXPECT_EQ(list.SetIndex(CIxText::kNoIndex), 0);
    EXPECT_STREQ(list.Text(), kInvalid);
    EXPECT_EQ(CIxText(file.Env(), 1, 2).Result(), 6);
    EXPECT_EQ(CIxText(file.Env(), 9, 0).Result(), 6);
}

struct SMalformed {
    const char* what;
    std::string bytes;
};

// GoogleTest finds this by argument lookup and prints the label instead of the raw bytes.
void PrintTo(const SMalformed& m, std::ostream* os)
{
    *os << m.what;
}

class IxTextMalformed : public IxTextTest, public testing::WithParamInterface<SMalformed> { };

TEST_P(IxTextMalformed, MakesTheListInvalidWithTwo)
{
    ASSERT_EQ(file.Add("ixtx", 1, GetParam().bytes), 0);
    CIxText list(file.Env(), 1, CIxText::kNoIndex);
    EXPECT_EQ(list.Result(), 2);
    EXPECT_FALSE(list.IsValid());
    // Even an invalid list can be asked for a text, without a hold, and answers with the literal
    // rather than a null pointer.
    EXPECT_STREQ(list.Text(0), kInvalid);
}

// Each case breaks one rule of the layout. In "length past the data" the second entry claims 0x40
// bytes where four remain, and in "two bytes left" the last length word has no terminator after
// it. Size 26 fails for that same reason.
INSTANTIATE_TEST_SUITE_P(IxText, IxTextMalformed,
    testing::Values(SMalformed {"size 25", Header() + "\0"s}, SMalformed {"size 26", Header() + "\0\0"s},
        SMalformed {"short header", "ixtx0100"},
        SMalformed {"wrong type", "ixco" + Header().substr(4) + "\0\0\0\0"s},
        SMalformed {"wrong version", "ixtx0200" + Header().substr(8) + "\0\0\0\0"s},
        SMalformed {"length past the data", Header() + "\0\2ab\0\0"s + "\0\x40xy\0\0"s},
        SMalformed {"no terminator", Header() + "\0\3abcd"s},
        SMalformed {"two bytes left", Header() + "\0\1a\0"s + "\0\0"s},
        SMalformed {"odd length in 16 bits", Header(1) + "\0\3\0a\0\0\0"s},
        SMalformed {"16-bit terminator cut", Header(1) + "\0\2\0a\0"s}),
    [](const testing::TestParamInfo<SMalformed>& info) {
        // GoogleTest allows only letters, digits and underscores here, so "size 25" becomes
        // size_25. The labels must stay distinct after this replacement.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(uint8_t(c)))
                c = '_';
        return name;
    });

TEST_F(IxTextTest, AnEmptyListOfTwentyFourBytesIsValid)
{
    ASSERT_EQ(file.Add("ixtx", 1, Header()), 0);
    ASSERT_EQ(file.Add("ixtx", 2, Header() + "\0\0\0"s), 0);
    CIxText empty(file.Env(), 1, CIxText::kNoIndex);
    EXPECT_EQ(empty.Result(), 0);
    EXPECT_EQ(empty.Entries(), 0u);
    EXPECT_EQ(empty.SetIndex(0), 6);
    // The last entry may end at its terminator without the padding byte.
    CIxText unpadded(file.Env(), 2, 0);
    EXPECT_EQ(unpadded.Result(), 0);
    EXPECT_EQ(unpadded.Entries(), 1u);
}

TEST_F(IxTextTest, TextsOfOneListShareOneCopyAndALocalTextKeepsItHeld)
{
    ASSERT_EQ(file.Add("ixtx", 1, IxTextList({"a", "b"}), "letters"), 0);
    CIxText byNumber(file.Env(), 1, 0);
    {
        CIxTextLocal local(file.Env(), "letters", 1);
        ASSERT_EQ(local.Result(), 0);
        // Opened once by number and once by name, the list is still a single copy. The hold that
        // the local text takes is therefore visible through byNumber as well.
        EXPECT_EQ(local.Subscriber(), byNumber.Subscriber());
        EXPECT_EQ(local.Holders(), 1);
        EXPECT_TRUE(byNumber.Subscriber()->IsHeld());
        EXPECT_STREQ(local.Text(), "b");
    }
    EXPECT_FALSE(byNumber.Subscriber()->IsHeld());
    // With false, the holder is counted but the block itself is not held.
    CIxTxHolder holder(&byNumber, false);
    EXPECT_EQ(holder.Result(), 0);
    EXPECT_EQ(byNumber.Holders(), 1);
    EXPECT_FALSE(byNumber.Subscriber()->IsHeld());
}

TEST_F(IxTextTest, AReplacedTextReadsBackAndIsWrittenWithTheList)
{
    ASSERT_EQ(file.Add("ixtx", 1, IxTextList({"first", "second", "third"})), 0);
    {
        CIxText list(file.Env(), 1, 1);
        ASSERT_EQ(list.Result(), 0);
        // Without an index the current entry is replaced. The new text is longer than the old one,
        // so the entry after it has to move and must still read back intact.
        EXPECT_EQ(list.SetText("a much longer second text"), 0);
        EXPECT_EQ(list.SetText(0, ""), 0);
        EXPECT_EQ(Texts(list), (std::vector<std::string> {"", "a much longer second text", "third"}));
        EXPECT_EQ(list.SetText(1, "2"), 0);
        EXPECT_EQ(Texts(list), (std::vector<std::string> {"", "2", "third"}));
        EXPECT_EQ(list.SetText(3, "x"), 6);
        // The block shrinks again with the shorter texts: 24 bytes of header plus 4, 4 and 8 make
        // 40.
        EXPECT_EQ(list.Subscriber()->Size(), uint32_t(IxTextList({"", "2", "third"}).size()));
    }
    // The list is gone by now, and reopening the file makes the next read come from storage
    // instead of the shared copy.
    file.Close();
    file.Open();
    CIxText reread(file.Env(), 1, CIxText::kNoIndex);
    ASSERT_EQ(reread.Result(), 0);
    EXPECT_EQ(Texts(reread), (std::vector<std::string> {"", "2", "third"}));
}

TEST_F(IxTextTest, AnIndexedStringFallsBackToItsDefault)
{
    // This list carries the name that CIxString looks up when it is given none, while "others" has
    // to be asked for explicitly.
    ASSERT_EQ(file.Add("ixtx", 1, IxTextList({"zero", "one", "two", "three"}), strings_), 0);
    ASSERT_EQ(file.Add("ixtx", 2, IxTextList({"other"}), "others"), 0);
    {
        const CApplResEnv none(nullptr);
        EXPECT_STREQ(CIxString("default", 2).IxString(), "default");
    }
    const CApplResEnv scope(&file.Env());
    EXPECT_STREQ(CIxString("default", 2).IxString(), "two");
    EXPECT_STREQ(CIxString("default", CIxText::kNoIndex).IxString(), "default");
    // Index 4 is one past the last of the four texts, so the default is used.
    EXPECT_STREQ(CIxString("default", 4).IxString(), "default");
    EXPECT_STREQ(CIxString("default", 0, "others").IxString(), "other");
    EXPECT_STREQ(CIxString("default", 0, "missing").IxString(), "default");
}
