// A test-only writer of second-format records laid out offset by offset: the common object record
// (name, flag words, matrices and family words in their own byte orders), and the group and
// triangle-mesh parts that follow it.
#pragma once

#include "application/math/34Matrix.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace win2test {

// Shifts the bytes out one by one, so the result does not depend on the host's byte order:
// 0x01020304 is laid out as 01 02 03 04 when big is set and as 04 03 02 01 otherwise. There is no
// bounds check; b must already reach at + 4.
inline void Put32(std::string& b, size_t at, uint32_t v, bool big)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(uint8_t(big ? v >> (24 - 8 * i) : v >> (8 * i)));
}

inline void PutDouble(std::string& b, size_t at, double v, bool big)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(b, at + (big ? 0 : 4), uint32_t(bits >> 32), big);
    Put32(b, at + (big ? 4 : 0), uint32_t(bits), big);
}

struct SObject {
    std::string name = "object";
    uint32_t flags1 = 0x1;
    uint32_t flags2 = 0x10;
    C34Matrix own;
    C34Matrix offset;
    int32_t family = 3;
    uint32_t familyColor = 0x00A0B0C0;
    int32_t material = 0;
    // Bytes after the 748 of the common record.
    size_t extra = 0;
    // Fills the bytes nobody reads, so a reader that takes them shows.
    char filler = char(0x5A);
};

// Starts from 748 + extra bytes of filler and writes the known fields over them. The group and
// mesh builders set extra first and then write their own part from 748 on. The flag words and the
// material number are big-endian, the matrices and family words little-endian.
inline std::string ObjectRecord(const SObject& o)
{
    std::string b(748 + o.extra, o.filler);
    std::memset(b.data(), 0, 136);
    // A name of 136 characters fills the field and leaves no terminator; a shorter one is ended by
    // the zeros set just before.
    std::memcpy(b.data(), o.name.data(), std::min<size_t>(o.name.size(), 136));
    Put32(b, 136, o.flags1, true);
    Put32(b, 140, o.flags2, true);
    Put32(b, 148, uint32_t(o.material), true);
    for (int i = 0; i < 12; ++i) {
        PutDouble(b, 344 + 8 * size_t(i), o.own.m[i], false);
        PutDouble(b, 636 + 8 * size_t(i), o.offset.m[i], false);
    }
    Put32(b, 736, uint32_t(o.family), false);
    Put32(b, 740, o.familyColor, false);
    return b;
}

struct SMember {
    uint32_t classCode;
    uint32_t kindCode;
    int32_t id;
};

// A group record of the members; count overrides the stored member count.
inline std::string GroupRecord(SObject o, const std::vector<SMember>& members, int64_t count = -1)
{
    // The member list starts at 748 + 60 = 808 and takes 12 bytes an entry. The size follows the
    // members really given, so a larger count makes the record claim entries past its end.
    o.extra = 60 + 12 * members.size();
    std::string b = ObjectRecord(o);
    Put32(b, 796, 0, true);
    Put32(b, 804, uint32_t(count < 0 ? int64_t(members.size()) : count), true);
    for (size_t i = 0; i < members.size(); ++i) {
        Put32(b, 808 + 12 * i, members[i].classCode, true);
        Put32(b, 812 + 12 * i, members[i].kindCode, true);
        Put32(b, 816 + 12 * i, uint32_t(members[i].id), true);
    }
    return b;
}

struct SFace {
    int32_t vertices[3];
    int32_t normals[3];
    double normal[3];
    uint32_t corners[3];
    uint32_t word;
};

struct SMesh {
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::array<double, 3>> normals;
    std::vector<SFace> faces;
    // Used counts; -1 takes the stored ones.
    int64_t usedVertices = -1;
    int64_t usedNormals = -1;
};

