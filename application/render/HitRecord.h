// One crossing of a ray with an object's surface: the element of CHitTable. A group that takes a
// crossing as its hit copies it into the ray (object to m_pHitMember, surface object to
// m_pShadingObject, entered object to m_pEnteredMember, geometry field by field).
#pragma once

#include "application/math/3dVector.h"
#include "application/scene/Forward.h"

#include <cstdint>

class CHitRecord {
public:
    bool operator==(const CHitRecord&) const = default;

    double m_eDistance = 0; // along the ray; negative behind the origin
    C3dObject* m_pObject = nullptr; // the object (group member) whose surface is crossed
    C3dVector m_point; // world space
    C3dVector m_geomNormal;
    C3dVector m_normal; // shading normal
    double m_eU = 0;
    double m_eV = 0;
    C3dVector m_dPdu;
    C3dVector m_dPdv;
    C3dVector m_objPoint;
    C3dVector m_surfPointA;
    C3dVector m_surfPointB;
    uint8_t m_bVisible = 1; // cleared by boolean resolution for surfaces inside the result
    C3dObject* m_pSurfaceObject = nullptr; // its material shades the crossing
    C3dObject* m_pResolvedObject = nullptr; // link set by boolean resolution
    C3dObject* m_pEnteredObject = nullptr; // the ray enters its inside here
};
