// The platform layer driven by SDL events: the key path, focus, input queries, the queue questions,
// the desktop, the file dialogs and the cover.
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/canvas/Canvas.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// One send as a recorder saw it. The same message can appear several times, once for each kind of
// send it goes through; who tells apart recorders that share a log.
struct Seen {
    int32_t kind;
    uint32_t message;
    uint32_t wParam;
    C2iVector at;
    const void* who;
};

// A receiver of the application that notes every send into a shared log and answers as told.
class CRecorder {
public:
    // The object's address is its identity in the application's list, so a recorder must stay
    // where it is and must end while the same application is current. A recorder with priority 100
    // is told of a suspend before one with 200.
    explicit CRecorder(std::vector<Seen>& log, int32_t priority = 100)
        : m_log(log)
    {
        CAppl::Appl()->SubscribeToRCF(reinterpret_cast<intptr_t>(this), &CRecorder::Proc, priority);
    }
    ~CRecorder() { CAppl::Appl()->RemoveFromRCF(reinterpret_cast<intptr_t>(this)); }
    CRecorder(const CRecorder&) = delete;
    CRecorder& operator=(const CRecorder&) = delete;

    // Left empty, the recorder watches without taking anything: Proc then returns 0.
    std::function<int32_t(int32_t, CPlatformData&)> answer;

private:
    static int32_t Proc(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
    {
        auto* self = reinterpret_cast<CRecorder*>(identity);
        // Par0 holds a CReceiverData pointer, so it is cast to that type first; dynamic_cast then
        // sorts out the sends whose data is not a CPlatformData. Those are answered with 0 and not
        // logged.
        auto* data = dynamic_cast<CPlatformData*>(reinterpret_cast<CReceiverData*>(parms->Par0()));
        if (!data)
            return 0;
        const auto kind = int32_t(parms->Value());
        // Logged before the answer is worked out, so a message that gets taken is in the log as
        // well.
        self->m_log.push_back({kind, data->Message(), data->WParam(), data->PointerLoc(), self});
        return self->answer ? self->answer(kind, *data) : 0;
    }

    std::vector<Seen>& m_log;
};

// Events are pushed at the menu bar's window and lie in the queue until Dispatch delivers them to
// the receivers. Several tests query the application between the two on purpose, because some
// answers depend on what is still waiting.
class PlatformInput : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        appl = CPlatform::Appl();
        ASSERT_NE(appl, nullptr);
        ASSERT_TRUE(appl->HasVideo());
        bar = appl->AppMenuBar();
        ASSERT_NE(px::SdlWindowId(bar), 0u);
    }

    // The kind-1 sends of one message number.
    std::vector<Seen> Keys(uint32_t message) const
    {
        std::vector<Seen> out;
        for (const Seen& s : log)
            if (s.kind == CAppl::kRcvKey && s.message == message)
                out.push_back(s);
        return out;
    }

    CPlatform* appl = nullptr;
    px::Window bar = px::kNoWindow;
    std::vector<Seen> log;
};

TEST_F(PlatformInput, ATakenKeyDownDropsItsCharacterUnlessTheRemoveFlagIsCleared)
{
    for (const bool clear : {false, true}) {
        log.clear();
        // Local to the loop body, so it unsubscribes at the end of each pass; otherwise the first
        // recorder would still take the key in the second.
        CRecorder taker(log);
        taker.answer = [clear](int32_t kind, CPlatformData& data) {
            if (kind != CAppl::kRcvKey || data.Message() != px::kWmKeyDown)
                return 0;
            // The key is still taken, with 26; clearing the flag just lets its character through.
            if (clear)
                data.SetRemoveWmChar(0);
            return 26;
        };
        sdltest::PushKeyText(bar, SDLK_a, "a");
        appl->Dispatch();
        EXPECT_EQ(Keys(px::kWmKeyDown).size(), 1u);
        EXPECT_EQ(Keys(px::kWmChar).size(), clear ? 1u : 0u) << "clear " << clear;
    }
    // Only the character of the same keystroke (lParam) is dropped.
    log.clear();
    CRecorder taker(log);
    taker.answer = [](int32_t kind, CPlatformData& data) {
        return kind == CAppl::kRcvKey && data.Message() == px::kWmKeyDown ? 26 : 0;
    };
    // The lParams differ, 0x001E0001 against 0x002D0001, so 'x' does not count as the character of
    // the key-down that was taken, and it arrives.
    px::PostMsg(bar, px::kWmKeyDown, 0x41, 0x001E0001);
    px::PostMsg(bar, px::kWmChar, 'x', 0x002D0001);
    appl->Dispatch();
    ASSERT_EQ(Keys(px::kWmChar).size(), 1u);
    EXPECT_EQ(Keys(px::kWmChar)[0].wParam, uint32_t('x'));
}

