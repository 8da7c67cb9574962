// A document window on the built interface file with a new document, for the window's tests.
#pragma once

#include "application/objects/primitives/3dSphere.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/3dPath.h"
#include "application/shell/DocWindow.h"
#include "application/ui/UIMessage.h"
#include "tests/application/shell/InterfaceFilesFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A document window on the built interface file, with a new document and a listener that keeps the
// names of the broadcasts it hears.
class NewDocumentTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        ASSERT_TRUE(cf.AddTarget(intptr_t(this), Listen));
        window = std::make_unique<CDocWindow>(&cf, interface);
        ASSERT_TRUE(window->IsValid());
        const C2iVector size(64, 48);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
        heard.clear();
    }
    void TearDown() override
    {
        window.reset();
        cf.RemoveTarget(intptr_t(this));
        InterfaceFilesTest::TearDown();
    }

    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        reinterpret_cast<NewDocumentTest*>(self)->heard.emplace_back(m.m_name);
        return 0;
    }

    CTelmo3dDocument& Doc() { return window->Document(); }

    // The window set up with a new document whose view and image have the size, the view shown in
    // rect of the window.
    void ShowView(const C2iVector& size, const CiRect& rect)
    {
        ASSERT_EQ(window->EnsureSetUp(), 0);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
        window->SetImageRect(rect);
        ASSERT_EQ(window->LayoutImageElement(false), 0);
        window->Show(false);
        window->SetViewState(CDocWindow::kViewShown);
    }

    // A sphere of the given size at a world position, registered in the scene.
    C3dObject* AddSphere(const C3dVector& at, double size)
    {
        auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
        EXPECT_NE(sphere, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Register(sphere), 0);
        sphere->SetDefaults();
        sphere->SetSize(C3dVector(size, size, size));
        sphere->SetLinkPosition(at, false);
        sphere->SetName("ball");
        EXPECT_EQ(window->RebuildDocumentTables(true), 0);
        return sphere;
    }

    // A path of count points one scene unit apart along x, open or closed, named, in the scene.
    C3dPath* AddPath(uint32_t count, bool closed, const char* name)
    {
        auto* path = static_cast<C3dPath*>(C3dPath::Create());
        EXPECT_NE(path, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Register(path), 0);
        path->SetDefaults();
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(path->AppendVertex(C3dLocation(C3dVector(double(i), 0, 0))), 0);
        const uint32_t flags = path->Curve().Flags() & ~CPathCurve::kClosed;
        path->Curve().SetFlags(closed ? flags | CPathCurve::kClosed : flags);
        path->SetName(name);
        EXPECT_EQ(window->RebuildDocumentTables(true), 0);
        return path;
    }

    // The object following the path at a parameter.
    static void Follow(C3dObject* object, C3dPath* path, float parameter)
    {
        ASSERT_EQ(object->LinkTo(path, {.followPath = true}), 0);
        object->SetFlags(C3dObject::kFollowPath, true);
        object->SetPathParameter(parameter);
    }

    void Select(const std::vector<C3dObject*>& objects)
    {
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        for (C3dObject* object : objects)
            ASSERT_EQ(Doc().Selection().Add(object, false), 0);
    }

    std::vector<C3dObject*> Selected()
    {
        std::vector<C3dObject*> out;
        uint32_t index = 0;
        while (C3dObject* object = Doc().Selection().Next(index))
            out.push_back(object);
        return out;
    }

    static std::set<C3dObject*> AsSet(const std::vector<C3dObject*>& objects)
    {
        return {objects.begin(), objects.end()};
    }

    bool InScene(const C3dBase* element)
    {
        bool found = false;
        EXPECT_EQ(Doc().ObjectSystem()->Contains(element, found), 0);
        return found;
    }

    static C3dVector World(C3dObject* object)
    {
        C3dVector at;
        object->WorldPosition(at);
        return at;
    }

    static void ExpectNear(const C3dVector& a, const C3dVector& b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
        EXPECT_NEAR(a.z, b.z, 1e-9);
    }

    std::unique_ptr<CDocWindow> window;
    std::vector<std::string> heard;
};
