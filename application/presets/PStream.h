// The preset stream over a framework file (IPStream), through a buffer of 1 KB used for reading or for
// writing at a time, so a value costs no call of the system. The reference count is a plain integer:
// the stream is used on the main thread only.
#pragma once

#include "application/presets/IPStream.h"

#include <cstdint>

class CPStream : public IPStream {
public:
    CPStream() = default;
    CPStream(const CPStream&) = delete;
    CPStream& operator=(const CPStream&) = delete;

    void SetFile(CFile* file, int32_t unused) override;
    void AddRef() override;
    void Release() override;
    int32_t WriteLong(const int32_t* value) override;
    int32_t ReadLong(int32_t* value) override;
    int32_t WriteDouble(const double* value) override;
    int32_t ReadDouble(double* value) override;
    uint32_t WriteBytes(const void* bytes, uint32_t count) override;
    uint32_t ReadBytes(void* bytes, uint32_t count) override;
    void Flush() override;
    ~CPStream() override;
    void Swap4(void* value) override;
    void Swap8(void* value) override;

private:
    // The value's bytes, most significant first.
    template<typename T> int32_t WriteValue(T copy);
    template<typename T> int32_t ReadValue(T& value);
    template<typename T> void Swap(T* value);
    // The waiting writes into the file; false when that fails.
    bool WriteOut();
    // Leaves the file where the caller's reads and writes reached: waiting writes written, bytes
    // read ahead given back; false when a step fails. The buffer is empty afterwards.
    [[nodiscard]] bool Settle();

    static constexpr uint32_t kBufferSize = 1024;
    enum class EMode : uint8_t { kIdle, kReading, kWriting };

    int32_t m_refs = 0;
    CFile* m_file = nullptr;
    EMode m_mode = EMode::kIdle;
    // Reading: the next byte to hand out and the end of those read ahead. Writing: m_end bytes wait.
    uint32_t m_next = 0;
    uint32_t m_end = 0;
    char m_buffer[kBufferSize] {};
};
