// A scene document with the program's companions, a wireframe view on a 200 x 150 image looking
// along +z from (0, 5, -20) with one-pixel lines in plain colours, and a stand-in for the document window
// that records what the handles asked of it and keeps a screen surface for the hover frames.
#pragma once

#include "application/editing/DragTranslation.h"
#include "application/editing/GrabHandleHost.h"
#include "application/scene/product/Telmo3dObjectUI.h"
#include "application/views/3dDraw.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "tests/application/scene/document/DocumentFixture.h"
#include "tests/support/PoolFailures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TestHandleHost : public CGrabHandleHost {
public:
    // Lets a test choose the constraint by setting the field before it starts a drag.
    void DragConstraint(CDragTranslation& drag) override { drag.m_nConstraint = constraint; }
    int32_t EditSpace() override { return 0; }
    int32_t AddKeysToSelection() override
    {
        ++keysAdded;
        return 0;
    }
    int32_t PostAddedKey() override
    {
        ++addedKeyPosts;
        return 0;
    }
    int32_t ShowHelp(const char* title, const char* value) override
    {
        // Keeps title and value as strings, in the order of the calls, so a test can compare them
        // after the handle has finished.
        help.emplace_back(title, value);
        return 0;
    }
    // The host keeps ownership, which is why ReleaseScreen has nothing to do. The result is null
    // until a test creates a surface.
    CArgbSurface* AcquireScreen() override { return screen.get(); }
    void ReleaseScreen() override { }
    CiRect ViewRect() override { return view; }
    // Besides the image, reports through the reference the point that a test stored in origin.
    CImage* OffscreenImage(C2iVector& at) override
    {
        at = origin;
        return offscreen;
    }

    int32_t constraint = 0;
    int keysAdded = 0;
    int addedKeyPosts = 0;
    std::vector<std::pair<std::string, std::string>> help;
    std::unique_ptr<CArgbSurface> screen;
    CiRect view;
    // Not owned; a test points it at the fixture's image.
    CImage* offscreen = nullptr;
    C2iVector origin;
};

class HandleTest : public DocumentTest {
protected:
    static constexpr int32_t kWidth = 200;
    static constexpr int32_t kHeight = 150;
    static constexpr uint32_t kBackground = 0xCACACA;

    void SetUp() override
    {
        const pool_failures::CSetUpScope setUp;
        // Set before the document exists, so that the objects made for it get this companion type.
        // UI() relies on that when it casts.
        C3dObjectUI::SetDefaultCreator(&CTelmo3dObjectUI::Create);
        DocumentTest::SetUp();
        px::HeadlessResetInput();
        CGrabHandleHost::SetCurrent(&host);
        image = std::make_unique<CImage>(
            CImCreation(CApplCore::appl_->SpoolEnv(), kWidth, kHeight), CImParms());
        ASSERT_TRUE(image->IsValid());
        const CiRect all = image->TotalArea();
        // Covers the whole image and is writable, as both the drawing and Clear() go through it.
        nav = std::make_unique<CImNavigator>(image.get(), &all, SReleasing {.changed = true, .write = true});
        ASSERT_TRUE(nav->IsValid());
        camera = doc->StandardCamera(C3dDocument::kPerspective);
        ASSERT_NE(camera, nullptr);
        C34Matrix at;
        at.SetTranslation(0, 5, -20);
        camera->SetLinkMatrix(at);
        draw = std::make_unique<C3dDraw>(doc.get());
        // Camera and target are in place before SetupView. A test that moves the camera afterwards
        // has to call SetupView again.
        draw->m_pCamera = camera;
        draw->SetTarget(nav.get());
        ASSERT_EQ(draw->SetupView(), 0);
        // Depth cue and antialiasing would blend colours, and the tests compare pixels with exact
        // values.
        draw->m_bDepthCue = false;
        draw->m_bAntialias = false;
        draw->m_colorLine = kLine;
        Clear();
    }
    void TearDown() override
    {
        // The drawing uses the navigator and the navigator uses the image, so they go in the
        // reverse order of their creation. The host is unregistered because it dies with the
        // fixture, and the creator is reset once the document is down.
        draw.reset();
        nav.reset();
        image.reset();
        CGrabHandleHost::SetCurrent(nullptr);
        px::HeadlessResetInput();
        DocumentTest::TearDown();
        C3dObjectUI::SetDefaultCreator(nullptr);
    }

    void Clear()
    {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                nav->Row(uint32_t(y))[uint32_t(x)] = CImVector(kBackground);
    }
    // Drops the alpha byte, so colours compare as plain 0xRRGGBB values.
    uint32_t Pixel(int32_t x, int32_t y) const { return nav->Row(uint32_t(y))[uint32_t(x)].Get() & 0xFFFFFF; }
    // Whether every pixel of the 3 x 3 square from (x, y) has the colour.
    bool Square(int32_t x, int32_t y, uint32_t colour) const
    {
        for (int32_t dy = 0; dy < 3; ++dy)
            for (int32_t dx = 0; dx < 3; ++dx)
                if (Pixel(x + dx, y + dy) != colour)
                    return false;
        return true;
    }
    C2iVector Project(const C3dVector& world) const
    {
        C2iVector pixel;
        draw->ProjectPoint(world, pixel);
        return pixel;
    }
    // AddKey records the object's current position, so the object is moved first and stays at the
    // point afterwards.
    static void KeyAt(C3dObject& object, double time, const C3dVector& point)
    {
        object.SetLinkPosition(point, false);
        bool changed = false;
        ASSERT_EQ(object.AddKey(time, changed, C3dObject::kTrackLocation), 0);
    }
    // A registered box with location keys at the points, one second apart.
    TestBox* Animated(const std::vector<C3dVector>& points)
    {
        TestBox* box = doc->Make<TestBox>();
        // Three points give keys at 0, 1 and 2 seconds, and the box is left at the last of them.
        // An empty list gives a box without keys.
        for (size_t i = 0; i < points.size(); ++i)
            KeyAt(*box, double(i), points[i]);
        return box;
    }
    // The cast is unchecked and holds for objects created while the creator from SetUp is in
    // force.
    static CTelmo3dObjectUI& UI(C3dObject& object)
    {
        return *static_cast<CTelmo3dObjectUI*>(object.ObjectUI());
    }
    // Replaces the held keys instead of adding to them: keys from an earlier call are released
    // first, and an empty list releases everything.
    static void Hold(std::initializer_list<uint32_t> keys)
    {
        px::HeadlessResetInput();
        for (uint32_t key : keys)
            px::HeadlessSetKeyDown(key, true);
    }

    static constexpr uint32_t kLine = 0x404040;

    // Members are destroyed from the last to the first, so the drawing goes before the navigator,
    // the image and the host it may refer to.
    TestHandleHost host;
    std::unique_ptr<CImage> image;
    std::unique_ptr<CImNavigator> nav;
    // Belongs to the document; the fixture just borrows it.
    C3dCamera* camera = nullptr;
    std::unique_ptr<C3dDraw> draw;
};
