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

    // The slots and the dialogs that start in them.
    enum ESlot : uint32_t {
        kSlotOpenScene = 0,
        kSlotSaveSceneAs = 1,
        kSlotMergeScene = 2,
        kSlotOpenImage = 3,
        kSlotSaveImage = 4,
        kSlotPluginImageExport = 5,
        kSlotPluginImport = 6,
        kSlotPluginExport = 7,
        kSlotObjectPresetImport = 8,
        kSlotObjectPresetExport = 9,
        kSlotMaterialPresetImport = 10,
        kSlotMaterialPresetExport = 11,
        kSlotTexturePresetImport = 12,
        kSlotTexturePresetExport = 13,
        kSlotSkyPresetImport = 14,
        kSlotSkyPresetExport = 15,
        kSlotMovie = 16,
        kSlotLoadPictureList = 17,
        kSlotSavePictureList = 18,
        kSlotPictureLibraryImage = 19,
        kSlotPictureLibraryColour = 20,
        kSlotPictureLibraryAlpha = 21,
        kSlotTerrainPgmExport = 22,
        // Also the terrain editor's first image import.
        kSlotTerrainRawExport = 23,
        kSlotTerrainSecondImage = 24,
        // The document window's and the light editor's gradient files.
        kSlotGradientFiles = 25,
        kSlotUnused26 = 26,
        kSlotBmpExport = 27,
        kSlotPsdExport = 28,
        kSlotTerrainPicture = 29,
        kSlotUnused30 = 30,
        kSlotUnused31 = 31,
        kSlotUnused32 = 32,
        kSlotUnused33 = 33,
        kSlotUnused34 = 34,
        kSlotUnused35 = 35,
    };

    // Reads up to a whole record; a missing or unreadable file leaves it zero and IsValid false. The
    // last byte of every slot is made a terminator, so a damaged path ends within its slot.
    explicit CPersisFile(const char* name = kName);
    // Where the file of that name lives: the per-user store. Moves a file of the name from the
    // program's folder there when the store holds none (copied when it cannot be moved).
    [[nodiscard]] static int32_t Locate(const char* name, CFileSp& spec);
    ~CPersisFile() override = default;

    // The folder a dialog of the slot starts in: the slot of a valid file, else empty.
    static CFileSp RememberedFolder(size_t slot, const char* name = kName);
    // After a successful choice: the chosen folder (a file's folder, ending in "/") into the slot of
    // a freshly read file, which is saved. 0, or 1 when the folder could not be kept (a slot out of
    // range, a path too long, a failed save); callers go on with their command either way.
    [[nodiscard]] static int32_t RememberFolder(size_t slot, const CFileSp& chosen, const char* name = kName);
    // RememberFolder, and when the folder is not kept a message that says so in words and what
    // goes on ("the file is opened all the same.").
    static void RememberFolderOrTell(size_t slot, const CFileSp& chosen, const char* goingOn);

    // Set when the record was read or a save wrote the file.
    bool IsValid() const { return m_valid; }
    uint8_t* Record() { return m_record; }
    // The slot's specification (two 32-bit words, then the zero-terminated path); empty when zero
    // or when the path is not absolute.
    CFileSp Slot(size_t slot) const;
    // False, the slot unchanged, for a slot out of range or a specification that was refused.
    bool SetSlot(size_t slot, const CFileSp& spec);
    // Writes the whole record into a new file beside the old one and renames it over it, so a failed
    // save leaves the old file as it was; false on any failure.
    bool Save();

private:
    uint8_t m_record[kRecordBytes] = {};
    bool m_valid = false;
};
