#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

// An abstract byte stream: a derived class moves the raw bytes, the base reads and writes typed
// big-endian values and 16-bit length-prefixed strings on top. Typed reads change their target only on
// success; the 16-bit, 32-bit, float and string operations leave each transfer's result in err_.
class CStream : public CBaseObject {
public:
    CStream() = default;
    CStream(const CStream&) = default;
    CStream& operator=(const CStream&) = default;
    ~CStream() override = default;

    virtual bool IsValid() const { return m_valid != 0; }
    // 0 when valid; otherwise the constructor's result code, or 13 when it left none.
    [[nodiscard]] virtual int32_t ConstructErr() const;

    // Raw transfers; each returns a result code (-39 when the stream ends before count bytes).
    [[nodiscard]] virtual int32_t Read(void* buffer, int32_t count) = 0;
    [[nodiscard]] virtual int32_t Write(const void* buffer, int32_t count) = 0;
    // Byte offset of the next transfer from the stream's start, and moving it.
    [[nodiscard]] virtual int32_t Position(int32_t& position) = 0;
    [[nodiscard]] virtual int32_t SetPosition(int32_t position) = 0;
    // Passes over count bytes without reading them.
    [[nodiscard]] virtual int32_t Skip(int32_t count) = 0;
    // The stream's length in bytes, and setting it.
    [[nodiscard]] virtual int32_t Size(int32_t& size) = 0;
    [[nodiscard]] virtual int32_t SetSize(int32_t size) = 0;
    // Hands buffered bytes to the medium, and ends the use of the medium.
    [[nodiscard]] virtual int32_t Flush() = 0;
    [[nodiscard]] virtual int32_t Close() = 0;
    // Direct access to the stream's bytes, where a derived stream keeps them in memory; null here.
    virtual void* Get() { return nullptr; }

    [[nodiscard]] int32_t Read8(char& v);
    [[nodiscard]] int32_t Read8(unsigned char& v);
    [[nodiscard]] int32_t Write8(char v);
    [[nodiscard]] int32_t Read16(int16_t& v);
    [[nodiscard]] int32_t Read16(uint16_t& v);
    [[nodiscard]] int32_t Write16(int16_t v);
    [[nodiscard]] int32_t Read32(int32_t& v);
    [[nodiscard]] int32_t Read32(uint32_t& v);
    [[nodiscard]] int32_t Write32(int32_t v);
    [[nodiscard]] int32_t ReadReal(float& v);
    [[nodiscard]] int32_t WriteReal(float v);
    // Reads a string into buffer (capacity bytes, terminator included). A string that does not fit
    // gives -39 and stays unread, or with truncate its first capacity - 1 characters and the rest
    // skipped. A capacity of 0 gives 21 and reads nothing.
    [[nodiscard]] int32_t ReadString(char* buffer, uint16_t capacity, uint8_t truncate);
    // Writes the 16-bit length and the characters; a string of 65,536 characters or more gives 22 and
    // writes nothing.
    [[nodiscard]] int32_t WriteString(const char* text);

protected:
    // For a derived constructor that fails: the stream becomes invalid with the given code.
    void SetConstructErr(int32_t code);

private:
    uint8_t m_valid = 1;
    int32_t m_constructErr = 0;
};
