// Pictures to and from the system clipboard as device-independent bitmaps: the 40-byte header and
// 24-bit rows, bottom up, padded to 4 bytes. Made on the stack for one operation. A bitmap pasted
// from another program is checked against the bytes received before anything is made from it.
#pragma once

#include "platform/WindowSystem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class C3dCImage;
class CImage;

class CClipboard {
public:
    // The largest side, and the most pixels, of a pasted picture.
    static constexpr int32_t kMaxSide = 32767;
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

    // window: the window the clipboard is opened for; none means the application's.
    explicit CClipboard(px::Window window = px::kNoWindow);
    virtual ~CClipboard();
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    bool IsValid() const { return m_valid; }
    px::Window Owner() const { return m_window; }

    // The image's active area, upright; false when it cannot be held or the clipboard refuses it.
    bool CopyImage(CImage* image);
    // A grey picture of the samples' high bytes, the first row in memory at the bottom.
    bool CopyPixels(const uint16_t* samples, int32_t width, int32_t height);
    // A new image (application's spool environment) of the clipboard's picture, owned by the
    // caller; null when there is none, it is refused, or the image cannot be made.
    CImage* PasteImage();
    // The same as a picture of the picture store.
    C3dCImage* PastePicture();
    bool HasImage();

    // Swaps the image's rows top to bottom; false when it cannot be held.
    static bool FlipImageRows(CImage* image);

    // The bitmap as the clipboard carries it (header and rows) for an image, and for samples.
    static bool BitmapOfImage(CImage* image, std::vector<uint8_t>& dib);
    static bool BitmapOfSamples(
        const uint16_t* samples, int32_t width, int32_t height, std::vector<uint8_t>& dib);
    // 0 when the bytes are a bitmap the image reader takes whole: a header of 40 bytes or more,
    // sides from 1 to kMaxSide and at most kMaxPixels, 8 (colour table of at most 256 entries), 16,
    // 24 or 32 bits, uncompressed, header, table and rows within the length. 2 otherwise.
    [[nodiscard]] static int32_t CheckBitmap(const uint8_t* bytes, size_t length);
    // New images from checked bytes; null for refused bytes (nothing is made).
    static CImage* ImageOfBitmap(const uint8_t* bytes, size_t length);
    static C3dCImage* PictureOfBitmap(const uint8_t* bytes, size_t length);

private:
    bool m_valid = false;
    px::Window m_window = px::kNoWindow;
};