// A quick chord: Control is down and up again before the key is handled. The key's handling learns
// that Control was held when it was typed; after it the state is what is held now.
TEST_F(PlatformInput, AKeyIsHandledWithTheModifiersHeldWhenItWasTyped)
{
    std::vector<std::pair<uint32_t, bool>> seen;
    CRecorder watcher(log);
    watcher.answer = [&](int32_t kind, CPlatformData& data) {
        if (kind == CAppl::kRcvKey && data.Message() == px::kWmKeyDown)
            seen.emplace_back(data.WParam(), appl->ControlDown() != 0);
        return 0;
    };
    // By the time Dispatch runs, all six events are in the queue and Control is up again. Handling
    // the 2 must still find it down, and handling the 3 must find it up, as the expected pairs
    // below show.
    sdltest::PushKey(bar, SDLK_LCTRL, true);
    sdltest::PushKey(bar, SDLK_2, true);
    sdltest::PushKey(bar, SDLK_2, false);
    sdltest::PushKey(bar, SDLK_LCTRL, false);
    sdltest::PushKey(bar, SDLK_3, true);
    sdltest::PushKey(bar, SDLK_3, false);
    appl->Dispatch();
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, bool>> {{0x11, true}, {'2', true}, {'3', false}}));
    EXPECT_FALSE(appl->ControlDown());
}

// The key goes to the receivers in two kinds of send. The kRcvKey one happens in both passes, so
// Keys finds one message each time; interception holds back the later kRcvOther one.
TEST_F(PlatformInput, ALoneAltIsSwallowedOnlyWhileInterceptAltIsSet)
{
    for (const bool intercept : {true, false}) {
        log.clear();
        appl->SetInterceptAlt(intercept);
        CRecorder watcher(log);
        sdltest::PushKey(bar, SDLK_LALT, true);
        sdltest::PushKey(bar, SDLK_LALT, false);
        appl->Dispatch();
        bool reached = false;
        for (const Seen& s : log)
            reached |= s.kind == CAppl::kRcvOther && s.message == px::kWmSysKeyDown && s.wParam == 0x12;
        EXPECT_EQ(reached, !intercept) << "intercept " << intercept;
        EXPECT_EQ(Keys(px::kWmSysKeyDown).size(), 1u);
    }
}

TEST_F(PlatformInput, KeysBecomeTheirVirtualKeysAndCharacters)
{
    // One keystroke and what must come of it. A modifier of 0 means none is held, a null text
    // means nothing is typed, and a charMessage of 0 means no character may arrive.
    struct Row {
        const char* name;
        SDL_Keycode modifier;
        SDL_Keycode key;
        const char* text;
        uint32_t down;
        uint32_t vk;
        uint32_t charMessage;
        uint32_t character;
    };
    // Shift changes the character but not the virtual key: A is 0x41 with and without it, while
    // the character turns from 'a' to 'A'. Return and Escape carry no text and still give the
    // characters 13 and 27.
    const Row rows[] = {
        {"A", 0, SDLK_a, "a", px::kWmKeyDown, 0x41, px::kWmChar, 'a'},
        {"Shift+A", SDLK_LSHIFT, SDLK_a, "A", px::kWmKeyDown, 0x41, px::kWmChar, 'A'},
        {"F5", 0, SDLK_F5, nullptr, px::kWmKeyDown, 116, 0, 0},
        {"keypad point", 0, SDLK_KP_PERIOD, ".", px::kWmKeyDown, 110, px::kWmChar, '.'},
        {"Return", 0, SDLK_RETURN, nullptr, px::kWmKeyDown, 13, px::kWmChar, 13},
        {"Escape", 0, SDLK_ESCAPE, nullptr, px::kWmKeyDown, 27, px::kWmChar, 27},
        {"Alt+F", SDLK_LALT, SDLK_f, "f", px::kWmSysKeyDown, 0x46, px::kWmSysChar, 'f'},
        // Typed text arrives in the system encoding, Windows-1252.
        {"e acute", 0, SDLK_e, "\xC3\xA9", px::kWmKeyDown, 0x45, px::kWmChar, 0xE9},
        {"euro sign", 0, SDLK_e, "\xE2\x82\xAC", px::kWmKeyDown, 0x45, px::kWmChar, 0x80},
    };
    CRecorder watcher(log);
    for (const Row& row : rows) {
        log.clear();
        if (row.modifier)
            sdltest::PushKey(bar, row.modifier, true);
        sdltest::PushKeyText(bar, row.key, row.text);
        sdltest::PushKey(bar, row.key, false);
        if (row.modifier)
            sdltest::PushKey(bar, row.modifier, false);
        appl->Dispatch();
        // The modifier's own key-down can arrive under the same message number, as Alt's does
        // before Alt+F, so the downs are narrowed to the row's virtual key. Characters are not
        // narrowed: exactly one may come in all.
        std::vector<Seen> downs;
        for (const Seen& s : Keys(row.down))
            if (s.wParam == row.vk)
                downs.push_back(s);
        EXPECT_EQ(downs.size(), 1u) << row.name;
        const std::vector<Seen> chars = row.charMessage ? Keys(row.charMessage) : std::vector<Seen>();
        if (row.charMessage) {
            ASSERT_EQ(chars.size(), 1u) << row.name;
            EXPECT_EQ(chars[0].wParam, row.character) << row.name;
        } else {
            EXPECT_TRUE(Keys(px::kWmChar).empty()) << row.name;
            EXPECT_TRUE(Keys(px::kWmSysChar).empty()) << row.name;
        }
    }
}

