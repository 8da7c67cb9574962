// A reader of QuickDraw pictures (version 2) into a 32-bit image: only the first pixel map is read,
// a PackBitsRect of 8-bit colour-table indices or a DirectBitsRect of 32-bit pixels; every drawing
// opcode is ignored. Numbers in the picture are big-endian and are read where they lie, so the
// caller's bytes stay as they are. The in-memory form reads bytes the caller keeps alive while the
// reader lives. Call GetSize, then (optionally after SetImage) ReadPixels.
#pragma once

#include "framework/foundation/File.h"
#include "framework/foundation/MemBlock.h"

#include <cstddef>
#include <cstdint>

class CImage;

class CImPictFile : public CFile {
public:
    enum EPixmapKind : int32_t {
        kPixmapNone = 0,
        kPixmapPackBits = 1,
        kPixmapDirectBits = 2,
    };

    // A picture in memory, starting at its 16-bit size word; size bounds every read.
    CImPictFile(const uint8_t* data, size_t size);
    // A picture file: 512 header bytes, then the picture. LoadFile reads it.
    explicit CImPictFile(const CFileSp& spec);
    CImPictFile(const CImPictFile&) = delete;
    CImPictFile& operator=(const CImPictFile&) = delete;
    // Deletes the image when it owns it.
    ~CImPictFile() override;

    // The open's code, 2 for a file too short or unreadable, 3 without memory.
    [[nodiscard]] int32_t LoadFile();
    // Finds the first pixel map: 0 with its size, 4 without data, 5 for a wrong version opcode, 6
    // for a wrong version or header opcode, 2 when no whole pixel map of a positive size lies in
    // the picture.
    [[nodiscard]] int32_t GetSize(int32_t& width, int32_t& height);
    // Reads the pixel map GetSize found into the image (made in the application's spool when none
    // was given); ownsImage says whether the reader deletes it. 2 for an unsupported or damaged
    // pixel map, 3 when the image cannot be made or held, 16 for a given image of another size.
    // On failure a given image is left untouched and a made one is deleted.
    [[nodiscard]] int32_t ReadPixels(bool ownsImage);

    CImage* Image() const { return m_image; }
    // The destination to fill; it stays the caller's unless ReadPixels is told to own it.
    void SetImage(CImage* image);
    int32_t PixmapKind() const { return m_pixmapKind; }

    // Unpacks one PackBits row with its byte count (one byte or a big-endian word) from source,
    // of which available bytes may be read, into buffer. 0 with the source bytes used (count
    // included) and the bytes produced; 2 when the count runs past the source or a run past the
    // buffer.
    [[nodiscard]] static int32_t UnpackPictRow(const uint8_t* source, size_t available, uint8_t* buffer,
        size_t bufferSize, bool oneByteCount, size_t& used, size_t& produced);

private:
    struct SPixmap;

    [[nodiscard]] int32_t ReadPixmap(const SPixmap& map);

    bool m_ownsData = false;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    CImage* m_image = nullptr;
    int32_t m_pixmapKind = kPixmapNone;
    // Offset in m_data of the pixel-map record right after its opcode.
    size_t m_pixmap = 0;
    bool m_ownsImage = true;
    bool m_hasData = false;
    CMemBlock m_block;
};
