// Lights, sky, materials and baked textures of the preview: the document's lights as kernel lights 1
// to 7, the sun as light 0 with the sky's ambient light, each object's material as a kernel material
// and its textures baked into a 128-texel kernel texture.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/math/3dColor.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dShadingHit.h"
#include "application/render/HitRecord.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/Transformation.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/views/3dDraw.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptNode.h"
#include "platform/sable/OptTexture.h"
#include "platform/sable/Render.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The first three bits are tested in the material's flag word, kHighlight in the object's.
constexpr uint32_t kFlagKeepAlpha = 0x8;
constexpr uint32_t kFlagAlwaysTransparent = 0x2000;
constexpr uint32_t kFlagPictureMapping = 0x4000000;
constexpr uint32_t kHighlight = 0x40000;
// Texels along one side of a baked tile. An object with several sides gets a row of such tiles in
// one texture.
constexpr int32_t kBakeSize = 128;
// Two raised to this factor times x equals e to the power -3x. With x as refraction minus 1, a
// refraction of 1 gives 1 and 1.5 gives about 0.22.
constexpr double kRefractFactor = -4.32808512266689;
// 30 degrees in radians, the same unit as the angle computed for cone lights.
constexpr float kSpotCutOff = 0.5235988f;

float Clamp01(double v)
{
    return float(std::clamp(v, 0.0, 1.0));
}

// Takes 0xAARRGGBB. 0x80FF0000 with withAlpha gives red at alpha 0.502; without it, the top byte
// is ignored and alpha is 1.
CRGBAColor Packed(uint32_t argb, bool withAlpha)
{
    return CRGBAColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
        float(argb & 0xFF) / 255.0f, withAlpha ? float((argb >> 24) & 0xFF) / 255.0f : 1.0f);
}

// Works in place. The callers clamp to 0 to 1 first, so the gamma step never gets a value outside
// that range from them.
void Gamma(float (&c)[3])
{
    C3dColor colour;
    colour.SetFloat3(c[0], c[1], c[2]);
    colour.ApplyRenderGamma();
    c[0] = colour.x;
    c[1] = colour.y;
    c[2] = colour.z;
}

// The material's constants.
float Value(const C3dMaterial& m, int32_t index)
{
    return m.ValueComponent(index).a;
}
const float* Colour(const C3dMaterial& m, int32_t index)
{
    return m.ColorComponent(index).a;
}
bool Textured(const C3dMaterial& m, int32_t index)
{
    return m.ChannelTexture(index, 0) != nullptr;
}

} // namespace

// Folds diffuse, transmission and reflection into the one diffuse colour the kernel takes. The sum
// may pass 1, so it is clamped before gamma is applied.
void PreviewDiffuseColour(const C3dMaterial& material, float (&colour)[3])
{
    // Refraction of 1 or less gives k = 0, which removes the transmission term below altogether;
    // 1.5 gives about 0.78.
    const double k = 1.0 - std::exp2(kRefractFactor * std::max(double(material.Refraction()) - 1.0, 0.0));
    const float* diffuseC = Colour(material, C3dMaterial::kDiffuseColor);
    const float* transC = Colour(material, C3dMaterial::kTransColor);
    const bool textured = Textured(material, C3dMaterial::kDiffuseColor);
    const double trans = Value(material, C3dMaterial::kTrans);
    const double diffuse = Value(material, C3dMaterial::kDiffuse);
    const double reflect = Value(material, C3dMaterial::kReflect);
    const double metallic = Value(material, C3dMaterial::kMetallic);
    for (int32_t i = 0; i < 3; ++i) {
        // A textured channel counts as white here, because the baked texture brings the colour.
        const double d = textured ? 1.0 : diffuseC[i];
        // Runs from the transmission colour at k = 0 towards the diffuse colour as k nears 1.
        const double x = transC[i] + k * (d - transC[i]);
        double c = trans * x * transC[i] * k + diffuse * d;
        // Metal tints the reflection with the diffuse colour: metallic 0.5 and d = 0.2 give 1 -
        // 0.5 * 0.8 = 0.6, and metallic 1 gives d itself.
        const double m = metallic > 0 ? 1.0 - metallic * (1.0 - d) : 1.0;
        c += reflect * m;
        colour[i] = Clamp01(c);
    }
    Gamma(colour);
}

