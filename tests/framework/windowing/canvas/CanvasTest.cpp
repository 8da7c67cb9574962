// Canvases on the platform layer: rectangles, minimising, placement, receiver kinds, 'canv'
// resources, and the off-screen and image canvases' painting, read back from the window surfaces.
#include "framework/windowing/canvas/Canvas.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/SharedImages.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/canvas/ImCanvas.h"
#include "framework/windowing/canvas/OfCanvas.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/imaging/ImageListSupport.h"
#include "tests/support/SdlEvents.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opaque and different from 0, the value Clear leaves, so a painted background pixel can be told
// from an untouched one.
constexpr uint32_t kBk = 0xFF112233u;

CArgbSurface* Surface(const CCanvas& canvas)
{
    return px::WinSurface(canvas.DestWindow());
}

// Drops the clip first, because a clip left by earlier painting would keep Fill from reaching the
// whole surface. Afterwards every pixel is 0, and whatever Count finds in another value was
// painted since.
void Clear(const CCanvas& canvas)
{
    CArgbSurface* s = Surface(canvas);
    s->SetClip(nullptr);
    s->Fill(tagRECT {0, 0, s->Width(), s->Height()}, 0);
}

// How many pixels of the surface hold the value.
int32_t Count(const CCanvas& canvas, uint32_t value)
{
    const CArgbSurface* s = Surface(canvas);
    int32_t n = 0;
    for (int32_t y = 0; y < s->Height(); ++y)
        for (int32_t x = 0; x < s->Width(); ++x)
            n += s->Pixel(x, y) == value;
    return n;
}

// A canvas that notes its hooks' calls and its resizes and moves, and lets every message go on.
class CNotingCanvas : public CCanvas {
public:
    CNotingCanvas(const CiRect& destination, uint8_t visible = 0)
        : CCanvas(destination, visible, kStylePopup, &bk, 100)
    {
    }
    std::vector<int32_t> hooks;
    int32_t resizes = 0;
    int32_t moves = 0;

    int32_t HandleButtonDown(CPlatformData*) override { return Note(CAppl::kRcvButtonDown); }
    int32_t HandleKeyDown(CPlatformData*) override { return Note(CAppl::kRcvKey); }
    int32_t HandleCommand(CPlatformData*) override { return Note(CAppl::kRcvOther); }
    int32_t HandleGlobalRepaint(CPlatformData* data) override
    {
        Note(CAppl::kRcvGlobalRepaint);
        return CCanvas::HandleGlobalRepaint(data);
    }
    int32_t HandleMove(CPlatformData*) override
    {
        return Note(CAppl::kRcvWindowsMessage + int32_t(px::kWmMove));
    }
    int32_t HandleSize(CPlatformData* data) override
    {
        Note(CAppl::kRcvWindowsMessage + int32_t(px::kWmSize));
        return CCanvas::HandleSize(data);
    }
    int32_t HandleClose(CPlatformData*) override
    {
        return Note(CAppl::kRcvWindowsMessage + int32_t(px::kWmClose));
    }
    // The counts rise only when the base class goes through these virtual calls, which is how the
    // placement test tells a move from a resize.
    bool Resize(const C2iVector& size, bool redraw) override
    {
        ++resizes;
        return CCanvas::Resize(size, redraw);
    }
    bool MoveTo(const C2iVector& point) override
    {
        ++moves;
        return CCanvas::MoveTo(point);
    }

private:
    int32_t Note(int32_t kind)
    {
        hooks.push_back(kind);
        return 0;
    }
    // Static because the base constructor receives its address: an ordinary member would not be
    // constructed yet at that point.
    static inline const CImVector bk {kBk};
};

class CanvasTest : public sdltest::LayerTest {
protected:
    CPlatform* appl = CPlatform::Appl();
};

