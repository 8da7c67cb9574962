/*
 * Checks the typed readers that pick "name=value" parameters out of a list of texts. Text 0 holds
 * the procedure's own specification, so parameters start at text 1. The readers share one pattern:
 * they look the name up, convert its value, and store the caller's default when there is nothing
 * usable. The returned code tells whether that counts as an error, which differs between numbers,
 * flags and strings.
 */
#include "framework/spool/PdProc.h"

#include "framework/foundation/ResultCodes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Keeps its own copies of the texts, so the pointers it returns stay good as long as the list
// lives, even if it was built from temporaries.
class Texts : public CPdTexts {
public:
    Texts(std::initializer_list<const char*> texts)
        : m_texts(texts.begin(), texts.end())
    {
    }
    uint32_t Count() const override { return uint32_t(m_texts.size()); }
    const char* Text(uint32_t index) const override { return m_texts[index].c_str(); }

private:
    std::vector<std::string> m_texts;
};

// Makes the lookup shared by the readers callable from the tests.
class Readers : public CPdProc {
public:
    using CPdProc::param_;
};

const Texts kList {"frag|doit", "size=12", "mode=on", "title=Hello"};

} // namespace

TEST(PdProc, ReadersReadTheirParameters)
{
    int32_t size = 0;
    EXPECT_EQ(CPdProc::int32_(kList, "size", size, 0, true), 0);
    EXPECT_EQ(size, 12);
    uint8_t mode = 0;
    EXPECT_EQ(CPdProc::flag_(kList, "mode", mode, 0, true), 0);
    EXPECT_EQ(mode, 1);
    char title[CPdProc::kStringSize];
    EXPECT_EQ(CPdProc::string_(kList, "title", title, "none", true), 0);
    EXPECT_STREQ(title, "Hello");
}

TEST(PdProc, MissingParameterKeepsDefaultUnlessRequired)
{
    int16_t depth = 0;
    EXPECT_EQ(CPdProc::int16_(kList, "depth", depth, 5, false), 0);
    EXPECT_EQ(depth, 5);
    // Reset so that the next check proves the default is stored again even when the call reports
    // an error.
    depth = 0;
    EXPECT_EQ(CPdProc::int16_(kList, "depth", depth, 5, true), kErrNotFound);
    EXPECT_EQ(depth, 5);
    char title[CPdProc::kStringSize];
    EXPECT_EQ(CPdProc::string_(kList, "subtitle", title, "none", true), kErrNotFound);
    EXPECT_STREQ(title, "none");
}

struct IntegerCase {
    const char* text;
    int32_t int32;
    int16_t int16;
    uint32_t uint32;
};

void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << c.text;
}

class PdProcIntegers : public testing::TestWithParam<IntegerCase> { };

TEST_P(PdProcIntegers, ReadLikeTheScanner)
{
    const IntegerCase& c = GetParam();
    const Texts list {"f|p", c.text};
    int32_t i32 = -99;
    int16_t i16 = -99;
    uint32_t u32 = 99;
    EXPECT_EQ(CPdProc::int32_(list, "size", i32, -99, true), 0);
    EXPECT_EQ(CPdProc::int16_(list, "size", i16, -99, true), 0);
    EXPECT_EQ(CPdProc::uint32_(list, "size", u32, 99, true), 0);
    EXPECT_EQ(i32, c.int32);
    EXPECT_EQ(i16, c.int16);
    EXPECT_EQ(u32, c.uint32);
}

// The prefix sets the base, so 010 is octal 8, and reading stops at the first character that
// doesn't fit, as in "7 apples". Values too wide for the target keep their low bits: 70000 - 65536
// gives 4464 in 16 bits, and -12 read as unsigned is 0xFFFFFFF4.
INSTANTIATE_TEST_SUITE_P(Values, PdProcIntegers,
    testing::Values(IntegerCase {"size=0x1F", 31, 31, 31}, IntegerCase {"size=010", 8, 8, 8},
        IntegerCase {"size=-12", -12, -12, 0xFFFFFFF4u}, IntegerCase {"size= 7 apples", 7, 7, 7},
        IntegerCase {"size=70000", 70000, 4464, 70000}, IntegerCase {"size=0xFFFFFFFF", -1, -1, 0xFFFFFFFFu},
        // Not a number, and an empty value: the default stays.
        IntegerCase {"size=many", -99, -99, 99}, IntegerCase {"size=", -99, -99, 99}));

