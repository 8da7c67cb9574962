/*
 * Holds a byte vector with an existence flag and a share state, and answers file requests with
 * result codes. Open checks the flag, the reader count and the writer mark before it admits a
 * user, and Close with the same permission gives that share back. Write grows the vector through
 * SetSize before it copies, while Read trims its count to what is there.
 */
#include "framework/foundation/FileImage.h"

#include "framework/foundation/ResultCodes.h"

#include <cstring>
#include <new>

CFileImage::CFileImage(const char* bytes, uint32_t size)
    : m_bytes(bytes, bytes + size)
    , m_exists(true)
{
}

void CFileImage::TakeBytes(std::vector<char>& out)
{
    // Clearing out first leaves the image empty after the swap, and no byte is copied; m_exists
    // stays as it was.
    out.clear();
    out.swap(m_bytes);
}

int32_t CFileImage::Open(CFile::EPermission permission)
{
    if (!m_exists)
        return kErrFileNotFound;
    // As the advisory locks: read takes a shared lock, read-and-write the only one, 2 and 4 none.
    if (permission == CFile::kPermRead) {
        if (m_writer)
            return kErrPermission;
        ++m_readers;
    } else if (permission == CFile::kPermReadWrite) {
        if (m_writer || m_readers != 0)
            return kErrPermission;
        m_writer = true;
    }
    return kErrNone;
}

void CFileImage::Close(CFile::EPermission permission)
{
    if (permission == CFile::kPermRead && m_readers != 0)
        --m_readers;
    else if (permission == CFile::kPermReadWrite)
        m_writer = false;
}

int32_t CFileImage::Create()
{
    if (m_exists)
        return kErrInUse;
    m_bytes.clear();
    m_exists = true;
    return kErrNone;
}

int32_t CFileImage::Delete()
{
    if (!m_exists)
        return kErrFileNotFound;
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_exists = false;
    return kErrNone;
}

int32_t CFileImage::SetSize(uint64_t size)
{
    if (size > UINT32_MAX)
        return kErrSize;
    try {
        m_bytes.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
    return kErrNone;
}

void CFileImage::Read(uint64_t offset, uint32_t& count, char* data) const
{
    const uint64_t size = m_bytes.size();
    // Past the end this is 0 instead of an unsigned wrap. With 10 bytes, offset 6 and count 8, 4
    // are available and count becomes 4.
    const uint64_t available = offset < size ? size - offset : 0;
    if (count > available)
        count = uint32_t(available);
    if (count != 0)
        std::memcpy(data, m_bytes.data() + offset, count);
}

int32_t CFileImage::Write(uint64_t offset, uint32_t count, const char* data)
{
    // Returning here means an empty write past the end does not grow the file.
    if (count == 0)
        return kErrNone;
    const uint64_t end = offset + count;
    if (end > m_bytes.size())
        if (const int32_t result = SetSize(end); result != kErrNone)
            return result;
    std::memcpy(m_bytes.data() + offset, data, count);
    return kErrNone;
}
