/*
 * Fetches bytes at given positions of an open file for the banded readers and treats a short read
 * as damage. ReadNext keeps its end position in m_lastReadEnd to save a seek when the next request
 * adjoins it; ReadAt moves the file position and so clears that value.
 */
#include "application/files/ImFile.h"
#include "framework/foundation/FourCharCode.h"

#include "application/files/FileBytes.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>

CImFile::CImFile(const CFileSp& spec, int32_t bandRows)
    : CFile(spec)
    , m_bandRows(bandRows)
    , m_formatCode(FourCharCode("????"))
{
    T55_ASSERT(bandRows >= 0);
}

int32_t CImFile::ReadAt(int32_t position, void* buffer, int32_t count, int32_t& got)
{
    got = 0;
    // The file position moves: the next ReadNext must seek.
    m_lastReadEnd = -1;
    if (position < 0 || count < 0 || SetFilePos(kPosFromStart, position) != kErrNone)
        return kErrDamagedMedia;
    uint32_t n = uint32_t(count);
    if (const int32_t code = Read(n, static_cast<char*>(buffer)))
        return code;
    got = int32_t(n);
    return got < count ? kErrDamagedMedia : kErrNone;
}

int32_t CImFile::ReadNext(int32_t position, void* buffer, int32_t count, int32_t& got)
{
    got = 0;
    if (position < 0 || count < 0)
        return kErrDamagedMedia;
    if (position != m_lastReadEnd) {
        m_lastReadEnd = -1;
        if (SetFilePos(kPosFromStart, position) != kErrNone)
            return kErrDamagedMedia;
    }
    uint32_t n = uint32_t(count);
    const int32_t code = Read(n, static_cast<char*>(buffer));
    got = int32_t(n);
    if (code != kErrNone || got < count) {
        m_lastReadEnd = -1;
        return code != kErrNone ? code : kErrDamagedMedia;
    }
    // The sum is made in 64 bits. An end past INT32_MAX is stored as -1, which no accepted
    // position equals, so the next call seeks.
    m_lastReadEnd = int64_t(position) + count <= INT32_MAX ? position + count : -1;
    return kErrNone;
}
