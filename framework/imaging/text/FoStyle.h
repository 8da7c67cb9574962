// How a text is set: a shared outline font, the 2x2 matrix from font units to pixels, colour,
// justification, spacing and leading in font units, a wrap width in pixels and three switches.
// A style holds one counted use of a font listed in a shared-resource table (whether it came from a
// resource or was given as an object), and gives it back when it lets the font go; a copy holds a
// use of its own. A font that no table lists is only pointed to, and stays its owner's.
#pragma once

#include "framework/foundation/22Matrix.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CFoParms;
class CImage;
class COutlineFont;
class CResourceEnv;
class CSuCreation;

class CFoStyle : public CBaseObject {
public:
    static constexpr uint32_t kRecordBytes = 104;
    // Switches of the "fost" record's word at 100.
    static constexpr uint32_t kRecOutline = 0x01;
    static constexpr uint32_t kRecAlpha = 0x02;
    static constexpr uint32_t kRecHasFont = 0x04;
    static constexpr uint32_t kRecFontByName = 0x08;
    static constexpr uint32_t kRecFontOwnRef = 0x10;
    static constexpr uint32_t kRecIgDesc = 0x20;

    explicit CFoStyle(const C22Matrix& trans = C22Matrix(12.0f, 0.0f, 0.0f, 12.0f),
        const CImVector& color = CImVector(0xFF000000u), uint8_t alpha = 0, uint8_t unused = 0);
    CFoStyle(const C22Matrix& trans, const CImVector& color, const C2Vector& just, float spacing,
        float leading, uint8_t outline, uint8_t alpha, uint8_t unused);
    CFoStyle(const CFoStyle& other);
    CFoStyle& operator=(const CFoStyle& other);
    ~CFoStyle() override;

    COutlineFont* Font() const { return m_font; }
    const C22Matrix& Trans() const { return m_trans; }
    const CImVector& Color() const { return m_color; }
    const C2Vector& Just() const { return m_just; }
    float Spacing() const { return m_spacing; }
    float Leading() const { return m_leading; }
    uint32_t WrapWidth() const { return m_wrapWidth; }
    uint8_t Alpha() const { return m_alpha; }
    uint8_t Outline() const { return m_outline; }
    uint8_t IgDesc() const { return m_igDesc; }
    void SetTrans(const C22Matrix& trans) { m_trans = trans; }
    void SetColor(const CImVector& color) { m_color = color; }
    void SetJust(const C2Vector& just) { m_just = just; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    void SetLeading(float leading) { m_leading = leading; }
    void SetWrapWidth(uint32_t width) { m_wrapWidth = width; }
    void SetAlpha(uint8_t alpha) { m_alpha = alpha; }
    void SetOutline(uint8_t outline) { m_outline = outline; }
    void SetIgDesc(uint8_t igDesc) { m_igDesc = igDesc; }
    // No font, or a valid one.
    bool IsValid() const;

    // The font becomes the style's; with releaseOld the use of the font it replaces is given back.
    // 0 (also when it is the current font).
    [[nodiscard]] int32_t SetFont(COutlineFont* font, uint8_t releaseOld);
    // The shared "OutlineFont" resource of env by number or name (found globally when env lacks it):
    // 0 or the loading error, the style unchanged on error.
    [[nodiscard]] int32_t SetFont(CResourceEnv& env, int32_t number, uint8_t releaseOld);
    [[nodiscard]] int32_t SetFont(CResourceEnv& env, const char* name, uint8_t releaseOld);

    // The shared font of parms' resource in creation's environment, or of the application's
    // environment for a reference that may be global; one more use. 16, 14, 6, 9, 13, 12 or the
    // environment's errors, font null.
    [[nodiscard]] static int32_t LoadSharedFont(
        COutlineFont*& font, const CSuCreation& creation, const CFoParms& parms);

    // Reads the "fost" record by name when one is given, else by number: 0 or an error (2 for a
    // record that is not 104 bytes or not "fost" "0100"). The font is loaded only when the record
    // names one; fields taken over stay when it cannot be.
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv& env, int32_t number, const char* name);
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv& env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    [[nodiscard]] static int32_t CreateFromRes(CFoStyle*& style, CResourceEnv& env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CFoStyle*& style, CResourceEnv& env, const char* name);
    // The record's byte order (messages 5 to 7) and its size, magic and version.
    static bool FoStyleRecordStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

    // The pixels Draw may touch; (0, 0, 0, 0) without a font.
    CiRect Bounds(const char* text, const C2Vector& origin, CIntlSupport::EEncoding encoding) const;
    // 0 drawn (nothing without a font), 9 when the font fails to draw.
    [[nodiscard]] int32_t Draw(
        const char* text, const C2Vector& origin, CImage* image, CIntlSupport::EEncoding encoding) const;

private:
    [[nodiscard]] int32_t SetLoadedFont_(int32_t code, COutlineFont* font, uint8_t releaseOld);
    [[nodiscard]] int32_t LoadFont_(CResourceEnv& env, const CFoParms& parms, uint8_t releaseOld);
    void GiveBackFont_();

    COutlineFont* m_font = nullptr;
    C22Matrix m_trans {12.0f, 0.0f, 0.0f, 12.0f};
    CImVector m_color {0xFF000000u};
    C2Vector m_just {0.0f, 0.0f};
    float m_spacing = 0.0f;
    float m_leading = 1.0f;
    uint32_t m_wrapWidth = 0;
    uint8_t m_alpha = 0;
    uint8_t m_outline = 0;
    uint8_t m_igDesc = 0;
    // The style holds a use counted in the font's shared-resource table.
    bool m_counted = false;
};
