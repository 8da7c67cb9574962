// The image element record ("imel", 212 bytes) that stands beside an element's 'elem' record: its
// layout, its flag bits and its storage procedure. Numbers are stored big-endian; names are texts of
// at most 31 characters in 32-byte fields, read only through Text, which never passes the field.
#pragma once

#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CImElRecord {
public:
    static constexpr uint32_t kSize = 212;
    static constexpr const char* kType = "imel";
    static constexpr const char* kVersion = "0100";
    static constexpr uint32_t kNameBytes = 32;

    // Offsets of the fields.
    enum : uint32_t {
        kImageNumber = 24,
        kImageName = 28,
        kIxImageNumber = 60,
        kIxImageName = 64,
        kIndex = 96,
        kReservedNumber = 100,
        kLogicalOrigin = 136,
        kLogicalOriginMap = 144,
        kImageLayer = 152,
        kShadowOffset = 156,
        kShadowBlur = 164,
        kShadowOpacity = 168,
        kShadowLayer = 172,
        kGlowOffset = 176,
        kGlowBlur = 184,
        kGlowOpacity = 188,
        kGlowColor = 192,
        kGlowLayer = 196,
        kOpacity = 200,
        kOpacityTest = 207,
        kFlags = 208,
    };
    // Bits of the flags word.
    enum : uint32_t {
        kHasImage = 1u << 0,
        kImageByName = 1u << 1,
        kImageShared = 1u << 2,
        kImageResource = 1u << 3,
        kImageOwnReference = 1u << 4,
        kAutoDestroy = 1u << 5,
        kHasShadow = 1u << 6,
        kShadowOnPhysical = 1u << 7,
        kUseAlpha = 1u << 8,
        kResize = 1u << 9,
        kResizeSetDeltas = 1u << 10,
        kHasIxImage = 1u << 11,
        kIxImageByName = 1u << 12,
        kIxImageOwnReference = 1u << 13,
        kImageFromIxImage = 1u << 14,
        kBlankImage = 1u << 15,
        kAutoTile = 1u << 16,
        kAutoTint = 1u << 17,
        kFitH = 1u << 18,
        kFitV = 1u << 19,
        kHasGlow = 1u << 23,
        kGlowOnPhysical = 1u << 24,
        kGlowUseFillColor = 1u << 25,
        kGlowAuto = 1u << 26,
    };

    // Converts the numbers of a record in place (the conversion is its own inverse).
    static void Flip(char* record);
    // Messages 5 to 7: a record of another size fails, the numbers are converted, then the type and
    // version are checked; a failure sets the block's result to 2. Others go to the default.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
};
