/*
 * Converts the discovery datagram to and from its wire form, where three 4-byte words and 243
 * bytes of text fill the 255 bytes exactly.
 */
#include "application/netrender/NetProtocol.h"

#include <cstring>

namespace net {

void SDatagram::SetText(const char* from)
{
    // strncpy adds no terminator when it cuts a text, so the zero left here ends it.
    std::memset(text, 0, sizeof text);
    if (from != nullptr)
        std::strncpy(text, from, sizeof text - 1);
}

void SDatagram::Encode(uint8_t (&out)[kDatagramBytes]) const
{
    PutBigEndian32(out, protocol);
    PutBigEndian32(out + 4, code);
    PutBigEndian32(out + 8, value);
    std::memcpy(out + 12, text, sizeof text);
    // Ends the text even if the field was filled without SetText.
    out[kDatagramBytes - 1] = 0;
}

SDatagram SDatagram::Decode(const uint8_t (&in)[kDatagramBytes])
{
    SDatagram d;
    d.protocol = GetBigEndian32(in);
    d.code = GetBigEndian32(in + 4);
    d.value = GetBigEndian32(in + 8);
    std::memcpy(d.text, in + 12, sizeof d.text);
    d.text[sizeof d.text - 1] = '\0';
    return d;
}

} // namespace net
