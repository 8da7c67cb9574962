// What shows a render as it goes: the render hands it the rows (or blocks) of the image that every
// worker has finished, on the calling thread, so that it never reads a pixel a worker still writes.
#pragma once

class CImage;
class CiRect;

class CRenderView {
public:
    virtual ~CRenderView() = default;
    // rows: the part of the image that is final until the next pass begins. False when they are to
    // be drawn on the raster's canvas as well (what shows the render does not show the image now).
    virtual bool ShowRenderedRows(CImage& image, const CiRect& rows) = 0;
};
