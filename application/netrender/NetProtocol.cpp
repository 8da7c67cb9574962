#include "application/netrender/NetProtocol.h"

#include <cstring>

namespace net {

namespace {

void PutU32(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

uint32_t GetU32(const uint8_t* in)
{
    return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | uint32_t(in[3]);
}

} // namespace

void SDatagram::SetText(const char* from)
{
    std::memset(text, 0, sizeof text);
    if (from != nullptr)
        std::strncpy(text, from, sizeof text - 1);
}

void SDatagram::Encode(uint8_t (&out)[kDatagramBytes]) const
{
    PutU32(out, protocol);
    PutU32(out + 4, code);
    PutU32(out + 8, value);
    std::memcpy(out + 12, text, sizeof text);
    out[kDatagramBytes - 1] = 0;
}

SDatagram SDatagram::Decode(const uint8_t (&in)[kDatagramBytes])
{
    SDatagram d;
    d.protocol = GetU32(in);
    d.code = GetU32(in + 4);
    d.value = GetU32(in + 8);
    std::memcpy(d.text, in + 12, sizeof d.text);
    d.text[sizeof d.text - 1] = '\0';
    return d;
}

} // namespace net
