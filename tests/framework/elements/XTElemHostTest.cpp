// The element host: an empty root or none, elements placed at the root's origin with the root fitted
// around them, moving and sizing the root, finding elements by path and by point, and rendering
// the tree into an image that keeps its origin and active area.
#include "framework/elements/XTElemHost.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/foundation/ApplCore.h"
#include "tests/framework/elements/ImTxResources.h"
#include "tests/framework/elements/KindSupport.h"

#include <gtest/gtest.h>
#include <memory>

using kinds::At;
using kinds::Target;
using probes::CSpoolScope;

namespace {

constexpr uint32_t kPaper = 0xFF102030u;

// The new element belongs to no tree yet: the caller hands it to a host or has to delete it.
CCoElement* Filled(const CiRect& at, uint32_t colour, const char* name)
{
    auto* e = new CCoElement(CElemCreate(at, 1, 1, 0, name));
    static_cast<void>(e->SetSolidFill(1, 0));
    static_cast<void>(e->SetFillColor(CImVector(colour), 0));
    // The host draws layer 0.
    static_cast<void>(e->SetFillLayer(0, 0));
    return e;
}

// Compares edge by edge, so a failure names the edge that is off.
void ExpectRect(const CiRect& r, const CiRect& e)
{
    EXPECT_EQ(r.top, e.top);
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(r.bottom, e.bottom);
    EXPECT_EQ(r.right, e.right);
}

// The host starts without a root, and tests call Create when they need one. In the results checked
// here 0 is success, 1 means that a root, element or resource is not there, and 16 refuses a null
// or empty argument. The spool is declared first so that it outlives the host and its tree.
class XTElemHost : public testing::Test {
protected:
    CSpoolScope spool;
    CXTElemHost host;
};

} // namespace

TEST_F(XTElemHost, CreateMakesAnEmptyRootAndAnEmptyNameKeepsIt)
{
    CElement* root = nullptr;
    CiRect box;
    EXPECT_EQ(host.GetBBox(box), 1);
    // Refused without a root, the element stays the caller's.
    const std::unique_ptr<CCoElement> kept(Filled(CiRect(0, 0, 5, 5), kPaper, "kept"));
    EXPECT_EQ(host.AddElement(kept.get()), 1);
    // With a null environment the name merely has to be non-empty: the root is called "Root"
    // whatever is passed.
    ASSERT_EQ(host.Create(nullptr, "anything"), 0);
    static_cast<void>(host.GetRootElement(root));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "Root");
    // An element without children may have no descendency object at all, so null counts as zero
    // here.
    EXPECT_EQ(root->Descendency() ? root->Descendency()->Count() : 0u, 0u);
    EXPECT_EQ(host.Create(nullptr, ""), 16);
    EXPECT_EQ(host.Create(nullptr, nullptr), 16);
    CElement* same = nullptr;
    static_cast<void>(host.GetRootElement(same));
    // The two refused calls must leave the existing root in place, not replace it or drop it.
    EXPECT_EQ(same, root);
    EXPECT_EQ(host.AddElement(nullptr), 16);
    EXPECT_EQ(host.AddTxElement("", "text", CImVector(kPaper), "DejaVu Sans"), 16);
}

TEST_F(XTElemHost, ElementsLandAtTheOriginAndTheRootFitsThem)
{
    ASSERT_EQ(host.Create(nullptr, "host"), 0);
    // 20 high and 40 wide, placed away from the corner. Adding it moves it to (0, 0) and keeps its
    // size, which gives (0, 0, 20, 40).
    CCoElement* e = Filled(CiRect(10, 20, 30, 60), 0xFFFF0000u, "red");
    ASSERT_EQ(host.AddElement(e), 0);
    ExpectRect(e->Location(), CiRect(0, 0, 20, 40));
    CiRect box;
    ASSERT_EQ(host.GetBBox(box), 0);
    ExpectRect(box, CiRect(0, 0, 20, 40));

    // The vector is x then y while the box is top then left, so (5, 7) gives top 7 and left 5, and
    // the far edges become 7 + 20 = 27 and 5 + 40 = 45.
    ASSERT_EQ(host.SetOrigin(C2iVector(5, 7)), 0);
    static_cast<void>(host.GetBBox(box));
    ExpectRect(box, CiRect(7, 5, 27, 45));
    C2iVector origin;
    static_cast<void>(host.GetOrigin(origin));
    EXPECT_EQ(origin.x, 5);
    EXPECT_EQ(origin.y, 7);
    // Width 10 and height 4 with the origin kept: the bottom is 7 + 4 = 11 and the right is 5 + 10
    // = 15.
    ASSERT_EQ(host.SetSize(C2iVector(10, 4)), 0);
    static_cast<void>(host.GetBBox(box));
    ExpectRect(box, CiRect(7, 5, 11, 15));
}

