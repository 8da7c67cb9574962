// The interface companion of a scene object: the object forwards its change notices, selection and
// visibility tests, key recording and evaluation to it. This base does the model-level work (passing
// changes on through the hierarchy and to trackers, recording keys for pending changes, evaluating);
// the interactive program's companion adds grab handles and drawing. One program-wide creator makes
// the companion of every object constructed without a creator of its own. Owned by its object;
// attached once (SetObject) and detached before it is deleted.
#pragma once

#include "framework/foundation/BaseRecord.h"

#include <cstdint>

class C3dDraw;
class CArgbSurface;
class CContextBase;
class C3dObject;
class CGrabHandle;
class C3dObjectUI;

using C3dObjectUICreator = C3dObjectUI* (*)();

// How pending changes are keyed: updateHandles refreshes the grab handles afterwards, force keys
// them even while keys are not recorded automatically.
struct SKeying {
    bool updateHandles = false;
    bool force = false;
};

class C3dObjectUI : public CBaseRecord {
public:
    // The wireframe colour of key tangents.
    static constexpr uint32_t kTangentColor = 0x007766;

    C3dObjectUI() = default;
    C3dObjectUI(const C3dObjectUI&) = delete;
    C3dObjectUI& operator=(const C3dObjectUI&) = delete;
    virtual ~C3dObjectUI() = default;

    // A plain companion; null when memory runs out.
    static C3dObjectUI* Create();
    // The creator objects use when they were given none; Create unless replaced. Null restores Create.
    static C3dObjectUICreator DefaultCreator();
    static void SetDefaultCreator(C3dObjectUICreator creator);

    C3dObject* Object() const { return m_object; }

    virtual bool SetObject(C3dObject* object);
    virtual void Detach() { }
    virtual void RegisterHandles() { }
    virtual void UnregisterHandles() { }
    // Flags: kNoticeForce, kNoticeReaim, kNoticeTrackers of C3dObject (the notice kinds 6 and 7 are
    // these bits).
    virtual int32_t NotifyChange(uint32_t stamp, int32_t flags);
    virtual void BoundsChanged();
    // Makes every object that aims at this one aim at nothing.
    virtual void Unhook();
    virtual bool IsInSelectedGroup();
    virtual bool IsSelectable() { return true; }
    // False for a camera whose shown switch is off, and for an invisible or hidden object.
    virtual bool IsVisible();
    // Keys the pending changed tracks at time; nothing while the clock records no keys automatically,
    // unless forced (the bits then stay pending).
    [[nodiscard]] virtual int32_t KeyChanges(double time, bool& changed, const SKeying& keying);
    [[nodiscard]] virtual int32_t UpdateHandles() { return 0; }
    // The motion path in a wireframe view; false when a sample of a loop's closing span cannot be
    // evaluated.
    virtual bool DrawTrajectory(C3dDraw& view, bool placeHandles);
    // The line from the pivot to the object's own translation, in the view's current frame. 0.
    [[nodiscard]] virtual int32_t DrawOrigin(C3dDraw& view);
    // Evaluates the object's tracks at time, notifies a placement change, then every child.
    [[nodiscard]] virtual int32_t EvaluateAt(double time, bool& changed, int32_t track);
    virtual int32_t OnTrackObjectChanged(C3dObject* target);
    virtual uint32_t FamilyColor() { return 0; }
    virtual bool IsValid() { return true; }
    // Stores the preview context in the object and marks it displayed when there is one.
    virtual int32_t SetDisplayContext(CContextBase* context);
    // Marks the object no longer displayed; the context stays stored.
    virtual int32_t ForgetDisplayContext();
    // The marks of the key handles the preview showed, on its window's surface; the base draws none.
    virtual bool DrawKeyMarks(CArgbSurface& surface);
    // The motion path into the object's preview context, in the family colour. True.
    virtual bool DrawHandles(C3dDraw& view, bool placeHandles);
    virtual CGrabHandle* PlaceVertexHandle(int32_t x, int32_t y);

protected:
    C3dObject* m_object = nullptr;
};
