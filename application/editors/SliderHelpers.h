// The drawn sliders, read-outs and their dimming shared by the editors that lay out their own
// sliders: a slider element has the children "slider bar" (picture 0, or 1 for a negative value),
// "slider text" and "slider bar back"; a read-out is a text element without children.
#pragma once

#include "framework/elements/Element.h"

#include <cstdint>

class CTxElement;

// The bar's visible right edge at |value| of fullScale along its physical location.
void SetSliderBar(CElement* bar, float value, float fullScale, bool redraw);
// A slider showing the whole part of value: its bar against fullScale and its number, the slider
// enabled first.
void ShowSliderValue(CElement* slider, float value, float fullScale, bool redraw);
// A slider: inactive, bar and number hidden, the track at a third. A read-out: inactive and hidden.
void DisableControl(CElement* element, bool redraw);
// The reverse of DisableControl.
void EnableControl(CElement* element, bool redraw);
// The text placed in its element: horizontally 1 centred, 2 five units in, 3 ending five units
// before the right; vertically 1 centred, 4 top, 5 bottom.
void AlignText(CTxElement* text, int32_t horizontal, int32_t vertical, bool redraw);
// "%ld" of a whole value, else "%.1f", centred both ways, the element enabled first.
void ShowFieldValue(CTxElement* text, float value, bool redraw);
// A read-out's press: a kind-1 message of class "slider text" with the field number (user datum 0)
// in its first data word, the notification's answer.
int32_t ValueFieldProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
// The same message from any field element, its press point and the event.
int32_t SendFieldClick(CElement* field, const C2iVector& point, const CPlatformData& data);
