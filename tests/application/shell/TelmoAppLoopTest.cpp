#include "application/shell/TelmoApp.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/SaveChanges.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/render/passes/RenderHooks.h"
#include "application/scene/document/Selection.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/shell/ShellRenderHooks.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuBar.h"
#include "application/ui/ScrollingMenu.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PlatformParms.h"
#include "framework/windowing/application/ReceiverData.h"
#include "platform/HeadlessInput.h"
#include "platform/MenuBar.h"
#include "platform/WindowFocus.h"
#include "platform/WindowSystem.h"
#include "tests/application/materials/picture/PictureListGuard.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using appltest::CApplScope;
using appltest::CUserFolder;

namespace {

// The program's application for one test, marked running as inside its loop.
class CLoopApp : public CTelmoApp {
public:
    explicit CLoopApp(const CPlatformParms& parms)
        : CTelmoApp(parms)
    {
    }
    void StartRunning() { SetRunning_(true); }
};

uint32_t s_now = 1000;
uint32_t TestClock()
{
    return s_now;
}

class TelmoAppLoop : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        m_scope = std::make_unique<CApplScope>();
        m_previousHooks = InstallRenderHooks(SRenderHooks());
        const CApplParms sizes = CApplParms::Default(CTelmoApp::kName);
        // The bar window carries the menus, as in the program.
        const CPlatformParms parms(CTelmoApp::kName, sizes.ObjPoolSize(), sizes.SpObjPoolSize(),
            sizes.DataPoolSize(), nullptr, -1, 0, 1);
        m_app = std::make_unique<CLoopApp>(parms);
        ASSERT_TRUE(m_app->IsValid());
        m_app->StartRunning();
        m_bar = m_app->AppMenuBar();
        sdltest::ResetLayer();
    }
    void TearDown() override
    {
        m_app.reset();
        InstallRenderHooks(m_previousHooks);
        m_scope.reset();
        CTimer::SetClock(nullptr);
        sdltest::LayerTest::TearDown();
    }

    bool Waiting(uint32_t message)
    {
        px::Msg msg;
        return px::PeekMsg(msg, px::kNoWindow, message, message, false);
    }

    CUserFolder m_user;
    std::unique_ptr<CApplScope> m_scope;
    SRenderHooks m_previousHooks;
    std::unique_ptr<CLoopApp> m_app;
    px::Window m_bar = px::kNoWindow;
};

TEST_F(TelmoAppLoop, QuitAndCloseEventsRunTheQuitCommand)
{
    const std::vector<void (*)(px::Window)> events = {
        [](px::Window) { sdltest::PushQuit(); },
        [](px::Window bar) { sdltest::PushWindowEvent(bar, SDL_WINDOWEVENT_CLOSE); },
    };
    for (size_t i = 0; i < events.size(); ++i) {
        m_app->StartRunning();
        // Refused while a modal dialog is open: the run goes on and the event is used up.
        m_app->PaletteManager().CmdFunction().SetModalityLevel(1);
        events[i](m_bar);
        m_app->Heartbeat({.dispatch = true, .pointer = true, .systemQueue = true});
        EXPECT_TRUE(m_app->IsRunning()) << i;
        m_app->PaletteManager().CmdFunction().SetModalityLevel(0);
        events[i](m_bar);
        m_app->Heartbeat({.dispatch = true, .pointer = true, .systemQueue = true});
        EXPECT_FALSE(m_app->IsRunning()) << i;
    }
}

