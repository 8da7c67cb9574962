// The root of a host canvas's drawn mouse pointers, a host element of its own tree whose children
// are the pointer shapes. At a repaint that meets the pointer it composes the current pointer over
// the root element's blit entries, lets them be copied to the window and puts back the pixels it
// covered from a cache of the pointer's size, so that the element buffers never keep the pointer.
// Its blit list is the restore list: the parts of buffers whose pixels the cache holds.
#pragma once

#include "framework/elements/HoElement.h"

#include <cstdint>

class CPoElement : public CHoElement {
public:
    static constexpr int32_t kPoelCode = 0x706F656C; // 'poel'

    CPoElement(CHoCanvas* canvas, const CElemCreate& create);
    // Deletes the cache.
    ~CPoElement() override;

    int32_t Identity() const override { return kPoelCode; }
    CImage* PCache() const { return m_cache; }
    void ResetPCache();

    // Composes the pointer over the root's blit entries inside area (within the pointer's rectangle,
    // whose top-left is pointerTopLeft, canvas coordinates), copies them to the window and restores
    // the buffers. A failure after drawing into a buffer restores it too and marks the root for
    // composing.
    [[nodiscard]] int32_t RenderPointer(const CiRect& area, const C2iVector& pointerTopLeft);
    // The render procedure only: no canvas background.
    [[nodiscard]] int32_t Render(uint32_t layer, CImage* image) override;

protected:
    // A cache as large as the current pointer's physical rectangle; 9, 13.
    [[nodiscard]] int32_t PoValidateCache();
    // The entries from first up to end of list that meet area: their pixels saved into the cache,
    // the pointer drawn over them.
    [[nodiscard]] int32_t PointerComposite(
        CDynTable<CBlitEntry>& list, const CiRect& area, uint32_t first, uint32_t end);
    // Copies the cache back into every saved part; 11 when a copy fails.
    [[nodiscard]] int32_t PointerRestore();

private:
    CImage* m_cache = nullptr;
};