TEST_F(PlatformInput, CapsLockReportsItsToggleAndCommandIsControl)
{
    // Key 20 answers with the toggle and not with the key's position: it is true after a full
    // press and release and false after the next. The queries see pushed events without a
    // Dispatch.
    sdltest::PushKey(bar, SDLK_CAPSLOCK, true);
    sdltest::PushKey(bar, SDLK_CAPSLOCK, false);
    EXPECT_TRUE(appl->IsKeyDown(20));
    EXPECT_TRUE(appl->CapsLockDown());
    sdltest::PushKey(bar, SDLK_CAPSLOCK, true);
    sdltest::PushKey(bar, SDLK_CAPSLOCK, false);
    EXPECT_FALSE(appl->IsKeyDown(20));
    for (const bool down : {true, false}) {
        sdltest::PushKey(bar, SDLK_LCTRL, down);
        EXPECT_EQ(appl->ControlDown(), down);
        EXPECT_EQ(appl->CommandDown(), appl->ControlDown());
    }
    appl->Dispatch();
}

TEST_F(PlatformInput, AKeyOrButtonReleasedAfterItsWindowIsGoneIsUp)
{
    // A pop-up menu closed by the key going down (Escape) or while the button is held: the release
    // names a window that no longer exists.
    px::RegisterWindowClass("gone window", &px::DefWindowProc);
    const struct {
        const char* name;
        uint32_t key;
        std::function<void(px::Window)> press;
        SDL_Event release;
    } rows[] = {
        {"escape", px::kKeyEscape, [](px::Window w) { sdltest::PushKey(w, SDLK_ESCAPE, true); },
            [] {
                SDL_Event e {};
                e.type = SDL_KEYUP;
                e.key.keysym.sym = SDLK_ESCAPE;
                return e;
            }()},
        {"left button", px::ButtonKey(0),
            [](px::Window w) { sdltest::PushButton(w, SDL_BUTTON_LEFT, true, 2, 2); },
            [] {
                SDL_Event e {};
                e.type = SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = SDL_RELEASED;
                return e;
            }()},
    };
    for (const auto& row : rows) {
        const px::Window window
            = px::CreateWin("gone window", "menu", 10, 10, 40, 30, true, true, px::kNoWindow);
        ASSERT_NE(px::SdlWindowId(window), 0u) << row.name;
        // The table was filled before the window existed, so its release event carries no window
        // id. The id is written into a copy now, while the window is still there to ask.
        SDL_Event release = row.release;
        (release.type == SDL_KEYUP ? release.key.windowID : release.button.windowID)
            = px::SdlWindowId(window);
        row.press(window);
        EXPECT_TRUE(appl->IsKeyDown(row.key)) << row.name;
        ASSERT_TRUE(px::DestroyWin(window)) << row.name;
        ASSERT_EQ(SDL_PushEvent(&release), 1) << SDL_GetError();
        // Asked before Dispatch: the key state has to follow the release at once, though the
        // window it names is gone.
        EXPECT_FALSE(appl->IsKeyDown(row.key)) << row.name;
        appl->Dispatch();
    }
    px::UnregisterWindowClass("gone window");
}

