// POSIX services behind the file specification and file classes: full paths without touching the
// current folder, the program's and the temporary folder, exclusive temporary files, the exchange of
// two files' contents and the free space of a volume. Functions return 0 or an errno value.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace px {

// The absolute, lexically normalised form of path; a relative path is taken from folder, or from the
// current folder when folder is null. A trailing "/" is kept. False when no folder can be had.
bool FullPath(const char* path, const char* folder, std::string& out);

// The folder of the running program (from /proc/self/exe), without a trailing "/".
bool ExecutableFolder(std::string& out);

// $TMPDIR when it names an absolute folder, else "/tmp".
std::string TempFolder();

// The folder part of an absolute path: everything before its last "/", "/" for a file at the root.
std::string FolderOf(const std::string& path);

// Creates a new empty file "pelXXXXXX.tmp" in folder exclusively with mode 0600 and returns its path.
int MakeTempFile(const std::string& folder, std::string& outPath);

// The moment this process's program was loaded, on the real-time clock.
timespec ProcessStartTime();

// Removes the files of folder that MakeTempFile names ("pel", six letters or digits, ".tmp") which a
// run ended in the middle of a save left: plain files of this user (not links) last changed before
// the moment given (normally ProcessStartTime, so that no file of a run going on now is touched).
// The number removed.
int RemoveTemporaryFilesLeft(const std::string& folder, const timespec& before);

// Gives the complete file at from (a temporary file of the same folder) the name to, which must not
// exist yet (EEXIST then), with the permission bits a file newly created there gets (0666 less the
// process's umask): the name appears only with the whole file.
int PlaceNewFile(const char* from, const char* to);

// Swaps the contents of two existing files; each name keeps its own permission bits. Both files are
// flushed to disk first. On failure neither file has changed and no temporary file is left.
int ExchangeFiles(const char* a, const char* b);

// The same without the atomic exchange of names: complete, flushed copies are renamed over each
// target in turn, and the first target is restored when the second step fails. Used where the file
// system cannot exchange two names atomically.
int ExchangeFilesByCopy(const char* a, const char* b);

// Creates every missing folder of the absolute path with mode, like "mkdir -p"; folders that exist
// are left as they are. 0 or an errno value (ENOTDIR when a level is a file).
int MakeFolders(const char* path, unsigned mode);

// Bytes available to the caller on the volume of path (its folder when path does not exist).
int FreeSpace(const char* path, uint64_t& bytes);

// One entry of a folder listing.
struct SFolderEntry {
    std::string name;
    bool folder = false;
};

// Name order as a person reads it: letters without regard to case, runs of digits by their value
// ("Rocks 2" before "Rocks 10"); names equal so far by their bytes.
bool NaturalLess(const std::string& a, const std::string& b);

// The entries of the folder at path except "." and "..", sorted by NaturalLess; an entry that is a
// link counts as what it points at. 0 or an errno value (entries then empty).
int ListFolder(const char* path, std::vector<SFolderEntry>& entries);

} // namespace px
