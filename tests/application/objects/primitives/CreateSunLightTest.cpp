/*
 * Checks that CreateSunLight hands back a valid light, registered when a system is given, and
 * that, while CNoCompanions keeps objects from becoming valid, it returns kErrCreation with a null
 * pointer and nothing registered.
 */
#include "application/objects/primitives/CreateSunLight.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <gtest/gtest.h>

namespace {

TEST(CreateSunLight, MakesAReadyLightAndRegistersItWhenGivenASystem)
{
    C3dSunLight* light = nullptr;
    ASSERT_EQ(CreateSunLight(light, nullptr), kErrNone);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->IsValid());
    EXPECT_EQ(light->ClassTag(), kClassSunLight);
    EXPECT_EQ(light->System(), nullptr);
    DisposeSceneObject(light);

    pool_failures::CSetUpScope setUp;
    auto system = std::make_unique<C3dBaseSys>(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
    ASSERT_NE(system, nullptr);
    setUp.End();
    ASSERT_EQ(CreateSunLight(light, system.get()), kErrNone);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->System(), system.get());
    EXPECT_EQ(system->Count(), 1u);
    // Here the light goes together with the system's entries, in place of the DisposeSceneObject
    // call used for the unregistered one.
    EXPECT_EQ(system->RemoveAll({.destroy = true, .shrink = true}), kErrNone);
}

TEST(CreateSunLight, AnInvalidLightIsDisposedOf)
{
    CNoCompanions refuse;
    auto system = std::make_unique<C3dBaseSys>(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
    // The pointer starts non-null, aimed at an unrelated object and not dereferenced here, so the
    // null check below proves that the failing call wrote to it.
    C3dSunLight* light = reinterpret_cast<C3dSunLight*>(&refuse);
    EXPECT_EQ(CreateSunLight(light, system.get()), kErrCreation);
    EXPECT_EQ(light, nullptr);
    EXPECT_EQ(system->Count(), 0u);
}

} // namespace
