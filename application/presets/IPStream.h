// The byte layer under preset files: 32-bit and 64-bit values big-endian on the medium, raw runs as
// they are, shared by reference counting. Every failure throws a StreamExceptions error; a read that
// cannot deliver every byte asked for is a failure. Writes may wait in the stream until Flush; once the
// file is unbound (another bound, or the stream deleted) it stands where the caller's reads and
// writes reached, a failure to write then ignored.
#pragma once

#include <cstdint>

class CFile;

class IPStream {
public:
    // Binds the stream to a file that is already open for what follows; the stream never owns it.
    virtual void SetFile(CFile* file, int32_t unused) = 0;
    virtual void AddRef() = 0;
    // The last release deletes the stream; the file stays open.
    virtual void Release() = 0;
    // The typed operations answer the width of the value; the caller's value is not changed by a write.
    virtual int32_t WriteLong(const int32_t* value) = 0;
    virtual int32_t ReadLong(int32_t* value) = 0;
    virtual int32_t WriteDouble(const double* value) = 0;
    virtual int32_t ReadDouble(double* value) = 0;
    // Runs keep their byte order; the answer is the count moved, which is always the count asked.
    virtual uint32_t WriteBytes(const void* bytes, uint32_t count) = 0;
    virtual uint32_t ReadBytes(void* bytes, uint32_t count) = 0;
    // Puts every byte written so far into the file.
    virtual void Flush() = 0;
    virtual ~IPStream() = default;
    virtual void Swap4(void* value) = 0;
    virtual void Swap8(void* value) = 0;
};

// A new stream holding its first reference; null when memory runs out.
IPStream* CreatePStream();
