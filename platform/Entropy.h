// Random bytes from the operating system's entropy source.
#pragma once

#include <cstddef>

// Fills all n bytes; false (bytes unspecified) when the source cannot be read.
bool SysRandomBytes(void* out, size_t n);
