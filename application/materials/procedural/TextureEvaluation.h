// The steps of procedural texture evaluation that work on the records of the settings: value filters,
// colour maps, the combination of one component's result into the running result, and the mapping
// of the combined result to the outputs the texture must deliver. They read this thread's evaluation
// context (the three inputs and the component points of the evaluation in progress).
#pragma once

#include "application/materials/texture/3dTexture.h"

// The value v through filter; types above 13 give 0, type 0 and negative types leave v.
double ApplyTextureFilter(double v, const STextureFilter& filter);
// The colour of result's value under map's mode, starting from base (modes 0 and above 16 keep it).
CImVector MapValueToColor(const STextureColorMap& map, const STextureResult& result, CImVector base);
// Noise type 9 at component 1's point taken as (x, z, y); scaled, at (x / 8, z / 8, y / 4).
double AuxiliaryNoise(bool scaled);

// Combines the new component's result n (colour map map2) into r (colour map map1 of the component
// before) by blend mode and the three mix kinds.
void CombineComponentResults(const STextureColorMap& map1, const STextureColorMap& map2, STextureResult& r,
    STextureResult& n, int32_t mode, int32_t colourKind, int32_t vectorKind, int32_t valueKind);
// Derives what the output flags ask for from what the combined mask says the components produced.
void MapTextureOutput(STextureResult& result, uint32_t mask, uint32_t flags, const STextureColorMap& map);

// Displaces p by amount times the record's noise along x, then y, then z as its dimension allows;
// nothing for a record without a basis.
void DisplaceTexturePoint(const STextureNoise& record, double* p, double amount);
// The record's mode function at q (which it may move); 0.5 for a record never bound.
double SampleTextureMode(const STextureNoise& record, double* q);