// Uses the metallic tint of PreviewDiffuseColour, but with the plain diffuse colour even when that
// channel is textured. Specular 0.8, metallic 1 and diffuse 0.5 give 0.4 before the specular
// colour is applied. A specular value of zero or less gives black.
void CPreviewScreen::SpecularColour(const C3dMaterial& material, float (&colour)[3])
{
    const double specular = Value(material, C3dMaterial::kSpecular);
    const double metallic = Value(material, C3dMaterial::kMetallic);
    const float* diffuseC = Colour(material, C3dMaterial::kDiffuseColor);
    const float* specularC = Colour(material, C3dMaterial::kSpecularColor);
    for (int32_t i = 0; i < 3; ++i) {
        double s = specular > 0 ? specular : 0.0;
        if (specular > 0 && metallic != 0)
            s = specular * (1.0 - metallic * (1.0 - diffuseC[i]));
        colour[i] = Clamp01(s * specularC[i]);
    }
    Gamma(colour);
}

// Rebuilds the kernel's eight lights for each frame. Light 0 is only switched on here;
// SetupSkyLight gives it direction and colour.
int32_t CPreviewScreen::SetupLights()
{
    if (m_pRender == nullptr)
        return kErrNone;
    // All eight go off first, so a light deleted or changed since the last frame does not go on
    // shining from its old slot.
    for (int32_t i = 0; i < 8; ++i) {
        CLight* light = m_pRender->GetLight(i);
        light->SetOn(false);
        light->Apply();
    }
    // The flat mode needs no lights, since ApplyWireColour puts its colour into emission.
    if (m_drawMode == 1)
        return kErrNone;
    CLight* sun = m_pRender->GetLight(0);
    sun->SetOn(true);
    sun->Apply();
    CTelmo3dDocument* document = m_pHost != nullptr ? m_pHost->PreviewDocument() : nullptr;
    if (document == nullptr)
        return kErrNone;
    C3dLightSpoolTable& lights = document->LightTable();
    // No return lies between this hold and the release after the loop; a new one would have to
    // release the table first.
    if (!lights.Hold())
        return kErrMemory;
    int32_t next = 1;
    // Slots 1 to 7 go to the first seven lights of a known kind. Null entries and other kinds are
    // skipped before next advances, so they use up no slot, and lights beyond the seventh are left
    // out.
    for (uint32_t i = 0; i < lights.Count() && next < 8; ++i) {
        auto* light = static_cast<C3dLight*>(lights.Entries()[i]);
        if (light == nullptr)
            continue;
        const uint32_t kind = light->ClassTag();
        const bool cone = kind == C3dConeLight::kClassTag, cylinder = kind == C3dCylinderLight::kClassTag;
        const bool cube = kind == FourCharCode("cube"), pyramid = kind == FourCharCode("pyrm");
        const bool sphere = kind == FourCharCode("sphr");
        if (!cone && !cylinder && !cube && !pyramid && !sphere)
            continue;
        CLight* k = m_pRender->GetLight(next++);
        const double intensity = light->m_Intensity;
        // Intensity is multiplied into the colour and also passed as the fourth component. Unlike
        // the sun's, it is not clamped.
        const CRGBAColor colour(float(light->m_Color.x * intensity), float(light->m_Color.y * intensity),
            float(light->m_Color.z * intensity), float(intensity));
        const C34Matrix& world = light->Placement().WorldMatrix();
        C3dVector x = MatrixRow(world, 0), y = MatrixRow(world, 1), z = MatrixRow(world, 2);
        const C3dVector t = MatrixRow(world, 3);
        // The source sits one unit up the light's own y axis and shines back down it. An
        // unrotated, unscaled light at the origin gets position (0, 1, 0) and direction (0, -1,
        // 0).
        const C3dVector position(t.x + y.x, t.y + y.y, t.z + y.z);
        CTransformation::SComp comps;
        DecomposeMatrix(world, comps);
        // Half the opening angle of a cone as high as scale.y and as wide as the larger of the
        // other two scales. With equal scales this is atan2(0.5, 1), about 0.46 radians or 26.6
        // degrees. Only cone lights use it.
        const double spread = std::atan2(0.5 * std::max(comps.scale.x, comps.scale.z), comps.scale.y);
        static_cast<void>(x);
        static_cast<void>(z);
        // A y axis scaled to nothing has no direction, so straight down is used instead of
        // dividing by zero.
        const double ylen = std::sqrt(DotProduct(y, y));
        const C3dVector direction
            = ylen > 0 ? C3dVector(-y.x / ylen, -y.y / ylen, -y.z / ylen) : C3dVector(0, -1, 0);
        k->SetOn(true);
        k->SetColor1(colour);
        k->SetColor2(colour);
        k->SetPosition(float(position.x), float(position.y), float(position.z));
        k->SetSpot(true);
        const uint32_t falloff = light->Flags2();
        // The top bit is tested first and wins over kFalloffNone when both are set.
        if ((falloff & 0x80000000u) != 0)
            k->SetAttenuation(1, 0, 1);
        else if ((falloff & C3dLight::kFalloffNone) != 0)
            k->SetAttenuation(1, 0, 0);
        else
            k->SetAttenuation(1, 1, 0);
        if (sphere) {
            // A cut-off of pi opens the spot in all directions, so the direction given here does
            // not matter.
            k->SetDirection(0.0f, 0.0f, 1.0f);
            k->SetCutOff(3.14159265f);
        } else {
            k->SetDirection(float(direction.x), float(direction.y), float(direction.z));
            if (cone) {
                // Edge falloff is scaled by 25.6 to the kernel's exponent: 5 gives 128.
                k->SetExponent(float(static_cast<C3dConeLight*>(light)->m_EdgeFalloff * 25.6));
                k->SetCutOff(float(spread));
            } else if (cylinder) {
                k->SetExponent(float(static_cast<C3dCylinderLight*>(light)->m_EdgeFalloff * 25.6));
                k->SetCutOff(kSpotCutOff);
            } else {
                // The exponent comes from the mean of the two falloffs: X = 2 and Y = 4 give 3 *
                // 25.6 = 76.8.
                const double sizes = cube ? double(static_cast<C3dCubeLight*>(light)->m_FalloffX)
                        + static_cast<C3dCubeLight*>(light)->m_FalloffY
                                          : double(static_cast<C3dPyramidLight*>(light)->m_FalloffX)
                        + static_cast<C3dPyramidLight*>(light)->m_FalloffY;
                k->SetExponent(float(0.5 * sizes * 25.6));
                // Cube and pyramid share the cylinder's fixed cut-off, so their own proportions do
                // not change the width of the spot.
                k->SetCutOff(kSpotCutOff);
            }
        }
        k->Apply();
    }
    lights.Release(false);
    return kErrNone;
}

