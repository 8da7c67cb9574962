/*
 * Turns a result code into a sentence for the user. PelixErrorDesc_ picks a row of a constant
 * table, RowText fetches its wording from the installed lookup or from the row itself, and only
 * the fallback row goes on through FormatWithCode, which puts the number in. The lookup is a plain
 * static pointer used by every call and set without a lock, so it has to be installed before other
 * threads ask for texts.
 */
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

// The search compares codes only, so the order of rows is free, but each code must appear once.
// Items are numbered apart from codes: code 9 uses item 16.
constexpr SErrorText kTexts[] = {
    {-120, 7, "The folder or the file name cannot be used; nothing was changed."},
    {-54, 8, "Permission to use the file was refused; nothing was changed."},
    {-43, 4, "A file was not found; nothing was changed."},
    {-39, 3, "A file ended before all of it was read (it may be cut short); nothing was changed."},
    {-36, 2, "The disk could not be read or written (damaged media); the files on it are as they were."},
    {-34, 6,
        "The disk is full; what was being written was not stored, and the files on the disk are as they "
        "were."},
    {1, 1, "The command could not be carried out; nothing was changed."},
    {2, 9, "The data is not in a form the program reads; nothing was changed."},
    {3, 10, "The data was made by a newer version of the program; nothing was changed."},
    {4, 11, "The data holds a tag the program does not know; nothing was changed."},
    {5, 12, "The data holds a key the program does not know; nothing was changed."},
    {6, 13, "Something the command needs was not found; nothing was changed."},
    {7, 14, "Something of that name is there already; nothing was changed."},
    {8, 15, "The data is damaged; nothing was changed."},
    {9, 16, "There is not enough memory for this; nothing was changed."},
    {10, 17, "The program's memory is damaged; save your work under a new name and start the program again."},
    {11, 18, "The paging files could not be used (virtual memory); nothing was changed."},
    {12, 19, "A table could not grow; nothing was changed."},
    {13, 20, "Something could not be made; nothing was changed."},
    {14, 21, "The data is of an unexpected kind; nothing was changed."},
    {15, 22, "This cannot be done at the moment; nothing was changed."},
    {16, 23, "A value given is not valid; nothing was changed."},
    {17, 24, "What the command needs is in use; nothing was changed."},
    {18, 25, "What the command needs is busy; nothing was changed. Try again in a moment."},
    {19, 26, "There are too many entries; nothing was added."},
    {20, 27, "There are not enough entries; nothing was changed."},
    {21, 28, "A buffer was too small; nothing was changed."},
    {22, 29, "A size is not valid; nothing was changed."},
    {23, 30, "Things are nested more deeply than allowed; nothing was changed."},
    {28, 31, "This feature has not yet been implemented; nothing was changed."},
    {29, 32, "A file is damaged (its inner structure is broken); nothing was changed."},
    {30, 33, "A file could not grow; nothing was changed."},
    {100, 34, "The file is not one of the program's own files; nothing was changed."},
    {110, 35, "The code fragments could not be linked (no default system); nothing was changed."},
    {120, 36, "There was not enough memory to draw the whole window; it is drawn again at the next change."},
    {121, 37, "The window could not be drawn; it is drawn again at the next change."},
};
// Stands for codes that have no row, 0 among them.
constexpr SErrorText kOther = {0, 0, "Something went wrong (error %d); nothing was changed."};

// The longest text a list gives for a formatted row, terminator included; longer ones are cut.
constexpr size_t kFormatSize = 512;

PelixErrorTextP s_errorTextP = nullptr;

// The built-in text passes through "%s", so a percent sign in it is plain text, and it is cut to
// size - 1 characters plus the terminator.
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
    // Looking at p[1] is within bounds because at worst it is the terminator. With code 99,
    // "(error %d)" becomes "(error 99)"; "50% (error %d)" is copied unchanged, since its first '%'
    // is not followed by 'd'.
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
    // The buffer is a valid empty string before a lookup gets to see it.
    buffer[0] = 0;
    const SErrorText* row = &kOther;
    for (const SErrorText& t : kTexts)
        if (t.code == code)
            row = &t;
    // The fallback is recognised by its address, not its code. Its text goes into a separate array
    // first, because snprintf must not read from the buffer it is writing to.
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