// A key-down that closed something spends its stroke: the character made of it, its repeats (with
// their text) and its release reach no receiver, whether they were queued with it or come later.
// Another key typed meanwhile, and the next stroke of the same key, arrive whole.
TEST_F(PlatformInput, ASpentKeyStrokeReachesNoReceiverUpToItsRelease)
{
    // Arms closer for one key-down. Without it the B stroke and the next stroke of the same key
    // would be spent too.
    bool spend = true;
    CRecorder closer(log);
    closer.answer = [&spend](int32_t kind, CPlatformData& data) {
        if (kind == CAppl::kRcvKey && data.Message() == px::kWmKeyDown && spend) {
            spend = false;
            px::SpendKeyStroke(data.WParam());
        }
        // Answering 0 leaves the key-down itself untaken, so it goes on to the other receivers and
        // is counted once; the rest of the stroke is what gets stopped.
        return 0;
    };
    // Each message nobody takes ends with the send to the other receivers, once.
    const auto count = [this](uint32_t message, uint32_t wParam) {
        int32_t n = 0;
        for (const Seen& s : log)
            n += s.kind == CAppl::kRcvOther && s.message == message && s.wParam == wParam ? 1 : 0;
        return n;
    };
    const struct {
        const char* name;
        SDL_Keycode key;
        const char* text;
        uint32_t vk;
        uint32_t character;
        // Whether the repeat, its text, the B stroke and the release are pushed before the
        // Dispatch that spends the key or after it.
        bool restQueued;
    } rows[] = {
        {"Escape, the rest queued with it", SDLK_ESCAPE, nullptr, px::kKeyEscape, 0x1B, true},
        {"Escape, the rest coming later", SDLK_ESCAPE, nullptr, px::kKeyEscape, 0x1B, false},
        {"a letter with text, the rest coming later", SDLK_a, "a", 0x41, 'a', false},
    };
    for (const auto& row : rows) {
        log.clear();
        spend = true;
        // B is pressed and released between the repeat and the release of the spent key, so that
        // key's stroke is still open while B passes.
        const auto rest = [&row, this] {
            sdltest::PushKey(bar, row.key, true, true);
            if (row.text)
                sdltest::PushText(bar, row.text);
            sdltest::PushKeyText(bar, SDLK_b, "b");
            sdltest::PushKey(bar, SDLK_b, false);
            sdltest::PushKey(bar, row.key, false);
        };
        sdltest::PushKeyText(bar, row.key, row.text);
        if (row.restQueued)
            rest();
        appl->Dispatch();
        if (!row.restQueued) {
            rest();
            appl->Dispatch();
        }
        // The release is kept from the receivers but still has to reach the key state, or the key
        // would look held.
        EXPECT_FALSE(appl->IsKeyDown(row.vk)) << row.name;
        EXPECT_EQ(count(px::kWmKeyDown, row.vk), 1) << row.name;
        EXPECT_EQ(count(px::kWmChar, row.character), 0) << row.name;
        EXPECT_EQ(count(px::kWmKeyUp, row.vk), 0) << row.name;
        EXPECT_EQ(count(px::kWmKeyDown, 0x42), 1) << row.name;
        EXPECT_EQ(count(px::kWmChar, 'b'), 1) << row.name;
        EXPECT_EQ(count(px::kWmKeyUp, 0x42), 1) << row.name;

        // spend is false by now, so nothing spends this stroke: its down, character and release
        // each arrive once, which shows that the release above ended the earlier spending.
        log.clear();
        sdltest::PushKeyText(bar, row.key, row.text);
        sdltest::PushKey(bar, row.key, false);
        appl->Dispatch();
        EXPECT_EQ(count(px::kWmKeyDown, row.vk), 1) << row.name;
        EXPECT_EQ(count(px::kWmChar, row.character), 1) << row.name;
        EXPECT_EQ(count(px::kWmKeyUp, row.vk), 1) << row.name;
    }
}

