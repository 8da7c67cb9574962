/*
 * Brings the scene geometry and the scene classes up and down again and checks the process-wide
 * state they leave: the shared camera wireframe, the running kernel, the preview screen and the
 * default material name. One test drives the geometry calls alone, one starts the whole system
 * with the program's resource file, and one makes the geometry fail to see that the start goes no
 * further. Because this state outlives a test, the fixture stops the scene system after each one.
 */
#include "application/scene/storage/SceneSystem.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "platform/sable/Sable.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

class SceneSystem : public ResourceEnvTest {
protected:
    void TearDown() override
    {
        // Runs before the base class takes down its part, and also after a test that left early by
        // a failed ASSERT, so no running kernel reaches the next test.
        StopSceneSystem();
        ResourceEnvTest::TearDown();
    }
};

} // namespace

TEST_F(SceneSystem, CameraShapeHasSevenVerticesAndEightEdgesHoweverOftenItIsBuilt)
{
    ASSERT_EQ(CreateObjectGeometry(), 0);
    ASSERT_EQ(BuildObjectGeometry(1, 2, 3), 0);
    // The second build uses other arguments on purpose. If it appended to the tables, the counts
    // below would be 14 and 16.
    ASSERT_EQ(BuildObjectGeometry(7, 0, -5), 0);
    CGeometryTables* shape = C3dCamera::SharedWireframe();
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(shape->Vertices().Hold());
    ASSERT_TRUE(shape->Edges().Hold());
    ASSERT_EQ(shape->Vertices().Count(), 7u);
    ASSERT_EQ(shape->Edges().Count(), 8u);
    EXPECT_EQ(shape->Faces().Count(), 0u);
    // The first four vertices are a square at z = 1 and the fifth is the tip at z = -1. The last
    // two lie on the axis, and no edge refers to them.
    const SVertex expected[7]
        = {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {0, 0, -1}, {0, 0, 0}, {0, 0, 2}};
    for (uint32_t i = 0; i < 7; ++i) {
        const SVertex& v = shape->Vertices().Entries()[i];
        EXPECT_EQ(v.x, expected[i].x) << i;
        EXPECT_EQ(v.y, expected[i].y) << i;
        EXPECT_EQ(v.z, expected[i].z) << i;
    }
    const uint32_t edges[8][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(shape->Edges().Entries()[i].first, edges[i][0]) << i;
        EXPECT_EQ(shape->Edges().Entries()[i].second, edges[i][1]) << i;
    }
    static_cast<void>(shape->Vertices().Release());
    static_cast<void>(shape->Edges().Release());

    EXPECT_EQ(FreeObjectGeometry(), 0);
    EXPECT_EQ(C3dCamera::SharedWireframe(), nullptr);
    // Freeing twice must stay harmless, since TearDown stops the system once more after this.
    EXPECT_EQ(FreeObjectGeometry(), 0);
    // Without shapes a rebuild has nothing to do.
    EXPECT_EQ(BuildObjectGeometry(1, 2, 3), 0);
}

TEST_F(SceneSystem, StartsTheKernelAfterTheGeometryAndStopsBoth)
{
    // The program's own resource file gives the texts of the scene classes.
    CResourceEnv system(CFileSp((std::string(T55_BINARY_DIR) + "/bin/data/system.dat").c_str()),
        CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
        CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(system.IsValid());
    for (const char* list : {"progress save", "progress load", "Default material", "progress ogl render"}) {
        CIxText texts(system, list, CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        ASSERT_EQ(texts.Result(), 0) << list;
        ASSERT_GE(texts.Entries(), 1u) << list;
        EXPECT_GT(std::strlen(texts.Text(0)), 0u) << list;
    }
    CResourceEnv* previous = CApplCore::appl_->ResEnv();
    CApplCore::appl_->SetResEnv(&system);
    // A marker that shows whether the start writes the name.
    std::strcpy(DefaultMaterialName, "unset");
    // The program installs the preview screen's hooks before it starts the scene classes.
    InstallPreviewScreenHooks();
    const int32_t started = StartSceneSystem();
    // Put back before the first ASSERT, because the local environment is destroyed when the test
    // leaves early.
    CApplCore::appl_->SetResEnv(previous);
    ASSERT_EQ(started, 0);
    EXPECT_TRUE(CSable::IsRunning());
    EXPECT_NE(C3dCamera::SharedWireframe(), nullptr);
    EXPECT_STREQ(DefaultMaterialName, "Default material");
    EXPECT_NE(ThePreviewScreen(), nullptr);
    EXPECT_EQ(StopSceneSystem(), 0);
    EXPECT_FALSE(CSable::IsRunning());
    EXPECT_EQ(ThePreviewScreen(), nullptr);
    EXPECT_EQ(C3dCamera::SharedWireframe(), nullptr);

    // Without interface resources the name stays as it was.
    CApplCore::appl_->SetResEnv(nullptr);
    EXPECT_EQ(StartSceneSystem(), 0);
    CApplCore::appl_->SetResEnv(previous);
    EXPECT_STREQ(DefaultMaterialName, "Default material");
}

TEST_F(SceneSystem, AFailedGeometryStopsBeforeTheKernelIsTouched)
{
    CSpoolEnv* spool = CApplCore::appl_->SpoolEnv();
    CApplCore::appl_->SetSpoolEnv(nullptr);
    // The count also reveals a kernel that was started and stopped again, which IsRunning alone
    // would miss.
    const uint32_t starts = CSable::StartCount();
    EXPECT_EQ(StartSceneSystem(), kErrMemory);
    CApplCore::appl_->SetSpoolEnv(spool);
    EXPECT_EQ(CSable::StartCount(), starts);
    EXPECT_FALSE(CSable::IsRunning());
    EXPECT_EQ(C3dCamera::SharedWireframe(), nullptr);
}
