/*
 * Builds typed values and length-prefixed strings on the raw Read, Write and Skip of a derived
 * stream. The 16-bit and 32-bit calls run through two templates that swap the bytes and record the
 * result with Note; floats go through the 32-bit calls, and strings combine a 16-bit length with a
 * raw transfer. The 8-bit calls need no swap and do not call Note.
 */
#include "framework/foundation/Stream.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"

#include <bit>
#include <cstring>

namespace {

// The result of a transfer, also left in err_.
int32_t Note(int32_t result)
{
    // Success is stored too, so err_ tells how the latest transfer went, not whether an earlier
    // one failed.
    err_ = result;
    return result;
}

// Reads a big-endian number into v, which keeps its value when the read fails.
template<typename T> int32_t ReadBigEndian(CStream& stream, T& v)
{
    T raw = 0;
    const int32_t result = Note(stream.Read(&raw, int32_t(sizeof raw)));
    if (result == kErrNone)
        v = PelixByteFlip_(raw);
    return result;
}

template<typename T> int32_t WriteBigEndian(CStream& stream, T v)
{
    const T raw = PelixByteFlip_(v);
    return Note(stream.Write(&raw, int32_t(sizeof raw)));
}

} // namespace

int32_t CStream::ConstructErr() const
{
    if (IsValid())
        return kErrNone;
    // IsValid is virtual, so a derived stream can be invalid without having stored a code.
    return m_constructErr != 0 ? m_constructErr : kErrCreation;
}

void CStream::SetConstructErr(int32_t code)
{
    m_valid = 0;
    m_constructErr = code;
}

int32_t CStream::Read8(char& v)
{
    char b = 0;
    const int32_t result = Read(&b, 1);
    if (result == kErrNone)
        v = b;
    return result;
}

int32_t CStream::Read8(unsigned char& v)
{
    unsigned char b = 0;
    const int32_t result = Read(&b, 1);
    if (result == kErrNone)
        v = b;
    return result;
}

int32_t CStream::Write8(char v)
{
    return Write(&v, 1);
}

int32_t CStream::Read16(int16_t& v)
{
    return ReadBigEndian(*this, v);
}

int32_t CStream::Read16(uint16_t& v)
{
    return ReadBigEndian(*this, v);
}

int32_t CStream::Write16(int16_t v)
{
    return WriteBigEndian(*this, v);
}

int32_t CStream::Read32(int32_t& v)
{
    return ReadBigEndian(*this, v);
}

int32_t CStream::Read32(uint32_t& v)
{
    return ReadBigEndian(*this, v);
}

int32_t CStream::Write32(int32_t v)
{
    return WriteBigEndian(*this, v);
}

// Floats travel as the bits of the IEEE single, so every value, NaN payloads included, comes back.
int32_t CStream::ReadReal(float& v)
{
    uint32_t bits = 0;
    const int32_t result = Read32(bits);
    if (result == kErrNone)
        v = std::bit_cast<float>(bits);
    return result;
}

int32_t CStream::WriteReal(float v)
{
    return Write32(std::bit_cast<int32_t>(v));
}

int32_t CStream::ReadString(char* buffer, uint16_t capacity, uint8_t truncate)
{
    if (capacity == 0)
        return Note(kErrBufferSize);
    // From here on the buffer is a terminated string, even when reading the length fails.
    buffer[0] = 0;
    uint16_t length = 0;
    const int32_t lengthResult = Read16(length);
    if (lengthResult != kErrNone)
        return lengthResult;
    int32_t rest = 0;
    if (length >= capacity) {
        if (!truncate)
            return Note(kErrEndOfFile);
        // With capacity 4 and length 10, rest becomes 7 and length 3: three characters fit beside
        // the terminator and seven are skipped.
        rest = int32_t(length) - capacity + 1;
        length = uint16_t(capacity - 1);
    }
    const int32_t readResult = Note(Read(buffer, length));
    if (readResult != kErrNone) {
        buffer[0] = 0;
        return readResult;
    }
    buffer[length] = 0;
    // A failed skip is returned as an error although the buffer already holds the shortened text.
    return Note(Skip(rest));
}

int32_t CStream::WriteString(const char* text)
{
    const size_t length = std::strlen(text);
    if (length > 0xFFFF)
        return Note(kErrSize);
    // The casts keep the bit pattern of lengths above 32,767: 40,000 is passed as -25,536, and
    // ReadString, which reads the length unsigned, gets 40,000 back.
    const int32_t lengthResult = Write16(int16_t(uint16_t(length)));
    if (lengthResult != kErrNone)
        return lengthResult;
    return Note(Write(text, int32_t(length)));
}
