// The text element record ("txel", 268 bytes) that stands beside an image element's records: its
// layout, its switch bits and its storage procedure. Numbers are stored big-endian, and so is a
// string of 16-bit characters (encoding 1); names are texts in 32-byte fields, read only within
// their fields.
#pragma once

#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CTxElRecord {
public:
    static constexpr uint32_t kSize = 268;
    static constexpr const char* kType = "txel";
    static constexpr const char* kVersion = "0100";
    static constexpr uint32_t kNameBytes = 32;
    static constexpr uint32_t kStringBytes = 64;

    // Offsets of the fields.
    enum : uint32_t {
        kEncoding = 23,
        kString = 24,
        kMinLength = 88,
        kTextNumber = 92,
        kTextName = 96,
        kTextIndex = 128,
        kStyleNumber = 132,
        kStyleName = 136,
        kReservedNumber = 168,
        kLogicalOrigin = 204,
        kTextLayer = 212,
        kShadowOffset = 216,
        kShadowBlur = 224,
        kShadowOpacity = 228,
        kShadowLayer = 232,
        kGlowOffset = 236,
        kGlowBlur = 244,
        kGlowOpacity = 248,
        kGlowColor = 252,
        kGlowLayer = 256,
        kOpacity = 260,
        kSwitches = 264,
    };
    // Bits of the switches word.
    enum : uint32_t {
        kHasString = 1u << 0,
        kDestructString = 1u << 1,
        kHasText = 1u << 2,
        kTextByName = 1u << 3,
        kTextOwnReference = 1u << 4,
        kHasStyle = 1u << 5,
        kStyleByName = 1u << 6,
        kStyleOwnReference = 1u << 7,
        kHasShadow = 1u << 8,
        kShadowOnPhysical = 1u << 9,
        kResize = 1u << 10,
        kResizeSetDeltas = 1u << 11,
        kHasGlow = 1u << 15,
        kGlowOnPhysical = 1u << 16,
        kGlowUseFillColor = 1u << 17,
        kGlowAuto = 1u << 18,
    };

    // Converts the numbers of a record in place, and its 16-bit string up to its first zero
    // character but never past the string's field (the conversion is its own inverse).
    static void Flip(char* record);
    // Messages 5 to 7: a record of another size fails, the record is converted, then the type and
    // version are checked; a failure sets the block's result to 2. Others go to the default.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
};
