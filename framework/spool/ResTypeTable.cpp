#include "framework/spool/ResTypeTable.h"

#include "framework/spool/SdtParms.h"

#include <cstring>

CResTypeTable::CResTypeTable(const CSdtCreation<CResEntry>& creation)
    : CSpoolDynTable<CResEntry>(creation, CSdtParms<CResEntry>())
{
}

bool CResTypeTable::IDSearch(int32_t identity, uint32_t& index) const
{
    const CResEntry* e = Entries();
    for (uint32_t i = 0; i < Count(); ++i)
        if (e[i].Identity() == identity) {
            index = i;
            return true;
        }
    return false;
}

bool CResTypeTable::NameSearch(const char* name, uint32_t& index) const
{
    if (!name)
        name = "";
    const CResEntry* e = Entries();
    for (uint32_t i = 0; i < Count(); ++i)
        if (std::strcmp(e[i].Name(), name) == 0) {
            index = i;
            return true;
        }
    return false;
}

bool CResTypeTable::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    auto* table = static_cast<CResTypeTable*>(block);
    switch (message) {
    case kStReadPost:
        return table->SpReadPost_();
    case kStWritePre:
        return table->SpWritePre_();
    case kStWritePost:
        return table->SpWritePost_();
    default:
        return CSpoolDynTable<CResEntry>::StorageP(block, message, arg);
    }
}

// A name field of the file may lack its NUL: the last byte is cleared so the text ends inside it.
bool CResTypeTable::SpReadPost_()
{
    Flip_();
    CResEntry* e = Entries();
    for (uint32_t i = 0; i < Count(); ++i) {
        char name[CResEntry::kNameSize];
        std::memcpy(name, e[i].Name(), sizeof name);
        name[sizeof name - 1] = '\0';
        static_cast<void>(e[i].SetName(name));
    }
    return true;
}

bool CResTypeTable::SpWritePre_()
{
    Flip_();
    return true;
}

bool CResTypeTable::SpWritePost_()
{
    Flip_();
    return true;
}

void CResTypeTable::Flip_()
{
    CResEntry* e = Entries();
    for (uint32_t i = 0; i < Count(); ++i)
        e[i].Flip_();
}
