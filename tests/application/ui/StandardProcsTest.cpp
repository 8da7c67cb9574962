/*
 * Runs the stock mouse and key procedures for buttons and scrubs, the double-click check and the
 * pill renderer without a real window or mouse. Elements hang below a logging root, and the tests
 * compare the messages that reach it and the looks at each redraw. The mouse procedures track the
 * button in a loop and return only when it is over, so the input has to be laid out before the
 * call, by CScriptedInput or CTimeline. Both the clock and the input state are global, which is
 * why the scripts live in inner scopes and end before the results are checked. The pill is drawn
 * into white images whose pixels are read back.
 */
#include "application/ui/StandardProcs.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ShadowData.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/ScriptedInput.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct SSent {
    int32_t kind;
    int32_t flags;
    C2iVector p1;
    C2iVector p2;
};

// Input laid out by poll count: at each listed count the cursor moves (or, for a negative x, the
// button is released); the clock advances a millisecond a reading. Independent of how many polls a
// round of a tracking loop takes.
class CTimeline {
public:
    struct SAt {
        uint32_t poll;
        C2iVector at;
        // A move held from its poll on until this turns true.
        const bool* until = nullptr;
    };
    // The button is already down when the constructor ends, as it would be when a press reaches an
    // element. The steps are static because the poll hook is a plain function without a context,
    // so only one timeline can live at a time.
    CTimeline(const C2iVector& press, std::vector<SAt> steps)
    {
        gSteps = std::move(steps);
        gPolls = 0;
        px::HeadlessSetCursor(press.x, press.y);
        px::HeadlessSetKeyDown(px::kKeyLButton, true);
        px::HeadlessSetPollHook(&Poll_);
        CTimer::SetClock([] { return gNow++; });
    }
    // Takes the hook and the clock away and leaves the button up, so that nothing carries over
    // into the next script.
    ~CTimeline()
    {
        px::HeadlessSetPollHook(nullptr);
        CTimer::SetClock(nullptr);
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
    }
    CTimeline(const CTimeline&) = delete;
    CTimeline& operator=(const CTimeline&) = delete;

private:
    static void Poll_()
    {
        // Counted before the steps are looked at, so the first poll is number 1 and a step at poll
        // 0 would not run by its number.
        ++gPolls;
        // A step without a flag acts at exactly its poll. One with a flag acts again at each later
        // poll while the flag is false, so a cursor that the tracked loop puts back is moved out
        // again until the move has been noticed.
        for (const SAt& s : gSteps)
            if (s.poll == gPolls || (s.until && s.poll < gPolls && !*s.until)) {
                if (s.at.x < 0)
                    px::HeadlessSetKeyDown(px::kKeyLButton, false);
                else
                    px::HeadlessSetCursor(s.at.x, s.at.y);
            }
    }
    static inline std::vector<SAt> gSteps;
    static inline uint32_t gPolls = 0;
    static inline uint32_t gNow = 1000;
};

// The negative x is what marks the release; the y is not looked at.
const C2iVector kUp(-1, -1);

// A root that logs the interface messages of its tree and the looks its elements redraw with.
class CLogRoot : public CElement {
public:
    using CElement::CElement;
    int32_t Notification(const CCFEntryParms& parms, CElement*) override
    {
        // The cast is unchecked, so only interface messages may be sent up this tree.
        const auto& m = static_cast<const CUIMessage&>(parms);
        sent.push_back({m.m_kind, m.m_flags, m.m_point1, m.m_point2});
        // Stays true once a step has reported a move; a timeline step can point to it to learn
        // when to stop.
        moveSeen = moveSeen || (m.m_kind == CUIMessage::kDragStep && m.m_point2 != C2iVector(0, 0));
        // Only the start of a drag gets the answer set by the test, where anything but 0 refuses
        // it; other messages are answered with 0.
        return m.m_kind == CUIMessage::kDragBegin ? dragAnswer : 0;
    }
    int32_t InvalidatedPr(const CiRect&, uint8_t) override
    {
        // Runs while the element is being changed, so the hook sees the look that is about to be
        // drawn.
        if (onInvalid)
            onInvalid();
        return kErrNone;
    }
    std::vector<SSent> sent;
    int32_t dragAnswer = 0;
    bool moveSeen = false;
    std::function<void()> onInvalid;
};

