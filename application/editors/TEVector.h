// A vector as the attributes editor shows it: three values, each with a mark that is set while the
// value holds for every edited object and clear when they differ (the field is then empty and the
// component left alone in each object).
#pragma once

#include "application/math/3dVector.h"

class CTEVector {
public:
    CTEVector() = default;
    explicit CTEVector(const C3dVector& v)
        : m_X(v.x)
        , m_Y(v.y)
        , m_Z(v.z)
    {
    }

    double& operator[](int axis) { return axis == 0 ? m_X : axis == 1 ? m_Y : m_Z; }
    double operator[](int axis) const { return axis == 0 ? m_X : axis == 1 ? m_Y : m_Z; }
    bool& Same(int axis) { return axis == 0 ? m_SameX : axis == 1 ? m_SameY : m_SameZ; }
    bool Same(int axis) const { return axis == 0 ? m_SameX : axis == 1 ? m_SameY : m_SameZ; }
    C3dVector Vector() const { return C3dVector(m_X, m_Y, m_Z); }

    double m_X = 0;
    double m_Y = 0;
    double m_Z = 0;
    bool m_SameX = true;
    bool m_SameY = true;
    bool m_SameZ = true;
};
