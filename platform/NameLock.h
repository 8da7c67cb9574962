// Files whose names are claimed by a live process through an exclusive lock on the file (flock):
// while the claiming process lives its lock marks the name as in use; once it has died, the file it
// left is stale and may be removed and claimed again. A claimed file appears under its name already
// locked, created exclusively with mode 0600, so no other process ever sees it unlocked. The name
// is removed only by a process that holds the lock on the file it names. Functions return 0 or an
// errno value.
#pragma once

#include <string>

namespace px {

// Makes the name free: 0 when nothing is there or a stale file of this user has been removed;
// EBUSY while a live process holds the file's lock; EPERM for what is not a plain file of this
// user (a folder, a link, another user's file), which is left alone.
int FreeLockedName(const std::string& path);

// Puts the prepared file under the name, locked by fd. prepared must be a file of the same folder
// made exclusively with mode 0600 that nobody else knows; it is gone afterwards in every case.
// EEXIST when the name was taken meanwhile.
int ClaimLockedName(const std::string& prepared, const std::string& path, int& fd);

// An empty prepared file "pelXXXXXX.tmp" in folder, for ClaimLockedName.
int PrepareEmptyFile(const std::string& folder, std::string& prepared);

// Removes the name when it still names the file of fd, then closes fd (which releases the lock).
void ReleaseLockedName(const std::string& path, int fd);

// Closes fd, giving its lock up while the name stays (nothing for -1).
void GiveUpLock(int fd);

// Locks the file at path as ClaimLockedName did, after a lock was given up for another opener of
// the same file: 0 with fd; EBUSY while another lock is held; ENOENT without the file.
int RelockName(const std::string& path, int& fd);

} // namespace px
