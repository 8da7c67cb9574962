// One of the fourteen handles of the bounds manipulator's box: 0 to 5 the face centres -X, +X, -Y,
// +Y, -Z, +Z, 6 to 13 the corners (min,min,min), (max,min,min), (min,min,max), (max,min,max),
// (min,max,min), (max,max,min), (min,max,max), (max,max,max). Dragged it resizes the selection
// (Command: turns it; Option and Control: gives it unit size at the release). The manipulator
// records the objects at the press; the handle's manipulations live for one gesture.
#pragma once

#include "application/editing/FramedHandle.h"
#include "application/editing/Manipulation.h"
#include "application/math/3dVector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dObject;
class CBoundsManipObj;
class CRotation;
class CScale;
class CSetToUnity;

class CBoundsHandle : public CFramedHandle {
public:
    static constexpr int32_t kFaces = 6;
    static constexpr int32_t kCorners = 8;
    static constexpr uint32_t kFaceColour = 0xFF4D4D4D;
    static constexpr uint32_t kCornerColour = 0xFF000000;
    // Turning: radians per pixel (fine with Option), the Shift steps of faces and their pixels.
    static constexpr double kTurnPerPixel = 0.00872664;
    static constexpr double kFineTurnPerPixel = 0.00084533;
    static constexpr double kTurnStep = 0.7853975;
    static constexpr double kHalfTurnStep = 0.39269876;
    static constexpr int32_t kStepPixels = 32;
    // The smallest accumulated angle a face turn applies.
    static constexpr double kSmallestTurn = 0.0017453288888888891;
    // Resizing: factor per four pixels right (left), Shift steps of fifty pixels.
    static constexpr double kGrow = 1.05;
    static constexpr double kShrink = 0.95;
    static constexpr int32_t kSizeStepPixels = 50;

    CBoundsHandle() = default;
    CBoundsHandle(int32_t type, CBoundsManipObj* manip, CDynTable<C3dObject*>* selection,
        CDynTable<SOrigObjInfo>* origInfo);
    ~CBoundsHandle() override;

    // m_vPoint projected into view: the 3 x 3 square at its pixel, inactive behind the camera,
    // outlined below the ground.
    void Project(C3dDraw& view);
    // Faces in dark grey, corners in black.
    [[nodiscard]] int32_t Draw(C3dDraw& view) override;
    [[nodiscard]] int32_t ButtonDown(C3dDraw& view, const C2iVector& point) override;
    [[nodiscard]] int32_t Drag(C3dDraw& view, const C2iVector& point) override;
    // Ends the gesture's manipulations (a unit-size press applies its own now); 1, so that the
    // manipulator goes on to end the change.
    [[nodiscard]] int32_t ButtonUp(intptr_t word1, intptr_t word2) override;
    int32_t OnEnter(C3dDraw& view, const C2iVector& point) override;
    bool Query(intptr_t, intptr_t) override { return true; }
    // A new bounds handle for null (null when memory runs out), without manipulations.
    CGrabHandle* CopyTo(CGrabHandle* handle) override;

    // The pointer shape over the handle with the keys held now.
    int32_t HoverCursor() const;
    bool IsCorner() const { return m_nType >= kFaces; }

    int32_t m_nType = 0;
    CDynTable<C3dObject*>* m_pSelection = nullptr;
    C2iVector m_ptLast;
    C2iVector m_ptTotal;
    float m_fAccum = 0;
    C3dVector m_vPoint;
    CRotation* m_pRotation = nullptr;
    CScale* m_pScale = nullptr;
    CSetToUnity* m_pSetToUnity = nullptr;
    uint8_t m_bRotate = 0;
    CBoundsManipObj* m_pManip = nullptr;
    uint8_t m_bEnabled = 1;
    CDynTable<SOrigObjInfo>* m_pOrigInfo = nullptr;

private:
    [[nodiscard]] int32_t TurnCorner_(int32_t dx, int32_t dy);
    [[nodiscard]] int32_t TurnFace_(C3dDraw& view, int32_t dx);
    [[nodiscard]] int32_t Resize_(int32_t dx);
    void DeleteManipulations_();
};
