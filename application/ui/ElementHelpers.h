// Helpers the windows share for their elements. So far the mouse pointer: the program remembers the
// pointer kind (0 = none or the arrow) and the pointer name (at most 255 characters, empty = none)
// it last set, so that setting the same one again does nothing.
#pragma once

#include <cstdint>

// Kind 0 the arrow, 1 the wait pointer, 2 the I-beam, any other the program's cursor resource of that
// number when there is one. With show a hidden pointer is shown again.
void SetPointerKind(int32_t kind, uint8_t show);
// Null or empty: the arrow. Otherwise the program's cursor resource of that name when there is one.
void SetPointerByName(const char* name, uint8_t show);
int32_t RememberedPointerKind();
const char* RememberedPointerName();
