/*
 * Keeps the grab handles of one scene object in step with its motion path and origin, and places
 * them on screen while views are drawn. UpdateHandles decides whether the path is shown, then
 * either clears the key handles or rebuilds them through BuildTrajectoryHandles and registers
 * their table with the handle manager. The drawing methods compare the handle count with the path
 * and rebuild when they differ, then project each key into the view. Key and vertex handles are
 * heap objects owned through their tables, while the origin handle is a member and must never be
 * deleted through its table.
 */
#include "application/scene/product/Telmo3dObjectUI.h"

#include "application/animation/engine/z3dCTimelineT.h"
#include "application/editing/TrajectoryHandle.h"
#include "application/editing/handles/GrabHandleManager.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/MotionPathSpans.h"
#include "application/scene/objects/PreviewPathPainter.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/ArgbSurface.h"

C3dObjectUI* CTelmo3dObjectUI::Create()
{
    return CreateValid_<CTelmo3dObjectUI>();
}

CTelmo3dObjectUI::~CTelmo3dObjectUI()
{
    DeleteHandles_(m_keyHandles);
    DeleteHandles_(m_vertexHandles);
}

void CTelmo3dObjectUI::DeleteHandles_(CGrabHandleTable& table)
{
    // Entries are deleted before the table is emptied, since RemoveAll is the step that forgets
    // the pointers. Use this only on tables whose entries were allocated, so not on
    // m_originHandles.
    for (uint32_t i = 0; i < table.Count(); ++i)
        delete table[i];
    table.RemoveAll();
}

int32_t CTelmo3dObjectUI::Register_(CGrabHandleTable& table)
{
    // Makes repeated calls harmless: a table already with the manager is not added again.
    if (table.IsRegistered())
        return kErrNone;
    CGrabHandleManager* manager = C3dCurrentDocument::HandleManager();
    // Having no manager counts as success. The table stays unregistered, so a later call tries
    // again.
    return manager != nullptr ? manager->AddTable(&table) : kErrNone;
}

bool CTelmo3dObjectUI::SetObject(C3dObject* object)
{
    C3dObjectUI::SetObject(object);
    m_originHandle.m_pObject = object;
    // Only the first call inserts the origin handle. Later calls find it in the table and just
    // point it at the new object.
    if (m_originHandles.Count() == 0 && !m_originHandles.InsertAt(0, &m_originHandle))
        return false;
    m_keyHandles.m_bOwnerDraws = 1;
    return true;
}

void CTelmo3dObjectUI::Detach()
{
    static_cast<void>(ClearHandles());
    DeleteHandles_(m_vertexHandles);
    static_cast<void>(m_vertexHandles.Withdraw());
    static_cast<void>(m_originHandles.Withdraw());
    C3dObjectUI::Detach();
}

void CTelmo3dObjectUI::RegisterHandles()
{
    // This registers the key handles itself when the path is shown, which is why only the other
    // two tables are handled below.
    static_cast<void>(UpdateHandles());
    if ((m_object->Flags() & kShowsOrigin) != 0)
        static_cast<void>(Register_(m_originHandles));
    static_cast<void>(Register_(m_vertexHandles));
}

void CTelmo3dObjectUI::UnregisterHandles()
{
    static_cast<void>(m_originHandles.Withdraw());
    static_cast<void>(m_vertexHandles.Withdraw());
    // Unlike the two tables above, which are only withdrawn, the key handles are also deleted;
    // RegisterHandles builds them again.
    static_cast<void>(ClearHandles());
}

void CTelmo3dObjectUI::Unhook()
{
    // Withdraws the key table without deleting its handles, in contrast to UnregisterHandles.
    static_cast<void>(m_keyHandles.Withdraw());
    static_cast<void>(m_originHandles.Withdraw());
    static_cast<void>(m_vertexHandles.Withdraw());
    C3dObjectUI::Unhook();
}

int32_t CTelmo3dObjectUI::KeyChanges(double time, bool& changed, const SKeying& keying)
{
    const int32_t code = C3dObjectUI::KeyChanges(time, changed, keying);
    // When the caller does not ask for the update, the handles can lag behind the keys until the
    // next draw that places handles notices a different count.
    if (code == kErrNone && keying.updateHandles)
        return UpdateHandles();
    return code;
}

