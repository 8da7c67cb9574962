// The scene library this system ships: there is no outside scene library here, so it never starts.
#pragma once

#include "application/plugins/scenelib/SceneLibrary.h"

#include <memory>
#include <string>

class CNullSceneLibrary : public scenelib::ISceneLibrary {
public:
    static std::unique_ptr<scenelib::ISceneLibrary> Create();

    bool Init(bool, const std::string&) override { return false; }
    void Run(bool) override { }
    scenelib::IScene* Scene() override { return nullptr; }
    void ShowMainWindow() override { }
};
