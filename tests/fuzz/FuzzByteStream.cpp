// Reads typed values from outside bytes through CStream: the first byte of each step picks the read,
// and every string read gets a buffer of exactly its capacity, so an over-read or an over-write of
// the buffer shows under the sanitizers.
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Stream.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Reads and skips never pass the end of the input.
class CInputStream : public CStream {
public:
    CInputStream(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    int32_t Read(void* buffer, int32_t count) override
    {
        if (count < 0 || size_t(count) > m_size - m_pos)
            return kErrEndOfFile;
        if (count > 0)
            std::memcpy(buffer, m_data + m_pos, size_t(count));
        m_pos += size_t(count);
        return kErrNone;
    }
    int32_t Write(const void*, int32_t) override { return kErrPermission; }
    int32_t Position(int32_t& position) override
    {
        position = int32_t(m_pos);
        return kErrNone;
    }
    int32_t SetPosition(int32_t position) override
    {
        if (position < 0 || size_t(position) > m_size)
            return kErrParam;
        m_pos = size_t(position);
        return kErrNone;
    }
    int32_t Skip(int32_t count) override
    {
        if (count < 0 || size_t(count) > m_size - m_pos)
            return kErrEndOfFile;
        m_pos += size_t(count);
        return kErrNone;
    }
    int32_t Size(int32_t& size) override
    {
        size = int32_t(m_size);
        return kErrNone;
    }
    int32_t SetSize(int32_t) override { return kErrPermission; }
    int32_t Flush() override { return kErrNone; }
    int32_t Close() override { return kErrNone; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CInputStream s(data, size);
    unsigned char op = 0;
    while (s.Read8(op) == kErrNone) {
        int32_t result = kErrNone;
        switch (op % 6) {
        case 0: {
            int16_t v = 0;
            result = s.Read16(v);
            break;
        }
        case 1: {
            uint32_t v = 0;
            result = s.Read32(v);
            break;
        }
        case 2: {
            float v = 0;
            result = s.ReadReal(v);
            break;
        }
        default: {
            // The capacity comes from the input too; the buffer has exactly that many bytes.
            uint16_t capacity = 0;
            if (s.Read16(capacity) != kErrNone)
                return 0;
            std::vector<char> buffer(capacity);
            result = s.ReadString(buffer.data(), capacity, uint8_t(op & 1));
            if (result == kErrNone && capacity > 0 && std::strlen(buffer.data()) >= capacity)
                __builtin_trap();
            break;
        }
        }
        if (result != kErrNone && result != kErrEndOfFile && result != kErrBufferSize)
            __builtin_trap();
    }
    return 0;
}
