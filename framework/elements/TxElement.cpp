/*
 * Draws a string, or the entry of an indexed text, through a font style with shadow, glow and
 * opacity, and redraws the area a change touches. Changes to string, text, style or origin measure
 * the old coverage, store the new value, drop the cached images and then invalidate old and new
 * areas. The images come back on demand: coverage and effect passes build shadow and glow, cached
 * drawing builds the text image. WithCharacters_ picks between string and text for measuring and
 * drawing. Text and style belong to the element once stored and are deleted with it, while the
 * string is returned to its pool only under certain switches.
 */
#include "framework/elements/TxElement.h"

#include "framework/elements/ElementKind.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/IxText.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Clearing the pointer matters as much as the delete: a null image is what tells the coverage and
// drawing methods to build a new one.
void DeleteImage(CImage*& image)
{
    delete image;
    image = nullptr;
}

// Null when there is no application object; images are then created with a null spool environment.
CSpoolEnv* Spool()
{
    CAppl* appl = CAppl::Appl();
    return appl ? appl->SpoolEnv() : nullptr;
}

// Bytes of a string with its terminator: 16-bit characters for encoding 1.
size_t StringBytes(const char* s, CIntlSupport::EEncoding encoding)
{
    if (!s)
        return 0;
    if (encoding != CIntlSupport::kWide16Bit)
        return std::strlen(s) + 1;
    // Counts in steps of two bytes and includes the terminator: for two characters and a zero, the
    // zero is met at n = 4 and the result is 6, where the 8-bit branch would give 3.
    size_t n = 0;
    for (;; n += 2) {
        uint16_t c = 0;
        // Copied out because a char pointer need not be aligned for a 16-bit read.
        std::memcpy(&c, s + n, 2);
        if (c == 0)
            return n + 2;
    }
}

// The block goes to the object pool, so a string handed over for disposal must have been allocated
// there, as the copies of SetTxLocalString are.
void DisposeString(char*& s)
{
    if (s)
        CMemPool::Objects()->Dispose(s);
    s = nullptr;
}

// Sets a style switch or colour for a scope and puts the old one back.
class CStyleAlpha {
public:
    // The style must not be null and must outlive this object, because the destructor writes the
    // saved alpha back through the same pointer.
    explicit CStyleAlpha(CFoStyle* style)
        : m_style(style)
        , m_alpha(style->Alpha())
    {
        style->SetAlpha(1);
    }
    ~CStyleAlpha() { m_style->SetAlpha(m_alpha); }
    // Not copyable: a second object would write the old alpha back once more, possibly over a
    // newer one.
    CStyleAlpha(const CStyleAlpha&) = delete;
    CStyleAlpha& operator=(const CStyleAlpha&) = delete;

private:
    CFoStyle* m_style;
    uint8_t m_alpha;
};

} // namespace

CTxElement::CTxElement(const CElemCreate& create)
    : CImElement(create)
{
}

CTxElement::~CTxElement()
{
    // Hiding comes first, while the style, text and images still exist. A destructor cannot report
    // a failure, so the result is dropped.
    if (IsValid())
        static_cast<void>(Hide(0));
    delete m_style;
    m_style = nullptr;
    delete m_text;
    m_text = nullptr;
    DeleteImage(m_cacheImage);
    DeleteImage(m_shadow);
    DeleteImage(m_glow);
    // A string that was only lent stays with its owner. The element's own copy goes back to the
    // pool even when the destruct switch is off.
    if (m_destructString || m_ownString)
        DisposeString(m_string);
}

// A missing part does not make the element invalid, only a part that is present and broken. An
// element without style or text can therefore be valid while TxCanRender is false.
bool CTxElement::IsValid() const
{
    if (!CImElement::IsValid())
        return false;
    if (m_text && (m_text->Result() != kErrNone || !m_text->IsValid()))
        return false;
    if (m_style && !m_style->IsValid())
        return false;
    for (const CImage* image : {m_shadow, m_glow, m_cacheImage})
        if (image && !image->IsValid())
            return false;
    return true;
}

int32_t CTxElement::FindByPathName(const char* path, CTxElement*& found)
{
    return elementkind::FindByPathName(*this, path, found);
}

