// Invalidation climbing to a recording root, container mode, render lists in back-to-front order,
// blit images, and a small tree painted through its render list into an image (also saved as
// screenshots/ElementTreePaint.png for a person to look at).
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tools/restool/Png.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A root that records every area reaching it instead of repainting a canvas.
class CRecordingRoot : public CElement {
public:
    using CElement::CElement;
    int32_t InvalidatedPr(const CiRect& rect, uint8_t detail) override
    {
        if (rect.Empty())
            return kErrNone;
        if (detail && ContainerMode())
            return CElement::InvalidatedPr(rect, detail);
        areas.push_back(rect);
        return kErrNone;
    }
    std::vector<CiRect> areas;
};

CElement* Child(CElement& parent, const CiRect& location, int32_t priority = 16, uint8_t visible = 1,
    const char* name = nullptr)
{
    auto* e = new CElement(CElemCreate(location, visible, 1, 0, name));
    EXPECT_EQ(parent.AddDescendent(e, priority), 0);
    return e;
}

std::vector<const CElement*> Order(const CDynTable<CRendEntry>& list)
{
    std::vector<const CElement*> order;
    for (uint32_t i = 0; i < list.Count(); ++i)
        order.push_back(list[i].Element());
    return order;
}

// Each element fills its own location, cut to the area being drawn, with the colour in user word 0.
int32_t FillOwn(CElement* self, uint32_t, CImage* image)
{
    const CiRect own = CiRect::Intersection(image->LogicalActiveArea(), self->LocalLocation());
    if (own.Empty())
        return kErrNone;
    image->SetLogicalActiveArea(own);
    return image->SetIVs(uint32_t(self->UserData0())) ? kErrNone : kErrGeneric;
}

// Draws the entries in list order into an image of the canvas: each entry's area, placed by its map.
void Paint(const CDynTable<CRendEntry>& list, CImage& canvas)
{
    for (uint32_t i = 0; i < list.Count(); ++i) {
        const CRendEntry& entry = list[i];
        canvas.SetLogicalOrigin(entry.MapVector());
        ASSERT_TRUE(canvas.SetLogicalActiveArea(entry.Area()));
        ASSERT_EQ(entry.Element()->Render(0, &canvas), 0);
    }
    canvas.ResetLogicalOrigin();
    canvas.ResetActiveArea();
}

uint32_t PixelAt(CImage& image, int32_t x, int32_t y)
{
    const CHolder hold(&image);
    EXPECT_TRUE(hold.IsHeld());
    return reinterpret_cast<const uint32_t*>(image.Get() + size_t(y) * image.BytesPerRow())[x];
}

class ElementRenderTest : public ResourceEnvTest {
protected:
    CDynTable<CRendEntry> list {CDynParms(0, 8), CMemPool::Objects()};
};

} // namespace

TEST_F(ElementRenderTest, InvalidationClimbsThroughVisibleOrChangingParents)
{
    CRecordingRoot root(CElemCreate(CiRect(0, 0, 100, 100)));
    CElement* parent = Child(root, CiRect(10, 10, 50, 50));
    CElement* child = Child(*parent, CiRect(5, 5, 15, 15));
    ASSERT_EQ(child->Invalidated_(0), 0);
    // Cut and mapped level by level into the root's coordinates.
    EXPECT_EQ(root.areas, (std::vector<CiRect> {CiRect(15, 15, 25, 25)}));

    root.areas.clear();
    ASSERT_EQ(child->Invalidated_(CiRect(), 0), 0);
    ASSERT_EQ(child->InvalidatedPr(CiRect(3, 3, 3, 8), 1), 0);
    EXPECT_TRUE(root.areas.empty());

    // A hidden parent stops the climb; one being hidden does not.
    static CElement* sChild;
    sChild = child;
    parent->SetCustom([](CElement*, CElement*&, const C2iVector&, const CCFEntryParms& parms) {
        return parms.Value() == CElement::kHidden ? sChild->Invalidated_(0) : 0;
    });
    ASSERT_EQ(parent->Hide(0), 0);
    EXPECT_EQ(root.areas, (std::vector<CiRect> {CiRect(15, 15, 25, 25)}));
    root.areas.clear();
    ASSERT_EQ(child->Invalidated_(0), 0);
    EXPECT_TRUE(root.areas.empty());
}

