// The display operations of scene objects: the preview context, the display lists per draw mode and
// the material's display texture.
#include "application/materials/material/3dMaterial.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/3dObjectUI.h"
#include "application/views/3dDraw.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/OptTexture.h"

namespace {

// BuildDisplayGeometry generates and deletes the lists as one block of this size. Offset 0 is
// called for a selected object, 1 for a quick draw and 2 otherwise, so the builders array needs
// three entries.
constexpr int32_t kListCount = 3;
// First flag word: the object is highlighted as a link target.
constexpr uint32_t kHighlighted = 0x40000;

} // namespace

int32_t C3dObject::SetDisplayContext(CContextBase* context)
{
    return m_ui != nullptr ? m_ui->SetDisplayContext(context) : 0;
}

// Empties the material's texture but keeps the texture object, whereas DestroyDisplayData deletes
// it, hides the object and unhooks the UI.
int32_t C3dObject::ReleaseDisplayData()
{
    static_cast<void>(ReleaseDisplayGeometry());
    if (m_material != nullptr && m_material->OptTexture() != nullptr)
        m_material->OptTexture()->Clear();
    return m_ui != nullptr ? m_ui->ForgetDisplayContext() : 0;
}

int32_t C3dObject::DestroyDisplayData()
{
    SetDisplayed(false);
    static_cast<void>(ReleaseDisplayGeometry());
    if (m_material != nullptr)
        m_material->DeleteOptTexture();
    if (m_ui != nullptr)
        m_ui->Unhook();
    return 0;
}

// Records the geometry into display lists once and replays one of them per call. Recording is
// repeated only when the display is stale or the context's draw mode differs from the recorded
// one; a change of selection merely picks another list.
int32_t C3dObject::BuildDisplayGeometry(CContextBase* context, COptGeometry* const* builders, bool quick)
{
    if (context == nullptr || builders == nullptr)
        return 0;
    if (IsDisplayStale() || context->DrawMode() != m_nDisplayMode) {
        if (m_nDisplayLists != 0)
            context->DeleteLists(m_nDisplayLists, kListCount);
        m_nDisplayLists = context->GenLists(kListCount);
        if (m_nDisplayLists == 0) {
            // Nothing cached or drawn this frame; the next one tries again.
            SetDisplayStale(true);
            // FinishObject is called on this early exit too, as on the normal path, so a failed
            // list allocation still closes the object.
            context->FinishObject();
            return 0;
        }
        for (int32_t i = 0; i < kListCount; ++i) {
            context->BeginList(m_nDisplayLists + uint32_t(i));
            // A null builder still gets its BeginList and EndList, which leaves an empty list
            // under that number for CallList.
            if (const COptGeometry* geometry = builders[i]) {
                const CVertexArray& vertices = *geometry->Vertices();
                for (const COptGeometry::Primitive& primitive : geometry->Primitives())
                    context->DrawArray(vertices, primitive.type, primitive.indices.data(),
                        int32_t(primitive.indices.size()));
            }
            context->EndList();
        }
        SetDisplayStale(false);
        m_nDisplayMode = context->DrawMode();
    }
    // Quick wins over selection. With a first list of 40, a quick draw calls 41, a selected object
    // 40 and an unselected one 42.
    const uint32_t list = quick ? 1 : IsSelected() ? 0 : 2;
    context->CallList(m_nDisplayLists + list);
    context->FinishObject();
    return 0;
}

int32_t C3dObject::ReleaseDisplayGeometry()
{
    if (m_nDisplayLists != 0 && m_pDisplayContext != nullptr) {
        m_pDisplayContext->DeleteLists(m_nDisplayLists, kListCount);
        SetDisplayStale(true);
    }
    m_nDisplayLists = 0;
    return 0;
}

CGrabHandle* C3dObject::PlaceVertexHandle(int32_t x, int32_t y)
{
    return m_ui != nullptr ? m_ui->PlaceVertexHandle(x, y) : nullptr;
}

// Returns false when nothing could be attempted: the object hides its wireframe, an argument is
// null or a table cannot be held. Once both tables are held the result is true, even if no edge
// was drawn.
bool DrawWireLines(C3dObject& object, CGeometryTables* tables, CContextBase* context)
{
    if ((object.Flags() & C3dObject::kHideWireframe) != 0 || tables == nullptr || context == nullptr)
        return false;
    CSpoolDynTable<SVertex>& vertices = tables->Vertices();
    CSpoolDynTable<SEdge>& edges = tables->Edges();
    if (!vertices.Hold())
        return false;
    if (!edges.Hold()) {
        // The vertices are already held here, so they must be released before leaving.
        vertices.Release(false);
        return false;
    }
    const SVertex* v = vertices.Entries();
    const uint32_t count = vertices.Count();
    for (uint32_t i = 0; i < edges.Count(); ++i) {
        const SEdge& e = edges.Entries()[i];
        // Edges naming a vertex outside the table are skipped; with 8 vertices, the index 8 is
        // already out of range.
        if (e.first >= count || e.second >= count)
            continue;
        const SVertex& a = v[e.first];
        const SVertex& b = v[e.second];
        context->DrawLine(
            CPosition(float(a.x), float(a.y), float(a.z)), CPosition(float(b.x), float(b.y), float(b.z)));
    }
    edges.Release(false);
    vertices.Release(false);
    return true;
}

void ApplyDisplayWireColour(C3dObject& object, CContextBase* context, const C3dDraw* draw)
{
    // With the reflecting colours black, lights add nothing and the line shows its emission colour
    // alone.
    context->SetAmbient(blackC);
    context->SetDiffuse(blackC);
    context->SetSpecular(blackC);
    context->SetShininess(0.0f);
    const C3dDocument* document = draw != nullptr ? draw->Document() : nullptr;
    if (object.IsSelected()) {
        context->SetEmission(redC);
    } else if (document != nullptr && document->m_bLinkDragging && (object.Flags() & kHighlighted) != 0) {
        context->SetEmission(blueC);
    } else {
        // The family colour is unpacked from the high byte down as alpha, red, green, blue:
        // 0xFF804000 gives red 128/255, green 64/255, blue 0 and alpha 1.
        const uint32_t c = object.FamilyColor();
        context->SetEmission(CRGBAColor(float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
            float(c & 0xFF) / 255.0f, float((c >> 24) & 0xFF) / 255.0f));
    }
    context->ApplyMaterial();
}

C3dObjectUI* NewDefaultObjectUI()
{
    return C3dObjectUI::Create();
}
