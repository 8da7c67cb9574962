// The program's reader of the oldest scene layout: its scene set-up takes the file's families into
// the program's family table, its import gives every new object its record's family and every new
// scene object the default name of its kind from the document window, and its cameras are the
// program's.
#pragma once

#include "application/files/OldTelmoFile.h"

#include <cstdint>

class CDocWindow;

class CTelmoOldTelmoFile : public COldTelmoFile {
public:
    // Family records of the document record: 64 of 38 bytes (a 16-bit family index, a name of at
    // most 31 characters after its length byte, a 32-bit colour at byte 34).
    static constexpr uint32_t kFamilyRecordsOffset = 3350;
    static constexpr uint32_t kFamilyRecords = 64;
    static constexpr uint32_t kFamilyRecordSize = 38;
    static constexpr uint32_t kFamilyColourOffset = 34;
    static constexpr uint32_t kFamilyNameLength = 31;

    // window names the objects of an import.
    CTelmoOldTelmoFile(const CFileSp& spec, CDocWindow* window);
    ~CTelmoOldTelmoFile() override = default;

    // After a successful import every object built takes its record's family (above 24: family 0)
    // with that family's colour, and every object of the '3dob' family in table takes the default
    // name of its kind; 1 without a document window.
    [[nodiscard]] int32_t Import(C3dBaseSys* table, bool readDocument) override;
    // The base set-up, then the families of the document record.
    [[nodiscard]] int32_t ReadSceneSetup(C3dBaseSys* table) override;
    // A CTelmo3dCamera with its defaults, registered in table when one is given: 9 when it cannot be
    // made, 13 when it is not valid, or the registration's error (camera null then).
    [[nodiscard]] int32_t NewCamera(C3dCamera*& camera, C3dBaseSys* table) override;

    // The family records of a document record into the program's family table: records with an
    // index of 25 or more are skipped, an empty name leaves the family's name.
    static void TakeFamilies(const uint8_t* documentRecord);

private:
    CDocWindow* m_window;
};
