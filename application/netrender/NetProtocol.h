// What crosses the network between the job server and render clients: the protocol number every
// datagram and message carries, the message codes (four ASCII letters, sent in network order) and the
// 255-byte discovery datagram.
#pragma once

#include "framework/foundation/FourCharCode.h"

#include <cstddef>
#include <cstdint>

namespace net {

inline constexpr uint32_t kProtocol = 1540;

// UDP discovery and queries.
inline constexpr uint32_t kWhos = FourCharCode("WHOS");
inline constexpr uint32_t kRuth = FourCharCode("RUTH");
inline constexpr uint32_t kGets = FourCharCode("GETS");
inline constexpr uint32_t kImhr = FourCharCode("IMHR");
inline constexpr uint32_t kIjst = FourCharCode("IJST");
// Commands from the server, on the command connection.
inline constexpr uint32_t kGodi = FourCharCode("GODI");
inline constexpr uint32_t kSoda = FourCharCode("SODA");
inline constexpr uint32_t kSstd = FourCharCode("SSTD");
inline constexpr uint32_t kGsrt = FourCharCode("GSRT");
inline constexpr uint32_t kRess = FourCharCode("RESS");
inline constexpr uint32_t kClcl = FourCharCode("CLCL");
// Notifications from a client, on the notification connection.
inline constexpr uint32_t kStdn = FourCharCode("STDN");
inline constexpr uint32_t kStpg = FourCharCode("STPG");
inline constexpr uint32_t kStcl = FourCharCode("STCL");
inline constexpr uint32_t kSspl = FourCharCode("SSPL");
inline constexpr uint32_t kSsrr = FourCharCode("SSRR");
inline constexpr uint32_t kSsrt = FourCharCode("SSRT");
// Written alone by a receiver that found another protocol number.
inline constexpr uint32_t kBadc = FourCharCode("BADC");

// Bytes of a handshake's host name and of a datagram.
inline constexpr size_t kHostNameBytes = 256;
inline constexpr size_t kDatagramBytes = 255;
inline constexpr size_t kDatagramTextBytes = 243;
// Data blocks: the sender packs blocks from this size on, in chunks of at most kChunkInput bytes.
inline constexpr uint32_t kCompressFrom = 256;
inline constexpr uint32_t kChunkInput = 16000;
// The longest chunk a sender makes: the codec's output for kChunkInput bytes and the block header.
inline constexpr uint32_t kChunkMax = 16040;

// Numbers of records and of the wire, four bytes each.
inline void PutBigEndian32(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}
inline uint32_t GetBigEndian32(const uint8_t* in)
{
    return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | uint32_t(in[3]);
}
inline void PutLittleEndian32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(value >> (8 * i));
}
inline uint32_t GetLittleEndian32(const uint8_t* in)
{
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

// A discovery datagram: the protocol number, the code, a value and a text of at most 242 characters.
struct SDatagram {
    uint32_t protocol = kProtocol;
    uint32_t code = 0;
    uint32_t value = 0;
    char text[kDatagramTextBytes] = {};

    // Sets the text, cut to 242 characters; the bytes after the terminator are zero.
    void SetText(const char* text);
    // The wire form: three big-endian words and the text.
    void Encode(uint8_t (&out)[kDatagramBytes]) const;
    // The text's last byte is forced to 0, so the text is always a terminated string.
    static SDatagram Decode(const uint8_t (&in)[kDatagramBytes]);
};

} // namespace net
