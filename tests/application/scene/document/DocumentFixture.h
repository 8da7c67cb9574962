// A scene document for the document tests, current while it lives, with a scratch folder and an
// application spool environment around it; elements are made in its object system.
#pragma once

#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "tests/application/scene/ObjectFixtures.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A box that counts its evaluations and its tracking notices.
class CountingBox : public TestBox {
public:
    int32_t EvaluateAt(double time, bool& changed, int32_t track) override
    {
        ++evaluations;
        return TestBox::EvaluateAt(time, changed, track);
    }
    int32_t NotifyChange(uint32_t stamp, int32_t kind) override
    {
        if (kind == kNoticeTracking)
            ++trackingNotices;
        return TestBox::NotifyChange(stamp, kind);
    }
    int evaluations = 0;
    int trackingNotices = 0;
};

class TestDocument : public C3dDocument {
public:
    // A fresh scene: the document initialised, its object system holding the perspective camera
    // alone, the tables rebuilt.
    void StartScene()
    {
        Initialize();
        C3dCamera* camera = nullptr;
        ASSERT_EQ(CreateCamera(camera, kStandardCameraNames[kPerspective], m_pSystem), 0);
        m_standardCameras[kPerspective] = camera;
        SetActiveCamera(camera);
        ASSERT_EQ(RebuildObjectTables(false), 0);
    }
    // A new element registered in the object system, which owns it; part of a test's set-up.
    template<typename T> T* Make(const char* name = nullptr)
    {
        const pool_failures::CSetUpScope setUp;
        auto* element = new T;
        element->SetDefaults();
        element->SetName(name);
        EXPECT_EQ(m_pSystem->Register(element), 0);
        return element;
    }
    void SetSkyAndSun(C3dSky* sky, C3dLight* sun)
    {
        m_pSky = sky;
        m_pSun = sun;
    }
};

class DocumentTest : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        const pool_failures::CSetUpScope setUp;
        doc = std::make_unique<TestDocument>();
        doc->StartScene();
    }
    void TearDown() override
    {
        doc.reset();
        ResourceEnvTest::TearDown();
    }

    // The entries of a table, in order.
    static std::vector<C3dBase*> Entries(C3dBaseSpoolTable& table)
    {
        std::vector<C3dBase*> out;
        EXPECT_TRUE(table.Hold());
        for (uint32_t i = 0; i < table.Count(); ++i)
            out.push_back(table.Entries()[i]);
        table.Release();
        return out;
    }
    bool InScene(const C3dBase* element) const { return element->System() == doc->ObjectSystem(); }

    std::unique_ptr<TestDocument> doc;
};
