// A format-neutral front over one banded reader, chosen through the image format table by the
// file's type, that reads the whole picture into a CImage band by band. It owns its reader.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CFileSp;
class CImFile;
class CImage;

class CImImageFile : public CBaseObject {
public:
    // Open mode that takes no file type from the name and needs no existing file.
    static constexpr int32_t kModeTwain = 1;

    // bandRows: rows per ReadRow call, at least 1.
    explicit CImImageFile(int32_t bandRows);
    CImImageFile(const CImImageFile&) = delete;
    CImImageFile& operator=(const CImImageFile&) = delete;
    ~CImImageFile() override;

    virtual bool IsValid() const { return m_valid; }
    virtual int32_t BandRows() const { return m_bandRows; }
    virtual int32_t Reserved() const { return m_reserved; }
    virtual int32_t Width() const;
    virtual int32_t Height() const;
    virtual float HorzResolution() const;
    virtual float VertResolution() const;
    virtual int32_t BitsPerPixel() const;
    virtual uint32_t FormatCode() const { return m_formatCode; }
    // Replaces the reader pointer without deleting the former reader.
    virtual void SetFile(CImFile* file) { m_file = file; }
    virtual CImFile* File() const { return m_file; }
    // Makes the reader for the file's format and reads its header: -43 for a missing file, the
    // table's or the reader's code, 24 passed on.
    [[nodiscard]] virtual int32_t Open(const CFileSp& spec, int32_t mode, bool headerOnly);
    // Reads the picture of the prepared reader into image, resized to its size, or into a new
    // image handed back: 15 without a prepared reader, 9 without memory, else a band's code. A new
    // image is deleted when a band fails; a given image is left to the caller.
    [[nodiscard]] virtual int32_t ReadImage(CImage*& image);
    // "TWAN" for a null specification or an image file in that mode, else the type of the name's
    // extension in the format table ("????" for none).
    virtual uint32_t FormatOf(const CFileSp* spec) const;

private:
    bool m_valid = true;
    bool m_open = false;
    CImFile* m_file = nullptr;
    uint32_t m_formatCode = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bandRows;
    int32_t m_reserved = 0;
};
