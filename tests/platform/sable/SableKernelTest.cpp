/*
 * Runs the renderer from context to finished frame and judges it by the pixels left on a small
 * surface. The fixture provides a context, a camera, one light and a cube; a test sets switches,
 * material or light, draws between Begin and End, and reads the surface back, where the grey clear
 * colour means nothing was drawn. Other tests make contexts of each kind or on a window, record
 * calls through a subclass, or check matrices and geometry without drawing. The default context is
 * held by CSable and not by the test, so each test that makes one also destroys it.
 */
#include "platform/ArgbSurface.h"
#include "platform/GdiDC.h"
#include "platform/GdiObjects.h"
#include "platform/WindowSystem.h"
#include "platform/sable/ClippedStrip.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptCamera.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/OptNode.h"
#include "platform/sable/OptTexture.h"
#include "platform/sable/Render.h"
#include "platform/sable/Sable.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

constexpr int32_t kSize = 64;
// 0xCA is 202, the same grey as kGreyC, so a cleared pixel can be compared exactly.
constexpr uint32_t kGrey = 0xFFCACACAu;
const CRGBAColor kGreyC {202.0f / 255.0f, 202.0f / 255.0f, 202.0f / 255.0f, 1.0f};

int32_t Channel(uint32_t argb, int shift)
{
    // Pixels are 0xAARRGGBB: shift 16 gives red, 8 green and 0 blue.
    return int32_t((argb >> shift) & 0xFF);
}

// A kernel context on a 64 x 64 surface with a camera at (0, 0, -5) looking along +z and light 0
// shining along +z, as the preview sets them up.
class SableKernel : public testing::Test {
protected:
    void SetUp() override
    {
        surface.reset(CArgbSurface::Create(kSize, kSize));
        ASSERT_TRUE(surface);
        // CSable keeps the context, so the fixture holds a plain pointer and ends it with
        // DestroyDefaultContext. The surface is drawn into and must outlive it.
        context = CSable::CreateDefaultContext(0, surface.get());
        ASSERT_NE(context, nullptr);
        context->SetClearColor(kGreyC);
        // 0.78 is the full opening angle in radians. The pixel estimates in the tests use its
        // half, 0.39, and 32 pixels from the middle to the edge.
        camera
            = std::make_unique<COptCamera>(context, 0, 0, kSize, kSize, 0.5f, 2000.0f, 0.78f, 0, 1, zeroI4);
        camera->SetPosition(0.0f, 0.0f, -5.0f);
        camera->Attach();
        camera->ApplyFrustum();
        // Lights and fill mode belong to the camera's render object, which is where tests change
        // them.
        CLight* sun = camera->Render()->GetLight(0);
        sun->SetOn(true);
        sun->SetDirection(0.0f, 0.0f, 1.0f);
        sun->SetColor1(whiteC);
        // Red diffuse with black ambient makes an unlit face black and a lit one red, so the two
        // cannot be confused.
        material.diffuse = CRGBAColor(1.0f, 0.0f, 0.0f, 1.0f);
        material.ambient = blackC;
        cube.reset(context->CreateFixedGeo(18, 0, 1.0f, 1.0f, 1.0f));
        ASSERT_TRUE(cube);
        node.reset(context->NewNode());
        // The node does not take the geometry over: the fixture still owns the cube, and another
        // node may share it.
        node->SetOptGeo(cube.get());
        // Halves the cube, which puts its faces at -0.5 and 0.5.
        node->matrix1.SetScale(0.5f, 0.5f, 0.5f);
    }
    void TearDown() override
    {
        // The camera was made on the context, so it goes first. The surface is released later,
        // with the fixture's members.
        camera.reset();
        CSable::DestroyDefaultContext();
    }

