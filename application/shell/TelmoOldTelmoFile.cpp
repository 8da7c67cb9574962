/*
 * Adds the program's side to the base class's reading of an old scene file. During the scene
 * set-up the family records of the document record go into the shared family table. Import reads
 * that table once the base import has succeeded, so an object gets the colour the file gave its
 * family. Naming comes last and runs over the whole table, not just the objects this import built.
 */
#include "application/shell/TelmoOldTelmoFile.h"

#include "application/files/FileBytes.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/product/Telmo3dCamera.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <vector>

CTelmoOldTelmoFile::CTelmoOldTelmoFile(const CFileSp& spec, CDocWindow* window)
    : COldTelmoFile(spec)
    , m_window(window)
{
}

int32_t CTelmoOldTelmoFile::Import(C3dBaseSys* table, bool readDocument)
{
    if (const int32_t code = COldTelmoFile::Import(table, readDocument); code != kErrNone)
        return code;
    if (m_window == nullptr)
        return kErrGeneric;
    // Each object takes its record's family and that family's colour, which the scene set-up may
    // have just read from the file.
    const CFamilyTable& families = CFamilyTable::Current();
    for (const SBuiltObject& built : BuiltObjects()) {
        // A record may hold a family the table has no slot for; it falls back to 0 so that the
        // colour lookup below stays inside the table.
        const int32_t family = built.family < CFamilyTable::kFamilies ? built.family : 0;
        built.object->SetFamily(family);
        built.object->SetFamilyColor(families.Colour(family));
    }
    // The objects are listed first: naming looks names up in the system.
    std::vector<C3dObject*> objects;
    for (uint32_t i = 0; i < table->Count(); ++i) {
        C3dBase* element = nullptr;
        // An index that gives an error or no element is passed over. The tag test comes before the
        // cast, so elements of other families are left out cheaply.
        if (table->ObjectAt(i, element) == kErrNone && element != nullptr
            && element->FamilyTag() == C3dBase::kFamObject)
            if (auto* object = dynamic_cast<C3dObject*>(element))
                objects.push_back(object);
    }
    for (C3dObject* object : objects)
        static_cast<void>(m_window->NameNewObject(object));
    return kErrNone;
}

int32_t CTelmoOldTelmoFile::ReadSceneSetup(C3dBaseSys* table)
{
    if (const int32_t code = COldTelmoFile::ReadSceneSetup(table); code != kErrNone)
        return code;
    // The document record is read by the base set-up, so this must follow it and is left out when
    // it fails.
    TakeFamilies(DocumentRecord());
    return kErrNone;
}

void CTelmoOldTelmoFile::TakeFamilies(const uint8_t* documentRecord)
{
    CFamilyTable& families = CFamilyTable::Current();
    for (uint32_t i = 0; i < kFamilyRecords; ++i) {
        // Record 2 starts at 3350 + 2 * 38 = 3426 and its colour at 3460. The last one ends at
        // 5782, so documentRecord must hold at least that many bytes.
        const uint8_t* record = documentRecord + kFamilyRecordsOffset + i * kFamilyRecordSize;
        const uint32_t index = imbytes::BE16(record);
        if (index >= CFamilyTable::kFamilies)
            continue;
        // The colour is taken even when the name turns out to be empty.
        families.SetColour(int32_t(index), imbytes::BE32(record + kFamilyColourOffset));
        const uint32_t length = std::min<uint32_t>(record[2], kFamilyNameLength);
        if (length == 0)
            continue;
        // One byte longer than the longest name and zero-filled, so a name of 31 characters still
        // ends in a zero.
        char name[kFamilyNameLength + 1] = {};
        std::copy(record + 3, record + 3 + length, name);
        if (name[0] != '\0')
            families.SetName(int32_t(index), name);
    }
}

int32_t CTelmoOldTelmoFile::NewCamera(C3dCamera*& camera, C3dBaseSys* table)
{
    camera = nullptr;
    CTelmo3dCamera* made = nullptr;
    if (PoolCreate(made) != kErrNone || !made->IsValid()) {
        delete made;
        return kErrCreation;
    }
    // Until the table has accepted the camera it belongs to this method, which deletes it on
    // failure; the caller's pointer is set only at the end.
    if (table != nullptr)
        if (const int32_t code = table->Register(made, C3dBaseSys::kOrderKey); code != kErrNone) {
            delete made;
            return code;
        }
    made->SetDefaults();
    camera = made;
    return kErrNone;
}