// Rectangles here are given as top, left, bottom, right. The canvas at (100, 100, 110, 120) is
// therefore 10 high and 20 wide, which makes 200 pixels, and its local rectangle starts at 0, 0.
TEST_F(CanvasTest, ANullRectangleIsTheWholeCanvasAndOneOutsideDoesNothing)
{
    CNotingCanvas canvas(CiRect(100, 100, 110, 120));
    ASSERT_TRUE(canvas.IsValid());
    ASSERT_EQ(canvas.Local(), CiRect(0, 0, 10, 20));
    const CiRect outside(50, 50, 60, 60);
    // Rows 2 to 3 and columns 3 to 7, so 2 x 5 = 10 pixels, with the first at x 3, y 2.
    const CiRect part(2, 3, 4, 8);
    using Paint = bool (CCanvas::*)(const CiRect*);
    // Erase and Repaint must treat their rectangle alike, so both go through the same checks.
    // Clearing at the start of each round keeps the second from passing on pixels the first one
    // painted.
    for (const Paint paint : {Paint(&CCanvas::Erase), Paint(&CCanvas::Repaint)}) {
        Clear(canvas);
        EXPECT_TRUE((canvas.*paint)(&outside));
        EXPECT_EQ(Count(canvas, 0), 200);
        EXPECT_TRUE((canvas.*paint)(&part));
        EXPECT_EQ(Count(canvas, kBk), 10);
        EXPECT_EQ(Surface(canvas)->Pixel(3, 2), kBk);
        EXPECT_TRUE((canvas.*paint)(nullptr));
        EXPECT_EQ(Count(canvas, kBk), 200);
    }
    tagRECT update;
    // Removes any update still pending from creation, so that the next check sees only what
    // Invalidate(&outside) adds.
    canvas.Validate(nullptr);
    EXPECT_FALSE(px::UpdateRect(canvas.DestWindow(), update));
    canvas.Invalidate(&outside);
    EXPECT_FALSE(px::UpdateRect(canvas.DestWindow(), update));
    canvas.Invalidate(nullptr);
    ASSERT_TRUE(px::UpdateRect(canvas.DestWindow(), update));
    EXPECT_EQ(CiRect(update), canvas.Local());
    canvas.Validate(&outside);
    EXPECT_TRUE(px::UpdateRect(canvas.DestWindow(), update));
    // Validating a piece from the middle leaves the bounding rectangle of the invalid area
    // unchanged, so the update is still the whole canvas. Only validating everything ends it.
    canvas.Validate(&part);
    ASSERT_TRUE(px::UpdateRect(canvas.DestWindow(), update));
    EXPECT_EQ(CiRect(update), canvas.Local());
    canvas.Validate(nullptr);
    EXPECT_FALSE(px::UpdateRect(canvas.DestWindow(), update));
}

TEST_F(CanvasTest, AnUpdatePaintsTheInvalidPartThroughRepaint)
{
    CNotingCanvas canvas(CiRect(0, 0, 8, 8));
    canvas.Show(false);
    // Showing may leave an update pending. Dropping it and clearing the surface means that the 2 x
    // 8 = 16 pixels counted later come from the part invalidated below and from nothing else.
    canvas.Validate(nullptr);
    Clear(canvas);
    const CiRect part(0, 0, 2, 8);
    canvas.Invalidate(&part);
    appl->Dispatch();
    EXPECT_EQ(Count(canvas, kBk), 16);
    tagRECT update;
    // The paint must also use up the update; if it stayed pending, the next dispatch would paint
    // again.
    EXPECT_FALSE(px::UpdateRect(canvas.DestWindow(), update));
}