    void Begin()
    {
        // The material is handed over when the frame begins, so a test changes it before Begin, or
        // uses the context's setters and ApplyMaterial within the frame. A failed assertion leaves
        // this helper but not the test that called it.
        ASSERT_TRUE(context->BeginFrame(&material));
        camera->BeginRender(1);
    }
    void End()
    {
        // The reverse of Begin: the camera's pass closes before the frame around it.
        camera->EndRender(1);
        context->EndFrame();
    }
    std::vector<uint32_t> Pixels() const
    {
        // A copy of the whole picture, row by row from the top, so that a frame can be compared
        // with a later one.
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < kSize; ++y)
            out.insert(out.end(), surface->Row(y), surface->Row(y) + kSize);
        return out;
    }
    uint32_t At(int32_t x, int32_t y) const { return surface->Pixel(x, y); }
    // Rows of column x (top down) whose pixel is not the background.
    int32_t TopmostDrawn(int32_t x) const
    {
        // Row 0 is the top of the surface, so a smaller result means something drawn higher up.
        for (int32_t y = 0; y < kSize; ++y)
            if (At(x, y) != kGrey)
                return y;
        // An untouched column gives 64, which fails the tests that expect a small row number.
        return kSize;
    }

    std::unique_ptr<CArgbSurface> surface;
    CContextBase* context = nullptr;
    std::unique_ptr<COptCamera> camera;
    CMaterial material;
    std::unique_ptr<COptGeometry> cube;
    std::unique_ptr<COptNode> node;
};

TEST_F(SableKernel, ClearFillsEveryPixelWithTheBackground)
{
    Begin();
    End();
    for (uint32_t pixel : Pixels())
        ASSERT_EQ(pixel, kGrey);
}

TEST(Sable, KindsZeroOneTwoAndSevenMakeContextsOthersAreNotAvailable)
{
    std::unique_ptr<CArgbSurface> surface(CArgbSurface::Create(8, 8));
    for (int32_t kind : {0, 1, 2, 7}) {
        EXPECT_TRUE(CSable::IsContextAvailable(kind)) << kind;
        EXPECT_TRUE(CSable::LoadDLL(kind));
        EXPECT_TRUE(CSable::IsContextLoaded(kind));
        CContextBase* context = CSable::CreateDefaultContext(kind, surface.get());
        ASSERT_NE(context, nullptr) << kind;
        EXPECT_EQ(context->Kind(), kind);
        EXPECT_EQ(context->Capability(3), kind == 0 || kind == 7);
        EXPECT_EQ(context->Capability(4), kind == 2);
        EXPECT_EQ(context->Capability(5), kind == 1);
        // Made again after being destroyed: LeakSanitizer sees that nothing stays behind.
        CSable::DestroyDefaultContext();
        // The kind is still loaded, so a second context can be made without another LoadDLL.
        EXPECT_NE(CSable::CreateDefaultContext(kind, surface.get()), nullptr);
        CSable::DestroyDefaultContext();
        CSable::UnloadDLL(kind);
        EXPECT_FALSE(CSable::IsContextLoaded(kind));
    }
    for (int32_t kind : {3, 4, 5, 6, 8, -1}) {
        EXPECT_FALSE(CSable::IsContextAvailable(kind));
        EXPECT_FALSE(CSable::LoadDLL(kind));
        // A refused kind gives null and leaves no context to destroy.
        EXPECT_EQ(CSable::CreateDefaultContext(kind, surface.get()), nullptr);
    }
}

int32_t IgnoreMessages(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    return px::DefWindowProc(window, message, wParam, lParam);
}

TEST(Sable, DefaultContextOnAWindowDrawsIntoItsSurface)
{
    ASSERT_TRUE(px::RegisterWindowClass("SableKernelTest", IgnoreMessages));
    const px::Window window = px::CreateWin("SableKernelTest", "", 0, 0, 16, 12, false, false, px::kNoWindow);
    ASSERT_NE(window, px::kNoWindow);
    EXPECT_EQ(CSable::CreateDefaultContext(0, window, 1, 32), nullptr);
    CContextBase* context = CSable::CreateDefaultContext(0, window, 0, 32);
    ASSERT_NE(context, nullptr);
    context->SetClearColor(kGreyC);
    // A frame may begin without a material; it still clears the surface.
    ASSERT_TRUE(context->BeginFrame(nullptr));
    context->EndFrame();
    const CArgbSurface* surface = px::WinSurface(window);
    EXPECT_EQ(surface->Pixel(0, 0), kGrey);
    // The far corner of the 16 x 12 window, so the clear has covered all of its width and height.
    EXPECT_EQ(surface->Pixel(15, 11), kGrey);
    // The context draws into the window's surface, so it goes before the window.
    CSable::DestroyDefaultContext();
    px::DestroyWin(window);
    px::UnregisterWindowClass("SableKernelTest");
}

