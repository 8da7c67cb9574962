// Root of the drawing attributes a graphics context selects (pens, brushes, fonts) and of graphics
// bitmaps: reference-counted, with a version that every change of a drawing attribute raises, and a
// type test by number. A static object ignores counting, so it may live on the stack or in static
// storage and be selected without ever being deleted by a context.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CGfxObject : public CBaseObject {
public:
    // Type codes of IsOfType, GetObject and RemoveObject.
    enum : uint32_t {
        kTypeObject = 1,
        kTypePen = 2,
        kTypeBrush = 3,
        kTypeSolidBrush = 4,
        kTypeFont = 5,
        kTypeBitmap = 6,
    };

    CGfxObject() = default;
    // Takes the storage kind; count and version start at 0.
    CGfxObject(const CGfxObject& other);
    CGfxObject& operator=(const CGfxObject&) = delete;
    ~CGfxObject() override = default;

    // True for the class's own code and its bases'.
    virtual uint8_t IsOfType(const uint32_t& type) const { return type == kTypeObject; }

    // The new count, or 0 on a static object.
    [[nodiscard]] int32_t AddRef();
    // On a dynamic object at count 1 deletes it and answers 0; otherwise the new count; 0 on a
    // static object, which lives on.
    [[nodiscard]] int32_t Release();
    uint32_t Version() const { return m_version; }
    int32_t RefCount() const { return m_refCount; }

protected:
    bool IsDynamic() const { return m_storage == 0; }
    bool IsStatic() const { return m_storage == 1; }
    void SetDynamic() { m_storage = 0; }
    void SetStatic() { m_storage = 1; }
    void SetDirty() { ++m_version; }

private:
    int32_t m_refCount = 0;
    uint32_t m_storage = 0;
    uint32_t m_version = 0;
};
