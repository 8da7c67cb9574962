// A read cursor over a property resource's bytes, every value big-endian and untagged. A value that
// does not fit in what is left is not read: its target keeps its value and the offset stays. The
// bytes belong to the caller (a held spool memory) for as long as the stream is read.
#pragma once

#include <cstdint>
#include <string>

class CSpoolMem;

class CXTPropStream {
public:
    CXTPropStream() = default;
    CXTPropStream(const CXTPropStream&) = default;
    CXTPropStream& operator=(const CXTPropStream&) = default;
    virtual ~CXTPropStream() = default;

    // The held memory's data from offset 0; 1 when its logical size is 0.
    [[nodiscard]] virtual int32_t Create(const CSpoolMem& mem);
    // The same over bytes of the caller's; 1 for none.
    [[nodiscard]] int32_t Create(const char* data, uint32_t length);

    CXTPropStream& operator>>(int32_t& value);
    CXTPropStream& operator>>(float& value);
    CXTPropStream& operator>>(int16_t& value);
    // The characters up to a zero byte, which is skipped; a text without its zero ends at the end
    // of the data. Nothing is read at the end.
    CXTPropStream& operator>>(std::string& value);

    uint32_t Offset() const { return m_offset; }
    uint32_t Length() const { return m_length; }

protected:
    // Reverses n bytes at p when n is even.
    static void ByteFlip(void* p, uint32_t n);

private:
    // n bytes at the offset into out in the machine's order; false when fewer remain.
    bool Take_(void* out, uint32_t n);

    const char* m_data = nullptr;
    uint32_t m_length = 0;
    uint32_t m_offset = 0;
    uint8_t m_flag = 0;
};
