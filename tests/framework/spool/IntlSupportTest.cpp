/*
 * Checks text conversion between encodings, the byte maps, double-byte classification and
 * comparison, all of them static calls on CIntlSupport. Their answers can depend on a language
 * setting shared by the whole process, so tests that change it do so through a guard object that
 * puts the old value back. Buffer sizes count bytes and include the terminator, and many cases
 * pick a size that ends in the middle of a character.
 */
#include "framework/spool/IntlSupport.h"

#include "framework/foundation/ResultCodes.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The buffer starts full of 'x', so a terminator found within size must have been written by the
// conversion.
std::string Converted(const void* text, CIntlSupport::EEncoding encoding, size_t size)
{
    std::vector<char> out(size, 'x');
    CIntlSupport::ConvertToSys(out.data(), out.size(), text, encoding);
    EXPECT_LT(std::strlen(out.data()), size);
    return out.data();
}

// The extra element copies the terminating zero that c_str() guarantees, because the conversions
// are given no length.
std::vector<uint16_t> Wide(const std::u16string& text)
{
    return std::vector<uint16_t>(text.c_str(), text.c_str() + text.size() + 1);
}

// Restores the language a test changes.
class Language {
public:
    // The old language is read in the initializer list, before the body replaces it. The
    // destructor also runs when a failed ASSERT leaves the test early, so later tests don't
    // inherit the change.
    explicit Language(int32_t language)
        : m_was(CIntlSupport::language)
    {
        CIntlSupport::SetLanguage(language);
    }
    ~Language() { CIntlSupport::SetLanguage(m_was); }

private:
    int32_t m_was;
};

} // namespace

