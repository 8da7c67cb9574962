// The older ".bmp" reader for 1, 4 and 8 bits per pixel, with codes of its own; it measures rows
// and converts pixels as CImBitmapFile does.
#pragma once

#include "application/files/ImBitmapFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/MemBlock.h"

#include <cstdint>

class CImage;

class CIm8BitmapFile : public CFile {
public:
    static constexpr int32_t kErrNoBlock = 1000000;
    static constexpr int32_t kErrNoPixels = 1000001;
    static constexpr int32_t kErrNotLoaded = 1000002;
    static constexpr int32_t kErrNoSignature = 1000003;
    static constexpr int32_t kErrHeaderSize = 1000004;
    static constexpr int32_t kErrDepth = 1000005;
    static constexpr int32_t kErrSize = 1000006;
    static constexpr int32_t kErrRead = 1;
    static constexpr int32_t kErrClose = 2;

    explicit CIm8BitmapFile(const CFileSp& spec);
    CIm8BitmapFile(const CIm8BitmapFile&) = delete;
    CIm8BitmapFile& operator=(const CIm8BitmapFile&) = delete;
    // Deletes the image when it owns it and decoding succeeded.
    ~CIm8BitmapFile() override;

    virtual bool IsLoaded() const { return m_loaded; }
    virtual bool IsDecoded() const { return m_decoded; }
    virtual bool OwnsImage() const { return m_ownsImage; }
    // Failure to open gives the open's code.
    [[nodiscard]] virtual int32_t LoadFile();
    [[nodiscard]] virtual int32_t ParseHeader();
    [[nodiscard]] virtual int32_t ReadImage(CImage*& image, bool ownsImage);
    virtual CImage* Image() const { return m_decoded ? m_image : nullptr; }

private:
    CImage* m_image = nullptr;
    CMemBlock m_block;
    SBmpLayout m_layout;
    bool m_loaded = false;
    bool m_parsed = false;
    bool m_decoded = false;
    bool m_ownsImage = false;
};
