// The preferences file "Telmo55 persis" in the per-user store: 36 slots of 268 bytes, each the
// folder or file last chosen in one of the program's file dialogs. Each user reads the file, starts
// its dialog in its slot, stores the choice and writes the whole record back at once. A file left in
// the program's folder by an older run is moved into the store the first time the store has none.
#pragma once

#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"

#include <cstddef>
#include <cstdint>

class CPersisFile : public CFile {
public:
    static constexpr size_t kRecordBytes = 9648;
    static constexpr size_t kSlotBytes = 268;
    static constexpr size_t kSlots = kRecordBytes / kSlotBytes;
    static constexpr const char* kName = "Telmo55 persis";
    // Slots of the folders of the last picture list opened and saved.
    static constexpr size_t kOpenListSlot = 17;
    static constexpr size_t kSaveListSlot = 18;
    // Slot of the folder of the last raw terrain export, shared with the first picture source of
    // the terrain editor's pictures tab.
    static constexpr size_t kRawExportSlot = 23;
    // Slot of the folder of the last image exported as ".bmp".
    static constexpr size_t kBmpExportSlot = 27;
    // Slot of the folder of the last image exported as a Photoshop file.
    static constexpr size_t kPsdExportSlot = 28;

    // Reads up to a whole record; a missing or unreadable file leaves it zero and IsValid false.
    explicit CPersisFile(const char* name = kName);
    // Where the file of that name lives: the per-user store. Moves a file of the name from the
    // program's folder there when the store holds none (copied when it cannot be moved).
    [[nodiscard]] static int32_t Locate(const char* name, CFileSp& spec);
    ~CPersisFile() override = default;

    // Set when the record was read or a save created the file.
    bool IsValid() const { return m_valid; }
    uint8_t* Record() { return m_record; }
    // The slot's specification (two 32-bit words, then the zero-terminated path); empty when zero.
    CFileSp Slot(size_t slot) const;
    // False for a slot out of range.
    bool SetSlot(size_t slot, const CFileSp& spec);
    // Writes the record from the start, creating the file when it is missing; false on any failure.
    bool Save();

private:
    uint8_t m_record[kRecordBytes] = {};
    bool m_valid = false;
};
