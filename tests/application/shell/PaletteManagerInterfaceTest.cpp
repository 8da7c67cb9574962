/*
 * Takes the palette manager through whole runs of the interface: making it, laying it out, storing
 * palette places in the preferences block, starting again from that block and taking everything
 * down. Start-up is steered by two hooks, a probe called with the number of the object being made
 * and a replacement clock for CTimer. Both are functions without captures, so the values they
 * share with the tests sit in statics. A replaced clock outlasts the test that set it and has to
 * be put back with SetClock(nullptr). Palettes and dialogs belong to the manager, so their
 * pointers are fetched after Create() and are gone after DestroyPalettes() or Remake().
 */
#include "application/dialogs/DocSetup.h"
#include "application/dialogs/RenderSetup.h"
#include "application/dialogs/SaveChanges.h"
#include "application/editing/undo/DeleteAction.h"
#include "application/editors/EditFamily.h"
#include "application/editors/EditObjAttrs.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/netrender/NetRender.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/palettes/ControlPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/presets/SkyFogPresets.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/NanoEditor.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/MenuBar.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/PaletteManagerInterfaceFixture.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The objects CreatePalettes makes, the document window and the time editor included.
constexpr uint32_t kObjects = 47;

// Creations are numbered from 1, so 0 matches none and lets them all through.
uint32_t s_faultAt = 0;
int32_t s_faultCode = 0;
// Refuses exactly one creation, the one numbered s_faultAt, and hands s_faultCode back as its
// result. Both have to be set before Create() runs.
int32_t FaultProbe(uint32_t creation)
{
    return creation == s_faultAt ? s_faultCode : kErrNone;
}

// A press on the document window arrives while the first object is made.
int32_t ClickProbe(uint32_t creation)
{
    // Acting on creation 1 alone puts a single press in the event queue, ahead of the set-up of
    // the early dialogs. With no manager or no first object yet, nothing is pushed and creation
    // goes on.
    if (creation == 1 && CurrentPaletteManager() != nullptr)
        if (const CEditFamily* first = CurrentPaletteManager()->EditFamily())
            sdltest::PushButton(first->DestWindow(), 1, true, 1, 1);
    // The press must not look like a failure: any other code here would stop the start-up.
    return kErrNone;
}

// The dialogs set up during start-up as long as the budget lasts and no press has come in. The
// list holds the manager's pointers at the time of the call, so it is taken after Create() and
// used before the manager is taken down.
std::vector<CUIHostCanvas*> EarlyDialogs(const CPaletteManager& m)
{
    return {m.DocSetup(), m.RenderSetup(), m.EditObjAttrs(), m.MaterialComposer(), m.SkyFogPresets(),
        m.NetRender()};
}

} // namespace

TEST_F(PaletteInterfaceTest, EveryFileReadAtStartOpensAsAValidResourceFile)
{
    // The splash screen's file is not in the manager's own list, so it is named by hand.
    std::vector<std::string> names = {"splashscreen.dat"};
    for (uint32_t file = 0; file < CPaletteManager::kInterfaceFileCount; ++file)
        names.emplace_back(CPaletteManager::InterfaceFileName(file));
    // One splash file and 43 interface files. A file added to or dropped from the manager's list
    // changes this total.
    ASSERT_EQ(names.size(), 44u);
    for (const std::string& name : names) {
        // Starting from null keeps the loop going after a failed open: the check below stops at
        // the null test without calling IsValid(), and deleting a null pointer does nothing.
        CResourceEnv* env = nullptr;
        EXPECT_EQ(CPaletteManager::OpenInterfaceFile("data/", name.c_str(), env), 0) << name;
        EXPECT_TRUE(env != nullptr && env->IsValid()) << name;
        delete env;
    }
}