// Runs in each draw mode, also where SetupLights has left light 0 off. A document without a sky
// keeps the ambient light set before, and one without a sun keeps light 0 as it was.
int32_t CPreviewScreen::SetupSkyLight()
{
    if (!Visible() || m_pRender == nullptr || m_pHost == nullptr)
        return kErrNone;
    CTelmo3dDocument* document = m_pHost->PreviewDocument();
    if (document == nullptr)
        return kErrNone;
    C3dSky* sky = document->Sky();
    if (sky != nullptr) {
        C3dCamera* camera = m_pHost->PreviewCamera();
        const C34Matrix* matrix = camera != nullptr ? &camera->Placement().WorldMatrix() : nullptr;
        // Has to come before the derived ambient values are read, as they depend on the lights and
        // the camera. Without a camera the matrix is null.
        static_cast<void>(sky->Update(&document->LightTable(), matrix));
        const double k = std::clamp(sky->m_Derived.AmbientIntensityNow, 0.0, 1.0);
        const C3dColor& a = sky->m_Derived.AmbientColorNow;
        // Colour times clamped intensity: 0.5 with (1, 0.8, 0.6) gives (0.5, 0.4, 0.3) and a
        // fourth component of 0.5.
        m_pRender->SetAmbientLight(CRGBAColor(float(a.x * k), float(a.y * k), float(a.z * k), float(k)));
    }
    if (auto* sun = static_cast<C3dSunLight*>(document->Sun())) {
        const double k = std::clamp(sun->m_Intensity, 0.0, 1.0);
        const C3dVector& d = sun->m_SunDirection;
        CLight* light = m_pRender->GetLight(0);
        // The sun's vector is turned round, because kernel lights take the way the light travels,
        // as with the beams in SetupLights.
        light->SetDirection(float(-d.x), float(-d.y), float(-d.z));
        const CRGBAColor colour(
            float(sun->m_Color.x * k), float(sun->m_Color.y * k), float(sun->m_Color.z * k), float(k));
        light->SetColor1(colour);
        light->SetColor2(colour);
        light->Apply();
    }
    return kErrNone;
}

