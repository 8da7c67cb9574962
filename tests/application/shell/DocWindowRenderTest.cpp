#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/3dEnv.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/passes/RenderPass.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/product/Telmo3dCamera.h"
#include "application/shell/DocWindow.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;
constexpr uint32_t kWhite = 0x00FFFFFFu;

int gStarts = 0;
int gPollsLeft = -1;

uint32_t gClock = 0;
uint32_t StepClock()
{
    return gClock += 600;
}

void CountStart()
{
    ++gStarts;
}

// Asks to stop once gPollsLeft polls have passed (never while it is negative).
bool AbortAfterPolls()
{
    if (gPollsLeft < 0)
        return false;
    return gPollsLeft-- == 0;
}

std::vector<std::string> gPosted;
// The second information line of every status text, in order.
std::vector<std::string> gLines;

// Copies of the window's surface taken whenever a pass reports its progress.
CDocWindow* gShownWindow = nullptr;
std::vector<std::vector<uint32_t>> gShown;
int32_t gSurfaceWidth = 0;

std::vector<uint32_t> SurfaceOf(const CDocWindow& window, int32_t& width)
{
    const CArgbSurface* surface = px::WinSurface(window.DestWindow());
    std::vector<uint32_t> out;
    width = surface != nullptr ? surface->Width() : 0;
    for (int32_t y = 0; surface != nullptr && y < surface->Height(); ++y)
        out.insert(out.end(), surface->Row(y), surface->Row(y) + surface->Width());
    return out;
}

void KeepSurface(bool antiAliasing)
{
    if (gShownWindow != nullptr && !antiAliasing)
        gShown.push_back(SurfaceOf(*gShownWindow, gSurfaceWidth));
}

int32_t Listener(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    const auto& m = static_cast<const CUIMessage&>(*parms);
    gPosted.push_back(std::string(m.m_name) + ":" + m.m_group + ":" + std::to_string(m.m_flags));
    if (m.m_kind == CUIMessage::kStatusText)
        gLines.push_back(m.m_class != nullptr ? m.m_class : "");
    return 0;
}

C34Matrix Placed(double x, double y, double z, double s)
{
    C34Matrix m;
    m.m[0] = s;
    m.m[4] = s;
    m.m[8] = s;
    m.SetTranslation(x, y, z);
    return m;
}

