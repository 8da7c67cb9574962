// International text support as far as the text lists and the application need it: the encodings a
// list may declare, the interface language and the conversion of a list's text into the system
// encoding (UTF-8 here).
#pragma once

#include <cstddef>
#include <cstdint>

class CIntlSupport {
public:
    // A list's header byte: 1 means 16-bit characters; every other value means 8-bit characters in
    // the system encoding, and is kept as it was read.
    enum EEncoding : uint8_t { kSystem8Bit = 0, kWide16Bit = 1 };
    enum EIntlConstants : int32_t { kEuropean = 0, kKanji = 1, kChinese = 2 };

    // The interface language; kKanji is the double-byte text mode.
    static int32_t language;

    static void SetLanguage(int32_t value) { language = value; }
    static bool IsEuropean() { return language == kEuropean; }
    static bool IsKanji() { return language == kKanji; }
    static bool IsChinese() { return language == kChinese; }

    // Initialize and Terminate nest; the support is ready while more Initialize than Terminate
    // calls were made.
    static void Initialize();
    static void Terminate();
    static bool IsInitialized() { return initcount_ > 0; }

    // The text, of the given encoding (16-bit characters for kWide16Bit), into out in the system
    // encoding, cut to size - 1 bytes at a whole character and always terminated. A null text gives
    // an empty one.
    static void ConvertToSys(char* out, size_t size, const void* text, EEncoding encoding);

private:
    static int32_t initcount_;
};
