// One entry of the time room's list of velocity presets. Entries are plain records in a table: the
// list that holds them owns their curve and thumbnail and deletes them through Clear.
#pragma once

#include <cstdint>

class CImage;
class z3dCAccelEngine;

class CAccelPreset {
public:
    // The entry holds a preset; a clear bit marks a free entry.
    static constexpr uint32_t kUsed = 0x1;
    // The identity and the factory presets: never deleted, never saved.
    static constexpr uint32_t kBuiltIn = 0x2;

    bool IsUsed() const { return (flags & kUsed) != 0; }
    bool IsBuiltIn() const { return (flags & kBuiltIn) != 0; }
    // Deletes curve and thumbnail and clears kUsed.
    void Clear();
    // A picture of the size in the application's spool memory, made only when the entry has none;
    // 9 when it cannot be made.
    [[nodiscard]] int32_t MakeThumbnail(int32_t width, int32_t height);

    // None means the identity.
    z3dCAccelEngine* curve = nullptr;
    CImage* thumbnail = nullptr;
    uint32_t flags = 0;
};