// Needs a string or a text, so callers check TxCanRender or get non-empty bounds first. The hold
// lasts until draw returns; draw must not keep the pointer to a text's characters beyond that.
template<typename F> int32_t CTxElement::WithCharacters_(F draw)
{
    if (m_string)
        return draw(m_string, m_encoding);
    const CIxTxHolder hold(m_text, true);
    if (hold.Result() != kErrNone)
        return hold.Result();
    return draw(m_text->Text(), m_text->Encoding());
}

// The flags let a caller keep a shadow or glow that is still good. The cache image has no flag and
// goes whenever caching is on.
void CTxElement::ResetImages_(uint8_t resetShadow, uint8_t resetGlow)
{
    if (resetShadow)
        DeleteImage(m_shadow);
    if (resetGlow)
        DeleteImage(m_glow);
    if (m_cache)
        DeleteImage(m_cacheImage);
}

// Runs change between two coverage measurements. A failure of the first returns before change has
// run, so the element is untouched; a failure of the later redraw leaves the new value stored.
// Callers that own the new object must tell these two cases apart.
template<typename F>
int32_t CTxElement::Change_(uint8_t withShadow, uint8_t withGlow, uint8_t update, F change)
{
    const bool redraw = update && Visible();
    CiRect old;
    if (redraw)
        if (const int32_t r = TxCoverage(old, withShadow, withGlow, kClipAuto); r != kErrNone)
            return r;
    change();
    // Must follow the first measurement, because TxCoverage may just have built a shadow or glow
    // from the old characters. Left in place, they would be taken for the new ones.
    ResetImages_(withShadow, withGlow);
    return redraw ? TxUpdateAfterChange(old, withShadow, withGlow) : kErrNone;
}

// The element's own copy is disposed whatever the dispose flag says, since no one else holds it.
// Clearing m_ownString keeps a later, lent string from being treated as a copy.
void CTxElement::TxResetString(uint8_t dispose, uint8_t resetShadow, uint8_t resetGlow)
{
    ResetImages_(resetShadow, resetGlow);
    if (dispose || m_ownString)
        DisposeString(m_string);
    m_string = nullptr;
    m_ownString = 0;
}

void CTxElement::TxResetText(uint8_t dispose, uint8_t resetShadow, uint8_t resetGlow)
{
    ResetImages_(resetShadow, resetGlow);
    if (dispose)
        delete m_text;
    m_text = nullptr;
}

void CTxElement::TxResetStyle(uint8_t dispose, uint8_t resetShadow, uint8_t resetGlow)
{
    ResetImages_(resetShadow, resetGlow);
    if (dispose)
        delete m_style;
    m_style = nullptr;
}

// ---- Text and style ----

int32_t CTxElement::SetTxString(const char* s, uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow,
    uint8_t update, CIntlSupport::EEncoding encoding)
{
    // The same pointer with another encoding still counts as a change, because the bytes are then
    // read differently.
    if (s == m_string && encoding == m_encoding)
        return kErrNone;
    return Change_(resetShadow, resetGlow, update, [&] {
        // When only the encoding changes, the string must survive: resetting it could dispose the
        // very block that is stored again below.
        if (s != m_string)
            TxResetString(disposeOld, 0, 0);
        m_string = const_cast<char*>(s);
        m_encoding = encoding;
    });
}

int32_t CTxElement::SetTxLocalString(const char* src, uint32_t minLength, uint8_t disposeOld,
    uint8_t resetShadow, uint8_t resetGlow, uint8_t update, CIntlSupport::EEncoding encoding)
{
    // The larger of the two sizes wins: a minimum of 32 with a three-byte source gives 32 bytes,
    // the rest zero. A null source with minimum 0 gives size 0, no block and a null string.
    const size_t size = std::max<size_t>(minLength, StringBytes(src, encoding));
    char* copy = nullptr;
    if (size > 0) {
        copy = CMemPool::Objects()->Allocate(size);
        if (!copy)
            return kErrMemory;
        std::memset(copy, 0, size);
        if (src)
            std::memcpy(copy, src, StringBytes(src, encoding));
    }
    const int32_t r = SetTxString(copy, disposeOld, resetShadow, resetGlow, update, encoding);
    // Looks at the member, not at the result: after a failed redraw the copy is already stored and
    // belongs to the element, while after a failed first measurement it was never stored and goes
    // back to the pool.
    if (m_string == copy && copy)
        m_ownString = 1;
    else
        DisposeString(copy);
    return r;
}

