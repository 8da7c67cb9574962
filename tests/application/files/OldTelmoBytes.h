// A test-only writer of the oldest flat scene layout: the 88-byte header, an optional document
// record, object chunks back to back (518-byte header with the 406-byte object record, then the
// data block), and the texture blobs behind the last chunk, their offsets filled in.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace oldtest {

using Bytes = std::vector<uint8_t>;

inline void Set16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

inline void Set32(uint8_t* p, uint32_t v)
{
    Set16(p, v >> 16);
    Set16(p + 2, v);
}

inline void SetDouble(uint8_t* p, double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Set32(p, uint32_t(bits >> 32));
    Set32(p + 4, uint32_t(bits));
}

inline void SetFloat(uint8_t* p, float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Set32(p, bits);
}

// A counted name in a 32-byte field; length overrides the length byte.
inline void SetName(uint8_t* field, const std::string& name, int length = -1)
{
    std::memset(field, 0, 32);
    field[0] = uint8_t(length < 0 ? name.size() : size_t(length));
    std::memcpy(field + 1, name.data(), std::min<size_t>(name.size(), 31));
}

// The channel mode bytes, in the record.
inline constexpr uint32_t kModeBytes[] = {191, 190, 183, 182, 199, 198, 207, 206, 222, 226};

struct SChunk {
    uint8_t record[406] = {};
    Bytes data;
    bool dataFlag = true;
    Bytes a[4];
    Bytes b[4];
    uint32_t magic = 0x6F624263;

    explicit SChunk(int8_t kind = 4)
    {
        record[6] = uint8_t(kind);
        // An identity placement, unit scale, and no channel texture.
        for (int i = 0; i < 3; ++i)
            SetDouble(record + 12 + 8 * (3 * i + i), 1);
        for (uint32_t at : kModeBytes)
            record[at] = 0xFF;
        SetName(record + 146, "material");
        for (int slot = 0; slot < 4; ++slot)
            SetDouble(record + 230 + 44 * slot + 36, 1);
    }
    void Mode(uint32_t modeByte, int8_t mode) { record[modeByte] = uint8_t(mode); }
};

// A 232-byte texture record whose name field holds name.
inline Bytes TextureRecord(const std::string& name)
{
    Bytes r(232, 0);
    r[0] = 2;
    SetName(r.data() + 198, name);
    return r;
}

// A 32-byte key blob.
inline Bytes Key(const std::string& name)
{
    Bytes k(32, 0);
    SetName(k.data(), name);
    return k;
}

// A picture definition: the key, then the picture.
inline Bytes PictureBlob(const std::string& name, const Bytes& picture, int length = -1)
{
    Bytes b(32, 0);
    SetName(b.data(), name, length);
    b.insert(b.end(), picture.begin(), picture.end());
    return b;
}

struct SFile {
    char content[5] = "waot";
    uint32_t magic = 0x302E3032;
    bool document = false;
    uint32_t documentSize = 6310;
    // The document record's bytes; empty for one with a current view of the given code.
    Bytes documentRecord;
    int16_t viewCode = 3;
    // -1 takes the number of chunks.
    int64_t objectCount = -1;
    std::vector<SChunk> chunks;
};

inline Bytes FileOf(const SFile& f)
{
    Bytes out(88, 0);
    Set32(out.data(), f.magic);
    std::memcpy(out.data() + 4, f.content, 4);
    if (f.document) {
        Set32(out.data() + 8, uint32_t(out.size()));
        Set32(out.data() + 12, f.documentSize);
        Bytes record = f.documentRecord;
        if (record.empty()) {
            record.assign(6310, 0);
            Set16(record.data() + 158, uint32_t(uint16_t(f.viewCode)));
            SetDouble(record.data() + 158 + 114, 1);
            for (int i = 0; i < 3; ++i)
                SetDouble(record.data() + 158 + 18 + 8 * (3 * i + i), 1);
        }
        out.insert(out.end(), record.begin(), record.end());
    }
    Set32(out.data() + 24, uint32_t(out.size()));
    Set32(out.data() + 28, uint32_t(f.objectCount < 0 ? int64_t(f.chunks.size()) : f.objectCount));
    std::vector<size_t> starts;
    for (const SChunk& c : f.chunks) {
        starts.push_back(out.size());
        Bytes header(518, 0);
        Set32(header.data(), c.magic);
        Set32(header.data() + 4, uint32_t(518 + c.data.size()));
        Set32(header.data() + 8, c.dataFlag ? 1 : 0);
        Set32(header.data() + 12, uint32_t(c.data.size()));
        std::memcpy(header.data() + 112, c.record, 406);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), c.data.begin(), c.data.end());
    }
    for (size_t i = 0; i < f.chunks.size(); ++i)
        for (int slot = 0; slot < 4; ++slot)
            for (int ab = 0; ab < 2; ++ab) {
                const Bytes& blob = ab == 0 ? f.chunks[i].a[slot] : f.chunks[i].b[slot];
                if (blob.empty())
                    continue;
                Set32(out.data() + starts[i] + (ab == 0 ? 32 : 64) + 4 * size_t(slot), uint32_t(out.size()));
                Set32(out.data() + starts[i] + (ab == 0 ? 48 : 80) + 4 * size_t(slot), uint32_t(blob.size()));
                out.insert(out.end(), blob.begin(), blob.end());
            }
    return out;
}

// A data block of polygons: corner count and the four corners of each.
inline Bytes Polygons(const std::vector<std::pair<uint8_t, std::array<float, 12>>>& polygons)
{
    Bytes d(8 + 126 * polygons.size(), 0);
    Set16(d.data(), uint32_t(polygons.size()));
    for (size_t i = 0; i < polygons.size(); ++i) {
        uint8_t* p = d.data() + 8 + 126 * i;
        p[1] = polygons[i].first;
        for (int k = 0; k < 12; ++k)
            SetFloat(p + 2 + 4 * k, polygons[i].second[size_t(k)]);
    }
    return d;
}

} // namespace oldtest
