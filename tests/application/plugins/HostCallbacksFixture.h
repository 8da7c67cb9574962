// The host callback block on the palette manager's document window: its slots called as a plug-in
// calls them, and helpers that make the objects the callbacks work on.
#pragma once

#include "application/objects/camera/3dCamera.h"
#include "application/plugins/HostCallbacks.h"
#include "application/plugins/HostMeshCallbacks.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/FourCharCode.h"
#include "tests/application/shell/PaletteManagerFixture.h"

#include <cstdint>
#include <gtest/gtest.h>

class HostCallbacksTest : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        FillHostCallbacks(block);
        window = manager->DocWindow();
        ASSERT_EQ(Call<int32_t (*)(void*)>(108)(window), 0);
    }

    // Slot n as the function type F.
    template<typename F> F Call(int32_t n) const
    {
        EXPECT_NE(block.slot[n], nullptr) << "slot " << n;
        return reinterpret_cast<F>(block.slot[n]);
    }

    // CreateObject (slot 36): the plug-in's result, the object into out.
    int32_t Create(const char (&kind)[5], void*& out, const char* name = nullptr)
    {
        return Call<int32_t (*)(void*, int32_t, void**, const char*)>(36)(
            window, int32_t(FourCharCode(kind)), &out, name);
    }

    C3dTriangleMesh* NewMesh(const char* name = nullptr)
    {
        void* mesh = nullptr;
        EXPECT_EQ(Create("tmsh", mesh, name), 0);
        return static_cast<C3dTriangleMesh*>(mesh);
    }

    // A mesh of one triangle spanning size on x and half of it on y, at x offset.
    C3dTriangleMesh* Triangle(float size, float x = 0)
    {
        C3dTriangleMesh* mesh = NewMesh();
        const float a[3] = {x, 0, 0};
        const float b[3] = {x + size, 0, 0};
        const float c[3] = {x, size / 2, 0};
        EXPECT_EQ(AddTriangle(mesh, a, b, c), 0);
        EXPECT_EQ(Call<int32_t (*)(void*, void*)>(111)(window, mesh), 0);
        return mesh;
    }

    int32_t AddTriangle(void* mesh, const float* a, const float* b, const float* c, int32_t* face = nullptr)
    {
        return Call<int32_t (*)(void*, void*, int32_t*, const float*, const float*, const float*)>(112)(
            window, mesh, face, a, b, c);
    }

    uint32_t ObjectCount() { return Doc().ObjectCount(); }

    bool InSystem(const C3dBase* element)
    {
        bool found = false;
        EXPECT_EQ(Doc().ObjectSystem()->Contains(element, found), 0);
        return found;
    }

    static void ExpectNear(const C3dVector& a, const C3dVector& b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-6);
        EXPECT_NEAR(a.y, b.y, 1e-6);
        EXPECT_NEAR(a.z, b.z, 1e-6);
    }

    QVHostCallbacks block {};
    CDocWindow* window = nullptr;
};