class StandardProcsTest : public ::testing::Test {
protected:
    void SetUp() override { px::HeadlessResetInput(); }
    void TearDown() override { px::HeadlessResetInput(); }

    // Rectangles are given as top, left, bottom, right: (10, 10, 30, 50) is 40 wide and 20 high,
    // from x = 10 to 50 and y = 10 to 30.
    template<typename T> T* Add(const CiRect& location)
    {
        auto* element = new T(CElemCreate(location, 1, 1, 0, "button"));
        EXPECT_EQ(root.AddDescendent(element, 20), 0);
        return element;
    }
    // Calls the procedure directly, without hit testing, and checks that it names the element as
    // the one hit. The local point (10, 10) belongs to the cursor at (20, 20), as the elements
    // start at (10, 10).
    int32_t Press(CElement* e, CElement::FButton proc, const C2iVector& local)
    {
        CElement* hit = nullptr;
        CPlatformData data;
        const int32_t r = proc(e, hit, local, data);
        EXPECT_EQ(hit, e);
        return r;
    }

    // Declared before the root, so it is built first and outlives the elements.
    probes::CSpoolScope spool;
    CLogRoot root {CElemCreate(CiRect(0, 0, 200, 200), 1, 1, 0, "root")};
};

TEST_F(StandardProcsTest, PushButtonsReleasedInsideSendOneBroadcastCommand)
{
    auto* button = Add<CCoElement>(CiRect(10, 10, 30, 50));
    ASSERT_EQ(button->SetSolidFill(1, 0), 0);
    ASSERT_EQ(button->SetOpacity(0.25f, 0), 0);
    std::vector<std::pair<float, uint32_t>> looks;
    // Each redraw is logged with its opacity and time: full while pressed, then back to the 0.25
    // set above.
    root.onInvalid = [&] { looks.emplace_back(button->Opacity(), CTimer::Ticks()); };
    {
        sdltest::CScriptedInput script;
        script.Press(20, 20).Hold(3).Release().Begin();
        EXPECT_EQ(Press(button, OpacityButtonProc, C2iVector(10, 10)), 0);
    }
    ASSERT_EQ(root.sent.size(), 1u);
    EXPECT_EQ(root.sent[0].kind, CUIMessage::kCommand);
    EXPECT_EQ(root.sent[0].flags, CUIMessage::kBroadcast);
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0].first, 1.0f);
    EXPECT_EQ(looks[1].first, 0.25f);
    // Even a short click leaves the pressed look standing for at least two ticks.
    EXPECT_GE(looks[1].second - looks[0].second, 2u);
}

TEST_F(StandardProcsTest, PushButtonsReleasedOutsideSendNothingAndToggleTheLook)
{
    auto* button = Add<CCoElement>(CiRect(10, 10, 30, 50));
    ASSERT_EQ(button->SetSolidFill(1, 0), 0);
    ASSERT_EQ(button->SetOpacity(0.25f, 0), 0);
    std::vector<float> looks;
    root.onInvalid = [&] { looks.push_back(button->Opacity()); };
    {
        // The edge itself is outside: inside is strict.
        CTimeline input(C2iVector(20, 20),
            {{100, C2iVector(10, 20)}, {200, C2iVector(30, 20)}, {300, C2iVector(80, 80)}, {400, kUp}});
        EXPECT_EQ(Press(button, OpacityButtonProc, C2iVector(10, 10)), 0);
    }
    EXPECT_TRUE(root.sent.empty());
    // The press gives 1, the left edge at x = 10 gives 0.25, (30, 20) inside gives 1 again and
    // (80, 80) gives 0.25. The release out there adds no further redraw.
    EXPECT_EQ(looks, (std::vector<float> {1.0f, 0.25f, 1.0f, 0.25f}));
}