TEST_F(PaletteInterfaceTest, TheWholeInterfaceIsMadeInOrderAndGoesAgain)
{
    // A clock that stands still: the set-up budget lasts however slowly the objects are made.
    CTimer::SetClock([] { return uint32_t(1000); });
    const int32_t made = Create();
    // The clock goes back before the assertion on the result, because a failed ASSERT leaves the
    // test at once and would hand the frozen clock to the tests after it.
    CTimer::SetClock(nullptr);
    ASSERT_EQ(made, 0);
    EXPECT_EQ(manager->Creations(), kObjects);
    ASSERT_NE(manager->DocWindow(), nullptr);
    EXPECT_EQ(CurrentDocWindow(), manager->DocWindow());
    for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i) {
        ASSERT_NE(manager->MainPalette(i), nullptr) << i;
        EXPECT_EQ(manager->MainPalette(i)->IsSetUp(), 1) << i;
    }
    EXPECT_EQ(manager->NanoEditor()->IsSetUp(), 1);
    EXPECT_NE(manager->NanoEditor()->ImageElement(), nullptr);
    EXPECT_EQ(manager->ColorPicker()->IsSetUp(), 1);
    // Early dialogs are set up while the budget lasts; the others wait for their first use.
    for (CUIHostCanvas* dialog : EarlyDialogs(*manager))
        EXPECT_EQ(dialog->IsSetUp(), 1);
    // Save-changes is not one of the early dialogs, so even an unspent budget leaves it without
    // its set-up.
    EXPECT_EQ(manager->SaveChanges()->IsSetUp(), 0);
    EXPECT_EQ(manager->MenuBar().Count(), 5u);
    // The window has to point at the manager's own menu bar, not at a second one; hence the
    // comparison of addresses.
    EXPECT_EQ(manager->DocWindow()->MenuBar(), &manager->MenuBar());
    EXPECT_EQ(manager->DocWindow()->NanoEditor(), manager->NanoEditor());
    // Making the interface must not count as an edit, or the first open would ask whether to save
    // an untouched document.
    EXPECT_EQ(manager->DocWindow()->Flags() & CDocWindow::kFlagChanged, 0u);
    // The fixture's TearDown calls DestroyPalettes() once more on this manager, so a second call
    // on an emptied manager has to work too.
    static_cast<void>(manager->DestroyPalettes());
    EXPECT_EQ(manager->DocWindow(), nullptr);
    EXPECT_EQ(CurrentDocWindow(), nullptr);
    for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i)
        EXPECT_EQ(manager->MainPalette(i), nullptr);
    EXPECT_EQ(manager->MenuBar().Count(), 0u);
    for (uint32_t file = 0; file < CPaletteManager::kInterfaceFileCount; ++file)
        EXPECT_EQ(manager->InterfaceEnv(file), nullptr) << file;
}

TEST_F(PaletteInterfaceTest, WithoutTheMenuFileNothingIsMadeAndShutDownRunsClean)
{
    // Calls the manager directly, since the fixture's Create() names the built data folder. The
    // failure comes before the first object is counted, which is why Creations() stays at 0.
    EXPECT_EQ(manager->CreatePalettes("no such folder/"), kErrCreation);
    EXPECT_EQ(manager->Creations(), 0u);
    EXPECT_EQ(manager->DocWindow(), nullptr);
    EXPECT_EQ(manager->MainPalette(0), nullptr);
    static_cast<void>(manager->DestroyPalettes());
    EXPECT_EQ(manager->InterfaceEnv(CPaletteManager::kMenusFile), nullptr);
}

TEST_F(PaletteInterfaceTest, AFailureAtEachCreationStopsAndWhatWasMadeGoesAgain)
{
    for (uint32_t at = 1; at <= kObjects; ++at) {
        // A fresh manager for each round, so that its count starts again and nothing is left from
        // the round before. It replaces the old manager, so the probe has to be set after it.
        Remake();
        s_faultAt = at;
        // Alternating two codes shows that the probe's own result comes back, not one fixed error:
        // creation 3 gives kErrMemory, creation 4 gives kErrCreation.
        s_faultCode = at % 2 != 0 ? kErrMemory : kErrCreation;
        manager->SetCreationProbe(&FaultProbe);
        EXPECT_EQ(Create(), s_faultCode) << at;
        // The refused creation is counted and no later one is tried: with the fault at 3, the
        // count ends at 3 and not at 47.
        EXPECT_EQ(manager->Creations(), at);
        static_cast<void>(manager->DestroyPalettes());
        EXPECT_EQ(manager->DocWindow(), nullptr) << at;
        EXPECT_EQ(CurrentDocWindow(), nullptr) << at;
        for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i)
            EXPECT_EQ(manager->MainPalette(i), nullptr) << at;
    }
    s_faultAt = 0;
}

