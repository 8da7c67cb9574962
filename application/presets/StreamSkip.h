// Reading and dropping bytes of a preset stream, for the unused ends of headers and blocks.
#pragma once

#include <cstdint>

class IPStream;

// Reads exactly count bytes in pieces of at most kSkipPiece; throws the stream's CRead_Error when the
// file ends first, so a declared size beyond the file ends the skip.
void SkipStreamBytes(IPStream& stream, uint32_t count);

inline constexpr uint32_t kSkipPiece = 16000;
