// What the time editor's working copy (CEditTime) shows through its dialog: the texts of the eleven
// number fields, the chosen text of "text mode", the seven check images and the redraw of the whole
// dialog. The dialog implements it with its field edits and elements; an index or element the
// implementation does not have is ignored.
#pragma once

#include <cstdint>

class CEditTimeFields {
public:
    // The check images, in the order of the dialog's members.
    enum ECheck : uint32_t {
        kCheckScale,
        kCheckCrop,
        kCheckOnce,
        kCheckRepeat,
        kCheckPendulum,
        kCheckTime,
        kCheckFrames,
        kCheckCount
    };

    virtual ~CEditTimeFields() = default;

    // Replaces the text of field index (0 to 10) and redraws the field.
    virtual void SetFieldText(uint32_t index, const char* text) = 0;
    // Selects the whole text of field index, so that typing replaces it.
    virtual void SelectField(uint32_t index) = 0;
    // Shows text number index of the text list of "text mode"; redraws that element when asked.
    virtual void ShowModeText(uint32_t index, bool redraw) = 0;
    // Shows a check image on (opacity 1) or off (opacity 0).
    virtual void ShowCheck(ECheck check, bool on) = 0;
    // Marks the whole dialog for redrawing.
    virtual void InvalidateAll() = 0;
};
