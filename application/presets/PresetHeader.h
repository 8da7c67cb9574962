// The 216-byte header of a preset file (header size, version, flags, a 200-byte description,
// reserved) and the stream it is bound to, of which it holds one reference. There is no magic
// number: callers check the description and version themselves.
#pragma once

#include <cstdint>

class IPStream;

class CPresetHeader {
public:
    static constexpr int32_t kHeaderSize = 216;
    static constexpr uint32_t kDescriptionSize = 200;

    CPresetHeader() = default;
    CPresetHeader(const CPresetHeader&) = delete;
    CPresetHeader& operator=(const CPresetHeader&) = delete;
    virtual ~CPresetHeader();

    virtual bool Clear();
    virtual bool IsValid() { return true; }
    // At most 199 characters and a zero, the rest of the 200 bytes zero; null stores the empty text.
    virtual bool SetDescription(const char* text);
    // destination: at least 200 bytes.
    [[nodiscard]] virtual bool GetDescription(char* destination) const;
    virtual void SetVersion(const int32_t& version) { m_version = version; }
    virtual int32_t Version() const { return m_version; }
    virtual void SetFlags(const int32_t& flags) { m_flags = flags; }
    virtual int32_t Flags() const { return m_flags; }
    virtual int32_t GetHeaderSize() const { return kHeaderSize; }
    virtual void SetStream(IPStream* stream);
    virtual bool PrepareHeader();
    // False without a stream; CWriteHeader_Error when the stream fails.
    virtual bool WriteHeader();
    // False without a stream or for a header size below 216; CReadHeader_Error when the stream fails
    // in the header, CReadUnusedData_Error in the unused data of a longer header.
    virtual bool ReadHeader();
    virtual int32_t GetDefaultHeaderSize() const { return kHeaderSize; }
    virtual bool SkipToEnd(const int32_t& declared, const int32_t& consumed);
    virtual void SkipBytes(const uint32_t& count);

protected:
    IPStream* Stream() const { return m_stream; }

private:
    int32_t m_headerSize = 0;
    int32_t m_version = 0;
    int32_t m_flags = 0;
    char m_description[kDescriptionSize] = {};
    int32_t m_reserved = 0;
    IPStream* m_stream = nullptr;
};
