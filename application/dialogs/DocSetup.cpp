#include "application/dialogs/DocSetup.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"

#include <cstdio>

CDocSetup::CDocSetup(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CDocSetup::SetupElements(CResourceEnv*)
{
    return kErrNone;
}

void CDocSetup::SetDocumentTitle(const char* title, bool newDocument)
{
    m_bNewDocument = newDocument ? 1 : 0;
    m_title[0] = 0;
    if (title != nullptr) {
        std::snprintf(m_title, sizeof m_title, "%s", title);
        return;
    }
    if (ResEnv() == nullptr)
        return;
    const CIxText list(*ResEnv(), "new doc title", CIxText::kNoIndex);
    const char* text = list.IsValid() ? list.Text(0) : nullptr;
    if (text != nullptr && text != CIxText::kInvalidText)
        std::snprintf(m_title, sizeof m_title, "%s", text);
}
