// The image format table: eight entries, each binding up to four file-type codes and four
// extension codes (four characters, ".PSD") to the creator of its banded reader. InitImageFormats
// fills entry 1 (TIFF) and entry 2 (PSD) and leaves the rest empty; every CImageIO calls it. Beside
// it: text lookups in "data/imageio.dat" and the case-blind text comparison.
#pragma once

#include <cstddef>
#include <cstdint>

class CFileSp;
class CImFile;
class CImImageFile;

// A new reader on the file into made, opened when possible; kErrMemory, made untouched, when memory
// runs out. The third word is not used by the creators.
using ImFileCreator = int32_t (*)(CImFile*& made, const CFileSp& spec, int32_t bandRows, intptr_t unused);
using ImFormatConverter = int32_t (*)(intptr_t a, intptr_t b);

struct SImageFormat {
    static constexpr size_t kCodes = 4;
    static constexpr size_t kNameBytes = 67;
    uint32_t types[kCodes] = {};
    uint32_t extensions[kCodes] = {};
    int32_t kind = 0;
    uint8_t flag = 0;
    char name[kNameBytes] = {};
    ImFileCreator creator = nullptr;
    uint32_t key = 0;
    uint32_t reserved = 0;
    ImFormatConverter converter = nullptr;
};

inline constexpr int32_t kImageFormatCount = 8;
// "????": the type of no entry.
inline constexpr uint32_t kUnknownImageType = 0x3F3F3F3Fu;

// The table itself (kImageFormatCount entries), all zero until the first InitImageFormats.
const SImageFormat* ImageFormats();
void InitImageFormats();

// 3 for "8BPS", 5 for "TIFF", else 0.
int32_t FormatKind(uint32_t type);
// Index of the first entry holding the code among its types (extensions); -1 for 0 or none.
int32_t FindFormatByType(uint32_t type);
int32_t FindFormatByExtension(uint32_t extension);
// The first type of the first entry with an extension equal, ignoring case, to text (".tif").
uint32_t TypeOfExtensionText(const char* text);
// Makes and opens the reader of the image file's format and hands it over (null after a failure):
// 2 without an entry or creator, 9 when the reader cannot be made or opened.
[[nodiscard]] int32_t OpenFormatFile(const CFileSp& spec, CImImageFile& imageFile);
// Equal up to and including the terminators, A to Z taken as a to z; at most 1024 characters.
bool EqualIgnoringCase(const char* a, const char* b);

// Item of text list number of "data/imageio.dat", copied into buffer (size bytes, always
// terminated). A missing or unopenable file is told to the user and its message copied instead:
// -43, or the environment's error; a missing item gives "The error string could not be read.".
[[nodiscard]] int32_t FormatText(char* buffer, size_t size, int32_t list, uint32_t item);

// Lookups over the table; a type without an entry gives kUnknownImageType where a type is returned.
uint32_t ExtensionOfType(uint32_t type);
uint32_t TypeOfExtension(uint32_t extension);
// The extension code of the type's entry as four characters and a terminator, or an empty text.
void ExtensionTextOfType(uint32_t type, char (&text)[5]);
bool IsKnownType(uint32_t type);
bool IsKnownExtension(uint32_t extension);
// The name of the type's entry; null without one.
const char* EntryNameOfType(uint32_t type);
// The first type of the entry whose name lies at name.
uint32_t TypeOfEntry(const char* name);
uint32_t TypeOfKind(int32_t kind);
uint32_t TypeOfKey(uint32_t key);
int32_t EntryOfKey(uint32_t key);
// The entry's converter called with a and b; 0 without one.
int32_t ConvertWithFormat(uint32_t type, intptr_t a, intptr_t b);
// The entry's name, or item 0 of text list 152 for a type without an entry, followed by " RGB".
void FormatDescription(uint32_t type, char* buffer, size_t size);
