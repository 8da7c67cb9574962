/*
 * Splits a text table into keyword lines, converts single words on request, and writes finished
 * bytes out. ReadTable does the parsing and ReadNamedLine searches its result; the Table functions
 * then work on one STableLine, whose number lets their errors point to the source line. Failures
 * return false with a reason in why.
 */
#include "tools/skydata/TableReader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

bool ReadTable(const std::string& path, std::vector<STableLine>& lines, std::string& why)
{
    std::ifstream in(path);
    if (!in) {
        why = path + ": cannot be read";
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counts blank and comment lines too, so the number matches the file.
        ++number;
        if (const size_t hash = text.find('#'); hash != std::string::npos)
            text.erase(hash);
        std::istringstream words(text);
        STableLine line;
        line.number = number;
        if (!(words >> line.keyword))
            continue;
        for (std::string word; words >> word;)
            line.words.push_back(word);
        lines.push_back(line);
    }
    return true;
}

bool ReadNamedLine(const std::string& path, const std::string& keyword, const std::string& name,
    STableLine& line, std::string& why)
{
    std::vector<STableLine> lines;
    if (!ReadTable(path, lines, why))
        return false;
    const STableLine* found = nullptr;
    // No early exit: a later duplicate overrides an earlier one.
    for (const STableLine& each : lines)
        if (each.keyword == keyword && !each.words.empty() && each.words[0] == name)
            found = &each;
    if (found == nullptr) {
        why = path + ": no " + keyword + " " + name;
        return false;
    }
    line = *found;
    return true;
}

bool TableNumber(const STableLine& line, size_t i, double& value, std::string& why)
{
    if (i < line.words.size()) {
        const char* text = line.words[i].c_str();
        char* end = nullptr;
        value = std::strtod(text, &end);
        // Rejects a word with no number, trailing characters as in "12km", and "inf", "nan" or an
        // overflow such as 1e999. By then value is already overwritten.
        if (end != text && *end == '\0' && std::isfinite(value))
            return true;
    }
    // Words count from 1 after the keyword, so i = 0 is reported as word 1.
    why = "line " + std::to_string(line.number) + ": \"" + line.keyword + "\" needs a number as word "
        + std::to_string(i + 1);
    return false;
}

bool TableColour(const STableLine& line, size_t i, uint32_t& colour, std::string& why)
{
    // Unlike TableNumber, this does not check i; the caller must know the word exists, for
    // instance through TableWords.
    const std::string& word = line.words[i];
    char* end = nullptr;
    const unsigned long value = std::strtoul(word.c_str(), &end, 16);
    if (word.size() == 8 && *end == '\0') {
        colour = uint32_t(value);
        return true;
    }
    why = "line " + std::to_string(line.number) + ": a colour is AARRGGBB";
    return false;
}

std::string TableText(const STableLine& line, size_t first)
{
    std::string text;
    // Blanks that ran together in the file come back as one; first past the end gives an empty
    // text.
    for (size_t i = first; i < line.words.size(); ++i)
        text += (i > first ? " " : "") + line.words[i];
    return text;
}

bool TableWords(const STableLine& line, size_t count, std::string& why)
{
    if (line.words.size() == count)
        return true;
    why = "line " + std::to_string(line.number) + ": \"" + line.keyword + "\" takes " + std::to_string(count)
        + " values";
    return false;
}

bool WriteWhole(const std::string& path, const std::vector<unsigned char>& bytes, std::string& why)
{
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        why = temporary + ": cannot be written";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing comes first so it happens even after a short write, and because buffered bytes may
    // fail only then. A failure up to here leaves the old file at path untouched.
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        why = path + ": cannot be written";
        return false;
    }
    return true;
}