class DocWindowRenderTest : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        // The program's own resource file gives the anti-aliasing pass its message.
        m_system = std::make_unique<CResourceEnv>(
            CFileSp((std::string(T55_BINARY_DIR) + "/bin/data/system.dat").c_str()), CFile::kPermRead);
        ASSERT_TRUE(m_system->IsValid());
        m_resEnv = std::make_unique<CApplResEnv>(m_system.get());
        gStarts = 0;
        gPollsLeft = -1;
        gPosted.clear();
        m_previousHooks = InstallRenderHooks({AbortAfterPolls, CountStart, nullptr, nullptr});
        m_pictures.emplace();
        ASSERT_TRUE(PictureListGuard::Ready());
        CFamilyTable::ResetDefaults();
        ASSERT_TRUE(cf.AddTarget(intptr_t(&cf), Listener));
        win = std::make_unique<CDocWindow>(&cf, nullptr);
        // The window takes heartbeats while it is shown.
        static_cast<void>(win->HoElement()->SetWanted(CElement::kWantsHeartbeat, 1));
        win->Show(false);
        Scene();
    }
    void TearDown() override
    {
        win.reset();
        m_pictures.reset();
        CTimer::SetClock(nullptr);
        InstallRenderHooks(m_previousHooks);
        m_resEnv.reset();
        m_system.reset();
        ResourceEnvTest::TearDown();
    }

    // A sphere on a plane under the sun and the sky, seen by the scene camera from a low place,
    // rendered into a small image.
    void Scene()
    {
        CTelmo3dDocument& doc = win->Document();
        doc.Initialize();
        ASSERT_EQ(doc.PrepareLoadedScene({}), kErrNone);
        Add(C3dPlane::New(), Placed(0, 0, 0, 1), 0.2f, 0.6f, 0.3f);
        Add(C3dSphere::New(), Placed(-5, 1.1, 5, 1), 0.9f, 0.2f, 0.15f);
        C3dCamera& camera = *doc.StandardCamera(C3dDocument::kPerspective);
        camera.Placement().SetOffsetTranslation(C3dVector(-15, 1.2, 15));
        camera.Placement().UpdateOffsetComps();
        camera.Notify(C3dObject::kNoticePlacement);
        doc.SetActiveCamera(&camera);
        ASSERT_EQ(doc.RebuildObjectTables(false), kErrNone);
        const C2iVector size(kWidth, kHeight);
        ASSERT_EQ(win->SetImageSizes(&size, &size), kErrNone);
        doc.EnvParms().m_nFlags &= ~C3dEnvParm::kAntiAlias;
        gPosted.clear();
    }
    void Add(C3dBase* made, const C34Matrix& placement, float r, float g, float b)
    {
        auto* object = static_cast<C3dObject*>(made);
        C3dMaterial* material = C3dMaterial::CreateDefault();
        ASSERT_NE(material, nullptr);
        float* colour = material->ColorComponent(C3dMaterial::kDiffuseColor).a;
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
        object->SetDefaults();
        object->SetLinkMatrix(placement);
        object->SetMaterial(material);
        ASSERT_EQ(win->Document().ObjectSystem()->Register(object), kErrNone);
    }

    C3dRaytraceParm& Parms() { return *win->Document().RaytraceParms(); }
    CiRect StoredArea()
    {
        const int32_t* r = win->Document().DocSettings()->Data().renderRegion;
        return CiRect(r[0], r[1], r[2], r[3]);
    }
    void SetArea(const CiRect& area)
    {
        int32_t* r = win->Document().DocSettings()->Data().renderRegion;
        r[0] = area.top;
        r[1] = area.left;
        r[2] = area.bottom;
        r[3] = area.right;
    }
    std::vector<uint32_t> Pixels()
    {
        CImage* image = win->Document().RenderImage();
        std::vector<uint32_t> out;
        CHolder hold(image);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                out.push_back(uint32_t(*image->At(uint32_t(x), uint32_t(y))));
        return out;
    }
    // A render of the image as the window's render command asks for it.
    void AskForRender()
    {
        win->SetViewState(CDocWindow::kViewImage);
        win->RequestRender(CDocWindow::kRenderPending);
    }
    int32_t Beat(intptr_t value = 0)
    {
        const CCFEntryParms parms(0, value);
        return CDocWindow::OnHeartbeat(intptr_t(win.get()), &parms, nullptr);
    }

    CUICmFunction cf;
    std::unique_ptr<CDocWindow> win;
    SRenderHooks m_previousHooks;
    std::unique_ptr<CResourceEnv> m_system;
    std::unique_ptr<CApplResEnv> m_resEnv;
    std::optional<PictureListGuard> m_pictures;
};

} // namespace

TEST_F(DocWindowRenderTest, SeveralRequestsBeforeAHeartbeatGiveOneRender)
{
    AskForRender();
    win->RequestRender(CDocWindow::kRenderPending);
    win->RequestRender(CDocWindow::kRenderPending);
    // A beat that carries a value is not the window's.
    EXPECT_EQ(Beat(1), kErrNone);
    EXPECT_EQ(gStarts, 0);

    EXPECT_EQ(Beat(), kErrNone);
    EXPECT_EQ(gStarts, 1);
    EXPECT_EQ(win->RenderFlags() & CDocWindow::kRenderPending, 0u);
    EXPECT_EQ(Parms().m_stats.m_nPixels, uint32_t(kWidth * kHeight));
    EXPECT_EQ(Beat(), kErrNone);
    EXPECT_EQ(gStarts, 1);

    // All four marks, as the movie command sets them: one render, then the copy; none is left.
    Scene();
    AskForRender();
    win->RequestRender(
        CDocWindow::kRenderPatchPending | CDocWindow::kRenderStartOver | CDocWindow::kRenderSceneChanged);
    EXPECT_EQ(Beat(), kErrNone);
    EXPECT_EQ(gStarts, 2);
    EXPECT_EQ(win->RenderFlags(), 0u);
}

