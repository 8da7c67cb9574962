#include "framework/foundation/ErrorDesc.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Diagnostics.h"

#include <cstdio>
#include <cstring>

namespace {

struct SErrorText {
    int32_t code;
    uint32_t item; // item of the text list "errors_" that replaces the built-in text
    const char* text;
};

constexpr SErrorText kTexts[] = {
    {-120, 7, "A disk error has occurred (invalid path or directory)."},
    {-54, 8, "An unexpected error has occurred (permission error)."},
    {-43, 4, "A file error has occurred (file not found)."},
    {-39, 3, "A file error has occurred (unexpected end-of-file)."},
    {-36, 2, "A file error has occurred (damaged media)."},
    {-34, 6, "A disk error has occurred (disk full)."},
    {1, 1, "An unexpected error has occurred (generic failure)."},
    {2, 9, "An unexpected error has occurred (invalid format)."},
    {3, 10, "An unexpected error has occurred (incorrect version)."},
    {4, 11, "An unexpected error has occurred (invalid tagcode)."},
    {5, 12, "An unexpected error has occurred (invalid keycode)."},
    {6, 13, "An unexpected error has occurred (object not found)."},
    {7, 14, "An unexpected error has occurred (object duplicated)."},
    {8, 15, "An unexpected error has occurred (damaged or invalid data)."},
    {9, 16, "An unexpected error has occurred (out of memory)."},
    {10, 17, "An unexpected error has occurred (corrupted memory)."},
    {11, 18, "An unexpected error has occurred (virtual memory)."},
    {12, 19, "An unexpected error has occurred (expansion error)."},
    {13, 20, "An unexpected error has occurred (failed creation)."},
    {14, 21, "An unexpected error has occurred (unexpected type)."},
    {15, 22, "An unexpected error has occurred (unexpected status)."},
    {16, 23, "An unexpected error has occurred (invalid parameter)."},
    {17, 24, "An unexpected error has occurred (object in use)."},
    {18, 25, "An unexpected error has occurred (object busy)."},
    {19, 26, "An unexpected error has occurred (too many entries)."},
    {20, 27, "An unexpected error has occurred (not enough entries)."},
    {21, 28, "An unexpected error has occurred (buffer size error)."},
    {22, 29, "An unexpected error has occurred (invalid size)."},
    {23, 30, "An unexpected error has occurred (invalid nesting)."},
    {28, 31, "This feature has not yet been implemented."},
    {29, 32, "A file error has occurred (damaged composite file)."},
    {30, 33, "An unexpected error has occurred (impossible to expand)."},
    {100, 34, "A file error has occurred (composite file expected)."},
    {110, 35, "Unable to link pelix code fragments (no default system)."},
    {120, 36, "There was not enough memory to fully update the canvas."},
    {121, 37, "An unexpected error occurred while updating the canvas."},
};
constexpr SErrorText kOther = {0, 0, "An unexpected error (code %d) has occurred."};

// The longest text a list gives for a formatted row, terminator included; longer ones are cut.
constexpr size_t kFormatSize = 512;

PelixErrorTextP s_errorTextP = nullptr;

void RowText(const SErrorText& row, char* buffer, size_t size)
{
    if (s_errorTextP)
        s_errorTextP(row.item, row.text, buffer, size);
    else
        std::snprintf(buffer, size, "%s", row.text);
}

// The code goes in place of the text's one "%d"; a text with any other '%' is copied as it stands,
// so that a text list can never steer the formatting.
void FormatWithCode(const char* text, int32_t code, char* buffer, size_t size)
{
    const char* p = std::strchr(text, '%');
    if (p && p[1] == 'd' && !std::strchr(p + 2, '%'))
        std::snprintf(buffer, size, "%.*s%d%s", int(p - text), text, int(code), p + 2);
    else
        std::snprintf(buffer, size, "%s", text);
}

} // namespace

char* PelixErrorDesc_(int32_t code, char* buffer, size_t size)
{
    if (!CApplCore::appl_ || !CApplCore::IsValid())
        Fatality_(__FILE__, __LINE__, "Invalid application status for error notification.");
    if (!buffer || size == 0)
        return buffer;
    buffer[0] = 0;
    const SErrorText* row = &kOther;
    for (const SErrorText& t : kTexts)
        if (t.code == code)
            row = &t;
    if (row == &kOther) {
        char format[kFormatSize];
        RowText(*row, format, sizeof format);
        FormatWithCode(format, code, buffer, size);
    } else {
        RowText(*row, buffer, size);
    }
    return buffer;
}

void PelixSetErrorTextP_(PelixErrorTextP proc)
{
    s_errorTextP = proc;
}
