// Shared libraries loaded at run time (the stand-in for LoadLibraryExA, GetProcAddress and FreeLibrary),
// and the canonical paths a caller checks before it loads one. Functions return 0 or an errno value.
#pragma once

#include <string>

namespace px {

// Opaque handle of a loaded library; null for none.
using LibraryHandle = void*;

// Loads the library at an absolute path, binding every symbol now and keeping its symbols out of the
// global scope. ENOEXEC when the file is no loadable library; EINVAL for a relative path, which would
// let the loader search folders of its own.
int OpenLibrary(const char* absolutePath, LibraryHandle& handle);
// The exported symbol's address, or null when the library does not export it.
void* LibrarySymbol(LibraryHandle handle, const char* name);
// Drops one load of the library; EINVAL when the loader refuses.
int CloseLibrary(LibraryHandle handle);

// The absolute path with every symbolic link, "." and ".." resolved; the path must exist.
int CanonicalPath(const char* path, std::string& out);
// True when the canonical path lies inside the canonical folder, at any depth (both from CanonicalPath).
bool IsInsideFolder(const std::string& canonicalPath, const std::string& canonicalFolder);

} // namespace px