TEST_F(XTElemHost, ElementsAreFoundByPathAndByPoint)
{
    ASSERT_EQ(host.Create(nullptr, "host"), 0);
    CCoElement* back = Filled(CiRect(0, 0, 20, 40), 0xFF00FF00u, "back");
    CCoElement* front = Filled(CiRect(0, 0, 10, 10), 0xFF0000FFu, "front");
    ASSERT_EQ(host.AddElement(back), 0);
    ASSERT_EQ(host.AddElement(front), 0);

    CElement* found = nullptr;
    EXPECT_EQ(host.GetElement(found, 1, "back"), 0);
    EXPECT_EQ(found, back);
    // Set to a real element beforehand, so null afterwards shows that a failed search clears it.
    found = back;
    EXPECT_EQ(host.GetElement(found, 1, "nowhere"), 1);
    EXPECT_EQ(found, nullptr);
    // The number says how many names follow, one for each level. "back" exists but has no child,
    // and the search fails as a whole instead of returning the part it found.
    EXPECT_EQ(host.GetElement(found, 2, "back", "child"), 1);
    EXPECT_EQ(found, nullptr);

    // The element found at a point is the one whose colour is drawn there.
    auto image = Target(60, 40, 0, kPaper);
    ASSERT_EQ(host.Render(image.get()), 0);
    const uint32_t shown = At(*image, 5, 5);
    // Either stacking order is accepted; what has to hold is that the search by point and the
    // drawing agree.
    EXPECT_TRUE(shown == 0xFF0000FFu || shown == 0xFF00FF00u) << std::hex << shown;
    ASSERT_EQ(host.GetElementFromPt(C2Vector(5, 5), found), 0);
    EXPECT_EQ(found, shown == 0xFF0000FFu ? static_cast<CElement*>(front) : static_cast<CElement*>(back));
    // Column 30, row 15 is inside "back" (40 by 20) and outside "front" (10 by 10), so the
    // stacking order plays no part.
    ASSERT_EQ(host.GetElementFromPt(C2Vector(30, 15), found), 0);
    EXPECT_EQ(found, back);
    EXPECT_EQ(At(*image, 30, 15), 0xFF00FF00u);
    EXPECT_EQ(At(*image, 45, 15), kPaper);
}

TEST_F(XTElemHost, RenderFollowsTheRootAndKeepsTheImageState)
{
    auto image = Target(60, 40, 0, kPaper);
    EXPECT_EQ(host.Render(nullptr), 16);
    // Rendering without a root succeeds and leaves the image untouched.
    ASSERT_EQ(host.Render(image.get()), 0);
    for (const auto& [x, y] : {std::pair {0, 0}, {30, 20}, {59, 39}})
        EXPECT_EQ(At(*image, x, y), kPaper);

    ASSERT_EQ(host.Create(nullptr, "host"), 0);
    // 4 high and 6 wide. With the origin at (5, 7) it fills columns 5 to 10 and rows 7 to 10, so
    // (10, 10) is its last pixel and column 4, column 11 and row 11 must stay paper.
    ASSERT_EQ(host.AddElement(Filled(CiRect(0, 0, 4, 6), 0xFFFF0000u, "red")), 0);
    ASSERT_EQ(host.SetOrigin(C2iVector(5, 7)), 0);
    const C2iVector origin = image->LogicalOrigin();
    const CiRect active = image->ActiveArea();
    ASSERT_EQ(host.Render(image.get()), 0);
    EXPECT_EQ(At(*image, 5, 7), 0xFFFF0000u);
    EXPECT_EQ(At(*image, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(At(*image, 4, 7), kPaper);
    EXPECT_EQ(At(*image, 11, 7), kPaper);
    EXPECT_EQ(At(*image, 5, 11), kPaper);
    EXPECT_EQ(image->LogicalOrigin().x, origin.x);
    EXPECT_EQ(image->LogicalOrigin().y, origin.y);
    ExpectRect(image->ActiveArea(), active);
    EXPECT_EQ(host.Destroy(), 0);
    // Destroy takes the root away, so moving it is refused again.
    EXPECT_EQ(host.SetOrigin(C2iVector(0, 0)), 1);
}

TEST_F(XTElemHost, TextElementsTakeTheFontOfTheApplicationsResources)
{
    imtx::CResourceFiles files;
    auto env = files.Build("OutlineFont 1 \"host sans\"\n    ttf \"DejaVuSans.ttf\"\nend\n");
    ASSERT_EQ(host.Create(nullptr, "host"), 0);
    // The application object is shared by the whole program, so its environment is saved here and
    // put back before the local one is destroyed. The checks in between are non-fatal, so a failed
    // one cannot skip the restore.
    CResourceEnv* previous = CApplCore::appl_->ResEnv();
    CApplCore::appl_->SetResEnv(nullptr);
    EXPECT_EQ(host.AddTxElement("label", "Host", CImVector(0xFFFF0000u), "host sans"), 1);
    CApplCore::appl_->SetResEnv(env.get());
    EXPECT_EQ(host.AddTxElement("label", "Host", CImVector(0xFFFF0000u), "host sans"), 0);
    // Resources that are not there: nothing is added.
    EXPECT_EQ(host.AddElement(*env, "no such element"), 1);
    EXPECT_EQ(host.AddImElement(*env, "no such image"), 1);
    CApplCore::appl_->SetResEnv(previous);

    CElement* label = nullptr;
    ASSERT_EQ(host.GetElement(label, 1, "label"), 0);
    ASSERT_NE(label, nullptr);
    CiRect box;
    static_cast<void>(host.GetBBox(box));
    EXPECT_GT(box.Width(), 10);
    EXPECT_GT(box.Height(), 6);
    auto image = Target(uint32_t(box.Width()), uint32_t(box.Height()), 0, 0xFFFFFFFFu);
    ASSERT_EQ(host.Render(image.get()), 0);
    int32_t reddish = 0;
    for (int32_t y = 0; y < box.Height(); ++y)
        for (int32_t x = 0; x < box.Width(); ++x) {
            const uint32_t p = At(*image, x, y);
            // White paper has a blue of FF and is not counted. A half-covered edge pixel, about
            // FF8080, also misses the limit of 80, so the count is of pixels mostly covered by red
            // text.
            reddish += ((p >> 16) & 0xFF) > 0xC0 && (p & 0xFF) < 0x80 ? 1 : 0;
        }
    EXPECT_GT(reddish, 10);
    // The font is shared through the file: the tree goes first.
    EXPECT_EQ(host.Destroy(), 0);
}
