// One drawn interface element: a location in its parent's coordinates with the rules that evaluate
// it, visibility, the event kinds it takes and six procedures that act for it. An element tells its
// own custom procedure of changes by notices (class 'elem', the value selecting the notice) and
// passes notifications of its tree upward to the root. Children come with the descendant system; an
// element here is a root of its own tree.
#pragma once

#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"
#include "framework/spool/ExObject.h"

#include <cstdint>

class CCFEntryParms;
class CElemCreate;
class CImage;
class CPlatformData;

class CElement : public CExObject {
public:
    using FButton = int32_t (*)(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    using FKey = int32_t (*)(CElement* self, CElement*& hit, CPlatformData& data);
    using FPointer = int32_t (*)(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    using FHeartbeat = int32_t (*)(CElement* self, const C2iVector& point);
    using FCustom
        = int32_t (*)(CElement* self, CElement*& hit, const C2iVector& point, const CCFEntryParms& parms);
    using FRender = int32_t (*)(CElement* self, uint32_t layer, CImage* image);

    // Bits of the wanted-messages word.
    enum EWantsMessage : uint32_t {
        kWantsButton = 0x1,
        kWantsKey = 0x2,
        kWantsPointer = 0x4,
        kWantsHeartbeat = 0x10,
        kWantsCustom = 0x20,
        kWantsRendering = 0x10000,
        kStopsButton = 0x4000000,
        kStopsKey = 0x8000000,
        kStopsPointer = 0x10000000,
        kStopsHeartbeat = 0x40000000,
        kStopsCustom = 0x80000000,
    };
    // Notices, the value of a class 'elem' custom message to the element itself.
    enum ENotice : int32_t {
        kRegistering = 0,
        kRegistered = 1,
        kUnregistering = 2,
        kDestroyed = 3,
        kLocationChanged = 4,
        kShown = 5,
        kHidden = 6,
        kActivated = 7,
        kDeactivated = 8,
    };
    // Four-character codes, the first character in the most significant byte.
    static constexpr int32_t kElemCode = 0x656C656D; // 'elem'

    // Texts, location and the visible, active and blitter flags from the record; nothing else.
    explicit CElement(const CElemCreate& create);
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;
    // A valid element that is visible is told it is hidden (6), then destroyed (3).
    ~CElement() override;

    bool IsValid() const { return CExObject::IsValid(); }
    virtual int32_t Category() const { return kElemCode; }
    virtual int32_t Identity() const { return kElemCode; }

    virtual CElement* Parent() const { return m_parent; }
    CElement* Root();
    const CElement* Root() const;

    // Geometry: the location in parent coordinates; the physical location adds the deltas.
    virtual CiRect Location() const { return m_location; }
    virtual CiRect PhLocation() const;
    virtual uint32_t Options() const { return m_options; }
    virtual C2Vector Positioning() const { return m_positioning; }
    virtual C2Vector Scaling() const { return m_scaling; }
    virtual C2iVector Origin() const { return m_origin; }
    virtual C2Vector OriginMap() const { return m_originMap; }
    // Evaluates the rectangle and stores it; update redraws what changed when visible.
    virtual int32_t SetLocation(const CiRect& location, uint8_t update);
    // Re-evaluates the current location.
    virtual int32_t SetLocation(uint8_t update);
    // Each re-evaluates the location when the value is one the options use.
    virtual int32_t SetOptions(uint32_t options, uint8_t update);
    virtual int32_t SetPositioning(const C2Vector& positioning, uint8_t update);
    virtual int32_t SetScaling(const C2Vector& scaling, uint8_t update);
    virtual CiRect LocalLocation() const { return ParentToLocal(Location()); }
    virtual CiRect LocalPhLocation() const { return ParentToLocal(PhLocation()); }
    virtual C2iVector ParentToLocal(const C2iVector& point) const;
    virtual CiRect ParentToLocal(const CiRect& rect) const;
    virtual C2iVector LocalToParent(const C2iVector& point) const;
    virtual CiRect LocalToParent(const CiRect& rect) const;
    virtual C2iVector PelixDesktopToLocal(const C2iVector& point) const;
    virtual C2iVector LocalToPelixDesktop(const C2iVector& point) const;

    // Visibility: notice 5 or 6; update redraws the physical location.
    virtual uint8_t Visible() const { return m_visible; }
    virtual uint8_t Active() const { return m_active; }
    virtual uint8_t Blitter() const { return m_blitter; }
    virtual uint8_t ContainerMode() const { return m_containerMode; }
    virtual int32_t Show(uint8_t update);
    virtual int32_t Hide(uint8_t update);

    // Invalidation of the physical location (cut to rect, local coordinates), climbing to the root.
    virtual int32_t Invalidated_(uint8_t detail);
    virtual int32_t Invalidated_(const CiRect& rect, uint8_t detail);
    // The climbing step; rect in parent coordinates.
    virtual int32_t InvalidatedPr(const CiRect& rect, uint8_t detail);
    // After a move or resize: the union of old and new physical location, or each when apart.
    virtual int32_t UpdateAfterChange(const CiRect& oldPhLocation);

    // Event kinds taken and how hits are taken.
    virtual uint8_t Wanted(uint32_t bits) const { return (m_wanted & bits) != 0; }
    virtual int32_t SetWanted(uint32_t bits, uint8_t on);
    virtual uint8_t HitOnButton() const { return m_hitOnButton; }
    virtual uint8_t HitOnKey() const { return m_hitOnKey; }
    virtual uint8_t HitOnPointer() const { return m_hitOnPointer; }
    virtual uint8_t HitOnCustom() const { return m_hitOnCustom; }
    virtual uint8_t InvisibleBeats() const { return m_invisibleBeats; }
    virtual uint8_t PhysicalHits() const { return m_physicalHits; }
    virtual void SetHitOnButton(uint8_t on) { m_hitOnButton = on; }
    virtual void SetHitOnKey(uint8_t on) { m_hitOnKey = on; }
    virtual void SetHitOnPointer(uint8_t on) { m_hitOnPointer = on; }
    virtual void SetHitOnCustom(uint8_t on) { m_hitOnCustom = on; }
    virtual void SetInvisibleBeats(uint8_t on) { m_invisibleBeats = on; }
    virtual void SetPhysicalHits(uint8_t on) { m_physicalHits = on; }

    void SetButton(FButton procedure) { m_button = procedure; }
    void SetKey(FKey procedure) { m_key = procedure; }
    void SetPointer(FPointer procedure) { m_pointer = procedure; }
    void SetHeartbeat(FHeartbeat procedure) { m_heartbeat = procedure; }
    void SetCustom(FCustom procedure) { m_custom = procedure; }
    void SetRender(FRender procedure) { m_render = procedure; }
    FButton TButton() const { return m_button; }
    FKey TKey() const { return m_key; }
    FPointer TPointer() const { return m_pointer; }
    FHeartbeat THeartbeat() const { return m_heartbeat; }
    FCustom TCustom() const { return m_custom; }
    FRender TRender() const { return m_render; }

    // Whether the element is offered an event; the point in parent coordinates.
    virtual int32_t ProButton(uint8_t& accept, const C2iVector& point, CPlatformData& data);
    virtual int32_t ProKey(uint8_t& accept, CPlatformData& data);
    virtual int32_t ProHeartbeat(uint8_t& accept, const C2iVector& point);
    virtual int32_t ProCustom(uint8_t& accept, const C2iVector& point, const CCFEntryParms& parms);
    // Dispatch in the element's tree; the point in local coordinates. The element that took the
    // event comes back in hit.
    virtual int32_t Button(CElement*& hit, const C2iVector& point, CPlatformData& data);
    virtual int32_t Key(CElement*& hit, CPlatformData& data);
    virtual int32_t Heartbeat(const C2iVector& point);
    virtual int32_t Custom(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms);
    // The custom procedure alone, with no hit element and the point (0, 0).
    virtual int32_t CustomMsg(const CCFEntryParms& parms);
    // Passes a notification of an element of the tree upward; 0 at a root that does not take it.
    virtual int32_t Notification(const CCFEntryParms& parms, CElement* element);

protected:
    virtual CiRect EvaluateLocation(const CiRect& location);
    virtual CiRect EvaluateLocation(const CiRect& location, const CiRect& parent);
    // Before a new location is stored; non-zero refuses it.
    virtual int32_t LocationChanging(const CiRect& location);
    virtual C2iVector OriginMapping() const;
    virtual int32_t Button_(CElement*& hit, const C2iVector& point, CPlatformData& data);
    virtual int32_t Key_(CElement*& hit, CPlatformData& data);
    virtual int32_t Heartbeat_(const C2iVector& point);
    virtual int32_t Custom_(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms);
    // An invalidation climbs from the element when its parent is visible or changing.
    bool ProInvalid() const;

private:
    int32_t Notice_(int32_t notice);

    CElement* m_parent = nullptr;
    CiRect m_location;
    uint32_t m_options = 0;
    C2Vector m_positioning;
    C2Vector m_scaling {1.0f, 1.0f};
    C2iVector m_origin;
    C2Vector m_originMap;
    C2iVector m_phDeltaUpper;
    C2iVector m_phDeltaLower;
    uint32_t m_wanted = kWantsButton | kWantsRendering;
    FButton m_button = nullptr;
    FKey m_key = nullptr;
    FPointer m_pointer = nullptr;
    FHeartbeat m_heartbeat = nullptr;
    FCustom m_custom = nullptr;
    FRender m_render = nullptr;
    uint8_t m_visible = 0;
    uint8_t m_active = 0;
    uint8_t m_blitter = 0;
    uint8_t m_hitOnButton = 0;
    uint8_t m_hitOnKey = 0;
    uint8_t m_hitOnPointer = 0;
    uint8_t m_hitOnCustom = 0;
    uint8_t m_invisibleBeats = 0;
    uint8_t m_physicalHits = 0;
    uint8_t m_containerMode = 0;
    uint8_t m_changing = 0;
};
