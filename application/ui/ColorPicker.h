// The colour picker palette: a small modal window with a colour box, three gradient bars with
// markers, three value fields and four colour models (RGB, HSV, HLS, CMY). A swatch of any palette
// opens it with Alt (OpenColourPicker); OK paints the swatch and sends its owner kind 4 with the
// colour (0x00RRGGBB) in the first data word. The swatch procedures also run the eyedropper, which
// picks the colour of the desktop pixel under the pointer while a reference picture is shown.
#pragma once

#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CImage;
class CImCanvas;
class CImElement;
class CTextEdit;

class CColorPicker : public CUIHostCanvas {
public:
    enum EModel : int32_t { kRGB = 0, kHSV = 1, kHLS = 2, kCMY = 3 };

    // Records itself as the picker and makes the bar marker.
    CColorPicker(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CColorPicker(const CColorPicker&) = delete;
    CColorPicker& operator=(const CColorPicker&) = delete;
    ~CColorPicker() override;

    // The picker, or null before one is made.
    static CColorPicker* Instance();
    // The canvas of the reference picture "color picker image" (null before the set-up).
    static CImCanvas* ReferenceCanvas();

    bool Repaint(const CiRect* rect) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;

    // Loads the colour (0x00RRGGBB) of the swatch pressed at the point.
    void Open(uint32_t colour, CElement* swatch, const C2iVector& point);
    void ColourToValues(int32_t model, bool redraw);
    void ValuesToColour(int32_t model, bool updateBox);
    // Bars 1, 2 and 4 of the mask.
    void DrawBars(uint32_t mask);
    void DrawBarMarkers();
    void ShowValues(uint32_t mask);
    void ShowModelLabels(int32_t model);

    int32_t Model() const { return m_model; }
    int32_t ModelValue(int32_t i) const { return m_values[i & 3]; }
    uint32_t Colour() const { return uint32_t(m_red) << 16 | uint32_t(m_green) << 8 | uint32_t(m_blue); }
    CTextEdit* ValueField(int32_t i) const;
    CImage* BarImage(int32_t i) const { return i >= 0 && i < 3 ? m_bars[i] : nullptr; }
    CImage* BoxImage() const { return m_boxImage; }
    CElement* Swatch() const { return m_swatch; }

private:
    [[nodiscard]] int32_t MakeWhiteImage_(CImElement* element, CImage*& image);
    [[nodiscard]] int32_t MakeMarker_();
    int32_t BindValueField_(int32_t i);
    void FillBox_(uint32_t colour, bool whole);

    int32_t m_red = 0;
    int32_t m_green = 0;
    int32_t m_blue = 0;
    int32_t m_values[3] = {};
    int32_t m_model = kRGB;
    CImage* m_bars[3] = {};
    CImElement* m_barElements[3] = {};
    CImElement* m_barInfo = nullptr;
    uint32_t m_barInfoFirst = 0;
    CImage* m_boxImage = nullptr;
    CImElement* m_box = nullptr;
    CImage* m_marker = nullptr;
    CElement* m_swatch = nullptr;
    uint32_t m_startColour = 0;
    C2iVector m_pressPoint;
    CTextEditTable m_fields {32};
    int32_t m_openLevel = 0;
};

// The eyedropper on a swatch (with Alt the picker instead); the swatch's right half shows the picked
// colour. Kind 2 at the press, kind 3 per change, kind 4 broadcast at the release.
int32_t ColourPickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
// The same without painting the swatch; its kind 4 carries the press point.
int32_t ColourPickNoPaintProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
// Opens the picker (with Control the colour dialog) for the swatch; 26, or 0 while it is open.
[[nodiscard]] int32_t OpenColourPicker(CElement* swatch, const C2iVector& point);
// The desktop picture's pixel at the desktop point as 0x00RRGGBB; 0 when it cannot be read.
uint32_t ReadScreenPixel(const C2iVector& point);
// Kind 3 with the pointer's x in the bar, 0 to 255, whenever it changes while the button is held.
int32_t BarDragProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t ValueFieldClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
int32_t ValueFieldHoverProc(CElement* self, const C2iVector& point);
int32_t ValueFieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
void ClearValueFieldFocus(CElement* parent);
// The next value field (with Shift the previous one, both wrapping around) takes the focus.
void FocusNextValueField(CElement* parent);
