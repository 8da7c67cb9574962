/*
 * Loads pictures into images and saves images as 24-bit bitmap files, for one file specification
 * that the object holds and a dialog replaces with the user's choice. Saving checks all sizes,
 * fetches the pixels and a row buffer, writes to a temporary file and then moves that file into
 * place. The dialog calls share one path that builds the filter, runs the request and stores the
 * choice. Free helpers at the end pick a reader by format code, translate between format and
 * extension codes, and combine asking with saving.
 */
#include "application/files/ImageIO.h"
#include "framework/foundation/FourCharCode.h"

#include "application/files/FileBytes.h"
#include "application/files/FileDialog.h"
#include "application/files/ImBitmapFile.h"
#include "application/files/ImImageFile.h"
#include "application/files/ImageFormats.h"
#include "application/files/PersisFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/PosixFiles.h"
#include "platform/WinBitmap.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kBmpHeaderBytes = px::kBitmapFileHeaderBytes + px::kBitmapInfoHeaderBytes;
constexpr int32_t kPixelsPerMetre = 2834;

// Lists of description and pattern pairs, each zero-terminated, closed by a second zero.
constexpr char kOpenFilter[]
    = "All Formats (*.bmp;*.psd;*.tif)\0*.bmp;*.psd;*.tif\0Bitmap Files (*.bmp)\0*.bmp\0"
      "Photoshop Files (*.psd)\0*.psd\0Tiff (*.tif)\0*.tif\0";
constexpr char kSaveFilter[] = "BMP Files (*.BMP)\0*.bmp\0Photoshop Files (*.PSD)\0*.psd\0";
constexpr char kBmpFilter[] = "BMP(*.bmp;)\0*.bmp\0";
constexpr size_t kFilterBytes = 2048;

// The file and information headers of a bottom-up 24-bit file.
void BmpHeaders(uint8_t* h, uint32_t width, uint32_t height, uint32_t fileSize)
{
    // Zeroing first leaves the fields not set below at 0; in the bitmap format a compression field
    // of 0 means plain uncompressed pixels, and the image size may then stay 0.
    std::memset(h, 0, kBmpHeaderBytes);
    h[0] = 'B';
    h[1] = 'M';
    imbytes::PutLE32(h + 2, fileSize);
    imbytes::PutLE32(h + 10, kBmpHeaderBytes);
    uint8_t* info = h + px::kBitmapFileHeaderBytes;
    imbytes::PutLE32(info, px::kBitmapInfoHeaderBytes);
    imbytes::PutLE32(info + 4, width);
    // A positive height marks a bottom-up picture, which is why WriteBmpBytes starts with the
    // image's last row.
    imbytes::PutLE32(info + 8, height);
    imbytes::PutLE16(info + 12, 1);
    imbytes::PutLE16(info + 14, 24);
    imbytes::PutLE32(info + 24, uint32_t(kPixelsPerMetre));
    imbytes::PutLE32(info + 28, uint32_t(kPixelsPerMetre));
}

// Rows written to the file at a time: about this many bytes of them, one row at least.
constexpr uint64_t kBmpWriteBytes = 256 * 1024;

uint32_t BmpRowsPerWrite(uint64_t rowBytes, uint32_t height)
{
    // Needs rowBytes above 0 and a height of at least 1, since clamp's lower bound may not exceed
    // its upper one; WriteBmp refuses empty images before it gets here. With 1000 pixels a row
    // takes 3000 bytes, so 262144 / 3000 gives 87 rows; a row longer than the whole budget gives 0
    // and is raised to 1.
    return uint32_t(std::clamp<uint64_t>(kBmpWriteBytes / rowBytes, 1, height));
}

