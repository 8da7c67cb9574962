// The real-time preview screen made over a document window, laid out, on its first renderer and
// shown; it goes, with the default drawing context, when this does.
#pragma once

#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/sable/Sable.h"

#include <cstdint>

class CShownPreviewScreen {
public:
    explicit CShownPreviewScreen(CPreviewHost* host)
    {
        SetPreviewScreenHost(host);
        m_code = CreatePreviewScreen();
        if (m_code == kErrNone)
            m_code = LayoutPreviewScreen();
        if (m_code == kErrNone)
            m_code = SelectPreviewRenderer(0);
        if (m_code == kErrNone)
            m_code = ShowPreviewScreen();
    }
    ~CShownPreviewScreen()
    {
        static_cast<void>(DeletePreviewScreen());
        SetPreviewScreenHost(nullptr);
        CPreviewScreen::SetPlayback(false);
        CSable::DestroyDefaultContext();
    }
    CShownPreviewScreen(const CShownPreviewScreen&) = delete;
    CShownPreviewScreen& operator=(const CShownPreviewScreen&) = delete;

    // 0, or the error of the first step that failed.
    int32_t Shown() const { return m_code; }

private:
    int32_t m_code = kErrNone;
};