TEST(PdProc, RealsReadDecimalValues)
{
    const Texts list {"f|p", "gain=0.1", "bad=x"};
    float f = 0;
    double d = 0;
    EXPECT_EQ(CPdProc::real_(list, "gain", f, 2.0f, true), 0);
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(CPdProc::lreal_(list, "gain", d, 2.0, true), 0);
    EXPECT_EQ(d, 0.1);
    // An unreadable number quietly gives the default with result 0, whereas an unreadable flag is
    // reported as an error.
    EXPECT_EQ(CPdProc::lreal_(list, "bad", d, 2.0, true), 0);
    EXPECT_EQ(d, 2.0);
}

TEST(PdProc, FlagWordsAreExactAndCaseSensitive)
{
    // The default of 7 is neither on nor off, so finding it in the flag proves that "On" and "onx"
    // were not taken for a value.
    const Texts list {"f|p", "a=yes", "b=off", "c=true", "d=0", "e=On", "f=onx"};
    const struct {
        const char* name;
        int32_t result;
        uint8_t value;
    } cases[] = {{"a", 0, 1}, {"b", 0, 0}, {"c", 0, 1}, {"d", 0, 0}, {"e", kErrInvalidFormat, 7},
        {"f", kErrInvalidFormat, 7}};
    for (const auto& c : cases) {
        uint8_t flag = 0;
        EXPECT_EQ(CPdProc::flag_(list, c.name, flag, 7, true), c.result) << c.name;
        EXPECT_EQ(flag, c.value) << c.name;
    }
}

TEST(PdProc, LookupSkipsLongerNamesAndRefusesBareNames)
{
    // "sizeX=3" begins with the wanted name, but no "=" follows it directly, so the search goes on
    // to the next text.
    const Texts prefix {"f|p", "sizeX=3", "size=4"};
    int32_t size = 0;
    EXPECT_EQ(CPdProc::int32_(prefix, "size", size, 0, true), 0);
    EXPECT_EQ(size, 4);
    const Texts bare {"f|p", "size", "size=4"};
    // A name without "=" ends the search with an error, even though the parameter is optional and
    // a proper "size=4" comes later.
    EXPECT_EQ(CPdProc::int32_(bare, "size", size, 9, false), kErrInvalidFormat);
    EXPECT_EQ(size, 9);
    uint8_t flag = 0;
    EXPECT_EQ(CPdProc::flag_(bare, "size", flag, 0, false), kErrInvalidFormat);
}

TEST(PdProc, ParamNeedsANameAndParameterTexts)
{
    // Both start with leftover values to show that a failed lookup clears them.
    const char* value = "x";
    uint32_t length = 5;
    EXPECT_EQ(Readers::param_(kList, "", value, length), kErrParam);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(Readers::param_(Texts {}, "size", value, length), kErrParam);
    // A list with only text 0 is well formed but has no parameters, so the name is merely not
    // found. An empty list is a wrong argument.
    EXPECT_EQ(Readers::param_(Texts {"f|p"}, "size", value, length), kErrNotFound);
    EXPECT_EQ(Readers::param_(kList, "title", value, length), 0);
    EXPECT_STREQ(value, "Hello");
    EXPECT_EQ(length, 5u);
    // The value runs to the end of the text, later "=" included.
    const Texts equals {"f|p", "eq=a=b"};
    EXPECT_EQ(Readers::param_(equals, "eq", value, length), 0);
    EXPECT_STREQ(value, "a=b");
}

TEST(PdProc, StringsOverTheBufferKeepTheDefault)
{
    // 255 characters and the terminator just fill the buffer. With 256 the value is refused as a
    // whole and the default is stored, not a shortened value.
    const std::string longest = "s=" + std::string(255, 'x');
    const std::string tooLong = "t=" + std::string(256, 'y');
    const Texts list {"f|p", longest.c_str(), tooLong.c_str()};
    char out[CPdProc::kStringSize];
    EXPECT_EQ(CPdProc::string_(list, "s", out, "d", true), 0);
    EXPECT_EQ(std::string(out), std::string(255, 'x'));
    EXPECT_EQ(CPdProc::string_(list, "t", out, "d", true), kErrTooMany);
    EXPECT_STREQ(out, "d");
    // A default longer than the buffer is cut, never overrun.
    const std::string longDefault(400, 'z');
    EXPECT_EQ(CPdProc::string_(list, "none", out, longDefault.c_str(), false), 0);
    EXPECT_EQ(std::string(out), std::string(255, 'z'));
}