TEST_F(PlatformInput, FocusToAnotherProgramSuspendsOnceAndResumesBackwards)
{
    std::vector<Seen> all;
    CRecorder first(all, 100);
    CRecorder second(all, 200);
    // Lists the suspends and resumes seen since the last call and empties the log, so each check
    // below covers just the events pushed after the one before.
    const auto switches = [&all] {
        std::vector<std::pair<int32_t, const void*>> out;
        for (const Seen& s : all)
            if (s.kind == CAppl::kRcvSuspend || s.kind == CAppl::kRcvResume)
                out.emplace_back(s.kind, s.who);
        all.clear();
        return out;
    };
    using Switches = std::vector<std::pair<int32_t, const void*>>;

    sdltest::PushWindowEvent(bar, SDL_WINDOWEVENT_FOCUS_LOST);
    appl->Dispatch();
    // Suspend (3) goes through the receivers from priority 100 to 200 and resume (4) comes back
    // the other way, so the receiver suspended last is the first to resume.
    EXPECT_EQ(switches(), (Switches {{3, &first}, {3, &second}}));
    EXPECT_FALSE(appl->IsFrontProcess());
    // The same state again, from SDL or as a record, sends nothing.
    sdltest::PushWindowEvent(bar, SDL_WINDOWEVENT_FOCUS_LOST);
    px::PostMsg(appl->AppWindow(), px::kWmActivateApp, 0, 0);
    appl->Dispatch();
    EXPECT_TRUE(switches().empty());

    // In the background keys and buttons answer false.
    sdltest::PushKey(bar, SDLK_ESCAPE, true);
    EXPECT_FALSE(appl->EscapeDown());
    // The layer goes on tracking the key in the background; it is the application that answers
    // false for it. That is why EscapeDown turns true at the end without another press.
    EXPECT_TRUE(px::HeadlessKeyDown(px::kKeyEscape));
    appl->Dispatch();
    all.clear();

    sdltest::PushWindowEvent(bar, SDL_WINDOWEVENT_FOCUS_GAINED);
    appl->Dispatch();
    EXPECT_EQ(switches(), (Switches {{4, &second}, {4, &first}}));
    EXPECT_TRUE(appl->IsFrontProcess());
    EXPECT_TRUE(appl->EscapeDown());
}

// The press that brings the program to the front also acts: it resumes the program first and then
// reaches the receivers, once.
TEST_F(PlatformInput, TheActivatingPressAlsoActs)
{
    std::vector<Seen> all;
    CRecorder first(all, 100);
    sdltest::PushWindowEvent(bar, SDL_WINDOWEVENT_FOCUS_LOST);
    appl->Dispatch();
    ASSERT_FALSE(appl->IsFrontProcess());
    all.clear();
    // No focus event announces the return: the press itself has to bring the resume, and ahead of
    // its own send.
    sdltest::PushButton(bar, SDL_BUTTON_LEFT, true, 3, 4);
    sdltest::PushButton(bar, SDL_BUTTON_LEFT, false, 3, 4);
    appl->Dispatch();
    std::vector<int32_t> kinds;
    for (const Seen& s : all)
        if (s.kind == CAppl::kRcvResume || s.kind == CAppl::kRcvButtonDown)
            kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<int32_t> {CAppl::kRcvResume, CAppl::kRcvButtonDown}));
    EXPECT_TRUE(appl->IsFrontProcess());
}

namespace {

// A drawn dialog that runs its own loop: it takes every key it is given, as its element tree does.
class CModalDialog : public CCanvas {
public:
    CModalDialog()
        : CCanvas(CiRect(10, 10, 50, 60), 1, kStylePopup, nullptr, 0)
    {
    }
    // Reached by characters as well as key-downs: the test finds one of each in keys. Returning 26
    // takes the message, so the receivers do not see it.
    int32_t HandleKeyDown(CPlatformData* data) override
    {
        keys.push_back(data->Message());
        return 26;
    }
    std::vector<uint32_t> keys;
};

} // namespace

// While a drawn modal dialog runs, its keys and typed text reach it alone, presses on the windows
// beneath it are refused with a beep, and presses on its own window go the usual way.
TEST_F(PlatformInput, ADrawnModalDialogTakesEveryKeyAndRefusesPressesBeneathIt)
{
    CRecorder watcher(log);
    CModalDialog dialog;
    ASSERT_TRUE(dialog.IsValid());
    // SetModalCanvas hands back the canvas that was modal before. It has to be put in again before
    // dialog, a local, is destroyed.
    CCanvas* const outer = CPlatform::SetModalCanvas(&dialog);
    const uint32_t beeps = px::BeepCount();
    sdltest::PushKeyText(bar, SDLK_a, "a");
    sdltest::PushButton(bar, SDL_BUTTON_LEFT, true, 3, 4);
    sdltest::PushButton(bar, SDL_BUTTON_LEFT, false, 3, 4);
    appl->Dispatch();
    EXPECT_EQ(dialog.keys, (std::vector<uint32_t> {px::kWmKeyDown, px::kWmChar}));
    EXPECT_TRUE(Keys(px::kWmKeyDown).empty());
    EXPECT_TRUE(Keys(px::kWmChar).empty());
    for (const Seen& s : log)
        EXPECT_NE(s.kind, CAppl::kRcvButtonDown);
    EXPECT_EQ(px::BeepCount(), beeps + 1);

    // Posted to the dialog's own window. The log has not been cleared since the refused press, so
    // the single press counted below is this one.
    px::PostMsg(dialog.DestWindow(), px::kWmLButtonDown, 0, px::PackPoint(5, 5));
    appl->Dispatch();
    size_t presses = 0;
    for (const Seen& s : log)
        presses += s.kind == CAppl::kRcvButtonDown ? 1 : 0;
    EXPECT_EQ(presses, 1u);
    EXPECT_EQ(CPlatform::SetModalCanvas(outer), &dialog);
}

