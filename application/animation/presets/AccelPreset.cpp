#include "application/animation/presets/AccelPreset.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"

void CAccelPreset::Clear()
{
    delete curve;
    curve = nullptr;
    delete thumbnail;
    thumbnail = nullptr;
    flags &= ~kUsed;
}

int32_t CAccelPreset::MakeThumbnail(int32_t width, int32_t height)
{
    if (thumbnail == nullptr && width > 0 && height > 0)
        thumbnail = CDocWindow::NewSpoolImage(C2iVector(width, height));
    return thumbnail != nullptr ? kErrNone : kErrMemory;
}
