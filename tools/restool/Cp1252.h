// Conversions between UTF-8 and Windows-1252, the 8-bit encoding of every text the system stores.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Converts UTF-8 text; false with the reason in why for malformed UTF-8, a NUL character or a
// character that Windows-1252 cannot hold (out is then unspecified).
bool Utf8ToCp1252(std::string_view in, std::string& out, std::string& why);
// Every byte has a character: the five bytes Windows-1252 leaves undefined become the C1 controls
// of the same value.
std::string Cp1252ToUtf8(std::string_view in);
// Appends the UTF-8 bytes of one character up to U+FFFF.
// The character of one byte; 0 for the five bytes Windows-1252 leaves undefined.
char32_t Cp1252ToUnicode(uint8_t byte);
void AppendUtf8(char32_t c, std::string& out);
