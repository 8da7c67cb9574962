/*
 * Maps image type codes, extension codes and extension texts to one another and to the functions
 * that make the readers, by linear search over one static table. InitImageFormats has to run
 * before the lookups, since until then the table is all zero and the searches find nothing. FindIn
 * does the searches by code, EntryOf turns the index into an entry, and OpenFormatFile follows
 * that entry to its creator and passes the opened reader to the image file. FormatText takes its
 * messages from a resource file and has fixed English texts for several failures.
 */
#include "application/files/ImageFormats.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"

#include "application/files/DeleteGuard.h"
#include "application/files/FileBytes.h"
#include "application/files/ImImageFile.h"
#include "application/files/ImPhotoShopFile.h"
#include "application/files/ImTiffFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstring>

namespace {

// InitImageFormats and its two helpers are the only writers. Pointers to entries and names handed
// out by the lookups keep their addresses when the table is filled again.
SImageFormat gFormats[kImageFormatCount];

constexpr const char* kNotFoundText = "The imageio.dat file could not be found.";
constexpr const char* kNotOpenedText = "The imageio.dat file could not be opened.";
constexpr const char* kNoItemText = "The error string could not be read.";
constexpr int32_t kUnknownFormatList = 152;

void CopyText(char* buffer, size_t size, const char* text)
{
    // With size 0, size - 1 below would wrap to a huge count, so nothing is written, not even a
    // terminator.
    if (!buffer || size == 0)
        return;
    const size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// Index of the first entry whose group of codes holds code; a group ends at its first 0.
int32_t FindIn(uint32_t code, bool extensions)
{
    if (code == 0)
        return -1;
    for (int32_t i = 0; i < kImageFormatCount; ++i) {
        const uint32_t* group = extensions ? gFormats[i].extensions : gFormats[i].types;
        // k is tested before group[k] is read, so a group with all four codes in use is not read
        // past its end.
        for (size_t k = 0; k < SImageFormat::kCodes && group[k] != 0; ++k)
            if (group[k] == code)
                return i;
    }
    return -1;
}

void FourChars(uint32_t code, char (&text)[5])
{
    // Takes the highest byte first: 0x2E544946 gives '.', 'T', 'I', 'F'.
    for (int i = 0; i < 4; ++i)
        text[i] = char(code >> (24 - 8 * i));
    text[4] = '\0';
}

void InitTiffEntry(SImageFormat& e)
{
    e.types[0] = FourCharCode("TIFF");
    e.extensions[0] = FourCharCode(".TIF");
    e.kind = FormatKind(e.types[0]);
    e.flag = 1;
    e.creator = NewTiffFile;
}

void InitPhotoShopEntry(SImageFormat& e)
{
    e.types[0] = FourCharCode("8BPS");
    e.types[1] = FourCharCode("8BIM");
    e.extensions[0] = FourCharCode(".PSD");
    e.kind = FormatKind(e.types[0]);
    e.flag = 1;
    e.creator = NewPhotoShopFile;
}

const SImageFormat* EntryOf(uint32_t type)
{
    const int32_t i = FindFormatByType(type);
    return i < 0 ? nullptr : &gFormats[i];
}

} // namespace

const SImageFormat* ImageFormats()
{
    return gFormats;
}

void InitImageFormats()
{
    // Clearing every entry first makes a repeated call end in the same table. One zero byte is
    // enough to make a name an empty text.
    for (SImageFormat& e : gFormats) {
        std::memset(e.types, 0, sizeof e.types);
        std::memset(e.extensions, 0, sizeof e.extensions);
        e.kind = 0;
        e.flag = 0;
        e.name[0] = '\0';
        e.creator = nullptr;
        e.key = 0;
        e.reserved = 0;
        e.converter = nullptr;
    }
    InitTiffEntry(gFormats[1]);
    InitPhotoShopEntry(gFormats[2]);
}

int32_t FormatKind(uint32_t type)
{
    if (type == FourCharCode("8BPS"))
        return 3;
    if (type == FourCharCode("TIFF"))
        return 5;
    return 0;
}

int32_t FindFormatByType(uint32_t type)
{
    return FindIn(type, false);
}

int32_t FindFormatByExtension(uint32_t extension)
{
    return FindIn(extension, true);
}

uint32_t TypeOfExtensionText(const char* text)
{
    if (!text)
        return kUnknownImageType;
    for (const SImageFormat& e : gFormats)
        for (uint32_t code : e.extensions) {
            // A zero code would render as an empty text and so match an empty argument.
            if (code == 0)
                continue;
            char rendered[5];
            FourChars(code, rendered);
            if (EqualIgnoringCase(rendered, text))
                return e.types[0];
        }
    return kUnknownImageType;
}

int32_t OpenFormatFile(const CFileSp& spec, CImImageFile& imageFile)
{
    // Clears the reader before anything can fail, so each error return below leaves the image file
    // without one.
    imageFile.SetFile(nullptr);
    const SImageFormat* entry = EntryOf(imageFile.FormatCode());
    if (!entry || !entry->creator)
        return kErrInvalidFormat;
    CImFile* reader = nullptr;
    if (const int32_t code = entry->creator(reader, spec, imageFile.BandRows(), 0); code != kErrNone)
        return code;
    // The creator can succeed with a file that did not open. The reader still belongs to this
    // function then, so it is deleted here; after SetFile it is no longer touched.
    if (!reader->IsOpen()) {
        delete reader;
        return kErrMemory;
    }
    imageFile.SetFile(reader);
    return kErrNone;
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    // Two null pointers count as equal, a null and a text do not.
    if (!a || !b)
        return a == b;
    // Texts that agree in their first 1024 characters, with no terminator among them, count as
    // equal.
    for (int i = 0; i < 1024; ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
    return true;
}

int32_t FormatText(char* buffer, size_t size, int32_t list, uint32_t item)
{
    CFileSp spec;
    // Without an application object the path cannot be resolved, so that case ends as a file not
    // found, with the message copied but nobody notified.
    if (!CAppl::appl_ || CAppl::appl_->ResolveApplRelative("data/imageio.dat", spec) != kErrNone) {
        if (CAppl::appl_)
            CAppl::appl_->NotifyError(kNotFoundText);
        CopyText(buffer, size, kNotFoundText);
        return kErrFileNotFound;
    }
    CResourceEnv* env = nullptr;
    CDeleteGuard<CResourceEnv> envGuard(env);
    if (PoolCreate(env, spec, CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr,
            CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority,
            true)
            != kErrNone
        || !env->IsValid()) {
        // env can still be null here, when the creation itself failed. An error the environment
        // recorded is preferred; otherwise the result is kErrMemory.
        const int32_t code = env && env->ResResult() != kErrNone ? env->ResResult() : kErrMemory;
        if (CAppl::appl_)
            CAppl::appl_->NotifyError(kNotOpenedText);
        CopyText(buffer, size, kNotOpenedText);
        return code;
    }
    CIxText* texts = nullptr;
    // Locals are destroyed in reverse order, so the text list, which was built on the environment,
    // goes before it.
    CDeleteGuard<CIxText> textGuard(texts);
    if (const int32_t code = PoolCreate(texts, *env, list, CIxText::kNoIndex); code != kErrNone)
        return code;
    if (texts->Result() != kErrNone) {
        CopyText(buffer, size, kNoItemText);
        return texts->Result();
    }
    CIxTxHolder hold(texts, true);
    if (hold.Result() != kErrNone) {
        CopyText(buffer, size, kNoItemText);
        return hold.Result();
    }
    // An item number past the end is not an error to the caller: the fallback text is copied and
    // the result is still kErrNone.
    CopyText(buffer, size, item < texts->Entries() ? texts->Text(item) : kNoItemText);
    return kErrNone;
}

uint32_t ExtensionOfType(uint32_t type)
{
    const SImageFormat* e = EntryOf(type);
    return e ? e->extensions[0] : kUnknownImageType;
}

uint32_t TypeOfExtension(uint32_t extension)
{
    const int32_t i = FindFormatByExtension(extension);
    return i < 0 ? kUnknownImageType : gFormats[i].types[0];
}

void ExtensionTextOfType(uint32_t type, char (&text)[5])
{
    const SImageFormat* e = EntryOf(type);
    if (!e || e->extensions[0] == 0) {
        text[0] = '\0';
        return;
    }
    FourChars(e->extensions[0], text);
}

bool IsKnownType(uint32_t type)
{
    return FindFormatByType(type) >= 0;
}

bool IsKnownExtension(uint32_t extension)
{
    return FindFormatByExtension(extension) >= 0;
}

const char* EntryNameOfType(uint32_t type)
{
    const SImageFormat* e = EntryOf(type);
    return e ? e->name : nullptr;
}

uint32_t TypeOfEntry(const char* name)
{
    // Compares addresses, not characters: only a pointer to the table's own name field, as
    // EntryNameOfType returns it, can match.
    for (const SImageFormat& e : gFormats)
        if (e.flag && name == e.name)
            return e.types[0];
    return kUnknownImageType;
}

uint32_t TypeOfKind(int32_t kind)
{
    // Empty entries have kind 0, so without the flag test a search for kind 0 would stop at entry
    // 0 and return type 0 instead of kUnknownImageType.
    for (const SImageFormat& e : gFormats)
        if (e.flag && e.kind == kind)
            return e.types[0];
    return kUnknownImageType;
}

int32_t EntryOfKey(uint32_t key)
{
    // Key 0 marks an entry without a key; searching for it would match the first such entry.
    if (key == 0)
        return -1;
    for (int32_t i = 0; i < kImageFormatCount; ++i)
        if (gFormats[i].key == key)
            return i;
    return -1;
}

uint32_t TypeOfKey(uint32_t key)
{
    const int32_t i = EntryOfKey(key);
    return i < 0 ? kUnknownImageType : gFormats[i].types[0];
}

int32_t ConvertWithFormat(uint32_t type, intptr_t a, intptr_t b)
{
    const SImageFormat* e = EntryOf(type);
    // A missing entry, a missing converter and a converter that returns 0 all look the same to the
    // caller.
    return e && e->converter ? e->converter(a, b) : 0;
}

void FormatDescription(uint32_t type, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const SImageFormat* e = EntryOf(type);
    if (e)
        CopyText(buffer, size, e->name);
    else
        (void)FormatText(buffer, size, kUnknownFormatList, 0);
    // The suffix gets only the space that is left and is cut to fit: with size 6 and "abc" in the
    // buffer, used is 3 and " R" plus the terminator is added.
    const size_t used = std::strlen(buffer);
    CopyText(buffer + used, size - used, " RGB");
}
