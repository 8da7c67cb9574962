// The base record of a render: the environment, raster and view-grid records and the scene's object
// and light tables (none owned), the part counters of renders added from several passes, the own
// colour grid those parts add into, and the objects that received a small object id.
#pragma once

#include "application/math/3dColor.h"
#include "application/scene/Forward.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"
#include "framework/spool/SgNavigator.h"
#include "framework/spool/SpoolGridT.h"

#include <cstdint>

class C3dEnvParm;
class C3dRasterParm;
class C3dViewgrid;

class C3dRenderParm : public CBaseObject {
public:
    C3dRenderParm();
    ~C3dRenderParm() override;
    C3dRenderParm(const C3dRenderParm&) = delete;
    C3dRenderParm& operator=(const C3dRenderParm&) = delete;

    // Drops the navigator and then the grid; 0.
    int32_t ReleaseAccumulationGrid();
    // A width x height grid of colours in the application's spool system with a navigator holding it;
    // pixel (x, y) is row y, element x. 9 when the grid or its navigator cannot be made or held (what
    // was made is kept, and released by the next call or the destructor).
    [[nodiscard]] int32_t CreateAccumulationGrid(uint32_t width, uint32_t height);

    C3dEnvParm* m_pEnv = nullptr;
    C3dRasterParm* m_pRaster = nullptr;
    C3dViewgrid* m_pViewgrid = nullptr;
    C3dObjectSpoolTable* m_pObjects = nullptr; // held around every walk
    C3dLightSpoolTable* m_pLights = nullptr;
    int32_t m_nPartCount = 1; // each part's samples weigh 1 / m_nPartCount
    int32_t m_nPartIndex = 0; // part 0 stores into the own grid, later parts add
    int32_t m_nPartsPerSide = 1;
    CSpoolGridT<C3dColor>* m_pAccumGrid = nullptr; // owned
    CSgNavigatorT<C3dColor>* m_pAccumNav = nullptr; // owned
    // Entry id - 1 holds the object with that id.
    CDynTable<C3dObject*> m_objectsById {CDynParms(0, 32)};
};
