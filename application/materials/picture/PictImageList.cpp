// The picture lists of the picture textures: pictures with their navigators, reading and writing
// pictures as "C3dCImage" entries, and the one global list.
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "framework/foundation/PoolCreate.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"

#include <new>
#include <unordered_set>

namespace {

// Owned by the program through CreateGlobalPictureList and FreeGlobalPictureList; null before the
// first and after the second. Access takes no lock.
CPictTexture::CImageList* s_global = nullptr;

CSpoolEnv* ApplicationSpool()
{
    return CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
}

// A navigator over the whole picture; null when it cannot be made.
CImNavigator* NewNavigator(C3dCImage* picture)
{
    const CiRect all = picture->TotalArea();
    CImNavigator* navigator = nullptr;
    if (PoolCreate(navigator, picture, &all) == kErrNone && !navigator->IsValid()) {
        delete navigator;
        return nullptr;
    }
    return navigator;
}

// The picture's pixels brought into memory and moved, as a free block, into the application's spool
// memory; its number and name stay.
bool MoveIntoApplicationSpool(C3dCImage& picture)
{
    CSpoolEnv* spool = ApplicationSpool();
    if (spool == nullptr || !picture.Hold())
        return false;
    // The hold served only to bring the pixels in. Purging is disabled next, so they stay in
    // memory while the picture is moved without a subscription.
    picture.Release();
    const int32_t number = picture.Number();
    picture.SetPurgeDisabled(true);
    bool moved = picture.Unsubscribe();
    picture.SetReadOnly(false);
    // The chain stops at the first step that fails, so the last hold exists only when moved is
    // true, and only then is it released.
    moved = moved && picture.MoveToSystem(spool, true) && picture.Subscribe(CImParms()) && picture.Hold();
    if (moved)
        picture.Release(true);
    // Purging and the number are restored on failure too, because the new subscription is made
    // with empty parameters.
    picture.SetPurgeDisabled(false);
    picture.SetNumber(number);
    return moved;
}

} // namespace

CPictTexture::CImageList::CImageList()
    : CDynTable<SImageListEntry>(CDynParms(0, kGrowth))
{
}

CPictTexture::CImageList::~CImageList()
{
    DropAll();
}

int32_t CPictTexture::CImageList::Create()
{
    // A second start keeps the list it finds.
    if (s_global != nullptr)
        return kErrNone;
    CImageList* list = nullptr;
    if (const int32_t code = CreateFor(list); code != kErrNone)
        return code;
    // Published only once the list is known to be valid, so Global() gives either null or a usable
    // list.
    s_global = list;
    return kErrNone;
}

int32_t CPictTexture::CImageList::CreateFor(CImageList*& out)
{
    out = nullptr;
    if (PoolCreate(out) == kErrNone && !out->IsValid()) {
        delete out;
        out = nullptr;
    }
    return out != nullptr ? kErrNone : kErrMemory;
}

CPictTexture::CImageList* CPictTexture::CImageList::Global()
{
    return s_global;
}

CPictTexture::CImageList* CPictTexture::CImageList::ExchangeGlobal(CImageList* list)
{
    // Ownership of the previous list passes to the caller, who must delete it or put it back.
    CImageList* previous = s_global;
    s_global = list;
    return previous;
}

bool CPictTexture::CImageList::IndexOf_(const C3dCImage* picture, uint32_t& index) const
{
    // Linear search by address, not by number; index is left untouched when the picture is absent.
    for (uint32_t i = 0; i < Count(); ++i)
        if ((*this)[i].picture == picture) {
            index = i;
            return true;
        }
    return false;
}

void CPictTexture::CImageList::DropEntry_(uint32_t index)
{
    // The entry is copied because RemoveAt takes it out of the table. The navigator goes before
    // the picture, since dropping the use may delete the picture it refers to.
    const SImageListEntry entry = (*this)[index];
    RemoveAt(index);
    delete entry.navigator;
    C3dCImage::DropUseOf(entry.picture);
}

bool CPictTexture::CImageList::AppendPicture(C3dCImage* picture)
{
    if (picture == nullptr)
        return false;
    // No use is counted here. Callers add it after success, so after a failure they can still
    // delete a picture that they made themselves.
    const SImageListEntry entry {NewNavigator(picture), picture};
    if (entry.navigator == nullptr || !Append(&entry)) {
        delete entry.navigator;
        return false;
    }
    return true;
}

