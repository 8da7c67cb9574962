// The proxy shapes of the preview: three sets of kernel nodes (selected objects, quick frames, all
// others) with fixed geometries, five light shapes, and the callbacks through which objects that
// shape their own display geometry draw it.
#include "application/objects/camera/3dCamera.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTree.h"
#include "application/views/3dDraw.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/OptNode.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// Marks a row whose segment count comes from its set. BuildProxySet swaps it for the detail it was
// given, while other values such as 0 and 8 pass through unchanged, so those shapes look the same
// in each of the sets.
constexpr int32_t kDetail = -1;

using Record = CPreviewScreen::SGeometryRecord;

// The slot table takes the addresses of these callbacks, so they are declared ahead of it. Their
// datum is the screen's shared m_record, which must name the object being drawn by the time a
// geometry is built.
int32_t ProxyGeometryCallback(void* datum, CContextBase* context, COptGeometry*);
int32_t NoGeometryCallback(void* datum, CContextBase* context, COptGeometry*);
// Closes the object without emitting anything, which leaves the slot with a valid but empty
// geometry.
int32_t NoGeometryCallback(void*, CContextBase* context, COptGeometry*)
{
    context->FinishObject();
    return 0;
}

int32_t HeightFieldGeometryCallback(void* datum, CContextBase*, COptGeometry*);
int32_t MeshGeometryCallback(void* datum, CContextBase* context, COptGeometry*);
int32_t GroupGeometryCallback(void* datum, CContextBase* context, COptGeometry*);
int32_t CameraGeometryCallback(void* datum, CContextBase* context, COptGeometry*);
int32_t TreeGeometryCallback(void* datum, CContextBase* context, COptGeometry*);

// One slot of a set: the fixed geometry (tessellation kDetail: the set's) and its callback.
struct SSlot {
    // Class tags that select this slot. The second is 0 when one tag is enough. A row with 0 in
    // both is never found by SlotOf and can be reached only by its slot number.
    uint32_t kinds[2];
    // Geometry type passed to CreateFixedGeo. A 0 marks an empty row: BuildProxySet skips it and
    // its node pointer stays null.
    int32_t type;
    int32_t tessellation;
    float sizes[3];
    // May be null. InstallGeometryCallbacks hands it on as it stands.
    GeoBuildCallback callback;
};

// The path's geometry comes with its own builder; until then its slot draws nothing.
const SSlot kSlotTable[CPreviewScreen::kSlots] = {
    {{FourCharCode("cube"), 0}, 18, 0, {1, 1, 1}, &ProxyGeometryCallback},
    {{FourCharCode("sphr"), 0}, 20, kDetail, {1, 1, 1}, &ProxyGeometryCallback},
    {{FourCharCode("plne"), 0}, 17, 8, {20, 20, 0}, &ProxyGeometryCallback},
    {{FourCharCode("slab"), 0}, 4, 0, {20, 2, 20}, nullptr},
    {{FourCharCode("hfld"), FourCharCode("symh")}, 4, 0, {1, 1, 1}, &HeightFieldGeometryCallback},
    {{0, 0}, 4, 0, {1, 1, 1}, nullptr},
    {{FourCharCode("cone"), 0}, 22, kDetail, {1, 2, 1}, &ProxyGeometryCallback},
    {{FourCharCode("toru"), 0}, 25, kDetail, {1, 0.5f, 1}, &ProxyGeometryCallback},
    {{FourCharCode("grou"), 0}, 4, 0, {1, 1, 1}, &GroupGeometryCallback},
    {{0, 0}, 0, 0, {0, 0, 0}, nullptr},
    {{FourCharCode("tmsh"), 0}, 4, 0, {1, 1, 1}, &MeshGeometryCallback},
    {{FourCharCode("pyra"), 0}, 19, 0, {1, 1, 1}, &ProxyGeometryCallback},
    {{FourCharCode("cylr"), 0}, 23, kDetail, {1, 2, 1}, &ProxyGeometryCallback},
    {{FourCharCode("circ"), 0}, 15, kDetail, {1, kTwoPi, 0}, &ProxyGeometryCallback},
    {{FourCharCode("sqre"), 0}, 16, kDetail, {2, 2, 1}, &ProxyGeometryCallback},
    {{FourCharCode("path"), 0}, 3, 8, {16, 16, 1}, &NoGeometryCallback},
    {{0, 0}, 4, 0, {1, 1, 1}, &CameraGeometryCallback},
    {{0, 0}, 4, 0, {1, 1, 1}, nullptr},
    {{FourCharCode("blob"), 0}, 20, kDetail, {0.5f, 1, 1}, &ProxyGeometryCallback},
    {{FourCharCode("tree"), 0}, 4, 0, {1, 1, 1}, &TreeGeometryCallback},
};