TEST_F(PaletteInterfaceTest, APressDuringStartUpLeavesTheEarlyDialogsForTheirFirstUse)
{
    manager->SetCreationProbe(&ClickProbe);
    // A press only shortens the start-up; it does not make it fail.
    ASSERT_EQ(Create(), 0);
    for (CUIHostCanvas* dialog : EarlyDialogs(*manager)) {
        EXPECT_EQ(dialog->IsSetUp(), 0);
        // The set-up that start-up passed over is made up here, on demand, with 0 for success.
        EXPECT_EQ(dialog->EnsureSetUp(), 0);
        EXPECT_EQ(dialog->IsSetUp(), 1);
    }
}

TEST_F(PaletteInterfaceTest, TenSecondsOfStartUpLeaveTheEarlyDialogsForTheirFirstUse)
{
    // Static, because a lambda without captures can reach it; the line below sets it back in case
    // the test runs more than once in a process.
    static uint32_t now = 0;
    now = 0;
    // Every reading moves the clock by a second: the budget is gone before the first early dialog.
    CTimer::SetClock([] { return now += 1000; });
    const int32_t made = Create();
    CTimer::SetClock(nullptr);
    ASSERT_EQ(made, 0);
    for (CUIHostCanvas* dialog : EarlyDialogs(*manager))
        EXPECT_EQ(dialog->IsSetUp(), 0);
}

namespace {

// Palette rectangles are already in desktop coordinates and can be compared with PelixDesktop().
// The document window's view area is local and has to go through LocalToPelixDesktop() first.
CiRect Where(const CUIHostCanvas* palette)
{
    return palette->Destination();
}

} // namespace

TEST_F(PaletteInterfaceTest, TheCompactLayoutGivesASmallPictureItsLeastAreaAndEachPaletteItsEdges)
{
    ASSERT_EQ(Create(), 0);
    // Smaller than 540 x 405 both ways, so the least area decides the layout and not the picture's
    // own size.
    const C2iVector small(200, 150);
    ASSERT_EQ(manager->DocWindow()->SetImageSizes(&small, &small), 0);
    manager->LayoutPalettes({.zoomed = false});
    const CiRect control = Where(manager->MainPalette(0));
    const CiRect create = Where(manager->MainPalette(1));
    const CiRect display = Where(manager->MainPalette(4));
    const CiRect time = Where(manager->MainPalette(5));
    // The area: 540 x 405 for the picture, the four palettes around it, centred on the desktop.
    const CiRect desktop = CAppl::Appl()->PelixDesktop();
    const int32_t width = 540 + control.Width() + display.Width();
    const int32_t height = 405 + create.Height() + time.Height();
    // If the desktop were 1280 wide from 0, the control palette 100 and the display palette 80,
    // the width would be 540 + 100 + 80 = 720 and the left edge (1280 - 720) / 2 = 280.
    EXPECT_EQ(control.left, desktop.left + (desktop.Width() - width) / 2);
    EXPECT_EQ(control.top, desktop.top + (desktop.Height() - height) / 2);
    EXPECT_EQ(control.Height(), height);
    // 0xC1: top and left on the narrowed area, its width; 0x101: bottom, left on the control
    // palette's right edge, the narrowed width; 0x202: right edge, the band's height.
    for (uint32_t i : {1u, 2u, 3u}) {
        const CiRect top = Where(manager->MainPalette(i));
        EXPECT_EQ(top.top, control.top) << i;
        EXPECT_EQ(top.left, control.right) << i;
        EXPECT_EQ(top.right, control.left + width) << i;
    }
    EXPECT_EQ(time.bottom, control.bottom);
    EXPECT_EQ(time.left, control.right);
    EXPECT_EQ(time.right, control.left + width);
    EXPECT_EQ(display.right, control.left + width);
    EXPECT_EQ(display.top, create.bottom);
    EXPECT_EQ(display.bottom, time.top);
    // The document window's view fills what lies between.
    const CiRect view = manager->DocWindow()->LocalToPelixDesktop(manager->DocWindow()->ViewArea());
    // CiRect takes top, left, bottom, right, so these are the inner edges of the four surrounding
    // palettes.
    EXPECT_EQ(view, CiRect(create.bottom, control.right, time.top, display.left));
    EXPECT_EQ(view.Width(), 540);
    EXPECT_EQ(view.Height(), 405);
    EXPECT_TRUE(manager->CompactLayout());
    // A palette placed by the layout does not count as moved by the user; otherwise its place
    // would be stored as one to restore at the next start.
    for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i)
        EXPECT_EQ(manager->MainPalette(i)->m_moved, 0) << i;
}

