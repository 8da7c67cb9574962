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
    // Bytes after the 748 of the common record.
    size_t extra = 0;
    // Fills the bytes nobody reads, so a reader that takes them shows.
    char filler = char(0x5A);
};

inline std::string ObjectRecord(const SObject& o)
{
    std::string b(748 + o.extra, o.filler);
    std::memset(b.data(), 0, 136);
    std::memcpy(b.data(), o.name.data(), std::min<size_t>(o.name.size(), 136));
    Put32(b, 136, o.flags1, true);
    Put32(b, 140, o.flags2, true);
    Put32(b, 148, 0, true);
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

} // namespace win2test
