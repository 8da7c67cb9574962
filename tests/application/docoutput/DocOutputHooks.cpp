// The test plug-ins' hooks, exported by the test program, and the document-output fixture.
#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginProgress.h"
#include "application/shell/CancelRender.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformParms.h"
#include "platform/HeadlessInput.h"
#include "platform/PosixFiles.h"
#include "platform/WindowSystem.h"
#include "tests/application/docoutput/DocOutputFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Records each call that a test plug-in makes to QVOpsHook and gives the tests a document window
// to run output commands on. A call is copied into s_calls first and then handed to s_onCall, so a
// test can act in the middle of an export or import; Selectors and Rows read the list afterwards.
// The statics outlive a single test, which is why SetUp resets them before the test body runs.
// TearDown takes things apart so that the window goes before the resources and the application it
// was built on.
QVOpsControlBlock s_control {};
std::vector<SOutputCall> s_calls;
std::function<void(const SOutputCall&, void*)> s_onCall;
uint32_t s_now = 1000;
uint32_t s_step = 0;

} // namespace

namespace outputtest {

QVOpsControlBlock& Control()
{
    return s_control;
}
std::vector<SOutputCall>& Calls()
{
    return s_calls;
}
std::function<void(const SOutputCall&, void*)>& OnCall()
{
    return s_onCall;
}
uint32_t& Now()
{
    return s_now;
}
uint32_t& Step()
{
    return s_step;
}
uint32_t Clock()
{
    // The reading is taken before the step is added: with Now() at 1000 and Step() at 17, three
    // readings give 1000, 1017 and 1034. With a step of 0 the time stands still.
    const uint32_t t = s_now;
    s_now += s_step;
    return t;
}

} // namespace outputtest

// C linkage and default visibility keep the plain name exported, so that a plug-in written in C
// can find it in the test program.
extern "C" __attribute__((visibility("default"))) QVOpsControlBlock* QVOpsControl()
{
    return &s_control;
}

extern "C" __attribute__((visibility("default"))) void QVOpsHook(
    const char* plugin, int32_t selector, void* record)
{
    SOutputCall call;
    call.plugin = plugin;
    call.selector = selector;
    // Only selectors from QV_SEL_FORMAT_COUNT up are read as having a record that begins with a
    // QVIOHeader. For lower ones, or a null record, just the plug-in's name and the selector are
    // kept.
    if (record != nullptr && selector >= QV_SEL_FORMAT_COUNT) {
        const auto* header = static_cast<const QVIOHeader*>(record);
        call.path = header->path;
        call.text1 = header->text1;
        // The write selector is shared by exporters with different records: an object export
        // passes a QVObjectExportRecord. The plug-in's name decides whether the image fields may
        // be read.
        if (selector == QV_SEL_WRITE && std::string(plugin) == "shots") {
            const auto* image = static_cast<const QVImageExportRecord*>(record);
            call.resolution = image->resolution;
            call.bitsPerPixel = image->bitsPerPixel;
            call.width = image->width;
            call.height = image->height;
            call.row = image->firstRow;
            call.rotated = image->rotated;
            const auto* pixels = static_cast<const uint32_t*>(image->pixels);
            if (pixels != nullptr)
                call.pixels.assign(pixels, pixels + image->width);
        }
    }
    s_calls.push_back(call);
    if (s_onCall)
        s_onCall(s_calls.back(), record);
}

namespace fs = std::filesystem;

void DocOutputTest::SetUp()
{
    sdltest::LayerTest::SetUp();
    m_scope = std::make_unique<appltest::CApplScope>();
    const CApplParms sizes = CApplParms::Default(CTelmoApp::kName);
    const CPlatformParms parms(
        CTelmoApp::kName, sizes.ObjPoolSize(), sizes.SpObjPoolSize(), sizes.DataPoolSize());
    m_app = std::make_unique<CLoopApp>(parms);
    ASSERT_TRUE(m_app->IsValid());
    m_app->StartRunning();
    // Kept so that TearDown can put it back before m_spool is freed; otherwise the application
    // would hold a pointer to a deleted environment.
    m_previousSpool = CApplCore::appl_->SpoolEnv();
    m_spool = std::make_unique<CSpoolEnv>();
    CApplCore::appl_->SetSpoolEnv(m_spool.get());
    ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
    CApplCore::appl_->SetResEnv(system);
    ASSERT_EQ(CreateIOProgress(&Cf(), system), kErrNone);
    ASSERT_EQ(CResourceEnv::CreateData(interface, "docwindow.dat", CFile::kPermRead), 0);
    window = std::make_unique<CDocWindow>(&Cf(), interface);
    ASSERT_TRUE(window->IsValid());
    const C2iVector size(64, 48);
    ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
    // mkdtemp writes the unique name over the six X's in place, so pattern holds the real folder
    // afterwards.
    std::string pattern = px::TempFolder() + "/t55outXXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern + "/";
    folder = root + "plugins/";
    out = root + "out/";
    fs::create_directory(folder);
    fs::create_directory(out);
    CDocWindow::SetPluginFolder(folder.c_str());
    s_calls.clear();
    s_control = {};
    s_onCall = nullptr;
    s_now = 1000;
    s_step = 0;
    CTimer::SetClock(&outputtest::Clock);
    CPlatform::ClearFileAnswers();
}

void DocOutputTest::TearDown()
{
    EXPECT_EQ(UnloadPlugins(), kErrNone);
    s_onCall = nullptr;
    CCancelRender::SetTurnHook(nullptr);
    CPlatform::ClearFileAnswers();
    CDocWindow::SetPluginFolder(nullptr);
    window.reset();
    EXPECT_EQ(DeleteIOProgress(), kErrNone);
    delete interface;
    interface = nullptr;
    CApplCore::appl_->SetResEnv(nullptr);
    delete system;
    system = nullptr;
    CApplCore::appl_->SetSpoolEnv(m_previousSpool);
    m_spool.reset();
    m_app.reset();
    m_scope.reset();
    CTimer::SetClock(nullptr);
    px::HeadlessResetInput();
    fs::remove_all(root);
    sdltest::LayerTest::TearDown();
}

void DocOutputTest::Add(const char* plugin)
{
    fs::copy_file(std::string(T55_OUTPUT_PLUGIN_DIR) + "/" + plugin, folder + plugin);
}

// A selector of 0 matches every call and gives the whole sequence. With another value the result
// repeats that value, so its size is the number of such calls.
std::vector<int32_t> DocOutputTest::Selectors(int32_t selector) const
{
    std::vector<int32_t> selectors;
    for (const SOutputCall& c : s_calls)
        if (selector == 0 || c.selector == selector)
            selectors.push_back(c.selector);
    return selectors;
}

// The pointers lead into s_calls, so they hold only until the next recorded call or a clear,
// either of which can move or destroy the elements.
std::vector<const SOutputCall*> DocOutputTest::Rows() const
{
    std::vector<const SOutputCall*> rows;
    for (const SOutputCall& c : s_calls)
        if (c.selector == QV_SEL_WRITE)
            rows.push_back(&c);
    return rows;
}

// A file that can't be opened gives an empty text, the same as an empty file; Exists tells the two
// apart.
std::string DocOutputTest::FileText(const std::string& path) const
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool DocOutputTest::Exists(const std::string& path) const
{
    return fs::exists(path);
}