TEST_F(DocWindowRenderTest, ASmallSceneRendersOnceAndThenAnswersNothingLeft)
{
    for (const uint32_t driver : {0u, C3dEnvParm::kBlockDriver}) {
        SCOPED_TRACE(testing::Message() << "options " << driver);
        Scene();
        C3dEnvParm& env = win->Document().EnvParms();
        env.m_nFlags = (env.m_nFlags & ~C3dEnvParm::kBlockDriver) | driver | C3dEnvParm::kAntiAlias;
        AskForRender();
        ASSERT_EQ(Beat(), kErrNone);
        const std::vector<uint32_t> pixels = Pixels();
        size_t white = 0;
        for (const uint32_t p : pixels) {
            ASSERT_NE(p & kPixelRendered, 0u);
            white += (p & kPixelColorMask) == kWhite ? 1 : 0;
        }
        EXPECT_LT(white, pixels.size() / 10);
        // The sky at the top and the ground at the bottom differ.
        EXPECT_NE(pixels.front() & 0xFFFFFFu, pixels.back() & 0xFFFFFFu);
        EXPECT_EQ(Parms().m_nRenderState, C3dRaytraceParm::kStateFinished);
        for (const int32_t word : Parms().m_resume)
            EXPECT_EQ(word, 0);
        EXPECT_NE(win->Flags() & CDocWindow::kFlagChanged, 0u);

        // Finished: nothing left, the image and the changed bit as they were.
        win->SetChanged(CDocWindow::kRedoCopyOnly);
        AskForRender();
        win->SetFlags(0);
        EXPECT_EQ(win->Render(), C3dRaytraceParm::kAlreadyFinished);
        EXPECT_EQ(Pixels(), pixels);
        EXPECT_EQ(win->Flags() & CDocWindow::kFlagChanged, 0u);
        EXPECT_EQ(win->RenderFlags() & CDocWindow::kRenderPending, 0u);
    }
}

TEST_F(DocWindowRenderTest, TheRenderAreaIsClippedToTheImageAndStored)
{
    struct SCase {
        CiRect stored;
        CiRect clipped;
    };
    const SCase cases[] = {
        {CiRect(-5, 10, 12, 60), CiRect(0, 10, 12, kWidth)},
        {CiRect(20, -3, 90, 9), CiRect(20, 0, kHeight, 9)},
        {CiRect(0, 0, kHeight, kWidth), CiRect(0, 0, kHeight, kWidth)},
        // Nothing of the image: the whole image.
        {CiRect(100, 100, 120, 130), CiRect(0, 0, kHeight, kWidth)},
        {CiRect(), CiRect(0, 0, kHeight, kWidth)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        Scene();
        SetArea(c.stored);
        AskForRender();
        ASSERT_EQ(Beat(), kErrNone);
        EXPECT_EQ(StoredArea(), c.clipped);
        const std::vector<uint32_t> pixels = Pixels();
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const bool inside = x >= c.clipped.left && x < c.clipped.right && y >= c.clipped.top
                    && y < c.clipped.bottom;
                const uint32_t p = pixels[size_t(y * kWidth + x)];
                if (inside)
                    ASSERT_NE(p & kPixelRendered, 0u) << x << " " << y;
                else
                    ASSERT_EQ(p & kPixelColorMask, kWhite) << x << " " << y;
            }
    }
}

TEST_F(DocWindowRenderTest, AnInterruptedRenderKeepsItsPlaceAndTheNextRequestFinishesIt)
{
    AskForRender();
    ASSERT_EQ(Beat(), kErrNone);
    const std::vector<uint32_t> whole = Pixels();

    Scene();
    // Every step of the clock is past the poll interval.
    CTimer::SetClock(&StepClock);
    gPollsLeft = 3;
    AskForRender();
    EXPECT_EQ(Beat(), kErrCancelled);
    // The request is gone; the resume state says where to go on.
    EXPECT_EQ(win->RenderFlags() & CDocWindow::kRenderPending, 0u);
    // Stopped in the first pass (one processor, whose polls come sooner), the state is the first
    // pass's block size, as a fresh start's is, but with a place to go on from.
    const C3dRaytraceParm& stopped = Parms();
    EXPECT_NE(stopped.m_nRenderState, C3dRaytraceParm::kStateFinished);
    EXPECT_TRUE(stopped.m_nRenderState != C3dRaytraceParm::kStateRestart || stopped.m_resume[1] != 0
        || stopped.m_resume[2] != 0);
    EXPECT_NE(win->Flags() & CDocWindow::kFlagChanged, 0u);

    gPollsLeft = -1;
    AskForRender();
    EXPECT_EQ(Beat(), kErrNone);
    CTimer::SetClock(nullptr);
    EXPECT_EQ(Pixels(), whole);
}

