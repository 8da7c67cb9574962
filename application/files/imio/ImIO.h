// The program's own image library: reads PNG, JPEG, BMP, PSD, TIFF and PICT files (the format taken
// from the file's first bytes, not its name) into 32-bit ARGB images, writes PNG, JPEG and BMP files
// by extension, and asks for picture files through the program's file dialogs. Results: 0, 2 for a
// file it cannot read or a format it cannot write, 9 without memory, 16 for a bad option, 24 when a
// dialog is cancelled, -34 for a full disk, -36 for any other read or write failure, -43 for a
// missing file. Main thread only.
#pragma once

#include "framework/foundation/FileSp.h"

#include <cstdint>
#include <string>
#include <vector>

class CImage;

namespace imIO {

// One entry of the type list the save dialog and the type pop-up show.
struct SImageType {
    std::string description;
    // With its leading dot.
    std::string extension;
    // The save option SaveImage takes for it.
    int32_t option = 0;
};

// Opens "imageio.dat" at path for the list "image types"; without it the built-in texts stay. 0 or
// the resource file's code; a failure never stops the program.
[[nodiscard]] int32_t Initialize(const char* path);
// 1 or 2 for the double-byte text mode, anything else for none.
void SetLanguage(int32_t language);
int32_t Language();
// Closes what Initialize opened; safe to call more than once.
void Terminate();
bool IsInitialized();

// "PNG image", "PNG image with alpha", "JPEG image", "BMP image".
const std::vector<SImageType>& ImageTypes();

// Reads the file into image: a new image in the application's spool when image is null, else the
// given image resized to the file's size. A failed read leaves a given image as it was. Sides over
// 32,768, more than 2^28 pixels, a depth the reader has no decoder for, and more pixels than the
// file's bytes can hold are refused with 2 before anything of the picture's size is allocated.
[[nodiscard]] int32_t LoadImage(const CFileSp& file, CImage*& image);
[[nodiscard]] inline int32_t LoadImageA(const CFileSp& file, CImage*& image)
{
    return LoadImage(file, image);
}

// Writes the image by the extension, case ignored: ".png" (option 0 without alpha, 1 with it),
// ".jpg" and ".jpeg" (option 0 quality 90, 1 to 100 that quality, else 16), ".bmp" (option 0).
// Other extensions answer 2 and write nothing. The file is written beside the target and renamed
// over it, so an existing file is only ever replaced by a complete one.
[[nodiscard]] int32_t SaveImage(
    const CFileSp& file, CImage* image, const char* extension, int32_t option, void* reserved);

// The open dialog for a picture file starting in folder (or wherever the dialog starts), then
// LoadImage of the choice. On success file names the chosen file and folder its folder.
[[nodiscard]] int32_t Get(CImage*& picture, CFileSp& file, CFileSp* folder);
// The save dialog with one filter per image type, then SaveImage as the chosen type.
[[nodiscard]] int32_t Put(CImage* image, CFileSp& file, CFileSp* folder);

// For tests: asked before each write of a file's bytes for an errno value to fail it with.
using WriteFault = int (*)();
void SetWriteFault(WriteFault fault);

} // namespace imIO