int32_t CTxElement::SetTxLocalString(uint32_t index, uint32_t minLength, uint8_t disposeOld,
    uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    if (!m_text)
        return SetTxLocalString(nullptr, minLength, disposeOld, resetShadow, resetGlow, update, m_encoding);
    // The hold has to span the inner call, which is where the entry's characters are read and
    // copied.
    const CIxTxHolder hold(m_text, true);
    if (hold.Result() != kErrNone)
        return hold.Result();
    return SetTxLocalString(
        m_text->Text(index), minLength, disposeOld, resetShadow, resetGlow, update, m_text->Encoding());
}

int32_t CTxElement::SetTxLocalString(
    uint32_t minLength, uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    return SetTxLocalString(
        m_text ? m_text->Index() : CIxText::kNoIndex, minLength, disposeOld, resetShadow, resetGlow, update);
}

int32_t CTxElement::SetTxTextIndex(uint32_t index, uint8_t dropString, uint8_t disposeString,
    uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    if (!m_text || m_text->Index() == index)
        return kErrNone;
    // The steps of Change_ are written out here because SetIndex can fail in the middle. In that
    // case the string and the images must stay as they are.
    const bool redraw = update && Visible();
    CiRect old;
    if (redraw)
        if (const int32_t r = TxCoverage(old, resetShadow, resetGlow, kClipAuto); r != kErrNone)
            return r;
    if (const int32_t r = m_text->SetIndex(index); r != kErrNone)
        return r;
    if (dropString) {
        DeleteImage(m_cacheImage);
        TxResetString(disposeString, 0, 0);
    }
    ResetImages_(resetShadow, resetGlow);
    return redraw ? TxUpdateAfterChange(old, resetShadow, resetGlow) : kErrNone;
}

int32_t CTxElement::SetTxText(CIxText* text, uint8_t disposeOld, uint8_t update)
{
    if (text == m_text)
        return kErrNone;
    // Shadow and glow are both dropped, as new characters give them another shape. With disposeOld
    // off, the old text is left to the caller.
    return Change_(1, 1, update, [&] {
        TxResetText(disposeOld, 0, 0);
        m_text = text;
    });
}

int32_t CTxElement::SetTxText(
    CResourceEnv& env, int32_t number, uint32_t index, uint8_t disposeOld, uint8_t update)
{
    CIxText* text = nullptr;
    if (PoolCreate(text, env, number, index) != kErrNone)
        return kErrMemory;
    // The object can exist and still have failed to load, so its own result is checked before it
    // replaces the current text.
    if (const int32_t r = text->Result(); r != kErrNone) {
        delete text;
        return r;
    }
    if (const int32_t r = SetTxText(text, disposeOld, update); r != kErrNone) {
        // The new text is deleted only if it was not stored. When just the redraw failed, the
        // element already owns it, and deleting it would leave m_text dangling.
        if (m_text != text)
            delete text;
        return r;
    }
    return kErrNone;
}

int32_t CTxElement::SetTxText(
    CResourceEnv& env, const char* name, uint32_t index, uint8_t disposeOld, uint8_t update)
{
    if (!name)
        return kErrParam;
    CIxText* text = nullptr;
    if (PoolCreate(text, env, name, index) != kErrNone)
        return kErrMemory;
    if (const int32_t r = text->Result(); r != kErrNone) {
        delete text;
        return r;
    }
    if (const int32_t r = SetTxText(text, disposeOld, update); r != kErrNone) {
        if (m_text != text)
            delete text;
        return r;
    }
    return kErrNone;
}

int32_t CTxElement::SetTxStyle(
    CFoStyle* style, uint8_t disposeOld, uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    if (style == m_style)
        return kErrNone;
    return Change_(resetShadow, resetGlow, update, [&] {
        // Flags of 0 suffice for shadow and glow, because Change_ drops them afterwards as the
        // caller asked.
        TxResetStyle(disposeOld, 0, 0);
        m_style = style;
    });
}

int32_t CTxElement::SetTxStyle(CResourceEnv& env, int32_t number, uint8_t disposeOld, uint8_t resetShadow,
    uint8_t resetGlow, uint8_t update)
{
    CFoStyle* style = nullptr;
    if (const int32_t r = CFoStyle::CreateFromRes(style, env, number); r != kErrNone)
        return r;
    if (const int32_t r = SetTxStyle(style, disposeOld, resetShadow, resetGlow, update); r != kErrNone) {
        // Same ownership test as for a text: a style that is already stored must not be deleted
        // here.
        if (m_style != style)
            delete style;
        return r;
    }
    return kErrNone;
}

