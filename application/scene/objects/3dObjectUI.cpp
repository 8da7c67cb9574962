/*
 * Spreads a change of one scene object to its ancestors, children and trackers, turns pending
 * changes into keys, evaluates tracks and draws motion paths. The walks go from object to object
 * through C3dObject's own methods, so every object on the way can answer with its own companion. A
 * change stamp and a notified flag stop a walk that comes back to an object it has already
 * reached. Two painters supply the line drawing for the motion path, one for wireframe views and
 * one for a preview context. SetObject must run first, because the other methods work on m_object.
 */
#include "application/scene/objects/3dObjectUI.h"

#include "application/objects/camera/3dCamera.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/MotionPathPainter.h"
#include "application/scene/objects/PreviewPathPainter.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/sable/ContextBase.h"

namespace {

// Never null, because SetDefaultCreator replaces a null creator with Create; users of
// DefaultCreator can call the result directly.
C3dObjectUICreator g_defaultCreator = &C3dObjectUI::Create;

// Pending-change bits in the order they are keyed, with their tracks.
struct SPendingTrack {
    uint32_t bit;
    int32_t track;
};
// Each bit is 1 shifted left by its track number, so 0x20 belongs to track 5. Track 1 comes last,
// after the other tracks have their keys.
constexpr SPendingTrack kPendingOrder[] = {{0x4, 2}, {0x8, 3}, {0x10, 4}, {0x20, 5}, {0x40, 6}, {0x2, 1}};

} // namespace

C3dObjectUI* C3dObjectUI::Create()
{
    C3dObjectUI* made = nullptr;
    return PoolCreate(made) == kErrNone ? made : nullptr;
}

C3dObjectUICreator C3dObjectUI::DefaultCreator()
{
    return g_defaultCreator;
}

void C3dObjectUI::SetDefaultCreator(C3dObjectUICreator creator)
{
    g_defaultCreator = creator != nullptr ? creator : &C3dObjectUI::Create;
}

bool C3dObjectUI::SetObject(C3dObject* object)
{
    m_object = object;
    return true;
}

int32_t C3dObjectUI::NotifyChange(uint32_t stamp, int32_t flags)
{
    C3dObject& o = *m_object;
    // The same stamp means this walk has been here already, for example once through the parent
    // and again as a tracker.
    if (stamp == o.ChangeStamp())
        return 0;
    const bool notified = (o.Flags2() & C3dObject::kNotified) != 0;
    // An object still in the middle of its own walk turns a nested notice away, unless it is
    // hidden or the notice is forced.
    if (notified && (o.Flags() & C3dObject::kHidden) == 0 && (flags & C3dObject::kNoticeForce) == 0)
        return 0;
    // Stamp and flag are set before any other object is called, so two objects that aim at each
    // other end the walk at the tests above.
    o.SetChangeStamp(stamp);
    o.Placement().Invalidate();
    o.SetFlags(C3dObject::kWorldBoxStale, true);
    o.SetFlags2(C3dObject::kNotified, true);
    if ((flags & C3dObject::kNoticeReaim) != 0 && o.TrackObject() != nullptr)
        static_cast<void>(o.UpdateTracking());
    if (o.Parent() != nullptr)
        o.Parent()->BoundsChanged();
    for (uint32_t i = 0; i < o.ChildCount(); ++i)
        o.ChildAt(i)->NotifyChange(stamp, flags);
    if ((flags & C3dObject::kNoticeTrackers) != 0) {
        // The view camera is left out of the tracker walk while it is shown; otherwise the null
        // here matches no tracker.
        const C3dObject* viewCamera
            = C3dCurrentDocument::ViewCameraShown() ? C3dCurrentDocument::ViewCamera() : nullptr;
        for (uint32_t i = 0; i < o.TrackerCount(); ++i) {
            C3dObject* tracker = o.TrackerAt(i);
            // A tracker is told to re-aim and inherits only the force bit. Without the tracker bit
            // the notice does not go on to objects that aim at the tracker.
            if (tracker != viewCamera)
                tracker->NotifyChange(stamp, (flags & C3dObject::kNoticeForce) | C3dObject::kNoticeReaim);
        }
    }
    // The bit guards the walk that it started; a later change with a new stamp must reach the object.
    o.SetFlags2(C3dObject::kNotified, false);
    return 0;
}

void C3dObjectUI::BoundsChanged()
{
    if (m_object->Parent() != nullptr)
        m_object->Parent()->BoundsChanged();
}

void C3dObjectUI::Unhook()
{
    // Each tracker leaves the list when it stops aiming; a list that does not shrink ends the walk.
    while (m_object->HasTrackers()) {
        const uint32_t before = m_object->TrackerCount();
        // Entry 0 is taken each time because the list shrinks under the loop; a running index
        // would skip entries.
        static_cast<void>(m_object->TrackerAt(0)->SetTrackObject(nullptr));
        if (m_object->TrackerCount() >= before)
            break;
    }
}

