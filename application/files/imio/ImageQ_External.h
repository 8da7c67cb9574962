// The image library's wrapper of a program image handed to a filter; it never owns the image.
#pragma once

#include <cstdint>

class CImage;

class CImageQ_External {
public:
    // A wrapper of image; 9 when none can be made. The kind and the test procedures are not
    // looked at: every wrapper is of kind 0 and has none.
    [[nodiscard]] static int32_t Construct_CImageQ(CImageQ_External*& wrapper, CImage* image,
        int32_t kind = 0, void* test1 = nullptr, void* test2 = nullptr);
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