TEST_F(SableKernel, LitCubeCoversItsProjectedSquareOnly)
{
    // Fill mode 2 paints whole faces, while 1, used further down, draws just their edges.
    camera->Render()->SetPolyFill(2);
    Begin();
    ASSERT_EQ(node->Draw(context), 0);
    End();
    // The front face [-0.5, 0.5] at a distance of 4.5 spans about 8.6 pixels either side of the middle.
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const uint32_t pixel = At(x, y);
            // The face reaches from about 23.4 to 40.6. Pixels 26 to 37 are surely inside, those
            // below 20 or above 43 surely outside, and the band between is left unchecked because
            // edge rounding decides it.
            if (x >= 26 && x <= 37 && y >= 26 && y <= 37) {
                ASSERT_GT(Channel(pixel, 16), 240) << x << "," << y;
                ASSERT_EQ(Channel(pixel, 8), 0) << x << "," << y;
            } else if (x < 20 || x > 43 || y < 20 || y > 43) {
                ASSERT_EQ(pixel, kGrey) << x << "," << y;
            }
        }
    // The same scene drawn again must give the same picture, so nothing of one frame may show in
    // the next.
    const std::vector<uint32_t> first = Pixels();
    Begin();
    ASSERT_EQ(node->Draw(context), 0);
    End();
    EXPECT_EQ(Pixels(), first);
}

TEST_F(SableKernel, GdiDrawingAfterTheFrameLandsOnIt)
{
    Begin();
    ASSERT_EQ(node->Draw(context), 0);
    End();
    const CGdiBrush black {px::Rgb(0, 0, 0)};
    // The right and bottom edges are exclusive, so the rectangle covers pixels 30 to 33: (31, 31)
    // turns black while (35, 35) still shows the cube.
    ASSERT_TRUE(context->DeviceContext()->FillRect(tagRECT {30, 30, 34, 34}, &black));
    EXPECT_EQ(At(31, 31), 0xFF000000u);
    EXPECT_GT(Channel(At(35, 35), 16), 240);
    EXPECT_EQ(At(2, 2), kGrey);
}

struct LightCase {
    const char* what;
    bool on;
    bool spot;
    CPosition position;
    CVector direction;
    // In radians. The last row of the table aims along (1, 0, 0.2), about 1.37 away from +z and so
    // far outside its 0.3.
    float cutOff;
    bool lit;
};

// GoogleTest finds this by argument lookup and shows the case's description in place of its raw
// bytes.
void PrintTo(const LightCase& c, std::ostream* os)
{
    *os << c.what;
}

class SableKernelLights : public SableKernel, public testing::WithParamInterface<LightCase> { };

// The cube's front face faces -z: lit by what shines along +z onto it, black (ambient colour black)
// otherwise.
TEST_P(SableKernelLights, FrontFaceIsLitOnlyByLightsReachingIt)
{
    const LightCase& c = GetParam();
    // The same light that SetUp switched on. Each case overwrites its state, so the starting
    // values do not matter.
    CLight* light = camera->Render()->GetLight(0);
    light->SetOn(c.on);
    light->SetSpot(c.spot);
    light->SetPosition(c.position.x, c.position.y, c.position.z);
    light->SetDirection(c.direction.x, c.direction.y, c.direction.z);
    light->SetCutOff(c.cutOff);
    Begin();
    ASSERT_EQ(node->Draw(context), 0);
    End();
    if (c.lit)
        EXPECT_GT(Channel(At(32, 32), 16), 200);
    else
        EXPECT_EQ(At(32, 32), 0xFF000000u);
    EXPECT_EQ(At(2, 2), kGrey);
}

// The spots stand at z = -3, between the camera at -5 and the cube's front face at -0.5.
INSTANTIATE_TEST_SUITE_P(Table, SableKernelLights,
    testing::Values(LightCase {"directional along +z", true, false, {}, {0, 0, 1}, 3.14159f, true},
        LightCase {"switched off", false, false, {}, {0, 0, 1}, 3.14159f, false},
        LightCase {"directional along -z", true, false, {}, {0, 0, -1}, 3.14159f, false},
        LightCase {"spot in front aiming at it", true, true, {0, 0, -3}, {0, 0, 1}, 0.3f, true},
        LightCase {"spot in front aiming away", true, true, {0, 0, -3}, {0, 0, -1}, 0.3f, false},
        LightCase {"spot aiming beside it", true, true, {0, 0, -3}, {1, 0, 0.2f}, 0.3f, false}));

