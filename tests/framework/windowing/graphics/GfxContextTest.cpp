// The graphics context's bookkeeping: selections, the attribute stacks and the transform, on the
// base class and on the GDI context over a canvas (which can read and set origin and clipping).
#include "framework/windowing/graphics/GfxContext.h"

#include "framework/windowing/graphics/GfxBitmaps.h"
#include "framework/windowing/graphics/GfxGDIContext.h"
#include "tests/framework/windowing/graphics/GfxFixture.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

using GfxContext = gfxtest::CanvasTest;

// Sixteen different values from 1/7 to 46/7, none of them zero, so that a swapped, negated or
// rounded element shows.
C44Matrix Sample()
{
    C44Matrix m;
    for (int i = 0; i < 16; ++i)
        m.Access()[i] = float(i * 3 + 1) / 7.0f;
    return m;
}

// Compares for exact equality, without a tolerance, because the quarter turns and the attribute
// stack must not lose a single bit.
void ExpectSame(const C44Matrix& a, const C44Matrix& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.Access()[i], b.Access()[i]) << i;
}

} // namespace

TEST(GfxContextBase, EmptyMasksAndEmptyStacks)
{
    CGfxContext ctx;
    EXPECT_EQ(ctx.PushAttrib(0), 0);
    EXPECT_EQ(ctx.PopAttrib(0), 0);
    CGfxPen* pen = new CGfxPen;
    ASSERT_EQ(ctx.SelectObject(pen), 0);
    // Nothing has been pushed, so the pop fails and the selected pen stays as it is.
    EXPECT_EQ(ctx.PopAttrib(1), 1);
    CGfxObject* out = nullptr;
    ASSERT_EQ(ctx.GetObject(CGfxObject::kTypePen, out), 0);
    EXPECT_EQ(out, pen);
    // The selection holds the one reference; GetObject hands out the pointer without adding
    // another.
    EXPECT_EQ(pen->RefCount(), 1);
    // Only the pen was pushed: it comes back and the missing brush fails the pop.
    ASSERT_EQ(ctx.PushAttrib(1), 0);
    CGfxSolidBrush* brush = new CGfxSolidBrush;
    ASSERT_EQ(ctx.SelectObject(new CGfxPen), 0);
    ASSERT_EQ(ctx.SelectObject(brush), 0);
    // Mask 3 is pen (1) and brush (2). A pop is not all or nothing: the pen is restored although
    // the answer is 1, and the brush selected last stays.
    EXPECT_EQ(ctx.PopAttrib(3), 1);
    ASSERT_EQ(ctx.GetObject(CGfxObject::kTypePen, out), 0);
    EXPECT_EQ(out, pen);
    ASSERT_EQ(ctx.GetObject(CGfxObject::kTypeBrush, out), 0);
    EXPECT_EQ(out, brush);
    // The base cannot read an origin, so a push of it fails after the pen went on.
    EXPECT_EQ(ctx.PushAttrib(5), 1);
    // One reference is the selection's and one the stack's: a failed push does not take back what
    // it had already pushed.
    EXPECT_EQ(pen->RefCount(), 2);
    EXPECT_EQ(ctx.RemoveObject(CGfxObject::kTypePen), 0);
    EXPECT_EQ(ctx.RemoveObject(CGfxObject::kTypeFont), 6);
    EXPECT_EQ(ctx.SetPixel(C2Vector()), 1);
    EXPECT_EQ(ctx.DrawTextA(C2Vector(), "x"), 1);
}

