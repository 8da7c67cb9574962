/*
 * Stores the shadow's parameters as given, with no range check, and unpacks the option struct into
 * separate members.
 */
#include "framework/imaging/ShadowData.h"

CShadowData::CShadowData(const C2iVector& offset, uint32_t blurRadius, float opacity, EShadowStyle style,
    const SShadowOptions& options)
    : m_offset(offset)
    , m_blurRadius(blurRadius)
    , m_opacity(opacity)
    , m_bounds(options.bounds)
    , m_normalize(options.normalize)
    , m_style(style)
    , m_noAlphaOpt(options.noAlphaOpt)
{
}
