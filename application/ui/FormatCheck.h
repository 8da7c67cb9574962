// Whether a format text read from a data file asks for exactly the arguments the code passes, so
// that a translated text cannot read past them or read them as the wrong kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// kinds lists the conversions in order: 'f' a double (f, F, e, E, g, G, also after an l), 'd' an int
// (d, i, u, x, X), 'l' a long (the same with an l before it), 's' a string, 'c' a character. Flags,
// width and precision are digits and "-+ #.0"; a '*' or any other conversion refuses the format;
// "%%" stands for itself.
bool FormatTakes(const char* format, const char* kinds);

// Item of the application's text list "special text" into out when FormatTakes accepts it for kinds
// ("" for a text without conversions); else fallback (also when the list cannot be read).
void SpecialText(uint32_t item, const char* kinds, const char* fallback, char* out, size_t size);

// The text of a format that FormatTakes accepted for these arguments (or a built-in one) into out,
// cut to size.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template<typename... Args> void FormatChecked(char* out, size_t size, const char* format, Args... args)
{
    std::snprintf(out, size, format, args...);
}
#pragma GCC diagnostic pop