TEST_F(SableKernel, LineFillLeavesTheFacesInsidesAtTheBackground)
{
    // The points checked below lie 4 pixels from the middle. The outlines of the front and back
    // faces run about 8.6 and 7 pixels out, and the diagonals of the faces miss the points too.
    camera->Render()->SetPolyFill(1);
    Begin();
    ASSERT_EQ(node->Draw(context), 0);
    End();
    for (const auto& [x, y] :
        std::vector<std::pair<int32_t, int32_t>> {{32, 28}, {28, 32}, {36, 32}, {32, 36}})
        EXPECT_EQ(At(x, y), kGrey) << x << "," << y;
    int32_t drawn = 0;
    for (uint32_t pixel : Pixels())
        drawn += pixel != kGrey;
    // Rules out an empty frame, which would pass the checks above. The front outline alone is
    // about 4 x 17 = 68 pixels.
    EXPECT_GT(drawn, 40);
}

TEST_F(SableKernel, DisplayListCalledTwiceDrawsWhatDirectDrawingDraws)
{
    Begin();
    ASSERT_EQ(node->Draw(context), 0);
    End();
    const std::vector<uint32_t> direct = Pixels();

    Begin();
    // 0 would mean that no list could be made.
    const uint32_t list = context->GenLists(1);
    ASSERT_NE(list, 0u);
    // What is drawn up to EndList is recorded in the list, and CallList plays it back.
    context->BeginList(list);
    ASSERT_EQ(node->Draw(context), 0);
    context->EndList();
    context->CallList(list);
    End();
    EXPECT_EQ(Pixels(), direct);
    // A new frame without the node: the list must outlast the frame it was recorded in.
    Begin();
    context->CallList(list);
    End();
    EXPECT_EQ(Pixels(), direct);
    context->DeleteLists(list, 1);
}

TEST_F(SableKernel, MarkerShowsOverANearerFaceOnlyWithDepthAlways)
{
    for (const uint32_t function : {0x207u, 0x203u}) {
        Begin();
        ASSERT_EQ(node->Draw(context), 0);
        // With the other colours black and green emission, the marker comes out pure green
        // whatever the light does. The setters take effect with ApplyMaterial.
        context->SetAmbient(blackC);
        context->SetDiffuse(blackC);
        context->SetSpecular(blackC);
        context->SetEmission(greenC);
        context->ApplyMaterial();
        context->SetDepthFunction(function);
        // The origin is the centre of the cube, behind its front face, so a normal depth
        // comparison hides the marker.
        context->DrawMarker(CPosition(0.0f, 0.0f, 0.0f));
        // Restored so that the next round draws its cube with the usual comparison.
        context->SetDepthFunction(0x203);
        End();
        if (function == 0x207)
            EXPECT_EQ(At(32, 32), 0xFF00FF00u);
        else
            EXPECT_GT(Channel(At(32, 32), 16), 240);
    }
}

// A wall across x and y in [-1, 1] at z = 0, two triangles as a strip.
std::vector<CSVertex> Wall(float bottom, float top)
{
    std::vector<CSVertex> strip(4);
    const float xs[4] = {-1, -1, 1, 1};
    const float ys[4] = {bottom, top, bottom, top};
    for (int i = 0; i < 4; ++i) {
        // Corner order is bottom left, top left, bottom right, top right: vertices 0, 1, 2 and 1,
        // 2, 3 form the two triangles.
        strip[size_t(i)].pos = CPosition(xs[i], ys[i], 0.0f);
        // The normal points along -z, towards the camera.
        strip[size_t(i)].normal = CVector(0.0f, 0.0f, -1.0f);
    }
    return strip;
}