int32_t CTxElement::SetTxStyle(CResourceEnv& env, const char* name, uint8_t disposeOld, uint8_t resetShadow,
    uint8_t resetGlow, uint8_t update)
{
    CFoStyle* style = nullptr;
    if (const int32_t r = CFoStyle::CreateFromRes(style, env, name); r != kErrNone)
        return r;
    if (const int32_t r = SetTxStyle(style, disposeOld, resetShadow, resetGlow, update); r != kErrNone) {
        if (m_style != style)
            delete style;
        return r;
    }
    return kErrNone;
}

int32_t CTxElement::SetTxLogicalOrigin(
    const C2Vector& origin, uint8_t resetShadow, uint8_t resetGlow, uint8_t update)
{
    if (origin == m_logicalOrigin)
        return kErrNone;
    // Nothing is shown without a style and characters, so there is no coverage to measure and the
    // origin is simply kept for later.
    if (!TxCanRender()) {
        m_logicalOrigin = origin;
        return kErrNone;
    }
    return Change_(resetShadow, resetGlow, update, [&] { m_logicalOrigin = origin; });
}

// ---- Settings ----

int32_t CTxElement::SetTxLayer(uint32_t layer, uint8_t update)
{
    if (layer == m_layer)
        return kErrNone;
    m_layer = layer;
    return update ? InvalidatedTx(0, 0) : kErrNone;
}

// The colour lives in the style, so without one the call stores nothing and still reports success.
int32_t CTxElement::SetTxColor(CImVector color, uint8_t update)
{
    if (!m_style)
        return kErrNone;
    m_style->SetColor(color);
    if (m_cacheImage) {
        m_cacheImage->ResetActiveArea();
        if (!m_cacheImage->SetIVsRGB(color.Get()))
            return ImageError(m_cacheImage);
        return update ? Invalidated_(0) : kErrNone;
    }
    if (!update || !TxCanRender() || !Visible())
        return kErrNone;
    CiRect r;
    if (const int32_t e = TxCoverage(r, 0, 0, kClipAuto); e != kErrNone)
        return e;
    return Invalidated_(r, 0);
}

int32_t CTxElement::SetTxCache(uint8_t on, uint8_t update)
{
    m_cache = on;
    DeleteImage(m_cacheImage);
    return update ? InvalidatedTx(1, 0) : kErrNone;
}

int32_t CTxElement::SetTxHasShadow(uint8_t on, uint8_t update)
{
    if (on == m_hasShadow)
        return kErrNone;
    // The shadow image is kept on purpose. When the switch goes off, InvalidatedTx still finds it
    // and includes its area, so the place the shadow covered is redrawn too.
    m_hasShadow = on;
    return update ? InvalidatedTx(1, 0) : kErrNone;
}

int32_t CTxElement::SetTxShadowOnPhysical(uint8_t on, uint8_t update)
{
    if (on == m_shadowOnPhysical)
        return kErrNone;
    // The old coverage has to be taken before the flag changes, because the flag decides in
    // TxCoverage between the physical and the plain clip.
    const bool redraw = update && Visible() && m_hasShadow;
    CiRect old;
    if (redraw)
        if (const int32_t r = TxCoverage(old, 1, 0, kClipAuto); r != kErrNone)
            return r;
    m_shadowOnPhysical = on;
    return redraw ? TxUpdateAfterChange(old, 1, 0) : kErrNone;
}

int32_t CTxElement::SetTxShadowData(const CShadowData& data, uint8_t update)
{
    if (SameShape(data, m_shadowData))
        return kErrNone;
    TakeShape(m_shadowData, data);
    DeleteImage(m_shadow);
    return update && m_hasShadow ? InvalidatedTx(1, 0) : kErrNone;
}

int32_t CTxElement::SetTxShadowLayer(uint32_t layer, uint8_t update)
{
    if (layer == m_shadowLayer)
        return kErrNone;
    m_shadowLayer = layer;
    return update && m_hasShadow ? InvalidatedTx(1, 0) : kErrNone;
}