// Lets the object shape itself: it passes on the geometries of its slot from the sets together,
// and the object picks among them with the quick flag. Unlike the other callbacks here, it returns
// the object's own result.
int32_t ProxyGeometryCallback(void* datum, CContextBase* context, COptGeometry*)
{
    const auto* record = static_cast<const Record*>(datum);
    if (record == nullptr || record->object == nullptr || record->screen == nullptr)
        return 0;
    // The slot follows from the object's class tag, not from the geometry that triggered the call,
    // so one callback can serve many rows of the table.
    const int32_t slot = CPreviewScreen::SlotOf(record->object->ClassTag());
    if (slot == CPreviewScreen::kSlotNone)
        return 0;
    // Starts out all null, so a set that has no node for this slot reaches the object as a null
    // entry, not as an unset pointer.
    COptGeometry* builders[CPreviewScreen::kSets] = {};
    for (int32_t set = 0; set < CPreviewScreen::kSets; ++set)
        if (const COptNode* node = record->screen->Proxy(set, slot))
            builders[set] = node->OptGeo();
    return record->object->BuildDisplayGeometry(context, builders, record->quick);
}

// Draws a terrain through the shared strip buffer. EnsureStrips must have made that buffer
// beforehand; while it is null, nothing is drawn.
int32_t HeightFieldGeometryCallback(void* datum, CContextBase*, COptGeometry*)
{
    const auto* record = static_cast<const Record*>(datum);
    if (record == nullptr || record->object == nullptr || record->strips == nullptr)
        return 0;
    // Both terrain tags share one slot and one class, so either of them permits the cast below.
    const uint32_t kind = record->object->ClassTag();
    if (kind != C3dHeightField::kClassPlain && kind != C3dHeightField::kClassSymmetric)
        return 0;
    auto* terrain = static_cast<C3dHeightField*>(record->object);
    // Coloured by elevation: the strips do not use it.
    const bool colour = !record->flat && terrain->HasColorTable();
    // Clipping is asked for only when the range is narrower than 0 to 1. A range of 0.0 to 1.0
    // gives false, 0.2 to 1.0 gives true.
    const bool clip = terrain->m_ClipMin > 0.0 || terrain->m_ClipMax < 1.0;
    static_cast<void>(
        terrain->BuildDisplayStrips(record->draw, record->strips, record->detail, colour, clip, true));
    return 0;
}

// The tag is compared before the cast because the record is shared: it may hold an object of
// another class, and the cast itself checks nothing.
int32_t MeshGeometryCallback(void* datum, CContextBase* context, COptGeometry*)
{
    const auto* record = static_cast<const Record*>(datum);
    if (record == nullptr || record->object == nullptr
        || record->object->ClassTag() != C3dTriangleMesh::kClassTag)
        return 0;
    static_cast<C3dTriangleMesh*>(record->object)
        ->BuildDisplayMesh(context, record->draw, record->detail, record->quick, true);
    return 0;
}

// Tests IsGroup() and not a class tag, so whatever object reports itself as a group is drawn as a
// box here.
int32_t GroupGeometryCallback(void* datum, CContextBase* context, COptGeometry*)
{
    const auto* record = static_cast<const Record*>(datum);
    if (record == nullptr || record->object == nullptr || !record->object->IsGroup())
        return 0;
    static_cast<C3dGroup*>(record->object)
        ->BuildDisplayBox(context, record->draw, record->detail, record->quick);
    return 0;
}

// The camera's row has no class tag, so SlotOf does not lead here; the slot has to be chosen by
// its number.
int32_t CameraGeometryCallback(void* datum, CContextBase* context, COptGeometry*)
{
    const auto* record = static_cast<const Record*>(datum);
    if (record == nullptr || record->object == nullptr || !record->object->IsCamera())
        return 0;
    static_cast<C3dCamera*>(record->object)
        ->BuildDisplayWire(context, record->draw, record->detail, record->quick);
    return 0;
}

int32_t TreeGeometryCallback(void* datum, CContextBase* context, COptGeometry*)
{
    const auto* record = static_cast<const Record*>(datum);
    if (record == nullptr || record->object == nullptr || record->object->ClassTag() != C3dObject::kClassTree)
        return 0;
    static_cast<C3dTree*>(record->object)->DrawWireframe(context, record->detail);
    return 0;
}

} // namespace

