/*
 * Keeps one pair of hooks for the whole process; installing swaps both together, and the returned
 * pair lets a caller put the former ones back.
 */
#include "application/terrain/mesh/MeshProgressHooks.h"

namespace {

SMeshProgressHooks s_hooks;

} // namespace

SMeshProgressHooks InstallMeshProgressHooks(const SMeshProgressHooks& hooks)
{
    const SMeshProgressHooks previous = s_hooks;
    s_hooks = hooks;
    return previous;
}

bool MeshProgressBegin(int32_t total, int32_t phase)
{
    return s_hooks.begin != nullptr && s_hooks.begin(total, phase);
}

bool MeshProgressStep()
{
    return s_hooks.step != nullptr && s_hooks.step();
}
