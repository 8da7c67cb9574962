// The five drop shadow pictures of the program's palettes, loaded from the application resource
// file and kept for the whole run as pure masks: black with alpha 255 minus the picture's red
// value (white clear, black opaque).
#pragma once

#include <cstdint>

class CImage;

// Loads "left shadow", "top shadow", "corner shadow", "right shadow" and "bottom shadow" in that
// order and turns each into its mask; the first failure ends it with its error (9 when a picture
// cannot be held), the pictures loaded before staying.
[[nodiscard]] int32_t CreatePaletteShadows();
// Deletes the pictures; 0.
int32_t DeletePaletteShadows();

enum EPaletteShadow { kShadowLeft, kShadowTop, kShadowCorner, kShadowRight, kShadowBottom, kShadowCount };
// The picture, or null while it is not loaded.
CImage* PaletteShadow(EPaletteShadow which);
// The mask blended over the strip's image with its top-left at (x, y), resampled to (width, height)
// first unless it has that size already; nothing for an empty size.
void BlendPaletteShadow(CImage* strip, CImage* mask, int32_t x, int32_t y, int32_t width, int32_t height);