TEST_F(StandardProcsTest, PillButtonsPressBlackAndRestoreTheirColours)
{
    auto* pill = Add<CCoElement>(CiRect(10, 10, 30, 50));
    const CImVector glow(0xFF00FF00u);
    const CImVector fill(0xFF0000FFu);
    SetupPillButton(pill, &glow, &fill, 6.0f, 4, 2);
    std::vector<uint32_t> fills;
    // Both colours are joined with "or", so an entry is 0 only if fill and glow are both 0 at that
    // moment.
    root.onInvalid = [&] { fills.push_back(pill->FillColor().Get() | pill->GlowColor().Get()); };
    {
        sdltest::CScriptedInput script;
        script.Press(20, 20).Hold(2).Release().Begin();
        EXPECT_EQ(Press(pill, PillButtonProc, C2iVector(10, 10)), 0);
    }
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(fills.front(), 0u);
    EXPECT_EQ(pill->FillColor().Get(), 0xFF0000FFu);
    EXPECT_EQ(pill->GlowColor().Get(), 0xFF00FF00u);
    // The set-up keeps its numbers in general fields of the element: the corner radius in the
    // scaling, the glow row and the rim width in the user data.
    EXPECT_EQ(pill->Scaling().x, 6.0f);
    EXPECT_EQ(pill->UserData0(), 4);
    EXPECT_EQ(pill->UserData1(), 2);
    ASSERT_EQ(root.sent.size(), 1u);
    EXPECT_EQ(root.sent[0].flags, CUIMessage::kBroadcast);
}

TEST_F(StandardProcsTest, ReturnAndCancelKeysTakeOnlyTheirKeys)
{
    auto* button = Add<CImElement>(CiRect(10, 10, 30, 50));
    struct SCase {
        uint32_t key;
        bool control;
        bool returnActs;
        bool cancelActs;
    };
    // Key 13 works the return procedures and key 27 the cancel ones. Key 110 cancels only with
    // Control held, and Control with another key does nothing.
    const SCase cases[] = {
        {13, false, true, false},
        {27, false, false, true},
        {110, true, false, true},
        {110, false, false, false},
        {65, true, false, false},
    };
    for (const SCase& c : cases) {
        sdltest::CScriptedInput script;
        CPlatformData data(1, CPlatformData::kKeyDown, c.key, 0);
        data.SetMessage0(c.key);
        data.SetMessage1(c.key);
        px::HeadlessSetKeyDown(0x11, c.control);
        using SKeyCase = std::pair<CElement::FKey, bool>;
        for (const auto& [proc, acts] : {SKeyCase {OpacityButtonReturnKeyProc, c.returnActs},
                 SKeyCase {ImageButtonReturnKeyProc, c.returnActs},
                 SKeyCase {OpacityButtonCancelKeyProc, c.cancelActs},
                 SKeyCase {ImageButtonCancelKeyProc, c.cancelActs}}) {
            // The log is emptied for each procedure, so the size below counts the messages of one
            // call only.
            root.sent.clear();
            CElement* hit = nullptr;
            EXPECT_EQ(proc(button, hit, data), 0);
            EXPECT_EQ(root.sent.size(), acts ? 1u : 0u) << c.key << " control " << c.control;
            // The result is 0 whether or not the key was taken; the hit element is what tells the
            // two apart.
            EXPECT_EQ(hit, acts ? button : nullptr);
        }
    }
}

TEST_F(StandardProcsTest, RefusedScrubsHideNothingAndSendNoStep)
{
    auto* e = Add<CElement>(CiRect(10, 10, 30, 50));
    // Any answer but 0 refuses the drag. The log then holds the start alone, with neither a step
    // nor an end, although the cursor moves 20 to the right.
    root.dragAnswer = 24;
    sdltest::CScriptedInput script;
    script.Press(20, 20).Move(40, 20).Hold(2).Release().Begin();
    EXPECT_EQ(Press(e, ScrubXProc, C2iVector(10, 10)), 0);
    ASSERT_EQ(root.sent.size(), 1u);
    EXPECT_EQ(root.sent[0].kind, CUIMessage::kDragBegin);
    EXPECT_FALSE(CAppl::Appl()->PointerHidden());
}

