// A picture of the document: a 32-bit ARGB image with a use count, one for its entry in a picture list
// and one for each picture texture that shows it; whoever drops the count to 0 deletes it. The
// picture's identity in files is its resource reference (type "C3dCImage", number and name); a new
// picture's number is unique among the live pictures of the running program.
#pragma once

#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"

#include <cstddef>
#include <cstdint>

class CImCreation;
struct BITMAPINFOHEADER;

// The resource reference of a stored picture.
class C3dImResRef : public CImResRef {
public:
    static constexpr const char* kResType = "C3dCImage";

    C3dImResRef(int32_t number, const char* name);
    ~C3dImResRef() override = default;
};

// The set-up parameters of a picture bound to its resource entry.
class C3dCImSuParms : public CImParms {
public:
    static constexpr int32_t kSizeLimit = 0x3fffffff;

    C3dCImSuParms(bool restore, const C3dImResRef& reference);
    ~C3dCImSuParms() override = default;
};

class C3dCImage : public CImage {
public:
    // Number: the picture's own identity; use count 0; both flag bytes clear.
    explicit C3dCImage(const CImCreation& creation);
    C3dCImage(const CImCreation& creation, const CImParms& parms);
    ~C3dCImage() override = default;

    // A picture of the bitmap's size filled from it; length is the bytes from the header's start that
    // may be read. Null when the bitmap is refused or the picture cannot be made or held.
    static C3dCImage* CreateFromBitmap(
        CImCreation& creation, const CImParms& parms, const BITMAPINFOHEADER* header, size_t length);

    uint32_t UseCount() const { return m_useCount; }
    uint32_t AddUse() { return ++m_useCount; }
    uint32_t DropUse() { return --m_useCount; }
    // Drops one use and deletes the picture when none is left.
    static void DropUseOf(C3dCImage* picture);

    int32_t Number() const { return ResourceRef().Identity(); }
    void SetNumber(int32_t number);
    const char* PictureName() const { return ResourceRef().Name(); }
    // 0, or 19 when the name does not fit the reference.
    [[nodiscard]] int32_t SetPictureName(const char* name);
    // Back to the picture's own identity.
    void RenumberWithIdentity() { SetNumber(m_identity); }
    int32_t Identity() const { return m_identity; }

    uint8_t LibraryFlag(uint32_t i) const { return m_libraryFlags[i & 1]; }
    void SetLibraryFlag(uint32_t i, uint8_t value) { m_libraryFlags[i & 1] = value; }

private:
    void SetReference_(const CResRef& reference);

    int32_t m_identity = 0;
    uint32_t m_useCount = 0;
    uint8_t m_libraryFlags[2] = {};
};

// Every pixel's alpha becomes 255 minus itself. True for an empty picture and after inverting; false
// when the picture cannot be held.
[[nodiscard]] bool InvertImageAlpha(CImage& picture);
// A picture of a single row becomes two rows, the second a copy of the first. False for a picture
// without rows or when it cannot be resized or held; true for two rows or more.
bool EnsureTwoImageRows(CImage& picture);
