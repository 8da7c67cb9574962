// The user's text of a result code.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the text of the code into buffer (at most size bytes, always NUL-terminated) and returns
// the buffer. Needs a valid application object; ends the program through Fatality_ otherwise.
char* PelixErrorDesc_(int32_t code, char* buffer, size_t size);
