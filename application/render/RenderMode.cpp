/*
 * Defines the program-wide mode word, which starts with all bits clear.
 */
#include "application/render/RenderMode.h"

uint32_t RenderModeWord = 0;
