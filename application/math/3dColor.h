// The float triple: three 32-bit floats x, y, z. The renderer's colours (red, green, blue) and its
// 32-bit light and key vectors share this layout.
#pragma once

struct C3dColor {
    float x = 0;
    float y = 0;
    float z = 0;

    void SetFloat3(float ax, float ay, float az)
    {
        x = ax;
        y = ay;
        z = az;
    }
    C3dColor& MulFloat3Components(const C3dColor& o)
    {
        x *= o.x;
        y *= o.y;
        z *= o.z;
        return *this;
    }

    bool operator==(const C3dColor&) const = default;
};

inline C3dColor AddFloat3(const C3dColor& a, const C3dColor& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline C3dColor SubFloat3(const C3dColor& a, const C3dColor& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline C3dColor MulFloat3Scalar(const C3dColor& a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}
