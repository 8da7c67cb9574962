// Attribute selectors 18-26 of the host callback block: the values each object kind keeps of its
// own, moved as 32-bit floats and words. A camera's angle is its bank and its value 1 its field of
// view; a light's words are its colour, its values 2 and 3 its intensity and range, a cone or
// cylinder light's value 4 its edge fall-off; a sun's triples are its disc and halo colours and its
// vector the direction to the sun; a torus's value 2 is its major radius; the first component of a
// mesh's vector is its smoothing angle in degrees. The angle of other objects is the turn of their
// own rotation about z.
#pragma once

#include <cstdint>

class C3dObject;

// Selectors 18-26 only. Sets the value and adds the selector's change marks: 10021 (nothing changed) when the
// object keeps no such value.
[[nodiscard]] int32_t SetKindAttribute(C3dObject& object, int32_t selector, const void* values);
[[nodiscard]] int32_t GetKindAttribute(C3dObject& object, int32_t selector, void* out);
