/*
 * Turns picture files into images and back, and runs the dialogs that choose them. Reading takes
 * the whole file into memory, picks a decoder from its leading bytes, checks the declared size and
 * builds a new image, which is handed out or copied into the caller's. Saving goes by the
 * extension instead; PNG and JPEG are encoded in memory first and then written through a temporary
 * file. The resource file, the type list, the language and the write fault are shared static state
 * without locking. Initialize and Terminate reset the first two, and the type list works before
 * either has run.
 */
#include "application/files/imio/ImIO.h"

#include "application/files/FileDialog.h"
#include "application/files/ImImageFile.h"
#include "application/files/ImPhotoShopFile.h"
#include "application/files/ImPictFile.h"
#include "application/files/ImTiffFile.h"
#include "application/files/ImageIO.h"
#include "application/files/ReplacingWrite.h"
#include "application/files/imio/ImCodecs.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/File.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/PosixFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <strings.h>

namespace imIO {

namespace {

constexpr const char* kTypesList = "image types";
constexpr const char* kPicturesFilter = "Pictures";
// Narrows only what the dialog shows; a file picked under "All files" is read just the same, as
// ReadNew goes by its bytes.
constexpr const char* kReadable = "*.png;*.jpg;*.jpeg;*.bmp;*.psd;*.tif;*.tiff;*.pct;*.pict";
constexpr const char* kAllFiles = "All files";

// Owned here: set by a successful Initialize, deleted by Terminate, and null whenever no resource
// file is open.
CResourceEnv* gEnv = nullptr;
int32_t gLanguage = 0;
WriteFault gFault = nullptr;

// The order matters: text i of the resource list replaces description i, and the save dialog's
// filter index picks entry i.
std::vector<SImageType> BuiltInTypes()
{
    return {{"PNG image", ".png", 0}, {"PNG image with alpha", ".png", 1}, {"JPEG image", ".jpg", 0},
        {"BMP image", ".bmp", 0}};
}

std::vector<SImageType>& Types()
{
    // Built on first use. Later changes assign to this same vector, so a reference from ImageTypes
    // stays good while references to its entries may not.
    static std::vector<SImageType> types = BuiltInTypes();
    return types;
}

// The texts of the list "image types", where the file has one.
void TakeTypeTexts()
{
    std::vector<SImageType>& types = Types();
    // Starting from the built-in list keeps texts of an earlier resource file from lingering where
    // the new one has none.
    types = BuiltInTypes();
    if (gEnv == nullptr)
        return;
    CIxText list(*gEnv, kTypesList, uint32_t(-1));
    CIxTxHolder hold(&list, true);
    if (hold.Result() != kErrNone)
        return;
    // Stops at the shorter list: with two texts in the file, the first two descriptions change and
    // the others stay. Extensions and options are never taken from the file.
    for (uint32_t i = 0; i < types.size() && i < list.Entries(); ++i)
        if (const char* text = list.Text(i); text != nullptr && text[0] != '\0')
            types[i].description = text;
}

// Takes 64-bit signed values so that negative sizes are refused and the product cannot overflow.
// For example, 32768 by 8192 is exactly 2^28 pixels and passes, while 32768 by 8193 has sides in
// range but too many pixels.
bool Fits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide
        && uint64_t(width) * uint64_t(height) <= kMaxPixels;
}

// Loads the whole file. A missing file keeps its own code; every other failure to open, size or
// read becomes kErrDamagedMedia.
int32_t ReadBytes(const CFileSp& spec, std::vector<uint8_t>& bytes)
{
    CFile file(spec);
    if (file.Exists() != kErrNone)
        return kErrFileNotFound;
    if (const int32_t code = file.Open(CFile::kPermRead); code != kErrNone)
        return code == kErrFileNotFound ? code : kErrDamagedMedia;
    uint32_t size = 0;
    int32_t code = file.GetSize(size);
    if (code == kErrNone) {
        bytes.resize(size);
        uint32_t count = size;
        // Read changes count to what it delivered, so a short read is caught by the comparison
        // below. An empty file skips the read and succeeds with no bytes.
        code = size == 0 ? kErrNone : file.Read(count, reinterpret_cast<char*>(bytes.data()));
        if (code == kErrNone && count != size)
            code = kErrDamagedMedia;
    }
    // The result can be dropped because nothing was written and the bytes are already checked.
    static_cast<void>(file.Close());
    return code == kErrNone ? kErrNone : kErrDamagedMedia;
}

// Null when there is no application spool or the image cannot be made; otherwise the caller owns
// the image.
CImage* NewImage(uint32_t width, uint32_t height)
{
    CSpoolEnv* spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (spool == nullptr)
        return nullptr;
    CImage* image = nullptr;
    if (PoolCreate(image, CImCreation(spool, width, height), CImParms()) != kErrNone)
        return nullptr;
    if (!image->IsValid()) {
        delete image;
        return nullptr;
    }
    return image;
}

// Sets out only on success. The pixels must hold width * height packed words.
int32_t ImageFromPixels(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, CImage*& out)
{
    CImage* image = NewImage(width, height);
    if (image == nullptr)
        return kErrMemory;
    {
        CImNavigator nav(image, {.changed = true});
        if (!nav.IsValid()) {
            delete image;
            return kErrMemory;
        }
        // Row y starts y * width words into the packed buffer: at width 3, row 2 starts at word 6
        // and 12 bytes are copied. The size_t cast keeps the offset from wrapping at 32 bits.
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(static_cast<void*>(nav.Row(y)), pixels.data() + size_t(y) * width, size_t(width) * 4);
    }
    out = image;
    return kErrNone;
}

// The reverse of ImageFromPixels: gathers the image's rows into one packed buffer, as the encoders
// expect.
int32_t PixelsOf(CImage* image, std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height)
{
    CImNavigator nav(image);
    if (!nav.IsValid())
        return kErrMemory;
    width = image->UnitsPerRow();
    height = image->TotalRows();
    pixels.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(pixels.data() + size_t(y) * width, nav.Row(y), size_t(width) * 4);
    return kErrNone;
}

// Shared by PSD and TIFF. BeginRead has to come first, since it makes the declared size available,
// and the size is checked before ReadImage builds the picture.
int32_t ReadBanded(CImFile* reader, CImage*& made)
{
    CImImageFile file(32);
    file.SetFile(reader);
    if (reader->BeginRead(false) != kErrNone)
        return kErrInvalidFormat;
    if (!Fits(reader->Width(), reader->Height()))
        return kErrInvalidFormat;
    const int32_t code = file.ReadImage(made);
    // Only success and lack of memory pass through; any other reader code means a file that cannot
    // be read.
    return code == kErrNone || code == kErrMemory ? code : kErrInvalidFormat;
}

int32_t ReadPict(const CFileSp& spec, CImage*& made)
{
    CImPictFile pict(spec);
    int32_t width = 0, height = 0;
    if (pict.LoadFile() != kErrNone || pict.GetSize(width, height) != kErrNone || !Fits(width, height))
        return kErrInvalidFormat;
    const int32_t code = pict.ReadPixels(false);
    // ReadPixels has its own codes, of which 3 is reported as lack of memory.
    if (code != kErrNone)
        return code == 3 ? kErrMemory : kErrInvalidFormat;
    made = pict.Image();
    return made != nullptr ? kErrNone : kErrMemory;
}

// A new image of the file's pixels; the format comes from the first bytes.
int32_t ReadNew(const CFileSp& spec, CImage*& made)
{
    made = nullptr;
    std::vector<uint8_t> bytes;
    if (const int32_t code = ReadBytes(spec, bytes); code != kErrNone)
        return code;
    const uint8_t* b = bytes.data();
    const size_t n = bytes.size();
    if (IsPng(b, n) || IsJpeg(b, n)) {
        std::vector<uint32_t> pixels;
        uint32_t width = 0, height = 0;
        const int32_t code
            = IsPng(b, n) ? DecodePng(b, n, pixels, width, height) : DecodeJpeg(b, n, pixels, width, height);
        return code == kErrNone ? ImageFromPixels(pixels, width, height, made) : code;
    }
    // 26 bytes are needed because the height is the word at offset 22, whose last byte is at 25.
    if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
        // The info header's width and height (a negative height is a top-down bitmap).
        const auto word = [b](size_t at) {
            // Little-endian: bytes 00 01 00 00 give 256, and FF FF FF FF give -1. The top byte is
            // shifted as unsigned so that it can fill the sign bit.
            return int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
        };
        // Held in 64 bits so that even the most negative 32-bit height can be negated.
        const int64_t height = word(22);
        if (!Fits(word(18), height < 0 ? -height : height))
            return kErrInvalidFormat;
        CImageIO io(spec);
        const int32_t code = io.ReadImage(made);
        // A failed read may leave an image behind; LoadImage ignores made on failure, so it has to
        // be deleted here.
        if (code != kErrNone) {
            delete made;
            made = nullptr;
        }
        return code == kErrNone || code == kErrMemory ? code : kErrInvalidFormat;
    }
    if (n >= 4 && std::memcmp(b, "8BPS", 4) == 0) {
        CImPhotoShopFile* reader = nullptr;
        if (const int32_t code = PoolCreate(reader, spec, 32); code != kErrNone)
            return code;
        return ReadBanded(reader, made);
    }
    // The two marks are the little-endian and big-endian byte orders. They contain a zero byte,
    // hence memcmp and not a string compare.
    if (n >= 4 && (std::memcmp(b, "II*\0", 4) == 0 || std::memcmp(b, "MM\0*", 4) == 0)) {
        CImTiffFile* reader = nullptr;
        if (const int32_t code = PoolCreate(reader, spec, 32); code != kErrNone)
            return code;
        return ReadBanded(reader, made);
    }
    // A picture file: 512 header bytes, the size word and frame, then the version 2 opcode.
    if (n >= 528 && b[522] == 0x00 && b[523] == 0x11 && b[524] == 0x02 && b[525] == 0xFF)
        return ReadPict(spec, made);
    return kErrInvalidFormat;
}