// The program with its whole interface made on the built data folder, as with a display.
class TelmoAppWithPalettes : public TelmoAppLoop {
protected:
    void SetUp() override
    {
        TelmoAppLoop::SetUp();
        m_previousSpool = m_app->SpoolEnv();
        m_spool = std::make_unique<CSpoolEnv>();
        ASSERT_TRUE(m_spool->IsValid());
        m_app->SetSpoolEnv(m_spool.get());
        m_pictures.emplace();
        ASSERT_TRUE(PictureListGuard::Ready());
        ASSERT_EQ(CResourceEnv::CreateData(m_system, "system.dat", CFile::kPermRead), 0);
        m_app->SetResEnv(m_system);
        ResetPrefsBlock();
        Manager().SetFullInterface(true);
        ASSERT_EQ(Manager().CreatePalettes("data/"), 0);
    }
    void TearDown() override
    {
        static_cast<void>(Manager().DestroyPalettes());
        ResetPrefsBlock();
        m_app->SetResEnv(nullptr);
        delete m_system;
        m_pictures.reset();
        m_app->SetSpoolEnv(m_previousSpool);
        m_spool.reset();
        TelmoAppLoop::TearDown();
    }
    CPaletteManager& Manager() { return m_app->PaletteManager(); }
    int32_t Level() { return Manager().CmdFunction().ModalityLevel(); }
    void Chord(SDL_Keycode key);

private:
    CSpoolEnv* m_previousSpool = nullptr;
    std::unique_ptr<CSpoolEnv> m_spool;
    std::optional<PictureListGuard> m_pictures;
    CResourceEnv* m_system = nullptr;
};

TEST_F(TelmoAppWithPalettes, TheCloseBoxOverAChangedDocumentAsksOnceAndDontSaveEndsTheRun)
{
    CDocWindow* window = Manager().DocWindow();
    ASSERT_NE(window, nullptr);
    window->SetStateBits(CDocWindow::kFlagChanged, true);
    sdltest::PushWindowEvent(m_bar, SDL_WINDOWEVENT_CLOSE);
    m_app->Heartbeat({.dispatch = true, .pointer = true, .systemQueue = true});
    EXPECT_TRUE(m_app->IsRunning());
    CSaveChanges* question = Manager().SaveChanges();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->Visible());
    EXPECT_NE(window->Flags() & CDocWindow::kFlagQuitPending, 0u);
    EXPECT_EQ(Level(), 1);
    // A second close while the question shows changes nothing.
    sdltest::PushWindowEvent(m_bar, SDL_WINDOWEVENT_CLOSE);
    m_app->Heartbeat({.dispatch = true, .pointer = true, .systemQueue = true});
    EXPECT_TRUE(m_app->IsRunning());
    EXPECT_TRUE(question->Visible());
    EXPECT_EQ(Level(), 1);
    // Its key command answers "dont save": the run ends without saving.
    CPlatformData key(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 'D', 0);
    key.SetMessage0('D');
    key.SetMessage1('D');
    static_cast<void>(question->HandleKeyDown(&key));
    EXPECT_FALSE(question->Visible());
    EXPECT_EQ(question->Answer(), CSaveChanges::kDontSave);
    EXPECT_FALSE(m_app->IsRunning());
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
}

// The menus open showing what can act: the tracking of the bar's menus starts with kWmInitMenu,
// which brings the items up to date for the fresh document (no selection, nothing to undo).
TEST_F(TelmoAppWithPalettes, TheMenusOfAFreshDocumentOpenWithOnlyWhatCanActEnabled)
{
    CMenuBar& bar = Manager().MenuBar();
    ASSERT_GT(bar.Count(), 0u);
    bar.EnableAllItems(true);
    const auto enabled = [&](const char* code) {
        const uint32_t wanted = uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16
            | uint32_t(uint8_t(code[2])) << 8 | uint8_t(code[3]);
        for (uint32_t m = 0; m < bar.Count(); ++m) {
            CMenu& menu = *bar.Entries()[m];
            const CHolder hold(&menu);
            for (uint32_t i = 0; i < menu.Count(); ++i)
                if (menu.Entries()[i].m_command == wanted)
                    return (menu.Entries()[i].m_flags & CMenuItem::kItemDisabled) == 0 ? 1 : 0;
        }
        return -1;
    };
    px::PostMsg(m_bar, px::kWmInitMenu, 0, 0);
    m_app->Dispatch();
    for (const char* code : {"undo", "redo", "cut ", "copy", "cler", "dupl", "grup", "ugrp", "edit", "pste"})
        EXPECT_EQ(enabled(code), 0) << code;
    for (const char* code : {"open", "ndoc", "rndr", "crep"})
        EXPECT_EQ(enabled(code), 1) << code;
}