bool C3dObjectUI::IsInSelectedGroup()
{
    C3dObject& o = *m_object;
    if (o.IsGroup() && o.IsSelected())
        return true;
    C3dObject* parent = o.Parent();
    // The climb goes on only through parents that are groups and stops at a linked child, so a
    // member of an inner group still counts when an outer group is selected.
    if (parent != nullptr && parent->IsGroup() && (o.Flags2() & C3dObject::kLinkedChild) == 0)
        return parent->IsInSelectedGroup();
    return false;
}

bool C3dObjectUI::IsVisible()
{
    if (const auto* camera = dynamic_cast<const C3dCamera*>(m_object);
        camera != nullptr && !camera->IsShown())
        return false;
    return (m_object->Flags() & (C3dObject::kInvisible | C3dObject::kHidden)) == 0;
}

int32_t C3dObjectUI::KeyChanges(double time, bool& changed, const SKeying& keying)
{
    C3dObject& o = *m_object;
    if (o.PendingChanges() == 0 || (!C3dCurrentDocument::AutoKey() && !keying.force))
        return 0;
    for (const SPendingTrack& entry : kPendingOrder) {
        if ((o.PendingChanges() & entry.bit) == 0)
            continue;
        // A failure leaves this bit and the later ones pending, so another call resumes at the
        // track that failed.
        if (const int32_t code = o.AddKey(time, changed, entry.track); code != 0)
            return code;
        // A group's origin key takes its members along, each keying its own pending changes.
        // Linked children and those flagged kLinkUnlinked are passed over.
        if (entry.track == C3dObject::kTrackOrigin && o.IsGroup()) {
            for (uint32_t i = 0; i < o.ChildCount(); ++i) {
                C3dObject* member = o.ChildAt(i);
                const bool linked = (member->Flags2() & C3dObject::kLinkedChild) != 0;
                const bool unlinked = (member->Flags() & C3dObject::kLinkUnlinked) != 0;
                if (linked || unlinked)
                    continue;
                if (const int32_t code = member->KeyChanges(time, changed, keying); code != 0)
                    return code;
            }
        }
        o.SetPendingChanges(o.PendingChanges() & ~entry.bit);
    }
    // Bits outside the table, such as 0x80, are dropped here without a key. A derived object must
    // key its own bits before it calls this, as C3dPath does for its vertices.
    o.SetPendingChanges(0);
    return 0;
}

namespace {

// The wireframe's lines: the track's points taken to the world, the view's matrix the identity.
class CWirePathPainter : public CMotionPathPainter {
public:
    CWirePathPainter(C3dObject& object, C3dDraw& view)
        : m_object(object)
        , m_view(view)
    {
    }

protected:
    void Line(const C3dVector& a, const C3dVector& b) override
    {
        C3dVector wa, wb;
        m_object.ParentToWorld(a, wa);
        m_object.ParentToWorld(b, wb);
        // Both ends are world points by now, so a matrix left on top would transform them a second
        // time.
        m_view.Top() = C34Matrix();
        m_view.DrawLine3d(wa, wb, false);
    }
    void BeginTangents() override
    {
        m_saved = m_view.m_colorLine;
        m_view.m_colorLine = C3dObjectUI::kTangentColor;
    }
    void EndTangents() override { m_view.m_colorLine = m_saved; }

private:
    C3dObject& m_object;
    C3dDraw& m_view;
    uint32_t m_saved = 0;
};

} // namespace

CPreviewPathPainter::CPreviewPathPainter(C3dObject& object, CContextBase& context)
    : m_object(object)
    , m_context(context)
{
}

CRGBAColor CPreviewPathPainter::Colour(uint32_t rgb)
{
    // The value is read as 0xRRGGBB: 0x007766 gives red 0, green 119/255 = 0.467 and blue 102/255
    // = 0.4.
    return CRGBAColor(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
        float(rgb & 0xFF) / 255.0f, 1.0f);
}

void CPreviewPathPainter::Begin()
{
    Begin(Colour(m_object.FamilyColor()));
}

void CPreviewPathPainter::Begin(const CRGBAColor& colour)
{
    // The material must be saved before SetColour overwrites it. End puts it back, so each Begin
    // needs its End.
    m_saved = m_context.Material();
    SetColour(colour);
    C3dObject* parent = m_object.Parent();
    // The path's points are in the parent's space; without a parent they are already world points
    // and the identity serves.
    m_context.SetWorldMatrix(parent != nullptr ? KernelMatrix(parent->Placement().WorldMatrix()) : CMatrix());
}

void CPreviewPathPainter::End()
{
    m_context.SetMaterial(m_saved);
    m_context.ApplyMaterial();
    m_context.SetWorldMatrix(CMatrix());
}