TEST(IntlSupport, TextsAreCutAtAWholeCharacterAndTerminated)
{
    // The limit applies to the output, not to the input. With size 2, the three UTF-8 bytes of the
    // euro sign shrink to one byte and just fit before the terminator, and the "5" is dropped.
    // That literal is written in two pieces because the hex escape would otherwise take in the 5
    // as another digit.
    const struct {
        const char* text;
        CIntlSupport::EEncoding encoding;
        size_t size;
        const char* expected;
    } cases[] = {
        {"Default.qv5", CIntlSupport::kSystem8Bit, 64, "Default.qv5"},
        {"Default.qv5", CIntlSupport::kSystem8Bit, 8, "Default"},
        {"", CIntlSupport::kSystem8Bit, 4, ""},
        // Default-encoded text is Windows-1252 already: every byte is a character.
        {"M\xFChle", CIntlSupport::kSystem8Bit, 3, "M\xFC"},
        // UTF-8 "ü" becomes one byte; "€" is 0x80.
        {"M\xC3\xBChle", CIntlSupport::kUtf8, 64, "M\xFChle"},
        {"\xE2\x82\xAC"
         "5",
            CIntlSupport::kUtf8, 2, "\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Converted(c.text, c.encoding, c.size), c.expected) << c.text << " " << c.size;
    EXPECT_EQ(Converted(nullptr, CIntlSupport::kSystem8Bit, 4), "");
}

TEST(IntlSupport, WideTextsBecomeWindows1252WithinTheBuffer)
{
    // 0xD83D and 0xDE00 form one surrogate pair, which has no Windows-1252 character and becomes a
    // single '?'. The 0xDC00 after it stands alone and gives the second '?'.
    const std::vector<uint16_t> text {'A', 0xFC, 0x20AC, 0xD83D, 0xDE00, 0xDC00, 0};
    EXPECT_EQ(Converted(text.data(), CIntlSupport::kWide16Bit, 64), "A\xFC\x80??");
    EXPECT_EQ(Converted(text.data(), CIntlSupport::kWide16Bit, 3), "A\xFC");
}

TEST(IntlSupport, InitializeAndTerminateNest)
{
    EXPECT_FALSE(CIntlSupport::IsInitialized());
    CIntlSupport::Initialize();
    CIntlSupport::Initialize();
    CIntlSupport::Terminate();
    EXPECT_TRUE(CIntlSupport::IsInitialized());
    CIntlSupport::Terminate();
    // This is one Terminate more than there were Initialize calls, and the state simply stays
    // uninitialized. Radix() must still give a usable character then.
    CIntlSupport::Terminate();
    EXPECT_FALSE(CIntlSupport::IsInitialized());
    EXPECT_NE(CIntlSupport::Radix(), 0);
}

TEST(IntlSupport, DefaultEncodingFollowsTheLanguage)
{
    // kSystem8Bit stands for whatever the language implies, so it resolves differently in the
    // Kanji mode. The Chinese mode resolves like the European one and differs only in its
    // character set. An encoding named outright, such as kUtf8, is left as it is.
    const struct {
        int32_t language;
        CIntlSupport::EEncoding resolved;
        CIntlSupport::EEncoding system;
        uint8_t charSet;
    } cases[] = {
        {CIntlSupport::kEuropean, CIntlSupport::kMacintosh, CIntlSupport::kSystem, 0},
        {CIntlSupport::kKanji, CIntlSupport::kJapanese, CIntlSupport::kJapanese, 128},
        {CIntlSupport::kChinese, CIntlSupport::kMacintosh, CIntlSupport::kSystem, 136},
    };
    for (const auto& c : cases) {
        const Language language(c.language);
        EXPECT_EQ(CIntlSupport::ResolveEncoding(CIntlSupport::kSystem8Bit), c.resolved) << c.language;
        EXPECT_EQ(CIntlSupport::ResolveEncoding(CIntlSupport::kUtf8), CIntlSupport::kUtf8);
        EXPECT_EQ(CIntlSupport::SystemEncoding(), c.system);
        EXPECT_EQ(CIntlSupport::CharSet(), c.charSet);
    }
}

TEST(IntlSupport, AccentedTextRoundTripsThroughEveryEncoding)
{
    // 0x80, 0x8A and 0x9F lie where Windows-1252 departs from Latin-1, so widening the bytes by
    // value would give the wrong Unicode characters: 0x80 is U+20AC, not U+0080.
    const char* text = "Caf\xE9 \x80 \xC6sop \x8A\x9F\xFF";
    const CIntlSupport::EEncoding encodings[]
        = {CIntlSupport::kUtf8, CIntlSupport::kWide16Bit, CIntlSupport::kMacintosh, CIntlSupport::kSystem};
    for (const CIntlSupport::EEncoding e : encodings) {
        char middle[128] = {};
        CIntlSupport::ConvertFromSys(middle, sizeof middle, text, e);
        char back[64] = {};
        CIntlSupport::ConvertToSys(back, sizeof back, middle, e);
        EXPECT_STREQ(back, text) << int(e);
    }
    char utf8[64] = {};
    ASSERT_EQ(CIntlSupport::ReEncodeString(
                  utf8, sizeof utf8, CIntlSupport::kUtf8, "Caf\xE9", CIntlSupport::kSystem),
        kErrNone);
    EXPECT_STREQ(utf8, "Caf\xC3\xA9");
    const std::vector<uint16_t> wide = Wide(u"Caf\u00E9");
    char sys[8] = {};
    CIntlSupport::ConvertToSys(sys, sizeof sys, wide.data(), CIntlSupport::kWide16Bit);
    EXPECT_STREQ(sys, "Caf\xE9");
}

TEST(IntlSupport, EqualEncodingsCopyCutAndTerminate)
{
    // Source and target are the same buffer in the same encoding, so there is nothing to do and
    // the size of 4 doesn't shorten the text.
    char same[] = "Landscape";
    ASSERT_EQ(
        CIntlSupport::ReEncodeString(same, 4, CIntlSupport::kSystem, same, CIntlSupport::kSystem), kErrNone);
    EXPECT_STREQ(same, "Landscape");
    char cut[8];
    std::memset(cut, 'x', sizeof cut);
    // In the European mode kSystem8Bit resolves to kMacintosh, so the two encodings count as
    // equal. Size 5 leaves room for four characters and the terminator.
    ASSERT_EQ(CIntlSupport::ReEncodeString(
                  cut, 5, CIntlSupport::kSystem8Bit, "Landscape", CIntlSupport::kMacintosh),
        kErrNone);
    EXPECT_STREQ(cut, "Land");
    // UTF-8 and wide copies never split a character.
    char utf8[4];
    ASSERT_EQ(CIntlSupport::ReEncodeString(utf8, 4, CIntlSupport::kUtf8, "ab\xC3\xA9", CIntlSupport::kUtf8),
        kErrNone);
    EXPECT_STREQ(utf8, "ab");
    const std::vector<uint16_t> text {'a', 0xD83D, 0xDE00, 0};
    // The size is given in bytes: 6 bytes are three units. 'a', the surrogate pair and the
    // terminator would need four, so the whole pair is dropped and the zero follows 'a'.
    uint16_t wide[3] = {9, 9, 9};
    ASSERT_EQ(CIntlSupport::ReEncodeString(
                  wide, sizeof wide, CIntlSupport::kWide16Bit, text.data(), CIntlSupport::kWide16Bit),
        kErrNone);
    EXPECT_EQ(wide[0], 'a');
    EXPECT_EQ(wide[1], 0);
    // A null target is an error, while a null source counts as an empty text and still terminates
    // the target.
    EXPECT_EQ(
        CIntlSupport::ReEncodeString(nullptr, 4, CIntlSupport::kUtf8, "a", CIntlSupport::kUtf8), kErrParam);
    char empty[4] = "abc";
    ASSERT_EQ(CIntlSupport::ReEncodeString(empty, 4, CIntlSupport::kUtf8, nullptr, CIntlSupport::kSystem),
        kErrNone);
    EXPECT_STREQ(empty, "");
}

TEST(IntlSupport, ByteMapsMoveBlocksOnlyInTheEuropeanMode)
{
    // The samples above 0x7F keep their low four bits and change only the high ones, as 0x80
    // becomes 0xF0 and 0xB5 becomes 0xE5. The plain 'a' stays as it is.
    const char source[] = "a\x80\x9F\xA0\xB5\xC0\xD1\xE2\xF3\xFF";
    char mac[sizeof source];
    CIntlSupport::CharWinToMac(mac, source);
    EXPECT_STREQ(mac, "a\xF0\x8F\x90\xE5\xB0\xC1\xD2\xA3\xAF");
    char win[sizeof source];
    CIntlSupport::CharMacToWin(win, source);
    EXPECT_STREQ(win, source);
    char inPlace[] = "\x80";
    CIntlSupport::CharWinToMac(inPlace, inPlace);
    EXPECT_STREQ(inPlace, "\xF0");
    const Language kanji(CIntlSupport::kKanji);
    CIntlSupport::CharWinToMac(mac, source);
    EXPECT_STREQ(mac, source);
    CIntlSupport::CharMacToWin(win, source);
    EXPECT_STREQ(win, source);
    // A null source leaves the target alone, so mac still holds the text from the call before.
    CIntlSupport::CharWinToMac(mac, nullptr);
    EXPECT_STREQ(mac, source);
}

TEST(IntlSupport, DoubleByteTypesInTheKanjiModeOnly)
{
    const char text[] = "a\x88\x9F"
                        "b";
    // The byte itself is looked at before its neighbour. 0x9F follows a lead byte but is one too,
    // so 'b' after it becomes the trail byte. In the European mode the same bytes are all single.
    const struct {
        int32_t language;
        size_t index;
        int32_t expected;
    } cases[] = {
        {CIntlSupport::kKanji, 0, CIntlSupport::kSingleByte},
        {CIntlSupport::kKanji, 1, CIntlSupport::kLeadByte},
        // 0x9F is in the lead range as well: a lead byte wins.
        {CIntlSupport::kKanji, 2, CIntlSupport::kLeadByte},
        {CIntlSupport::kKanji, 3, CIntlSupport::kTrailByte},
        {CIntlSupport::kEuropean, 1, CIntlSupport::kSingleByte},
        {CIntlSupport::kEuropean, 3, CIntlSupport::kSingleByte},
    };
    for (const auto& c : cases) {
        const Language language(c.language);
        EXPECT_EQ(CIntlSupport::CharByteType(text, c.index), c.expected) << c.language << " " << c.index;
    }
    const Language kanji(CIntlSupport::kKanji);
    EXPECT_EQ(CIntlSupport::CharByteType("\x82\xA0", 1), CIntlSupport::kTrailByte);
    // 0x20 can't be a trail byte, so it counts as single even after a lead byte.
    EXPECT_EQ(CIntlSupport::CharByteType("\x82\x20", 1), CIntlSupport::kSingleByte);
    const char* s = "ab";
    EXPECT_EQ(CIntlSupport::CharNextA(s), s + 1);
    EXPECT_EQ(CIntlSupport::CharPrevA(s, s), nullptr);
    EXPECT_EQ(CIntlSupport::CharPrevA(s, s + 1), s);
}

TEST(IntlSupport, ComparisonCollatesWithWindows1252CaseFolding)
{
    // Flipping one fixed bit is not enough to fold these letters: 0xC9 and 0xE9 differ by 0x20,
    // but 0x8A pairs with 0x9A and 0x9F with 0xFF.
    const struct {
        const char* a;
        const char* b;
        bool caseSensitive;
        bool equal;
    } cases[] = {
        {"abc", "ABC", false, true},
        {"abc", "ABC", true, false},
        {"\xC9t\xE9", "\xE9T\xC9", false, true},
        {"\x8A\x9F", "\x9A\xFF", false, true},
        {"abc", "abd", false, false},
        {"", "", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CIntlSupport::StrEqual(c.a, c.b, c.caseSensitive), c.equal) << c.a << " " << c.b;
    EXPECT_LT(CIntlSupport::StrComp("abc", "abd"), 0);
    EXPECT_GT(CIntlSupport::StrCompP("b", "a"), 0);
    EXPECT_EQ(CIntlSupport::StrComp("same", "same"), 0);
    // Comparing works without Initialize and must not initialize anything as a side effect.
    EXPECT_FALSE(CIntlSupport::IsInitialized());
}

TEST(IntlSupport, InputMethodCallsAnswerAsWithoutAnEditor)
{
    EXPECT_TRUE(CIntlSupport::SetImeShowStatus(true));
    EXPECT_FALSE(CIntlSupport::ResolveIme(true));
    EXPECT_TRUE(CIntlSupport::SetImeFont(nullptr));
}
