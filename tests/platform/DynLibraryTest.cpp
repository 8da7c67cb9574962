/*
 * Checks the path rules around loading a library: which paths count as inside a folder, and which
 * error codes refused paths give.
 */
#include "platform/DynLibrary.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(DynLibrary, InsideFolderNeedsAFolderBoundary)
{
    // A shared prefix is not enough: /opt/fragments begins with /opt/frag yet lies outside. A
    // folder isn't inside itself, and an empty folder name holds nothing.
    const struct {
        const char* path;
        const char* folder;
        bool inside;
    } cases[] = {{"/opt/frag/a.dll", "/opt/frag", true}, {"/opt/frag/sub/a.dll", "/opt/frag", true},
        {"/opt/fragments/a.dll", "/opt/frag", false}, {"/opt/frag", "/opt/frag", false},
        {"/opt/a.dll", "/opt/frag", false}, {"/a.dll", "/", true}, {"/a.dll", "", false}};
    for (const auto& c : cases)
        EXPECT_EQ(px::IsInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

TEST(DynLibrary, OpenRefusesRelativeAndMissingLibraries)
{
    // Starts non-null so that the checks prove a failed open clears it.
    px::LibraryHandle handle = reinterpret_cast<px::LibraryHandle>(1);
    EXPECT_EQ(px::OpenLibrary("libc.so.6", handle), EINVAL);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(px::OpenLibrary("/nonexistent/none.dll", handle), ENOEXEC);
    EXPECT_EQ(handle, nullptr);
    std::string canonical;
    EXPECT_EQ(px::CanonicalPath("/nonexistent/none.dll", canonical), ENOENT);
    EXPECT_TRUE(canonical.empty());
    EXPECT_EQ(px::CanonicalPath("/tmp/../tmp/.", canonical), 0);
}
