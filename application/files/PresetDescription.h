// The name and description a preset collection stores beside each preset: a spooled block of
// exactly 321 bytes, stored as a resource with no further header (name: 64 bytes, at most 63
// characters and a terminator; description: 257 bytes, at most 256 characters and a terminator).
#pragma once

#include "framework/spool/Subscriber.h"

#include <cstdint>
#include <string>

class CSuCreation;

class CPresetDescription : public CSubscriber {
public:
    static constexpr uint32_t kRecordSize = 321;
    static constexpr uint32_t kNameOffset = 0;
    static constexpr uint32_t kNameSize = 64;
    static constexpr uint32_t kDescriptionOffset = 64;
    static constexpr uint32_t kDescriptionSize = 257;

    // The block in the creation's system, sized to the record when it is valid.
    explicit CPresetDescription(const CSuCreation& creation);
    ~CPresetDescription() override = default;

    // The text cut to its field (null stores the empty text); false when the block cannot be held.
    bool SetName(const char* text);
    bool SetDescription(const char* text);
    // The stored texts up to their terminators (or the field's end); empty when the block cannot be
    // held or is shorter than the record.
    std::string Name();
    std::string Description();

private:
    bool SetField(uint32_t offset, uint32_t size, const char* text);
    std::string Field(uint32_t offset, uint32_t size);
};
