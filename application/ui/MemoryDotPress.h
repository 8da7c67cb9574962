// The press of a memory dot as the labs' dot rows take it: dots are image elements whose image list
// holds their three looks, 0 empty, 1 filled and 2 current, and whose user datum 0 is their number;
// one pointer per row remembers the current dot.
#pragma once

#include "framework/elements/Element.h"

#include <cstdint>

class CImElement;

// Entry index made the list's current entry and shown, redrawn; nothing without such an entry.
void ShowListEntry(CImElement* element, uint32_t index);
// With Option dot 0 beeps and ends (0); another dot shows image 0 and, when it is the current one,
// no dot is current. Without Option it shows image 2 and becomes current, the previous current dot
// back at image 1. Then a click (value: the number; first data word: the Option state) goes to the
// dot's notification, whose answer is returned.
int32_t PressMemoryDot(CElement* self, CImElement*& current);
