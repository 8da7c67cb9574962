// One entry of a render list: an element to draw, the part of it to draw in its local coordinates
// and the host canvas's origin in those coordinates (area minus map vector is the area on the
// canvas). A value type of plain bytes; the element is not owned.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseRecord.h"
#include "framework/foundation/iRect.h"

class CElement;

class CRendEntry : public CBaseRecord {
public:
    CRendEntry(
        CElement* element = nullptr, const CiRect& area = CiRect(), const C2iVector& mapVector = C2iVector())
        : m_element(element)
        , m_area(area)
        , m_mapVector(mapVector)
    {
    }

    CElement* Element() const { return m_element; }
    void SetElement(CElement* element) { m_element = element; }
    const CiRect& Area() const { return m_area; }
    void SetArea(const CiRect& area) { m_area = area; }
    const C2iVector& MapVector() const { return m_mapVector; }
    void SetMapVector(const C2iVector& mapVector) { m_mapVector = mapVector; }

private:
    CElement* m_element = nullptr;
    CiRect m_area;
    C2iVector m_mapVector;
};
