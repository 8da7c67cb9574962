// The image library's wrapper of a program image handed to a filter; it never owns the image.
#pragma once

#include <cstdint>

class CImage;

class CImageQ_External {
public:
    // A wrapper of image (kind 0; no test procedures); 9 when none can be made.
    [[nodiscard]] static int32_t Construct_CImageQ(
        CImageQ_External*& wrapper, CImage* image, int32_t kind, void* test1, void* test2);
    // The wrapped image, once; null afterwards or for no wrapper.
    static CImage* HandOverMainImage_CImageQ(CImageQ_External* wrapper);
    // Deletes the wrapper, never the image; the pointer is cleared.
    static void Destruct_CImageQ(CImageQ_External*& wrapper);

private:
    explicit CImageQ_External(CImage* image)
        : m_image(image)
    {
    }

    CImage* m_image;
};