// Writes headers and rows, the image's bottom row first, into the open file; rows holds
// BmpRowsPerWrite rows.
int32_t WriteBmpBytes(CFile& file, const CImNavigator& nav, CMemBlock& rows, uint32_t width, uint32_t height,
    uint32_t rowBytes, uint32_t fileSize)
{
    uint8_t headers[kBmpHeaderBytes];
    BmpHeaders(headers, width, height, fileSize);
    uint32_t count = kBmpHeaderBytes;
    if (const int32_t code = file.SetFilePos(CFile::kPosFromStart, 0))
        return code;
    if (const int32_t code = file.Write(count, reinterpret_cast<const char*>(headers)))
        return code;
    const uint32_t perWrite = BmpRowsPerWrite(rowBytes, height);
    auto* buffer = reinterpret_cast<uint8_t*>(rows.Get());
    // The pixel loop does not touch the padding at the end of a row, so clearing the buffer once
    // keeps those bytes 0 in every batch.
    std::memset(buffer, 0, size_t(rowBytes) * perWrite);
    for (uint32_t stored = 0; stored < height;) {
        const uint32_t batch = std::min(perWrite, height - stored);
        for (uint32_t i = 0; i < batch; ++i, ++stored) {
            // stored counts rows over all batches, so the source rows run from height - 1 down to
            // 0 whatever the batch size is.
            const auto* in = reinterpret_cast<const uint32_t*>(nav.Row(height - 1 - stored));
            uint8_t* out = buffer + size_t(i) * rowBytes;
            for (uint32_t x = 0; x < width; ++x) {
                // Bitmap files keep blue, green, red: the lowest byte of the pixel word goes first
                // and the highest byte is dropped. 0x00112233 becomes 33 22 11.
                out[3 * size_t(x)] = uint8_t(in[x]);
                out[3 * size_t(x) + 1] = uint8_t(in[x] >> 8);
                out[3 * size_t(x) + 2] = uint8_t(in[x] >> 16);
            }
        }
        const uint32_t bytes = batch * rowBytes;
        // Write takes the count by reference and hands back what was written, so it is set anew
        // for each batch and compared afterwards; a short write counts as a full disk.
        count = bytes;
        if (const int32_t code = file.Write(count, rows.Get()))
            return code;
        if (count != bytes)
            return kErrDiskFull;
    }
    return file.Flush();
}

// Writes into file, which exists and is empty or is a scratch file; closes it either way.
int32_t WriteBmpFile(CFile& file, const CImNavigator& nav, CMemBlock& row, uint32_t width, uint32_t height,
    uint32_t rowBytes, uint32_t fileSize)
{
    int32_t code = file.Open(CFile::kPermWrite);
    if (code == kErrNone)
        code = WriteBmpBytes(file, nav, row, width, height, rowBytes, fileSize);
    // Closing comes before the result is judged, so the file is closed after a failed write too.
    // The first error wins; a failing close is reported only when all else succeeded.
    const int32_t closed = file.Close();
    return code != kErrNone ? code : closed;
}

void CopyText(char* out, size_t size, const char* text)
{
    // Text too long for the buffer is cut to leave room for the zero; size must be at least 1, or
    // size - 1 would wrap around.
    const size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// The extension of a path's file name, upper-cased, with its dot; empty without one.
std::string UpperExtension(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    // The dot is searched from the last slash on, so a dot in a folder name does not count:
    // "/a.b/scan" gives an empty text, "/a.b/scan.tif" gives ".TIF".
    const char* dot = std::strrchr(slash ? slash : path, '.');
    std::string ext = dot ? dot : "";
    for (char& c : ext)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return ext;
}

} // namespace

CImageIO::CImageIO()
{
    InitImageFormats();
    m_valid = true;
}

CImageIO::CImageIO(const CFileSp& spec)
    : m_spec(spec)
{
    InitImageFormats();
    m_valid = true;
}

CImageIO::~CImageIO()
{
    m_valid = false;
}

int32_t CImageIO::ReadImage(CImage*& image)
{
    int32_t code = kErrNone;
    CImBitmapFile reader(m_spec, code, true);
    if (code != kErrNone)
        return code;
    if ((code = reader.ParseHeader()) != kErrNone)
        return code;
    // A valid image given by the caller is reused and stays the caller's; otherwise the reader
    // makes a new one, and the pointer changes only when that succeeds.
    if (image && image->IsValid()) {
        if (!image->Resize(reader.Width(), reader.Height(), 0))
            return kErrMemory;
        // An image whose active area is not the whole picture is refused before decoding, though
        // it already has its new size by then.
        const CiRect& active = image->ActiveArea();
        if (uint32_t(active.Width()) != reader.Width() || uint32_t(active.Height()) != reader.Height())
            return kErrInvalidFormat;
        return reader.DecodeInto(image);
    }
    CImage* made = nullptr;
    if ((code = reader.ReadImage(made, false)) != kErrNone)
        return code;
    image = made;
    return kErrNone;
}