int32_t CTelmo3dObjectUI::UpdateHandles()
{
    const uint32_t flags = m_object->Flags();
    // The path shows for a selected object with the first flag, or for any object with the second.
    // With only the first flag set, deselecting the object makes the next update remove its
    // handles.
    const bool shown = (m_object->IsSelected() && (flags & C3dObject::kShowPathSelected) != 0)
        || (flags & C3dObject::kShowPathAlways) != 0;
    if (!shown)
        return ClearHandles();
    if (const int32_t code = BuildTrajectoryHandles(); code != kErrNone)
        return code;
    return Register_(m_keyHandles);
}

int32_t CTelmo3dObjectUI::BuildTrajectoryHandles()
{
    // Clearing also withdraws the table, so a caller that wants the new handles to be usable must
    // register it again, as UpdateHandles does.
    if (const int32_t code = ClearHandles(); code != kErrNone)
        return code;
    const CMotionPathSpans spans(*m_object);
    z3dCLocationTimelineT* timeline = spans.Timeline();
    if (timeline == nullptr)
        return kErrNone;
    const uint32_t k = timeline->KeyCount();
    // The closing key of a loop gets no handle of its own: 5 keys give handles 0 to 3 on a loop
    // and 0 to 4 on an open path.
    return AppendHandles_(m_keyHandles, C3dVertexID::kLocationKey, spans.IsLoop() ? k - 1 : k);
}

int32_t CTelmo3dObjectUI::AppendHandles_(CGrabHandleTable& table, int32_t kind, uint32_t count)
{
    // The index stored in each handle equals its table position when the table starts empty, and
    // the drawing code relies on that to find a handle by key number. After a failure the handles
    // already added stay in the table, to be deleted by the next clear.
    for (uint32_t i = 0; i < count; ++i) {
        CTrajectoryHandle* handle = nullptr;
        if (PoolCreate(handle, m_object, C3dVertexID(kind, int32_t(i)), kind == C3dVertexID::kPathVertex)
            != kErrNone)
            return kErrMemory;
        if (!table.InsertAt(table.Count(), handle)) {
            // The table did not take the handle, so nothing else would delete it.
            delete handle;
            return kErrMemory;
        }
    }
    return kErrNone;
}

int32_t CTelmo3dObjectUI::ClearHandles()
{
    // The table leaves the manager before its handles are deleted. If that fails they are kept,
    // because the manager could still reach them.
    if (const int32_t code = m_keyHandles.Withdraw(); code != kErrNone)
        return code;
    DeleteHandles_(m_keyHandles);
    return kErrNone;
}

bool CTelmo3dObjectUI::DrawTrajectory(C3dDraw& view, bool placeHandles)
{
    const CMotionPathSpans spans(*m_object);
    if (spans.Timeline() == nullptr)
        return true;
    if (placeHandles && !view.m_bNoHandles && spans.Count() > 0) {
        // After a key is added, 3 handles against 4 expected trigger a rebuild. Moved keys need
        // none, as positions are read from the timeline on each draw.
        if (m_keyHandles.Count() != spans.KeyHandleCount() && UpdateHandles() != kErrNone)
            return false;
        const bool inactive = (m_object->Flags() & kHandlesInactive) != 0;
        const auto place = [&](int32_t key) {
            // When the path is not to be shown, the rebuild above succeeds with an empty table,
            // and this check then skips each key.
            if (uint32_t(key) >= m_keyHandles.Count())
                return;
            C3dVector world;
            // Key positions are stored in the parent's frame, so they must be converted before the
            // depth test and the projection.
            m_object->ParentToWorld(spans.Timeline()->Key(uint32_t(key)).value.position, world);
            if (!view.Depth(world))
                return;
            C2iVector pixel;
            view.ProjectPoint(world, pixel);
            CGrabHandle* handle = m_keyHandles[uint32_t(key)];
            handle->Place(pixel.x, pixel.y);
            handle->m_bBelowGround = world.y < 0 ? 1 : 0;
            handle->m_bInactive = inactive ? 1 : 0;
            static_cast<void>(handle->Draw(view));
        };
        for (uint32_t i = 0; i < spans.Count(); ++i) {
            place(spans.StartKey(i));
            // Each span places its start key, so only the last span of an open path has an end key
            // left to place. Three spans give 4 placements on an open path and 3 on a loop.
            if (!spans.IsLoop() && i + 1 == spans.Count())
                place(spans.EndKey(i));
        }
    }
    return C3dObjectUI::DrawTrajectory(view, placeHandles);
}

