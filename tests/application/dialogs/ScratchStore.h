// A per-user store of its own for one test: XDG_DATA_HOME names a scratch folder while the object
// lives, and is restored after.
#pragma once

#include "tests/framework/foundation/ScratchFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

class ScratchStore {
public:
    ScratchStore()
    {
        if (const char* was = std::getenv("XDG_DATA_HOME"))
            m_saved = was;
        setenv("XDG_DATA_HOME", m_folder.Path().c_str(), 1);
    }
    ~ScratchStore()
    {
        if (m_saved)
            setenv("XDG_DATA_HOME", m_saved->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    const std::string& Path() const { return m_folder.Path(); }

private:
    ScratchFolder m_folder;
    std::optional<std::string> m_saved;
};
