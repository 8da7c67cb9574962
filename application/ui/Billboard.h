// A shadowed, modal notice window set up from the resource "billboard": a picture that closes it, an
// "ok" highlight that closes it and a "url" highlight that opens the address of the text list "url
// text" in the desktop's browser. The program has at most one; the last constructed is recorded.
#pragma once

#include "application/ui/UIHostCanvas.h"
#include "framework/elements/Element.h"

#include <cstdint>

class CBillboard : public CUIHostCanvas {
public:
    // The longest address opened; longer ones are cut.
    static constexpr uint32_t kUrlMax = 511;

    CBillboard(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CBillboard() override;

    // The billboard of the program, or null.
    static CBillboard* Billboard();

    // "billboard" of the group "billboard": its picture and "ok selected" hide it and leave modality,
    // "url selected" opens the address (26; 9 when the list cannot be held); the command named
    // "billboard" from elsewhere centres it (on the first point when data word 0 is set) and enters
    // modality (26, or the centring's error).
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
};

// Full opacity while the pointer lies strictly inside the highlight, none otherwise.
int32_t BillboardHoverProc(CElement* self, const C2iVector& point);
// Full opacity while the pressed pointer stays inside; released inside, kind 1 with the pointer's and
// the local points to the window (the notification's result); released outside 26.
int32_t BillboardPressProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
// Return and Escape light "ok selected" and send kind 1 from the element, broadcast; other keys beep
// and answer 26.
int32_t BillboardKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
