// The generator's tables: UTF-8 text read line by line, a keyword and numbers per line, "#" to the
// end of a line a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct STableLine {
    int number = 0;
    std::string keyword;
    std::vector<std::string> words;
};

// The lines of the file that hold anything; false with the reason in why.
bool ReadTable(const std::string& path, std::vector<STableLine>& lines, std::string& why);
// The file's last line of the keyword whose first word is name; false with the reason in why.
bool ReadNamedLine(const std::string& path, const std::string& keyword, const std::string& name,
    STableLine& line, std::string& why);
// Word i of line as a number; false with the reason (naming the line) in why.
bool TableNumber(const STableLine& line, size_t i, double& value, std::string& why);
// Word i of line as a colour AARRGGBB (eight hexadecimal digits); false with the reason in why.
bool TableColour(const STableLine& line, size_t i, uint32_t& colour, std::string& why);
// The words from first on as one text, a blank between each two.
std::string TableText(const STableLine& line, size_t first);
// The line has exactly count words after its keyword; else false with the reason in why.
bool TableWords(const STableLine& line, size_t count, std::string& why);
// Writes bytes to path through a file beside it renamed over it when complete.
bool WriteWhole(const std::string& path, const std::vector<unsigned char>& bytes, std::string& why);