int32_t CTelmo3dObjectUI::DrawOrigin(C3dDraw& view)
{
    static_cast<void>(C3dObjectUI::DrawOrigin(view));
    if (view.m_bNoHandles)
        return 0;
    const C34Matrix& link = m_object->Placement().LinkMatrix();
    // Elements 9 to 11 are the translation row of the matrix, which is where the object's origin
    // lands.
    const C3dVector pivot(link.m[9], link.m[10], link.m[11]);
    C2iVector pixel;
    view.ProjectPoint(pivot, pixel);
    m_originHandle.Place(pixel.x, pixel.y);
    m_originHandle.m_bBelowGround = pivot.y < 0 ? 1 : 0;
    // The origin handle is placed even when the depth test fails and carries a flag for it,
    // whereas key handles are skipped in that case.
    m_originHandle.m_bBehindCamera = view.Depth(pivot) ? 0 : 1;
    return 0;
}

uint32_t CTelmo3dObjectUI::FamilyColor()
{
    return CFamilyTable::Current().Colour(m_object->Family());
}

bool CTelmo3dObjectUI::IsValid()
{
    return m_keyHandles.IsValid() && m_originHandles.IsValid() && m_vertexHandles.IsValid();
}

CGrabHandle* CTelmo3dObjectUI::PlaceVertexHandle(int32_t x, int32_t y)
{
    C3dObjectUI::PlaceVertexHandle(x, y);
    m_originHandle.Place(x, y);
    // Returns a member of this object, so the caller must not delete it or keep it longer than
    // this object lives.
    return &m_originHandle;
}

bool CTelmo3dObjectUI::DrawHandles(C3dDraw& view, bool placeHandles)
{
    const CMotionPathSpans spans(*m_object);
    if (spans.Timeline() == nullptr)
        return true;
    CContextBase* context = m_object->DisplayContext();
    if (placeHandles && !view.m_bNoHandles && spans.Count() > 0 && context != nullptr) {
        if (m_keyHandles.Count() != spans.KeyHandleCount() && UpdateHandles() != kErrNone)
            return false;
        CPreviewPathPainter points(*m_object, *context);
        points.Begin();
        const auto place = [&](int32_t key) {
            if (uint32_t(key) >= m_keyHandles.Count())
                return;
            // The unchecked cast relies on the key table holding only the handles that
            // AppendHandles_ made.
            auto* handle = static_cast<CVertexHandle*>(m_keyHandles[uint32_t(key)]);
            const C3dVector& at = spans.Timeline()->Key(uint32_t(key)).value.position;
            C3dVector world;
            m_object->ParentToWorld(at, world);
            if (!view.Depth(world)) {
                // Clearing the flag matters because DrawKeyMarks reads it later; a value left from
                // an earlier view would mark a key that is now out of sight.
                handle->m_bShownInPreview = 0;
                return;
            }
            handle->m_bShownInPreview = 1;
            C2iVector pixel;
            view.ProjectPoint(world, pixel);
            handle->Place(pixel.x, pixel.y);
            handle->m_bBelowGround = world.y < 0 ? 1 : 0;
            // The painter gets the position in the parent's frame, as the key stores it, and not
            // the world position used for the handle.
            points.Point(at);
        };
        for (uint32_t i = 0; i < spans.Count(); ++i) {
            place(spans.StartKey(i));
            if (!spans.IsLoop() && i + 1 == spans.Count())
                place(spans.EndKey(i));
        }
        points.End();
    }
    return C3dObjectUI::DrawHandles(view, placeHandles);
}

void CTelmo3dObjectUI::FillShownHandles_(const CGrabHandleTable& table, CArgbSurface& surface)
{
    for (uint32_t i = 0; i < table.Count(); ++i) {
        const auto* handle = dynamic_cast<const CVertexHandle*>(table[i]);
        // Only handles that DrawHandles last flagged as shown are filled, so it has to run before
        // the marks are drawn.
        if (handle == nullptr || handle->m_bShownInPreview == 0)
            continue;
        const CiRect& r = handle->m_rect;
        // The handle's rectangle includes its right and bottom edges, while a RECT excludes them.
        // Edges 10 and 14 become 10 and 15, which covers all 5 pixels.
        surface.Fill(tagRECT {r.left, r.top, r.right + 1, r.bottom + 1}, kMarkColor);
    }
}

bool CTelmo3dObjectUI::DrawKeyMarks(CArgbSurface& surface)
{
    FillShownHandles_(m_keyHandles, surface);
    return C3dObjectUI::DrawKeyMarks(surface);
}
