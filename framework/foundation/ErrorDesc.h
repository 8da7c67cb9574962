// The user's text of a result code.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the text of the code into buffer (at most size bytes, always NUL-terminated) and returns
// the buffer. Needs a valid application object; ends the program through Fatality_ otherwise.
char* PelixErrorDesc_(int32_t code, char* buffer, size_t size);

// Writes the text of a row into buffer (at most size bytes, always NUL-terminated): item of the
// application's text list "errors_" when it has one, builtIn otherwise. The text lists live above
// this layer, so they install the lookup; until then (or after a null) the built-in texts are used.
using PelixErrorTextP = void (*)(uint32_t item, const char* builtIn, char* buffer, size_t size);
void PelixSetErrorTextP_(PelixErrorTextP proc);
