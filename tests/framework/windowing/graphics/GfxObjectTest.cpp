// Pens, brushes, fonts and colours: counting, versions and type tests.
#include "framework/windowing/graphics/GfxObject.h"

#include "framework/windowing/graphics/GfxFont.h"
#include "framework/windowing/graphics/GfxSolidBrush.h"
#include "framework/windowing/graphics/GfxStaticPen.h"
#include "framework/windowing/graphics/GfxStaticSolidBrush.h"
#include "framework/windowing/graphics/XPSmartPtr.h"

#include <gtest/gtest.h>

namespace {

// A pen that tells when it is deleted.
class CNotingPen : public CGfxPen {
public:
    // The flag belongs to the test and must outlive the pen, since the destructor writes to it.
    explicit CNotingPen(bool* deleted)
        : m_deleted(deleted)
    {
    }
    // The base destructor is virtual, so this also runs when the pen is deleted through a CGfxPen
    // pointer.
    ~CNotingPen() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

} // namespace

TEST(GfxObject, StaticObjectsIgnoreCountingAndLiveOn)
{
    // The pen is on the stack, so a count that reached zero and deleted it would be fatal. The
    // loop releases twice for each AddRef to show that the count never moves.
    CGfxStaticPen pen;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pen.AddRef(), 0);
        EXPECT_EQ(pen.Release(), 0);
        EXPECT_EQ(pen.Release(), 0);
    }
    EXPECT_EQ(pen.RefCount(), 0);
    EXPECT_EQ(pen.Color(), CGfxColor(0.5f, 0.5f, 0.5f, 1.0f));
    CXPSmartPtr<CGfxPen> held(&pen);
    held = nullptr;
    EXPECT_TRUE(pen.IsOfType(CGfxObject::kTypePen));
    // A copy of a static pen is static; a copy of a pen is dynamic.
    CGfxStaticPen copy(pen);
    EXPECT_EQ(copy.AddRef(), 0);
    const CGfxPen plain(copy);
    // The copy counts from 0 like any new pen, although its source began as a static one. AddRef
    // makes it 1 and the Release below deletes it, so no delete follows.
    auto* dynamic = new CGfxPen(plain);
    EXPECT_EQ(dynamic->AddRef(), 1);
    EXPECT_EQ(dynamic->Release(), 0);
}

TEST(GfxObject, DynamicObjectsDieAtTheLastReleaseOnly)
{
    bool deleted = false;
    auto* pen = new CNotingPen(&deleted);
    EXPECT_EQ(pen->AddRef(), 1);
    // Reaching 0 deletes the pen. The pointer is dead from here on, and only the flag may be
    // looked at.
    EXPECT_EQ(pen->Release(), 0);
    EXPECT_TRUE(deleted);

    deleted = false;
    auto* lone = new CNotingPen(&deleted);
    // Releasing a pen nobody holds takes the count to -1 and does not delete it, so the test has
    // to do that itself.
    EXPECT_EQ(lone->Release(), -1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(lone->RefCount(), -1);
    delete lone;

    // Holders share the object and the last one deletes it.
    deleted = false;
    {
        CXPSmartPtr<CGfxPen> a(new CNotingPen(&deleted));
        CXPSmartPtr<CGfxPen> b(a);
        EXPECT_EQ(a->RefCount(), 2);
        // Both holders already share the pen. Assigning one to the other must neither raise the
        // count nor let it touch 0 on the way, which would delete the pen.
        a = b;
        EXPECT_EQ(b->RefCount(), 2);
    }
    EXPECT_TRUE(deleted);
}

TEST(GfxObject, EverySetColorRaisesTheVersion)
{
    CGfxPen pen;
    const CGfxColor red(1, 0, 0, 1);
    pen.SetColor(red);
    pen.SetColor(red);
    // Setting the same colour again still counts as a change: two calls, version 2.
    EXPECT_EQ(pen.Version(), 2u);
    CGfxSolidBrush brush;
    EXPECT_EQ(brush.Color(), CGfxColor(0, 0, 0, 1));
    EXPECT_EQ(brush.SetColor(red), 0);
    EXPECT_EQ(brush.SetColor(red), 0);
    EXPECT_EQ(brush.Version(), 2u);
    // A copied pen starts over.
    const CGfxPen copy(pen);
    EXPECT_EQ(copy.Version(), 0u);
    EXPECT_EQ(copy.Color(), red);
}

TEST(GfxObject, TypeTestsFollowTheFamily)
{
    struct SCase {
        const CGfxObject* object;
        // Bit n is set when IsOfType(n) must be true. The pen's mask is 2 + 4 = 6, so types 1 and
        // 2 hold and type 3 does not; type 1 is shared by all three objects.
        uint32_t trueFor;
    };
    const CGfxStaticSolidBrush solid;
    const CGfxStaticPen pen;
    const CGfxFont font;
    const SCase cases[]
        = {{&solid, 1 << 1 | 1 << 3 | 1 << 4}, {&pen, 1 << 1 | 1 << 2}, {&font, 1 << 1 | 1 << 5}};
    for (const SCase& c : cases)
        for (uint32_t type = 0; type <= 7; ++type)
            EXPECT_EQ(c.object->IsOfType(type) != 0, (c.trueFor >> type & 1) != 0) << type;
}

TEST(GfxObject, ColoursAreEqualOnlyInAllFourChannels)
{
    EXPECT_EQ(CGfxColor(), CGfxColor(0, 0, 0, 1));
    // Only the alpha differs here.
    EXPECT_FALSE(CGfxColor(0.2f, 0.4f, 0.6f, 1.0f) == CGfxColor(0.2f, 0.4f, 0.6f, 0.5f));
    CGfxColor c;
    // Red() gives a reference to the channel, and a value above 1 is kept as it is, not clamped.
    c.Red() = 1.5f;
    EXPECT_EQ(c.Red(), 1.5f);
}

TEST(GfxObject, FontCreateWithoutANameLeavesTheStyle)
{
    CGfxFont font;
    EXPECT_EQ(font.FoStyle().Trans().Access()[0], 12.0f);
    // Set to something recognisable before the failing Create, which must return 16 and leave it
    // alone.
    font.FoStyle().SetSpacing(3.0f);
    EXPECT_EQ(font.Create(nullptr), 16);
    EXPECT_EQ(font.FoStyle().Spacing(), 3.0f);
    EXPECT_EQ(font.FoStyle().Font(), nullptr);
    EXPECT_EQ(font.FoStyle().Color().Get(), 0xFF000000u);
    EXPECT_EQ(font.FoStyle().Alpha(), 0);
    // Neither the spacing change nor the failed Create raises the version.
    EXPECT_EQ(font.Version(), 0u);
}
