#include "tests/support/BuildPaths.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

// The two roots come as flags of this source alone.
#ifndef T55_CLONE_ROOT
#error "T55_CLONE_ROOT names the clone's folder"
#endif
#ifndef T55_BUILD_ROOT
#error "T55_BUILD_ROOT names the build's folder"
#endif

const char* t55test::BuildPath(ERoot root, const char* relative)
{
    static std::mutex lock;
    // Node-based: an entry's text keeps its place while others are added.
    static std::map<std::pair<ERoot, std::string>, std::string> paths;
    const std::lock_guard<std::mutex> hold(lock);
    auto [entry, added] = paths.try_emplace({root, relative});
    if (added) {
        std::string path = root == ERoot::kSource ? T55_CLONE_ROOT : T55_BUILD_ROOT;
        if (*relative != '\0')
            path.append("/").append(relative);
        entry->second = std::move(path);
    }
    return entry->second.c_str();
}