int32_t CPictTexture::CImageList::Add(C3dCImage* picture)
{
    if (!AppendPicture(picture))
        return kErrMemory;
    picture->AddUse();
    // Puts every picture in the list back on its own identity, including those that carried a
    // number read from a file.
    RenumberWithIdentities();
    return kErrNone;
}

int32_t CPictTexture::CImageList::AddImage(C3dCImage*& out, uint32_t width, uint32_t height)
{
    out = nullptr;
    CSpoolEnv* spool = ApplicationSpool();
    if (spool == nullptr)
        return kErrMemory;
    // The number 0 does not last: the picture's constructor replaces it with the picture's
    // identity.
    C3dImResRef reference(0, nullptr);
    C3dCImage* picture = nullptr;
    if (PoolCreate(picture, CImCreation(spool, width, height), C3dCImSuParms(false, reference)) != kErrNone)
        return kErrMemory;
    // The hold shows that memory for the pixels can really be had, before the picture enters the
    // list.
    if (!picture->IsValid() || !picture->Hold()) {
        delete picture;
        return kErrMemory;
    }
    picture->Release();
    if (!AppendPicture(picture)) {
        delete picture;
        return kErrMemory;
    }
    picture->AddUse();
    RenumberWithIdentities();
    out = picture;
    return kErrNone;
}

int32_t CPictTexture::CImageList::Remove(C3dCImage* picture)
{
    uint32_t index = 0;
    if (!IndexOf_(picture, index))
        return kErrNotFound;
    // Drops the list's use only; a picture that a texture still uses lives on outside the list.
    DropEntry_(index);
    return kErrNone;
}

CImNavigator* CPictTexture::CImageList::NavigatorFor(C3dCImage* picture)
{
    uint32_t index = 0;
    if (!IndexOf_(picture, index))
        return nullptr;
    // The navigator stays the list's property; callers borrow the pointer. A missing one is made
    // on demand.
    SImageListEntry& entry = (*this)[index];
    if (entry.navigator == nullptr)
        entry.navigator = NewNavigator(picture);
    return entry.navigator;
}

void CPictTexture::CImageList::ParkNavigator(C3dCImage* picture)
{
    // Ends the navigator's life but keeps its memory and the entry's pointer. Until
    // RestoreNavigator runs for the same picture, nothing may use the navigator or drop the entry.
    uint32_t index = 0;
    if (IndexOf_(picture, index) && (*this)[index].navigator != nullptr)
        (*this)[index].navigator->~CImNavigator();
}

void CPictTexture::CImageList::RestoreNavigator(C3dCImage* picture)
{
    uint32_t index = 0;
    if (!IndexOf_(picture, index) || (*this)[index].navigator == nullptr)
        return;
    // Built at the same address, so every texture's pointer to it stays good; a navigator whose hold
    // failed is invalid and gives no samples.
    const CiRect all = picture->TotalArea();
    ::new (static_cast<void*>((*this)[index].navigator)) CImNavigator(picture, &all);
}

C3dCImage* CPictTexture::CImageList::FindNumber(int32_t number) const
{
    // When several pictures carry the number, the first in list order is returned.
    for (uint32_t i = 0; i < Count(); ++i)
        if ((*this)[i].picture->Number() == number)
            return (*this)[i].picture;
    return nullptr;
}

void CPictTexture::CImageList::RenumberWithIdentities()
{
    for (uint32_t i = 0; i < Count(); ++i)
        (*this)[i].picture->RenumberWithIdentity();
}

void CPictTexture::CImageList::DropAll()
{
    while (Count() != 0)
        DropEntry_(Count() - 1);
}

bool CPictTexture::CImageList::TakeEntries(CImageList& other)
{
    // Room for all first, then each entry copied: Append with a value repeats that one entry.
    const uint32_t first = Count();
    const uint32_t n = other.Count();
    if (n != 0 && !Append(nullptr, n))
        return false;
    for (uint32_t i = 0; i < n; ++i)
        (*this)[first + i] = other[i];
    // RemoveAll rather than DropAll: the uses and navigators now belong to this list, and dropping
    // them would delete what was just taken over.
    other.RemoveAll();
    return true;
}

