/*
 * Buffers big-endian 4-byte and 8-byte values, and raw bytes, on their way to and from a file.
 * Typed calls go through WriteValue or ReadValue to WriteBytes or ReadBytes, which share one
 * buffer and a mode. A change of direction first runs Settle, which writes the waiting bytes or
 * moves the file back over bytes read ahead, so the file position matches what the caller has
 * used. SetFile and the destructor settle too, so a bound file must outlive its use here. Failures
 * in the byte calls and in Flush surface as stream exceptions.
 */
#include "application/presets/PStream.h"

#include "application/presets/StreamExceptions.h"
#include "framework/foundation/File.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr bool kLittleHost = std::endian::native == std::endian::little;

} // namespace

IPStream* CreatePStream()
{
    try {
        auto* stream = new CPStream;
        // The count starts at 0, so this makes it 1: the caller holds the one reference and gives
        // it up with Release.
        stream->AddRef();
        return stream;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CPStream::~CPStream()
{
    // The result is dropped here; a writer that must know whether its last bytes arrived calls
    // Flush first.
    static_cast<void>(Settle());
}

void CPStream::SetFile(CFile* file, int32_t)
{
    // Settles against the old file, so this must come before m_file changes and while that file
    // still exists.
    static_cast<void>(Settle());
    m_file = file;
}

void CPStream::AddRef()
{
    ++m_refs;
}

void CPStream::Release()
{
    if (--m_refs == 0)
        delete this;
}

int32_t CPStream::WriteLong(const int32_t* value)
{
    return WriteValue(*value);
}

int32_t CPStream::ReadLong(int32_t* value)
{
    return ReadValue(*value);
}

int32_t CPStream::WriteDouble(const double* value)
{
    return WriteValue(*value);
}

int32_t CPStream::ReadDouble(double* value)
{
    return ReadValue(*value);
}

// Takes the value by copy, so the swap leaves the caller's variable alone. On a little-endian host
// the 4-byte value 1 is stored as 00 00 00 01.
template<typename T> int32_t CPStream::WriteValue(T copy)
{
    if constexpr (kLittleHost)
        Swap(&copy);
    WriteBytes(&copy, sizeof copy);
    return sizeof copy;
}

template<typename T> int32_t CPStream::ReadValue(T& value)
{
    ReadBytes(&value, sizeof value);
    if constexpr (kLittleHost)
        Swap(&value);
    return sizeof value;
}

template<typename T> void CPStream::Swap(T* value)
{
    if constexpr (sizeof(T) == 4)
        Swap4(value);
    else
        Swap8(value);
}

bool CPStream::WriteOut()
{
    // Goes in as the count wanted and comes back as the count written, so a short write is noticed
    // even when the code is kErrNone.
    uint32_t done = m_end;
    int32_t code = kErrNone;
    try {
        code = m_end == 0 ? kErrNone : m_file->Write(done, m_buffer);
    } catch (...) {
        code = kErrGeneric;
    }
    const bool written = code == kErrNone && done == m_end;
    // Emptied after a failure as well, so a later Settle does not write the same bytes a second
    // time.
    m_next = m_end = 0;
    return written;
}

bool CPStream::Settle()
{
    bool settled = true;
    // After a read of 8 bytes from a full buffer, 1016 are unread and the file moves back by 1016.
    if (m_file && m_mode == EMode::kWriting)
        settled = WriteOut();
    else if (m_file && m_mode == EMode::kReading && m_next < m_end)
        settled = m_file->SetFilePos(CFile::kPosFromCurrent, -int32_t(m_end - m_next)) == kErrNone;
    m_mode = EMode::kIdle;
    m_next = m_end = 0;
    return settled;
}

uint32_t CPStream::WriteBytes(const void* bytes, uint32_t count)
{
    if (count == 0)
        return 0;
    // A file that cannot take the bytes fails at once, not at the flush.
    bool readOnly = true;
    if (!m_file || !m_file->IsOpen() || m_file->IsReadOnly(readOnly) != kErrNone || readOnly)
        throw StreamExceptions::CWrite_Error();
    if (m_mode != EMode::kWriting) {
        if (!Settle())
            throw StreamExceptions::CWrite_Error();
        m_mode = EMode::kWriting;
    }
    // With 1000 bytes waiting, 30 more exceed the 24 free, so the 1000 go out first. Every run of
    // 1024 or more also finds the buffer empty after this, which keeps the direct write below in
    // order.
    if (count > kBufferSize - m_end && !WriteOut())
        throw StreamExceptions::CWrite_Error();
    if (count < kBufferSize) {
        std::memcpy(m_buffer + m_end, bytes, count);
        m_end += count;
        return count;
    }
    uint32_t done = count;
    int32_t code = kErrNone;
    try {
        code = m_file->Write(done, static_cast<const char*>(bytes));
    } catch (...) {
        throw StreamExceptions::CWrite_Error();
    }
    if (code != kErrNone || done != count)
        throw StreamExceptions::CWrite_Error();
    return done;
}

// The file reads until the count or its end, so fewer bytes than asked means the file ended.
uint32_t CPStream::ReadBytes(void* bytes, uint32_t count)
{
    if (count == 0)
        return 0;
    if (!m_file)
        throw StreamExceptions::CRead_Error();
    if (m_mode != EMode::kReading) {
        if (!Settle())
            throw StreamExceptions::CRead_Error();
        m_mode = EMode::kReading;
    }
    auto* to = static_cast<char*>(bytes);
    uint32_t done = 0;
    while (done < count) {
        if (m_next == m_end) {
            // A run at least as long as the buffer goes straight to the caller.
            const bool direct = count - done >= kBufferSize;
            // A refill asks for the whole buffer even when the caller wants 4 bytes.
            uint32_t got = direct ? count - done : kBufferSize;
            int32_t code = kErrNone;
            try {
                code = m_file->Read(got, direct ? to + done : m_buffer, false);
            } catch (...) {
                throw StreamExceptions::CRead_Error();
            }
            // A short refill is fine, as the end of the file may lie within it; a refill of
            // nothing, or a short direct read, cannot meet the request.
            if (code != kErrNone || got == 0 || (direct && got != count - done))
                throw StreamExceptions::CRead_Error();
            if (direct)
                return count;
            m_next = 0;
            m_end = got;
        }
        // For 8 bytes with 3 left in the buffer, 3 are copied, the buffer is refilled, and the
        // next turn copies 5.
        const uint32_t piece = std::min(count - done, m_end - m_next);
        std::memcpy(to + done, m_buffer + m_next, piece);
        m_next += piece;
        done += piece;
    }
    return done;
}

void CPStream::Flush()
{
    if (m_mode == EMode::kWriting && m_file && !WriteOut())
        throw StreamExceptions::CWrite_Error();
}

void CPStream::Swap4(void* value)
{
    auto* bytes = static_cast<unsigned char*>(value);
    std::swap(bytes[0], bytes[3]);
    std::swap(bytes[1], bytes[2]);
}

void CPStream::Swap8(void* value)
{
    unsigned char bytes[8];
    std::memcpy(bytes, value, 8);
    std::reverse(bytes, bytes + 8);
    std::memcpy(value, bytes, 8);
}