TEST_F(SableKernel, ClippedStripLeavesNothingAboveItsHighLevel)
{
    // Without shading the material's colour arrives unchanged, so blue can be compared exactly.
    context->SetShadeSwitch(false);
    material.diffuse = blueC;
    const std::vector<CSVertex> wall = Wall(-1.0f, 1.0f);
    Begin();
    // Levels 10 and -10 lie beyond the wall's -1 to 1, so nothing is cut and this frame serves as
    // the measure.
    DrawClippedTriStrip(context, wall.data(), 4, 10.0f, -10.0f);
    End();
    const int32_t whole = TopmostDrawn(32);
    Begin();
    DrawClippedTriStrip(context, wall.data(), 4, 0.2f, -10.0f);
    End();
    // y = 0.2 at a distance of 5 lies 0.2 / 5 / tan(0.39) x 32 = 3.1 pixels above the middle.
    const int32_t cut = TopmostDrawn(32);
    // The uncut top at y = 1 lies about 15.6 pixels above the middle, near row 16.
    EXPECT_LT(whole, 20);
    // 32 - 3.1 = 28.9, so the first drawn row is 28 or 29, depending on rounding.
    EXPECT_GE(cut, 28);
    EXPECT_LE(cut, 29);
    for (int32_t y = 0; y < 28; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            ASSERT_EQ(At(x, y), kGrey) << x << "," << y;
    EXPECT_EQ(At(32, 32), 0xFF0000FFu);
    // And nothing below the low level.
    Begin();
    // With the low level at 0, row 40, about y = -0.5, is cut away, while row 28, about y = 0.2,
    // stays.
    DrawClippedTriStrip(context, wall.data(), 4, 10.0f, 0.0f);
    End();
    EXPECT_EQ(At(32, 40), kGrey);
    EXPECT_EQ(At(32, 28), 0xFF0000FFu);
    // The high-clipped strip keeps what lies at or above its level.
    Begin();
    // No lid is passed: null with a count of 0.
    DrawHighClippedTriStrip(context, wall.data(), 4, 0.0f, nullptr, 0);
    End();
    EXPECT_EQ(At(32, 40), kGrey);
    EXPECT_EQ(At(32, 24), 0xFF0000FFu);
}

// A list made with the state switch turned off inside it (as the height fields' open surfaces are)
// draws opaquely when called with the switch on.
TEST_F(SableKernel, ADisplayListAppliesTheSwitchesItRecorded)
{
    context->SetShadeSwitch(false);
    // Half transparent, so that drawing with the switch on differs from drawing with it off.
    material.diffuse = CRGBAColor(0.0f, 0.0f, 1.0f, 0.5f);
    const std::vector<CSVertex> wall = Wall(-1.0f, 1.0f);
    const auto strip = [&] { DrawClippedTriStrip(context, wall.data(), 4, 10.0f, -10.0f); };
    const auto drawn = [&](bool blend) {
        // Left as set when the lambda returns, so the code after a call must set the switch it
        // needs.
        context->SetStateSwitch(blend);
        Begin();
        strip();
        End();
        return At(32, 32);
    };
    const uint32_t blended = drawn(true);
    const uint32_t opaque = drawn(false);
    // If both looked alike, the comparisons below would prove nothing.
    ASSERT_NE(blended, opaque);

    context->SetStateSwitch(true);
    Begin();
    const uint32_t list = context->GenLists(1);
    ASSERT_NE(list, 0u);
    context->BeginList(list);
    // The switch is recorded at this place in the list, so playback turns it off just before the
    // strip.
    context->SetStateSwitch(false);
    strip();
    // Recorded as well, so the switch is on again once the list has been played.
    context->SetStateSwitch(true);
    context->EndList();
    context->CallList(list);
    End();
    EXPECT_EQ(At(32, 32), opaque);
    EXPECT_TRUE(context->StateSwitch());
    // Drawing after the list blends as before, so playback has left no stale state.
    EXPECT_EQ(drawn(true), blended);
    context->DeleteLists(list, 1);
    context->SetStateSwitch(false);
}

// A context that records what the using code asks of it, as tests of the previews do.
class RecordingContext : public CContextBase {
public:
    explicit RecordingContext(CArgbSurface* surface)
        : CContextBase(0, surface)
    {
    }
    COptGeometry* CreateFixedGeo(int32_t type, int32_t tessellation, float sx, float sy, float sz) override
    {
        // Type and tessellation in one number: 20 and 16 give 20016. DrawLine adds -1, which such
        // a pair does not produce for the types used here.
        calls.push_back(type * 1000 + tessellation);
        return CContextBase::CreateFixedGeo(type, tessellation, sx, sy, sz);
    }
    // Recorded but not passed on to the base class, so no line is drawn.
    void DrawLine(const CPosition&, const CPosition&) override { calls.push_back(-1); }

    std::vector<int32_t> calls;
};

TEST(SableRecording, ASubclassSeesTheCallsAndStillMakesObjects)
{
    std::unique_ptr<CArgbSurface> surface(CArgbSurface::Create(8, 8));
    RecordingContext context(surface.get());
    std::unique_ptr<COptGeometry> sphere(context.CreateFixedGeo(20, 16, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(sphere);
    context.DrawLine(CPosition(), CPosition(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(context.calls, (std::vector<int32_t> {20016, -1}));
}

TEST_F(SableKernel, LowClippedStripIsClosedByItsLid)
{
    // Seen from above, the lid at the cut level lies above the wall's cut edge on the screen.
    camera->SetPosition(0.0f, 2.0f, -5.0f);
    // atan(2 / 5) is about 0.38, so the raised camera looks at the origin again.
    camera->SetEuler(0.38f, 0.0f, 0.0f);
    context->SetShadeSwitch(false);
    material.diffuse = blueC;
    const std::vector<CSVertex> wall = Wall(-1.0f, 1.0f);
    std::vector<CSVertex> lid(4);
    const float xs[4] = {-1, -1, 1, 1};
    const float zs[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        // The lid lies flat at the cut level, from the wall at z = 0 back to z = 1.
        lid[size_t(i)].pos = CPosition(xs[i], 0.2f, zs[i]);
        lid[size_t(i)].normal = CVector(0.0f, 1.0f, 0.0f);
    }
    Begin();
    // First without a lid, to find the row of the cut edge and to show that the background lies
    // above it.
    DrawLowClippedTriStrip(context, wall.data(), 4, 0.2f, nullptr, 0);
    End();
    const int32_t cut = TopmostDrawn(32);
    ASSERT_LT(cut, kSize);
    EXPECT_EQ(At(32, cut), 0xFF0000FFu);
    EXPECT_EQ(At(32, cut - 2), kGrey);

    Begin();
    // Each piece gets its own colour within one frame, so wall and lid can be told apart.
    context->SetDiffuse(blueC);
    context->ApplyMaterial();
    DrawLowClippedTriStrip(context, wall.data(), 4, 0.2f, nullptr, 0);
    context->SetDiffuse(redC);
    context->ApplyMaterial();
    // A count of 0 skips the wall, so this call adds just the lid in red.
    DrawLowClippedTriStrip(context, wall.data(), 0, 0.2f, lid.data(), 4);
    End();
    EXPECT_EQ(At(32, cut + 2), 0xFF0000FFu);
    EXPECT_EQ(At(32, cut - 2), 0xFFFF0000u);
}

TEST_F(SableKernel, TwoByTwoTextureShowsItsFourColoursInItsQuadrants)
{
    // The square [-1, 1] on z = 0 faces the camera: +y up on the screen, +x to the right.
    context->SetShadeSwitch(false);
    // White leaves the texture's colours unchanged.
    material.diffuse = whiteC;
    std::unique_ptr<COptGeometry> square(context->CreateFixedGeo(16, 1, 2.0f, 2.0f, 1.0f));
    ASSERT_TRUE(square);
    COptTexture texture(2, 2);
    // Texture row 0 is at the bottom of the square: (0, 0) shows at the lower left, pixel (26,
    // 38), and (1, 0) to its right.
    texture.SetPixel(0, 0, 255, 0, 0, 255);
    texture.SetPixel(1, 0, 0, 255, 0, 255);
    texture.SetPixel(0, 1, 0, 0, 255, 255);
    texture.SetPixel(1, 1, 255, 255, 255, 255);
    node->SetOptGeo(square.get());
    // Drops the half scale from SetUp, so the square keeps its full size.
    node->matrix1.SetIdentity();
    node->SetTexture(&texture);
    Begin();
    ASSERT_TRUE(texture.GenTexture());
    ASSERT_EQ(node->Draw(context), 0);
    node->AfterDraw(context);
    End();
    EXPECT_EQ(At(26, 38), 0xFFFF0000u);
    EXPECT_EQ(At(38, 38), 0xFF00FF00u);
    EXPECT_EQ(At(26, 26), 0xFF0000FFu);
    EXPECT_EQ(At(38, 26), 0xFFFFFFFFu);
    EXPECT_EQ(At(2, 2), kGrey);
    // One texture was given a name in this test, so one is deleted, and the texture object itself
    // must learn of it.
    EXPECT_EQ(CSable::sableenv.DeleteAll(5), 1);
    EXPECT_FALSE(texture.HasName());
    // The node outlives the local texture, so its pointer is cleared.
    node->SetTexture(nullptr);
}

TEST_F(SableKernel, AlphaTestKeepsOpaqueNodesAndTheSecondPassBlends)
{
    std::unique_ptr<COptNode> clear(context->NewNode());
    clear->SetOptGeo(cube.get());
    clear->matrix1.SetScale(0.5f, 0.5f, 0.5f);
    context->SetShadeSwitch(false);
    const CMaterial half {blackC, CRGBAColor(0.0f, 0.0f, 1.0f, 0.5f), blackC, blackC, 0.0f};
    const CMaterial opaque {blackC, CRGBAColor(0.0f, 0.0f, 1.0f, 1.0f), blackC, blackC, 0.0f};

    context->SetStateSwitch(true);
    context->SetTestSwitch(true);
    // Alpha 0.5 fails against 0.99 and leaves the background, while alpha 1 passes.
    context->SetTestFunction(6, 0.99f);
    Begin();
    context->SetMaterial(half);
    context->ApplyMaterial();
    ASSERT_EQ(clear->Draw(context), 0);
    End();
    EXPECT_EQ(At(32, 32), kGrey);
    Begin();
    context->SetMaterial(opaque);
    context->ApplyMaterial();
    ASSERT_EQ(node->Draw(context), 0);
    End();
    EXPECT_EQ(At(32, 32), 0xFF0000FFu);

    context->SetWriteSwitch(false);
    // The second pass: alpha 0.5 is now let through and blended.
    context->SetTestFunction(2, 1.0f);
    Begin();
    context->SetMaterial(half);
    context->ApplyMaterial();
    ASSERT_EQ(clear->Draw(context), 0);
    End();
    // Nothing writes depth, so the back and the front face both blend at half: 202 -> 228.5 -> 241.75
    // in blue, 202 -> 101 -> 50.5 in red.
    const uint32_t blended = At(32, 32);
    // The margin of 2 allows for rounding in each of the two blends.
    EXPECT_NEAR(Channel(blended, 0), 242, 2);
    EXPECT_NEAR(Channel(blended, 16), 50, 2);
    // Depth writing is switched on again and the alpha test off before the fixture ends.
    context->SetWriteSwitch(true);
    context->SetTestSwitch(false);
}

TEST_F(SableKernel, StacksSaveRestoreAndNeverPopTheirLastEntry)
{
    // Saving, restoring and multiplying act on the stack selected last.
    context->SelectStack(2);
    CMatrix scale;
    scale.SetScale(2.0f, 3.0f, 4.0f);
    context->SaveStack();
    context->MultiplyStack(scale);
    EXPECT_EQ(context->StackTop().m[1][1], 3.0f);
    context->RestoreStack();
    // One restore more than there were saves: the last entry stays, still the identity.
    context->RestoreStack();
    EXPECT_EQ(context->StackDepth(2), 1);
    EXPECT_EQ(context->StackTop().m[1][1], 1.0f);
    context->SelectStack(0);
    // Stack 0 holds the projection that ApplyFrustum put there in SetUp. Its m[2][3] is 1, where
    // an identity would have 0.
    EXPECT_EQ(context->StackTop().m[2][3], 1.0f);
    // Frustum updates save stack 0 and never restore it; the stack stays bounded with its top kept.
    for (int32_t i = 0; i < 100; ++i) {
        camera->ApplyFrustum();
        context->SelectStack(0);
        context->SaveStack();
        context->MultiplyStack(scale);
    }
    // Two saves in each of 100 rounds would far exceed the limit, so further saves must not grow
    // the stack.
    EXPECT_EQ(context->StackDepth(0), CContextBase::kStackDepth);
    // ApplyFrustum sets the top anew each round, so the scale counts once: a factor of 2 and not a
    // power of it.
    EXPECT_EQ(context->StackTop().m[0][0], camera->Projection().m[0][0] * 2.0f);
}

TEST(SableMatrix, GetInfoGivesBackTheAnglesAndPosition)
{
    CMatrix m;
    // Three different angles, one of them negative, so that a swapped axis or a lost sign shows.
    m.SetEulerPosition(CVector(0.3f, -0.7f, 1.1f), CPosition(1.0f, 2.0f, 3.0f));
    CVector euler;
    CPosition position;
    m.GetInfo(euler, position);
    EXPECT_NEAR(euler.x, 0.3f, 1e-5);
    EXPECT_NEAR(euler.y, -0.7f, 1e-5);
    EXPECT_NEAR(euler.z, 1.1f, 1e-5);
    // The position passes through unchanged and is compared exactly, while the angles are
    // recomputed and need a tolerance.
    EXPECT_EQ(position.z, 3.0f);
}

TEST(SableGeometry, FixedTypesOfTheProxiesAndLightsAreMadeOthersAreNot)
{
    for (int32_t type : {3, 4, 5, 6, 8, 9, 15, 16, 17, 18, 19, 20, 22, 23, 25}) {
        std::unique_ptr<COptGeometry> g(COptGeometry::CreateFixed(type, 8, 1.0f, 2.0f, 1.0f));
        ASSERT_TRUE(g) << type;
        ASSERT_FALSE(g->Primitives().empty()) << type;
        // An index at or beyond the vertex count would read past the vertices when drawn.
        for (int32_t index : g->Primitives()[0].indices)
            ASSERT_LT(index, g->Vertices()->Count()) << type;
    }
    for (int32_t type : {0, 1, 2, 7, 10, 21, 24, 26})
        EXPECT_EQ(COptGeometry::CreateFixed(type, 8, 1.0f, 1.0f, 1.0f), nullptr) << type;
    std::unique_ptr<COptGeometry> torus(COptGeometry::CreateFixed(25, 8, 1.0f, 0.5f, 1.0f));
    // Rebuilds the torus with new radii. The first vertex lies on the outer rim, at 2 + 0.25 =
    // 2.25.
    ASSERT_TRUE(constructTorusVertices(torus.get(), 2.0f, 0.25f));
    EXPECT_FLOAT_EQ((*torus->Vertices())[0].pos.x, 2.25f);
    std::unique_ptr<COptGeometry> cube(COptGeometry::CreateFixed(18, 0, 1.0f, 1.0f, 1.0f));
    // Geometry that is not a torus is refused.
    EXPECT_FALSE(constructTorusVertices(cube.get(), 1.0f, 1.0f));
}

int32_t CountCalls(void* datum, CContextBase*, COptGeometry*)
{
    // datum is the test's counter. The first call returns 0 for success, each later one 9 as an
    // error.
    return ++*static_cast<int32_t*>(datum) > 1 ? 9 : 0;
}

TEST_F(SableKernel, BuildCallbackRunsOnEachDrawAndItsErrorEndsTheDraw)
{
    int32_t calls = 0;
    cube->SetBuildCallback(CountCalls, &calls);
    Begin();
    EXPECT_EQ(node->Draw(context), 0);
    // The callback's error comes back as the result of Draw.
    EXPECT_EQ(node->Draw(context), 9);
    // A disabled node reports success without running the callback, so the count stays at 2.
    node->enabled = 0;
    EXPECT_EQ(node->Draw(context), 0);
    End();
    EXPECT_EQ(calls, 2);
}

TEST_F(SableKernel, DrawPixelsBlendsOverTheFrameInTheOverlayStage)
{
    // One opaque red pixel and one with alpha 0, which must leave the frame as it is.
    const uint32_t pixels[2] = {0xFFFF0000u, 0x00FF0000u};
    Begin();
    context->BeginOverlay();
    // Starts in the last column, so the second pixel falls off the right edge of the surface.
    context->DrawPixels(kSize - 1, 0, 2, 1, pixels);
    context->DrawPixels(0, 5, 2, 1, pixels);
    context->EndOverlay();
    End();
    EXPECT_EQ(At(kSize - 1, 0), 0xFFFF0000u);
    EXPECT_EQ(At(0, 5), 0xFFFF0000u);
    EXPECT_EQ(At(1, 5), kGrey);
}

} // namespace