// Asks for no redraw; the next coverage query or drawing that needs the shadow builds it again.
int32_t CTxElement::ResetTxShadow()
{
    DeleteImage(m_shadow);
    return kErrNone;
}

int32_t CTxElement::ResetTxGlow()
{
    DeleteImage(m_glow);
    return kErrNone;
}

int32_t CTxElement::ResetTxCache()
{
    DeleteImage(m_cacheImage);
    return kErrNone;
}

int32_t CTxElement::SetTxHasGlow(uint8_t on, uint8_t update)
{
    if (on == m_hasGlow)
        return kErrNone;
    m_hasGlow = on;
    // Asks TxGlowing_ and not TxGlowing: the latter includes m_hasGlow and would suppress the
    // redraw that removes a glow just switched off.
    return update && TxGlowing_() ? InvalidatedTx(0, 1) : kErrNone;
}

int32_t CTxElement::SetTxGlowOnPhysical(uint8_t on, uint8_t update)
{
    if (on == m_glowOnPhysical)
        return kErrNone;
    const bool redraw = update && Visible() && TxGlowing();
    CiRect old;
    if (redraw)
        if (const int32_t r = TxCoverage(old, 0, 1, kClipAuto); r != kErrNone)
            return r;
    m_glowOnPhysical = on;
    return redraw ? TxUpdateAfterChange(old, 0, 1) : kErrNone;
}

int32_t CTxElement::SetTxGlowData(const CShadowData& data, uint8_t update)
{
    if (SameShape(data, m_glowData))
        return kErrNone;
    TakeShape(m_glowData, data);
    DeleteImage(m_glow);
    return update && TxGlowing() ? InvalidatedTx(0, 1) : kErrNone;
}

int32_t CTxElement::SetTxGlowColor(const CImVector& color, uint8_t update)
{
    if (color == m_glowColor)
        return kErrNone;
    m_glowColor = color;
    // While the fill colour is in use the stored colour does not show, so it is kept without a
    // redraw.
    return update && TxGlowing() && !m_glowUseFillColor ? InvalidatedTx(0, 1) : kErrNone;
}

int32_t CTxElement::SetTxGlowUseFillColor(uint8_t on, uint8_t update)
{
    if (on == m_glowUseFillColor)
        return kErrNone;
    m_glowUseFillColor = on;
    return update && TxGlowing() ? InvalidatedTx(0, 1) : kErrNone;
}

int32_t CTxElement::SetTxGlowAuto(uint8_t on, uint8_t update)
{
    if (on == m_glowAuto)
        return kErrNone;
    m_glowAuto = on;
    // Tests only m_hasGlow, because the new auto setting may itself turn TxGlowing from true to
    // false, and that change needs a redraw as well.
    return update && m_hasGlow ? InvalidatedTx(0, 1) : kErrNone;
}

int32_t CTxElement::SetTxGlowLayer(uint32_t layer, uint8_t update)
{
    if (layer == m_glowLayer)
        return kErrNone;
    m_glowLayer = layer;
    return update && TxGlowing() ? InvalidatedTx(0, 1) : kErrNone;
}

int32_t CTxElement::SetTxOpacity(float opacity, uint8_t update)
{
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    if (opacity == m_opacity)
        return kErrNone;
    // No effect image is dropped: opacity is applied as they are drawn, not when they are made.
    m_opacity = opacity;
    return update ? InvalidatedTx(1, 1) : kErrNone;
}

// ---- Bounds, shadow and glow ----

int32_t CTxElement::TxBounds(CiRect& bounds)
{
    bounds = CiRect();
    // Nothing to draw gives empty bounds and no error, so callers test for both a failure and an
    // empty rectangle.
    if (!TxCanRender())
        return kErrNone;
    return WithCharacters_([&](const char* text, CIntlSupport::EEncoding encoding) {
        bounds = m_style->Bounds(text, m_logicalOrigin, encoding);
        return kErrNone;
    });
}