TEST_F(DocWindowRenderTest, WithShiftHeldTheSinglePassStartsAtFullDetail)
{
    CTimer::SetClock(&StepClock);
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        Scene();
        px::SetAppActive(true);
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        gPollsLeft = 0;
        AskForRender();
        EXPECT_EQ(Beat(), kErrCancelled);
        px::HeadlessResetInput();
        // Stopped at the first poll: in the pass of single pixels, or still in the coarse blocks.
        EXPECT_EQ(Parms().m_nRenderState == 1, shift);
    }
}

TEST_F(DocWindowRenderTest, ARenderThatCannotBeginDrawsNothing)
{
    const std::vector<uint32_t> before = Pixels();
    win->Document().SetActiveCamera(nullptr);
    AskForRender();
    EXPECT_EQ(win->Render(), 1);
    EXPECT_EQ(gStarts, 0);
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(win->Flags() & CDocWindow::kFlagChanged, 0u);
}

TEST_F(DocWindowRenderTest, AFinishedRenderWithTheReportSwitchKeepsTheNameAndBeepsOnce)
{
    win->Document().SetTitle("Valley");
    win->SetReportAfterRender(true);
    const uint32_t beeps = px::BeepCount();
    AskForRender();
    ASSERT_EQ(Beat(), kErrNone);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_TRUE(win->ReportPending());
    EXPECT_STREQ(win->ReportDocName(), "Valley");

    // Nothing left to render: no second report.
    win->SetReportPending(false);
    AskForRender();
    EXPECT_EQ(win->Render(), C3dRaytraceParm::kAlreadyFinished);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_FALSE(win->ReportPending());
}

// The progress line gives way to the picture's size as the render ends, with no heartbeat or
// pointer move after it: a render chosen from a menu leaves the pointer over a palette, where the
// heartbeat shows no information.
TEST_F(DocWindowRenderTest, TheProgressLineGivesWayToThePicturesSizeAsTheRenderEnds)
{
    gLines.clear();
    AskForRender();
    ASSERT_EQ(win->Render(), kErrNone);
    ASSERT_FALSE(gLines.empty());
    EXPECT_EQ(gLines.front().rfind("12Rendering ", 0), 0u) << gLines.front();
    EXPECT_EQ(gLines.back(), "12" + std::to_string(kWidth) + " x " + std::to_string(kHeight) + " pixels");
}

TEST_F(DocWindowRenderTest, ThePendingReportIsPostedByAHeartbeatWhileTheProgramIsInFront)
{
    win->SetReportPending(true);
    win->SetViewState(CDocWindow::kViewImage);
    const bool front = CAppl::Appl()->IsFrontProcess() && !CAppl::Appl()->Minimized();
    EXPECT_EQ(Beat(), kErrNone);
    // The window itself takes the posted report (26).
    ASSERT_EQ(cf.DispatchPosted(), front ? kUITaken : kErrNone);
    // The image information (the untitled document's name) goes to the control palette first.
    const std::string info = "12:control palette:1";
    if (front) {
        EXPECT_FALSE(win->ReportPending());
        EXPECT_EQ(gPosted, (std::vector<std::string> {info, "render report:doc image:1"}));
    } else {
        EXPECT_TRUE(win->ReportPending());
        EXPECT_EQ(gPosted, std::vector<std::string> {info});
    }
}

TEST_F(DocWindowRenderTest, ChangeMarksAccumulateUntilTheRedraw)
{
    struct SCase {
        std::vector<CDocWindow::ERedo> calls;
        uint32_t marks;
    };
    const SCase cases[] = {
        {{CDocWindow::kRedoView, CDocWindow::kRedoScene}, 0x04u | 0x10u | 0x20u},
        {{CDocWindow::kRedoCopyOnly}, 0x20u},
        {{CDocWindow::kRedoViewAndScene, CDocWindow::kRedoViewAndScene}, 0x04u | 0x10u | 0x20u},
        {{CDocWindow::kRedoScene}, 0x10u | 0x20u},
    };
    for (const SCase& c : cases) {
        win->SetRedrawFlags(0);
        win->SetViewState(CDocWindow::kViewShown);
        for (const CDocWindow::ERedo redo : c.calls)
            win->SetChanged(redo);
        EXPECT_EQ(win->RedrawFlags(), c.marks);
        EXPECT_EQ(win->ViewState(), CDocWindow::kViewShown);
    }
    // The next heartbeat redraws the view, which takes the scene mark; the copy mark waits for a
    // picture area to copy into.
    EXPECT_EQ(Beat(), kErrNone);
    EXPECT_EQ(win->RedrawFlags(), 0x20u);
}