TEST_F(PlatformInput, APressReachesTheReceiversWithItsSignedDesktopPoint)
{
    CRecorder watcher(log);
    tagRECT at;
    ASSERT_TRUE(px::WinRect(bar, at));
    // Points left of and above the window are negative, not 65,535 and more.
    for (const auto& [x, y] : {std::pair {10, 20}, std::pair {-5, -7}}) {
        log.clear();
        sdltest::PushButton(bar, SDL_BUTTON_LEFT, true, x, y);
        sdltest::PushButton(bar, SDL_BUTTON_LEFT, false, x, y);
        appl->Dispatch();
        std::vector<Seen> presses;
        for (const Seen& s : log)
            if (s.kind == CAppl::kRcvButtonDown)
                presses.push_back(s);
        ASSERT_EQ(presses.size(), 1u);
        // The window's corner plus the point in the window gives the desktop point: with a corner
        // at (100, 50), the press at (-5, -7) would be reported at (95, 43).
        EXPECT_EQ(presses[0].at, C2iVector(at.left + x, at.top + y));
        EXPECT_EQ(appl->PointerLoc(), C2iVector(at.left + x, at.top + y));
    }
}

TEST_F(PlatformInput, AWaitingClickMakesEitherButtonStillDownFalse)
{
    sdltest::PushButton(bar, SDL_BUTTON_LEFT, true, 1, 1);
    // The press already counts as down, but it is also a click still waiting in the queue, and
    // that makes the "still down" answer false. Dispatch takes the click out, and the same held
    // button then answers true.
    EXPECT_TRUE(appl->EitherButtonDown());
    EXPECT_FALSE(appl->EitherButtonStillDown());
    appl->Dispatch();
    EXPECT_TRUE(appl->EitherButtonStillDown());
    sdltest::PushButton(bar, SDL_BUTTON_LEFT, false, 1, 1);
    appl->Dispatch();
    // Released, with a new click waiting.
    sdltest::PushButton(bar, SDL_BUTTON_RIGHT, true, 1, 1);
    sdltest::PushButton(bar, SDL_BUTTON_RIGHT, false, 1, 1);
    EXPECT_FALSE(appl->EitherButtonStillDown());
    EXPECT_TRUE(appl->ButtonDownsInQueue());
}

TEST_F(PlatformInput, AScriptedDragTakesOneStepPerReadingWithoutRealTime)
{
    std::vector<C2iVector> seen;
    uint32_t elapsed = 0;
    {
        sdltest::CScriptedInput script;
        script.Press(10, 20).Move(15, 20).Move(30, 40).Release().Begin();
        const uint32_t start = script.Now();
        C2iVector at;
        // Each round reads the pointer, then the button: two steps.
        while (appl->TrackMouseDown(at))
            seen.push_back(at);
        // The call that returns false has still filled in the point, here (30, 40), where the
        // button was released. Without this line the last point would be lost.
        seen.push_back(at);
        EXPECT_EQ(script.Remaining(), 0u);
        // No real time passed: the scripted clock was read only by the script itself.
        elapsed = script.Now() - start;
    }
    EXPECT_EQ(seen, (std::vector<C2iVector> {C2iVector(15, 20), C2iVector(30, 40)}));
    EXPECT_LT(elapsed, 10u);
    EXPECT_FALSE(appl->ButtonDown());
}