TEST_F(PaletteInterfaceTest, TheZoomedLayoutComesBackAfterARestart)
{
    ASSERT_EQ(Create(), 0);
    manager->LayoutPalettes({.zoomed = true, .remember = true});
    EXPECT_EQ(PrefsBlock().zoomedLayout, 1);
    EXPECT_FALSE(manager->CompactLayout());
    // An ASSERT inside Restart() only leaves Restart(), so this wrapper is what ends the test when
    // the second Create() fails.
    ASSERT_NO_FATAL_FAILURE(Restart());
    // The stored layout takes effect here and not in Create(): Restart() puts the kept block back
    // only after the new interface is made.
    ASSERT_EQ(manager->ShowStartPalettes(), 0);
    EXPECT_FALSE(manager->CompactLayout());
    const CiRect desktop = CAppl::Appl()->PelixDesktop();
    EXPECT_EQ(Where(manager->MainPalette(0)).TopLeft(), desktop.TopLeft());
    EXPECT_EQ(Where(manager->MainPalette(5)).bottom, desktop.bottom);
    EXPECT_NE(manager->DocWindow()->Flags() & CDocWindow::kFlagZoomedLayout, 0u);
}

TEST_F(PaletteInterfaceTest, TheTimeGuideReachesTheTimePalettesRightEdgeInEitherLayout)
{
    ASSERT_EQ(Create(), 0);
    // A small picture: the compact layout is narrower than the desktop.
    const C2iVector small(200, 150);
    ASSERT_EQ(manager->DocWindow()->SetImageSizes(&small, &small), 0);
    ASSERT_EQ(manager->ShowStartPalettes(), 0);
    auto* time = static_cast<CTimePalette*>(manager->MainPalette(5));
    // The time palette's own pixels (RGB) of a rectangle, row by row.
    const auto pixels = [&](const CiRect& rect) {
        // Draws what is still pending, so that the surface shows the present layout and not the
        // one before.
        time->UpdateNow();
        std::vector<uint32_t> out;
        const CArgbSurface* surface = px::WinSurface(time->DestWindow());
        // EXPECT with a return of its own, because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_NE(surface, nullptr);
        if (surface == nullptr)
            return out;
        EXPECT_EQ(surface->Width(), time->Destination().Width());
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            for (int32_t x = rect.left; x < rect.right; ++x)
                out.push_back(surface->Pixel(x, y) & 0xFFFFFF);
        // The mask drops the top byte of the ARGB value, so differences in alpha do not count.
        return out;
    };
    // The guide's right cap and zoom handle, and the stepping controls below them, 200 pixels
    // from the edge.
    const auto rightEnd = [&] {
        const int32_t width = time->Destination().Width();
        // 24 rows of the last 36 columns. Both strips are measured from the right edge, so their
        // pixels can be compared between palettes of different widths.
        std::vector<uint32_t> out = pixels(CiRect(4, width - 36, 28, width));
        const std::vector<uint32_t> below
            = pixels(CiRect(28, width - 200, time->Destination().Height(), width));
        out.insert(out.end(), below.begin(), below.end());
        return out;
    };
    const auto guideReachesTheEdge = [&] {
        const int32_t width = time->Destination().Width();
        // The guide runs from 8 to width - 40, which makes it width - 48 wide. For a palette 600
        // wide it ends at 560 and spans 552 pixels; the ticker image has that same width, and the
        // visible time is 552 times the seconds per pixel.
        EXPECT_EQ(time->GuideLine()->Location(), CiRect(6, 8, 18, width - 40));
        ASSERT_NE(time->TickerMark()->Image(), nullptr);
        EXPECT_EQ(time->TickerMark()->Image()->TotalArea().Width(), width - 48);
        EXPECT_DOUBLE_EQ(time->VisibleSpan(), double(width - 48) * time->SecondsPerPixel());
    };
    const CiRect desktop = CAppl::Appl()->PelixDesktop();
    guideReachesTheEdge();
    // Taken before the layout changes, as the reference for the two comparisons that follow.
    const std::vector<uint32_t> compact = rightEnd();
    const int32_t compactWidth = time->Destination().Width();
    manager->LayoutPalettes({.zoomed = true});
    EXPECT_EQ(time->Destination().Width(), desktop.Width() - manager->MainPalette(0)->Destination().Width());
    // Without a real change of width, equal pixels at the right end would prove nothing.
    EXPECT_GT(time->Destination().Width(), compactWidth);
    guideReachesTheEdge();
    // Zoomed, the controls are drawn as in the compact layout, at the new right edge.
    EXPECT_EQ(rightEnd(), compact);
    manager->LayoutPalettes({.zoomed = false});
    EXPECT_EQ(time->Destination().Width(), compactWidth);
    guideReachesTheEdge();
    EXPECT_EQ(rightEnd(), compact);
}