TEST_F(DocWindowRenderTest, AChangeWhileTheImageIsShownGoesBackToTheSceneDrawing)
{
    for (const uint32_t shown :
        {CDocWindow::kViewImage, CDocWindow::kViewImage | CDocWindow::kViewPictureBehind}) {
        win->SetRedrawFlags(0);
        win->SetViewState(shown | 0x30000u);
        win->SetChanged(CDocWindow::kRedoCopyOnly);
        EXPECT_EQ(win->ViewState(), CDocWindow::kViewShown | 0x30000u);
        EXPECT_EQ(win->RedrawFlags(), 0x20u);
    }
}

TEST_F(DocWindowRenderTest, DocumentKeysAreRecordedOnlyWithAutoKey)
{
    CTelmo3dDocument& doc = win->Document();
    double time = 2;
    doc.Clock().SetDuration(&time);
    doc.Clock().SetCurrentTime(&time, false);
    uint8_t added = 1;
    doc.Clock().SetAutoKey(false);
    EXPECT_EQ(win->RecordDocumentKeys(added), kErrNone);
    EXPECT_EQ(added, 0);
    doc.Clock().SetAutoKey(true);
    EXPECT_EQ(win->RecordDocumentKeys(added), kErrNone);
    EXPECT_EQ(added, 1);
}

