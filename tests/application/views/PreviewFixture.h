// The lab preview's stage in a test: a spool system and the object geometry of its own, an empty
// current document, a window with a menu bar and a resource file holding the preview menu 200 with
// the eighteen commands, written by the resource tool. Rows of the menu are chosen by their index.
#pragma once

#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/ui/ScrollingMenu.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/HeadlessInput.h"
#include "platform/NativeMenu.h"
#include "platform/WindowSystem.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/SdlEvents.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResBuild.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace previewtest {

// The order of the items is part of the contract, because a test picks an item by its place
// counted from zero with the header left out: "Lab Object" is row 0. A new item put in the middle
// shifts the rows below it.
inline constexpr const char* kMenuManifest = R"(
menu 200 "Preview"
    header "Preview" 0 scrolling 0 -1
    item "Lab Object" - - checkable pact
    item "Current Object" - - checkable pcur
    item "Sphere" - - checkable psph
    item "Cylinder" - - checkable pcyl
    item "Cube" - - checkable pbox
    item "Cone" - - checkable pcon
    item "Terrain" - - checkable pter
    item "Torus" - - checkable ptor
    item "Pyramid" - - checkable ppyr
    item "Disc" - - checkable pcir
    item "Square" - - checkable psqr
    item "Ground" - - checkable pgro
    item "Normal" - - checkable pnrm
    item "Close-up" - - checkable pupc
    item "Neutral Sky" - - checkable prns
    item "Neutral Ground" - - checkable prng
    item "Ray-traced" - - checkable rdpw
    item "Wireframe" - - checkable wfpw
end
)";
inline constexpr int32_t kMenuNumber = 200;
// Place of the "wfpw" item, the last of the eighteen, counted from zero.
inline constexpr int32_t kWireframeRow = 17;
inline constexpr const char* kClass = "preview test";

// Drives the scrolling menu's tracking loop: at its first turn the pointer goes to a row, at the
// second Enter is pressed, then Escape ends the loop; the clock moves 10 ms a turn. One at a time.
class CMenuScript {
public:
    // Past this many turns Turn_ presses Escape whatever the script does, so a menu that ignored
    // the script does not hang the test. A caller that finds Turns() below the limit knows that
    // the script ended the loop.
    static constexpr int32_t kMaxTurns = 200;

    CMenuScript()
    {
        CTimer::SetClock(&Clock_);
        CScrollingMenu::SetTurnHook(&Turn_);
    }
    // The keys go up first, so a test that stopped early leaves neither Enter nor Escape held for
    // the next one. The fake time is not reset; a later script goes on from the last value.
    ~CMenuScript()
    {
        Release();
        Script_() = nullptr;
        CScrollingMenu::SetTurnHook(nullptr);
        CTimer::SetClock(nullptr);
    }
    // A copy's destructor would take the hook and the clock away while the first script still
    // needs them.
    CMenuScript(const CMenuScript&) = delete;
    CMenuScript& operator=(const CMenuScript&) = delete;

    // Only arms the script, so it has to be called before the menu is run. Resetting the count
    // makes one object usable for several menus in a row.
    void ChooseRow(int32_t row) const
    {
        Turns_() = 0;
        // The row is captured by value because the function runs long after this call has
        // returned. Turn_ counts up before it calls, so the first turn seen here is 1.
        Script_() = [row](int32_t turn) {
            if (turn == 1) {
                tagRECT r;
                ASSERT_TRUE(px::WinRect(CScrollingMenu::OpenWindow(0), r));
                // The small offsets put the pointer inside the row and not on its edge: row 0 is
                // hit at r.top + 5, row 17 is 17 row heights lower.
                px::HeadlessSetCursor(r.left + 5, r.top + 1 + row * CScrollingMenu::kMenuRowHeight + 4);
            } else if (turn == 2) {
                px::HeadlessSetKeyDown(0x0D, true);
            } else if (turn == 3) {
                px::HeadlessSetKeyDown(0x0D, false);
                // Escape stays down after this turn, so call Release() before the next menu is
                // run.
                px::HeadlessSetKeyDown(px::kKeyEscape, true);
            }
        };
    }
    // The keys the script pressed, up again.
    void Release() const
    {
        px::HeadlessSetKeyDown(0x0D, false);
        px::HeadlessSetKeyDown(px::kKeyEscape, false);
    }
    int32_t Turns() const { return Turns_(); }

private:
    // The script, count and time are function-local statics because the hook and the clock are
    // plain functions with no object to work on.
    static std::function<void(int32_t)>& Script_()
    {
        static std::function<void(int32_t)> script;
        return script;
    }
    static int32_t& Turns_()
    {
        static int32_t turns = 0;
        return turns;
    }
    // Moves only in Turn_, so the menu's timing depends on the number of turns and not on the
    // machine's speed.
    static uint32_t& Now_()
    {
        static uint32_t now = 1000;
        return now;
    }
    static uint32_t Clock_() { return Now_(); }
    static void Turn_()
    {
        Now_() += 10;
        if (++Turns_() > kMaxTurns)
            px::HeadlessSetKeyDown(px::kKeyEscape, true);
        else if (Script_())
            Script_()(Turns_());
    }
};