TEST_F(StandardProcsTest, ScrubsReportTheMoveSinceThePressAndPinThePointer)
{
    auto* e = Add<CElement>(CiRect(10, 10, 30, 50));
    {
        // The move stays until a step has reported it: it is pinned back at once, so exactly one.
        CTimeline input(C2iVector(20, 20), {{100, C2iVector(27, 20), &root.moveSeen}, {300, kUp}});
        EXPECT_EQ(Press(e, ScrubXProc, C2iVector(10, 10)), 0);
    }
    ASSERT_GE(root.sent.size(), 4u);
    EXPECT_EQ(root.sent.front().kind, CUIMessage::kDragBegin);
    EXPECT_EQ(root.sent.front().p1, C2iVector(20, 20));
    EXPECT_EQ(root.sent.back().kind, CUIMessage::kDragEnd);
    int moves = 0;
    int still = 0;
    // Leaves out the first and last entries, the start and end of the drag, which are checked
    // above.
    for (size_t i = 1; i + 1 < root.sent.size(); ++i) {
        const SSent& s = root.sent[i];
        EXPECT_EQ(s.kind, CUIMessage::kDragStep);
        EXPECT_EQ(s.p1, C2iVector(0, 0));
        // The cursor went from x = 20 to 27, so the step reports 7. The pointer is then put back
        // to the press point, and the steps after it report 0 again.
        if (s.p2 == C2iVector(7, 0)) {
            ++moves;
        } else {
            EXPECT_EQ(s.p2, C2iVector(0, 0));
            ++still;
        }
    }
    EXPECT_EQ(moves, 1);
    EXPECT_GE(still, 2);
    int32_t x = 0;
    int32_t y = 0;
    px::HeadlessCursor(x, y);
    // The pointer ends where it was pressed, and it is visible again.
    EXPECT_EQ(C2iVector(x, y), C2iVector(20, 20));
    EXPECT_FALSE(CAppl::Appl()->PointerHidden());
}

TEST_F(StandardProcsTest, ADoubleClickIsTakenOnceWithinTheTime)
{
    // Static, because the clock is a plain function and its lambda can't capture a local.
    static uint32_t now = 100000;
    CTimer::SetClock([]() { return now; });
    int a = 0;
    int b = 0;
    EXPECT_FALSE(IsDoubleClick(&a));
    now += 400;
    // The second click, 400 ms later, makes the pair and uses it up, so a third at the same moment
    // is a first click again.
    EXPECT_TRUE(IsDoubleClick(&a));
    EXPECT_FALSE(IsDoubleClick(&a));
    now += 600;
    EXPECT_FALSE(IsDoubleClick(&a));
    EXPECT_FALSE(IsDoubleClick(&b));
    // The click on the other target in between breaks the pair, though no time has passed.
    EXPECT_FALSE(IsDoubleClick(&a));
    CTimer::SetClock(nullptr);
}

} // namespace

namespace {

// Takes a point in the element's own coordinates, maps it to the image's rows and columns, and
// gives 0 if the pixels can't be reached.
uint32_t PixelAt(CImage& image, int32_t x, int32_t y)
{
    const C2iVector p = image.LogicalToActive(C2iVector(x, y));
    const CiRect total = image.TotalArea();
    CImNavigator nav(&image, &total);
    return nav.IsValid() ? nav.Row(uint32_t(p.y))[p.x].Get() : 0;
}

// The origin is moved so that (0, 0) lies a margin inside the image. A 60 by 40 image with margin
// 10 covers x from -10 to 49 and y from -10 to 29, which leaves 10 pixels around a 40 by 20 pill.
std::unique_ptr<CImage> White(uint32_t width, uint32_t height, int32_t margin)
{
    auto image
        = std::make_unique<CImage>(CImCreation(CApplCore::appl_->SpoolEnv(), width, height), CImParms());
    image->SetIVs(0xFFFFFFFFu);
    image->SetLogicalOrigin(C2iVector(-margin, -margin));
    return image;
}

// Shift 0 picks the byte that is full in the fill colour below, and shift 8 the one that is full
// in the glow.
uint32_t Channel(uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFF;
}

} // namespace