inline std::string MeshRecord(SObject o, const SMesh& m)
{
    // The arrays start at 748 + 100 = 848; a vertex or normal is three doubles, 24 bytes, and a
    // face is 76. The space follows the stored counts, while the used counts change nothing but
    // the words at 756 and 764.
    o.extra = 100 + 24 * (m.vertices.size() + m.normals.size()) + 76 * m.faces.size();
    std::string b = ObjectRecord(o);
    Put32(b, 752, uint32_t(m.vertices.size()), true);
    Put32(b, 756, uint32_t(m.usedVertices < 0 ? int64_t(m.vertices.size()) : m.usedVertices), true);
    Put32(b, 760, uint32_t(m.normals.size()), true);
    Put32(b, 764, uint32_t(m.usedNormals < 0 ? int64_t(m.normals.size()) : m.usedNormals), true);
    Put32(b, 772, uint32_t(m.faces.size()), true);
    size_t at = 848;
    for (const auto& v : m.vertices)
        for (double c : v) {
            PutDouble(b, at, c, false);
            at += 8;
        }
    for (const auto& v : m.normals)
        for (double c : v) {
            PutDouble(b, at, c, false);
            at += 8;
        }
    for (const SFace& f : m.faces) {
        // The parts of a face start at 0, 12, 24 and 48, its word is at 60, and bytes 64 to 75
        // stay filler. The face normal is big-endian, unlike the vertex and normal arrays before
        // it.
        for (int k = 0; k < 3; ++k) {
            Put32(b, at + 4 * size_t(k), uint32_t(f.vertices[k]), true);
            Put32(b, at + 12 + 4 * size_t(k), uint32_t(f.normals[k]), true);
            PutDouble(b, at + 24 + 8 * size_t(k), f.normal[k], true);
            Put32(b, at + 48 + 4 * size_t(k), f.corners[k], true);
        }
        Put32(b, at + 60, f.word, true);
        at += 76;
    }
    return b;
}

inline void PutFloat(std::string& b, size_t at, float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(b, at, bits, true);
}

struct STextureRef {
    uint32_t kind = 0;
    int32_t id = 0;
    double size = 1;
    uint32_t mapping = 0;
    uint32_t mappingFlags = 0;
};

struct SMaterial {
    std::string name = "material";
    // Channels 0, 5, 1, 6, 2, 7, 4, 8, 9, 10.
    std::array<uint32_t, 10> slots {};
    uint32_t flags = 0;
    std::array<float, 3> colors[5] {};
    // Values 5 to 11 as stored at 224, 244, 264, 296, 304, 312, 328.
    std::array<double, 7> values {};
    double shading1 = 0;
    double shading5 = 0;
    std::array<STextureRef, 4> textures {};
    size_t size = 568;
};

// A size under 568 gives the name over filler and nothing else, which is enough for tests of short
// records. In a whole record the texture references fill the end exactly: 376 + 4 x 48 = 568.
inline std::string MaterialRecord(const SMaterial& m)
{
    std::string b(m.size, char(0x5A));
    std::memset(b.data(), 0, std::min<size_t>(136, b.size()));
    // At most 135 characters are copied, so the last byte of the field stays zero and ends the
    // name.
    std::memcpy(b.data(), m.name.data(), std::min<size_t>(m.name.size(), 135));
    if (b.size() < 568)
        return b;
    for (size_t i = 0; i < 10; ++i)
        Put32(b, 140 + 4 * i, m.slots[i], true);
    Put32(b, 208, m.flags, true);
    constexpr size_t kColorAt[] = {212, 232, 252, 272, 284};
    for (size_t c = 0; c < 5; ++c)
        for (size_t i = 0; i < 3; ++i)
            PutFloat(b, kColorAt[c] + 4 * i, m.colors[c][i]);
    constexpr size_t kValueAt[] = {224, 244, 264, 296, 304, 312, 328};
    for (size_t v = 0; v < 7; ++v)
        PutDouble(b, kValueAt[v], m.values[v], true);
    // shading1 lies between the values at 312 and 328, so the seven values are no single run and
    // need their table of offsets.
    PutDouble(b, 320, m.shading1, true);
    PutDouble(b, 336, m.shading5, true);
    for (size_t k = 0; k < 4; ++k) {
        // Bytes 16 to 39 of a reference are not written and keep the filler.
        const size_t at = 376 + 48 * k;
        Put32(b, at, m.textures[k].kind, true);
        Put32(b, at + 4, uint32_t(m.textures[k].id), true);
        PutDouble(b, at + 8, m.textures[k].size, true);
        Put32(b, at + 40, m.textures[k].mapping, true);
        Put32(b, at + 44, m.textures[k].mappingFlags, true);
    }
    return b;
}

// A procedural texture record: the name, then the first stored settings layout, big-endian, with
// the component count, the turbulence amount as an integer and component 1's noise code.
inline std::string TextureRecord(
    const std::string& name, int32_t count, int32_t amount, int32_t noise, size_t size = 1216)
{
    std::string b(size, '\0');
    std::memcpy(b.data(), name.data(), std::min<size_t>(name.size(), 135));
    if (size < 1216)
        return b;
    Put32(b, 136, uint32_t(count), true);
    Put32(b, 136 + 20, uint32_t(amount), true);
    Put32(b, 216 + 8, uint32_t(noise), true);
    return b;
}

} // namespace win2test
