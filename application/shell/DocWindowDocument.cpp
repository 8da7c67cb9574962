#include "application/palettes/TimePalette.h"
#include "application/shell/DocWindow.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"

namespace {

// The code of "objinfochanged" that every palette takes.
constexpr int32_t kInfoAll = 0xFFFF;

} // namespace

void CDocWindow::TakeDocumentImage()
{
    SDocSettingsData& data = m_document.DocSettings()->Data();
    const C2iVector size(data.renderSize[0], data.renderSize[1]);
    const CiRect whole(0, 0, size.y, size.x);
    int32_t* region = data.renderRegion;
    const CiRect crop(region[0], region[1], region[2], region[3]);
    if (!crop.Empty() && CiRect::Intersection(crop, whole) != crop) {
        region[0] = whole.top;
        region[1] = whole.left;
        region[2] = whole.bottom;
        region[3] = whole.right;
    }
    // An older file without an image size keeps what the window shows until the open sizes it.
    if (whole.Empty())
        return;
    m_imageZoom = 0;
    m_bImageFitted = 1;
    m_viewState &= ~kViewImageZoomed;
    m_imageShownSize = size;
    m_imageSourceRect = whole;
}

void CDocWindow::FollowDocumentSettings()
{
    // The render image has the settings' size now.
    FitShownImage_();
    static_cast<void>(UpdateCameraView());
    if (CTimePalette* palette = TimePalettePointer())
        static_cast<void>(palette->Refresh({.redraw = true}));
    // The heartbeat redraws the views once the read is over.
    m_redrawFlags |= kRedrawAll;
    // A read is no change of the user's: it does not enable 'save'.
    const uint8_t enableSave = m_bEnableSaveOnChange;
    m_bEnableSaveOnChange = 0;
    PostObjInfoChanged(kInfoAll, true);
    m_bEnableSaveOnChange = enableSave;
    Invalidate(nullptr);
    if (CmdFunction() != nullptr) {
        const char* layout = (m_flags & kFlagFullWindow) != 0 ? "zoom palettes" : "reset palettes";
        static_cast<void>(CmdFunction()->Broadcast(
            CUIMessage(CUIMessage::kCommand, layout, "", "", CUIMessage::kBroadcast)));
    }
    m_flags &= ~kFlagChanged;
}

void CDocWindow::PrepareForRead_()
{
    if (CTelmoApp* appl = CTelmoApp::TelmoAppl())
        static_cast<void>(appl->PumpMessages(false));
    static_cast<void>(EndMoviePreview());
}
