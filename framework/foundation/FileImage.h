// A file held in memory: its bytes and whether it exists. A CFile made on an image opens, creates,
// reads, writes, sizes and deletes it with the results a file on disk gives, and shares it as the
// advisory locks do (readers with readers, a read-and-write file with nobody), but it has no name:
// what needs a folder (folders, exchanges, names beside it) is refused with 16. Whatever is made on an
// image must be gone before the image. One thread at a time.
#pragma once

#include "framework/foundation/File.h"

#include <cstdint>
#include <vector>

class CFileImage {
public:
    // No file yet, as a name nothing has been created under.
    CFileImage() = default;
    // A file of size bytes copied from bytes; it exists, empty, when size is 0.
    CFileImage(const char* bytes, uint32_t size);
    CFileImage(const CFileImage&) = delete;
    CFileImage& operator=(const CFileImage&) = delete;

    bool Exists() const { return m_exists; }
    const std::vector<char>& Bytes() const { return m_bytes; }
    // Moves the bytes into out; the file stays, empty.
    void TakeBytes(std::vector<char>& out);

    // What a CFile on the image asks. Opening and closing take and give back the sharing of
    // permission; Create gives 17 for a file that exists, Delete -43 for one that does not.
    [[nodiscard]] int32_t Open(CFile::EPermission permission);
    void Close(CFile::EPermission permission);
    [[nodiscard]] int32_t Create();
    [[nodiscard]] int32_t Delete();
    uint32_t Size() const { return uint32_t(m_bytes.size()); }
    // Grows with zero bytes or cuts; 22 past the 32-bit sizes, 9 without memory.
    [[nodiscard]] int32_t SetSize(uint64_t size);
    // Up to count bytes at offset; count receives those there were.
    void Read(uint64_t offset, uint32_t& count, char* data) const;
    // count bytes at offset, the file grown with zero bytes up to it; 22 or 9 as SetSize, nothing
    // written then.
    [[nodiscard]] int32_t Write(uint64_t offset, uint32_t count, const char* data);

private:
    std::vector<char> m_bytes;
    bool m_exists = false;
    uint32_t m_readers = 0;
    bool m_writer = false;
};
