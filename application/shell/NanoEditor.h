// The nano editor: a small window of "docwindow.dat" (tree "nano editor") around its image element
// "nano editor image", which shows an image of the element's size owned by the editor; the document
// window draws its view into that image while a camera drag runs with the nano edit mode on. It is
// shown centred on the pointer.
#pragma once

#include "application/ui/UIHostCanvas.h"

#include <cstdint>

class CImElement;
class CImage;

class CNanoEditor : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "nano editor";

    CNanoEditor(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CNanoEditor() override;
    CNanoEditor(const CNanoEditor&) = delete;
    CNanoEditor& operator=(const CNanoEditor&) = delete;

    // The tree's error, 6 without "nano editor image", or 9 when its image cannot be made.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // The window centred on the pointer and kept inside the desktop; with show also shown in front,
    // active and repainted at once.
    void ShowAtPointer(bool show);
    CImElement* ImageElement() const { return m_pImage; }
    // The image the element shows, null before set-up.
    CImage* Image() const { return m_pPicture; }

private:
    CImElement* m_pImage = nullptr;
    CImage* m_pPicture = nullptr;
};
