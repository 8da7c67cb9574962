/*
 * Broadcasts help lines to the control palette and hands out the window's drawing surface and its
 * view image.
 */
#include "application/shell/DocWindow.h"

#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"

int32_t CDocWindow::ShowHelp(const char* title, const char* value)
{
    if (CmdFunction() == nullptr)
        return kErrNone;
    CUIMessage help(CUIMessage::kStatusText, title, value, "control palette", CUIMessage::kBroadcast);
    help.m_data[0] = 1;
    return CmdFunction()->Broadcast(help);
}

// The surface is remembered for ReleaseScreen, so each call needs its release before the next.
CArgbSurface* CDocWindow::AcquireScreen()
{
    m_pHandleScreen = DrawingDest();
    return m_pHandleScreen;
}

void CDocWindow::ReleaseScreen()
{
    ReleaseDrawingDest(m_pHandleScreen);
    m_pHandleScreen = nullptr;
}

// For an empty view it returns null and leaves origin unset.
CImage* CDocWindow::OffscreenImage(C2iVector& origin)
{
    const CiRect view = PreviewViewRect();
    if (view.Empty())
        return nullptr;
    origin = C2iVector(view.left, view.top);
    return m_pViewImage;
}
