#include "framework/imaging/ShadowData.h"

CShadowData::CShadowData(const C2iVector& offset, uint32_t blurRadius, float opacity, const CiRect& bounds,
    bool normalize, EShadowStyle style, bool noAlphaOpt)
    : m_offset(offset)
    , m_blurRadius(blurRadius)
    , m_opacity(opacity)
    , m_bounds(bounds)
    , m_normalize(normalize)
    , m_style(style)
    , m_noAlphaOpt(noAlphaOpt)
{
}
