#include "application/plugins/scenelib/NullSceneLibrary.h"

std::unique_ptr<scenelib::ISceneLibrary> CNullSceneLibrary::Create()
{
    return std::make_unique<CNullSceneLibrary>();
}
