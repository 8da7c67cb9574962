// A held image seen as a device-independent bitmap: while valid, the image's pixel memory is the
// bitmap's bits (top-down 32-bit rows, blue-green-red-alpha bytes) and ImageMap() describes them. The
// image stays held, so it cannot be purged, for the object's whole lifetime.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/spool/Holder.h"
#include "platform/WinBitmap.h"

#include <cstdint>

class CImage;

class CImPlatformData : public CBaseObject {
public:
    // Holds the image; the destructor releases it as asked. A null errorProc means the holder's default.
    explicit CImPlatformData(
        CImage* image, const SReleasing& release = {}, CHolder::ErrorProc errorProc = nullptr);
    // A copy would release the one hold twice.
    CImPlatformData(const CImPlatformData&) = delete;
    CImPlatformData& operator=(const CImPlatformData&) = delete;
    ~CImPlatformData() override;

    bool IsValid() const { return m_valid; }
    CImage* Image() const { return m_image; }
    // Width: the grid's units per row; height: minus its total rows; 32 bits, uncompressed.
    const BITMAPINFO* ImageMap() const { return &m_map; }
    CHolder& Holder() { return m_holder; }

private:
    CHolder m_holder;
    BITMAPINFO m_map {};
    CImage* m_image = nullptr;
    bool m_valid = false;
};
