/*
 * Wraps the dynamic loader and realpath behind calls that check their arguments first and report
 * errors as return values. Paths go through CanonicalPath before IsInsideFolder, which compares
 * text only and never looks at the disk.
 */
#include "platform/DynLibrary.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace px {

int OpenLibrary(const char* absolutePath, LibraryHandle& handle)
{
    handle = nullptr;
    if (!absolutePath || absolutePath[0] != '/')
        return EINVAL;
    handle = dlopen(absolutePath, RTLD_NOW | RTLD_LOCAL);
    return handle ? 0 : ENOEXEC;
}

void* LibrarySymbol(LibraryHandle handle, const char* name)
{
    if (!handle || !name)
        return nullptr;
    return dlsym(handle, name);
}

int CloseLibrary(LibraryHandle handle)
{
    if (!handle)
        return EINVAL;
    return dlclose(handle) == 0 ? 0 : EINVAL;
}

int CanonicalPath(const char* path, std::string& out)
{
    out.clear();
    if (!path || !path[0])
        return ENOENT;
    char resolved[PATH_MAX];
    if (!realpath(path, resolved))
        return errno;
    out = resolved;
    return 0;
}

bool IsInsideFolder(const std::string& canonicalPath, const std::string& canonicalFolder)
{
    // The folder itself does not count as inside, and the longer path makes the index in the last
    // line valid.
    if (canonicalFolder.empty() || canonicalPath.size() <= canonicalFolder.size())
        return false;
    // A shared beginning is not enough: /opt/app also begins /opt/apple/x, where the next
    // character is an l, not a slash.
    if (canonicalPath.compare(0, canonicalFolder.size(), canonicalFolder) != 0)
        return false;
    // The root folder ends in "/" itself; any other folder must be followed by one.
    return canonicalFolder.back() == '/' || canonicalPath[canonicalFolder.size()] == '/';
}

} // namespace px
