// The process-wide track descriptions: fifteen text lists of "tldescriptions.dat", one per animated
// class, one text per track. Loaded when the interface files open, freed with the palettes. Main
// thread only.
#pragma once

#include <cstdint>

class CMemBlock;

// Number of description lists (0 to 14).
inline constexpr int32_t kTimelineDescriptionLists = 15;

// Opens folder + "tldescriptions.dat" below the program's folder and every list; 0, 9 when an
// environment or list cannot be made, or the error of the file or of a damaged list. Lists already
// loaded are freed first.
[[nodiscard]] int32_t LoadTimelineDescriptions(const char* folder);
// Frees the lists and the file. 0.
int32_t FreeTimelineDescriptions();
// Copies text item of list into block, with its terminator. 6 for a list that is not loaded or an
// item past its end, 9 when the block cannot grow, or the error of a failed hold.
[[nodiscard]] int32_t TimelineDescription(int32_t list, uint32_t item, CMemBlock& block);