// Returns the row index in kSlotTable. That index is also the slot number used by m_proxies and by
// the cases of ProxyFrame, so moving a row means changing those too. Both terrain tags, for
// example, give slot 4.
int32_t CPreviewScreen::SlotOf(uint32_t kind)
{
    // Kind 0 has to be refused: unused tag fields hold 0, so without the test it would match the
    // cube in slot 0 through its second field.
    for (int32_t slot = 0; slot < kSlots; ++slot)
        if (kind != 0 && (kSlotTable[slot].kinds[0] == kind || kSlotTable[slot].kinds[1] == kind))
            return slot;
    return kSlotNone;
}

// Gives the matrix that brings a fixed geometry to the size and orientation of its object. Slots
// that are not listed keep the matrix as constructed.
CMatrix CPreviewScreen::ProxyFrame(int32_t slot)
{
    CMatrix frame;
    switch (slot) {
    // Cube, slab and pyramid are halved. The slab's 20 by 2 by 20 becomes 10 by 1 by 10.
    case 0:
    case 3:
    case 11:
        frame.SetScale(0.5f, 0.5f, 0.5f);
        break;
    // Plane, circle and square are made upright and have to be laid down.
    case kSlotPlane:
    case 13:
    case 14:
        // (x, y, 0) to (x, 0, y); the facing -z turns to +y.
        frame.m[1][1] = 0.0f;
        // Points are row vectors, so row 1 says where y goes. The point (3, 5, 0) becomes (3, 0,
        // 5), and the direction (0, 0, -1) becomes (0, 1, 0) through the -1 in row 2.
        frame.m[1][2] = 1.0f;
        frame.m[2][1] = -1.0f;
        frame.m[2][2] = 0.0f;
        break;
    default:
        break;
    }
    return frame;
}

// Replaces the nodes and then attaches the document's objects to the context again. The three
// details belong to the selected, quick and ordinary sets, in that order. DeleteNodes clears
// m_bNodesBuilt, and it is set again only at the end, so a failure on the way leaves the scene
// marked as not built.
int32_t CPreviewScreen::BuildProxies(int32_t d0, int32_t d1, int32_t d2)
{
    if (m_pContext == nullptr)
        return kErrNotFound;
    DeleteNodes();
    const int32_t details[kSets] = {d0, d1, d2};
    for (int32_t set = 0; set < kSets; ++set)
        if (BuildProxySet(set, details[set], false) != kErrNone)
            return kErrMemory;
    if (BuildLightShapes() != kErrNone)
        return kErrMemory;
    m_bProxiesPending = 0;
    // Runs before the table is held below, since it holds and releases the same table itself.
    ReleaseAllDisplayData();
    if (CTelmo3dDocument* document = m_pHost != nullptr ? m_pHost->PreviewDocument() : nullptr) {
        C3dObjectSpoolTable& table = document->ObjectTable();
        if (!table.Hold())
            return kErrMemory;
        for (uint32_t i = 0; i < table.Count(); ++i) {
            auto* object = static_cast<C3dObject*>(table.Entries()[i]);
            if (object != nullptr && object->SetDisplayContext(m_pContext) != kErrNone) {
                // The object that failed drops whatever it had prepared, and the table must be
                // released on this path as well.
                static_cast<void>(object->ReleaseDisplayData());
                table.Release(false);
                return kErrMemory;
            }
        }
        table.Release(false);
    }
    InstallGeometryCallbacks();
    m_bNodesBuilt = 1;
    // Stored only after success, because RebuildProxies falls back on these values when a build
    // fails.
    for (int32_t set = 0; set < kSets; ++set)
        m_detail[set] = details[set];
    return kErrNone;
}