int32_t CPictTexture::CImageList::ReadImage(CSpoolSys* system, const CResRef& reference)
{
    int32_t code = kErrNone;
    CResourceEnv* env = ResourceEnvOf(system, kErrNotFound, code);
    if (env == nullptr)
        return code;
    C3dCImage* picture = nullptr;
    if (PoolCreate(picture, CImCreation(env)) != kErrNone)
        return kErrMemory;
    C3dImResRef stored(reference.Identity(), nullptr);
    if (!picture->IsValid())
        code = kErrMemory;
    else if (!picture->Subscribe(C3dCImSuParms(true, stored)))
        code = PelixError_(env->ResResult() != kErrNone ? env->ResResult() : picture->SmResult());
    else if (!picture->Hold())
        code = PelixError_(picture->SmResult());
    else {
        picture->Release();
        // The number from the file replaces the fresh identity, so FindNumber finds the picture
        // for the next texture that names it. For that reason this method does not renumber the
        // list, unlike Add and AddImage.
        picture->SetNumber(reference.Identity());
        if (env->GetResEntryName(stored))
            static_cast<void>(picture->SetPictureName(stored.Name()));
        // The move comes before the append, because appending makes a navigator and the picture
        // should be in its final memory by then.
        if (!MoveIntoApplicationSpool(*picture) || !AppendPicture(picture))
            code = kErrMemory;
    }
    // On every failure the picture is in no list and has no use counted, so it is deleted
    // directly.
    if (code != kErrNone) {
        delete picture;
        return code;
    }
    picture->AddUse();
    return kErrNone;
}

int32_t CPictTexture::CImageList::WriteImage(CResourceEnv* env, C3dCImage* picture)
{
    if (env == nullptr || !env->IsValid())
        return kErrNotFound;
    if (picture == nullptr)
        return kErrParam;
    // Holds taken by others are let go while the picture moves and taken again at the end.
    const uint32_t holds = picture->HoldCount();
    for (uint32_t i = 0; i < holds; ++i)
        picture->Release();
    const int32_t number = picture->Number();
    // Number and name are kept aside because adding the resource may rebind the picture's
    // reference; both are put back afterwards.
    const C3dImResRef reference(number, picture->PictureName());
    int32_t code = kErrNone;
    if (!picture->Hold())
        code = PelixError_(picture->SmResult());
    else {
        picture->Release();
        picture->SetPurgeDisabled(true);
        code = CResourceEnv::AddResource(env, picture, C3dCImSuParms(false, reference), false);
        // An entry is recognised by its number alone, so two different pictures with one number
        // would count as the same; AssignFreshNumbers gives distinct ones.
        picture->SetPurgeDisabled(false);
        // An entry of that number is there already: the picture was written by another texture.
        if (code == kErrDuplicated)
            code = kErrNone;
        picture->SetNumber(number);
        static_cast<void>(picture->SetPictureName(reference.Name()));
    }
    for (uint32_t i = 0; i < holds; ++i)
        picture->Hold();
    return code;
}

int32_t CPictTexture::CImageList::AssignFreshNumbers(CResourceEnv* env)
{
    if (env == nullptr)
        return kErrNotFound;
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* linkIds = nullptr;
    if (!env->GetResTypeTable(C3dImResRef::kResType, table, linkIds)) {
        // Not found means that no picture has been stored there yet, so there are no numbers to
        // avoid; other results are real errors.
        if (env->ResResult() != kErrNotFound)
            return PelixError_(env->ResResult());
        table = nullptr;
    }
    if (table != nullptr && !table->Hold())
        return PelixError_(table->SmResult());
    // Numbers given in this call are not in the table yet, so they need a set of their own.
    std::unordered_set<int32_t> given;
    int32_t code = kErrNone;
    try {
        for (uint32_t i = 0; i < Count(); ++i) {
            // Starting from 0 forces a first draw. The draw covers 32 bits, so numbers may be
            // negative, but 0 is never given.
            int32_t number = 0;
            uint32_t index = 0;
            while (
                number == 0 || given.contains(number) || (table != nullptr && table->IDSearch(number, index)))
                number = int32_t(CRandom::uint32_(CRandom::gs));
            // Inserted before use: if memory runs out here, this picture and those after it keep
            // their old numbers, while earlier ones have new ones.
            given.insert(number);
            (*this)[i].picture->SetNumber(number);
        }
    } catch (const std::bad_alloc&) {
        code = kErrMemory;
    }
    // Reached after a failed allocation as well, so the hold on the table does not leak.
    if (table != nullptr)
        table->Release();
    return code;
}

int32_t CreateGlobalPictureList()
{
    return CPictTexture::CImageList::Create();
}

void FreeGlobalPictureList()
{
    // The global pointer is null before the list is destroyed, so nothing reached from the
    // destructor can find a half-destroyed list through Global(). Without a list this does
    // nothing.
    delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
}
