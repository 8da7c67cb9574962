// A kernel texture of width x height RGBA texels, set one by one and handed to GL by GenTexture.
// Drawn with nearest texels and clamped at the edges. Format 0 is the only one: 8-bit RGBA.
#pragma once

#include <cstdint>
#include <vector>

class COptTexture {
public:
    // A texture of the size; an empty size makes an empty texture that draws nothing.
    COptTexture(int32_t width, int32_t height, int32_t format = 0);
    COptTexture(const COptTexture&) = delete;
    COptTexture& operator=(const COptTexture&) = delete;
    ~COptTexture();

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Texel (x, y), y counted from the texture's bottom row (texture coordinate v = 0); outside
    // the texture changes nothing.
    void SetPixel(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    uint32_t Pixel(int32_t x, int32_t y) const;
    // Hands the texels to the current GL context; false without one or for an empty texture.
    bool GenTexture();
    // Gives back the GL name and sets every texel to 0.
    void Clear();
    // Binds the texture on the current context (making its GL name when it has none); false when
    // there is nothing to bind.
    bool Bind();
    // Gives back the GL name (the texels stay).
    void ReleaseName();
    bool HasName() const { return m_name != 0; }
    // Whether the texture exists (so a pointer kept elsewhere may be used).
    static bool IsLive(const COptTexture* texture);
    // Every live texture gives back its GL name; answers how many there are.
    static int32_t ReleaseAllNames();

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint8_t> m_texels;
    uint32_t m_name = 0;
    bool m_dirty = true;
};
