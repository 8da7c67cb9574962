// A text list kept in memory for the text's whole life, so that the pointers from Text stay valid
// until the object is destroyed or the list changes.
#pragma once

#include "framework/spool/IxText.h"

#include <cstdint>

class CIxTextLocal : public CIxText {
public:
    // As CIxText; then the list is held (9 when the holder cannot be made, a hold's failure code).
    CIxTextLocal(CResourceEnv& env, int32_t identity, uint32_t index);
    CIxTextLocal(CResourceEnv& env, const char* name, uint32_t index);
    CIxTextLocal(const CIxTextLocal&) = delete;
    CIxTextLocal& operator=(const CIxTextLocal&) = delete;
    // Lets go of the hold before the list's use is given back.
    ~CIxTextLocal() override;

private:
    void Hold_();

    CIxTxHolder* m_holder = nullptr;
};
