// The system clipboard for pictures and text. With an X display the picture goes on the CLIPBOARD
// selection, offered as "image/bmp" (the bitmap behind a ".bmp" file header) and "image/png"; a
// thread of ours with its own display connection answers other programs while we own it. Pasting
// takes either form from whoever owns the selection. Text goes through SDL and clears our picture.
// Without a display an in-process clipboard holds one picture or one text; text replaces a picture.
// Bitmaps are the bare form: the 40-byte header, the colour table and the rows. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace px {

// Whether the clipboard is the X display's (decided on first use).
bool ClipboardOnDisplay();
// Puts the bitmap on the clipboard in place of what it held; false when the clipboard refused it
// (then it holds nothing of ours).
bool ClipboardPutDib(const uint8_t* dib, size_t length);
// The bitmap the clipboard holds, from its "image/bmp" or "image/png" form; false when it holds
// none. The bytes come from another program: the caller checks them before reading.
bool ClipboardTakeDib(std::vector<uint8_t>& dib);
// Whether the clipboard holds a picture in a form ClipboardTakeDib takes.
bool ClipboardHasDib();
// Puts text (UTF-8) on the clipboard through SDL; our picture is given up.
bool ClipboardPutText(const char* text);
// The clipboard's text; empty when it holds none.
std::string ClipboardText();
// Ends the display's answering thread and forgets what the clipboard held (at exit, or in tests).
void ClipboardShutdown();

} // namespace px