TEST_F(PaletteInterfaceTest, ADisplayChangeFitsTheWindowToTheDesktopAndLaysThePalettesOutZoomed)
{
    ASSERT_EQ(Create(), 0);
    const C2iVector small(200, 150);
    ASSERT_EQ(manager->DocWindow()->SetImageSizes(&small, &small), 0);
    ASSERT_EQ(manager->ShowStartPalettes(), 0);
    // The checks below need a compact start, or the change to the zoomed layout would not show.
    ASSERT_TRUE(manager->CompactLayout());
    const CiRect desktop = CAppl::Appl()->PelixDesktop();
    // A window of the desktop's size is left alone, and so is the layout.
    const CiRect compactTime = Where(manager->MainPalette(5));
    EXPECT_EQ(manager->FitDocumentWindowToDesktop(), 0);
    EXPECT_TRUE(manager->CompactLayout());
    EXPECT_EQ(Where(manager->MainPalette(5)), compactTime);
    // After the display changed the window's size no longer matches.
    ASSERT_TRUE(manager->DocWindow()->SetLocation(
        CiRect(0, 0, 300, 400), 0, nullptr, C2Vector(1.0f, 1.0f), C2Vector(1.0f, 1.0f)));
    // The message is built by hand and given straight to the handler, without passing through the
    // event queue. The handler reports it as handled by returning 1 and also leaves 1 as the
    // message's result.
    CPlatformData change(CPlatformData::kNoWindow, px::kWmDisplayChange, 0, 0);
    EXPECT_EQ(manager->HandleWindowsMessage(change), 1);
    EXPECT_EQ(change.Result(), 1);
    const CiRect local = manager->DocWindow()->Local();
    EXPECT_EQ(local.Width(), desktop.Width());
    EXPECT_EQ(local.Height(), desktop.Height());
    // Zoomed round it, not remembered.
    EXPECT_FALSE(manager->CompactLayout());
    // The user did not choose this layout, so the stored choice stays compact and the next start
    // follows that.
    EXPECT_EQ(PrefsBlock().zoomedLayout, 0);
    const CiRect control = Where(manager->MainPalette(0));
    const CiRect create = Where(manager->MainPalette(1));
    const CiRect display = Where(manager->MainPalette(4));
    const CiRect time = Where(manager->MainPalette(5));
    EXPECT_EQ(control.TopLeft(), desktop.TopLeft());
    EXPECT_EQ(control.bottom, desktop.bottom);
    EXPECT_EQ(display.right, desktop.right);
    EXPECT_EQ(time.bottom, desktop.bottom);
    EXPECT_EQ(time.right, desktop.right);
    const CiRect view = manager->DocWindow()->LocalToPelixDesktop(manager->DocWindow()->ViewArea());
    EXPECT_EQ(view, CiRect(create.bottom, control.right, time.top, display.left));
    EXPECT_NE(manager->DocWindow()->Flags() & CDocWindow::kFlagZoomedLayout, 0u);
}

