// Element trees for toolkit programs, without a host canvas: the host owns a root element "Root" in
// container mode, builds the tree from a resource or element by element, renders it into any image
// the caller gives (the image in the root's parent coordinates) and finds elements by path or point.
// Main thread only.
#pragma once

#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector.h"

#include <cstdint>

class CElement;
class CImage;
class CResourceEnv;

class CXTElemHost : public CBaseObject {
public:
    static constexpr const char* kRootName = "Root";

    CXTElemHost() = default;
    CXTElemHost(const CXTElemHost&) = delete;
    CXTElemHost& operator=(const CXTElemHost&) = delete;
    // Deletes the root and every element under it.
    ~CXTElemHost() override;

    // A new root, empty without an environment or set up from the named resource; 16 for a null or
    // empty name (the old root kept), 1 when the set-up fails (no root then).
    [[nodiscard]] int32_t Create(CResourceEnv* env, const char* name);
    [[nodiscard]] int32_t Destroy();
    // Adds the caller's element under the root at the root's origin and fits the root around its
    // children; the element is the tree's from then on. 1 without a root or when refused, 16 for null.
    [[nodiscard]] int32_t AddElement(CElement* element);
    // Elements made from resources; on failure the new element is deleted. 1 without a root.
    [[nodiscard]] int32_t AddElement(CResourceEnv& env, const char* name);
    [[nodiscard]] int32_t AddImElement(CResourceEnv& env, const char* name);
    // A text element in the font of the application's resources; 16 for an empty name, 1 without
    // those resources.
    [[nodiscard]] int32_t AddTxElement(
        const char* name, const char* text, const CImVector& colour, const char* fontName);
    // Draws the tree back to front into the image, which keeps its origin and active area; 16 for
    // null, 0 without drawing when there is no root.
    [[nodiscard]] int32_t Render(CImage* image);
    // 1 without a root.
    [[nodiscard]] int32_t GetBBox(CiRect& out) const;
    [[nodiscard]] int32_t GetOrigin(C2iVector& out) const;
    [[nodiscard]] int32_t SetOrigin(const C2iVector& origin);
    [[nodiscard]] int32_t SetSize(const C2iVector& size);
    // The element at a path of depth names from the root's children; 1 (null) when one is missing.
    [[nodiscard]] int32_t GetElement(CElement*& out, int32_t depth, ...);
    // The front-most element drawn at a point of the image; null over nothing (still 0).
    [[nodiscard]] int32_t GetElementFromPt(const C2Vector& point, CElement*& out);
    [[nodiscard]] int32_t GetRootElement(CElement*& out) const;

private:
    CElement* m_root = nullptr;
};
