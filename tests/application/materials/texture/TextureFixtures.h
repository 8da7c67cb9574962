// Helpers of the texture tests: a minimal texture class for the base's own behaviour, and a fixture
// with a resource file and a transfer block.
#pragma once

#include "application/materials/texture/BaseTexture.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <memory>

// Sample marks each sample valid and computes nothing else, so what a test sees comes from the
// base class.
class CTestTexture : public CBaseTexture {
public:
    uint32_t ClassTag() const override { return FourCharCode("tstx"); }
    const char* ResTypeName() const override { return "CTestTexture"; }
    void Sample(STextureSample& sample, const double*) override { sample.valid = 1; }
    int32_t Duplicate(CBaseTexture*& out) const override
    {
        // The copy gets its defaults first and CopyTo then writes over them. It is handed out as a
        // raw pointer from new, so the caller has to delete it.
        auto* copy = new CTestTexture;
        copy->SetDefaults();
        static_cast<void>(CopyTo(*copy));
        out = copy;
        return kErrNone;
    }
};

class TextureStoreTest : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        env = Open("textures.res");
        ASSERT_TRUE(env->IsValid());
        block = EmptyBlock(env.get());
    }
    void TearDown() override
    {
        // Teardown reverses SetUp: the block was made from env, so it goes before env, and the
        // base fixture comes last.
        block.reset();
        env.reset();
        ResourceEnvTest::TearDown();
    }

    std::unique_ptr<CResourceEnv> env;
    std::unique_ptr<CSubscriber> block;
};

// The record WriteRecord gives.
inline std::unique_ptr<CMemBlock> RecordOf(const C3dBase& element)
{
    const pool_failures::CSetUpScope setUp;
    auto block = std::make_unique<CMemBlock>(element.RecordSize(), CMemPool::Objects());
    uint32_t offset = 0;
    // The final offset must equal RecordSize, which ties the size a class announces to the bytes
    // it writes. EXPECT is used because ASSERT cannot leave a function that returns a value.
    EXPECT_EQ(element.WriteRecord(*block, offset), 0);
    EXPECT_EQ(offset, element.RecordSize());
    return block;
}
