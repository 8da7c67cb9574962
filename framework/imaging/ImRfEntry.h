// One entry of an image list's table (memory only): the image and how it is held. A shared image
// is given back to its environment's shared-resource table; a local one is a private copy in the
// application's spool environment; neither means an own image linked to its resource.
#pragma once

#include <cstdint>

class CImage;

class CImRfEntry {
public:
    CImRfEntry() = default;
    CImRfEntry(CImage* image, uint8_t isShared, uint8_t isLocal)
        : m_image(image)
        , m_isShared(isShared)
        , m_isLocal(isLocal)
    {
    }

    CImage* Image() const { return m_image; }
    uint8_t IsShared() const { return m_isShared; }
    uint8_t IsLocal() const { return m_isLocal; }
    void SetImage(CImage* image) { m_image = image; }
    void SetIsShared(uint8_t isShared) { m_isShared = isShared; }
    void SetIsLocal(uint8_t isLocal) { m_isLocal = isLocal; }

private:
    CImage* m_image = nullptr;
    uint8_t m_isShared = 0;
    uint8_t m_isLocal = 0;
    [[maybe_unused]] uint8_t m_reserved[2] = {};
};
