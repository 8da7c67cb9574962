// Slots 60 and 61 of the host callback block: the values of an object's material by the numbers of
// the material table, bytes and colours as 0-255 and 0x00RRGGBB.
#pragma once

#include "application/plugins/abi/QVPluginABI.h"

class C3dMaterial;

void FillMaterialCallbacks(QVHostCallbacks& block);

// The material value record of a material, and back (each value taken as the material's own 0-1).
void MaterialToValues(const C3dMaterial& material, QVMaterialValues& out);
void ValuesToMaterial(const QVMaterialValues& values, C3dMaterial& material);
