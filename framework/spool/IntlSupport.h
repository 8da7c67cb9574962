// The framework's one place for language-dependent text: the language mode, the user's decimal
// separator, conversion between the text encodings of resources and of the system, the Macintosh
// and Windows byte maps, double-byte classification, locale collation and the input-method calls.
// The 8-bit system encoding is Windows-1252 (code page 932 in the Kanji mode); text is converted to
// UTF-8 only where it leaves the program. Every operation is static. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class CPlatformData;

class CIntlSupport {
public:
    // 0 resolves from the language (ResolveEncoding); 1 is 16-bit characters (UTF-16 code units in
    // the machine's order); the others are byte encodings. A text list's header byte is one of them.
    enum EEncoding : uint8_t {
        kSystem8Bit = 0,
        kWide16Bit = 1,
        kUtf8 = 2,
        kMacintosh = 3,
        kJapanese = 4,
        kSystem = 5,
    };
    enum EIntlConstants : int32_t { kEuropean = 0, kKanji = 1, kChinese = 2 };
    // CharByteType's answers.
    enum EByteType : int32_t { kSingleByte = 100, kLeadByte = 101, kTrailByte = 102 };

    // The interface language; kKanji is the double-byte text mode.
    static int32_t language;

    // Also tells the platform layer the system encoding.
    static void SetLanguage(int32_t value);
    static bool IsEuropean() { return language == kEuropean; }
    static bool IsKanji() { return language == kKanji; }
    static bool IsChinese() { return language == kChinese; }
    // The font character set of the language: 128 Kanji, 136 Chinese, 0 otherwise.
    static uint8_t CharSet() { return IsKanji() ? 128 : IsChinese() ? 136 : 0; }

    // Initialize and Terminate nest; the support is ready while more Initialize than Terminate
    // calls were made. The first Initialize takes the locale's decimal separator.
    static void Initialize();
    static void Terminate();
    static bool IsInitialized() { return (initcount_ & 0xFF) != 0; }

    static char Radix() { return radix_; }
    // The user's decimal separator in place of every point of a text of numbers the program wrote.
    static void ConvertToIntlRadix(char* text);
    // Another separator than the locale's (a test's).
    static void SetRadix(char radix) { radix_ = radix; }
    static void ConvertFromIntlRadix(char*) { }

    // e when not 0, else 4 in the Kanji mode and 3 otherwise.
    static EEncoding ResolveEncoding(EEncoding e)
    {
        return e != kSystem8Bit ? e : IsKanji() ? kJapanese : kMacintosh;
    }
    // The system encoding: 4 in the Kanji mode, 5 otherwise.
    static EEncoding SystemEncoding() { return IsKanji() ? kJapanese : kSystem; }

    // source (of sourceEncoding) into destination (size bytes) as destinationEncoding, cut at a
    // whole character and always terminated; a null source is the empty text. Equal encodings copy
    // (in place when both are the same buffer). 16 for a null destination or a size of 0.
    [[nodiscard]] static int32_t ReEncodeString(void* destination, size_t size, EEncoding destinationEncoding,
        const void* source, EEncoding sourceEncoding);
    // The text, of the given encoding, into out in the system encoding, cut to size bytes (with the
    // terminator) at a whole character and always terminated. A null text gives an empty one.
    static void ConvertToSys(char* out, size_t size, const void* text, EEncoding encoding);
    // The reverse: system-encoded text into out (size bytes) in the given encoding.
    static void ConvertFromSys(void* out, size_t size, const char* text, EEncoding encoding);
    // Windows-1252 (or code page 932 in the Kanji mode) text as UTF-8, for titles, standard error
    // and file names; and UTF-8 from outside back into the system encoding.
    static void SysToUtf8(char* out, size_t size, const char* text);
    static void Utf8ToSys(char* out, size_t size, const char* text);

    // Copy a NUL-terminated string, mapping bytes 0x80 and above between the Macintosh and the
    // Windows character sets in the European mode; the other modes copy unchanged. destination may
    // be source and must hold strlen(source) + 1 bytes; a null source does nothing.
    static void CharMacToWin(char* destination, const char* source);
    static void CharWinToMac(char* destination, const char* source);

    // kLeadByte, kSingleByte or kTrailByte for the byte at index, by code page 932 in the Kanji
    // mode; no byte is a lead byte otherwise.
    [[nodiscard]] static int32_t CharByteType(const char* text, size_t index);
    static const char* CharNextA(const char* p) { return p + 1; }
    static const char* CharPrevA(const char* start, const char* p) { return p > start ? p - 1 : nullptr; }

    // Locale collation of system-encoded texts: negative, 0 or positive.
    [[nodiscard]] static int32_t StrComp(const char* a, const char* b);
    [[nodiscard]] static int32_t StrCompP(const char* a, const char* b) { return StrComp(a, b); }
    // The texts collate equal; without caseSensitive after Windows-1252 case folding. The last flag
    // does not affect the result.
    static bool StrEqual(const char* a, const char* b, bool caseSensitive, bool unused = false);
    static bool StrEqualP(const char* a, const char* b, bool caseSensitive, bool unused = false)
    {
        return StrEqual(a, b, caseSensitive, unused);
    }

    // The input-method editor: there is none here, so each answers as without an editor window.
    static bool SetImeShowStatus(bool) { return true; }
    static bool ResolveIme(bool) { return false; }
    static bool SetImeFont(const void*) { return true; }
    [[nodiscard]] static int32_t DispatchImeMessage(const CPlatformData&) { return 0; }

private:
    static int32_t initcount_;
    static char radix_;
};
