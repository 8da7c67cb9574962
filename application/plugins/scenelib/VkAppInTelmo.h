// The program's host of an outside scene library: the library's application, made on first use
// and kept while the program runs, its event loop run while the program is minimised, and the
// conversion of its scene into the document. The application object makes one; the last one made
// is reachable as Current. Main thread only.
#pragma once

#include "application/plugins/scenelib/SceneLibrary.h"
#include "application/plugins/scenelib/VkSceneInTelmo.h"

#include <cstdint>
#include <memory>

class CDocWindow;

class VkAppInTelmo {
public:
    // What the "vok object" command reports when the library cannot start.
    static constexpr const char* kUnavailableMessage = "The scene library is not available on this system.";

    // No library application yet; factory makes it on first use (the shipped null library when
    // none is given).
    explicit VkAppInTelmo(scenelib::LibraryFactory factory = nullptr);
    VkAppInTelmo(const VkAppInTelmo&) = delete;
    VkAppInTelmo& operator=(const VkAppInTelmo&) = delete;
    virtual ~VkAppInTelmo();

    static VkAppInTelmo* Current();
    // Set while the library's loop runs: the program's heartbeat does nothing then.
    static bool LibraryRunning();

    // The library started (and the window's ".vok" companion loaded when it asks), the program
    // minimised, the library's loop run when it started, the program restored. 0, or 1 when the
    // library could not start (nothing ran).
    [[nodiscard]] int32_t RunSceneLibrary(CDocWindow& window);
    // The library's application made and started on first use, loading file into its scene; later
    // calls load file only with load. 0, or 1 when it cannot be made or started (it is then
    // dropped, so the next call tries again).
    int32_t EnsureApplication(const char* file, bool load);
    [[nodiscard]] int32_t ConvertScene(CDocWindow& window);
    // Forgets the last conversion, whose objects went with their document.
    void Reset();

    bool HasApplication() const { return m_app != nullptr; }
    // The library's scene; null without an application or scene.
    scenelib::IScene* Scene() const;
    VkSceneInTelmo& SceneBridge() { return m_scene; }

private:
    // With a scene and load: the scene cleared and file loaded into it, the library's result; else 0.
    [[nodiscard]] int32_t LoadVokScene(const char* file, bool load);
    static void Minimise(bool minimise);

    scenelib::LibraryFactory m_factory;
    std::unique_ptr<scenelib::ISceneLibrary> m_app;
    VkSceneInTelmo m_scene;
    VkAppInTelmo* m_previous = nullptr;
};
