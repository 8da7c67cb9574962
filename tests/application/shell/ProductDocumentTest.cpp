#include "application/materials/material/3dMaterial.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Telmo3dDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/application/files/OldTelmoBytes.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SHeard {
    std::string name;
    std::string group;
    intptr_t par0;
};

// The palette manager's document window, current while the test runs, with a listener on its
// command function that answers "update time palette" with 26.
class ProductDocument : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        ASSERT_EQ(CurrentDocWindow(), manager->DocWindow());
        ASSERT_TRUE(manager->CmdFunction().AddTarget(intptr_t(this), Listen));
    }
    void TearDown() override
    {
        manager->CmdFunction().RemoveTarget(intptr_t(this));
        PaletteManagerTest::TearDown();
    }

    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        reinterpret_cast<ProductDocument*>(self)->heard.push_back({m.m_name, m.m_group, m.Par0()});
        return std::string(m.m_name) == "update time palette" ? kErrNotHandled : kErrNone;
    }

    bool Heard(const std::string& name, const std::string& group, intptr_t par0 = -1) const
    {
        for (const SHeard& h : heard)
            if (h.name == name && h.group == group && (par0 < 0 || h.par0 == par0))
                return true;
        return false;
    }

    C3dObject* AddSphere()
    {
        auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
        EXPECT_NE(sphere, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Register(sphere), 0);
        sphere->SetDefaults();
        sphere->SetMaterial(C3dMaterial::CreateDefault());
        EXPECT_EQ(manager->DocWindow()->RebuildDocumentTables(true), 0);
        return sphere;
    }

    std::vector<SHeard> heard;
};

TEST_F(ProductDocument, RemovalsAndPastesTellThePalettes)
{
    C3dObject* sphere = AddSphere();
    ASSERT_EQ(Doc().Selection().Add(sphere, true), 0);
    heard.clear();
    ASSERT_EQ(Doc().CopySelection(true), 0);
    EXPECT_TRUE(Heard("objinfochanged", "control palette", CDocWindow::kInfoObjects));
    heard.clear();
    ASSERT_EQ(Doc().Paste(), 0);
    EXPECT_TRUE(Heard("objinfochanged", "control palette", CDocWindow::kInfoObjects));
    heard.clear();
    EXPECT_EQ(Doc().ObjectsAdded(), 0);
    EXPECT_TRUE(Heard("objinfochanged", "control palette", CDocWindow::kInfoObjects));
}

TEST_F(ProductDocument, ANewTimeAndAKeyTellTheTimePalette)
{
    heard.clear();
    const double time = 1.5;
    // The time palette's answer is the result.
    EXPECT_EQ(Doc().SetTime(&time, true), kErrNotHandled);
    EXPECT_TRUE(Heard("update time palette", "time palette"));
    // The window is marked for a redraw.
    manager->DocWindow()->SetRedrawFlags(0);
    EXPECT_EQ(Doc().SetTime(&time, false), kErrNotHandled);
    EXPECT_NE(manager->DocWindow()->RedrawFlags(), 0u);
    heard.clear();
    Doc().KeyAdded();
    EXPECT_TRUE(Heard("added key", "time palette"));
}

TEST_F(ProductDocument, AnotherDocumentTellsNobody)
{
    CTelmo3dDocument other;
    other.Initialize();
    heard.clear();
    const double time = 1.5;
    EXPECT_EQ(other.SetTime(&time, true), 0);
    other.KeyAdded();
    other.ObjectsRemoved();
    EXPECT_TRUE(heard.empty());
    Doc().MakeCurrent();
}

TEST_F(ProductDocument, OldestFormatScenesOpenWithDefaultNames)
{
    oldtest::SFile f;
    f.document = true;
    f.chunks = {oldtest::SChunk(5), oldtest::SChunk(4)};
    const oldtest::Bytes bytes = oldtest::FileOf(f);
    const std::string path = PathOf("old scene");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ASSERT_EQ(Doc().OpenScene(CFileSp(path.c_str()), false, nullptr, nullptr, false), 700);
    for (const char* name : {"Sphere 1", "Cube 1"}) {
        C3dBase* found = nullptr;
        EXPECT_EQ(Doc().ObjectSystem()->FindFirstByName(name, found, false), 0) << name;
    }
}

} // namespace

namespace {

TEST_F(ProductDocument, StandardCamerasAndTheSunTakeTheirFamilies)
{
    for (uint32_t i = 0; i < C3dDocument::kStandardCameras; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Doc().ResetCamera(i), 0);
        EXPECT_EQ(Doc().StandardCamera(i)->Family(), 16);
    }
    EXPECT_EQ(Doc().ResetCamera(C3dDocument::kStandardCameras), kErrGeneric);
    ASSERT_EQ(Doc().CreateSun(), 0);
    ASSERT_NE(Doc().Sun(), nullptr);
    EXPECT_EQ(Doc().Sun()->Family(), 0);
    CFamilyTable::ResetDefaults();
}

} // namespace

namespace {

TEST_F(ProductDocument, ADocumentOfNoCurrentWindowReadsOldScenesWithTheBaseReader)
{
    oldtest::SFile f;
    f.document = true;
    f.chunks = {oldtest::SChunk(5)};
    const oldtest::Bytes bytes = oldtest::FileOf(f);
    const std::string path = PathOf("old scene");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    CTelmo3dDocument other;
    other.Initialize();
    ASSERT_EQ(other.OpenScene(CFileSp(path.c_str()), false, nullptr, nullptr, false), 700);
    uint32_t spheres = 0;
    ASSERT_EQ(other.ObjectSystem()->CountOfKind(C3dBase::kFamObject, kClassSphere, spheres), 0);
    EXPECT_EQ(spheres, 1u);
    C3dBase* named = nullptr;
    EXPECT_EQ(other.ObjectSystem()->FindFirstByName("Sphere 1", named, false), kErrNotFound);
    Doc().MakeCurrent();
}

} // namespace
