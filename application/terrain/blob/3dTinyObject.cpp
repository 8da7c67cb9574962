/*
 * Counts references to a part and turns its per-ray marks into comparisons of ray serials. Setting
 * a mark stores the ray's serial, so it lapses when a ray with another serial comes and needs no
 * clearing.
 */
#include "application/terrain/blob/3dTinyObject.h"

#include "application/render/3dRay.h"
#include "application/terrain/blob/BlobRayState.h"

C3dTinyObject::C3dTinyObject(const C34Matrix& matrix)
    : m_Matrix(matrix)
    , m_Inverse(matrix.Inverse())
{
}

void C3dTinyObject::Release()
{
    // The count starts at 0, so an AddRef must come first for a Release to reach 0 and delete.
    if (--m_RefCount == 0)
        delete this;
}

bool C3dTinyObject::MissedRay(const C3dRay& ray) const
{
    const CBlobRayState* state = CBlobRayState::For(ray);
    const CBlobRayState::SMarks* marks = state ? state->FindMarks(this) : nullptr;
    return marks && marks->missed == ray.Serial();
}

void C3dTinyObject::SetMissedRay(const C3dRay& ray)
{
    if (CBlobRayState* state = CBlobRayState::For(ray))
        state->Marks(this).missed = ray.Serial();
}

bool C3dTinyObject::CachedRay(const C3dRay& ray) const
{
    const CBlobRayState* state = CBlobRayState::For(ray);
    const CBlobRayState::SMarks* marks = state ? state->FindMarks(this) : nullptr;
    return marks && marks->cached == ray.Serial();
}

void C3dTinyObject::SetCachedRay(const C3dRay& ray)
{
    if (CBlobRayState* state = CBlobRayState::For(ray))
        state->Marks(this).cached = ray.Serial();
}
