/*
 * Paints a texture into an image element in short slices so that no call holds the program up for
 * long. The progress lives in the element's user data, not in the control, which lets the static
 * PaintRows serve other previews too. Each RenderSlice call resumes at the stored row, so it has
 * to be called repeatedly until the step reaches 0.
 */
#include "application/ui/controls/TexturePreview.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <algorithm>

namespace {

constexpr int32_t kCoarseStep = 4;
constexpr int32_t kFinePass = 1;
// The whole texture, on a flat square.
constexpr int32_t kCombined = 3;
constexpr int32_t kFlat = 0;

} // namespace

CTexturePreview::CTexturePreview()
{
    // Balanced by the destructor, since the texture is a member and lives exactly as long as the
    // control.
    m_texture.AddReference();
}

CTexturePreview::~CTexturePreview()
{
    m_texture.DropReference();
}

int32_t CTexturePreview::OnMessage(const CUIMessage&)
{
    return 1;
}

int32_t CTexturePreview::Attach(
    CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function)
{
    m_element = CImElement::Cast(BindElement(canvas, parent, name, ClickProc));
    Record(canvas, parent, function);
    m_name.Set(name);
    // The cover is a child of the element, so this must follow the binding above.
    if (const int32_t code = AddCover(); code != kErrNone)
        return code;
    static_cast<void>(RenderSlice());
    return 0;
}

int32_t CTexturePreview::AddCover()
{
    return AddCoverElement(m_element, kCoverName, &CoverRenderProc);
}

int32_t CTexturePreview::RenderSlice()
{
    return m_element != nullptr ? PaintRows(m_element, m_texture) : 1;
}

int32_t CTexturePreview::PaintRows(CImElement* element, C3dTexture& texture)
{
    int32_t step = int32_t(element->UserData(CExObject::kUser0));
    // A step of 0 means no pass is pending. A hidden element keeps its step and row and resumes
    // once visible.
    if (step == 0 || element->Visible() == 0)
        return kPassDone;
    CImage* image = element->Image();
    if (image == nullptr)
        return kPassDone;
    CImNavigator pixels(image, {.changed = true, .write = true});
    if (!pixels.IsValid())
        return kErrMemory;
    const int32_t rows = image->TotalArea().Height();
    const int32_t first = int32_t(element->UserData(CExObject::kUser1));
    const uint32_t start = CTimer::Ticks();
    int32_t y = first;
    // The unsigned difference stays right when the tick counter wraps round.
    while (y < rows && CTimer::Ticks() - start <= kSliceTicks) {
        texture.DrawPreview(pixels, y, step, kCombined, kFlat);
        y += step;
    }
    // The last block may overshoot: 10 rows in steps of 4 end at y 12, so the band is cut to 10.
    const CiRect band(first, 0, std::min(y, rows), image->TotalArea().Width());
    static_cast<void>(element->Invalidated(band, 1));
    if (y < rows) {
        element->SetUserData(CExObject::kUser1, y);
        return kErrNone;
    }
    // The pass is done: a full pass after the coarse one, then finished.
    element->SetUserData(CExObject::kUser1, 0);
    // Clearing the row above makes the fine pass start again from the top.
    step = step == kCoarseStep ? kFinePass : 0;
    element->SetUserData(CExObject::kUser0, step);
    return kPassDone;
}

int32_t CTexturePreview::CoverRenderProc(CElement* cover, uint32_t, CImage* image)
{
    if (cover == nullptr || image == nullptr || cover->Active() != 0)
        return kErrNone;
    CImNavigator nav(image, {.changed = true, .write = true});
    if (!nav.IsValid())
        return kErrMemory;
    const CiRect all = image->TotalArea();
    // Halving all channels at once shifts a bit into the neighbouring one, which the mask removes.
    // A channel of 200 becomes 100 + 127 = 227, and 255 becomes 254, so the sum never carries
    // over.
    for (int32_t y = 0; y < all.Height(); ++y) {
        CImVector* row = nav.Row(uint32_t(y));
        for (int32_t x = 0; x < all.Width(); ++x)
            row[x] = ((row[x].Get() >> 1) & 0x7F7F7F7Fu) + 0x7F7F7F7Fu;
    }
    return kErrNone;
}
