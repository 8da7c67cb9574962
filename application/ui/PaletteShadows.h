// The five drop shadow pictures of the program's palettes, loaded from the application resource
// file and kept for the whole run as pure masks: black with alpha 255 minus the picture's red
// value (white clear, black opaque).
#pragma once

#include <cstdint>

class CImage;

// Loads "left shadow", "top shadow", "corner shadow", "right shadow" and "bottom shadow" in that
// order and turns each into its mask; the first failure ends it with its error (9 when a picture
// cannot be held), the pictures loaded before staying.
int32_t CreatePaletteShadows();
// Deletes the pictures; 0.
int32_t DeletePaletteShadows();

enum EPaletteShadow { kShadowLeft, kShadowTop, kShadowCorner, kShadowRight, kShadowBottom, kShadowCount };
// The picture, or null while it is not loaded.
CImage* PaletteShadow(EPaletteShadow which);
