// International text support as far as the text lists need it: the encodings a list may declare.
#pragma once

#include <cstdint>

class CIntlSupport {
public:
    // A list's header byte: 1 means 16-bit characters; every other value means 8-bit characters in
    // the system encoding, and is kept as it was read.
    enum EEncoding : uint8_t { kSystem8Bit = 0, kWide16Bit = 1 };
};