TEST_F(ElementRenderTest, AContainerInvalidatesItsVisibleChildrenWithDetail)
{
    CRecordingRoot root(CElemCreate(CiRect(0, 0, 100, 100)));
    CElement* box = Child(root, CiRect(10, 10, 60, 60));
    box->SetContainerMode(1);
    CElement* hidden = Child(*box, CiRect(0, 0, 10, 10), 16, 0);
    ASSERT_EQ(box->Invalidated_(1), 0);
    EXPECT_TRUE(root.areas.empty());
    ASSERT_EQ(box->Invalidated_(0), 0);
    EXPECT_EQ(root.areas, (std::vector<CiRect> {CiRect(10, 10, 60, 60)}));

    root.areas.clear();
    static_cast<void>(hidden->Show(0));
    Child(*box, CiRect(30, 30, 40, 45), 17);
    ASSERT_EQ(box->Invalidated_(1), 0);
    EXPECT_EQ(root.areas, (std::vector<CiRect> {CiRect(40, 40, 50, 55), CiRect(10, 10, 20, 20)}));

    // Moving a container redraws each child between its old and new place.
    root.areas.clear();
    ASSERT_EQ(box->SetLocation(CiRect(12, 10, 62, 60), 1), 0);
    EXPECT_EQ(root.areas, (std::vector<CiRect> {CiRect(10, 10, 22, 20), CiRect(40, 40, 52, 55)}));
}

TEST_F(ElementRenderTest, MovingAnElementRedrawsOldAndNewPlaces)
{
    CRecordingRoot root(CElemCreate(CiRect(0, 0, 100, 100)));
    CElement* e = Child(root, CiRect(0, 0, 10, 10));
    ASSERT_EQ(e->SetLocation(CiRect(5, 5, 15, 15), 1), 0);
    ASSERT_EQ(e->SetLocation(CiRect(50, 50, 60, 60), 1), 0);
    EXPECT_EQ(root.areas,
        (std::vector<CiRect> {CiRect(0, 0, 15, 15), CiRect(5, 5, 15, 15), CiRect(50, 50, 60, 60)}));
}

TEST_F(ElementRenderTest, RenderListsAreBackToFront)
{
    CElement leaf(CElemCreate(CiRect(0, 0, 10, 10)));
    ASSERT_EQ(leaf.RenderAnalysis(list, CiRect(1, 2, 3, 4), C2iVector(-5, -6)), 0);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].Element(), &leaf);
    EXPECT_EQ(list[0].Area(), CiRect(1, 2, 3, 4));
    EXPECT_EQ(list[0].MapVector(), C2iVector(-5, -6));

    list.RemoveAll();
    CElement root(CElemCreate(CiRect(0, 0, 100, 100)));
    CElement* over = Child(root, CiRect(0, 0, 50, 50), 16);
    CElement* under = Child(root, CiRect(20, 20, 60, 60), 10);
    CElement* nested = Child(*under, CiRect(0, 0, 5, 5), 1);
    CElement* hidden = Child(root, CiRect(0, 0, 50, 50), 30, 0);
    Child(*hidden, CiRect(0, 0, 5, 5));
    CElement* undrawn = Child(root, CiRect(0, 0, 50, 50), 31);
    static_cast<void>(undrawn->SetWanted(CElement::kWantsRendering, 0));
    Child(*undrawn, CiRect(0, 0, 5, 5));
    CElement* outside = Child(root, CiRect(90, 90, 95, 95), 40);
    ASSERT_EQ(root.RenderAnalysis(list, CiRect(0, 0, 80, 80), C2iVector(0, 0)), 0);
    EXPECT_EQ(Order(list), (std::vector<const CElement*> {nested, under, &root, over}));
    (void)outside;
    // The child's part of the area and the canvas origin, in the child's coordinates.
    EXPECT_EQ(list[1].Area(), CiRect(0, 0, 40, 40));
    EXPECT_EQ(list[1].MapVector(), C2iVector(-20, -20));
    EXPECT_EQ(list[0].Area(), CiRect(0, 0, 5, 5));
}

