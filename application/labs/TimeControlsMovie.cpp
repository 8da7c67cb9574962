// The strip's preview movie of a lab's preview area. The lab gives the area; the recording and the
// replay of its frames are not built yet, so a play plays the working range as Play does.
#include "application/labs/TimeControls.h"

void CTimeControls::SetNanoPreview(
    uint8_t enable, const CiRect& frame, CImage* image, CArgbSurface* destination)
{
    m_bNanoPreview = enable != 0 ? 1 : 0;
    if (enable == 0) {
        m_pFrameImage = nullptr;
        return;
    }
    m_pFrameImage = image;
    m_movie.m_frameRect = frame;
    m_movie.m_showImage = image;
    m_movie.m_window = destination;
}

int32_t CTimeControls::PlayWithMovie()
{
    return Play();
}