// Works in two passes: first it creates the nodes and geometries of the set, then it finishes
// them. On failure it returns at once and leaves the partial set for DeleteNodes.
int32_t CPreviewScreen::BuildProxySet(int32_t set, int32_t detail, bool alternativePlane)
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        const SSlot& entry = kSlotTable[slot];
        if (entry.type == 0)
            continue;
        COptNode* node = m_pContext->NewNode();
        if (node == nullptr)
            return kErrInvalidFormat;
        // Stored before the geometry exists, so DeleteNodes can still find the node if
        // CreateFixedGeo fails.
        m_proxies[set][slot] = node;
        const int32_t type = slot == kSlotPlane && alternativePlane ? 3 : entry.type;
        const int32_t tessellation = entry.tessellation == kDetail ? detail : entry.tessellation;
        COptGeometry* geometry
            = m_pContext->CreateFixedGeo(type, tessellation, entry.sizes[0], entry.sizes[1], entry.sizes[2]);
        if (geometry == nullptr)
            return kErrInvalidFormat;
        node->SetOptGeo(geometry);
    }
    // Empty rows left a null pointer here. The geometry is finished before the node that holds it.
    for (COptNode* node : m_proxies[set])
        if (node != nullptr) {
            node->OptGeo()->Finish();
            node->Finish();
        }
    return kErrNone;
}

// Same pattern as BuildProxySet, but with fixed tessellation, so these shapes do not follow the
// detail settings.
int32_t CPreviewScreen::BuildLightShapes()
{
    struct SShape {
        int32_t type;
        int32_t tessellation;
        float sizes[3];
    };
    static constexpr SShape kShapes[kLightShapes]
        = {{6, 8, {1, 1, 1}}, {8, 8, {1, 2, 1}}, {9, 8, {1, 2, 1}}, {4, 0, {1, 1, 1}}, {5, 0, {1, 1, 1}}};
    for (int32_t i = 0; i < kLightShapes; ++i) {
        COptNode* node = m_pContext->NewNode();
        if (node == nullptr)
            return kErrInvalidFormat;
        m_lightShapes[i] = node;
        const SShape& shape = kShapes[i];
        COptGeometry* geometry = m_pContext->CreateFixedGeo(
            shape.type, shape.tessellation, shape.sizes[0], shape.sizes[1], shape.sizes[2]);
        if (geometry == nullptr)
            return kErrInvalidFormat;
        node->SetOptGeo(geometry);
        geometry->Finish();
        node->Finish();
    }
    return kErrNone;
}

// Applies the segment counts now set in the draw object. If that fails, the counts go back to the
// last ones that were built: after a successful 16, a failed attempt at 64 leaves 16 in the draw
// object.
int32_t CPreviewScreen::RebuildProxies()
{
    C3dDraw* draw = m_pHost != nullptr ? m_pHost->PreviewDraw() : nullptr;
    if (draw == nullptr)
        return kErrNotFound;
    m_bProxiesPending = 1;
    const int32_t code = BuildProxies(draw->m_nSelectedSegments, draw->m_nDragSegments, draw->m_nSegments);
    if (code != kErrNone) {
        draw->m_nSelectedSegments = m_detail[0];
        draw->m_nDragSegments = m_detail[1];
        draw->m_nSegments = m_detail[2];
        // BuildProxies clears the flag before it attaches the objects, so a failure at that stage
        // needs it set again.
        m_bProxiesPending = 1;
    }
    return code;
}

COptNode* CPreviewScreen::ProxyNode(uint32_t kind, bool selected, bool quick) const
{
    const int32_t slot = SlotOf(kind);
    // In flat mode the plane comes from the quick set, whatever its selection state.
    if (slot == kSlotPlane && m_record.flat)
        return m_proxies[1][slot];
    // Quick wins over selected. During playback the selection is not shown, so a selected object
    // then uses the ordinary set 2 and not set 0.
    const int32_t set = quick ? 1 : selected && !Playback() ? 0 : 2;
    return m_proxies[set][slot];
}

// The geometries share one datum, a pointer into this screen. The nodes must therefore not outlive
// the screen, and the record has to be filled for each object before its proxy is drawn.
void CPreviewScreen::InstallGeometryCallbacks()
{
    m_record.screen = this;
    for (auto& set : m_proxies)
        for (int32_t slot = 0; slot < kSlots; ++slot)
            if (set[slot] != nullptr && set[slot]->OptGeo() != nullptr)
                set[slot]->OptGeo()->SetBuildCallback(kSlotTable[slot].callback, &m_record);
}

// The geometry is deleted first because it can be reached only through its node. The pointers are
// nulled, so a second call finds nothing to delete.
void CPreviewScreen::DeleteNodes()
{
    for (auto& set : m_proxies)
        for (COptNode*& node : set) {
            if (node != nullptr)
                delete node->OptGeo();
            delete node;
            node = nullptr;
        }
    for (COptNode*& node : m_lightShapes) {
        if (node != nullptr)
            delete node->OptGeo();
        delete node;
        node = nullptr;
    }
    m_bNodesBuilt = 0;
}
