/*
 * Holds a camera's render settings and passes changes to the attached context. Fill, shading and
 * ambient light are applied as soon as they are set, while a light's changes wait for
 * CLight::Apply. Without a context the values are only stored.
 */
#include "platform/sable/Render.h"

#include "platform/sable/ContextBase.h"

CRender::CRender()
{
    for (int32_t i = 0; i < 8; ++i) {
        // The way back from a light to its render and context; it stays valid because CRender
        // cannot be copied.
        m_lights[i].m_render = this;
        m_lights[i].m_index = i;
    }
}

void CRender::SetPolyFill(int32_t mode)
{
    // A mode outside 1 to 7 leaves the old one in force.
    if (mode < 1 || mode > 7)
        return;
    m_fill = mode;
    if (m_context)
        m_context->ApplyFill();
}

void CRender::SetPolyShading(int32_t shading)
{
    m_shading = shading ? 1 : 0;
    if (m_context)
        m_context->ApplyFill();
}

void CRender::SetHint(int32_t what, int32_t on, int32_t quality)
{
    if (what == 1 && quality == 0x1101)
        m_smoothLines = on != 0;
}

void CRender::SetAmbientLight(const CRGBAColor& color)
{
    m_ambient = color;
    if (m_context)
        m_context->ApplyLights();
}

CLight* CRender::GetLight(int32_t index)
{
    return index >= 0 && index < 8 ? &m_lights[index] : nullptr;
}

void CLight::Apply()
{
    if (m_render && m_render->Context())
        m_render->Context()->ApplyLight(m_index);
}
