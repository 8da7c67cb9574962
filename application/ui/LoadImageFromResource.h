// A picture of an open resource file as a free-standing image in the application's spool
// environment, so that the caller may close the file at once and keep the picture. The moon picture,
// the palettes' shadows and the terrain editor's pictures load this way. Main thread only.
#pragma once

#include <cstdint>

class CImage;
class CImCreation;
class CImParms;

// image: the new image, which the caller deletes; null on failure. creation names the open resource
// file and the size, parms the picture (its image resource reference). The file is checked first:
// 15 when it is missing, closed or not valid, 14 when it is no resource environment, 16 when it
// lives in another memory pool than the spool environment; then 9 without memory for the image, 13
// when the image is not valid; else the framework's error of the picture's or the move's last
// result. Nothing is left behind on failure.
[[nodiscard]] int32_t LoadImageFromResource(
    CImage*& image, const CImCreation& creation, const CImParms& parms);
