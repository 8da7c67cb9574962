// A default sky and sun light that record the channels they are keyed on, the document clock and a
// stand-in for the document window that counts "added key" posts; the application's spool
// environment is the test's own.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/SkySettings.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/skyeditor/SkySettingsTransfer.h"
#include "tests/application/scene/document/HandleFixture.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// An element that records the channels it is keyed on.
template<typename T> class Recording : public T {
public:
    int32_t AddKey(double time, bool& changed, int32_t channel) override
    {
        keyed.push_back(channel);
        return T::AddKey(time, changed, channel);
    }
    std::vector<int32_t> keyed;
};
using RecordingSky = Recording<C3dSky>;
using RecordingSun = Recording<C3dSunLight>;

class SkyTransferTest : public ResourceEnvTest {
protected:
    static constexpr uint32_t kSunOn = 0x100;

    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        sky = std::make_unique<RecordingSky>();
        sky->SetDefaults();
        sun = std::make_unique<RecordingSun>();
        sun->SetDefaults();
        sun->SetFlags2(kSunOn, true);
        C3dCurrentDocument::SetClock(&clock);
        CGrabHandleHost::SetCurrent(&host);
        bool changed = false;
        ReadSkySettings(record, *sky, sun.get(), changed);
        previous = record;
    }
    void TearDown() override
    {
        CGrabHandleHost::SetCurrent(nullptr);
        C3dCurrentDocument::SetClock(nullptr);
        sun.reset();
        sky.reset();
        ResourceEnvTest::TearDown();
    }

    // record given against previous; the keys the give made are recorded from here on.
    int32_t Give(bool addKeys = true)
    {
        sky->keyed.clear();
        sun->keyed.clear();
        return ApplySkySettings(record, previous, *sky, sun.get(), addKeys, nullptr);
    }
    // A fresh read of the sky and the sun.
    CSkySettings Read()
    {
        CSkySettings out = record;
        bool changed = false;
        ReadSkySettings(out, *sky, sun.get(), changed);
        return out;
    }

    z3dCAnimManager clock;
    TestHandleHost host;
    std::unique_ptr<RecordingSky> sky;
    std::unique_ptr<RecordingSun> sun;
    CSkySettings record;
    CSkySettings previous;
};
