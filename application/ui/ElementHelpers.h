// Helpers the windows share for their elements. So far the mouse pointer: the program remembers the
// pointer kind (0 = none or the arrow) and the pointer name (at most 255 characters, empty = none)
// it last set, so that setting the same one again does nothing.
#pragma once

#include <cstdint>

// Kind 0 the arrow, 1 the wait pointer, 2 the I-beam, any other the built-in colour cursor of that
// number when a registered module has one (ProgramCursors.h). With show a hidden pointer is shown again.
void SetPointerKind(int32_t kind, uint8_t show);
// Null or empty: the arrow. Otherwise the built-in colour cursor of that name ("#<number>") when a
// registered module has one.
void SetPointerByName(const char* name, uint8_t show);
int32_t RememberedPointerKind();
const char* RememberedPointerName();

#include "application/ui/ElementProcs.h"
#include "framework/elements/Element.h"

class CArgbSurface;
class CCanvas;
class CImage;
class CImElement;
class CTxElement;

// ---- Binding ----
// The element of that name among the descendants of parent (depth first), or null.
CElement* FindChildElement(CElement* parent, const char* name);
// Sets the named descendant's procedures; 6 when there is no element of that name.
int32_t BindChildElement(CElement* parent, const char* name, const SElementProcs& procs = {});
[[nodiscard]] int32_t FindAndBindChildElement(
    CElement* parent, const char* name, CElement*& element, const SElementProcs& procs = {});
// A cover over the element: a hidden, inactive child of that name and the element's size, drawn
// last with the render procedure (which shows it while it is inactive). Without an element there is
// nothing to cover; kErrMemory when the cover cannot be had.
[[nodiscard]] int32_t AddCoverElement(CElement* element, const char* name, CElement::FRender render);
// A veiling cover's render procedure: while the cover is inactive, each channel c of what lies under
// it in its element's layer becomes c / 2 + 127.
[[nodiscard]] int32_t VeilCoverRender(CElement* cover, uint32_t layer, CImage* image);
// Veiled: the element inactive and its cover of that name shown; otherwise active, the cover hidden.
void VeilElement(CElement* element, const char* cover, bool veiled);

// ---- Images and texts ----
// A new image of the application's spool, or null when it cannot be made.
CImage* NewImage(uint32_t width, uint32_t height);
[[nodiscard]] int32_t SetElementImage(CImElement* element, CImage* image, uint8_t invalidate);
// Shows the entry of index of the element's image list.
[[nodiscard]] int32_t SetElementImageIndex(CImElement* element, uint32_t index, uint8_t invalidate);
// Entry index of the element's image list shown and redrawn, unless it shows already or the list
// has no such entry (roll-over looks change only when they differ).
void ShowImageEntry(CImElement* element, uint32_t index);
// The ARGB pixel at the point of the picture of that entry of the element's image list (controls
// keep drag zones in its alpha byte); false without the picture or outside it.
bool ImageEntryPixel(CImElement* element, uint32_t index, const C2iVector& point, uint32_t& argb);
// Codes 0 centre, 1 the far side, others the near side; both negative change nothing. Answers 0.
[[nodiscard]] int32_t ScrollTextElementTo(CTxElement* element, int32_t horizontal, int32_t vertical);
// The text's logical origin by its measured extent: horizontally kPlaceCentred, kPlaceLeft (5 pixels
// in) or kPlaceRight (12 pixels from the right edge); vertically kPlaceCentred, kPlaceTop or
// kPlaceBottom; another mode leaves that axis at 0. With redraw the element is invalidated.
constexpr int32_t kPlaceCentred = 1;
constexpr int32_t kPlaceLeft = 2;
constexpr int32_t kPlaceRight = 3;
constexpr int32_t kPlaceTop = 4;
constexpr int32_t kPlaceBottom = 5;
constexpr float kPlaceLeftInset = 5;
constexpr float kPlaceRightInset = 12;
[[nodiscard]] int32_t PlaceElementText(
    CTxElement* element, int32_t horizontal, int32_t vertical, bool redraw);
// Aligned horizontally when alignment is 0 or more; the invalidation's result or 0.
[[nodiscard]] int32_t SetElementText(
    CTxElement* element, const char* text, uint8_t invalidate, int32_t alignment);
[[nodiscard]] int32_t SetElementLocalText(
    CTxElement* element, const char* text, uint8_t invalidate, int32_t alignment);
[[nodiscard]] int32_t SetElementTextIndex(
    CTxElement* element, uint32_t index, uint8_t invalidate, int32_t alignment);
int32_t ElementUserData3(const CElement* element);

// ---- Double clicks and the pointer ----
// The double-click time: 500 ms, 30 ticks.
inline constexpr uint32_t kDoubleClickTicks = 500 * 3 / 50;
// True when target was the last one clicked less than the double-click time ago (the record is
// cleared); otherwise records target and now and answers false. Targets compare by identity.
bool IsDoubleClick(const void* target);
// After a press was released: waits at most the double-click time (on the application's clock) for
// the next left-button press of any window, takes it out of the queue and answers whether its point
// lies strictly inside the element's location; false when the time runs out.
bool WaitForDoubleClick(CElement* element);
// Moves the pointer to the desktop point: the layer's pointer position always, the system's pointer
// too where a display shows it.
void MovePointerTo(int32_t x, int32_t y);
// Whether the window under the desktop point (px::WindowFromPoint) is the canvas's own; a canvas
// without a window of its own takes every point.
bool IsOwnWindowAt(const CCanvas& canvas, const C2iVector& point);

// ---- Screen pixels ----
// "The screen" is the desktop picture (px::ReadDesktop): the backdrop with the program's visible
// windows over it. Each copy fills the whole image (its grid, not only the active area) and answers
// false only for a null image or one that cannot be held.
// The pixels of the device context at its point, in the image's size. A window's device context
// shows what lies on the desktop over the window's area, the windows above it included; any other
// surface gives its own pixels (0 outside it).
bool CopyDCToImage(CArgbSurface* dc, CImage* image, const C2iVector& point);
// The desktop's pixels at the desktop point, in the image's size.
[[nodiscard]] bool CaptureScreenToImage(CImage* image, const C2iVector& point);
// Draws the image's active area onto the desktop with its top-left at the point: into the program's
// windows under it (px::DrawOnDesktop).
bool BlitImageToScreen(CImage* image, const C2iVector& point);
// The part of an element's drawing grid (logical coordinates) within its active area set to one
// pixel value, the active area kept; true also when they do not meet, false when the pixels cannot
// be written.
bool FillGridPart(CImage* image, const CiRect& part, uint32_t pixel);