TEST_F(PaletteInterfaceTest, AfterAResetOnlyThePaletteDraggedSinceComesBackWhereItWasLeft)
{
    ASSERT_EQ(Create(), 0);
    manager->LayoutPalettes({.zoomed = true, .remember = true});
    // With zoomed left out the layout is compact, and remembering it overwrites the zoomed choice
    // stored a line earlier.
    manager->LayoutPalettes({.remember = true});
    EXPECT_EQ(PrefsBlock().zoomedLayout, 0);
    const CiRect compactCreate = Where(manager->MainPalette(1));
    const CiRect compactTime = Where(manager->MainPalette(5));
    // Stands in for a drag: it sets the palette's m_moved mark, which survives the restart and
    // makes this palette alone return to its own corner.
    CPaletteManager::MovePaletteTo(manager->MainPalette(5), C2iVector(30, 40));
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_EQ(manager->ShowStartPalettes(), 0);
    EXPECT_TRUE(manager->CompactLayout());
    EXPECT_EQ(Where(manager->MainPalette(5)).TopLeft(), C2iVector(30, 40));
    // Only the corner is restored; the size still comes from the layout.
    EXPECT_EQ(Where(manager->MainPalette(5)).Width(), compactTime.Width());
    EXPECT_EQ(Where(manager->MainPalette(1)), compactCreate);
    EXPECT_EQ(manager->MainPalette(5)->m_moved, 1);
    EXPECT_EQ(manager->MainPalette(1)->m_moved, 0);
}

TEST_F(PaletteInterfaceTest, AStoredPlaceOffTheDesktopIsBroughtOntoIt)
{
    ASSERT_EQ(Create(), 0);
    const CiRect desktop = CAppl::Appl()->PelixDesktop();
    CUIHostCanvas* control = manager->MainPalette(0);
    // On a desktop from 0 to 1280, a palette 100 wide would span 1780 to 1880. It is pushed back
    // until its right edge is 1280, and its top, 300 above the desktop, comes down to the
    // desktop's top.
    CPaletteManager::MovePaletteTo(control, C2iVector(desktop.right + 500, desktop.top - 300));
    EXPECT_EQ(Where(control).right, desktop.right);
    EXPECT_EQ(Where(control).top, desktop.top);
}

TEST_F(PaletteInterfaceTest, ShutDownStoresThePlacesOfThePalettes)
{
    ASSERT_EQ(Create(), 0);
    manager->LayoutPalettes({.zoomed = false});
    CPaletteManager::MovePaletteTo(manager->MainPalette(4), C2iVector(12, 34));
    // Read before the shut-down, after which MainPalette(0) is null.
    const CiRect control = Where(manager->MainPalette(0));
    static_cast<void>(manager->DestroyPalettes());
    EXPECT_EQ(PrefsBlock().palettePlaced[4], 1);
    EXPECT_EQ(PrefsBlock().paletteCorner[4], C2iVector(12, 34));
    // The corner of an unmoved palette is stored as well; the 0 here is what tells it from one the
    // user placed.
    EXPECT_EQ(PrefsBlock().palettePlaced[0], 0);
    EXPECT_EQ(PrefsBlock().paletteCorner[0], control.TopLeft());
}

TEST_F(PaletteInterfaceTest, ShutDownOverAnUndoRingHoldingADeleteActionIsClean)
{
    ASSERT_EQ(Create(), 0);
    CDocWindow& window = *manager->DocWindow();
    CTelmo3dDocument& doc = window.Document();
    auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(doc.ObjectSystem()->Register(sphere), 0);
    sphere->SetDefaults();
    ASSERT_EQ(window.RebuildDocumentTables(true), 0);
    ASSERT_EQ(doc.Selection().Clear(), 0);
    ASSERT_EQ(doc.Selection().Add(sphere, false), 0);
    ASSERT_EQ(window.DeleteSelection(), 0);
    // Makes sure the delete action really is in the undo ring, since the shut-down below would
    // otherwise not test anything of it.
    ASSERT_NE(dynamic_cast<CDeleteAction*>(doc.UndoRing().TopAction()), nullptr);
    // The action still reaches the objects it was taken from; the sanitizer watches the order.
    static_cast<void>(manager->DestroyPalettes());
    EXPECT_EQ(manager->DocWindow(), nullptr);
}

