// A texture's preview in an image element: rows of the combined texture drawn a slice at a time,
// first in 4 x 4 blocks, then a second pass in single pixels, and a cover that washes the preview
// out while the element is inactive. The element keeps the pass: user datum 0 the row step (4, 1,
// then 0 when done), user datum 1 the next row.
#pragma once

#include "application/materials/texture/3dTexture.h"
#include "application/ui/controls/OwnedName.h"
#include "application/ui/controls/UIControl.h"

class CImage;
class CImElement;

class CTexturePreview : public CUIControl {
public:
    static constexpr const char* kCoverName = "cover";
    // A slice ends once more than this many ticks have passed.
    static constexpr uint32_t kSliceTicks = 3;
    // What a slice answers when the pass is done or the element hidden.
    static constexpr int32_t kPassDone = 26;

    // The texture held for as long as the control lives.
    CTexturePreview();
    ~CTexturePreview() override;

    // 1 for every message.
    [[nodiscard]] int32_t OnMessage(const CUIMessage& message) override;
    // Binds ClickProc to the element of that name below the parent, adds the cover and draws one
    // slice; 0.
    [[nodiscard]] virtual int32_t Attach(
        CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function);
    // A hidden, inactive child "cover" over the whole element, drawn last.
    [[nodiscard]] int32_t AddCover();
    // One slice of the pass: 1 without an element; 26 when the pass is done or the element hidden,
    // and when a pass ends (4 to 1, 1 to 0); else 0. 9 when the image cannot be held.
    [[nodiscard]] int32_t RenderSlice();
    // The same for any texture's preview element that keeps its pass in its user data 0 and 1.
    [[nodiscard]] static int32_t PaintRows(CImElement* element, C3dTexture& texture);
    // The cover's drawing: while it is inactive, every channel halved and raised by 127.
    [[nodiscard]] static int32_t CoverRenderProc(CElement* cover, uint32_t layer, CImage* image);

    C3dTexture& Texture() { return m_texture; }
    CImElement* PreviewElement() const { return m_element; }
    const char* Name() const { return m_name.Get(); }

private:
    CImElement* m_element = nullptr;
    C3dTexture m_texture;
    COwnedName m_name;
};
