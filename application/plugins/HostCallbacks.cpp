/*
 * Builds the callback block by clearing it and then letting each theme's fill function enter its
 * own slots.
 */
#include "application/plugins/HostCallbacks.h"

#include "application/plugins/HostAttributeCallbacks.h"
#include "application/plugins/HostCoreCallbacks.h"
#include "application/plugins/HostInterfaceCallbacks.h"
#include "application/plugins/HostMapCallbacks.h"
#include "application/plugins/HostMaterialCallbacks.h"
#include "application/plugins/HostMeshCallbacks.h"
#include "application/plugins/HostObjectCallbacks.h"
#include "application/plugins/HostPathCallbacks.h"
#include "application/plugins/HostPictureCallbacks.h"
#include "application/plugins/HostSceneCallbacks.h"
#include "application/plugins/HostTerrainCallbacks.h"
#include "application/plugins/HostViewCallbacks.h"

#include <cstring>

void FillHostCallbacks(QVHostCallbacks& block)
{
    // Has to run before the fills, since it would wipe slots already entered. It also makes gaps
    // read as null: FillCoreCallbacks enters slots 6 and 17, for instance, and nothing between
    // them.
    std::memset(&block, 0, sizeof block);
    FillCoreCallbacks(block);
    FillObjectCallbacks(block);
    FillMaterialCallbacks(block);
    FillAttributeCallbacks(block);
    FillMeshCallbacks(block);
    FillPictureCallbacks(block);
    FillMapCallbacks(block);
    FillTerrainCallbacks(block);
    FillViewCallbacks(block);
    FillSceneCallbacks(block);
    FillPathCallbacks(block);
    FillInterfaceCallbacks(block);
}
