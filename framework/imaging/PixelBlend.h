// Free functions on single 32-bit ARGB pixels (straight, not premultiplied): channel extraction,
// pixel arithmetic, icon fading and colouring, and the blend modes. In a mode the source (top) is
// the first argument and the destination (base) the second; every mode keeps the destination's alpha.
// Suffixes: FS is full strength (the source alpha a is ignored); _ weights by a with no special
// cases; no suffix returns the destination at a = 0 and the full-strength result at a = 255.
#pragma once

#include <cstdint>

// The mask of the red and blue channels, under which red and blue blend as one packed pair.
inline constexpr uint32_t kRedBlueMask = 0x00FF00FF;

uint32_t AlphaByte(uint32_t p);
uint32_t RedByte(uint32_t p);
uint32_t GreenByte(uint32_t p);
uint32_t BlueByte(uint32_t p);
uint32_t Byte0(uint32_t p);
uint32_t Byte1(uint32_t p);
uint32_t Byte2(uint32_t p);
uint32_t Byte3(uint32_t p);
// The arguments must be 0..255; they are not masked.
uint32_t MakeRGB(uint32_t r, uint32_t g, uint32_t b);

// Inversions, scales (k 0..256), screens (k 0..256) and fades toward middle gray (k 0..255).
// The forms with an underscore set alpha (0, or 255 for PixScreen_); the others keep it.
uint32_t PixInv_(uint32_t p);
uint32_t PixInv(uint32_t p);
uint32_t PixMult_(uint32_t p, uint32_t k);
uint32_t PixMult(uint32_t p, uint32_t k);
uint32_t PixScreen_(uint32_t p, uint32_t k);
uint32_t PixScreen(uint32_t p, uint32_t k);
uint32_t PixFade_(uint32_t p, uint32_t k);
uint32_t PixFade(uint32_t p, uint32_t k);
// Red, green and blue 0; alpha ((alpha(p) + 1) * alpha(q)) >> 8.
uint32_t AlphaMult(uint32_t p, uint32_t q);
// p over q with weight w (0..256): PixelBlend blends the colour and sets alpha 255, AlphaBlend blends
// all four channels. mask is kRedBlueMask.
uint32_t PixelBlend(uint32_t p, uint32_t q, uint32_t w, uint32_t mask);
uint32_t AlphaBlend(uint32_t p, uint32_t q, uint32_t w, uint32_t mask);
// Colour and coverage from a rendering over black (first) and over white (second); the alpha comes
// from the red channel.
uint32_t ExtrMask(uint32_t first, uint32_t second);
// pix scaled by amount (0..256) and laid over back by the alpha that remains; back's alpha is kept.
uint32_t IconFade(uint32_t pix, uint32_t back, uint32_t amount);
// Recolours an icon pixel from a 256-entry table indexed by its blue byte; alpha 240..255 marks the
// pixels to recolour, 241..254 mixing less and less.
uint32_t IconColorize(uint32_t p, const uint32_t* table);

