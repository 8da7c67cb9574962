// The modal dialog that asks for the name and description of a preset about to be added, set up
// from the tree "add preset" of "addpreset.dat", while it shows the palette's preview. It writes
// nothing: its "ok" and "cancel" are broadcast, so the palette that opened it does the work.
#pragma once

#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class CCFEntryData;
class CCFEntryParms;
class CPreviewObject;
class CPresetDescription;
class CTextEdit;

class CAddPreset : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "add preset";
    static constexpr const char* kNameElement = "preset name";
    static constexpr const char* kDescriptionElement = "preset description";
    static constexpr const char* kPreviewElement = "preset preview";
    static constexpr const char* kWidePreviewElement = "wide preset preview";
    static constexpr int32_t kNameLength = 63;
    static constexpr int32_t kDescriptionLength = 256;

    CAddPreset(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CAddPreset() override;

    // The tree, its buttons, the preview and the two fields; the first failure (13 when the
    // heartbeat subscription is refused).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Hidden: 0. "ok" and "cancel" close the dialog and answer 0, so the broadcast goes on to the
    // palettes; a drag on the preview turns it when allowed (26); "add preset" from anywhere opens.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // Hidden: 1. Otherwise the canvas, then the fields that meet the rectangle.
    bool Repaint(const CiRect* rect) override;
    // Modal, the name field active with its text selected.
    void Open(CUIHostCanvas* parent);
    // The preview drawn in the preview element (null for none); the element's result.
    int32_t SetPreview(CPreviewObject* preview);
    // The name into its field, the description field emptied. True.
    bool SetName(const char* name);
    bool SetTexts(const char* name, const char* description);
    // Both fields into the record. True.
    [[nodiscard]] bool GetDescription(CPresetDescription& description);

    CTextEdit* NameEdit() const { return m_nameEdit; }
    CTextEdit* DescriptionEdit() const { return m_descriptionEdit; }
    CElement* PreviewElement() const { return m_previewElement; }
    const CiRect& PreviewRect() const { return m_previewRect; }
    CPreviewObject* Preview() const { return m_preview; }

    uint8_t m_allowDrag = 1;
    uint8_t m_allowRaytrace = 1;

private:
    static int32_t DrawPreview_(CElement* self, uint32_t layer, CImage* image);
    static int32_t OnHeartbeat_(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData* data);
    static int32_t EditClick_(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t EditKey_(CElement* self, CElement*& hit, CPlatformData& data);
    static int32_t EditPointer_(CElement* self, const C2iVector& point);
    static CAddPreset* OwnerOf_(const CElement* element);
    // Makes the field active and selects its text; the other field is deactivated.
    void Focus_(CTextEdit* edit);
    void Opening_();
    bool SubscribeHeartbeat_();
    void UnsubscribeHeartbeat_();
    [[nodiscard]] int32_t CreateField_(CElement* element, int32_t length, bool multiLine, CTextEdit*& edit);

    CPreviewObject* m_preview = nullptr;
    CiRect m_previewRect;
    CTextEditTable m_edits {32};
    CElement* m_previewElement = nullptr;
    CElement* m_nameElement = nullptr;
    CElement* m_descriptionElement = nullptr;
    CTextEdit* m_nameEdit = nullptr;
    CTextEdit* m_descriptionEdit = nullptr;
    bool m_pointerInside = false;
    bool m_subscribed = false;
};
