// Scales objects about an anchor point of their box (the side opposite the dragged handle, the
// handle itself, or the object's origin), within limits that keep every object between 0.00001 and
// 10000 units across. Setup runs once per gesture, with the objects in the order of the list of
// saved states; the caller then sets the three factors before each pass.
#pragma once

#include "application/editing/Manipulation.h"
#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dObject;

class CScale : public CManipulation {
public:
    // m_nFlags.
    static constexpr uint32_t kHasInfos = 0x1;
    static constexpr uint32_t kUniform = 0x2;
    static constexpr uint32_t kUniformKeys = 0x4;
    static constexpr uint32_t kAnchorAtHandle = 0x8;
    static constexpr uint32_t kAboutOrigin = 0x10;
    static constexpr uint32_t kAboutOriginKeys = 0x20;
    static constexpr uint32_t kLockX = 0x80 | 0x400;
    static constexpr uint32_t kLockY = 0x100 | 0x800;
    static constexpr uint32_t kLockZ = 0x200 | 0x1000;
    // Frames of the box.
    static constexpr int32_t kFrameWorld = 0;
    static constexpr int32_t kFrameObject = 1;
    static constexpr int32_t kFrameGiven = 2;
    // Handle type 14 is the centre: uniform scaling about the origin.
    static constexpr int32_t kHandleCentre = 14;
    // Limits of an object's size and of a scale component of the result.
    static constexpr double kMinSize = 0.00001;
    static constexpr double kMaxSize = 10000;
    static constexpr double kMinComponent = 0.000001;

    struct SScaleInfo {
        C3dVector m_pointA; // the fixed point opposite the handle, in the link frame
        C3dVector m_pointB; // the handle's own point, in the link frame
        C3dVector m_minFactor;
        double m_dMinOverall = 0;
        C3dVector m_maxFactor;
        double m_dMaxOverall = 0;
    };

    // One info per object of objects; the flags of the handle type (0 to 14); frame 2 takes its axes
    // from matrix (null: as frame 0). 9 when the table cannot grow, else 0.
    [[nodiscard]] int32_t Setup(
        const CDynTable<C3dObject*>& objects, int32_t handleType, int32_t frame, const C34Matrix* matrix);
    // Alt alone: about the origin; Control alone (or Space, Alt and Control): anchored at the handle;
    // Alt and Control: uniform.
    void UpdateModifierFlags();
    void SetFlags(uint32_t mask, bool on) { m_nFlags = on ? m_nFlags | mask : m_nFlags & ~mask; }
    // mask 0 clears every bit.
    void ClearFlags(uint32_t mask) { m_nFlags = mask == 0 ? 0 : m_nFlags & ~mask; }

    // 9 when Setup found no objects; cameras are left alone.
    [[nodiscard]] int32_t ApplyTo(C3dObject& object, const SOrigObjInfo& info) override;
    // The scaled link matrix of one object from its saved offset, the anchor kept in place.
    [[nodiscard]] int32_t Compute(C3dObject& object, const SOrigObjInfo& info);

    uint32_t m_nFlags = 0;
    int32_t m_nFrame = kFrameWorld;
    uint8_t m_bKeyed = 0;
    C3dVector m_vAnchor;
    double m_dScaleX = 1;
    double m_dScaleY = 1;
    double m_dScaleZ = 1;
    CDynTable<SScaleInfo> m_infos {CDynParms(0, 32)};
    C34Matrix m_mFrame;
};
