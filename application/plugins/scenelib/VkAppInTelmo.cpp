/*
 * Starts the scene library on demand and hands the program over to its event loop. RunSceneLibrary
 * goes through EnsureApplication, minimises the program, prepares m_scene with the library's scene
 * and then blocks in Run; ConvertScene is a separate call that works on that same scene. Two
 * file-level variables carry the state seen from outside: the newest host, and whether the loop is
 * running.
 */
#include "application/plugins/scenelib/VkAppInTelmo.h"

#include "application/plugins/scenelib/NullSceneLibrary.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "platform/WindowSystem.h"

#include <string>

namespace {

VkAppInTelmo* s_current = nullptr;
bool s_running = false;

// The folder the program file lies in, with its separator.
std::string ProgramFolder()
{
    CApplCore* appl = CApplCore::appl_;
    CFileSp spec;
    if (appl == nullptr || appl->ResolveApplRelative("", spec) != kErrNone)
        return {};
    return spec.Name();
}

} // namespace

VkAppInTelmo::VkAppInTelmo(scenelib::LibraryFactory factory)
    : m_factory(factory != nullptr ? factory : &CNullSceneLibrary::Create)
    , m_previous(s_current)
{
    // Hosts form a chain: each remembers the one that was current before it, and the destructor
    // puts that one back only if this host is still current.
    s_current = this;
}

VkAppInTelmo::~VkAppInTelmo()
{
    m_app.reset();
    m_scene.Reset();
    if (s_current == this)
        s_current = m_previous;
}

VkAppInTelmo* VkAppInTelmo::Current()
{
    return s_current;
}

bool VkAppInTelmo::LibraryRunning()
{
    return s_running;
}

scenelib::IScene* VkAppInTelmo::Scene() const
{
    return m_app != nullptr ? m_app->Scene() : nullptr;
}

int32_t VkAppInTelmo::RunSceneLibrary(CDocWindow& window)
{
    const int32_t result = EnsureApplication(window.SceneExportPath(), window.SceneExportPending());
    // Cleared whether or not the library started, so one request leads to one load attempt at
    // most.
    window.ClearSceneExportPending();
    // Without the library nothing runs, so every window of the program stays as it is.
    if (result != kErrNone)
        return result;
    Minimise(true);
    m_scene.PrepareRun(window, Scene());
    s_running = true;
    m_app->Run(true);
    s_running = false;
    Minimise(false);
    return result;
}

int32_t VkAppInTelmo::EnsureApplication(const char* file, bool load)
{
    if (m_app != nullptr) {
        if (load)
            static_cast<void>(LoadVokScene(file, true));
        m_app->ShowMainWindow();
        return kErrNone;
    }
    m_app = m_factory();
    if (m_app == nullptr)
        return 1;
    if (!m_app->Init(true, ProgramFolder())) {
        m_app.reset();
        return 1;
    }
    // The first start loads the file whatever load says. The load's result is dropped here, so a
    // file the library rejects still leaves it running and gives 0.
    static_cast<void>(LoadVokScene(file, true));
    return kErrNone;
}

int32_t VkAppInTelmo::LoadVokScene(const char* file, bool load)
{
    scenelib::IScene* scene = Scene();
    if (scene == nullptr || !load || file == nullptr || file[0] == '\0')
        return kErrNone;
    scene->Clear();
    return scene->LoadScene(file, 1);
}

int32_t VkAppInTelmo::ConvertScene(CDocWindow& window)
{
    return m_scene.ConvertScene(window, Scene());
}

void VkAppInTelmo::Reset()
{
    m_scene.Reset();
}

void VkAppInTelmo::Minimise(bool minimise)
{
    // The cast gives null for a null appl_ as well as for an application that is no CPlatform; in
    // both cases no window changes.
    if (auto* platform = dynamic_cast<CPlatform*>(CApplCore::appl_); platform != nullptr)
        px::MinimizeWin(platform->AppWindow(), minimise);
}