TEST_F(ElementRenderTest, BlitImagesFollowTheBlitterAndThePhysicalLocation)
{
    CElement root(CElemCreate(CiRect(0, 0, 50, 50)));
    CElement* e = Child(root, CiRect(40, 30, 60, 45));
    CImage* image = reinterpret_cast<CImage*>(uintptr_t(16));
    ASSERT_EQ(e->BlitImage(image), 0);
    EXPECT_EQ(image, nullptr);
    ASSERT_EQ(e->EnableBlitter(0), 0);
    ASSERT_EQ(e->BlitImage(image), 0);
    ASSERT_NE(image, nullptr);
    // Cut to the parent: 15 wide, 10 high, its origin at the element's local (0, 0).
    EXPECT_EQ(image->TotalArea(), CiRect(0, 0, 10, 15));
    EXPECT_EQ(image->LogicalOrigin(), C2iVector(0, 0));
    ASSERT_EQ(e->SetBlitterOpt(0, 0), 0);
    ASSERT_EQ(e->BlitImage(image), 0);
    EXPECT_EQ(image->TotalArea(), CiRect(0, 0, 20, 15));
    ASSERT_EQ(e->DisableBlitter(0), 0);
    ASSERT_EQ(e->BlitImage(image), 0);
    EXPECT_EQ(image, nullptr);
    // An empty physical location leaves none.
    ASSERT_EQ(e->EnableBlitter(0), 0);
    ASSERT_EQ(e->SetLocation(CiRect(40, 30, 40, 45), 0), 0);
    ASSERT_EQ(e->BlitImage(image), 0);
    EXPECT_EQ(image, nullptr);

    C2iVector origin(1, 1);
    CiRect rect;
    image = reinterpret_cast<CImage*>(uintptr_t(16));
    EXPECT_EQ(e->DirectBlitImage(image, origin, rect), kErrType);
    EXPECT_EQ(image, nullptr);
    CiRect opaque(1, 1, 2, 2);
    EXPECT_TRUE(e->Transparent(opaque));
    EXPECT_EQ(opaque, CiRect(0, 0, 0, 0));
}

TEST_F(ElementRenderTest, AThreeElementTreePaintsInPriorityOrder)
{
    constexpr uint32_t kGrey = 0xFF404850;
    constexpr uint32_t kRed = 0xFFD03030;
    constexpr uint32_t kGreen = 0xFF30B050;
    constexpr int32_t kWidth = 160;
    constexpr int32_t kHeight = 100;
    CElement root(CElemCreate(CiRect(0, 0, kHeight, kWidth), 1, 1, 0, "panel"));
    CElement* red = Child(root, CiRect(10, 10, 70, 90), 20, 1, "red");
    CElement* green = Child(root, CiRect(40, 60, 90, 150), 30, 1, "green");
    // The green element's own coordinates start at its centre.
    static_cast<void>(green->SetOriginMap(C2Vector(0.5f, 0.5f), 0));
    root.SetUserData0(kGrey);
    red->SetUserData0(kRed);
    green->SetUserData0(kGreen);
    for (CElement* e : {&root, red, green})
        e->SetRender(FillOwn);

    CImage canvas(CImCreation(CApplCore::appl_->SpoolEnv(), kWidth, kHeight), CImParms());
    ASSERT_TRUE(canvas.IsValid());
    const CHolder hold(&canvas, true);
    ASSERT_TRUE(hold.IsHeld());
    canvas.ZeroIVs();
    ASSERT_EQ(root.RenderAnalysis(list, root.LocalLocation(), root.ParentToLocal(C2iVector(0, 0))), 0);
    EXPECT_EQ(Order(list), (std::vector<const CElement*> {&root, red, green}));
    Paint(list, canvas);
    struct Probe {
        int32_t x, y;
        uint32_t colour;
    };
    const Probe probes[] = {{0, 0, kGrey}, {9, 9, kGrey}, {159, 99, kGrey}, {10, 10, kRed}, {59, 69, kRed},
        {89, 39, kRed}, {55, 65, kRed}, {89, 69, kGreen}, {70, 50, kGreen}, {60, 40, kGreen},
        {149, 89, kGreen}, {65, 75, kGreen}, {150, 89, kGrey}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(PixelAt(canvas, p.x, p.y), p.colour);
    }

    SPixels pixels;
    pixels.width = kWidth;
    pixels.height = kHeight;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            pixels.argb.push_back(PixelAt(canvas, x, y));
    const std::filesystem::path folder = std::filesystem::path(T55_BINARY_DIR) / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string why;
    EXPECT_TRUE(PngWrite((folder / "ElementTreePaint.png").string(), pixels, why)) << why;

    // A dirty part repaints only what lies in it, in the same order.
    canvas.ZeroIVs();
    list.RemoveAll();
    ASSERT_EQ(root.RenderAnalysis(list, CiRect(0, 0, 30, 30), C2iVector(0, 0)), 0);
    EXPECT_EQ(Order(list), (std::vector<const CElement*> {&root, red}));
    Paint(list, canvas);
    EXPECT_EQ(PixelAt(canvas, 29, 29), kRed);
    EXPECT_EQ(PixelAt(canvas, 30, 29), 0u);
    EXPECT_EQ(PixelAt(canvas, 5, 5), kGrey);
}