TEST_F(PlatformInput, InterruptionInQueueDropsReleasesAndKeepsKeyDowns)
{
    sdltest::PushButton(bar, SDL_BUTTON_LEFT, false, 1, 1);
    // The question itself throws the waiting release away, so ProcessingPending below has nothing
    // left to report.
    EXPECT_FALSE(appl->InterruptionInQueue());
    EXPECT_FALSE(appl->ButtonDownsInQueue());
    EXPECT_FALSE(appl->ProcessingPending());

    sdltest::PushKey(bar, SDLK_ESCAPE, true);
    EXPECT_TRUE(appl->InterruptionInQueue());
    EXPECT_TRUE(appl->KeyDownsInQueue());
    px::Msg msg;
    // A key-down, by contrast, survives the questions: this look, told by its last argument not to
    // remove anything, still finds it after two of them.
    EXPECT_TRUE(px::PeekMsg(msg, px::kNoWindow, px::kWmKeyDown, px::kWmKeyDown, false));

    // A key release alone is thrown away.
    appl->FlushQueue();
    sdltest::PushKey(bar, SDLK_ESCAPE, false);
    EXPECT_FALSE(appl->KeyDownsInQueue());
    EXPECT_FALSE(appl->ProcessingPending());
}

TEST_F(PlatformInput, WaitClickReturnsAtOnceWithNothingToWaitFor)
{
    // The first calls below are made with no click waiting to end them, so the test insists on
    // having no real display.
    ASSERT_FALSE(px::RealDisplay());
    appl->WaitClick(true, true, true);
    appl->WaitClick(true, false, false);
    appl->WaitClick(false, false, false);
    // A waiting click is swallowed.
    std::vector<Seen> all;
    CRecorder watcher(all);
    sdltest::PushButton(bar, SDL_BUTTON_LEFT, true, 1, 1);
    sdltest::PushButton(bar, SDL_BUTTON_LEFT, false, 1, 1);
    appl->WaitClick(true, true, false);
    for (const Seen& s : all)
        EXPECT_NE(s.kind, CAppl::kRcvButtonDown);
}

TEST_F(PlatformInput, FileDialogsCancelledLeaveResultAndFolder)
{
    const std::string folderPath = std::filesystem::temp_directory_path().string() + "/";
    // The process id keeps test programs that run at the same time from using the same file. The
    // file has to exist for PutFile to report exists as true.
    const std::string chosen = folderPath + "t55-dialog-" + std::to_string(::getpid()) + ".txt";
    std::FILE* f = std::fopen(chosen.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    CFileSp result("/nowhere/before.txt");
    CFileSp folder("/nowhere/");
    uint8_t exists = true;
    // A null answer stands for Cancel. An answer serves one dialog, so a new one is queued before
    // each call that needs it.
    CPlatform::QueueFileAnswer(nullptr);
    EXPECT_EQ(appl->GetFile(result, folder, "", "Open", nullptr), 24);
    // Without a drawn dialog installed and no answer queued, the dialog is cancelled.
    const CPlatform::FileDialogProvider drawn = CPlatform::FileDialogProviderInstalled();
    // The provider is shared by the whole program, so it is put back right after the call; later
    // tests would otherwise find no drawn dialog.
    CPlatform::SetFileDialogProvider(nullptr);
    EXPECT_EQ(appl->GetFile(result, folder, "", "Open", nullptr), 24);
    CPlatform::SetFileDialogProvider(drawn);
    CPlatform::QueueFileAnswer(nullptr);
    EXPECT_EQ(appl->PutFile(result, exists, folder, "", "Save", "x"), 24);
    // exists began as true: a cancelled save turns it false, though the result and the folder stay
    // as they were.
    EXPECT_FALSE(exists);
    EXPECT_STREQ(result.Name(), "/nowhere/before.txt");
    EXPECT_STREQ(folder.Name(), "/nowhere/");

    CPlatform::QueueFileAnswer(chosen.c_str());
    ASSERT_EQ(appl->GetFile(result, folder, "", "Open", nullptr), 0);
    EXPECT_EQ(std::string(result.Name()), chosen);
    EXPECT_EQ(std::string(folder.Name()), folderPath);
    CPlatform::QueueFileAnswer(chosen.c_str());
    ASSERT_EQ(appl->PutFile(result, exists, folder, "", "Save", nullptr), 0);
    EXPECT_TRUE(exists);
    std::filesystem::remove(chosen);
}

TEST_F(PlatformInput, TheMenuBarWindowIsAnSdlWindowWithTheTitle)
{
    SDL_Window* window = SDL_GetWindowFromID(px::SdlWindowId(bar));
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), appl->Name());
    // The application's main window exists for the platform layer alone: the id 0 says that no SDL
    // window belongs to it, unlike the menu bar.
    EXPECT_EQ(px::SdlWindowId(appl->AppWindow()), 0u);
}

