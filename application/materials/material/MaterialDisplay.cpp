// The material's display texture for the real-time preview.
#include "application/materials/material/3dMaterial.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/sable/OptTexture.h"

#include <new>

namespace {

// The kernel's 8-bit RGBA format.
constexpr int32_t kFormatRGBA = 0x1908;

} // namespace

int32_t C3dMaterial::PrepareOptTexture(int32_t width, int32_t height)
{
    if (m_pOptTexture != nullptr && m_pOptTexture->Width() == width && m_pOptTexture->Height() == height)
        return kErrNone;
    // The old texture goes before the size is checked, so a refused or failed request leaves the
    // pointer null instead of a texture of another size.
    DeleteOptTexture();
    if (width <= 0 || height <= 0)
        return kErrMemory;
    m_pOptTexture = new (std::nothrow) COptTexture(width, height, kFormatRGBA);
    // The object can exist and still not have the asked width; it is then deleted and counts as a
    // failure, so kErrNone always comes with a texture.
    if (m_pOptTexture != nullptr && m_pOptTexture->Width() != width) {
        delete m_pOptTexture;
        m_pOptTexture = nullptr;
    }
    return m_pOptTexture != nullptr ? kErrNone : kErrMemory;
}

void C3dMaterial::DeleteOptTexture()
{
    delete m_pOptTexture;
    m_pOptTexture = nullptr;
}
