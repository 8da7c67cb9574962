// Every text the interface files are built from shows in the program's encoding: the quoted texts
// of the manifests (text lists, element texts, captions) and of the art sources are UTF-8 and lie
// within Windows-1252, the Latin table the program converts its own text with.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSources = std::filesystem::path(T55_TEST_SOURCE_DIR) / ".." / "data" / "src";

// The characters Windows-1252 puts at 0x80 .. 0x9F; the rest of its range is Latin-1's.
constexpr char32_t kHighPunctuation[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
    0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};

bool InWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    for (const char32_t p : kHighPunctuation)
        if (p == c)
            return true;
    return false;
}

// Whether the UTF-8 text is well formed and every character lies in Windows-1252.
bool ShowsInProgramEncoding(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i]);
        const size_t length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6          ? 2
            : (lead >> 4) == 0xE          ? 3
            : (lead >> 3) == 0x1E         ? 4
                                          : 0;
        if (length == 0 || i + length > text.size())
            return false;
        char32_t c = length == 1 ? lead : char32_t(lead & (0x7F >> length));
        for (size_t k = 1; k < length; ++k) {
            const auto next = uint8_t(text[i + k]);
            if ((next >> 6) != 0x2)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        if (!InWindows1252(c))
            return false;
        i += length;
    }
    return true;
}

// The texts between double quotes of the lines that are not comments, with their place.
std::vector<std::string> Refused(const std::filesystem::path& file)
{
    std::vector<std::string> refused;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        for (size_t open = line.find('"'); open != std::string::npos;) {
            const size_t close = line.find('"', open + 1);
            if (close == std::string::npos)
                break;
            const std::string text = line.substr(open + 1, close - open - 1);
            if (!ShowsInProgramEncoding(text))
                refused.push_back(file.string() + ":" + std::to_string(number) + ": \"" + text + "\"");
            open = line.find('"', close + 1);
        }
    }
    return refused;
}

} // namespace

TEST(InterfaceTexts, TheCheckRefusesWhatTheEncodingCannotShow)
{
    const struct {
        const char* text;
        bool shown;
    } cases[] = {{"Page Setup", true}, {"Rotation (\xC2\xB0)", true},
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D", true}, {"\xD0\x9E\xD1\x82\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0", false},
        {"\xE2\x86\x92", false}, {"\xC3", false}, {"\xFF", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ShowsInProgramEncoding(c.text), c.shown) << c.text;
}

TEST(InterfaceTexts, EveryTextOfTheInterfaceSourcesShowsInTheProgramsEncoding)
{
    std::vector<std::string> refused;
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSources)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".manifest" && extension != ".txt"))
            continue;
        ++files;
        for (std::string& place : Refused(entry.path()))
            refused.push_back(std::move(place));
    }
    EXPECT_GT(files, 20U);
    std::string list;
    for (const std::string& place : refused)
        list += place + "\n";
    EXPECT_TRUE(refused.empty()) << "texts outside the program's encoding:\n" << list;
}