int32_t CTxElement::DrawCharacters_(CImage*& out, const CiRect& bounds)
{
    out = nullptr;
    CImage* image = nullptr;
    if (PoolCreate(
            image, CImCreation(Spool(), uint32_t(bounds.Width()), uint32_t(bounds.Height())), CImParms())
        != kErrNone)
        return kErrMemory;
    if (!image->IsValid() || !image->ZeroIVs()) {
        delete image;
        return kErrCreation;
    }
    // Lets the characters be drawn at their usual coordinates: with bounds starting at (10, 20),
    // the image's first pixel stands for (10, 20).
    image->SetLogicalOrigin(bounds.TopLeft());
    const int32_t r = WithCharacters_([&](const char* text, CIntlSupport::EEncoding encoding) {
        const CStyleAlpha alpha(m_style);
        return m_style->Draw(text, m_logicalOrigin, image, encoding);
    });
    if (r != kErrNone) {
        delete image;
        return r;
    }
    out = image;
    return kErrNone;
}

// The old image goes first, so after a failure the pointer is null and not stale. A switched-off
// effect, undrawable text or empty bounds also leave it null, but without an error.
int32_t CTxElement::Compute_(CImage*& out, CShadowData& data, uint8_t has)
{
    DeleteImage(out);
    if (!has || !TxCanRender())
        return kErrNone;
    data.SetStyle(CShadowData::kStylePackedGlow);
    data.SetNoAlphaOpt(true);
    data.SetBounds(CiRect());
    data.SetNormalize(false);
    CiRect b;
    if (const int32_t r = TxBounds(b); r != kErrNone)
        return r;
    if (b.Empty())
        return kErrNone;
    CImage* drawn = nullptr;
    if (const int32_t r = DrawCharacters_(drawn, b); r != kErrNone)
        return r;
    // The drawn characters are needed only as the source of the effect and are freed on either
    // outcome of MakeShadow.
    const std::unique_ptr<CImage> temporary(drawn);
    CImCreation creation(Spool());
    out = temporary->MakeShadow(creation, CImParms(), data);
    return out ? kErrNone : kErrCreation;
}

int32_t CTxElement::TxComputeShadow()
{
    return Compute_(m_shadow, m_shadowData, m_hasShadow);
}

int32_t CTxElement::TxComputeGlow()
{
    return Compute_(m_glow, m_glowData, m_hasGlow);
}

bool CTxElement::TxGlowing_() const
{
    return GlowAllowed(m_glowAuto, State0());
}

// Worked out at drawing time and passed along with the glow image, so another colour or state
// needs no new image.
CImVector CTxElement::TxGlowingColor() const
{
    return GlowShade(m_glowUseFillColor ? FillColor() : m_glowColor, m_glowAuto, State0());
}

// ---- Redraw and geometry ----

int32_t CTxElement::TxCoverage(CiRect& r, uint8_t withShadow, uint8_t withGlow, EClipType clip)
{
    if (const int32_t e = TxBounds(r); e != kErrNone)
        return e;
    if (r.Empty())
        return kErrNone;
    // A shadow or glow that cannot be made leaves the text's bounds, unclipped.
    if (withShadow) {
        // The image is built only when missing. It may remain null without an error when the
        // shadow is switched off, hence the second test.
        if (!m_shadow && TxComputeShadow() != kErrNone)
            return kErrNone;
        if (m_shadow)
            r = CiRect::Union(r, CompressedArea(m_shadow, C2iVector(0, 0)));
    }
    if (withGlow) {
        if (!m_glow && TxComputeGlow() != kErrNone)
            return kErrNone;
        if (m_glow)
            r = CiRect::Union(r, CompressedArea(m_glow, C2iVector(0, 0)));
    }
    switch (clip) {
    case kClipNone:
        break;
    case kClipLocation:
        r = Clip(r, nullptr);
        break;
    case kClipPhysical:
        r = ClipPh(r, nullptr);
        break;
    case kClipAuto:
        // One clip serves the whole union, so a single requested effect that reaches into the
        // physical location is enough to choose the wider kind for text and effects together.
        if ((withShadow && m_shadow && m_shadowOnPhysical) || (withGlow && m_glow && m_glowOnPhysical))
            r = ClipPh(r, nullptr);
        else
            r = Clip(r, nullptr);
        break;
    }
    return kErrNone;
}

int32_t CTxElement::InvalidatedTx(uint8_t withShadow, uint8_t withGlow)
{
    if (!TxCanRender() || !Visible())
        return kErrNone;
    // A redraw request also drops the cache image, so the next drawing makes the characters
    // afresh.
    if (m_cache)
        DeleteImage(m_cacheImage);
    CiRect r;
    if (const int32_t e = TxCoverage(r, withShadow, withGlow, kClipAuto); e != kErrNone)
        return e;
    return Invalidated_(r, 0);
}

