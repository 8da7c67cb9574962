// A move along one axis (world, each object's own link axes or the view camera's) by a total amount
// that the caller raises step by step; with m_bSnapToSize the move goes in whole half-sizes of the
// first object. Frame 1 remembers what each entry received, so every pass replaces the one before.
#pragma once

#include "application/editing/Translation.h"
#include "application/math/3dVector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dDraw;
class C3dObject;

class CSmartTranslation : public CTranslation {
public:
    static constexpr int32_t kFrameWorld = 0;
    static constexpr int32_t kFrameObject = 1;
    static constexpr int32_t kFrameCamera = 2;

    // objects is only counted (frame 1 keeps one applied move per entry); the caller sets the list of
    // saved states, one entry per object, afterwards. view's camera gives the axes of frame 2.
    CSmartTranslation(
        const CDynTable<C3dObject*>& objects, C3dDraw* view, int32_t frame, int32_t direction, float amount);

    // Clears the shared step, then the base loop.
    [[nodiscard]] int32_t ApplyToAll(bool skipCameras) override;
    // 1 for a frame other than 0, 1, 2.
    [[nodiscard]] int32_t ApplyTo(C3dObject& object, const SOrigObjInfo& info) override;

    float m_fLastIncrement = 0;
    C3dDraw* m_pView = nullptr;
    float m_fAmount = 0;
    int32_t m_nDirection = 0;
    int32_t m_nFrame = 0;
    uint8_t m_bSnapToSize = 0;
    CDynTable<C3dVector> m_perObject {CDynParms(0, 32)};
    uint8_t m_bStepReady = 0;
};
