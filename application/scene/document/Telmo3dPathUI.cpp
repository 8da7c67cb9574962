/*
 * Gives a path one trajectory handle per vertex on top of those its base class builds, and removes
 * them again before the base class clears its own.
 */
#include "application/scene/document/Telmo3dPathUI.h"

#include "application/editing/TrajectoryHandle.h"
#include "application/scene/objects/3dPath.h"
#include "framework/foundation/ResultCodes.h"

C3dObjectUI* CTelmo3dPathUI::Create()
{
    auto* ui = new CTelmo3dPathUI;
    if (ui == nullptr)
        return nullptr;
    if (!ui->IsValid()) {
        delete ui;
        return nullptr;
    }
    return ui;
}

CTelmo3dPathUI::CTelmo3dPathUI()
{
    m_originHandles.m_bOwnerDraws = 1;
}

int32_t CTelmo3dPathUI::BuildTrajectoryHandles()
{
    if (const int32_t code = CTelmo3dObjectUI::BuildTrajectoryHandles(); code != kErrNone)
        return code;
    // The old vertex handles go first, so a rebuild after vertices were added or removed does not
    // leave doubles.
    DeleteHandles_(m_vertexHandles);
    auto* path = dynamic_cast<C3dPath*>(m_object);
    const uint32_t n = path != nullptr ? path->VertexCount() : 0;
    for (uint32_t i = 0; i < n; ++i) {
        auto* handle
            = new CTrajectoryHandle(m_object, C3dVertexID(C3dVertexID::kPathVertex, int32_t(i)), true);
        if (handle == nullptr)
            return kErrMemory;
        // The table takes over the handle once InsertAt succeeds; until then it must be deleted
        // here.
        if (!m_vertexHandles.InsertAt(m_vertexHandles.Count(), handle)) {
            delete handle;
            return kErrMemory;
        }
    }
    return kErrNone;
}

int32_t CTelmo3dPathUI::ClearHandles()
{
    DeleteHandles_(m_vertexHandles);
    return CTelmo3dObjectUI::ClearHandles();
}
