/*
 * Lets a plug-in read and change an object's material, either one value at a time by number or as
 * a whole record of floats. The single-value calls find the material through the document and
 * object handles, look the number up in kTable and let the entry's kind decide how the integer is
 * converted. The record functions do without that scaling and copy floats between the material and
 * fixed positions. Both ways of writing the refraction end in SetRefraction, because it is set
 * together with other shading values.
 */
#include "application/plugins/HostMaterialCallbacks.h"

#include "application/materials/material/3dMaterial.h"
#include "application/plugins/HostCallbackChecks.h"
#include "application/scene/objects/3dObject.h"

#include <cstdint>

using namespace hostcb;

namespace {

// Tells how an entry's integer is converted and where it goes. A kDefaults entry can only be
// written: it resets the material and has no value to read.
enum class EKind { kValue, kColour, kRefraction, kComponent, kDefaults, kFlag, kNone };

struct SWhich {
    EKind kind;
    int32_t channel; // the component, the colour component's index or the flag
};

// The material table by which (index 0 unused).
constexpr SWhich kTable[] = {
    {EKind::kNone, 0},
    {EKind::kValue, C3dMaterial::kAmbient},
    {EKind::kColour, C3dMaterial::kAmbientColor},
    {EKind::kValue, C3dMaterial::kDiffuse},
    {EKind::kColour, C3dMaterial::kDiffuseColor},
    {EKind::kValue, C3dMaterial::kSpecular},
    {EKind::kColour, C3dMaterial::kSpecularColor},
    {EKind::kValue, C3dMaterial::kTrans},
    {EKind::kColour, C3dMaterial::kTransColor},
    {EKind::kRefraction, 0},
    {EKind::kComponent, 0},
    {EKind::kComponent, 1},
    {EKind::kComponent, 2},
    {EKind::kValue, C3dMaterial::kReflect},
    {EKind::kDefaults, 0},
    {EKind::kValue, C3dMaterial::kMetallic},
    {EKind::kValue, C3dMaterial::kBump},
    {EKind::kFlag, 0x80},
    {EKind::kFlag, 0x20},
    {EKind::kFlag, 0x200000},
};
// Counts the unused first entry too, so the valid numbers are 1 to 19. A plug-in addresses entries
// by position, so a new one can only go at the end.
constexpr int32_t kWhichCount = int32_t(sizeof kTable / sizeof kTable[0]);

// Only the low byte counts, which lets a caller shift a packed colour without masking it: 0x1234
// is read as 0x34, giving 52 / 255, about 0.204.
float FromByte(int32_t value)
{
    return float(value & 0xff) / 255.0f;
}

// Cuts off the fraction instead of rounding: 0.5 gives 127.
int32_t ToByte(float value)
{
    return int32_t(value * 255.0f);
}

// The refraction value; the other shading floats and the metallic exponent are kept.
void SetRefraction(C3dMaterial& material, double refraction)
{
    // The setter takes the five values as a set in this order, so the four that are to stay are
    // read back from the material first.
    const double values[5]
        = {refraction, material.Edge(), material.Sharpness(), material.Quality(), material.DerivedTerms()[0]};
    material.SetShadingParameters(values);
}

int32_t MaterialOf(void* document, void* handle, C3dMaterial*& material)
{
    CDocWindow* window = nullptr;
    C3dObject* object = nullptr;
    material = nullptr;
    if (const int32_t code = WindowObject(document, handle, window, object); code != QV_RESULT_OK)
        return code;
    material = object->Material();
    // The pointer can be set although the code reports a failure, namely for a material that is
    // not valid, so callers must go by the code.
    return material != nullptr && material->IsValid() ? QV_RESULT_OK : QV_RESULT_STATUS;
}

extern "C" {

int32_t SetMaterialValue(void* document, void* handle, int32_t which, int32_t value)
{
    C3dMaterial* material = nullptr;
    if (const int32_t code = MaterialOf(document, handle, material); code != QV_RESULT_OK)
        return code;
    // An unknown number changes nothing and still answers success. The handles are checked first,
    // so a bad object is reported whatever the number.
    if (which < 1 || which >= kWhichCount)
        return QV_RESULT_OK;
    const SWhich& w = kTable[which];
    switch (w.kind) {
    case EKind::kValue:
        material->ValueComponent(w.channel).a = FromByte(value);
        break;
    // 0xFF8000 gives 1.0, 128 / 255 (about 0.502) and 0 for components 0, 1 and 2.
    case EKind::kColour: {
        float* a = material->ColorComponent(w.channel).a;
        a[0] = FromByte(value >> 16);
        a[1] = FromByte(value >> 8);
        a[2] = FromByte(value);
        break;
    }
    // Refraction is passed in hundredths, not as a byte, so it can exceed 1: 150 becomes 1.5.
    case EKind::kRefraction:
        SetRefraction(*material, value * 0.01);
        break;
    case EKind::kComponent:
        material->ColorComponent(C3dMaterial::kSpecExpColor).a[w.channel] = FromByte(value);
        break;
    case EKind::kDefaults:
        material->SetDefaults();
        break;
    // The sense is inverted: 0 switches the flag on and any other value switches it off.
    // GetMaterialValue mirrors this by answering 1 while the flag is clear.
    case EKind::kFlag:
        material->SetFlags(uint32_t(w.channel), value == 0);
        break;
    case EKind::kNone:
        break;
    }
    return QV_RESULT_OK;
}

int32_t GetMaterialValue(void* document, void* handle, int32_t which, int32_t* out)
{
    C3dMaterial* material = nullptr;
    if (const int32_t code = MaterialOf(document, handle, material); code != QV_RESULT_OK)
        return code;
    // These numbers have nothing to read, so they succeed before out is looked at; out may be null
    // for them and is not written.
    if (which < 1 || which >= kWhichCount || kTable[which].kind == EKind::kDefaults)
        return QV_RESULT_OK;
    if (out == nullptr)
        return QV_RESULT_NULL_POINTER;
    const SWhich& w = kTable[which];
    switch (w.kind) {
    case EKind::kValue:
        *out = ToByte(material->ValueComponent(w.channel).a);
        break;
    case EKind::kColour: {
        const float* a = material->ColorComponent(w.channel).a;
        *out = ToByte(a[0]) << 16 | ToByte(a[1]) << 8 | ToByte(a[2]);
        break;
    }
    // Back to hundredths, cutting off any fraction: 1.5 is read as 150.
    case EKind::kRefraction:
        *out = int32_t(double(material->Refraction()) * 100);
        break;
    case EKind::kComponent:
        *out = ToByte(material->ColorComponent(C3dMaterial::kSpecExpColor).a[w.channel]);
        break;
    case EKind::kFlag:
        *out = (material->Flags() & uint32_t(w.channel)) == 0 ? 1 : 0;
        break;
    // Neither kind gets this far, as the range check stops index 0 and the earlier test stops
    // kDefaults; the cases keep the switch complete.
    case EKind::kDefaults:
    case EKind::kNone:
        break;
    }
    return QV_RESULT_OK;
}

} // extern "C"

// The record's colours, in record order, and its values.
constexpr int32_t kRecordColours[][2] = {{1, C3dMaterial::kAmbientColor}, {5, C3dMaterial::kDiffuseColor},
    {9, C3dMaterial::kSpecularColor}, {13, C3dMaterial::kTransColor}, {17, C3dMaterial::kSpecExpColor}};
// Together with the colours, which take three floats each from their start, and the refraction at
// 16, these fill positions 0 to 22 without gap or overlap. The diffuse group, for instance, has
// its value at 4 and its colour at 5 to 7.
constexpr int32_t kRecordValues[][2] = {{0, C3dMaterial::kAmbient}, {4, C3dMaterial::kDiffuse},
    {8, C3dMaterial::kSpecular}, {12, C3dMaterial::kTrans}, {20, C3dMaterial::kReflect},
    {21, C3dMaterial::kMetallic}, {22, C3dMaterial::kBump}};
constexpr int32_t kRecordRefraction = 16;

} // namespace

void MaterialToValues(const C3dMaterial& material, QVMaterialValues& out)
{
    // Both directions walk the same tables, so a changed position applies to reading and writing
    // alike.
    for (const auto& c : kRecordColours)
        for (int k = 0; k < 3; ++k)
            out.value[c[0] + k] = material.ColorComponent(c[1]).a[k];
    for (const auto& v : kRecordValues)
        out.value[v[0]] = material.ValueComponent(v[1]).a;
    out.value[kRecordRefraction] = material.Refraction();
}

void ValuesToMaterial(const QVMaterialValues& values, C3dMaterial& material)
{
    for (const auto& c : kRecordColours)
        for (int k = 0; k < 3; ++k)
            material.ColorComponent(c[1]).a[k] = values.value[c[0] + k];
    for (const auto& v : kRecordValues)
        material.ValueComponent(v[1]).a = values.value[v[0]];
    // Edge, sharpness and quality are not in the record; SetRefraction hands the material's
    // present ones back.
    SetRefraction(material, values.value[kRecordRefraction]);
}

void FillMaterialCallbacks(QVHostCallbacks& block)
{
    block.slot[60] = Slot(&SetMaterialValue);
    block.slot[61] = Slot(&GetMaterialValue);
}