TEST_F(StandardProcsTest, PillsDrawFillRimAndAShadowOutsideWhatTheyCover)
{
    // 40 wide, 20 high, corner radius 6, rim 3, glow above row 4.
    auto* pill = Add<CCoElement>(CiRect(10, 10, 30, 50));
    const CImVector glow(0xFF00FF00u);
    const CImVector fill(0xFF0000FFu);
    SetupPillButton(pill, &glow, &fill, 6.0f, 4, 3);
    ASSERT_EQ(pill->SetOpacity(0.5f, 0), 0);
    ASSERT_EQ(pill->SetGlowData(CShadowData(C2iVector(0, 0), 0, 1.0f, CShadowData::kStyleGlow), 0), 0);
    ASSERT_EQ(pill->SetShadowData(CShadowData(C2iVector(0, 0), 3, 1.0f, CShadowData::kStyleShadow), 0), 0);
    ASSERT_EQ(pill->SetHasShadow(1, 0), 0);
    // The layer passed to the renderer chooses what it draws: 1 the shadow, 2 the body.
    ASSERT_EQ(pill->SetShadowLayer(1, 0), 0);
    ASSERT_EQ(pill->SetFillLayer(2, 0), 0);
    ASSERT_EQ(pill->SetupDeltasForShadow(0), 0);

    auto body = White(60, 40, 10);
    ASSERT_EQ(PillButtonRenderProc(pill, 2, body.get()), 0);
    // Row 12 is below the glow row and clear of the rim, so only the fill is here. At half opacity
    // over white its empty channels come to about 127.
    const uint32_t inside = PixelAt(*body, 20, 12);
    // The image starts with a top byte of 255 and drawing leaves 0, so this byte tells a drawn
    // pixel from an untouched one.
    EXPECT_EQ(inside >> 24, 0u);
    EXPECT_EQ(Channel(inside, 0), 255u);
    EXPECT_NEAR(double(Channel(inside, 16)), 127.0, 2.0);
    // One pixel in from the left edge lies within the rim of 3 and shows the glow colour, nearly
    // solid in spite of the half opacity.
    const uint32_t rim = PixelAt(*body, 1, 10);
    EXPECT_EQ(rim >> 24, 0u);
    EXPECT_EQ(Channel(rim, 8), 255u);
    EXPECT_LT(Channel(rim, 16), 40u);
    const uint32_t top = PixelAt(*body, 20, 1);
    EXPECT_EQ(Channel(top, 8), 255u);
    EXPECT_LT(Channel(top, 0), 40u);
    // The corner is about 8.5 from the centre of its rounding at (6, 6), more than the radius of
    // 6, so it stays white.
    EXPECT_EQ(PixelAt(*body, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*body, -3, 10), 0xFFFFFFFFu);

    // The shadow is drawn alone into a fresh image, so the body can't hide what it leaves out. The
    // points checked include the first and last pixel of the area kept clear, (3, 3) and (36, 16).
    auto shadow = White(60, 40, 10);
    ASSERT_EQ(PillButtonRenderProc(pill, 1, shadow.get()), 0);
    // ceil(6 (sqrt 2 - 1)) = 3: the location shrunk by 3 stays untouched.
    for (const C2iVector p : {C2iVector(3, 3), C2iVector(20, 10), C2iVector(36, 16)})
        EXPECT_EQ(PixelAt(*shadow, p.x, p.y), 0xFFFFFFFFu) << p.x << "," << p.y;
    // The pill takes rows 0 to 19, so row 20 is the first below it and is darkened; row 29, the
    // last of the image, is out of the shadow's reach.
    const uint32_t below = PixelAt(*shadow, 20, 20);
    EXPECT_EQ(below >> 24, 0u);
    EXPECT_LT(Channel(below, 16), 255u);
    EXPECT_EQ(PixelAt(*shadow, 20, 29), 0xFFFFFFFFu);
}