int32_t CImageIO::WriteBmp(CImage* image, bool replace)
{
    if (!image || !image->IsValid())
        return kErrMemory;
    const uint32_t width = image->UnitsPerRow();
    const uint32_t height = image->TotalRows();
    if (width == 0 || height == 0)
        return kErrParam;
    // Rows are rounded up to a multiple of four bytes, as the format demands: 5 pixels are 120
    // bits, (120 + 31) / 32 is 4 words, so 16 bytes.
    const uint64_t rowBytes = (uint64_t(width) * 24 + 31) / 32 * 4;
    const uint64_t fileSize = uint64_t(height) * rowBytes + kBmpHeaderBytes;
    // The sizes are computed in 64 bits and checked before they are narrowed, because the header
    // stores width and height as signed and the file size as unsigned 32-bit numbers. With both
    // sides within the signed limit the product still fits 64 bits.
    if (width > uint32_t(INT32_MAX) || height > uint32_t(INT32_MAX) || fileSize > UINT32_MAX)
        return kErrSize;
    // The pixels and the row buffer come first, so a failure leaves no file behind.
    const CiRect all = image->TotalArea();
    const CImNavigator nav(image, &all);
    if (!nav.IsValid())
        return kErrMemory;
    CMemBlock row(size_t(rowBytes) * BmpRowsPerWrite(rowBytes, height), CMemPool::Data());
    if (!row.IsValid())
        return kErrMemory;
    CFile target(m_spec);
    const bool exists = target.Exists() == kErrNone;
    // A picture that is there stays unless it is to be replaced: 17, as for a name already taken.
    if (exists && !replace)
        return kErrInUse;
    // The new picture is completed beside the target under a temporary name and only then takes the
    // target's place, so that neither a failed write nor a run ended in the middle of one leaves a
    // part of a picture under the target's name.
    CFileSp scratchSpec;
    if (const int32_t code = CFileSp::MakeTemporarySpecSimilarTo(m_spec, scratchSpec))
        return code;
    CFile scratch(scratchSpec);
    int32_t code = scratch.Create("8BIM", "PICT");
    if (code == kErrNone)
        code = WriteBmpFile(scratch, nav, row, width, height, uint32_t(rowBytes), uint32_t(fileSize));
    if (code == kErrNone && exists) {
        code = CFile::Exchange(scratchSpec, m_spec);
    } else if (code == kErrNone) {
        // EEXIST means that a file has taken the target's name since the check above; it is
        // reported like a name that was already in use.
        const int e = px::PlaceNewFile(scratchSpec.Name(), m_spec.Name());
        code = e == 0 ? kErrNone : e == EEXIST ? kErrInUse : PelixWinE_(e);
    }
    // After an exchange the temporary name holds the former picture; after a placing it is gone.
    static_cast<void>(scratch.Delete());
    return code;
}

int32_t CImageIO::FormatOfExtension(const char* extension)
{
    static const std::pair<const char*, int32_t> kTable[]
        = {{".PSD", 1}, {".BMP", 3}, {".PCD", 4}, {".TIF", 5}, {".JPG", 6}};
    // The comparison is case-sensitive, so callers pass the upper-cased extension with its dot.
    // ".PCD" is 4 here but 2 in FormatFromExtensionCode.
    for (const auto& [ext, format] : kTable)
        if (std::strcmp(ext, extension) == 0)
            return format;
    return 0;
}

void CImageIO::PrepareFileDialog()
{
    m_dialog = SImageDialogBlock();
    m_dialog.structSize = SImageDialogBlock::kStructSize;
    m_dialog.fileBytes = SImageDialogBlock::kFileBytes;
    m_dialog.titleBytes = SImageDialogBlock::kTitleBytes;
    m_dialog.defaultExtension = "bmp";
}

int32_t CImageIO::BuildFilter(
    const char* listName, const char* fallback, size_t fallbackBytes, char* out, size_t outBytes)
{
    CResourceEnv* env = CAppl::appl_ ? CAppl::appl_->ResEnv() : nullptr;
    if (env) {
        CIxText texts(*env, listName, CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && texts.Entries() > 0) {
            size_t used = 0;
            for (uint32_t i = 0; i < texts.Entries(); ++i) {
                const char* text = texts.Text(i);
                const size_t n = std::strlen(text) + 1;
                // The extra byte is for the second zero that closes the list; copying stops at the
                // first text that would not leave room for it.
                if (used + n + 1 > outBytes)
                    break;
                std::memcpy(out + used, text, n);
                used += n;
            }
            out[used] = '\0';
            return kErrNone;
        }
    }
    // fallbackBytes is the literal's sizeof, so the copy takes in the literal's own ending zero,
    // which serves as the second zero that closes the list.
    std::memcpy(out, fallback, std::min(fallbackBytes, outBytes));
    out[outBytes - 1] = '\0';
    return kErrNone;
}