class PreviewStage : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        // The spool system hangs on the global application object, so the earlier one is kept here
        // and put back in TearDown.
        m_previousSpool = CApplCore::appl_->SpoolEnv();
        m_spool = std::make_unique<CSpoolEnv>();
        ASSERT_TRUE(m_spool->IsValid());
        CApplCore::appl_->SetSpoolEnv(m_spool.get());
        // Made while the test's own spool system is installed; TearDown likewise frees it before
        // the earlier one returns.
        ASSERT_EQ(CreateObjectGeometry(), kErrNone);
        ASSERT_EQ(BuildObjectGeometry(16, 8, 32), kErrNone);
        m_document = std::make_unique<C3dDocument>();
        m_document->MakeCurrent();
        CManifest manifest;
        std::string error;
        ASSERT_TRUE(manifest.Parse(kMenuManifest, "preview.manifest", m_folder.Path(), error)) << error;
        const std::string path = m_folder.Path() + "/preview.dat";
        ASSERT_TRUE(BuildResourceFile(manifest, path, error)) << error;
        m_menus = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead);
        ASSERT_TRUE(m_menus->IsValid());
        ASSERT_TRUE(px::RegisterWindowClass(kClass, &px::DefWindowProc));
        m_window = px::CreateWin(kClass, "preview", 100, 80, 320, 240, true, true, px::kNoWindow);
        ASSERT_NE(m_window, px::kNoWindow);
        m_bar = px::CreateMenu();
        ASSERT_TRUE(px::SetMenu(m_window, m_bar));
    }
    // Takes things down roughly in reverse. The preview goes first because it can point into the
    // document's tables, and the spool system goes last. GoogleTest also runs this after an ASSERT
    // has ended SetUp early.
    void TearDown() override
    {
        m_preview.reset();
        px::DestroyWin(m_window);
        px::UnregisterWindowClass(kClass);
        m_menus.reset();
        m_document.reset();
        static_cast<void>(FreeObjectGeometry());
        CApplCore::appl_->SetSpoolEnv(m_previousSpool);
        m_spool.reset();
        sdltest::LayerTest::TearDown();
    }

    // A lab's preview: constructed and set up with its own scene and a visible ground.
    CPreviewObject& Preview(const C2iVector& size)
    {
        // A second call destroys the earlier preview, but only after the new one has been
        // constructed, and references returned before then dangle.
        m_preview = std::make_unique<CPreviewObject>();
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(m_preview->IsValid());
        EXPECT_EQ(m_preview->Setup(size, {.ownScene = true, .groundVisible = true}), kErrNone);
        return *m_preview;
    }

    ScratchFolder m_folder;
    CSpoolEnv* m_previousSpool = nullptr;
    std::unique_ptr<CSpoolEnv> m_spool;
    std::unique_ptr<C3dDocument> m_document;
    std::unique_ptr<CResourceEnv> m_menus;
    px::Window m_window = px::kNoWindow;
    px::Menu m_bar = 0;
    std::unique_ptr<CPreviewObject> m_preview;
};

} // namespace previewtest