TEST_F(PaletteInterfaceTest, AnOpenOverAChangedDocumentAsksOnceAndOpensOnlyWithoutCancel)
{
    ASSERT_EQ(Create(), 0);
    CDocWindow& window = *manager->DocWindow();
    CSaveChanges& dialog = *manager->SaveChanges();
    // Start-up leaves this dialog without its set-up, so it is done here, before an answer for it
    // is posted.
    ASSERT_EQ(dialog.EnsureSetUp(), 0);
    CFileSp scene;
    ASSERT_EQ(CAppl::Appl()->ResolveApplRel_("Default.qv5", "data/", scene), 0);
    // Cancel comes first because it has to leave the document as it was; the second round then
    // replaces it.
    for (const CSaveChanges::EAnswer answer : {CSaveChanges::kCancel, CSaveChanges::kDontSave}) {
        window.SetStateBits(CDocWindow::kFlagChanged, true);
        // A marker for the old document: the title stays if the open is cancelled and is gone once
        // the scene has been read.
        window.Document().SetTitle("kept");
        // The answer waits among the posted interface messages, as a press of the button sends it.
        ASSERT_EQ(manager->CmdFunction().Post(CUIMessage(CUIMessage::kCommand,
                      answer == CSaveChanges::kCancel ? "save cancel" : "dont save", nullptr,
                      CSaveChanges::kTree, CUIMessage::kBroadcast)),
            0);
        // The answer has to be waiting before this call, which returns only when the question is
        // settled.
        const int32_t opened = manager->OpenOrMergeCommand({.file = &scene});
        EXPECT_FALSE(dialog.Visible());
        EXPECT_EQ(manager->CmdFunction().ModalityLevel(), 0);
        EXPECT_EQ(dialog.Answer(), answer);
        if (answer == CSaveChanges::kCancel) {
            EXPECT_EQ(opened, kErrCancelled);
            EXPECT_STREQ(window.Document().Title(), "kept");
            EXPECT_NE(window.Flags() & CDocWindow::kFlagChanged, 0u);
        } else {
            EXPECT_EQ(opened, 0);
            EXPECT_STRNE(window.Document().Title(), "kept");
            EXPECT_EQ(window.Flags() & CDocWindow::kFlagChanged, 0u);
        }
        // Cleared on both ways out, the cancelled one included, so no open is left pending.
        EXPECT_EQ(window.Flags() & CDocWindow::kFlagOpenPending, 0u);
    }
}

TEST_F(PaletteInterfaceTest, TheSplashWaitsFiveWholeSecondsOrUntilAPress)
{
    ASSERT_EQ(Create(), 0);
    static uint32_t now = 0;
    // Every reading moves the clock by a tenth of a second.
    CTimer::SetClock([] { return now += 100; });
    // The first reading gives 4400, so the count starts at whole second 4 and the wait ends at 9,
    // after 4.6 s and not a full 5.
    now = 4300;
    CTimer start;
    start.RememberSeconds();
    CTelmoApp::WaitForSplash(start);
    // From 4.4 s the whole-second count moves by five at 9 s.
    EXPECT_GE(now, 9000u);
    // Leaves room for one reading past the one that reaches 9000.
    EXPECT_LT(now, 9200u);
    now = 4300;
    start.RememberSeconds();
    // Queued before the wait begins, so the wait finds it at its first look at the events.
    sdltest::PushButton(manager->DocWindow()->DestWindow(), 1, true, 5, 5);
    CTelmoApp::WaitForSplash(start);
    CTimer::SetClock(nullptr);
    // Remembering the start moves the clock to 4400, so at most two more readings fit below this
    // limit.
    EXPECT_LT(now, 4700u);
}
