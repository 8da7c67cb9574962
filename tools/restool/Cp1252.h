// Conversions of UTF-8 text into Windows-1252, the 8-bit encoding of the system's texts, and into
// UTF-16, the encoding of 16-bit text lists and strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Converts UTF-8 text; false with the reason in why for malformed UTF-8, a NUL character or a
// character that Windows-1252 cannot hold (out is then unspecified).
bool Utf8ToCp1252(std::string_view in, std::string& out, std::string& why);
// The same into UTF-16 code units (characters past U+FFFF as surrogate pairs); false for malformed
// UTF-8 or a NUL character.
bool Utf8ToUtf16(std::string_view in, std::u16string& out, std::string& why);
// UTF-16 code units as UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view in);
// Every byte has a character: the five bytes Windows-1252 leaves undefined become the C1 controls
// of the same value.
std::string Cp1252ToUtf8(std::string_view in);
// The character of one byte; 0 for the five bytes Windows-1252 leaves undefined.
char32_t Cp1252ToUnicode(uint8_t byte);
// Appends the UTF-8 bytes of one character.
void AppendUtf8(char32_t c, std::string& out);
