// Helpers of the light tests: lights made by the object system's factory table, a light placed in
// the world, rays through world points and the scene spool environment for one test.
#pragma once

#include "application/objects/lights/3dLight.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/FourCharCode.h"

#include <gtest/gtest.h>
#include <memory>

// A light of the class, made as the scene readers make it: through the factory table.
template<typename T> std::unique_ptr<T> MakeLight(uint32_t classTag)
{
    const C3dNewProc make = SceneFactoryFor(C3dBase::kFamLight, classTag);
    EXPECT_NE(make, nullptr);
    C3dBase* made = make ? make() : nullptr;
    auto* light = dynamic_cast<T*>(made);
    EXPECT_NE(light, nullptr);
    if (!light)
        delete made;
    return std::unique_ptr<T>(light);
}

// The scene box handed to lights lighting points outside any scene.
inline const C3dBox kNoScene {};

// A ray from origin along direction searching (near, far), its deferred distance at far, traced by
// the shared test worker or by from.
class TestRay {
public:
    TestRay(const C3dVector& origin, const C3dVector& direction, double near = 0, double far = 1e30,
        CRenderWorker& from = worker)
        : ray(from, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, near, far, -1)
    {
    }

    // One worker for every test ray, so that each ray has a serial of its own.
    static inline CRenderWorker worker {0};
    C3dRay ray;
};
