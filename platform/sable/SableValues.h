// The display kernel's small value types: vectors and positions of three floats, RGBA colours of four
// floats (0 to 1), and the named colours and zero vector the previews start from.
#pragma once

#include <cstdint>

class CVector {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    CVector() = default;
    CVector(float ax, float ay, float az)
        : x(ax)
        , y(ay)
        , z(az)
    {
    }
};

// A point, as distinct from a direction.
class CPosition : public CVector {
public:
    using CVector::CVector;
    CPosition() = default;
};

class CRGBAColor {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    CRGBAColor() = default;
    CRGBAColor(float ar, float ag, float ab, float aa = 1.0f)
        : r(ar)
        , g(ag)
        , b(ab)
        , a(aa)
    {
    }
};

inline const CRGBAColor whiteC {1.0f, 1.0f, 1.0f, 1.0f};
inline const CRGBAColor blackC {0.0f, 0.0f, 0.0f, 1.0f};
inline const CRGBAColor redC {1.0f, 0.0f, 0.0f, 1.0f};
inline const CRGBAColor greenC {0.0f, 1.0f, 0.0f, 1.0f};
inline const CRGBAColor blueC {0.0f, 0.0f, 1.0f, 1.0f};
inline const CVector zeroI4 {};