void CPreviewPathPainter::SetColour(const CRGBAColor& colour)
{
    m_colour = colour;
    // Emission alone carries the colour. With the other terms black, lights cannot tint the lines.
    m_context.SetEmission(colour);
    m_context.SetAmbient(blackC);
    m_context.SetDiffuse(blackC);
    m_context.SetSpecular(blackC);
    m_context.SetShininess(0);
    m_context.ApplyMaterial();
}

void CPreviewPathPainter::Point(const C3dVector& p)
{
    const CRGBAColor colour = m_colour;
    m_context.SetEmission(blueC);
    m_context.SetDepthFunction(0x207);
    m_context.ApplyMaterial();
    m_context.DrawMarker(CPosition(float(p.x), float(p.y), float(p.z)));
    // The marker has its own depth function; afterwards a fixed 0x203 is set, not a saved value.
    m_context.SetDepthFunction(0x203);
    SetColour(colour);
}

CMatrix CPreviewPathPainter::KernelMatrix(const C34Matrix& matrix)
{
    CMatrix out;
    for (int32_t r = 0; r < 4; ++r) {
        // Source rows hold three numbers each, so row 3 starts at m[9] and carries the
        // translation. The fourth column is filled in as 0, 0, 0, 1.
        for (int32_t c = 0; c < 3; ++c)
            out.m[r][c] = float(matrix.m[r * 3 + c]);
        out.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return out;
}

void CPreviewPathPainter::Line(const C3dVector& a, const C3dVector& b)
{
    m_context.DrawLine(
        CPosition(float(a.x), float(a.y), float(a.z)), CPosition(float(b.x), float(b.y), float(b.z)));
}

void CPreviewPathPainter::BeginTangents()
{
    // SetColour overwrites m_colour, so the path's colour needs a field of its own until
    // EndTangents.
    m_pathColour = m_colour;
    SetColour(CRGBAColor(0.0f, 0.46666667f, 0.4f, 1.0f));
}

void CPreviewPathPainter::EndTangents()
{
    SetColour(m_pathColour);
}

bool C3dObjectUI::DrawTrajectory(C3dDraw& view, bool)
{
    CWirePathPainter painter(*m_object, view);
    return painter.Paint(*m_object);
}

int32_t C3dObjectUI::DrawOrigin(C3dDraw& view)
{
    m_object->Placement().Invalidate();
    const C34Matrix& own = m_object->Placement().OwnMatrix();
    view.DrawLine3d(C3dVector(), C3dVector(own.m[9], own.m[10], own.m[11]), false);
    return 0;
}

int32_t C3dObjectUI::EvaluateAt(double time, bool& changed, int32_t track)
{
    C3dObject& o = *m_object;
    bool moved = false;
    int32_t code = 0;
    if (track == -1 || (track >= 0 && track <= C3dObject::kTrackOrigin)
        || track == C3dObject::kPlacementTracks)
        code = o.EvaluatePlacement(time, moved, track);
    else if (o.Timelines().TimelineAt(track) != nullptr)
        code = o.EvaluateTracks(time, moved, track);
    else
        code = track;
    if (code != 0)
        return code;
    if (moved) {
        // A fresh stamp gets the notice past the stamp test in NotifyChange. The changed flag is
        // only ever set here, so it gathers results over the whole subtree.
        o.NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
        changed = true;
    }
    // Children follow their parent and are evaluated with -1, whichever track was asked for here.
    for (uint32_t i = 0; i < o.ChildCount(); ++i)
        if (const int32_t childCode = o.ChildAt(i)->EvaluateAt(time, changed, -1); childCode != 0)
            return childCode;
    return 0;
}

int32_t C3dObjectUI::OnTrackObjectChanged(C3dObject* target)
{
    // Only letting a target go records a rotation key; taking a new target records none.
    if (target != nullptr || !C3dCurrentDocument::AutoKey())
        return 0;
    bool added = false;
    return m_object->AddKey(C3dCurrentDocument::CurrentTime(), added, C3dObject::kTrackRotation);
}

int32_t C3dObjectUI::SetDisplayContext(CContextBase* context)
{
    m_object->SetDisplayContextField(context);
    m_object->SetDisplayed(context != nullptr);
    return 0;
}

int32_t C3dObjectUI::ForgetDisplayContext()
{
    m_object->SetDisplayed(false);
    return 0;
}

bool C3dObjectUI::DrawKeyMarks(CArgbSurface&)
{
    return true;
}

bool C3dObjectUI::DrawHandles(C3dDraw&, bool)
{
    CContextBase* context = m_object->DisplayContext();
    if (context == nullptr)
        return true;
    CPreviewPathPainter painter(*m_object, *context);
    painter.Begin();
    const bool drawn = painter.Paint(*m_object);
    // End runs even when painting fails, so the context gets its material and world matrix back.
    painter.End();
    return drawn;
}

CGrabHandle* C3dObjectUI::PlaceVertexHandle(int32_t, int32_t)
{
    return nullptr;
}