// Leaves emission as the one colour that is not black, so the object shows the same colour under
// any lighting. Red for a selection wins over blue for a highlight, and that over the object's
// family colour.
void CPreviewScreen::ApplyWireColour(C3dObject& object, bool selected)
{
    m_pContext->SetAmbient(blackC);
    m_pContext->SetDiffuse(blackC);
    m_pContext->SetSpecular(blackC);
    m_pContext->SetShininess(0.0f);
    if (selected)
        m_pContext->SetEmission(redC);
    else if (Highlighted(object))
        m_pContext->SetEmission(blueC);
    else
        m_pContext->SetEmission(Packed(object.FamilyColor(), false));
}

// Turns the object's material into a kernel material and reports whether it belongs in pass 1. The
// early returns do not write transparent, so the caller has to start it as false. A transparent
// result also sets m_bSecondPass, which makes DrawScene run that pass.
int32_t CPreviewScreen::ApplyObjectMaterial(C3dObject& object, bool& transparent, bool selected)
{
    // 1. The wire look.
    const bool boolean = (object.Flags2() & 0x30) != 0;
    if (m_drawMode == 1 || m_bSlow || object.IsCamera() || boolean) {
        ApplyWireColour(object, selected);
        if (!selected)
            m_pContext->ApplyMaterial();
        return kErrNone;
    }
    // 2.
    const int32_t mode = m_pContext->DrawMode();
    // Owns the default material of the non-material modes and must outlive the pointer below.
    // Further down, a filled fresh also marks those modes.
    std::unique_ptr<C3dMaterial> fresh;
    const C3dMaterial* material = nullptr;
    if (mode == 2 || mode == 4) {
        material = object.Material();
    } else {
        fresh.reset(C3dMaterial::CreateDefault());
        material = fresh.get();
    }
    if (material == nullptr)
        return kErrNotFound;
    // 3.
    if ((object.Flags() & kHighlight) != 0 && Highlighted(object)) {
        // Passing false keeps the highlight blue even when the object is selected.
        ApplyWireColour(object, false);
        m_pContext->SetEmission(blueC);
        m_pContext->ApplyMaterial();
        return kErrNone;
    }
    // 4.
    double t = Value(*material, C3dMaterial::kTrans);
    const uint32_t flags = material->Flags();
    if (fresh) {
        // The default material is treated as opaque whatever its constants say, so these modes
        // need no second pass.
        transparent = false;
        t = 0;
        m_bSecondPass = 0;
    } else if (t > 0 || Textured(*material, C3dMaterial::kTrans)) {
        // Raises a transmission that is nearly zero, or flagged, by 0.2. A texture in the channel
        // brings the material here even with a constant of 0.
        if ((flags & kFlagAlwaysTransparent) != 0 || t < 0.01)
            t += 0.2;
        transparent = true;
    } else if ((flags & kFlagAlwaysTransparent) != 0) {
        // The flag alone makes the material transparent: t becomes 0.2, which ends as an alpha of
        // 0.92 when there is no texture.
        t += 0.2;
        transparent = true;
    } else {
        transparent = false;
    }
    if (transparent)
        m_bSecondPass = 1;
    // 5-9.
    float diffuse[3];
    PreviewDiffuseColour(*material, diffuse);
    if (transparent)
        t *= 0.4;
    // Transmission counts at 40 percent: 0.5 raised to 0.7 gives 0.28 and an alpha of 0.72. A
    // textured material stays at 1, because its baked texels carry an alpha of their own.
    const float alpha = material->FirstTexture() != nullptr ? 1.0f : float(1.0 - t);
    m_pContext->SetDiffuse(CRGBAColor(diffuse[0], diffuse[1], diffuse[2], alpha));
    const double ambient = Value(*material, C3dMaterial::kAmbient);
    const float* ambientC = Colour(*material, C3dMaterial::kAmbientColor);
    m_pContext->SetAmbient(CRGBAColor(
        Clamp01(ambient * ambientC[0]), Clamp01(ambient * ambientC[1]), Clamp01(ambient * ambientC[2]), 1));
    float specular[3];
    SpecularColour(*material, specular);
    m_pContext->SetSpecular(CRGBAColor(specular[0], specular[1], specular[2], 1));
    const float* specExp = Colour(*material, C3dMaterial::kSpecExpColor);
    // A darker exponent colour gives a higher shininess: black gives 1024, a grey of 0.75 about
    // 256 and white almost 0.
    m_pContext->SetShininess(
        float((1.0 - (double(specExp[0]) + specExp[1] + specExp[2]) * 0.333333) * 1024.0));
    // Clears the emission a wire-coloured object may have left; otherwise this object would glow
    // in that colour.
    m_pContext->SetEmission(blackC);
    m_pContext->ApplyMaterial();
    return kErrNone;
}