// A chord typed into the document window as the server sends it: Control down, the key down and up,
// Control up, all handled in one reading of the queue.
void TelmoAppWithPalettes::Chord(SDL_Keycode key)
{
    const auto window = px::Window(Manager().DocWindow()->DestWindow());
    sdltest::PushKey(window, SDLK_LCTRL, true);
    sdltest::PushKey(window, key, true);
    sdltest::PushKey(window, key, false);
    sdltest::PushKey(window, SDLK_LCTRL, false);
    m_app->Dispatch();
}

// Control+1 to 6 bring the create, edit, sky and fog, control, time and display palettes forward,
// shown and on top where they lie; Control+Tab hides all six and shows them again. The document is
// left as it was (Tab alone would step the selection).
TEST_F(TelmoAppWithPalettes, ControlDigitsBringAPaletteForwardAndControlTabHidesAndShowsThemAll)
{
    CDocWindow& doc = *Manager().DocWindow();
    static_cast<void>(doc.Show(false));
    for (uint32_t i = 0; i < 6; ++i)
        static_cast<void>(Manager().MainPalette(i)->Show(true));
    const auto middle = [](const CUIHostCanvas& palette) {
        tagRECT r {};
        EXPECT_TRUE(px::WinRect(px::Window(palette.DestWindow()), r));
        return std::pair<int32_t, int32_t>((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    struct Row {
        SDL_Keycode key;
        uint32_t palette; // its place among the main palettes
    };
    for (const Row row : {Row {SDLK_1, 1}, Row {SDLK_2, 2}, Row {SDLK_3, 3}, Row {SDLK_4, 0}, Row {SDLK_5, 5},
             Row {SDLK_6, 4}}) {
        CUIHostCanvas* palette = Manager().MainPalette(row.palette);
        ASSERT_NE(palette, nullptr);
        // Every other palette is raised over it first, then the document window.
        for (uint32_t i = 0; i < 6; ++i)
            if (i != row.palette)
                static_cast<void>(Manager().MainPalette(i)->Show(true));
        static_cast<void>(doc.Show(true));
        Chord(row.key);
        EXPECT_TRUE(palette->Visible()) << "key " << row.key;
        const auto [x, y] = middle(*palette);
        EXPECT_EQ(px::WindowFromPoint(x, y), px::Window(palette->DestWindow())) << "key " << row.key;
    }
    const uint32_t view = doc.ViewState();
    Chord(SDLK_TAB);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_FALSE(Manager().MainPalette(i)->Visible()) << "palette " << i;
    EXPECT_TRUE(Manager().PalettesHidden());
    EXPECT_TRUE(doc.Visible());
    Chord(SDLK_TAB);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(Manager().MainPalette(i)->Visible()) << "palette " << i;
    EXPECT_FALSE(Manager().PalettesHidden());
    EXPECT_EQ(doc.ViewState(), view);
    // A palette closed alone comes back with its chord.
    static_cast<void>(Manager().MainPalette(1)->Hide());
    Chord(SDLK_1);
    EXPECT_TRUE(Manager().MainPalette(1)->Visible());
}

// End and Home, which type no character, reach the time palette from the system's key events: the
// current time goes to the working range's end and back to its start.
TEST_F(TelmoAppWithPalettes, EndAndHomeFromTheSystemMoveTheCurrentTimeToTheRangeEnds)
{
    CDocWindow& doc = *Manager().DocWindow();
    static_cast<void>(doc.Show(true));
    for (uint32_t i = 0; i < 6; ++i)
        static_cast<void>(Manager().MainPalette(i)->Show(true));
    z3dCAnimManager& clock = doc.Document().Clock();
    const double duration = 4.0;
    clock.SetDuration(&duration);
    clock.SetRangeStartTime(1.0);
    clock.SetRangeEndTime(3.0);
    const auto window = px::Window(doc.DestWindow());
    struct Row {
        SDL_Keycode key;
        double time;
    };
    for (const Row row : {Row {SDLK_END, 3.0}, Row {SDLK_HOME, 1.0}}) {
        sdltest::PushKey(window, row.key, true);
        sdltest::PushKey(window, row.key, false);
        m_app->Dispatch();
        EXPECT_DOUBLE_EQ(clock.CurrentTime(), row.time) << "key " << row.key;
    }
}

// While a palette has the focus, a press on a selected object of the document window and a move
// with the button down drag the object: the press that activates the window acts as well.
TEST_F(TelmoAppWithPalettes, ADragStartedInTheDocumentWindowWhileAPaletteIsActiveMovesTheSelection)
{
    CDocWindow& doc = *Manager().DocWindow();
    static_cast<void>(doc.Show(false));
    doc.SetViewState(CDocWindow::kViewShown);
    CUIHostCanvas* palette = Manager().MainPalette(1);
    ASSERT_NE(palette, nullptr);
    static_cast<void>(palette->Show(true));
    CTelmo3dDocument& document = doc.Document();
    auto* ball = static_cast<C3dObject*>(C3dSphere::New());
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(document.ObjectSystem()->Register(ball), 0);
    ball->SetDefaults();
    ball->SetSize(C3dVector(2, 2, 2));
    ball->SetLinkPosition(C3dVector(0, 1, 0), false);
    ASSERT_EQ(doc.RebuildDocumentTables(true), 0);
    ASSERT_EQ(document.Selection().Clear(), 0);
    ASSERT_EQ(document.Selection().Add(ball, false), 0);
    doc.SetRedrawFlags(CDocWindow::kRedrawAll);
    ASSERT_EQ(doc.RedrawView(false), 0);

    // The palette is the active window.
    px::SetFocusWin(palette->DestWindow());
    sdltest::PushWindowEvent(px::Window(palette->DestWindow()), SDL_WINDOWEVENT_FOCUS_GAINED);
    m_app->Dispatch();
    ASSERT_EQ(px::FocusWin(), palette->DestWindow());

    // Above the centre, clear of the handles of the faces seen end-on.
    C2iVector view;
    doc.Draw().ProjectPoint(C3dVector(0, 1.6, 0), view);
    const C2iVector local = view + CDocWindow::InWindow(*doc.DocImage()).TopLeft();
    const C2iVector desk = doc.LocalToPelixDesktop(local);
    C3dVector before;
    ball->WorldPosition(before);
    {
        sdltest::CScriptedInput script;
        script.Press(desk.x, desk.y)
            .Hold(2)
            .Move(desk.x + 30, desk.y)
            .Hold(4)
            .Move(desk.x + 40, desk.y)
            .Hold(4);
        script.Release().Hold(2).Begin();
        sdltest::PushButton(px::Window(doc.DestWindow()), SDL_BUTTON_LEFT, true, local.x, local.y);
        m_app->Dispatch();
        EXPECT_EQ(script.Remaining(), 0u);
    }
    C3dVector after;
    ball->WorldPosition(after);
    EXPECT_GT(after.x, before.x + 0.1);
    EXPECT_TRUE(ball->IsSelected());
    EXPECT_FALSE(doc.Dragging());
}

// The window an Escape for a pop-up menu is typed into, while the menu runs its loop.
px::Window s_popupKeys = px::kNoWindow;

void TypeEscapeOnFirstTurn()
{
    if (s_popupKeys == px::kNoWindow)
        return;
    sdltest::PushKey(s_popupKeys, SDLK_ESCAPE, true);
    sdltest::PushKey(s_popupKeys, SDLK_ESCAPE, false);
    s_popupKeys = px::kNoWindow;
}

// Escape in the document window switches its view between the scene and the rendered picture. The
// Escape that closes a menu of the bar, a pop-up menu or a question goes no further: neither the
// character made of it nor its release reaches the document window under them, whichever of the
// windows has the keyboard; the view stays as it was. An Escape typed afterwards does reach it.
TEST_F(TelmoAppWithPalettes, TheEscapeThatClosesAMenuOrAQuestionLeavesTheDocumentViewAsItWas)
{
    CDocWindow& doc = *Manager().DocWindow();
    static_cast<void>(doc.Show(true));
    ASSERT_TRUE(m_app->ShowMenuBar());
    m_app->Dispatch();
    const auto docWindow = px::Window(doc.DestWindow());
    const auto escape = [](px::Window to) {
        sdltest::PushKey(to, SDLK_ESCAPE, true);
        sdltest::PushKey(to, SDLK_ESCAPE, false);
    };
    const auto openBarMenu = [&] {
        tagRECT title;
        ASSERT_TRUE(px::GetMenuItemRect(m_bar, px::GetMenu(m_bar), 0, title));
        tagPOINT at {(title.left + title.right) / 2, (title.top + title.bottom) / 2};
        px::ScreenToClient(m_bar, at);
        sdltest::PushMotion(m_bar, at.x, at.y);
        sdltest::PushButton(m_bar, SDL_BUTTON_LEFT, true, at.x, at.y);
        sdltest::PushButton(m_bar, SDL_BUTTON_LEFT, false, at.x, at.y);
        m_app->Dispatch();
        ASSERT_TRUE(px::MenuTracking());
    };
    // Each closes what it opened with an Escape typed into the document window, or else into the
    // window of what is open (the bar for its menus).
    const auto barMenuClosed = [&](bool inDocument) {
        escape(inDocument ? docWindow : m_bar);
        m_app->Dispatch();
        return !px::MenuTracking();
    };
    const auto popupClosed = [&](bool) {
        CScrollingMenu popup;
        EXPECT_TRUE(popup.AddEntry(1, "One"));
        EXPECT_TRUE(popup.AddEntry(2, "Two"));
        s_popupKeys = docWindow;
        CScrollingMenu::SetTurnHook(&TypeEscapeOnFirstTurn);
        int32_t chosen = -1;
        bool inSubmenu = false;
        const CScrollingMenu* in = popup.Track(
            intptr_t(docWindow), 40, 40, &chosen, 200, 0, CScrollingMenu::kOpenRight, 0, &inSubmenu);
        CScrollingMenu::SetTurnHook(nullptr);
        return in != nullptr && chosen == 0 && CScrollingMenu::OpenMenuDepth() == 0;
    };
    const auto questionClosed = [&](bool inDocument) {
        doc.SetStateBits(CDocWindow::kFlagChanged, true);
        sdltest::PushWindowEvent(m_bar, SDL_WINDOWEVENT_CLOSE);
        m_app->Heartbeat({.dispatch = true, .pointer = true, .systemQueue = true});
        CSaveChanges* question = Manager().SaveChanges();
        if (question == nullptr || !question->Visible())
            return false;
        escape(inDocument ? docWindow : px::Window(question->DestWindow()));
        m_app->Dispatch();
        return !question->Visible() && Level() == 0 && m_app->IsRunning();
    };
    const struct {
        const char* name;
        bool barMenu;
        std::function<bool(bool)> close;
        bool keysInDocument;
    } rows[] = {
        {"a menu of the bar, keys in the bar", true, barMenuClosed, false},
        {"a menu of the bar, keys in the document window", true, barMenuClosed, true},
        {"a pop-up menu, keys in the document window", false, popupClosed, true},
        {"the question before closing, keys in the question", false, questionClosed, false},
        {"the question before closing, keys in the document window", false, questionClosed, true},
    };
    for (const auto& row : rows) {
        doc.SetViewState(CDocWindow::kViewShown);
        const uint32_t view = doc.ViewState();
        if (row.barMenu)
            openBarMenu();
        EXPECT_TRUE(row.close(row.keysInDocument)) << row.name;
        m_app->Dispatch();
        EXPECT_EQ(doc.ViewState(), view) << row.name;
        // The next Escape is the document window's own.
        escape(docWindow);
        m_app->Dispatch();
        EXPECT_NE(doc.ViewState(), view) << row.name;
        escape(docWindow);
        m_app->Dispatch();
        EXPECT_EQ(doc.ViewState(), view) << row.name;
    }
}

TEST_F(TelmoAppLoop, TheRenderPollKeepsTheWindowsAliveButLeavesInputQueued)
{
    InstallRenderHooks();
    sdltest::PushKey(m_bar, SDLK_a, false);
    sdltest::PushText(m_bar, "x");
    sdltest::PushButton(m_bar, 1, false, 3, 3);
    sdltest::PushKey(m_bar, SDLK_ESCAPE, true);
    px::PostMsg(m_bar, px::kWmUser + 7, 0, 0);
    px::InvalidateWin(m_bar, nullptr);
    EXPECT_TRUE(RenderAbortRequested());
    // The windows got their other messages and paints.
    EXPECT_FALSE(Waiting(px::kWmUser + 7));
    tagRECT update;
    EXPECT_FALSE(px::UpdateRect(m_bar, update));
    for (const uint32_t input : {px::kWmKeyUp, px::kWmChar, px::kWmLButtonUp})
        EXPECT_TRUE(Waiting(input)) << input;
    EXPECT_FALSE(Waiting(px::kWmKeyDown));
}

TEST_F(TelmoAppLoop, NothingIsTakenWhileTheInterfaceIsModal)
{
    InstallRenderHooks();
    m_app->PaletteManager().CmdFunction().SetModalityLevel(1);
    sdltest::PushKey(m_bar, SDLK_ESCAPE, true);
    sdltest::PushButton(m_bar, 1, true, 3, 3);
    EXPECT_FALSE(RenderAbortRequested());
    EXPECT_TRUE(Waiting(px::kWmKeyDown));
    EXPECT_TRUE(Waiting(px::kWmLButtonDown));
    m_app->PaletteManager().CmdFunction().SetModalityLevel(0);
    EXPECT_TRUE(RenderAbortRequested());
}

TEST_F(TelmoAppLoop, MDuringARenderMinimisesAndTheRestoreBringsTheWindowsBack)
{
    InstallRenderHooks();
    sdltest::PushKey(m_bar, SDLK_m, true);
    EXPECT_FALSE(RenderAbortRequested());
    EXPECT_TRUE(px::WinMinimized(m_bar));
    EXPECT_FALSE(px::WinVisible(m_app->AppWindow()));
    EXPECT_TRUE(m_app->Minimized());
    sdltest::PushWindowEvent(m_bar, SDL_WINDOWEVENT_RESTORED);
    m_app->Heartbeat({.dispatch = true, .pointer = true});
    EXPECT_FALSE(px::WinMinimized(m_bar));
    EXPECT_TRUE(px::WinVisible(m_app->AppWindow()));
    EXPECT_FALSE(m_app->MenuBarHidden());
}

int32_t s_beats = 0;
uint32_t s_lastPulse = 0;
int32_t CountBeat(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    ++s_beats;
    s_lastPulse = uint32_t(parms->Par0());
    return 0;
}

TEST_F(TelmoAppLoop, OnlyTheFullHeartbeatRunsTheSubscribers)
{
    s_beats = 0;
    ASSERT_TRUE(m_app->SubscribeToHCF(intptr_t(&s_beats), &CountBeat));
    m_app->Heartbeat({.dispatch = true, .pointer = true, .systemQueue = true});
    m_app->Heartbeat({.dispatch = true, .pointer = true, .systemQueue = true});
    EXPECT_EQ(s_beats, 2);
    EXPECT_EQ(s_lastPulse, m_app->HBCurrentPulse());
    m_app->HeartbeatDuringRender();
    m_app->Heartbeat({.dispatch = true});
    EXPECT_EQ(s_beats, 2);
    EXPECT_TRUE(m_app->RemoveFromHCF(intptr_t(&s_beats)));
}

// What the key receivers were sent: the two receiver words, and the answer they give.
uintptr_t s_words[2] = {};
int32_t s_keyAnswer = 0;
int32_t TakeKey(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    if (parms->Value() != CAppl::kRcvKey)
        return 0;
    const auto* data = reinterpret_cast<const CReceiverData*>(parms->Par0());
    s_words[0] = data->Message0();
    s_words[1] = data->Message1();
    return s_keyAnswer;
}

TEST_F(TelmoAppLoop, KeysReachTheReceiversWithTheKeyCodeInBothWords)
{
    ASSERT_TRUE(m_app->SubscribeToRCF(intptr_t(&s_words), &TakeKey, 0));
    struct Case {
        uint32_t key;
        bool control;
        uintptr_t first;
        uintptr_t second;
    };
    // Control with a code below 32 keeps the words the dispatcher set.
    for (const Case c :
        {Case {'A', false, 'A', 'A'}, Case {0x08, false, 0x08, 0x08}, Case {'A', true, 'A', 'A'},
            Case {0x08, true, 7, 9}, Case {px::kKeyControl, true, px::kKeyControl, px::kKeyControl}}) {
        px::HeadlessSetKeyDown(px::kKeyControl, c.control);
        CPlatformData data(m_bar, px::kWmKeyDown, c.key, 1);
        data.SetMessage0(7);
        data.SetMessage1(9);
        s_keyAnswer = 0;
        EXPECT_EQ(m_app->DispatchKeyDown(data), 0) << c.key;
        EXPECT_EQ(s_words[0], c.first) << c.key;
        EXPECT_EQ(s_words[1], c.second) << c.key;
        EXPECT_EQ(data.Result(), 0);
        s_keyAnswer = kUITaken;
        EXPECT_EQ(m_app->DispatchKeyDown(data), kUITaken) << c.key;
        EXPECT_EQ(data.Result(), 1);
    }
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_TRUE(m_app->RemoveFromRCF(intptr_t(&s_words)));
}

TEST_F(TelmoAppLoop, TheMenuBarFollowsThePointerAfterAQuarterSecond)
{
    const tagRECT work {0, 0, 1024, 768};
    px::SetWorkArea(&work);
    CTimer::SetClock(&TestClock);
    m_app->SetAutoMenuBar(true);
    m_app->HideMenuBar();
    const auto beatAt = [&](int32_t x, int32_t y, uint32_t now) {
        s_now = now;
        px::HeadlessSetCursor(x, y);
        m_app->Heartbeat({});
    };
    // The top edge: shown once the pointer has rested there for more than 250 ms.
    beatAt(500, 0, 1000);
    beatAt(500, 0, 1250);
    EXPECT_TRUE(m_app->MenuBarHidden());
    beatAt(500, 0, 1251);
    EXPECT_FALSE(m_app->MenuBarHidden());
    tagRECT bar;
    ASSERT_TRUE(px::WinRect(m_bar, bar));
    EXPECT_EQ(bar.left, -px::kDialogFrame);
    EXPECT_EQ(bar.top, -px::kDialogFrame);
    EXPECT_EQ(bar.right - bar.left, 1024 + 2 * px::kDialogFrame);
    // Leaving the edge before the time is up starts the wait again.
    beatAt(500, 400, 2000);
    beatAt(500, 2, 2200);
    beatAt(500, 400, 2300);
    beatAt(500, 400, 2500);
    EXPECT_FALSE(m_app->MenuBarHidden());
    beatAt(500, 400, 2551);
    EXPECT_TRUE(m_app->MenuBarHidden());
    // Nothing moves it while a modal dialog is open.
    m_app->PaletteManager().CmdFunction().SetModalityLevel(1);
    beatAt(0, 300, 3000);
    beatAt(0, 300, 4000);
    EXPECT_TRUE(m_app->MenuBarHidden());
    EXPECT_TRUE(m_app->ShowMenuBar());
    EXPECT_TRUE(m_app->MenuBarHidden());
    m_app->PaletteManager().CmdFunction().SetModalityLevel(0);
}

TEST_F(TelmoAppLoop, TheErrorBoxTakesWhatFitsWithoutSplittingACharacter)
{
    // The text is Windows-1252 ("\xE9" one byte); it leaves as UTF-8 (two bytes each).
    std::string text;
    std::string utf8;
    for (int i = 0; i < 300; ++i) {
        text += "\xE9";
        utf8 += "\xC3\xA9";
    }
    testing::internal::CaptureStderr();
    m_app->NotifyError(text.c_str());
    m_app->NotifyError("short");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find(utf8.substr(0, 2 * 219) + "\n"), std::string::npos) << written;
    EXPECT_EQ(written.find(utf8.substr(0, 2 * 220)), std::string::npos);
    EXPECT_NE(written.find("short"), std::string::npos);
}

TEST_F(TelmoAppLoop, TheSaveDialogGivesTheNameTheTypesExtension)
{
    const std::string folder = m_user.Path() + "/";
    std::ofstream(folder + "kept.qv5") << "scene";
    static const char kFilter[] = "Scenes (*.qv5)\0*.qv5\0Pictures (*.jpg)\0*.jpg;*.jpeg\0All (*.*)\0*.*\0";
    struct Case {
        const char* answer;
        uint32_t type;
        const char* chosen;
        bool exists;
        bool beeps;
    };
    const std::vector<Case> cases = {
        {"scene", 0, "scene.qv5", false, false},
        {"scene.", 0, "scene.qv5", false, false},
        {"scene.txt", 0, "scene.qv5", false, true},
        {"scene.QV5", 0, "scene.QV5", false, false},
        {"kept.txt", 0, "kept.qv5", true, true},
        {"photo", 1, "photo.jpg", false, false},
        {"notes.txt", 2, "notes.txt", false, false},
        {"notes", 2, "notes.qv5", false, false},
    };
    for (const Case& c : cases) {
        CPlatform::QueueFileAnswer((folder + c.answer).c_str());
        CFileSp file;
        CFileSp start;
        uint8_t exists = 2;
        const uint32_t beeps = px::BeepCount();
        EXPECT_EQ(m_app->SaveFileDialog(file, exists, start, kFilter, "qv5", "Untitled", c.type), kErrNone)
            << c.answer;
        EXPECT_EQ(std::string(file.Name()), folder + c.chosen) << c.answer;
        EXPECT_EQ(exists != 0, c.exists) << c.answer;
        EXPECT_EQ(px::BeepCount() != beeps, c.beeps) << c.answer;
        EXPECT_EQ(std::string(start.Name()), folder) << c.answer;
    }
    // Cancelled: 24, the file untouched.
    CFileSp file(CFileSp((folder + "kept.qv5").c_str()));
    CFileSp start;
    uint8_t exists = 0;
    CPlatform::QueueFileAnswer(nullptr);
    EXPECT_EQ(m_app->SaveFileDialog(file, exists, start, kFilter, "qv5", nullptr, 0), kErrCancelled);
    EXPECT_EQ(std::string(file.Name()), folder + "kept.qv5");
}

TEST_F(TelmoAppLoop, PumpingPaintsLeavesTheOtherMessagesQueued)
{
    px::PostMsg(m_bar, px::kWmUser + 3, 0, 0);
    sdltest::PushKey(m_bar, SDLK_b, true);
    px::InvalidateWin(m_bar, nullptr);
    EXPECT_EQ(m_app->PumpMessages(false), 0);
    tagRECT update;
    EXPECT_FALSE(px::UpdateRect(m_bar, update));
    EXPECT_TRUE(Waiting(px::kWmUser + 3));
    EXPECT_TRUE(Waiting(px::kWmKeyDown));
    EXPECT_EQ(m_app->PumpMessages(true), 0);
    EXPECT_FALSE(Waiting(px::kWmUser + 3));
    EXPECT_FALSE(Waiting(px::kWmKeyDown));
}

} // namespace
