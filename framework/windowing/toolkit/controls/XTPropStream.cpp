/*
 * Walks a borrowed block of bytes, turning big-endian numbers and zero-ended texts into native
 * values. The extraction operators report no failure; a caller that must know compares Offset()
 * before and after.
 */
#include "framework/windowing/toolkit/controls/XTPropStream.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolMem.h"

#include <algorithm>
#include <bit>
#include <cstring>

int32_t CXTPropStream::Create(const CSpoolMem& mem)
{
    return Create(mem.CMemBlock::Get(), uint32_t(mem.CMemBlock::Size()));
}

int32_t CXTPropStream::Create(const char* data, uint32_t length)
{
    if (!data || length == 0)
        return kErrGeneric;
    m_data = data;
    m_length = length;
    m_offset = 0;
    m_flag = 0;
    return kErrNone;
}

void CXTPropStream::ByteFlip(void* p, uint32_t n)
{
    if (n % 2 != 0)
        return;
    auto* bytes = static_cast<uint8_t*>(p);
    std::reverse(bytes, bytes + n);
}

bool CXTPropStream::Take_(void* out, uint32_t n)
{
    // The offset never passes the length, so the subtraction cannot wrap. With 2 bytes left a
    // four-byte read fails, yet a two-byte read after it still succeeds.
    if (!m_data || m_length - m_offset < n)
        return false;
    // Copying bytewise needs no alignment; the flip then makes 00 00 00 64 read as 100 on a
    // little-endian machine.
    std::memcpy(out, m_data + m_offset, n);
    if constexpr (std::endian::native == std::endian::little)
        ByteFlip(out, n);
    m_offset += n;
    return true;
}

CXTPropStream& CXTPropStream::operator>>(int32_t& value)
{
    Take_(&value, 4);
    return *this;
}

CXTPropStream& CXTPropStream::operator>>(float& value)
{
    Take_(&value, 4);
    return *this;
}

CXTPropStream& CXTPropStream::operator>>(int16_t& value)
{
    Take_(&value, 2);
    return *this;
}

CXTPropStream& CXTPropStream::operator>>(std::string& value)
{
    if (!m_data || m_offset >= m_length)
        return *this;
    const char* from = m_data + m_offset;
    const char* end = m_data + m_length;
    const char* zero = std::find(from, end, '\0');
    value.assign(from, zero);
    // An empty text still moves the offset by one, for its zero byte, so it can be told from the
    // end of the data.
    m_offset = zero == end ? m_length : uint32_t(zero - m_data) + 1;
    return *this;
}