// For changes made elsewhere, such as directly in the style: the old coverage is no longer known,
// so no rectangle is measured and the redraw is requested without one.
int32_t CTxElement::TxChanged(uint8_t shadowChanged, uint8_t glowChanged, uint8_t update)
{
    if (shadowChanged)
        DeleteImage(m_shadow);
    if (glowChanged)
        DeleteImage(m_glow);
    if (m_cache)
        DeleteImage(m_cacheImage);
    if (!update || !Visible() || !TxCanRender())
        return kErrNone;
    if ((m_hasShadow && m_shadowOnPhysical) || TxGlowing())
        return Invalidated_(0);
    return Invalidated(0);
}

int32_t CTxElement::TxUpdateAfterChange(const CiRect& old, uint8_t withShadow, uint8_t withGlow)
{
    CiRect now;
    if (const int32_t r = TxCoverage(now, withShadow, withGlow, kClipAuto); r != kErrNone)
        return r;
    // Overlapping areas are redrawn as one, distant ones separately. Old 0 to 10 and new 5 to 15
    // give 0 to 15 at once; with new 100 to 110, two strips of 10 are redrawn instead of one of
    // 110.
    if (CiRect::Intersection(old, now).NotEmpty())
        return Invalidated_(CiRect::Union(old, now), 0);
    if (const int32_t r = Invalidated_(old, 0); r != kErrNone)
        return r;
    return Invalidated_(now, 0);
}

int32_t CTxElement::ResizeAroundTx(uint8_t setPhysicalDeltas, uint8_t keepLocation, uint8_t update,
    const C2iVector& topLeftDelta, const C2iVector& bottomRightDelta)
{
    if (!TxCanRender())
        return kErrNone;
    // Both rectangles are read before SetLocation moves the element, as they describe the area
    // that keepLocation has to preserve.
    const CiRect l = LocalLocation();
    const CiRect p = LocalPhLocation();
    CiRect c;
    // Effects drawn on the physical location are left out here, since the plain location need not
    // contain them; the deltas below make room for them.
    if (const int32_t r
        = TxCoverage(c, !m_shadowOnPhysical && m_hasShadow, !m_glowOnPhysical && m_hasGlow, kClipNone);
        r != kErrNone)
        return r;
    if (keepLocation && l.NotEmpty())
        c = CiRect::Union(c, l);
    if (topLeftDelta != C2iVector(0, 0) || bottomRightDelta != C2iVector(0, 0)) {
        c.left += topLeftDelta.x;
        c.top += topLeftDelta.y;
        c.right += bottomRightDelta.x;
        c.bottom += bottomRightDelta.y;
    }
    if (const int32_t r = SetLocation(LocalToParent(c), update); r != kErrNone)
        return r;
    static_cast<void>(SetOrigin(OriginMapping(c), update));
    if (!setPhysicalDeltas)
        return kErrNone;
    // Read again because the location has just changed; the deltas are measured from the new
    // edges.
    const CiRect n = LocalLocation();
    CiRect f;
    if (const int32_t r = TxCoverage(f, m_hasShadow, m_hasGlow, kClipNone); r != kErrNone)
        return r;
    // Negative upper and positive lower values reach outwards: a location starting at 0 and a
    // coverage starting at -4 give upper.x = -4.
    C2iVector upper(f.left - n.left, f.top - n.top);
    C2iVector lower(f.right - n.right, f.bottom - n.bottom);
    if (keepLocation) {
        // Takes the outer of the two edges on each side, so the physical area does not shrink:
        // with -4 for the coverage and -10 for the old area, upper.x becomes -10.
        upper = C2iVector(std::min(upper.x, p.left - n.left), std::min(upper.y, p.top - n.top));
        lower = C2iVector(std::max(lower.x, p.right - n.right), std::max(lower.y, p.bottom - n.bottom));
    }
    return SetPhDelta(upper, lower, update);
}

// ---- Drawing ----

int32_t CTxElement::Render(uint32_t layer, CImage* target)
{
    // The image is drawn first so that the text and its effects lie on top of it within the same
    // layer.
    if (const int32_t r = CImElement::Render(layer, target); r != kErrNone)
        return r;
    return TxRendering(layer, target);
}

