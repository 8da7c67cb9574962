// The root element of a host canvas: the one element without parent, its location evaluated against
// the canvas's local rectangle, its coordinates mapped to the desktop through the canvas. Every
// invalidation of its tree ends here as a repaint request to the canvas, and every notification is
// handed to the canvas. The render and blit lists come with rendering.
#pragma once

#include "framework/elements/Element.h"

#include <cstdint>

class CHoCanvas;

class CHoElement : public CElement {
public:
    static constexpr int32_t kHoelCode = 0x686F656C; // 'hoel'

    // Takes keys, heartbeats, custom messages and rendering besides what an element takes.
    CHoElement(CHoCanvas* canvas, const CElemCreate& create);
    ~CHoElement() override;

    // The element is valid, has a canvas and no parent.
    bool IsValid() const;
    int32_t Identity() const override { return kHoelCode; }

    CHoCanvas* Canvas() const { return m_canvas; }
    // The buffers no longer show the tree and must be composed again.
    uint8_t MustRender() const { return m_mustRender; }
    void SetMustRender(uint8_t mustRender) { m_mustRender = mustRender; }

    C2iVector PelixDesktopToLocal(const C2iVector& point) const override;
    C2iVector LocalToPelixDesktop(const C2iVector& point) const override;
    // Marks the buffers for composing and asks the canvas to repaint the rectangle; 0.
    int32_t InvalidatedPr(const CiRect& rect, uint8_t detail) override;
    // Handed on to the canvas.
    int32_t Notification(const CCFEntryParms& parms, CElement* element) override;

protected:
    using CElement::EvaluateLocation;
    CiRect EvaluateLocation(const CiRect& location) override;

private:
    CHoCanvas* m_canvas = nullptr;
    uint8_t m_mustRender = 1;
};
