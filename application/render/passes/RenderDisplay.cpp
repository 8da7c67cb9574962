/*
 * Brings freshly rendered rows to the screen. The constructor chooses once between copying bands
 * and copying the whole source rectangle, and each display then offers the rows to the raster's
 * view before it turns to the canvas.
 */
#include "application/render/passes/RenderDisplay.h"

#include "application/render/3dRasterParm.h"
#include "application/render/passes/RenderView.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/canvas/Canvas.h"

CRenderDisplay::CRenderDisplay(
    C3dRasterParm& raster, const CiRect& source, const CiRect& destination, bool enabled)
    : m_raster(raster)
    , m_source(source)
    , m_destination(destination)
    , m_enabled(enabled)
{
    const CImage* image = raster.m_pImage;
    const CiRect all = image != nullptr ? image->TotalArea() : CiRect();
    m_bands = image != nullptr && source.Width() == destination.Width()
        && source.Height() == destination.Height() && source.Width() == all.Width()
        && source.Height() == all.Height();
}

void CRenderDisplay::Show(const CiRect& rows) const
{
    CCanvas* canvas = m_raster.m_pCanvas;
    CImage* image = m_raster.m_pImage;
    if (!m_enabled || image == nullptr)
        return;
    // A view that answers true has taken the rows, and the canvas is not touched.
    if (m_raster.m_pView != nullptr && m_raster.m_pView->ShowRenderedRows(*image, rows))
        return;
    if (canvas == nullptr)
        return;
    CArgbSurface* dc = canvas->DrawingDest();
    if (dc == nullptr)
        return;
    if (m_bands) {
        // With the destination's top at 100, image rows 8 to 12 land on 108 to 112.
        CiRect to = rows;
        to.Offset(m_destination.left, m_destination.top);
        image->Blit(dc, rows, to);
    } else {
        image->Blit(dc, m_source, m_destination);
    }
    // Pairs with DrawingDest; both kinds of blit must reach it.
    canvas->ReleaseDrawingDest(dc);
}
