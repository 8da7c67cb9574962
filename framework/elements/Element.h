// One drawn interface element: a location in its parent's coordinates with the rules that evaluate
// it, visibility, activity and four state bytes, the event kinds it takes and six procedures that act
// for it. Its children live in its descendant system, which owns them; each child has a priority
// there that orders drawing (ascending) and events (descending), split around the element's own
// relative priority. An element tells its own custom procedure of changes by notices (class 'elem',
// the value selecting the notice) and passes notifications of its tree upward to the root.
// Invariant: an element in a tree is destroyed through its parent, which removes its entry first.
#pragma once

#include "framework/elements/RendEntry.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/CFEntry.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/iRect.h"
#include "framework/spool/ExObject.h"
#include "framework/spool/ExSysCreation.h"

#include <cstdint>

class CCFEntryParms;
class CElemCreate;
class CElRegistrar;
class CElSystem;
class CImage;
class CMemBlock;
class CPlatformData;
class CPositioner;
class CResourceEnv;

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
        kState0Changing = 9,
        kState1Changing = 10,
        kState2Changing = 11,
        kState3Changing = 12,
    };
    // Four-character codes, the first character in the most significant byte.
    static constexpr int32_t kElemCode = 0x656C656D; // 'elem'
    static constexpr int32_t kDefaultRelativePriority = 16;

    // Texts, location and the visible, active and blitter flags from the record; nothing else.
    explicit CElement(const CElemCreate& create);
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;
    // A valid element that is visible is told it is hidden (6), then destroyed (3); its subtree,
    // positioner, blit image and link go with it.
    ~CElement() override;

    // The valid flag, and every owned spool object valid.
    bool IsValid() const;

    [[nodiscard]] int32_t Registering(CExSystem* system) override;
    [[nodiscard]] int32_t Unregistering(CExSystem* system) override;

    virtual int32_t Category() const { return kElemCode; }
    virtual int32_t Identity() const { return kElemCode; }

    // ---- Tree ----
    virtual CElement* Parent() const { return m_parent; }
    CElement* Root();
    const CElement* Root() const;
    // The children's system, or null while it holds none.
    virtual CElSystem* Descendency() const;
    virtual CResourceEnv* DescendencyRes() const { return m_descendencyRes; }
    // 15 without a last set-up environment, else 0; the field is stored either way.
    [[nodiscard]] virtual int32_t LastSetupId(int32_t& id) const;
    [[nodiscard]] virtual int32_t LastSetupResEnv(CResourceEnv*& env) const;
    [[nodiscard]] virtual int32_t SetLastSetupId(int32_t id);
    [[nodiscard]] virtual int32_t SetLastSetupResEnv(CResourceEnv* env);

    // Adds child with a priority and a user word, creating the system from creation on first use.
    // 9, 13 for a system that cannot be made, 15 child registered elsewhere, 7 already here, 12 no
    // room; no redraw.
    [[nodiscard]] virtual int32_t AddDescendent(CElement* child, int32_t priority, intptr_t userData = 0,
        CFProcedure procedure = nullptr, const CExSysCreation& creation = CExSysCreation());
    // Builds the children again from the record of the last set-up.
    [[nodiscard]] virtual int32_t ConstructDescendents(uint8_t destroyFirst, uint8_t resize);
    // Every child unregistered and deleted; 0.
    [[nodiscard]] virtual int32_t DestroyDescendents();
    // 6 without children or when child is not one.
    [[nodiscard]] virtual int32_t DestroyDescendent(CElement* child, uint8_t del = 1, uint8_t shrink = 0);
    // 0 without children.
    [[nodiscard]] virtual int32_t DestroyDescendentByName(
        const char* name, uint8_t del = 1, uint8_t shrink = 0);
    [[nodiscard]] virtual int32_t DestroyDescendentByClass(
        const char* cls, uint8_t del = 1, uint8_t shrink = 0);
    [[nodiscard]] virtual int32_t DestroyDescendentByGroup(
        const char* group, uint8_t del = 1, uint8_t shrink = 0);
    [[nodiscard]] virtual int32_t DestroyDescendentByProc(
        CFProcedure procedure, uint8_t del = 1, uint8_t shrink = 0);
    [[nodiscard]] virtual int32_t DestroyDescendentByPriority(
        int32_t priority, uint8_t del = 1, uint8_t shrink = 0);
    [[nodiscard]] virtual int32_t DestroyDescendentByUserData(
        intptr_t userData, uint8_t del = 1, uint8_t shrink = 0);

    // Priorities in the parent's system: 15 no (valid) parent, 16 parent without children or a
    // limit passed, 6 the element not found there.
    [[nodiscard]] virtual int32_t Priority(int32_t& priority);
    [[nodiscard]] virtual int32_t HighestPriority(int32_t& priority);
    [[nodiscard]] virtual int32_t LowestPriority(int32_t& priority);
    [[nodiscard]] virtual int32_t SetPriority(int32_t priority, uint8_t update);
    [[nodiscard]] virtual int32_t SetHighestPriority(uint8_t update);
    [[nodiscard]] virtual int32_t SetLowestPriority(uint8_t update);
    virtual int32_t RelativePriority() const { return m_relativePriority; }
    [[nodiscard]] virtual int32_t SetRelativePriority(int32_t priority, uint8_t update);

    // "@|" from the root, each leading "|" one level up, then child names separated by "|"; 6 not
    // found, 19 a name of 32 characters or more.
    [[nodiscard]] int32_t FindByPathName(const char* path, CElement*& found);

    // ---- Visibility, activity and states ----
    virtual uint8_t Visible() const { return m_visible; }
    virtual uint8_t Active() const { return m_active; }
    virtual int8_t State0() const { return m_states[0]; }
    virtual int8_t State1() const { return m_states[1]; }
    virtual int8_t State2() const { return m_states[2]; }
    virtual int8_t State3() const { return m_states[3]; }
    // Notices 5 to 12; a refusing answer is returned.
    [[nodiscard]] virtual int32_t Show(uint8_t update);
    [[nodiscard]] virtual int32_t Hide(uint8_t update);
    [[nodiscard]] virtual int32_t Activate(uint8_t update);
    [[nodiscard]] virtual int32_t Deactivate(uint8_t update);
    [[nodiscard]] virtual int32_t SetState0(int8_t value, uint8_t update);
    [[nodiscard]] virtual int32_t SetState1(int8_t value, uint8_t update);
    [[nodiscard]] virtual int32_t SetState2(int8_t value, uint8_t update);
    [[nodiscard]] virtual int32_t SetState3(int8_t value, uint8_t update);
    // Set while the element is being hidden, re-parented or destroyed.
    uint8_t Changing() const { return m_changing; }

    // ---- Geometry ----
    // The location in parent coordinates; the physical location adds the deltas.
    virtual CiRect Location() const { return m_location; }
    virtual CiRect PhLocation() const;
    virtual C2iVector PhDeltaUpper() const { return m_phDeltaUpper; }
    virtual C2iVector PhDeltaLower() const { return m_phDeltaLower; }
    virtual uint32_t Options() const { return m_options; }
    virtual C2Vector Positioning() const { return m_positioning; }
    virtual C2Vector Scaling() const { return m_scaling; }
    virtual C2iVector Origin() const { return m_origin; }
    virtual C2Vector OriginMap() const { return m_originMap; }
    virtual CPositioner* Positioner() const { return m_positioner; }
    // Evaluates the rectangle and stores it; update redraws what changed when visible.
    [[nodiscard]] virtual int32_t SetLocation(const CiRect& location, uint8_t update);
    // The same size with its top-left at the point.
    [[nodiscard]] virtual int32_t SetLocation(const C2iVector& topLeft, uint8_t update);
    // Re-evaluates the current location.
    [[nodiscard]] virtual int32_t SetLocation(uint8_t update);
    // The same with options 0x1000 and 0x2000 suspended for the call.
    [[nodiscard]] virtual int32_t SetLocation_(const CiRect& location, uint8_t update);
    [[nodiscard]] virtual int32_t SetLocation_(const C2iVector& topLeft, uint8_t update);
    [[nodiscard]] virtual int32_t SetLocation_(uint8_t update);
    // The same under the given options word, restored afterwards.
    [[nodiscard]] virtual int32_t SetLocation_d(uint32_t options, const CiRect& location, uint8_t update);
    [[nodiscard]] virtual int32_t SetLocation_d(uint32_t options, const C2iVector& topLeft, uint8_t update);
    [[nodiscard]] virtual int32_t SetLocation_d(uint32_t options, uint8_t update);
    [[nodiscard]] int32_t OffsetLocation(const C2iVector& offset, uint8_t update);
    [[nodiscard]] int32_t OffsetLocation_(const C2iVector& offset, uint8_t update);
    [[nodiscard]] int32_t OffsetLocation_d(uint32_t options, const C2iVector& offset, uint8_t update);
    // Upper deltas are clamped to at most 0, lower ones to at least 0.
    [[nodiscard]] virtual int32_t SetPhDelta(const C2iVector& upper, const C2iVector& lower, uint8_t update);
    // Each re-evaluates the location when the value is one the options use.
    [[nodiscard]] virtual int32_t SetOptions(uint32_t options, uint8_t update);
    [[nodiscard]] virtual int32_t SetPositioning(const C2Vector& positioning, uint8_t update);
    [[nodiscard]] virtual int32_t SetScaling(const C2Vector& scaling, uint8_t update);
    [[nodiscard]] virtual int32_t SetOrigin(const C2iVector& origin, uint8_t update);
    [[nodiscard]] virtual int32_t SetOriginMap(const C2Vector& originMap, uint8_t update);
    // Installs a positioner (owned from then on); the location is not re-evaluated.
    [[nodiscard]] virtual int32_t SetPositioner(CResourceEnv* env, const char* name, uint8_t deleteOld);
    [[nodiscard]] virtual int32_t SetPositioner(CResourceEnv* env, int32_t number, uint8_t deleteOld);
    [[nodiscard]] virtual int32_t SetPositioner(CPositioner* positioner, uint8_t deleteOld);
    // Fits the element around its children (and with setDeltas its physical location around theirs).
    [[nodiscard]] virtual int32_t ResizeAroundDe(uint8_t usePhysical, uint8_t visibleOnly, uint8_t setDeltas,
        uint8_t includeOwn, uint8_t keepLocation, uint8_t update, const C2iVector& margin1 = C2iVector(),
        const C2iVector& margin2 = C2iVector());

    virtual CiRect LocalLocation() const { return ParentToLocal(Location()); }
    virtual CiRect LocalPhLocation() const { return ParentToLocal(PhLocation()); }
    virtual C2iVector ParentToLocal(const C2iVector& point) const;
    virtual CiRect ParentToLocal(const CiRect& rect) const;
    virtual C2iVector LocalToParent(const C2iVector& point) const;
    virtual CiRect LocalToParent(const CiRect& rect) const;
    // Null: into the root's parent space (the host canvas); else into element's local coordinates.
    virtual C2iVector Translate(const C2iVector& point, const CElement* element) const;
    virtual CiRect Translate(const CiRect& rect, const CElement* element) const;
    virtual C2iVector PelixDesktopToLocal(const C2iVector& point) const;
    virtual CiRect PelixDesktopToLocal(const CiRect& rect) const;
    virtual C2iVector LocalToPelixDesktop(const C2iVector& point) const;
    virtual CiRect LocalToPelixDesktop(const CiRect& rect) const;
    // Whether the point (local) lies in the location and in every ancestor's physical location up
    // to stop; the rectangle forms cut it likewise and answer it in local coordinates.
    virtual bool Clip(const C2iVector& point, const CElement* stop) const;
    virtual CiRect Clip(const CiRect& rect, const CElement* stop) const;
    virtual bool ClipPh(const C2iVector& point, const CElement* stop) const;
    virtual CiRect ClipPh(const CiRect& rect, const CElement* stop) const;
    // The application's pointer position in local coordinates.
    C2iVector PointerLoc() const;

    // ---- Invalidation and rendering ----
    virtual uint8_t ContainerMode() const { return m_containerMode; }
    virtual void SetContainerMode(uint8_t on) { m_containerMode = on; }
    // The location (cut to rect, local coordinates) climbing to the root.
    [[nodiscard]] virtual int32_t Invalidated(uint8_t detail);
    [[nodiscard]] virtual int32_t Invalidated(const CiRect& rect, uint8_t detail);
    // The physical location (cut to rect, local coordinates) climbing to the root.
    [[nodiscard]] virtual int32_t Invalidated_(uint8_t detail);
    [[nodiscard]] virtual int32_t Invalidated_(const CiRect& rect, uint8_t detail);
    // The climbing step; rect in parent coordinates.
    [[nodiscard]] virtual int32_t InvalidatedPr(const CiRect& rect, uint8_t detail);
    // The same four ending in the children instead of the element.
    [[nodiscard]] virtual int32_t InvalidatedDe(uint8_t detail);
    [[nodiscard]] virtual int32_t InvalidatedDe(const CiRect& rect, uint8_t detail);
    [[nodiscard]] virtual int32_t InvalidatedDe_(uint8_t detail);
    [[nodiscard]] virtual int32_t InvalidatedDe_(const CiRect& rect, uint8_t detail);
    // Every visible drawn child inside rect (parent coordinates), lowest priority first when
    // forward is set.
    [[nodiscard]] virtual int32_t InvalidatedDePr(const CiRect& rect, uint8_t forward);
    // After a move or resize: the union of old and new physical location, or each when apart.
    [[nodiscard]] virtual int32_t UpdateAfterChange(const CiRect& oldPhLocation);
    // The children's physical locations in priority order (in the element's parent's coordinates
    // with inParent) in a new table of the object pool that the caller deletes; 9, 13.
    [[nodiscard]] virtual int32_t RememberPhLocations(CDynTable<CiRect>*& table, uint8_t inParent);
    // Redraws each child between its remembered and its present physical location.
    [[nodiscard]] virtual int32_t UpdatePhDifference(
        const CDynTable<CiRect>* table, uint8_t inParent, uint8_t clipOld);
    // Appends the element and its drawn subtree, back to front; area and map in local coordinates.
    [[nodiscard]] virtual int32_t RenderAnalysis(
        CDynTable<CRendEntry>& list, const CiRect& area, const C2iVector& map);
    // The element's drawing of layer into image (local coordinates through the image's origin).
    [[nodiscard]] virtual int32_t Render(uint32_t layer, CImage* image);
    // The rectangle (local) painted opaquely; false when that is all the element paints.
    virtual bool Transparent(CiRect& opaque);

    virtual uint8_t Blitter() const { return m_blitter; }
    virtual uint8_t BlitterOpt() const { return m_blitterOpt; }
    virtual uint8_t BlitterDirect() const { return m_blitterDirect; }
    [[nodiscard]] virtual int32_t EnableBlitter(uint8_t update);
    [[nodiscard]] virtual int32_t DisableBlitter(uint8_t update);
    [[nodiscard]] virtual int32_t SetBlitterOpt(uint8_t on, uint8_t update);
    [[nodiscard]] virtual int32_t SetBlitterDirect(uint8_t on, uint8_t update);
    // Validates the blit image and hands it out (null when there is none).
    [[nodiscard]] virtual int32_t BlitImage(CImage*& image);
    // An image of the element's own the host may show as it is; the base has none (14).
    [[nodiscard]] virtual int32_t DirectBlitImage(CImage*& image, C2iVector& origin, CiRect& rect);
    [[nodiscard]] virtual int32_t ResetBlitImage();

    // ---- Events ----
    virtual uint8_t Wanted(uint32_t bits) const { return (m_wanted & bits) != 0; }
    uint32_t WantedWord() const { return m_wanted; }
    void SetWantedWord(uint32_t bits) { m_wanted = bits; }
    [[nodiscard]] virtual int32_t SetWanted(uint32_t bits, uint8_t on);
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
    [[nodiscard]] virtual int32_t ProButton(uint8_t& accept, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] virtual int32_t ProKey(uint8_t& accept, CPlatformData& data);
    [[nodiscard]] virtual int32_t ProPointer(uint8_t& accept, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] virtual int32_t ProHeartbeat(uint8_t& accept, const C2iVector& point);
    [[nodiscard]] virtual int32_t ProCustom(
        uint8_t& accept, const C2iVector& point, const CCFEntryParms& parms);
    // Dispatch in the element's tree: children over the element from the highest priority down,
    // the element itself, then the children beneath it, until one sets hit or answers non-zero. The
    // point is in local coordinates.
    [[nodiscard]] virtual int32_t Button(CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] virtual int32_t Key(CElement*& hit, CPlatformData& data);
    [[nodiscard]] virtual int32_t Pointer(CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] virtual int32_t Heartbeat(const C2iVector& point);
    [[nodiscard]] virtual int32_t Custom(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms);
    // The custom procedure alone, with no hit element and the point (0, 0).
    [[nodiscard]] virtual int32_t CustomMsg(const CCFEntryParms& parms);
    // A custom message to the link target; 0 without one.
    [[nodiscard]] virtual int32_t TargetMsg(const CCFEntryParms& parms);
    // Passes a notification of an element of the tree upward; 0 at a root that does not take it.
    [[nodiscard]] virtual int32_t Notification(const CCFEntryParms& parms, CElement* element);

    // ---- Links ----
    // The path text of the linked element, or null.
    virtual CMemBlock* Link() const { return m_link; }
    // Resolves the path when no target is cached; null without link.
    [[nodiscard]] virtual int32_t LinkTarget(CElement*& target);
    [[nodiscard]] virtual int32_t SetLink(CElement* element);
    [[nodiscard]] virtual int32_t SetLink(
        CResourceEnv* env, const char* listName, uint32_t index, uint8_t resolve);
    [[nodiscard]] virtual int32_t SetLink(
        CResourceEnv* env, int32_t listNumber, uint32_t index, uint8_t resolve);
    [[nodiscard]] virtual int32_t SetLink(const char* path, uint8_t resolve);
    [[nodiscard]] virtual int32_t ResetLinkTarget();
    [[nodiscard]] virtual int32_t ResolveLink();
    // found = the element path (a link block) names from from; 6 for an empty block.
    [[nodiscard]] static int32_t ResolveLink(CElement* from, const CMemBlock* path, CElement*& found);
    // A new block with the path from one element to another; 16 when there is none.
    [[nodiscard]] static int32_t MakeLinkPath(CMemBlock*& block, const CElement* from, const CElement* to);

    // ---- Set-up from resources ----
    // From the element record of that name, or of that number when name is null.
    [[nodiscard]] virtual int32_t SetupFromRes(CResourceEnv* env, int32_t number, const char* name);
    [[nodiscard]] int32_t SetupFromRes(CResourceEnv* env, const char* name)
    {
        return SetupFromRes(env, 0, name);
    }
    [[nodiscard]] static int32_t CreateFromRes(CElement*& element, CResourceEnv* env, int32_t number);
    [[nodiscard]] static int32_t CreateFromRes(CElement*& element, CResourceEnv* env, const char* name);
    [[nodiscard]] int32_t LinkSymbolReferenceTable(CResourceEnv* env, int32_t number, const char* name);
    [[nodiscard]] int32_t LinkSymbolReferenceTable(CResourceEnv* env, const char* name)
    {
        return LinkSymbolReferenceTable(env, 0, name);
    }
    // The registry procedure of the base kind (parms carries a construction record).
    [[nodiscard]] static int32_t RegistryP(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    static CElRegistrar sregistrar;

protected:
    friend class CElSystem;

    [[nodiscard]] virtual int32_t ResetPositioner(uint8_t del);
    [[nodiscard]] virtual int32_t ResetLink();
    // Makes the blit image fit the physical location (cut to the parent's with blitter optimised).
    [[nodiscard]] virtual int32_t ValidateBlitImage();
    virtual CiRect EvaluateLocation(const CiRect& location);
    virtual CiRect EvaluateLocation(const CiRect& location, const CiRect& parent);
    // Every child's SetLocation(update) in table order; the first error ends it.
    [[nodiscard]] virtual int32_t RefreshDescendencyLocation(uint8_t update);
    // Opens the separate resource file of the children.
    [[nodiscard]] virtual int32_t SetupDescendencyResEnv(CResourceEnv* env, const char* fileName);
    virtual C2iVector OriginMapping(const CiRect& rect) const;
    virtual C2iVector OriginMapping() const;
    // Before a new location or new deltas are stored; non-zero refuses them.
    [[nodiscard]] virtual int32_t LocationChanging(const CiRect& location);
    [[nodiscard]] virtual int32_t PhDeltaChanging(const C2iVector& upper, const C2iVector& lower);
    [[nodiscard]] virtual int32_t Button_(CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] virtual int32_t Key_(CElement*& hit, CPlatformData& data);
    [[nodiscard]] virtual int32_t Pointer_(CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] virtual int32_t Heartbeat_(const C2iVector& point);
    [[nodiscard]] virtual int32_t Custom_(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms);
    [[nodiscard]] virtual int32_t Render_(uint32_t layer, CImage* image);
    // Re-parents the element (the element system calls it); update redraws old and new places.
    [[nodiscard]] virtual int32_t SetParent(CElement* parent, uint8_t update);
    // An invalidation climbs from the element when its parent is visible or changing.
    bool ProInvalid() const;

    // The owned resource file of the children; the old one is deleted.
    void SetDescendencyRes_(CResourceEnv* env);

private:
    [[nodiscard]] int32_t Notice_(int32_t notice, intptr_t par0 = 0);
    [[nodiscard]] int32_t SetState_(int index, int8_t value, uint8_t update);
    // Checks shared by the priority operations: the parent's system, or an error.
    [[nodiscard]] int32_t ParentSystem_(CElSystem*& system) const;

    CElSystem* m_descendency = nullptr;
    CResourceEnv* m_descendencyRes = nullptr;
    int32_t m_relativePriority = kDefaultRelativePriority;
    int32_t m_lastSetupId = 0;
    CResourceEnv* m_lastSetupResEnv = nullptr;
    CImage* m_blitImage = nullptr;
    CElement* m_parent = nullptr;
    CiRect m_location;
    uint32_t m_options = 0;
    C2Vector m_positioning;
    C2Vector m_scaling {1.0f, 1.0f};
    C2iVector m_origin;
    C2Vector m_originMap;
    C2iVector m_phDeltaUpper;
    C2iVector m_phDeltaLower;
    CPositioner* m_positioner = nullptr;
    CMemBlock* m_link = nullptr;
    CElement* m_linkTarget = nullptr;
    int8_t m_states[4] = {};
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
    uint8_t m_blitterOpt = 1;
    uint8_t m_blitterDirect = 0;
    uint8_t m_hitOnButton = 0;
    uint8_t m_hitOnKey = 0;
    uint8_t m_hitOnPointer = 0;
    uint8_t m_hitOnCustom = 0;
    uint8_t m_invisibleBeats = 0;
    uint8_t m_physicalHits = 0;
    uint8_t m_containerMode = 0;
    uint8_t m_changing = 0;
};