// Without a drawing context the frame uses the last known background and black lines.
void CPreviewScreen::SetBackgroundColours(const C3dDraw* draw, CContextBase* context)
{
    if (context == nullptr)
        return;
    if (draw != nullptr)
        context->SetFrameColors(Packed(draw->m_colorBackground, false), Packed(draw->m_colorLine, false));
    else
        context->SetFrameColors(Packed(m_background, false), Packed(0, false));
}

// Bakes when the material is marked stale and otherwise reuses its texture. Each return on a
// failure leaves the mark set and the node without a texture, so the object is drawn plain and
// baking is tried again at the next draw.
void CPreviewScreen::BakeMaterialTexture(C3dObject& object, COptNode* node)
{
    C3dMaterial* material = object.Material();
    if (material == nullptr || node == nullptr)
        return;
    const uint32_t kind = material->TextureKind();
    // 1-2.
    if (Playback() && kind == FourCharCode("qvtx"))
        material->SetPreviewStale(1);
    // In playback a material of kind qvtx was marked just above, so it is baked anew for each
    // draw.
    if (material->PreviewStale() != 0) {
        if (kind == 0) {
            // 3.
            material->DeleteOptTexture();
        } else if ((material->Flags() & kFlagPictureMapping) != 0
            && material->ChannelTexture(C3dMaterial::kDiffuseColor, 0) != nullptr
            && material->ChannelTexture(C3dMaterial::kDiffuseColor, 0)->ClassTag()
                == CPictTexture::kClassTag) {
            // 4. The picture cut to 128 x 128, rows turned so that row 0 is the picture's bottom.
            auto* picture
                = static_cast<CPictTexture*>(material->ChannelTexture(C3dMaterial::kDiffuseColor, 0))
                      ->Picture();
            CSpoolEnv* spool = CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
            if (picture == nullptr || spool == nullptr)
                return;
            CImage image(CImCreation(spool, kBakeSize, kBakeSize), CImParms());
            if (!image.IsValid() || !image.Resample(picture, CImage::kBilinear))
                return;
            if (material->PrepareOptTexture(kBakeSize, kBakeSize) != kErrNone)
                return;
            // Fetched after PrepareOptTexture has succeeded, since that call sets up the texture
            // at the needed size.
            COptTexture* texture = material->OptTexture();
            const CiRect all = image.TotalArea();
            CImNavigator nav(&image, &all, {.write = true});
            if (!nav.IsValid())
                return;
            const bool keepAlpha = (material->Flags() & kFlagKeepAlpha) != 0;
            for (int32_t r = 0; r < kBakeSize; ++r) {
                // Row r of the texture reads row 127 - r of the image: 0 reads 127, and 127 reads
                // 0.
                const CImVector* row = nav.Row(uint32_t(kBakeSize - 1 - r));
                for (int32_t c = 0; c < kBakeSize; ++c) {
                    // Pixels are packed as alpha, red, green, blue from the top byte down:
                    // 0x80FF4000 gives 255, 64, 0. Its alpha of 128 is used only if the material
                    // keeps alpha; otherwise the texel is opaque.
                    const uint32_t p = row[c].Get();
                    texture->SetPixel(c, r, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p),
                        keepAlpha ? uint8_t(p >> 24) : uint8_t(255));
                }
            }
            texture->GenTexture();
        } else {
            // 5. Procedural: each texel of each side shaded at its surface point.
            const int32_t sides = std::max(1, object.SideCount());
            if (material->PrepareOptTexture(kBakeSize * sides, kBakeSize) != kErrNone)
                return;
            COptTexture* texture = material->OptTexture();
            C3dMaterial::SShadeParms base;
            // Read once and copied for each texel below, because shading a hit changes the
            // parameters.
            material->GetShadeParms(base);
            const C3dBox scene {C3dVector(-10, -2, -10), C3dVector(10, 10, 10)};
            const C34Matrix& world = object.Placement().WorldMatrix();
            const uint32_t flags = material->Flags();
            // This is 1 - k of PreviewDiffuseColour, so baked and plain materials follow the same
            // refraction curve.
            const double e = std::exp2(kRefractFactor * std::max(double(material->Refraction()) - 1.0, 0.0));
            const bool heightField
                = object.ClassTag() == FourCharCode("hfld") || object.ClassTag() == FourCharCode("symh");
            // Costs 16384 full shadings per side, which is why the result is kept until the
            // material is marked stale.
            for (int32_t side = 0; side < sides; ++side)
                for (int32_t a = 0; a < kBakeSize; ++a)
                    for (int32_t b = 0; b < kBakeSize; ++b) {
                        C3dVector point;
                        // A working copy goes into the call; side itself also sets the texel
                        // column below and must stay unchanged.
                        int32_t s = side;
                        // Columns run along u and rows along v, from 0 to 127/128, so 1 itself is
                        // never sampled. Where the surface has no point, the texel is not written.
                        if (!object.UVToPoint(double(b) / kBakeSize, double(a) / kBakeSize, point, s))
                            continue;
                        // The point of a height field has to lie on the surface before the world
                        // point and the normal are taken from it.
                        if (heightField)
                            object.SnapToSurface(point);
                        C3dVector worldPoint;
                        world.TransformPoint(point, worldPoint);
                        CHitRecord hitRecord;
                        C3dVector normal;
                        // The normal is asked for as if a ray had hit here, so the record gets the
                        // point in both world and object space together with its u and v.
                        hitRecord.m_pObject = &object;
                        hitRecord.m_point = worldPoint;
                        hitRecord.m_objPoint = point;
                        hitRecord.m_surfPointA = point;
                        hitRecord.m_eU = double(b) / kBakeSize;
                        hitRecord.m_eV = double(a) / kBakeSize;
                        object.Normal(hitRecord, normal);
                        C3dShadingHit hit;
                        hit.Start(&object, worldPoint, normal);
                        hit.objectPoint = point;
                        hit.u = double(b) / kBakeSize;
                        hit.v = double(a) / kBakeSize;
                        C3dMaterial::SShadeParms parms = base;
                        material->ShadeHit(hit, parms, scene);
                        material->DeriveTerms(parms);
                        float c[3];
                        for (int32_t i = 0; i < 3; ++i) {
                            const double d = parms.diffuseColor[i];
                            // Blends from white to the diffuse colour: refraction 1 gives e = 1
                            // and x = 1, while e = 0.22 and d = 0.5 give 0.61.
                            const double x = 1 + (1 - e) * (d - 1);
                            const double m = parms.metallic > 0 ? 1 - parms.metallic * (1 - d) : 1;
                            // Reflection is clamped by itself before it joins the sum, and the sum
                            // is clamped again. The ambient part is baked in here, whereas
                            // PreviewDiffuseColour leaves it to the kernel's ambient colour.
                            c[i] = Clamp01(parms.diffuse * d + parms.ambient * parms.ambientColor[i]
                                + parms.trans * parms.transColor[i] * x + Clamp01(parms.reflect * m));
                        }
                        Gamma(c);
                        const uint8_t r = uint8_t(c[0] * 255), g = uint8_t(c[1] * 255),
                                      bl = uint8_t(c[2] * 255);
                        // With transmission 0.5 the texel gets 127.5 if the material keeps alpha,
                        // and 204 if not. The second form has the 40 percent weight of
                        // ApplyObjectMaterial.
                        double alpha = (flags & kFlagKeepAlpha) != 0 ? (1 - parms.trans) * 255
                                                                     : (1 - 0.4 * parms.trans) * 255;
                        // Scales alpha by the sum of the three channels, so dark texels fade out:
                        // 40, 40, 40 at alpha 204 gives 96, and black gives 0. The sum can reach
                        // 765, so the result may pass 255 and is clamped when written.
                        if ((flags & kFlagAlwaysTransparent) != 0)
                            alpha = (double(r) + g + bl) * alpha / 255;
                        texture->SetPixel(
                            b + kBakeSize * side, a, r, g, bl, uint8_t(std::clamp(alpha, 0.0, 255.0)));
                    }
            // Comes after the loops, when all sides have their texels, so the kernel texture is
            // made once per bake.
            texture->GenTexture();
        }
        // Reached only when the chosen branch ran to its end, so a bake that was given up stays
        // marked.
        material->SetPreviewStale(0);
    }
    node->SetTexture(material->OptTexture());
}
