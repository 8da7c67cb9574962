// The modal dialog before a render to disk: the output size in pixels, the print resolution and the
// print size (pixels ÷ dpi), all held to the document's proportions, and auto-rotate; it shows the
// document's title, its aspect ratio and the image's memory. Set up from the tree "export render"
// of "exportrender.dat". There is one: the constructor records it for the element procedures. The
// resolution and auto-rotate stay from one use to the next; Prepare takes the size from the document
// each time. Every path leaves both pixel sides within 1..65535.
#pragma once

#include "application/dialogs/NumberFields.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CDocWindow;
class CImElement;
class CTextEdit;
class CTxElement;

class CExportRender : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "export render";
    // The edit fields, in the order of the edit table.
    enum EField : uint32_t { kSizeX, kSizeY, kDpi, kOutSizeX, kOutSizeY, kFieldCount };
    static const char* FieldName(uint32_t field);
    // The unit words of "info text 2", after its label (text 0).
    enum EUnit : uint32_t { kUnitGiga = 1, kUnitMega = 2, kUnitKilo = 3, kUnitBytes = 4 };

    CExportRender(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CExportRender() override;
    // The dialog made last, until it is deleted.
    static CExportRender* Instance();

    // The tree's error; a missing element is left out.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Size, title and aspect from the document window's document, every field and text rewritten. 0,
    // or 16 without a window (nothing changes).
    [[nodiscard]] int32_t Prepare(CDocWindow* docWindow);
    // Modal, "size x" with the focus and all its text selected.
    void Open(uint8_t erase);
    // Hidden, 0. "export render" from another group raises the dialog to a new level (26); its edits
    // run FieldChanged, the toggle flips auto-rotate, "cancel" closes (26) and "ok" closes and
    // renders, answering the render's result.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // A value typed in the field of that name: limited, held to the aspect, the rest derived, the
    // fields rewritten (ShowFields). A name of no field changes nothing.
    void FieldChanged(const char* name, float value);
    // Every field but the one named, or all of them with a correction (then one beep).
    void ShowFields(const char* name = nullptr, bool corrected = false);
    bool Repaint(const CiRect* rect) override;

    // The element procedures of "ok", "auto rotate check" and the fields' keys.
    static int32_t OkButtonProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OkKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
    static int32_t ToggleProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t FieldClickProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t FieldPointerProc(CElement* self, const C2iVector& point);
    [[nodiscard]] static int32_t FieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data);

    const C2iVector& Size() const { return m_size; }
    int32_t Dpi() const { return m_dpi; }
    uint8_t AutoRotate() const { return m_autoRotate; }
    float OutSizeX() const { return m_outSize[0]; }
    float OutSizeY() const { return m_outSize[1]; }
    float AspectX() const { return m_aspect[0]; }
    float AspectY() const { return m_aspect[1]; }
    uint64_t ImageBytes() const { return m_imageBytes; }
    CTextEdit* Edit(uint32_t field) const { return m_fields.Edit(field); }
    CTxElement* InfoText1() const { return m_infoText1; }
    CTxElement* InfoText2() const { return m_infoText2; }
    CTxElement* DocTitle() const { return m_docTitle; }
    CImElement* AutoRotateCheck() const { return m_autoRotateCheck; }
    const CNumberFields& Fields() const { return m_fields; }

private:
    // One side typed, the other from the aspect; a derived side past 65535 lowers the typed one.
    // True when the typed side had to change.
    bool HoldSides_(int32_t& typed, int32_t& derived, float ratio);
    void ShowInfoText2_();
    void ShowAutoRotate_();
    void FieldValues_(float (&values)[kFieldCount]) const;

    CTextEditTable m_edits {32};
    C2iVector m_size;
    int32_t m_dpi = 72;
    uint8_t m_autoRotate = 0;
    float m_outSize[2] = {};
    float m_aspect[2] = {};
    uint64_t m_imageBytes = 0;
    CDocWindow* m_docWindow = nullptr;
    CImElement* m_autoRotateCheck = nullptr;
    CTxElement* m_docTitle = nullptr;
    CTxElement* m_infoText1 = nullptr;
    CTxElement* m_infoText2 = nullptr;
    CNumberFields m_fields;
};
