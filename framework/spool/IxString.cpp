/*
 * Looks the text up once, in the constructor, and keeps either a list of its own or none, which is
 * what IxString later goes by.
 */
#include "framework/spool/IxString.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxTextLocal.h"

CIxString::CIxString(const char* defaultText, uint32_t index, const char* listName, CResourceEnv* env)
    : m_default(defaultText)
{
    if (!env)
        env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
    if (!env || index == CIxText::kNoIndex)
        return;
    m_list = nullptr;
    if (PoolCreate(m_list, *env, listName ? listName : strings_, index) == kErrNone
        && m_list->Result() != kErrNone) {
        // Creation can succeed while the list itself reports an error; dropping it makes IxString
        // return the default.
        delete m_list;
        m_list = nullptr;
    }
}

CIxString::~CIxString()
{
    delete m_list;
}

const char* CIxString::IxString() const
{
    return m_list ? m_list->Text() : m_default;
}
