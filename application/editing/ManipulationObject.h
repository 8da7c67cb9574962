// The base of the document window's on-screen manipulators: the window's table of selected objects
// (not owned) and a box, and the four view events. Results: 0 taken, 1 not taken (the window treats
// the press as its own), 24 refused, 26 taken with nothing more to do, else an error.
#pragma once

#include "application/scene/geometry/3dBox.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dDraw;
class C3dObject;

class CManipulationObject : public CBaseObject {
public:
    static constexpr int32_t kNotTaken = 1;
    static constexpr int32_t kRefused = 24;
    static constexpr int32_t kDone = 26;

    explicit CManipulationObject(CDynTable<C3dObject*>* selection)
        : m_pSelection(selection)
    {
        m_box.min.Clear();
        m_box.max.Clear();
    }
    CManipulationObject(const CManipulationObject&) = delete;
    CManipulationObject& operator=(const CManipulationObject&) = delete;
    ~CManipulationObject() override = default;

    [[nodiscard]] virtual int32_t Draw(C3dDraw& view) = 0;
    [[nodiscard]] virtual int32_t ButtonDown(C3dDraw& view, const C2iVector& point) = 0;
    [[nodiscard]] virtual int32_t Drag(C3dDraw& view, const C2iVector& point) = 0;
    [[nodiscard]] virtual int32_t ButtonUp(C3dDraw& view, const C2iVector& point) = 0;

    bool HasSelection() const { return m_pSelection != nullptr && m_pSelection->Count() > 0; }

    CDynTable<C3dObject*>* m_pSelection = nullptr;
    C3dBox m_box;
};