int32_t CTxElement::EffectPass_(CImage* target, uint32_t amount, uint8_t onPhysical, bool glow)
{
    const CiRect where = ParentToLocal(onPhysical ? PhLocation() : Location());
    const CiRect area = CiRect::Intersection(where, target->LogicalActiveArea());
    if (area.Empty())
        return kErrNone;
    const CImAcSaver active(target, area);
    // A reference to the member, not a copy of the pointer: the compute call below fills the
    // member, and the test after it must see the new image.
    CImage*& effect = glow ? m_glow : m_shadow;
    if (!effect)
        if (const int32_t r = glow ? TxComputeGlow() : TxComputeShadow(); r != kErrNone)
            return r;
    if (!effect)
        return kErrNone;
    const bool ok = glow ? target->ApplyCompressedGlowIVs(amount, effect, TxGlowingColor())
                         : target->ApplyCompressedShadowIVs(amount, effect);
    return ok ? kErrNone : ImageError(target);
}

// Text, shadow and glow have layers of their own, so one call may draw several of them or none.
// Where they share a layer the order is shadow, glow, characters, which keeps the characters on
// top.
int32_t CTxElement::TxRendering(uint32_t layer, CImage* target)
{
    if (!TxCanRender() || !target)
        return kErrNone;
    const uint32_t amount = std::min(Weight(m_opacity, 256.0), 256u);
    if (layer == m_shadowLayer && m_hasShadow)
        if (const int32_t r = EffectPass_(target, amount, m_shadowOnPhysical, false); r != kErrNone)
            return r;
    if (layer == m_glowLayer && TxGlowing())
        if (const int32_t r = EffectPass_(target, amount, m_glowOnPhysical, true); r != kErrNone)
            return r;
    if (layer != m_layer)
        return kErrNone;
    if (m_cache) {
        // The return value says whether something was blended and is not a result code; passed on,
        // its 1 would look like an error to callers comparing with kErrNone.
        static_cast<void>(TxCacheRender(target));
        return kErrNone;
    }
    const CiRect area = CiRect::Intersection(LocalLocation(), target->LogicalActiveArea());
    if (area.Empty())
        return kErrNone;
    const CImAcSaver active(target, area);
    const CImVector colour = m_style->Color();
    // Capped at 255 because the value moves into the top byte: 256 shifted by 24 would leave 32
    // bits and become 0, fully transparent. An alpha of 128 turns colour 0x00112233 into
    // 0x80112233.
    const uint32_t alpha = std::min(Weight(m_opacity, 255.0), 255u);
    m_style->SetColor(CImVector((colour.Get() & 0x00FFFFFFu) | alpha << 24));
    const int32_t r = WithCharacters_([&](const char* text, CIntlSupport::EEncoding encoding) {
        return m_style->Draw(text, m_logicalOrigin, target, encoding);
    });
    // Put back before returning, even when drawing failed, so the element's opacity does not stay
    // in the style.
    m_style->SetColor(colour);
    return r;
}

int32_t CTxElement::TxCacheRender(CImage* target)
{
    if (!m_cacheImage) {
        CiRect b;
        if (const int32_t r = TxBounds(b); r != kErrNone)
            return 0;
        if (b.Empty())
            return 0;
        // On failure m_cacheImage remains null, so the next drawing tries again.
        if (DrawCharacters_(m_cacheImage, b) != kErrNone)
            return 0;
        // The active area is reset before recolouring so that the colour is not confined to a part
        // left active by the drawing.
        m_cacheImage->ResetActiveArea();
        if (!m_cacheImage->SetIVsRGB(m_style->Color().Get()))
            return 0;
    }
    const CiRect area = CiRect::Intersection(LocalLocation(), target->LogicalActiveArea());
    if (area.Empty())
        return 0;
    const CImAcSaver active(target, area);
    const uint32_t alpha = std::min(Weight(m_opacity, 255.0), 255u);
    // Full opacity needs no scaling and takes the plain blend; below 255 the image's alpha is
    // scaled while blending, so the cache image itself stays usable for another opacity.
    const bool ok
        = alpha == 255 ? target->BlendIVs(m_cacheImage) : target->BlendScaledAlphaIVs(alpha, m_cacheImage);
    return ok ? 1 : 0;
}
