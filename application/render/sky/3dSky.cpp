#include "application/render/sky/3dSky.h"

void C3dSky::SunlightAt(const C3dVector&, C3dColor& color) const
{
    color = m_sunlightColor;
}
