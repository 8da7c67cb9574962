// One text with a built-in default: the text of a list in a resource environment when the list
// has it, the default otherwise. The default is not copied and must outlive the object.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CIxTextLocal;
class CResourceEnv;

class CIxString : public CBaseObject {
public:
    // A null env means the application's resource environment, a null listName "strings_". With
    // no environment, index CIxText::kNoIndex or any failure of the list, the default is used.
    CIxString(
        const char* defaultText, uint32_t index, const char* listName = nullptr, CResourceEnv* env = nullptr);
    // The object owns its list.
    CIxString(const CIxString&) = delete;
    CIxString& operator=(const CIxString&) = delete;
    ~CIxString() override;

    // The list's text while the object lives, or the default. Never fails.
    const char* IxString() const;
    // The list the text comes from; null when the default is used.
    const CIxTextLocal* List() const { return m_list; }

private:
    const char* m_default = nullptr;
    CIxTextLocal* m_list = nullptr;
};
