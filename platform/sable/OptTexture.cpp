/*
 * Keeps texels in memory and uploads them to GL when they are needed. SetPixel only marks the
 * texture dirty, and the next Bind uploads the whole image again. Every texture is listed from
 * constructor to destructor, which lets IsLive check a kept pointer and ReleaseAllNames drop all
 * GL names, for instance before a context goes.
 */
#include "platform/sable/OptTexture.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <algorithm>
#include <vector>

namespace {
std::vector<COptTexture*>& Live()
{
    // Made on first use, so the list is ready even for a texture constructed during static
    // initialisation.
    static std::vector<COptTexture*> live;
    return live;
}
} // namespace

COptTexture::COptTexture(int32_t width, int32_t height, int32_t)
{
    Live().push_back(this);
    if (width > 0 && height > 0) {
        m_width = width;
        m_height = height;
        m_texels.assign(size_t(width) * size_t(height) * 4, 0);
    }
}

COptTexture::~COptTexture()
{
    ReleaseName();
    Live().erase(std::remove(Live().begin(), Live().end(), this), Live().end());
}

bool COptTexture::IsLive(const COptTexture* texture)
{
    // Compares addresses without reading through the pointer, so a destroyed texture may be asked
    // about. A new texture at the same address also answers true.
    return std::find(Live().begin(), Live().end(), texture) != Live().end();
}

int32_t COptTexture::ReleaseAllNames()
{
    for (COptTexture* texture : Live())
        texture->ReleaseName();
    return int32_t(Live().size());
}

void COptTexture::SetPixel(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // Four bytes a texel, row by row: in a texture 4 wide, texel (1, 2) starts at byte (2 * 4 + 1)
    // * 4 = 36.
    uint8_t* t = &m_texels[(size_t(y) * size_t(m_width) + size_t(x)) * 4];
    t[0] = r;
    t[1] = g;
    t[2] = b;
    t[3] = a;
    m_dirty = true;
}

uint32_t COptTexture::Pixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const uint8_t* t = &m_texels[(size_t(y) * size_t(m_width) + size_t(x)) * 4];
    // Packed as alpha, red, green, blue from the top byte: r 0x10, g 0x20, b 0x30, a 0xFF gives
    // 0xFF102030.
    return uint32_t(t[3]) << 24 | uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | t[2];
}

bool COptTexture::GenTexture()
{
    if (m_texels.empty() || !OSMesaGetCurrentContext())
        return false;
    if (!m_name)
        glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_texels.data());
    m_dirty = false;
    return true;
}

void COptTexture::Clear()
{
    ReleaseName();
    std::fill(m_texels.begin(), m_texels.end(), uint8_t(0));
    m_dirty = true;
}

bool COptTexture::Bind()
{
    if (m_texels.empty() || !OSMesaGetCurrentContext())
        return false;
    if (!m_name || m_dirty)
        return GenTexture();
    glBindTexture(GL_TEXTURE_2D, m_name);
    return true;
}

void COptTexture::ReleaseName()
{
    // The name belongs to the context current when it was made; without a current context it is gone
    // with its context.
    if (m_name && OSMesaGetCurrentContext())
        glDeleteTextures(1, &m_name);
    m_name = 0;
    // The next Bind makes a new name and uploads the texels again.
    m_dirty = true;
}
