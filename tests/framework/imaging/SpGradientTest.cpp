#include "framework/imaging/SpGradient.h"

#include "framework/imaging/GradCreation.h"
#include "framework/imaging/GradParms.h"
#include "framework/imaging/GradResRef.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolSys.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(SpGradient, CreationHoldsBothEndsOfTheRamp)
{
    CSpoolEnv env;
    const CGradCreation c(&env);
    EXPECT_EQ(c.System(), &env);
    EXPECT_EQ(c.BytesPerUnit(), 8u);
    EXPECT_EQ(c.TotalUnits(), 513u);
    EXPECT_EQ(c.Size(), 4104u);
    CGradCreation copy;
    copy = c;
    EXPECT_EQ(copy.Size(), 4104u);
    EXPECT_EQ(copy.System(), &env);
}

TEST(SpGradient, ParmsDefaultToTheGradientsProcedureAndAGlobalReference)
{
    const CGradParms p;
    EXPECT_FALSE(p.Restore());
    EXPECT_EQ(p.StorageP(), &CSpGradient::StorageP);
    EXPECT_EQ(p.SSCFProc(), &CSpoolSys::SSCFProc);
    EXPECT_EQ(p.Priority(), 0x3FFFFFFF);
    EXPECT_STREQ(p.Reference().Type(), "SpGradient");
    EXPECT_EQ(p.Reference().Identity(), 0);
    EXPECT_FALSE(p.Reference().ByName());
    EXPECT_TRUE(p.Reference().CanBeGlobal());
    EXPECT_EQ(p.SmReference().DataR(), CSmRef::kNoEntry);
    EXPECT_EQ(p.SmReference().PersR(), CSmRef::kNoEntry);
}

TEST(SpGradient, ReferencesByNumberAndByName)
{
    const CGradResRef byNumber(7, false);
    EXPECT_STREQ(byNumber.Type(), kCSpGradientResType);
    EXPECT_EQ(byNumber.Identity(), 7);
    EXPECT_FALSE(byNumber.CanBeGlobal());
    const CGradResRef byName("sunset", true);
    EXPECT_TRUE(byName.ByName());
    EXPECT_EQ(byName.Identity(), 0);
    EXPECT_STREQ(byName.Name(), "sunset");
}

TEST(SpGradient, NewGradientEditsTheWholeRamp)
{
    CSpoolEnv env;
    CSpGradient g {CGradCreation(&env), CGradParms()};
    ASSERT_TRUE(g.IsValid());
    EXPECT_EQ(g.Lo_(), 0u);
    EXPECT_EQ(g.Hi_(), 512u);
    EXPECT_EQ(g.TotalUnits(), 513u);
    g.SetRange(300, 12);
    EXPECT_EQ(g.Lo_(), 300u);
    EXPECT_EQ(g.Hi_(), 12u);
    // The table pages out and back as it lies.
    ASSERT_TRUE(g.Hold());
    g.Entries()[512] = CImVector64(0xFFFF1234, 0x56789ABC);
    ASSERT_TRUE(g.Release(true));
    ASSERT_TRUE(g.Purge());
    ASSERT_TRUE(g.Hold());
    EXPECT_EQ(g.Entries()[512].AR_(), 0xFFFF1234u);
    EXPECT_EQ(g.Entries()[512].GB_(), 0x56789ABCu);
    EXPECT_TRUE(g.Release());
}
