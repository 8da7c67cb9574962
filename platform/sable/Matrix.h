// A 4 x 4 float matrix of the display kernel, for row vectors: a point p maps to p * M, the
// translation lies in the fourth row. Starts as the identity.
#pragma once

#include "platform/sable/SableValues.h"

class CMatrix {
public:
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    void SetIdentity();
    // The identity scaled by (x, y, z) along the axes.
    void SetScale(float x, float y, float z);
    // this * other (first this, then other, for row vectors).
    CMatrix operator*(const CMatrix& other) const;
    // Euler angles in radians (about x, then y, then z, applied in that order) and the translation of
    // a matrix whose upper 3 x 3 is a rotation times a positive scale.
    void GetInfo(CVector& euler, CPosition& position) const;
    // The rotation of those angles with the translation.
    void SetEulerPosition(const CVector& euler, const CPosition& position);
    CPosition Transform(const CPosition& p) const;
};
