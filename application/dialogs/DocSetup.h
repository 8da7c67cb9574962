// The document setup dialog, made by the palette manager at start and set up early. It keeps the
// title it is given and whether its confirmation makes a new document; its window stays hidden:
// nothing here opens it yet.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CDocSetup : public CUIHostCanvas {
public:
    static constexpr uint32_t kTitleSize = 64;

    CDocSetup(CUICmFunction* cmdFunction, CResourceEnv* resEnv);

    // Nothing to build yet; 0.
    int32_t SetupElements(CResourceEnv* resEnv) override;

    // The title (none: item 0 of the file's text list "new doc title", empty without it), cut to
    // its field, and whether the confirmation asks for a new document.
    void SetDocumentTitle(const char* title, bool newDocument);
    const char* DocumentTitle() const { return m_title; }
    bool NewDocument() const { return m_bNewDocument != 0; }

private:
    char m_title[kTitleSize] = {};
    uint8_t m_bNewDocument = 0;
};