TEST_F(CanvasTest, MinimisingFollowsTheMenuBarWindow)
{
    const px::Window bar = appl->AppMenuBar();
    // The event names the menu bar's window, not the canvas's, and takes effect only when Dispatch
    // handles it. The canvas has to learn of the change through the application.
    const auto minimise = [&](bool on) {
        sdltest::PushWindowEvent(bar, on ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
        appl->Dispatch();
    };
    // Shown while minimised: appears on restore.
    CNotingCanvas shown(CiRect(0, 0, 5, 5));
    minimise(true);
    EXPECT_TRUE(appl->Minimized());
    EXPECT_TRUE(shown.Minimized());
    // While minimised, Show only records the wish: Visible stays false and WasVisible turns true.
    // The restore below acts on that record.
    shown.Show(true);
    EXPECT_FALSE(shown.Visible());
    EXPECT_TRUE(shown.WasVisible());
    minimise(false);
    EXPECT_TRUE(shown.Visible());
    EXPECT_FALSE(shown.Minimized());
    // Visible, minimised away, hidden then: stays hidden.
    minimise(true);
    EXPECT_FALSE(shown.Visible());
    // The canvas is already off the screen here, so Hide has to cancel the recorded visibility;
    // otherwise the restore would bring the canvas back.
    shown.Hide();
    minimise(false);
    EXPECT_FALSE(shown.Visible());
    EXPECT_FALSE(appl->Minimized());
}

// Each row starts a new canvas at one rectangle, asks for another under certain flags, and checks
// the final place both in the canvas and in its window. The counts show that a resize or a move
// happens only where size or position really changes.
TEST_F(CanvasTest, SetLocationPlacesByItsFlags)
{
    const tagRECT work {0, 0, 640, 480};
    px::SetWorkArea(&work);
    struct Row {
        const char* name;
        CiRect start;
        CiRect rect;
        uint32_t flags;
        bool withBounds;
        CiRect expected;
        int32_t resizes;
        int32_t moves;
    };
    // Centred: the 50 x 100 canvas ends with its middle at x 400, y 300, the centre of an 800 x
    // 600 area and not of the 640 x 480 work area. A third down: (600 - 90) / 3 = 170 for the top,
    // while left stays 0. Sized: half of 300 x 800 gives 150 high and 400 wide, and as the corner
    // stays at 0, 0 there is one resize and no move.
    const Row rows[] = {
        {"unchanged", CiRect(10, 20, 60, 120), CiRect(10, 20, 60, 120), 0, false, CiRect(10, 20, 60, 120), 0,
            0},
        {"centred on the desktop", CiRect(10, 20, 60, 120), CiRect(10, 20, 60, 120), 0x0400 | 0x0800, false,
            CiRect(275, 350, 325, 450), 0, 1},
        {"a third down the bounds", CiRect(0, 0, 90, 100), CiRect(0, 0, 90, 100), 0x1000, true,
            CiRect(170, 0, 260, 100), 0, 1},
        {"sized from the bounds", CiRect(0, 0, 10, 10), CiRect(0, 0, 0, 0), 0x0003, true,
            CiRect(0, 0, 150, 400), 1, 0},
    };
    const CiRect bounds(0, 0, 600, 800);
    const CiRect half(0, 0, 300, 800);
    for (const Row& row : rows) {
        CNotingCanvas canvas(row.start);
        // Only the sizing row uses the lower box, 300 high. Rows without bounds pass null, as the
        // centring row does to be placed on the desktop.
        const CiRect* box = row.withBounds ? (row.flags == 0x0003 ? &half : &bounds) : nullptr;
        EXPECT_TRUE(canvas.SetLocation(row.rect, row.flags, box, C2Vector(0.0f, 0.0f), C2Vector(0.5f, 0.5f)));
        EXPECT_EQ(canvas.Destination(), row.expected) << row.name;
        EXPECT_EQ(canvas.resizes, row.resizes) << row.name;
        EXPECT_EQ(canvas.moves, row.moves) << row.name;
        tagRECT at;
        ASSERT_TRUE(px::WinRect(canvas.DestWindow(), at));
        EXPECT_EQ(CiRect(at), row.expected) << row.name;
    }
}

// The data names the window of the first canvas. Kinds marked false must reach that canvas alone,
// and kinds marked true must also reach the second, once each.
TEST_F(CanvasTest, ReceiverKindsReachAllCanvasesOrOnlyTheirWindows)
{
    CNotingCanvas mine(CiRect(0, 0, 5, 5));
    CNotingCanvas other(CiRect(0, 10, 5, 15));
    struct Row {
        int32_t kind;
        bool all;
    };
    const Row rows[] = {{CAppl::kRcvButtonDown, false}, {CAppl::kRcvKey, true}, {CAppl::kRcvOther, true},
        {CAppl::kRcvWindowsMessage + int32_t(px::kWmMove), false},
        {CAppl::kRcvWindowsMessage + int32_t(px::kWmSize), true},
        {CAppl::kRcvWindowsMessage + int32_t(px::kWmClose), false}};
    for (const Row& row : rows) {
        // Emptied for each row, since the comparison is with a list holding exactly one call.
        mine.hooks.clear();
        other.hooks.clear();
        CPlatformData data(mine.DestWindow(), 0, 0, 0);
        static_cast<void>(appl->Send(row.kind, data, 0));
        EXPECT_EQ(mine.hooks, std::vector<int32_t> {row.kind}) << row.kind;
        EXPECT_EQ(other.hooks, row.all ? std::vector<int32_t> {row.kind} : std::vector<int32_t>())
            << row.kind;
    }
    // A global repaint reaches every canvas, each repainting its share of the desktop rectangle.
    mine.hooks.clear();
    other.hooks.clear();
    Clear(mine);
    Clear(other);
    appl->GlobalRepaint(CiRect(0, 0, 5, 12));
    EXPECT_EQ(mine.hooks.size(), 1u);
    EXPECT_EQ(other.hooks.size(), 1u);
    // The rectangle covers rows 0 to 4 and columns 0 to 11. The first canvas lies wholly inside,
    // giving 5 x 5 = 25 pixels; the second spans columns 10 to 14, so only 10 and 11 are shared,
    // giving 2 x 5 = 10.
    EXPECT_EQ(Count(mine, kBk), 25);
    EXPECT_EQ(Count(other, kBk), 10);
}

// The bytes of a 'canv' record: placement (rect top-left-bottom-right), flags, vectors, colour
// and options, big-endian.
std::string Canv(const CiRect& rect, uint32_t flags, uint32_t colour, uint32_t options,
    const char* type = "canv", const char* version = "0100")
{
    // Type, version and 16 zero bytes make 24 bytes. The rectangle adds 16, the flags 4, the four
    // floats 16, and colour and options 8, for 68 in all. The damaged records further down depend
    // on this length.
    std::string out = std::string(type, 4) + std::string(version, 4) + std::string(16, '\0');
    const auto put = [&out](uint32_t v) { imagelist::PutBE32(out, v); };
    for (const int32_t v : {rect.top, rect.left, rect.bottom, rect.right})
        put(uint32_t(v));
    put(flags);
    for (const float f : {0.0f, 0.0f, 1.0f, 1.0f}) {
        uint32_t bits = 0;
        // Copies the float's bit pattern into an integer so that it can be written in big-endian
        // order like the other fields; a plain conversion would store the rounded number instead.
        std::memcpy(&bits, &f, 4);
        put(bits);
    }
    put(colour);
    put(options);
    return out;
}

TEST_F(CanvasTest, ACanvResourcePlacesColoursAndShows)
{
    CResFile file;
    ASSERT_TRUE(file.IsValid());
    ASSERT_EQ(file.Add("canv", 128, Canv(CiRect(30, 40, 70, 100), 0, 0xFF00FF00u, 3), "panel"), 0);
    // The same record is read by number and by name, and both must give the same canvas. The
    // caller owns what CreateFromRes returns, hence the delete in each round.
    for (const bool byName : {false, true}) {
        CCanvas* canvas = nullptr;
        const int32_t r = byName ? CCanvas::CreateFromRes(canvas, file.Env(), "panel")
                                 : CCanvas::CreateFromRes(canvas, file.Env(), 128);
        ASSERT_EQ(r, 0);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->Destination(), CiRect(30, 40, 70, 100));
        EXPECT_EQ(canvas->BkColor().Get(), 0xFF00FF00u);
        EXPECT_TRUE(canvas->Visible());
        delete canvas;
    }
}

