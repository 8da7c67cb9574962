// A rubber-band rectangle over a saved copy of the pixels it is drawn on: every other pixel of its
// outline white, taken away by putting the copy back, so nothing of it stays behind. Drawn on a
// window's surface, clipped to an area of it.
#pragma once

#include "framework/foundation/iRect.h"

#include <cstdint>
#include <vector>

class CArgbSurface;

class CMarquee {
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    explicit CMarquee(const CiRect& clip);

    // The previous rectangle taken away, then rect drawn.
    void Draw(CArgbSurface* dc, const CiRect& rect);
    // The drawn rectangle's pixels put back; nothing when none is drawn.
    void Erase(CArgbSurface* dc);

private:
    // Each pixel of the outline once: the top and bottom rows, then the columns between them.
    template<typename Visit> void ForOutline(CArgbSurface* dc, Visit visit);

    CiRect m_clip;
    CiRect m_rect;
    std::vector<uint32_t> m_saved;
    bool m_drawn = false;
};
