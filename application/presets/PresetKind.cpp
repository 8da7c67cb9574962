/*
 * Keeps one constant row per kind, in the order of the enum's values, because the lookup uses the
 * kind itself as the index.
 */
#include "application/presets/PresetKind.h"

namespace {

constexpr SPresetKind kKinds[kPresetKindCount] = {
    {"Tmat", ".mat", "C3dBaseMaterial", "matprevcimage", "CPresetDescr"},
    {"Tobp", ".obp", "C3dRootObjList", "objprevcimage", "objpresetdesc"},
    {"Tqvt", ".qvt", "C3dTexture", "txtprevcimage", "txtpresetdesc"},
};

} // namespace

const SPresetKind& PresetKind(int32_t kind)
{
    return kKinds[kind >= 0 && kind < kPresetKindCount ? kind : kMaterialPresets];
}