// Each damaged record must be refused with code 2, by the plain and by the image canvas alike.
TEST_F(CanvasTest, ADamagedCanvResourceLeavesNoCanvas)
{
    const std::string good = Canv(CiRect(0, 0, 10, 10), 0, kBk, 3);
    // In order: one byte short (67 of 68), one byte too long, a wrong type and a wrong version. A
    // longer record is refused as well, so the length must match exactly.
    const std::vector<std::string> damaged = {good.substr(0, 67), good + std::string(1, '\0'),
        Canv(CiRect(0, 0, 10, 10), 0, kBk, 3, "canx"), Canv(CiRect(0, 0, 10, 10), 0, kBk, 3, "canv", "0200")};
    CResFile file;
    ASSERT_TRUE(file.IsValid());
    for (size_t i = 0; i < damaged.size(); ++i) {
        ASSERT_EQ(file.Add("canv", int32_t(200 + i), damaged[i]), 0);
        // Starts as a non-null pointer that is never followed, so the null check after the call
        // proves that CreateFromRes cleared it on failure.
        CCanvas* canvas = reinterpret_cast<CCanvas*>(this);
        EXPECT_EQ(CCanvas::CreateFromRes(canvas, file.Env(), int32_t(200 + i)), 2) << i;
        EXPECT_EQ(canvas, nullptr);
        CImCanvas* image = reinterpret_cast<CImCanvas*>(this);
        EXPECT_EQ(CImCanvas::CreateFromRes(image, file.Env(), int32_t(200 + i)), 2) << i;
        EXPECT_EQ(image, nullptr);
    }
    // The sound record beside them still reads.
    ASSERT_EQ(file.Add("canv", 300, good), 0);
    CCanvas* canvas = nullptr;
    ASSERT_EQ(CCanvas::CreateFromRes(canvas, file.Env(), 300), 0);
    delete canvas;
}

