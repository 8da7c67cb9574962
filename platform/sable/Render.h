// The render state of a camera: polygon fill and shading, the show-material switch, the ambient
// light and eight lights, handed to the context they are applied on.
//
// Fill modes: 1 draws polygons as lines; 2, 4, 5, 6 and 7 fill them smooth-shaded (unless the
// shading is 0); 3 fills them flat-shaded.
#pragma once

#include "platform/sable/SableValues.h"

#include <cstdint>

class CContextBase;
class CRender;

// A light. With the spot switch off it is a directional light shining along its direction; on, a
// spot at its position shining along its direction within the cut-off angle (radians; pi or more
// lights every way). Colour 1 is the diffuse, colour 2 the specular colour.
class CLight {
public:
    bool on = false;
    CPosition position;
    CVector direction {0.0f, 0.0f, 1.0f};
    bool spot = false;
    float cutOff = 3.14159265f;
    float exponent = 0.0f;
    float attenuation[3] = {1.0f, 0.0f, 0.0f};
    CRGBAColor color1 = blackC;
    CRGBAColor color2 = blackC;

    void SetOn(bool value) { on = value; }
    void SetPosition(float x, float y, float z) { position = CPosition(x, y, z); }
    void SetDirection(float x, float y, float z) { direction = CVector(x, y, z); }
    void SetDirection(const float* xyz) { direction = CVector(xyz[0], xyz[1], xyz[2]); }
    void SetSpot(bool value) { spot = value; }
    void SetCutOff(float radians) { cutOff = radians; }
    void SetExponent(float value) { exponent = value; }
    void SetAttenuation(float constant, float linear, float quadratic)
    {
        attenuation[0] = constant;
        attenuation[1] = linear;
        attenuation[2] = quadratic;
    }
    void SetColor1(const CRGBAColor& color) { color1 = color; }
    void SetColor2(const CRGBAColor& color) { color2 = color; }
    // Hands the light to the context the render is attached to (nothing without one).
    void Apply();

private:
    friend class CRender;
    CRender* m_render = nullptr;
    int32_t m_index = 0;
};

class CRender {
public:
    CRender();
    CRender(const CRender&) = delete;
    CRender& operator=(const CRender&) = delete;

    void Attach(CContextBase* context) { m_context = context; }
    CContextBase* Context() const { return m_context; }

    void SetPolyFill(int32_t mode);
    int32_t PolyFill() const { return m_fill; }
    void SetPolyShading(int32_t shading);
    int32_t PolyShading() const { return m_shading; }
    void SetShowMaterial(int32_t show) { m_showMaterial = show; }
    int32_t ShowMaterial() const { return m_showMaterial; }
    // Kind 1's line smoothing hint: (1, on, 0x1101) asks for smooth lines when on.
    void SetHint(int32_t what, int32_t on, int32_t quality);
    bool SmoothLines() const { return m_smoothLines; }
    void SetAmbientLight(const CRGBAColor& color);
    const CRGBAColor& AmbientLight() const { return m_ambient; }
    // Light 0 to 7; null for another index.
    CLight* GetLight(int32_t index);

private:
    CContextBase* m_context = nullptr;
    int32_t m_fill = 2;
    int32_t m_shading = 1;
    int32_t m_showMaterial = 1;
    bool m_smoothLines = false;
    CRGBAColor m_ambient {0.2f, 0.2f, 0.2f, 1.0f};
    CLight m_lights[8];
};
