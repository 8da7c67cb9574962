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
        stream->AddRef();
        return stream;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CPStream::SetFile(CFile* file, int32_t)
{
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

uint32_t CPStream::WriteBytes(const void* bytes, uint32_t count)
{
    if (count == 0)
        return 0;
    if (!m_file)
        throw StreamExceptions::CWrite_Error();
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
    uint32_t done = count;
    int32_t code = kErrNone;
    try {
        code = m_file->Read(done, static_cast<char*>(bytes), true);
    } catch (...) {
        throw StreamExceptions::CRead_Error();
    }
    if (code != kErrNone || done != count)
        throw StreamExceptions::CRead_Error();
    return done;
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
