// The resource-type texts of the framework's own resource classes.
#pragma once

// Gives each resource class the text that forms the type part of its resource references. Shared
// set-up treats two references as the same resource only when the identities are equal and strcmp
// finds the whole type texts equal, so case and length count: "elem" and "Elem" would be two
// types. Most texts have four characters, the length that ReadOnlyListStorage compares at the
// start of a block, but "ImageIV32ARGB", "SpGradient" and "OutlineFont" are longer.
inline constexpr const char* kCIxTextResType = "ixtx";
inline constexpr const char* kCIxColorResType = "ixco";
inline constexpr const char* kCIxImageResType = "ixim";
inline constexpr const char* kCImageResType = "ImageIV32ARGB";
inline constexpr const char* kCSpGradientResType = "SpGradient";
inline constexpr const char* kCOutlineFontResType = "OutlineFont";
inline constexpr const char* kCFoStyleResType = "fost";
inline constexpr const char* kCCanvasResType = "canv";
inline constexpr const char* kCImCanvasResType = "imca";
inline constexpr const char* kCTeCanvasResType = "teca";
inline constexpr const char* kCHoCanvasResType = "hoca";
inline constexpr const char* kCElementResType = "elem";
inline constexpr const char* kCCoElementResType = "coel";
inline constexpr const char* kCImElementResType = "imel";
inline constexpr const char* kCTxElementResType = "txel";
inline constexpr const char* kCTeElementResType = "teel";
inline constexpr const char* kCRmElementResType = "rmel";
inline constexpr const char* kCRsElementResType = "rsel";
inline constexpr const char* kCPaElementResType = "pael";
inline constexpr const char* kCSeElementResType = "seel";
inline constexpr const char* kCElRegistryResType = "eset";
inline constexpr const char* kCPositionerResType = "posi";
