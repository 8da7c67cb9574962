// The document window's output commands on a running application: "system.dat" as the application's
// resource file with the plug-ins' progress display, a document window on the built "docwindow.dat"
// with a new 64 x 48 document, the import and export test plug-ins copied into a plug-in folder of
// the test's own, a per-user folder for the preferences file, the file dialogs answered from a queue
// and a clock the test moves. The test plug-ins report every call to QVOpsHook (DocOutputHooks.cpp).
#pragma once

#include "application/plugins/abi/QVPluginABI.h"
#include "application/shell/DocWindow.h"
#include "application/shell/TelmoApp.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"
#include "tests/support/SdlEvents.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The test plug-ins' control block (OpsPlugin.c).
struct QVOpsControlBlock {
    int32_t failAtWrite;
    int32_t importResult;
    int32_t report;
};

// One call a test plug-in reported: its selector, the path it was given and, for a row of an image
// export, the record's fields and the row's pixels.
struct SOutputCall {
    std::string plugin;
    int32_t selector = 0;
    std::string path;
    std::string text1;
    float resolution = 0;
    int32_t bitsPerPixel = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t row = -1;
    int32_t rotated = 0;
    std::vector<uint32_t> pixels;
};

namespace outputtest {

QVOpsControlBlock& Control();
std::vector<SOutputCall>& Calls();
// Run inside each call after it was recorded (with the record).
std::function<void(const SOutputCall&, void*)>& OnCall();
// The test clock (milliseconds): each reading advances it by Step().
uint32_t& Now();
uint32_t& Step();
uint32_t Clock();

} // namespace outputtest

class DocOutputTest : public sdltest::LayerTest {
protected:
    class CLoopApp : public CTelmoApp {
    public:
        explicit CLoopApp(const CPlatformParms& parms)
            : CTelmoApp(parms)
        {
        }
        void StartRunning() { SetRunning_(true); }
    };

    void SetUp() override;
    void TearDown() override;

    CUICmFunction& Cf() { return m_app->PaletteManager().CmdFunction(); }
    CTelmo3dDocument& Doc() { return window->Document(); }
    // The test plug-in of that file name into the plug-in folder.
    void Add(const char* plugin);
    // The selectors a plug-in was called with, in order.
    std::vector<int32_t> Selectors(int32_t selector) const;
    std::vector<const SOutputCall*> Rows() const;
    std::string FileText(const std::string& path) const;
    bool Exists(const std::string& path) const;

    const appltest::CUserFolder user;
    std::unique_ptr<appltest::CApplScope> m_scope;
    std::unique_ptr<CLoopApp> m_app;
    std::unique_ptr<CSpoolEnv> m_spool;
    CSpoolEnv* m_previousSpool = nullptr;
    CResourceEnv* system = nullptr;
    CResourceEnv* interface = nullptr;
    std::unique_ptr<CDocWindow> window;
    std::string root;
    std::string folder;
    std::string out;
};
