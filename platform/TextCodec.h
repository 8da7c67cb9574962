// Text conversion between the framework's byte encodings and UTF-16 code units (machine order), over
// the C library's iconv, and the user's locale for collation and the decimal separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class ETextCodec { kUtf8, kWindows1252, kCp932 };

// Converts the NUL-terminated text into at most outUnits - 1 code units, cut at a whole character,
// and terminates it (nothing is written when outUnits is 0). Bytes the codec does not define become
// the code unit of the same value, so every Windows-1252 byte comes back. Answers the units written.
size_t CodecToUtf16(ETextCodec codec, const char* in, uint16_t* out, size_t outUnits);
// The reverse into at most outBytes - 1 bytes; characters the codec cannot show become '?'.
size_t CodecFromUtf16(ETextCodec codec, const uint16_t* in, char* out, size_t outBytes);

// The collation order of two UTF-8 texts in the user's locale: negative, 0 or positive.
int LocaleCollate(const char* a, const char* b);
// The first character of the user's locale's decimal separator ('.' when it has none).
char LocaleRadix();

// The 8-bit encoding of the program's own text: Windows-1252, code page 932 in the Kanji mode.
void SetSystemCodec(ETextCodec codec);
ETextCodec SystemCodec();
// System-encoded text as UTF-8, for what leaves the program (window titles, standard error, file
// names), and UTF-8 from outside in the system encoding.
std::string SystemToUtf8(const char* text);
std::string Utf8ToSystem(const char* text);
