// Saves an image as an RGB Photoshop file and reads a Photoshop file into a new image, 32 rows at a
// time. A failed save leaves any earlier file intact and no partial file behind.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/FileSp.h"

#include <cstdint>

class CImage;

class CPhShopExchange : public CBaseObject {
public:
    static constexpr int32_t kBandRows = 32;

    explicit CPhShopExchange(const CFileSp& spec = CFileSp());
    ~CPhShopExchange() override = default;

    const CFileSp& FileSpec() const { return m_spec; }
    void SetFileSpec(const CFileSp& spec) { m_spec = spec; }

    // Asks for the file, then writes the image without alpha: 1 when cancelled, else the low byte
    // of WriteImage's result.
    uint8_t SaveImage(CImage* image);
    // The save dialog starting in the folder the preferences file remembers; the choice becomes
    // this object's file and is remembered. replace tells whether the chosen file exists.
    [[nodiscard]] int32_t AskFile(bool& replace);
    // Writes 3 channels (4 with alpha) of 8 bits. Without replace an existing file is refused with
    // CFile::Create's code.
    [[nodiscard]] int32_t WriteImage(CImage* image, bool replace, bool alpha);
    // A new image of the file: 2 for a file it cannot read, 3 for another version, 9 without memory.
    [[nodiscard]] int32_t ReadImage(CImage*& image);

private:
    CFileSp m_spec;
};
