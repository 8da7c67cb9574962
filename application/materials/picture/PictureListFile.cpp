/*
 * Stores the program-wide picture list in a resource file and appends a file's pictures to that
 * list again. Writing renumbers the list first, then parks a picture's navigator, stores the
 * picture and restores the navigator. Reading copies the type table's entries out, then checks an
 * entry's header and pixel length before the list makes a picture of it. Both loops run under a
 * CPointerBusy and stop at the first failure.
 */
#include "application/materials/picture/PictureListFile.h"

#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImageStorage.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PointerGuards.h"

#include <vector>

namespace {

using CImageList = CPictTexture::CImageList;

// The stored header and pixels of one entry, checked against each other without making the picture.
int32_t CheckEntry(CCmFile& file, const CResEntry& entry)
{
    // The size is compared before the read because ReadEntry is given no buffer length: a longer
    // entry would run past raw.
    const uint32_t headerBytes = file.EntrySize(entry.PersR());
    if (headerBytes != kImageHeaderBytes)
        return kErrInvalidFormat;
    uint8_t raw[kImageHeaderBytes];
    if (const int32_t code = file.ReadEntry(entry.PersR(), reinterpret_cast<char*>(raw)); code != kErrNone)
        return code;
    SImageHeader header;
    if (ImageHeaderDecode_(raw, sizeof raw, header) != kErrNone)
        return kErrInvalidFormat;
    if (header.unitsPerRow > kListPictureSide || header.totalRows > kListPictureSide)
        return kErrInvalidFormat;
    // A stored row length of 0 stands for tight rows of four bytes a pixel: 100 x 50 gives 400
    // bytes a row and 20000 plain bytes. The cast comes first so that the product is formed in 64
    // bits.
    const uint64_t rowBytes = header.bytesPerRow != 0 ? header.bytesPerRow : uint64_t(header.unitsPerRow) * 4;
    const uint64_t plain = rowBytes * header.totalRows;
    const uint64_t length = file.EntrySize(entry.DataR());
    // An entry without pixel data passes, as does one of exactly the plain length.
    if (length == 0 || length == plain)
        return kErrNone;
    // Any other length is a packed entry: its head and at most the codec's largest output.
    const uint64_t pixels = uint64_t(header.unitsPerRow) * header.totalRows;
    // Packed pixels are accepted with tight four-byte rows only; the length bound below is counted
    // in pixels.
    if (header.bytesPerRow != 0 && rowBytes != uint64_t(header.unitsPerRow) * 4)
        return kErrInvalidFormat;
    if (length < kPRLEHeadBytes || length > kPRLEHeadBytes + PRLEMaxBytes_(pixels))
        return kErrInvalidFormat;
    uint8_t head[4];
    if (const int32_t code = file.ReadEntryPartial(entry.DataR(), reinterpret_cast<char*>(head), 0, 4);
        code != kErrNone)
        return code;
    return PRLEIsTag_(head) ? kErrNone : kErrInvalidFormat;
}

} // namespace

int32_t WriteList(CResourceEnv& env)
{
    CImageList* list = CImageList::Global();
    if (list == nullptr)
        return kErrMemory;
    CPointerBusy busy;
    list->RenumberWithIdentities();
    for (uint32_t i = 0; i < list->Count(); ++i) {
        C3dCImage* picture = (*list)[i].picture;
        if (picture == nullptr)
            return kErrMemory;
        // The picture moves while it is written: its navigator lets go of it meanwhile.
        list->ParkNavigator(picture);
        const int32_t code = list->WriteImage(&env, picture);
        // The navigator comes back before the code is looked at, so a failed write does not leave
        // it parked.
        list->RestoreNavigator(picture);
        if (code != kErrNone)
            return code;
    }
    return kErrNone;
}

int32_t ReadList(CResourceEnv& env)
{
    CImageList* list = CImageList::Global();
    if (list == nullptr)
        return kErrMemory;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    // A file without this resource type counts as an empty list; other failures are passed on.
    if (!env.GetResTypeTable(C3dImResRef::kResType, table, linkIds))
        return env.ResResult() == kErrNotFound ? kErrNone : PelixError_(env.ResResult());
    // The hold covers just the copying and is released before pictures are read.
    if (!table->Hold())
        return PelixError_(table->SmResult());
    // The entries are copied out, so that reading pictures may move the table.
    std::vector<CResEntry> entries(table->Entries(), table->Entries() + table->Count());
    table->Release();
    CCmFile* file = env.Storage();
    if (file == nullptr)
        return kErrStatus;
    CPointerBusy busy;
    for (const CResEntry& entry : entries) {
        if (const int32_t code = CheckEntry(*file, entry); code != kErrNone)
            return code;
        if (const int32_t code = list->ReadImage(&env, C3dImResRef(entry.Identity(), nullptr));
            code != kErrNone)
            return code;
    }
    return kErrNone;
}