TEST(GfxContextBase, SelectsByTypeAndRefusesBitmaps)
{
    CGfxContext ctx;
    EXPECT_EQ(ctx.SelectObject(nullptr), 16);
    CGfxBitmap* bitmap = nullptr;
    ASSERT_EQ(XTCreateGfxBitmap(1, bitmap), 0);
    EXPECT_EQ(ctx.SelectObject(bitmap), 1);
    // The refused bitmap still belongs to the caller, who has to destroy it.
    static_cast<void>(XTDestroyGfxBitmap(bitmap));
    CGfxFont* font = new CGfxFont;
    ASSERT_EQ(ctx.SelectObject(font), 0);
    // Starts out non-null so that the check below proves the pointer is cleared, even though a
    // font is selected.
    CGfxObject* out = font;
    EXPECT_EQ(ctx.GetObject(CGfxObject::kTypeFont, out), 6);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ctx.Create(nullptr), 16);
    EXPECT_EQ(ctx.IsValid(), 0);
    // A static pen selected, pushed and popped is never deleted.
    CGfxStaticPen pen;
    ASSERT_EQ(ctx.SelectObject(&pen), 0);
    ASSERT_EQ(ctx.PushAttrib(1), 0);
    ASSERT_EQ(ctx.SelectObject(new CGfxPen), 0);
    ASSERT_EQ(ctx.PopAttrib(1), 0);
    // The pen is declared after the context and so is destroyed before it; it has to be deselected
    // here, or the context would be left with a dead pointer.
    static_cast<void>(ctx.RemoveObject(CGfxObject::kTypePen));
    EXPECT_EQ(pen.Color(), CGfxColor(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST(GfxContextBase, QuarterAndHalfTurnsAreExactAndScalingIsKept)
{
    // The using-declarations open the modifiable Transform and Scaling to the test, which needs to
    // write a matrix directly.
    struct SProbe : CGfxContext {
        using CGfxContext::Scaling;
        using CGfxContext::Transform;
    } ctx;
    ctx.Transform() = Sample();
    ASSERT_EQ(ctx.AddRotation(90.0f), 0);
    // Returning to the exact start needs a cosine of exactly 0 and a sine of exactly 1 or -1. The
    // cosine of 90 degrees computed in radians is a tiny non-zero number and would leave a
    // remainder.
    ASSERT_EQ(ctx.AddRotation(-90.0f), 0);
    ExpectSame(ctx.Transform(), Sample());
    ASSERT_EQ(ctx.AddRotation(180.0f), 0);
    C44Matrix negated = Sample();
    // A half turn negates the first two rows, elements 0 to 7, and leaves the third and the fourth
    // row alone.
    for (int i = 0; i < 8; ++i)
        negated.Access()[i] = -negated.Access()[i];
    ExpectSame(ctx.Transform(), negated);
    // An ordinary angle takes its cosine and sine.
    static_cast<void>(ctx.ResetTransform());
    static_cast<void>(ctx.AddRotation(30.0f));
    EXPECT_NEAR(ctx.Transform().m[0][0], 0.8660254, 1e-6);
    // The positive sine in the second row fixes the direction of the turn.
    EXPECT_NEAR(ctx.Transform().m[1][0], 0.5, 1e-6);
    // A translation lands in the fourth row.
    static_cast<void>(ctx.ResetTransform());
    static_cast<void>(ctx.AddTranslation(C2Vector(3, 4)));
    EXPECT_EQ(ctx.Transform().m[3][0], 3.0f);
    EXPECT_EQ(ctx.Transform().m[3][1], 4.0f);
    static_cast<void>(ctx.AddScaling(C2Vector(2, 3)));
    static_cast<void>(ctx.AddScaling(C2Vector(2, 3)));
    // Resetting clears the matrix but not the scaling gathered beside it, which is 2 * 2 = 4 and 3
    // * 3 = 9.
    static_cast<void>(ctx.ResetTransform());
    EXPECT_EQ(ctx.Scaling().x, 4.0f);
    EXPECT_EQ(ctx.Scaling().y, 9.0f);
    EXPECT_EQ(ctx.Scaling().z, 1.0f);
    ExpectSame(ctx.Transform(), C44Matrix());
}

TEST_F(GfxContext, PushAllAndPopAllRestoresEveryAttributeAndReleasesThePushes)
{
    CGfxGDIContext ctx;
    ASSERT_EQ(ctx.Create(canvas.get()), 0);
    CGfxPen* pen = new CGfxPen;
    CGfxSolidBrush* brush = new CGfxSolidBrush;
    CGfxFont* font = new CGfxFont;
    static_cast<void>(ctx.SelectObject(pen));
    static_cast<void>(ctx.SelectObject(brush));
    static_cast<void>(ctx.SelectObject(font));
    static_cast<void>(ctx.SetFontColor(CGfxColor(1, 0, 0, 0.5f)));
    static_cast<void>(ctx.SetOrigin(C2Vector(3, 4)));
    static_cast<void>(ctx.SetClippingRect(CRect(1, 2, 30, 40)));
    static_cast<void>(ctx.AddRotation(90));
    static_cast<void>(ctx.AddScaling(C2Vector(2, 2)));
    // The const view selects the read-only Transform; on the plain context the call would pick the
    // modifiable overload, which is not open to the test.
    const C44Matrix matrix = std::as_const(ctx).Transform();
    // 63 sets all six attribute bits, 1 + 2 + 4 + 8 + 16 + 32.
    ASSERT_EQ(ctx.PushAttrib(63), 0);
    EXPECT_EQ(pen->RefCount(), 2);
    EXPECT_EQ(font->RefCount(), 2);

    // The replacements drop the selection's reference to the first objects. Only the stack keeps
    // those alive, so the raw pointers compared below stay valid.
    static_cast<void>(ctx.SelectObject(new CGfxPen));
    static_cast<void>(ctx.SelectObject(new CGfxSolidBrush));
    static_cast<void>(ctx.SelectObject(new CGfxFont));
    static_cast<void>(ctx.SetFontColor(CGfxColor()));
    static_cast<void>(ctx.SetOrigin(C2Vector(9, 9)));
    static_cast<void>(ctx.SetClippingRect(CRect(5, 5, 6, 6)));
    static_cast<void>(ctx.AddRotation(45));
    static_cast<void>(ctx.AddScaling(C2Vector(5, 5)));
    ASSERT_EQ(ctx.PopAttrib(63), 0);

    CGfxObject* out = nullptr;
    static_cast<void>(ctx.GetObject(CGfxObject::kTypePen, out));
    EXPECT_EQ(out, pen);
    static_cast<void>(ctx.GetObject(CGfxObject::kTypeBrush, out));
    EXPECT_EQ(out, brush);
    // Back to the selection's reference alone: the pop has given up the stack's.
    EXPECT_EQ(pen->RefCount(), 1);
    EXPECT_EQ(brush->RefCount(), 1);
    EXPECT_EQ(font->RefCount(), 1);
    EXPECT_EQ(ctx.FontColor(), CGfxColor(1, 0, 0, 0.5f));
    C2Vector origin;
    ASSERT_EQ(ctx.GetOrigin(origin), 0);
    EXPECT_EQ(origin.x, 3.0f);
    EXPECT_EQ(origin.y, 4.0f);
    CRect clip;
    ASSERT_EQ(ctx.GetClippingRect(clip), 0);
    // CRect also runs top, left, bottom, right, so CRect(1, 2, 30, 40) has its left edge at 2.
    EXPECT_EQ(clip.top, 1.0f);
    EXPECT_EQ(clip.left, 2.0f);
    EXPECT_EQ(clip.bottom, 30.0f);
    EXPECT_EQ(clip.right, 40.0f);
    ExpectSame(std::as_const(ctx).Transform(), matrix);
    // The scaling returns together with the matrix: 2, and not the 2 * 5 = 10 reached after the
    // push.
    EXPECT_EQ(std::as_const(ctx).Scaling().x, 2.0f);
    // The single push has been used up, so a second pop finds empty stacks.
    EXPECT_EQ(ctx.PopAttrib(63), 1);
    static_cast<void>(ctx.Destroy());
}
