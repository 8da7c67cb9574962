// Shows the progress of a render on the raster's canvas. With band blits (the source rectangle has
// the size of the destination and of the whole image) each display copies only the rows given,
// moved by the destination's top-left corner; otherwise it copies the source rectangle to the
// destination. Without a canvas, or when display is off, nothing is shown.
#pragma once

#include "framework/foundation/iRect.h"

class C3dRasterParm;

class CRenderDisplay {
public:
    CRenderDisplay(C3dRasterParm& raster, const CiRect& source, const CiRect& destination, bool enabled);

    bool Enabled() const { return m_enabled; }
    // rows: the image rectangle that changed.
    void Show(const CiRect& rows) const;

private:
    C3dRasterParm& m_raster;
    CiRect m_source;
    CiRect m_destination;
    bool m_enabled = false;
    bool m_bands = false;
};
