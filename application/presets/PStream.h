// The preset stream over a framework file (IPStream). The reference count is a plain integer: the
// stream is used on the main thread only.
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
    ~CPStream() override = default;
    void Swap4(void* value) override;
    void Swap8(void* value) override;

private:
    // The value's bytes, most significant first.
    template<typename T> int32_t WriteValue(T copy);
    template<typename T> int32_t ReadValue(T& value);
    template<typename T> void Swap(T* value);

    int32_t m_refs = 0;
    CFile* m_file = nullptr;
};