// An off-screen canvas painting its clip in one colour, noting the size of what it paints into.
class CPaintingCanvas : public COfCanvas {
public:
    explicit CPaintingCanvas(const CiRect& destination)
        : COfCanvas(destination, 0, kStylePopup, nullptr, 100)
    {
    }
    std::vector<C2iVector> sizes;

    bool DoPaint(bool erase, const CiRect* rect) override
    {
        // Records the size of the bitmap being painted, once per paint, so the test can see which
        // bitmap each Repaint used. The rectangle is used without a null check: Repaint(nullptr)
        // must arrive here with a real one.
        sizes.emplace_back(WndDC()->Width(), WndDC()->Height());
        // Erasing and repainting use different colours, so a later count tells which of the two
        // reached the window.
        WndDC()->Fill(tagRECT(*rect), erase ? kBk : 0xFFABCDEFu);
        return true;
    }
};

TEST_F(CanvasTest, AResizedOffscreenCanvasPaintsIntoABitmapOfTheNewSize)
{
    CPaintingCanvas canvas(CiRect(0, 0, 10, 20));
    ASSERT_TRUE(canvas.IsValid());
    // The bitmap is made by the first paint, not by the constructor. Resize discards it and the
    // next Repaint makes another, so ValidOfs goes false, true, false.
    EXPECT_FALSE(canvas.ValidOfs());
    ASSERT_TRUE(canvas.Repaint(nullptr));
    EXPECT_TRUE(canvas.ValidOfs());
    ASSERT_TRUE(canvas.Resize(C2iVector(30, 15), false));
    EXPECT_FALSE(canvas.ValidOfs());
    Clear(canvas);
    ASSERT_TRUE(canvas.Repaint(nullptr));
    // Sizes are width, height: the 10 high, 20 wide canvas gives (20, 10), then the resize gives
    // (30, 15), whose 450 pixels all reach the window.
    EXPECT_EQ(canvas.sizes, (std::vector<C2iVector> {C2iVector(20, 10), C2iVector(30, 15)}));
    EXPECT_EQ(canvas.Offscreen()->Width(), 30);
    EXPECT_EQ(Count(canvas, 0xFFABCDEFu), 450);
    // Painting the bitmap alone leaves the window until the copy.
    const CiRect band(0, 0, 1, 30);
    // The band is one row of 30 pixels. EraseOfs changes the bitmap only, so the window shows none
    // of them until BlitOfs copies the band.
    ASSERT_TRUE(canvas.EraseOfs(&band));
    EXPECT_EQ(Count(canvas, kBk), 0);
    ASSERT_TRUE(canvas.BlitOfs(&band));
    EXPECT_EQ(Count(canvas, kBk), 30);
}

class ImCanvasTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        ASSERT_TRUE(file.IsValid());
        // Stores image 7, 4 wide and 3 high, which the tests below load by number.
        ASSERT_EQ(imagelist::AddImage(file, 7, 4, 3), 0);
    }

    // The stored image 7 (4 x 3) as an own image.
    CImage* Image7()
    {
        CImage* image = nullptr;
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(CreateImage(image, CImCreation(&file.Env()), CImParms(true, CImResRef(7, false))), 0);
        return image;
    }

    // Belongs to the fixture, so it outlives the canvases and images that a test body creates from
    // it.
    CResFile file;
};

TEST_F(ImCanvasTest, TheBandsASmallerImageLeavesAreErased)
{
    const CImVector bk(kBk);
    // 8 high and 10 wide, so 80 pixels. The 4 x 3 image covers 12 of them and the background must
    // fill the other 68.
    CImCanvas canvas(CiRect(0, 0, 8, 10), 0, CCanvas::kStylePopup, &bk, 100);
    Clear(canvas);
    EXPECT_EQ(canvas.SetImage(Image7(), 0, 1, 1), 0);
    EXPECT_EQ(Surface(canvas)->Pixel(0, 0), imagelist::StoredPixel(7, 0));
    // Stored pixels are numbered row by row: x 3, y 2 is 2 x 4 + 3 = 11, the image's last.
    EXPECT_EQ(Surface(canvas)->Pixel(3, 2), imagelist::StoredPixel(7, 11));
    EXPECT_EQ(Count(canvas, kBk), 80 - 12);
    // Moved clear of where it was: the old area is erased, the new one drawn, nothing else touched.
    Clear(canvas);
    // At (6, 5) the image fills columns 6 to 9 and rows 5 to 7, right up to the canvas's corner
    // and clear of its old place. So 12 pixels are erased, 12 drawn and 80 - 24 = 56 keep the
    // cleared value.
    EXPECT_EQ(canvas.SetImLogicalOrigin(C2iVector(6, 5), 1), 0);
    EXPECT_EQ(Surface(canvas)->Pixel(6, 5), imagelist::StoredPixel(7, 0));
    EXPECT_EQ(Count(canvas, kBk), 12);
    EXPECT_EQ(Surface(canvas)->Pixel(0, 0), kBk);
    EXPECT_EQ(Count(canvas, 0), 80 - 24);
}