// The made image's pixels into the given one, resized to their size.
int32_t MoveInto(CImage* made, CImage* given)
{
    const uint32_t width = made->UnitsPerRow();
    const uint32_t height = made->TotalRows();
    // The resize comes before the navigators are opened, so that they work on rows of the new
    // size.
    if (!given->Resize(width, height, 0))
        return kErrMemory;
    CImNavigator from(made);
    CImNavigator to(given, {.changed = true});
    if (!from.IsValid() || !to.IsValid())
        return kErrMemory;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(to.Row(y), from.Row(y), size_t(width) * 4);
    return kErrNone;
}

// The bytes into a temporary file beside the target, renamed over it; nothing is left on failure.
int32_t WriteFileBytes(const CFileSp& target, const std::vector<uint8_t>& bytes)
{
    // The lambda only fills the temporary file and reports a code; a failure code from it keeps
    // the target from being replaced.
    return FileWriteError(ReplaceThroughTemporary(target, [&](CFileSp& temporary) {
        CFile file(temporary);
        int32_t code = file.Open(CFile::kPermWrite);
        if (code != kErrNone)
            return code;
        // Asked after the open, so an injected error takes the same path through Close as a real
        // write error.
        if (gFault != nullptr)
            if (const int e = gFault(); e != 0)
                code = PelixWinE_(e);
        uint32_t count = uint32_t(bytes.size());
        if (code == kErrNone && count != 0)
            code = file.Write(count, reinterpret_cast<const char*>(bytes.data()));
        if (code == kErrNone && count != bytes.size())
            code = kErrDamagedMedia;
        // Close runs whatever happened before, and its error counts when the write itself
        // succeeded, since data may fail to reach the disk only then.
        const int32_t closed = file.Close();
        return code != kErrNone ? code : closed;
    }));
}

