/*
 * Keeps one handle per path vertex next to the key handles of the base class, and draws the path's
 * ribbon into the preview. DrawPreview places the handles and records in m_bShownInPreview which
 * of them lie in front of the camera; DrawVertexMarks then fills the handles on that basis, so it
 * relies on an earlier DrawPreview.
 */
#include "application/scene/product/Telmo3dPathUI.h"

#include "application/scene/objects/PreviewPathPainter.h"
#include "application/scene/product/Telmo3dPath.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/sable/ContextBase.h"

C3dObjectUI* CTelmo3dPathUI::Create()
{
    return CreateValid_<CTelmo3dPathUI>();
}

CTelmo3dPathUI::CTelmo3dPathUI()
{
    m_originHandles.m_bOwnerDraws = 1;
}

int32_t CTelmo3dPathUI::BuildTrajectoryHandles()
{
    if (const int32_t code = CTelmo3dObjectUI::BuildTrajectoryHandles(); code != kErrNone)
        return code;
    // AppendHandles_ adds at the table's end, so without this a rebuild for 5 vertices would leave
    // 10 handles, and indices would no longer match vertices.
    DeleteHandles_(m_vertexHandles);
    auto* path = dynamic_cast<C3dPath*>(m_object);
    const uint32_t n = path != nullptr ? path->VertexCount() : 0;
    return AppendHandles_(m_vertexHandles, C3dVertexID::kPathVertex, n);
}

int32_t CTelmo3dPathUI::ClearHandles()
{
    DeleteHandles_(m_vertexHandles);
    return CTelmo3dObjectUI::ClearHandles();
}

bool CTelmo3dPathUI::DrawPreview(C3dDraw& view)
{
    auto* path = dynamic_cast<CTelmo3dPath*>(m_object);
    CContextBase* context = m_object->DisplayContext();
    CPathVertexTableRef::Table* table = path != nullptr ? path->Curve().Vertices().table : nullptr;
    if (path == nullptr || context == nullptr || (path->Flags() & C3dObject::kHidden) != 0 || table == nullptr
        || !table->Hold())
        return false;
    CPreviewPathPainter painter(*path, *context);
    painter.Begin(path->IsSelected() ? redC : CPreviewPathPainter::Colour(path->FamilyColor()));
    // The context applies the world matrix, so the ribbon goes out in the path's own space. Handle
    // positions and the depth test need world points, which is why the vertex sink transforms each
    // point itself.
    context->SetWorldMatrix(CPreviewPathPainter::KernelMatrix(path->Placement().WorldMatrix()));
    const C34Matrix& world = path->Placement().WorldMatrix();
    const auto same = [](const C3dVector& p) { return p; };
    const auto line = [&painter](const C3dVector& a, const C3dVector& b) { painter.DrawLine(a, b); };
    const auto vertex = [&](int32_t index, const C3dVector& point, const C3dVector&) {
        if (uint32_t(index) >= m_vertexHandles.Count())
            return;
        auto* handle = static_cast<CVertexHandle*>(m_vertexHandles[uint32_t(index)]);
        C3dVector at;
        world.TransformPoint(point, at);
        // Written on both outcomes, so a vertex that moved behind the camera loses its mark. Its
        // handle then keeps the old position.
        handle->m_bShownInPreview = view.Depth(at) ? 1 : 0;
        if (handle->m_bShownInPreview == 0)
            return;
        C2iVector pixel;
        view.ProjectPoint(at, pixel);
        handle->Place(pixel.x, pixel.y);
        handle->m_bBelowGround = at.y < 0 ? 1 : 0;
        painter.Point(point);
    };
    path->WalkRibbon(same, line, vertex);
    painter.End();
    // Pairs with the Hold in the test above, which has to last for the whole walk.
    table->Release(false);
    return true;
}

bool CTelmo3dPathUI::DrawVertexMarks(CArgbSurface& surface)
{
    auto* path = dynamic_cast<C3dPath*>(m_object);
    if (path == nullptr || (path->Flags() & C3dObject::kHidden) != 0
        || path->Curve().Vertices().table == nullptr)
        return false;
    FillShownHandles_(m_vertexHandles, surface);
    return true;
}