TEST_F(ImCanvasTest, SettingTheShownImageNeitherFreesNorRepaints)
{
    CImCanvas canvas(CiRect(0, 0, 8, 10), 0, CCanvas::kStylePopup, nullptr, 100);
    CImage* image = Image7();
    ASSERT_EQ(canvas.SetImage(image, 0, 1, 1), 0);
    Clear(canvas);
    // Passes the pointer the canvas already holds. If the old image were released before the new
    // one was taken, the canvas would keep a freed image; the checks below read its pixels again
    // to rule that out.
    EXPECT_EQ(canvas.SetImage(image, 0, 1, 1), 0);
    EXPECT_EQ(Count(canvas, 0), 80);
    EXPECT_EQ(canvas.Image(), image);
    EXPECT_TRUE(image->IsValid());
    EXPECT_EQ(imagelist::PixelsOf(image), imagelist::StoredPixels(7, 12));
}

TEST_F(ImCanvasTest, AMissingImcaIsNoErrorAndASoundOneSetsTheImage)
{
    // Only a 'canv' record exists under 10. Creation must still succeed, with no image set.
    ASSERT_EQ(file.Add("canv", 10, Canv(CiRect(0, 0, 8, 10), 0, kBk, 1)), 0);
    CImCanvas* canvas = nullptr;
    ASSERT_EQ(CImCanvas::CreateFromRes(canvas, file.Env(), 10), 0);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Image(), nullptr);
    delete canvas;

    // 'imca' 11: image 7 by number, shared, at (2, 1), auto-destroyed; its name field is full.
    ASSERT_EQ(file.Add("canv", 11, Canv(CiRect(0, 0, 8, 10), 0, kBk, 1)), 0);
    // The header takes 24 bytes, the image number 4, the name 32, and the position and flags 12,
    // making 72. The record is stored under the same number as its 'canv', which is how the two
    // are paired.
    std::string imca = std::string("imca0100") + std::string(16, '\0');
    imagelist::PutBE32(imca, 7);
    imca += std::string(32, 'n');
    for (const uint32_t v : {2u, 1u, 0x01u | 0x04u | 0x10u})
        imagelist::PutBE32(imca, v);
    ASSERT_EQ(imca.size(), 72u);
    ASSERT_EQ(file.Add("imca", 11, imca), 0);
    ASSERT_EQ(CImCanvas::CreateFromRes(canvas, file.Env(), 11), 0);
    ASSERT_NE(canvas->Image(), nullptr);
    EXPECT_TRUE(canvas->ImIsSharedRes());
    EXPECT_EQ(canvas->ImLogicalOrigin(), C2iVector(2, 1));
    EXPECT_EQ(Surface(*canvas)->Pixel(2, 1), imagelist::StoredPixel(7, 0));
    delete canvas;

    // By name, the full name field is read as its first 31 characters: no such image.
    std::string byName = imca;
    // Byte 71 is the last of the record, the low byte of the big-endian flags, so this changes the
    // flags alone and leaves the 32 name characters without a terminator.
    byName[71] = char(0x01 | 0x02);
    ASSERT_EQ(file.Add("canv", 13, Canv(CiRect(0, 0, 8, 10), 0, kBk, 1)), 0);
    ASSERT_EQ(file.Add("imca", 13, byName), 0);
    canvas = reinterpret_cast<CImCanvas*>(this);
    // Code 6 here means that the record was read but its image was not found; the truncated record
    // below gives 2. In both cases the canvas already begun must not be handed out.
    EXPECT_EQ(CImCanvas::CreateFromRes(canvas, file.Env(), 13), 6);
    EXPECT_EQ(canvas, nullptr);

    // One byte short of 72. Its 'canv' is sound, so the failure can only come from the image
    // record: unlike a missing one, a damaged one is an error.
    ASSERT_EQ(file.Add("imca", 12, imca.substr(0, 71)), 0);
    ASSERT_EQ(file.Add("canv", 12, Canv(CiRect(0, 0, 8, 10), 0, kBk, 1)), 0);
    canvas = reinterpret_cast<CImCanvas*>(this);
    EXPECT_EQ(CImCanvas::CreateFromRes(canvas, file.Env(), 12), 2);
    EXPECT_EQ(canvas, nullptr);
}

} // namespace