TEST_F(PlatformInput, NotifyErrorCutsLongTextsTo255Characters)
{
    const std::string text(400, 'e');
    testing::internal::CaptureStderr();
    appl->NotifyError(text.c_str());
    appl->NotifyError(nullptr);
    // The 400 characters come out as 255 and a line end, and the null text as an empty line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(255, 'e') + "\n\n");
    EXPECT_EQ(appl->OsModality(), 0u);
}

TEST_F(PlatformInput, AnAnswererTakesEveryMessageBoxWithItsCaptionAndText)
{
    std::vector<std::pair<std::string, std::string>> told;
    std::vector<uint32_t> modality;
    // The lambda refers to told and modality, which are locals, so it has to be taken out again
    // before the test returns; the empty answerer set below does that and sends later texts to
    // standard error.
    px::SetMessageAnswerer([this, &told, &modality](const std::string& caption, const std::string& text) {
        modality.push_back(appl->OsModality());
        told.emplace_back(caption, text);
    });
    testing::internal::CaptureStderr();
    appl->NotifyError("Caf\xE9 closed");
    px::MessageBox(nullptr, nullptr);
    px::SetMessageAnswerer({});
    appl->NotifyError("to standard error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to standard error\n");
    ASSERT_EQ(told.size(), 2u);
    // The system encoding's text reaches the answerer as UTF-8.
    EXPECT_EQ(told[0].first, appl->Name());
    EXPECT_EQ(told[0].second, "Caf\xC3\xA9 closed");
    EXPECT_EQ(told[1], std::make_pair(std::string(), std::string()));
    // The program's error box waits modally for the answer.
    EXPECT_EQ(modality[0], 1u);
    EXPECT_EQ(appl->OsModality(), 0u);
}

TEST_F(PlatformInput, TheBeepIsSilentAndCounted)
{
    // The counter runs on from test to test, so the difference is what gets checked.
    const uint32_t before = px::BeepCount();
    PelixBeep_();
    PelixBeep_();
    EXPECT_EQ(px::BeepCount(), before + 2);
}

TEST_F(PlatformInput, TheDesktopIsAtLeast800By600)
{
    const tagRECT small {0, 0, 640, 480};
    px::SetWorkArea(&small);
    // CiRect takes top, left, bottom, right, while tagRECT starts with left: 640 by 480 grows to
    // 800 wide and 600 high, written (0, 0, 600, 800). The larger area is taken over as it is,
    // with its corner at top 20, left 10.
    EXPECT_EQ(appl->PelixDesktop(), CiRect(0, 0, 600, 800));
    const tagRECT large {10, 20, 1930, 1100};
    px::SetWorkArea(&large);
    EXPECT_EQ(appl->PelixDesktop(), CiRect(20, 10, 1100, 1930));
    EXPECT_EQ(appl->MenuBarRect(), CiRect(20, 10, 20 + int32_t(appl->MenuBarHeight()) + 2, 1930 + 10));
}

// An application whose cover can be made and destroyed by the test.
class CCoverAppl : public CPlatform {
public:
    using CAppl::CreateCover;
    using CAppl::DestroyCover;
};

TEST_F(PlatformInput, ControlSpaceShowsTheCoverOverTheDesktopAndHidesItAgain)
{
    const appltest::CApplScope scope;
    CCoverAppl app;
    ASSERT_TRUE(app.Create(appltest::Parms("Cover test")));
    // The test calls CreateCover and DestroyCover by hand because it does not go through Run,
    // which would call them as hooks.
    app.CreateCover();
    ASSERT_NE(app.PelixCover(), nullptr);
    const tagRECT small {0, 0, 640, 480};
    px::SetWorkArea(&small);
    for (const bool covered : {true, false}) {
        sdltest::PushKey(app.AppMenuBar(), SDLK_LCTRL, true);
        sdltest::PushKeyText(app.AppMenuBar(), SDLK_SPACE, " ");
        // Control is asked while the key is handled: it is still held then.
        app.Dispatch();
        // Letting both keys go leaves nothing held at the end of the pass, so the second Control
        // with Space starts as a new stroke and takes the cover away.
        sdltest::PushKey(app.AppMenuBar(), SDLK_SPACE, false);
        sdltest::PushKey(app.AppMenuBar(), SDLK_LCTRL, false);
        app.Dispatch();
        EXPECT_EQ(app.Covered(), covered);
    }
    EXPECT_EQ(app.PelixCover()->Destination(), CiRect(0, 0, 600, 800));
    app.DestroyCover();
    // Takes the work area out again, so that later tests do not inherit the one of 640 by 480.
    px::SetWorkArea(nullptr);
}

} // namespace
