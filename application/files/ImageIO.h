// Image input and output bound to one file specification: reads a ".bmp" file into an image and
// writes an image as an uncompressed 24-bit ".bmp" file, and asks for files through the program's
// file dialogs. Making one sets up the image format table. Each read or write opens and closes the
// file itself; a failed write leaves no partial file and any earlier file intact.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/FileSp.h"

#include <cstdint>

class CImage;

// What the dialogs are given: the name and title buffers, the default extension and the flags.
struct SImageDialogBlock {
    static constexpr uint32_t kStructSize = 76;
    static constexpr uint32_t kFileBytes = 260;
    static constexpr uint32_t kTitleBytes = 512;
    enum EFlags : uint32_t {
        kCreatePrompt = 0x2000,
        kOverwritePrompt = 0x2,
        kHideReadOnly = 0x4,
        kEnableHook = 0x20,
        kExplorer = 0x80000,
    };
    uint32_t structSize = 0;
    uint32_t fileBytes = 0;
    uint32_t titleBytes = 0;
    const char* defaultExtension = nullptr;
    uint32_t flags = 0;
    char file[kFileBytes] = {};
    char title[kTitleBytes] = {};
};

class CImageIO : public CBaseObject {
public:
    CImageIO();
    explicit CImageIO(const CFileSp& spec);
    ~CImageIO() override;

    bool IsValid() const { return m_valid; }
    const CFileSp& FileSpec() const { return m_spec; }
    void SetFileSpec(const CFileSp& spec) { m_spec = spec; }
    const SImageDialogBlock& DialogBlock() const { return m_dialog; }

    // Reads the ".bmp" file into image, resized to the file's size, or into a new image handed
    // back. The reader's codes; 9 when a given image cannot be resized, 2 when its active area is
    // then not the whole picture.
    [[nodiscard]] int32_t ReadImage(CImage*& image);
    // Writes the image as a 24-bit ".bmp" file. Without replace an existing file is refused with
    // CFile::Create's code (17). The file is written whole under a temporary name beside it and only
    // then takes its name (replacing the old one with replace): a failure or an ended run leaves the
    // name as it was.
    // 9 when the pixels or a row buffer cannot be had, 22 for an image too large for the format.
    [[nodiscard]] int32_t WriteBmp(CImage* image, bool replace);

    // The open dialog with an empty name; the chosen file goes to spec and its format code, from
    // the upper-cased extension (".PSD" 1, ".BMP" 3, ".PCD" 4, ".TIF" 5, ".JPG" 6, else 0), to
    // format. cancelled tells whether the answer was 24.
    [[nodiscard]] int32_t AskOpenImage(CFileSp& spec, int32_t& format, bool& cancelled);
    // The dialogs: 0 with the chosen file as this object's specification, 24 when cancelled, or
    // the dialog's error. RunSaveDialog tells whether the chosen file exists.
    [[nodiscard]] int32_t RunOpenDialog(const char* initialName, char* title);
    [[nodiscard]] int32_t RunSaveDialog(bool& exists, const char* initialName, char* title);
    void PrepareFileDialog();

    // Format code of an upper-cased extension as AskOpenImage maps it.
    static int32_t FormatOfExtension(const char* extension);

private:
    // The filter of the named text list of the application's interface texts, or fallback.
    [[nodiscard]] static int32_t BuildFilter(
        const char* listName, const char* fallback, size_t fallbackBytes, char* out, size_t outBytes);
    // Runs the dialog with the filter of listName (or fallback) and the given flags; on success
    // the chosen file becomes this object's specification and its name goes to title when given.
    [[nodiscard]] int32_t RunImageDialog(const char* listName, const char* fallback, size_t fallbackBytes,
        uint32_t flags, bool save, const char* initialName, char* title, CFileSp& chosen);

    CFileSp m_spec;
    SImageDialogBlock m_dialog;
    bool m_valid = false;
};

// Format codes of the image helpers: 1 PSD, 2 PCD, 3 BMP, 4 PCD by extension, 5 TIFF, 6 JPEG.
// Reads the file of the given format into image (a new image when null; on failure a new image is
// deleted and the pointer cleared). Formats without a reader give 2.
[[nodiscard]] int32_t ReadImageByType(const CFileSp& spec, int32_t format, CImage*& image);
// '.BPS' 1, '.PCD' 2, '.BMP' 3, '.TIF' 5, '.JPG' 6, else 0.
int32_t FormatFromExtensionCode(uint32_t extension);
// 1 '.BPS', 2 '.PCD', 5 '.TIF', 6 '.JPG', else 0.
uint32_t ExtensionCodeFromFormat(int32_t format);
// Asks for a ".bmp" file, starting in the folder the preferences file remembers for it, remembers
// the chosen folder and writes the image there. 1 when cancelled, the dialog's error when it
// fails (nothing written), else WriteBmp's result, cut to its low 8 bits.
uint8_t SaveImageAsBmpAsk(CImageIO& io, CImage* image);
