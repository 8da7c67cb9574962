#include "framework/spool/MasterTable.h"

#include "framework/spool/SdtParms.h"

#include <cstring>

CMasterTable::CMasterTable(const CSdtCreation<CTypeEntry>& creation)
    : CSpoolDynTable<CTypeEntry>(creation, CSdtParms<CTypeEntry>())
{
}

bool CMasterTable::TypeSearch(const char* type, uint32_t& index) const
{
    if (!type)
        return false;
    const CTypeEntry* e = Entries();
    for (uint32_t i = 0; i < Count(); ++i)
        if (std::strcmp(e[i].Type(), type) == 0) {
            index = i;
            return true;
        }
    return false;
}

bool CMasterTable::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    auto* table = static_cast<CMasterTable*>(block);
    switch (message) {
    case kStReadPost:
        return table->SpReadPost_();
    case kStWritePre:
        return table->SpWritePre_();
    case kStWritePost:
        return table->SpWritePost_();
    default:
        return CSpoolDynTable<CTypeEntry>::StorageP(block, message, arg);
    }
}

// A type field of the file may lack its NUL: the last byte is cleared so the text ends inside it.
bool CMasterTable::SpReadPost_()
{
    Flip_();
    CTypeEntry* e = Entries();
    for (uint32_t i = 0; i < Count(); ++i) {
        char type[CTypeEntry::kTypeSize];
        std::memcpy(type, e[i].Type(), sizeof type);
        type[sizeof type - 1] = '\0';
        static_cast<void>(e[i].SetType(type));
    }
    return true;
}

bool CMasterTable::SpWritePre_()
{
    Flip_();
    return true;
}

bool CMasterTable::SpWritePost_()
{
    Flip_();
    return true;
}

void CMasterTable::Flip_()
{
    CTypeEntry* e = Entries();
    for (uint32_t i = 0; i < Count(); ++i)
        e[i].Flip_();
}
