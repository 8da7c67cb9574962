// A held 8-bit image ready to draw: while valid the image's pixel memory is held and its bitmap
// header describes the pixels (top-down rows of 8 bits through the 256-entry colour table).
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/spool/Holder.h"

class CImage8;

class CIm8PlatformData : public CBaseObject {
public:
    // Holds the image; the destructor releases it as release says. A null errorProc means the holder's
    // default. Invalid when the hold fails or the image has no bitmap block.
    explicit CIm8PlatformData(
        CImage8* image, const SReleasing& release = {}, CHolder::ErrorProc errorProc = nullptr);
    CIm8PlatformData(const CIm8PlatformData&) = delete;
    CIm8PlatformData& operator=(const CIm8PlatformData&) = delete;
    ~CIm8PlatformData() override;

    bool IsValid() const { return m_valid; }
    CImage8* Image() const { return m_image; }

private:
    CHolder m_holder;
    CImage8* m_image = nullptr;
    bool m_valid = false;
};