CFileSp FolderOf(const CFileSp& file)
{
    return CFileSp((px::FolderOf(file.Name()) + "/").c_str());
}

} // namespace

int32_t Initialize(const char* path)
{
    // Drops an earlier resource file first, so a failed call leaves the library uninitialized, not
    // on the old file.
    Terminate();
    int32_t code = kErrFileNotFound;
    if (path != nullptr && CApplCore::appl_ != nullptr && CApplCore::appl_->SpoolEnv() != nullptr) {
        CFileSp spec(path);
        if (CFile(spec).Exists() == kErrNone) {
            CResourceEnv* env = nullptr;
            if (const int32_t made = PoolCreate(env, spec, CFile::kPermRead); made != kErrNone)
                code = made;
            else if (env->IsValid()) {
                gEnv = env;
                code = kErrNone;
            } else {
                // The code has to be read before env is deleted.
                code = PelixError_(env->ResResult());
                delete env;
            }
        }
    }
    // Runs on failure too, where gEnv is null and the list simply returns to the built-in texts.
    TakeTypeTexts();
    return code;
}

void SetLanguage(int32_t language)
{
    gLanguage = language == 1 || language == 2 ? language : 0;
}

int32_t Language()
{
    return gLanguage;
}

void Terminate()
{
    delete gEnv;
    gEnv = nullptr;
    // Texts taken from the resource file go with it.
    Types() = BuiltInTypes();
}

