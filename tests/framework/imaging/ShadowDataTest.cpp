/*
 * Sends the fields of CShadowData through the constructor, copy construction, the setters and copy
 * assignment, and pins the size of its style enumeration. The opacities compare exactly because
 * 0.25 and 1.0 have exact float forms.
 */
#include "framework/imaging/ShadowData.h"

#include <gtest/gtest.h>

TEST(ShadowData, KeepsEveryFieldThroughCopiesAndSetters)
{
    CShadowData a(C2iVector(3, -2), 7, 0.25f, CShadowData::kStylePackedGlow,
        {.bounds = CiRect(1, 2, 30, 40), .normalize = true, .noAlphaOpt = true});
    CShadowData b = a;
    EXPECT_EQ(b.Offset(), C2iVector(3, -2));
    EXPECT_EQ(b.BlurRadius(), 7u);
    EXPECT_EQ(b.Opacity(), 0.25f);
    EXPECT_EQ(b.Bounds(), CiRect(1, 2, 30, 40));
    EXPECT_TRUE(b.Normalize());
    EXPECT_EQ(b.Style(), CShadowData::kStylePackedGlow);
    EXPECT_TRUE(b.NoAlphaOpt());

    b.SetOffset(C2iVector(0, 1));
    b.SetBlurRadius(0);
    b.SetOpacity(1.0f);
    b.SetBounds(CiRect());
    b.SetNormalize(false);
    b.SetStyle(CShadowData::kStyleShadow);
    b.SetNoAlphaOpt(false);
    // By now b differs from a in every field, so an assignment that forgot one would leave a's old
    // value to be caught below.
    a = b;
    EXPECT_EQ(a.Offset(), C2iVector(0, 1));
    EXPECT_EQ(a.BlurRadius(), 0u);
    EXPECT_EQ(a.Opacity(), 1.0f);
    EXPECT_TRUE(a.Bounds().Empty());
    EXPECT_FALSE(a.Normalize());
    EXPECT_EQ(a.Style(), CShadowData::kStyleShadow);
    EXPECT_FALSE(a.NoAlphaOpt());
    // The style is stored as a 32-bit enumeration, as the element records that keep it expect.
    EXPECT_EQ(sizeof(CShadowData::EShadowStyle), 4u);
}