uint32_t IVBlendFS(uint32_t s, uint32_t d);
uint32_t IVBlend_(uint32_t s, uint32_t d, uint32_t mask);
uint32_t IVBlend(uint32_t s, uint32_t d);
uint32_t IVMultiplyFS(uint32_t s, uint32_t d);
uint32_t IVMultiply_(uint32_t s, uint32_t d);
uint32_t IVMultiply(uint32_t s, uint32_t d);
uint32_t IVScreenFS(uint32_t s, uint32_t d);
uint32_t IVScreen_(uint32_t s, uint32_t d);
uint32_t IVScreen(uint32_t s, uint32_t d);
uint32_t IVAddFS(uint32_t s, uint32_t d);
uint32_t IVAdd_(uint32_t s, uint32_t d);
uint32_t IVAdd(uint32_t s, uint32_t d);
uint32_t IVSubFS(uint32_t s, uint32_t d);
uint32_t IVSub_(uint32_t s, uint32_t d);
uint32_t IVSub(uint32_t s, uint32_t d);
uint32_t IVAddNormFS(uint32_t s, uint32_t d);
uint32_t IVAddNorm_(uint32_t s, uint32_t d);
uint32_t IVAddNorm(uint32_t s, uint32_t d);
uint32_t IVSubNormFS(uint32_t s, uint32_t d);
uint32_t IVSubNorm_(uint32_t s, uint32_t d);
uint32_t IVSubNorm(uint32_t s, uint32_t d);
uint32_t IVLightenFS(uint32_t s, uint32_t d);
uint32_t IVLighten_(uint32_t s, uint32_t d);
uint32_t IVLighten(uint32_t s, uint32_t d);
uint32_t IVDarkenFS(uint32_t s, uint32_t d);
uint32_t IVDarken_(uint32_t s, uint32_t d);
uint32_t IVDarken(uint32_t s, uint32_t d);
uint32_t IVProceduralFS(uint32_t s, uint32_t d);
uint32_t IVProcedural_(uint32_t s, uint32_t d);
uint32_t IVProcedural(uint32_t s, uint32_t d);
uint32_t IVReverseFS(uint32_t s, uint32_t d);
uint32_t IVReverse_(uint32_t s, uint32_t d);
uint32_t IVReverse(uint32_t s, uint32_t d);
uint32_t IVDifferenceFS(uint32_t s, uint32_t d);
uint32_t IVDifference_(uint32_t s, uint32_t d);
uint32_t IVDifference(uint32_t s, uint32_t d);
uint32_t IVDifference2FS(uint32_t s, uint32_t d);
uint32_t IVDifference2_(uint32_t s, uint32_t d);
uint32_t IVDifference2(uint32_t s, uint32_t d);
uint32_t IVExtrapolateFS(uint32_t s, uint32_t d);
uint32_t IVExtrapolate_(uint32_t s, uint32_t d);
uint32_t IVExtrapolate(uint32_t s, uint32_t d);
uint32_t IVSimilarityFS(uint32_t s, uint32_t d);
uint32_t IVSimilarity_(uint32_t s, uint32_t d);
uint32_t IVSimilarity(uint32_t s, uint32_t d);
uint32_t IVColorOnlyFS(uint32_t s, uint32_t d);
uint32_t IVColorOnly_(uint32_t s, uint32_t d);
uint32_t IVColorOnly(uint32_t s, uint32_t d);
uint32_t IVLuminosityFS(uint32_t s, uint32_t d);
uint32_t IVLuminosity_(uint32_t s, uint32_t d);
uint32_t IVLuminosity(uint32_t s, uint32_t d);

// Channel masks: FS copies the named channels of s; _ (and the plain form, the same function) blends
// them by a, red and green taking the carry of the destination's lower channels, so they can come
// out one higher than a per-channel blend.
uint32_t IVRedMaskFS(uint32_t s, uint32_t d);
uint32_t IVRedMask_(uint32_t s, uint32_t d);
uint32_t IVRedMask(uint32_t s, uint32_t d);
uint32_t IVGreenMaskFS(uint32_t s, uint32_t d);
uint32_t IVGreenMask_(uint32_t s, uint32_t d);
uint32_t IVGreenMask(uint32_t s, uint32_t d);
uint32_t IVBlueMaskFS(uint32_t s, uint32_t d);
uint32_t IVBlueMask_(uint32_t s, uint32_t d);
uint32_t IVBlueMask(uint32_t s, uint32_t d);
uint32_t IVCyanMaskFS(uint32_t s, uint32_t d);
uint32_t IVCyanMask_(uint32_t s, uint32_t d);
uint32_t IVCyanMask(uint32_t s, uint32_t d);
uint32_t IVMagentaMaskFS(uint32_t s, uint32_t d);
uint32_t IVMagentaMask_(uint32_t s, uint32_t d);
uint32_t IVMagentaMask(uint32_t s, uint32_t d);
uint32_t IVYellowMaskFS(uint32_t s, uint32_t d);
uint32_t IVYellowMask_(uint32_t s, uint32_t d);
uint32_t IVYellowMask(uint32_t s, uint32_t d);
