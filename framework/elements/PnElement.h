// The draggable panel: a rounded body with a border, a top band in the frame colour carrying a
// title, an optional soft drop shadow, and a place in the front order among its sibling panels.
// A click brings it in front of its siblings; a drag moves it with the pointer (anywhere on it, or
// with DragBoundsButton only by its band and border). Every panel is listed in one process-wide
// table of at most 32, which also names the one panel kept above the others.
#pragma once

#include "framework/elements/Element.h"
#include "framework/imaging/ImVector.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CFoStyle;

inline constexpr const char* kCPnElementResType = "Pnel";

// The panel record: 144 bytes, numbers big-endian in the file; the first 24 bytes are not read.
class CPnElementRes {
public:
    static constexpr uint32_t kSize = 144;
    enum : uint32_t {
        kPanelLayer = 24,
        kFrameColor = 28,
        kFillColor = 32,
        kRadius = 36,
        kBorder = 40,
        kShadowLayer = 44,
        kShadowOffset = 48,
        kSpread = 56,
        kShadowOpacity = 60,
        kBand = 64,
        kTitle = 68,
        kStyle = 132,
        kShadowRoom = 136,
        kUnlisted = 140,
    };
    static constexpr uint32_t kTitleBytes = 64;
    // Turns the numbers (24 to 64, 132, 136, 140) in place; its own inverse.
    static void Flip_(char* record);
    // The record's form for the resource tool: 144 bytes (2 otherwise) and the numbers turned after
    // reading; turned around writing.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
};

class CPnElement : public CElement {
public:
    static constexpr int32_t kPnelCode = 0x506E656C; // 'Pnel'
    static constexpr uint32_t kMaxPanels = 32;
    // Results of the front order.
    static constexpr int32_t kAlreadyFront = 25;
    static constexpr int32_t kMovedFront = 26;
    static constexpr int32_t kOverlapFound = 26;

    // The process-wide panel table.
    struct SPanels {
        CPnElement* panels[kMaxPanels] = {};
        uint32_t count = 0;
        uint32_t busy = 0;
        CPnElement* alwaysFront = nullptr;
    };
    static SPanels spanels;

    // Joins the panel table (silently not when it is full; it still takes part in the front order)
    // and drags with DragButton.
    explicit CPnElement(const CElemCreate& create);
    // Hidden first when valid; leaves the table, and the always-front entry when it names it.
    ~CPnElement() override;

    bool IsValid() const { return CElement::IsValid(); }
    int32_t Identity() const override { return kPnelCode; }
    // Whether the panel takes part in the front order (a record can take it out for good).
    bool Listed() const { return m_panelList != nullptr; }

    uint32_t PanelLayer() const { return m_panelLayer; }
    uint32_t ShadowLayer() const { return m_shadowLayer; }
    const CImVector& FrameColor() const { return m_frameColor; }
    const CImVector& FillColor() const { return m_fillColor; }
    float Radius() const { return m_radius; }
    uint32_t BorderWidth() const { return m_border; }
    uint32_t BandHeight() const { return m_band; }
    float ShadowOpacity() const { return m_shadowOpacity; }
    int32_t Spread() const { return m_spread; }
    const char* Title() const { return m_title; }
    CFoStyle* TitleStyle() const { return m_titleStyle; }

    void SetPanelLayer(uint32_t layer) { m_panelLayer = layer; }
    void SetShadowLayer(uint32_t layer) { m_shadowLayer = layer; }
    void SetFrameColor(const CImVector& color) { m_frameColor = color; }
    void SetFillColor(const CImVector& color) { m_fillColor = color; }
    void SetRadius(float radius) { m_radius = radius; }
    void SetBorderWidth(uint32_t width) { m_border = width; }
    void SetBandHeight(uint32_t height) { m_band = height; }
    void SetShadow(const C2iVector& offset, int32_t spread, float opacity);
    // At most 63 characters are kept.
    void SetTitle(const char* title);
    // The style is owned from then on; the old one is deleted.
    void SetTitleStyle(CFoStyle* style);

    void UseDragBoundsButton();

    // Front order among the siblings (the parent's table, last entry frontmost): see the results.
    bool IsFront();
    // 0 already front or nothing to do, 25 already at the top of its range, 26 moved, 6 no parent
    // table, or the table's error.
    [[nodiscard]] int32_t BringToFront();
    // kOverlapFound when another panel among the siblings overlaps this one, else 0; 6 no parent table.
    [[nodiscard]] int32_t OverlapsSiblings();
    // Reserves the top slot for this panel (or for none).
    void MakeAlwaysFront(uint8_t on);

    // Button procedures; point in the panel's local coordinates.
    [[nodiscard]] static int32_t DragButton(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t DragBoundsButton(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // Brings the panel to the front, then lets the element handle the click.
    [[nodiscard]] int32_t Button(CElement*& hit, const C2iVector& point, CPlatformData& data) override;
    bool Transparent(CiRect& opaque) override;
    [[nodiscard]] int32_t Render(uint32_t layer, CImage* target) override;
    [[nodiscard]] int32_t RenderShadow(uint32_t layer, CImage* target, const CiRect& clip);

    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, int32_t number, const char* name) override;
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    [[nodiscard]] static int32_t CreateFromRes(CPnElement*& element, CResourceEnv* env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CPnElement*& element, CResourceEnv* env, const char* name);
    [[nodiscard]] static int32_t RegistryP(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    // Each kind enters its own identity in the registry.
    // cppcheck-suppress duplInheritedMember
    static CElRegistrar sregistrar;
    using CElement::FindByPathName;
    // The base search's error, 14 when the element found is not a panel, else 0.
    [[nodiscard]] int32_t FindByPathName(const char* path, CPnElement*& found);

private:
    void Leave_();

    SPanels* m_panelList = &spanels;
    uint32_t m_panelLayer = 0;
    CImVector m_frameColor {0u};
    CImVector m_fillColor {0xFFFFFFFFu};
    float m_radius = 0.0f;
    uint32_t m_border = 0;
    uint32_t m_shadowLayer = 0;
    C2iVector m_shadowOffset;
    int32_t m_spread = 0;
    float m_shadowOpacity = 0.0f;
    uint32_t m_band = 0;
    char m_title[CPnElementRes::kTitleBytes] = {};
    CFoStyle* m_titleStyle = nullptr;
};