int32_t CImageIO::RunImageDialog(const char* listName, const char* fallback, size_t fallbackBytes,
    uint32_t flags, bool save, const char* initialName, char* title, CFileSp& chosen)
{
    char filter[kFilterBytes];
    static_cast<void>(BuildFilter(listName, fallback, fallbackBytes, filter, sizeof filter));
    m_dialog.flags = flags;
    CopyText(m_dialog.file, sizeof m_dialog.file, initialName ? initialName : "");
    SFileDialogRequest request;
    request.save = save;
    request.filter = filter;
    request.initialName = m_dialog.file;
    // A cancelled or failed dialog leaves m_spec and title as they were. The request points into
    // filter and m_dialog.file, so both must stay in place until the call returns.
    if (const int32_t code = RunFileDialog(request, chosen))
        return code;
    m_spec = chosen;
    CopyText(m_dialog.file, sizeof m_dialog.file, chosen.Name());
    // FileName gets no buffer size, so title must have room for a whole file name.
    if (title)
        static_cast<void>(chosen.FileName(title));
    return kErrNone;
}

int32_t CImageIO::RunOpenDialog(const char* initialName, char* title)
{
    CFileSp chosen;
    return RunImageDialog("image get file filter", kOpenFilter, sizeof kOpenFilter,
        SImageDialogBlock::kCreatePrompt | SImageDialogBlock::kEnableHook | SImageDialogBlock::kHideReadOnly
            | SImageDialogBlock::kExplorer,
        false, initialName, title, chosen);
}

int32_t CImageIO::RunSaveDialog(bool& exists, const char* initialName, char* title)
{
    exists = false;
    CFileSp chosen;
    if (const int32_t code = RunImageDialog("image put file filter", kSaveFilter, sizeof kSaveFilter,
            SImageDialogBlock::kEnableHook | SImageDialogBlock::kHideReadOnly
                | SImageDialogBlock::kOverwritePrompt | SImageDialogBlock::kExplorer,
            true, initialName, title, chosen))
        return code;
    CFile file(chosen);
    exists = file.Open(CFile::kPermRead) == kErrNone;
    static_cast<void>(file.Close());
    return kErrNone;
}

int32_t CImageIO::AskOpenImage(CFileSp& spec, int32_t& format, bool& cancelled)
{
    format = 0;
    PrepareFileDialog();
    const int32_t code = RunOpenDialog("", m_dialog.title);
    // Set for success and failure alike, so the caller can tell a cancelled dialog from a failed
    // one; spec changes only on success.
    cancelled = code == kErrCancelled;
    if (code != kErrNone)
        return code;
    spec = m_spec;
    format = FormatOfExtension(UpperExtension(spec.Name()).c_str());
    return kErrNone;
}

int32_t ReadImageByType(const CFileSp& spec, int32_t format, CImage*& image)
{
    // Remembers whether the caller brought an image: after a failure only an image made here may
    // be deleted, a given one stays the caller's.
    CImage* const given = image;
    int32_t code = kErrInvalidFormat;
    if (format == 1 || format == 5) {
        CImImageFile file(32);
        code = file.Open(spec, 0, false);
        if (code == kErrNone)
            code = file.ReadImage(image);
    } else if (format == 3) {
        CImageIO io(spec);
        code = io.ReadImage(image);
    }
    if (code != kErrNone && !given) {
        if (image)
            delete image;
        image = nullptr;
    }
    return code;
}

int32_t FormatFromExtensionCode(uint32_t extension)
{
    if (extension == FourCharCode(".BPS"))
        return 1;
    if (extension == FourCharCode(".PCD"))
        return 2;
    if (extension == FourCharCode(".BMP"))
        return 3;
    if (extension == FourCharCode(".TIF"))
        return 5;
    if (extension == FourCharCode(".JPG"))
        return 6;
    return 0;
}

uint32_t ExtensionCodeFromFormat(int32_t format)
{
    switch (format) {
    case 1:
        return FourCharCode(".BPS");
    case 2:
        return FourCharCode(".PCD");
    case 5:
        return FourCharCode(".TIF");
    case 6:
        return FourCharCode(".JPG");
    default:
        return 0;
    }
}

uint8_t SaveImageAsBmpAsk(CImageIO& io, CImage* image)
{
    const CFileSp start = CPersisFile::RememberedFolder(CPersisFile::kSlotBmpExport);
    SFileDialogRequest request;
    request.save = true;
    request.filter = kBmpFilter;
    request.startFolder = &start;
    CFileSp chosen;
    const int32_t answer = RunFileDialog(request, chosen);
    if (answer == kErrCancelled)
        return 1;
    if (answer != kErrNone)
        return uint8_t(answer);
    io.SetFileSpec(chosen);
    // A folder that cannot be kept does not stop the export.
    static_cast<void>(CPersisFile::RememberFolder(CPersisFile::kSlotBmpExport, chosen));
    // Passing this answer as replace means that a file already there is replaced without another
    // question here; one that appears only afterwards is refused by WriteBmp.
    const bool exists = CFile(chosen).Exists() == kErrNone;
    return uint8_t(io.WriteBmp(image, exists));
}
