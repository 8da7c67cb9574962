// The spool's paging files of a run: three files "t5spool<N>.tmp", N + 1 and N + 2 in the temporary
// folder, for the first N of 0, 3, 6, ... 99 whose three names are free. A name is in use while a
// live run holds the lock on its file; a file a run that died left behind is removed and its name
// claimed again. The files are made exclusively with mode 0600, the third one a composite file ready
// for the spool environment, which takes over its lock.
#pragma once

#include "framework/foundation/FileSp.h"

#include <cstdint>
#include <string>

class CPagingFiles {
public:
    static constexpr uint32_t kFiles = 3;
    static constexpr int32_t kStep = 3;
    // The last first number tried.
    static constexpr int32_t kLastFirst = 99;

    CPagingFiles() = default;
    CPagingFiles(const CPagingFiles&) = delete;
    CPagingFiles& operator=(const CPagingFiles&) = delete;
    // Release.
    ~CPagingFiles();

    // Claims the first free triple in folder (the temporary folder when null): 0; 17 when every
    // triple is in use; or the error of making the composite file.
    [[nodiscard]] int32_t Claim(const char* folder = nullptr);
    bool IsClaimed() const { return m_first >= 0; }
    // N of the claimed triple; -1 without one.
    int32_t First() const { return m_first; }
    const CFileSp& Spec(uint32_t index) const { return m_specs[index]; }
    // The name of number n in folder.
    static std::string Name(const std::string& folder, int32_t n);

    // Gives up this object's lock on the third file, so that the spool environment can open it
    // with a lock of its own; the name stays claimed while the first two are held.
    void HandOverLast();
    // Removes the three files and gives up their locks.
    void Release();

private:
    // Tries the triple of first; true when all three are claimed, else nothing stays claimed.
    bool ClaimTriple_(const std::string& folder, int32_t first, int32_t& error);

    int32_t m_first = -1;
    CFileSp m_specs[kFiles];
    std::string m_names[kFiles];
    int m_fds[kFiles] = {-1, -1, -1};
};