bool IsInitialized()
{
    return gEnv != nullptr;
}

const std::vector<SImageType>& ImageTypes()
{
    return Types();
}

int32_t LoadImage(const CFileSp& file, CImage*& image)
{
    // Decoding goes into a separate image, so a file that fails to decode never touches the
    // caller's.
    CImage* made = nullptr;
    if (const int32_t code = ReadNew(file, made); code != kErrNone)
        return code;
    if (image == nullptr) {
        image = made;
        return kErrNone;
    }
    // The copy is made here and made is deleted whether or not it worked; the caller keeps
    // ownership of its own image.
    const int32_t code = MoveInto(made, image);
    delete made;
    return code;
}

int32_t SaveImage(const CFileSp& file, CImage* image, const char* extension, int32_t option, void*)
{
    if (image == nullptr || extension == nullptr)
        return kErrParam;
    const bool png = strcasecmp(extension, ".png") == 0;
    const bool jpeg = strcasecmp(extension, ".jpg") == 0 || strcasecmp(extension, ".jpeg") == 0;
    if (strcasecmp(extension, ".bmp") == 0) {
        if (option != 0)
            return kErrParam;
        CImageIO io(file);
        return io.WriteBmp(image, true);
    }
    if (!png && !jpeg)
        return kErrInvalidFormat;
    // The option means alpha for PNG (0 or 1) and quality for JPEG (0 to 100), so each has its own
    // range.
    if ((png && option != 0 && option != 1) || (jpeg && (option < 0 || option > 100)))
        return kErrParam;
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    if (const int32_t code = PixelsOf(image, pixels, width, height); code != kErrNone)
        return code;
    if (width == 0 || height == 0)
        return kErrParam;
    std::vector<uint8_t> bytes;
    // For JPEG, option 0 becomes quality 90, while 75 is passed on as 75.
    const int32_t code = png ? EncodePng(pixels.data(), width, height, option == 1, bytes)
                             : EncodeJpeg(pixels.data(), width, height, option == 0 ? 90 : option, bytes);
    if (code != kErrNone)
        return code;
    return WriteFileBytes(file, bytes);
}

// Neither file nor folder is changed if the dialog is cancelled or the load fails.
int32_t Get(CImage*& picture, CFileSp& file, CFileSp* folder)
{
    // A named string, because the request keeps only a pointer to its text and the dialog runs
    // later.
    const std::string filter = FilterPair(kPicturesFilter, kReadable) + FilterPair(kAllFiles, "*.*");
    SFileDialogRequest request;
    request.filter = filter.c_str();
    request.startFolder = folder;
    CFileSp chosen;
    if (const int32_t answer = RunFileDialog(request, chosen); answer != kErrNone)
        return answer;
    if (const int32_t code = LoadImage(chosen, picture); code != kErrNone)
        return code;
    file = chosen;
    if (folder != nullptr)
        *folder = FolderOf(chosen);
    return kErrNone;
}

int32_t Put(CImage* image, CFileSp& file, CFileSp* folder)
{
    const std::vector<SImageType>& types = ImageTypes();
    std::string filter;
    // One filter per type in list order, so the index the dialog returns is also an index into
    // types.
    for (const SImageType& type : types)
        filter += FilterPair(type.description, "*" + type.extension);
    SFileDialogRequest request;
    request.save = true;
    request.filter = filter.c_str();
    request.startFolder = folder;
    uint32_t index = 0;
    request.filterIndex = &index;
    CFileSp chosen;
    if (const int32_t answer = RunFileDialog(request, chosen); answer != kErrNone)
        return answer;
    // An index past the end falls back to the last type: with four types, 7 becomes 3. The list is
    // never empty, so size() - 1 cannot wrap.
    const SImageType& type = types[std::min<size_t>(index, types.size() - 1)];
    // The format follows the chosen type, not the extension in the chosen name.
    if (const int32_t code = SaveImage(chosen, image, type.extension.c_str(), type.option, nullptr);
        code != kErrNone)
        return code;
    file = chosen;
    if (folder != nullptr)
        *folder = FolderOf(chosen);
    return kErrNone;
}

// Null turns the fault off again.
void SetWriteFault(WriteFault fault)
{
    gFault = fault;
}

} // namespace imIO