// The sphere on the plane holds no see-through material, group, metaball, key or coloured terrain, so
// no later change of the tracer may move a byte of it. T55_WRITE_REFERENCE=1 writes the reference
// again (four bytes per pixel word, low byte first).
TEST_F(DocWindowRenderTest, APlainSceneRendersTheReferencePicture)
{
    const std::string path = std::string(T55_TEST_SOURCE_DIR) + "/application/shell/data/PlainScene.pixels";
    AskForRender();
    ASSERT_EQ(Beat(), kErrNone);
    std::vector<char> bytes;
    for (const uint32_t word : Pixels())
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(char(word >> shift));
    if (const char* write = std::getenv("T55_WRITE_REFERENCE"); write != nullptr && write[0] == '1') {
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        GTEST_SKIP() << "reference written";
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path;
    const std::vector<char> reference {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(reference.size(), bytes.size());
    EXPECT_TRUE(reference == bytes);
}

// The rendered pixels reach the window's own surface, and while the progressive passes run the
// window shows the finished band with the row below its end inverted as the marker.
TEST_F(DocWindowRenderTest, ARenderReachesTheWindowSurfaceWithItsBandsOnTheWay)
{
    // A window of its own size, a little larger than the picture.
    ASSERT_TRUE(win->Resize(C2iVector(kWidth + 8, kHeight + 6), false));
    gShown.clear();
    gShownWindow = win.get();
    InstallRenderHooks({AbortAfterPolls, CountStart, KeepSurface, nullptr});
    CTimer::SetClock(&StepClock);
    AskForRender();
    const int32_t result = Beat();
    CTimer::SetClock(nullptr);
    gShownWindow = nullptr;
    ASSERT_EQ(result, kErrNone);
    const std::vector<uint32_t> image = Pixels();
    int32_t width = 0;
    const std::vector<uint32_t> surface = SurfaceOf(*win, width);
    ASSERT_GT(width, 0);
    const int32_t height = int32_t(surface.size()) / width;
    ASSERT_GE(width, kWidth);
    ASSERT_GE(height, kHeight);
    const auto colour = [](uint32_t p) { return p & 0xFFFFFFu; };
    const auto at = [&](const std::vector<uint32_t>& s, int32_t x, int32_t y) {
        return colour(s[size_t(y * width + x)]);
    };
    // Where the picture lies in the window: the place that shows every pixel of it.
    int32_t left = -1;
    int32_t top = -1;
    for (int32_t y = 0; y + kHeight <= height && left < 0; ++y)
        for (int32_t x = 0; x + kWidth <= width && left < 0; ++x) {
            bool all = true;
            for (int32_t i = 0; i < kWidth * kHeight && all; ++i)
                all = at(surface, x + i % kWidth, y + i / kWidth) == colour(image[size_t(i)]);
            if (all) {
                left = x;
                top = y;
            }
        }
    ASSERT_GE(left, 0) << "the rendered picture is in the window";

    // Some display during the passes shows a band that ends above the picture's bottom, its last
    // row the inverse of the row above it (both of one block of a coarse pass). With several
    // workers what is shown between passes depends on how fast they are, so the bands are checked
    // on one processor (the entry shell_band_display_one_core runs this test there).
    ASSERT_FALSE(gShown.empty());
    if (C3dEnv::ProcessorCount() > 1)
        GTEST_SKIP() << "the bands are checked on one processor";
    bool marker = false;
    for (const std::vector<uint32_t>& shown : gShown) {
        ASSERT_EQ(shown.size(), surface.size());
        for (int32_t y = 1; y < kHeight - 1 && !marker; ++y) {
            bool inverted = true;
            for (int32_t x = 0; x < kWidth && inverted; ++x)
                inverted = at(shown, left + x, top + y) == (~at(shown, left + x, top + y - 1) & 0xFFFFFFu);
            marker = inverted;
        }
    }
    EXPECT_TRUE(marker);
}

// Objects deleted and made between renders and while a render is interrupted, many of them and of
// one kind so that new ones may take the places of the old: the picture is the one a fresh
// document of the same objects renders.
TEST_F(DocWindowRenderTest, ObjectsDeletedAndMadeAroundRendersGiveTheFreshDocumentsPicture)
{
    CTelmo3dDocument& doc = win->Document();
    std::vector<C3dObject*> made;
    const auto balls = [&](int32_t count, double x) {
        for (int32_t i = 0; i < count; ++i) {
            auto* ball = static_cast<C3dObject*>(C3dSphere::New());
            Add(ball, Placed(x + 1.5 * i, 0.6, 4 - 1.5 * i, 0.5), 0.2f + 0.1f * float(i), 0.3f, 0.8f);
            made.push_back(ball);
        }
    };
    const auto deleteBalls = [&] {
        ASSERT_EQ(doc.Selection().Clear(), 0);
        for (C3dObject* ball : made)
            ASSERT_EQ(doc.Selection().Add(ball, false), 0);
        made.clear();
        ASSERT_EQ(win->DeleteSelection(), 0);
        // The undo ring lets them go, so their storage is free for the next ones.
        ASSERT_EQ(doc.UndoRing().Clear(), 0);
    };
    const auto changed = [&] {
        ASSERT_EQ(win->RebuildDocumentTables(false), 0);
        win->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    };
    balls(6, -8);
    changed();
    AskForRender();
    ASSERT_EQ(Beat(), kErrNone);

    // Between renders.
    deleteBalls();
    balls(6, -6);
    changed();
    AskForRender();
    ASSERT_EQ(Beat(), kErrNone);

    // While a render is interrupted, twice: each time the render stopped part way goes on over the
    // new objects.
    CTimer::SetClock(&StepClock);
    for (const double x : {-7.0, -5.0}) {
        deleteBalls();
        balls(6, x + 0.5);
        changed();
        gPollsLeft = 2;
        AskForRender();
        ASSERT_EQ(Beat(), kErrCancelled);
        deleteBalls();
        balls(6, x);
        changed();
    }
    gPollsLeft = -1;
    AskForRender();
    ASSERT_EQ(Beat(), kErrNone);
    CTimer::SetClock(nullptr);
    const std::vector<uint32_t> edited = Pixels();

    // A fresh document of the plane, the red sphere and the last six balls.
    made.clear();
    win.reset();
    win = std::make_unique<CDocWindow>(&cf, nullptr);
    static_cast<void>(win->HoElement()->SetWanted(CElement::kWantsHeartbeat, 1));
    win->Show(false);
    Scene();
    balls(6, -5);
    ASSERT_EQ(win->RebuildDocumentTables(false), 0);
    AskForRender();
    ASSERT_EQ(Beat(), kErrNone);
    EXPECT_TRUE(Pixels() == edited);
}
