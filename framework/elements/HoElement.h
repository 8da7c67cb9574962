// The root element of a host canvas: the one element without parent, its location evaluated against
// the canvas's local rectangle, its coordinates mapped to the desktop through the canvas. It turns
// its tree into pixels: for an area of the canvas it lists the drawn elements in painting order
// (render list), decides region by region whether the picture comes from an element's own image
// (direct pass), from a blitter's buffer into which every listed element is composed layer by layer
// (process pass) or from the canvas background, records each decision (blit list) and copies the
// list to the window or into an image. Every invalidation of its tree ends here as a repaint request
// to the canvas, and every notification is handed to the canvas. List entries point into the tree
// and are valid only during the repaint that made them.
#pragma once

#include "framework/elements/BlitEntry.h"
#include "framework/elements/Element.h"
#include "framework/elements/RendEntry.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CHoCanvas;

class CHoElement : public CElement {
public:
    static constexpr int32_t kHoelCode = 0x686F656C; // 'hoel'
    static constexpr uint32_t kRenderRoom = 256;
    static constexpr uint32_t kBlitRoom = 128;
    static constexpr uint32_t kListGrowth = 64;
    static constexpr uint32_t kDefaultLayers = 2;

    // Takes keys, heartbeats, custom messages and rendering besides what an element takes.
    CHoElement(CHoCanvas* canvas, const CElemCreate& create);
    ~CHoElement() override;

    // The element is valid, has a canvas and no parent, and both lists have their storage.
    bool IsValid() const;
    int32_t Category() const override { return kElemCode; }
    int32_t Identity() const override { return kHoelCode; }

    CHoCanvas* Canvas() const { return m_canvas; }
    uint32_t Layers() const { return m_layers; }
    // A change on a visible root with update invalidates it.
    [[nodiscard]] int32_t SetLayers(uint32_t layers, uint8_t update);
    uint8_t DisabledOpaqOpt() const { return m_disabledOpaqOpt; }
    void SetDisabledOpaqOpt(uint8_t off) { m_disabledOpaqOpt = off; }
    // The buffers no longer show the tree and must be composed again.
    uint8_t MustRender() const { return m_mustRender; }
    void SetMustRender(uint8_t mustRender) { m_mustRender = mustRender; }
    uint8_t BlitDisabled() const { return m_blitDisabled; }
    void SetBlitDisable(uint8_t disabled) { m_blitDisabled = disabled; }
    CDynTable<CRendEntry>& RenderingList() { return m_renderList; }
    CDynTable<CBlitEntry>& BlittingList() { return m_blitList; }
    void ResetRenderingList() { m_renderList.RemoveAll(); }
    void ResetBlittingList() { m_blitList.RemoveAll(); }

    // Lists the area (canvas coordinates) and appends the blit entries that repaint it; copies
    // nothing out. Must render is cleared on success.
    [[nodiscard]] int32_t RenderArea(const CiRect& area, uint8_t mustRender);
    // RenderBlitEntries into the destination; the rectangle is not used.
    [[nodiscard]] int32_t RenderBlit(const CiRect& rect, CImage* destination);

    C2iVector PelixDesktopToLocal(const C2iVector& point) const override;
    CiRect PelixDesktopToLocal(const CiRect& rect) const override;
    C2iVector LocalToPelixDesktop(const C2iVector& point) const override;
    CiRect LocalToPelixDesktop(const CiRect& rect) const override;
    // Cut to the location and to the canvas's local rectangle; stop is not used.
    bool Clip(const C2iVector& point, const CElement* stop) const override;
    CiRect Clip(const CiRect& rect, const CElement* stop) const override;
    bool ClipPh(const C2iVector& point, const CElement* stop) const override;
    CiRect ClipPh(const CiRect& rect, const CElement* stop) const override;
    // Marks the buffers for composing and asks the canvas to repaint the rectangle; 0.
    [[nodiscard]] int32_t InvalidatedPr(const CiRect& rect, uint8_t throughContainers) override;
    // Every visible drawn child meeting rect (canvas coordinates); no parent is asked.
    [[nodiscard]] int32_t InvalidatedDePr(const CiRect& rect, uint8_t fromFirst) override;
    // Handed on to the canvas.
    [[nodiscard]] int32_t Notification(const CCFEntryParms& parms, CElement* element) override;
    // Layer 0 draws the canvas background first; then the render procedure.
    [[nodiscard]] int32_t Render(uint32_t layer, CImage* image) override;

protected:
    friend class CHoCanvas;
    friend class CPoElement;

    CiRect EvaluateLocation(const CiRect& location) override;
    CiRect EvaluateLocation(const CiRect& location, const CiRect& parent) override;

    // The application's own root takes the process pass for area rendering.
    void SetProcessSwitch(uint8_t on) { m_processSwitch = on; }

    // The render list of the area (canvas coordinates).
    [[nodiscard]] int32_t RenderSetup(const CiRect& area);
    // Regions from blitter buffers, from entry first up, composed when mustRender is set.
    [[nodiscard]] int32_t RenderProcess(const CiRect& area, uint32_t first, uint8_t mustRender);
    // Regions from direct images among the first n entries, from the top down.
    [[nodiscard]] int32_t RenderDirect(const CiRect& area, uint32_t n, uint8_t mustRender);
    [[nodiscard]] int32_t RenderSetupBlitIm(
        CImage*& image, CElement* element, C2iVector& origin, CiRect& rect, const C2iVector& map);
    [[nodiscard]] int32_t RenderSetupDirectBlitIm(
        CImage*& image, CElement* element, C2iVector& origin, CiRect& rect, const C2iVector& map);
    // The whole render list into the image within its logical active area.
    [[nodiscard]] int32_t RenderRasterize(CImage* image);
    // The first n entries meeting area into the image, skipping what lies under opaque ones.
    [[nodiscard]] int32_t RenderRasterizeAnalysis(
        CImage* image, const C2iVector& origin, const CiRect& area, uint32_t n);
    // Entries from first on, layer by layer, into the image over area.
    [[nodiscard]] int32_t RenderRasterizeRange(
        CImage* image, uint32_t first, const C2iVector& origin, const CiRect& area);
    // The blit list to the window (destination null) or into the destination; every entry is
    // copied and the first error answered.
    [[nodiscard]] int32_t RenderBlitEntries(CImage* destination);

private:
    [[nodiscard]] int32_t Append_(const CBlitEntry& entry);

    CHoCanvas* m_canvas = nullptr;
    CDynTable<CRendEntry> m_renderList;
    CDynTable<CBlitEntry> m_blitList;
    uint32_t m_layers = kDefaultLayers;
    uint8_t m_disabledOpaqOpt = 0;
    uint8_t m_mustRender = 1;
    uint8_t m_processSwitch = 0;
    uint8_t m_blitDisabled = 0;
};
